// The system-text window: the text of a system text object chosen as a
// system variable, an aggregate call built from a function, a data band, a
// dataset field or an expression and two switches, or free text. The text
// editor opens it in an aggregate-only form. An aggregate that makes no
// call (COUNT without a band, a function without a field or an expression)
// is refused with a message and the window stays open.
#pragma once

#include "platform/ui/uifwd.h"
#include "report/designer/texteditors/textchecks.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptCustomDesigner;
class TrptReport;

class TrptSysMemoEditorForm : public TrptBaseForm {
  RTL_CLASS(TrptSysMemoEditorForm)
 public:
  // `owner` is the designer: its report's datasets and its current page's
  // data bands are offered.
  explicit TrptSysMemoEditorForm(rtl::TComponent* owner);
  ~TrptSysMemoEditorForm() override;
  void UpdateResouces() override;

  // The object's text before showing; the chosen text after OK.
  const String& Text() const { return FText; }
  void SetText(const String& value) { FText = value; }
  bool AggregateOnly() const { return FAggregateOnly; }
  void SetAggregateOnly(bool value) { FAggregateOnly = value; }
  // What the aggregate controls hold.
  TrptAggregateChoice Choice() const;

  // The handlers, also for tests.
  void DataBandChange();
  void DataSetChange();
  void DataFieldChange();
  void ExpressionButtonClick();
  void UpdateSample();

  ui::TGroupBox* ChoiceGB = nullptr;
  ui::TRadioButton* AggregateRB = nullptr;
  ui::TRadioButton* SysVariableRB = nullptr;
  ui::TRadioButton* TextRB = nullptr;
  ui::TComboBox* SysVariableCB = nullptr;
  ui::TEdit* TextE = nullptr;
  ui::TGroupBox* AggregatePanel = nullptr;
  ui::TLabel* FunctionL = nullptr;
  ui::TComboBox* FunctionCB = nullptr;
  ui::TLabel* DataBandL = nullptr;
  ui::TComboBox* DataBandCB = nullptr;
  ui::TLabel* DataSetL = nullptr;
  ui::TComboBox* DataSetCB = nullptr;
  ui::TLabel* DataFieldL = nullptr;
  ui::TComboBox* DataFieldCB = nullptr;
  ui::TLabel* ExpressionL = nullptr;
  ui::TEdit* ExpressionE = nullptr;
  ui::TButton* ExpressionB = nullptr;
  ui::TCheckBox* CountInvisibleCB = nullptr;
  ui::TCheckBox* RunningTotalCB = nullptr;
  ui::TLabel* SampleL = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void DoShow() override;
  bool CloseQuery() override;

 private:
  TrptCustomDesigner* FDesigner = nullptr;
  TrptReport* FReport = nullptr;
  String FText;
  bool FAggregateOnly = false;
};

// The window over `text` (owner the designer): true on OK with `text` the
// chosen text.
bool rptEditSysMemo(rtl::TComponent* designer, String& text, bool aggregateOnly = false);

}  // namespace rpt
