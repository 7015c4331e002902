#include "report/exportdialogs/imgexportdialog.h"

#include <climits>

#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/checklst.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"
#include "report/export/imageexport.h"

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

void TrptIMGExportDialog::OptionsToControls(const TrptExportDialogOptions& options) {
  TrptBaseExportDialog::OptionsToControls(options);
  const auto* o = dynamic_cast<const TrptIMGExportDialogOptions*>(&options);
  if (!o) return;
  Quality->SetText(QString::number(o->Quality));
  Quality->SetEnabled(o->QualityEnabled);
  QualityLB->SetEnabled(o->QualityEnabled);
  CropPage->SetChecked(o->CropPage);
  Mono->SetChecked(o->Mono);
  Resolution->SetText(QString::number(o->Resolution));
  SeparateCB->SetChecked(o->SeparateFiles && o->SeparateVisible);
  SeparateCB->SetVisible(o->SeparateVisible);
}

void TrptIMGExportDialog::ControlsToOptions(TrptExportDialogOptions& options) {
  TrptBaseExportDialog::ControlsToOptions(options);
  auto* o = dynamic_cast<TrptIMGExportDialogOptions*>(&options);
  if (!o) return;
  o->Quality = rtl::StrToInt(Quality->Text());
  o->CropPage = CropPage->Checked();
  o->Mono = Mono->Checked();
  o->Resolution = rtl::StrToInt(Resolution->Text());
  o->SeparateFiles = SeparateCB->Checked();
}

// A quality outside 1 to 100 or a resolution below 1 would give no usable
// picture: they are refused like text that is no number.
void TrptIMGExportDialog::CheckOptions() {
  struct Range {
    ui::TEdit* edit;
    int low, high;
  };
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
      r.edit->SetFocus();
      throw;
    }
  }
}

}  // namespace rpt
