// The report variables editor over a real report: categories and variables
// made, named, renamed and deleted as the tree and the keys do it, the
// expression stored when the selection moves, the list edited as text, a
// dictionary file saved and loaded, inherited variables kept, names put
// into the expression from the data tree, and the report's list changed
// only by OK.
#include "report/designer/reportdialogs/vareditor.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/edits.h"
#include "platform/ui/keys.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/treeview.h"
#include "report/designer/trees/datatree.h"
#include "report/engine/report.h"
#include "report/model/dataset.h"
#include "report/model/reportdatasets.h"
#include "report/model/variables.h"
#include "tests/fixtures/userdataset.h"
#include "tests/report/designer/reportdialogs/dialogtest.h"

using namespace rpt;

namespace {

// Each test starts from a report whose variables form one flat list, opens the editor on it, and
// acts through tree selection, key and button handlers or real mouse events. The form edits a
// copy, Form->Variables(), shown as a tree of root, categories and variables; the expression field
// belongs to the selected node and is written back when the selection moves. Tests therefore
// select a node before they set an expression or delete, and look at Report->Variables() to see
// what OK has passed on.
class VarEditorTest : public dialogtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ResetReport();
  }
  void ResetReport() {
    Report = std::make_unique<TrptReport>(nullptr);
    Report->CheckDataPage();
    TrptVariables* v = Report->Variables();
    // A leading space marks a category, and the names after it belong to it until the next such
    // name: "Moisture" and "Limit" are in " Grain", "Probe" is in " Probes". The order of the list
    // is thus its only structure.
    for (auto [name, value] : {std::pair{" Grain", ""},
                               {"Moisture", "<rptDBWyniki.\"DANE1\">"},
                               {"Limit", "14.5"},
                               {" Probes", ""},
                               {"Probe", "1"}}) {
      TrptVariable* item = v->Add();
      item->SetName(QString::fromUtf8(name));
      item->SetValue(rtl::Variant(QString::fromUtf8(value)));
    }
  }
  void TearDown() override {
    // The form holds a plain pointer to the report and must be gone before it.
    Form.reset();
    Report.reset();
    DialogTest::TearDown();
  }
  // The editor, built and filled as when it shows.
  TrptVarEditorForm* Open() {
    Form.reset(new TrptVarEditorForm(nullptr, Report.get()));
    Form->BuildTree();
    return Form.get();
  }
  // The node whose text is `text` (the first in tree order).
  ui::TTreeNode* Node(const QString& text) const {
    // Nodes show a category without its leading space, so "Grain" finds " Grain". The result is
    // null when no text matches.
    for (int i = 0; i < Form->VarTree->Items()->Count(); ++i)
      if (Form->VarTree->Items()->Item(i)->Text() == text) return Form->VarTree->Items()->Item(i);
    return nullptr;
  }
  // The tree as "text(level)" in tree order.
  QStringList Tree() const {
    QStringList out;
    for (int i = 0; i < Form->VarTree->Items()->Count(); ++i) {
      ui::TTreeNode* n = Form->VarTree->Items()->Item(i);
      // The text, a slash and the level: the root is at 0, a category at 1, a variable at 2, as in
      // "Probe/2".
      out << n->Text() + QLatin1Char('/') + QString::number(n->Level());
    }
    return out;
  }
  static QStringList Names(const TrptVariables* v) {
    QStringList out;
    // These are the stored names, so categories keep the leading space that the tree leaves out.
    for (int i = 0; i < v->Count(); ++i) out << v->Items(i)->Name();
    return out;
  }
  // Calls the tree's key handler directly with no modifier held; a change the handler makes to the
  // key stays in this local copy.
  void Key(rtl::Word key) { Form->VarTree->OnKeyDown(Form->VarTree, key, ui::TShiftState()); }

  std::unique_ptr<TrptReport> Report;
  std::unique_ptr<TrptVarEditorForm, ui::TFormDeleter> Form;
};

TEST_F(VarEditorTest, AnEmptyListGrowsACategoryThenVariablesInIt) {
  Report->Variables()->Clear();
  Open();
  // With an empty list a single placeholder node stands where the root "Variables" would be.
  EXPECT_EQ(Tree(), QStringList{"(no variables defined)/0"});
  // "Variable" does nothing before a category exists; Insert makes one.
  Form->NewVarBClick(nullptr);
  EXPECT_EQ(Form->Variables()->Count(), 0);
  Key(ui::VK_INSERT);
  Form->NewCategoryBClick(nullptr);
  EXPECT_EQ(Names(Form->Variables()), (QStringList{" New Category1", " New Category2"}));
  EXPECT_EQ(Tree(), (QStringList{"Variables/0", "New Category1/1", "New Category2/1"}));
  // Nothing selected: the last category takes it; Insert adds another.
  Form->NewVarBClick(nullptr);
  Key(ui::VK_INSERT);
  // Categories and variables are numbered apart, so the first variable gets 1 although two
  // categories exist.
  EXPECT_EQ(Names(Form->Variables()),
            (QStringList{" New Category1", " New Category2", "New Variable1", "New Variable2"}));
  EXPECT_EQ(Form->Variables()->Items(2)->Value().AsString(), QString());
}

TEST_F(VarEditorTest, NewVariablesGoToTheSelectedCategoryAfterItsLastVariable) {
  struct Case {
    const char* Name;
    const char* Selected;
    QStringList Expected;
  };
  // A variable and its category lead to the same place: behind "Limit" at index 2, so the new one
  // takes index 3 and pushes " Probes" on. The root stands for the last category, which puts the
  // new variable at the end of the list.
  const Case cases[] = {
      {"a variable selected",
       "Moisture",
       {" Grain", "Moisture", "Limit", "New Variable1", " Probes", "Probe"}},
      {"a category selected",
       "Grain",
       {" Grain", "Moisture", "Limit", "New Variable1", " Probes", "Probe"}},
      {"the root selected",
       "Variables",
       {" Grain", "Moisture", "Limit", " Probes", "Probe", "New Variable1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open();
    Form->VarTree->SetSelected(Node(QString::fromLatin1(c.Selected)));
    Form->NewVarBClick(nullptr);
    EXPECT_EQ(Names(Form->Variables()), c.Expected);
    Form.reset();
  }
}

TEST_F(VarEditorTest, DeletingACategoryTakesItsVariables) {
  Open();
  Form->VarTree->SetSelected(Node(QStringLiteral("Grain")));
  // The category goes together with what follows it up to the next name with a leading space: "
  // Grain", "Moisture" and "Limit" are removed, and the list begins at " Probes".
  Key(ui::VK_DELETE);
  EXPECT_EQ(Names(Form->Variables()), (QStringList{" Probes", "Probe"}));
  EXPECT_EQ(Tree(), (QStringList{"Variables/0", "Probes/1", "Probe/2"}));
  Form->VarTree->SetSelected(Node(QStringLiteral("Probe")));
  Form->DeleteBClick(nullptr);
  // Its only variable is already gone, so removing this category empties the list and brings the
  // placeholder back.
  Form->VarTree->SetSelected(Node(QStringLiteral("Probes")));
  Form->DeleteBClick(nullptr);
  EXPECT_EQ(Tree(), QStringList{"(no variables defined)/0"});
}

TEST_F(VarEditorTest, RenamingRefusesDuplicatesIgnoringCase) {
  struct Case {
    const char* Name;
    const char* Node;
    const char* NewText;
    const char* Shown;
    QStringList Names;
    bool Refused;
  };
  const QStringList unchanged{" Grain", "Moisture", "Limit", " Probes", "Probe"};
  // Changing only the case of a variable's own name counts as a duplicate here: "LIMIT" is refused
  // because "Limit" is found in the list. Identical text is let through without a message.
  // Categories are compared by the text shown, so "probes" clashes with " Probes".
  const Case cases[] = {
      {"variable renamed",
       "Limit",
       "Maximum",
       "Maximum",
       {" Grain", "Moisture", "Maximum", " Probes", "Probe"},
       false},
      {"category renamed",
       "Probes",
       "Sensors",
       "Sensors",
       {" Grain", "Moisture", "Limit", " Sensors", "Probe"},
       false},
      {"another variable's name in other case", "Limit", "MOISTURE", "Limit", unchanged, true},
      {"another category's name", "Grain", "probes", "Grain", unchanged, true},
      {"only its own case changed", "Limit", "LIMIT", "Limit", unchanged, true},
      {"same text", "Limit", "Limit", "Limit", unchanged, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Messages.clear();
    Open();
    ui::TTreeNode* node = Node(QString::fromLatin1(c.Node));
    Form->VarTree->SetSelected(node);
    // Passed by reference: after a refusal it holds the old name again, and that is what the node
    // goes on showing.
    String text = QString::fromLatin1(c.NewText);
    Form->VarTreeEdited(nullptr, node, text);
    EXPECT_EQ(text, QString::fromLatin1(c.Shown));
    EXPECT_EQ(Names(Form->Variables()), c.Names);
    EXPECT_EQ(Messages, c.Refused ? QStringList{"Duplicate name"} : QStringList{});
    Form.reset();
  }
}

TEST_F(VarEditorTest, TheExpressionIsStoredWhenTheSelectionMovesAndOkAppliesTheCopy) {
  struct Case {
    const char* Name;
    bool Ok;
  };
  for (const Case& c : {Case{"applied", true}, Case{"cancelled", false}}) {
    SCOPED_TRACE(c.Name);
    // The pass that ends with OK changes the report, so the next one needs the starting values
    // back.
    ResetReport();
    Open();
    const int result = RunModal(Form.get(), [&] {
      Form->VarTree->SetSelected(Node(QStringLiteral("Limit")));
      EXPECT_EQ(Form->ExprMemo->Text(), QStringLiteral("14.5"));
      Form->ExprMemo->SetText(QStringLiteral("15"));
      // Leaving the node stores the text in the copy.
      Form->VarTree->SetSelected(Node(QStringLiteral("Probe")));
      EXPECT_EQ(Form->ExprMemo->Text(), QStringLiteral("1"));
      EXPECT_EQ(Form->Variables()->Variables(QStringLiteral("Limit")).AsString(),
                QStringLiteral("15"));
      // A text still in the editor is stored by OK.
      Form->ExprMemo->SetText(QStringLiteral("2"));
      // Selecting "Grain" decides where the new variable goes: behind "Limit", the last one in
      // that category.
      Form->VarTree->SetSelected(Node(QStringLiteral("Grain")));
      Form->NewVarBClick(nullptr);
      EXPECT_TRUE(SavePicture(Form.get(), QStringLiteral("report_variables_editor")));
      // Ctrl+Enter, handled by the form's key handler, closes the editor as OK does.
      rtl::Word key = ui::VK_RETURN;
      if (c.Ok)
        Form->FormKeyDown(nullptr, key, ui::TShiftState{ui::ssCtrl});
      else
        Form->CancelBClick(nullptr);
    });
    EXPECT_EQ(result, c.Ok ? ui::mrOk : ui::mrCancel);
    TrptVariables* v = Report->Variables();
    EXPECT_EQ(v->Variables(QStringLiteral("Limit")).AsString(),
              c.Ok ? QStringLiteral("15") : QStringLiteral("14.5"));
    EXPECT_EQ(v->Variables(QStringLiteral("Probe")).AsString(),
              c.Ok ? QStringLiteral("2") : QStringLiteral("1"));
    // A negative index means the name is not in the list, so the added variable must be found
    // after OK and be absent after Cancel.
    EXPECT_EQ(v->IndexOf(QStringLiteral("New Variable1")) >= 0, c.Ok);
    Form.reset();
  }
}

// Names dragged from the editor's data tree with real mouse events through
// the drag manager, or double-clicked there, go into the expression in
// place of its selection; a node that names nothing is refused with the
// no-drop cursor. The variable keeps the name once OK is pressed.
TEST_F(VarEditorTest, DataTreeNamesDroppedOrDoubleClickedIntoTheExpression) {
  // Added before the form is built, so that its data tree lists the dataset. "Moisture" is the
  // second field and so child 1 of the dataset's node.
  testsupport::AddUserDataSet(*Report, QStringLiteral("Samples"), {"Name", "Moisture"});
  Open();
  ui::TTreeView* data = Form->DataTree()->DataTree;
  auto* dataWidget = static_cast<QTreeWidget*>(data->Widget());
  ui::TTreeNode* dataSetNode = data->Items()->GetFirstNode()->Item(0);
  ASSERT_EQ(dataSetNode->Text(), QStringLiteral("Samples"));
  // The caret and the selection are set on the Qt widget itself, so the expression field must be a
  // line edit; the cast gives null for any other widget.
  QLineEdit* expr = qobject_cast<QLineEdit*>(Form->ExprMemo->Widget());
  ASSERT_NE(expr, nullptr);
  struct Case {
    const char* name;
    ui::TTreeNode* node;
    bool accepted;
    const char* text;
  };
  // The refused node leaves "15 * 2" as it was. The field replaces the selected "15" and leaves "
  // * 2" behind it. The accepted case must stay last, because its text is still in the field when
  // OK is pressed and is checked in the report at the end.
  const Case cases[] = {
      {"the dataset's node names nothing", dataSetNode, false, "15 * 2"},
      {"a field in place of the selected part", dataSetNode->Item(1), true,
       "<Samples.\"Moisture\"> * 2"},
  };
  const int result = RunModal(Form.get(), [&] {
    Form->VarTree->SetSelected(Node(QStringLiteral("Limit")));
    // A function double-clicked goes in where the caret is.
    Form->ExprMemo->SetText(QStringLiteral("x"));
    // With the caret before "x", the function's text has to land in front of it, giving
    // "Copy(,,)x".
    expr->setCursorPosition(0);
    Form->DataTree()->ShowTab(2);
    ui::TTreeView* functions = Form->DataTree()->FunctionsTree;
    ui::TTreeNode* copy = nullptr;
    // Walks all nodes in tree order and takes the first one without children that starts with
    // "Copy(", so a group node is passed over.
    for (ui::TTreeNode* n = functions->Items()->GetFirstNode(); n && !copy; n = n->GetNext())
      if (n->Count() == 0 && n->Text().startsWith(QLatin1String("Copy("))) copy = n;
    if (!copy) {
      // The form is closed before returning; leaving the lambda alone would keep the modal loop
      // running.
      ADD_FAILURE() << "no Copy function in the tree";
      Form->CancelBClick(nullptr);
      return;
    }
    // An item inside a closed branch has no rectangle to click, so its branch is opened and the
    // item brought into view first.
    copy->MakeVisible();
    auto* fnWidget = static_cast<QTreeWidget*>(functions->Widget());
    const QPoint copyAt = fnWidget->visualItemRect(copy->ItemWidget()).center();
    QTest::mouseClick(fnWidget->viewport(), Qt::LeftButton, {}, copyAt);
    QTest::mouseDClick(fnWidget->viewport(), Qt::LeftButton, {}, copyAt);
    EXPECT_EQ(Form->ExprMemo->Text(), QStringLiteral("Copy(,,)x"));
    Form->DataTree()->ShowTab(0);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The text and selection are set afresh for each case; the selection covers characters 0 and
      // 1, the "15".
      Form->ExprMemo->SetText(QStringLiteral("15 * 2"));
      expr->setSelection(0, 2);
      data->Select({c.node});
      c.node->MakeVisible();
      const QPoint press = dataWidget->visualItemRect(c.node->ItemWidget()).center();
      QTest::mousePress(dataWidget->viewport(), Qt::LeftButton, {}, press);
      // Moving with the button still down turns the press into a drag.
      QTest::mouseMove(dataWidget->viewport(), press + QPoint(0, 12));
      const QPoint at = expr->rect().center();
      // The first move stops 3 pixels off, so that the second is a real change of position.
      QTest::mouseMove(expr, at + QPoint(3, 0));
      QTest::mouseMove(expr, at);
      ui::TDragManager& drag = ui::TDragManager::Instance();
      // All of this is read before the release, which ends the drag. The field is the target even
      // when it refuses the node; only acceptance and cursor differ.
      EXPECT_TRUE(drag.Dragging());
      EXPECT_EQ(drag.Target(), Form->ExprMemo);
      EXPECT_EQ(drag.Accepted(), c.accepted);
      EXPECT_EQ(drag.DragCursor(), c.accepted ? ui::crDrag : ui::crNoDrop);
      QTest::mouseRelease(expr, Qt::LeftButton, {}, at);
      // Lets events queued by the drop run before the text is checked.
      QApplication::processEvents();
      EXPECT_FALSE(drag.Active());
      EXPECT_EQ(Form->ExprMemo->Text(), QString::fromLatin1(c.text));
    }
    // The dropped name is what the variable holds after OK.
    Form->OkBClick(nullptr);
  });
  EXPECT_EQ(result, ui::mrOk);
  EXPECT_EQ(Report->Variables()->Variables(QStringLiteral("Limit")).AsString(),
            QString::fromLatin1(cases[1].text));
}

TEST_F(VarEditorTest, TheListEditedAsTextKeepsValuesOfSurvivingNames) {
  Open();
  rtl::TStringList lines;
  Form->ListLines(lines);
  // The text form turns the marking round: a category starts at the margin and a variable has one
  // leading space.
  EXPECT_EQ(lines.Text(), QStringLiteral("Grain\r\n Moisture\r\n Limit\r\nProbes\r\n Probe\r\n"));
  const QString longName = QString(300, QLatin1Char('x'));
  // Six things happen on the way back: "Moisture" is left out and so removed, the blank line is
  // skipped, "Added" is new, the 300 letters are cut to 255, and "limit" is dropped as a repeat of
  // "Limit", while the second category keeps its place.
  lines.SetText(QStringLiteral("Grain\r\n Limit\r\n   \r\n Added\r\n ") + longName +
                QStringLiteral("\r\n limit\r\nProbes\r\n Probe\r\n"));
  Form->ApplyListLines(lines);
  TrptVariables* v = Form->Variables();
  EXPECT_EQ(Names(v), (QStringList{" Grain", "Limit", "Added", QString(255, QLatin1Char('x')),
                                   " Probes", "Probe"}));
  // Values are carried over by name from the list before the edit; a name that was not there
  // starts empty.
  EXPECT_EQ(v->Variables(QStringLiteral("Limit")).AsString(), QStringLiteral("14.5"));
  EXPECT_EQ(v->Variables(QStringLiteral("Added")).AsString(), QString());
  EXPECT_EQ(v->Variables(QStringLiteral("Probe")).AsString(), QStringLiteral("1"));
  EXPECT_EQ(Tree().first(), QStringLiteral("Variables/0"));
  // The edit rebuilds the tree and leaves the root selected.
  EXPECT_EQ(Form->VarTree->Selected(), Form->VarTree->Items()->GetFirstNode());
}

TEST_F(VarEditorTest, ADictionaryFileRoundTripsAndABadOneIsAnError) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("grain.rd3"));
  Open();
  Form->VarTree->SetSelected(Node(QStringLiteral("Limit")));
  Form->ExprMemo->SetText(QStringLiteral("13"));
  // Saving stores the pending expression first.
  Form->SaveDictionary(file);
  Form.reset();

  // Emptied so that whatever is listed after loading must have come from the file.
  Report->Variables()->Clear();
  Open();
  Form->LoadDictionary(file);
  EXPECT_EQ(Names(Form->Variables()),
            (QStringList{" Grain", "Moisture", "Limit", " Probes", "Probe"}));
  EXPECT_EQ(Form->Variables()->Variables(QStringLiteral("Limit")).AsString(), QStringLiteral("13"));
  // One root, two categories and three variables.
  EXPECT_EQ(Tree().size(), 6);

  const QString bad = dir.filePath(QStringLiteral("bad.rd3"));
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<variables><item");
  // Closed at once so that the cut-off XML is on disk before it is read.
  f.close();
  EXPECT_THROW(Form->LoadDictionary(bad), rtl::Exception);
  EXPECT_THROW(Form->LoadDictionary(dir.filePath(QStringLiteral("missing.rd3"))), rtl::Exception);
  // The report's own list is untouched without OK.
  EXPECT_EQ(Report->Variables()->Count(), 0);
}

TEST_F(VarEditorTest, InheritedVariablesKeepTheirNamesAndStay) {
  Report->Variables()->Items(2)->IsInherited = true;  // "Limit"
  Report->SetIsAncestor(true);
  Open();
  EXPECT_FALSE(Form->LoadB->Enabled());
  EXPECT_FALSE(Form->EditListB->Enabled());
  Form->VarTree->SetSelected(Node(QStringLiteral("Limit")));
  EXPECT_FALSE(Form->EditB->Enabled());
  EXPECT_FALSE(Form->DeleteB->Enabled());
  String text = QStringLiteral("Renamed");
  // The handler is called although editing is disabled, and must give the old name back by itself.
  Form->VarTreeEdited(nullptr, Node(QStringLiteral("Limit")), text);
  EXPECT_EQ(text, QStringLiteral("Limit"));
  Form->VarTree->SetSelected(Node(QStringLiteral("Moisture")));
  EXPECT_TRUE(Form->EditB->Enabled());
  EXPECT_TRUE(Form->DeleteB->Enabled());
  // An inherited name is kept silently, unlike a duplicate, which brings up a message.
  EXPECT_TRUE(Messages.isEmpty());
}

}  // namespace
