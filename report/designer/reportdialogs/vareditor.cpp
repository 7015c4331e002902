/*
 * Edits a report's variables and their categories on a copy that OkBClick assigns back. The tree
 * shows names only, so nearly every operation finds its entry in FVariables by node text; a
 * category is stored under its name with a leading blank, which the tree leaves out. The
 * expression box belongs to FShownNode, and a typed expression reaches the copy only through
 * StoreExpression, when the selection moves or before saving and OK. FUpdating marks changes made
 * by code, so the tree and memo handlers ignore them.
 */
#include "report/designer/reportdialogs/vareditor.h"

#include <QLineEdit>

#include "platform/rtl/custominifile.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/keys.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/treeview.h"
#include "report/designer/reportdialogs/dialogstrings.h"
#include "report/designer/reportdialogs/textlistdialog.h"
#include "report/designer/trees/datatree.h"
#include "report/engine/report.h"
#include "report/model/messageboxes.h"
#include "report/model/resources.h"
#include "report/model/variables.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

namespace {

// What a node of the tree stands for, kept in its data.
int RootMark = 0;
// The address is the mark, the value is never read. Variable nodes are created without data, and a
// node carrying neither mark counts as a variable.
int CategoryMark = 0;
constexpr int kFolderImage = 66;
constexpr int kVariableImage = 80;
constexpr rtl::Word kKeyF2 = ui::VK_F1 + 1;
// The data tree's position is kept for the program run.
gfx::TPoint LastDataTreePosition{0, 0};

}  // namespace

// Control and handler names have to agree with the stored form, which is matched by them. The data
// tree is created in the constructor and so has no entry.
RTL_CLASS_INFO(TrptVarEditorForm, TrptBaseLoadSavePrefForm)
void TrptVarEditorForm::DescribeClass(rtl::TClassBuilder<TrptVarEditorForm>& c) {
  using F = TrptVarEditorForm;
  c.Property("VarTree", &F::VarTree);
  c.Property("ToolBar", &F::ToolBar);
  c.Property("NewCategoryB", &F::NewCategoryB);
  c.Property("NewVarB", &F::NewVarB);
  c.Property("EditB", &F::EditB);
  c.Property("DeleteB", &F::DeleteB);
  c.Property("EditListB", &F::EditListB);
  c.Property("LoadB", &F::LoadB);
  c.Property("SaveB", &F::SaveB);
  c.Property("CancelB", &F::CancelB);
  c.Property("OkB", &F::OkB);
  c.Property("ExprBox", &F::ExprBox);
  c.Property("ExprPanel", &F::ExprPanel);
  c.Property("ExprMemo", &F::ExprMemo);
  c.Property("Panel", &F::Panel);
  c.Property("Splitter1", &F::Splitter1);
  c.Property("Splitter2", &F::Splitter2);
  c.Method("NewCategoryBClick", &F::NewCategoryBClick);
  c.Method("NewVarBClick", &F::NewVarBClick);
  c.Method("EditBClick", &F::EditBClick);
  c.Method("DeleteBClick", &F::DeleteBClick);
  c.Method("EditListBClick", &F::EditListBClick);
  c.Method("LoadBClick", &F::LoadBClick);
  c.Method("SaveBClick", &F::SaveBClick);
  c.Method("OkBClick", &F::OkBClick);
  c.Method("CancelBClick", &F::CancelBClick);
  c.Method("VarTreeChanging", &F::VarTreeChanging);
  c.Method("VarTreeChange", &F::VarTreeChange);
  c.Method("VarTreeEdited", &F::VarTreeEdited);
  c.Method("VarTreeKeyDown", &F::VarTreeKeyDown);
  c.Method("FormKeyDown", &F::FormKeyDown);
  c.Method("FormShow", &F::FormShow);
  c.Method("FormHide", &F::FormHide);
  c.Method("ExprMemoChange", &F::ExprMemoChange);
}

TrptVarEditorForm::TrptVarEditorForm(rtl::TComponent* owner, TrptReport* report)
    : TrptBaseLoadSavePrefForm(owner),
      FReport(report),
      FVariables(std::make_unique<TrptVariables>()) {
  rptAddReportDialogStrings();
  InitLibraryForm(this, QStringLiteral("TrptVarEditorForm"));
  // From here on the dialog reads and changes this copy; the report's own list is next touched in
  // OkBClick.
  FVariables->Assign(report->Variables());
  FIsInheritedReport = report->IsAncestor();
  gfx::TImageList* images = rptGetResources()->MainButtonImages();
  ToolBar->SetImages(images);
  VarTree->SetImages(images);
  // Owned by this form but shown inside Panel. IsDataTreeSource later recognises its trees by this
  // ownership.
  FDataTree = new TrptDataTreeForm(this);
  FDataTree->SetReport(report);
  FDataTree->SetControlsParent(Panel);
  FDataTree->HintPanel->SetHeight(64);
  FDataTree->UpdateItems();
  for (ui::TTreeView* tree : {FDataTree->DataTree, FDataTree->VariablesTree,
                              FDataTree->FunctionsTree, FDataTree->ClassesTree})
    if (tree) tree->OnDblClick = [this](rtl::TObject*) { InsertDataTreeName(); };
  // Names dragged from the data tree are taken by the expression while the
  // tree's current node gives one.
  ExprMemo->SetWindowProc([this, proc = ExprMemo->WindowProc()](ui::TMessage& message) {
    if (ui::AnswerDragMessage(
            message,
            [this](rtl::TObject* source, int, int, ui::TDragState, bool& accept) {
              // GetFieldName(-1) gives the name for the current node; an empty one means there is
              // nothing to insert, so the drop is refused.
              accept = IsDataTreeSource(source) && !FDataTree->GetFieldName(-1).isEmpty();
            },
            [this](rtl::TObject* source, int, int) {
              if (IsDataTreeSource(source)) InsertDataTreeName();
            }))
      return;
    proc(message);
  });
  UpdateResouces();
}

TrptVarEditorForm::~TrptVarEditorForm() = default;

void TrptVarEditorForm::UpdateResouces() {
  SetCaption(rptGetStr(QStringLiteral("2900")));
  const std::pair<ui::TToolButton*, const char*> buttons[] = {
      {NewCategoryB, "2901"}, {NewVarB, "2902"},   {EditB, "2903"},
      {DeleteB, "2904"},      {EditListB, "2905"}, {LoadB, "2906"},
      {SaveB, "2907"},        {CancelB, "2"},      {OkB, "1"}};
  for (auto [button, id] : buttons) {
    button->SetHint(rptGetStr(QString::fromLatin1(id)));
    button->SetCaption(button->Hint());
  }
  ExprPanel->SetCaption(QLatin1Char(' ') + rptGetStr(QStringLiteral("2908")));
}

// Sizes are stored for the base resolution and scaled to the current one. At a scale of 1.5 the
// default height 76 becomes 114 pixels; saving divides 114 by 1.5 and writes 76 again, so moving
// between screens does not change the stored value.
void TrptVarEditorForm::LoadFormPreferences(rtl::TCustomIniFile& storage) {
  TrptBaseLoadSavePrefForm::LoadFormPreferences(storage);
  const double scale = CurrentFormPPI() / double(rptBasePPI);
  const String section = GetFormSection();
  ExprBox->SetHeight(int(storage.ReadInteger(section, QStringLiteral("Split1Pos"), 76) * scale));
  Panel->SetWidth(int(storage.ReadInteger(section, QStringLiteral("Split2Pos"), 400) * scale));
}

void TrptVarEditorForm::SaveFormPreferences(rtl::TCustomIniFile& storage) {
  TrptBaseLoadSavePrefForm::SaveFormPreferences(storage);
  const double scale = CurrentFormPPI() / double(rptBasePPI);
  const String section = GetFormSection();
  // Rounded rather than cut, so a height does not shrink by a unit with each save.
  storage.WriteInteger(section, QStringLiteral("Split1Pos"),
                       int(std::lround(ExprBox->Height() / scale)));
  storage.WriteInteger(section, QStringLiteral("Split2Pos"),
                       int(std::lround(Panel->Width() / scale)));
}

void TrptVarEditorForm::FormShow(rtl::TObject*) {
  FDataTree->UpdateSize();
  // Building on show means the tree also starts afresh, with the root selected, when the form is
  // shown again.
  BuildTree();
  if (VarTree->CanFocus()) VarTree->SetFocus();
  FDataTree->SetLastPosition(LastDataTreePosition);
}

void TrptVarEditorForm::FormHide(rtl::TObject*) {
  // Kept outside the form, so the next editor opened in this run starts at the same place in the
  // data tree.
  LastDataTreePosition = FDataTree->GetLastPosition();
}

// ------------------------------------------------------------------ tree --

ui::TTreeNode* TrptVarEditorForm::Root() const { return VarTree->Items()->GetFirstNode(); }

bool TrptVarEditorForm::IsCategoryNode(const ui::TTreeNode* node) const {
  return node && node->Data() == &CategoryMark;
}

bool TrptVarEditorForm::IsVariableNode(const ui::TTreeNode* node) const {
  // Nothing but the two marks is excluded, so nodes added for variables need no data of their own.
  return node && node->Data() != &CategoryMark && node->Data() != &RootMark;
}

void TrptVarEditorForm::UpdateRootText() {
  if (ui::TTreeNode* root = Root())
    root->SetText(
        rptGetStr(root->Count() > 0 ? QStringLiteral("vaVar") : QStringLiteral("vaNoVar")));
}

void TrptVarEditorForm::BuildTree() {
  // Clearing and filling would otherwise raise selection events and run the handlers on half-built
  // nodes. FShownNode is dropped as well because Clear frees the node it points to.
  FUpdating = true;
  FShownNode = nullptr;
  ui::TTreeNodes* items = VarTree->Items();
  items->BeginUpdate();
  items->Clear();
  ui::TTreeNode* root = items->AddChildObject(nullptr, String(), &RootMark);
  root->SetImageIndex(kFolderImage);
  root->SetSelectedIndex(kFolderImage);
  auto addVariable = [](ui::TTreeNode* parent, const String& name) {
    ui::TTreeNode* node = parent->Owner()->AddChild(parent, name);
    node->SetImageIndex(kVariableImage);
    node->SetSelectedIndex(kVariableImage);
  };
  // Variables before the first category (a list without categories, as a
  // dictionary file may hold) show directly under the root.
  rtl::TStringList names;
  // An empty category name asks for the variables that belong to no category.
  FVariables->GetVariablesList(String(), names);
  for (int i = 0; i < names.Count(); ++i) addVariable(root, names.Get(i));
  rtl::TStringList categories;
  FVariables->GetCategoriesList(categories);
  for (int i = 0; i < categories.Count(); ++i) {
    ui::TTreeNode* node = items->AddChildObject(root, categories.Get(i), &CategoryMark);
    node->SetImageIndex(kFolderImage);
    node->SetSelectedIndex(kFolderImage);
    FVariables->GetVariablesList(categories.Get(i), names);
    for (int j = 0; j < names.Count(); ++j) addVariable(node, names.Get(j));
  }
  UpdateRootText();
  items->EndUpdate();
  VarTree->FullExpand();
  VarTree->SetTopItem(root);
  // The flag is lowered before the root is selected. VarTreeChange is still called directly, so
  // buttons and expression are refreshed even if selecting raises no event.
  FUpdating = false;
  VarTree->SetSelected(root);
  VarTreeChange(VarTree, root);
}

void TrptVarEditorForm::UpdateButtons() {
  LoadB->SetEnabled(!FIsInheritedReport);
  EditListB->SetEnabled(!FIsInheritedReport);
  ui::TTreeNode* node = VarTree->Selected();
  // On the root the edit and delete buttons keep their former state, which is why the commands
  // that use them test for the root themselves.
  if (!node || node == Root()) return;
  // Turns the node text into the stored name: a category shown as "Sales" is looked up as "
  // Sales", a variable as it stands.
  const String name = IsCategoryNode(node) ? QLatin1Char(' ') + node->Text() : node->Text();
  const int index = FVariables->IndexOf(name);
  if (index < 0) return;
  const bool own = !FVariables->Items(index)->IsInherited;
  EditB->SetEnabled(own);
  DeleteB->SetEnabled(own);
}

// Writes the memo text to the variable of the given node, found by the node's text, so it must run
// while the node exists and still matches the list. An untouched expression is not written, which
// spares a value that was not a string from becoming one.
void TrptVarEditorForm::StoreExpression(ui::TTreeNode* node) {
  if (!FExprModified || !IsVariableNode(node)) return;
  FVariables->SetVariables(node->Text(), rtl::Variant(ExprMemo->Text()));
  FExprModified = false;
}

void TrptVarEditorForm::VarTreeChanging(rtl::TObject*, ui::TTreeNode*, bool&) {
  if (FUpdating) return;
  // The tree tells the change once its new node is current: the node left
  // is the one shown last.
  StoreExpression(FShownNode);
}

void TrptVarEditorForm::VarTreeChange(rtl::TObject*, ui::TTreeNode* node) {
  if (FUpdating) return;
  // Remembered because the next VarTreeChanging has to store the text for this node, not for the
  // one then selected.
  FShownNode = node;
  UpdateButtons();
  // Filling the memo raises its change event; the flag stops ExprMemoChange from taking that for
  // typing.
  FUpdating = true;
  if (IsVariableNode(node))
    ExprMemo->SetText(rtl::VarToStr(FVariables->Variables(node->Text())));
  else
    ExprMemo->SetText(String());
  FUpdating = false;
  FExprModified = false;
}

void TrptVarEditorForm::ExprMemoChange(rtl::TObject*) {
  if (!FUpdating) FExprModified = true;
}

// -------------------------------------------------------------- commands --

String TrptVarEditorForm::UniqueName(const String& prefix) const {
  // Takes the first free number from 1: with "New Variable1" and "New Variable3" present the
  // result is "New Variable2".
  for (int n = 1;; ++n) {
    const String name = prefix + String::number(n);
    if (FVariables->IndexOf(name) < 0) return name;
  }
}

void TrptVarEditorForm::NewCategoryBClick(rtl::TObject*) {
  // The leading blank makes the entry a category, and the search for a free name includes it. The
  // tree gets the trimmed text.
  const String name = UniqueName(QStringLiteral(" New Category"));
  TrptVariable* item = FVariables->Add();
  item->SetName(name);
  item->SetValue(rtl::Variant(String()));
  ui::TTreeNode* node = VarTree->Items()->AddChildObject(Root(), rtl::Trim(name), &CategoryMark);
  node->SetImageIndex(kFolderImage);
  node->SetSelectedIndex(kFolderImage);
  Root()->Expand(false);
  UpdateRootText();
}

void TrptVarEditorForm::NewVarBClick(rtl::TObject*) {
  ui::TTreeNode* root = Root();
  // Under an empty root nothing is added; the Insert key creates a category in that case.
  if (!root || root->Count() == 0) return;
  ui::TTreeNode* selected = VarTree->Selected();
  ui::TTreeNode* target = nullptr;
  // The target is the selected category, or the one holding the selected variable. With the root
  // or an uncategorised variable selected, the loop takes the last category under the root.
  if (IsCategoryNode(selected))
    target = selected;
  else if (selected && selected != root && IsCategoryNode(selected->Parent()))
    target = selected->Parent();
  else
    for (int i = root->Count() - 1; i >= 0 && !target; --i)
      if (IsCategoryNode(root->Item(i))) target = root->Item(i);
  const String name = UniqueName(QStringLiteral("New Variable"));
  ui::TTreeNode* node = nullptr;
  if (target) {
    FVariables->AddVariable(target->Text(), name, rtl::Variant(String()));
    node = VarTree->Items()->AddChild(target, name);
    target->Expand(false);
  } else {
    // A list without categories: the variable joins the others under the
    // root.
    int at = 0;
    while (at < FVariables->Count() && !FVariables->Items(at)->IsCategory() &&
           !FVariables->Items(at)->Name().isEmpty())
      ++at;
    TrptVariable* item = FVariables->Insert(at);
    item->SetName(name);
    item->SetValue(rtl::Variant(String()));
    node = VarTree->Items()->AddChild(root, name);
  }
  node->SetImageIndex(kVariableImage);
  node->SetSelectedIndex(kVariableImage);
  UpdateRootText();
}

void TrptVarEditorForm::EditBClick(rtl::TObject*) {
  ui::TTreeNode* node = VarTree->Selected();
  if (node && node != Root() && EditB->Enabled()) node->EditText();
}

// Removes the entry from the list first, while the node's text can still name it, and the node
// afterwards.
void TrptVarEditorForm::DeleteBClick(rtl::TObject*) {
  ui::TTreeNode* node = VarTree->Selected();
  if (!node || node == Root() || !DeleteB->Enabled()) return;
  if (IsCategoryNode(node))
    FVariables->DeleteCategory(node->Text());
  else
    FVariables->DeleteVariable(node->Text());
  // Deleting the node moves the selection, and VarTreeChanging would then store the memo text for
  // a variable that is gone. The flag and the cleared FShownNode prevent this.
  FUpdating = true;
  FShownNode = nullptr;
  node->Delete();
  FUpdating = false;
  // An unsaved expression of the deleted variable is dropped, not carried over to the node
  // selected next.
  FExprModified = false;
  VarTreeChange(VarTree, VarTree->Selected());
  UpdateRootText();
}

// On return `text` is what the node will show, so a refused rename sets it back to the old name.
// The node still has its old text here, which is how the entry is found.
void TrptVarEditorForm::VarTreeEdited(rtl::TObject*, ui::TTreeNode* node, String& text) {
  const String old = node->Text();
  if (text == old || node == Root() || Root()->Count() == 0) return;
  if (!EditB->Enabled()) {
    text = old;
    return;
  }
  // Names are compared in stored form, so a category " Sales" and a variable "Sales" do not clash.
  const String prefix = IsCategoryNode(node) ? QStringLiteral(" ") : String();
  const int index = FVariables->IndexOf(prefix + old);
  if (FVariables->IndexOf(prefix + text) >= 0 || index < 0) {
    text = old;
    rptShowError(rptGetStr(QStringLiteral("vaDupName")));
    return;
  }
  // List and node must end up with the same name, since later lookups go by the node's text.
  FVariables->Items(index)->SetName(prefix + text);
}

// Writes the list as an outline in which the blank has the opposite meaning from the stored names:
// " Sales" becomes the line "Sales", and the variable "Total" becomes " Total".
void TrptVarEditorForm::ListLines(rtl::TStrings& lines) const {
  lines.Clear();
  for (int i = 0; i < FVariables->Count(); ++i) {
    const String& name = FVariables->Items(i)->Name();
    lines.Add(FVariables->Items(i)->IsCategory() ? name.mid(1) : QLatin1Char(' ') + name);
  }
}

// The reverse of ListLines: "Sales" is stored as " Sales" and " Total" as "Total", with at most
// 255 characters taken from the line. Values are carried over by name, so a moved variable keeps
// its expression while a renamed one starts empty.
void TrptVarEditorForm::ApplyListLines(const rtl::TStrings& lines) {
  // Built apart from FVariables because the old values are still being read from there; the swap
  // comes once all lines are done.
  TrptVariables list;
  for (int i = 0; i < lines.Count(); ++i) {
    const String line = lines.Get(i);
    if (rtl::Trim(line).isEmpty()) continue;
    const String name =
        line.startsWith(QLatin1Char(' ')) ? line.mid(1, 255) : QLatin1Char(' ') + line.left(255);
    const int old = FVariables->IndexOf(name);
    const rtl::Variant value = old >= 0 ? FVariables->Items(old)->Value() : rtl::Variant(String());
    // A repeated name is the earlier entry again.
    if (list.IndexOf(name) >= 0) continue;
    TrptVariable* item = list.Add();
    item->SetName(name);
    item->SetValue(value);
  }
  FVariables->Assign(&list);
  // The nodes mirror the old list, so the tree is built again from the new one.
  BuildTree();
}

void TrptVarEditorForm::EditListBClick(rtl::TObject*) {
  rtl::TStringList lines;
  ListLines(lines);
  if (rptEditTextList(this, rptGetStr(QStringLiteral("2905")), lines)) ApplyListLines(lines);
  // Runs after Cancel too. Leaving a variable this way lets VarTreeChanging store its pending
  // expression.
  VarTree->SetSelected(Root());
}

void TrptVarEditorForm::LoadDictionary(const String& fileName) {
  FVariables->LoadFromFile(fileName);
  BuildTree();
}

void TrptVarEditorForm::SaveDictionary(const String& fileName) {
  // The expression being typed is not yet in the list, so it is stored before the file is written.
  // That also clears the modified flag, and selecting the root then has nothing left to store.
  StoreExpression(FShownNode);
  VarTree->SetSelected(Root());
  FVariables->SaveToFile(fileName);
}

void TrptVarEditorForm::LoadBClick(rtl::TObject*) {
  ui::TOpenDialog dialog(nullptr);
  dialog.SetFilter(rptGetStr(QStringLiteral("2909")));
  dialog.SetDefaultExt(QStringLiteral("rd3"));
  if (dialog.Execute()) LoadDictionary(dialog.FileName());
}

void TrptVarEditorForm::SaveBClick(rtl::TObject*) {
  VarTree->SetSelected(Root());
  ui::TSaveDialog dialog(nullptr);
  dialog.SetFilter(rptGetStr(QStringLiteral("2910")));
  dialog.SetDefaultExt(QStringLiteral("rd3"));
  if (dialog.Execute()) SaveDictionary(dialog.FileName());
}

void TrptVarEditorForm::OkBClick(rtl::TObject*) {
  SetModalResult(ui::mrOk);
  // Has to come before the assignment below, or the last expression typed would be missing from
  // the report. Setting the modal result first does not interrupt this method.
  StoreExpression(FShownNode);
  VarTree->SetSelected(Root());
  FReport->Variables()->Assign(FVariables.get());
}

void TrptVarEditorForm::CancelBClick(rtl::TObject*) { SetModalResult(ui::mrCancel); }

bool TrptVarEditorForm::IsDataTreeSource(rtl::TObject* source) const {
  auto* tree = dynamic_cast<ui::TTreeView*>(source);
  // Drags from other trees, VarTree among them, are not accepted.
  return tree && tree->Owner() == FDataTree;
}

void TrptVarEditorForm::InsertDataTreeName() {
  const String name = FDataTree->GetFieldName(-1);
  if (name.isEmpty()) return;
  // QLineEdit inserts at the cursor and replaces selected text, so a name can be put into the
  // middle of an expression.
  if (auto* edit = qobject_cast<QLineEdit*>(ExprMemo->Widget())) edit->insert(name);
  // Marks the text for storing; StoreExpression still ignores it when the node shown is the root
  // or a category.
  FExprModified = true;
}

// ------------------------------------------------------------------- keys --

void TrptVarEditorForm::VarTreeKeyDown(rtl::TObject*, rtl::Word& key, ui::TShiftState) {
  // While a name is being edited, Enter and Delete belong to the in-place editor.
  if (VarTree->IsEditing()) return;
  switch (key) {
    case ui::VK_RETURN:
    case kKeyF2:
      EditBClick(this);
      break;
    case ui::VK_INSERT:
      // Insert adds a variable once the tree has entries; on an empty one it starts with a
      // category, because NewVarBClick would do nothing there.
      if (Root() && Root()->Count() > 0)
        NewVarBClick(this);
      else
        NewCategoryBClick(this);
      break;
    case ui::VK_DELETE:
      DeleteBClick(this);
      break;
    default:
      // Returns before the key is cleared, so keys not handled here, such as the arrows, still
      // reach the tree.
      return;
  }
  key = 0;
}

void TrptVarEditorForm::FormKeyDown(rtl::TObject*, rtl::Word& key, ui::TShiftState shift) {
  if (VarTree->IsEditing()) return;
  // Enter alone is left alone here, since in the tree it starts renaming; Ctrl+Enter confirms the
  // dialog.
  if (key == ui::VK_RETURN && shift.Contains(ui::ssCtrl)) {
    OkBClick(this);
    key = 0;
  } else if (key == ui::VK_ESCAPE) {
    CancelBClick(this);
    key = 0;
  }
}

}  // namespace rpt
