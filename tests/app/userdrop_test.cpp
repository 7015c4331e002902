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
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include "platform/ui/dragdrop.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/treeview.h"
#include "report/designer/trees/datatree.h"
#include "report/designer/window/designerform.h"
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
             QStringList before;
             for (rpt::TrptComponent* c : d->Page()->Objects().List())
               if (dynamic_cast<rpt::TrptBand*>(c)) before << c->Name();
             // The dataset clicked, the two fields Ctrl+clicked, the last
             // one dragged onto the empty page below the bands.
             DragResultsBelowTheBands(d, {"DANE1", "DANE2"});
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
             SaveAndCloseDesigner(d);
           }},
      });
  AppendSteps(session, ToTheReportAgain());
  // The new band's row: its two fields (the table's rows have more, the
  // sample's heading names the sample).
  session.push_back(
      TheNewPreviewsBands("app_preview_dropped.png", [&](const testsupport::OutBand& b) {
        if ((b.Kind == "TrptMasterData" || b.Kind == "TrptDetailData") && b.Cells.size() == 2 &&
            !b.Text.contains(QLatin1String("Sample")))
          bandText += b.Text.simplified() + u'|';
      }));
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
