/*
 * Evaluates a typed expression in a script and shows the result as text, or, in watch mode, only
 * collects the expression. Enter in the edit reaches ExpressionKeyDown, then EvaluateExpression,
 * which shows what rptEvaluateText returns. Errors come back as text in the same way as values, so
 * the form needs no error path of its own. The script and the watch mode have to be set before the
 * dialog is shown and used.
 */
#include "report/designer/debugger/evaluateform.h"

#include "platform/rtl/published.h"
#include "platform/ui/edits.h"
#include "platform/ui/keys.h"
#include "platform/ui/memo.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/debugger/debuggerstrings.h"
#include "report/model/resources.h"
#include "report/script/script.h"

namespace rpt {

String rptValueText(const Variant& value) {
  // The mask removes the flag bits, leaving the plain type code for the cases to compare.
  switch (value.VType() & rtl::varTypeMask) {
    case rtl::varBoolean:
      return value.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case rtl::varNull:
      return QStringLiteral("Null");
    case rtl::varString:
    case rtl::varUString:
    case rtl::varOleStr:
    case rtl::varStrArg:
      // The quotes tell the string '12' from the number 12. Quotes inside the text are not
      // doubled.
      return QLatin1Char('\'') + value.AsString() + QLatin1Char('\'');
    default:
      break;
  }
  try {
    return value.AsString();
  } catch (const rtl::Exception& e) {
    // An object or an array has no text of its own.
    return e.Message();
  }
}

String rptEvaluateText(sc::TscScript* script, const String& expression) {
  // Without a script the result is empty, not an error message.
  if (!script) return String();
  try {
    return rptValueText(script->Evaluate(expression));
  } catch (const rtl::Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
}

RTL_CLASS_INFO(TrptEvaluateForm, TrptBaseForm)
void TrptEvaluateForm::DescribeClass(rtl::TClassBuilder<TrptEvaluateForm>& c) {
  c.Property("IsWatch", &TrptEvaluateForm::IsWatch, &TrptEvaluateForm::SetIsWatch);
}

TrptEvaluateForm::TrptEvaluateForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  // Has to precede UpdateResouces below, which looks these texts up.
  rptAddDebuggerStrings();
  SetBorderStyle(ui::bsDialog);
  SetPosition(ui::poScreenCenter);
  // Lets the form's own OnKeyDown see Escape before the focused control does; setting the key to 0
  // there ends its handling.
  SetKeyPreview(true);
  SetBounds(0, 0, 360, 230);
  auto place = [this](ui::TControl* control, const char* name, int x, int y, int w, int h) {
    control->SetName(QString::fromLatin1(name));
    control->SetParent(this);
    control->SetBounds(x, y, w, h);
  };
  Label1 = new ui::TLabel(this);
  place(Label1, "Label1", 8, 8, 340, 16);
  ExpressionE = new ui::TEdit(this);
  place(ExpressionE, "ExpressionE", 8, 26, 340, 22);
  Label2 = new ui::TLabel(this);
  place(Label2, "Label2", 8, 56, 340, 16);
  ResultM = new ui::TMemo(this);
  place(ResultM, "ResultM", 8, 74, 340, 112);
  ResultM->SetReadOnly(true);
  OkB = new ui::TButton(this);
  place(OkB, "OkB", 190, 56, 75, 25);
  OkB->SetDefault(true);
  OkB->SetModalResult(ui::mrOk);
  // Both buttons start hidden because they lie over the space of Label2 and the result; DoShow
  // reveals them in watch mode and hides those two instead.
  OkB->SetVisible(false);
  CancelB = new ui::TButton(this);
  place(CancelB, "CancelB", 272, 56, 75, 25);
  CancelB->SetCancel(true);
  CancelB->SetModalResult(ui::mrCancel);
  CancelB->SetVisible(false);
  ExpressionE->OnKeyDown = [this](rtl::TObject*, rtl::Word& key, ui::TShiftState) {
    ExpressionKeyDown(key);
  };
  OnKeyDown = [this](rtl::TObject*, rtl::Word& key, ui::TShiftState) {
    if (key == ui::VK_ESCAPE) {
      SetModalResult(ui::mrCancel);
      key = 0;
    }
  };
  UpdateResouces();
  EnsureCreated();
}

void TrptEvaluateForm::UpdateResouces() {
  SetCaption(rptDebuggerStr("5500"));
  Label1->SetCaption(rptDebuggerStr("5501"));
  Label2->SetCaption(rptDebuggerStr("5502"));
  OkB->SetCaption(rptGetStr(QStringLiteral("clOK")));
  CancelB->SetCaption(rptGetStr(QStringLiteral("clCancel")));
}

void TrptEvaluateForm::DoShow() {
  TrptBaseForm::DoShow();
  ExpressionE->SelectAll();
  ResultM->Clear();
  if (FIsWatch) {
    OkB->SetVisible(true);
    CancelB->SetVisible(true);
    ResultM->SetVisible(false);
    Label2->SetVisible(false);
    // Cuts the dialog off just below the buttons: at the unscaled positions 56 + 25 + 4 = 85.
    SetClientHeight(OkB->Top() + OkB->Height() + 4);
  }
  // Focusing a control that cannot take the focus raises an error, hence the test.
  if (ExpressionE->CanFocus()) ExpressionE->SetFocus();
}

void TrptEvaluateForm::EvaluateExpression() {
  ResultM->SetText(rptEvaluateText(FScript, ExpressionE->Text()));
  // Selected again so that the next expression typed replaces this one.
  ExpressionE->SelectAll();
}

void TrptEvaluateForm::ExpressionKeyDown(rtl::Word& key) {
  // In watch mode the key is left untouched, so Enter can reach the default button and close the
  // dialog with OK.
  if (FIsWatch) return;
  if (key == ui::VK_RETURN) {
    EvaluateExpression();
    key = 0;
  } else if (key == ui::VK_ESCAPE) {
    SetModalResult(ui::mrCancel);
    key = 0;
  }
}

}  // namespace rpt
