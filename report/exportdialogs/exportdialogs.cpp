/*
 * Routes a filter's request for an options window to the matching window class. The installer
 * wraps the runner set before in a TLibraryDialogRunner, which looks up the filter's class name in
 * a fixed table, makes the window, runs it and answers the modal result. A name missing from the
 * table goes on to the wrapped runner, or gets the shared window if that runner is empty.
 */
#include "report/exportdialogs/exportdialogs.h"

#include <memory>

#include "platform/ui/forms.h"
#include "report/export/exportstrings.h"
#include "report/exportdialogs/baseexportdialog.h"
#include "report/exportdialogs/csvexportdialog.h"
#include "report/exportdialogs/imgexportdialog.h"
#include "report/exportdialogs/odfexportdialog.h"
#include "report/exportdialogs/pdfexportdialog.h"
#include "report/exportdialogs/textexportdialog.h"
#include "report/exportdialogs/xlsexportdialog.h"
#include "report/model/exportfilter.h"

namespace rpt {

namespace {

using TDialogMaker = TrptBaseExportDialog* (*)();

template <class D>
TrptBaseExportDialog* Make() {
  return new D(nullptr);
}

// The windows of this library by the class name a filter asks for.
TDialogMaker FindDialog(const String& className) {
  static const std::pair<const char*, TDialogMaker> windows[] = {
      {"TrptBaseExportDialog", &Make<TrptBaseExportDialog>},
      {"TrptPDFExportDialog", &Make<TrptPDFExportDialog>},
      {"TrptCSVExportDialog", &Make<TrptCSVExportDialog>},
      {"TrptSimpleTextExportDialog", &Make<TrptSimpleTextExportDialog>},
      {"TrptODFExportDialog", &Make<TrptODFExportDialog>},
      {"TrptIMGExportDialog", &Make<TrptIMGExportDialog>},
      {"TrptXLSExportDialog", &Make<TrptXLSExportDialog>}};
  for (const auto& [name, make] : windows)
    if (className == QLatin1String(name)) return make;
  return nullptr;
}

// The runner of these windows over the one installed before.
struct TLibraryDialogRunner {
  // The installer always sets this pointer; it is the function behind it that may be empty, so
  // calls test *Previous. Copies of the runner share that one function.
  std::shared_ptr<const TrptExportDialogRunner> Previous;

  TrptModalResult operator()(TrptBaseDialogExportFilter* filter,
                             TrptExportDialogOptions& options) const {
    TDialogMaker make = FindDialog(filter->ExportDialogClass());
    if (!make && *Previous) return (*Previous)(filter, options);
    // The window has no owner, so this pointer alone frees it, also when the run throws.
    std::unique_ptr<TrptBaseExportDialog, ui::TFormDeleter> form(
        make ? make() : new TrptBaseExportDialog(nullptr));
    return rptRunExportDialog(*form, options);
  }
};

}  // namespace

void rptInstallExportDialogs() {
  rptAddExportStrings();
  // The setter hands back the old runner only by replacing it, so the hook stays empty until one
  // of the two calls below fills it again.
  TrptExportDialogRunner previous = rptSetExportDialogRunner(nullptr);
  // Installed again, the runner stays as it is rather than wrapping itself.
  if (previous.target<TLibraryDialogRunner>()) {
    rptSetExportDialogRunner(std::move(previous));
    return;
  }
  rptSetExportDialogRunner(
      TLibraryDialogRunner{std::make_shared<const TrptExportDialogRunner>(std::move(previous))});
}

}  // namespace rpt
