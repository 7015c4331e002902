// The report engine preparing templates of each shape into prepared pages,
// read back page by page: bands, their positions and texts.
#include "report/engine/engine.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/rtl/streams.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dbdataset.h"
#include "report/model/dialogcontrolbase.h"
#include "report/model/dialogpage.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/registration.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"
#include "report/model/valueranges.h"
#include "report/script/script.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/resultsdb.h"
#include "tests/report/engine/enginetesting.h"

using namespace rpt;
using testsupport::OutBand;

namespace {

// Builds small report templates in memory, prepares them and compares the prepared bands with page
// counts, tops and texts worked out by hand. A test typically adds pages, bands and memos through
// the base fixture, sets engine options, calls Prepare and then reads a prepared page back with
// Read. The template in `report` and the output in `pages` are the shared state, so settings have
// to be in place before Prepare runs. Derived fixtures add a results database, parameters for
// bands that cannot fit, and pages built by script. Expected positions rest on a printable height
// of about 1047 px, so changing a band height usually changes the expected counts as well.
class Engine : public testsupport::EngineTest {
 protected:
  // A group header over the field "Value" of the dataset "Rows" printing
  // "Group <value>", and under it a data band over `rows` printing `rowText`.
  TrptGroupHeader* GroupedRows(TrptReportPage* page, TrptDataSet* rows, Extended headerHeight,
                               Extended rowHeight, const char* rowText) {
    // The header is returned rather than the data band because the callers go on to set group
    // options on it, such as KeepTogether, DrillDown or StartNewPage. They must do so before
    // Prepare.
    auto* header = Band<TrptGroupHeader>(page, headerHeight);
    // The expression names the dataset literally, so `rows` has to be known to the report as Rows
    // and carry a field Value. A new group starts where this value changes from one row to the
    // next, so equal values must be adjacent.
    header->Condition = QStringLiteral("Rows.\"Value\"");
    Memo(header, 0, 0, 200, 18, "Group [Rows.\"Value\"]");
    auto* data = Band<TrptMasterData>(page, rowHeight);
    data->SetDataSet(rows);
    Memo(data, 0, 0, 200, 18, rowText);
    return header;
  }
};

// ---------------------------------------------------------------- a list ---

TEST_F(Engine, ListFillsPagesWithHeaderRowsAndPageNOfMFooter) {
  TrptReportPage* page = NewPage();
  // The footer prints [TotalPages], which is known only after a first pass has counted the pages.
  // With a single pass the same expression prints 0, as the next test shows.
  report->EngineOptions()->DoublePass = true;
  Memo(Band<TrptPageHeader>(page, 30), 0, 0, 400, 20, "Moisture results");
  auto* data = Band<TrptMasterData>(page, 18.9);
  // At 52 rows a page, 130 rows split into 52, 52 and 26, which gives the three pages expected
  // below and leaves the last one partly filled.
  data->SetRowCount(130);
  Memo(data, 0, 0, 200, 18, "Row [Line]");
  Memo(Band<TrptPageFooter>(page, 20), 0, 0, 300, 18, "Page [Page] of [TotalPages]");

  ASSERT_TRUE(Prepare()) << Errors();
  const int count = pages->Count();
  // (1047 - 30 - 20) / 18.9 rows fit: 52 a page.
  ASSERT_EQ(count, 3);
  int row = 1;
  for (int p = 0; p < count; ++p) {
    const std::vector<OutBand> bands = Read(p);
    ASSERT_GE(bands.size(), 3u);
    EXPECT_EQ(bands.front().Kind, "TrptPageHeader");
    EXPECT_DOUBLE_EQ(bands.front().Top, 0);
    EXPECT_EQ(bands.front().Text, "Moisture results");
    EXPECT_EQ(bands.back().Kind, "TrptPageFooter");
    EXPECT_EQ(bands.back().Text, QStringLiteral("Page %1 of 3").arg(p + 1));
    EXPECT_NEAR(double(bands.back().Top), double(PrintableHeight() - 20), 0.01);
    // Rows start right under the 30 px page header on every page, so the expected top starts over
    // for each page while `row` keeps counting.
    double y = 30;
    // The first and the last band are the page header and footer checked above, so the loop leaves
    // both out. Writing the bound as i + 1 < size avoids subtracting from an unsigned size.
    for (size_t i = 1; i + 1 < bands.size(); ++i, ++row) {
      EXPECT_EQ(bands[i].Kind, "TrptMasterData");
      EXPECT_EQ(bands[i].Text, QStringLiteral("Row %1").arg(row));
      EXPECT_NEAR(double(bands[i].Top), y, 0.01);
      EXPECT_LE(double(bands[i].Top) + 18.9, double(PrintableHeight() - 20) + 0.01);
      y += 18.9;
    }
  }
  // The counter stands one past the last row, so 131 means that all 130 rows came out once and in
  // order, with none lost or repeated at a page break.
  EXPECT_EQ(row, 131);
}

TEST_F(Engine, SinglePassKnowsNoTotalAndTitleAndSummaryPrintOnce) {
  TrptReportPage* page = NewPage();
  Memo(Band<TrptReportTitle>(page, 40), 0, 0, 200, 20, "Title");
  auto* data = Band<TrptMasterData>(page, 100);
  // The title (40 px) and the footer (20 px) leave 987 px on the first page, enough for nine rows
  // of 100 px. The other three rows go to the second page, with the summary after them.
  data->SetRowCount(12);
  Memo(data, 0, 0, 200, 18, "[Line]");
  Memo(Band<TrptReportSummary>(page, 30), 0, 0, 200, 20, "End");
  Memo(Band<TrptPageFooter>(page, 20), 0, 0, 300, 18, "[Page]/[TotalPages]");

  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 2);
  const std::vector<OutBand> first = Read(0);
  const std::vector<OutBand> second = Read(1);
  EXPECT_EQ(first.front().Kind, "TrptReportTitle");
  // The total stays 0 in a single pass, because the footer is printed before the number of pages
  // is known.
  EXPECT_EQ(first.back().Text, "1/0");
  EXPECT_EQ(second.back().Text, "2/0");
  EXPECT_EQ(Count(first, "TrptReportTitle") + Count(second, "TrptReportTitle"), 1);
  ASSERT_EQ(Count(second, "TrptReportSummary"), 1);
  // The summary follows the last row on the last page.
  const OutBand& summary = second[second.size() - 2];
  EXPECT_EQ(summary.Text, "End");
  EXPECT_NEAR(double(summary.Top), double(second[second.size() - 3].Top) + 100, 0.01);
}

// ---------------------------------------------- the results database ---

class ResultsEngine : public Engine {
 protected:
  // The base SetUp comes first. Each test then gets its own copy of the database in a temporary
  // directory, so what one test inserts or updates cannot reach another.
  void SetUp() override {
    Engine::SetUp();
    const QString path = FDir.filePath(QStringLiteral("QMbase.fb"));
    ASSERT_TRUE(testsupport::CopyResultsDatabase(path));
    testsupport::SetProgramConnection(FConnection, path);
    FConnection.Open();
    QString script;
    // Three samples with 2, 0 and 3 results.
    const char* names[] = {"Wheat", "Rye", "Barley"};
    const int results[] = {2, 0, 3};
    // The result number runs on across the samples: Wheat gets results 1 and 2, Barley 3 to 5. The
    // moisture is 10 plus that number, so the values are 11 to 15, and a row printed under the
    // wrong sample shows up in its text.
    int id = 1;
    for (int o = 0; o < 3; ++o) {
      // QString::arg replaces every occurrence of the lowest marker, so the first call fills the
      // sample number in all three of its places and the second one fills the name.
      script += QStringLiteral(
                    "insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, OPIS) "
                    "values (%1, 1, %1, '%2', 'Sample %1');\n")
                    .arg(o + 1)
                    .arg(QString::fromLatin1(names[o]));
      // Rye has no results, so this loop adds nothing for it. The timestamp has a literal 0 before
      // the day marker, which works as long as a sample has at most nine results.
      for (int r = 0; r < results[o]; ++r, ++id)
        script += QStringLiteral(
                      "insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2) values "
                      "(%1, %2, timestamp '2026-03-0%3 10:00:00', %4, 18);\n")
                      .arg(id)
                      .arg(o + 1)
                      .arg(r + 1)
                      .arg(10 + id);
    }
    db::ExecuteScript(FConnection, script);
  }

  // Connects the query, wraps it in a report dataset and adds that to the report, so that
  // expressions and GetDataset find it by `name`. The query is not opened here. It is handed over
  // by address, so it must live as long as the report reads from it; the tests pass members of the
  // fixture.
  TrptDBDataset* DataSet(db::TFDQuery& query, const char* name, const char* sql) {
    query.SetConnection(&FConnection);
    query.SQL.SetText(QString::fromLatin1(sql));
    auto* ds = new TrptDBDataset(report.get());
    ds->SetName(QString::fromLatin1(name));
    ds->SetDataSet(&query);
    report->DataSets()->Add(ds);
    return ds;
  }

  // A page of the results `sql` reads grouped by sample name: the group
  // header, the data band with the results' moisture and the group footer.
  struct TGroupBands {
    TrptReportPage* Page;
    TrptGroupHeader* Header;
    TrptMasterData* Data;
    TrptGroupFooter* Footer;
  };
  // The statement has to return NAZWA_DEV and keep the rows of one sample together, because a
  // group ends as soon as the name changes. The header and the footer come back without memos, and
  // a test adds those it wants to check.
  TGroupBands GroupedResults(const char* sql, const char* dataText) {
    DataSet(Results, "rptDBWyniki", sql);
    TGroupBands bands{};
    bands.Page = NewPage();
    bands.Header = Band<TrptGroupHeader>(bands.Page, 20);
    bands.Header->Condition = QStringLiteral("rptDBWyniki.\"NAZWA_DEV\"");
    bands.Data = Band<TrptMasterData>(bands.Page, 16);
    bands.Data->SetDataSet(report->GetDataset(QStringLiteral("rptDBWyniki")));
    Memo(bands.Data, 0, 0, 300, 16, dataText);
    bands.Footer = Band<TrptGroupFooter>(bands.Page, 16);
    return bands;
  }

  // Members are destroyed in reverse order: the queries go before the connection they use, and the
  // connection before the directory that holds its database file.
  QTemporaryDir FDir;
  db::TFDConnection FConnection{nullptr};
  db::TFDQuery Objects;
  db::TFDQuery Results;
};

TEST_F(ResultsEngine, MasterDetailPrintsEachObjectWithItsResults) {
  // The footer right after the detail band is the detail's.
  TrptDBDataset* objects =
      DataSet(Objects, "rptDBObiekty", "select IDOB, NAZWA_DEV, OPIS from OBIEKTY order by IDOB");
  TrptDBDataset* results = DataSet(Results, "rptDBWyniki",
                                   "select IDWYN, DANE1 from WYNIKI where IDOB = :IDOB "
                                   "order by IDWYN");
  // Runs the detail query anew for the master row that has just become current. The query is
  // closed first, then gets the sample's IDOB as its parameter, and is opened again so that the
  // detail band reads only that sample's results.
  auto reopen = [&](rtl::TObject*) {
    Results.Close();
    Results.ParamByName(QStringLiteral("IDOB"))
        ->SetAsInteger(Objects.FieldByName(QStringLiteral("IDOB"))->AsInteger());
    Results.Open();
  };
  // Both events are needed: OnFirst covers the first master row and OnNext those that follow.
  // Without OnFirst the results of sample 1 would be read before the parameter had a value.
  objects->OnFirst = reopen;
  objects->OnNext = reopen;

  TrptReportPage* page = NewPage();
  auto* master = Band<TrptMasterData>(page, 20);
  master->SetDataSet(objects);
  // Rye has no results. With this set its master row still prints, followed by neither a detail
  // row nor a footer.
  master->PrintIfDetailEmpty = true;
  Memo(master, 0, 0, 300, 18, "[rptDBObiekty.\"NAZWA_DEV\"] [rptDBObiekty.\"OPIS\"]");
  auto* detail = Band<TrptDetailData>(page, 16);
  detail->SetDataSet(results);
  Memo(detail, 20, 0, 300, 16, "[rptDBWyniki.\"IDWYN\"]: [rptDBWyniki.\"DANE1\"]");
  auto* footer = Band<TrptFooter>(page, 16);
  // COUNT takes the name of the band whose rows it counts; DetailData1 is the name the detail band
  // received when it was created. The count starts over for each master row, so Barley's footer
  // says 3 and not 5.
  Memo(footer, 0, 0, 300, 16, "Results: [COUNT(DetailData1)]");

  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 1);
  const std::vector<OutBand> bands = Read(0);
  std::vector<QString> lines;
  for (const OutBand& b : bands) lines.push_back(b.Kind + QStringLiteral(" ") + b.Text);
  EXPECT_EQ(lines,
            (std::vector<QString>{"TrptMasterData Wheat Sample 1", "TrptDetailData 1: 11",
                                  "TrptDetailData 2: 12", "TrptFooter Results: 2",
                                  "TrptMasterData Rye Sample 2", "TrptMasterData Barley Sample 3",
                                  "TrptDetailData 3: 13", "TrptDetailData 4: 14",
                                  "TrptDetailData 5: 15", "TrptFooter Results: 3"}));
  // The first detail row stands right under the 20 px master row. Rye's master row follows Wheat's
  // master, two details of 16 px and a footer of 16 px, so at 68 px.
  EXPECT_NEAR(double(bands[1].Top), 20, 0.01);
  EXPECT_NEAR(double(bands[4].Top), 20 + 16 + 16 + 16, 0.01);
}

TEST_F(ResultsEngine, GroupsPrintHeadersFootersAndTheirTotals) {
  // The inner join returns no row for Rye, which has no results, so there are two groups and not
  // three. Ordering by IDOB keeps the results of one sample next to each other.
  const TGroupBands bands = GroupedResults(
      "select w.IDWYN, w.DANE1, o.NAZWA_DEV from WYNIKI w join OBIEKTY o on o.IDOB = w.IDOB "
      "order by o.IDOB, w.IDWYN",
      "[rptDBWyniki.\"DANE1\"]");
  Memo(bands.Header, 0, 0, 300, 18, "[rptDBWyniki.\"NAZWA_DEV\"]");
  // The aggregates in the group footer cover the rows of that group: 11 + 12 = 23 for Wheat and 13
  // + 14 + 15 = 42 for Barley. The summary names MasterData1 and gets the sum over both groups,
  // 65.
  Memo(bands.Footer, 0, 0, 300, 16, "n=[COUNT(MasterData1)] sum=[SUM(<rptDBWyniki.\"DANE1\">)]");
  Memo(Band<TrptReportSummary>(bands.Page, 16), 0, 0, 300, 16,
       "total=[SUM(<rptDBWyniki.\"DANE1\">,MasterData1)]");

  ASSERT_TRUE(Prepare()) << Errors();
  std::vector<QString> lines;
  for (const OutBand& b : Read(0)) lines.push_back(b.Kind + QStringLiteral(" ") + b.Text);
  EXPECT_EQ(lines,
            (std::vector<QString>{"TrptGroupHeader Wheat", "TrptMasterData 11", "TrptMasterData 12",
                                  "TrptGroupFooter n=2 sum=23", "TrptGroupHeader Barley",
                                  "TrptMasterData 13", "TrptMasterData 14", "TrptMasterData 15",
                                  "TrptGroupFooter n=3 sum=42", "TrptReportSummary total=65"}));
}

// Moisture is a single-precision number in the database: a sum, an average
// and a comparison of results print as the numbers the meter gave (11.2 +
// 11.6 is 22.8; 24 results of 18.3 and one of 23.3 sum to 462.5), not with
// the singles' binary noise.
TEST_F(ResultsEngine, SumsAndAveragesOfSinglePrecisionResultsPrintAsTyped) {
  QString script = QStringLiteral(
      "update WYNIKI set DANE1 = 11.2 where IDWYN = 1;\n"
      "update WYNIKI set DANE1 = 11.6 where IDWYN = 2;\n");
  // The numbers 100 to 124 stay clear of results 1 to 5 from SetUp. All 25 rows go to sample 2,
  // Rye, which had none: 24 x 18.3 + 23.3 = 462.5, and divided by 25 that is 18.5.
  for (int i = 0; i < 25; ++i)
    script += QStringLiteral(
                  "insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2) values "
                  "(%1, 2, timestamp '2026-03-01 10:00:00', %2, 18);\n")
                  .arg(100 + i)
                  .arg(i == 0 ? QStringLiteral("23.3") : QStringLiteral("18.3"));
  db::ExecuteScript(FConnection, script);
  // The suffix " is 11.2" prints only if the value read from the database equals the literal 11.2.
  // A single widened to double as it is would be about 11.1999998 and miss. The where clause
  // leaves Barley out.
  const TGroupBands bands = GroupedResults(
      "select w.IDWYN, w.DANE1, o.NAZWA_DEV from WYNIKI w join OBIEKTY o on o.IDOB = w.IDOB "
      "where o.IDOB < 3 order by o.IDOB, w.IDWYN",
      "[rptDBWyniki.\"DANE1\"][IIF(<rptDBWyniki.\"DANE1\"> = 11.2, ' is 11.2', '')]");
  Memo(bands.Footer, 0, 0, 300, 16,
       "[rptDBWyniki.\"NAZWA_DEV\"] sum=[SUM(<rptDBWyniki.\"DANE1\">)] "
       "avg=[AVG(<rptDBWyniki.\"DANE1\">)]");

  ASSERT_TRUE(Prepare()) << Errors();
  std::vector<QString> lines;
  // Group headers are skipped, and data rows are kept only while fewer than two lines have been
  // collected. That keeps Wheat's two results and drops Rye's 25 rows, since Wheat's footer has
  // already made it three lines by then.
  for (int p = 0; p < pages->Count(); ++p)
    for (const OutBand& b : Read(p))
      if (b.Kind != QStringLiteral("TrptGroupHeader") &&
          (b.Kind != QStringLiteral("TrptMasterData") || lines.size() < 2))
        lines.push_back(b.Text);
  EXPECT_EQ(lines, (std::vector<QString>{"11.2 is 11.2", "11.6", "Wheat sum=22.8 avg=11.4",
                                         "Rye sum=462.5 avg=18.5"}));
}

// A run opens the closed connection of its datasets only when the host's
// OnBeforeConnect lets it, and closes it again at its end, which
// OnAfterDisconnect hears; a connection the host left open is its own.
TEST_F(ResultsEngine, ARunConnectsOnlyWhatTheHostLetsItAndDisconnectsWhatItConnected) {
  // `openBefore` and `allow` set the scene. `prepared` is the result Prepare should give, and the
  // two numbers say how often each connection event should fire.
  struct Case {
    const char* name;
    bool openBefore;
    bool allow;
    bool prepared;
    int asked;
    int disconnected;
  };
  const Case cases[] = {
      {"closed and allowed: connected for the run, closed after it", false, true, true, 1, 1},
      {"closed and refused: the run stops before any row", false, false, false, 1, 0},
      {"left open by the host: neither asked about nor closed", true, true, true, 0, 0},
  };
  DataSet(Objects, "rptDBObiekty", "select OPIS from OBIEKTY order by IDOB");
  TrptReportPage* page = NewPage();
  auto* data = Band<TrptMasterData>(page, 20);
  data->SetDataSet(report->GetDataset(QStringLiteral("rptDBObiekty")));
  Memo(data, 0, 0, 300, 18, "[rptDBObiekty.\"OPIS\"]");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one report, so each has to put the query and the connection into its own
    // starting state. The query is closed first so that no rows from the previous case stay open.
    Objects.Close();
    FConnection.SetConnected(c.openBefore);
    std::vector<rtl::TComponent*> asked, disconnected;
    // It starts as true so that only a handler that really ran and saw a closed connection can
    // turn it false. The check after the run ignores it when nobody was asked.
    bool connectedWhenAsked = true;
    // The handlers hold references to this iteration's variables, so they are assigned again for
    // every case before Prepare runs.
    report->OnBeforeConnect = [&](rtl::TComponent* database, bool& connect) {
      asked.push_back(database);
      connectedWhenAsked = FConnection.Connected();
      connect = c.allow;
    };
    report->OnAfterDisconnect = [&](rtl::TComponent* database) {
      disconnected.push_back(database);
    };
    EXPECT_EQ(Prepare(), c.prepared) << Errors();
    // The expected vector is built as a count and a value, that is `asked` copies of the
    // connection's address. One comparison checks both how often the event fired and which
    // component it was given.
    EXPECT_EQ(asked, std::vector<rtl::TComponent*>(c.asked, &FConnection));
    EXPECT_EQ(disconnected, std::vector<rtl::TComponent*>(c.disconnected, &FConnection));
    EXPECT_FALSE(c.asked > 0 && connectedWhenAsked);
    // After the run the connection has to be as the host left it: closed again if the run opened
    // it, still open if the host had opened it.
    EXPECT_EQ(FConnection.Connected(), c.openBefore);
    if (c.prepared) {
      std::vector<QString> rows;
      for (const OutBand& b : Read(0)) rows.push_back(b.Text);
      EXPECT_EQ(rows, (std::vector<QString>{"Sample 1", "Sample 2", "Sample 3"}));
    } else {
      EXPECT_NE(Errors().find("refused"), std::string::npos) << Errors();
      EXPECT_EQ(pages->Count(), 0);
    }
  }
}

// ------------------------------------------------------- pages and bands ---

TEST_F(Engine, PageCountRunsThePageThatManyTimesEachOnItsOwnPages) {
  TrptReportPage* page = NewPage();
  // Three copies of a 20 px title would easily share one page. Getting three prepared pages shows
  // that each repetition starts on a new one.
  page->SetPageCount(3);
  Memo(Band<TrptReportTitle>(page, 20), 0, 0, 200, 18, "Copy");
  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 3);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(Read(p).front().Text, "Copy");
}

TEST_F(Engine, StartNewPageBreaksBeforeEveryRowButTheFirst) {
  TrptReportPage* page = NewPage();
  auto* data = Band<TrptMasterData>(page, 20);
  data->SetRowCount(3);
  // The three rows need only 60 px, so nothing but this setting can separate them. The first row
  // must not break, or the output would begin with an empty page.
  data->StartNewPage = true;
  Memo(data, 0, 0, 200, 18, "[Line]");
  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 3);
  for (int p = 0; p < 3; ++p) {
    ASSERT_EQ(Read(p).size(), 1u);
    EXPECT_EQ(Read(p)[0].Text, QString::number(p + 1));
    EXPECT_DOUBLE_EQ(double(Read(p)[0].Top), 0);
  }
}

TEST_F(Engine, ChildRowsRepeatUpToTheirCount) {
  struct Case {
    TrptToNRowsMode mode;
    int children;
  };
  // After three rows the count goes on from the band's next row number,
  // or starts again at 1.
  for (const Case& c : {Case{rmCount, 7}, Case{rmAddToCount, 10}}) {
    // The framework has already called SetUp once for the test. Calling it again for each case
    // gives that case a fresh report, so bands and pages of the previous mode do not add to the
    // counts.
    SetUp();
    TrptReportPage* page = NewPage();
    auto* data = Band<TrptMasterData>(page, 20);
    data->SetRowCount(3);
    auto* child = Band<TrptChild>(page, 10);
    // With rmCount the three data rows count towards the ten, so seven children follow. With
    // rmAddToCount ten children are added to them. Even then it is 3 x 20 + 10 x 10 = 160 px, so
    // reading page 0 is enough.
    child->ToNRows = 10;
    child->ToNRowsMode = c.mode;
    data->SetChild(child);
    ASSERT_TRUE(Prepare()) << Errors();
    EXPECT_EQ(Count(Read(0), "TrptMasterData"), 3);
    EXPECT_EQ(Count(Read(0), "TrptChild"), c.children) << int(c.mode);
  }
}

TEST_F(Engine, SplitBandContinuesItsObjectsOnTheNextPage) {
  TrptReportPage* page = NewPage();
  auto* data = Band<TrptMasterData>(page, 2000);
  data->SetRowCount(1);
  // The band is 2000 px tall, more than one page of 1047 px and less than two. Split at the page's
  // end, it leaves the memos at 0 and 900 on the first page and carries the one at 1500 over to
  // the second.
  data->AllowSplit = true;
  for (int top : {0, 900, 1500}) Memo(data, 0, top, 200, 18, QString::number(top));
  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 2);
  const std::vector<OutBand> first = Read(0);
  const std::vector<OutBand> second = Read(1);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0].Cells, (std::vector<QString>{"0", "900"}));
  EXPECT_EQ(second[0].Cells, (std::vector<QString>{"1500"}));
  EXPECT_DOUBLE_EQ(double(second[0].Top), 0);
}

// A memo far longer than a page, split over pages: page after page its
// parts hold the lines the whole text has when laid out at once, for a text
// of many paragraphs and for one long paragraph, both with tags.
TEST_F(Engine, LongMemoSplitOverPagesKeepsTheLinesOfTheWholeText) {
  for (const bool paragraphs : {true, false}) {
    SCOPED_TRACE(paragraphs ? "paragraphs" : "one paragraph");
    SetUp();
    QString text;
    // Tagged words are strewn over the whole text, bold where i % 37 is 5 and red where i % 53 is
    // 9, so that page breaks fall among formatted and plain words alike. In the first case a
    // paragraph ends after every 70th word.
    for (int i = 0; text.size() < 60000; ++i) {
      if (i % 37 == 5)
        text += QStringLiteral("<b>bold%1</b> ").arg(i);
      else if (i % 53 == 9)
        text += QStringLiteral("<font color=red>red %1</font> ").arg(i);
      else
        text += QStringLiteral("word%1 ").arg(i);
      if (paragraphs && i % 70 == 69) text += QStringLiteral("\r\n");
    }
    TrptReportPage* page = NewPage();
    auto* data = Band<TrptMasterData>(page, 40);
    data->SetRowCount(1);
    // The band and its memo both start small. The memo grows to the height of its text, the
    // stretched band grows with it, and AllowSplit lets the result be cut at page ends.
    data->Stretched = true;
    data->AllowSplit = true;
    TrptMemoView* memo = Memo(data, 0, 0, 300, 20, text);
    memo->SetStretchMode(smActualHeight);
    memo->SetAllowHTMLTags(true);
    memo->SetAllowExpressions(false);
    ASSERT_TRUE(Prepare()) << Errors();
    ASSERT_GT(pages->Count(), 5);

    auto linesOf = [](TrptCustomMemoView& m) {
      // Turns the wrapped text into comparable lines. Empty lines and trailing spaces are dropped,
      // so spacing at a paragraph's end or at the edge of a part does not count as a difference.
      QStringList lines = m.WrapText(true).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
      for (QString& line : lines)
        while (line.endsWith(u' ')) line.chop(1);
      return lines;
    };
    // The reference memo needs the same width and the same tag setting as the one in the report,
    // otherwise its lines would wrap elsewhere. Its height of 1000000 px leaves room for the whole
    // text in one piece.
    TrptMemoView whole(nullptr);
    whole.SetBounds(0, 0, 300, 1000000);
    whole.SetAllowHTMLTags(true);
    whole.SetAllowExpressions(false);
    whole.SetText(text);
    const QStringList want = linesOf(whole);
    QStringList got;
    // Parts are collected page by page, going from the page to its bands and from each band to its
    // memos, so `got` holds the lines in reading order.
    for (int i = 0; i < pages->Count(); ++i)
      for (TrptComponent* obj : pages->Page(i)->Objects().List())
        if (auto* band = dynamic_cast<TrptBand*>(obj))
          for (TrptComponent* child : band->Objects().List())
            if (auto* part = dynamic_cast<TrptCustomMemoView*>(child)) got += linesOf(*part);
    // The sizes have to match before the loop below uses one index for both lists, which is why
    // this is an assertion that ends the test.
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "line " << i;
    TearDown();
  }
}

TEST_F(Engine, EndlessPageNeverBreaksAndRecordsTheHeightItUsed) {
  TrptReportPage* page = NewPage();
  page->EndlessHeight = true;
  auto* data = Band<TrptMasterData>(page, 100);
  // Thirty rows of 100 px would fill almost three ordinary pages, so a single page of 30 bands
  // shows that no break happened.
  data->SetRowCount(30);
  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 1);
  EXPECT_EQ(Read(0).size(), 30u);
  // 3000 px of rows and 10 mm margins above and below.
  EXPECT_EQ(pages->PageSize(0).Y, int(std::lround(double(3000 + 20 * rptPixelsPerMm))));
}

// An endless page grows past the longest paper a template may give (5 m
// of rows here, 13 m with margins); saved and read back it is the same, as
// prepared pages hold such lengths.
TEST_F(Engine, EndlessPageLongerThanATemplatesPaperSavesAndLoads) {
  TrptReportPage* page = NewPage();
  page->EndlessHeight = true;
  auto* data = Band<TrptMasterData>(page, 100);
  data->SetRowCount(500);
  Memo(data, 0, 0, 200, 18, "[Line]");
  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 1);
  // Makes sure the page really exceeds the limit for template paper. If it did not, the round trip
  // below would prove nothing about such lengths.
  ASSERT_GT(pages->PageSize(0).Y, rptMaxLengthPx);
  rtl::TMemoryStream stream;
  pages->SaveToStream(stream);
  // Saving leaves the position at the end of the stream, so it has to go back to the start before
  // loading. The pages are loaded into a separate object, so nothing checked there can come from
  // the original in memory.
  stream.SetPosition(0);
  TrptPreviewPages other(nullptr);
  other.LoadFromStream(stream);
  ASSERT_EQ(other.Count(), 1);
  EXPECT_EQ(other.PageSize(0).Y, pages->PageSize(0).Y);
  EXPECT_EQ(other.Page(0)->Objects().Count(), 500);
}

TEST_F(Engine, PageOnPreviousPageContinuesBelowItsLastBand) {
  auto* first = Band<TrptMasterData>(NewPage(), 100);
  first->SetRowCount(3);
  TrptReportPage* second = NewPage();
  // Without this the second template page would begin on a new prepared page. With it, its rows go
  // on under the three rows of 100 px, at 300 and 350.
  second->PrintOnPreviousPage = true;
  auto* more = Band<TrptMasterData>(second, 50);
  more->SetRowCount(2);
  Memo(more, 0, 0, 200, 18, "More [Line]");
  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 1);
  const std::vector<OutBand> bands = Read(0);
  ASSERT_EQ(bands.size(), 5u);
  EXPECT_EQ(bands[3].Text, "More 1");
  EXPECT_NEAR(double(bands[3].Top), 300, 0.01);
  EXPECT_NEAR(double(bands[4].Top), 350, 0.01);
}

// ---------------------------------------------------------------- columns ---

TEST_F(Engine, ThreeColumnBandFillsRowsLeftToRightThenTheNextPage) {
  TrptReportPage* page = NewPage();
  auto* data = Band<TrptMasterData>(page, 100);
  data->SetRowCount(32);
  data->Columns = 3;
  // A column starts every 210 px, its width plus the gap, and the band fills across before it goes
  // down.
  data->ColumnWidth = 200;
  data->ColumnGap = 10;
  Memo(data, 0, 0, 190, 18, "[Line]");

  ASSERT_TRUE(Prepare()) << Errors();
  // 10 rows of three columns fit in 1047 px.
  ASSERT_EQ(pages->Count(), 2);
  const std::vector<OutBand> first = Read(0);
  ASSERT_EQ(first.size(), 30u);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].Text, QString::number(i + 1));
    // The remainder gives the column and the integer quotient the row. For i = 4 the text is 5,
    // the left 210 and the top 100. Rows 31 and 32 no longer fit and open the second page at lefts
    // 0 and 210.
    EXPECT_NEAR(double(first[i].Left), double(210 * (i % 3)), 0.01) << i;
    EXPECT_NEAR(double(first[i].Top), double(100 * (i / 3)), 0.01) << i;
  }
  const std::vector<OutBand> second = Read(1);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].Text, "31");
  EXPECT_NEAR(double(second[1].Left), 210, 0.01);
  EXPECT_NEAR(double(second[1].Top), 0, 0.01);
}

// -------------------------------------------------------- keeping together ---

TEST_F(Engine, GroupKeptTogetherMovesWholeToTheNextPage) {
  // Groups of 4 rows of 100 px with a 50 px header: two groups (900 px) and
  // the start of a third fit the page; kept together, the third moves.
  auto* rows = UserRows(12, [](int row) { return Variant((row - 1) / 4); });
  TrptReportPage* page = NewPage();
  // [Line#] numbers the rows through all groups, which is why the third group starts with 9.
  // [Line] would start again at 1 in each group.
  GroupedRows(page, rows, 50, 100, "[Line#]")->KeepTogether = true;

  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 2);
  const std::vector<OutBand> first = Read(0);
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first.back().Text, "8");
  const std::vector<OutBand> second = Read(1);
  ASSERT_EQ(second.size(), 5u);
  EXPECT_EQ(second[0].Text, "Group 2");
  EXPECT_NEAR(double(second[0].Top), 0, 0.01);
  EXPECT_EQ(second[1].Text, "9");
  EXPECT_NEAR(double(second[1].Top), 50, 0.01);
}

TEST_F(Engine, KeptFooterTakesTheLastRowAlongToTheNextPage) {
  // Ten rows of 100 px fill 1000 of 1047 px; the 50 px footer does not fit.
  TrptReportPage* page = NewPage();
  auto* data = Band<TrptMasterData>(page, 100);
  data->SetRowCount(10);
  // Without this the footer would stand alone on the second page. Keeping it means taking row 10
  // off the first page, which is left with nine rows, and printing it again above the footer.
  data->KeepFooter = true;
  Memo(data, 0, 0, 200, 18, "[Line]");
  Memo(Band<TrptFooter>(page, 50), 0, 0, 200, 18, "Footer");

  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 2);
  EXPECT_EQ(Read(0).size(), 9u);
  const std::vector<OutBand> second = Read(1);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].Text, "10");
  EXPECT_NEAR(double(second[0].Top), 0, 0.01);
  EXPECT_EQ(second[1].Text, "Footer");
  EXPECT_NEAR(double(second[1].Top), 100, 0.01);
}

TEST_F(Engine, KeptHeaderNeverEndsAPageWithoutItsFirstRow) {
  // The header fits below the first band (950 + 50 px), its first row not.
  TrptReportPage* page = NewPage();
  Band<TrptReportTitle>(page, 950);
  Memo(Band<TrptHeader>(page, 50), 0, 0, 200, 18, "Header");
  auto* data = Band<TrptMasterData>(page, 100);
  data->SetRowCount(2);
  // Title and header end at 1000 px and the first row would end at 1100, past the page. The header
  // therefore moves along with the row, and the title stays alone on the first page.
  data->KeepHeader = true;
  Memo(data, 0, 0, 200, 18, "[Line]");

  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 2);
  EXPECT_EQ(Count(Read(0), "TrptHeader"), 0);
  const std::vector<OutBand> second = Read(1);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0].Text, "Header");
  EXPECT_NEAR(double(second[0].Top), 0, 0.01);
  EXPECT_EQ(second[1].Text, "1");
  EXPECT_NEAR(double(second[1].Top), 50, 0.01);
}

TEST_F(Engine, GroupTallerThanAPageIsGivenUpAndBreaksWhereItStands) {
  auto* rows = UserRows(14, [](int) { return Variant(1); });
  TrptReportPage* page = NewPage();
  auto* header = Band<TrptGroupHeader>(page, 50);
  header->Condition = QStringLiteral("Rows.\"Value\"");
  // All 14 rows share one value, so the group is 50 + 1400 = 1450 px tall and fits no page. Moving
  // it could not help, so it breaks as usual: header and nine rows (950 px), then the remaining
  // five.
  header->KeepTogether = true;
  auto* data = Band<TrptMasterData>(page, 100);
  data->SetDataSet(rows);
  Memo(data, 0, 0, 200, 18, "[Line#]");

  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 2);
  EXPECT_EQ(Read(0).size(), 1u + 9u);
  EXPECT_EQ(Read(1).size(), 5u);
}

// ------------------------------------------------------ vertical bands ---

TEST_F(Engine, CrossTabSpillsColumnsOntoTheFollowingPageAtTheSameHeight) {
  // A page 700 px wide: 20 columns of 50 px put 14 on the first page and
  // six on the second.
  TrptReportPage* page = NewPage(700 / rptPixelsPerMm + 20);
  auto* rowsBand = Band<TrptMasterData>(page, 30);
  rowsBand->SetRowCount(3);
  // The memo lies where the row band and the vertical band cross, so it prints once for each
  // column. There [Line] gives the number of the column and not that of the row.
  Memo(rowsBand, 0, 0, 50, 20, "[Line]");
  auto* columns = new TrptMasterData(page);
  columns->SetName(QStringLiteral("Columns1"));
  // The vertical flag turns this band's rows into columns: its left and width place it on the
  // page, and its row count is the number of columns printed.
  columns->SetVertical(true);
  columns->SetLeft(0);
  columns->SetWidth(50);
  columns->SetRowCount(20);

  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 2);
  for (int p = 0; p < 2; ++p) {
    const std::vector<OutBand> bands = Read(p);
    ASSERT_EQ(bands.size(), 3u) << p;
    for (int r = 0; r < 3; ++r) {
      EXPECT_NEAR(double(bands[size_t(r)].Top), 30.0 * r, 0.01);
      const int cells = p == 0 ? 14 : 6;
      ASSERT_EQ(int(bands[size_t(r)].Cells.size()), cells) << p << " " << r;
      for (int c = 0; c < cells; ++c) {
        // Numbering goes on over the page break, with columns 1 to 14 on the first page and 15 to
        // 20 on the second. The lefts start again at 0 there, and the three rows keep their
        // heights.
        const int column = (p == 0 ? 1 : 15) + c;
        EXPECT_EQ(bands[size_t(r)].Cells[size_t(c)], QString::number(column));
        EXPECT_NEAR(double(bands[size_t(r)].CellLefts[size_t(c)]), 50.0 * c, 0.01);
      }
    }
  }
}

// ---------------------------------------------------------------- subreports ---

TEST_F(Engine, SubreportsSideBySideContinueBelowTheLongerOne) {
  TrptReportPage* page = NewPage();
  auto* master = Band<TrptMasterData>(page, 40);
  master->SetRowCount(1);
  Memo(master, 0, 0, 100, 18, "Master");
  const int lengths[] = {3, 6};
  for (int s = 0; s < 2; ++s) {
    auto* sub = new TrptSubreport(master);
    sub->SetName(QStringLiteral("Subreport%1").arg(s + 1));
    sub->SetBounds(s * 300, 20, 280, 20);
    TrptReportPage* subPage = NewPage();
    // Ties the page to the subreport, so its bands print at the subreport's place inside the
    // master band. The single prepared page below shows that the subpages are not run as pages of
    // their own as well.
    sub->SetSubPage(subPage);
    auto* rows = Band<TrptMasterData>(subPage, 25);
    rows->SetRowCount(lengths[s]);
    Memo(rows, 0, 0, 200, 18, QStringLiteral("S%1 [Line]").arg(s + 1));
  }
  Memo(Band<TrptReportSummary>(page, 20), 0, 0, 200, 18, "After");

  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 1);
  const std::vector<OutBand> bands = Read(0);
  std::vector<QString> first, second;
  for (const OutBand& b : bands) {
    if (b.Text.startsWith("S1")) {
      first.push_back(b.Text);
      EXPECT_NEAR(double(b.Left), 0, 0.01);
    }
    if (b.Text.startsWith("S2")) {
      second.push_back(b.Text);
      EXPECT_NEAR(double(b.Left), 300, 0.01);
    }
  }
  EXPECT_EQ(first, (std::vector<QString>{"S1 1", "S1 2", "S1 3"}));
  ASSERT_EQ(second.size(), 6u);
  // Both start at the subreports' top inside the master band.
  EXPECT_NEAR(double(bands[1].Top), 20, 0.01);
  EXPECT_EQ(bands.back().Text, "After");
  // Subreport 1 needs 3 x 25 = 75 px and subreport 2 needs 150. The summary has to clear the
  // longer one, so it stands at 20 + 150 = 170.
  EXPECT_NEAR(double(bands.back().Top), 20 + 6 * 25, 0.01);
}

// ------------------------------------------------------------ dialog pages ---

// A control of a dialog page, drawn by nobody here.
class DialogControl : public TrptDialogControlBase {
 public:
  using TrptDialogControlBase::TrptDialogControlBase;
  void Draw(gfx::TCanvas*, Extended, Extended, Extended, Extended) override {}
};

TEST_F(Engine, CancelledDialogPageEndsTheRunWithoutPages) {
  for (const int result : {1, 2}) {
    SetUp();
    auto* dialog = new TrptDialogPage(report.get());
    dialog->CreateUniqueName();
    new DialogControl(dialog);
    auto* data = Band<TrptMasterData>(NewPage(), 20);
    data->SetRowCount(3);
    int shown = 0;
    // Stands in for showing the dialog: it only sets the modal result the user's button would have
    // given. With 2 Prepare fails and leaves no pages; with 1 the run goes on to the data page.
    report->Engine()->OnRunDialog = [&](TrptComponent* page) {
      ++shown;
      static_cast<TrptDialogPage*>(page)->SetModalResult(result);
    };
    EXPECT_EQ(Prepare(), result != 2) << Errors();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(pages->Count(), result == 2 ? 0 : 1);
  }
}

TEST_F(Engine, SubreportOnItsParentGrowsTheBandToHoldItsRows) {
  TrptReportPage* page = NewPage();
  auto* master = Band<TrptMasterData>(page, 40);
  master->SetRowCount(2);
  // Lets the 40 px band grow to hold the collected rows. The second master row has to start below
  // the grown height, at 88 px.
  master->Stretched = true;
  Memo(master, 0, 0, 100, 18, "Master [Line]");
  auto* sub = new TrptSubreport(master);
  sub->SetName(QStringLiteral("Subreport1"));
  sub->SetBounds(50, 20, 280, 20);
  // The rows of the subpage become cells of the master band instead of bands of their own. The
  // page therefore has two bands, each with the master's memo and three row texts, moved right by
  // the subreport's left of 50.
  sub->SetPrintOnParent(true);
  TrptReportPage* subPage = NewPage();
  sub->SetSubPage(subPage);
  auto* rows = Band<TrptMasterData>(subPage, 25);
  rows->SetRowCount(3);
  Memo(rows, 0, 0, 200, 18, "Row [Line]");

  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 1);
  const std::vector<OutBand> bands = Read(0);
  ASSERT_EQ(bands.size(), 2u);
  // The band ends at the last collected row's text: 20 + 2 x 25 + 18.
  for (int m = 0; m < 2; ++m) {
    const OutBand& band = bands[size_t(m)];
    EXPECT_EQ(band.Cells, (std::vector<QString>{QStringLiteral("Master %1").arg(m + 1), "Row 1",
                                                "Row 2", "Row 3"}));
    EXPECT_NEAR(double(band.Top), 88.0 * m, 0.01);
    EXPECT_NEAR(double(band.CellLefts[1]), 50, 0.01);
  }
}

// --------------------------------------------------------------- failures ---

// A stopped run leaves none of its pages behind; pages prepared before the
// run stay.
TEST_F(Engine, StoppingALongPreparationEndsItPromptlyAndIsNoSuccess) {
  TrptReportPage* page = NewPage();
  auto* data = Band<TrptMasterData>(page, 18.9);
  data->SetRowCount(200);
  Memo(data, 0, 0, 200, 18, "[Line]");
  ASSERT_TRUE(Prepare()) << Errors();
  // The first run gives the pages that have to survive, 200 rows at 55 a page making four. The
  // count is taken now because the next run is measured against it.
  const int before = pages->Count();
  ASSERT_GT(before, 1);

  data->SetRowCount(10000000);
  // Ends the run once the progress is three past the earlier page count, so some new pages have
  // been started by then and there is something to remove. Ten million rows would otherwise keep
  // it going for very long.
  report->OnProgress = [before](TrptReport* r, TrptProgressType, int progress) {
    if (progress >= before + 3) r->SetTerminated(true);
  };
  // Passing false keeps the pages already prepared, and the new run adds to them. After the stop
  // the count has to be back at `before`.
  EXPECT_FALSE(report->PrepareReport(false));
  EXPECT_TRUE(report->Terminated());
  EXPECT_EQ(pages->Count(), before);
}

// Bands that can never fit a page: the run ends with an error line naming
// the band instead of starting page after page.
struct NeverFits {
  const char* name;
  double headerHeight;  // the page header every page starts with
  double rowHeight;     // a row of a data band of a million rows
  bool allowSplit;
  int fontSize;      // of the row's text
  const char* band;  // the band the error line names
};

class NeverFitting : public Engine, public testing::WithParamInterface<NeverFits> {};

TEST_P(NeverFitting, EndsWithAnErrorLine) {
  const NeverFits& c = GetParam();
  TrptReportPage* page = NewPage();
  Memo(Band<TrptPageHeader>(page, c.headerHeight), 0, 0, 200, 18, "Header");
  auto* data = Band<TrptMasterData>(page, c.rowHeight);
  data->SetRowCount(1000000);
  data->AllowSplit = c.allowSplit;
  Memo(data, 0, 0, 200, 100, "[Line]")->Font()->SetSize(c.fontSize);

  EXPECT_FALSE(Prepare());
  EXPECT_NE(Errors().find(c.band), std::string::npos) << Errors();
  // The limit on pages shows that the run gave up early. With a million rows, an engine that kept
  // trying would start page after page.
  EXPECT_LE(pages->Count(), 3);
}

// The first header alone exceeds the page. The second leaves 147 px for an unsplittable row of
// 200. The third leaves 47 px, and although that row may be split, a single line of its size 48
// text is taller than each part.
INSTANTIATE_TEST_SUITE_P(
    Engine, NeverFitting,
    testing::Values(
        NeverFits{"PageHeaderTallerThanThePage", 1500, 18.9, false, 10, "PageHeader1"},
        NeverFits{"RowTallerThanWhatEachPageLeaves", 900, 200, false, 10, "MasterData1"},
        NeverFits{"SplitRowWhoseTextLineIsTallerThanEachPart", 1000, 400, true, 48, "MasterData1"}),
    [](const testing::TestParamInfo<NeverFits>& info) { return std::string(info.param.name); });

// --------------------------------------- drill-down and page numbering ---

// The texts of a page's bands, joined by "|".
QString Texts(const std::vector<OutBand>& bands) {
  QStringList texts;
  for (const OutBand& b : bands) texts << b.Text;
  return texts.join(QLatin1Char('|'));
}

TEST_F(Engine, DrillDownGroupsShowOnlyTheirHeadersUntilExpanded) {
  // Integer division makes rows 1 to 3 group 0 and rows 4 to 6 group 1.
  auto* rows = UserRows(6, [](int row) { return Variant((row - 1) / 3); });
  TrptReportPage* page = NewPage();
  TrptGroupHeader* header = GroupedRows(page, rows, 30, 20, "Row [Line]");
  header->DrillDown = true;
  Memo(Band<TrptGroupFooter>(page, 20), 0, 0, 200, 18, "End [Rows.\"Value\"]");

  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Texts(Read(0)), "Group 0|Group 1");
  // The preview expands a group by the name its printed header carries.
  std::vector<String> names;
  // The names are taken from the prepared page, since each printed header carries its own. They
  // must differ, or expanding one group would expand the other too.
  for (TrptComponent* obj : pages->Page(0)->Objects().List())
    if (auto* printed = dynamic_cast<TrptGroupHeader*>(obj)) names.push_back(printed->DrillName);
  ASSERT_EQ(names.size(), 2u);
  ASSERT_NE(names[0], names[1]);
  // The state belongs to the report and outlasts a run, so a name from the first run still fits in
  // the second. It is not cleared before the third run either, where being listed means collapsed.
  report->DrillState().Add(names[1]);
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Texts(Read(0)), "Group 0|Group 1|Row 1|Row 2|Row 3|End 1");
  // Expanded by default, the listed group is the one shown collapsed.
  header->ExpandDrillDown = true;
  ASSERT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Texts(Read(0)), "Group 0|Row 1|Row 2|Row 3|End 0|Group 1");
}

TEST_F(Engine, GroupThatResetsPageNumbersCountsItsOwnPages) {
  // Groups of 2, 60 and 2 rows, each on its own pages: the middle one
  // takes two pages.
  auto* rows = UserRows(64, [](int row) { return Variant(row <= 2 ? 0 : row <= 62 ? 1 : 2); });
  report->EngineOptions()->DoublePass = true;
  TrptReportPage* page = NewPage();
  TrptGroupHeader* header = GroupedRows(page, rows, 30, 20, "Row");
  // Starting each group on a new page goes together with the numbering: a footer can show only one
  // group's page number, so two groups must not share a page.
  header->StartNewPage = true;
  header->ResetPageNumbers = true;
  // [Page] and [TotalPages] start over with each group, while [Page#] counts the sheets of the
  // whole report. The totals need the double pass set above.
  Memo(Band<TrptPageFooter>(page, 20), 0, 0, 400, 18, "[Page] of [TotalPages], sheet [Page#]");

  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 4);
  const char* const expected[] = {"1 of 1, sheet 1", "1 of 2, sheet 2", "2 of 2, sheet 3",
                                  "1 of 1, sheet 4"};
  // The middle group has 60 rows of 20 px, and 49 of them fit under its header. The third page
  // therefore begins with a row, as the header is not repeated there.
  const char* const groups[] = {"Group 0", "Group 1", "Row", "Group 2"};
  for (int p = 0; p < 4; ++p) {
    const std::vector<OutBand> bands = Read(p);
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(bands.front().Text, QString::fromLatin1(groups[p])) << p;
    EXPECT_EQ(bands.back().Kind, "TrptPageFooter") << p;
    EXPECT_EQ(bands.back().Text, QString::fromLatin1(expected[p])) << p;
  }
}

// ------------------------------------------------------ pages built by hand ---

class ManualBuild : public Engine {
 protected:
  // A page whose script event builds it; the band "Rows" would print five
  // rows by itself.
  TrptReportPage* ScriptedPage(const char* script) {
    TrptReportPage* page = NewPage();
    // The event is tied to the page by the name of a procedure, so the script passed in has to
    // declare PageManualBuild. The script reaches the band and the memo as Rows and Memo1, which
    // is why both are renamed below.
    page->OnManualBuild = QStringLiteral("PageManualBuild");
    rows = Band<TrptMasterData>(page, 20);
    rows->SetName(QStringLiteral("Rows"));
    rows->SetRowCount(5);
    memo = Memo(rows, 0, 0, 300, 18, "row");
    memo->SetName(QStringLiteral("Memo1"));
    report->SetScriptLanguage(QStringLiteral("PascalScript"));
    report->ScriptText()->SetText(QString::fromUtf8(script));
    return page;
  }
  // Both are null until ScriptedPage has run, so a test has to call it before using them.
  TrptMasterData* rows = nullptr;
  TrptMemoView* memo = nullptr;
};

TEST_F(ManualBuild, ScriptBuildsThePageThroughTheEnginesProperties) {
  // The memo's text is set before each ShowBand, so each band records where the engine stood: 0,
  // 20 and 40. After three bands CurY is 60, and the added gap makes it 160 for the outline entry
  // and the last band. In a single pass FinalPass is true and DoublePass false, so the condition
  // holds.
  ScriptedPage(
      "procedure PageManualBuild(Sender: TObject);\r\n"
      "var i: Integer;\r\n"
      "begin\r\n"
      "  for i := 1 to 3 do begin\r\n"
      "    Memo1.Text := IntToStr(Round(Engine.CurY)) + '/' + IntToStr(Round(Engine.PageHeight)) "
      "+\r\n"
      "      '/' + IntToStr(Engine.CurColumn);\r\n"
      "    Engine.ShowBand(Rows);\r\n"
      "  end;\r\n"
      "  Engine.CurY := Engine.CurY + 100;\r\n"
      "  Outline.AddItem('gap');\r\n"
      "  if Engine.FinalPass and not Engine.DoublePass and Engine.Running then\r\n"
      "    Memo1.Text := 'after the gap on ' + IntToStr(PreviewPages.Count);\r\n"
      "  Engine.ShowBand(Rows);\r\n"
      "end;\r\n"
      "begin\r\n"
      "end.");
  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 1);
  const std::vector<OutBand> bands = Read(0);
  // The band would print five rows by itself. Four bands mean that only the script's ShowBand
  // calls produced output.
  ASSERT_EQ(bands.size(), 4u);
  const char* const texts[] = {"0/1047/1", "20/1047/1", "40/1047/1", "after the gap on 1"};
  const double tops[] = {0, 20, 40, 160};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(bands[i].Text, QString::fromLatin1(texts[i])) << i;
    EXPECT_NEAR(double(bands[i].Top), tops[i], 0.01) << i;
  }
  // The outline entry points at where the engine stood.
  TrptCustomOutline* outline = pages->Outline();
  outline->LevelRoot();
  ASSERT_EQ(outline->Count(), 1);
  String text;
  // Both start at -1 because 0 is a valid answer for the page; a value that GetItem failed to fill
  // in would be noticed.
  int page = -1, top = -1;
  outline->GetItem(0, text, page, top);
  EXPECT_EQ(text, "gap");
  EXPECT_EQ(page, 0);
  EXPECT_EQ(top, 160);
}

TEST_F(ManualBuild, HostHandlerTakesThePlaceOfTheDataBandsAndTheScriptEvent) {
  // The script's main part sets Ran to 0 and its event would set it to 1. Reading 0 after the run
  // therefore shows that the event was not called once the host had a handler.
  TrptReportPage* page = ScriptedPage(
      "var Ran: Integer;\r\n"
      "procedure PageManualBuild(Sender: TObject);\r\n"
      "begin\r\n"
      "  Ran := 1;\r\n"
      "end;\r\n"
      "begin\r\n"
      "  Ran := 0;\r\n"
      "end.");
  report->EngineOptions()->DoublePass = true;
  std::vector<TrptComponent*> built;
  report->OnManualBuild = [&](TrptComponent* p) {
    built.push_back(p);
    // The text tells the passes apart. Only "final" may appear on the prepared page, since what
    // the first pass printed serves for counting and is not kept.
    memo->SetText(report->Engine()->FinalPass ? QStringLiteral("final")
                                              : QStringLiteral("counting"));
    report->Engine()->ShowBand(rows);
  };
  ASSERT_TRUE(Prepare()) << Errors();
  // Once a pass, with the page being run.
  EXPECT_EQ(built, (std::vector<TrptComponent*>{page, page}));
  ASSERT_EQ(pages->Count(), 1);
  const std::vector<OutBand> bands = Read(0);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0].Text, "final");
  EXPECT_EQ(rtl::VarToStr(report->Script()->Variables("Ran")), QStringLiteral("0"));
}

TEST_F(Engine, StructureErrorsStopTheRunBeforeAnyPage) {
  TrptReportPage* page = NewPage();
  // A header with no data band after it has nothing to belong to. The error has to name the band,
  // and the run must end before it makes a page.
  Band<TrptHeader>(page, 20);
  EXPECT_FALSE(Prepare());
  EXPECT_NE(Errors().find("Header1"), std::string::npos) << Errors();
  EXPECT_EQ(pages->Count(), 0);
}

// One data set in two places of the report's structure: the run does not
// start. A page checks its bands up to the first shared one; a page that
// shares the report's data set ends the checks. (The report's error list
// keeps each line once, in order.)
TEST_F(Engine, ADataSetSharedByTheReportThePageOrABandStopsTheRun) {
  // For a page, None means that no dataset is set; for a band it means a dataset of its own, which
  // clashes with nothing.
  enum Holder { None, ReportSet, PageSet };
  const struct {
    const char* name;
    Holder page[2];                // each page's data set is ...'s
    std::vector<Holder> bands[2];  // each top-level band's
    std::vector<const char*> errors;
  } cases[] = {
      {"report and page",
       {ReportSet, None},
       {{None}, {ReportSet}},
       {"Report.DataSet and Page.DataSet"}},
      {"report and band", {None, None}, {{ReportSet}, {None}}, {"Report.DataSet and Band.DataSet"}},
      {"page and band",
       {None, PageSet},
       {{None}, {None, PageSet}},
       {"Page.DataSet and Band.DataSet"}},
      {"one line a page",
       {PageSet, PageSet},
       {{ReportSet, PageSet}, {PageSet, ReportSet}},
       {"Page.DataSet and Band.DataSet", "Report.DataSet and Band.DataSet"}},
      {"all apart", {PageSet, None}, {{None, None}, {None}}, {}},
  };
  // In "one line a page" the first page stops at its band on the report's set and the second at
  // its band on the page's set. The list is kept in sorted order, so the Page line still comes
  // first. In "report and page" the clash on the first page ends the checks, and the second page's
  // band is never reported.
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    TrptUserDataSet* reportSet = UserRows(1, [](int n) { return n; });
    reportSet->SetName(QStringLiteral("ReportRows"));
    report->SetDataSet(reportSet);
    for (int p = 0; p < 2; ++p) {
      TrptReportPage* page = NewPage();
      TrptUserDataSet* pageSet = UserRows(1, [](int n) { return n; });
      pageSet->SetName(QStringLiteral("PageRows%1").arg(p));
      if (c.page[p] == ReportSet) page->SetDataSet(reportSet);
      if (c.page[p] == PageSet) page->SetDataSet(pageSet);
      for (Holder holder : c.bands[p]) {
        auto* band = Band<TrptMasterData>(page, 20);
        TrptUserDataSet* own = UserRows(2, [](int n) { return n; });
        // Gives each band's dataset a name built from the band and the page, so that only the
        // sharing set up by the case can cause an error.
        own->SetName(band->Name() + QStringLiteral("Rows%1").arg(p));
        band->SetDataSet(holder == ReportSet ? reportSet : holder == PageSet ? pageSet : own);
        Memo(band, 0, 0, 200, 18, "Row");
      }
    }
    const bool ran = Prepare();
    QStringList expected;
    for (const char* e : c.errors)
      expected << QStringLiteral("Cannot use the same dataset for %1").arg(QLatin1String(e));
    QStringList errors;
    for (int i = 0; i < report->Errors().Count(); ++i) errors << report->Errors()[i];
    // The lines are joined into one string, so a failure shows the whole list and both order and
    // number are compared. An empty list is expected exactly where the run should succeed and make
    // pages.
    EXPECT_EQ(errors.join(u'|').toStdString(), expected.join(u'|').toStdString()) << c.name;
    EXPECT_EQ(ran, expected.isEmpty()) << c.name;
    EXPECT_EQ(pages->Count() > 0, expected.isEmpty()) << c.name;
  }
}

}  // namespace
