// The OpenDocument export's options window: the shared settings with one
// sheet for all pages ("Continuous"), page breaks, WYSIWYG and background.
#pragma once

#include "report/exportdialogs/baseexportdialog.h"

namespace rpt {

class TrptODFExportDialog : public TrptBaseExportDialog {
  RTL_CLASS(TrptODFExportDialog)
 public:
  explicit TrptODFExportDialog(rtl::TComponent* owner);
  ~TrptODFExportDialog() override;

  void OptionsToControls(const TrptExportDialogOptions& options) override;
  void ControlsToOptions(TrptExportDialogOptions& options) override;

  ui::TCheckBox* ContinuousCB = nullptr;
  ui::TCheckBox* PageBreaksCB = nullptr;
  ui::TCheckBox* WCB = nullptr;
  ui::TCheckBox* BackgrCB = nullptr;
};

}  // namespace rpt
