// A user with two samples ticked builds a band over the results from the
// designer's data tree: from the preview's "Show template", the results'
// dataset node and its moisture and temperature are dragged onto the page
// below the bands. The program keeps the results on the rows of the
// samples itself, and its own template prints them in a detail band under
// each sample: the band made from the tree does the same. Saved and
// closed, "Report" again shows under each sample the new band's rows with
// the moisture and temperature of the rows the template's own table shows
// there, and "Export to PDF" prints each sample's row below its table.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <vector>

#include "report/designer/window/designerform.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "tests/app/userdatatree.h"
#include "tests/app/userrescue.h"
#include "tests/app/usersession.h"
#include "tests/fixtures/process.h"
#include "tests/report/engine/enginetesting.h"

namespace {

using namespace apptest;
using rpt::TrptDesignerForm;

using UserDropsTheResults = UserSession;

// The numbers a printed text holds ("17.3", "17,3" alike).
std::vector<double> Numbers(const QString& text) {
  static const QRegularExpression number(QStringLiteral(R"(-?\d+(?:[.,]\d+)?)"));
  std::vector<double> found;
  for (auto m = number.globalMatch(text); m.hasNext();)
    found.push_back(m.next().captured().replace(u',', u'.').toDouble());
  return found;
}

// What one sample's part of the report shows: the rows of the template's
// own table and the rows of the new band (its two fields).
struct SamplePart {
  QString Heading;
  std::vector<std::vector<double>> TableRows, NewRows;
};

TEST_F(UserDropsTheResults, TheNewBandPrintsEachSamplesRowsUnderIt) {
  QString bandKind;
  std::vector<SamplePart> parts;
  std::vector<UserStep> session = ToTheDesigner(2);
  session.insert(
      session.end(),
      {
          {"the designer",
           [] {
             TrptDesignerForm* d = OpenDesigner();
             return d && d->Workspace && ResultsNode(d->DataTree->DataTree) &&
                    FieldNode(ResultsNode(d->DataTree->DataTree), "DANE2");
           },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             QStringList before;
             for (rpt::TrptComponent* c : d->Page()->Objects().List()) before << c->Name();
             DragResultsBelowTheBands(d, {"DANE1", "DANE2"});
             for (rpt::TrptComponent* c : d->Page()->Objects().List())
               if (auto* band = dynamic_cast<rpt::TrptDataBand*>(c);
                   band && !before.contains(band->Name()) && band->DataSet() &&
                   band->DataSet()->UserName() == QLatin1String("rptDBWyniki"))
                 bandKind = band->ClassName();
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_results_band.png"));
             SaveAndCloseDesigner(d);
           }},
      });
  AppendSteps(session, ToTheReportAgain());
  session.push_back(
      TheNewPreviewsBands("app_preview_results_band.png", [&](const testsupport::OutBand& b) {
        if (b.Kind == "TrptMasterData" && b.Text.contains(QLatin1String("Sample"))) {
          parts.push_back({b.Text.simplified(), {}, {}});
        } else if (b.Kind == "TrptDetailData" || b.Kind == "TrptMasterData") {
          if (parts.empty()) parts.push_back({QStringLiteral("(before any sample)"), {}, {}});
          (b.Cells.size() == 2 ? parts.back().NewRows : parts.back().TableRows)
              .push_back(Numbers(b.Text));
        }
      }));
  AppendSteps(session, ThePDF("results_band.pdf"));
  UserSteps steps(std::move(session));
  if (!Run(steps, [&steps] { RescueWithoutSaving(steps); })) return;
  EXPECT_EQ(bandKind, QStringLiteral("TrptDetailData"));
  // Two samples, each with its table's row and the new band's row of the
  // same moisture and temperature.
  ASSERT_EQ(parts.size(), 2u);
  for (const SamplePart& part : parts) {
    SCOPED_TRACE(part.Heading.toStdString());
    ASSERT_EQ(part.TableRows.size(), 1u);
    ASSERT_EQ(part.NewRows.size(), 1u);
    const std::vector<double>& row = part.NewRows[0];
    ASSERT_EQ(row.size(), 2u);
    for (double value : row) {
      bool inTable = false;
      for (double cell : part.TableRows[0]) inTable = inTable || std::abs(cell - value) < 0.051;
      EXPECT_TRUE(inTable) << value;
    }
  }
  // The sample of 17.3 % and the one of 13.8 %, each once.
  EXPECT_NEAR(parts[0].NewRows[0][0] + parts[1].NewRows[0][0], 17.3 + 13.8, 0.11);

  // The PDF: each sample's row of its own, after that sample's heading.
  const auto text =
      testsupport::RunTool(QStringLiteral("pdftotext"),
                           {QStringLiteral("-layout"),
                            dir.filePath(QStringLiteral("results_band.pdf")), QStringLiteral("-")});
  const QStringList lines = text.out.split(u'\n');
  static const QRegularExpression alone(QStringLiteral(R"re(^\s*\d+[.,]\d+\s+\d+[.,]\d+\s*$)re"));
  std::vector<int> headings, rows;
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].contains(QLatin1String("Sample"))) headings.push_back(i);
    if (alone.match(lines[i]).hasMatch()) rows.push_back(i);
  }
  ASSERT_EQ(headings.size(), 2u) << text.out.toStdString();
  ASSERT_EQ(rows.size(), 2u) << text.out.toStdString();
  EXPECT_GT(rows[0], headings[0]);
  EXPECT_LT(rows[0], headings[1]);
  EXPECT_GT(rows[1], headings[1]);
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
