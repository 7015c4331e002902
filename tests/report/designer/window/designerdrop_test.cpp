// Building a report from the data by dragging with real mouse events
// through the drag manager: fields and datasets from the designer's data
// tree onto the page, a band, a memo and the code page; objects moved
// between bands in the report tree; drops that are refused. The saved
// template is read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "platform/rtl/list.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/treeview.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/document/objectrequests.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/trees/datatree.h"
#include "report/designer/trees/reporttree.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/librarywindows/librarywindows.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/dialogpage.h"
#include "report/model/memoview.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "tests/fixtures/userdataset.h"
#include "tests/report/designer/window/fixture.h"

using namespace rpt;

namespace {

QTreeWidget* TreeWidget(ui::TTreeView* tree) { return static_cast<QTreeWidget*>(tree->Widget()); }
QPoint NodePoint(ui::TTreeView* tree, ui::TTreeNode* node) {
  node->MakeVisible();
  return TreeWidget(tree)->visualItemRect(node->ItemWidget()).center();
}

class DesignerDrop : public designertest::DesignerTest {
 protected:
  void SetUp() override {
    // The objects' own in-place editors take drops onto them; started
    // before the fixture answers the message boxes, so a first start does
    // not put the real boxes back over its answers.
    rptStartLibraryWindows();
    designertest::DesignerTest::SetUp();
    Samples = testsupport::AddUserDataSet(*Report, QStringLiteral("Samples"), {"Name", "Moisture"});
    Footer = new TrptPageFooter(Page1);
    Footer->SetName(QStringLiteral("PageFooter1"));
    Footer->SetBounds(0, 400, 700, 40);
    Designer = DesignModeless();
    ASSERT_NE(Designer, nullptr);
    Designer->SetBounds(0, 0, 1200, 760);
    Settle();
    Tree = Designer->DataTree->DataTree;
  }

  ui::TTreeNode* DataSetNode() const { return Tree->Items()->GetFirstNode()->Item(0); }
  ui::TTreeNode* FieldNode(int i) const { return DataSetNode()->Item(i); }

  // Selects `nodes`, presses on the last, drags onto `target` at `at` (its
  // client coordinates) and releases there.
  void Drag(ui::TTreeView* from, const std::vector<ui::TTreeNode*>& nodes, ui::TControl* target,
            QPoint at) {
    from->Select(nodes);
    const QPoint press = NodePoint(from, nodes.back());
    QTest::mousePress(TreeWidget(from)->viewport(), Qt::LeftButton, {}, press);
    QTest::mouseMove(TreeWidget(from)->viewport(), press + QPoint(0, 12));
    QTest::mouseMove(target->Widget(), at + QPoint(3, 3));
    QTest::mouseMove(target->Widget(), at);
    QTest::mouseRelease(target->Widget(), Qt::LeftButton, {}, at);
    Settle();
    EXPECT_FALSE(ui::TDragManager::Instance().Active());
  }
  // The page point `p` as the surface's client point.
  QPoint OnPage(int x, int y) const {
    const Extended scale = Designer->Workspace->Scale();
    return QPoint(int(x * scale), int(y * scale));
  }
  TrptMemoView* MemoNamed(const char* name) const {
    return dynamic_cast<TrptMemoView*>(Report->FindObject(QString::fromLatin1(name)));
  }

  TrptUserDataSet* Samples = nullptr;
  TrptPageFooter* Footer = nullptr;
  TrptDesignerForm* Designer = nullptr;
  ui::TTreeView* Tree = nullptr;
};

TEST_F(DesignerDrop, TheDataTreeListsTheReportsDataAndWhatToInsert) {
  ASSERT_EQ(Tree->Items()->Count(), 4);
  EXPECT_EQ(DataSetNode()->Text(), QStringLiteral("Samples"));
  EXPECT_TRUE(DataSetNode()->Bold());
  EXPECT_EQ(FieldNode(1)->Text(), QStringLiteral("Moisture"));
  TrptDataTreeForm* data = Designer->DataTree;
  Tree->Select({FieldNode(0)});
  EXPECT_EQ(data->GetFieldName(-1), QStringLiteral("<Samples.\"Name\">"));
  EXPECT_EQ(data->GetDataSet(0), Samples);
  EXPECT_EQ(data->ActiveDS(), QString());
  Tree->Select({DataSetNode()});
  EXPECT_EQ(data->GetFieldName(-1), QString());
  EXPECT_EQ(data->ActiveDS(), QStringLiteral("Samples"));
  data->ShowTab(1);
  ui::TTreeNode* sys = data->VariablesTree->Items()->GetFirstNode()->Item(0);
  data->VariablesTree->Select({sys->Item(3)});
  EXPECT_EQ(data->GetFieldName(-1), QStringLiteral("<Page#>"));
  EXPECT_EQ(data->GetDataSet(0), nullptr);
  EXPECT_EQ(data->GetSelectionCount(), 1);
  data->ShowTab(0);
}

TEST_F(DesignerDrop, NamesOfDroppedTextObjects) {
  struct Case {
    const char* text;
    const char* name;
  };
  const Case cases[] = {
      {"<rptDBDataset1.\"Name\">", "rptDBDataset1Name"},
      {"<Page#>", "Page"},
      {"<\xd0\x94\xd0\xb0\xd1\x82\xd0\xb0>", "Memo"},
      {"1st", "st"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakeObjectName(QString::fromUtf8(c.text)), QString::fromLatin1(c.name)) << c.text;
}

TEST_F(DesignerDrop, FieldsAndDatasetsDroppedOntoThePage) {
  // Onto the empty page below the title: a master data band with a memo
  // per field, side by side.
  Drag(Tree, {DataSetNode(), FieldNode(0), FieldNode(1)}, Designer->Workspace, OnPage(120, 200));
  TrptMemoView* name = MemoNamed("SamplesName");
  TrptMemoView* moisture = MemoNamed("SamplesMoisture");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(moisture, nullptr);
  auto* band = dynamic_cast<TrptMasterData*>(name->Parent());
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->DataSet(), Samples);
  EXPECT_EQ(moisture->Parent(), band);
  EXPECT_EQ(name->DataSet(), Samples);
  EXPECT_EQ(name->DataField(), QStringLiteral("Name"));
  EXPECT_EQ(moisture->DataField(), QStringLiteral("Moisture"));
  // Ten characters of eight pixels on the millimetre grid.
  EXPECT_NEAR(double(name->Width()), 21 * 3.77953, 1e-6);
  EXPECT_NEAR(double(moisture->Left() - name->Left()), double(name->Width()), 1e-6);
  EXPECT_EQ(band->Width(), Title->Width()) << "as wide as the other bands of the page";
  EXPECT_TRUE(Report->Modified());

  // One field onto the title band's empty part: the memo joins the band.
  Drag(Tree, {FieldNode(1)}, Designer->Workspace, OnPage(420, 60));
  TrptMemoView* second = MemoNamed("SamplesMoisture1");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Parent(), Title);

  // One field onto a memo: the memo takes the field itself.
  const int before = int(Report->AllObjects().size());
  Drag(Tree, {FieldNode(0)}, Designer->Workspace,
       OnPage(int(Memo->AbsLeft() + 50), int(Memo->AbsTop() + 10)));
  EXPECT_EQ(Memo->DataSet(), Samples);
  EXPECT_EQ(Memo->DataField(), QStringLiteral("Name"));
  EXPECT_EQ(int(Report->AllObjects().size()), before);

  // Saved and read back, the template holds the bound memos in the band.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("built.re3"));
  Report->SaveToFile(file);
  TrptReport loaded(nullptr);
  loaded.DataSets()->Add(Samples);
  ASSERT_TRUE(loaded.LoadFromFile(file));
  auto* readName = dynamic_cast<TrptMemoView*>(loaded.FindObject(QStringLiteral("SamplesName")));
  ASSERT_NE(readName, nullptr);
  EXPECT_EQ(readName->DataField(), QStringLiteral("Name"));
  EXPECT_NE(dynamic_cast<TrptMasterData*>(readName->Parent()), nullptr);
  auto* readMemo = dynamic_cast<TrptMemoView*>(loaded.FindObject(QStringLiteral("Memo1")));
  ASSERT_NE(readMemo, nullptr);
  EXPECT_EQ(readMemo->DataField(), QStringLiteral("Name"));
}

// A dataset with two of its fields dropped onto a band that is already
// there: a data band of its own over the dataset, stacked with the others,
// takes both memos; the band under the pointer keeps what it had.
TEST_F(DesignerDrop, ADatasetDroppedOntoABandGetsADataBandOfItsOwn) {
  const int titleObjects = Title->Objects().Count();
  const int bands = Page1->Objects().Count();
  Drag(Tree, {DataSetNode(), FieldNode(0), FieldNode(1)}, Designer->Workspace,
       OnPage(int(Memo->AbsLeft() + Memo->Width() + 40), int(Title->AbsTop() + 10)));
  TrptMemoView* name = MemoNamed("SamplesName");
  TrptMemoView* moisture = MemoNamed("SamplesMoisture");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(moisture, nullptr);
  auto* band = dynamic_cast<TrptMasterData*>(name->Parent());
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(moisture->Parent(), band);
  EXPECT_EQ(band->DataSet(), Samples);
  EXPECT_EQ(band->Parent(), Page1);
  EXPECT_EQ(Page1->Objects().Count(), bands + 1);
  EXPECT_EQ(Title->Objects().Count(), titleObjects);
  EXPECT_EQ(Memo->Parent(), Title);
  // Stacked: the bands do not overlap.
  EXPECT_TRUE(band->AbsTop() >= Title->AbsTop() + Title->Height() ||
              band->AbsTop() + band->Height() <= Title->AbsTop())
      << double(band->AbsTop()) << " in the title at " << double(Title->AbsTop());
  // Saved and read back.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("onband.re3"));
  Report->SaveToFile(file);
  TrptReport loaded(nullptr);
  loaded.DataSets()->Add(Samples);
  ASSERT_TRUE(loaded.LoadFromFile(file));
  auto* read = dynamic_cast<TrptMemoView*>(loaded.FindObject(QStringLiteral("SamplesMoisture")));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->DataField(), QStringLiteral("Moisture"));
  EXPECT_NE(dynamic_cast<TrptMasterData*>(read->Parent()), nullptr);
  EXPECT_EQ(loaded.FindObject(QStringLiteral("Memo1"))->Parent()->Name(), Title->Name());
}

TEST_F(DesignerDrop, CaptionsGoAboveTheirFieldsAndRefusedDropsMakeNothing) {
  struct Case {
    const char* name;
    bool insField, insCaption;
    bool dataSetLeftTheReport;
    int newObjects;
    int messages;
  };
  const Case cases[] = {
      {"field with its caption", true, true, false, 2, 0},
      {"neither field nor caption", false, false, false, 0, 0},
      {"a dataset the report no longer holds", true, false, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Messages.clear();
    Designer->DataTree->InsFieldCB->SetChecked(c.insField);
    Designer->DataTree->InsCaptionCB->SetChecked(c.insCaption);
    if (c.dataSetLeftTheReport) Report->DataSets()->Delete(0);
    const int before = int(Report->AllObjects().size());
    // Each case on a free part of the page.
    Drag(Tree, {FieldNode(0)}, Designer->Workspace, OnPage(120, 200 + 80 * int(&c - cases)));
    EXPECT_EQ(int(Report->AllObjects().size()) - before, c.newObjects);
    EXPECT_EQ(Messages.size(), c.messages);
  }
  TrptMemoView* field = MemoNamed("SamplesName");
  ASSERT_NE(field, nullptr);
  TrptMemoView* caption = nullptr;
  for (TrptComponent* c : Report->AllObjects())
    if (auto* m = dynamic_cast<TrptMemoView*>(c); m && m->Text().trimmed() == QLatin1String("Name"))
      caption = m;
  ASSERT_NE(caption, nullptr);
  EXPECT_NEAR(double(field->AbsTop() - caption->AbsTop()), double(caption->Height()), 1e-6);
}

// A dataset's node dropped alone onto empty page space makes nothing: the
// report stays unmodified, no undo step is added and the selection stays;
// a field dropped next makes its memo, one step.
TEST_F(DesignerDrop, ADatasetsNodeAloneOntoThePageMakesNothing) {
  Designer->SelectedObjects().Clear();
  Designer->SelectedObjects().Add(Memo);
  Designer->SelectionChanged(nullptr);
  Settle();
  ASSERT_FALSE(Designer->Modified());
  const int steps = Designer->Document().UndoBuffer().UndoCount();
  const int objects = int(Report->AllObjects().size());
  Drag(Tree, {DataSetNode()}, Designer->Workspace, OnPage(120, 200));
  EXPECT_EQ(int(Report->AllObjects().size()), objects);
  EXPECT_FALSE(Designer->Modified());
  EXPECT_EQ(Designer->Document().UndoBuffer().UndoCount(), steps);
  ASSERT_EQ(Designer->SelectedObjects().Count(), 1);
  EXPECT_EQ(Designer->SelectedObjects().Items(0), Memo);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();

  Drag(Tree, {FieldNode(0)}, Designer->Workspace, OnPage(120, 200));
  EXPECT_EQ(int(Report->AllObjects().size()), objects + 1);
  EXPECT_TRUE(Designer->Modified());
  EXPECT_EQ(Designer->Document().UndoBuffer().UndoCount(), steps + 1);
}

// Fields dropped onto a data band's caption strip rebind the band's memos
// that an earlier drop numbered: the n-th selected node to the memo
// numbered n; the dataset's own node binds nothing.
TEST_F(DesignerDrop, FieldsDroppedOntoABandsCaptionRebindItsNumberedMemos) {
  Drag(Tree, {DataSetNode(), FieldNode(0), FieldNode(1)}, Designer->Workspace, OnPage(120, 200));
  TrptMemoView* name = MemoNamed("SamplesName");
  TrptMemoView* moisture = MemoNamed("SamplesMoisture");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(moisture, nullptr);
  auto* band = dynamic_cast<TrptMasterData*>(name->Parent());
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(name->IndexTag(), 2);
  EXPECT_EQ(moisture->IndexTag(), 3);
  Report->SetModified(false);
  const int objects = int(Report->AllObjects().size());
  // The strip above the band's top, where its caption is drawn.
  const QPoint caption = OnPage(int(band->AbsLeft() + band->Width() / 2), int(band->AbsTop()) - 6);
  struct Case {
    const char* name;
    std::vector<ui::TTreeNode*> nodes;
    const char* nameField;
    const char* moistureField;
  };
  const Case cases[] = {
      {"the fields the other way round",
       {DataSetNode(), FieldNode(1), FieldNode(0)},
       "Moisture",
       "Name"},
      {"in their own order", {DataSetNode(), FieldNode(0), FieldNode(1)}, "Name", "Moisture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drag(Tree, c.nodes, Designer->Workspace, caption);
    EXPECT_EQ(name->DataField(), QString::fromLatin1(c.nameField));
    EXPECT_EQ(moisture->DataField(), QString::fromLatin1(c.moistureField));
    EXPECT_EQ(name->DataSet(), Samples);
    EXPECT_EQ(moisture->DataSet(), Samples);
    EXPECT_EQ(int(Report->AllObjects().size()), objects) << "nothing new is made";
    EXPECT_EQ(name->Parent(), band);
    EXPECT_TRUE(Report->Modified());
  }

  // A dataset's node onto a memo: the memo keeps its field.
  Drag(Tree, {DataSetNode()}, Designer->Workspace,
       OnPage(int(name->AbsLeft() + 10), int(name->AbsTop() + 5)));
  EXPECT_EQ(name->DataField(), QStringLiteral("Name"));
  EXPECT_EQ(name->DataSet(), Samples);

  // Saved and read back.
  Drag(Tree, cases[0].nodes, Designer->Workspace, caption);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("caption.re3"));
  Report->SaveToFile(file);
  TrptReport loaded(nullptr);
  loaded.DataSets()->Add(Samples);
  ASSERT_TRUE(loaded.LoadFromFile(file));
  auto* read = dynamic_cast<TrptMemoView*>(loaded.FindObject(QStringLiteral("SamplesName")));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->DataField(), QStringLiteral("Moisture"));
}

// The data tree's nodes make text objects on report pages only: over a
// dialog page the drag shows the no-drop cursor and the drop makes nothing.
TEST_F(DesignerDrop, ADragFromTheDataTreeOntoADialogPageIsRefused) {
  auto* dialog = new TrptDialogPage(Report.get());
  dialog->SetName(QStringLiteral("Ask"));
  dialog->SetBounds(40, 30, 360, 220);
  Designer->ReloadReport();
  Designer->SetPage(dialog);
  Settle();
  ASSERT_EQ(Designer->Page(), dialog);
  Report->SetModified(false);
  const int objects = int(Report->AllObjects().size());
  struct Case {
    const char* name;
    std::vector<ui::TTreeNode*> nodes;
  };
  const Case cases[] = {
      {"one field", {FieldNode(0)}},
      {"a dataset with its fields", {DataSetNode(), FieldNode(0), FieldNode(1)}},
  };
  ui::TControl* surface = Designer->Workspace;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree->Select(c.nodes);
    const QPoint press = NodePoint(Tree, c.nodes.back());
    QTest::mousePress(TreeWidget(Tree)->viewport(), Qt::LeftButton, {}, press);
    QTest::mouseMove(TreeWidget(Tree)->viewport(), press + QPoint(0, 12));
    const QPoint at(120, 80);
    QTest::mouseMove(surface->Widget(), at + QPoint(3, 3));
    QTest::mouseMove(surface->Widget(), at);
    ui::TDragManager& drag = ui::TDragManager::Instance();
    ASSERT_TRUE(drag.Dragging());
    EXPECT_EQ(drag.Target(), surface);
    EXPECT_FALSE(drag.Accepted());
    EXPECT_EQ(drag.DragCursor(), ui::crNoDrop);
    QTest::mouseRelease(surface->Widget(), Qt::LeftButton, {}, at);
    Settle();
    EXPECT_FALSE(drag.Active());
    EXPECT_EQ(int(Report->AllObjects().size()), objects);
    EXPECT_EQ(dialog->Objects().Count(), 0);
    EXPECT_FALSE(Report->Modified());
  }
}

TEST_F(DesignerDrop, ANameDroppedOnTheCodePageGoesInAtTheCaret) {
  Designer->SetPage(nullptr);
  Settle();
  Drag(Tree, {FieldNode(1)}, Designer->CodeWindow, QPoint(60, 10));
  EXPECT_TRUE(
      Designer->CodeWindow->Lines()->Text().contains(QStringLiteral("<Samples.\"Moisture\">")));
}

TEST_F(DesignerDrop, TheReportTreeMovesObjectsOntoBandsAndRefusesTheRest) {
  TrptReportTreeForm* rt = Designer->ReportTree;
  ui::TTreeView* tree = rt->Tree;
  auto drag = [&](TrptComponent* dragged, TrptComponent* target) {
    ASSERT_NE(rt->NodeOf(dragged), nullptr);
    ASSERT_NE(rt->NodeOf(target), nullptr);
    Drag(tree, {rt->NodeOf(dragged)}, tree, NodePoint(tree, rt->NodeOf(target)));
  };
  Report->SetModified(false);
  drag(Title, Memo);
  EXPECT_EQ(Memo->Parent(), Title) << "nothing is dropped onto a memo's node";
  EXPECT_FALSE(Report->Modified());
  drag(Page1, Title);
  EXPECT_EQ(Title->Parent(), Page1) << "a page is not put into its own band";
  EXPECT_FALSE(Report->Modified());
  drag(Memo, Footer);
  EXPECT_EQ(Memo->Parent(), Footer) << "a memo's node onto another band's node";
  EXPECT_TRUE(Report->Modified());
  ASSERT_EQ(Designer->SelectedObjects().Count(), 1);
  EXPECT_EQ(Designer->SelectedObjects().Items(0), Memo);
  drag(Footer, Title);
  EXPECT_EQ(Memo->Parent(), Title) << "a band hands its objects over";
  EXPECT_EQ(Footer->Objects().Count(), 0);
  EXPECT_EQ(Footer->Parent(), Page1);
}

TEST_F(DesignerDrop, TheReportTreeFollowsTheSelectionBothWays) {
  TrptReportTreeForm* rt = Designer->ReportTree;
  Designer->SelectedObjects().Clear();
  Designer->SelectedObjects().Add(Title);
  Designer->SelectedObjects().Add(Memo);
  Designer->SelectionChanged(Designer->Workspace);
  ASSERT_EQ(rt->Tree->SelectionCount(), 2);
  EXPECT_EQ(rt->Tree->Selections(0), rt->NodeOf(Title));
  EXPECT_EQ(rt->Tree->Selections(1), rt->NodeOf(Memo));
  QTest::mouseClick(TreeWidget(rt->Tree)->viewport(), Qt::LeftButton, {},
                    NodePoint(rt->Tree, rt->NodeOf(Footer)));
  ASSERT_EQ(Designer->SelectedObjects().Count(), 1);
  EXPECT_EQ(Designer->SelectedObjects().Items(0), Footer);
}

TEST_F(DesignerDrop, FunctionsInsertOneSlotPerParameterAndClassesFillOnOpening) {
  TrptDataTreeForm* data = Designer->DataTree;
  data->ShowTab(2);
  ui::TTreeView* functions = data->FunctionsTree;
  ui::TTreeNode* copy = nullptr;
  for (ui::TTreeNode* n = functions->Items()->GetFirstNode(); n; n = n->GetNext()) {
    EXPECT_NE(n->Text().compare(QLatin1String("hidden"), Qt::CaseInsensitive), 0);
    if (n->Count() == 0 && n->Text().startsWith(QLatin1String("Copy("))) copy = n;
  }
  ASSERT_NE(copy, nullptr);
  functions->Select({copy});
  EXPECT_EQ(data->GetFieldName(-1), QStringLiteral("Copy(,,)"));
  EXPECT_EQ(data->FunctionNameL->Caption(), QString()) << "set by the user's change only";

  data->ShowTab(3);
  ui::TTreeView* classes = data->ClassesTree;
  ui::TTreeNode* root = classes->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  ASSERT_GT(root->Count(), 0);
  ui::TTreeNode* cls = root->Item(0);
  ASSERT_EQ(cls->Count(), 1);
  EXPECT_EQ(cls->Item(0)->Text(), QStringLiteral("more..."));
  cls->Expand(false);
  EXPECT_TRUE(cls->Count() == 0 || cls->Item(0)->Text() != QLatin1String("more..."));
  EXPECT_EQ(data->GetFieldName(-1), QString()) << "classes insert nothing";
  data->ShowTab(0);
}

}  // namespace
