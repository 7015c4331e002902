// Printing prepared pages through a private print service: each print mode
// with copies, collation, page ranges, order and parity lands in the
// queue's PDF with the right pages in the right order; cancelled, stopped
// and unusable print runs are never reported as printed.
#include "report/engine/printloop.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "platform/graphics/canvas.h"
#include "report/engine/engine.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/options.h"
#include "report/model/printers.h"
#include "report/model/reportpage.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/fixtures/printqueue.h"
#include "tests/fixtures/process.h"
#include "tests/report/engine/preparedpages.h"

using namespace rpt;

namespace {

// Prepared pages whose drawing writes which page and copy a sheet shows at
// the page's (100, 100), so that the print loop's order can be read back
// from the printed PDF.
class TLabelledPages : public TrptPreviewPages {
 public:
  using TrptPreviewPages::TrptPreviewPages;
  // Draws only the label, never the page's own objects. The index counts from 0 and the label from
  // 1, so index 0 in the first copy gives "Page1copy1". CopyNo is read while drawing, so the label
  // shows the copy the print loop is on at that moment.
  void DrawPage(int index, gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                Extended offsetY, bool) override {
    canvas->Font()->SetName(QStringLiteral("Arial"));
    canvas->Font()->SetSize(14);
    // The label point is scaled and then shifted by the sheet offset, so it moves with the page
    // when a mode scales, joins or splits. The label has no spaces, which lets Sheets() find it
    // with one simple pattern.
    canvas->TextOut(int(offsetX + 100 * scaleX), int(offsetY + 100 * scaleY),
                    QStringLiteral("Page%1copy%2").arg(index + 1).arg(CopyNo));
  }
};

// The first call starts the service and later calls return the same queue, so all tests of the
// program share its jobs. Tests must therefore compare against a count taken beforehand and not
// expect an empty queue.
testsupport::PrintQueue* Queue() {
  // Kept to the program's end: the printer list refers to its queue.
  static testsupport::PrintQueue* queue = [] {
    auto* q = new testsupport::PrintQueue;
    // The printer list is read only after the service is up, since the "office" queue has to exist
    // by then. A failed start shows up in SetUp(), which prints the queue's error.
    if (q->Start({QStringLiteral("office")})) GetPrinterList()->FillPrinters();
    return q;
  }();
  return queue;
}

// Common ground of the tests: Template makes prepared pages, Pages prints them with labels, and
// Sheets() reads the result back from the queue. The usual order is SetUp(), Fill(), options,
// Print(), Sheets().
class PrintLoop : public ::testing::Test, protected testsupport::MessageBoxRecorder {
 protected:
  // Runs once for each suite, so also again for the derived PrintPreparedReport.
  static void SetUpTestSuite() {
    testsupport::GuiApp();
    rptStartLibrary();
  }
  // Test bodies call this again to start a further case: it gives them a new report with fresh
  // options and a new job count. Pointers taken from the earlier report, such as its print
  // options, must be fetched again afterwards.
  void SetUp() override {
    testsupport::PrintQueue* queue = Queue();
    ASSERT_TRUE(GetPrinterList()->HasPhysicalPrinters())
        << "the private print service could not start: " << queue->Error().toStdString();
    // The printer list is shared by the whole program, so the printer is chosen anew for each test
    // and not assumed.
    GetPrinterList()->SetPrinterIndex(GetPrinterList()->IndexOf(QStringLiteral("office")));
    Record();
    Report = std::make_unique<TrptReport>(nullptr);
    Report->PrintOptions()->ShowDialog = false;
    Template = std::make_unique<testsupport::PreparedPagesTemplate>(Report.get());
    Pages = std::make_unique<TLabelledPages>(Report.get());
    // Taken last, before anything is printed: Sheets() and PageSize() wait for one job more than
    // this, and some tests check that the number has not grown.
    FJobsBefore = Queue()->JobTitles().size();
  }

  // The paper size is a number: 9 is A4, 11 is A5 and 8 is A3. It is set on the template page
  // before the prepared pages are made from it.
  void Fill(int count, int paperSize = 9) {
    Template->page->SetPaperSize(paperSize);
    Template->Fill(Pages.get(), count, 1);
  }
  // The labels of the sheets of the job printed last, one line per sheet
  // ("-" for a sheet without label).
  QStringList Sheets() {
    const QStringList jobs = Queue()->WaitForJobs(int(FJobsBefore) + 1);
    // When no job arrives, the service's log becomes the only "sheet", so that a failed comparison
    // of the labels shows the reason.
    if (jobs.size() <= FJobsBefore) return {QStringLiteral("<no job>") + Queue()->LogTail()};
    const QString text =
        testsupport::RunTool(QStringLiteral("pdftotext"), {jobs.last(), QStringLiteral("-")}).out;
    QStringList sheets = text.split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed, so the split leaves one empty piece too many.
    // Only that one is dropped: a last sheet that is blank must stay and count as "-". "A\f\f"
    // splits into "A", "" and "", and two sheets remain.
    if (!sheets.isEmpty() && sheets.last().trimmed().isEmpty()) sheets.removeLast();
    for (QString& sheet : sheets) {
      QStringList labels;
      // A sheet can hold several labels, as in join mode, and they are put on one line in the
      // order pdftotext gives them.
      for (const auto& m :
           QRegularExpression(QStringLiteral("Page\\d+copy\\d+")).globalMatch(sheet))
        labels << m.captured(0);
      sheet = labels.isEmpty() ? QStringLiteral("-") : labels.join(QLatin1Char(' '));
    }
    return sheets;
  }
  QString PageSize() {
    const QStringList jobs = Queue()->WaitForJobs(int(FJobsBefore) + 1);
    const QString info = testsupport::RunTool(QStringLiteral("pdfinfo"), {jobs.last()}).out;
    // pdfinfo gives the size in points; only the two numbers are captured, without the unit and
    // paper name that follow.
    return QRegularExpression(QStringLiteral("Page size:\\s*([\\d.]+ x [\\d.]+)"))
        .match(info)
        .captured(1);
  }

  // Members are destroyed in reverse order, so the report outlives the template and the pages that
  // were built on it.
  std::unique_ptr<TrptReport> Report;
  std::unique_ptr<testsupport::PreparedPagesTemplate> Template;
  std::unique_ptr<TLabelledPages> Pages;
  qsizetype FJobsBefore = 0;
};

QStringList Labels(std::initializer_list<const char*> labels) {
  QStringList list;
  for (const char* l : labels) list << QString::fromLatin1(l);
  return list;
}

// Each row prints five pages. Parity goes by page number and not by place in the range: "2-4" with
// odd pages gives page 3, whereas counting places would give pages 2 and 4. An open "4-" ends at
// page 5, and reversing it gives 5, 4.
TEST_F(PrintLoop, PagesAndCopiesLandInTheQueueInOrder) {
  const struct {
    const char* Name;
    const char* Range;
    int Copies;
    bool Collate;
    bool Reverse;
    TrptPrintPages Parity;
    QStringList Expected;
  } cases[] = {
      {"a range, two collated copies", "2,4-5", 2, true, false, ppAll,
       Labels(
           {"Page2copy1", "Page4copy1", "Page5copy1", "Page2copy2", "Page4copy2", "Page5copy2"})},
      {"uncollated copies left to the printer", "1-2", 3, false, false, ppAll,
       Labels({"Page1copy1", "Page2copy1"})},
      {"an open range, reversed", "4-", 1, true, true, ppAll, Labels({"Page5copy1", "Page4copy1"})},
      {"even pages, reversed", "", 1, true, true, ppEven, Labels({"Page4copy1", "Page2copy1"})},
      {"odd pages of a range by page number", "2-4", 1, true, false, ppOdd, Labels({"Page3copy1"})},
      {"numbers beyond the last page skipped", "5,9", 1, true, false, ppAll,
       Labels({"Page5copy1"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh report for each case keeps the options of one row from leaking into the next, and
    // the new job count makes Sheets() wait for this row's job.
    SetUp();
    Fill(5);
    TrptPrintOptions* o = Report->PrintOptions();
    o->PageNumbers = QString::fromLatin1(c.Range);
    o->Copies = c.Copies;
    o->Collate = c.Collate;
    o->Reverse = c.Reverse;
    o->PrintPages = c.Parity;
    EXPECT_TRUE(Pages->Print());
    EXPECT_EQ(Sheets(), c.Expected);
    auto* printer = dynamic_cast<TrptPrinter*>(GetPrinterList()->Printer());
    ASSERT_NE(printer, nullptr);
    // Collated copies are made by sending the pages again, so the printer is asked for one; asking
    // it for two as well would give four. Uncollated copies go out once, and the printer is asked
    // for all three, which is why that row expects only "copy1" labels.
    EXPECT_EQ(printer->DeviceMode().Copies, c.Collate ? 1 : c.Copies)
        << "the copies the job asks for";
    EXPECT_EQ(o->PageNumbers, QString::fromLatin1(c.Range)) << "the options are kept";
    // The copy number is back at 0 once the run is over, so nothing drawn later carries the number
    // of the last copy.
    EXPECT_EQ(Pages->CopyNo, 0);
    TearDown();
  }
}

TEST_F(PrintLoop, TheReportsPrintEventsRunAroundTheJob) {
  Fill(2);
  Report->ScriptText()->SetText(
      QStringLiteral("var Printed: Integer;\r\n"
                     "procedure ReportOnPrint(Sender: TObject);\r\n"
                     "begin\r\n  Printed := Printed + 1;\r\nend;\r\n"
                     "begin\r\nend."));
  // The script has to be compiled before printing, or the procedure named in OnReportPrintName
  // could not be found.
  ASSERT_TRUE(Report->PrepareScript()) << Report->Errors().Text().toStdString();
  Report->OnReportPrintName = QStringLiteral("ReportOnPrint");
  Report->ReportOptions()->Name = QStringLiteral("Moisture list");
  QStringList events;
  Report->OnPrintReport = [&](TrptReport*) { events << QStringLiteral("report"); };
  Report->OnPrintPage = [&](TrptComponent*, int copy) {
    events << QStringLiteral("page copy %1").arg(copy);
  };
  Report->OnAfterPrintReport = [&](TrptReport*) { events << QStringLiteral("after"); };
  EXPECT_TRUE(Pages->Print());
  EXPECT_EQ(events, Labels({"report", "page copy 1", "page copy 1", "after"}));
  // Reads the script's own variable. It is 1 although two pages were printed, so the event runs
  // once for the job and not once for each page.
  EXPECT_EQ(Report->Calc(QStringLiteral("Printed")), Variant(1)) << "the script's print event";
  // Sheets() waits for the job to arrive, so the title looked up next belongs to this job.
  EXPECT_EQ(Sheets().size(), 2);
  EXPECT_EQ(Queue()->JobTitles().last(), QStringLiteral("Moisture list")) << "the job's title";
}

// A report without a name is printed under its file's name, without the
// folder and the extension.
TEST_F(PrintLoop, AJobIsNamedByTheReportOrElseByItsFile) {
  Fill(1);
  Report->ReportOptions()->Name.clear();
  Report->SetFileName(QStringLiteral("/home/user/reports/Moisture results.re3"));
  EXPECT_TRUE(Pages->Print());
  EXPECT_EQ(Sheets().size(), 1);
  EXPECT_EQ(Queue()->JobTitles().last(), QStringLiteral("Moisture results"));
}

// Three pages leave the first copy ending on a front side. A blank back fills it up, so the second
// copy starts on the fifth side, a front again. The last copy is filled up too, which gives eight
// sides in all.
TEST_F(PrintLoop, DuplexCopiesStartOnAFrontSide) {
  Fill(3);
  Report->PrintOptions()->Copies = 2;
  Report->PrintOptions()->Duplex = dmVertical;
  EXPECT_TRUE(Pages->Print());
  EXPECT_EQ(Sheets(), Labels({"Page1copy1", "Page2copy1", "Page3copy1", "-", "Page1copy2",
                              "Page2copy2", "Page3copy2", "-"}));
}

TEST_F(PrintLoop, ScaleJoinAndSplitModes) {
  // A5 pages scaled to A4 sheets: one page a sheet, on A4.
  Fill(2, 11);
  TrptPrintOptions* o = Report->PrintOptions();
  o->PrintMode = pmScale;
  o->PrintOnSheet = 9;
  EXPECT_TRUE(Pages->Print());
  EXPECT_EQ(Sheets(), Labels({"Page1copy1", "Page2copy1"}));
  EXPECT_EQ(PageSize(), QStringLiteral("595 x 842")) << "A4 sheets";

  // Three A5 pages joined on A4: two a sheet, each page twice.
  SetUp();
  Fill(3, 11);
  // The options are fetched again because SetUp() has replaced the report they belonged to.
  o = Report->PrintOptions();
  o->PrintMode = pmJoin;
  o->PrintOnSheet = 9;
  o->Copies = 2;
  EXPECT_TRUE(Pages->Print());
  // Both copies of a page share a sheet, so six A5 halves fill three A4 sheets; pages 1 and 2 are
  // not paired.
  EXPECT_EQ(Sheets(),
            Labels({"Page1copy1 Page1copy2", "Page2copy1 Page2copy2", "Page3copy1 Page3copy2"}));

  // An A3 page split over A4 sheets: two sheets for the page.
  SetUp();
  Fill(1, 8);
  o = Report->PrintOptions();
  o->PrintMode = pmSplit;
  o->PrintOnSheet = 9;
  o->SplicingLine = 0;
  EXPECT_TRUE(Pages->Print());
  // The label sits near the page's top left corner and so falls on the first half only. The second
  // half is still printed, as a sheet without a label.
  EXPECT_EQ(Sheets(), Labels({"Page1copy1", "-"}));
}

// Printed into a file no printer makes the copies: the file holds every
// copy asked for, each page repeated in a row when they are not collated.
TEST_F(PrintLoop, AFileHoldsEveryCopyCollatedOrNot) {
  const struct {
    const char* Name;
    bool Collate;
    QStringList Expected;
  } cases[] = {
      {"collated", true, Labels({"Page1copy1", "Page2copy1", "Page1copy2", "Page2copy2"})},
      {"uncollated", false, Labels({"Page1copy1", "Page1copy2", "Page2copy1", "Page2copy2"})},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    Fill(2);
    const QString file = dir.filePath(QString::fromLatin1(c.Name) + QStringLiteral(".prn"));
    TrptPrintOptions* o = Report->PrintOptions();
    o->Copies = 2;
    o->Collate = c.Collate;
    // Naming an output file sends the run there in place of the queue. The two cases use different
    // names, so neither reads the other's file.
    o->PrnOutFileName = file;
    EXPECT_TRUE(Pages->Print());
    // The printer outlives this report, so its file name is cleared; otherwise a later test that
    // expects a queue job could print into this file.
    GetPrinterList()->Printer()->SetFileName(QString());
    QStringList sheets =
        testsupport::RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")})
            .out.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    for (QString& sheet : sheets) sheet = sheet.trimmed();
    // Blank pieces are dropped here, unlike in Sheets(), so this check covers the order of the
    // labelled pages but would not notice an extra empty sheet.
    sheets.removeAll(QString());
    EXPECT_EQ(sheets, c.Expected);
    EXPECT_EQ(Queue()->JobTitles().size(), FJobsBefore) << "nothing went to the queue";
    TearDown();
  }
}

TEST_F(PrintLoop, CancelledStoppedAndUnusableRunsAreNotPrinted) {
  Fill(4);
  // The dialog cancelled: nothing printed, the options as they were.
  Report->PrintOptions()->ShowDialog = true;
  TrptPrintDialogRunner old = rptSetPrintDialogRunner([](TrptReport* report, TrptDuplexMode&) {
    report->PrintOptions()->Copies = 7;
    return false;
  });
  EXPECT_FALSE(Pages->Print());
  // The runner is set for the whole program, so the previous one is restored before any other test
  // can print.
  rptSetPrintDialogRunner(std::move(old));
  EXPECT_EQ(Report->PrintOptions()->Copies, 1);
  Report->PrintOptions()->ShowDialog = false;

  // Page ranges that cannot be printed: a message, no exception.
  for (const char* range : {"2-x", "0", "1,,x"}) {
    SCOPED_TRACE(range);
    // Recorded messages add up, so they are cleared to count those of this range alone.
    Messages.clear();
    Report->PrintOptions()->PageNumbers = QString::fromLatin1(range);
    // Starts as true, so if Print() throws and nothing is assigned, the check below fails as well.
    bool printed = true;
    EXPECT_NO_THROW(printed = Pages->Print());
    EXPECT_FALSE(printed);
    EXPECT_EQ(Messages.size(), 1);
  }
  Report->PrintOptions()->PageNumbers.clear();
  EXPECT_EQ(Queue()->JobTitles().size(), FJobsBefore) << "nothing reached the queue";

  // Stopped after the second page: not reported as printed.
  int drawn = 0;
  Report->OnPrintPage = [&](TrptComponent*, int) {
    // Terminates from inside the page event at page 2 of 4. The count staying at 2 shows that the
    // loop looks at the flag before it goes on to page 3.
    if (++drawn == 2) Report->SetTerminated(true);
  };
  EXPECT_FALSE(Pages->Print());
  EXPECT_EQ(drawn, 2);
}

// A report prepared by the engine and drawn as the preview draws it.
class PrintPreparedReport : public PrintLoop {
 protected:
  // The memo is created with the band as its owner, so callers do not delete it. The bounds are
  // only a start; callers with several memos on a band move them apart.
  TrptMemoView* Memo(TrptBand* band, const char* text) {
    auto* memo = new TrptMemoView(band);
    memo->CreateUniqueName();
    memo->SetBounds(0, 0, 300, 18);
    memo->SetText(QString::fromLatin1(text));
    return memo;
  }
  // The report's only page, A4, with a data band of `rows` rows at its top.
  TrptMasterData* DataPage(int rows) {
    // Fill() must not be called after this, since it works on the template page deleted here.
    delete Template->page;  // only the page made here
    Report->EngineOptions()->NewSilentMode = simSilent;
    auto* page = new TrptReportPage(Report.get());
    page->CreateUniqueName();
    page->SetPaperSize(9);
    auto* data = new TrptMasterData(page);
    data->CreateUniqueName();
    data->SetBounds(0, 0, 700, 18.9);
    data->SetRowCount(rows);
    return data;
  }
};

// The 130 rows make three pages, so the range "1,3" really leaves one out. Reversed in two copies,
// the sheets must come as 3, 1, 3, 1: each copy is reversed by itself.
TEST_F(PrintPreparedReport, ARangeOfARealReportPrintsItsPagesReversedInTwoCopies) {
  auto* report = Report.get();
  TrptMasterData* data = DataPage(130);
  // The footer prints the total number of pages, which is known only once all pages have been laid
  // out, hence the second pass.
  report->EngineOptions()->DoublePass = true;
  Memo(data, "Row [Line]");
  auto* footer = new TrptPageFooter(data->Page());
  footer->CreateUniqueName();
  footer->SetBounds(0, 40, 700, 20);
  Memo(footer, "Sheet of page [Page] of [TotalPages]");
  auto* pages = dynamic_cast<TrptPreviewPages*>(report->PreviewPages());
  ASSERT_NE(pages, nullptr);
  ASSERT_TRUE(report->PrepareReport()) << report->Errors().Text().toStdString();
  ASSERT_EQ(pages->Count(), 3);

  TrptPrintOptions* o = report->PrintOptions();
  o->ShowDialog = false;
  o->PageNumbers = QStringLiteral("1,3");
  o->Reverse = true;
  o->Copies = 2;
  const qsizetype before = Queue()->JobTitles().size();
  EXPECT_TRUE(report->Print());
  const QStringList jobs = Queue()->WaitForJobs(int(before) + 1);
  ASSERT_GT(jobs.size(), before) << Queue()->LogTail().toStdString();
  QStringList sheets;
  const QString text =
      testsupport::RunTool(QStringLiteral("pdftotext"), {jobs.last(), QStringLiteral("-")}).out;
  for (const auto& m :
       QRegularExpression(QStringLiteral("Sheet of page (\\d) of 3")).globalMatch(text))
    sheets << m.captured(1);
  EXPECT_EQ(sheets, QStringList({"3", "1", "3", "1"}));
  EXPECT_TRUE(text.contains(QStringLiteral("Row 130"))) << "the last page's rows";
  // The line break matters: without it "Row 10" or "Row 130" would match too, and the first page
  // would not be proved.
  EXPECT_TRUE(text.contains(QStringLiteral("Row 1\n"))) << "the first page's rows";
}

// Every kind of text object of a prepared page reaches the printed sheet:
// aligned right, centred, with a number format, on a data band and a
// footer.
TEST_F(PrintPreparedReport, EveryTextOfARealReportReachesTheSheet) {
  auto* report = Report.get();
  TrptMasterData* data = DataPage(3);
  Memo(data, "Left [Line]");
  TrptMemoView* right = Memo(data, "Right[Line]");
  right->SetBounds(300, 0, 140, 18);
  right->SetHAlign(haRight);
  TrptMemoView* centred = Memo(data, "Mid[Line]");
  centred->SetBounds(450, 0, 100, 18);
  centred->SetHAlign(haCenter);
  // Gives 1.25, 2.50 and 3.75 for the three rows; the first and last are looked for below.
  TrptMemoView* number = Memo(data, "[<Line> * 1.25]");
  number->SetBounds(560, 0, 120, 18);
  number->SetHAlign(haRight);
  TrptFormat format;
  format.SetKind(fkNumeric);
  format.SetFormatStr(QStringLiteral("%.2f"));
  number->SetDisplayFormat(&format);
  auto* footer = new TrptFooter(data->Page());
  footer->CreateUniqueName();
  footer->SetBounds(0, 40, 700, 20);
  TrptMemoView* total = Memo(footer, "");
  // The count needs the data band's name, which was generated when the band was made, so the text
  // is put together here and not passed to Memo().
  total->SetText(QStringLiteral("Rows [COUNT(%1)]").arg(data->Name()));
  total->SetHAlign(haRight);
  ASSERT_TRUE(report->PrepareReport()) << report->Errors().Text().toStdString();

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("sheet.prn"));
  report->PrintOptions()->ShowDialog = false;
  report->PrintOptions()->PrnOutFileName = file;
  EXPECT_TRUE(report->Print());
  GetPrinterList()->Printer()->SetFileName(QString());
  const QString text =
      testsupport::RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).out;
  for (const char* expected :
       {"Left 1", "Left 3", "Right1", "Right3", "Mid2", "1.25", "3.75", "Rows 3"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << " not in:\n"
                                                              << text.toStdString();
}

}  // namespace
