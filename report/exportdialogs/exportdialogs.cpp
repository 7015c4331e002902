#include "report/exportdialogs/exportdialogs.h"

#include <memory>

#include "platform/ui/forms.h"
#include "report/export/exportstrings.h"
#include "report/exportdialogs/baseexportdialog.h"
#include "report/exportdialogs/pdfexportdialog.h"
#include "report/model/exportfilter.h"

namespace rpt {

namespace {

std::unique_ptr<TrptBaseExportDialog, ui::TFormDeleter> MakeDialog(const String& className) {
  TrptBaseExportDialog* form = nullptr;
  if (className == QLatin1String("TrptPDFExportDialog"))
    form = new TrptPDFExportDialog(nullptr);
  else
    form = new TrptBaseExportDialog(nullptr);
  return std::unique_ptr<TrptBaseExportDialog, ui::TFormDeleter>(form);
}

}  // namespace

void rptInstallExportDialogs() {
  rptAddExportStrings();
  auto previous = std::make_shared<TrptExportDialogRunner>();
  *previous = rptSetExportDialogRunner(
      [previous](TrptBaseDialogExportFilter* filter, TrptExportDialogOptions& options) {
        const String name = filter->ExportDialogClass();
        const bool ours = name == QLatin1String("TrptPDFExportDialog") ||
                          name == QLatin1String("TrptBaseExportDialog");
        if (!ours && *previous) return (*previous)(filter, options);
        auto form = MakeDialog(name);
        form->PrepareControls(options);
        form->OptionsToControls(options);
        const TrptModalResult result = form->ShowModal();
        if (result == rptModalOk) form->ControlsToOptions(options);
        return result;
      });
}

}  // namespace rpt
