#include "report/export/pdf/pdfexport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/rtl/streams.h"
#include "platform/rtl/typinfo.h"
#include "report/export/pdf/pdfsecurity.h"
#include "report/model/component.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/process.h"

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
  f.SetPdfA(false);
  EXPECT_EQ(f.PDFStandard(), psNone);
  f.SetPDFVersion(pv16);
  EXPECT_EQ(f.PDFVersion(), pv16);
  f.SetPDFStandard(psPDFA_3a);
  EXPECT_EQ(f.PDFVersion(), pv17);
  EXPECT_EQ(PDFStandardName(psPDFA_3a), "PDF/A-3a");

  f.SetPictureDPI(150);
  EXPECT_FALSE(f.SaveOriginalImages());
  f.SetSaveOriginalImages(true);
  EXPECT_EQ(f.PictureDPI(), 0);
}

class PdfExportRun : public ::testing::Test {
 protected:
  PdfExportRun() {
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
  {
    TrptPDFExport f(nullptr);
    f.SetShowDialog(false);
    f.SetFileName(Path("failed.pdf"));
    ASSERT_TRUE(f.DoStart());
    f.StartPage(&page, 0);
    f.FinishPage(&page, 0);
    EXPECT_TRUE(QFile::exists(Path("failed.pdf")));
    EXPECT_THROW(f.FinishPage(&page, 1), rtl::Exception) << "a page that was never started";
    EXPECT_FALSE(QFile::exists(Path("failed.pdf")));
  }
  {
    TrptPDFExport f(nullptr);
    f.SetShowDialog(false);
    f.SetFileName(Path("dropped.pdf"));
    ASSERT_TRUE(f.DoStart());
    f.StartPage(&page, 0);
    EXPECT_TRUE(QFile::exists(Path("dropped.pdf")));
  }
  EXPECT_FALSE(QFile::exists(Path("dropped.pdf"))) << "an export dropped before its end";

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
