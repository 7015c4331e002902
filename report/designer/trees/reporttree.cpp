/*
 * Shows the report's objects as tree nodes, each node carrying its component as raw data.
 * UpdateItems clears everything and lets AddComponent walk the report from the top, filling the
 * tree and the parallel lists FComponents and FNodes, which NodeOf searches to get from a
 * component back to its node. UpdateSelection carries the designer's selection into the tree and
 * TreeChange carries the user's choice back; FUpdating is raised while code changes the tree, so
 * that the two do not answer each other. A drop goes through DragDrop to MoveNode, which moves the
 * node and the component together.
 */
#include "report/designer/trees/reporttree.h"

#include <algorithm>

#include "platform/graphics/imglist.h"
#include "platform/rtl/published.h"
#include "platform/ui/treeview.h"
#include "report/designer/customdesigner.h"
#include "report/designer/trees/datatree.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/datapage.h"
#include "report/model/dialogcomponent.h"
#include "report/model/dialogpage.h"
#include "report/model/registries.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

// Positions in the shared object pictures that the tree is given through SetImages; ImageOf uses
// them for the kinds it tests by class and asks the registry for the rest.
constexpr int kReportImage = 34, kReportPageImage = 35, kDialogPageImage = 36, kDataPageImage = 37,
              kBandImage = 40;

// The cast is unchecked and relies on AddComponent, which stores a TrptComponent as the data of
// each node it makes. A null node gives a null component, which IsDropTarget and MoveNode refuse.
TrptComponent* ComponentOf(ui::TTreeNode* node) {
  return node ? static_cast<TrptComponent*>(node->Data()) : nullptr;
}

bool IsDropTarget(TrptComponent* c) {
  return dynamic_cast<TrptBand*>(c) || dynamic_cast<TrptReportPage*>(c);
}

}  // namespace

RTL_CLASS_INFO(TrptReportTreeForm, TrptBaseForm)
void TrptReportTreeForm::DescribeClass(rtl::TClassBuilder<TrptReportTreeForm>&) {}

// The texts must be added before the caption is fetched, as text 2200 comes from that table. An
// owner that is not a designer leaves FDesigner and FReport null, and the tree then stays empty.
TrptReportTreeForm::TrptReportTreeForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  rptAddTreeStrings();
  FDesigner = dynamic_cast<TrptCustomDesigner*>(owner);
  FReport = FDesigner ? FDesigner->Report() : nullptr;
  SetFormStyle(ui::fsStayOnTop);
  SetBorderStyle(ui::bsSizeToolWin);
  SetBounds(0, 0, 220, 300);
  SetCaption(rptGetResources()->Get(QStringLiteral("2200")));
  Tree = new ui::TTreeView(this);
  Tree->SetName(QStringLiteral("Tree"));
  Tree->SetParent(this);
  Tree->SetAlign(ui::alClient);
  Tree->SetReadOnly(true);
  Tree->SetShowRoot(false);
  Tree->SetHideSelection(false);
  Tree->SetMultiSelect(true);
  Tree->SetDragMode(ui::dmAutomatic);
  Tree->SetImages(rptGetResources()->ObjectImages());
  Tree->OnSelectionChange = [this](rtl::TObject*) { TreeChange(); };
  Tree->OnDragOver = [this](rtl::TObject*, rtl::TObject* source, int x, int y, ui::TDragState,
                            bool& accept) { DragOver(source, x, y, accept); };
  Tree->OnDragDrop = [this](rtl::TObject*, rtl::TObject* source, int x, int y) {
    DragDrop(source, x, y);
  };
  EnsureCreated();
}

TrptReportTreeForm::~TrptReportTreeForm() = default;

// The tree is built anew at each showing, so changes made to the report while the window was
// hidden appear.
void TrptReportTreeForm::DoShow() {
  TrptBaseForm::DoShow();
  UpdateItems();
}

// The first matching class wins, so the order of the tests matters. Other objects are looked up in
// the registry by their exact class, not by a base class; one that is not registered gets -1.
int TrptReportTreeForm::ImageOf(TrptComponent* c) const {
  if (dynamic_cast<TrptReport*>(c)) return kReportImage;
  if (dynamic_cast<TrptDataPage*>(c)) return kDataPageImage;
  if (dynamic_cast<TrptDialogPage*>(c)) return kDialogPageImage;
  if (dynamic_cast<TrptReportPage*>(c)) return kReportPageImage;
  if (dynamic_cast<TrptBand*>(c)) return kBandImage;
  const TrptObjectCollection& palette = GetObjectRegistry();
  for (int i = 0; i < palette.Count(); ++i) {
    const TrptObjectItem* item = palette.GetObjectItem(i);
    if (item->ClassRef == c->ClassType()) return item->ButtonImageIndex;
  }
  return -1;
}

// Adds a component and then its children, depth first. The component and its node are pushed
// together, so the same index in FComponents and FNodes always means the same pair; NodeOf depends
// on that.
void TrptReportTreeForm::AddComponent(TrptComponent* c, ui::TTreeNode* parent) {
  const bool dataPage = dynamic_cast<TrptDataPage*>(c) != nullptr;
  // Returning here leaves out the page's whole subtree, since the children are reached only from
  // this call.
  if (dataPage && HideDataPage) return;
  const String text = dynamic_cast<TrptReport*>(c) ? QStringLiteral("Report") : c->Name();
  ui::TTreeNode* node = Tree->Items()->AddChildObject(parent, text, c);
  const int image = ImageOf(c);
  node->SetImageIndex(image);
  node->SetSelectedIndex(image);
  FComponents.push_back(c);
  FNodes.push_back(node);
  for (TrptComponent* child : c->Objects().List()) {
    // Directly below the data page only dialog components get nodes; other children are skipped
    // with all they contain.
    if (dataPage && !dynamic_cast<TrptDialogComponent*>(child)) continue;
    AddComponent(child, node);
  }
}

void TrptReportTreeForm::UpdateItems() {
  // Without the flag, a selection change reported during the rebuild would reach TreeChange, which
  // clears the designer's selection.
  FUpdating = true;
  Tree->Items()->BeginUpdate();
  Tree->Items()->Clear();
  // The lists hold plain pointers to the nodes just freed, so they must be emptied together with
  // the tree.
  FComponents.clear();
  FNodes.clear();
  FSelectedNodeList.clear();
  if (FReport) AddComponent(FReport, nullptr);
  Tree->FullExpand();
  Tree->Items()->EndUpdate();
  FUpdating = false;
  // Comes last because it needs the new nodes, and because it raises and lowers FUpdating itself.
  UpdateSelection();
}

ui::TTreeNode* TrptReportTreeForm::NodeOf(const TrptComponent* component) const {
  for (size_t i = 0; i < FComponents.size(); ++i)
    if (FComponents[i] == component) return FNodes[i];
  return nullptr;
}

void TrptReportTreeForm::UpdateSelection() {
  // With nothing selected in the designer, the tree keeps the selection it has.
  if (!FDesigner || FDesigner->SelectedObjects().Count() == 0) return;
  FUpdating = true;
  Tree->Items()->BeginUpdate();
  std::vector<ui::TTreeNode*> nodes;
  TrptSelectedObjectsList& selection = FDesigner->SelectedObjects();
  for (int i = 0; i < selection.Count(); ++i)
    if (ui::TTreeNode* node = NodeOf(dynamic_cast<TrptComponent*>(selection.Items(i))))
      nodes.push_back(node);
  Tree->Select(nodes);
  // Selected objects without a node were skipped above; the last one found is scrolled to the top
  // of the view.
  if (!nodes.empty()) Tree->SetTopItem(nodes.back());
  Tree->Items()->EndUpdate();
  FUpdating = false;
}

void TrptReportTreeForm::UpdateFormPPI(int newPPI) {
  TrptBaseForm::UpdateFormPPI(newPPI);
  if (Tree) Tree->SetImages(rptGetResources()->ObjectImages());
}

void TrptReportTreeForm::SetColor_(gfx::TColor value) {
  Tree->SetColor(value);
  UpdateItems();
}

void TrptReportTreeForm::TreeChange() {
  // FUpdating means that the change came from this class and not from the user, so the designer
  // already has it.
  if (FUpdating || !FDesigner) return;
  TrptSelectedObjectsList& selection = FDesigner->SelectedObjects();
  selection.Clear();
  FSelectedNodeList.clear();
  ui::TTreeNode* focused = Tree->Selected();
  if (!focused || !focused->Data()) return;
  if (Tree->SelectionCount() > 1) {
    for (int i = 0; i < Tree->SelectionCount(); ++i) {
      ui::TTreeNode* node = Tree->Selections(i);
      selection.Add(ComponentOf(node));
      FSelectedNodeList.push_back(node);
    }
  } else {
    selection.Add(ComponentOf(focused));
    FSelectedNodeList.push_back(focused);
  }
  OnSelectionChanged(this);
}

// ----------------------------------------------------------- drag and drop --

void TrptReportTreeForm::DragOver(rtl::TObject*, int x, int y, bool& accept) {
  accept = IsDropTarget(ComponentOf(Tree->GetNodeAt(x, y)));
}

bool TrptReportTreeForm::MoveNode(ui::TTreeNode* node, ui::TTreeNode* target) {
  TrptComponent* c = ComponentOf(node);
  TrptComponent* into = ComponentOf(target);
  if (!c || !into || c == into) return false;
  // Dialog components and objects whose style has csContained stay with their parent.
  if (dynamic_cast<TrptDialogComponent*>(c) || c->rpComponentStyle().Contains(csContained))
    return false;
  // An object is never put inside itself or one of its own children.
  for (TrptComponent* p = into; p; p = p->Parent())
    if (p == c) return false;
  node->MoveTo(target);
  // A component that already belongs to the target keeps its parent, yet its node has moved and
  // the result is still true.
  if (c->Parent() != into) c->SetParent(into);
  return true;
}

void TrptReportTreeForm::DragDrop(rtl::TObject* source, int x, int y) {
  // Only drags that began in this tree are taken.
  if (source != Tree) return;
  ui::TTreeNode* target = Tree->GetNodeAt(x, y);
  TrptComponent* into = ComponentOf(target);
  if (!IsDropTarget(into)) return;
  // The user's selection, in the order chosen (a drag may start on a node
  // before the tree reported its change).
  std::vector<ui::TTreeNode*> dragged;
  dragged.reserve(size_t(Tree->SelectionCount()));
  for (int i = 0; i < Tree->SelectionCount(); ++i) dragged.push_back(Tree->Selections(i));
  if (dragged.empty() && Tree->Selected()) dragged.push_back(Tree->Selected());
  bool moved = false;
  Tree->Items()->BeginUpdate();
  for (ui::TTreeNode* node : dragged) {
    TrptComponent* c = ComponentOf(node);
    if (!c) continue;
    if (dynamic_cast<TrptBand*>(c)) {
      if (c == into) continue;
      // A band hands its objects over and stays where it is.
      std::vector<ui::TTreeNode*> children;
      // The children are copied first because each move takes a node out of this one. Walking
      // three children by live index would move the first, then find the third at index 1 and miss
      // the second.
      children.reserve(size_t(node->Count()));
      for (int i = 0; i < node->Count(); ++i) children.push_back(node->Item(i));
      // MoveNode stands before the "||" so that it still runs for the remaining children after one
      // has moved.
      for (ui::TTreeNode* child : children) moved = MoveNode(child, target) || moved;
      continue;
    }
    moved = MoveNode(node, target) || moved;
  }
  Tree->Items()->EndUpdate();
  // The dragged nodes are selected again without TreeChange; the designer's selection is filled
  // from the same list below.
  FUpdating = true;
  Tree->Select(dragged);
  FUpdating = false;
  if (FDesigner) {
    TrptSelectedObjectsList& selection = FDesigner->SelectedObjects();
    selection.Clear();
    for (ui::TTreeNode* node : dragged) selection.Add(ComponentOf(node));
  }
  OnSelectionChanged(this);
  // A drop in which MoveNode refused every node leaves the report unmodified, though the selection
  // event above is still raised.
  if (moved && FDesigner) FDesigner->SetModified(true);
}

}  // namespace rpt
