// The spreadsheet automation export's option window: the shared page range
// and "Open after export" with the export's own settings; the "Save to"
// choice of other exports is not offered.
#pragma once

#include "report/exportdialogs/baseexportdialog.h"
#include "report/model/modelfwd.h"

namespace rpt {

class TrptXLSExportDialog : public TrptBaseExportDialog {
  RTL_CLASS(TrptXLSExportDialog)
 public:
  explicit TrptXLSExportDialog(rtl::TComponent* owner);
  ~TrptXLSExportDialog() override;

  void OptionsToControls(const TrptExportDialogOptions& options) override;
  void ControlsToOptions(TrptExportDialogOptions& options) override;

  ui::TCheckBox* ContinuousCB = nullptr;
  ui::TCheckBox* PicturesCB = nullptr;
  ui::TCheckBox* MergeCB = nullptr;
  ui::TCheckBox* WCB = nullptr;
  ui::TCheckBox* AsTextCB = nullptr;
  ui::TCheckBox* BackgrCB = nullptr;
  ui::TCheckBox* FastExpCB = nullptr;
  ui::TCheckBox* PageBreaksCB = nullptr;
  ui::TCheckBox* cbGrid = nullptr;
};

// Puts the window into the export dialog runner: filters asking for it get
// it, every other filter goes to the runner installed before.
void rptInstallXLSExportDialog();

}  // namespace rpt
