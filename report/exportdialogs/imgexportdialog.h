// The picture export's options window: the shared page range with JPEG
// quality (JPEG only), cropping, monochrome, resolution and one file per
// page; "Open after export" is not offered.
#pragma once

#include "report/exportdialogs/baseexportdialog.h"

namespace rpt {

class TrptIMGExportDialog : public TrptBaseExportDialog {
  RTL_CLASS(TrptIMGExportDialog)
 public:
  explicit TrptIMGExportDialog(rtl::TComponent* owner);
  ~TrptIMGExportDialog() override;

  void OptionsToControls(const TrptExportDialogOptions& options) override;
  void ControlsToOptions(TrptExportDialogOptions& options) override;
  // Refuses a quality or resolution that is not a whole number.
  void CheckOptions() override;

  ui::TLabel* QualityLB = nullptr;
  ui::TEdit* Quality = nullptr;
  ui::TLabel* ResolutionLB = nullptr;
  ui::TEdit* Resolution = nullptr;
  ui::TCheckBox* CropPage = nullptr;
  ui::TCheckBox* Mono = nullptr;
  ui::TCheckBox* SeparateCB = nullptr;
};

}  // namespace rpt
