/*
 * Carries the OpenDocument export's four check boxes to and from its options object. Both
 * directions let the base class handle the shared settings first, then run the same table of box
 * and field pairs over the options if they are of this export's type.
 */
#include "report/exportdialogs/odfexportdialog.h"

#include "platform/rtl/published.h"
#include "platform/ui/checklst.h"
#include "platform/ui/stdctrls.h"
#include "report/export/odsexport.h"
#include "report/exportdialogs/optioncontrols.h"

namespace rpt {

RTL_CLASS_INFO(TrptODFExportDialog, TrptBaseExportDialog)
void TrptODFExportDialog::DescribeClass(rtl::TClassBuilder<TrptODFExportDialog>& c) {
  using D = TrptODFExportDialog;
  c.Property("ContinuousCB", &D::ContinuousCB);
  c.Property("PageBreaksCB", &D::PageBreaksCB);
  c.Property("WCB", &D::WCB);
  c.Property("BackgrCB", &D::BackgrCB);
}

TrptODFExportDialog::TrptODFExportDialog(rtl::TComponent* owner) : TrptBaseExportDialog(owner) {
  LoadMoreControls(QStringLiteral("TrptODFExportDialog"));
}

TrptODFExportDialog::~TrptODFExportDialog() = default;

namespace {

// Built anew on each call from the window's current control pointers, which must be set by then,
// as the rows use them without a null test. A new check box setting needs one row here to be both
// shown and read back.
TrptOptionControls<TrptODFExportDialogOptions> OptionControls(const TrptODFExportDialog& d) {
  using O = TrptODFExportDialogOptions;
  return {{d.ContinuousCB, &O::Continuous},
          {d.PageBreaksCB, &O::PageBreaks},
          {d.WCB, &O::Wysiwyg},
          {d.BackgrCB, &O::Background}};
}

}  // namespace

void TrptODFExportDialog::OptionsToControls(const TrptExportDialogOptions& options) {
  TrptBaseExportDialog::OptionsToControls(options);
  if (const auto* o = dynamic_cast<const TrptODFExportDialogOptions*>(&options))
    rptShowOptions(OptionControls(*this), *o);
}

void TrptODFExportDialog::ControlsToOptions(TrptExportDialogOptions& options) {
  TrptBaseExportDialog::ControlsToOptions(options);
  if (auto* o = dynamic_cast<TrptODFExportDialogOptions*>(&options))
    rptReadOptions(OptionControls(*this), *o);
}

}  // namespace rpt
