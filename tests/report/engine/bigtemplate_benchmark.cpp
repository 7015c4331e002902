// Large templates: what loading, preparing and exporting cost as a template
// grows. Two templates are made as files:
//  - "memos": one report title band holding N text objects, each with its
//    own name and a short text;
//  - "chain": a data band of one row followed by a chain of N child bands,
//    each the next one's parent through "Child", between a page header and
//    a page footer; the bands fill about N / 200 pages.
// Each is run in a process of its own at a tenth of its size and at its
// size: the template loaded from its file, prepared and (memos only)
// exported to PDF, each step's seconds and the growth of the peak resident
// memory over what the process held before the step. Then the aims: each
// step within a few seconds at full size, and time and memory growing in
// step with the objects (ten times the objects cost at most about ten times
// as much).
//   bigtemplate_benchmark [OBJECTS [LINKS]]   (100000 and 30000 by default)
//   bigtemplate_benchmark memos|chain N       (one run)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/export/pdf/pdfexport.h"
#include "report/library/librarystart.h"
#include "report/model/options.h"
#include "report/model/registration.h"
#include "tests/report/engine/benchmarkmeasures.h"

namespace {

using rpt::bench::ResetPeakResident;
using rpt::bench::Seconds;

// A value of the process's status ("VmRSS", "VmHWM") in MiB.
double StatusMiB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QByteArray key = QByteArray(field) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key))
      return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

// Runs `step`, prints its seconds and how far the peak resident memory rose
// above what the process held before it, as "name seconds megabytes" for
// the parent to read; false when the step failed.
template <class Step>
bool Measured(const char* name, const Step& step) {
  const double before = StatusMiB("VmRSS");
  ResetPeakResident();
  QElapsedTimer timer;
  timer.start();
  const bool done = step();
  const double seconds = Seconds(timer);
  std::printf("step %s %.3f %.1f\n", name, seconds, StatusMiB("VmHWM") - before);
  std::fflush(stdout);
  return done;
}

QString Attr(int n) { return QString::number(n); }

// The template of `count` text objects on one report title band, in a grid
// of 20 columns and 50 rows repeated over the band.
QByteArray MemosTemplate(int count) {
  QString xml = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport>\n"
      "<TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n"
      "<TrptReportTitle Name=\"Title\" Top=\"20\" Height=\"1000\">\n");
  for (int i = 0; i < count; ++i)
    xml += QStringLiteral(
               "<TrptMemoView Name=\"Memo%1\" Left=\"%2\" Top=\"%3\" Width=\"35\" Height=\"20\" "
               "Text=\"M%1\"/>\n")
               .arg(Attr(i + 1), Attr(i % 20 * 35), Attr(i / 20 % 50 * 20));
  xml += QStringLiteral("</TrptReportTitle>\n</TrptReportPage>\n</TrptReport>\n");
  return xml.toUtf8();
}

// The template of a data band of one row followed by `links` child bands,
// each 5 pixels high with one text object, between a page header and a page
// footer.
QByteArray ChainTemplate(int links) {
  QString xml = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport>\n"
      "<TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n"
      "<TrptPageHeader Name=\"Header\" Top=\"0\" Height=\"20\"/>\n"
      "<TrptPageFooter Name=\"Footer\" Top=\"30\" Height=\"20\"/>\n"
      "<TrptMasterData Name=\"Title\" Top=\"60\" Height=\"5\" RowCount=\"1\" Child=\"Child1\"/>\n");
  for (int i = 1; i <= links; ++i) {
    // Tops a pixel apart: a template's positions stay within ten metres.
    xml += QStringLiteral("<TrptChild Name=\"Child%1\" Top=\"%2\" Height=\"5\"")
               .arg(Attr(i), Attr(70 + i));
    if (i < links) xml += QStringLiteral(" Child=\"Child%1\"").arg(Attr(i + 1));
    xml += QStringLiteral(
               ">\n<TrptMemoView Name=\"Text%1\" Width=\"100\" Height=\"5\" Text=\"%1\"/>\n"
               "</TrptChild>\n")
               .arg(Attr(i));
  }
  xml += QStringLiteral("</TrptReportPage>\n</TrptReport>\n");
  return xml.toUtf8();
}

// One run in this process: the template of `kind` at `size`, loaded,
// prepared and (memos) exported to PDF; 0 when every step worked.
int RunOne(const QByteArray& kind, int size) {
  rpt::rptStartLibrary();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("large.re3"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(kind == "chain" ? ChainTemplate(size) : MemosTemplate(size)) < 0)
      return 1;
  }
  bool done = true;
  {
    rpt::TrptReport report(nullptr);
    report.EngineOptions()->NewSilentMode = rpt::simSilent;
    done = Measured("load", [&] { return report.LoadFromFile(path); });
    done = done && Measured("prepare", [&] { return report.PrepareReport(); });
    if (done) std::printf("pages %d\n", report.PreviewPages()->Count());
    if (done && kind == "memos") {
      done = Measured("export", [&] {
        std::unique_ptr<rpt::TrptPDFExport> pdf(
            rpt::TrptCustomExportFilter::CreateNoRegister<rpt::TrptPDFExport>());
        pdf->SetShowDialog(false);
        pdf->SetFileName(dir.filePath(QStringLiteral("large.pdf")));
        return report.Export(pdf.get());
      });
    }
    if (!done) std::printf("failed: %s\n", qPrintable(report.Errors().Text()));
  }
  rpt::rptFinalize();
  std::fflush(stdout);
  return done ? 0 : 1;
}

struct TStep {
  double seconds = -1;
  double mebibytes = -1;
};

// Runs `kind` at `size` in a process of its own; its steps by name, empty
// when it failed.
std::map<std::string, TStep> RunChild(const char* kind, int size) {
  std::printf("== %s, %d objects\n", kind, size);
  std::fflush(stdout);
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(),
              {QString::fromLatin1(kind), QString::number(size)});
  std::map<std::string, TStep> steps;
  if (!child.waitForFinished(-1)) return steps;
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    if (line.isEmpty()) continue;
    std::printf("%s\n", line.constData());
    const QList<QByteArray> words = line.split(' ');
    if (words.size() == 4 && words[0] == "step")
      steps[words[1].toStdString()] = {words[2].toDouble(), words[3].toDouble()};
  }
  if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) steps.clear();
  return steps;
}

// Prints the aims of one step: within `seconds` at `size`, and ten times
// the objects costing at most `growth` times the time and the memory of a
// tenth of them (10 is proportional; the margin is for what does not grow).
bool PrintAims(const char* what, const char* step, int size,
               const std::map<std::string, TStep>& small, const std::map<std::string, TStep>& large,
               double seconds) {
  constexpr double kGrowth = 13;
  const auto s = small.find(step), l = large.find(step);
  if (s == small.end() || l == large.end()) {
    std::printf("aim: %s %s: the run failed\n", what, step);
    return false;
  }
  const double timeGrowth = l->second.seconds / std::max(s->second.seconds, 1e-3);
  const double memoryGrowth = l->second.mebibytes / std::max(s->second.mebibytes, 1.0);
  std::printf("aim: %s %s of %d objects %.2f s (aim: within %.0f s) %s\n", what, step, size,
              l->second.seconds, seconds, l->second.seconds <= seconds ? "met" : "not met");
  std::printf(
      "aim: %s %s peak memory %.1f MiB at %d, %.1f MiB at %d (%.1f KiB per object; aim: ten times "
      "the objects within %.0f times the memory) x%.1f %s\n",
      what, step, s->second.mebibytes, size / 10, l->second.mebibytes, size,
      l->second.mebibytes * 1024 / size, kGrowth, memoryGrowth,
      memoryGrowth <= kGrowth ? "met" : "not met");
  std::printf("aim: %s %s time ten times the objects within %.0f times the time: x%.1f %s\n", what,
              step, kGrowth, timeGrowth, timeGrowth <= kGrowth ? "met" : "not met");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QByteArray first = argc > 1 ? QByteArray(argv[1]) : QByteArray();
  if ((first == "memos" || first == "chain") && argc > 2) return RunOne(first, std::atoi(argv[2]));
  const int objects = argc > 1 ? std::max(10, std::atoi(argv[1])) : 100000;
  const int links = argc > 2 ? std::max(10, std::atoi(argv[2])) : 30000;
  const auto memosSmall = RunChild("memos", objects / 10);
  const auto memos = RunChild("memos", objects);
  const auto chainSmall = RunChild("chain", links / 10);
  const auto chain = RunChild("chain", links);
  bool done = true;
  for (const char* step : {"load", "prepare", "export"})
    done = PrintAims("text objects on one band", step, objects, memosSmall, memos, 5) && done;
  for (const char* step : {"load", "prepare"})
    done = PrintAims("chain of child bands", step, links, chainSmall, chain, 5) && done;
  return done ? 0 : 1;
}
