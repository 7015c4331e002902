// Preparing the results list: a results database in a temporary folder
// filled with N results (10,000 by default), and a list report over them on
// A4 (a page header with the title and column captions, a data band 0.5 cm
// high with sample name, date and time, moisture and temperature, a page
// footer "Page N of M" from two passes). Prints the pages, the seconds, the
// pages per second and the peak resident memory. Then exports the prepared
// pages to PDF with the fonts embedded as subsets and prints the seconds,
// pages per second, megabytes written per second, the peak resident memory
// and how much the resident memory grew over the second half of the pages
// (the writer keeps no page after it is written, so that stays flat).
//   report_benchmark [RESULTS]
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "report/engine/engine.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/export/pdf/pdfexport.h"
#include "report/model/dbdataset.h"
#include "report/model/options.h"
#include "report/model/registration.h"
#include "report/model/reportdatasets.h"
#include "tests/fixtures/resultsdb.h"
#include "tests/report/engine/resultslist.h"

namespace {

// Resident memory now, from the kernel's status of the process.
double ResidentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The PDF filter, noting the resident memory half way and at the end.
class MeasuredPDFExport : public rpt::TrptPDFExport {
 public:
  MeasuredPDFExport(int pages) : rpt::TrptPDFExport(nullptr), FPages(pages) {}
  void FinishPage(rpt::TrptComponent* page, int index) override {
    rpt::TrptPDFExport::FinishPage(page, index);
    if (++FDone == FPages / 2) HalfWay = ResidentMiB();
    if (FDone == FPages) AtEnd = ResidentMiB();
  }
  double HalfWay = 0;
  double AtEnd = 0;

 private:
  int FPages;
  int FDone = 0;
};

// Exports the prepared pages to a PDF file in the folder and prints the
// figures; false when the export fails.
bool ExportPdf(rpt::TrptReport& report, const QString& folder) {
  const int pages = report.PreviewPages()->Count();
  const QString file = folder + QStringLiteral("/results.pdf");
  MeasuredPDFExport filter(pages);
  filter.SetShowDialog(false);
  filter.SetReport(&report);
  filter.SetEmbeddedFonts(true);
  filter.SetFileName(file);
  QElapsedTimer timer;
  timer.start();
  const bool exported = report.PreviewPages()->Export(&filter);
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  const double megabytes = double(QFileInfo(file).size()) / 1e6;
  std::printf("PDF export seconds: %.3f\n", seconds);
  std::printf("PDF pages per second: %.0f\n", double(pages) / seconds);
  std::printf("PDF size: %.2f MB, %.1f MB/s\n", megabytes, megabytes / seconds);
  std::printf("PDF resident memory grew %.1f MiB over the second half of the pages\n",
              filter.AtEnd - filter.HalfWay);
  std::printf("peak resident memory after the export: %.1f MiB\n",
              double(PeakResidentKiB()) / 1024);
  return exported && megabytes > 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int results = argc > 1 ? std::atoi(argv[1]) : 10000;
  QGuiApplication app(argc, argv);
  rpt::rptInitialize();
  rpt::rptRegisterPreviewPages();
  rpt::rptRegisterEngine();

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("QMbase.fb"));
  if (!testsupport::CopyResultsDatabase(path)) {
    std::fprintf(stderr, "no results database\n");
    return 1;
  }
  db::TFDConnection connection(nullptr);
  testsupport::SetProgramConnection(connection, path);
  connection.Open();
  testsupport::FillResults(connection, results);

  db::TFDQuery query;
  query.SetConnection(&connection);
  query.SQL.SetText(
      QStringLiteral("select o.OPIS, w.DATACZAS, w.DANE1, w.DANE2 from WYNIKI w "
                     "join OBIEKTY o on o.IDOB = w.IDOB order by w.IDWYN"));
  int status = 0;
  {
    rpt::TrptReport report(nullptr);
    report.EngineOptions()->NewSilentMode = rpt::simSilent;
    report.EngineOptions()->DestroyForms = false;
    report.EngineOptions()->DoublePass = true;
    report.EngineOptions()->UseFileCache = true;
    report.EngineOptions()->TempDir = dir.path();
    auto* dataSet = new rpt::TrptDBDataset(&report);
    dataSet->SetName(QStringLiteral("rptDBWyniki"));
    dataSet->SetDataSet(&query);
    report.DataSets()->Add(dataSet);
    testsupport::BuildResultsList(report, dataSet);

    // The rows are fetched before the clock starts, as the program has them.
    query.Open();
    query.Last();
    query.First();
    const double before = ResidentMiB();
    QElapsedTimer timer;
    timer.start();
    const bool prepared = report.PrepareReport();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const int pages = report.PreviewPages()->Count();
    std::printf("results: %d\n", results);
    std::printf("pages: %d\n", pages);
    std::printf("seconds: %.3f\n", seconds);
    std::printf("pages per second: %.0f\n", double(pages) / seconds);
    std::printf("resident memory before preparing: %.1f MiB\n", before);
    std::printf("peak resident memory: %.1f MiB\n", double(PeakResidentKiB()) / 1024);
    if (!prepared || pages == 0) {
      std::fprintf(stderr, "preparation failed: %s\n", qPrintable(report.Errors().Text()));
      status = 1;
    } else if (!ExportPdf(report, dir.path())) {
      std::fprintf(stderr, "PDF export failed\n");
      status = 1;
    }
  }
  connection.Close();
  rpt::rptFinalize();
  return status;
}
