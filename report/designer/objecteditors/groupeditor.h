// The group window of a group header: the break condition, a dataset's
// field or an expression, and the group's options.
#pragma once

#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptCustomDesigner;
class TrptReport;

class TrptGroupEditorForm : public TrptBaseForm {
  RTL_CLASS(TrptGroupEditorForm)
 public:
  explicit TrptGroupEditorForm(rtl::TComponent* owner);
  ~TrptGroupEditorForm() override;
  void UpdateResouces() override;

  void ChoiceClick(rtl::TObject* sender);
  void DataSetCBChange(rtl::TObject* sender);
  void ExprBClick(rtl::TObject* sender);
  // The condition the choices make: dataset."field" or the expression.
  String Condition() const;

  TrptGroupHeader* FGroupHeader = nullptr;
  TrptReport* FReport = nullptr;
  TrptCustomDesigner* FDesigner = nullptr;

  ui::TGroupBox* BreakOnL = nullptr;
  ui::TRadioButton* DataFieldRB = nullptr;
  ui::TComboBox* DataSetCB = nullptr;
  ui::TComboBox* DataFieldCB = nullptr;
  ui::TRadioButton* ExpressionRB = nullptr;
  ui::TEdit* ExpressionE = nullptr;
  ui::TButton* ExprB = nullptr;
  ui::TGroupBox* OptionsL = nullptr;
  ui::TCheckBox* KeepGroupCB = nullptr;
  ui::TCheckBox* StartNewPageCB = nullptr;
  ui::TCheckBox* OutlineCB = nullptr;
  ui::TCheckBox* DrillCB = nullptr;
  ui::TCheckBox* ResetCB = nullptr;
  ui::TButton* OKB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void DoShow() override;
  void DoClose(ui::TCloseAction& action) override;

 private:
  void FillFields();
  void EnableChoices();
};

// Edits the header's condition and options; true on OK.
bool rptEditGroup(TrptCustomDesigner* designer, TrptGroupHeader* header);

}  // namespace rpt
