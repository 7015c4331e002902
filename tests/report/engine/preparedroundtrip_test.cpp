// A report prepared by the engine (two passes, groups, page numbers of a
// total) saved as a prepared-report file and loaded into another report:
// every page rebuilds with the same objects and property values and draws
// the same picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "platform/graphics/graphics.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/shapeview.h"
#include "tests/report/engine/enginetesting.h"
#include "tests/report/engine/preparedpages.h"

using namespace rpt;

namespace {

// Prepares a report, records each page as a text dump and one page as a picture, then compares
// both with what a second, empty report gives after loading the saved file. The recordings are
// plain values, so the comparison does not depend on the first report's page objects.
class PreparedRoundTrip : public testsupport::EngineTest {
 protected:
  QImage Draw(TrptPreviewPages* p, int index) {
    gfx::TBitmap bitmap;
    bitmap.SetSize(800, 1130);
    // Pixels the page leaves unpainted need a fixed colour, or the image comparison would not be
    // repeatable.
    bitmap.Image().fill(Qt::white);
    p->DrawPage(index, bitmap.Canvas(), 1, 1, 0, 0);
    return bitmap.Image().copy();
  }
  QTemporaryDir dir;
};

TEST_F(PreparedRoundTrip, ReportPreparedByTheEngineComesBackFromItsFileTheSame) {
  // The page header prints a total that is known only once a whole pass has been laid out.
  report->EngineOptions()->DoublePass = true;
  TrptReportPage* page = NewPage();
  Memo(Band<TrptReportTitle>(page, 40), 0, 0, 400, 30, "Grain moisture & temperature");
  Memo(Band<TrptPageHeader>(page, 24), 0, 0, 300, 20, "Page [Page] of [TotalPages]");
  // Integer division makes a new group every 25 rows: for n from 1 to 140 the values run from 0 to
  // 5, the last group having 15 rows.
  TrptUserDataSet* rows = UserRows(140, [](int n) { return rtl::Variant((n - 1) / 25); });
  auto* group = Band<TrptGroupHeader>(page, 26);
  group->Condition = QStringLiteral("Rows.\"Value\"");
  Memo(group, 0, 2, 300, 20, "Lot [Rows.\"Value\"]");
  auto* data = Band<TrptMasterData>(page, 20);
  data->SetDataSet(rows);
  TrptMemoView* value = Memo(data, 20, 0, 200, 18, "Sample [Line] <b>[Rows.\"Value\"]</b>");
  value->SetColor(gfx::clYellow);
  auto* mark = new TrptShapeView(data);
  mark->CreateUniqueName();
  mark->SetBounds(240, 2, 14, 14);
  mark->SetColor(gfx::clGreen);
  Memo(Band<TrptReportSummary>(page, 30), 0, 0, 300, 20, "[Line] samples");

  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_GE(pages->Count(), 3);
  std::vector<QString> before;
  for (int i = 0; i < pages->Count(); ++i) before.push_back(testsupport::DumpPage(pages->Page(i)));
  const QImage second = Draw(pages, 1);

  const String file = dir.filePath("moisture.rp3");
  pages->SaveToFile(file);
  auto other = std::make_unique<TrptReport>(nullptr);
  auto* loaded = dynamic_cast<TrptPreviewPages*>(other->PreviewPages());
  ASSERT_TRUE(loaded->LoadFromFile(file));
  // Stops the test on a mismatch, since the loop below indexes the recorded dumps by the loaded
  // page number.
  ASSERT_EQ(loaded->Count(), pages->Count());
  for (int i = 0; i < loaded->Count(); ++i)
    EXPECT_EQ(testsupport::DumpPage(loaded->Page(i)), before[size_t(i)]) << "page " << i;
  // Index 1 is the second page, so its header must carry the evaluated number, exactly once.
  EXPECT_EQ(testsupport::DumpPage(loaded->Page(1)).count("Page 2 of"), 1);
  const QImage again = Draw(loaded, 1);
  EXPECT_EQ(again, second);
}

}  // namespace
