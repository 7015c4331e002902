// Printing through a real print service: a private cupsd with PDF queues
// (tests/fixtures/printqueue.h). Jobs are drawn through the printer canvas,
// printed, and the PDF the queue files is read back with poppler.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/graphics/canvas.h"
#include "platform/printing/printerdevice.h"
#include "platform/printing/printjob.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/printqueue.h"
#include "tests/fixtures/process.h"

namespace {

using prn::TDeviceMode;
using testsupport::PrintQueue;
using testsupport::RunTool;

// Sends print jobs to a private print service and judges them by what the queue files, not only by
// return values. The service starts once for the suite and its job list carries over between
// tests, so a test that expects a new job, or none, takes a count first and compares with it
// later. A typical test opens a printer, ties a canvas to a job, starts a page with a device mode,
// draws, ends the document and reads the result through the static helpers, which wrap pdfinfo and
// pdftotext.
class PrintingTest : public ::testing::Test {
 protected:
  // The GUI application comes first because Qt needs one before fonts can be used. A failed start
  // is only remembered here; SetUp reports it for each test.
  static void SetUpTestSuite() {
    testsupport::GuiApp();
    Queue = new PrintQueue;
    Started = Queue->Start({QStringLiteral("KorviPDF"), QStringLiteral("Archive")});
  }
  static void TearDownTestSuite() {
    delete Queue;
    Queue = nullptr;
  }
  // A fatal failure in SetUp keeps the test body from running, so the tests use Queue without
  // checking Started themselves.
  void SetUp() override {
    // No print service means these tests prove nothing: fail, say why.
    ASSERT_TRUE(Started) << "the private print service could not start: "
                         << Queue->Error().toStdString();
  }

  // Fields flags the members that carry a request, here paper and orientation. The paper is given
  // by number, such as 9 for A4 or 11 for A5.
  static TDeviceMode Mode(int paper, int orientation = prn::DMORIENT_PORTRAIT) {
    TDeviceMode m;
    m.Fields = prn::DM_PAPERSIZE | prn::DM_ORIENTATION;
    m.PaperSize = paper;
    m.Orientation = orientation;
    return m;
  }

  // Draws one sheet with `text` near its top-left corner and a frame
  // around the printable area.
  static void DrawSheet(gfx::TCanvas& canvas, const QString& text) {
    canvas.Font()->SetName(QStringLiteral("Arial"));
    // The size follows the canvas resolution, so the sheet looks alike on any printer: at 600
    // pixels per inch the height is -150. By the Windows font convention a negative height
    // measures the characters, not the whole line cell.
    canvas.Font()->SetHeight(-canvas.PixelsPerInchY() / 4);  // 18 points
    canvas.TextOut(canvas.PixelsPerInchX() / 2, canvas.PixelsPerInchY() / 2, text);
    // The text starts half an inch in, inside this one-inch square, and is drawn first, so a
    // filling brush would paint over it.
    canvas.Brush()->SetStyle(gfx::bsClear);
    canvas.Rectangle(0, 0, canvas.PixelsPerInchX(), canvas.PixelsPerInchY());
  }

  // The page range makes pdfinfo print one "Page n size" line for each page, the form PageIs looks
  // for; without it only a single "Page size" line appears.
  static QString PdfInfo(const QString& file) {
    return RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                               QStringLiteral("-l"), QStringLiteral("99"), file})
        .out;
  }
  static QString PdfText(const QString& file) {
    return RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).out;
  }
  // Whether page n (1-based) of pdfinfo's report is w x h millimetres,
  // within a millimetre: drivers round sizes to whole points.
  static ::testing::AssertionResult PageIs(const QString& info, int n, double w, double h) {
    // The blanks before the number and " size" after it pin the whole number, so asking for page 1
    // cannot match page 11.
    const QRegularExpression re(QStringLiteral("Page +%1 size: +([0-9.]+) x ([0-9.]+) pts").arg(n));
    const auto m = re.match(info);
    if (!m.hasMatch())
      return ::testing::AssertionFailure() << "no page " << n << "\n" << info.toStdString();
    // PDF points are 1/72 inch: A4 reported as 595 x 842 becomes about 209.9 x 297.0 mm, which
    // passes for 210 x 297 but fails for the turned sheet.
    const double pw = m.captured(1).toDouble() * 25.4 / 72,
                 ph = m.captured(2).toDouble() * 25.4 / 72;
    if (std::abs(pw - w) > 1 || std::abs(ph - h) > 1)
      return ::testing::AssertionFailure() << "page " << n << " is " << pw << " x " << ph << " mm";
    return ::testing::AssertionSuccess();
  }

  // Static because googletest builds a new fixture object for each test, while the service must
  // last from the first test to the last.
  static PrintQueue* Queue;
  static bool Started;
};

PrintQueue* PrintingTest::Queue = nullptr;
bool PrintingTest::Started = false;

TEST_F(PrintingTest, ListsTheServicesPrintersAndItsDefault) {
  // Sorted so that the comparison does not depend on the order in which the service lists its
  // queues.
  std::vector<QString> names = prn::EnumPrinters();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Archive"), QStringLiteral("KorviPDF")}));
  EXPECT_EQ(prn::DefaultPrinterName(), QStringLiteral("KorviPDF"));
  EXPECT_EQ(prn::TPrinterDevice::Open(QStringLiteral("NoSuchPrinter")), nullptr);
}

TEST_F(PrintingTest, ReadsPapersAndDefaultsFromTheDriver) {
  auto printer = prn::TPrinterDevice::Open(QStringLiteral("KorviPDF"));
  ASSERT_NE(printer, nullptr);
  struct Row {
    const char* name;
    int number;
    double width, height;
  };
  for (const Row& r : {Row{"A4", 9, 210, 297}, Row{"A5", 11, 148, 210},
                       Row{"Letter", 1, 215.9, 279.4}, Row{"A3", 8, 297, 420}}) {
    const prn::TPaperInfo* p = printer->FindPaper(r.number);
    ASSERT_NE(p, nullptr) << r.name;
    EXPECT_EQ(p->Key, QLatin1String(r.name));
    EXPECT_NEAR(p->Width, r.width, 1) << r.name;
    EXPECT_NEAR(p->Height, r.height, 1) << r.name;
  }
  // Every paper has its own number.
  std::set<int> numbers;
  for (const prn::TPaperInfo& p : printer->Papers()) numbers.insert(p.Number);
  // A set drops repeats, so two papers sharing a number would leave it smaller than the list.
  EXPECT_EQ(numbers.size(), printer->Papers().size());
  EXPECT_EQ(printer->DefaultMode().PaperSize, prn::DMPAPER_A4);
  EXPECT_EQ(printer->DefaultMode().Duplex, prn::DMDUP_SIMPLEX);

  // A4 at the driver's resolution; landscape turns the sheet.
  const prn::TDeviceCaps portrait = printer->Caps(Mode(9));
  // Stops here on a zero resolution, which the conversions below divide by. At 600 pixels per
  // inch, 4961 pixels give 4961 * 25.4 / 600, about 210 mm.
  ASSERT_GT(portrait.LogPixelsX, 0);
  EXPECT_NEAR(portrait.PhysicalWidth * 25.4 / portrait.LogPixelsX, 210, 0.5);
  EXPECT_NEAR(portrait.PhysicalHeight * 25.4 / portrait.LogPixelsY, 297, 0.5);
  EXPECT_LE(portrait.PhysicalOffsetX + portrait.HorzRes, portrait.PhysicalWidth);
  const prn::TDeviceCaps landscape = printer->Caps(Mode(9, prn::DMORIENT_LANDSCAPE));
  EXPECT_EQ(landscape.PhysicalWidth, portrait.PhysicalHeight);
  EXPECT_EQ(landscape.PhysicalHeight, portrait.PhysicalWidth);

  // A custom size is asked for by its millimetres.
  TDeviceMode custom = Mode(prn::DMPAPER_USER);
  // Tenths of a millimetre: 1000 x 1500 comes out as 100.0 x 150.0 mm in the first job option.
  custom.PaperWidth = 1000;
  custom.PaperLength = 1500;
  const auto options = printer->JobOptions(custom);
  ASSERT_FALSE(options.empty());
  EXPECT_EQ(options.front().second, QStringLiteral("Custom.100.0x150.0mm"));
}

TEST_F(PrintingTest, PrintsSheetsDrawnOnTheCanvas) {
  auto printer = prn::TPrinterDevice::Open(QStringLiteral("KorviPDF"));
  ASSERT_NE(printer, nullptr);
  const int before = Queue->WaitForJobs(0, 0).size();
  // Declared before the job so that it is destroyed after it; the job draws through this canvas.
  prn::TPrinterCanvas canvas;
  prn::TPrintJob job(*printer, QStringLiteral("Three sheets"), QString(), canvas);
  for (int sheet = 1; sheet <= 3; ++sheet) {
    ASSERT_TRUE(job.StartPage(Mode(prn::DMPAPER_A4))) << job.Error().toStdString();
    EXPECT_TRUE(canvas.IsPrinter());
    EXPECT_EQ(canvas.PixelsPerInchY(), printer->Caps(Mode(9)).LogPixelsY);
    DrawSheet(canvas, QStringLiteral("Korvi sheet %1").arg(sheet));
    job.EndPage();
  }
  ASSERT_TRUE(job.EndDoc()) << job.Error().toStdString();
  EXPECT_GT(job.JobId(), 0);

  const QStringList jobs = Queue->WaitForJobs(before + 1);
  // Must stop the test on a mismatch: if the new job never arrived, jobs.last() would be an
  // earlier test's file, or the list would be empty.
  ASSERT_EQ(jobs.size(), before + 1)
      << Queue->PendingJobs().toStdString() << Queue->LogTail().toStdString();
  const QString pdf = jobs.last();
  const QString info = PdfInfo(pdf);
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +3")))) << info.toStdString();
  for (int page = 1; page <= 3; ++page) EXPECT_TRUE(PageIs(info, page, 210, 297));
  const QString text = PdfText(pdf);
  for (int sheet = 1; sheet <= 3; ++sheet)
    EXPECT_TRUE(text.contains(QStringLiteral("Korvi sheet %1").arg(sheet))) << text.toStdString();
  EXPECT_EQ(Queue->JobTitles().last(), QStringLiteral("Three sheets"));
}

TEST_F(PrintingTest, PrintsOnThePaperOfTheJob) {
  auto printer = prn::TPrinterDevice::Open(QStringLiteral("Archive"));
  ASSERT_NE(printer, nullptr);
  const int before = Queue->WaitForJobs(0, 0).size();
  prn::TPrinterCanvas canvas;
  prn::TPrintJob job(*printer, QStringLiteral("A5"), QString(), canvas);
  ASSERT_TRUE(job.StartPage(Mode(11)));
  DrawSheet(canvas, QStringLiteral("Small paper"));
  // No EndPage came before this, so EndDoc also has to finish the open page.
  ASSERT_TRUE(job.EndDoc()) << job.Error().toStdString();
  const QStringList jobs = Queue->WaitForJobs(before + 1);
  ASSERT_EQ(jobs.size(), before + 1) << Queue->LogTail().toStdString();
  const QString info = PdfInfo(jobs.last());
  // The queue's default is not enough here: an A4 sheet would miss both measures by far more than
  // the millimetre allowed.
  EXPECT_TRUE(PageIs(info, 1, 148, 210));
  EXPECT_TRUE(PdfText(jobs.last()).contains(QStringLiteral("Small paper")));
}

TEST_F(PrintingTest, AnAbortedJobNeverReachesThePrinter) {
  auto printer = prn::TPrinterDevice::Open(QStringLiteral("KorviPDF"));
  ASSERT_NE(printer, nullptr);
  const int titles = Queue->JobTitles().size();
  prn::TPrinterCanvas canvas;
  {
    // The inner scopes destroy each job before the titles are counted again, so whatever the
    // destructors do is covered by that check.
    prn::TPrintJob job(*printer, QStringLiteral("Cancelled"), QString(), canvas);
    ASSERT_TRUE(job.StartPage(Mode(9)));
    DrawSheet(canvas, QStringLiteral("never printed"));
    job.Abort();
    // After Abort, EndDoc reports failure and the job keeps the id 0, which callers can tell from
    // the positive id of a submitted job.
    EXPECT_FALSE(job.EndDoc());
    EXPECT_TRUE(job.Aborted());
    EXPECT_EQ(job.JobId(), 0);
  }
  {
    // A job dropped without EndDoc is aborted too.
    prn::TPrintJob job(*printer, QStringLiteral("Dropped"), QString(), canvas);
    ASSERT_TRUE(job.StartPage(Mode(9)));
  }
  EXPECT_EQ(Queue->JobTitles().size(), titles);
}

TEST_F(PrintingTest, PrintsToAFileInsteadOfTheQueue) {
  auto printer = prn::TPrinterDevice::Open(QStringLiteral("KorviPDF"));
  ASSERT_NE(printer, nullptr);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("out.pdf"));
  const int titles = Queue->JobTitles().size();
  prn::TPrinterCanvas canvas;
  // The third argument names the output file; the queue tests pass a null QString there.
  prn::TPrintJob job(*printer, QStringLiteral("To file"), file, canvas);
  ASSERT_TRUE(job.StartPage(Mode(9)));
  DrawSheet(canvas, QStringLiteral("Portrait sheet"));
  // Starting a page while one is open ends the first. Each page keeps its own mode, so one
  // document can mix portrait and landscape.
  ASSERT_TRUE(job.StartPage(Mode(9, prn::DMORIENT_LANDSCAPE)));
  DrawSheet(canvas, QStringLiteral("Landscape sheet"));
  ASSERT_TRUE(job.EndDoc()) << job.Error().toStdString();
  // Read without waiting: once EndDoc succeeds, the file is expected to be complete.
  const QString info = PdfInfo(file);
  EXPECT_TRUE(PageIs(info, 1, 210, 297));
  EXPECT_TRUE(PageIs(info, 2, 297, 210));
  const QString text = PdfText(file);
  EXPECT_TRUE(text.contains(QStringLiteral("Portrait sheet")));
  EXPECT_TRUE(text.contains(QStringLiteral("Landscape sheet")));
  EXPECT_EQ(Queue->JobTitles().size(), titles);

  // A file that cannot be written is an error, not a printed job.
  prn::TPrintJob bad(*printer, QStringLiteral("Nowhere"),
                     dir.filePath(QStringLiteral("missing/folder/out.pdf")), canvas);
  // The missing folder already shows at the first page, and EndDoc must still fail afterwards with
  // the error text kept.
  EXPECT_FALSE(bad.StartPage(Mode(9)));
  EXPECT_FALSE(bad.EndDoc());
  EXPECT_FALSE(bad.Error().isEmpty());
}

TEST_F(PrintingTest, RawJobsPassTheBytesUntouched) {
  const int before = Queue->WaitForJobs(0, 0).size();
  prn::TRawJob job;
  ASSERT_TRUE(job.Start(QStringLiteral("KorviPDF"), QStringLiteral("Raw")))
      << job.Error().toStdString();
  // Escape, carriage return and form feed are bytes that a text or PDF conversion would change or
  // drop. The length counts all 19 bytes.
  const QByteArray bytes("\x1b@Korvi raw line\r\n\x0c", 19);
  // Split after five bytes to show that separate writes are joined in order with nothing between
  // them.
  ASSERT_TRUE(job.Write(bytes.left(5)));
  ASSERT_TRUE(job.Write(bytes.mid(5)));
  ASSERT_TRUE(job.End()) << job.Error().toStdString();
  const QStringList jobs = Queue->WaitForJobs(before + 1);
  ASSERT_EQ(jobs.size(), before + 1) << Queue->LogTail().toStdString();
  // The suffix shows that the queue filed the job as raw data and did not turn it into a PDF.
  EXPECT_TRUE(jobs.last().endsWith(QStringLiteral(".prn")));
  QFile f(jobs.last());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), bytes);

  prn::TRawJob nowhere;
  // An unknown printer is refused at Start, before any bytes are written.
  EXPECT_FALSE(nowhere.Start(QStringLiteral("NoSuchPrinter"), QStringLiteral("Raw")));
  EXPECT_FALSE(nowhere.Error().isEmpty());
}

}  // namespace
