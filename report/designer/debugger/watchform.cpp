/*
 * Shows a debugger's watched expressions in a check list and, on the second tab, the held
 * routine's variables in a grid. UpdateWatches is the hub: the constructor, the tab set, the check
 * boxes and the add, delete and edit commands end there, and it rebuilds whichever view the tab
 * selects. List rows mirror FWatches one for one, so a row index is also an index into that
 * vector. SetScript and SetScriptRunning only store their values, so the caller has to run
 * UpdateWatches afterwards to see their effect.
 */
#include "report/designer/debugger/watchform.h"

#include <memory>

#include "platform/rtl/published.h"
#include "platform/ui/checklst.h"
#include "platform/ui/edits.h"
#include "platform/ui/grids.h"
#include "platform/ui/tabset.h"
#include "platform/ui/toolbar.h"
#include "report/designer/debugger/debuggerstrings.h"
#include "report/designer/debugger/evaluateform.h"
#include "report/designer/debugger/toolbuttons.h"
#include "report/model/resources.h"
#include "report/script/items.h"
#include "report/script/script.h"

namespace rpt {

RTL_CLASS_INFO(TrptWatchForm, TrptBaseForm)
void TrptWatchForm::DescribeClass(rtl::TClassBuilder<TrptWatchForm>& c) {
  c.Property("ScriptRunning", &TrptWatchForm::ScriptRunning, &TrptWatchForm::SetScriptRunning);
}

TrptWatchForm::TrptWatchForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  ToolBar1 = rptSetUpDebuggerWindow(this);
  AddB = rptAddDebuggerButton(ToolBar1, "AddB", 97,
                              [this](rtl::TObject* sender) { AddBClick(sender); });
  DeleteB = rptAddDebuggerButton(ToolBar1, "DeleteB", 98,
                                 [this](rtl::TObject* sender) { DeleteBClick(sender); });
  EditB = rptAddDebuggerButton(ToolBar1, "EditB", 68,
                               [this](rtl::TObject* sender) { EditBClick(sender); });
  ListTB = new ui::TTabSet(this);
  ListTB->SetName(QStringLiteral("ListTB"));
  ListTB->SetParent(this);
  ListTB->SetAlign(ui::alBottom);
  ListTB->SetTabPosition(ui::tpBottom);
  ListTB->OnClick = [this](rtl::TObject*) { UpdateWatches(); };
  WatchLBCB = new ui::TCheckListBox(this);
  WatchLBCB->SetName(QStringLiteral("WatchLBCB"));
  WatchLBCB->SetParent(this);
  WatchLBCB->SetAlign(ui::alClient);
  // Unticking a row keeps the watch but stops its evaluation; the rebuild then replaces its value
  // with the disabled text.
  WatchLBCB->OnClickCheck = [this](rtl::TObject*) {
    const int i = WatchLBCB->ItemIndex();
    if (i < 0 || i >= int(FWatches.size())) return;
    FWatches[size_t(i)].Enabled = WatchLBCB->Checked(i);
    UpdateWatches();
  };
  WatchLBCB->OnDblClick = [this](rtl::TObject* sender) { EditBClick(sender); };
  WatchLB = new ui::TStringGrid(this);
  WatchLB->SetName(QStringLiteral("WatchLB"));
  WatchLB->SetParent(this);
  WatchLB->SetAlign(ui::alClient);
  WatchLB->SetColCount(3);
  WatchLB->SetRowCount(2);
  WatchLB->SetFixedCols(0);
  WatchLB->SetFixedRows(1);
  WatchLB->SetDefaultRowHeight(18);
  WatchLB->SetOptions(
      {ui::goFixedVertLine, ui::goFixedHorzLine, ui::goVertLine, ui::goHorzLine, ui::goRowSelect});
  // The grid and the check list both fill the client area, so just one of them may be visible at a
  // time.
  WatchLB->SetVisible(false);
  // Has to follow the creation of the buttons and the tab set, which it uses without null checks.
  UpdateResouces();
  ListTB->SetTabIndex(0);
  EnsureCreated();
  UpdateWatches();
}

void TrptWatchForm::UpdateFormPPI(int newPPI) {
  TrptBaseForm::UpdateFormPPI(newPPI);
  // ToolBar1 stays null until rptSetUpDebuggerWindow has returned, hence the check.
  if (ToolBar1) ToolBar1->SetImages(rptGetResources()->MainButtonImages());
}

void TrptWatchForm::UpdateResouces() {
  SetCaption(rptDebuggerStr("5900"));
  AddB->SetHint(rptDebuggerStr("5901"));
  DeleteB->SetHint(rptDebuggerStr("5902"));
  EditB->SetHint(rptDebuggerStr("5903"));
  // The tabs are rebuilt to change their captions, so the chosen tab is read first and put back
  // after; with none chosen (-1) the first is taken.
  const int tab = ListTB->TabIndex();
  ListTB->Tabs()->Clear();
  ListTB->Tabs()->Add(rptDebuggerStr("6591"));
  ListTB->Tabs()->Add(rptDebuggerStr("6592"));
  ListTB->SetTabIndex(tab < 0 ? 0 : tab);
}

void TrptWatchForm::Resize() {
  TrptBaseForm::Resize();
  // A resize can arrive before the constructor has made the grid.
  if (!WatchLB) return;
  // The third column gets what the first two leave: a client width of 300 with columns of 64 and
  // 64 gives 300 - 64 - 64 - 4 = 168. With nothing left over, it keeps its old width.
  const int rest = WatchLB->ClientWidth() - WatchLB->ColWidths(0) - WatchLB->ColWidths(1) - 4;
  if (rest > 0) WatchLB->SetColWidths(2, rest);
}

void TrptWatchForm::UpdateWatches() {
  // Any index but 1 counts as the watch tab, including -1 for no tab.
  const bool watches = ListTB->TabIndex() != 1;
  AddB->SetEnabled(watches);
  DeleteB->SetEnabled(AddB->Enabled());
  EditB->SetEnabled(AddB->Enabled());
  WatchLBCB->SetVisible(watches);
  WatchLB->SetVisible(!watches);
  if (!watches) {
    FillLocals();
    return;
  }
  // The selection survives the rebuild by position. With three watches, deleting row 0 selects the
  // former row 1, while deleting row 2 selects nothing, as 2 is no longer below the count.
  const int current = WatchLBCB->ItemIndex();
  WatchLBCB->Clear();
  for (const TrptWatch& w : FWatches) {
    String value;
    // The order matters: a disabled watch is never evaluated, and an enabled one only with a
    // script that is held in a run.
    if (!w.Enabled)
      value = rptDebuggerStr("6589");
    else if (!FScript || !FScriptRunning)
      value = rptDebuggerStr("6590");
    else
      value = rptEvaluateText(FScript, w.Expression);
    const int i = WatchLBCB->AddItem(w.Expression + QStringLiteral(": ") + value);
    WatchLBCB->SetChecked(i, w.Enabled);
  }
  if (current >= 0 && current < WatchLBCB->Count()) WatchLBCB->SetItemIndex(current);
}

void TrptWatchForm::FillLocals() {
  // Shrinking to the heading and one blank row drops the previous routine's variables; the blank
  // row stays if there is nothing to list.
  WatchLB->SetRowCount(2);
  for (int c = 0; c < 3; ++c) WatchLB->SetCells(c, 1, String());
  WatchLB->SetCells(0, 0, rptDebuggerStr("qpName"));
  WatchLB->SetCells(1, 0, rptDebuggerStr("3002"));
  WatchLB->SetCells(2, 0, rptDebuggerStr("qpValue"));
  sc::TscScript* program = FScript ? FScript->ProgRunning() : nullptr;
  if (!program) return;
  int row = 1;
  for (int i = 0; i < program->Count(); ++i) {
    auto* item = dynamic_cast<sc::TscCustomVariable*>(program->Items(i));
    // Only variables and parameters are listed. For any other item the first cast gives null, and
    // both casts here then give null too.
    if (!dynamic_cast<sc::TscVariable*>(item) && !dynamic_cast<sc::TscParamItem*>(item)) continue;
    String value;
    try {
      value = rtl::VarToStr(item->GetValue());
    } catch (const rtl::Exception& e) {
      value = e.Message();
    }
    // The first variable fills the blank row 1; the second, at row 2 of a two-row grid, makes it
    // grow to three.
    if (row >= WatchLB->RowCount()) WatchLB->SetRowCount(row + 1);
    WatchLB->SetCells(0, row, item->Name());
    WatchLB->SetCells(1, row, item->TypeName());
    WatchLB->SetCells(2, row, value);
    ++row;
  }
}

bool TrptWatchForm::AskExpression(String& expression) {
  std::unique_ptr<TrptEvaluateForm> dialog(new TrptEvaluateForm(Owner()));
  dialog->SetIsWatch(true);
  dialog->SetScript(FScript);
  dialog->ExpressionE->SetText(expression);
  // On cancel the caller's string is left untouched.
  if (dialog->ShowModal() != ui::mrOk) return false;
  expression = dialog->ExpressionE->Text();
  return true;
}

void TrptWatchForm::AddBClick(rtl::TObject*) {
  String expression;
  if (!AskExpression(expression)) return;
  FWatches.push_back({expression, true});
  UpdateWatches();
}

void TrptWatchForm::DeleteBClick(rtl::TObject*) {
  const int i = WatchLBCB->ItemIndex();
  if (i < 0 || i >= int(FWatches.size())) return;
  FWatches.erase(FWatches.begin() + i);
  UpdateWatches();
}

void TrptWatchForm::EditBClick(rtl::TObject*) {
  const int i = WatchLBCB->ItemIndex();
  if (i < 0 || i >= int(FWatches.size())) return;
  String expression = FWatches[size_t(i)].Expression;
  if (!AskExpression(expression)) return;
  // Only the text is replaced, so a disabled watch stays disabled after an edit.
  FWatches[size_t(i)].Expression = expression;
  UpdateWatches();
}

}  // namespace rpt
