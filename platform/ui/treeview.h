// A tree of captioned nodes the user expands, collapses and selects.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "platform/ui/controls.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/uifwd.h"

class QMouseEvent;
class QTreeWidgetItem;

namespace ui {

// A node: its text, the data the program attaches, its pictures (ImageIndex
// normally, SelectedIndex while selected) and its children. The tree's
// Items own every node; Delete frees the node with its children.
class TTreeNode {
 public:
  TTreeNode(TTreeNodes* owner, QTreeWidgetItem* item);
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

  String Text() const;
  void SetText(const String& value);
  void* Data() const { return FData; }
  void SetData(void* value) { FData = value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int value);

  TTreeNode* Parent() const;
  int Count() const;
  TTreeNode* Item(int index) const;
  bool HasChildren() const { return Count() > 0; }
  TTreeNode* GetFirstChild() const { return Count() > 0 ? Item(0) : nullptr; }
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  // The next node in the tree's order (depth first), expanded or not.
  TTreeNode* GetNext() const;
  // Position in the tree's order (depth first), counting every node.
  int AbsoluteIndex() const;
  // Position among its siblings; depth below the top level (0).
  int Index() const;
  int Level() const;
  bool Expanded() const;
  void SetExpanded(bool value);
  void Expand(bool recurse);
  void Collapse(bool recurse);
  bool Selected() const;
  void SetSelected(bool value);
  void MakeVisible();
  // Shows an expand button without children yet: the tree's OnExpanding
  // fills them in when the node is first expanded.
  void SetHasChildren(bool value);
  // Drawn in a bold face.
  bool Bold() const;
  void SetBold(bool value);
  // Starts editing the text in place (see TTreeView::OnEditing).
  void EditText();
  // Moves the node with its children to the end of `parent`'s children
  // (the top level for nullptr); its data and pictures stay.
  void MoveTo(TTreeNode* parent);
  void Delete();
  void DeleteChildren();
  TTreeNodes* Owner() const { return FOwner; }
  TTreeView* TreeView() const;
  QTreeWidgetItem* ItemWidget() const { return FItem; }

 private:
  friend class TTreeView;
  friend class TTreeNodes;
  void UpdateIcon(bool selected);
  TTreeNodes* FOwner;
  QTreeWidgetItem* FItem;
  void* FData = nullptr;
  int FImageIndex = -1;
  int FSelectedIndex = -1;
};

// The nodes of a tree view. Count and Item walk every node in the order the
// tree shows them expanded (depth first).
class TTreeNodes {
 public:
  explicit TTreeNodes(TTreeView* view);
  ~TTreeNodes();
  TTreeNodes(const TTreeNodes&) = delete;
  TTreeNodes& operator=(const TTreeNodes&) = delete;

  int Count() const;
  TTreeNode* Item(int index) const;
  TTreeNode* GetFirstNode() const;
  // A node after the last sibling of `sibling` (a top-level node when
  // `sibling` is nullptr).
  TTreeNode* Add(TTreeNode* sibling, const String& text);
  TTreeNode* AddObject(TTreeNode* sibling, const String& text, void* data);
  // A node after the last child of `parent` (top level for nullptr).
  TTreeNode* AddChild(TTreeNode* parent, const String& text);
  TTreeNode* AddChildObject(TTreeNode* parent, const String& text, void* data);
  // A node just before `sibling` (at the end of the top level for nullptr).
  TTreeNode* Insert(TTreeNode* sibling, const String& text);
  void Delete(TTreeNode* node);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  TTreeView* Owner() const { return FView; }
  // The node of an item of the tree widget (nullptr for none).
  TTreeNode* NodeOf(const QTreeWidgetItem* item) const;

 private:
  TTreeNode* Make(QTreeWidgetItem* item, const String& text, void* data);
  void Forget(QTreeWidgetItem* item);
  TTreeView* FView;
  std::unordered_map<const QTreeWidgetItem*, std::unique_ptr<TTreeNode>> FNodes;
  int FUpdateCount = 0;
};

using TTVChangedEvent = rtl::TEvent<void(rtl::TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent =
    rtl::TEvent<void(rtl::TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVExpandingEvent =
    rtl::TEvent<void(rtl::TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVEditingEvent = rtl::TEvent<void(rtl::TObject* Sender, TTreeNode* Node, bool& AllowEdit)>;
using TTVEditedEvent = rtl::TEvent<void(rtl::TObject* Sender, TTreeNode* Node, String& S)>;

// Selecting a node, by the user or in code, fires OnChange with the node;
// OnChanging may refuse the new node first (the old one stays).
//
// With MultiSelect, Ctrl+click adds or removes a node and Shift+click
// selects a range; Selections lists the selected nodes in the order they
// were selected. Unless ReadOnly, F2 or a click on the selected node edits
// its text in place (OnEditing may refuse, OnEdited may change or refuse the
// new text by changing S or setting it back). OnExpanding runs before a node
// opens and may fill in its children. With DragMode dmAutomatic a left
// press on a node begins a drag once the pointer has moved past the drag
// threshold (TDragManager); the tree takes drops through OnDragOver and
// OnDragDrop.
class TTreeView : public TWinControl {
  RTL_CLASS(TTreeView)
 public:
  explicit TTreeView(rtl::TComponent* owner);
  ~TTreeView() override;

  TTreeNodes* Items() const { return FItems.get(); }
  TTreeNode* Selected() const;
  void SetSelected(TTreeNode* node);
  gfx::TImageList* Images() const { return FImages; }
  void SetImages(gfx::TImageList* value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool value);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool value) { FShowLines = value; }
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value) { FHideSelection = value; }
  bool AutoExpand() const { return FAutoExpand; }
  void SetAutoExpand(bool value) { FAutoExpand = value; }
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool value) { FRowSelect = value; }
  void FullExpand();
  void FullCollapse();
  // The node at a point of the control (nullptr: none).
  TTreeNode* GetNodeAt(int x, int y) const;
  // The first node shown at the top; setting it scrolls the tree.
  TTreeNode* TopItem() const;
  void SetTopItem(TTreeNode* node);

  // ---- selection of several nodes
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value);
  int SelectionCount() const { return int(FSelection.size()); }
  TTreeNode* Selections(int index) const;
  // Selects exactly `nodes`, in that order; the last becomes current.
  void Select(const std::vector<TTreeNode*>& nodes);
  void ClearSelection();

  // ---- editing in place
  bool IsEditing() const;

  // ---- dragging
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode value) { FDragMode = value; }
  // Begins a drag of the tree from the pointer's place (at once, or past
  // `threshold` pixels; the manager's threshold for a negative one).
  void BeginDrag(bool immediate, int threshold = -1);
  void EndDrag(bool drop);
  bool Dragging() const;

  TTVChangingEvent OnChanging;
  TTVChangedEvent OnChange;
  // The user changed which nodes are selected (after the tree has taken
  // the change; not for selections made in code).
  TNotifyEvent OnSelectionChange;
  TTVExpandingEvent OnExpanding;
  TTVChangedEvent OnExpanded;
  TTVChangedEvent OnCollapsed;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;
  TStartDragEvent OnStartDrag;
  TEndDragEvent OnEndDrag;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  void WndProc(TMessage& message) override;
  // The drag handlers; the defaults call OnDragOver (accepting when it is
  // assigned, unless it refuses) and OnDragDrop.
  virtual void DragOver(rtl::TObject* source, int x, int y, TDragState state, bool& accept);
  virtual void DragDrop(rtl::TObject* source, int x, int y);

 private:
  friend class TTreeNode;
  friend class TTreeNodes;
  friend class TTreeViewportFilter;
  void CurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void SelectionChanged();
  void ItemEdited(QTreeWidgetItem* item);
  void ApplyEditTriggers();
  // A press on the tree's viewport (viewport coordinates); true swallows it.
  bool ViewportPress(QMouseEvent* event);
  // The selection in the order it was made.
  std::vector<QTreeWidgetItem*> FSelection;
  bool FMultiSelect = false;
  TDragMode FDragMode = dmManual;
  // The text a node had when its editing began.
  String FEditingText;
  bool FRevertingCurrent = false;
  bool FEditingNow = false;
  // The press a drag starts from (screen).
  gfx::TPoint FPressAt{};
  bool FHasPress = false;
  std::unique_ptr<TTreeNodes> FItems;
  gfx::TImageList* FImages = nullptr;
  bool FReadOnly = false;
  bool FShowRoot = true;
  bool FShowLines = true;
  bool FShowButtons = true;
  bool FHideSelection = true;
  bool FAutoExpand = false;
  bool FRowSelect = false;
};

}  // namespace ui
