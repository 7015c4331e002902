// The designer's "Data Tree" tool window: four tabbed trees listing what an
// expression may name: the report's datasets with their fields, the report
// variables with the system variables, the script functions by category
// and the script classes with their members. It is a drag source and a
// double-click source: its hosts (the designer window, the design surface,
// the code editor, the expression and variable editors) ask it for the text
// of the selected item and insert that themselves.
#pragma once

#include <memory>

#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"
#include "report/widgets/baseform.h"

namespace sc {
class TscXMLDocument;
class TscXMLItem;
}  // namespace sc

namespace rpt {

class TrptReport;

class TrptDataTreeForm : public TrptBaseForm {
  RTL_CLASS(TrptDataTreeForm)
 public:
  explicit TrptDataTreeForm(rtl::TComponent* owner);
  ~TrptDataTreeForm() override;

  TrptReport* Report() const { return FReport; }
  void SetReport(TrptReport* value) { FReport = value; }
  // Whether the data tree may select several nodes (while its tab shows).
  bool MultiSelectAllowed() const { return FMultiSelectAllowed; }
  void SetMultiSelectAllowed(bool value);

  // Rebuilds the data and variables trees.
  void UpdateItems();
  // The texts again in the language in force: the caption, the tabs, the
  // check boxes and the trees (the functions and classes trees are built
  // anew at their next showing).
  void LoadCaptions();
  // Shows a tab: 0 data, 1 variables, 2 functions, 3 classes (others are
  // ignored); the functions and classes trees are built on first showing.
  void ShowTab(int index);
  int GetActivePage() const;
  // The data tab shows.
  bool IsDataField() const { return GetActivePage() == 0; }
  // The insertion text of a selected item (the current node for -1 or an
  // index out of range): <alias."field">, <variable>, Copy(,,), ...; empty
  // when the item inserts nothing.
  String GetFieldName(int selectionIndex) const;
  // The dataset a selected node of the data tree carries (none elsewhere).
  TrptDataSet* GetDataSet(int selectionIndex) const;
  // On the data tab, the alias of the dataset whose node is selected.
  String ActiveDS() const;
  // The data tree's selected nodes on the data tab; 1 or 0 elsewhere.
  int GetSelectionCount() const;
  // Selects the node of the dataset the designer has selected alone.
  void UpdateSelection();
  // The multi-selection rule: only the data tree, while it shows.
  void CheclMultiSelection();
  void SetColor_(gfx::TColor value);
  // (tab, absolute index of the top node of its tree).
  gfx::TPoint GetLastPosition() const;
  void SetLastPosition(gfx::TPoint position);
  // Moves the tab set and the four panels into another window.
  void SetControlsParent(ui::TWinControl* parent);
  void UpdateSize();
  // The trees show the shared pictures cut for the new resolution.
  void UpdateFormPPI(int newPPI) override;

  // The tree a node belongs to is one of these four.
  ui::TTreeView* DataTree = nullptr;
  ui::TTreeView* VariablesTree = nullptr;
  ui::TTreeView* FunctionsTree = nullptr;
  ui::TTreeView* ClassesTree = nullptr;
  ui::TPanel* DataPn = nullptr;
  ui::TPanel* VariablesPn = nullptr;
  ui::TPanel* FunctionsPn = nullptr;
  ui::TPanel* ClassesPn = nullptr;
  ui::TPanel* CBPanel = nullptr;
  ui::TCheckBox* InsFieldCB = nullptr;
  ui::TCheckBox* InsCaptionCB = nullptr;
  ui::TCheckBox* SortCB = nullptr;
  ui::TScrollBox* NoDataPn = nullptr;
  ui::TLabel* NoDataL = nullptr;
  ui::TPanel* HintPanel = nullptr;
  ui::TLabel* FunctionNameL = nullptr;
  ui::TLabel* FunctionDescL = nullptr;
  ui::TTabSet* FTabs = nullptr;

 private:
  void BuildControls();
  void FillDataTree();
  void FillVariablesTree();
  void FillFunctionsTree();
  void FillClassesTree();
  // The collapsed dataset nodes of the data tree, each followed by ",".
  String CollapsedDataSets() const;
  void EnsureTypeTree();
  void ClassExpanding(ui::TTreeNode* node);
  void FunctionChanged(ui::TTreeNode* node);
  ui::TTreeView* ActiveTree() const;
  ui::TTreeNode* SelectedNode(int selectionIndex) const;
  ui::TTreeView* MakeTree(ui::TPanel* panel, const char* name);
  ui::TPanel* MakePanel(const char* name);

  std::unique_ptr<sc::TscXMLDocument> FXML;
  TrptReport* FReport = nullptr;
  bool FUpdating = false;
  bool FFirstTime = true;
  bool FMultiSelectAllowed = false;
  bool FFunctionsBuilt = false;
  bool FClassesBuilt = false;
};

// The resource texts of the data and report trees (once per process).
void rptAddTreeStrings();

}  // namespace rpt
