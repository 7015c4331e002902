/*
 * Shows one list of items in two widgets, an icon list and a report tree, stacked so that one is
 * visible. The items, the columns and the selected index are kept here, and Rebuild clears both
 * widgets and fills them again from that, so a widget row has the same index as its item.
 * BeginUpdate holds rebuilding back until the matching EndUpdate. A move by the user and a call of
 * SetSelected both end in CurrentRowChanged, which brings the widgets in line and raises
 * OnSelectItem.
 */
#include "platform/ui/listview.h"

#include <QHeaderView>
#include <QIcon>
#include <QListWidget>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>

#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"

namespace ui {

RTL_DEFINE_ENUM(TViewStyle, "vsIcon", "vsSmallIcon", "vsList", "vsReport")

// ---------------------------------------------------------------- TListItem

void TListItem::SetCaption(const String& value) {
  FCaption = value;
  // Rebuilds the whole list, as the other setters do, so many changes belong between BeginUpdate
  // and EndUpdate.
  FOwner->ItemChanged(this);
}

void TListItem::SetSubItems(const QStringList& value) {
  FSubItems = value;
  FOwner->ItemChanged(this);
}

// Fills the gap with empty texts: index 2 on an item without sub-items makes three, the first two
// empty.
void TListItem::SetSubItem(int index, const String& value) {
  while (FSubItems.size() <= index) FSubItems << String();
  FSubItems[index] = value;
  FOwner->ItemChanged(this);
}

void TListItem::SetImageIndex(int value) {
  FImageIndex = value;
  FOwner->ItemChanged(this);
}

// Searched for on each call, as deleting an earlier item shifts the index.
int TListItem::Index() const { return FOwner->IndexOf(this); }

bool TListItem::Selected() const { return FOwner->Selected() == this; }

// Passing false for an item that is not selected leaves the present selection alone.
void TListItem::SetSelected(bool value) {
  if (value)
    FOwner->SetSelected(this);
  else if (Selected())
    FOwner->SetSelected(nullptr);
}

// ------------------------------------------------------------- the views --

// The icon view and the report view, one of them shown.
class TListView::TViews {
 public:
  QStackedWidget* Stack = nullptr;
  QListWidget* Icons = nullptr;
  QTreeWidget* Report = nullptr;
};

namespace {

QIcon IconOf(const gfx::TImageList* images, int index) {
  gfx::TBitmap picture;
  // No list, a negative index or a failed GetBitmap gives an empty icon, and the item shows its
  // text alone.
  if (images && index >= 0 && images->GetBitmap(index, picture))
    return QIcon(QPixmap::fromImage(picture.Image()));
  return QIcon();
}

}  // namespace

RTL_CLASS_INFO(TListView, TWinControl)
void TListView::DescribeClass(rtl::TClassBuilder<TListView>& c) {
  c.Property("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle).Default(vsIcon);
  c.Property("LargeImages", &TListView::LargeImages, &TListView::SetLargeImages);
  c.Property("SmallImages", &TListView::SmallImages, &TListView::SetSmallImages);
  c.Property("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly).Default(false);
  c.Property("RowSelect", &TListView::RowSelect, &TListView::SetRowSelect).Default(false);
  c.Property("OnSelectItem", &TListView::OnSelectItem);
}

TListView::TListView(rtl::TComponent* owner)
    : TWinControl(owner), FViews(std::make_unique<TViews>()) {
  SetBounds(0, 0, 250, 150);
  auto* stack = new QStackedWidget();
  auto* icons = new QListWidget();
  icons->setViewMode(QListView::IconMode);
  icons->setResizeMode(QListView::Adjust);
  icons->setMovement(QListView::Static);
  icons->setWordWrap(true);
  icons->setGridSize(QSize(96, 72));
  icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* report = new QTreeWidget();
  report->setRootIsDecorated(false);
  report->setItemsExpandable(false);
  report->setAllColumnsShowFocus(true);
  report->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A stacked widget shows the first page added, so the list starts in the icon view.
  stack->addWidget(icons);
  stack->addWidget(report);
  FViews->Stack = stack;
  FViews->Icons = icons;
  FViews->Report = report;
  QObject::connect(icons, &QListWidget::currentRowChanged, icons,
                   [this](int row) { SafeCall([=, this] { CurrentRowChanged(row); }); });
  QObject::connect(report, &QTreeWidget::currentItemChanged, report,
                   [this, report](QTreeWidgetItem* item, QTreeWidgetItem*) {
                     // The tree reports an item, or null for none; this turns it into the row
                     // number that both widgets share.
                     const int row = item ? report->indexOfTopLevelItem(item) : -1;
                     SafeCall([=, this] { CurrentRowChanged(row); });
                   });
  QObject::connect(icons, &QListWidget::itemDoubleClicked, icons,
                   [this](QListWidgetItem*) { SafeCall([this] { OnDblClick(this); }); });
  QObject::connect(report, &QTreeWidget::itemDoubleClicked, report,
                   [this](QTreeWidgetItem*, int) { SafeCall([this] { OnDblClick(this); }); });
  SetWidget(stack);
  SetColor(gfx::clWindow);
  SetTabStop(true);
}

TListView::~TListView() {
  // Takes back the free notifications, so an image list that outlives this control does not call
  // it.
  SetLargeImages(nullptr);
  SetSmallImages(nullptr);
}

void TListView::SetViewStyle(TViewStyle value) {
  FViewStyle = value;
  // vsSmallIcon and vsList look the same: both use the icon widget in list mode.
  FViews->Icons->setViewMode(value == vsIcon ? QListView::IconMode : QListView::ListMode);
  if (value != vsIcon) FViews->Icons->setGridSize(QSize());
  FViews->Stack->setCurrentWidget(value == vsReport ? static_cast<QWidget*>(FViews->Report)
                                                    : FViews->Icons);
  Rebuild();
}

void TListView::SetLargeImages(gfx::TImageList* value) {
  if (value == FLargeImages) return;
  if (FLargeImages) FLargeImages->RemoveFreeNotification(this);
  FLargeImages = value;
  // Asks the image list to report its own end; Notification then drops the pointer.
  if (FLargeImages) FLargeImages->FreeNotification(this);
  Rebuild();
}

void TListView::SetSmallImages(gfx::TImageList* value) {
  if (value == FSmallImages) return;
  if (FSmallImages) FSmallImages->RemoveFreeNotification(this);
  FSmallImages = value;
  if (FSmallImages) FSmallImages->FreeNotification(this);
  Rebuild();
}

void TListView::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != rtl::opRemove) return;
  // The icons on show are copies of the pictures, so they can stay until the next Rebuild.
  if (component == FLargeImages) FLargeImages = nullptr;
  if (component == FSmallImages) FSmallImages = nullptr;
}

void TListView::AddColumn(const String& caption, int width) {
  FColumns.push_back({caption, width});
  Rebuild();
}

void TListView::SetColumnCaption(int index, const String& caption) {
  // The caller must pass the index of an existing column.
  FColumns[size_t(index)].Caption = caption;
  Rebuild();
}

void TListView::ClearColumns() {
  FColumns.clear();
  Rebuild();
}

TListItem* TListView::Add() {
  FItems.push_back(std::make_unique<TListItem>(this));
  Rebuild();
  // The list owns the item. The pointer stays good while other items come and go, until this one
  // is deleted or the list cleared.
  return FItems.back().get();
}

void TListView::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // Read before the item is erased, and used afterwards just to tell that there was a selection.
  TListItem* old = Selected();
  if (FSelected == index) FSelected = -1;
  // Keeps the same item selected: with 3 selected, deleting 1 makes it 2. After the line above, -1
  // is not changed here.
  if (FSelected > index) --FSelected;
  FItems.erase(FItems.begin() + index);
  Rebuild();
  // The item is gone by now, so the handler gets null in its place.
  if (old && !Selected()) OnSelectItem(this, nullptr, false);
}

void TListView::Clear() {
  FItems.clear();
  FSelected = -1;
  Rebuild();
}

void TListView::BeginUpdate() { ++FUpdateCount; }

void TListView::EndUpdate() {
  // Calls nest: from 2 to 1 nothing happens, and from 1 to 0 the list is rebuilt once.
  if (--FUpdateCount == 0) Rebuild();
}

int TListView::IndexOf(const TListItem* item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item) return int(i);
  return -1;
}

TListItem* TListView::Selected() const {
  return FSelected >= 0 && FSelected < Count() ? Item(FSelected) : nullptr;
}

void TListView::SetSelected(TListItem* item) {
  // An item of another list is not found and gives -1, which clears the selection.
  const int row = item ? IndexOf(item) : -1;
  if (row == FSelected) return;
  {
    // With both widgets silent, the change is reported once, by the call at the end. While updates
    // are held the widgets may lack this row; FSelected still takes it and the later Rebuild shows
    // it.
    const QSignalBlocker a(FViews->Icons), b(FViews->Report);
    FViews->Icons->setCurrentRow(row);
    if (row < 0) FViews->Icons->clearSelection();
    FViews->Report->setCurrentItem(row >= 0 ? FViews->Report->topLevelItem(row) : nullptr);
    if (row < 0) FViews->Report->clearSelection();
  }
  CurrentRowChanged(row);
}

void TListView::CurrentRowChanged(int row) {
  if (FRebuilding || row == FSelected) return;
  TListItem* old = Selected();
  // Set before the events, so a handler that reads Selected sees the new item.
  FSelected = row;
  // The other view follows.
  {
    const QSignalBlocker a(FViews->Icons), b(FViews->Report);
    if (FViews->Icons->currentRow() != row) FViews->Icons->setCurrentRow(row);
    QTreeWidgetItem* item = row >= 0 ? FViews->Report->topLevelItem(row) : nullptr;
    if (FViews->Report->currentItem() != item) FViews->Report->setCurrentItem(item);
  }
  // Going from item 0 to item 2 raises the event for 0 with false, then for 2 with true. The
  // selection is read again in between, as the first handler may have changed it.
  if (old) OnSelectItem(this, old, false);
  if (TListItem* now = Selected()) OnSelectItem(this, now, true);
}

void TListView::ItemChanged(const TListItem*) { Rebuild(); }

void TListView::Rebuild() {
  if (FUpdateCount > 0) return;
  // Filling the widgets moves their current rows; this flag and the blockers keep that from
  // passing as a choice by the user.
  FRebuilding = true;
  QListWidget* icons = FViews->Icons;
  QTreeWidget* report = FViews->Report;
  const QSignalBlocker a(icons), b(report);
  icons->clear();
  report->clear();
  // The large pictures belong to vsIcon; the icon widget's other styles and the report use the
  // small ones.
  gfx::TImageList* large = FViewStyle == vsIcon ? FLargeImages : FSmallImages;
  if (large) icons->setIconSize(QSize(large->Width(), large->Height()));
  if (FSmallImages) report->setIconSize(QSize(FSmallImages->Width(), FSmallImages->Height()));
  // The tree needs a column for the captions even when none is defined; its header is then hidden.
  const int columns = std::max<int>(1, int(FColumns.size()));
  report->setColumnCount(columns);
  report->setHeaderHidden(FColumns.empty());
  QStringList headers;
  for (const TListColumn& c : FColumns) headers << c.Caption;
  if (!headers.isEmpty()) report->setHeaderLabels(headers);
  for (size_t i = 0; i < FColumns.size(); ++i) report->setColumnWidth(int(i), FColumns[i].Width);
  for (const auto& item : FItems) {
    icons->addItem(new QListWidgetItem(IconOf(large, item->ImageIndex()), item->Caption()));
    QStringList texts{item->Caption()};
    // The caption fills column 0, so sub-item 0 appears in column 1.
    texts << item->SubItems();
    auto* row = new QTreeWidgetItem(texts);
    row->setIcon(0, IconOf(FSmallImages, item->ImageIndex()));
    report->addTopLevelItem(row);
  }
  if (FSelected >= Count()) FSelected = -1;
  if (FSelected >= 0) {
    // Clearing the widgets lost their current rows, so the kept index is put back into both.
    icons->setCurrentRow(FSelected);
    report->setCurrentItem(report->topLevelItem(FSelected));
  }
  FRebuilding = false;
}

}  // namespace ui
