/*
 * Builds a list of tickable items on QListWidget and a single check box on QCheckBox. A press in
 * the list goes to ListMouseDown, which notes the row and whether the tick was hit, then to Qt's
 * own selection unless that is skipped, then to ListMousePressed, which changes the tick, reports
 * the click and may start a drag. Moves and the release then work from the drag state left by the
 * press. Text, data, tick and enabled state live in the Qt items, while the control holds the
 * selection modes, the item height and the press and drag state.
 */
#include "platform/ui/checklst.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/keys.h"

namespace ui {

namespace {

// Lies above Qt's own roles, so the caller's number cannot collide with an item's text or check
// state.
constexpr int kDataRole = Qt::UserRole + 1;

// Every item gets the list's item height.
class ItemHeightDelegate : public QStyledItemDelegate {
 public:
  ItemHeightDelegate(QObject* parent, const int* height)
      : QStyledItemDelegate(parent), FHeight(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(*FHeight);
    return s;
  }

 private:
  // Points at the control's own field, so a new height counts at the next layout without a new
  // delegate. The field has to outlive the delegate.
  const int* FHeight;
};

}  // namespace

// The list widget hands its mouse and key events to the control first.
class TCheckListWidget : public QListWidget {
 public:
  explicit TCheckListWidget(TCheckListBox* owner) : FOwner(owner) {
    setItemDelegate(new ItemHeightDelegate(this, &owner->FItemHeight));
    setUniformItemSizes(true);
    // Makes the scroll bar's value a row number, which SetTopIndex relies on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, Qt sends moves only while a button is down, and the control would miss
    // plain hovering.
    setMouseTracking(true);
  }
  // Qt gives positions in the viewport, the control counts from its own corner. With the viewport
  // at (1, 1), a press at (10, 5) becomes (11, 6); ItemAtPos takes the same offset off again.
  QPoint ToControl(QPointF p) const { return p.toPoint() + viewport()->pos(); }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    const QPoint p = ToControl(e->position());
    bool skip = false;
    SafeCall([&] {
      skip = FOwner->ListMouseDown(MouseButtonOf(e->button()),
                                   ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    });
    if (!skip) QListWidget::mousePressEvent(e);
    // Runs after Qt has handled the press, so the click and the tick change find the new current
    // row and selection.
    SafeCall([&] { FOwner->ListMousePressed(MouseButtonOf(e->button()), skip); });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint p = ToControl(e->position());
    bool skip = false;
    SafeCall([&] {
      skip = FOwner->ListMouseMove(ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y());
    });
    if (!skip) QListWidget::mouseMoveEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const QPoint p = ToControl(e->position());
    // Qt finishes the release first; the control's MouseUp then sees the list in its final state.
    QListWidget::mouseReleaseEvent(e);
    SafeCall([&] {
      FOwner->ListMouseUp(MouseButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()),
                          p.x(), p.y());
    });
  }
  void keyPressEvent(QKeyEvent* e) override {
    bool handled = false;
    SafeCall([&] { handled = FOwner->ListKeyDown(e->key()); });
    if (handled) return;
    const int before = currentRow();
    QListWidget::keyPressEvent(e);
    // A key counts as a click only when it moved the current row: Down on the last row reports
    // nothing.
    if (currentRow() != before) SafeCall([&] { FOwner->Click(); });
  }

 private:
  TCheckListBox* FOwner;
};

// ------------------------------------------------------------ TCheckListBox --

RTL_CLASS_INFO(TCheckListBox, TWinControl)
void TCheckListBox::DescribeClass(rtl::TClassBuilder<TCheckListBox>& c) {
  c.Property("DragMode", &TCheckListBox::DragMode, &TCheckListBox::SetDragMode).Default(dmManual);
  c.Property("ExtendedSelect", &TCheckListBox::ExtendedSelect, &TCheckListBox::SetExtendedSelect)
      .Default(true);
  c.Property("ItemHeight", &TCheckListBox::ItemHeight, &TCheckListBox::SetItemHeight).Default(16);
  c.Property("MultiSelect", &TCheckListBox::MultiSelect, &TCheckListBox::SetMultiSelect)
      .Default(false);
  c.Property("OnClickCheck", &TCheckListBox::OnClickCheck);
  c.Property("OnDragOver", &TCheckListBox::OnDragOver);
  c.Property("OnStartDrag", &TCheckListBox::OnStartDrag);
}

TCheckListBox::TCheckListBox(rtl::TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 97);
  SetWidget(new TCheckListWidget(this));
  SetColor(gfx::clWindow);
  SetTabStop(true);
  // Needs the list widget in place, since it returns at once without one.
  ApplySelectionMode();
}

TCheckListBox::~TCheckListBox() = default;

TCheckListWidget* TCheckListBox::List() const { return static_cast<TCheckListWidget*>(Widget()); }

void TCheckListBox::ApplyLook() {
  TWinControl::ApplyLook();
  if (List()) List()->doItemsLayout();
}

int TCheckListBox::Count() const { return List() ? List()->count() : 0; }

namespace {
// Raises EStringListError for a missing list or an index outside 0 to count - 1, so it never
// returns for a bad index and callers use the result unchecked.
QListWidgetItem* ItemOf(const QListWidget* list, int index) {
  if (!list || index < 0 || index >= list->count())
    throw rtl::EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return list->item(index);
}
}  // namespace

int TCheckListBox::AddItem(const String& text, std::intptr_t data) {
  auto* item = new QListWidgetItem(text);
  // Qt::ItemIsUserCheckable is left out on purpose of the tick logic here: Qt then draws the box
  // but does not toggle it, and ToggleClickCheck does not compete with a second change.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  // An item has no box until it has a check state, so even an empty tick is set.
  item->setCheckState(Qt::Unchecked);
  item->setData(kDataRole, QVariant::fromValue<qint64>(qint64(data)));
  const QSignalBlocker block(List());
  List()->addItem(item);
  return List()->count() - 1;
}

void TCheckListBox::Clear() {
  if (!List()) return;
  const QSignalBlocker block(List());
  List()->clear();
}

String TCheckListBox::Items(int index) const { return ItemOf(List(), index)->text(); }
void TCheckListBox::SetItems(int index, const String& text) {
  ItemOf(List(), index)->setText(text);
}
std::intptr_t TCheckListBox::ItemData(int index) const {
  return std::intptr_t(ItemOf(List(), index)->data(kDataRole).value<qint64>());
}
bool TCheckListBox::Checked(int index) const {
  return ItemOf(List(), index)->checkState() == Qt::Checked;
}
// Sets the tick without calling ClickCheck; that call belongs to ToggleClickCheck, the path for
// mouse and keyboard.
void TCheckListBox::SetChecked(int index, bool value) {
  ItemOf(List(), index)->setCheckState(value ? Qt::Checked : Qt::Unchecked);
}
bool TCheckListBox::ItemEnabled(int index) const {
  return ItemOf(List(), index)->flags().testFlag(Qt::ItemIsEnabled);
}
void TCheckListBox::SetItemEnabled(int index, bool value) {
  QListWidgetItem* item = ItemOf(List(), index);
  item->setFlags(value ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
}

void TCheckListBox::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  // Both indexes are checked before an item is taken out, so a bad newIndex raises with the list
  // unchanged.
  ItemOf(List(), curIndex);
  ItemOf(List(), newIndex);
  TCheckListWidget* list = List();
  const QSignalBlocker block(list);
  // Read before takeItem, which drops the item's selection and can move the current row.
  const int current = list->currentRow();
  const bool selected = list->item(curIndex)->isSelected();
  QListWidgetItem* item = list->takeItem(curIndex);
  // newIndex is the place in the finished list: moving 0 to 2 in A B C D gives B C A D.
  list->insertItem(newIndex, item);
  item->setSelected(selected);
  // The current item stays the same item.
  int newCurrent = current;
  // Rows between the two places shift by one. With row 2 current, moving 1 to 3 makes it row 1,
  // and moving 3 to 0 makes it row 3.
  if (current == curIndex)
    newCurrent = newIndex;
  else if (curIndex < current && newIndex >= current)
    --newCurrent;
  else if (curIndex > current && newIndex <= current)
    ++newCurrent;
  if (newCurrent >= 0)
    list->selectionModel()->setCurrentIndex(list->model()->index(newCurrent, 0),
                                            QItemSelectionModel::NoUpdate);
}

int TCheckListBox::ItemIndex() const { return List() ? List()->currentRow() : -1; }

void TCheckListBox::SetItemIndex(int index) {
  TCheckListWidget* list = List();
  // The list's signals are held back, so a row set by the program is not announced as a change. An
  // index out of range leaves no current row.
  const QSignalBlocker block(list);
  if (index < 0 || index >= list->count()) {
    list->setCurrentRow(-1);
    return;
  }
  // As the platform's list: the current item of a single-selection list is
  // its selected item; a multiple-selection list keeps its selection.
  list->setCurrentRow(
      index, FMultiSelect ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
}

bool TCheckListBox::Selected(int index) const { return ItemOf(List(), index)->isSelected(); }
void TCheckListBox::SetSelected(int index, bool value) {
  const QSignalBlocker block(List());
  ItemOf(List(), index)->setSelected(value);
}
int TCheckListBox::SelCount() const { return List() ? int(List()->selectedItems().size()) : 0; }

void TCheckListBox::SetMultiSelect(bool value) {
  FMultiSelect = value;
  ApplySelectionMode();
}
void TCheckListBox::SetExtendedSelect(bool value) {
  FExtendedSelect = value;
  ApplySelectionMode();
}
// ExtendedSelect counts only together with MultiSelect. Extended selection replaces the selection
// on a plain click and extends it with Shift or Ctrl; the other multiple mode toggles the clicked
// item.
void TCheckListBox::ApplySelectionMode() {
  if (!List()) return;
  List()->setSelectionMode(!FMultiSelect     ? QAbstractItemView::SingleSelection
                           : FExtendedSelect ? QAbstractItemView::ExtendedSelection
                                             : QAbstractItemView::MultiSelection);
}

void TCheckListBox::SetItemHeight(int value) {
  if (value <= 0 || value == FItemHeight) return;
  FItemHeight = value;
  // The delegate reads FItemHeight during layout, so laying the items out again is enough to apply
  // it.
  if (List()) List()->doItemsLayout();
}

int TCheckListBox::TopIndex() const {
  const TCheckListWidget* list = List();
  if (!list || list->count() == 0) return 0;
  // Probes just inside the viewport's top left corner; the row found there is the top one.
  const QModelIndex i = list->indexAt(QPoint(1, 1));
  return i.isValid() ? i.row() : 0;
}

void TCheckListBox::SetTopIndex(int index) {
  TCheckListWidget* list = List();
  if (!list || list->count() == 0) return;
  index = std::clamp(index, 0, list->count() - 1);
  // The scroll bar limits the value to its own range: with 20 rows and room for 5, asking for row
  // 18 stops at 15.
  list->verticalScrollBar()->setValue(index);
}

int TCheckListBox::ItemAtPos(int x, int y, bool existing) const {
  const TCheckListWidget* list = List();
  if (!list) return -1;
  // Takes control pixels; a point left or right of the viewport, such as one on the vertical
  // scroll bar, belongs to no item.
  const QPoint p = QPoint(x, y) - list->viewport()->pos();
  if (p.x() < 0 || p.x() >= list->viewport()->width()) return -1;
  const QModelIndex i = list->indexAt(p);
  if (i.isValid()) return i.row();
  if (existing || list->count() == 0) return -1;
  return list->count() - 1;
}

gfx::TRect TCheckListBox::ItemRect(int index) const {
  const TCheckListWidget* list = List();
  QRect r = list->visualItemRect(ItemOf(list, index));
  // From viewport to control pixels, the reverse of the step in ItemAtPos, so both speak of the
  // same positions.
  r.translate(list->viewport()->pos());
  return gfx::Bounds(r.x(), r.y(), r.width(), r.height());
}

int TCheckListBox::CheckWidth() const {
  const QStyle* style = List() ? List()->style() : nullptr;
  if (!style) return 16;
  // The indicator with the item's margin on either side.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
  // An indicator of 13 and a focus margin of 2 give a margin of 3 and a width of 13 + 2 * 3 = 19.
  return style->pixelMetric(QStyle::PM_IndicatorWidth) + 2 * margin;
}

int TCheckListBox::ClientHeight() const {
  const TCheckListWidget* list = List();
  // Only the frame is taken off, as the horizontal scroll bar is switched off: a height of 97 with
  // a frame of 1 leaves 95.
  return list ? std::max(0, Height() - 2 * list->frameWidth()) : Height();
}

void TCheckListBox::ToggleClickCheck(int index) {
  // An index of -1, as ItemIndex gives without a current row, is simply ignored, and so is a
  // disabled item.
  if (index < 0 || index >= Count() || !ItemEnabled(index)) return;
  SetChecked(index, !Checked(index));
  ClickCheck();
}

void TCheckListBox::BeginDrag() {
  FDragging = true;
  // Makes the next move report dsDragEnter; later moves of the same drag report dsDragMove.
  FDragEntered = false;
  OnStartDrag(this);
}

void TCheckListBox::EndDrag(bool) {
  FDragging = false;
  FDragEntered = false;
}

// Returns true when Qt must not handle the press. The noted row is cleared before the button is
// looked at, so a right press leaves no stale row behind.
bool TCheckListBox::ListMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  MouseDown(button, shift, x, y);
  FPressIndex = -1;
  FPressInCheck = false;
  if (button != mbLeft) return false;
  FDragStart = gfx::Point(x, y);
  FPressIndex = ItemAtPos(x, y, true);
  // The tick is hit by its distance from the row's left edge: with a CheckWidth of 19, offsets up
  // to 18 count.
  FPressInCheck =
      FPressIndex >= 0 && ItemEnabled(FPressIndex) && x - ItemRect(FPressIndex).Left < CheckWidth();
  // Dragging a multiple selection: a plain press on a selected item leaves
  // the selection as it is.
  return FDragMode == dmAutomatic && FMultiSelect && FPressIndex >= 0 && Selected(FPressIndex) &&
         !shift.Contains(ssShift) && !shift.Contains(ssCtrl);
}

void TCheckListBox::ListMousePressed(TMouseButton button, bool skipped) {
  if (button != mbLeft) return;
  // ListMouseDown asks for a skip only with a valid FPressIndex, so the row exists. Qt did not see
  // the press, so the row is made current here, with the selection untouched.
  if (skipped)
    List()->selectionModel()->setCurrentIndex(List()->model()->index(FPressIndex, 0),
                                              QItemSelectionModel::NoUpdate);
  // The pressed item is the current one when its tick changes.
  if (FPressInCheck) ToggleClickCheck(FPressIndex);
  Click();
  // Comes last, so that OnStartDrag finds the selection and the tick already settled.
  if (FDragMode == dmAutomatic) BeginDrag();
}

bool TCheckListBox::ListMouseMove(TShiftState shift, int x, int y) {
  MouseMove(shift, x, y);
  if (!FDragging) return false;
  bool accept = false;
  OnDragOver(this, this, x, y, FDragEntered ? dsDragMove : dsDragEnter, accept);
  FDragEntered = true;
  // Keeps the move from QListWidget, which would otherwise change the selection while the mouse
  // drags.
  return true;
}

void TCheckListBox::ListMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The drag is over before MouseUp runs, so FDragging is already false there.
  if (button == mbLeft && FDragging) EndDrag(true);
  MouseUp(button, shift, x, y);
}

bool TCheckListBox::ListKeyDown(int key) {
  if (key == Qt::Key_Space) {
    ToggleClickCheck(ItemIndex());
    // Space counts as handled even when no tick changed, so Qt does not act on it as well.
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- TCheckBox --

RTL_CLASS_INFO(TCheckBox, TWinControl)
void TCheckBox::DescribeClass(rtl::TClassBuilder<TCheckBox>& c) {
  c.Property("Caption", &TControl::Caption, &TControl::SetCaption).Type(TypeInfoCaption());
  c.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false);
}

TCheckBox::TCheckBox(rtl::TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 97, 17);
  auto* w = new QCheckBox();
  QObject::connect(w, &QCheckBox::toggled, w,
                   [this](bool on) { SafeCall([this, on] { SetChecked(on); }); });
  SetWidget(w);
  SetTabStop(true);
}

TCheckBox::~TCheckBox() = default;

// Serves both directions. When the user clicks, the widget already has the value and only FChecked
// follows; when the program sets it, the widget is changed first with its signals blocked, so
// toggled does not call back in here. Either way Click runs once for a change, and not at all
// while loading or when the value stays the same.
void TCheckBox::SetChecked(bool value) {
  if (auto* w = qobject_cast<QCheckBox*>(Widget()); w && w->isChecked() != value) {
    const QSignalBlocker block(w);
    w->setChecked(value);
  }
  if (value == FChecked) return;
  FChecked = value;
  if (!IsLoading()) Click();
}

void TCheckBox::TextChanged() {
  if (auto* w = qobject_cast<QCheckBox*>(Widget())) w->setText(Caption());
  TWinControl::TextChanged();
}

}  // namespace ui
