// The table exports of 10,000-row results reports, each as the application
// sets it up, each aimed at under a second (the times are printed beside
// the aim; what is checked is that every row arrived). The spreadsheet automation
// export by the fast transfer: collecting the pages, building the grid,
// driving the spreadsheet server and writing the workbook, once for pages
// built by hand, once for the report engine's list of 10,000 results from a
// results database. The OpenDocument spreadsheet and CSV exports of that
// list. For the engine's list the aim is beyond what rebuilding its prepared
// pages costs.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

#include "platform/rtl/formatsettings.h"
#include "report/engine/previewpages.h"
#include "report/export/csvexport.h"
#include "report/export/odsexport.h"
#include "report/export/xlsexport.h"
#include "report/library/librarystart.h"
#include "report/model/dbdataset.h"
#include "report/model/displayformat.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/reportdatasets.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/fixtures/resultsdb.h"
#include "tests/report/engine/resultslist.h"
#include "tests/report/export/exportdriver.h"

namespace rpt {
namespace {

using testing::TestPage;

constexpr int kRows = 10000;
constexpr int kRowsPerPage = 50;

std::vector<TestPage> LargeReport() {
  std::vector<TestPage> pages;
  TrptFormat number;
  number.SetKind(fkNumeric);
  number.SetFormatStr(QStringLiteral("%2.1f"));
  number.SetDecimalSeparator(QStringLiteral("."));
  TrptFormat date;
  date.SetKind(fkDateTime);
  for (int row = 0; row < kRows; ++row) {
    if (row % kRowsPerPage == 0) pages.emplace_back(794, 1123);
    TestPage& page = pages.back();
    const double top = 20 * (row % kRowsPerPage);
    auto memo = [&](double left, const QString& text, TrptFormat* format) {
      auto* m = page.Add<TrptMemoView>(left, top, 150, 20);
      m->Font()->SetName(QStringLiteral("Arial"));
      m->SetText(text);
      if (format) m->SetDisplayFormat(format);
    };
    memo(0, QStringLiteral("Sample %1").arg(row), nullptr);
    memo(150, QString::number(8 + (row % 120) / 10.0, 'f', 1), &number);
    memo(300, QString::number(-5 + (row % 300) / 10.0, 'f', 1), &number);
    memo(
        450,
        QStringLiteral("%1.12.2026 11:%2").arg(1 + row % 28).arg(row % 60, 2, 10, QLatin1Char('0')),
        &date);
  }
  return pages;
}

// The filter as the application sets it up.
std::unique_ptr<TrptXLSExport> ApplicationFilter(const QString& file) {
  std::unique_ptr<TrptXLSExport> xls(TrptCustomExportFilter::CreateNoRegister<TrptXLSExport>());
  xls->SetShowDialog(false);
  xls->SetFileName(file);
  xls->SetDataOnly(true);
  xls->SetWysiwyg(false);
  xls->SetBackground(false);
  xls->SetPageBreaks(false);
  xls->SetEmptyLines(false);
  xls->SetExportEMF(false);
  xls->SetTruncateLongTexts(false);
  return xls;
}

// The workbook's rows that hold values: their count, then the first and the
// last one's values.
std::string FilledRows(const QString& file) {
  const char* script =
      "import sys\n"
      "from openpyxl import load_workbook\n"
      "ws = load_workbook(sys.argv[1], read_only=True).worksheets[0]\n"
      "rows = [[str(v) for v in r if v is not None] for r in ws.iter_rows(values_only=True)]\n"
      "rows = [r for r in rows if r]\n"
      "print(len(rows), rows[0], rows[-1])\n";
  return testsupport::RunTool(testsupport::SystemPython(), {"-c", script, file})
      .out.trimmed()
      .toStdString();
}

// The report library started with its spreadsheet server, and the server
// registered as the spreadsheet program for the scope.
class TRegistered {
 public:
  TRegistered() : FOld(qgetenv("KORVI_REGISTRY")) {
    rptStartLibrary();
    testsupport::WriteAll(FDir.filePath("registry"), "[HKEY_CLASSES_ROOT\\Excel.Application]\n");
    qputenv("KORVI_REGISTRY", QFile::encodeName(FDir.filePath("registry")));
  }
  ~TRegistered() { qputenv("KORVI_REGISTRY", FOld); }

 private:
  QTemporaryDir FDir;
  QByteArray FOld;
};

TEST(XLSExportBenchmark, TenThousandRowsByFastTransfer) {
  testsupport::GuiApp();
  TRegistered registered;
  QTemporaryDir dir;
  rtl::TFormatSettings settings = rtl::TFormatSettings::Invariant();
  settings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  rtl::TFormatSettingsOverride scope(settings);
  std::vector<TestPage> pages = LargeReport();

  double best = 1e9;
  const QString file = dir.filePath("large.xlsx");
  for (int round = 0; round < 3; ++round) {
    auto xls = ApplicationFilter(file);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(testing::RunExport(*xls, pages));
    best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
  }
  std::printf("10,000 rows by fast transfer: %.0f ms (aim: under 1000 ms)\n", best);

  // Every row arrived, the last one with its values.
  EXPECT_EQ(FilledRows(file),
            "10000 ['Sample 0', '8', '-5', '2026-12-01 11:00:00'] "
            "['Sample 9999', '11.9', '4.9', '2026-12-04 11:39:00']");
}

// Takes every object and does nothing with it: what going through the
// prepared pages costs by itself.
class TNullFilter : public TrptCustomExportFilter {
 public:
  using TrptCustomExportFilter::TrptCustomExportFilter;
  void ExportObject(TrptComponent*) override {}
};

double ExportMs(TrptReport& report, TrptCustomExportFilter& filter) {
  QElapsedTimer timer;
  timer.start();
  EXPECT_TRUE(report.PreviewPages()->Export(&filter)) << report.Errors().Text().toStdString();
  return double(timer.nsecsElapsed()) / 1e6;
}

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The engine's list of 10,000 results from a results database, prepared;
// `use` exports it from its prepared pages. The pages are rebuilt from the
// prepared report's store as they are exported; the time aims are for the
// exports' own work, beyond that rebuilding.
void WithResultsList(const QString& folder, const std::function<void(TrptReport&)>& use) {
  testsupport::GuiApp();
  rptStartLibrary();
  const QString path = folder + QStringLiteral("/QMbase.fb");
  ASSERT_TRUE(testsupport::CopyResultsDatabase(path));
  db::TFDConnection connection(nullptr);
  testsupport::SetProgramConnection(connection, path);
  connection.Open();
  testsupport::FillResults(connection, kRows);
  db::TFDQuery query;
  query.SetConnection(&connection);
  query.SQL.SetText(
      QStringLiteral("select o.OPIS, w.DATACZAS, w.DANE1, w.DANE2 from WYNIKI w "
                     "join OBIEKTY o on o.IDOB = w.IDOB order by w.IDWYN"));
  {
    TrptReport report(nullptr);
    report.EngineOptions()->NewSilentMode = simSilent;
    report.EngineOptions()->DoublePass = true;
    report.EngineOptions()->TempDir = folder;
    auto* dataSet = new TrptDBDataset(&report);
    dataSet->SetName(QStringLiteral("rptDBWyniki"));
    dataSet->SetDataSet(&query);
    report.DataSets()->Add(dataSet);
    testsupport::BuildResultsList(report, dataSet);
    query.Open();
    ASSERT_TRUE(report.PrepareReport()) << report.Errors().Text().toStdString();
    use(report);
  }
  connection.Close();
}

// The milliseconds of rebuilding the prepared pages alone (data only).
double RebuildingMs(TrptReport& report) {
  TNullFilter none(nullptr);
  none.SetShowDialog(false);
  none.SetDataOnly(true);
  return ExportMs(report, none);
}

// Exported as the application exports it (data only).
TEST(XLSExportBenchmark, ResultsListOfTheEngine) {
  TRegistered registered;
  QTemporaryDir dir;
  const QString file = dir.filePath("list.xlsx");
  double pagesOnly = 1e9, total = 1e9;
  WithResultsList(dir.path(), [&](TrptReport& report) {
    // The best of two rounds each, so that a busy machine does not decide.
    for (int round = 0; round < 2; ++round) {
      pagesOnly = std::min(pagesOnly, RebuildingMs(report));
      auto xls = ApplicationFilter(file);
      total = std::min(total, ExportMs(report, *xls));
    }
  });
  std::printf(
      "the engine's 10,000-result list by fast transfer: %.0f ms, of which %.0f ms "
      "rebuilding the prepared pages (aim: under 1000 ms beyond the rebuilding)\n",
      total, pagesOnly);
  const std::string rows = FilledRows(file);
  EXPECT_EQ(rows.substr(0, rows.find(']') + 1),
            "10000 ['North field', '2026-01-01 08:00:00', '10', '12']");
}

// The OpenDocument spreadsheet and the CSV text of the engine's list, each
// set up as the application has it, each aimed at under a second; prints
// the rows per second and the peak resident memory.
TEST(TableExportBenchmark, OpenDocumentAndCSVOfTheEnginesList) {
  QTemporaryDir dir;
  std::unique_ptr<TrptODSExport> ods(TrptCustomExportFilter::CreateNoRegister<TrptODSExport>());
  ods->SetShowDialog(false);
  ods->SetDataOnly(true);
  ods->SetUseFileCache(true);
  ods->SetExportPageBreaks(false);
  ods->SetEmptyLines(false);
  ods->SetFileName(dir.filePath("list.ods"));
  std::unique_ptr<TrptCSVExport> csv(TrptCustomExportFilter::CreateNoRegister<TrptCSVExport>());
  csv->SetShowDialog(false);
  csv->SetDataOnly(true);
  csv->SetSeparator(QStringLiteral(";"));
  csv->SetNoSysSymbols(true);
  csv->SetFileName(dir.filePath("list.csv"));
  const std::pair<const char*, TrptCustomExportFilter*> filters[] = {
      {"OpenDocument spreadsheet", ods.get()}, {"CSV", csv.get()}};
  WithResultsList(dir.path(), [&](TrptReport& report) {
    double pagesOnly = 1e9;
    for (int round = 0; round < 2; ++round) pagesOnly = std::min(pagesOnly, RebuildingMs(report));
    // The peak is the whole process's: the tests run before this one in the
    // same process count in it.
    std::printf("peak resident memory once the list is prepared and its pages rebuilt: %.1f MiB\n",
                double(PeakResidentKiB()) / 1024);
    for (const auto& [name, filter] : filters) {
      double best = 1e9;
      for (int round = 0; round < 2; ++round) best = std::min(best, ExportMs(report, *filter));
      std::printf(
          "the engine's 10,000-result list to %s: %.0f ms, %.0f ms beyond rebuilding the "
          "pages (%.0f ms; aim: under 1000 ms beyond it), %.0f rows per second, peak resident "
          "memory %.1f MiB\n",
          name, best, best - pagesOnly, pagesOnly, kRows / (best / 1000),
          double(PeakResidentKiB()) / 1024);
    }
  });
  // Every row arrived: a line per result (no header, data only), besides
  // the empty lines of the gaps between the rows.
  const QByteArray text = testsupport::ReadAll(dir.filePath("list.csv"));
  EXPECT_EQ(text.count("North field;") + text.count("South field;"), kRows);
  EXPECT_TRUE(text.startsWith("North field;")) << text.left(80).toStdString();
  const char* script =
      "import sys, zipfile\n"
      "content = zipfile.ZipFile(sys.argv[1]).read('content.xml')\n"
      "print(content.count(b'North field') + content.count(b'South field'))\n";
  const auto listing =
      testsupport::RunTool(testsupport::SystemPython(), {"-c", script, dir.filePath("list.ods")});
  EXPECT_EQ(listing.out.trimmed().toInt(), kRows);
}

}  // namespace
}  // namespace rpt
