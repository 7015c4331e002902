// The preview's "Find Text" dialog: the text to find and whether to match
// case and start from the beginning. The preview reads TextE, CaseCB and
// TopCB after OK.
#pragma once

#include "platform/ui/uifwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

// The dialog shows the last text confirmed with OK during the program's
// run, fully selected. F1 opens the help.
class TrptSearchDialog : public TrptBaseForm {
  RTL_CLASS(TrptSearchDialog)
 public:
  explicit TrptSearchDialog(rtl::TComponent* owner);
  ~TrptSearchDialog() override;
  void UpdateResouces() override;
  void FormActivate(rtl::TObject* sender);

  ui::TPanel* ReplacePanel = nullptr;
  ui::TLabel* ReplaceL = nullptr;
  ui::TEdit* ReplaceE = nullptr;
  ui::TPanel* Panel2 = nullptr;
  ui::TLabel* TextL = nullptr;
  ui::TEdit* TextE = nullptr;
  ui::TPanel* Panel3 = nullptr;
  ui::TGroupBox* SearchL = nullptr;
  ui::TCheckBox* CaseCB = nullptr;
  ui::TCheckBox* TopCB = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void DoShow() override;
  void DoClose(ui::TCloseAction& action) override;
};

// The text last confirmed in the dialog (empty before).
const String& rptLastSearchText();

}  // namespace rpt
