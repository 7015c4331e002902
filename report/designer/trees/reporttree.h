// The designer's "Report Tree" tool window: the report's object tree
// (report, pages, bands, objects) whose selection follows the designer's
// selection both ways, and whose drag and drop moves objects onto another
// band or page.
#pragma once

#include <vector>

#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptCustomDesigner;
class TrptReport;

class TrptReportTreeForm : public TrptBaseForm {
  RTL_CLASS(TrptReportTreeForm)
 public:
  // `owner` is the designer, whose report and selection the tree shows.
  explicit TrptReportTreeForm(rtl::TComponent* owner);
  ~TrptReportTreeForm() override;

  // Rebuilds the tree from the report and selects the designer's selection.
  void UpdateItems();
  // Selects the nodes of the designer's selected objects.
  void UpdateSelection();
  void SetColor_(gfx::TColor value);
  // The tree shows the object pictures cut for the new resolution.
  void UpdateFormPPI(int newPPI) override;
  // The node that shows a component (nullptr for none).
  ui::TTreeNode* NodeOf(const TrptComponent* component) const;

  ui::TTreeView* Tree = nullptr;
  // The data page is left out (the designer restricts editing it).
  bool HideDataPage = false;
  // The user changed the selection in the tree or moved objects.
  ui::TNotifyEvent OnSelectionChanged;

 protected:
  void DoShow() override;

 private:
  void AddComponent(TrptComponent* component, ui::TTreeNode* parent);
  void TreeChange();
  void DragOver(rtl::TObject* source, int x, int y, bool& accept);
  void DragDrop(rtl::TObject* source, int x, int y);
  // Moves `node`'s component onto `target`'s component (a band or a report
  // page); true when it moved.
  bool MoveNode(ui::TTreeNode* node, ui::TTreeNode* target);
  int ImageOf(TrptComponent* component) const;

  std::vector<TrptComponent*> FComponents;
  std::vector<ui::TTreeNode*> FNodes;
  TrptCustomDesigner* FDesigner = nullptr;
  TrptReport* FReport = nullptr;
  bool FUpdating = false;
  std::vector<ui::TTreeNode*> FSelectedNodeList;
};

}  // namespace rpt
