// The plain-text export's options window: the shared page range and "Open
// after export", page breaks, frames, empty lines and the OEM code page.
#pragma once

#include "report/exportdialogs/baseexportdialog.h"

namespace rpt {

class TrptSimpleTextExportDialog : public TrptBaseExportDialog {
  RTL_CLASS(TrptSimpleTextExportDialog)
 public:
  explicit TrptSimpleTextExportDialog(rtl::TComponent* owner);
  ~TrptSimpleTextExportDialog() override;

  void OptionsToControls(const TrptExportDialogOptions& options) override;
  void ControlsToOptions(TrptExportDialogOptions& options) override;

  ui::TCheckBox* PageBreaksCB = nullptr;
  ui::TCheckBox* FramesCB = nullptr;
  ui::TCheckBox* EmptyLinesCB = nullptr;
  ui::TCheckBox* OEMCB = nullptr;
};

}  // namespace rpt
