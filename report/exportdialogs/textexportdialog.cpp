/*
 * Carries the plain-text export's four check boxes to and from its options object. The base class
 * handles the shared settings first in both directions; then one table of box and field pairs is
 * either shown or read, so a setting cannot be shown from one field and read into another.
 */
#include "report/exportdialogs/textexportdialog.h"

#include "platform/rtl/published.h"
#include "platform/ui/checklst.h"
#include "platform/ui/stdctrls.h"
#include "report/export/textexport.h"
#include "report/exportdialogs/optioncontrols.h"

namespace rpt {

RTL_CLASS_INFO(TrptSimpleTextExportDialog, TrptBaseExportDialog)
void TrptSimpleTextExportDialog::DescribeClass(rtl::TClassBuilder<TrptSimpleTextExportDialog>& c) {
  using D = TrptSimpleTextExportDialog;
  c.Property("PageBreaksCB", &D::PageBreaksCB);
  c.Property("FramesCB", &D::FramesCB);
  c.Property("EmptyLinesCB", &D::EmptyLinesCB);
  c.Property("OEMCB", &D::OEMCB);
}

TrptSimpleTextExportDialog::TrptSimpleTextExportDialog(rtl::TComponent* owner)
    : TrptBaseExportDialog(owner) {
  LoadMoreControls(QStringLiteral("TrptSimpleTextExportDialog"));
}

TrptSimpleTextExportDialog::~TrptSimpleTextExportDialog() = default;

namespace {

// The rows hold the control pointers as they are at the call and use them without a null test, so
// the controls must be loaded before.
TrptOptionControls<TrptSimpleTextExportDialogOptions> OptionControls(
    const TrptSimpleTextExportDialog& d) {
  using O = TrptSimpleTextExportDialogOptions;
  return {{d.PageBreaksCB, &O::PageBreaks},
          {d.FramesCB, &O::Frames},
          {d.EmptyLinesCB, &O::EmptyLines},
          {d.OEMCB, &O::OEMCodepage}};
}

}  // namespace

void TrptSimpleTextExportDialog::OptionsToControls(const TrptExportDialogOptions& options) {
  TrptBaseExportDialog::OptionsToControls(options);
  if (const auto* o = dynamic_cast<const TrptSimpleTextExportDialogOptions*>(&options))
    rptShowOptions(OptionControls(*this), *o);
}

// The cast decides whether the boxes are read: options of another type receive the shared settings
// only, without an error.
void TrptSimpleTextExportDialog::ControlsToOptions(TrptExportDialogOptions& options) {
  TrptBaseExportDialog::ControlsToOptions(options);
  if (auto* o = dynamic_cast<TrptSimpleTextExportDialogOptions*>(&options))
    rptReadOptions(OptionControls(*this), *o);
}

}  // namespace rpt
