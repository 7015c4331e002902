/*
 * Moves the picture export's settings between an options object and the window's controls, and
 * refuses unusable numbers. Plain settings go through one table of control and field pairs, used
 * for showing and for reading, so the two directions cannot drift apart. The separate-files box
 * and the enabled state of the quality controls depend on other flags and are handled by hand.
 */
#include "report/exportdialogs/imgexportdialog.h"

#include <climits>

#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/checklst.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"
#include "report/export/imageexport.h"
#include "report/exportdialogs/optioncontrols.h"

namespace rpt {

RTL_CLASS_INFO(TrptIMGExportDialog, TrptBaseExportDialog)
void TrptIMGExportDialog::DescribeClass(rtl::TClassBuilder<TrptIMGExportDialog>& c) {
  using D = TrptIMGExportDialog;
  c.Property("QualityLB", &D::QualityLB);
  c.Property("Quality", &D::Quality);
  c.Property("ResolutionLB", &D::ResolutionLB);
  c.Property("Resolution", &D::Resolution);
  c.Property("CropPage", &D::CropPage);
  c.Property("Mono", &D::Mono);
  c.Property("SeparateCB", &D::SeparateCB);
}

TrptIMGExportDialog::TrptIMGExportDialog(rtl::TComponent* owner) : TrptBaseExportDialog(owner) {
  LoadMoreControls(QStringLiteral("TrptIMGExportDialog"));
}

TrptIMGExportDialog::~TrptIMGExportDialog() = default;

namespace {

// Separate files show only where the export may make them, and are read
// beside the table.
TrptOptionControls<TrptIMGExportDialogOptions> OptionControls(const TrptIMGExportDialog& d) {
  using O = TrptIMGExportDialogOptions;
  return {{d.Quality, &O::Quality},
          {d.CropPage, &O::CropPage},
          {d.Mono, &O::Mono},
          {d.Resolution, &O::Resolution}};
}

}  // namespace

void TrptIMGExportDialog::OptionsToControls(const TrptExportDialogOptions& options) {
  TrptBaseExportDialog::OptionsToControls(options);
  const auto* o = dynamic_cast<const TrptIMGExportDialogOptions*>(&options);
  // Options of another kind get only the shared settings shown; the picture controls stay as they
  // are.
  if (!o) return;
  rptShowOptions(OptionControls(*this), *o);
  Quality->SetEnabled(o->QualityEnabled);
  QualityLB->SetEnabled(o->QualityEnabled);
  // A box that is not offered is also unchecked, because ControlsToOptions reads it even when
  // hidden. With SeparateFiles true and SeparateVisible false the box is cleared, and reading back
  // gives false.
  SeparateCB->SetChecked(o->SeparateFiles && o->SeparateVisible);
  SeparateCB->SetVisible(o->SeparateVisible);
}

void TrptIMGExportDialog::ControlsToOptions(TrptExportDialogOptions& options) {
  TrptBaseExportDialog::ControlsToOptions(options);
  auto* o = dynamic_cast<TrptIMGExportDialogOptions*>(&options);
  if (!o) return;
  rptReadOptions(OptionControls(*this), *o);
  o->SeparateFiles = SeparateCB->Checked();
}

// A quality outside 1 to 100 or a resolution below 1 would give no usable
// picture: they are refused like text that is no number.
void TrptIMGExportDialog::CheckOptions() {
  struct Range {
    ui::TEdit* edit;
    int low, high;
  };
  // Quality is tested first, and the first failure ends the loop, so one error is reported at a
  // time. A quality of 150 gives "'150' is not between 1 and 100."; a resolution of 0 gives "'0'
  // is less than 1.", since INT_MAX stands for no upper limit and picks the shorter message.
  for (const Range& r : {Range{Quality, 1, 100}, Range{Resolution, 1, INT_MAX}}) {
    try {
      const int value = rtl::StrToInt(r.edit->Text());
      if (value < r.low || value > r.high)
        throw rtl::Exception(
            r.high == INT_MAX
                ? QStringLiteral("'%1' is less than %2.").arg(r.edit->Text()).arg(r.low)
                : QStringLiteral("'%1' is not between %2 and %3.")
                      .arg(r.edit->Text())
                      .arg(r.low)
                      .arg(r.high));
    } catch (const rtl::Exception&) {
      // Both failures, text that does not convert and a number out of range, arrive here, so the
      // focus lands on the faulty edit before the same error goes on to the caller.
      r.edit->SetFocus();
      throw;
    }
  }
}

}  // namespace rpt
