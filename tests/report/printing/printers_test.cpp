// The report library's printers over a real print service (a private cupsd,
// tests/fixtures/printqueue.h), the virtual printer of a system without
// printers, the paper table and the checks of typed print options.
#include "report/model/printers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cmath>

#include "platform/printing/devicemode.h"
#include "tests/fixtures/env.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/printqueue.h"
#include "tests/fixtures/process.h"

namespace {

using namespace rpt;
using testsupport::PrintQueue;

// The lists keep each entry's paper or bin number in the object slot beside its name. The slot
// holds a plain integer in a pointer's place, so it is cast back and must not be followed as an
// object.
int NumberAt(const rtl::TStrings& list, int i) {
  return int(reinterpret_cast<quintptr>(list.Objects(i)));
}

// A service with two queues, started anew for each test that needs it.
class InstalledPrintersTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so no test goes on to dereference a
  // printer that was not found.
  void SetUp() override {
    testsupport::GuiApp();
    // No print service means these tests prove nothing: fail, say why.
    ASSERT_TRUE(Queue.Start({QStringLiteral("office"), QStringLiteral("Archive")}))
        << "the private print service could not start: " << Queue.Error().toStdString();
  }
  // gtest builds a new fixture for each TEST_F, so every test has its own service and its job
  // count starts from zero.
  PrintQueue Queue;
};

TEST_F(InstalledPrintersTest, ListsPrintersSortedAndSelectsTheDefault) {
  TrptPrinters printers;
  EXPECT_TRUE(printers.HasPhysicalPrinters());
  ASSERT_EQ(printers.Printers()->Count(), 2);
  // The queues were started as office, Archive, so Archive at 0 shows a sorted list and not the
  // service's order.
  EXPECT_EQ(printers.Printers()->Strings(0), QStringLiteral("Archive"));
  EXPECT_EQ(printers.Printers()->Strings(1), QStringLiteral("office"));
  // Office is selected although it is last in the list: the choice follows the service's default,
  // not position 0.
  EXPECT_EQ(printers.PrinterIndex(), 1);
  EXPECT_EQ(printers.IndexOf(QStringLiteral("OFFICE")), 1);
  EXPECT_EQ(printers.IndexOf(QStringLiteral("nope")), -1);
  EXPECT_EQ(printers.GetItem(-1), nullptr);

  TrptCustomPrinter* office = printers.Printer();
  ASSERT_NE(office, nullptr);
  EXPECT_TRUE(office->Initialized());
  EXPECT_FALSE(printers.GetItem(0)->Initialized());  // not selected yet
  EXPECT_EQ(office->DefPaper(), 9);
  EXPECT_EQ(office->DefPaperWidth(), 210);
  EXPECT_EQ(office->DefPaperHeight(), 297);
  EXPECT_EQ(office->DefOrientation(), poPortrait);
  EXPECT_GT(office->DPI().X, 0);
  // First entries: the custom paper and the default bin.
  EXPECT_EQ(office->Papers()->Strings(0), QStringLiteral("Custom"));
  EXPECT_EQ(NumberAt(*office->Papers(), 0), 256);
  EXPECT_EQ(office->Bins()->Strings(0), QStringLiteral("Default"));
  EXPECT_EQ(NumberAt(*office->Bins(), 0), 7);
  // Index 0 belongs to the custom entry, so a listed paper must lie above it. Failed lookups
  // differ: an absent number gives index -1, while an absent name falls back to 256, the custom
  // paper, or to 7, the default bin.
  EXPECT_GT(office->PaperIndex(9), 0);
  EXPECT_EQ(office->PaperIndex(48), -1);
  EXPECT_EQ(office->PaperNameToNumber(QStringLiteral("a4")), 9);
  EXPECT_EQ(office->PaperNameToNumber(QStringLiteral("no such paper")), 256);
  EXPECT_EQ(office->BinNameToNumber(QStringLiteral("no such bin")), 7);

  printers.SetPrinterIndex(0);
  EXPECT_TRUE(printers.Printer()->Initialized());
  // Here -1 asks for the default printer and not for none, so the selection goes back from Archive
  // to office.
  printers.SetPrinterIndex(-1);
  EXPECT_EQ(printers.PrinterIndex(), 1);
}

TEST_F(InstalledPrintersTest, AnUnknownDefaultPrinterSelectsNone) {
  TrptPrinters printers;
  // CUPS takes LPDEST as the user's default destination. It is set after the constructor has run,
  // so SetPrinterIndex(-1) must look the default up anew; a name that no queue has clears the
  // selection instead of keeping the former one.
  testsupport::ScopedEnv lpdest("LPDEST", "gone");
  printers.SetPrinterIndex(-1);
  EXPECT_EQ(printers.PrinterIndex(), -1);
  EXPECT_EQ(printers.Printer(), nullptr);
}

TEST_F(InstalledPrintersTest, ViewParamsGiveSizesAndMargins) {
  TrptPrinters printers;
  TrptCustomPrinter& p = *printers.Printer();
  // A listed paper needs no sizes, since its number gives them. A4 is 210 x 297 upright, so
  // landscape swaps the two.
  p.SetViewParams(9, 0, 0, poLandscape);
  EXPECT_EQ(p.Paper(), 9);
  EXPECT_EQ(p.PaperWidth(), 297);
  EXPECT_EQ(p.PaperHeight(), 210);
  EXPECT_EQ(p.Orientation(), poLandscape);
  p.SetViewParams(9, 0, 0, poPortrait);
  EXPECT_EQ(p.PaperWidth(), 210);
  EXPECT_EQ(p.PaperHeight(), 297);
  // Kept from upright A4 for the custom size below. The exact margins depend on the driver, so
  // they are only checked against wide bounds.
  const Extended left = p.LeftMargin(), top = p.TopMargin();
  EXPECT_GE(left, 0);
  EXPECT_LT(left + p.RightMargin(), 30);
  // A custom size is laid out on A4 with A4's margins.
  p.SetViewParams(256, 100, 150, poPortrait);
  EXPECT_EQ(p.Paper(), 256);
  EXPECT_EQ(p.PaperWidth(), 100);
  EXPECT_EQ(p.PaperHeight(), 150);
  EXPECT_EQ(p.LeftMargin(), left);
  EXPECT_EQ(p.TopMargin(), top);
  // A paper the printer does not offer becomes a custom one.
  p.SetViewParams(48, 120, 170, poPortrait);
  // PaperIndex(48) is -1 on this queue, so the number is replaced by 256 and the sizes passed with
  // it are used.
  EXPECT_EQ(p.Paper(), 256);
  EXPECT_EQ(p.PaperWidth(), 120);
}

TEST_F(InstalledPrintersTest, PrintParamsFillTheDeviceMode) {
  TrptPrinters printers;
  // A cast to a reference throws std::bad_cast when the selected printer is not a TrptPrinter,
  // which ends the test before a device mode is read.
  auto& p = dynamic_cast<TrptPrinter&>(*printers.Printer());
  struct Row {
    const char* name;
    int paper;
    TPrinterOrientation orientation;
    int duplex;
    int wantPaper, wantLength, wantWidth, wantDuplex;
    bool duplexField;
  };
  // Each row prints at 100 x 150 mm, and the device mode counts tenths of a millimetre: 1000 and
  // 1500. It describes the sheet before it is turned, so landscape exchanges them: width 1500,
  // length 1000. A listed paper leaves both at 0.
  const Row rows[] = {
      {"custom landscape", 256, poLandscape, rptDuplexNone, 256, 1000, 1500, 1, false},
      {"custom portrait", 256, poPortrait, rptDuplexNone, 256, 1500, 1000, 1, false},
      {"listed paper", 9, poPortrait, rptDuplexSimplex, 9, 0, 0, 1, false},
      {"unlisted paper", 48, poPortrait, rptDuplexVertical, 256, 1500, 1000, 2, true},
      {"short edge", 9, poPortrait, rptDuplexHorizontal, 9, 0, 0, 3, true},
  };
  for (const Row& r : rows) {
    p.SetPrintParams(r.paper, 100, 150, r.orientation, 7, r.duplex, 2);
    const prn::TDeviceMode& m = p.DeviceMode();
    EXPECT_EQ(m.PaperSize, r.wantPaper) << r.name;
    EXPECT_EQ(m.PaperLength, r.wantLength) << r.name;
    EXPECT_EQ(m.PaperWidth, r.wantWidth) << r.name;
    EXPECT_EQ(m.Duplex, r.wantDuplex) << r.name;
    EXPECT_EQ((m.Fields & prn::DM_DUPLEX) != 0, r.duplexField) << r.name;
    EXPECT_EQ(m.Copies, 2) << r.name;
    EXPECT_EQ(m.Collate, 0) << r.name;
    // The 7 passed in is the general default entry; the device mode receives this printer's own
    // default bin number instead.
    EXPECT_EQ(m.DefaultSource, p.DefBin()) << r.name;
    EXPECT_EQ(m.Orientation, r.orientation == poLandscape ? 2 : 1) << r.name;
  }
}

// Draws pages through the report printer as the print loop does and reads
// back what the queue printed.
TEST_F(InstalledPrintersTest, PrintsADocumentAndReportsCancelledJobs) {
  TrptPrinters printers;
  TrptCustomPrinter& p = *printers.Printer();
  p.SetTitle(QString());  // spooled under the default title
  p.SetPrintParams(9, 210, 297, poPortrait, 7, rptDuplexNone, 1);
  p.BeginDoc();
  EXPECT_TRUE(p.Printing());
  for (int page = 1; page <= 2; ++page) {
    // The paper may change within a document. The new one is set between EndPage and BeginPage,
    // while no page is open.
    if (page == 2) p.SetPrintParams(11, 148, 210, poPortrait, 7, rptDuplexNone, 1);
    p.BeginPage();
    gfx::TCanvas& c = *p.Canvas();
    c.Font()->SetName(QStringLiteral("Arial"));
    // A point is 1/72 inch: at 600 dots per inch, 16 points would be 16 * 600 / 72 = 133.3, a
    // height of -133.
    c.Font()->SetSize(16);
    // The canvas's font sizes are printer points.
    EXPECT_EQ(c.Font()->Height(), -int(std::lround(16.0 * p.DPI().Y / 72)));
    c.TextOut(p.DPI().X, p.DPI().Y, QStringLiteral("Report page %1").arg(page));
    p.EndPage();
  }
  ASSERT_TRUE(p.EndDoc()) << p.LastError().toStdString();
  EXPECT_FALSE(p.Printing());
  // The service prints in its own process, so the test waits for the job's file before reading it.
  const QStringList jobs = Queue.WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1) << Queue.LogTail().toStdString();
  EXPECT_EQ(Queue.JobTitles(), QStringList{QString::fromLatin1(rptDefaultDocumentTitle)});
  const QString text =
      testsupport::RunTool(QStringLiteral("pdftotext"), {jobs[0], QStringLiteral("-")}).out;
  EXPECT_TRUE(text.contains(QStringLiteral("Report page 1"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Report page 2"))) << text.toStdString();
  const QString info = testsupport::RunTool(QStringLiteral("pdfinfo"), {jobs[0]}).out;
  // Both pages are in one file, so the change of paper did not split the job.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +2")))) << info.toStdString();

  // A cancelled job is not a printed one, and nothing reaches the queue.
  p.SetTitle(QStringLiteral("Cancelled"));
  p.BeginDoc();
  p.BeginPage();
  p.Canvas()->TextOut(0, 0, QStringLiteral("never"));
  p.EndPage();
  // Abort takes the place of EndDoc and leaves a text in LastError. The one title still listed is
  // the first job's.
  p.Abort();
  EXPECT_FALSE(p.Printing());
  EXPECT_FALSE(p.LastError().isEmpty());
  EXPECT_EQ(Queue.JobTitles().size(), 1);
}

TEST_F(InstalledPrintersTest, PrintsToAFile) {
  TrptPrinters printers;
  TrptCustomPrinter& p = *printers.Printer();
  QTemporaryDir dir;
  p.SetFileName(dir.filePath(QStringLiteral("report.pdf")));
  p.SetPrintParams(9, 0, 0, poLandscape, 7, rptDuplexNone, 1);
  p.BeginDoc();
  p.BeginPage();
  p.Canvas()->TextOut(100, 100, QStringLiteral("Filed page"));
  p.EndPage();
  ASSERT_TRUE(p.EndDoc()) << p.LastError().toStdString();
  const QString info =
      testsupport::RunTool(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("report.pdf"))})
          .out;
  // PDF sizes are in points: 297 / 25.4 * 72 = 841.9 and 210 / 25.4 * 72 = 595.3. The wide side
  // comes first, so the file is landscape.
  EXPECT_TRUE(info.contains(QStringLiteral("842 x 595"))) << info.toStdString();
  EXPECT_TRUE(Queue.JobTitles().isEmpty());
}

TEST_F(InstalledPrintersTest, RawDocumentsReachThePrinterAsTheyAre) {
  TrptPrinters printers;
  TrptCustomPrinter& p = *printers.Printer();
  p.SetTitle(QStringLiteral("Dot matrix"));
  p.BeginRAWDoc();
  // The escape byte and the E are separate literals because a hex escape takes in all hex digits
  // that follow, and E is one.
  p.WriteRAWDoc(
      QByteArray("\x1b"
                 "E"
                 "Bold line\r\n"));
  p.WriteRAWDoc(QByteArray("\x0c"));
  ASSERT_TRUE(p.EndRAWDoc()) << p.LastError().toStdString();
  const QStringList jobs = Queue.WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1) << Queue.LogTail().toStdString();
  QFile f(jobs[0]);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("\x1b"
                                    "EBold line\r\n\x0c"));
}

TEST(NoPrintersTest, TheVirtualPrinterStandsIn) {
  PrintQueue empty;
  ASSERT_TRUE(empty.Start({})) << "the private print service could not start: "
                               << empty.Error().toStdString();
  TrptPrinters printers;
  EXPECT_FALSE(printers.HasPhysicalPrinters());
  ASSERT_EQ(printers.Printers()->Count(), 1);
  EXPECT_EQ(printers.Printers()->Strings(0), QStringLiteral("Virtual"));
  TrptCustomPrinter& v = *printers.Printer();
  EXPECT_TRUE(v.Initialized());
  EXPECT_EQ(v.DPI().X, 600);
  EXPECT_EQ(v.DPI().Y, 600);
  EXPECT_EQ(v.DefPaper(), 9);
  EXPECT_EQ(v.DefOrientation(), poPortrait);
  EXPECT_EQ(v.DefPaperWidth(), 210);
  EXPECT_EQ(v.DefPaperHeight(), 297);
  // The 66 standard papers and the custom entry at index 0.
  EXPECT_EQ(v.Papers()->Count(), 67);
  EXPECT_EQ(v.Papers()->Strings(1), QString());
  // The user reads the standard papers' names instead, each its own.
  EXPECT_EQ(v.PaperTitle(v.PaperIndex(9)), QStringLiteral("A4, 210 x 297 mm"));
  EXPECT_EQ(v.PaperTitle(0), QStringLiteral("Custom"));
  QSet<QString> titles;
  for (int i = 0; i < v.Papers()->Count(); ++i) {
    EXPECT_FALSE(v.PaperTitle(i).isEmpty()) << "paper " << v.PaperNumberAt(i);
    titles.insert(v.PaperTitle(i));
  }
  // A set drops repeats, so the two counts agree only if no two papers share a title.
  EXPECT_EQ(titles.size(), v.Papers()->Count());
  EXPECT_EQ(v.PaperNumberAt(v.PaperIndex(11)), 11);

  v.SetViewParams(9, 0, 0, poLandscape);
  EXPECT_EQ(v.PaperWidth(), 297);
  EXPECT_EQ(v.PaperHeight(), 210);
  EXPECT_EQ(v.LeftMargin(), 4);
  EXPECT_EQ(v.BottomMargin(), 4);
  v.SetViewParams(300, 123, 45, poPortrait);
  EXPECT_EQ(v.Paper(), 256);
  EXPECT_EQ(v.PaperWidth(), 123);
  // Print parameters change the size getters too: paper 11 gives a width of 148 although 0 was
  // passed.
  v.SetPrintParams(11, 0, 0, poPortrait, 4, rptDuplexNone, 1);
  EXPECT_EQ(v.PaperWidth(), 148);
  EXPECT_EQ(v.Bin(), 4);
  // It prints nothing, and says so.
  v.BeginDoc();
  v.BeginPage();
  v.EndPage();
  EXPECT_FALSE(v.EndDoc());
}

TEST(PaperTableTest, LooksUpStandardPapers) {
  struct Row {
    int paper;
    bool known;
    Extended width, height;
  };
  // Inch papers are kept in millimetres: 8.5 x 11 inches is 215.9 x 279.4. The unknown numbers
  // test the gap at 48 and 49, the first number past 68, and the custom paper, which has no size
  // of its own.
  for (const Row& r : {Row{9, true, 210, 297}, Row{1, true, 215.9L, 279.4L},
                       Row{4, true, 431.8L, 279.4L}, Row{68, true, 322, 445}, Row{48, false, 0, 0},
                       Row{49, false, 0, 0}, Row{69, false, 0, 0}, Row{256, false, 0, 0}}) {
    Extended w = -1, h = -1;
    EXPECT_EQ(PaperSizeLookup(r.paper, w, h), r.known) << r.paper;
    if (r.known) {
      EXPECT_NEAR(double(w), double(r.width), 1e-9) << r.paper;
      EXPECT_NEAR(double(h), double(r.height), 1e-9) << r.paper;
    }
  }
  EXPECT_EQ(rptStandardPaperNumbers().size(), 66u);
}

TEST(PrintOptionChecksTest, BadTextsGiveAMessageNotAnException) {
  struct CopiesRow {
    const char* text;
    bool ok;
    int copies;
  };
  for (const CopiesRow& r :
       {CopiesRow{"1", true, 1}, CopiesRow{" 12 ", true, 12}, CopiesRow{"0", false, 0},
        CopiesRow{"-2", false, 0}, CopiesRow{"two", false, 0}, CopiesRow{"", false, 0},
        CopiesRow{"1.5", false, 0}, CopiesRow{"99999999999", false, 0}}) {
    // No row expects -7, so finding it afterwards proves that a refused text leaves the caller's
    // number untouched.
    int copies = -7;
    QString message;
    EXPECT_EQ(rptCheckCopies(QString::fromLatin1(r.text), copies, message), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(copies, r.copies) << r.text;
    } else {
      EXPECT_EQ(copies, -7) << r.text;
      EXPECT_TRUE(message.contains(QStringLiteral("copies"))) << message.toStdString();
    }
  }
  struct RangeRow {
    const char* text;
    int lastPage;
    bool ok;
    const char* says;
  };
  for (const RangeRow& r :
       {RangeRow{"", 5, true, ""}, RangeRow{"1,3,5-12", 12, true, ""}, RangeRow{"4-", 9, true, ""},
        RangeRow{"1-3,x", 9, false, "page range"}, RangeRow{"3-1", 9, false, "page range"},
        RangeRow{"1,,2", 9, false, "page range"}, RangeRow{"15", 12, false, "Page 15"},
        RangeRow{"0", 12, false, "Page 0"}}) {
    QString message;
    bool ok = false;
    // Starting from false, an exception leaves a definite value for the comparison below.
    EXPECT_NO_THROW(ok = rptCheckPageRange(QString::fromLatin1(r.text), r.lastPage, message))
        << r.text;
    EXPECT_EQ(ok, r.ok) << r.text;
    EXPECT_TRUE(message.contains(QLatin1String(r.says))) << r.text << ": " << message.toStdString();
  }
}

TEST(PrinterCanvasTest, FontsKeepTheirPointSizeAtThePrintersResolution) {
  testsupport::GuiApp();
  TrptVirtualPrinter printer(QStringLiteral("Virtual"), QString());
  printer.Init();
  TrptPrinterCanvas& c = *printer.Canvas();
  gfx::TFont screenFont;
  screenFont.SetSize(10);  // -13 pixels at 96 per inch
  // The resolution is set before the height, as the height is read against it. -13 at 96 per inch
  // is 9.75 points, rounded to 10, and 10 * 600 / 72 gives -83. Scaling the pixels directly would
  // give -81.
  c.Font()->PixelsPerInch = 96;
  c.Font()->SetHeight(screenFont.Height());
  EXPECT_EQ(c.Font()->PixelsPerInch, 600);
  EXPECT_EQ(c.Font()->Size(), 10);
  EXPECT_EQ(c.Font()->Height(), -83);
  EXPECT_TRUE(c.IsPrinter());
  EXPECT_EQ(c.PixelsPerInchY(), 600);
}

}  // namespace
