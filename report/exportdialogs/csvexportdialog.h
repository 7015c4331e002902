// The CSV export's options window: the shared page range and "Open after
// export", the OEM code page and the field separator.
#pragma once

#include "report/exportdialogs/baseexportdialog.h"

namespace rpt {

class TrptCSVExportDialog : public TrptBaseExportDialog {
  RTL_CLASS(TrptCSVExportDialog)
 public:
  explicit TrptCSVExportDialog(rtl::TComponent* owner);
  ~TrptCSVExportDialog() override;

  void OptionsToControls(const TrptExportDialogOptions& options) override;
  void ControlsToOptions(TrptExportDialogOptions& options) override;

  ui::TCheckBox* OEMCB = nullptr;
  ui::TLabel* SeparatorLB = nullptr;
  ui::TEdit* SeparatorE = nullptr;
};

}  // namespace rpt
