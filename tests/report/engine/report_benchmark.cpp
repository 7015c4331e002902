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
//
// Then, in a process of its own (so its peak memory is its own), the
// program's English moisture template over the same number of ticked
// results of 100 ticked samples, its results dataset reopened for each
// sample as the program does, prepared and exported to PDF as the program
// exports it; the same figures for preparing and exporting together.
//   report_benchmark [RESULTS] [moisture]
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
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
#include "report/library/librarystart.h"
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

// 100 ticked samples of the moisture meter with `results` ticked results
// spread over them.
void FillTicked(db::TFDConnection& connection, int results) {
  connection.ExecSQL(QStringLiteral(
      "execute block as declare i integer = 0; begin "
      "while (i < 100) do begin "
      "insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG, OPIS, REZI1, REZI2) "
      "values (:i + 1, 1, mod(:i, 20) + 1, '', 'Species ' || (mod(:i, 20) + 1), "
      "'Field ' || :i, :i, 1); i = i + 1; end end"));
  connection.ExecSQL(
      QStringLiteral("execute block as declare i integer = 0; begin "
                     "while (i < %1) do begin "
                     "insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2, DANE3, REZI1) "
                     "values (:i + 1, mod(:i, 100) + 1, "
                     "dateadd(:i minute to timestamp '2026-01-01 08:00:00'), "
                     "10 + mod(:i, 80) / 10.0, 12 + mod(:i, 40) / 4.0, :i, 1); "
                     "i = i + 1; end end")
          .arg(results));
}

// The moisture template as the program runs it: the ticked samples, and
// the ticked results of the current sample reopened at each move.
int RunMoistureTemplate(db::TFDConnection& connection, int count, const QString& folder) {
  const QString templ =
      QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + QStringLiteral("/KorvQMrep_enH.re3");
  if (!QFileInfo::exists(templ)) {
    std::fprintf(stderr, "no template %s\n", qPrintable(templ));
    return 1;
  }
  db::TFDQuery objects;
  objects.SetConnection(&connection);
  objects.SQL.SetText(QStringLiteral(
      "select * from OBIEKTY where IDDEV = 1 and REZI2 = 1 order by REZI1, NAZWA_LONG"));
  db::TFDQuery results;
  results.SetConnection(&connection);
  results.SQL.SetText(
      QStringLiteral("select * from WYNIKI where IDOB = :IDobj and REZI1 = 1 order by DATACZAS"));
  const auto follow = [&](rtl::TObject*) {
    results.Close();
    results.ParamByName(QStringLiteral("IDobj"))
        ->SetAsInteger(objects.FieldByName(QStringLiteral("IDOB"))->AsInteger());
    results.Open();
  };
  int status = 0;
  rtl::TComponent window(nullptr);
  auto* objectSet = new rpt::TrptDBDataset(&window);
  objectSet->SetName(QStringLiteral("rptDBObiekty"));
  objectSet->SetDataSet(&objects);
  objectSet->OnFirst = follow;
  objectSet->OnNext = follow;
  auto* resultSet = new rpt::TrptDBDataset(&window);
  resultSet->SetName(QStringLiteral("rptDBWyniki"));
  resultSet->SetDataSet(&results);
  objects.Open();
  follow(nullptr);
  {
    rpt::TrptReport report(nullptr);
    std::unique_ptr<rpt::TrptPDFExport> pdf(
        rpt::TrptCustomExportFilter::CreateNoRegister<rpt::TrptPDFExport>());
    pdf->SetShowDialog(false);
    pdf->SetShowProgress(false);
    pdf->SetCompressed(false);
    pdf->SetEmbeddedFonts(false);
    pdf->SetFileName(folder + QStringLiteral("/moisture.pdf"));
    const double before = ResidentMiB();
    QElapsedTimer timer;
    timer.start();
    bool done = report.LoadFromFile(templ, true);
    report.EngineOptions()->NewSilentMode = rpt::simSilent;
    done = done && report.PrepareReport();
    const double prepared = double(timer.nsecsElapsed()) / 1e9;
    done = done && report.Export(pdf.get());
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const int pages = report.PreviewPages()->Count();
    std::printf("moisture template: %d results of 100 samples to PDF\n", count);
    std::printf("moisture template pages: %d\n", pages);
    std::printf("moisture template seconds preparing: %.3f, with the PDF export: %.3f\n", prepared,
                seconds);
    std::printf("moisture template pages per second: %.0f\n", double(pages) / seconds);
    std::printf("moisture template PDF size: %.2f MB\n",
                double(QFileInfo(pdf->FileName()).size()) / 1e6);
    std::printf("moisture template resident memory before: %.1f MiB\n", before);
    std::printf("moisture template peak resident memory: %.1f MiB\n",
                double(PeakResidentKiB()) / 1024);
    if (!done || pages == 0) {
      std::fprintf(stderr, "moisture template failed: %s\n", qPrintable(report.Errors().Text()));
      status = 1;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const int results = argc > 1 ? std::atoi(argv[1]) : 10000;
  const bool moisture = argc > 2 && QByteArray(argv[2]) == "moisture";
  QGuiApplication app(argc, argv);
  rpt::rptStartLibrary();

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("QMbase.fb"));
  if (!testsupport::CopyResultsDatabase(path)) {
    std::fprintf(stderr, "no results database\n");
    return 1;
  }
  db::TFDConnection connection(nullptr);
  testsupport::SetProgramConnection(connection, path);
  connection.Open();
  if (moisture) {
    FillTicked(connection, results);
    const int status = RunMoistureTemplate(connection, results, dir.path());
    connection.Close();
    rpt::rptFinalize();
    return status;
  }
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
  // The program's moisture template in a process of its own.
  std::fflush(stdout);
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QString::number(results), QStringLiteral("moisture")});
  if (!child.waitForFinished(-1) || child.exitCode() != 0) status = 1;
  return status;
}
