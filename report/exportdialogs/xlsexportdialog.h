// The spreadsheet automation export's option window: the page range, the
// export's own settings and "Open after export" (the "Save to" choice of
// other exports is not offered). Captions come from the resource table by
// each control's tag.
#pragma once

#include "report/model/exportfilter.h"
#include "report/widgets/baseform.h"

namespace ui {
class TButton;
class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TRadioButton;
}  // namespace ui

namespace rpt {

class TrptXLSExportDialogOptions;

class TrptXLSExportDialog : public TrptBaseForm {
  RTL_CLASS(TrptXLSExportDialog)
 public:
  explicit TrptXLSExportDialog(rtl::TComponent* owner);
  ~TrptXLSExportDialog() override;

  void UpdateResouces() override;
  // The controls show the options; OK writes them back.
  void OptionsToForm(const TrptXLSExportDialogOptions& options);
  void FormToOptions(TrptXLSExportDialogOptions& options) const;
  // Typing page numbers selects "Pages:".
  void PageNumbersEChange(rtl::TObject* sender);

  ui::TGroupBox* GroupPageRange = nullptr;
  ui::TRadioButton* AllRB = nullptr;
  ui::TRadioButton* CurPageRB = nullptr;
  ui::TRadioButton* PageNumbersRB = nullptr;
  ui::TEdit* PageNumbersE = nullptr;
  ui::TLabel* DescrL = nullptr;
  ui::TGroupBox* GroupQuality = nullptr;
  ui::TCheckBox* ContinuousCB = nullptr;
  ui::TCheckBox* PicturesCB = nullptr;
  ui::TCheckBox* MergeCB = nullptr;
  ui::TCheckBox* WCB = nullptr;
  ui::TCheckBox* AsTextCB = nullptr;
  ui::TCheckBox* BackgrCB = nullptr;
  ui::TCheckBox* FastExpCB = nullptr;
  ui::TCheckBox* PageBreaksCB = nullptr;
  ui::TCheckBox* cbGrid = nullptr;
  ui::TCheckBox* OpenCB = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;
};

// Shows the dialog for a filter whose dialog class is
// "TrptXLSExportDialog" and answers its modal result.
TrptModalResult rptShowXLSExportDialog(TrptBaseDialogExportFilter* filter,
                                       TrptExportDialogOptions& options);

// Puts the dialog into the export dialog runner: filters asking for it get
// it, every other filter goes to the runner installed before.
void rptInstallXLSExportDialog();

}  // namespace rpt
