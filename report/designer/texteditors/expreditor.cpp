/*
 * Builds and runs the modal window in which one expression is edited, with a memo above, the data
 * tree in the middle and the buttons below. rptEditExpression loads the text, shows the form and
 * reads the text back after OK. Double clicks in the tree go through InsertFromDataTree into the
 * memo, and CloseQuery checks the text before OK may close the window. The tree's position passes
 * from one editor to the next through a static value that DoHide writes and DoShow reads.
 */
#include "report/designer/texteditors/expreditor.h"

#include <memory>

#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/memo.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/customdesigner.h"
#include "report/designer/texteditors/textchecks.h"
#include "report/designer/texteditors/textstrings.h"
#include "report/designer/trees/datatree.h"
#include "report/model/messageboxes.h"

namespace rpt {

namespace {

// Where the user left the data tree, for the next expression editor.
gfx::TPoint& LastTreePosition() {
  // Lives as long as the program and starts at 0, 0 for the first editor. It is handed out by
  // reference so that DoHide can assign to it.
  static gfx::TPoint position{0, 0};
  return position;
}

}  // namespace

RTL_CLASS_INFO(TrptExprEditorForm, TrptBaseLoadSavePrefForm)
void TrptExprEditorForm::DescribeClass(rtl::TClassBuilder<TrptExprEditorForm>&) {}

TrptExprEditorForm::TrptExprEditorForm(rtl::TComponent* owner, TrptReport* report)
    : TrptBaseLoadSavePrefForm(owner) {
  // The texts have to be registered before UpdateResouces reads the captions at the end of the
  // constructor.
  rptAddTextEditorStrings();
  rptAddTreeStrings();
  SetName(QStringLiteral("rptExprEditorForm"));
  auto* designer = dynamic_cast<TrptCustomDesigner*>(owner);
  // An owner that is no designer, with no report given, leaves FReport null.
  FReport = report ? report : designer ? designer->Report() : nullptr;
  SetPosition(ui::poScreenCenter);
  SetClientWidth(460);
  SetClientHeight(420);

  auto* top = new ui::TPanel(this);
  top->SetName(QStringLiteral("TopPanel"));
  top->SetParent(this);
  top->SetAlign(ui::alTop);
  top->SetHeight(92);
  top->SetBevelOuter(ui::bvNone);
  ExprL = new ui::TLabel(this);
  ExprL->SetName(QStringLiteral("ExprL"));
  ExprL->SetParent(top);
  ExprL->SetBounds(8, 6, 300, 16);
  ExprMemo = new ui::TMemo(this);
  ExprMemo->SetName(QStringLiteral("ExprMemo"));
  ExprMemo->SetParent(top);
  ExprMemo->SetBounds(8, 24, 444, 60);
  // Enter is not taken as text, so it can reach the default button. Breaks that get in by pasting
  // are removed in Expression().
  ExprMemo->SetWantReturns(false);

  auto* bottom = new ui::TPanel(this);
  bottom->SetName(QStringLiteral("BottomPanel"));
  bottom->SetParent(this);
  bottom->SetAlign(ui::alBottom);
  bottom->SetHeight(38);
  bottom->SetBevelOuter(ui::bvNone);
  OkB = new ui::TButton(this);
  OkB->SetName(QStringLiteral("OkB"));
  OkB->SetParent(bottom);
  OkB->SetBounds(292, 6, 75, 25);
  OkB->SetModalResult(ui::mrOk);
  OkB->SetDefault(true);
  CancelB = new ui::TButton(this);
  CancelB->SetName(QStringLiteral("CancelB"));
  CancelB->SetParent(bottom);
  CancelB->SetBounds(377, 6, 75, 25);
  CancelB->SetModalResult(ui::mrCancel);
  CancelB->SetCancel(true);

  Panel = new ui::TPanel(this);
  Panel->SetName(QStringLiteral("Panel"));
  Panel->SetParent(this);
  Panel->SetAlign(ui::alClient);
  Panel->SetBevelOuter(ui::bvNone);
  FDataTree = new TrptDataTreeForm(this);
  FDataTree->SetName(QStringLiteral("DataTreeForm"));
  // The report and the parent for the controls are set before UpdateItems fills the tree.
  FDataTree->SetReport(FReport);
  FDataTree->SetControlsParent(Panel);
  if (FDataTree->HintPanel) FDataTree->HintPanel->SetHeight(60);
  FDataTree->OnDblClick = [this](rtl::TObject*) { InsertFromDataTree(); };
  FDataTree->UpdateItems();
  UpdateResouces();
  EnsureCreated();
}

TrptExprEditorForm::~TrptExprEditorForm() = default;

void TrptExprEditorForm::UpdateResouces() {
  SetCaption(rptTextEditorStr("4400"));
  ExprL->SetCaption(rptTextEditorStr("4401"));
  OkB->SetCaption(rptGetStr(QStringLiteral("1")));
  CancelB->SetCaption(rptGetStr(QStringLiteral("2")));
}

// Breaks are dropped without putting a space in their place: "[A]", a line break and "+1" come
// back as "[A]+1".
String TrptExprEditorForm::Expression() const {
  String text = ExprMemo->Lines()->Text();
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char('\n'));
  return text;
}

void TrptExprEditorForm::SetExpression(const String& value) {
  String text = value;
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char('\n'));
  ExprMemo->SetText(text);
}

void TrptExprEditorForm::InsertFromDataTree() {
  if (!FDataTree) return;
  const String text = FDataTree->GetFieldName(-1);
  // Setting an empty text would delete what is selected in the memo, so an item without text
  // changes nothing.
  if (text.isEmpty()) return;
  ExprMemo->SetSelText(text);
  if (ExprMemo->CanFocus()) ExprMemo->SetFocus();
}

void TrptExprEditorForm::DoShow() {
  TrptBaseLoadSavePrefForm::DoShow();
  FDataTree->SetLastPosition(LastTreePosition());
  FDataTree->UpdateSize();
  if (ExprMemo->CanFocus()) ExprMemo->SetFocus();
  // SetExpression has already removed the line breaks, so this length matches the memo's text and
  // the caret goes behind the last character.
  ExprMemo->SetSelStart(int(Expression().size()));
}

void TrptExprEditorForm::DoHide() {
  LastTreePosition() = FDataTree->GetLastPosition();
  TrptBaseLoadSavePrefForm::DoHide();
}

// The base form may refuse first. Any result other than OK closes without a check, so a faulty
// expression can still be cancelled.
bool TrptExprEditorForm::CloseQuery() {
  if (!TrptBaseLoadSavePrefForm::CloseQuery()) return false;
  if (ModalResult() != ui::mrOk) return true;
  const String problem = rptCheckExpression(Expression());
  if (problem.isEmpty()) return true;
  rptShowError(problem);
  return false;
}

String rptEditExpression(rtl::TComponent* designer, TrptReport* report, const String& expr) {
  std::unique_ptr<TrptExprEditorForm, ui::TFormDeleter> form(
      new TrptExprEditorForm(designer, report));
  form->SetExpression(expr);
  // The form is released on both ways out, and the text is read while it still exists.
  if (form->ShowModal() != ui::mrOk) return String();
  return form->Expression();
}

}  // namespace rpt
