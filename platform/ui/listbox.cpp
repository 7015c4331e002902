/*
 * Runs a list box on a QListWidget, which holds the texts, their objects, the current item and the
 * selection; TListBoxStrings presents that store as TStrings. Insertions, removals and moves of
 * the current item made in code block the widget's signals, so currentRowChanged brings the user's
 * moves to Click. With Sorted on, the list is sorted again after an insertion or a changed text.
 * In the owner-drawn style a delegate calls DrawItem, which lends its canvas to the OnDrawItem
 * handler through Canvas.
 */
#include "platform/ui/listbox.h"

#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "platform/graphics/canvas.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"

namespace ui {

RTL_DEFINE_ENUM(TListBoxStyle, "lbStandard", "lbOwnerDrawFixed")

namespace {

// A list taking the focus makes its first item current when none is, to
// show where the keys start. That is no pick of the user's: the list keeps
// no current item (the arrow keys still start at the first) and no click
// is heard.
class ListWidget : public QListWidget {
 protected:
  void focusInEvent(QFocusEvent* event) override {
    // Has to be read before the base class runs, as that may set the current item.
    const bool none = currentRow() < 0;
    const QSignalBlocker block(this);
    QListWidget::focusInEvent(event);
    // NoUpdate takes away the current index and leaves the selection as it is.
    if (none && currentRow() >= 0)
      selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
};

// The items of an owner-drawn list: each drawn by the list box through a
// canvas over the view's painter, all of the list's item height.
class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  OwnerDrawDelegate(TCustomListBox* box, QObject* parent)
      : QStyledItemDelegate(parent), FBox(box) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // ItemHeight answers from its field in this style. In the standard style it would measure a
    // row, which asks the delegate again, so SetStyle changes FStyle before it installs this
    // delegate.
    s.setHeight(FBox->ItemHeight());
    return s;
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect r = option.rect;
    // QRect's right and bottom lie inside the rectangle, TRect's just outside: a row from 0 that
    // is 100 wide has right() 99 and Right 100.
    const gfx::TRect rect = gfx::Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    TOwnerDrawState state;
    if (option.state & QStyle::State_Selected) state.Include(odSelected);
    if (option.state & QStyle::State_HasFocus) state.Include(odFocused);
    if (!(option.state & QStyle::State_Enabled)) state.Include(odDisabled);
    // Keeps what the handler does to the painter from reaching the next item.
    painter->save();
    gfx::TQtCanvas canvas(painter,
                          gfx::Rect(0, 0, painter->device()->width(), painter->device()->height()));
    SafeCall([&] { FBox->DrawItem(canvas, index.row(), rect, state); });
    painter->restore();
  }

 private:
  TCustomListBox* FBox;
};

constexpr int kObjectRole = Qt::UserRole + 1;

QListWidget* List(const TControl* c) { return qobject_cast<QListWidget*>(c->Widget()); }

// The list's items, read from and written into the list widget.
class TListBoxStrings : public rtl::TStrings {
 public:
  explicit TListBoxStrings(TCustomListBox* box) : FBox(box) {}
  int Count() const override {
    QListWidget* w = List(FBox);
    return w ? w->count() : 0;
  }
  String Get(int index) const override { return Item(index)->text(); }
  void Put(int index, const String& s) override {
    Item(index)->setText(s);
    // With Sorted the item may move, so afterwards the index can name another one.
    Resort();
  }
  rtl::TObject* GetObject(int index) const override {
    return static_cast<rtl::TObject*>(Item(index)->data(kObjectRole).value<void*>());
  }
  void PutObject(int index, rtl::TObject* object) override {
    // The list stores the bare pointer and does not own the object: removing the item leaves the
    // object alive.
    Item(index)->setData(kObjectRole, QVariant::fromValue(static_cast<void*>(object)));
  }
  void Insert(int index, const String& s) override {
    QListWidget* w = List(FBox);
    // An index equal to the count is allowed and appends.
    if (!w || index < 0 || index > w->count()) Error(index);
    const QSignalBlocker block(w);
    w->insertItem(index, s);
    Resort();
  }
  int Add(const String& s) override {
    Insert(Count(), s);
    // After sorting, the new item can be anywhere, so it is looked up by its text: adding "b" to
    // "a" and "c" gives 1. Among equal texts the first index is returned.
    if (!FBox->Sorted()) return Count() - 1;
    QListWidget* w = List(FBox);
    for (int i = 0; i < w->count(); ++i)
      if (w->item(i)->text() == s) return i;
    return -1;
  }
  void Delete(int index) override {
    QListWidget* w = List(FBox);
    const QSignalBlocker block(w);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete w->takeItem(Row(index));
  }
  void Clear() override {
    if (QListWidget* w = List(FBox)) {
      const QSignalBlocker block(w);
      w->clear();
    }
  }

 private:
  int Row(int index) const {
    QListWidget* w = List(FBox);
    if (!w || index < 0 || index >= w->count()) Error(index);
    return index;
  }
  QListWidgetItem* Item(int index) const { return List(FBox)->item(Row(index)); }
  void Resort() {
    if (!FBox->Sorted()) return;
    QListWidget* w = List(FBox);
    const QSignalBlocker block(w);
    w->sortItems();
  }
  TCustomListBox* FBox;
};

}  // namespace

RTL_CLASS_INFO(TCustomListBox, TWinControl)
void TCustomListBox::DescribeClass(rtl::TClassBuilder<TCustomListBox>& c) {
  c.Property("Items", &TCustomListBox::Items, &TCustomListBox::SetItems);
  c.Property("ItemIndex", &TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex).Default(-1);
  c.Property("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect)
      .Default(false);
  c.Property("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted).Default(false);
  c.Property("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle).Default(lbStandard);
  c.Property("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight);
  c.Property("OnDrawItem", &TCustomListBox::GetOnDrawItem, &TCustomListBox::SetOnDrawItem);
}

RTL_CLASS_INFO(TListBox, TCustomListBox)
void TListBox::DescribeClass(rtl::TClassBuilder<TListBox>&) {}

TCustomListBox::TCustomListBox(rtl::TComponent* owner)
    : TWinControl(owner), FItems(std::make_unique<TListBoxStrings>(this)) {
  SetBounds(0, 0, 121, 97);
  auto* w = new ListWidget();
  w->setSelectionMode(QAbstractItemView::SingleSelection);
  // The user moved the current item (clicks and keys; changes made in code
  // block the signal).
  QObject::connect(w, &QListWidget::currentRowChanged, w,
                   [this] { SafeCall([this] { Click(); }); });
  // Clicks land on the list's viewport, which the control does not watch.
  QObject::connect(w, &QListWidget::itemDoubleClicked, w, [this] {
    SafeCall([this] {
      if (OnDblClick) OnDblClick(this);
    });
  });
  SetWidget(w);
  SetColor(gfx::clWindow);
  SetTabStop(true);
}

TCustomListBox::~TCustomListBox() = default;

int TCustomListBox::ItemIndex() const {
  QListWidget* w = List(this);
  return w ? w->currentRow() : -1;
}

void TCustomListBox::SetItemIndex(int index) {
  QListWidget* w = List(this);
  if (!w) return;
  const QSignalBlocker block(w);
  // An index out of range is no error: it clears the current item and the selection, which is how
  // -1 works.
  if (index < 0 || index >= w->count()) {
    w->setCurrentRow(-1);
    w->clearSelection();
    return;
  }
  // Current neither selects nor clears, so with MultiSelect the selected items stay;
  // ClearAndSelect makes this item the one selected.
  w->setCurrentRow(
      index, FMultiSelect ? QItemSelectionModel::Current : QItemSelectionModel::ClearAndSelect);
}

void TCustomListBox::SetMultiSelect(bool value) {
  FMultiSelect = value;
  if (QListWidget* w = List(this))
    w->setSelectionMode(value ? QAbstractItemView::ExtendedSelection
                              : QAbstractItemView::SingleSelection);
}

bool TCustomListBox::Selected(int index) const {
  QListWidget* w = List(this);
  return w && index >= 0 && index < w->count() && w->item(index)->isSelected();
}

void TCustomListBox::SetSelected(int index, bool value) {
  QListWidget* w = List(this);
  if (!w || index < 0 || index >= w->count()) return;
  const QSignalBlocker block(w);
  // A single selection takes the current item along, so ItemIndex and Selected agree; with
  // MultiSelect the current item stays where it is.
  if (!FMultiSelect && value) w->setCurrentRow(index);
  w->item(index)->setSelected(value);
}

int TCustomListBox::SelCount() const {
  QListWidget* w = List(this);
  return w ? int(w->selectedItems().size()) : 0;
}

void TCustomListBox::SetSorted(bool value) {
  // Turning it off leaves the items in their sorted order, as the earlier order is not kept.
  FSorted = value;
  if (QListWidget* w = List(this); w && value) {
    const QSignalBlocker block(w);
    w->sortItems();
  }
}

int TCustomListBox::ItemHeight() const {
  if (FStyle == lbOwnerDrawFixed) return FItemHeight;
  QListWidget* w = List(this);
  if (!w) return 13;
  // The standard style measures the first row, or takes the height of the font when the list is
  // empty.
  return w->count() > 0 ? w->sizeHintForRow(0) : w->fontMetrics().height();
}

void TCustomListBox::SetItemHeight(int value) {
  if (value <= 0) return;
  // Kept in the standard style too, and used once the style becomes lbOwnerDrawFixed.
  FItemHeight = value;
  if (QListWidget* w = List(this); w && FStyle == lbOwnerDrawFixed) w->doItemsLayout();
}

void TCustomListBox::SetStyle(TListBoxStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  QListWidget* w = List(this);
  if (!w) return;
  QAbstractItemDelegate* old = w->itemDelegate();
  if (value == lbOwnerDrawFixed) {
    // Lets the view measure one item and use that size for the rest, which fits a delegate with
    // one fixed height.
    w->setUniformItemSizes(true);
    w->setItemDelegate(new OwnerDrawDelegate(this, w));
  } else {
    w->setItemDelegate(new QStyledItemDelegate(w));
  }
  // setItemDelegate does not delete the one it replaces. deleteLater waits for the event loop, so
  // a handler can change the style while the old delegate is still painting.
  if (old && old->parent() == w) old->deleteLater();
  w->doItemsLayout();
}

void TCustomListBox::DrawItem(gfx::TCanvas& canvas, int index, const gfx::TRect& rect,
                              TOwnerDrawState state) {
  // Comes before the color of a selected item, which Assign would overwrite.
  canvas.Font()->Assign(Font());
  if (state.Contains(odSelected)) {
    canvas.Brush()->SetColor(gfx::clHighlight);
    canvas.Font()->SetColor(gfx::clHighlightText);
  } else {
    canvas.Brush()->SetColor(Color());
  }
  // Draws can nest, so the outer canvas is put back, not null. Restore does it in its destructor,
  // which also runs when the handler throws.
  gfx::TCanvas* outer = FCanvas;
  FCanvas = &canvas;
  struct Restore {
    gfx::TCanvas*& slot;
    gfx::TCanvas* old;
    ~Restore() { slot = old; }
  } restore{FCanvas, outer};
  if (FOnDrawItem) {
    // The handler paints the background as well; FillRect below runs just without one.
    FOnDrawItem(this, index, rect, state);
  } else {
    canvas.FillRect(rect);
    if (index >= 0 && index < Count()) canvas.TextOut(rect.Left + 2, rect.Top, FItems->Get(index));
  }
}

int TCustomListBox::ItemAtPos(int x, int y) const {
  QListWidget* w = List(this);
  if (!w) return -1;
  // The point is relative to the control, frame included, while itemAt counts from the viewport:
  // with a frame of 1 pixel, (10, 10) becomes (9, 9).
  const QPoint p = w->viewport()->mapFrom(w, QPoint(x, y));
  QListWidgetItem* item = w->itemAt(p);
  return item ? w->row(item) : -1;
}

}  // namespace ui
