/*
 * Runs the PDF export filter as a report would and checks the result with outside tools. A run
 * goes through DoStart, then StartPage and FinishPage for each page, then DoFinish; some tests
 * break that order on purpose to see how a failed run ends. Finished files are checked with qpdf
 * and pdfinfo or rendered to pixels, and streams are judged by their last bytes. The option checks
 * need no run: they set one property and read back how others follow.
 */
#include "report/export/pdf/pdfexport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/rtl/streams.h"
#include "platform/rtl/typinfo.h"
#include "report/export/pdf/pdfsecurity.h"
#include "report/model/component.h"
#include "report/model/frames.h"
#include "report/model/reportpage.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/pdf/pdfrender.h"

namespace rpt {
namespace {

using testsupport::RunTool;

TEST(PdfExportOptions, DefaultsStandardsAndPermissions) {
  TrptPDFExport f(nullptr);
  EXPECT_TRUE(f.Compressed());
  EXPECT_FALSE(f.EmbeddedFonts());
  EXPECT_EQ(f.Quality(), 95);
  EXPECT_EQ(f.Author(), "RuriDuveve");
  EXPECT_EQ(f.Subject(), "RuriDuveve PDF export");
  EXPECT_EQ(f.DefaultExt(), ".pdf");
  EXPECT_EQ(f.FilterDesc(), "Adobe PDF file (*.pdf)|*.pdf");
  EXPECT_EQ(f.GetDescription(), "PDF file");
  // Templates store the options under these names.
  EXPECT_EQ(rtl::GetEnumProp(&f, QStringLiteral("PDFVersion")), "pv17");
  EXPECT_EQ(rtl::GetSetProp(&f, QStringLiteral("ProtectionFlags")),
            "ePrint, eModify, eCopy, eAnnot");
  // The two results differ by 60, which is 4 + 8 + 16 + 32, one bit for each of the four
  // protection flags. The bits outside the flags are the same in both masks.
  EXPECT_EQ(TrptPDFEncryption::PermissionBits(f.Document().ProtectionFlags), -4);
  f.SetProtectionFlags({});
  EXPECT_EQ(TrptPDFEncryption::PermissionBits(f.Document().ProtectionFlags), -64);

  f.SetTransparency(true);
  f.SetPDFStandard(psPDFA_1b);
  EXPECT_EQ(f.PDFVersion(), pv14);
  EXPECT_TRUE(f.EmbeddedFonts());
  EXPECT_FALSE(f.Transparency());
  EXPECT_TRUE(f.PdfA());
  f.SetPDFVersion(pv16);
  EXPECT_EQ(f.PDFVersion(), pv14) << "the standard imposes its version";
  // Leaving PDF/A resets the standard to psNone and frees the version again: the pv16 that was
  // ignored above is accepted below.
  f.SetPdfA(false);
  EXPECT_EQ(f.PDFStandard(), psNone);
  f.SetPDFVersion(pv16);
  EXPECT_EQ(f.PDFVersion(), pv16);
  f.SetPDFStandard(psPDFA_3a);
  EXPECT_EQ(f.PDFVersion(), pv17);
  EXPECT_EQ(PDFStandardName(psPDFA_3a), "PDF/A-3a");

  // The two picture settings exclude each other and the later call wins: 150 DPI clears
  // SaveOriginalImages, and setting that switch puts the DPI back to 0.
  f.SetPictureDPI(150);
  EXPECT_FALSE(f.SaveOriginalImages());
  f.SetSaveOriginalImages(true);
  EXPECT_EQ(f.PictureDPI(), 0);
}

class PdfExportRun : public ::testing::Test {
 protected:
  PdfExportRun() {
    // A pixel is 0.75 points at 96 pixels per inch, which gives the page size expected from
    // pdfinfo.
    page.SetBounds(0, 0, 400, 300);  // pixels: 300 x 225 points
  }
  QString Path(const char* name) { return dir.filePath(QLatin1String(name)); }
  QTemporaryDir dir;
  TrptComponent page{nullptr};
};

TEST_F(PdfExportRun, WritesTheFileThroughItsTransport) {
  TrptPDFExport f(nullptr);
  f.SetShowDialog(false);
  EXPECT_FALSE(f.DoStart()) << "no file name and no stream";

  f.SetFileName(Path("report.pdf"));
  ASSERT_TRUE(f.DoStart());
  for (int i = 0; i < 3; ++i) {
    f.StartPage(&page, i);
    f.FinishPage(&page, i);
  }
  f.DoFinish();
  const auto check = RunTool("qpdf", {"--check", Path("report.pdf")});
  EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
  const auto info = RunTool("pdfinfo", {Path("report.pdf")});
  EXPECT_TRUE(info.out.contains(QRegularExpression("Pages: +3"))) << info.out.toStdString();
  EXPECT_TRUE(info.out.contains(QRegularExpression("Page size: +300 x 225 pts")));
}

// A run that fails part way removes the file it was writing and reports the
// failure; one written to a caller's stream is marked unfinished.
TEST_F(PdfExportRun, FailedExportLeavesNoPartialFile) {
  // The target already holds other content, so the test can tell a run that leaves the earlier
  // file alone from one that truncates it at the start or deletes it on failure.
  testsupport::WriteAll(Path("failed.pdf"), "earlier");
  {
    TrptPDFExport f(nullptr);
    f.SetShowDialog(false);
    f.SetFileName(Path("failed.pdf"));
    ASSERT_TRUE(f.DoStart());
    f.StartPage(&page, 0);
    f.FinishPage(&page, 0);
    // Page 0 is complete, so the failure comes in the middle of a document. It sticks: DoFinish
    // throws as well, and AbortExport closes the run.
    EXPECT_THROW(f.FinishPage(&page, 1), rtl::Exception) << "a page that was never started";
    EXPECT_THROW(f.DoFinish(), rtl::Exception) << "a failed document is not finished";
    f.AbortExport();
  }
  EXPECT_EQ(testsupport::ReadAll(Path("failed.pdf")), "earlier");
  {
    TrptPDFExport f(nullptr);
    f.SetShowDialog(false);
    f.SetFileName(Path("dropped.pdf"));
    ASSERT_TRUE(f.DoStart());
    // The page is still open when the filter goes out of scope, so the cleanup has to come from
    // its destructor.
    f.StartPage(&page, 0);
  }
  EXPECT_FALSE(QFile::exists(Path("dropped.pdf"))) << "an export dropped before its end";
  // Hidden files are listed too, so a leftover working file under another name would show up here.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"failed.pdf"});

  // With a caller's stream there is no file to remove. The closing marker is in the stream as soon
  // as FinishPage has thrown, before DoFinish or AbortExport, and it carries the reason.
  rtl::TBytesStream stream;
  TrptPDFExport f(nullptr);
  f.SetStream(&stream);
  ASSERT_TRUE(f.DoStart());
  EXPECT_THROW(f.FinishPage(&page, 0), rtl::Exception);
  EXPECT_TRUE(
      stream.Bytes().endsWith("%%Unfinished: the export failed: No PDF page has been started\r\n"))
      << stream.Bytes().toStdString();

  // The filter serves the next run as usual.
  rtl::TBytesStream next;
  f.SetStream(&next);
  ASSERT_TRUE(f.DoStart());
  f.StartPage(&page, 0);
  f.FinishPage(&page, 0);
  f.DoFinish();
  EXPECT_TRUE(next.Bytes().endsWith("%%EOF\r\n"));
}

}  // namespace
}  // namespace rpt

namespace rpt {
namespace {

// The report page's frame is drawn around the printable area, inside the
// margins.
TEST(PdfExportPage, FrameStandsAroundThePrintableArea) {
  testsupport::GuiApp();
  QTemporaryDir dir;
  TrptReportPage page(nullptr);
  page.SetPaperWidth(100);
  page.SetPaperHeight(60);
  for (auto set : {&TrptReportPage::SetLeftMargin, &TrptReportPage::SetRightMargin,
                   &TrptReportPage::SetTopMargin, &TrptReportPage::SetBottomMargin})
    (page.*set)(10);
  page.Frame()->SetTyp({ftLeft, ftRight, ftTop, ftBottom});
  page.Frame()->SetColor(gfx::clRed);
  page.Frame()->SetWidth(2);
  TrptPDFExport f(nullptr);
  f.SetShowDialog(false);
  const QString path = dir.filePath(QStringLiteral("frame.pdf"));
  f.SetFileName(path);
  ASSERT_TRUE(f.DoStart());
  f.StartPage(&page, 0);
  f.FinishPage(&page, 0);
  f.DoFinish();
  const QImage image = testsupport::RenderFirstPage(path, "page_frame");
  // 100 mm at 96 pixels per inch is 377.95, rounded to 378. The probes below rely on this scale.
  ASSERT_EQ(image.width(), 378);
  const auto red = [&](int x, int y) {
    const QRgb p = image.pixel(x, y);
    return qRed(p) > 200 && qGreen(p) < 100 && qBlue(p) < 100;
  };
  // 10 mm is 37.8 pixels from each edge.
  EXPECT_TRUE(red(38, 113) || red(37, 113)) << "left side";
  // The right side lies at 90 mm, or 340.2 pixels, and the bottom at 50 mm, or 189.0. Two
  // neighbouring pixels are tried for each side, since rounding may favour either.
  EXPECT_TRUE(red(340, 113) || red(339, 113)) << "right side";
  EXPECT_TRUE(red(189, 38) || red(189, 37)) << "top side";
  EXPECT_TRUE(red(189, 189) || red(189, 188)) << "bottom side";
  EXPECT_FALSE(red(20, 113)) << "nothing in the margin";
  EXPECT_FALSE(red(189, 113)) << "nothing inside";
}

}  // namespace
}  // namespace rpt
