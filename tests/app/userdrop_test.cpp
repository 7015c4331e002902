// A user builds onto the report from the designer's data tree in the whole
// program: from the preview's "Show template", the results' dataset node
// is closed and opened again with clicks on its expand button; it and two
// of its fields (moisture and temperature) are selected in the data tree
// and dragged with the mouse onto the empty page below the bands: a data
// band over the results with a text object per field. Saved (Ctrl+S) and
// closed, "Report" again: the preview shows the new band's row with the
// ticked result's moisture and temperature, and "Export to PDF" prints
// them as a row of their own below the table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include "platform/ui/dragdrop.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/treeview.h"
#include "report/designer/trees/datatree.h"
#include "report/designer/window/designerform.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "tests/app/userdatatree.h"
#include "tests/app/userrescue.h"
#include "tests/app/usersession.h"
#include "tests/fixtures/process.h"
#include "tests/report/engine/enginetesting.h"

namespace {

using namespace apptest;
using rpt::TrptDesignerForm;

using UserDragsData = UserSession;

// A click on a node's expand button, which stands in the indentation left
// of the node's text.
void ClickExpandButton(ui::TTreeView* tree, ui::TTreeNode* node) {
  auto* view = qobject_cast<QTreeWidget*>(tree->Widget());
  ASSERT_NE(view, nullptr);
  view->scrollToItem(node->ItemWidget());
  const QRect item = view->visualItemRect(node->ItemWidget());
  ClickOn(view->viewport(), QPoint(item.left() - view->indentation() / 2, item.center().y()));
}

TEST_F(UserDragsData, DragsTheResultsWithTwoFieldsOntoThePage) {
  QString dropped, bandText, pdfText;
  bool dragEnded = false, boundToResults = false;
  int newBands = 0;
  std::vector<UserStep> session = ToTheDesigner(1);
  session.insert(
      session.end(),
      {
          // The results' node, shown open, closed and opened again with
          // clicks on its expand button.
          {"the designer", [] { return OpenDesigner() && OpenDesigner()->Workspace; },
           [] {
             ui::TTreeNode* results = ResultsNode(OpenDesigner()->DataTree->DataTree);
             ASSERT_NE(results, nullptr);
             ASSERT_TRUE(results->Expanded());
             ClickExpandButton(OpenDesigner()->DataTree->DataTree, results);
           }},
          {"the results' node closed",
           [] {
             TrptDesignerForm* d = OpenDesigner();
             ui::TTreeNode* results = d ? ResultsNode(d->DataTree->DataTree) : nullptr;
             return results && !results->Expanded();
           },
           [] {
             TrptDesignerForm* d = OpenDesigner();
             ClickExpandButton(d->DataTree->DataTree, ResultsNode(d->DataTree->DataTree));
           }},
          {"the results' fields",
           [] {
             TrptDesignerForm* d = OpenDesigner();
             ui::TTreeNode* results = d ? ResultsNode(d->DataTree->DataTree) : nullptr;
             return results && results->Expanded() && FieldNode(results, "DANE2");
           },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             ui::TTreeView* tree = d->DataTree->DataTree;
             ui::TTreeNode* results = ResultsNode(tree);
             ASSERT_NE(results, nullptr);
             ui::TTreeNode* moisture = FieldNode(results, "DANE1");
             ui::TTreeNode* temperature = FieldNode(results, "DANE2");
             ASSERT_TRUE(moisture && temperature);
             auto* view = qobject_cast<QTreeWidget*>(tree->Widget());
             ASSERT_NE(view, nullptr);
             QWidget* port = view->viewport();
             // The dataset clicked, the two fields Ctrl+clicked.
             const auto point = [view](ui::TTreeNode* n) {
               view->scrollToItem(n->ItemWidget());
               return view->visualItemRect(n->ItemWidget()).center();
             };
             ClickOn(port, point(results));
             for (ui::TTreeNode* n : {moisture, temperature})
               QTest::mouseClick(WindowOf(port), Qt::LeftButton, Qt::ControlModifier,
                                 InWindow(port, point(n)));
             ASSERT_EQ(tree->SelectionCount(), 3);
             // Pressed on the last field, dragged onto the empty page below
             // the bands and let go there, the pointer as the display moves it.
             const QPoint from = InWindow(port, point(temperature));
             QWidget* surface = Surface(d);
             const double y = BandsBottom(d->Page()) + 60;
             // The page scrolled down with its scroll bar until the place
             // is in view.
             auto* area = qobject_cast<QScrollArea*>(d->ScrollBox1->Widget());
             ASSERT_NE(area, nullptr);
             const auto inView = [&] {
               QWidget* port = area->viewport();
               return QRect(port->mapToGlobal(QPoint(0, 0)), port->size())
                   .contains(surface->mapToGlobal(At(d, 60, y) + QPoint(0, 20)));
             };
             for (int i = 0; i < 50 && !inView(); ++i)
               area->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
             ASSERT_TRUE(inView()) << "the drop's place is out of view";
             const QPoint to = InWindow(surface, At(d, 60, y));
             QStringList before;
             for (rpt::TrptComponent* c : d->Page()->Objects().List())
               if (dynamic_cast<rpt::TrptBand*>(c)) before << c->Name();
             QWindow* window = WindowOf(port);
             QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
             for (int i = 1; i <= 12; ++i) QTest::mouseMove(window, from + (to - from) * i / 12);
             QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
             dragEnded = !ui::TDragManager::Instance().Active();
             // A band over the results with the two fields.
             for (rpt::TrptComponent* c : d->Page()->Objects().List())
               if (auto* band = dynamic_cast<rpt::TrptDataBand*>(c);
                   band && !before.contains(band->Name())) {
                 ++newBands;
                 boundToResults =
                     band->DataSet() && band->DataSet()->UserName() == QLatin1String("rptDBWyniki");
                 for (rpt::TrptComponent* m : band->Objects().List())
                   if (auto* memo = dynamic_cast<rpt::TrptMemoView*>(m))
                     dropped += memo->DataField() + u' ';
               }
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_dropped.png"));
             Keys(Surface(d), Qt::Key_S, Qt::ControlModifier);
             Keys(Surface(d), Qt::Key_X, Qt::AltModifier);
           }},
          {"the designer closed", [] { return !OpenDesigner() && ReadyPreview(); },
           [] { Keys(ReadyPreview()->Preview()->Widget(), Qt::Key_Escape); }},
          {"the preview closed", [] { return Idle() && !Main()->rptReport1->Preview(); },
           [] { ClickOn(Main()->btnRaport->Widget()); }},
          {"the new preview", [] { return ReadyPreview() != nullptr; },
           [&] {
             rpt::TrptPreviewForm* p = ReadyPreview();
             p->Widget()->grab().save(QStringLiteral("pictures/app_preview_dropped.png"));
             auto* pages = dynamic_cast<rpt::TrptPreviewPages*>(Main()->rptReport1->PreviewPages());
             for (int i = 0; pages && i < pages->Count(); ++i)
               for (const testsupport::OutBand& b : testsupport::ReadPage(pages, i))
                 // The new band's row: its two fields (the table's rows
                 // have more, the sample's heading names the sample).
                 if ((b.Kind == "TrptMasterData" || b.Kind == "TrptDetailData") &&
                     b.Cells.size() == 2 && !b.Text.contains(QLatin1String("Sample")))
                   bandText += b.Text.simplified() + u'|';
             Keys(p->Preview()->Widget(), Qt::Key_Escape);
           }},
      });
  AppendSteps(session, ThePDF("dropped.pdf"));
  UserSteps steps(std::move(session));
  if (!Run(steps, [&steps] { RescueWithoutSaving(steps); })) return;
  EXPECT_TRUE(dragEnded);
  EXPECT_EQ(newBands, 1);
  EXPECT_TRUE(boundToResults);
  EXPECT_EQ(dropped.trimmed(), QStringLiteral("DANE1 DANE2"));
  // The new band's row: the ticked result's moisture and temperature.
  static const QRegularExpression row(QStringLiteral(R"re(^17[.,]3\d* 21[.,]4\d*\|$)re"));
  EXPECT_TRUE(row.match(bandText).hasMatch()) << bandText.toStdString();
  // The PDF: the same two values on a line of their own, below the
  // table's line with the date.
  const auto text =
      testsupport::RunTool(QStringLiteral("pdftotext"),
                           {QStringLiteral("-layout"), dir.filePath(QStringLiteral("dropped.pdf")),
                            QStringLiteral("-")});
  const QStringList lines = text.out.split(u'\n');
  int table = -1, own = -1;
  static const QRegularExpression alone(QStringLiteral(R"re(^\s*17[.,]3\d*\s+21[.,]4\d*\s*$)re"));
  for (int i = 0; i < lines.size(); ++i) {
    if (table < 0 && lines[i].contains(QLatin1String("2021")) &&
        lines[i].contains(QLatin1String("17.3")))
      table = i;
    if (alone.match(lines[i]).hasMatch()) own = i;
  }
  EXPECT_GE(table, 0) << text.out.toStdString();
  EXPECT_GT(own, table) << text.out.toStdString();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
