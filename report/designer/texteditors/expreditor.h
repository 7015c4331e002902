// The expression editor: one expression, typed or put together from the
// data tree below it (a double click inserts the selected item's text at
// the caret). An expression is one line; one with a bracket or
// quote left open is refused with a message and the window stays open.
#pragma once

#include "platform/ui/uifwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptDataTreeForm;
class TrptReport;

class TrptExprEditorForm : public TrptBaseLoadSavePrefForm {
  RTL_CLASS(TrptExprEditorForm)
 public:
  // `owner` is the designer, whose report the data tree lists (`report`
  // when given wins).
  explicit TrptExprEditorForm(rtl::TComponent* owner, TrptReport* report = nullptr);
  ~TrptExprEditorForm() override;
  void UpdateResouces() override;

  // The expression, without line breaks.
  String Expression() const;
  void SetExpression(const String& value);
  // Puts the data tree's text for its selected item at the caret.
  void InsertFromDataTree();

  ui::TLabel* ExprL = nullptr;
  ui::TMemo* ExprMemo = nullptr;
  ui::TPanel* Panel = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;
  TrptDataTreeForm* DataTree() const { return FDataTree; }

 protected:
  void DoShow() override;
  void DoHide() override;
  bool CloseQuery() override;

 private:
  TrptReport* FReport = nullptr;
  TrptDataTreeForm* FDataTree = nullptr;
};

// Opens the editor modally over `expr` (owner the designer): the edited
// expression on OK, an empty text on Cancel.
String rptEditExpression(rtl::TComponent* designer, TrptReport* report, const String& expr);

}  // namespace rpt
