// The database grid's mouse, keyboard and wheel: title buttons that sink
// while pressed and report a click when released over their title, rows
// selected by the mouse and the keys, deletion after a question, and the
// base grid's own sorting by a dataset index.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <utility>

#include "controls/uxdbgrid.h"
#include "controls/uxtableindexes.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus.h"

namespace controls {

namespace {

// The navigation keys the grid handles, as virtual-key numbers; 0 for others.
rtl::Word GridKeyOf(int key) {
  // A result of 0 sends the key down the character path of HandleEvent, so a key added to this
  // list goes to OnKeyDown and GridKeyDown instead of GridKeyPress. Insert is listed although
  // GridKeyDown has no case for it: it still reaches OnKeyDown and is then left to the platform.
  switch (const rtl::Word vk = ui::VirtualKeyOf(key)) {
    case ui::VK_TAB:
    case ui::VK_ESCAPE:
    case ui::VK_PRIOR:
    case ui::VK_NEXT:
    case ui::VK_END:
    case ui::VK_HOME:
    case ui::VK_LEFT:
    case ui::VK_UP:
    case ui::VK_RIGHT:
    case ui::VK_DOWN:
    case ui::VK_INSERT:
    case ui::VK_DELETE:
      return vk;
    default:
      return 0;
  }
}

bool OnlyShift(TShiftState s) {
  return s.Contains(ui::ssShift) && !s.Contains(ui::ssCtrl) && !s.Contains(ui::ssAlt);
}

}  // namespace

void TUxDBGrid::ErrorBeep() const {
  if (FBeepOnError) ui::Beep();
}

// ---- row selection

int TUxDBGrid::SelCount() const {
  // Gives 0 with multi-selection off or the dataset closed, which makes ConfirmDeletion and
  // Ctrl+Delete fall back to the current record.
  if (!FMultiSelect || !DataLink()->Active()) return 0;
  return SelectedRows()->Count();
}

void TUxDBGrid::ToggleRowSelection() {
  if (!FMultiSelect || !DataLink()->Active()) return;
  ui::TBookmarkList* rows = SelectedRows();
  rows->SetCurrentRowSelected(!rows->CurrentRowSelected());
  Invalidate();
}

// Marks rows by walking the dataset from first to last, since a row can be marked only while it is
// the current one. Controls stay disabled during the walk so that the grid does not follow each
// step, and both the normal and the throwing path enable them again.
void TUxDBGrid::SelectAll() {
  if (!FMultiSelect || !DataLink()->Active()) return;
  db::TDataSet* ds = DataLink()->DataSet();
  if (ds->IsEmpty()) return;
  ds->DisableControls();
  const db::TBookmark saved = ds->GetBookmark();
  try {
    ds->First();
    while (!ds->Eof()) {
      SelectedRows()->SetCurrentRowSelected(true);
      ds->Next();
    }
    try {
      ds->GotoBookmark(saved);
    } catch (const rtl::Exception&) {
      // the remembered row is gone: stay on the last one
    }
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
  Invalidate();
}

// Empties the list whatever FClearSelection says, unlike ClearRowSelection, which respects that
// setting.
void TUxDBGrid::UnselectAll() {
  SelectedRows()->Clear();
  FSelecting = false;
  Invalidate();
}

void TUxDBGrid::GotoSelection(int index) {
  if (!DataLink()->Active() || index < 0 || index >= SelCount()) return;
  DataLink()->DataSet()->GotoBookmark(SelectedRows()->Items(index));
}

// Ends the running Shift selection even when the marked rows are kept, so the next Shift+arrow
// takes a new anchor from the row it starts on.
void TUxDBGrid::ClearRowSelection() {
  FSelecting = false;
  if (FClearSelection && FMultiSelect && SelectedRows()->Count() > 0) {
    SelectedRows()->Clear();
    Invalidate();
  }
}

// Moves the current record and, for Shift alone with `select` set, grows or shrinks the marked
// range around FSelectionAnchor. Starting on row 5, Shift+Down twice marks 5, 6 and 7; Shift+Up
// then unmarks 7 and lands on 6, which stays marked. Passing the anchor upwards starts marking
// again from row 4.
void TUxDBGrid::MoveWithSelection(bool select, int distance, TShiftState shift) {
  if (!DataLink()->Active()) return;
  db::TDataSet* ds = DataLink()->DataSet();
  ui::TBookmarkList* rows = SelectedRows();
  bool selectReached = false;
  if (FMultiSelect && select && OnlyShift(shift)) {
    if (!FSelecting) {
      FSelectionAnchor = ds->GetBookmark();
      rows->SetCurrentRowSelected(true);
      FSelecting = true;
      selectReached = true;
    } else {
      // Positive when the current row lies after the anchor. A step with the opposite sign heads
      // back to the anchor, so the row being left is unmarked; on the anchor itself the value is 0
      // and either direction extends the range.
      const int side = ds->CompareBookmarks(ds->GetBookmark(), FSelectionAnchor);
      const bool back = (side > 0 && distance < 0) || (side < 0 && distance > 0);
      if (back)
        rows->SetCurrentRowSelected(false);
      else
        selectReached = true;
    }
  } else {
    ClearRowSelection();
  }
  const int moved = ds->MoveBy(distance);
  // A single step down that went nowhere at the end of the data starts a new record. Down and Tab
  // both arrive here with a distance of 1, while longer moves and upward steps do not append.
  if (moved == 0 && distance == 1 && ds->Eof() && FAutoAppend && ds->CanModify() && !ReadOnly() &&
      Options().Contains(ui::dgEditing)) {
    ds->Append();
    return;
  }
  // Marking works on the current row, so the reached row can be marked only after MoveBy.
  if (selectReached) rows->SetCurrentRowSelected(true);
  Invalidate();
}

// Without dgConfirmDelete the answer is yes and no dialog opens. One marked row still gets the
// single-record wording, because the plural starts at a count of 2.
bool TUxDBGrid::ConfirmDeletion() {
  const String question = SelCount() < 2 ? QStringLiteral("Delete record?")
                                         : QStringLiteral("Delete all selected records?");
  if (!Options().Contains(ui::dgConfirmDelete)) return true;
  return ui::MessageDlg(question, ui::mtConfirmation, {ui::mbYes, ui::mbNo}) == ui::mrYes;
}

// ---- title buttons

void TUxDBGrid::CanPressTitleButton(int ACol, int ADepth, bool& Enabled) {
  (void)ADepth;
  // The range check comes first because the handler is given the column's field. OnCheckButton
  // therefore runs for existing columns alone, receives Enabled as true and can clear it to refuse
  // the press.
  Enabled = ACol >= 0 && ACol < Columns()->Count();
  if (Enabled && OnCheckButton) OnCheckButton(this, ACol, Columns()->Items(ACol)->Field(), Enabled);
}

// Redraws the held title as sunk or raised for the pointer position. FPressedCol is a raw grid
// column and survives leaving the title, so dragging back onto it sinks it again; outside the
// client area row stays -1 and the title is raised.
void TUxDBGrid::TrackTitleButton(int x, int y) {
  if (FPressedCol < 0) return;
  int col = -1, row = -1;
  const bool inside = x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight();
  if (inside) MouseToCell(x, y, col, row);
  const bool pressed = inside && row >= 0 && row < TitleOffset() && col == FPressedCol;
  SetTitlePressed(FPressedCol, pressed);
}

// The title has to be raised before FPressedCol is reset, since that field says which one to
// raise. MouseUp also calls this for a right press, where FTracking was not set.
void TUxDBGrid::StopTitleTracking() {
  FTracking = false;
  if (FPressedCol >= 0) SetTitlePressed(FPressedCol, false);
  FPressedCol = -1;
  FPaintInfo.ColPressedIdx = -1;
}

// Scrolling puts other columns under the pointer, so a title press in progress is dropped before
// the base class reacts and no click follows on release.
void TUxDBGrid::TopLeftChanged() {
  if (FTracking) StopTitleTracking();
  TUxExDBGrid::TopLeftChanged();
  NotifyLayoutLinks(lcTopLeftChanged);
}

// Counterpart of the check at the top of Scroll: distances reported while the count is above zero
// are dropped, and the call that brings it to zero catches up with one Scroll(0). A surplus call
// is ignored, so the count cannot go negative.
void TUxDBGrid::EnableScroll() {
  if (FScrollDisableCount == 0) return;
  if (--FScrollDisableCount == 0 && DataLink()->Active()) Scroll(0);
}

void TUxDBGrid::Scroll(int distance) {
  if (FScrollDisableCount > 0) return;
  TUxExDBGrid::Scroll(distance);
  // The editor stays with its record; moved away, it closes unwritten.
  if (EditorMode()) {
    if (Row() != FEditorRow)
      HideEditor(false);
    else
      PositionEditor();
  }
  const ui::TDBGridOptions o = Options();
  // Runs after the stale editor was closed above, so with FAlwaysShowEditor a focused grid gets a
  // fresh editor on the new record.
  if (FAlwaysShowEditor && o.Contains(ui::dgEditing) && !o.Contains(ui::dgRowSelect) && Focused() &&
      !EditorMode()) {
    ShowEditor();
    Invalidate();
  }
}

// Updates the sort order and marker first and fires OnTitleBtnClick last, so a handler already
// sees the new FSortedField and FSortMarker. The event fires whether or not sorting took place.
void TUxDBGrid::TitleButtonClicked(int ACol, db::TField* Field) {
  db::TDataSet* ds = DataLink()->DataSet();
  auto* table = dynamic_cast<db::TFDTable*>(ds);
  bool matched = false;
  if (FAutoSort && Field && table) {
    // The table's indexes over the field: take one of the other direction
    // than the current order when there is one.
    bool descending = FSortMarker == smUp;
    // smUp stands for a descending index here. With an ascending order (smDown) and both an
    // ascending and a descending index on the field, the loop passes the first, stops at the
    // second and the marker becomes smUp. If every matching index has the current direction, the
    // last one found is used and the direction stays.
    String candidate;
    for (const TTableIndex& index : TableIndexes(table)) {
      if (!index.Fields.contains(Field->FieldName(), Qt::CaseInsensitive)) continue;
      candidate = index.Name;
      matched = true;
      if (index.Descending != descending) {
        descending = index.Descending;
        break;
      }
    }
    if (matched) {
      // The marker moves only when the table took the index.
      try {
        ApplyTableIndex(table, candidate);
        FSortedField = Field->FieldName();
        FSortMarker = descending ? smUp : smDown;
        Invalidate();
      } catch (const rtl::Exception&) {
        // an index the table refuses leaves the order and the marker as they were
      }
    }
  }
  // With no matching index nothing is reordered here; only the marker changes, for OnTitleBtnClick
  // to act on. A newly clicked field starts at smUp and further clicks alternate. A refused index
  // does not come this way, because matched stays true.
  if (FAutoSort && Field && !matched) {
    if (Field->FieldName().compare(FSortedField, Qt::CaseInsensitive) != 0) {
      FSortedField = Field->FieldName();
      FSortMarker = smUp;
    } else if (FSortMarker == smDown) {
      FSortMarker = smUp;
    } else if (FSortMarker == smUp) {
      FSortMarker = smDown;
    }
    Invalidate();
  }
  if (OnTitleBtnClick) OnTitleBtnClick(this, ACol, Field);
}

bool TUxDBGrid::TitleButtonDoubleClicked() {
  // Qt delivers the second press of a double click as its own event, not as a press, so the column
  // comes from FLastTitleCol, which MouseDown stored at the first press.
  const int dataCol = RawToDataColumn(FLastTitleCol);
  if (!OnTitleBtnDblClick || dataCol < 0 || dataCol >= Columns()->Count()) return false;
  OnTitleBtnDblClick(this, dataCol, Columns()->Items(dataCol)->Field());
  return true;
}

// ---- mouse

void TUxDBGrid::MouseDown(ui::TMouseButton button, TShiftState shift, int x, int y) {
  // A right press never brings up the editor.
  struct AlwaysShowEditorOff {
    bool& Flag;
    bool Saved;
    ~AlwaysShowEditorOff() { Flag = Saved; }
  } rightPress{FAlwaysShowEditor, FAlwaysShowEditor};
  // Cleared before the focus and the record move, because Scroll opens the editor in a focused
  // grid while this flag is set. The guard's destructor puts the old value back on every return
  // below.
  if (button == ui::mbRight) FAlwaysShowEditor = false;
  if (CanFocus() && !Focused()) SetFocus();
  // On a column-sizing spot the press starts sizing that column.
  int sizingCol = -1, sizingOffset = 0;
  if (button == ui::mbLeft && SizingSpotAt(x, y, sizingCol, sizingOffset)) {
    StartSizing(sizingCol, sizingOffset);
    TUxExDBGrid::MouseDown(button, shift, x, y);
    return;
  }
  int col = -1, row = -1;
  MouseToCell(x, y, col, row);
  const bool active = DataLink()->Active();
  const int titles = TitleOffset();
  // Forgets the previous title, so a press on a data cell cannot lead to a title double click.
  FLastTitleCol = -1;
  // Only remembers the press; MouseUp opens the columns dialog if the button is released over the
  // same corner cell.
  if (button == ui::mbLeft && col == 0 && row == 0 && TitleArrowShown()) FTitleArrowDown = true;
  // A right press on the title row: the title arrow's menu event, else the
  // title menu at the pointer.
  if (button == ui::mbRight && row == 0 && Options().Contains(ui::dgTitles) &&
      Options().Contains(ui::dgIndicator)) {
    if (col == 0 && FTitleArrow && OnTitleArrowMenuEvent.Assigned()) {
      OnTitleArrowMenuEvent(this);
      return;
    }
    if (FTitlePopup) {
      const gfx::TPoint at = ClientToScreen(gfx::TPoint{x, y});
      FTitlePopup->SetPopupComponent(this);
      FTitlePopup->Popup(at.X, at.Y);
      return;
    }
  }
  if (FTitleButtons && active && row >= 0 && row < titles && col >= IndicatorOffset()) {
    FLastTitleCol = col;
    if (button == ui::mbRight && Options().Contains(ui::dgColumnResize)) {
      // A right press on a title is taken as a left one: no click on release.
      FSwapButtons = true;
      FPressedCol = col;
      FTrackDepth = row;
      return;
    }
    if (button == ui::mbLeft) {
      bool enabled = true;
      CanPressTitleButton(RawToDataColumn(col), row, enabled);
      if (enabled) {
        FTracking = true;
        FPressedCol = col;
        FTrackDepth = row;
        TrackTitleButton(x, y);
      } else {
        ErrorBeep();
      }
      return;
    }
  }
  if (row >= titles && col >= 0 && active) {
    // An open editor writes its text before the grid moves.
    if (EditorMode()) HideEditor(true);
    db::TDataSet* ds = DataLink()->DataSet();
    const int record = RowToRecord(row);
    if (record >= 0 && record < ds->RecordCount()) {
      // Remembered before the record and column change, to tell a press on the cell that was
      // already current from one that enters a new cell.
      const int oldCol = Col(), oldRow = Row();
      // RecNo counts from 1 and record from 0. With RecNo 5 and record 7 the distance is 7 - 4 =
      // 3, which ends on RecNo 8.
      if (ds->RecNo() - 1 != record) ds->MoveBy(record - (ds->RecNo() - 1));
      // A press in a frozen column selects the row without entering the cell.
      if (col >= IndicatorOffset() && col >= ui::TCustomGrid::FixedCols() &&
          !Options().Contains(ui::dgRowSelect))
        SetCol(col);
      const int dataCol = RawToDataColumn(col);
      if (button == ui::mbLeft && col >= IndicatorOffset()) {
        // A press on the current cell asks for the editor (a check-box
        // cell is marked for the click instead).
        if (col == oldCol && Col() == oldCol && Row() == oldRow &&
            Options().Contains(ui::dgEditing))
          ShowEditor();
        else
          AfterCellEntered(oldCol, oldRow);
      }
      // Fired after the move, so the handler finds the clicked record current.
      if (OnCellClick && col >= IndicatorOffset() && dataCol < Columns()->Count())
        OnCellClick(Columns()->Items(dataCol));
      if (button == ui::mbLeft && FCheckBoxField && dataCol >= 0 && dataCol < Columns()->Count() &&
          Columns()->Items(dataCol)->Field() == FCheckBoxField)
        ApplyCheckBoxChange(cbaToggle);
    }
  }
  TUxExDBGrid::MouseDown(button, shift, x, y);
  if (button == ui::mbLeft && FMultiSelect && active && row >= titles) {
    ui::TBookmarkList* rows = SelectedRows();
    rows->Refresh();
    // A click ends the keyboard range; the next Shift+arrow anchors at the clicked row.
    FSelecting = false;
    const bool ctrl = shift.Contains(ui::ssCtrl), sh = shift.Contains(ui::ssShift);
    if (ctrl && !sh) {
      ToggleRowSelection();
    } else if (sh && !ctrl && rows->Count() > 0) {
      db::TDataSet* ds = DataLink()->DataSet();
      // The range starts at the last bookmark in the list. If the clicked row was already marked,
      // the toggle below unmarks it and no range is filled.
      const db::TBookmark from = rows->Items(rows->Count() - 1);
      ToggleRowSelection();
      if (rows->CurrentRowSelected()) {
        const db::TBookmark target = ds->GetBookmark();
        // Walks from the earlier bookmark towards the clicked row: from row 3 to row 7 the step is
        // 1 and rows 3 to 6 are marked, row 7 having been marked by the toggle. A step that moves
        // nothing ends the loop, which would otherwise run forever.
        const int step = ds->CompareBookmarks(from, target) < 0 ? 1 : -1;
        ds->DisableControls();
        try {
          ds->GotoBookmark(from);
          while (ds->CompareBookmarks(ds->GetBookmark(), target) != 0) {
            rows->SetCurrentRowSelected(true);
            if (ds->MoveBy(step) == 0) break;
          }
          ds->GotoBookmark(target);
        } catch (...) {
          ds->EnableControls();
          throw;
        }
        ds->EnableControls();
      }
    } else {
      // Also reached by Ctrl+Shift and by Shift with nothing marked yet. The clicked row is marked
      // only when FClearSelection is set; otherwise the list is left empty.
      rows->Clear();
      if (FClearSelection) rows->SetCurrentRowSelected(true);
    }
    Invalidate();
  }
}

void TUxDBGrid::MouseMove(TShiftState shift, int x, int y) {
  if (FTracking && !FSwapButtons) TrackTitleButton(x, y);
  UpdateSizingCursor(x, y);
  TUxExDBGrid::MouseMove(shift, x, y);
}

void TUxDBGrid::MouseUp(ui::TMouseButton button, TShiftState shift, int x, int y) {
  // The end of a column sizing is handled apart from the rest, so it cannot count as a title or
  // arrow click.
  if (FSizing && button == ui::mbLeft) {
    FinishSizing(x);
    TUxExDBGrid::MouseUp(button, shift, x, y);
    return;
  }
  if (FTracking && FPressedCol >= 0) {
    int col = -1, row = -1;
    const bool inside = x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight();
    if (inside) MouseToCell(x, y, col, row);
    // Copied because StopTitleTracking resets FPressedCol to -1. Tracking ends before the click is
    // reported, so the handler runs with the title already raised.
    const int pressedCol = FPressedCol;
    const bool clicked = inside && row >= 0 && row < TitleOffset() && col == pressedCol;
    StopTitleTracking();
    const int dataCol = RawToDataColumn(pressedCol);
    if (clicked && dataCol >= 0 && dataCol < Columns()->Count() && DataLink()->Active()) {
      ui::TColumn* column = Columns()->Items(dataCol);
      // Stored before the click, as TitleButtonClicked and its event carry no shift state.
      FClickShift = shift;
      TitleButtonClicked(column->Index(), column->Field());
    }
  } else if (FSwapButtons) {
    StopTitleTracking();
    FSwapButtons = false;
    // The press was taken as a left one, so the base class gets a matching left release.
    button = ui::mbLeft;
  }
  if (button == ui::mbLeft && FTitleArrowDown) {
    FTitleArrowDown = false;
    int col = -1, row = -1;
    if (x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight()) MouseToCell(x, y, col, row);
    if (col == 0 && row == 0 && TitleArrowShown() && Columns()->Count() > 0) TitleArrowClicked();
  }
  TUxExDBGrid::MouseUp(button, shift, x, y);
  FitColumnsToWidth();
}

void TUxDBGrid::SetTitlePopup(ui::TPopupMenu* value) {
  if (value == FTitlePopup) return;
  // The grid keeps a bare pointer to a menu it does not own. Registering for the free notification
  // lets it learn of the menu's destruction, and the old menu must be unregistered before the
  // pointer is replaced.
  if (FTitlePopup) FTitlePopup->RemoveFreeNotification(this);
  FTitlePopup = value;
  if (FTitlePopup) FTitlePopup->FreeNotification(this);
}

bool TUxDBGrid::TitleArrowShown() const {
  const ui::TDBGridOptions o = Options();
  return FTitleArrow && o.Contains(ui::dgTitles) && o.Contains(ui::dgIndicator);
}

void TUxDBGrid::TitleArrowClicked() { ShowColumnsDialog(); }

int TUxDBGrid::WheelDistance(bool down, TShiftState shift) const {
  // With 10 visible rows a Ctrl notch moves 9 records, a Shift notch 1 and a plain one 2. The
  // lower bound of 1 keeps the distance from becoming zero in a very low grid.
  const int page = std::max(1, VisibleRowCount() - 1);
  const bool ctrl = shift.Contains(ui::ssCtrl), sh = shift.Contains(ui::ssShift);
  if (down) {
    if (ctrl) return page;
    return sh ? 1 : 2;
  }
  if (ctrl && !sh && !shift.Contains(ui::ssAlt)) return page;
  return sh ? 1 : 2;
}

// ---- keys

bool TUxDBGrid::GridKeyDown(rtl::Word& key, TShiftState shift) {
  // False hands the key on to the platform, true ends its handling in HandleEvent.
  if (!DataLink()->Active()) return false;
  db::TDataSet* ds = DataLink()->DataSet();
  const bool ctrl = shift.Contains(ui::ssCtrl);
  const bool rowSelect = Options().Contains(ui::dgRowSelect);
  const int first = IndicatorOffset();
  const int last = std::max(first, ColCount() - 1);
  if (ctrl) {
    switch (key) {
      case ui::VK_DELETE:
        // The question comes last in the chain, so it is not asked when the deletion is
        // impossible. The key counts as handled even if the user declines. Marked rows take
        // precedence over the current record.
        if (FCanDelete && !ReadOnly() && ds->CanModify() && !ds->IsEmpty() && ConfirmDeletion()) {
          if (SelCount() > 0) {
            SelectedRows()->Delete();
            FSelecting = false;
          } else {
            ds->Delete();
          }
        }
        return true;
      case ui::VK_PRIOR:
      case ui::VK_HOME:
        ClearRowSelection();
        ds->First();
        return true;
      case ui::VK_NEXT:
      case ui::VK_END:
        ClearRowSelection();
        ds->Last();
        return true;
      case ui::VK_UP:
      case ui::VK_DOWN:
        ClearRowSelection();
        ds->MoveBy(key == ui::VK_UP ? -1 : 1);
        return true;
      default:
        return false;
    }
  }
  switch (key) {
    case ui::VK_UP:
    case ui::VK_DOWN:
      if (ds->State() == db::dsInsert) return false;
      MoveWithSelection(true, key == ui::VK_UP ? -1 : 1, shift);
      return true;
    case ui::VK_PRIOR:
    case ui::VK_NEXT:
      ClearRowSelection();
      ds->MoveBy((key == ui::VK_PRIOR ? -1 : 1) * std::max(1, VisibleRowCount()));
      return true;
    case ui::VK_HOME:
    case ui::VK_END:
      // Moving between cells keeps the marked rows; they are cleared only where the key has no
      // cell to move to, in row-select mode or with a single data column.
      if (rowSelect || ColCount() - first <= 1) ClearRowSelection();
      SetCol(key == ui::VK_HOME ? first : last);
      return true;
    case ui::VK_LEFT:
    case ui::VK_RIGHT:
      if (rowSelect) {
        ClearRowSelection();
        return true;
      }
      SetCol(std::clamp(Col() + (key == ui::VK_LEFT ? -1 : 1), first, last));
      return true;
    case ui::VK_ESCAPE:
      ClearRowSelection();
      if (ds->State() == db::dsEdit || ds->State() == db::dsInsert) ds->Cancel();
      return true;
    case ui::VK_TAB:
      if (shift.Contains(ui::ssAlt)) return false;
      {
        // Tab skips the columns that are not tab stops.
        const int step = shift.Contains(ui::ssShift) ? -1 : 1;
        // Returns the first tab stop at or beyond c in the direction of step. A result outside
        // first..last means there is none left in this row.
        auto next = [&](int c) {
          while (c >= first && c <= last && !TabStops(RawToDataColumn(c))) c += step;
          return c;
        };
        int c = next(Col() + step);
        if (c < first || c > last) {
          // The empty shift state and the false flag keep Shift+Tab from being read as a selection
          // move. With columns 1 to 4, Tab on 4 gives 5, steps to the next record and searches
          // again from 1; on the last record this step may append one.
          MoveWithSelection(false, step, {});
          c = next(step > 0 ? first : last);
          // No column is a tab stop: the cell keeps its column although the record has changed.
          if (c < first || c > last) c = Col();
        }
        SetCol(c);
      }
      return true;
    default:
      return false;
  }
}

bool TUxDBGrid::HandleEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(event);
      rtl::Word key = GridKeyOf(ke->key());
      // Tested ahead of the key lookup, since F2 is not among the keys GridKeyOf passes and would
      // be taken for a character.
      if (ke->key() == Qt::Key_F2 && Options().Contains(ui::dgEditing) && !FEditControl) {
        ShowEditor();
        return true;
      }
      if (key == 0) {
        // Characters: check boxes, the editor, the key-press handlers. A
        // grid that does not edit leaves them to the platform (Enter may
        // then reach the window's default button).
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        if (!Options().Contains(ui::dgEditing) && !FEditControl && !(enter && FPostOnEnterKey))
          break;
        if (enter) {
          QChar enter(13);
          GridKeyPress(enter);
          // GridKeyPress takes the character by reference, so a handler that sets it to null keeps
          // Enter from opening the editor.
          if (!enter.isNull() && Options().Contains(ui::dgEditing) && !EditorMode() &&
              !FEditControl)
            ShowEditor();
          return true;
        }
        const String text = ke->text();
        // Keys that produce no text, such as a lone Shift, go to the platform.
        if (text.isEmpty()) break;
        QChar ch = text.at(0);
        GridKeyPress(ch);
        return true;
      }
      const TShiftState shift = ui::ShiftStateOf(ke->modifiers());
      if (OnKeyDown) OnKeyDown(this, key, shift);
      // A handler that sets the key to 0 has consumed it.
      if (key == 0) return true;
      const int oldCol = Col(), oldRow = Row();
      if (GridKeyDown(key, shift)) {
        AfterCellEntered(oldCol, oldRow);
        return true;
      }
      // The rest goes to the platform without firing the handler again.
      ui::TKeyEvent saved = std::move(OnKeyDown);
      // Moving from the handler does not guarantee that it is left empty, so it is emptied
      // explicitly. Both the normal and the throwing path put it back.
      OnKeyDown = ui::TKeyEvent();
      bool result = false;
      try {
        result = TUxExDBGrid::HandleEvent(event);
      } catch (...) {
        OnKeyDown = std::move(saved);
        throw;
      }
      OnKeyDown = std::move(saved);
      return result;
    }
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(event);
      // Qt reports 120 units for a standard notch, and finer devices send less. The remainder is
      // carried over: three events of 50 give 150, which is one notch with 30 left. Division
      // truncates towards zero, so scrolling down works the same with negative values.
      FWheelRest += we->angleDelta().y();
      const int notches = FWheelRest / 120;
      FWheelRest -= notches * 120;
      const TShiftState shift = ui::ShiftStateOf(we->modifiers());
      const gfx::TPoint pos{int(we->position().x()), int(we->position().y())};
      for (int i = 0; i < std::abs(notches); ++i) {
        const bool down = notches < 0;
        bool handled = false;
        if (down && OnMouseWheelDown) OnMouseWheelDown(this, shift, pos, handled);
        if (!down && OnMouseWheelUp) OnMouseWheelUp(this, shift, pos, handled);
        if (handled) continue;
        // Checked again for every notch, because a wheel handler may have closed the dataset.
        if (!DataLink()->Active()) {
          ScrollRows(down ? 1 : -1);
          continue;
        }
        db::TDataSet* ds = DataLink()->DataSet();
        if (FCancelOnMouse && (ds->State() == db::dsEdit || ds->State() == db::dsInsert))
          ds->Cancel();
        const int distance = WheelDistance(down, shift);
        ds->MoveBy(down ? distance : -distance);
      }
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(event);
      // Sizing spots are tried before titles, so a double click on a column border does not also
      // fire the title's event.
      if (me->button() == Qt::LeftButton &&
          SizingDoubleClick(int(me->position().x()), int(me->position().y()))) {
        FLastTitleCol = -1;
        return true;
      }
      if (TitleButtonDoubleClicked()) {
        FLastTitleCol = -1;
        return true;
      }
      FLastTitleCol = -1;
      break;
    }
    default:
      break;
  }
  return TUxExDBGrid::HandleEvent(event);
}

}  // namespace controls
