/*
 * Shows and reads the spreadsheet export's settings, and can put its window into the export dialog
 * runner without the other export windows. The window passes its check boxes through one table of
 * box and field pairs after the base class has handled the shared settings. The installer wraps
 * the runner set before, and the new runner answers only filters that ask for this window by its
 * exact class name, handing on the rest.
 */
#include "report/exportdialogs/xlsexportdialog.h"

#include <memory>

#include "platform/rtl/published.h"
#include "platform/ui/checklst.h"
#include "platform/ui/forms.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/stdctrls.h"
#include "report/export/exportstrings.h"
#include "report/export/xlsexport.h"
#include "report/exportdialogs/optioncontrols.h"
#include "report/model/exportfilter.h"

namespace rpt {

RTL_CLASS_INFO(TrptXLSExportDialog, TrptBaseExportDialog)
void TrptXLSExportDialog::DescribeClass(rtl::TClassBuilder<TrptXLSExportDialog>& c) {
  using D = TrptXLSExportDialog;
  c.Property("ContinuousCB", &D::ContinuousCB);
  c.Property("PicturesCB", &D::PicturesCB);
  c.Property("MergeCB", &D::MergeCB);
  c.Property("WCB", &D::WCB);
  c.Property("AsTextCB", &D::AsTextCB);
  c.Property("BackgrCB", &D::BackgrCB);
  c.Property("FastExpCB", &D::FastExpCB);
  c.Property("PageBreaksCB", &D::PageBreaksCB);
  c.Property("cbGrid", &D::cbGrid);
}

TrptXLSExportDialog::TrptXLSExportDialog(rtl::TComponent* owner) : TrptBaseExportDialog(owner) {
  LoadMoreControls(QStringLiteral("TrptXLSExportDialog"));
}

TrptXLSExportDialog::~TrptXLSExportDialog() = default;

namespace {

TrptOptionControls<TrptXLSExportDialogOptions> OptionControls(const TrptXLSExportDialog& d) {
  using O = TrptXLSExportDialogOptions;
  return {{d.ContinuousCB, &O::Continuous}, {d.PicturesCB, &O::Pictures},
          {d.MergeCB, &O::Merge},           {d.WCB, &O::Wysiwyg},
          {d.AsTextCB, &O::AsText},         {d.BackgrCB, &O::Background},
          {d.FastExpCB, &O::FastExport},    {d.PageBreaksCB, &O::PageBreaks},
          {d.cbGrid, &O::GridLines}};
}

}  // namespace

void TrptXLSExportDialog::OptionsToControls(const TrptExportDialogOptions& options) {
  TrptBaseExportDialog::OptionsToControls(options);
  // The workbook is saved by the spreadsheet program itself: no transport.
  GroupBox1->SetVisible(false);
  // OpenCB moves up into the place the hidden group leaves. The group itself is not moved, so
  // showing options a second time puts the box at the same height.
  OpenCB->SetTop(GroupBox1->Top());
  if (const auto* o = dynamic_cast<const TrptXLSExportDialogOptions*>(&options))
    rptShowOptions(OptionControls(*this), *o);
}

void TrptXLSExportDialog::ControlsToOptions(TrptExportDialogOptions& options) {
  TrptBaseExportDialog::ControlsToOptions(options);
  if (auto* o = dynamic_cast<TrptXLSExportDialogOptions*>(&options))
    rptReadOptions(OptionControls(*this), *o);
}

namespace {

// The spreadsheet export's window over the runner installed before.
struct TXLSDialogRunner {
  // Never null once installed, though the function it points to may be empty. Sharing it keeps
  // copies of this runner cheap, however many runners are nested inside.
  std::shared_ptr<const TrptExportDialogRunner> Previous;

  TrptModalResult operator()(TrptBaseDialogExportFilter* filter,
                             TrptExportDialogOptions& options) const {
    if (filter->ExportDialogClass() == QLatin1String("TrptXLSExportDialog")) {
      // Made without an owner, so the window is freed here when the run returns or throws.
      std::unique_ptr<TrptXLSExportDialog, ui::TFormDeleter> form(new TrptXLSExportDialog(nullptr));
      return rptRunExportDialog(*form, options);
    }
    // With no earlier runner the answer is OK without showing a window, so the filter's options
    // stay as they were passed in.
    return *Previous ? (*Previous)(filter, options) : rptModalOk;
  }
};

}  // namespace

void rptInstallXLSExportDialog() {
  rptAddExportStrings();
  // Taking the old runner out empties the hook, so both paths below must set it again: the first
  // puts the same runner back, the second wraps it.
  TrptExportDialogRunner previous = rptSetExportDialogRunner(nullptr);
  // Installed again, the runner stays as it is rather than wrapping itself.
  if (previous.target<TXLSDialogRunner>()) {
    rptSetExportDialogRunner(std::move(previous));
    return;
  }
  rptSetExportDialogRunner(
      TXLSDialogRunner{std::make_shared<const TrptExportDialogRunner>(std::move(previous))});
}

}  // namespace rpt
