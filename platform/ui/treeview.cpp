#include "platform/ui/treeview.h"

#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <functional>

#include "platform/graphics/imglist.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"

namespace ui {

namespace {
QTreeWidget* Tree(const TControl* c) { return qobject_cast<QTreeWidget*>(c->Widget()); }
}  // namespace

// --------------------------------------------------------------- TTreeNode --

TTreeNode::TTreeNode(TTreeNodes* owner, QTreeWidgetItem* item) : FOwner(owner), FItem(item) {}

TTreeView* TTreeNode::TreeView() const { return FOwner->Owner(); }
String TTreeNode::Text() const { return FItem->text(0); }
void TTreeNode::SetText(const String& value) { FItem->setText(0, value); }

void TTreeNode::SetImageIndex(int value) {
  FImageIndex = value;
  UpdateIcon(Selected());
}

void TTreeNode::SetSelectedIndex(int value) {
  FSelectedIndex = value;
  UpdateIcon(Selected());
}

void TTreeNode::UpdateIcon(bool selected) {
  const gfx::TImageList* images = TreeView()->Images();
  gfx::TBitmap picture;
  const int index = selected && FSelectedIndex >= 0 ? FSelectedIndex : FImageIndex;
  if (images && images->GetBitmap(index, picture))
    FItem->setIcon(0, QIcon(QPixmap::fromImage(picture.Image())));
  else
    FItem->setIcon(0, QIcon());
}

TTreeNode* TTreeNode::Parent() const { return FOwner->NodeOf(FItem->parent()); }
int TTreeNode::Count() const { return FItem->childCount(); }

TTreeNode* TTreeNode::Item(int index) const {
  if (index < 0 || index >= Count())
    throw rtl::EListError(QStringLiteral("Tree node index out of bounds (%1)").arg(index));
  return FOwner->NodeOf(FItem->child(index));
}

namespace {
QTreeWidgetItem* SiblingAt(QTreeWidgetItem* item, int offset) {
  if (QTreeWidgetItem* parent = item->parent()) {
    const int i = parent->indexOfChild(item) + offset;
    return i >= 0 && i < parent->childCount() ? parent->child(i) : nullptr;
  }
  QTreeWidget* tree = item->treeWidget();
  const int i = tree->indexOfTopLevelItem(item) + offset;
  return i >= 0 && i < tree->topLevelItemCount() ? tree->topLevelItem(i) : nullptr;
}
}  // namespace

TTreeNode* TTreeNode::GetNextSibling() const { return FOwner->NodeOf(SiblingAt(FItem, 1)); }
TTreeNode* TTreeNode::GetPrevSibling() const { return FOwner->NodeOf(SiblingAt(FItem, -1)); }

int TTreeNode::Index() const {
  if (QTreeWidgetItem* parent = FItem->parent()) return parent->indexOfChild(FItem);
  return FItem->treeWidget()->indexOfTopLevelItem(FItem);
}

int TTreeNode::Level() const {
  int level = 0;
  for (QTreeWidgetItem* p = FItem->parent(); p; p = p->parent()) ++level;
  return level;
}

bool TTreeNode::Expanded() const { return FItem->isExpanded(); }
void TTreeNode::SetExpanded(bool value) { FItem->setExpanded(value); }

void TTreeNode::Expand(bool recurse) {
  SetExpanded(true);
  if (recurse)
    for (int i = 0; i < Count(); ++i) Item(i)->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
  SetExpanded(false);
  if (recurse)
    for (int i = 0; i < Count(); ++i) Item(i)->Collapse(true);
}

bool TTreeNode::Selected() const { return FItem->treeWidget()->currentItem() == FItem; }

void TTreeNode::SetSelected(bool value) {
  if (value)
    TreeView()->SetSelected(this);
  else if (Selected())
    TreeView()->SetSelected(nullptr);
}

void TTreeNode::MakeVisible() { FItem->treeWidget()->scrollToItem(FItem); }
void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::DeleteChildren() {
  while (Count() > 0) Item(Count() - 1)->Delete();
}

// -------------------------------------------------------------- TTreeNodes --

TTreeNodes::TTreeNodes(TTreeView* view) : FView(view) {}
TTreeNodes::~TTreeNodes() = default;

TTreeNode* TTreeNodes::NodeOf(const QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  auto it = FNodes.find(item);
  return it == FNodes.end() ? nullptr : it->second.get();
}

int TTreeNodes::Count() const { return int(FNodes.size()); }

TTreeNode* TTreeNodes::Item(int index) const {
  QTreeWidget* tree = Tree(FView);
  int n = 0;
  QTreeWidgetItem* found = nullptr;
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
    if (found) return;
    if (n++ == index) {
      found = item;
      return;
    }
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
  };
  for (int i = 0; tree && i < tree->topLevelItemCount() && !found; ++i) walk(tree->topLevelItem(i));
  if (!found)
    throw rtl::EListError(QStringLiteral("Tree node index out of bounds (%1)").arg(index));
  return NodeOf(found);
}

TTreeNode* TTreeNodes::GetFirstNode() const {
  QTreeWidget* tree = Tree(FView);
  return tree && tree->topLevelItemCount() > 0 ? NodeOf(tree->topLevelItem(0)) : nullptr;
}

TTreeNode* TTreeNodes::Make(QTreeWidgetItem* item, const String& text, void* data) {
  item->setText(0, text);
  auto node = std::make_unique<TTreeNode>(this, item);
  node->SetData(data);
  TTreeNode* result = node.get();
  FNodes.emplace(item, std::move(node));
  return result;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const String& text) {
  return AddObject(sibling, text, nullptr);
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const String& text, void* data) {
  return AddChildObject(sibling ? sibling->Parent() : nullptr, text, data);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const String& text) {
  return AddChildObject(parent, text, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const String& text, void* data) {
  QTreeWidget* tree = Tree(FView);
  const QSignalBlocker block(tree);
  auto* item = new QTreeWidgetItem();
  if (parent)
    parent->FItem->addChild(item);
  else
    tree->addTopLevelItem(item);
  return Make(item, text, data);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const String& text) {
  if (!sibling) return Add(nullptr, text);
  QTreeWidget* tree = Tree(FView);
  const QSignalBlocker block(tree);
  auto* item = new QTreeWidgetItem();
  if (QTreeWidgetItem* parent = sibling->FItem->parent())
    parent->insertChild(parent->indexOfChild(sibling->FItem), item);
  else
    tree->insertTopLevelItem(tree->indexOfTopLevelItem(sibling->FItem), item);
  return Make(item, text, nullptr);
}

void TTreeNodes::Forget(QTreeWidgetItem* item) {
  for (int i = 0; i < item->childCount(); ++i) Forget(item->child(i));
  FNodes.erase(item);
}

void TTreeNodes::Delete(TTreeNode* node) {
  if (!node) return;
  QTreeWidgetItem* item = node->FItem;
  QTreeWidget* tree = Tree(FView);
  // Deleting the selected node selects another one, which the tree reports.
  const bool wasSelected = tree && tree->currentItem() == item;
  {
    const QSignalBlocker block(tree);
    Forget(item);
    delete item;
  }
  if (wasSelected) FView->CurrentChanged(tree->currentItem(), nullptr);
}

void TTreeNodes::Clear() {
  QTreeWidget* tree = Tree(FView);
  if (!tree) return;
  const bool hadSelection = tree->currentItem() != nullptr;
  {
    const QSignalBlocker block(tree);
    tree->clear();
    FNodes.clear();
  }
  if (hadSelection) FView->CurrentChanged(nullptr, nullptr);
}

void TTreeNodes::BeginUpdate() {
  if (FUpdateCount++ == 0)
    if (QTreeWidget* tree = Tree(FView)) tree->setUpdatesEnabled(false);
}

void TTreeNodes::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0)
    if (QTreeWidget* tree = Tree(FView)) tree->setUpdatesEnabled(true);
}

// --------------------------------------------------------------- TTreeView --

RTL_CLASS_INFO(TTreeView, TWinControl)
void TTreeView::DescribeClass(rtl::TClassBuilder<TTreeView>& c) {
  c.Property("AutoExpand", &TTreeView::AutoExpand, &TTreeView::SetAutoExpand).Default(false);
  c.Property("HideSelection", &TTreeView::HideSelection, &TTreeView::SetHideSelection)
      .Default(true);
  c.Property("Images", &TTreeView::Images, &TTreeView::SetImages);
  c.Property("ReadOnly", &TTreeView::ReadOnly, &TTreeView::SetReadOnly).Default(false);
  c.Property("RowSelect", &TTreeView::RowSelect, &TTreeView::SetRowSelect).Default(false);
  c.Property("ShowButtons", &TTreeView::ShowButtons, &TTreeView::SetShowButtons).Default(true);
  c.Property("ShowLines", &TTreeView::ShowLines, &TTreeView::SetShowLines).Default(true);
  c.Property("ShowRoot", &TTreeView::ShowRoot, &TTreeView::SetShowRoot).Default(true);
  c.Property("OnChange", &TTreeView::OnChange);
  c.Property("OnCollapsed", &TTreeView::OnCollapsed);
  c.Property("OnExpanded", &TTreeView::OnExpanded);
}

TTreeView::TTreeView(rtl::TComponent* owner)
    : TWinControl(owner), FItems(std::make_unique<TTreeNodes>(this)) {
  SetBounds(0, 0, 121, 97);
  auto* w = new QTreeWidget();
  w->setHeaderHidden(true);
  w->setColumnCount(1);
  w->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QObject::connect(w, &QTreeWidget::currentItemChanged, w,
                   [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                     SafeCall([=, this] { CurrentChanged(current, previous); });
                   });
  QObject::connect(w, &QTreeWidget::itemExpanded, w, [this](QTreeWidgetItem* item) {
    SafeCall([=, this] { OnExpanded(this, FItems->NodeOf(item)); });
  });
  QObject::connect(w, &QTreeWidget::itemCollapsed, w, [this](QTreeWidgetItem* item) {
    SafeCall([=, this] { OnCollapsed(this, FItems->NodeOf(item)); });
  });
  SetWidget(w);
  SetColor(gfx::clWindow);
  SetTabStop(true);
}

TTreeView::~TTreeView() { SetImages(nullptr); }

void TTreeView::CurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  if (TTreeNode* old = FItems->NodeOf(previous)) old->UpdateIcon(false);
  TTreeNode* node = FItems->NodeOf(current);
  if (node) {
    node->UpdateIcon(true);
    if (FAutoExpand) node->SetExpanded(true);
  }
  OnChange(this, node);
}

TTreeNode* TTreeView::Selected() const {
  QTreeWidget* tree = Tree(this);
  return tree ? FItems->NodeOf(tree->currentItem()) : nullptr;
}

void TTreeView::SetSelected(TTreeNode* node) {
  if (QTreeWidget* tree = Tree(this)) {
    tree->setCurrentItem(node ? node->ItemWidget() : nullptr);
    if (!node) tree->clearSelection();
  }
}

void TTreeView::SetImages(gfx::TImageList* value) {
  if (value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (FImages) FImages->FreeNotification(this);
  for (int i = 0; i < FItems->Count(); ++i) {
    TTreeNode* node = FItems->Item(i);
    node->UpdateIcon(node->Selected());
  }
}

void TTreeView::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == rtl::opRemove && component == FImages) FImages = nullptr;
}

void TTreeView::SetShowRoot(bool value) {
  FShowRoot = value;
  if (QTreeWidget* tree = Tree(this)) tree->setRootIsDecorated(value && FShowButtons);
}

void TTreeView::SetShowButtons(bool value) {
  FShowButtons = value;
  SetShowRoot(FShowRoot);
}

void TTreeView::FullExpand() {
  if (QTreeWidget* tree = Tree(this)) tree->expandAll();
}

void TTreeView::FullCollapse() {
  if (QTreeWidget* tree = Tree(this)) tree->collapseAll();
}

TTreeNode* TTreeView::GetNodeAt(int x, int y) const {
  QTreeWidget* tree = Tree(this);
  if (!tree) return nullptr;
  return FItems->NodeOf(tree->itemAt(tree->viewport()->mapFrom(tree, QPoint(x, y))));
}

}  // namespace ui
