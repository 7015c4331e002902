// The bands of the page itself as the engine prepares them: page headers and
// footers left off the first or last page, the overlay below or above all
// else, and pages with nothing to print.
#include <gtest/gtest.h>

#include <vector>

#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "tests/report/engine/enginetesting.h"

using namespace rpt;
using testsupport::OutBand;

namespace {

class PageBands : public testsupport::EngineTest {
 protected:
  // A report of its own for each case of a table.
  void NewReport() {
    TearDown();
    SetUp();
  }
  // A list of `rows` rows of 300 px each, three to a page.
  TrptReportPage* List(int rows) {
    TrptReportPage* page = NewPage();
    auto* data = Band<TrptMasterData>(page, 300);
    data->SetRowCount(rows);
    Memo(data, 0, 0, 200, 18, "Row [Line]");
    return page;
  }
  // Whether each prepared page has a band of `kind`.
  std::vector<bool> Has(const QString& kind) {
    std::vector<bool> has;
    for (int p = 0; p < pages->Count(); ++p) has.push_back(Count(Read(p), kind) == 1);
    return has;
  }
};

TEST_F(PageBands, HeadersAndFootersLeftOffTheFirstOrLastPage) {
  const struct {
    const char* name;
    bool footer;           // else a page header
    bool onFirst, onLast;  // the last only for a footer
    int rows;
    std::vector<bool> shown;  // on each page
  } cases[] = {
      {"footer on all pages", true, true, true, 7, {true, true, true}},
      {"footer not on the first", true, false, true, 7, {false, true, true}},
      {"footer not on the last", true, true, false, 7, {true, true, false}},
      {"footer on middle pages only", true, false, false, 7, {false, true, false}},
      {"one page, footer not on the first", true, false, true, 2, {false}},
      {"one page, footer not on the last", true, true, false, 2, {false}},
      {"header not on the first", false, false, true, 7, {false, true, true}},
  };
  for (const auto& c : cases) {
    NewReport();
    TrptReportPage* page = List(c.rows);
    if (c.footer) {
      auto* footer = Band<TrptPageFooter>(page, 20);
      footer->PrintOnFirstPage = c.onFirst;
      footer->PrintOnLastPage = c.onLast;
      Memo(footer, 0, 0, 200, 18, "Page [Page]");
    } else {
      auto* header = Band<TrptPageHeader>(page, 20);
      header->PrintOnFirstPage = c.onFirst;
      Memo(header, 0, 0, 200, 18, "Results");
    }
    ASSERT_TRUE(Prepare()) << Errors();
    const QString kind = c.footer ? "TrptPageFooter" : "TrptPageHeader";
    EXPECT_EQ(Has(kind), c.shown) << c.name;
    // The rows all print, each once, whichever pages the band is on.
    int rows = 0;
    for (int p = 0; p < pages->Count(); ++p) {
      for (const OutBand& band : Read(p)) {
        if (band.Kind == kind) {
          EXPECT_NEAR(double(band.Top), c.footer ? double(PrintableHeight() - 20) : 0.0, 0.01)
              << c.name;
        }
        if (band.Kind == "TrptMasterData") {
          EXPECT_EQ(band.Text, QStringLiteral("Row %1").arg(++rows)) << c.name;
        }
      }
    }
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

// The overlay lies at the page's top on every page, as the page's first
// object (drawn below the rest) or, printed on top, as its last.
TEST_F(PageBands, OverlayBelowOrAboveAllElse) {
  for (const bool onTop : {false, true}) {
    NewReport();
    TrptReportPage* page = List(7);
    Memo(Band<TrptPageHeader>(page, 20), 0, 0, 200, 18, "Results");
    Memo(Band<TrptPageFooter>(page, 20), 0, 0, 200, 18, "Page [Page]");
    auto* overlay = Band<TrptOverlay>(page, 400);
    overlay->PrintOnTop = onTop;
    Memo(overlay, 100, 100, 300, 40, "DRAFT");
    ASSERT_TRUE(Prepare()) << Errors();
    ASSERT_EQ(pages->Count(), 3);
    for (int p = 0; p < pages->Count(); ++p) {
      const std::vector<OutBand> bands = Read(p);
      ASSERT_GE(bands.size(), 4u);
      EXPECT_EQ(Count(bands, "TrptOverlay"), 1) << onTop << " page " << p;
      const OutBand& overlayBand = onTop ? bands.back() : bands.front();
      EXPECT_EQ(overlayBand.Kind, "TrptOverlay") << onTop << " page " << p;
      EXPECT_EQ(overlayBand.Text, "DRAFT");
      EXPECT_DOUBLE_EQ(double(overlayBand.Top), 0);
      // The page header still starts the page's own bands at its top.
      EXPECT_EQ(bands[onTop ? 0 : 1].Kind, "TrptPageHeader") << onTop << " page " << p;
      EXPECT_DOUBLE_EQ(double(bands[onTop ? 0 : 1].Top), 0);
    }
  }
}

// A page prints when it has data to print, or when both the page and the
// engine options say to print it empty.
TEST_F(PageBands, PagesWithNothingToPrint) {
  enum Shape { NoDataBands, EmptyMaster, Rows, RowsWithEmptyDetail, RowsWithEmptyDetailPrinted };
  const struct {
    const char* name;
    Shape shape;
    bool page, engine;  // PrintIfEmpty of each
    int pageCount;
  } cases[] = {
      {"no data bands, both set", NoDataBands, true, true, 1},
      {"no data bands, page's off", NoDataBands, false, true, 0},
      {"no data bands, engine's off", NoDataBands, true, false, 0},
      {"empty master, both set", EmptyMaster, true, true, 1},
      {"empty master, page's off", EmptyMaster, false, true, 0},
      {"empty master, engine's off", EmptyMaster, true, false, 0},
      {"rows, both off", Rows, false, false, 1},
      {"rows whose details are empty, both off", RowsWithEmptyDetail, false, false, 0},
      {"rows printed without details, both off", RowsWithEmptyDetailPrinted, false, false, 1},
  };
  for (const auto& c : cases) {
    NewReport();
    TrptReportPage* page = NewPage();
    page->PrintIfEmpty = c.page;
    report->EngineOptions()->PrintIfEmpty = c.engine;
    Memo(Band<TrptPageHeader>(page, 20), 0, 0, 200, 18, "Results");
    if (c.shape != NoDataBands) {
      auto* master = Band<TrptMasterData>(page, 20);
      master->SetDataSet(UserRows(c.shape == EmptyMaster ? 0 : 3, [](int n) { return n; }));
      Memo(master, 0, 0, 200, 18, "Row [Rows.\"Value\"]");
      if (c.shape == RowsWithEmptyDetail || c.shape == RowsWithEmptyDetailPrinted) {
        master->PrintIfDetailEmpty = c.shape == RowsWithEmptyDetailPrinted;
        auto* details = new TrptUserDataSet(report.get());
        details->SetName(QStringLiteral("Details"));
        details->SetRangeEnd(reCount);
        details->SetRangeEndCount(0);
        report->DataSets()->Add(details);
        auto* detail = Band<TrptDetailData>(page, 20);
        detail->SetDataSet(details);
        Memo(detail, 0, 0, 200, 18, "Detail");
      }
    }
    ASSERT_TRUE(Prepare()) << Errors();
    EXPECT_EQ(pages->Count(), c.pageCount) << c.name;
    if (c.pageCount == 1 && c.shape == Rows) {
      EXPECT_EQ(Count(Read(0), "TrptMasterData"), 3);
    }
  }
}

}  // namespace

namespace {

// A data band of one row followed by a chain of `links` child bands of
// 5 px, each the next one's parent.
TrptMasterData* Chain(TrptReportPage* page, int links) {
  auto* title = new TrptMasterData(page);
  title->SetName(QStringLiteral("Head"));
  title->SetRowCount(1);
  title->SetHeight(5);
  TrptBand* last = title;
  for (int i = 1; i <= links; ++i) {
    auto* child = new TrptChild(page);
    child->SetName(QStringLiteral("Child%1").arg(i));
    child->SetTop(10 + 10 * i);
    child->SetHeight(5);
    last->SetChild(child);
    last = child;
  }
  return title;
}

}  // namespace

// A chain of child bands far longer than the stack would hold were each link
// a call within the last: every link is printed once, in order, page after
// page, each page with its header and footer.
TEST_F(PageBands, LongChainOfChildBands) {
  constexpr int kLinks = 10000;
  TrptReportPage* page = NewPage();
  Band<TrptPageHeader>(page, 20);
  Band<TrptPageFooter>(page, 20);
  Chain(page, kLinks);
  ASSERT_TRUE(Prepare()) << Errors();
  // (297 - 20) mm less header and footer holds 201 bands of 5 px.
  const int perPage = int((PrintableHeight() - 40) / 5);
  EXPECT_EQ(pages->Count(), (kLinks + 1 + perPage - 1) / perPage);
  int children = 0;
  for (int p = 0; p < pages->Count(); ++p) {
    const std::vector<OutBand> bands = Read(p);
    ASSERT_EQ(Count(bands, QStringLiteral("TrptPageHeader")), 1) << p;
    ASSERT_EQ(Count(bands, QStringLiteral("TrptPageFooter")), 1) << p;
    rpt::Extended top = -1;
    for (const OutBand& band : bands)
      if (band.Kind == QStringLiteral("TrptChild")) {
        ASSERT_GT(band.Top, top) << p;
        top = band.Top;
        ++children;
      }
  }
  EXPECT_EQ(children, kLinks);
}

// The page's bands found by kind follow the page's changes: a footer added,
// taken away or put in front of another between two runs.
TEST_F(PageBands, BandsFoundByKindFollowThePage) {
  TrptReportPage* page = List(7);
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Has(QStringLiteral("TrptPageFooter")), (std::vector<bool>{false, false, false}));
  auto* footer = Band<TrptPageFooter>(page, 20);
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Has(QStringLiteral("TrptPageFooter")), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(page->FindBand(TrptPageFooter::StaticClass()), footer);
  auto* second = Band<TrptPageFooter>(page, 20);
  EXPECT_EQ(page->FindBand(TrptPageFooter::StaticClass()), footer);
  page->Objects().Move(page->Objects().IndexOf(second), 0);
  EXPECT_EQ(page->FindBand(TrptPageFooter::StaticClass()), second);
  delete second;
  delete footer;
  EXPECT_EQ(page->FindBand(TrptPageFooter::StaticClass()), nullptr);
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Has(QStringLiteral("TrptPageFooter")), (std::vector<bool>{false, false, false}));
}
