// Preparing the results list: a results database in a temporary folder
// filled with N results, and a list report over them on A4 (a page header
// with the title and column captions, a data band 0.5 cm high with sample
// name, date and time, moisture and temperature, a page footer "Page N of M"
// from two passes). Prints the pages, the seconds, the pages per second and
// the peak resident memory. Then exports the prepared pages to PDF with the
// fonts embedded as subsets and prints the seconds, pages per second,
// megabytes written per second, the peak resident memory and how much the
// resident memory grew over the second half of the pages (the writer keeps
// no page after it is written, so that stays flat).
//
// Then the program's English moisture template over the same number of
// ticked results of 100 ticked samples, its results dataset reopened for
// each sample as the program does, prepared and exported to PDF as the
// program exports it; the same figures for preparing and exporting together.
//
// Each run prints where its time went: before main, each step (the library
// started, the database attached, the rows fetched, preparing, the PDF
// export by its own steps, the end) with its share of the run, and the whole
// process as its parent saw it; and how many of the ICU library names the
// database engine tries at its first attach were answered without a search
// (the program links the same quick answers). Then the sizes of the moisture template's PDF of one
// page and of 10,000 results, as the program exports them, beside what they were with whole font
// programs embedded and beside the page printed to a file.
//
// Each run is a process of its own over a database filled before it starts,
// so that its peak memory is its own and none of it is the filling's. Both runs are made for 10,000
// results and for RESULTS (100,000 by default), and the aim line compares their peaks: a report
// keeps its memory flat when the peak at 100,000 rows is within 10 MiB of
// the peak at 10,000.
//   report_benchmark [RESULTS]
//   report_benchmark RESULTS list|moisture DATABASE   (one run)
//   report_benchmark RESULTS filllist|fillmoisture|fillpage DATABASE
//                    (makes the database of one run, to time that run as a
//                    whole process)
// With KORVI_BENCHMARK_PDF=FILE a run (of the list or the moisture template)
// copies its PDF to FILE.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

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
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/icuprobe/icuprobe.h"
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
#include "tests/report/engine/benchmarkmeasures.h"
#include "tests/report/engine/resultslist.h"

namespace {

using rpt::bench::PeakResidentMiB;
using rpt::bench::ResetPeakResident;
using rpt::bench::ResidentMiB;
using rpt::bench::Seconds;

// The steps of one run in the order they ran, with their seconds: the run
// prints them at its end, so that the whole process's time is accounted for.
class TPhases {
 public:
  TPhases() : FLastProcessor(ProcessorSeconds()) { FTimer.start(); }
  // Closes the step running since the last mark under `name`.
  void Mark(const char* name) {
    const double now = Seconds(FTimer), processor = ProcessorSeconds();
    FSteps.push_back({name, now - FLast, processor - FLastProcessor});
    FLast = now;
    FLastProcessor = processor;
  }
  // `before` is the time before main, the start of the whole.
  void Print(double before) const {
    double whole = before;
    for (const TStep& step : FSteps) whole += step.seconds;
    std::printf("run seconds by step (processor seconds of all threads; share of the run):");
    for (const TStep& step : FSteps)
      std::printf(" %s %.3f (%.3f; %.0f%%);", step.name, step.seconds, step.processor,
                  100 * step.seconds / whole);
    std::printf(" [before main %.0f%%]\n", 100 * before / whole);
  }

 private:
  static double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
  }
  struct TStep {
    const char* name;
    double seconds, processor;
  };
  QElapsedTimer FTimer;
  double FLast = 0;
  double FLastProcessor;
  std::vector<TStep> FSteps;
};

TPhases& Phases() {
  static TPhases phases;
  return phases;
}

// Seconds from the process's start (as the kernel counts it, in its clock
// ticks) to now.
double SecondsSinceProcessStart() {
  QFile stat(QStringLiteral("/proc/self/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = stat.readAll();
  // The fields after the command's name in brackets; the start time is the 22nd.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 20) return 0;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9 -
         fields[19].toDouble() / double(sysconf(_SC_CLK_TCK));
}

// The PDF filter, noting the resident memory half way and at the end, and
// the seconds spent in each of its steps: what is left of the export's time
// went to reading the prepared pages back and laying out their objects.
class MeasuredPDFExport : public rpt::TrptPDFExport {
 public:
  MeasuredPDFExport(int pages) : rpt::TrptPDFExport(nullptr), FPages(pages) {}
  void StartPage(rpt::TrptComponent* page, int index) override {
    Timed(Drawing, [&] { rpt::TrptPDFExport::StartPage(page, index); });
  }
  void ExportObject(rpt::TrptComponent* obj) override {
    Timed(Drawing, [&] { rpt::TrptPDFExport::ExportObject(obj); });
  }
  void FinishPage(rpt::TrptComponent* page, int index) override {
    Timed(PageWriting, [&] { rpt::TrptPDFExport::FinishPage(page, index); });
    if (++FDone == FPages / 2) HalfWay = ResidentMiB();
    if (FDone == FPages) AtEnd = ResidentMiB();
  }
  void Finish() override {
    Timed(Closing, [&] { rpt::TrptPDFExport::Finish(); });
  }
  double HalfWay = 0;
  double AtEnd = 0;
  double Drawing = 0;      // the views into the pages' content streams
  double PageWriting = 0;  // each page's objects written (and deflated)
  double Closing = 0;      // the fonts (subset, deflated), page tree and cross-reference table

 private:
  template <class Step>
  static void Timed(double& total, const Step& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    total += Seconds(timer);
  }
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
  std::printf(
      "PDF export seconds by step: pages read back and laid out %.3f, views drawn %.3f, "
      "pages written %.3f, fonts and closing %.3f\n",
      seconds - filter.Drawing - filter.PageWriting - filter.Closing, filter.Drawing,
      filter.PageWriting, filter.Closing);
  std::printf("PDF pages per second: %.0f\n", double(pages) / seconds);
  std::printf("PDF size: %.2f MB, %.1f MB/s\n", megabytes, megabytes / seconds);
  std::printf("PDF resident memory grew %.1f MiB over the second half of the pages\n",
              filter.AtEnd - filter.HalfWay);
  std::printf("peak resident memory after the export: %.1f MiB\n", PeakResidentMiB());
  // A copy to read with other tools, when one is asked for.
  const QString keep = QString::fromLocal8Bit(qgetenv("KORVI_BENCHMARK_PDF"));
  if (!keep.isEmpty()) {
    QFile::remove(keep);
    QFile::copy(file, keep);
  }
  return exported && megabytes > 0;
}

// `samples` ticked samples of the moisture meter with `results` ticked
// results spread over them.
void FillTicked(db::TFDConnection& connection, int results, int samples) {
  connection.ExecSQL(
      QStringLiteral(
          "execute block as declare i integer = 0; begin "
          "while (i < %1) do begin "
          "insert into OBIEKTY (IDOB, IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG, OPIS, REZI1, REZI2) "
          "values (:i + 1, 1, mod(:i, 20) + 1, '', 'Species ' || (mod(:i, 20) + 1), "
          "'Field ' || :i, :i, 1); i = i + 1; end end")
          .arg(samples));
  connection.ExecSQL(
      QStringLiteral("execute block as declare i integer = 0; begin "
                     "while (i < %1) do begin "
                     "insert into WYNIKI (IDWYN, IDOB, DATACZAS, DANE1, DANE2, DANE3, REZI1) "
                     "values (:i + 1, mod(:i, %2) + 1, "
                     "dateadd(:i minute to timestamp '2026-01-01 08:00:00'), "
                     "10 + mod(:i, 80) / 10.0, 12 + mod(:i, 40) / 4.0, :i, 1); "
                     "i = i + 1; end end")
          .arg(results)
          .arg(samples));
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
  Phases().Mark("samples opened");
  {
    rpt::TrptReport report(nullptr);
    report.EngineOptions()->UseFileCache = true;  // as the program's report has it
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
    Phases().Mark("template read and prepared");
    done = done && report.Export(pdf.get());
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    Phases().Mark("exported to PDF");
    const int pages = report.PreviewPages()->Count();
    std::printf("moisture template: %d results of 100 samples to PDF\n", count);
    std::printf("moisture template pages: %d\n", pages);
    std::printf("moisture template seconds preparing: %.3f, with the PDF export: %.3f\n", prepared,
                seconds);
    std::printf("moisture template pages per second: %.0f\n", double(pages) / seconds);
    const qint64 bytes = QFileInfo(pdf->FileName()).size();
    std::printf("moisture template PDF size: %.2f MB\n", double(bytes) / 1e6);
    std::printf("pdf bytes: %lld\n", static_cast<long long>(bytes));
    // A copy to read with other tools, when one is asked for.
    const QString keep = QString::fromLocal8Bit(qgetenv("KORVI_BENCHMARK_PDF"));
    if (!keep.isEmpty()) {
      QFile::remove(keep);
      QFile::copy(pdf->FileName(), keep);
    }
    std::printf("moisture template resident memory before: %.1f MiB\n", before);
    std::printf("moisture template peak resident memory: %.1f MiB\n", PeakResidentMiB());
    std::printf("peak: %.1f\n", PeakResidentMiB());
    if (!done || pages == 0) {
      std::fprintf(stderr, "moisture template failed: %s\n", qPrintable(report.Errors().Text()));
      status = 1;
    }
  }
  return status;
}

// The results list over `results` results, prepared and exported to PDF.
int RunList(db::TFDConnection& connection, int results, const QString& folder) {
  db::TFDQuery query;
  query.SetConnection(&connection);
  // The results in time order with their sample's name, joined and sorted
  // by the database engine as the program's chart and report queries have
  // them: the engine sorts in a workspace whose memory the program bounds.
  query.SQL.SetText(
      QStringLiteral("select o.OPIS, w.DATACZAS, w.DANE1, w.DANE2 from WYNIKI w "
                     "left join OBIEKTY o on o.IDOB = w.IDOB order by w.DATACZAS, w.IDWYN"));
  int status = 0;
  {
    rpt::TrptReport report(nullptr);
    report.EngineOptions()->NewSilentMode = rpt::simSilent;
    report.EngineOptions()->DestroyForms = false;
    report.EngineOptions()->DoublePass = true;
    report.EngineOptions()->UseFileCache = true;
    report.EngineOptions()->TempDir = folder;
    auto* dataSet = new rpt::TrptDBDataset(&report);
    dataSet->SetName(QStringLiteral("rptDBWyniki"));
    dataSet->SetDataSet(&query);
    report.DataSets()->Add(dataSet);
    testsupport::BuildResultsList(report, dataSet);

    // The rows are fetched before the clock starts, as the program has them.
    const double attached = ResidentMiB();
    Phases().Mark("report built");
    query.Open();
    query.Last();
    query.First();
    Phases().Mark("rows fetched");
    const double before = ResidentMiB();
    QElapsedTimer timer;
    timer.start();
    const bool prepared = report.PrepareReport();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    Phases().Mark("prepared");
    const int pages = report.PreviewPages()->Count();
    std::printf("results: %d\n", results);
    std::printf("pages: %d\n", pages);
    std::printf("seconds: %.3f\n", seconds);
    std::printf("pages per second: %.0f\n", double(pages) / seconds);
    std::printf(
        "resident memory before preparing: %.1f MiB (%+.1f MiB while the rows were fetched)\n",
        before, before - attached);
    std::printf("peak resident memory: %.1f MiB\n", PeakResidentMiB());
    if (!prepared || pages == 0) {
      std::fprintf(stderr, "preparation failed: %s\n", qPrintable(report.Errors().Text()));
      status = 1;
    } else if (!ExportPdf(report, folder)) {
      std::fprintf(stderr, "PDF export failed\n");
      status = 1;
    }
    Phases().Mark("exported to PDF");
  }
  Phases().Mark("report freed");
  std::printf("peak: %.1f\n", PeakResidentMiB());
  return status;
}

// A results database at `path` for a run of `kind` over `results` results;
// false when it could not be made.
bool MakeDatabase(const QString& path, int results, const QByteArray& kind) {
  if (!testsupport::CopyResultsDatabase(path)) {
    std::fprintf(stderr, "no results database\n");
    return false;
  }
  db::TFDConnection connection(nullptr);
  testsupport::SetProgramConnection(connection, path);
  connection.Open();
  if (kind == "moisture")
    FillTicked(connection, results, 100);
  else if (kind == "page")
    FillTicked(connection, results, 1);
  else
    testsupport::FillResults(connection, results);
  connection.Close();
  return true;
}

// What a run in a process of its own reports back.
struct TChildRun {
  double peak = -1;    // MiB; negative when the run failed
  qint64 bytes = 0;    // of the moisture template's PDF
  double seconds = 0;  // the whole process, as its parent saw it
};

// One run in a process of its own; its output is passed on and its peak
// (the line "peak: X") and PDF size ("pdf bytes: N") returned.
TChildRun RunChild(int results, const char* kind) {
  // The database is filled here, so that the run opens it as the program
  // opens its database, with nothing of the filling in its memory.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("QMbase.fb"));
  if (!MakeDatabase(path, results, QByteArray(kind))) return {};
  std::fflush(stdout);
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer timer;
  timer.start();
  child.start(QCoreApplication::applicationFilePath(),
              {QString::number(results), QString::fromLatin1(kind), path});
  if (!child.waitForFinished(-1)) return {};
  const double whole = Seconds(timer);
  TChildRun run;
  double timed = 0;
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    if (line.startsWith("peak: "))
      run.peak = line.mid(6).toDouble();
    else if (line.startsWith("pdf bytes: "))
      run.bytes = line.mid(11).toLongLong();
    else if (line.startsWith("timed: "))
      timed = line.mid(7).toDouble();
    else if (!line.isEmpty())
      std::printf("%s\n", line.constData());
  }
  std::printf("whole process seconds: %.3f (%.3f of them after the run's last step: its end)\n",
              whole, whole - timed);
  run.seconds = whole;
  if (child.exitCode() != 0) run.peak = -1;
  return run;
}

// Prints the peaks at 10,000 results and at `results` beside the aim; the
// PDF size of the run of 10,000 goes to `bytes`.
bool PrintFlatAim(const char* what, int results, const char* kind, qint64* bytes = nullptr) {
  std::printf("== %s, 10000 results\n", what);
  const TChildRun smallRun = RunChild(10000, kind);
  std::printf("== %s, %d results\n", what, results);
  const double large = RunChild(results, kind).peak;
  const double small = smallRun.peak;
  if (bytes) *bytes = smallRun.bytes;
  if (small < 0 || large < 0) return false;
  if (QByteArray(kind) == "list") {
    // The same list made into a PDF by a reference report engine took
    // 15.64 s measured whole process against whole process on the machine
    // the aim was set on; the aim is 0.07 of that.
    constexpr double kReference = 15.64, kAim = 0.07;
    std::printf(
        "aim: %s to PDF, 10000 results, whole process %.3f s, %.3f of the reference engine's "
        "%.2f s (aim: %.2f, %.2f s) %s\n",
        what, smallRun.seconds, smallRun.seconds / kReference, kReference, kAim, kAim * kReference,
        smallRun.seconds <= kAim * kReference ? "met" : "not met");
  }
  std::printf(
      "aim: %s peak resident memory %.1f MiB at 10000 results, %.1f MiB at %d results, "
      "%+.1f MiB (aim: within 10 MiB at 100000) %s\n",
      what, small, large, results, large - small, large - small <= 10 ? "met" : "not met");
  return true;
}

// The PDF sizes of the moisture template as the program exports it (content
// streams not deflated, the fonts always embedded): one page (one sample of
// 20 results) and the long report of 10,000 results (`longBytes`), beside
// what they were when the whole font programs were embedded as they are,
// and beside the one page printed to a PDF file.
bool PrintSizeAims(qint64 longBytes) {
  std::printf("== moisture template, one sample of 20 results\n");
  const TChildRun page = RunChild(20, "page");
  if (page.peak < 0 || longBytes <= 0) return false;
  // Measured with whole font programs embedded; the one page printed to a file.
  constexpr double kPageBefore = 257.6, kLongBefore = 5.39, kPrinted = 21.6;
  const double pageKB = double(page.bytes) / 1000;
  std::printf(
      "aim: moisture template one-page PDF %.1f KB (before: %.1f KB; printed to a file: %.1f KB; "
      "aim: within twice the printed file) %s\n",
      pageKB, kPageBefore, kPrinted, pageKB <= 2 * kPrinted ? "met" : "not met");
  const double longMB = double(longBytes) / 1e6;
  std::printf(
      "aim: moisture template 10000-result PDF %.2f MB (before: %.2f MB; aim: the one page's "
      "fonts no longer weigh on it: under the before figure less %.0f KB) %s\n",
      longMB, kLongBefore, kPageBefore - pageKB,
      longMB * 1000 <= kLongBefore * 1000 - (kPageBefore - pageKB) ? "met" : "not met");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The seconds before main (the program loaded, its libraries linked),
  // then every step from here on.
  const double started = SecondsSinceProcessStart();
  QElapsedTimer clock;
  clock.start();
  Phases();
  const int results = argc > 1 ? std::atoi(argv[1]) : 100000;
  const QByteArray kind = argc > 2 ? QByteArray(argv[2]) : QByteArray();
  QGuiApplication app(argc, argv);
  if (kind.isEmpty() || argc < 4) {
    bool done = PrintFlatAim("results list", results, "list");
    qint64 longBytes = 0;
    done = PrintFlatAim("moisture template", results, "moisture", &longBytes) && done;
    done = PrintSizeAims(longBytes) && done;
    return done ? 0 : 1;
  }
  if (kind.startsWith("fill"))
    return MakeDatabase(QString::fromLocal8Bit(argv[3]), results, kind.mid(4)) ? 0 : 1;
  std::printf("run seconds before main: %.3f\n", started);
  Phases().Mark("application made");
  rpt::rptStartLibrary();
  Phases().Mark("report library started");

  QTemporaryDir dir;
  db::TFDConnection connection(nullptr);
  testsupport::SetProgramConnection(connection, QString::fromLocal8Bit(argv[3]));
  connection.Open();
  Phases().Mark("database attached");
  // The engine looks for an ICU library at its first attach, trying
  // hundreds of names; as the program does, the run answers those that
  // cannot exist without a search of the library path.
  std::printf("ICU library names the engine tried, answered without a search: %ld\n",
              db::IcuProbesAnsweredWithoutSearch());
  ResetPeakResident();
  const int status = kind == "moisture" || kind == "page"
                         ? RunMoistureTemplate(connection, results, dir.path())
                         : RunList(connection, results, dir.path());
  connection.Close();
  rpt::rptFinalize();
  Phases().Mark("database detached, library finalised");
  Phases().Print(started);
  std::printf("timed: %.3f\n", started + Seconds(clock));
  std::fflush(stdout);
  return status;
}
