// The report variables editor: categories and variables in a tree under one
// root, each variable's expression in a one-line editor beside a data tree
// whose names can be dropped or double-clicked into it, the whole list
// edited as text, and dictionary files loaded and saved. It works on a copy
// that replaces the report's variables only on OK.
#pragma once

#include <memory>

#include "platform/rtl/rtlfwd.h"
#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"
#include "report/widgets/baseform.h"

namespace rpt {

class TrptDataTreeForm;
class TrptReport;

class TrptVarEditorForm : public TrptBaseLoadSavePrefForm {
  RTL_CLASS(TrptVarEditorForm)
 public:
  TrptVarEditorForm(rtl::TComponent* owner, TrptReport* report);
  ~TrptVarEditorForm() override;

  // The working copy.
  TrptVariables* Variables() const { return FVariables.get(); }
  TrptDataTreeForm* DataTree() const { return FDataTree; }
  // Rebuilds the tree from the working copy.
  void BuildTree();

  // ---- commands
  void NewCategoryBClick(rtl::TObject* sender);
  void NewVarBClick(rtl::TObject* sender);
  void EditBClick(rtl::TObject* sender);
  void DeleteBClick(rtl::TObject* sender);
  void EditListBClick(rtl::TObject* sender);
  void LoadBClick(rtl::TObject* sender);
  void SaveBClick(rtl::TObject* sender);
  void OkBClick(rtl::TObject* sender);
  void CancelBClick(rtl::TObject* sender);
  // The working copy replaced by a dictionary file / written to one.
  void LoadDictionary(const String& fileName);
  void SaveDictionary(const String& fileName);
  // The list edited as text: one line per entry, a category without its
  // leading blank, a variable with one.
  void ListLines(rtl::TStrings& lines) const;
  void ApplyListLines(const rtl::TStrings& lines);
  // The data tree's name of its current node put in place of the
  // expression's selection.
  void InsertDataTreeName();

  // ---- tree events
  void VarTreeChanging(rtl::TObject* sender, ui::TTreeNode* node, bool& allowChange);
  void VarTreeChange(rtl::TObject* sender, ui::TTreeNode* node);
  void VarTreeEdited(rtl::TObject* sender, ui::TTreeNode* node, String& text);
  void VarTreeKeyDown(rtl::TObject* sender, rtl::Word& key, ui::TShiftState shift);
  void FormKeyDown(rtl::TObject* sender, rtl::Word& key, ui::TShiftState shift);
  void FormShow(rtl::TObject* sender);
  void FormHide(rtl::TObject* sender);
  void ExprMemoChange(rtl::TObject* sender);

  ui::TTreeView* VarTree = nullptr;
  ui::TToolBar* ToolBar = nullptr;
  ui::TToolButton* NewCategoryB = nullptr;
  ui::TToolButton* NewVarB = nullptr;
  ui::TToolButton* EditB = nullptr;
  ui::TToolButton* DeleteB = nullptr;
  ui::TToolButton* EditListB = nullptr;
  ui::TToolButton* LoadB = nullptr;
  ui::TToolButton* SaveB = nullptr;
  ui::TToolButton* CancelB = nullptr;
  ui::TToolButton* OkB = nullptr;
  ui::TPanel* ExprBox = nullptr;
  ui::TPanel* ExprPanel = nullptr;
  ui::TEdit* ExprMemo = nullptr;
  ui::TPanel* Panel = nullptr;
  ui::TSplitter* Splitter1 = nullptr;
  ui::TSplitter* Splitter2 = nullptr;

 protected:
  void UpdateResouces() override;
  void LoadFormPreferences(rtl::TCustomIniFile& storage) override;
  void SaveFormPreferences(rtl::TCustomIniFile& storage) override;

 private:
  ui::TTreeNode* Root() const;
  // A tree view of the editor's data tree.
  bool IsDataTreeSource(rtl::TObject* source) const;
  bool IsCategoryNode(const ui::TTreeNode* node) const;
  bool IsVariableNode(const ui::TTreeNode* node) const;
  void UpdateRootText();
  void UpdateButtons();
  // The expression stored into the variable of `node` when it was edited.
  void StoreExpression(ui::TTreeNode* node);
  // "<prefix><n>" for the smallest n from 1 not yet in the list.
  String UniqueName(const String& prefix) const;

  TrptReport* FReport;
  std::unique_ptr<TrptVariables> FVariables;
  TrptDataTreeForm* FDataTree = nullptr;
  bool FIsInheritedReport = false;
  bool FUpdating = false;
  bool FExprModified = false;
  // The node whose expression the editor shows.
  ui::TTreeNode* FShownNode = nullptr;
  // Variables shown under the root because the list has no category.
  bool FFlat = false;
};

}  // namespace rpt
