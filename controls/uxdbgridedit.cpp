// The database grid's editing: which cell gets the in-place editor, which
// is toggled as a check box, which gets a control of the form placed over
// it; the keys that post, leave or cancel an edit; pick-list completion
// while typing; and the always-show-editor mode.
#include "controls/uxdbgridedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>
#include <cmath>
#include <functional>

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/published.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus.h"

namespace controls {

RTL_DEFINE_ENUM(TUxDBGridControlSize, "fcCellSize", "fcDesignSize", "fcBiggest")

namespace {

// An event filter made of a function: true swallows the event.
class FunctionFilter : public QObject {
 public:
  // The function is moved in, so whatever its lambda captures must outlive the filter. In this
  // document the captures are the editor or the grid, each of which owns its filter.
  explicit FunctionFilter(std::function<bool(QObject*, QEvent*)> f) : FFunction(std::move(f)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Set only once the function has returned, so a handler cut short by an exception never marks
    // the event as swallowed.
    bool swallow = false;
    ui::SafeCall([&] { swallow = FFunction(watched, event); });
    return swallow;
  }

 private:
  std::function<bool(QObject*, QEvent*)> FFunction;
};

// ApplyCheckBoxChange writes the true and false strings into fields of these types. Of the
// remaining types, ftBoolean gets a boolean and the others get 0 or 1.
bool IsCheckTextType(db::TFieldType t) {
  return t == db::ftString || t == db::ftBCD || t == db::ftWideString || t == db::ftFixedWideChar;
}

// Fields whose cells never get a text editor.
bool HasNoTextEditor(db::TFieldType t) {
  switch (t) {
    case db::ftUnknown:
    case db::ftBytes:
    case db::ftBlob:
    case db::ftMemo:
    case db::ftWideMemo:
      return true;
    default:
      return false;
  }
}

// The keys that complete from a pick list.
bool InSearchSet(QChar c) {
  // Backspace (8) belongs to the set because a shortened text can match an item too. Enter (13)
  // and the other control codes do not, so EditorKeyPress leaves them unchanged.
  const char16_t u = c.unicode();
  if (u == 8 || u == u' ' || u == u'+' || u == u',' || u == u'-' || u == u'.') return true;
  if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) return true;
  switch (u) {
    case 224:
    case 226:
    case 228:
    case 231:
    case 232:
    case 233:
    case 234:
    case 235:
    case 238:
    case 239:
    case 244:
    case 246:
    case 249:
    case 251:
      return true;
    default:
      return false;
  }
}

// Gives nullptr while the edit has no widget, or when the widget is not a QLineEdit, so callers
// test the result before using it.
QLineEdit* LineEditOf(const ui::TEdit* edit) { return qobject_cast<QLineEdit*>(edit->Widget()); }

// The keys that leave the in-place editor for the grid, as virtual-key
// numbers; 0 for the keys the editor keeps.
rtl::Word EditorLeavingKey(int qtKey) {
  // Enter is not in the list because EditorKeyDown deals with it before asking here. The editor
  // passes Left and Right on only in always-show-editor mode, and only from the edge of the text
  // or with Ctrl.
  switch (const rtl::Word vk = ui::VirtualKeyOf(qtKey)) {
    case ui::VK_TAB:
    case ui::VK_ESCAPE:
    case ui::VK_PRIOR:
    case ui::VK_NEXT:
    case ui::VK_LEFT:
    case ui::VK_UP:
    case ui::VK_RIGHT:
    case ui::VK_DOWN:
      return vk;
    default:
      return 0;
  }
}

}  // namespace

// ------------------------------------------------------- edit bindings

RTL_CLASS_INFO(TUxDBGridControl, rtl::TCollectionItem)
void TUxDBGridControl::DescribeClass(rtl::TClassBuilder<TUxDBGridControl>& c) {
  c.Property("ControlName", &TUxDBGridControl::ControlName, &TUxDBGridControl::SetControlName);
  c.Property("FieldName", &TUxDBGridControl::FieldName, &TUxDBGridControl::SetFieldName);
  c.Property("FitCell", &TUxDBGridControl::FitCell, &TUxDBGridControl::SetFitCell);
  c.Property("LeaveOnEnterKey", &TUxDBGridControl::LeaveOnEnterKey,
             &TUxDBGridControl::SetLeaveOnEnterKey)
      .Default(false);
  c.Property("LeaveOnUpDownKey", &TUxDBGridControl::LeaveOnUpDownKey,
             &TUxDBGridControl::SetLeaveOnUpDownKey)
      .Default(false);
}

TUxDBGridControl::TUxDBGridControl(rtl::TCollection* collection) : rtl::TCollectionItem(nullptr) {
  SetCollection(collection);
}

void TUxDBGridControl::Assign(rtl::TPersistent* source) {
  if (auto* c = dynamic_cast<TUxDBGridControl*>(source)) {
    FControlName = c->FControlName;
    FFieldName = c->FFieldName;
    FFitCell = c->FFitCell;
    FLeaveOnEnterKey = c->FLeaveOnEnterKey;
    FLeaveOnUpDownKey = c->FLeaveOnUpDownKey;
    // PlaceEditControl reads 0 x 0 as "not measured yet". Resetting both makes the next fcBiggest
    // placement measure the control now named, not reuse the size of the one named before.
    DesignWidth = 0;
    DesignHeight = 0;
    return;
  }
  rtl::TCollectionItem::Assign(source);
}

String TUxDBGridControl::DisplayName() const {
  return FControlName.isEmpty() ? rtl::TCollectionItem::DisplayName() : FControlName;
}

RTL_CLASS_INFO(TUxDBGridControls, rtl::TOwnedCollection)
void TUxDBGridControls::DescribeClass(rtl::TClassBuilder<TUxDBGridControls>&) {}

TUxDBGridControls::TUxDBGridControls(TUxDBGrid* grid)
    : rtl::TOwnedCollection(grid, TUxDBGridControl::StaticClass()), FGrid(grid) {}

// DecideCellEditor blanks the FieldName of a binding whose control it cannot find, which takes
// that binding out of this search for every named field.
TUxDBGridControl* TUxDBGridControls::ControlByField(const String& FieldName) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0) return Items(i);
  return nullptr;
}

// Placement and key handling start from the control that is showing, so they get back to its
// binding through the control's name.
TUxDBGridControl* TUxDBGridControls::ControlByName(const String& CtrlName) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ControlName().compare(CtrlName, Qt::CaseInsensitive) == 0) return Items(i);
  return nullptr;
}

// ------------------------------------------------------ in-place editor

struct TInternalInplaceEdit::DropList {
  // The list has no Qt parent, so this pointer alone owns it. Members are destroyed in reverse
  // order: the filter goes first, and Qt forgets a destroyed filter object by itself.
  std::unique_ptr<QListWidget> List;
  std::unique_ptr<FunctionFilter> Filter;
};

RTL_CLASS_INFO(TInternalInplaceEdit, ui::TEdit)
void TInternalInplaceEdit::DescribeClass(rtl::TClassBuilder<TInternalInplaceEdit>&) {}

// The component owner is nullptr because the grid holds the editor in a unique_ptr; the grid is
// only its visual parent. The editor starts hidden and is no tab stop, since ShowEditor decides
// when it appears and gets the focus.
TInternalInplaceEdit::TInternalInplaceEdit(TUxDBGrid* grid)
    : ui::TEdit(nullptr), FGrid(grid), FDropList(std::make_unique<DropList>()) {
  SetAutoSelect(false);
  SetTabStop(false);
  SetVisible(false);
  SetParent(grid);
}

// Defined here because the unique_ptr can delete a DropList only where that type is complete.
TInternalInplaceEdit::~TInternalInplaceEdit() = default;

// Called before each opening, since one editor serves all columns. Without a column the pick list
// is emptied, while the font and the row count stay as they were.
void TInternalInplaceEdit::PrepareFor(ui::TColumn* column, bool readOnly) {
  SetReadOnly(readOnly);
  if (column) {
    Font()->Assign(column->Font());
    // Copes with both kinds of line end: "Red\r\nBlue\r\n" splits into "Red\r" and "Blue\r", and
    // the loop below trims them to "Red" and "Blue".
    FPickItems = column->PickList()->Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& item : FPickItems)
      if (item.endsWith(QLatin1Char('\r'))) item.chop(1);
    FDropDownRows = column->DropDownRows();
  } else {
    FPickItems.clear();
  }
}

// The flag makes Change return before it marks the text as modified and calls EditorChanged.
// Without it, merely opening the editor on a cell would put the record into edit mode.
void TInternalInplaceEdit::SetTextQuiet(const String& text) {
  FSettingText = true;
  SetText(text);
  FSettingText = false;
}

// A negative length selects backwards from start and leaves the caret at the left end;
// EditorKeyPress uses this after completing an item.
void TInternalInplaceEdit::SetSelection(int start, int length) {
  if (QLineEdit* w = LineEditOf(this)) w->setSelection(start, length);
}

void TInternalInplaceEdit::Change() {
  ui::TEdit::Change();
  if (FSettingText) return;
  // HideEditor writes the text to the field only when this is set, so it must be set for every
  // change that does not come through SetTextQuiet.
  FModified = true;
  FGrid->EditorChanged();
}

bool TInternalInplaceEdit::DroppedDown() const {
  return FDropList->List && FDropList->List->isVisible();
}

// The list is built at the first call and refilled at each later one, so it follows the column
// PrepareFor saw last. Nothing happens without pick items, without a widget or while the list is
// already open.
void TInternalInplaceEdit::DropDown() {
  if (FPickItems.isEmpty() || DroppedDown() || !Widget()) return;
  if (!FDropList->List) {
    FDropList->List = std::make_unique<QListWidget>();
    // Qt closes a popup window on a click outside it. That path does not go through CloseUp, so
    // nothing is accepted, and DroppedDown turns false because it looks at the list's visibility.
    FDropList->List->setWindowFlags(Qt::Popup);
    FDropList->Filter = std::make_unique<FunctionFilter>([this](QObject*, QEvent* e) {
      if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          CloseUp(true);
          return true;
        }
        if (key == Qt::Key_Escape) {
          CloseUp(false);
          return true;
        }
      }
      return false;
    });
    FDropList->List->installEventFilter(FDropList->Filter.get());
    QObject::connect(FDropList->List.get(), &QListWidget::itemClicked, FDropList->List.get(),
                     [this](QListWidgetItem* item) {
                       ui::SafeCall([this, item] {
                         FDropList->List->setCurrentItem(item);
                         CloseUp(true);
                       });
                     });
  }
  QListWidget* list = FDropList->List.get();
  list->clear();
  list->addItems(FPickItems);
  // The search is case-sensitive and gives -1 for a text that is not an item, which asks the list
  // for no current row.
  const int match = int(FPickItems.indexOf(Text()));
  list->setCurrentRow(match);
  // With 20 items, DropDownRows 7 and rows of 18 pixels the list is 7 * 18 + 4 = 130 pixels high;
  // with 3 items it is 3 * 18 + 4 = 58. The lower limits of 1 keep the height positive.
  const int rows = std::max(1, std::min(FDropDownRows, int(FPickItems.size())));
  const int rowHeight = std::max(1, list->sizeHintForRow(0));
  const QPoint below = Widget()->mapToGlobal(QPoint(0, Widget()->height()));
  list->setGeometry(below.x(), below.y(), Widget()->width(), rows * rowHeight + 4);
  // Shown before it takes the focus: the editor's FocusOut handler asks DroppedDown, and would
  // close the editor if the list were not visible yet.
  list->show();
  list->setFocus();
}

void TInternalInplaceEdit::ChoosePickItem(int index) {
  if (!DroppedDown() || index < 0 || index >= FDropList->List->count()) return;
  FDropList->List->setCurrentRow(index);
  CloseUp(true);
}

void TInternalInplaceEdit::CloseUp(bool accept) {
  if (!DroppedDown()) return;
  QListWidget* list = FDropList->List.get();
  const QListWidgetItem* item = list->currentItem();
  // Copied before the list is hidden, so the text no longer depends on the list item.
  const String chosen = item ? item->text() : String();
  list->hide();
  if (accept && item && !ReadOnly()) {
    // The editor's text is set first because its change notification runs EditorChanged, which
    // puts the record into edit mode; the field is then written only if the dataset really is
    // editing.
    SetText(chosen);
    if (db::TField* field = FGrid->SelectedField(); field && FGrid->DataLink()->Editing())
      field->SetText(chosen);
  }
  if (Widget()) {
    Widget()->setFocus();
    Widget()->update();
  }
}

bool TInternalInplaceEdit::HandleEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(event);
      const int key = ke->key();
      const Qt::KeyboardModifiers mods = ke->modifiers();
      // Tested before the grid's keys below, otherwise Alt+Down would move to the next record
      // instead of opening the list.
      if ((key == Qt::Key_Down && (mods & Qt::AltModifier)) || key == Qt::Key_F4) {
        DropDown();
        return true;
      }
      // The keys that leave the cell or the edit belong to the grid.
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
          key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Up ||
          key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        if (FGrid->EditorKeyDown(key, mods)) return true;
      }
      if ((key == Qt::Key_Left || key == Qt::Key_Right) &&
          FGrid->Options().Contains(ui::dgAlwaysShowEditor)) {
        QLineEdit* w = LineEditOf(this);
        const int caret = w ? w->cursorPosition() : 0;
        const int length = int(Text().size());
        // A plain arrow leaves the cell only at the matching end of the text, with nothing or
        // everything selected. With "abc" and the caret at 3, Right goes to the next cell; with
        // the caret at 1 it moves within the text. Ctrl with an arrow leaves from any position.
        const bool allOrNothing = SelLength() == 0 || SelLength() == length;
        const bool ctrlOnly = mods == Qt::ControlModifier;
        if (ctrlOnly || (key == Qt::Key_Left && caret == 0 && allOrNothing) ||
            (key == Qt::Key_Right && caret == length && allOrNothing)) {
          FGrid->EditorKeyDown(key, mods);
          return true;
        }
      }
      const String text = ke->text();
      // Shortcuts such as Ctrl+C carry a control character below 32 and go straight to the edit;
      // Backspace is the one exception. A null character coming back from EditorKeyPress means
      // that the grid has already dealt with the key.
      if (!text.isEmpty() && (text.at(0).unicode() >= 32 || text.at(0).unicode() == 8)) {
        QChar ch = text.at(0);
        FGrid->EditorKeyPress(ch);
        if (ch.isNull()) return true;
        if (ch != text.at(0)) {
          // The grid changed the character (a decimal separator).
          if (QLineEdit* w = LineEditOf(this); w && !ReadOnly()) w->insert(String(ch));
          return true;
        }
      }
      break;
    }
    case QEvent::FocusOut: {
      const bool handled = ui::TEdit::HandleEvent(event);
      // Leaving for anything but the drop-down writes the text and closes.
      if (!DroppedDown() && FGrid->EditorMode()) FGrid->HideEditor(true);
      return handled;
    }
    case QEvent::Wheel: {
      db::TDataSet* ds = FGrid->DataLink()->DataSet();
      // The typed text is dropped and the record's edit cancelled before the grid scrolls, so that
      // turning the wheel does not take a half-finished edit along to another record.
      FGrid->HideEditor(false);
      if (ds && (ds->State() == db::dsEdit || ds->State() == db::dsInsert)) ds->Cancel();
      return FGrid->HandleEvent(event);
    }
    default:
      break;
  }
  return ui::TEdit::HandleEvent(event);
}

// --------------------------------------------------------- the grid side

void TUxDBGrid::SetEditControls(TUxDBGridControls* value) {
  // Copies the bindings and never takes over the given collection. Null and the grid's own
  // collection change nothing.
  if (value && value != FEditControls.get()) FEditControls->Assign(value);
}

bool TUxDBGrid::EditorMode() const {
  // The flag alone is not enough: ShowEditor raises it before the editor is visible.
  // DecideCellEditor relies on the difference to ask OnShowEditor only while the editor is not
  // open yet.
  return FEditorMode && FInplaceEdit && FInplaceEdit->Visible();
}

bool TUxDBGrid::CellEditAllowed(db::TField* Field) {
  bool allow = true;
  if (OnCanEditCell) OnCanEditCell(this, Field, allow);
  return allow;
}

// One read-only level is enough: grid, data link, column, field or dataset. A missing field or
// dataset counts as read-only as well. The column is the selected one, so the answer holds only
// for the field of the current cell.
bool TUxDBGrid::CellReadOnly(db::TField* field) const {
  const int index = SelectedIndex();
  ui::TColumn* column =
      index >= 0 && index < Columns()->Count() ? Columns()->Items(index) : nullptr;
  db::TDataSet* ds = DataLink()->DataSet();
  return ReadOnly() || DataLink()->ReadOnly || (column && column->ReadOnly()) || !field ||
         field->ReadOnly || !ds || !ds->CanModify();
}

// True only when the plain text editor may open. Check boxes and bound controls are set up as a
// side effect of asking, and the answer is still false.
bool TUxDBGrid::CanEditShow() {
  const ui::TDBGridOptions o = Options();
  const bool platformWould = o.Contains(ui::dgEditing) && !o.Contains(ui::dgRowSelect) &&
                             DataLink()->Active() && !Updating();
  db::TField* field = SelectedField();
  const int index = SelectedIndex();
  if (platformWould && field && index >= 0 && index < Columns()->Count()) {
    // The mark may belong to the cell visited before; DecideCellEditor sets it anew if this cell
    // qualifies.
    FCheckBoxField = nullptr;
    return DecideCellEditor(field);
  }
  if (!(FAlwaysShowEditor && o.Contains(ui::dgEditing) && !o.Contains(ui::dgRowSelect)))
    HideEditor(false);
  return false;
}

// A bound control comes before a check box, and a check box before the text editor. Each outcome
// closes the other kinds, so a cell never shows an edit control and the in-place editor together.
bool TUxDBGrid::DecideCellEditor(db::TField* field) {
  enum { kPlain, kCheckBox, kControl } kind = kPlain;
  TUxDBGridControl* binding = FEditControls->ControlByField(field->FieldName());
  if (binding)
    kind = kControl;
  else if (FieldShowsAsCheckBox(field))
    kind = kCheckBox;
  auto refuse = [this] {
    ReleaseEditControl();
    HideEditor(false);
    return false;
  };
  // Applies only to plain cells: a memo field with a bound control can still be edited through
  // that control.
  if (kind == kPlain && HasNoTextEditor(field->DataType())) return refuse();
  if (!CellEditAllowed(field)) return refuse();
  if (OnShowEditor && !EditorMode()) {
    bool allow = true;
    OnShowEditor(this, field, allow);
    if (!allow) return refuse();
  }
  const bool readOnly = CellReadOnly(field);
  switch (kind) {
    case kControl: {
      HideEditor(false);
      rtl::TComponent* found = Owner() ? Owner()->FindComponent(binding->ControlName()) : nullptr;
      auto* control = dynamic_cast<ui::TWinControl*>(found);
      if (!control) {
        // Blanking the field name before raising means the error comes once for this binding; on
        // the next visit the cell is treated as if it had none.
        binding->SetFieldName(String());
        throw EUXCLDbGridException(
            QStringLiteral("UxDBGrid.EditControls: property Control not assigned"));
      }
      // A control with a published ReadOnly property is shown even on a read-only cell, with the
      // property set. One without it could not be kept from changing the data, so there it is
      // released instead.
      if (const rtl::TPropInfo* prop = rtl::GetPropInfo(control, QStringLiteral("ReadOnly"))) {
        rtl::SetOrdProp(control, *prop, readOnly ? 1 : 0);
        PlaceEditControl(control, Col(), Row());
      } else if (readOnly) {
        ReleaseEditControl();
      } else {
        PlaceEditControl(control, Col(), Row());
      }
      return false;
    }
    case kCheckBox:
      ReleaseEditControl();
      HideEditor(false);
      // ApplyCheckBoxChange works on the marked field alone, so leaving a read-only field unmarked
      // is what blocks its toggle.
      if (!readOnly) FCheckBoxField = field;
      return false;
    default:
      ReleaseEditControl();
      return true;
  }
}

void TUxDBGrid::PositionEditor() {
  if (!FInplaceEdit || !FEditorMode) return;
  const gfx::TRect r = CellRect(Col(), Row());
  if (r.IsEmpty()) {
    // A cell without a visible rectangle shrinks the editor to nothing instead of closing it, so
    // the typed text survives until the next layout change brings the cell back.
    FInplaceEdit->SetBounds(0, 0, 0, 0);
    return;
  }
  FInplaceEdit->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TUxDBGrid::ShowEditor() {
  if (FEditControl) {
    PlaceCurrentEditControl();
    return;
  }
  // Set before CanEditShow because that may call HideEditor, which returns at once while the flag
  // is false.
  FEditorMode = true;
  if (!CanEditShow()) {
    FEditorMode = false;
    return;
  }
  // An editor that is already open keeps its text, caret and modified state; going on would reload
  // the field's text over what was typed.
  if (EditorMode()) return;
  db::TField* field = SelectedField();
  if (!FInplaceEdit) FInplaceEdit = std::make_unique<TInternalInplaceEdit>(this);
  const int index = SelectedIndex();
  FInplaceEdit->PrepareFor(Columns()->Items(index), CellReadOnly(field));
  FInplaceEdit->SetTextQuiet(field->Text());
  FInplaceEdit->SetModified(false);
  FEditorRow = Row();
  PositionEditor();
  FInplaceEdit->Show();
  FInplaceEdit->BringToFront();
  if (Visible() && FInplaceEdit->CanFocus()) FInplaceEdit->SetFocus();
  FInplaceEdit->SelectAll();
}

void TUxDBGrid::HideEditor(bool write) {
  if (!FEditorMode) return;
  // Cleared before anything else: hiding the editor can raise FocusOut, whose handler calls
  // HideEditor again while EditorMode is still true.
  FEditorMode = false;
  if (!FInplaceEdit) return;
  const bool hadFocus = FInplaceEdit->Focused();
  FInplaceEdit->CloseUp(false);
  // The text goes to the field selected now, so callers have to close the editor before they move
  // to another column. If the dataset refuses to go into edit mode, the text is dropped.
  if (write && FInplaceEdit->Modified() && FInplaceEdit->Visible()) {
    db::TField* field = SelectedField();
    if (field && !CellReadOnly(field)) {
      DataLink()->Edit();
      if (DataLink()->Editing()) field->SetText(FInplaceEdit->Text());
    }
  }
  FInplaceEdit->SetModified(false);
  FInplaceEdit->Hide();
  if (hadFocus && CanFocus()) SetFocus();
  Invalidate();
}

void TUxDBGrid::EditorChanged() {
  // The first change puts the record into edit mode.
  if (db::TField* field = SelectedField(); field && !CellReadOnly(field)) DataLink()->Edit();
  if (OnEditChange) OnEditChange(this);
}

// Enter writes the text and posts the record only with PostOnEnterKey. Escape drops the text and
// cancels the edit of the whole record, not just of this cell. The leaving keys write the text and
// then move as if pressed in the grid.
bool TUxDBGrid::EditorKeyDown(int qtKey, Qt::KeyboardModifiers modifiers) {
  db::TDataSet* ds = DataLink()->DataSet();
  const TShiftState shift = ui::ShiftStateOf(modifiers);
  if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) {
    HideEditor(true);
    if (FPostOnEnterKey && !ReadOnly() && ds) ds->CheckBrowseMode();
    return true;
  }
  if (qtKey == Qt::Key_Escape) {
    HideEditor(false);
    if (ds && (ds->State() == db::dsEdit || ds->State() == db::dsInsert)) ds->Cancel();
    return true;
  }
  rtl::Word key = EditorLeavingKey(qtKey);
  if (key == 0) return false;
  const int oldCol = Col(), oldRow = Row();
  // Must come before GridKeyDown: once the current cell has moved, the text would be written to
  // the wrong field.
  HideEditor(true);
  TShiftState s = shift;
  // Qt reports Shift+Tab as a key of its own, so Shift is added for the grid to recognise a
  // backward move.
  if (qtKey == Qt::Key_Backtab) s.Include(ui::ssShift);
  // A handler can set the key to 0 to stop the grid's own action; the editor still treats the key
  // as used.
  if (OnKeyDown) OnKeyDown(this, key, s);
  if (key != 0) GridKeyDown(key, s);
  AfterCellEntered(oldCol, oldRow);
  return true;
}

// The search word belongs to one column and is dropped on leaving it. In always-show-editor mode
// the editor, closed for the move, opens again only if the cell really changed.
void TUxDBGrid::AfterCellEntered(int oldCol, int oldRow) {
  if (Col() != oldCol) FWord.clear();
  const ui::TDBGridOptions o = Options();
  if (FAlwaysShowEditor && o.Contains(ui::dgEditing) && !o.Contains(ui::dgRowSelect) &&
      (Col() != oldCol || Row() != oldRow) && (Focused() || !Visible()))
    ShowEditor();
}

// The form comes first when it previews keys, then the grid's handler. Either may replace the
// character, and a null character ends the chain.
bool TUxDBGrid::RunKeyPressChain(QChar& key) {
  if (ui::TCustomForm* form = ParentForm(); form && form->KeyPreview() && form->OnKeyPress) {
    form->OnKeyPress(form, key);
    if (key.isNull()) return false;
  }
  if (OnKeyPress) OnKeyPress(this, key);
  return !key.isNull();
}

void TUxDBGrid::GridKeyPress(QChar& key) {
  const char16_t u = key.unicode();
  db::TField* field = SelectedField();
  if (field && (u == 8 || u >= 32) && FieldShowsAsCheckBox(field) && !FEditControl) {
    if (!RunKeyPressChain(key)) return;
    // Here this opens no editor: for an editable check-box cell it marks the field. If the cell is
    // refused or read-only, no new mark is set.
    ShowEditor();
    switch (key.unicode()) {
      case u' ':
        ApplyCheckBoxChange(cbaToggle);
        break;
      case u'+':
      case u'1':
        ApplyCheckBoxChange(cbaCheck);
        break;
      case u'-':
      case u'0':
      case 8:
        ApplyCheckBoxChange(cbaUncheck);
        break;
      default:
        FCheckBoxField = nullptr;
        break;
    }
    return;
  }
  if (FEditControl) {
    // The character goes on to the control.
    if (QWidget* w = FEditControl->Widget()) {
      // The event carries only the text, with key code 0. It passes through EditControlEvent,
      // which runs the key press chain itself; running the chain here too would call the handlers
      // twice for one character.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, String(key));
      QApplication::sendEvent(w, &press);
    }
    return;
  }
  if (!RunKeyPressChain(key)) return;
  if (u == 13 && FPostOnEnterKey && !ReadOnly()) {
    if (db::TDataSet* ds = DataLink()->DataSet()) ds->CheckBrowseMode();
  }
  if (!Options().Contains(ui::dgEditing) || !(u == 8 || u >= 32)) return;
  // A character opens the editor and replaces the cell's text.
  ShowEditor();
  if (!EditorMode()) return;
  // Needed for an editor that was open already, as ShowEditor leaves its selection alone.
  FInplaceEdit->SelectAll();
  // The key press went to the grid, not to the editor, so the character has to be put in by hand
  // below unless pick-list completion has already used it up.
  EditorKeyPress(key);
  if (key.isNull() || FInplaceEdit->ReadOnly()) return;
  if (QLineEdit* w = LineEditOf(FInplaceEdit.get())) {
    if (u == 8)
      w->backspace();
    else
      w->insert(String(key));
  }
}

// Hands its result back through the key: null means a pick item was filled in, a different
// character is to be inserted instead, and an unchanged one takes its normal course.
void TUxDBGrid::EditorKeyPress(QChar& key) {
  const char16_t u = key.unicode();
  if (!EditorMode()) return;
  db::TDataSet* ds = DataLink()->DataSet();
  db::TField* field = SelectedField();
  const int index = SelectedIndex();
  if (!ds || !field || index < 0 || index >= Columns()->Count()) return;
  ui::TColumn* column = Columns()->Items(index);
  if (!ds->CanModify() || ReadOnly() || column->ReadOnly() || field->ReadOnly) return;
  // Lookup fields do not exist in this dataset layer; data fields follow.
  const db::TFieldType t = field->DataType();
  if ((t == db::ftFloat || t == db::ftSingle) && (u == u'.' || u == u','))
    key = rtl::FormatSettings().DecimalSeparator;
  if (!InSearchSet(key) || FInplaceEdit->PickItems().isEmpty()) return;
  QLineEdit* w = LineEditOf(FInplaceEdit.get());
  if (!w) return;
  String text = w->text();
  int caret = w->cursorPosition();
  // The text the key would make: typed over the selection; Backspace
  // removes the selection or the character before the caret.
  if (w->hasSelectedText()) {
    const int start = w->selectionStart();
    text.remove(start, w->selectedText().size());
    caret = start;
  } else if (u == 8 && caret > 0) {
    // With "abc" and the caret at 2, Backspace removes the "b", leaving "ac" with the caret at 1.
    text.remove(--caret, 1);
  }
  if (u != 8) text.insert(caret++, key);
  const String typed = text.left(caret);
  // Every item starts with an empty text, so without this test the first one would be picked.
  if (typed.isEmpty()) return;
  for (const String& item : FInplaceEdit->PickItems()) {
    if (!item.startsWith(typed, Qt::CaseInsensitive)) continue;
    DataLink()->Edit();
    FInplaceEdit->SetText(item);
    if (DataLink()->Editing()) field->SetText(item);
    // With the items "Apple" and "Banana", typing "b" gives "Banana" and a selection from 6 with
    // length 1 - 6 = -5. That selects "anana" and leaves the caret at 1, so a following "a"
    // replaces the selection and is matched as "Ba".
    FInplaceEdit->SetSelection(int(item.size()), int(typed.size()) - int(item.size()));
    key = QChar();
    return;
  }
}

void TUxDBGrid::ApplyCheckBoxChange(TUxCheckBoxAction Action) {
  db::TField* field = FCheckBoxField;
  // Taken off before any test, so one mark serves at most one change; the next one needs a new
  // ShowEditor.
  FCheckBoxField = nullptr;
  if (!field || !FBooleanEditor) return;
  DataLink()->Edit();
  if (!DataLink()->Editing()) return;
  FieldShowsAsCheckBox(field);  // the field's true and false texts
  const db::TFieldType t = field->DataType();
  if (field->IsNull() || Action != cbaToggle) {
    if (IsCheckTextType(t))
      field->SetAsString(Action == cbaCheck ? FStringForTrue : FStringForFalse);
    else if (t == db::ftBoolean)
      field->SetAsBoolean(Action == cbaCheck);
    else
      field->SetAsInteger(Action == cbaUncheck ? 0 : 1);
  } else if (IsCheckTextType(t)) {
    // The box shows unticked exactly for the false text, so that is what
    // a toggle turns into the true text; every other text is ticked.
    const bool isFalse = field->AsString().compare(FStringForFalse, Qt::CaseInsensitive) == 0;
    field->SetAsString(isFalse ? FStringForTrue : FStringForFalse);
  } else if (t == db::ftBoolean) {
    field->SetAsBoolean(!field->AsBoolean());
  } else {
    // 0 becomes 1, while 1 and -1 both become 0, which covers data that stores true as -1.
    field->SetAsLargeInt(1 - std::llabs(field->AsLargeInt()));
  }
  Invalidate();
}

void TUxDBGrid::LinkActive(bool value) {
  if (!value) {
    // Done before the base class handles the closing: the text is dropped because there is no
    // record left to take it, and the field pointer must not outlive the open dataset.
    HideEditor(false);
    FCheckBoxField = nullptr;
  }
  TUxExDBGrid::LinkActive(value);
  const ui::TDBGridOptions o = Options();
  if (value && FAlwaysShowEditor && o.Contains(ui::dgEditing) && !o.Contains(ui::dgRowSelect) &&
      Focused())
    ShowEditor();
}

// ------------------------------------------------------- edit controls

void TUxDBGrid::PlaceCurrentEditControl() {
  if (FEditControl && FEditControl->Visible()) PlaceEditControl(FEditControl, Col(), Row());
}

// Both kinds of editor are placed again from the current cell, so they stay on it when the grid
// scrolls or its columns change size.
void TUxDBGrid::LayoutNotified() {
  PlaceCurrentEditControl();
  if (EditorMode()) PositionEditor();
}

void TUxDBGrid::PlaceEditControl(ui::TWinControl* Control, int ACol, int ARow) {
  db::TDataSet* ds = DataLink()->DataSet();
  if (!Control || ReadOnly() || !ds || !ds->CanModify() || !Control->Enabled()) {
    ReleaseEditControl();
    return;
  }
  if (Control != FEditControl) {
    ReleaseEditControl();
    FEditControl = Control;
    // Asks to be told when the control is destroyed; Notification then clears the pointer.
    Control->FreeNotification(this);
    FEditControlFilter = std::make_unique<FunctionFilter>(
        [this](QObject*, QEvent* e) { return EditControlEvent(e); });
    if (QWidget* w = Control->Widget()) w->installEventFilter(FEditControlFilter.get());
  }
  // The control becomes a sibling of the grid, not its child, so it may be larger than the cell
  // and its bounds are in the parent's coordinates.
  if (Parent() && Control->Parent() != Parent()) Control->SetParent(Parent());
  const gfx::TRect cell = CellRect(ACol, ARow);
  TUxDBGridControl* binding = FEditControls->ControlByName(Control->Name());
  const TUxDBGridControlSize fit = binding ? binding->FitCell() : fcCellSize;
  if (cell.IsEmpty()) {
    Control->SetBounds(Left(), Top(), 0, 0);
  } else {
    // The cell in the parent's coordinates.
    const gfx::TRect r =
        gfx::Bounds(Left() + cell.Left, Top() + cell.Top, cell.Width(), cell.Height());
    if (fit == fcCellSize) {
      Control->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    } else {
      int w = Control->Width(), h = Control->Height();
      if (fit == fcBiggest) {
        // Remembered once, because SetBounds below changes the control's own size. A control of
        // 120 x 21 becomes 200 x 21 on a cell of 200 x 18 and must return to 120 on a cell of 80.
        // The binding exists here, since without one the fit is fcCellSize.
        if (binding->DesignWidth == 0 && binding->DesignHeight == 0) {
          binding->DesignWidth = w;
          binding->DesignHeight = h;
        }
        w = std::max(binding->DesignWidth, r.Width());
        h = std::max(binding->DesignHeight, r.Height());
      }
      int left = r.Left, top = r.Top;
      // A control too wide for the space right of the cell is aligned to the cell's right edge,
      // but never starts left of the grid. With the grid at 10, client width 300, a cell from 250
      // to 310 and a control of 120, 370 exceeds 310 and left becomes 190.
      if (left + w > Left() + ClientWidth()) left = std::max(r.Right - w, Left());
      if (top + h > Top() + ClientHeight()) top = std::max(r.Bottom - h, Top());
      Control->SetBounds(left, top, w, h);
    }
  }
  Control->BringToFront();
  Control->Show();
  ui::TCustomForm* form = ParentForm();
  if (Visible() && Control->Visible() && Parent() && Parent()->Visible() && form &&
      form->Visible() && Control->CanFocus()) {
    const ui::TDBGridOptions saved = Options();
    ui::TDBGridOptions o = saved;
    // The focus only passes from the grid to the control of its own cell. With dgCancelOnExit on,
    // that would count as leaving the grid and could cancel a freshly inserted record. The saved
    // options come back even when SetFocus throws.
    SetOptions(o.Exclude(ui::dgCancelOnExit));
    try {
      Control->SetFocus();
    } catch (...) {
      SetOptions(saved);
      throw;
    }
    SetOptions(saved);
  }
}

void TUxDBGrid::ReleaseEditControl() {
  ui::TWinControl* control = FEditControl;
  if (!control) return;
  // Cleared first, so that events raised while the control loses the focus and hides find no
  // current edit control and do not start a second release.
  FEditControl = nullptr;
  if (QWidget* w = control->Widget()) {
    if (FEditControlFilter) w->removeEventFilter(FEditControlFilter.get());
    // Lets the control do its own work for losing the focus before it is hidden; the filter is
    // already off by then.
    control->Perform(ui::WM_KILLFOCUS);
    control->Hide();
  }
  FEditControlFilter.reset();
  control->RemoveFreeNotification(this);
}

void TUxDBGrid::CloseControl() {
  if (!FEditControl || !Visible() || !FEditControl->Focused()) ReleaseEditControl();
  if (!Visible()) return;
  if (CanFocus()) SetFocus();
  // The control may refuse to give up the focus. The exception then also stops the caller, so the
  // posting or moving that would follow a successful close does not happen.
  if (FEditControl && FEditControl->Focused()) throw rtl::EAbort(String());
  ReleaseEditControl();
}

// Undoes only the selected field and leaves the record in its edit or insert state, unlike Escape
// in the in-place editor.
void TUxDBGrid::RestoreSelectedField() {
  db::TDataSet* ds = DataLink()->DataSet();
  db::TField* field = SelectedField();
  if (!ds || !field) return;
  if (ds->State() == db::dsEdit) {
    const db::DbValue old = field->OldValue();
    // Written only when the values differ, so an untouched field is not assigned again.
    if (!(old == field->Value())) field->SetValue(old);
  } else if (ds->State() == db::dsInsert && !field->IsNull()) {
    field->Clear();
  }
}

bool TUxDBGrid::EditControlEvent(QEvent* event) {
  ui::TWinControl* control = FEditControl;
  if (!control) return false;
  TUxDBGridControl* binding = FEditControls->ControlByName(control->Name());
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* ke = static_cast<QKeyEvent*>(event);
      const int key = ke->key();
      db::TDataSet* ds = DataLink()->DataSet();
      // Only the bare arrows leave; with Shift, Ctrl or Alt they stay with the control, for
      // example to select text or open a list.
      if ((key == Qt::Key_Up || key == Qt::Key_Down) && binding && binding->LeaveOnUpDownKey() &&
          !(ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        CloseControl();
        if (ds) ds->CheckBrowseMode();
        rtl::Word vk = key == Qt::Key_Up ? ui::VK_UP : ui::VK_DOWN;
        GridKeyDown(vk, {});
        return true;
      }
      const String text = ke->text();
      // Keys without text, such as the arrows and function keys, go to the control without passing
      // the key press chain.
      if (text.isEmpty()) return false;
      QChar ch = text.at(0);
      if (!RunKeyPressChain(ch)) return true;
      // LeaveOnEnterKey alone closes the control and leaves the record unposted; PostOnEnterKey
      // posts it as well.
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
          (FPostOnEnterKey || (binding && binding->LeaveOnEnterKey()))) {
        CloseControl();
        if (FPostOnEnterKey && ds) ds->CheckBrowseMode();
        return true;
      }
      if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        CloseControl();
        TShiftState s;
        if (key == Qt::Key_Backtab || (ke->modifiers() & Qt::ShiftModifier)) s.Include(ui::ssShift);
        rtl::Word vk = ui::VK_TAB;
        GridKeyDown(vk, s);
        return true;
      }
      if (key == Qt::Key_Escape) {
        CloseControl();
        RestoreSelectedField();
        return true;
      }
      return false;
    }
    case QEvent::FocusOut: {
      // Leaving for another control of the form releases it.
      QWidget* next = QApplication::focusWidget();
      QWidget* w = control->Widget();
      // The control stays if no widget of the program has the focus or if the focus went to one of
      // its own children. The grid is left out because CloseControl moves the focus there and does
      // the release itself.
      if (next && w && next != Widget() && !w->isAncestorOf(next) && next != w)
        ReleaseEditControl();
      return false;
    }
    default:
      return false;
  }
}

void TUxDBGrid::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TUxExDBGrid::Notification(component, operation);
  if (operation == rtl::opRemove && component == FEditControl) {
    // Only forgotten, not released: ReleaseEditControl would send messages to a control that is
    // being destroyed.
    FEditControl = nullptr;
    FEditControlFilter.reset();
  }
  if (operation == rtl::opRemove && component == FTitlePopup) FTitlePopup = nullptr;
}

}  // namespace controls
