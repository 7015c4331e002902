// A report page with every add-on object: check boxes of every style,
// gradients of every style and charts of every series kind, fed from fixed
// values and from the results database's results through a data band and
// a dataset. The page is prepared as the engine does it (values collected,
// one notification per row of the band), drawn (pictures/addon_report.png
// to look at), kept through its template, and exported to PDF with the
// charts as vector graphics.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <map>

#include "platform/chart/plotpanel.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/streams.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/export/pdf/pdfexport.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dbdataset.h"
#include "report/model/frames.h"
#include "report/model/options.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "report/objects/chartview.h"
#include "report/objects/checkboxview.h"
#include "report/objects/gradientview.h"
#include "report/script/script.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/fixtures/resultsdb.h"
#include "tests/report/objects/addonsuite.h"

namespace rpt {
namespace {

String S(const char* text) { return QString::fromUtf8(text); }

// Each test works on its own copy of the database, which matters because MarkResults changes its
// rows. Build makes the page, Prepare collects the data and DrawPage paints it. A test that alters
// an object's settings does so between Build and Prepare.
class AddOnReport : public ::testing::Test {
 protected:
  // GoogleTest calls this once per suite, and AddOnEngineReport inherits it, so a process that
  // runs both suites starts the library twice. It has to come first, because Build creates add-on
  // objects and the pictures are saved into a folder made here.
  static void SetUpTestSuite() { testing::StartAddOnSuite(); }
  void SetUp() override {
    const QString path = dir.filePath(QStringLiteral("QMbase.fb"));
    ASSERT_TRUE(testsupport::CopyResultsDatabase(path));
    testsupport::SetProgramConnection(connection, path);
    connection.Open();
    // Four results of three samples; one has no moisture.
    db::ExecuteScript(connection, S(R"(
      insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG) values (1, 1, 1, '', 'Wheat');
      insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG) values (2, 1, 2, '', 'Rye');
      insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG) values (3, 1, 3, '', 'Oats');
      insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2) values (1, 1, timestamp '2026-03-02 10:00:00', 14.25, 18.5);
      insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2) values (2, 2, timestamp '2026-03-02 11:00:00', 17.5, 19);
      insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2) values (3, 3, timestamp '2026-03-03 09:00:00', null, 17.25);
      insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2) values (4, 1, timestamp '2026-03-04 09:00:00', 13, 16);
    )"));
    results.SetConnection(&connection);
    // The order by is what the expected values rest on: rows 1 to 4 give DANE1 as 14.25, 17.5,
    // Null, 13 and DANE2 as 18.5, 19, 17.25, 16.
    results.SQL.SetText(
        S("select w.IDWYN, o.NAZWA_LONG, w.DANE1, w.DANE2 from WYNIKI w "
          "join OBIEKTY o on o.IDOB = w.IDOB order by w.IDWYN"));
    results.Open();
  }

  // The dataset lives on the program's window, as the application's do;
  // reports name it.
  TrptDBDataset* Wyniki() {
    // Made on the first call and shared afterwards, so a report and its reloaded copy in one test
    // walk the same dataset.
    if (!data) {
      data = new TrptDBDataset(&window);
      data->SetName(S("Wyniki"));
      data->SetDataSet(&results);
    }
    return data;
  }

  // The page: a strip of check boxes, a strip of gradients, and charts.
  void Build(TrptReport& report) {
    report.EngineOptions()->NewSilentMode = simSilent;
    // Set here and again on every report loaded from a template, because the tests tell a Null
    // moisture from a zero.
    report.EngineOptions()->ConvertNulls = false;
    // Wyniki() also creates data, which the band is bound to further down, so this call has to
    // stay ahead of SetDataSet(data).
    report.DataSets()->Add(Wyniki());
    auto* page = new TrptReportPage(&report);
    page->SetName(S("Page1"));
    page->SetParent(&report);
    auto* band = new TrptMasterData(&report);
    band->SetName(S("MasterData1"));
    band->SetParent(page);
    band->SetBounds(0, 0, 718, 40);
    band->SetDataSet(data);

    int n = 0;
    // Two boxes per style, the checked one first, so odd numbers are checked. CheckBox7 is style 3
    // and checked, at x = 10 + 6 * 30 = 190, and a test looks it up by that name.
    for (int style = 0; style < 4; ++style)
      for (bool checked : {true, false}) {
        auto* box = new TrptCheckBoxView(&report);
        box->SetName(QStringLiteral("CheckBox%1").arg(++n));
        box->SetParent(page);
        box->SetBounds(10 + (n - 1) * 30, 50, 20, 20);
        box->SetChecked(checked);
        box->SetCheckStyle(TrptCheckStyle(style));
        box->SetUncheckStyle(TrptUncheckStyle(style));
        box->Frame()->SetTyp({ftLeft, ftTop, ftRight, ftBottom});
      }
    // The loop needs the style values to follow each other without gaps. The value also sets name
    // and place: style 5 becomes Gradient6 at x = 10 + 5 * 115 = 585.
    for (int style = gsHorizontal; style <= gsHorizCenter; ++style) {
      auto* gradient = new TrptGradientView(&report);
      gradient->SetName(QStringLiteral("Gradient%1").arg(style + 1));
      gradient->SetParent(page);
      gradient->SetBounds(10 + style * 115, 80, 105, 50);
      gradient->SetStyle(TrptGradientStyle(style));
      gradient->SetBeginColor(gfx::TColor(0xF0E0C0));
      gradient->SetEndColor(gfx::TColor(0x604020));
    }
    // Moisture of every result through the band, as bars and as a line.
    const TrptChartSeries bandKinds[] = {csBar,      csLine,     csArea, csPoint,
                                         csHorizBar, csFastLine, csPie};
    // Numbering starts again for the charts and runs on through both lists, giving BandChart1 to
    // BandChart7 and then FixedChart8 to FixedChart11. Adding a kind to the first list renames
    // every fixed chart, and the tests find them by name.
    n = 0;
    for (TrptChartSeries kind : bandKinds) {
      ++n;
      auto* chart = NewChart(report, page, QStringLiteral("BandChart%1").arg(n), n - 1);
      chart->AddSeries(kind);
      TrptSeriesItem* item = chart->SeriesData()->GetSeries(0);
      // The item is tied to the band object itself and takes its values row by row as the band
      // notifies. Slot 1 gets the label expression and slot 2 the value expression.
      item->SetDataType(dtBandData);
      item->SetDataBand(band);
      item->SetSource(1, S("<Wyniki.\"NAZWA_LONG\">"));
      item->SetSource(2, S("<Wyniki.\"DANE1\">"));
    }
    // The kinds whose values need more slots, from fixed lists.
    const struct {
      TrptChartSeries Kind;
      // One semicolon-separated list per slot, in slot order starting at 1. Entries at the same
      // position belong to the same point, so the bubble chart's second point is "b" with 2, 3 and
      // 0.3.
      std::initializer_list<const char*> Sources;
    } fixed[] = {
        {csGantt, {"Dry;Store;Sell", "1;3;6", "4;6;9", "0;1;2", "1;2;"}},
        {csArrow, {"a;b", "0;2", "0;1", "1;3", "2;0"}},
        {csBubble, {"a;b;c", "1;2;3", "2;3;1", "0.5;0.3;0.6"}},
        {csChartShape, {"a;b", "1;4", "1;3"}},
    };
    for (const auto& f : fixed) {
      ++n;
      auto* chart = NewChart(report, page, QStringLiteral("FixedChart%1").arg(n), n - 1);
      chart->AddSeries(f.Kind);
      TrptSeriesItem* item = chart->SeriesData()->GetSeries(0);
      item->SetDataType(dtFixedData);
      // Slots count from 1, as in the band charts, so the first list lands in the slot that holds
      // labels there.
      int k = 1;
      for (const char* s : f.Sources) item->SetSource(k++, S(s));
    }
    // The whole dataset at once.
    auto* dbChart = NewChart(report, page, S("DatasetChart"), n);
    // This chart sits in cell n rather than n - 1: eleven charts already fill cells 0 to 10, and n
    // is 11 here.
    dbChart->AddSeries(csBar);
    TrptSeriesItem* item = dbChart->SeriesData()->GetSeries(0);
    item->SetDataType(dtDBData);
    // The dataset is given by name, not by pointer, so the name must match the one set in Wyniki()
    // and the dataset must be among the report's own.
    item->SetDataSetName(S("Wyniki"));
    item->SetSource(1, S("<Wyniki.\"NAZWA_LONG\">"));
    item->SetSource(2, S("<Wyniki.\"DANE2\">"));
  }
  // Places charts in a grid of three columns, counted from 0. Cell 11 is column 2, row 3, so x =
  // 10 + 2 * 235 = 480 and y = 140 + 3 * 165 = 635. Its bottom edge at 790 still fits the 820 high
  // picture and the summary band of the same height.
  static TrptChartView* NewChart(TrptReport& report, TrptReportPage* page, const String& name,
                                 int at) {
    auto* chart = new TrptChartView(&report);
    chart->SetName(name);
    chart->SetParent(page);
    chart->SetBounds(10 + (at % 3) * 235, 140 + (at / 3) * 165, 225, 155);
    return chart;
  }

  // Preparation as the engine runs it: the objects start, the band's rows
  // each notify, then the page's objects take their data.
  static void Prepare(TrptReport& report) {
    ASSERT_TRUE(report.PrepareScript()) << report.Errors().Text().toStdString();
    // Goes one level deep, which is enough for Build's page, where every object is a direct child.
    // Objects moved into a band by IntoBands would not be reached here; those reports go through
    // PrepareReport instead.
    std::vector<TrptComponent*> objects;
    for (TrptComponent* page : report.Objects().List())
      for (TrptComponent* object : page->Objects().List()) objects.push_back(object);
    // Runs before the first row on every pass. The same report may be prepared twice, and the
    // tests then still expect four values, not eight.
    for (TrptComponent* object : objects) object->BeforeStartReport();
    auto* band = dynamic_cast<TrptDataBand*>(report.FindObject(S("MasterData1")));
    TrptDataSet* data = band->DataSet();
    data->Initialize();
    data->First();
    while (!data->Eof()) {
      // The notification must come before Next, while the dataset still stands on the row whose
      // fields the expressions read.
      for (TrptComponent* object : objects) object->OnNotify(band);
      data->Next();
    }
    // Only after the last row, when the charts bound to the band have been notified of every
    // result.
    for (TrptComponent* object : objects)
      if (auto* view = dynamic_cast<TrptView*>(object)) view->GetData();
  }
  static QImage DrawPage(TrptReport& report) {
    gfx::TBitmap bitmap;
    bitmap.SetSize(730, 820);
    bitmap.Canvas()->Brush()->SetColor(gfx::clWhite);
    bitmap.Canvas()->FillRect(gfx::TRect{0, 0, 730, 820});
    auto* page = report.FindObject(S("Page1"));
    // The band is a view as well, so it has to be left out by type for only the add-on objects to
    // be painted.
    for (TrptComponent* object : page->Objects().List())
      if (auto* view = dynamic_cast<TrptView*>(object))
        if (!dynamic_cast<TrptDataBand*>(object)) view->Draw(bitmap.Canvas(), 1, 1, 0, 0);
    return bitmap.Image().convertToFormat(QImage::Format_RGB32);
  }
  // Gives a series as plain numbers that can be compared in one step, with -999 standing for a
  // null point. No test value is negative, so the mark cannot be mistaken for a reading.
  static std::vector<double> Ys(const charts::TChartSeries* s) {
    std::vector<double> ys;
    for (int i = 0; i < s->Count(); ++i) ys.push_back(s->IsNull(i) ? -999 : s->YValue(i));
    return ys;
  }

  // Members are destroyed in reverse order: the window goes before the query, the query before the
  // connection, and the folder last, once nothing holds the database file in it.
  QTemporaryDir dir;
  db::TFDConnection connection{nullptr};
  db::TFDQuery results;
  rtl::TComponent window{nullptr};
  TrptDBDataset* data = nullptr;
};

TEST_F(AddOnReport, EveryObjectPreparesDrawsSurvivesItsTemplateAndExportsAsVectors) {
  TrptReport report(nullptr);
  Build(report);
  Prepare(report);
  auto* bars = dynamic_cast<TrptChartView*>(report.FindObject(S("BandChart1")));
  // A Null moisture through a band is an empty value unless IgnoreNulls.
  EXPECT_EQ(bars->SeriesData()->GetSeries(0)->Values(2), S(";14.25;17.5;;13"));
  DrawPage(report).save(QStringLiteral("pictures/addon_report.png"));
  EXPECT_EQ(Ys(bars->Series(0)), (std::vector<double>{14.25, 17.5, -999, 13}));
  auto* dbChart = dynamic_cast<TrptChartView*>(report.FindObject(S("DatasetChart")));
  EXPECT_EQ(Ys(dbChart->Series(0)), (std::vector<double>{18.5, 19, 17.25, 16}));

  // Saved and loaded, every object keeps its kind and binding.
  rtl::TMemoryStream stream;
  report.SaveToStream(stream);
  TrptReport loaded(nullptr);
  loaded.EngineOptions()->NewSilentMode = simSilent;
  loaded.EngineOptions()->ConvertNulls = false;
  // Saving leaves the position at the end of the stream, so it has to go back to the start before
  // loading.
  stream.SetPosition(0);
  loaded.LoadFromStream(stream);
  // Added only when the loaded report does not already know the name, so that it is not listed
  // twice.
  if (!loaded.GetDataset(S("Wyniki"))) loaded.DataSets()->Add(Wyniki());
  // The first and last chart of each list, so both data types and four different series classes
  // are compared.
  for (const char* name : {"BandChart1", "BandChart7", "FixedChart8", "FixedChart11"}) {
    SCOPED_TRACE(name);
    auto* a = dynamic_cast<TrptChartView*>(report.FindObject(S(name)));
    auto* b = dynamic_cast<TrptChartView*>(loaded.FindObject(S(name)));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(b->SeriesCount(), 1);
    EXPECT_EQ(b->Series(0)->ClassType(), a->Series(0)->ClassType());
    EXPECT_EQ(b->SeriesData()->GetSeries(0)->DataType(), a->SeriesData()->GetSeries(0)->DataType());
  }
  auto* loadedBars = dynamic_cast<TrptChartView*>(loaded.FindObject(S("BandChart1")));
  // The binding has to lead to the loaded report's own band, not to the band of the report it was
  // saved from.
  EXPECT_EQ(loadedBars->SeriesData()->GetSeries(0)->DataBand(),
            loaded.FindObject(S("MasterData1")));
  auto* loadedBox = dynamic_cast<TrptCheckBoxView*>(loaded.FindObject(S("CheckBox7")));
  ASSERT_TRUE(loadedBox);
  // Box 7 is the checked one of style 3, which is csPlus; see the numbering in Build.
  EXPECT_EQ(loadedBox->CheckStyle(), csPlus);
  EXPECT_TRUE(loadedBox->Checked());

  // Prepared again from the template, the loaded page draws the same.
  Prepare(loaded);
  EXPECT_EQ(loadedBars->SeriesData()->GetSeries(0)->Values(2), S(";14.25;17.5;;13"));
  const QImage again = DrawPage(loaded);
  again.save(QStringLiteral("pictures/addon_report_loaded.png"));
  EXPECT_EQ(Ys(loadedBars->Series(0)), (std::vector<double>{14.25, 17.5, -999, 13}));

  // The PDF holds no picture: check boxes, gradients and charts are vectors.
  const QString pdf = dir.filePath(QStringLiteral("addons.pdf"));
  TrptPDFExport filter(nullptr);
  filter.SetFileName(pdf);
  filter.SetShowDialog(false);
  // The page is exported by hand, as it was never turned into prepared pages. The calls have to
  // keep this order: start, open the page, its objects, close the page, finish. The file is read
  // by the tools only after DoFinish.
  ASSERT_TRUE(filter.DoStart());
  TrptComponent* page = loaded.FindObject(S("Page1"));
  filter.StartPage(page, 0);
  for (TrptComponent* object : page->Objects().List())
    if (auto* view = dynamic_cast<TrptView*>(object))
      if (!dynamic_cast<TrptDataBand*>(object)) filter.ExportObject(view);
  filter.FinishPage(page, 0);
  filter.DoFinish();
  EXPECT_EQ(testsupport::RunTool("qpdf", {"--check", pdf}).exitCode, 0);
  // The listing has one line per picture with its type, and its heading does not contain the word
  // "image", so an empty filter result means that no such line was printed.
  EXPECT_TRUE(
      testsupport::RunTool("pdfimages", {"-list", pdf}).out.split('\n').filter("image").isEmpty());
  // Only makes a picture to look at; the result is not checked. With -singlefile the tool adds the
  // .png ending itself, so the path is given without one.
  testsupport::RunTool("pdftoppm", {"-r", "96", "-png", "-singlefile", pdf,
                                    QDir::current().filePath("pictures/addon_report_pdf")});
}

// The switch works in opposite directions for the two sources. For the Null in row 3, a band gives
// 0 with it on and an empty value with it off, while a dataset gives an empty value with it on and
// 0 with it off.
TEST_F(AddOnReport, IgnoreNullsTurnsABandsNullIntoZeroAndADatasetsNullIntoAGap) {
  TrptReport report(nullptr);
  Build(report);
  auto* bars = dynamic_cast<TrptChartView*>(report.FindObject(S("BandChart1")));
  auto* dbChart = dynamic_cast<TrptChartView*>(report.FindObject(S("DatasetChart")));
  // Build fills this chart from DANE2, which has no Null, so it is pointed at the moisture column
  // instead.
  dbChart->SeriesData()->GetSeries(0)->SetSource(2, S("<Wyniki.\"DANE1\">"));
  bars->SetIgnoreNulls(true);
  dbChart->SetIgnoreNulls(true);
  Prepare(report);
  EXPECT_EQ(bars->SeriesData()->GetSeries(0)->Values(2), S(";14.25;17.5;0;13"));
  EXPECT_EQ(dbChart->SeriesData()->GetSeries(0)->Values(2), S(";14.25;17.5;;13"));

  bars->SetIgnoreNulls(false);
  dbChart->SetIgnoreNulls(false);
  // A second pass over the same report: the new setting takes effect and the values of the first
  // pass are replaced, not added to.
  Prepare(report);
  EXPECT_EQ(bars->SeriesData()->GetSeries(0)->Values(2), S(";14.25;17.5;;13"));
  EXPECT_EQ(dbChart->SeriesData()->GetSeries(0)->Values(2), S(";14.25;17.5;0;13"));
}

}  // namespace
}  // namespace rpt

namespace rpt {
namespace {

// The same objects in bands, prepared by the report engine: a check box in
// every row shows the result's mark, and a summary holds the gradients and
// the charts, which see every row of the band.
class AddOnEngineReport : public AddOnReport {
 protected:
  void MarkResults() {
    db::ExecuteScript(connection, S("update WYNIKI set REZI1 = 1 where IDWYN in (1, 4);"));
    // The query is already open from SetUp, so it is closed before its text changes. REZI1 has to
    // be among the columns, because the check box in the data band reads it by name.
    results.Close();
    results.SQL.SetText(
        S("select w.IDWYN, o.NAZWA_LONG, w.DANE1, w.DANE2, w.REZI1 from WYNIKI w "
          "join OBIEKTY o on o.IDOB = w.IDOB order by w.IDWYN"));
    results.Open();
  }
  // Moves the page's objects into a summary band, and adds a check box of
  // the result's mark to the data band.
  static void IntoBands(TrptReport& report) {
    auto* page = dynamic_cast<TrptReportPage*>(report.FindObject(S("Page1")));
    auto* band = dynamic_cast<TrptDataBand*>(report.FindObject(S("MasterData1")));
    // Lower than in Build, but still enough for the check box, which ends at 2 + 18 = 20.
    band->SetHeight(24);
    auto* summary = new TrptReportSummary(&report);
    summary->SetName(S("ReportSummary1"));
    summary->SetParent(page);
    summary->SetBounds(0, 100, 718, 820);
    // The objects are listed first and moved afterwards, since SetParent changes the very list
    // being walked. Bands are views too and must be skipped, or the summary would be made its own
    // parent.
    std::vector<TrptComponent*> moved;
    for (TrptComponent* object : page->Objects().List())
      if (dynamic_cast<TrptView*>(object) && !dynamic_cast<TrptBand*>(object))
        moved.push_back(object);
    for (TrptComponent* object : moved) object->SetParent(summary);
    auto* mark = new TrptCheckBoxView(&report);
    mark->SetName(S("Mark"));
    mark->SetParent(band);
    mark->SetBounds(4, 2, 18, 18);
    // Bound to the band's dataset, so each printed row shows the mark of its own result.
    mark->SetDataSet(band->DataSet());
    mark->SetDataField(S("REZI1"));
    mark->SetUncheckStyle(usMinus);
  }
  // Every add-on object of the prepared pages, by name, the last one kept.
  static std::map<String, TrptView*> Prepared(TrptReport& report, std::vector<bool>* marks) {
    // Here objects sit inside bands, one level deeper than on Build's page. The map keeps one
    // object per name, so the check box that repeats on every row would leave only its last copy;
    // its states therefore go to marks in row order. Without prepared pages the map stays empty.
    std::map<String, TrptView*> found;
    auto* pages = dynamic_cast<TrptPreviewPages*>(report.PreviewPages());
    for (int p = 0; pages && p < pages->Count(); ++p) {
      TrptReportPage* page = pages->Page(p);
      for (TrptComponent* band : page->Objects().List())
        for (TrptComponent* object : band->Objects().List()) {
          auto* view = dynamic_cast<TrptView*>(object);
          if (!view) continue;
          found[view->Name()] = view;
          if (auto* box = dynamic_cast<TrptCheckBoxView*>(view); box && view->Name() == u"Mark")
            marks->push_back(box->Checked());
        }
    }
    return found;
  }
};

TEST_F(AddOnEngineReport, PreparedByTheEngineDrawnAndKeptThroughTheTemplate) {
  MarkResults();
  const QString file = dir.filePath(QStringLiteral("addons.re3"));
  {
    // This report is gone before the next one loads, so whatever the second one shows came from
    // the file.
    TrptReport report(nullptr);
    Build(report);
    IntoBands(report);
    report.SaveToFile(file);
  }
  TrptReport report(nullptr);
  report.EngineOptions()->NewSilentMode = simSilent;
  report.EngineOptions()->ConvertNulls = false;
  ASSERT_TRUE(report.LoadFromFile(file)) << report.Errors().Text().toStdString();
  if (!report.GetDataset(S("Wyniki"))) report.DataSets()->Add(Wyniki());
  ASSERT_TRUE(report.PrepareReport()) << report.Errors().Text().toStdString();

  std::vector<bool> marks;
  const std::map<String, TrptView*> objects = Prepared(report, &marks);
  // One entry per row in IDWYN order; MarkResults marked results 1 and 4.
  EXPECT_EQ(marks, (std::vector<bool>{true, false, false, true}));
  auto* pages = dynamic_cast<TrptPreviewPages*>(report.PreviewPages());
  ASSERT_TRUE(pages && pages->Count() >= 1);
  for (int p = 0; p < pages->Count(); ++p) {
    gfx::TBitmap bitmap;
    bitmap.SetSize(794, 1123);
    bitmap.Canvas()->Brush()->SetColor(gfx::clWhite);
    bitmap.Canvas()->FillRect(gfx::TRect{0, 0, 794, 1123});
    pages->DrawPage(p, bitmap.Canvas(), 1, 1, 0, 0);
    bitmap.Image().save(QStringLiteral("pictures/addon_engine_page%1.png").arg(p + 1));
  }
  // A missing name makes at() throw, which GoogleTest reports as a failure of this test.
  auto* bars = dynamic_cast<TrptChartView*>(objects.at(S("BandChart1")));
  ASSERT_TRUE(bars);
  ASSERT_EQ(bars->SeriesCount(), 1);
  // The chart now lies in the summary, outside the data band, and must still have received all
  // four of its rows.
  EXPECT_EQ(Ys(bars->Series(0)), (std::vector<double>{14.25, 17.5, -999, 13}));
  auto* dbChart = dynamic_cast<TrptChartView*>(objects.at(S("DatasetChart")));
  EXPECT_EQ(Ys(dbChart->Series(0)), (std::vector<double>{18.5, 19, 17.25, 16}));
  for (const char* name : {"Gradient6", "CheckBox8", "FixedChart11"})
    EXPECT_TRUE(objects.count(S(name))) << name;

  // The prepared report exported to PDF: no pictures anywhere.
  const QString pdf = dir.filePath(QStringLiteral("engine.pdf"));
  TrptPDFExport filter(nullptr);
  filter.SetFileName(pdf);
  filter.SetShowDialog(false);
  // Export drives the filter through all the prepared pages itself, unlike the first test, which
  // makes each call by hand.
  ASSERT_TRUE(report.Export(&filter));
  EXPECT_EQ(testsupport::RunTool("qpdf", {"--check", pdf}).exitCode, 0);
  EXPECT_TRUE(
      testsupport::RunTool("pdfimages", {"-list", pdf}).out.split('\n').filter("image").isEmpty());
  testsupport::RunTool("pdftoppm", {"-r", "96", "-png", "-singlefile", pdf,
                                    QDir::current().filePath("pictures/addon_engine_pdf")});
}

}  // namespace
}  // namespace rpt
