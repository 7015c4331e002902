// A memo of 10 MiB of text on a band that splits over pages: prepared, its
// pages drawn as the preview draws them, then exported to PDF. CI runs it at
// 2 MiB; the aims are for the full size, run by hand. Prints the
// seconds and the peak resident memory of each step beside their aims. Two
// texts, each in a process of its own so that each peak is its own:
// paragraphs of about 700 characters with a few tags each, and one single
// paragraph with a few tags in all. Then a word of 100,000 letters at the
// largest font and one of 10,000 at a large one, each letter a line.
//   longmemo_benchmark [MEBIBYTES]
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/graphics/graphics.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/export/pdf/pdfexport.h"
#include "report/library/librarystart.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/reportpage.h"
#include "tests/report/engine/benchmarkmeasures.h"

namespace {

using rpt::bench::PeakResidentMiB;
using rpt::bench::Seconds;

constexpr double kAimSeconds = 5;
constexpr double kAimMiB = 200;

// About `characters` characters of words; `paragraphs`: a line break about
// every 700 characters and a few tags in each paragraph, otherwise one
// paragraph with a tag about every 100,000 characters.
QString LongText(qsizetype characters, bool paragraphs) {
  static const char* const kWords[] = {"wheat",       "barley", "moisture", "14.2%",  "sample",
                                       "dried",       "lot",    "7",        "before", "measured",
                                       "again",       "of",     "the",      "meter",  "probe",
                                       "temperature", "21.5",   "percent"};
  QString text;
  text.reserve(characters + 64);
  unsigned seed = 7;
  qsizetype paragraphStart = 0, lastTag = 0;
  int word = 0;
  while (text.size() < characters) {
    seed = seed * 1103515245u + 12345u;
    const QLatin1String w(kWords[(seed >> 16) % std::size(kWords)]);
    ++word;
    if (paragraphs && word % 40 == 7) {
      text += QLatin1String("<b>") + w + QLatin1String("</b>");
    } else if (paragraphs && word % 40 == 23) {
      text += QLatin1String("<font color=red>") + w + QLatin1String("</font> H<sub>2</sub>O");
    } else if (!paragraphs && text.size() - lastTag > 100000) {
      text += QLatin1String("<i>") + w + QLatin1String("</i>");
      lastTag = text.size();
    } else {
      text += w;
    }
    if (paragraphs && text.size() - paragraphStart > 700) {
      text += QLatin1String("\r\n");
      paragraphStart = text.size();
    } else {
      text += u' ';
    }
  }
  return text;
}

// An A4 page with one data band of one row that stretches and splits,
// holding one memo `width` wide that stretches to its text.
rpt::TrptMemoView* StretchedMemo(rpt::TrptReport& report, int width) {
  auto* page = new rpt::TrptReportPage(&report);
  page->CreateUniqueName();
  page->SetPaperWidth(210);
  page->SetPaperHeight(297);
  page->SetLeftMargin(10);
  page->SetRightMargin(10);
  page->SetTopMargin(10);
  page->SetBottomMargin(10);
  auto* band = new rpt::TrptMasterData(page);
  band->CreateUniqueName();
  band->SetHeight(40);
  band->SetRowCount(1);
  band->Stretched = true;
  band->AllowSplit = true;
  auto* memo = new rpt::TrptMemoView(band);
  memo->CreateUniqueName();
  memo->SetBounds(0, 0, width, 20);
  memo->SetStretchMode(rpt::smActualHeight);
  memo->SetAllowExpressions(false);
  return memo;
}

// Prepares, draws and exports the report with one memo of the text; prints
// the figures; false when a step fails.
bool RunOne(qsizetype characters, bool paragraphs) {
  rpt::rptStartLibrary();
  rpt::TrptReport report(nullptr);
  report.EngineOptions()->NewSilentMode = rpt::simSilent;
  rpt::TrptMemoView* memo = StretchedMemo(report, 700);
  memo->SetAllowHTMLTags(true);
  memo->SetText(LongText(characters, paragraphs));

  std::printf("%s, %.1f MiB of text\n",
              paragraphs ? "paragraphs of about 700 characters with a few tags each"
                         : "one paragraph with a tag about every 100,000 characters",
              double(characters) / (1 << 20));
  QElapsedTimer timer;
  timer.start();
  if (!report.PrepareReport()) {
    std::printf("preparing failed: %s\n", qPrintable(report.Errors().Text()));
    return false;
  }
  const double prepared = Seconds(timer);
  auto* pages = report.PreviewPages();
  const int count = pages->Count();
  std::printf("  prepared %d pages: %.2f s, peak resident memory %.0f MiB\n", count, prepared,
              PeakResidentMiB());
  // The preview opens on the first page and draws the others as they are
  // scrolled to: the first page drawn is the preview's figure, every page
  // drawn is printed beside it.
  double firstDrawn = 0;
  timer.restart();
  {
    gfx::TBitmap bitmap;
    bitmap.SetSize(800, 1130);
    for (int i = 0; i < count; ++i) {
      bitmap.Image().fill(Qt::white);
      pages->DrawPage(i, bitmap.Canvas(), 1, 1, 0, 0);
      if (i == 0) firstDrawn = Seconds(timer);
    }
  }
  const double drawn = Seconds(timer);
  const double previewPeak = PeakResidentMiB();
  std::printf(
      "  preview, prepared and its first page drawn: %.2f s (aim: under %.0f s), "
      "peak resident memory %.0f MiB (aim: under %.0f MiB); every page drawn: %.2f s\n",
      prepared + firstDrawn, kAimSeconds, previewPeak, kAimMiB, drawn);

  QTemporaryDir dir;
  std::unique_ptr<rpt::TrptPDFExport> pdf(
      rpt::TrptCustomExportFilter::CreateNoRegister<rpt::TrptPDFExport>());
  pdf->SetShowDialog(false);
  pdf->SetShowProgress(false);
  pdf->SetEmbeddedFonts(true);
  pdf->SetFileName(dir.filePath(QStringLiteral("memo.pdf")));
  timer.restart();
  if (!report.Export(pdf.get())) {
    std::printf("PDF export failed\n");
    return false;
  }
  const double exported = Seconds(timer);
  std::printf(
      "  prepared and exported to PDF (%.1f MB): %.2f s (aim: under %.0f s), "
      "peak resident memory %.0f MiB (aim: under %.0f MiB)\n",
      double(QFileInfo(dir.filePath(QStringLiteral("memo.pdf"))).size()) / 1e6, prepared + exported,
      kAimSeconds, PeakResidentMiB(), kAimMiB);
  return true;
}

// One word of `characters` letters in a memo of font height `fontHeight`
// on a stretched band: at a large font every letter is wider than the memo,
// a line of its own. Prints the seconds to prepare beside the aim and what
// came of it: the pages, or the error of a line taller than a page.
void RunLargeFont(qsizetype characters, int fontHeight) {
  rpt::rptStartLibrary();
  rpt::TrptReport report(nullptr);
  report.EngineOptions()->NewSilentMode = rpt::simSilent;
  rpt::TrptMemoView* memo = StretchedMemo(report, 200);
  memo->Font()->SetHeight(fontHeight);
  memo->SetText(QString(characters, u'x'));
  QElapsedTimer timer;
  timer.start();
  const bool prepared = report.PrepareReport();
  std::printf("font height %d, %lld letters of one word: %.2f s (aim: under %.0f s), %s\n",
              fontHeight, static_cast<long long>(characters), Seconds(timer), kAimSeconds,
              prepared ? qPrintable(QStringLiteral("%1 pages").arg(report.PreviewPages()->Count()))
                       : qPrintable(report.Errors().Text().trimmed()));
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const double mebibytes = argc > 1 ? std::atof(argv[1]) : 10;
  const auto characters = qsizetype(mebibytes * (1 << 20));
  if (argc > 2 && argv[2][0] == 'l') {
    RunLargeFont(100000, -2000);
    RunLargeFont(10000, -300);
    return 0;
  }
  if (argc > 2) return RunOne(characters, argv[2][0] == 'p') ? 0 : 1;
  // Each text in a process of its own.
  int status = 0;
  for (const char* kind : {"paragraphs", "one", "large"}) {
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::number(mebibytes), QString::fromLatin1(kind)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) status = 1;
  }
  return status;
}
