/*
 * Shows a report's dataset fields, variables, script functions and classes as four tabbed trees
 * and turns the selected node into the text to insert. The data and variables trees are filled by
 * UpdateItems, the functions and classes trees when their tab is first shown, both from one type
 * tree kept in FXML. Nodes carry plain pointers to datasets or XML items, which the query methods
 * cast back, so those objects must outlive the nodes. The tab order is shared by the captions,
 * ShowTab and ActiveTree and has to stay the same in each.
 */
#include "report/designer/trees/datatree.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "platform/rtl/objecthandle.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/tabset.h"
#include "platform/ui/treeview.h"
#include "report/designer/customdesigner.h"
#include "report/engine/report.h"
#include "report/model/dataset.h"
#include "report/model/reportdatasets.h"
#include "report/model/resources.h"
#include "report/model/variables.h"
#include "report/script/script.h"
#include "report/script/scriptxml.h"
#include "report/script/typetools.h"

namespace rpt {

namespace {

// Which dataset nodes were collapsed when the last designer's data tree
// went, each name followed by ",".
String& RememberedCollapsed() {
  // One string shared by all forms of the process: the destructor writes it and the first
  // FillDataTree of a later form reads it.
  static String text;
  return text;
}

String Res(const char* name) { return rptGetResources()->Get(QString::fromLatin1(name)); }

// Indexes into the MainButtonImages list that MakeTree gives to each tree.
constexpr int kDataRootImage = 53, kDataSetImage = 72, kFolderImage = 66, kVariableImage = 80,
              kFunctionImage = 52, kClassImage = 78, kPropertyImage = 73, kEventImage = 79,
              kMethodImage = 74;

int FieldImage(TrptFieldType type) {
  switch (type) {
    case fftNumeric:
      return 104;
    case fftString:
      return 102;
    case fftBoolean:
      return 107;
    case fftDateTime:
      return 106;
  }
  // Reached by a value outside the four cases, such as the -1 that FillDataTree passes for a field
  // whose type could not be read.
  return 54;
}

// Sets both indexes so that a node keeps its picture while it is selected.
void SetImage(ui::TTreeNode* node, int index) {
  node->SetImageIndex(index);
  node->SetSelectedIndex(index);
}

// The tabs' texts: data, variables, functions, classes.
const char* const kDataTreeTabTexts[] = {"2101", "2102", "2103", "2106"};

// Written without brackets; GetFieldName adds them, so Page# is inserted as <Page#>.
const char* const kSystemVariables[] = {"Date",       "Time",        "Page",       "Page#",
                                        "TotalPages", "TotalPages#", "Line",       "Line#",
                                        "CopyName#",  "TableRow",    "TableColumn"};

// The first word (a "function" or "procedure" keyword) taken away.
String WithoutFirstWord(const String& text) {
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  // "function Trim(S: String): String" becomes "Trim(S: String): String"; a text without a blank
  // is returned whole.
  return blank < 0 ? text : text.mid(blank + 1);
}

// The insertion text of a function leaf: one comma-separated slot per
// parameter, or the name of a function without parameters.
String FunctionInsertion(const String& t) {
  // An opening bracket counts as one parameter and each comma or semicolon as one more. "Copy(S:
  // String; From, Count: Integer): String" has one of each, so the count is 3.
  int count = t.contains(QLatin1Char('(')) ? 1 : 0;
  count += int(t.count(QLatin1Char(','))) + int(t.count(QLatin1Char(';')));
  if (count > 0) {
    const qsizetype open = t.indexOf(QLatin1Char('('));
    // A count of n needs n - 1 commas: 3 gives "Copy(,,)" and 1 gives "Trim()". The parameter
    // names and the result type are dropped.
    return t.left(open + 1) + String(count - 1, QLatin1Char(',')) + QLatin1Char(')');
  }
  // Without parameters the result type is cut off at the colon: "Now: TDateTime" gives "Now".
  const qsizetype colon = t.indexOf(QLatin1Char(':'));
  return (colon < 0 ? t : t.left(colon)).trimmed();
}

}  // namespace

RTL_CLASS_INFO(TrptDataTreeForm, TrptBaseForm)
void TrptDataTreeForm::DescribeClass(rtl::TClassBuilder<TrptDataTreeForm>&) {}

// The order matters: the strings are added before LoadCaptions looks texts up, and BuildControls
// has to create the tabs and check boxes that LoadCaptions writes to.
TrptDataTreeForm::TrptDataTreeForm(rtl::TComponent* owner)
    : TrptBaseForm(owner), FXML(std::make_unique<sc::TscXMLDocument>()) {
  rptAddTreeStrings();
  SetFormStyle(ui::fsStayOnTop);
  SetBorderStyle(ui::bsSizeToolWin);
  SetBounds(0, 0, 220, 400);
  BuildControls();
  LoadCaptions();
  EnsureCreated();
}

// Can run again after the texts in the string table have changed. Besides the captions it renews
// the trees, because their root and category texts come from the same table.
void TrptDataTreeForm::LoadCaptions() {
  SetCaption(Res("2100"));
  // Put replaces existing entries, so BuildControls must already have added one tab for each text.
  for (int i = 0; i < int(std::size(kDataTreeTabTexts)); ++i)
    FTabs->Tabs()->Put(i, Res(kDataTreeTabTexts[i]));
  InsFieldCB->SetCaption(Res("2104"));
  InsCaptionCB->SetCaption(Res("2105"));
  SortCB->SetCaption(Res("6004"));
  // A tree built before is built again: now when it shows, else when it
  // shows next.
  if (FFunctionsBuilt && FunctionsPn->Visible())
    FillFunctionsTree();
  else
    FFunctionsBuilt = false;
  if (FClassesBuilt && ClassesPn->Visible())
    FillClassesTree();
  else
    FClassesBuilt = false;
  // Until UpdateItems has run once there are no data or variable nodes to renew, and the
  // remembered collapsed list must stay unused for that first fill.
  if (!FFirstTime) UpdateItems();
}

TrptDataTreeForm::~TrptDataTreeForm() {
  // A designer's tree hands its collapsed datasets to the next one.
  if (dynamic_cast<TrptCustomDesigner*>(Owner()) && DataTree) {
    // The controls are owned by this form and still exist in this body, so the expanded state can
    // still be read from the nodes.
    const String collapsed = CollapsedDataSets();
    RememberedCollapsed() = collapsed;
  }
}

ui::TPanel* TrptDataTreeForm::MakePanel(const char* name) {
  auto* panel = new ui::TPanel(this);
  panel->SetName(QString::fromLatin1(name));
  panel->SetCaption(String());
  panel->SetBevelOuter(ui::bvNone);
  panel->SetParent(this);
  return panel;
}

// The form owns the tree while the panel is only its parent. Nodes cannot be renamed, which
// matters because GetFieldName builds its result from their texts, and automatic drag mode lets
// them be dragged out.
ui::TTreeView* TrptDataTreeForm::MakeTree(ui::TPanel* panel, const char* name) {
  auto* tree = new ui::TTreeView(this);
  tree->SetName(QString::fromLatin1(name));
  tree->SetParent(panel);
  tree->SetAlign(ui::alClient);
  tree->SetReadOnly(true);
  tree->SetShowLines(false);
  tree->SetShowRoot(false);
  tree->SetDragMode(ui::dmAutomatic);
  tree->SetImages(rptGetResources()->MainButtonImages());
  // Passes the form as the sender, so one handler serves the four trees and the no-data label
  // alike.
  tree->OnDblClick = [this](rtl::TObject*) { OnDblClick(this); };
  return tree;
}

void TrptDataTreeForm::BuildControls() {
  FTabs = new ui::TTabSet(this);
  FTabs->SetName(QStringLiteral("FTabs"));
  FTabs->SetParent(this);
  FTabs->SetSoftTop(true);
  FTabs->SetShrinkToFit(true);
  FTabs->SetTabPosition(ui::tpTop);
  FTabs->Font()->SetSize(8);
  // Empty placeholders, one for each page; LoadCaptions fills in the words.
  for (int i = 0; i < int(std::size(kDataTreeTabTexts)); ++i) FTabs->Tabs()->Add(String());
  FTabs->SetTabIndex(0);
  // Connected after the first SetTabIndex, because ShowTab touches panels and trees that are
  // created further down.
  FTabs->OnChange = [this](rtl::TObject*, int newTab, bool&) { ShowTab(newTab); };

  DataPn = MakePanel("DataPn");
  DataTree = MakeTree(DataPn, "DataTree");
  CBPanel = new ui::TPanel(this);
  CBPanel->SetName(QStringLiteral("CBPanel"));
  CBPanel->SetCaption(String());
  CBPanel->SetBevelOuter(ui::bvNone);
  CBPanel->SetParent(DataPn);
  CBPanel->SetAlign(ui::alBottom);
  CBPanel->SetHeight(60);
  // Starts hidden; while it is visible, UpdateSize takes its height off the room for the no-data
  // box.
  CBPanel->SetVisible(false);
  // The boxes are 18 high and placed at 2, 20 and 38, so they stack without gaps and end at 56
  // within the panel's 60.
  auto makeCheck = [this](const char* name, int top, bool checked) {
    auto* cb = new ui::TCheckBox(this);
    cb->SetName(QString::fromLatin1(name));
    cb->SetParent(CBPanel);
    cb->SetBounds(4, top, 200, 18);
    cb->SetChecked(checked);
    return cb;
  };
  InsFieldCB = makeCheck("InsFieldCB", 2, true);
  InsCaptionCB = makeCheck("InsCaptionCB", 20, false);
  SortCB = makeCheck("SortCB", 38, false);
  // Connected after the box has its initial state, so building the form does not fill the tree. A
  // click rebuilds it, and FillDataTree carries over which datasets were collapsed.
  SortCB->OnClick = [this](rtl::TObject*) { FillDataTree(); };
  NoDataPn = new ui::TScrollBox(this);
  NoDataPn->SetName(QStringLiteral("NoDataPn"));
  NoDataPn->SetParent(DataPn);
  NoDataPn->SetVisible(false);
  // Its words wrap: it scrolls down, never sideways.
  NoDataPn->HorzScrollBar()->SetVisible(false);
  NoDataL = new ui::TLabel(this);
  NoDataL->SetName(QStringLiteral("NoDataL"));
  NoDataL->SetParent(NoDataPn);
  NoDataL->SetAlignment(ui::taCenter);
  NoDataL->SetWordWrap(true);
  NoDataL->OnDblClick = [this](rtl::TObject*) { OnDblClick(this); };

  VariablesPn = MakePanel("VariablesPn");
  VariablesTree = MakeTree(VariablesPn, "VariablesTree");

  FunctionsPn = MakePanel("FunctionsPn");
  // Holds the declaration and the description that FunctionChanged writes for the selected
  // function.
  HintPanel = new ui::TPanel(this);
  HintPanel->SetName(QStringLiteral("HintPanel"));
  HintPanel->SetCaption(String());
  HintPanel->SetParent(FunctionsPn);
  HintPanel->SetAlign(ui::alBottom);
  HintPanel->SetHeight(80);
  FunctionNameL = new ui::TLabel(this);
  FunctionNameL->SetName(QStringLiteral("FunctionNameL"));
  FunctionNameL->SetParent(HintPanel);
  FunctionNameL->SetAlign(ui::alTop);
  FunctionNameL->SetColor(gfx::clInfoBk);
  FunctionNameL->SetWordWrap(true);
  FunctionNameL->SetCaption(String());
  FunctionDescL = new ui::TLabel(this);
  FunctionDescL->SetName(QStringLiteral("FunctionDescL"));
  FunctionDescL->SetParent(HintPanel);
  FunctionDescL->SetAlign(ui::alClient);
  FunctionDescL->SetWordWrap(true);
  FunctionDescL->SetCaption(String());
  auto* splitter = new ui::TSplitter(this);
  splitter->SetParent(FunctionsPn);
  splitter->SetAlign(ui::alBottom);
  FunctionsTree = MakeTree(FunctionsPn, "FunctionsTree");
  FunctionsTree->OnChange = [this](rtl::TObject*, ui::TTreeNode* node) { FunctionChanged(node); };

  ClassesPn = MakePanel("ClassesPn");
  ClassesTree = MakeTree(ClassesPn, "ClassesTree");
  // Members are added when a class is first expanded, not while the tree is filled.
  ClassesTree->OnExpanding = [this](rtl::TObject*, ui::TTreeNode* node, bool&) {
    ClassExpanding(node);
  };

  // Makes the first layout and connects the resize handler; ShowTab then hides the three pages
  // that are not active.
  SetControlsParent(this);
  ShowTab(0);
}

void TrptDataTreeForm::SetMultiSelectAllowed(bool value) {
  FMultiSelectAllowed = value;
  CheclMultiSelection();
}

// Lets a host place the tabs and pages in a panel of its own while this form goes on owning them.
// The parent's OnResize is assigned, so a handler it had before is replaced.
void TrptDataTreeForm::SetControlsParent(ui::TWinControl* parent) {
  FTabs->SetParent(parent);
  for (ui::TPanel* p : {DataPn, VariablesPn, FunctionsPn, ClassesPn}) p->SetParent(parent);
  // The parent may outlive this form (a dialog's panel keeps realigning
  // while the dialog frees its other controls): the handler finds the form
  // through its handle, and nothing once the form is going or gone.
  parent->OnResize = [handle = rtl::HandleOfObject(this)](rtl::TObject*) {
    if (auto* form = dynamic_cast<TrptDataTreeForm*>(rtl::ObjectOfHandle(handle)))
      form->UpdateSize();
  };
  UpdateSize();
}

// Fetches the image list again after the base class has taken the new resolution. The null check
// allows for a call before BuildControls has made the trees.
void TrptDataTreeForm::UpdateFormPPI(int newPPI) {
  TrptBaseForm::UpdateFormPPI(newPPI);
  for (ui::TTreeView* tree : {DataTree, VariablesTree, FunctionsTree, ClassesTree})
    if (tree) tree->SetImages(rptGetResources()->MainButtonImages());
}

// Lays out the tabs and pages by hand, since they may sit in a foreign parent. It has to run again
// whenever the parent's size, the no-data text or the visibility of the check box panel changes.
void TrptDataTreeForm::UpdateSize() {
  ui::TWinControl* parent = FTabs->Parent();
  if (!parent) return;
  // The font height can be negative, hence the absolute value: -11 gives tabs 19 high. The pages
  // then start at 18, one pixel under the tabs, and in a parent 400 high they get 382, ending
  // exactly at its bottom.
  const int tabsHeight = std::abs(FTabs->Font()->Height()) + 8;
  FTabs->SetBounds(0, 0, parent->ClientWidth(), tabsHeight);
  for (ui::TPanel* p : {DataPn, VariablesPn, FunctionsPn, ClassesPn})
    p->SetBounds(0, tabsHeight - 1, parent->ClientWidth(),
                 std::max(parent->ClientHeight() - tabsHeight + 1, 0));
  NoDataPn->SetBounds(10, 20, std::max(DataPn->Width() - 20, 0), NoDataPn->Height());
  // The words wrap within the box, which grows to hold them as far as the
  // panel has room (and scrolls beyond).
  NoDataL->SetBounds(0, 0, NoDataPn->ClientWidth(), NoDataL->Height());
  // With the width already set, auto-sizing gives the label the height of its wrapped words, which
  // is read below.
  NoDataL->SetAutoSize(true);
  const int frame = NoDataPn->Height() - NoDataPn->ClientHeight();
  // The 30 is the box's top offset of 20 plus 10 left free below. A page 382 high leaves 352, or
  // 292 with the 60 high check box panel showing.
  const int room = DataPn->ClientHeight() - 30 - (CBPanel->Visible() ? CBPanel->Height() : 0);
  // With room for 352 and a frame of 4, words 200 high give a box of 204, words 400 high give 352
  // and scroll, and words 50 high give the minimum of 140. The minimum also wins over a smaller
  // room.
  NoDataPn->SetHeight(std::max(140, std::min(NoDataL->Height() + frame, room)));
}

// ---------------------------------------------------------------- tabs --

int TrptDataTreeForm::GetActivePage() const { return FTabs->TabIndex(); }

// Gives null when no tab is selected, so callers test the result before using it.
ui::TTreeView* TrptDataTreeForm::ActiveTree() const {
  switch (GetActivePage()) {
    case 0:
      return DataTree;
    case 1:
      return VariablesTree;
    case 2:
      return FunctionsTree;
    case 3:
      return ClassesTree;
    default:
      return nullptr;
  }
}

void TrptDataTreeForm::ShowTab(int index) {
  // An index outside the tabs, such as one from a stored position, leaves the current page as it
  // is.
  if (index < 0 || index >= FTabs->Tabs()->Count()) return;
  FTabs->SetTabIndex(index);
  ui::TPanel* panels[] = {DataPn, VariablesPn, FunctionsPn, ClassesPn};
  for (int i = 0; i < 4; ++i) panels[i]->SetVisible(i == index);
  // Comes after the panels have been switched, because it reads whether DataPn is visible.
  CheclMultiSelection();
  // The flag is also cleared by LoadCaptions when the texts change while the page is hidden, so
  // the tree is then built again here.
  if (index == 2 && !FFunctionsBuilt) FillFunctionsTree();
  if (index == 3 && !FClassesBuilt) FillClassesTree();
}

// Only the data tree can select several nodes, and only while its page shows; the wish itself
// stays in FMultiSelectAllowed and is applied again at each tab change.
void TrptDataTreeForm::CheclMultiSelection() {
  DataTree->SetMultiSelect(DataPn->Visible() && FMultiSelectAllowed);
}

// ---------------------------------------------------------- data tree --

String TrptDataTreeForm::CollapsedDataSets() const {
  String list;
  ui::TTreeNode* root = DataTree->Items()->GetFirstNode();
  // Looks only at the direct children of the root, which are the datasets. With Customers and
  // Orders collapsed the result is "Customers,Orders,"; an empty tree gives an empty string.
  for (int i = 0; root && i < root->Count(); ++i)
    if (!root->Item(i)->Expanded()) list += root->Item(i)->Text() + QLatin1Char(',');
  return list;
}

void TrptDataTreeForm::UpdateItems() {
  FillDataTree();
  FillVariablesTree();
  // Cleared after the fill, because FillDataTree reads it to choose between the remembered list
  // and the state of its own tree.
  FFirstTime = false;
}

void TrptDataTreeForm::FillDataTree() {
  // Must be read before the nodes are cleared, since the expanded state exists nowhere else. The
  // first fill has no nodes of its own and takes what an earlier designer's tree left.
  const String collapsed = FFirstTime ? RememberedCollapsed() : CollapsedDataSets();
  FUpdating = true;
  DataTree->Items()->BeginUpdate();
  DataTree->Items()->Clear();
  rtl::TStringList dataSets;
  // Without a report the list stays empty and the no-data message is shown.
  if (FReport) FReport->GetDataSetList(dataSets);
  // Sorting is switched on after filling, and the dataset objects move along with their names.
  // When it is off, the report's own order is kept.
  dataSets.SetSorted(SortCB->Checked());
  if (dataSets.Count() == 0) {
    NoDataL->SetCaption(Res("dtNoData") + QStringLiteral("\r\n\r\n") + Res("dtNoData1"));
    NoDataPn->SetVisible(true);
    // The box has just become visible with new words, so its height must be worked out again.
    UpdateSize();
  } else {
    NoDataPn->SetVisible(false);
    ui::TTreeNode* root = DataTree->Items()->AddChild(nullptr, Res("dtData"));
    SetImage(root, kDataRootImage);
    root->SetBold(true);
    for (int i = 0; i < dataSets.Count(); ++i) {
      auto* ds = static_cast<TrptDataSet*>(dataSets.Objects(i));
      // Dataset nodes and their field nodes below carry the same dataset pointer. GetDataSet can
      // therefore answer for either, while ActiveDS needs further tests to tell them apart.
      ui::TTreeNode* dsNode = DataTree->Items()->AddChildObject(root, dataSets.Get(i), ds);
      SetImage(dsNode, kDataSetImage);
      rtl::TStringList fields;
      try {
        ds->GetFieldList(fields);
      } catch (...) {
        // The dataset shows the fields it gave before it failed.
      }
      fields.SetSorted(SortCB->Checked());
      for (int f = 0; f < fields.Count(); ++f) {
        ui::TTreeNode* fieldNode = DataTree->Items()->AddChildObject(dsNode, fields.Get(f), ds);
        TrptFieldType type = fftString;
        // A field whose type cannot be read is still listed; the -1 only leads FieldImage to its
        // fallback picture.
        try {
          type = ds->FieldType(fields.Get(f));
        } catch (...) {
          type = TrptFieldType(-1);
        }
        SetImage(fieldNode, FieldImage(type));
      }
      // Tested after the fields are in; a dataset that gave none stays in plain type.
      dsNode->SetBold(dsNode->Count() > 0);
    }
    // Opens the root alone. The loop then sets each dataset by itself, and a name not found in the
    // collapsed list is expanded.
    root->Expand(false);
    for (int i = 0; i < root->Count(); ++i)
      root->Item(i)->SetExpanded(!collapsed.contains(root->Item(i)->Text() + QLatin1Char(',')));
  }
  DataTree->Items()->EndUpdate();
  FUpdating = false;
}

void TrptDataTreeForm::FillVariablesTree() {
  VariablesTree->Items()->BeginUpdate();
  VariablesTree->Items()->Clear();
  ui::TTreeNode* root = VariablesTree->Items()->AddChild(nullptr, Res("dtVar"));
  SetImage(root, kFolderImage);
  // Without a report the tree still gets its root and the system variables.
  if (TrptVariables* vars = FReport ? FReport->Variables() : nullptr) {
    rtl::TStringList categories;
    vars->GetCategoriesList(categories);
    rtl::TStringList names;
    // Reads the shared names list at the time of the call, so GetVariablesList has to come first.
    // The nodes get no data pointer, and GetFieldName takes that as the sign to add angle
    // brackets.
    auto addVariables = [&](ui::TTreeNode* parent) {
      for (int i = 0; i < names.Count(); ++i)
        SetImage(VariablesTree->Items()->AddChild(parent, names.Get(i)), kVariableImage);
    };
    // Without categories the variables hang directly under the root.
    if (categories.Count() == 0) {
      vars->GetVariablesList(String(), names);
      addVariables(root);
    }
    for (int c = 0; c < categories.Count(); ++c) {
      ui::TTreeNode* cat = VariablesTree->Items()->AddChild(root, categories.Get(c));
      SetImage(cat, kFolderImage);
      vars->GetVariablesList(categories.Get(c), names);
      addVariables(cat);
      cat->SetBold(cat->Count() > 0);
    }
  }
  ui::TTreeNode* sys = VariablesTree->Items()->AddChild(root, Res("dtSysVar"));
  SetImage(sys, kFolderImage);
  for (const char* name : kSystemVariables)
    SetImage(VariablesTree->Items()->AddChild(sys, QString::fromLatin1(name)), kVariableImage);
  sys->SetBold(true);
  root->SetBold(true);
  VariablesTree->FullExpand();
  // Expanding everything can leave the view scrolled, so the root is put back at the top.
  VariablesTree->SetTopItem(root);
  VariablesTree->Items()->EndUpdate();
}

// ----------------------------------------------- functions and classes --

void TrptDataTreeForm::EnsureTypeTree() {
  // Both the functions and the classes tree call this, and whichever comes first builds the type
  // tree. Without a report or script it stays empty and a later call tries again.
  if (FXML->Root()->Count() > 0 || !FReport || !FReport->Script()) return;
  sc::BuildScriptTypeTree(FReport->Script(), FXML->Root(), false);
}

void TrptDataTreeForm::FillFunctionsTree() {
  EnsureTypeTree();
  FFunctionsBuilt = true;
  FunctionsTree->Items()->BeginUpdate();
  FunctionsTree->Items()->Clear();
  const int at = FXML->Root()->Find(QStringLiteral("Functions"));
  // When the type tree has no such branch, the view is left empty without a root.
  if (at >= 0) {
    ui::TTreeNode* root = FunctionsTree->Items()->AddChild(nullptr, Res("dtFunc"));
    SetImage(root, kFolderImage);
    root->SetBold(true);
    sc::TscXMLItem* functions = FXML->Root()->Items(at);
    // Categories hold their functions; any node whose text is "hidden"
    // goes with everything under it.
    std::function<void(sc::TscXMLItem*, ui::TTreeNode*)> add = [&](sc::TscXMLItem* item,
                                                                   ui::TTreeNode* parent) {
      for (int i = 0; i < item->Count(); ++i) {
        sc::TscXMLItem* child = item->Items(i);
        // An item without children is taken as a function and anything else as a category. A
        // function's text loses its leading keyword, while a category's text is a name to look up
        // in the string table.
        const bool leaf = child->Count() == 0;
        const String text = leaf ? WithoutFirstWord(child->Prop(QStringLiteral("text")))
                                 : rptGetResources()->Get(child->Prop(QStringLiteral("text")));
        if (text.compare(QLatin1String("hidden"), Qt::CaseInsensitive) == 0) continue;
        // Only functions carry their XML item; FunctionChanged needs it for the declaration and
        // description.
        ui::TTreeNode* node =
            FunctionsTree->Items()->AddChildObject(parent, text, leaf ? child : nullptr);
        SetImage(node, leaf ? kFunctionImage : kFolderImage);
        if (!leaf) {
          add(child, node);
          // Comes after the recursion, since only then is it known whether the category kept a
          // child; one whose entries were all hidden stays plain.
          node->SetBold(node->Count() > 0);
        }
      }
    };
    add(functions, root);
    root->Expand(false);
  }
  FunctionsTree->Items()->EndUpdate();
}

void TrptDataTreeForm::FillClassesTree() {
  EnsureTypeTree();
  FClassesBuilt = true;
  ClassesTree->Items()->BeginUpdate();
  ClassesTree->Items()->Clear();
  const int at = FXML->Root()->Find(QStringLiteral("Classes"));
  if (at >= 0) {
    ui::TTreeNode* root = ClassesTree->Items()->AddChild(nullptr, Res("2106"));
    SetImage(root, kFolderImage);
    root->SetBold(true);
    sc::TscXMLItem* classes = FXML->Root()->Items(at);
    for (int i = 0; i < classes->Count(); ++i) {
      sc::TscXMLItem* cls = classes->Items(i);
      // The data pointer marks a class whose members have not been loaded yet; ClassExpanding
      // clears it.
      ui::TTreeNode* node =
          ClassesTree->Items()->AddChildObject(root, cls->Prop(QStringLiteral("text")), cls);
      SetImage(node, kClassImage);
      // The placeholder gives the class a child, so that it can be expanded at all; the first
      // expansion replaces it with the members.
      ClassesTree->Items()->AddChild(node, QStringLiteral("more..."));
    }
    root->Expand(false);
  }
  ClassesTree->Items()->EndUpdate();
}

void TrptDataTreeForm::ClassExpanding(ui::TTreeNode* node) {
  // Level 1 holds the classes. A class without a data pointer already has its members and is left
  // as it is.
  if (!node || node->Level() != 1 || !node->Data()) return;
  auto* cls = static_cast<sc::TscXMLItem*>(node->Data());
  // Cleared so that a second expansion stops at the test above instead of building the members
  // again; cls keeps the item for this run.
  node->SetData(nullptr);
  ClassesTree->Items()->BeginUpdate();
  node->DeleteChildren();
  for (int i = 0; i < cls->Count(); ++i) {
    // The first word of the declaration picks the picture: "property Left: Integer" is shown as a
    // property, and a text starting with neither property nor event, such as "procedure Show", as
    // a method.
    const String text = cls->Items(i)->Prop(QStringLiteral("text"));
    ui::TTreeNode* member = ClassesTree->Items()->AddChild(node, text);
    SetImage(member, text.startsWith(QLatin1String("property")) ? kPropertyImage
                     : text.startsWith(QLatin1String("event"))  ? kEventImage
                                                                : kMethodImage);
  }
  ClassesTree->Items()->EndUpdate();
}

void TrptDataTreeForm::FunctionChanged(ui::TTreeNode* node) {
  // Categories carry no item, so selecting one, even an empty one, clears both labels.
  auto* item = node && node->Count() == 0 ? static_cast<sc::TscXMLItem*>(node->Data()) : nullptr;
  // Shows the full declaration with its keyword, which the tree node itself leaves out.
  FunctionNameL->SetCaption(item ? item->Prop(QStringLiteral("text")) : String());
  FunctionDescL->SetCaption(item ? rptGetResources()->Get(item->Prop(QStringLiteral("description")))
                                 : String());
}

// --------------------------------------------------------- what to insert --

ui::TTreeNode* TrptDataTreeForm::SelectedNode(int selectionIndex) const {
  ui::TTreeView* tree = ActiveTree();
  if (!tree) return nullptr;
  // An index within the selection picks that node; another value, such as -1, falls back to the
  // tree's single selected node.
  if (selectionIndex >= 0 && selectionIndex < tree->SelectionCount())
    return tree->Selections(selectionIndex);
  return tree->Selected();
}

// Builds the text to insert for the active page: a field Name of a dataset with alias Customers
// gives <Customers."Name">. A node with children, such as the root or a filled category, gives an
// empty string.
String TrptDataTreeForm::GetFieldName(int selectionIndex) const {
  ui::TTreeNode* node = SelectedNode(selectionIndex);
  if (!node || node->Count() > 0) return String();
  switch (GetActivePage()) {
    case 0: {
      auto* ds = static_cast<TrptDataSet*>(node->Data());
      if (!ds) return String();
      // The report's alias is preferred; the dataset's user name serves only when there is no
      // report.
      const String alias = FReport ? FReport->GetAlias(ds) : ds->UserName();
      return QLatin1Char('<') + alias + QStringLiteral(".\"") + node->Text() +
             QStringLiteral("\">");
    }
    case 1:
      return node->Data() ? node->Text() : QLatin1Char('<') + node->Text() + QLatin1Char('>');
    case 2:
      // The node's text already lacks the function or procedure keyword, as FunctionInsertion
      // expects.
      return FunctionInsertion(node->Text());
    default:
      return String();
  }
}

// Selecting a field gives the dataset it belongs to; the root carries no pointer and gives null.
TrptDataSet* TrptDataTreeForm::GetDataSet(int selectionIndex) const {
  if (GetActivePage() != 0) return nullptr;
  ui::TTreeNode* node = SelectedNode(selectionIndex);
  return node ? static_cast<TrptDataSet*>(node->Data()) : nullptr;
}

String TrptDataTreeForm::ActiveDS() const {
  if (GetActivePage() != 0) return String();
  ui::TTreeNode* node = DataTree->Selected();
  auto* ds = node ? static_cast<TrptDataSet*>(node->Data()) : nullptr;
  // Accepts only the dataset node itself: a field node shares the pointer but has no children, and
  // the node's text must also equal the user name.
  if (!ds || node->Count() == 0 || ds->UserName() != node->Text()) return String();
  return FReport ? FReport->GetAlias(ds) : ds->UserName();
}

// The pages other than data report at most one, as CheclMultiSelection switches only the data
// tree.
int TrptDataTreeForm::GetSelectionCount() const {
  if (GetActivePage() == 0) return DataTree->SelectionCount();
  ui::TTreeView* tree = ActiveTree();
  return tree && tree->Selected() ? 1 : 0;
}

// Brings the designer's selection into the data tree. The old selection is dropped first, so when
// the designer has several objects, none or something other than a dataset selected, no node stays
// selected.
void TrptDataTreeForm::UpdateSelection() {
  if (GetActivePage() != 0) return;
  DataTree->ClearSelection();
  auto* designer = dynamic_cast<TrptCustomDesigner*>(Owner());
  if (!designer || designer->SelectedObjects().Count() != 1) return;
  auto* ds = dynamic_cast<TrptDataSet*>(designer->SelectedObjects().Items(0));
  if (!ds) return;
  // The walk meets a parent before its children, so the first node with this pointer is the
  // dataset and not one of its fields.
  for (ui::TTreeNode* n = DataTree->Items()->GetFirstNode(); n; n = n->GetNext())
    if (n->Data() == ds) {
      DataTree->Select({n});
      return;
    }
}

void TrptDataTreeForm::SetColor_(gfx::TColor value) {
  for (ui::TTreeView* tree : {DataTree, VariablesTree, FunctionsTree, ClassesTree})
    tree->SetColor(value);
}

// Packs the view into a point: X is the page and Y the absolute index of the topmost node, or 0
// for an empty tree. SetLastPosition reads it back in the same way.
gfx::TPoint TrptDataTreeForm::GetLastPosition() const {
  ui::TTreeView* tree = ActiveTree();
  ui::TTreeNode* top = tree ? tree->TopItem() : nullptr;
  return gfx::Point(GetActivePage(), top ? top->AbsoluteIndex() : 0);
}

void TrptDataTreeForm::SetLastPosition(gfx::TPoint position) {
  // Has to come first: it decides which tree is active and may fill the functions or classes tree
  // before its nodes are counted.
  ShowTab(position.X);
  ui::TTreeView* tree = ActiveTree();
  if (!tree || tree->Items()->Count() == 0) return;
  ui::TTreeNode* n = tree->Items()->GetFirstNode();
  // Y steps from the first node reach the node with absolute index Y, so 3 stops at the fourth
  // node. If the tree has become shorter, n ends as null and the view is not scrolled.
  for (int i = 0; n && i < position.Y; ++i) n = n->GetNext();
  if (n) tree->SetTopItem(n);
}

}  // namespace rpt
