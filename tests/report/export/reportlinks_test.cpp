// The export matrix of a filter that exports a prepared report takes the
// page count and the anchors' pages from the report's prepared pages.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/export/csvexport.h"
#include "report/export/exportoutput.h"
#include "report/export/iematrix.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/reportpage.h"
#include "tests/fixtures/guiapp.h"

namespace rpt {
namespace {

// A report of `pages` pages, one title with a memo on each.
void BuildPages(TrptReport& report, int pages) {
  // Each page holds one title, so the three pages built below give three prepared pages, which the
  // test asserts before it relies on page numbers.
  for (int i = 0; i < pages; ++i) {
    auto* page = new TrptReportPage(&report);
    page->CreateUniqueName();
    auto* title = new TrptReportTitle(page);
    title->CreateUniqueName();
    title->SetBounds(0, 0, 700, 30);
    auto* memo = new TrptMemoView(title);
    memo->CreateUniqueName();
    memo->SetBounds(0, 0, 200, 20);
    memo->SetText(QStringLiteral("Page %1").arg(i + 1));
  }
}

// One object put into the matrix, and the address and text it must have there. An address of the
// form @2 is a jump to page 2, counted from 1.
struct LinkCase {
  const char* name;
  const char* url;
  const char* text;
  int filterPages;  // the filter's own page count, 0 for none
  const char* expectedUrl;
  const char* expectedText;
};

class ReportLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(ReportLinks, MatrixOfAPreparedReport) {
  // The application object and the library's start come before the first report object is made.
  testsupport::GuiApp();
  rptStartLibrary();
  QTemporaryDir dir;
  TrptReport report(nullptr);
  report.EngineOptions()->NewSilentMode = simSilent;
  report.EngineOptions()->TempDir = dir.path();
  BuildPages(report, 3);
  ASSERT_TRUE(report.PrepareReport()) << report.Errors().Text().toStdString();
  TrptCustomPreviewPages* pages = report.PreviewPages();
  ASSERT_EQ(pages->Count(), 3);
  // CurPage counts from 0, so the anchor lands on the second page and its link becomes @2. It is
  // set before AddAnchor, which takes no page of its own. The anchor is stored as Totals and
  // looked up as #totals, so letter case must not matter.
  pages->CurPage = 1;
  pages->AddAnchor(QStringLiteral("Totals"));

  const LinkCase& c = GetParam();
  std::unique_ptr<TrptCSVExport> csv(TrptCustomExportFilter::CreateNoRegister<TrptCSVExport>());
  // The filter carries the report, so it is set before the matrix is linked through that filter.
  csv->SetReport(&report);
  TrptIEMatrix matrix(false, dir.path());
  // Linked before AddObject, so that the object read back below already has its final address and
  // text.
  rptLinkMatrixToReport(matrix, *csv, c.filterPages);
  TrptMemoView memo(nullptr);
  memo.SetBounds(0, 0, 200, 20);
  memo.SetURL(QString::fromUtf8(c.url));
  memo.SetText(QString::fromUtf8(c.text));
  matrix.AddObject(&memo);
  ASSERT_EQ(matrix.GetObjectsCount(), 1);
  EXPECT_EQ(matrix.GetObjectById(0)->URL, QString::fromUtf8(c.expectedUrl));
  EXPECT_EQ(matrix.GetObjectById(0)->Memo.join(u'|'), QString::fromUtf8(c.expectedText));
}

// The name of each case becomes part of the test's name, where googletest takes letters, digits
// and underscores. The last case gives the filter 9 pages against the 3 prepared ones, and 9 has
// to win.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportLinks,
    testing::Values(
        LinkCase{"AnchorLinkGoesToItsPage", "#totals", "x", 0, "@2", "x"},
        LinkCase{"UnknownAnchorGoesToTheFirstPage", "#nowhere", "x", 0, "@1", "x"},
        LinkCase{"OtherLinksStay", "https://example.org/#a", "x", 0, "https://example.org/#a", "x"},
        LinkCase{"PageCountOfThePreparedPages", "", "Page 1 of [TotalPages#]", 0, "",
                 "Page 1 of 3"},
        LinkCase{"PageCountGivenToTheFilterWins", "", "of [TotalPages#]", 9, "", "of 9"}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// Without a report nothing is resolved and the filter's count (or 0) stands.
TEST(ReportLinksWithoutReport, LinksStayAndTheCountIsTheFilters) {
  testsupport::GuiApp();
  QTemporaryDir dir;
  // The filter gets no report here. The address #totals must then stay as written, while an
  // unknown anchor in a prepared report turns into @1.
  std::unique_ptr<TrptCSVExport> csv(TrptCustomExportFilter::CreateNoRegister<TrptCSVExport>());
  TrptIEMatrix matrix(false, dir.path());
  rptLinkMatrixToReport(matrix, *csv, 4);
  TrptMemoView memo(nullptr);
  memo.SetBounds(0, 0, 200, 20);
  memo.SetURL(QStringLiteral("#totals"));
  memo.SetText(QStringLiteral("[TotalPages#]"));
  matrix.AddObject(&memo);
  ASSERT_EQ(matrix.GetObjectsCount(), 1);
  EXPECT_EQ(matrix.GetObjectById(0)->URL, "#totals");
  EXPECT_EQ(matrix.GetObjectById(0)->Memo.join(u'|'), "4");
}

}  // namespace
}  // namespace rpt
