/*
 * Shows the breakpoints of one code editor in a grid and passes the user's changes back to them.
 * SetSynMemo connects the editor, whose change event then calls UpdateList; that refills FRows
 * with the editor's breakpoint pointers and redraws the grid from them. FRows only borrows these
 * pointers, so it has to be rebuilt or cleared whenever the editor's list changes or the editor
 * goes away. The commands find their breakpoint through the selected grid row and FRows.
 */
#include "report/designer/debugger/breakpointsform.h"

#include "platform/rtl/published.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grids.h"
#include "platform/ui/toolbar.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/debugger/debuggerstrings.h"
#include "report/designer/debugger/toolbuttons.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

// The Enabled column as the designer shows a Boolean elsewhere: a tick
// when the breakpoint is on, nothing when it is off.
String EnabledMark(bool enabled) { return enabled ? QStringLiteral("\u2713") : String(); }

}  // namespace

RTL_CLASS_INFO(TrptBreakPointsForm, TrptBaseForm)
void TrptBreakPointsForm::DescribeClass(rtl::TClassBuilder<TrptBreakPointsForm>& c) {
  c.Property("ScriptRunning", &TrptBreakPointsForm::ScriptRunning,
             &TrptBreakPointsForm::SetScriptRunning);
}

TrptBreakPointsForm::TrptBreakPointsForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  ToolBar1 = rptSetUpDebuggerWindow(this);
  DeleteB = rptAddDebuggerButton(ToolBar1, "DeleteB", 98,
                                 [this](rtl::TObject* sender) { DeleteBClick(sender); });
  EditB = rptAddDebuggerButton(ToolBar1, "EditB", 68,
                               [this](rtl::TObject* sender) { EditBClick(sender); });
  ToggleEnableB = rptAddDebuggerButton(
      ToolBar1, "ToggleEnableB", 94, [this](rtl::TObject* sender) { ToggleEnableBClick(sender); });
  BreakPGR = new ui::TStringGrid(this);
  BreakPGR->SetName(QStringLiteral("BreakPGR"));
  BreakPGR->SetParent(this);
  BreakPGR->SetAlign(ui::alClient);
  BreakPGR->SetColCount(3);
  BreakPGR->SetRowCount(2);
  BreakPGR->SetFixedCols(0);
  BreakPGR->SetFixedRows(1);
  BreakPGR->SetDefaultRowHeight(16);
  BreakPGR->SetColWidths(0, 85);
  BreakPGR->SetColWidths(1, 64);
  BreakPGR->SetColWidths(2, 140);
  BreakPGR->SetOptions(
      {ui::goFixedVertLine, ui::goFixedHorzLine, ui::goVertLine, ui::goHorzLine, ui::goRowSelect});
  BreakPGR->OnDblClick = [this](rtl::TObject* sender) { ToggleEnableBClick(sender); };
  // The buttons must exist by now, since this call sets their hints.
  UpdateResouces();
  EnsureCreated();
  UpdateList();
}

// Letting go of the editor clears its change handler, which holds a pointer to this form and would
// otherwise be called after the form is gone.
TrptBreakPointsForm::~TrptBreakPointsForm() { SetSynMemo(nullptr); }

void TrptBreakPointsForm::SetSynMemo(TrptSyntaxMemo* value) {
  if (FSynMemo == value) return;
  // The old editor is released before the new one is stored, so that a change in an editor no
  // longer listed cannot refresh this form.
  if (FSynMemo) {
    FSynMemo->BreakPoints().OnChange = nullptr;
    FSynMemo->RemoveFreeNotification(this);
  }
  FSynMemo = value;
  if (FSynMemo) {
    // Asks the editor to announce its destruction, which arrives in Notification.
    FSynMemo->FreeNotification(this);
    FSynMemo->BreakPoints().OnChange = [this](rtl::TObject*) { UpdateList(); };
  }
  UpdateList();
}

void TrptBreakPointsForm::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TrptBaseForm::Notification(component, operation);
  // The editor is being destroyed, so its handler is left alone and only the pointers are dropped.
  // With FRows empty, RowBreakPoint gives null for every row and the commands do nothing.
  if (operation == rtl::opRemove && component == FSynMemo) {
    FSynMemo = nullptr;
    FRows.clear();
  }
}

void TrptBreakPointsForm::UpdateFormPPI(int newPPI) {
  TrptBaseForm::UpdateFormPPI(newPPI);
  if (ToolBar1) ToolBar1->SetImages(rptGetResources()->MainButtonImages());
}

void TrptBreakPointsForm::UpdateResouces() {
  SetCaption(rptDebuggerStr("5900"));
  DeleteB->SetHint(rptDebuggerStr("5902"));
  EditB->SetHint(rptDebuggerStr("5903"));
}

void TrptBreakPointsForm::Resize() {
  TrptBaseForm::Resize();
  // The window gets its bounds before the grid is created, so a resize at that time finds no grid.
  if (!BreakPGR) return;
  // The condition column takes what the other two leave: with a client width of 300 and columns of
  // 85 and 64 it gets 300 - 85 - 64 - 4 = 147. In a window too narrow for that it keeps its last
  // width.
  const int rest = BreakPGR->ClientWidth() - BreakPGR->ColWidths(0) - BreakPGR->ColWidths(1) - 4;
  if (rest > 0) BreakPGR->SetColWidths(2, rest);
}

void TrptBreakPointsForm::UpdateList() {
  if (!BreakPGR) return;
  FRows.clear();
  if (FSynMemo) {
    rtl::TStringList& list = FSynMemo->BreakPoints();
    for (int i = 0; i < list.Count(); ++i)
      FRows.push_back(static_cast<TrptBreakPoint*>(list.Objects(i)));
  }
  // The grid needs at least one row below its fixed heading, so an empty list still has two rows,
  // while three breakpoints give four.
  BreakPGR->SetRowCount(std::max(2, int(FRows.size()) + 1));
  BreakPGR->SetCells(0, 0, rptDebuggerStr("6586"));
  BreakPGR->SetCells(1, 0, rptDebuggerStr("5202"));
  BreakPGR->SetCells(2, 0, rptDebuggerStr("4601"));
  // Blanks the first data row, which stays in the grid when the last breakpoint is removed and
  // would go on showing it.
  for (int c = 0; c < 3; ++c) BreakPGR->SetCells(c, 1, String());
  for (size_t i = 0; i < FRows.size(); ++i) {
    const int row = int(i) + 1;
    TrptBreakPoint* bp = FRows[i];
    BreakPGR->SetCells(0, row, EnabledMark(bp->Enabled()));
    BreakPGR->SetCells(1, row, String::number(bp->Line()));
    BreakPGR->SetCells(2, row, bp->Condition());
  }
}

TrptBreakPoint* TrptBreakPointsForm::RowBreakPoint(int row) const {
  // Row 1 is FRows[0]. The heading and the blank row of an empty list both fall outside the range
  // and give null.
  if (row < 1 || row > int(FRows.size())) return nullptr;
  return FRows[size_t(row - 1)];
}

TrptBreakPoint* TrptBreakPointsForm::SelectedBreakPoint() const {
  return RowBreakPoint(BreakPGR->Row());
}

void TrptBreakPointsForm::RepaintEditor() {
  if (FSynMemo) FSynMemo->Invalidate();
}

void TrptBreakPointsForm::DeleteBClick(rtl::TObject*) {
  TrptBreakPoint* bp = SelectedBreakPoint();
  if (!bp || !FSynMemo) return;
  // The breakpoint is looked up by its line and must not be used after this call; UpdateList then
  // rebuilds FRows without it.
  FSynMemo->DeleteBreakPoint(bp->Line());
  UpdateList();
  RepaintEditor();
}

void TrptBreakPointsForm::EditBClick(rtl::TObject*) {
  TrptBreakPoint* bp = SelectedBreakPoint();
  if (!bp) return;
  const int row = BreakPGR->Row();
  const String condition =
      ui::InputBox(rptDebuggerStr("6587"), rptDebuggerStr("6588"), bp->Condition());
  bp->SetCondition(condition);
  BreakPGR->SetCells(2, row, condition);
}

void TrptBreakPointsForm::ToggleEnableBClick(rtl::TObject*) {
  TrptBreakPoint* bp = SelectedBreakPoint();
  if (!bp) return;
  bp->SetEnabled(!bp->Enabled());
  // Only this cell is rewritten, as switching a breakpoint leaves the number and order of the rows
  // unchanged. The editor is repainted because it is a separate control.
  BreakPGR->SetCells(0, BreakPGR->Row(), EnabledMark(bp->Enabled()));
  RepaintEditor();
}

}  // namespace rpt
