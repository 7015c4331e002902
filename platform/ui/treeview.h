// A tree of captioned nodes the user expands, collapses and selects.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/ui/controls.h"

class QTreeWidgetItem;

namespace gfx {
class TImageList;
}

namespace ui {

class TTreeNodes;
class TTreeView;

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

// Selecting a node, by the user or in code, fires OnChange with the node.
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
  void SetReadOnly(bool value) { FReadOnly = value; }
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

  TTVChangedEvent OnChange;
  TTVChangedEvent OnExpanded;
  TTVChangedEvent OnCollapsed;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  friend class TTreeNode;
  friend class TTreeNodes;
  void CurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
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
