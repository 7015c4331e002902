/*
 * Builds, for each test, a temporary database holding four measurements, an open query over it,
 * and a report with a data band and two empty charts that a designer then takes up. The pieces
 * depend on one another in that order, so teardown starts from the designer. The two helpers turn
 * a chart or the whole report into its stored form, letting tests compare an edit or check what
 * survives a save.
 */
#include "tests/report/designer/charteditor/charteditorfixture.h"

#include <QDir>

#include "platform/rtl/streams.h"
#include "platform/ui/application.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dbdataset.h"
#include "report/model/options.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/objects/chartview.h"
#include "tests/fixtures/resultsdb.h"
#include "tests/fixtures/testapp.h"

namespace rpt::chartedtest {

// Runs once per test suite, before its first fixture object is constructed.
void ChartFixture::SetUpTestSuite() {
  testsupport::App();
  rptStartLibrary();
  // The program's picture strips, for the windows' pictures.
  if (qEnvironmentVariableIsSet("KORVI_BIN_DIR"))
    rptGetResources()->SetPicturesFolder(qEnvironmentVariable("KORVI_BIN_DIR") +
                                         QStringLiteral("/pictures/"));
  // Relative to the working directory. Tests save images here, and saving an image does not create
  // a missing folder.
  QDir().mkpath(QStringLiteral("pictures"));
}

void ChartFixture::SetUp() {
  const QString path = dir.filePath(QStringLiteral("QMbase.fb"));
  // A failure here ends this method and skips the test body, but TearDown still runs; it copes
  // because designer and report are still null.
  ASSERT_TRUE(testsupport::CopyResultsDatabase(path));
  testsupport::SetProgramConnection(connection, path);
  connection.Open();
  db::ExecuteScript(connection, QStringLiteral(R"(
    insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG) values (1, 1, 1, '', 'Wheat');
    insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG) values (2, 1, 2, '', 'Rye');
    insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2) values (1, 1, timestamp '2026-03-02 10:00:00', 14.25, 18.5);
    insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2) values (2, 2, timestamp '2026-03-02 11:00:00', 17.5, 26);
    insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2) values (3, 1, timestamp '2026-03-03 09:00:00', 15, 9.25);
    insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2) values (4, 2, timestamp '2026-03-04 09:00:00', 13, 21);
  )"));
  results.SetConnection(&connection);
  // The order by fixes the point sequence: DANE2 comes out as 18.5, 26, 9.25, 21. The preview test
  // relies on the peak lying left of the lowest point.
  results.SQL.SetText(
      QStringLiteral("select w.IDWYN, o.NAZWA_LONG, w.DANE1, w.DANE2 from WYNIKI w "
                     "join OBIEKTY o on o.IDOB = w.IDOB order by w.IDWYN"));
  results.Open();
  data = new TrptDBDataset(&window);
  data->SetName(QStringLiteral("Wyniki"));
  data->SetDataSet(&results);

  report = std::make_unique<TrptReport>(nullptr);
  report->EngineOptions()->NewSilentMode = simSilent;
  report->DataSets()->Add(data);
  page = new TrptReportPage(report.get());
  page->SetName(QStringLiteral("Page1"));
  page->SetParent(report.get());
  band = new TrptMasterData(report.get());
  band->SetName(QStringLiteral("MasterData1"));
  band->SetParent(page);
  band->SetBounds(0, 400, 718, 20);
  band->SetDataSet(data);
  auto* title = new TrptReportTitle(report.get());
  title->SetName(QStringLiteral("ReportTitle1"));
  title->SetParent(page);
  title->SetBounds(0, 0, 718, 270);
  const auto newChart = [&](const char* name, int left) {
    auto* chart = new TrptChartView(report.get());
    chart->SetName(QString::fromLatin1(name));
    chart->SetParent(title);
    // With lefts of 10 and 370 the charts span 10 to 350 and 370 to 710, inside the title's 718
    // width, and end at 250 of its 270 height.
    chart->SetBounds(left, 10, 340, 240);
    return chart;
  };
  chart1 = newChart("Chart1", 10);
  chart2 = newChart("Chart2", 370);

  designer = new HostDesigner(report.get());
  designer->SetPage(page);
  // Done last, once both charts have their parent.
  for (TrptComponent* object : page->AllObjects()) designer->Objects().Add(object);
}

void ChartFixture::TearDown() {
  // The designer was built on the report's raw pointer, so it goes first.
  delete designer;
  designer = nullptr;
  report.reset();
}

QByteArray ChartFixture::Stored(TrptChartView* view) {
  rtl::TMemoryStream stream;
  view->SaveToStream(stream, false, true, false);
  // Copies the bytes, since the stream's memory ends with this call.
  return QByteArray(static_cast<const char*>(stream.Memory()), int(stream.Size()));
}

std::unique_ptr<TrptReport> ChartFixture::SavedAndReadBack(const QString& name) {
  const QString file = dir.filePath(name);
  report->SaveToFile(file);
  auto loaded = std::make_unique<TrptReport>(nullptr);
  loaded->EngineOptions()->NewSilentMode = simSilent;
  // Added before loading so that the saved bindings can find it; tests expect the loaded series to
  // point at this same dataset object.
  loaded->DataSets()->Add(data);
  // An ASSERT cannot be used in a function that returns a value, so a failed load is recorded and
  // the report is still returned.
  EXPECT_TRUE(loaded->LoadFromFile(file, true));
  return loaded;
}

}  // namespace rpt::chartedtest
