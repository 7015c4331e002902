// What exporting a page costs beside preparing it, and what a clipped memo
// of a long text costs. Each run is a process of its own, so that each peak
// is its own:
//  - "memos": a data band of 25 rows holding N text objects (one page, 25 N
//    printed objects), loaded, prepared, exported to PDF and printed into a
//    file; the aim is the export and the print each within twice the
//    seconds and the memory the preparing took;
//  - "clipped": one text object 26 pixels high, not stretched, holding one
//    word of M MiB, prepared and exported to PDF; the aims are a PDF under
//    1 MB, and under 200 MiB and 5 s in all;
//  - "chart": a chart of N line series of N points each (N^2 points), fed
//    fixed values, on a title band, prepared and exported to PDF; the aim is
//    the export within twice the seconds and the memory the preparing took.
// Prints each step's seconds and the growth of the peak resident memory
// over what the process held before the step, then the aims.
//   exportmemory_benchmark [MEMOS [MEBIBYTES [SERIES]]]  (100000, 10, 1000)
//   exportmemory_benchmark memos|clipped|chart N        (one run)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/rtl/heapwarmup.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/export/pdf/pdfexport.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/options.h"
#include "report/model/printers.h"
#include "report/model/registration.h"
#include "report/model/reportpage.h"
#include "report/objects/chartview.h"
#include "tests/report/engine/benchmarkmeasures.h"
#include "tests/report/engine/manymemostemplate.h"

namespace {

using rpt::bench::PeakResidentMiB;
using rpt::bench::ResetPeakResident;
using rpt::bench::ResidentMiB;
using rpt::bench::Seconds;

constexpr int kRows = 25;
constexpr double kClippedAimSeconds = 5;
constexpr double kClippedAimMiB = 200;
constexpr double kClippedAimMB = 1;

// The highest peak resident memory of the steps so far, in MiB.
double gPeakMiB = 0;

// Runs `step`, prints its seconds and how far the peak resident memory rose
// above what the process held before it, as "step name seconds megabytes"
// for the parent to read; false when the step failed.
template <class Step>
bool Measured(const char* name, const Step& step) {
  // What an earlier step freed is not there for this one to take again.
  rtl::ReturnFreeHeap();
  const double before = ResidentMiB();
  ResetPeakResident();
  QElapsedTimer timer;
  timer.start();
  const bool done = step();
  const double seconds = Seconds(timer);
  const double peak = PeakResidentMiB();
  gPeakMiB = std::max(gPeakMiB, peak);
  std::printf("step %s %.3f %.1f\n", name, seconds, peak - before);
  std::fflush(stdout);
  return done;
}

// One text object 26 pixels high on a band that does not stretch, holding
// one word of `mebibytes` MiB.
QByteArray ClippedTemplate(int mebibytes) {
  QString word;
  word.reserve(qsizetype(mebibytes) << 20);
  static const char kLetters[] = "moisturewheatbarley";
  for (qsizetype i = 0; i < (qsizetype(mebibytes) << 20); ++i)
    word += QLatin1Char(kLetters[i % (sizeof kLetters - 1)]);
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport>\n"
             "<TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n"
             "<TrptMasterData Name=\"Data\" Top=\"20\" Height=\"40\" RowCount=\"1\">\n"
             "<TrptMemoView Name=\"Memo1\" Width=\"300\" Height=\"26\" Text=\"%1\"/>\n"
             "</TrptMasterData>\n</TrptReportPage>\n</TrptReport>\n")
      .arg(word)
      .toUtf8();
}

// A chart of `series` line series of `series` points each, fed fixed
// values, on the title band of a new page of `report`.
void AddChart(rpt::TrptReport& report, int series) {
  auto* page = new rpt::TrptReportPage(&report);
  page->SetName(QStringLiteral("Page1"));
  page->SetParent(&report);
  auto* band = new rpt::TrptReportTitle(&report);
  band->SetName(QStringLiteral("Title"));
  band->SetParent(page);
  band->SetBounds(0, 20, 700, 500);
  auto* chart = new rpt::TrptChartView(&report);
  chart->SetName(QStringLiteral("Chart1"));
  chart->SetParent(band);
  chart->SetBounds(0, 0, 700, 500);
  for (int s = 0; s < series; ++s) {
    chart->AddSeries(rpt::csLine);
    rpt::TrptSeriesItem* item = chart->SeriesData()->GetSeries(s);
    item->SetDataType(rpt::dtFixedData);
    QString ys;
    for (int i = 0; i < series; ++i) ys += QString::number((i * 37 + s * 11) % 100) + u';';
    item->SetSource(2, ys);
  }
}

// One run in this process; 0 when every step worked.
int RunOne(const QByteArray& kind, int size) {
  rpt::rptStartLibrary();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("export.re3"));
  const QString pdfPath = dir.filePath(QStringLiteral("export.pdf"));
  const QString printPath = dir.filePath(QStringLiteral("print.pdf"));
  if (kind != "chart") {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(kind == "clipped" ? ClippedTemplate(size)
                                     : testsupport::ManyMemosTemplate(size, kRows)) < 0)
      return 1;
  }
  bool done = true;
  {
    rpt::TrptReport report(nullptr);
    report.EngineOptions()->NewSilentMode = rpt::simSilent;
    done = Measured("load", [&] {
      if (kind != "chart") return report.LoadFromFile(path);
      AddChart(report, size);
      return true;
    });
    done = done && Measured("prepare", [&] { return report.PrepareReport(); });
    if (done) std::printf("pages %d\n", report.PreviewPages()->Count());
    done = done && Measured("export", [&] {
             std::unique_ptr<rpt::TrptPDFExport> pdf(
                 rpt::TrptCustomExportFilter::CreateNoRegister<rpt::TrptPDFExport>());
             pdf->SetShowDialog(false);
             pdf->SetShowProgress(false);
             pdf->SetFileName(pdfPath);
             return report.Export(pdf.get());
           });
    if (done) std::printf("pdf %.3f\n", double(QFileInfo(pdfPath).size()) / 1e6);
    // A print that passes the run's budget ends with its message: a figure
    // of the print, not a failure of the benchmark.
    if (done && kind == "memos" && !Measured("print", [&] {
          rpt::GetPrinterList()->SetPrinterIndex(0);
          report.PrintOptions()->ShowDialog = false;
          report.PrintOptions()->PrnOutFileName = printPath;
          try {
            return report.Print();
          } catch (const rtl::Exception& e) {
            report.Errors().Add(e.Message());  // past the budget, say
            return false;
          }
        }))
      std::printf("print-ended %s\n", qPrintable(report.Errors().Text().simplified()));
    std::printf("peak %.1f\n", gPeakMiB);
    if (!done) std::printf("failed: %s\n", qPrintable(report.Errors().Text()));
  }
  rpt::rptFinalize();
  std::fflush(stdout);
  return done ? 0 : 1;
}

struct TRun {
  std::map<std::string, std::pair<double, double>> Steps;  // seconds, MiB
  double PdfMB = -1;
  double PeakMiB = -1;
  bool Done = false;
  // What the print ended with when it did not finish.
  std::string PrintEnded;
};

// Runs `kind` at `size` in a process of its own and reads what it printed.
TRun RunChild(const char* kind, int size) {
  std::printf("== %s %d\n", kind, size);
  std::fflush(stdout);
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {QString::fromLatin1(kind), QString::number(size)});
  TRun run;
  if (!child.waitForFinished(-1)) return run;
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    if (line.isEmpty()) continue;
    std::printf("%s\n", line.constData());
    const QList<QByteArray> words = line.split(' ');
    if (words.size() == 4 && words[0] == "step")
      run.Steps[words[1].toStdString()] = {words[2].toDouble(), words[3].toDouble()};
    if (words.size() == 2 && words[0] == "pdf") run.PdfMB = words[1].toDouble();
    if (words.size() == 2 && words[0] == "peak") run.PeakMiB = words[1].toDouble();
    if (line.startsWith("print-ended "))
      run.PrintEnded = line.mid(int(sizeof("print-ended ")) - 1).toStdString();
  }
  run.Done = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
  return run;
}

const char* Met(bool met) { return met ? "met" : "not met"; }

// The export of a page against its preparing: `what` names the page and
// `count` the `each` it holds. The aims are the export within twice the
// seconds and the memory the preparing took.
bool PrintExportAims(const TRun& run, const std::string& what, double count, const char* each) {
  if (!run.Done) {
    std::printf("aim: export of %s: the run failed\n", what.c_str());
    return false;
  }
  const auto [prepareSeconds, prepareMiB] = run.Steps.at("prepare");
  const auto [exportSeconds, exportMiB] = run.Steps.at("export");
  std::printf(
      "aim: %s: prepared in %.2f s, exported to PDF in %.2f s (aim: within twice the "
      "preparing's, %.2f s) %s\n",
      what.c_str(), prepareSeconds, exportSeconds, 2 * prepareSeconds,
      Met(exportSeconds <= 2 * prepareSeconds));
  std::printf(
      "aim: peak memory prepared %.1f MiB, exported %.1f MiB (%.2f KiB per %s; aim: within twice "
      "the preparing's, %.1f MiB) %s\n",
      prepareMiB, exportMiB, exportMiB * 1024 / count, each, 2 * prepareMiB,
      Met(exportMiB <= 2 * prepareMiB));
  return true;
}

bool PrintMemosAims(const TRun& run, int memos) {
  if (!PrintExportAims(run,
                       std::to_string(memos) + " text objects on a band of " +
                           std::to_string(kRows) + " rows (" + std::to_string(memos * kRows) +
                           " printed on one page)",
                       double(memos) * kRows, "printed object"))
    return false;
  const auto [prepareSeconds, prepareMiB] = run.Steps.at("prepare");
  const auto [printSeconds, printMiB] = run.Steps.at("print");
  if (!run.PrintEnded.empty()) {
    std::printf(
        "aim: printed into a file within twice the preparing's time and memory (%.2f s, %.1f "
        "MiB) not met: the print ended after %.2f s at %.1f MiB with \"%s\"\n",
        2 * prepareSeconds, 2 * prepareMiB, printSeconds, printMiB, run.PrintEnded.c_str());
    return true;
  }
  std::printf(
      "aim: printed into a file in %.2f s (aim: within twice the preparing's, %.2f s) %s, peak "
      "memory %.1f MiB (aim: within twice the preparing's, %.1f MiB) %s\n",
      printSeconds, 2 * prepareSeconds, Met(printSeconds <= 2 * prepareSeconds), printMiB,
      2 * prepareMiB, Met(printMiB <= 2 * prepareMiB));
  return true;
}

bool PrintClippedAims(const TRun& run, int mebibytes) {
  if (!run.Done) {
    std::printf("aim: clipped text object of %d MiB: the run failed\n", mebibytes);
    return false;
  }
  double seconds = 0;
  for (const auto& [name, step] : run.Steps) seconds += step.first;
  std::printf(
      "aim: clipped text object of one word of %d MiB: PDF %.3f MB (aim: under %.0f MB) %s\n",
      mebibytes, run.PdfMB, kClippedAimMB, Met(run.PdfMB < kClippedAimMB));
  std::printf(
      "aim: loaded, prepared and exported in %.2f s (aim: under %.0f s) %s, peak resident memory "
      "%.1f MiB (aim: under %.0f MiB) %s\n",
      seconds, kClippedAimSeconds, Met(seconds < kClippedAimSeconds), run.PeakMiB, kClippedAimMiB,
      Met(run.PeakMiB < kClippedAimMiB));
  return true;
}

bool PrintChartAims(const TRun& run, int series) {
  char pdf[32];
  std::snprintf(pdf, sizeof pdf, "%.3f", run.PdfMB);
  return PrintExportAims(run,
                         "a chart of " + std::to_string(series) + " series of " +
                             std::to_string(series) + " points (a PDF of " + pdf + " MB)",
                         double(series) * series, "point");
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QByteArray first = argc > 1 ? QByteArray(argv[1]) : QByteArray();
  if ((first == "memos" || first == "clipped" || first == "chart") && argc > 2)
    return RunOne(first, std::atoi(argv[2]));
  const int memos = argc > 1 ? std::max(20, std::atoi(argv[1])) : 100000;
  const int mebibytes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  const int series = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1000;
  const TRun memosRun = RunChild("memos", memos);
  const TRun clippedRun = RunChild("clipped", mebibytes);
  const TRun chartRun = RunChild("chart", series);
  bool done = PrintMemosAims(memosRun, memos);
  done = PrintClippedAims(clippedRun, mebibytes) && done;
  done = PrintChartAims(chartRun, series) && done;
  return done ? 0 : 1;
}
