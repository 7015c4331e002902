/*
 * Builds the grid's column chooser from a text description and runs it as a modal window.
 * ShowColumnsDialog creates the form, places it under the grid's top left cell and hands over
 * grid, data source, mode and texts; the list is filled from these when the window is first shown,
 * so they must be set before ShowModal. Ticks, Ctrl+arrow moves and drags change the check list
 * alone, whose items carry the column index they had at filling time. When the window closes with
 * OK, ApplyToGrid turns the ticks and the list order into column visibility and position.
 */
#include "controls/uxselectcolumn.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/formloader.h"
#include "platform/ui/stdctrls.h"

namespace controls {

namespace {

// The chooser's window description.
const char* const kChooserForm = R"(
object frmSelectColumn: TfrmSelectColumn
  Left = 250
  Top = 200
  Width = 209
  Height = 142
  BorderStyle = bsSizeToolWin
  Caption = 'Select columns'
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  KeyPreview = True
  Position = poDesigned
  OnActivate = FormActivate
  OnClose = FormClose
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnKeyPress = FormKeyPress
  OnResize = FormResize
  object clbList: TCheckListBox
    Align = alClient
    ItemHeight = 13
    DragMode = dmAutomatic
    TabOrder = 0
    OnClickCheck = clbListClickCheck
    OnDragOver = clbListDragOver
    OnKeyDown = clbListKeyDown
    OnMouseMove = clbListMouseMove
    OnStartDrag = clbListStartDrag
  end
  object Panel1: TPanel
    Align = alBottom
    Height = 50
    BevelOuter = bvNone
    Caption = ''
    TabOrder = 1
    object cbWithFieldName: TCheckBox
      Left = 18
      Top = -2
      Width = 165
      Height = 25
      Anchors = [akLeft, akTop, akRight]
      Visible = False
      TabOrder = 0
      OnClick = cbClick
    end
    object ButtonOK: TButton
      Left = 56
      Top = 19
      Width = 75
      Height = 25
      Caption = '&OK'
      Default = True
      ModalResult = 1
      TabOrder = 1
    end
  end
end
)";

constexpr rtl::Word kVkUp = 0x26, kVkDown = 0x28;
// At most one drag step per 100 ms, which also limits scrolling at the list's edges to about ten
// rows a second.
constexpr int kDragStepMs = 100;

// Counts from the first call, so just the difference between two readings means anything.
std::int64_t NowMs() {
  static const QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

// The screen a widget is on, or the primary one.
QScreen* ScreenOf(const QWidget* w) {
  // The result can still be null when there is no primary screen, which is why the callers test
  // it.
  if (w && w->screen()) return w->screen();
  return QGuiApplication::primaryScreen();
}

// The first column that shows a field (by the exact field name).
ui::TColumn* FindColumnForField(TUxDBGrid* grid, db::TField* field) {
  for (int i = 0; i < grid->Columns()->Count(); ++i) {
    ui::TColumn* c = grid->Columns()->Items(i);
    if (c->FieldName() == field->FieldName()) return c;
  }
  return nullptr;
}

}  // namespace

// The width is kept for the rest of the run; a later change of style does not alter it.
int CheckBoxZoneWidth() {
  // Measured once, from the style's check-box indicator and the item margins
  // of the check list.
  static const int width = [] {
    ui::TCheckListBox probe(nullptr);
    return probe.CheckWidth();
  }();
  return width;
}

// ------------------------------------------------- TUxSelectDialogColumnStrings

RTL_CLASS_INFO(TUxSelectDialogColumnStrings, rtl::TPersistent)
void TUxSelectDialogColumnStrings::DescribeClass(
    rtl::TClassBuilder<TUxSelectDialogColumnStrings>& c) {
  using S = TUxSelectDialogColumnStrings;
  c.Property("Caption", &S::Caption, &S::SetCaption);
  c.Property("RealNamesOption", &S::RealNamesOption, &S::SetRealNamesOption);
  c.Property("OK", &S::OK, &S::SetOK);
  c.Property("NoSelectionWarning", &S::NoSelectionWarning, &S::SetNoSelectionWarning);
}

// The text for real names starts empty. FillList takes an empty check box caption to mean that the
// option is off, so field names are not offered until the program sets this text.
TUxSelectDialogColumnStrings::TUxSelectDialogColumnStrings()
    : FCaption(QStringLiteral("Select columns")),
      FOK(QStringLiteral("&OK")),
      FNoSelectionWarning(QStringLiteral("At least one column must be visible!")) {}

// ------------------------------------------------------------ the grid's side

void TUxDBGrid::ShowColumnsDialog() {
  // A handler that clears the flag replaces the built-in chooser, and then nothing below runs, not
  // even the repaint.
  bool defaultDialog = true;
  OnSelectColumns(this, defaultDialog);
  if (!defaultDialog) return;
  struct RepaintAfter {
    TUxDBGrid* Grid;
    // Declared before the form and therefore destroyed after it: the grid is repainted once the
    // form is gone, also when an exception leaves the method.
    ~RepaintAfter() { Grid->Invalidate(); }
  } repaint{this};
  std::unique_ptr<TfrmSelectColumn, ui::TFormDeleter> form(new TfrmSelectColumn(ui::Application));
  // An empty rectangle means there is no cell to align with; the form then keeps the position from
  // its description.
  const gfx::TRect corner = CellRect(0, 0);
  if (!corner.IsEmpty()) {
    gfx::TPoint p = ClientToScreen(gfx::Point(corner.Left, corner.Bottom + 1));
    if (QScreen* screen = ScreenOf(Widget())) {
      const QRect area = screen->availableGeometry();
      // The upper limit is applied first and the lower one last, so a window larger than the
      // screen area keeps its left and top edges visible. With an area from 0 to 1000 and a width
      // of 209, an X of 900 becomes 791.
      p.X = std::max(area.left(), std::min(p.X, area.left() + area.width() - form->Width()));
      p.Y = std::max(area.top(), std::min(p.Y, area.top() + area.height() - form->Height()));
    }
    form->SetBounds(p.X, p.Y, form->Width(), form->Height());
  }
  form->SetGrid(this);
  form->SetDataSource(DataSource());
  form->SetSelectColumn(FSelectColumn);
  form->SetCaption(FSelectColumnsDialogStrings->Caption());
  form->cbWithFieldName->SetCaption(FSelectColumnsDialogStrings->RealNamesOption());
  form->ButtonOK->SetCaption(FSelectColumnsDialogStrings->OK());
  form->SetWarning(FSelectColumnsDialogStrings->NoSelectionWarning());
  form->ShowModal();
}

// ----------------------------------------------------------- TfrmSelectColumn

RTL_CLASS_INFO(TfrmSelectColumn, TUxForm)
void TfrmSelectColumn::DescribeClass(rtl::TClassBuilder<TfrmSelectColumn>& c) {
  using F = TfrmSelectColumn;
  // The names registered here have to agree with the object and handler names in kChooserForm.
  c.Property("clbList", &F::clbList);
  c.Property("Panel1", &F::Panel1);
  c.Property("cbWithFieldName", &F::cbWithFieldName);
  c.Property("ButtonOK", &F::ButtonOK);
  c.Method("FormCreate", &F::FormCreate);
  c.Method("FormActivate", &F::FormActivate);
  c.Method("FormClose", &F::FormClose);
  c.Method("FormDestroy", &F::FormDestroy);
  c.Method("FormKeyPress", &F::FormKeyPress);
  c.Method("FormResize", &F::FormResize);
  c.Method("cbClick", &F::cbClick);
  c.Method("clbListClickCheck", &F::clbListClickCheck);
  c.Method("clbListKeyDown", &F::clbListKeyDown);
  c.Method("clbListMouseMove", &F::clbListMouseMove);
  c.Method("clbListStartDrag", &F::clbListStartDrag);
  c.Method("clbListDragOver", &F::clbListDragOver);
}

TfrmSelectColumn::TfrmSelectColumn(rtl::TComponent* owner)
    : TUxForm(owner), FWarning(QStringLiteral("At least one column must be visible!")) {
  // Registration comes before loading because the description names control classes such as
  // TCheckListBox.
  ui::RegisterControls();
  ui::LoadFormText(this, QString::fromUtf8(kChooserForm), QStringLiteral("selectcolumn"));
  EnsureCreated();
}

TfrmSelectColumn::~TfrmSelectColumn() = default;

void TfrmSelectColumn::FormCreate(rtl::TObject*) {
  // A first lower bound; FitChooserHeight replaces the height part once the row height is known.
  if (Widget()) Widget()->setMinimumSize(100, 140);
}

void TfrmSelectColumn::DoShow() {
  TUxForm::DoShow();
  // Filled here as well: a window that is not activated (no window manager)
  // still shows its list.
  FormActivate(this);
}

void TfrmSelectColumn::FormActivate(rtl::TObject*) {
  // Only once: coming back from the warning box keeps the user's ticks.
  if (FFilled) return;
  // Set before filling, so an activation that arrives while FillList runs returns at once.
  FFilled = true;
  FillList();
}

void TfrmSelectColumn::FormDestroy(rtl::TObject*) {
  if (clbList) clbList->Clear();
}

bool TfrmSelectColumn::CanReorder() const {
  // Dragging and Ctrl+arrow share this test. In scDataBase mode the list follows the dataset's
  // fields and cannot be rearranged.
  return FSelectColumn == scGrid && FGrid && FGrid->Options().Contains(ui::dgColumnResize);
}

void TfrmSelectColumn::FillList() {
  clbList->Clear();
  cbWithFieldName->Hide();
  if (!FGrid) return;
  // Besides building the item text, this shows the check box as soon as one title differs from its
  // field name. A title "Cost" on field PRICE gives "Cost", or "Cost [PRICE]" when the box is
  // ticked; a title "Price" stays as it is because case is ignored.
  auto text = [this](ui::TColumn* column, const String& fieldName) {
    const String caption = column->Title()->Caption();
    if (caption.compare(fieldName, Qt::CaseInsensitive) == 0 ||
        cbWithFieldName->Caption().isEmpty())
      return caption;
    cbWithFieldName->Show();
    if (!cbWithFieldName->Checked()) return caption;
    return caption + QStringLiteral(" [") + fieldName + QStringLiteral("]");
  };
  db::TDataSet* ds = FDataSource ? FDataSource->DataSet() : nullptr;
  // Without a dataset the scDataBase mode falls back to listing the grid's own columns.
  if (FSelectColumn == scDataBase && ds) {
    clbList->SetMultiSelect(false);
    for (db::TField* field : ds->Fields()) {
      ui::TColumn* column = FindColumnForField(FGrid, field);
      if (!column) continue;
      // The column's index goes along as item data. It stays with the item when the list is
      // reordered and is how ApplyToGrid finds the column again.
      const int i = clbList->AddItem(text(column, field->FieldName()), column->Index());
      // Ticked when both the column and its field are visible; fields without a column in the grid
      // are left out above.
      clbList->SetChecked(i, column->Visible() && field->Visible);
    }
  } else {
    clbList->SetMultiSelect(FGrid->Options().Contains(ui::dgColumnResize));
    clbList->SetExtendedSelect(true);
    for (int c = 0; c < FGrid->Columns()->Count(); ++c) {
      ui::TColumn* column = FGrid->Columns()->Items(c);
      const int i = clbList->AddItem(text(column, column->FieldName()), column->Index());
      clbList->SetChecked(i, column->Visible());
    }
  }
  if (clbList->Count() > 0) {
    clbList->SetItemIndex(0);
    clbList->SetSelected(0, true);
  }
  if (clbList->CanFocus()) clbList->SetFocus();
  FitChooserHeight();
}

void TfrmSelectColumn::FitChooserHeight() {
  const int itemHeight = clbList->ItemHeight();
  // Everything in the window that is not list: frame, caption and the bottom panel. With 13 pixel
  // rows and an extra of 90, 10 columns give 130 + 90 = 220, while 40 columns are cut to 30 rows
  // and give 480. The minimum is six rows, here 168.
  const int extra = Height() - clbList->ClientHeight();
  const int minHeight = extra + 6 * itemHeight;
  if (Widget()) Widget()->setMinimumHeight(minHeight);
  const int wanted = std::min(clbList->Count(), 30) * itemHeight;
  const int height = std::max(wanted + extra, minHeight);
  int top = Top();
  if (QScreen* screen = ScreenOf(Widget())) {
    const QRect monitor = screen->geometry();
    if (top + height > monitor.top() + monitor.height())
      top = monitor.top() + monitor.height() - height;
  }
  // SetBounds can raise FormResize, which must not trim the height that is being set here.
  FSnapping = true;
  SetBounds(Left(), top, Width(), height);
  FSnapping = false;
}

void TfrmSelectColumn::FormResize(rtl::TObject*) {
  if (FSnapping || !clbList) return;
  const int itemHeight = clbList->ItemHeight();
  const int listHeight = clbList->ClientHeight();
  // Cuts the window to whole rows: a list 135 pixels high with rows of 13 has a rest of 5, so the
  // form gets 5 pixels lower. A list shorter than one row is left alone.
  const int rest = listHeight % itemHeight;
  if (rest == 0 || listHeight < itemHeight) return;
  FSnapping = true;
  SetHeight(Height() - rest);
  FSnapping = false;
}

// Until the first filling FFilled is false, so a click raised while the form loads does nothing.
void TfrmSelectColumn::cbClick(rtl::TObject*) {
  // Rebuilt from the grid: ticks and moves not yet applied are dropped.
  if (FFilled) FillList();
}

void TfrmSelectColumn::clbListClickCheck(rtl::TObject*) {
  const int count = clbList->Count();
  if (count == 0) return;
  for (int i = 0; i < count; ++i)
    if (clbList->Checked(i)) return;
  ui::MessageDlg(FWarning, ui::mtWarning, ui::TMsgDlgButtons{ui::mbOK});
  // Ticks the current item again, taken to be the one just unticked, so the list does not end up
  // with no tick at all.
  const int current = clbList->ItemIndex();
  if (current >= 0 && current < count) clbList->SetChecked(current, true);
}

bool TfrmSelectColumn::MoveSelection(int step) {
  const int count = clbList->Count();
  if (count == 0) return false;
  // A selected item already at the edge stops the whole move; otherwise the others would close up
  // on it and lose their spacing.
  if (step > 0 && clbList->Selected(count - 1)) return false;
  if (step < 0 && clbList->Selected(0)) return false;
  if (step > 0) {
    // Walks against the direction of travel, so an item just moved is not met again. With 1 and 2
    // selected, 2 goes to 3 first and then 1 to 2.
    for (int i = count - 2; i >= 0; --i)
      if (clbList->Selected(i)) clbList->Move(i, i + 1);
  } else {
    for (int i = 1; i < count; ++i)
      if (clbList->Selected(i)) clbList->Move(i, i - 1);
  }
  return true;
}

void TfrmSelectColumn::clbListKeyDown(rtl::TObject*, rtl::Word& Key, TShiftState Shift) {
  if (!CanReorder() || (Key != kVkUp && Key != kVkDown)) return;
  // Ctrl must be the sole modifier; with Shift held as well the key keeps its normal meaning.
  if (!(Shift == TShiftState{ui::ssCtrl})) return;
  MoveSelection(Key == kVkDown ? 1 : -1);
  clbList->Invalidate();
  // Uses up the key even if nothing could move, so that the list does not move its current item
  // too.
  Key = 0;
}

void TfrmSelectColumn::FormKeyPress(rtl::TObject*, QChar& Key) {
  if (Key.unicode() != 27) return;
  // The form sees the key before the list because of KeyPreview. Either the cancel result or the
  // cleared flag is enough to keep FormClose from touching the grid.
  SetModalResult(ui::mrCancel);
  FApplyOnClose = false;
}

void TfrmSelectColumn::clbListMouseMove(rtl::TObject*, TShiftState, int X, int Y) {
  FItemUnderMouse = clbList->ItemAtPos(X, Y, true);
}

void TfrmSelectColumn::clbListStartDrag(rtl::TObject*) {
  FEndDrag = false;
  FDragItem = -1;
  // Zero stands for no step yet, so the first drag-over acts without waiting.
  FLastDragStep = 0;
  // Judged by where the button was pressed, since the mouse has already moved on by the time a
  // drag starts.
  const gfx::TPoint p = clbList->DragStartPoint();
  const int index = clbList->ItemAtPos(p.X, p.Y, true);
  // A press on a check box ticks; it never drags.
  if (index >= 0 && clbList->ItemEnabled(index) &&
      p.X - clbList->ItemRect(index).Left < CheckBoxZoneWidth()) {
    FEndDrag = true;
    clbList->EndDrag(false);
    return;
  }
  // May be -1 for a press beside the items; DragStep then takes the first item it finds under the
  // mouse as its starting point.
  FDragItem = index;
}

void TfrmSelectColumn::clbListDragOver(rtl::TObject*, rtl::TObject* Source, int X, int Y,
                                       ui::TDragState, bool& Accept) {
  Accept = false;
  if (!CanReorder() || FEndDrag) {
    clbList->EndDrag(false);
    return;
  }
  Accept = Source == clbList && clbList->ItemIndex() >= 0;
  if (!Accept) return;
  const std::int64_t now = NowMs();
  // Accept is already set, so a call that comes too soon still shows the drag as allowed and
  // merely moves nothing.
  if (FLastDragStep != 0 && now - FLastDragStep < kDragStepMs) return;
  FLastDragStep = now;
  DragStep(X, Y);
}

// Reorders the list while the mouse is still moving; no drop handler is involved.
void TfrmSelectColumn::DragStep(int x, int y) {
  const int count = clbList->Count();
  std::vector<int> selected;
  for (int i = 0; i < count; ++i)
    if (clbList->Selected(i)) selected.push_back(i);
  if (selected.empty()) return;
  const int itemHeight = clbList->ItemHeight();
  const int visible = std::max(1, clbList->ClientHeight() / itemHeight);
  // Scrolling at the edges.
  int top = clbList->TopIndex();
  if (y < itemHeight && top > 0) {
    clbList->SetTopIndex(top - 1);
  } else if (y >= visible * itemHeight && top + visible < count) {
    clbList->SetTopIndex(top + 1);
  }
  // Looked up after the scrolling above, because the same point may now lie over another item.
  const int under = clbList->ItemAtPos(x, y, false);
  if (under < 0) return;
  if (FDragItem < 0) {
    FDragItem = under;
    return;
  }
  // Limits the move so that the whole selection stays in the list with its gaps. With 10 items, 2
  // and 4 selected and the mouse going from 2 to 9, the distance 7 is cut to 10 - 1 - 4 = 5 and
  // they land on 7 and 9.
  const int distance =
      std::clamp(under - FDragItem, -selected.front(), count - 1 - selected.back());
  FDragItem = under;
  if (distance == 0) return;
  QWidget* w = clbList->Widget();
  // Hides the single moves from the user. There must be no return between here and the line that
  // turns updates on again.
  if (w) w->setUpdatesEnabled(false);
  if (distance > 0) {
    // Going down, the last item moves first so that the remaining indexes stay valid: moving 1
    // before 2 would shift item 2 to place 1. Going up, the ascending order does the same.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
      clbList->Move(*it, *it + distance);
  } else {
    for (int i : selected) clbList->Move(i, i + distance);
  }
  // The moved block stays in view.
  const int first = selected.front() + distance, last = selected.back() + distance;
  top = clbList->TopIndex();
  if (first < top)
    clbList->SetTopIndex(first);
  else if (last > top + visible - 1)
    clbList->SetTopIndex(std::max(0, last - visible + 1));
  clbList->SetItemIndex(under);
  if (w) w->setUpdatesEnabled(true);
  clbList->Invalidate();
}

void TfrmSelectColumn::FormClose(rtl::TObject*, ui::TCloseAction&) {
  // Closing in another way than with OK leaves the grid as it was.
  if (ModalResult() != ui::mrOk || !FApplyOnClose || !FCanClose || !FGrid) return;
  ApplyToGrid();
}

void TfrmSelectColumn::ApplyToGrid() {
  ui::TDBGridColumns* columns = FGrid->Columns();
  // SetIndex renumbers the columns during the loop, while the item data refer to the order at
  // filling time. For columns A, B, C listed as C, A, B, the second item needs A, but Items(0) is
  // C by then.
  std::vector<ui::TColumn*> before;
  before.reserve(size_t(columns->Count()));
  for (int i = 0; i < columns->Count(); ++i) before.push_back(columns->Items(i));
  columns->BeginUpdate();
  try {
    for (int i = 0; i < clbList->Count(); ++i) {
      const std::intptr_t index = clbList->ItemData(i);
      if (index < 0 || index >= std::intptr_t(before.size())) continue;
      ui::TColumn* column = before[size_t(index)];
      column->SetVisible(clbList->Checked(i));
      // Positions are assigned from the front, so columns already placed are not disturbed by
      // later ones. The limit matters if the grid has fewer columns than the list has items.
      column->SetIndex(std::min(i, columns->Count() - 1));
    }
  } catch (...) {
    // The update must be ended on failure too, or the columns would stay locked in it.
    columns->EndUpdate();
    throw;
  }
  columns->EndUpdate();
}

}  // namespace controls
