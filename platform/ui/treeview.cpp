/*
 * Gives a QTreeWidget the interface of a tree of node objects. The structure lives in the Qt
 * items: a node finds its parent, siblings and children there and turns them back into nodes
 * through NodeOf. The tree owns the items and the FNodes map owns the nodes, keyed by item, so the
 * two have to come and go together. What the user does arrives as Qt signals or as presses on the
 * viewport, passes the handlers that may refuse it and ends in the events. Code that changes items
 * blocks the tree's signals where a half-finished state must not be reported. FSelection holds
 * bare item pointers in the order the nodes were chosen.
 */
#include "platform/ui/treeview.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>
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
  // A negative SelectedIndex means no separate picture: with ImageIndex 2, a SelectedIndex of 5
  // shows 5 while selected, and -1 shows 2 in both states.
  const int index = selected && FSelectedIndex >= 0 ? FSelectedIndex : FImageIndex;
  if (images && images->GetBitmap(index, picture))
    FItem->setIcon(0, QIcon(QPixmap::fromImage(picture.Image())));
  else
    FItem->setIcon(0, QIcon());
}

// Null for a top-level node, since NodeOf passes a null item through.
TTreeNode* TTreeNode::Parent() const { return FOwner->NodeOf(FItem->parent()); }
int TTreeNode::Count() const { return FItem->childCount(); }

TTreeNode* TTreeNode::Item(int index) const {
  if (index < 0 || index >= Count())
    throw rtl::EListError(QStringLiteral("Tree node index out of bounds (%1)").arg(index));
  return FOwner->NodeOf(FItem->child(index));
}

namespace {
// Offset 1 gives the next sibling and -1 the one before, null past either end. A top-level item
// has no parent item, so its place is looked up in the tree itself.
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

// Steps depth first through the nodes, collapsed ones included: to the first child, else to the
// next sibling, else to the next sibling of the nearest ancestor that has one. With A holding A1
// and A2, and B after A, the order is A, A1, A2, B, then null.
TTreeNode* TTreeNode::GetNext() const {
  if (FItem->childCount() > 0) return FOwner->NodeOf(FItem->child(0));
  for (QTreeWidgetItem* item = FItem; item; item = item->parent())
    if (QTreeWidgetItem* next = SiblingAt(item, 1)) return FOwner->NodeOf(next);
  return nullptr;
}

// Counts the GetNext steps from the first node, so the time grows with the position. In the order
// A, A1, A2, B the result for B is 3, the same number TTreeNodes::Item takes.
int TTreeNode::AbsoluteIndex() const {
  int index = 0;
  for (TTreeNode* n = FOwner->GetFirstNode(); n && n != this; n = n->GetNext()) ++index;
  return index;
}
TTreeNode* TTreeNode::GetPrevSibling() const { return FOwner->NodeOf(SiblingAt(FItem, -1)); }

int TTreeNode::Index() const {
  if (QTreeWidgetItem* parent = FItem->parent()) return parent->indexOfChild(FItem);
  return FItem->treeWidget()->indexOfTopLevelItem(FItem);
}

// 0 for a top-level node, 1 for its children.
int TTreeNode::Level() const {
  int level = 0;
  for (QTreeWidgetItem* p = FItem->parent(); p; p = p->parent()) ++level;
  return level;
}

bool TTreeNode::Expanded() const { return FItem->isExpanded(); }
void TTreeNode::SetExpanded(bool value) { FItem->setExpanded(value); }

// The children are counted after the node has opened, so those that an OnExpanding handler adds at
// that moment are expanded too.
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

// Selected means current. With MultiSelect on, other nodes can be highlighted and still answer
// false here.
bool TTreeNode::Selected() const { return FItem->treeWidget()->currentItem() == FItem; }

void TTreeNode::SetSelected(bool value) {
  if (value)
    TreeView()->SetSelected(this);
  else if (Selected())
    TreeView()->SetSelected(nullptr);
}

void TTreeNode::MakeVisible() { FItem->treeWidget()->scrollToItem(FItem); }

// True shows the expand button on a node that has no children yet, so that an OnExpanding handler
// can supply them. False hides the button only while the node is childless.
void TTreeNode::SetHasChildren(bool value) {
  FItem->setChildIndicatorPolicy(value ? QTreeWidgetItem::ShowIndicator
                                       : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool TTreeNode::Bold() const { return FItem->font(0).bold(); }

void TTreeNode::SetBold(bool value) {
  QFont font = FItem->font(0);
  font.setBold(value);
  FItem->setFont(0, font);
}

void TTreeNode::EditText() {
  TTreeView* view = TreeView();
  if (view->ReadOnly()) return;
  bool allow = true;
  view->OnEditing(view, this, allow);
  if (!allow) return;
  view->FEditingText = Text();
  {
    // A change of flags is reported as itemChanged, just like a finished edit, so it is made with
    // the signals blocked. The item is editable only for this edit: ItemEdited takes the flag away
    // again.
    const QSignalBlocker block(FItem->treeWidget());
    FItem->setFlags(FItem->flags() | Qt::ItemIsEditable);
  }
  // Set after the flags and before the editor opens, because ItemEdited takes an itemChanged that
  // arrives while this is true for the end of the edit.
  view->FEditingNow = true;
  FItem->treeWidget()->editItem(FItem, 0);
}

// The node goes to the end of the new parent's children, or of the top level when `parent` is
// null. The item keeps its address, so FNodes, FSelection and the nodes below it stay valid.
void TTreeNode::MoveTo(TTreeNode* parent) {
  QTreeWidget* tree = FItem->treeWidget();
  // Taking out the current item makes Qt pick another one, which must not be reported in the
  // middle of the move.
  const QSignalBlocker block(tree);
  // Qt keeps the expanded state in the view and loses it when the item is taken out, so it is read
  // first and set again at the end.
  const bool expanded = FItem->isExpanded();
  QTreeWidgetItem* taken = FItem->parent()
                               ? FItem->parent()->takeChild(FItem->parent()->indexOfChild(FItem))
                               : tree->takeTopLevelItem(tree->indexOfTopLevelItem(FItem));
  if (!taken) return;
  if (parent)
    parent->FItem->addChild(taken);
  else
    tree->addTopLevelItem(taken);
  taken->setExpanded(expanded);
}
void TTreeNode::Delete() { FOwner->Delete(this); }

// Works from the last child back, so a deletion does not shift the ones still to go.
void TTreeNode::DeleteChildren() {
  while (Count() > 0) Item(Count() - 1)->Delete();
}

// -------------------------------------------------------------- TTreeNodes --

TTreeNodes::TTreeNodes(TTreeView* view) : FView(view) {}
TTreeNodes::~TTreeNodes() = default;

// Null for a null item and for one without a node, so results of Qt lookups can be passed in
// directly.
TTreeNode* TTreeNodes::NodeOf(const QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  auto it = FNodes.find(item);
  return it == FNodes.end() ? nullptr : it->second.get();
}

int TTreeNodes::Count() const { return int(FNodes.size()); }

// Walks the tree depth first and counts the nodes met, in the order GetNext follows; `found` ends
// the rest of the walk. Each call starts at the first node again. An index that is negative or too
// high matches nothing and throws.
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

// The map owns the node, so the pointer returned is good until Forget or Clear drops the entry.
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

// The sibling just tells the level: the new node goes to the end of it, not next to the sibling.
// Null means the top level.
TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const String& text, void* data) {
  return AddChildObject(sibling ? sibling->Parent() : nullptr, text, data);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const String& text) {
  return AddChildObject(parent, text, nullptr);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const String& text, void* data) {
  QTreeWidget* tree = Tree(FView);
  // The item enters the tree before Make gives it a node. With the signals on, a handler could be
  // called for an item NodeOf does not know yet.
  const QSignalBlocker block(tree);
  auto* item = new QTreeWidgetItem();
  if (parent)
    parent->FItem->addChild(item);
  else
    tree->addTopLevelItem(item);
  return Make(item, text, data);
}

// Puts the new node directly before the sibling; without one it goes to the end of the top level.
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

// Children go first, while the item still leads to them. Deleting an item in Qt deletes its whole
// subtree, so each of those items has to leave both FSelection and FNodes beforehand.
void TTreeNodes::Forget(QTreeWidgetItem* item) {
  for (int i = 0; i < item->childCount(); ++i) Forget(item->child(i));
  std::erase(FView->FSelection, item);
  FNodes.erase(item);
}

void TTreeNodes::Delete(TTreeNode* node) {
  if (!node) return;
  // Read before Forget, which destroys the node itself; `node` must not be used after that.
  QTreeWidgetItem* item = node->FItem;
  QTreeWidget* tree = Tree(FView);
  // Deleting the selected node selects another one, which the tree reports.
  const bool wasSelected = tree && tree->currentItem() == item;
  {
    const QSignalBlocker block(tree);
    Forget(item);
    delete item;
  }
  // Reported once the deletion is complete. The item that was current no longer exists, so null is
  // passed as the previous one.
  if (wasSelected) FView->CurrentChanged(tree->currentItem(), nullptr);
}

void TTreeNodes::Clear() {
  QTreeWidget* tree = Tree(FView);
  if (!tree) return;
  // Asked before the clearing, which leaves no current item to tell it by.
  const bool hadSelection = tree->currentItem() != nullptr;
  {
    const QSignalBlocker block(tree);
    tree->clear();
    FNodes.clear();
    FView->FSelection.clear();
  }
  // OnChange hears once, with no node, when the tree is already empty.
  if (hadSelection) FView->CurrentChanged(nullptr, nullptr);
}

// Calls may be nested: the outermost pair alone stops and restarts the painting.
void TTreeNodes::BeginUpdate() {
  if (FUpdateCount++ == 0)
    if (QTreeWidget* tree = Tree(FView)) tree->setUpdatesEnabled(false);
}

void TTreeNodes::EndUpdate() {
  // An EndUpdate without its BeginUpdate is ignored, as the count does not go below 0.
  if (FUpdateCount > 0 && --FUpdateCount == 0)
    if (QTreeWidget* tree = Tree(FView)) tree->setUpdatesEnabled(true);
}

// --------------------------------------------------------------- TTreeView --

// Presses on the tree's rows (they reach its viewport, not the tree) and
// the end of an in-place edit.
class TTreeViewportFilter : public QObject {
 public:
  TTreeViewportFilter(TTreeView* view, QObject* parent) : QObject(parent), FView(view) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress) return false;
    bool swallow = false;
    SafeCall([&] { swallow = FView->ViewportPress(static_cast<QMouseEvent*>(event)); });
    // True keeps the press from the tree, so Qt neither selects nor edits on it.
    return swallow;
  }

 private:
  TTreeView* FView;
};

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
  c.Property("MultiSelect", &TTreeView::MultiSelect, &TTreeView::SetMultiSelect).Default(false);
  c.Property("DragMode", &TTreeView::DragMode, &TTreeView::SetDragMode).Default(dmManual);
  c.Property("OnChange", &TTreeView::OnChange);
  c.Property("OnChanging", &TTreeView::OnChanging);
  c.Property("OnCollapsed", &TTreeView::OnCollapsed);
  c.Property("OnExpanded", &TTreeView::OnExpanded);
  c.Property("OnExpanding", &TTreeView::OnExpanding);
  c.Property("OnEditing", &TTreeView::OnEditing);
  c.Property("OnEdited", &TTreeView::OnEdited);
  c.Property("OnStartDrag", &TTreeView::OnStartDrag);
  c.Property("OnEndDrag", &TTreeView::OnEndDrag);
  c.Property("OnDragOver", &TTreeView::OnDragOver);
  c.Property("OnDragDrop", &TTreeView::OnDragDrop);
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
  QObject::connect(w, &QTreeWidget::itemExpanded, w, [this, w](QTreeWidgetItem* item) {
    SafeCall([=, this] {
      TTreeNode* node = FItems->NodeOf(item);
      bool allow = true;
      OnExpanding(this, node, allow);
      // Qt reports the expansion when it has already happened, so a refusal closes the node again.
      // The blocked signals keep OnCollapsed from hearing of a node that, for the program, was not
      // opened.
      if (!allow) {
        const QSignalBlocker block(w);
        item->setExpanded(false);
        return;
      }
      OnExpanded(this, node);
    });
  });
  QObject::connect(w, &QTreeWidget::itemSelectionChanged, w, [this] {
    SafeCall([this] {
      // FSelection is brought up to date first, so the handler already finds the new state in
      // Selections.
      SelectionChanged();
      OnSelectionChange(this);
    });
  });
  QObject::connect(w, &QTreeWidget::itemChanged, w, [this](QTreeWidgetItem* item, int) {
    SafeCall([=, this] { ItemEdited(item); });
  });
  QObject::connect(w, &QTreeWidget::itemDoubleClicked, w,
                   [this](QTreeWidgetItem*, int) { SafeCall([this] { OnDblClick(this); }); });
  // The tree is the filter's parent and frees it.
  w->viewport()->installEventFilter(new TTreeViewportFilter(this, w));
  QObject::connect(w, &QTreeWidget::itemCollapsed, w, [this](QTreeWidgetItem* item) {
    SafeCall([=, this] { OnCollapsed(this, FItems->NodeOf(item)); });
  });
  SetWidget(w);
  SetColor(gfx::clWindow);
  SetTabStop(true);
  ApplyEditTriggers();
}

// SetImages goes through the nodes to clear their icons, so it has to run while FItems and the
// tree are still there.
TTreeView::~TTreeView() { SetImages(nullptr); }

void TTreeView::CurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  // Set while a refused change is being undone, which must not ask the handlers again.
  if (FRevertingCurrent) return;
  TTreeNode* node = FItems->NodeOf(current);
  bool allow = true;
  // Going to no node at all is not asked about and cannot be refused.
  if (node && OnChanging) OnChanging(this, node, allow);
  if (!allow) {
    // The old node stays current (and selected) as if nothing happened.
    QTreeWidget* tree = Tree(this);
    FRevertingCurrent = true;
    {
      const QSignalBlocker block(tree);
      tree->setCurrentItem(previous);
    }
    FRevertingCurrent = false;
    // The blocked signals also held back itemSelectionChanged, so FSelection is matched to the
    // tree by hand.
    SelectionChanged();
    return;
  }
  if (TTreeNode* old = FItems->NodeOf(previous)) old->UpdateIcon(false);
  if (node) {
    node->UpdateIcon(true);
    // Opening the node goes through itemExpanded, so OnExpanding can still refuse it, and it
    // happens before OnChange.
    if (FAutoExpand) node->SetExpanded(true);
  }
  OnChange(this, node);
}

TTreeNode* TTreeView::Selected() const {
  QTreeWidget* tree = Tree(this);
  return tree ? FItems->NodeOf(tree->currentItem()) : nullptr;
}

// The signals stay on, so choosing another node in code runs OnChanging and OnChange as a click
// would.
void TTreeView::SetSelected(TTreeNode* node) {
  if (QTreeWidget* tree = Tree(this)) {
    tree->setCurrentItem(node ? node->ItemWidget() : nullptr);
    // The current item and the highlighted rows are separate states in Qt, so the highlight is
    // removed as well.
    if (!node) tree->clearSelection();
  }
}

// Keeps the order of choosing, which Qt's list of selected items does not give. Nodes still
// selected keep their places and new ones follow: if FSelection holds C and A, and the user drops
// C and adds B, the result is A, B.
void TTreeView::SelectionChanged() {
  QTreeWidget* tree = Tree(this);
  if (!tree) return;
  const QList<QTreeWidgetItem*> now = tree->selectedItems();
  std::vector<QTreeWidgetItem*> kept;
  for (QTreeWidgetItem* item : FSelection)
    if (now.contains(item)) kept.push_back(item);
  // Newly selected nodes join at the end, in the tree's order.
  for (TTreeNode* n = FItems->GetFirstNode(); n; n = n->GetNext())
    if (n->FItem->isSelected() && std::find(kept.begin(), kept.end(), n->FItem) == kept.end())
      kept.push_back(n->FItem);
  FSelection = std::move(kept);
}

TTreeNode* TTreeView::Selections(int index) const {
  if (index < 0 || index >= SelectionCount())
    throw rtl::EListError(QStringLiteral("Tree selection index out of bounds (%1)").arg(index));
  return FItems->NodeOf(FSelection[size_t(index)]);
}

void TTreeView::SetMultiSelect(bool value) {
  FMultiSelect = value;
  if (QTreeWidget* tree = Tree(this))
    tree->setSelectionMode(value ? QAbstractItemView::ExtendedSelection
                                 : QAbstractItemView::SingleSelection);
}

// Replaces the selection without any event. FSelection follows the order of `nodes`, leaving out
// nulls and repeats: B, A, B becomes B, A.
void TTreeView::Select(const std::vector<TTreeNode*>& nodes) {
  QTreeWidget* tree = Tree(this);
  if (!tree) return;
  {
    const QSignalBlocker block(tree);
    tree->clearSelection();
    for (TTreeNode* n : nodes)
      if (n) n->FItem->setSelected(true);
    // The last node becomes current. NoUpdate leaves the highlights set above alone; otherwise
    // making an item current could reduce the selection to it.
    if (!nodes.empty() && nodes.back())
      tree->setCurrentItem(nodes.back()->FItem, 0, QItemSelectionModel::NoUpdate);
  }
  FSelection.clear();
  for (TTreeNode* n : nodes)
    if (n && std::find(FSelection.begin(), FSelection.end(), n->FItem) == FSelection.end())
      FSelection.push_back(n->FItem);
  tree->viewport()->update();
}

// No event is raised, and the current item stays, so Selected can still return a node afterwards.
void TTreeView::ClearSelection() {
  QTreeWidget* tree = Tree(this);
  if (!tree) return;
  {
    const QSignalBlocker block(tree);
    tree->clearSelection();
  }
  FSelection.clear();
  tree->viewport()->update();
}

void TTreeView::SetReadOnly(bool value) {
  FReadOnly = value;
  ApplyEditTriggers();
}

// The triggers alone open no editor: an item is not editable by default, and gets the flag when
// OnEditing has agreed.
void TTreeView::ApplyEditTriggers() {
  if (QTreeWidget* tree = Tree(this))
    tree->setEditTriggers(FReadOnly ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::SelectedClicked);
}

bool TTreeView::IsEditing() const {
  QTreeWidget* tree = Tree(this);
  // FEditingNow is already set by a press that may yet open no editor, so a visible line edit in
  // the viewport is looked for as well.
  if (!tree || !FEditingNow) return false;
  for (QLineEdit* editor : tree->viewport()->findChildren<QLineEdit*>())
    if (editor->isVisible()) return true;
  return false;
}

void TTreeView::ItemEdited(QTreeWidgetItem* item) {
  TTreeNode* node = FItems->NodeOf(item);
  // Qt also sends itemChanged for icons, fonts and flags; FEditingNow picks out the end of an
  // edit.
  if (!node || !FEditingNow) return;
  // Cleared before the handler runs, so a change the handler makes to an item is not taken for
  // another edit.
  FEditingNow = false;
  String text = item->text(0);
  OnEdited(this, node, text);
  QTreeWidget* tree = Tree(this);
  const QSignalBlocker block(tree);
  item->setText(0, text);
  // Without the flag the next edit has to pass OnEditing again.
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

TTreeNode* TTreeView::TopItem() const {
  QTreeWidget* tree = Tree(this);
  // The point (1, 1) lies just inside the viewport, on its first visible row; an empty tree has no
  // item there.
  return tree ? FItems->NodeOf(tree->itemAt(1, 1)) : nullptr;
}

void TTreeView::SetTopItem(TTreeNode* node) {
  if (QTreeWidget* tree = Tree(this); tree && node)
    tree->scrollToItem(node->FItem, QAbstractItemView::PositionAtTop);
}

// Runs before the tree handles the press, so the current item is still the one from before it.
bool TTreeView::ViewportPress(QMouseEvent* event) {
  QTreeWidget* tree = Tree(this);
  QTreeWidgetItem* item = tree->itemAt(event->position().toPoint());
  // A press that would make another node current asks first; refused, the
  // press does nothing (neither selection nor drag).
  if (item && item != tree->currentItem() && OnChanging) {
    bool allow = true;
    OnChanging(this, FItems->NodeOf(item), allow);
    if (!allow) return true;
  }
  // A plain left press on the node that is already current starts an edit, so the first click on a
  // node selects it and a later one edits. A press with a modifier key, or with several nodes
  // selected, is left to the selection.
  if (!FReadOnly && item && event->button() == Qt::LeftButton &&
      event->modifiers() == Qt::NoModifier && item == tree->currentItem() &&
      FSelection.size() <= 1) {
    // A click on the current node edits it (the tree asks OnEditing first).
    if (TTreeNode* node = FItems->NodeOf(item); node && !IsEditing()) {
      bool allow = true;
      OnEditing(this, node, allow);
      if (!allow) return false;
      FEditingText = node->Text();
      {
        const QSignalBlocker block(tree);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
      }
      FEditingNow = true;
    }
  }
  if (FDragMode == dmAutomatic && item && event->button() == Qt::LeftButton) {
    const QPoint global = event->globalPosition().toPoint();
    FPressAt = gfx::Point(global.x(), global.y());
    // True just during this call, to make BeginDrag start from the press instead of the pointer's
    // present position.
    FHasPress = true;
    BeginDrag(false);
    FHasPress = false;
  }
  return false;
}

void TTreeView::BeginDrag(bool immediate, int threshold) {
  // From the press that starts it, else from where the pointer was last seen.
  const QPoint cursor = QCursor::pos();
  const gfx::TPoint from = FHasPress ? FPressAt : gfx::Point(cursor.x(), cursor.y());
  TDragManager::Instance().BeginDrag(
      this, from, immediate, threshold, [this] { OnStartDrag(this); },
      [this](TControl* target, gfx::TPoint p) { OnEndDrag(this, target, p.X, p.Y); });
}

void TTreeView::EndDrag(bool drop) {
  // The drag manager is shared, so a drag that another control started is left alone.
  if (TDragManager::Instance().Source() == this) TDragManager::Instance().EndDrag(drop);
}

bool TTreeView::Dragging() const {
  return TDragManager::Instance().Dragging() && TDragManager::Instance().Source() == this;
}

void TTreeView::WndProc(TMessage& message) {
  // A drag message answered here does not reach the base class; the rest go on to it.
  if (AnswerDragMessage(
          message,
          [this](rtl::TObject* source, int x, int y, TDragState state, bool& accept) {
            DragOver(source, x, y, state, accept);
          },
          [this](rtl::TObject* source, int x, int y) { DragDrop(source, x, y); }))
    return;
  TWinControl::WndProc(message);
}

void TTreeView::DragOver(rtl::TObject* source, int x, int y, TDragState state, bool& accept) {
  // Without a handler the drop is refused; with one the answer starts as true and the handler can
  // change it.
  accept = bool(OnDragOver);
  if (OnDragOver) OnDragOver(this, source, x, y, state, accept);
}

void TTreeView::DragDrop(rtl::TObject* source, int x, int y) { OnDragDrop(this, source, x, y); }

void TTreeView::SetImages(gfx::TImageList* value) {
  if (value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (FImages) FImages->FreeNotification(this);
  // The icons on the items are pictures made from the old list, so each has to be made again;
  // without a list they are cleared.
  for (int i = 0; i < FItems->Count(); ++i) {
    TTreeNode* node = FItems->Item(i);
    node->UpdateIcon(node->Selected());
  }
}

void TTreeView::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TWinControl::Notification(component, operation);
  // Only the pointer is dropped; icons already made stay on their nodes.
  if (operation == rtl::opRemove && component == FImages) FImages = nullptr;
}

void TTreeView::SetShowRoot(bool value) {
  FShowRoot = value;
  // Qt has one switch for the decoration of the top level, so it is on only when ShowRoot and
  // ShowButtons both are.
  if (QTreeWidget* tree = Tree(this)) tree->setRootIsDecorated(value && FShowButtons);
}

void TTreeView::SetShowButtons(bool value) {
  FShowButtons = value;
  // Applies the shared switch again with ShowRoot unchanged.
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
  // The point is relative to the control while itemAt counts from the viewport, which can lie
  // further in, behind a frame.
  return FItems->NodeOf(tree->itemAt(tree->viewport()->mapFrom(tree, QPoint(x, y))));
}

}  // namespace ui
