// The debugger's "Evaluate" dialog: an expression evaluated in the running
// script, its value shown below it; in watch mode the same dialog asks for
// a watch expression with OK and Cancel. And the value text every debugger
// window shows for a value.
#pragma once

#include "platform/rtl/variant.h"
#include "platform/ui/uifwd.h"
#include "report/widgets/baseform.h"

namespace sc {
class TscScript;
}

namespace rpt {

using rtl::String;
using rtl::Variant;

// "True" or "False" for a Boolean, a string's text between single quotes,
// "Null" for Null, any other value converted to text.
String rptValueText(const Variant& value);
// The value text of `expression` evaluated in `script` (the routine the
// script is held in, when it is held): a failure to compile or to run
// gives its message.
String rptEvaluateText(sc::TscScript* script, const String& expression);

class TrptEvaluateForm : public TrptBaseForm {
  RTL_CLASS(TrptEvaluateForm)
 public:
  explicit TrptEvaluateForm(rtl::TComponent* owner);

  sc::TscScript* Script() const { return FScript; }
  void SetScript(sc::TscScript* value) { FScript = value; }
  bool IsWatch() const { return FIsWatch; }
  void SetIsWatch(bool value) { FIsWatch = value; }
  // Evaluates the expression and shows its value (Enter in the edit).
  void EvaluateExpression();
  void UpdateResouces() override;

  ui::TLabel* Label1 = nullptr;
  ui::TEdit* ExpressionE = nullptr;
  ui::TLabel* Label2 = nullptr;
  ui::TMemo* ResultM = nullptr;
  ui::TButton* OkB = nullptr;
  ui::TButton* CancelB = nullptr;

 protected:
  void DoShow() override;

 private:
  void ExpressionKeyDown(rtl::Word& key);
  sc::TscScript* FScript = nullptr;
  bool FIsWatch = false;
};

}  // namespace rpt
