// A prepared report with an outline, anchors and objects that link to an
// anchor, a page and a web address, exported through the PDF filter: the
// file has the report's bookmarks and working links, also when only some
// pages are exported. Pages with mirrored margins place their contents and
// frame by the margins of their side.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/export/pdf/pdfexport.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/frames.h"
#include "report/model/hyperlink.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/reportpage.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"

namespace rpt {
namespace {

// Bookmarks as [title, page, children] and links as [page, address] or
// [page, target page], read back with pikepdf.
const char* const kRead = R"py(
import json, sys, pikepdf
pdf = pikepdf.open(sys.argv[1])
pages = [p.objgen for p in pdf.pages]
def walk(items):
    return [[i.title, pages.index(i.destination[0].objgen), walk(i.children)] for i in items]
with pdf.open_outline() as outline:
    bookmarks = walk(outline.root)
links = []
for n, page in enumerate(pdf.pages):
    for a in page.obj.get('/Annots', []):
        if '/A' in a:
            links.append([n, str(a.A.URI)])
        else:
            links.append([n, pages.index(a.Dest[0].objgen) if '/Dest' in a else None])
print(json.dumps({'outline': bookmarks, 'links': links}))
)py";

class PdfReport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::GuiApp();
    rptStartLibrary();
  }

  // Three pages of a title band whose texts link to the anchor "Rye"
  // (on page 3), to page 2 and to a web address; each page has a bookmark
  // with one child.
  void SetUp() override {
    report = std::make_unique<TrptReport>(nullptr);
    pages = dynamic_cast<TrptPreviewPages*>(report->PreviewPages());
    ASSERT_NE(pages, nullptr);
    auto* page = new TrptReportPage(report.get());
    page->SetName("Page1");
    auto* band = new TrptReportTitle(page);
    band->SetName("ReportTitle1");
    band->SetHeight(100);
    const char* const urls[] = {"#rye", "", "https://example.com/grain?species=rye"};
    for (int i = 0; i < 3; ++i) {
      auto* memo = new TrptMemoView(band);
      memo->SetName(QStringLiteral("Link%1").arg(i));
      memo->SetBounds(10, 10 + i * 30, 200, 24);
      memo->SetText(QStringLiteral("link %1").arg(i));
      memo->SetURL(QLatin1String(urls[i]));
      if (i == 1) {
        memo->Hyperlink()->SetKind(hkPageNumber);
        memo->Hyperlink()->SetValue(QStringLiteral("2"));
      }
    }
    pages->AddSourcePage(page);
    const char* const titles[] = {"Wheat", "Barley", "Rye"};
    for (int p = 0; p < 3; ++p) {
      pages->AddPage(page);
      pages->AddObject(band);
      pages->Outline()->LevelRoot();
      pages->Outline()->AddItem(QLatin1String(titles[p]), 0);
      pages->Outline()->AddItem(QStringLiteral("%1 samples").arg(titles[p]), 400);
      if (p == 2) pages->AddAnchor(QStringLiteral("Rye"));
    }
  }

  // Exports the prepared pages through the filter.
  QJsonObject Export(const QString& pageNumbers) {
    TrptPDFExport filter(nullptr);
    filter.SetShowDialog(false);
    filter.SetReport(report.get());
    filter.SetOutline(true);
    filter.SetPageNumbers(pageNumbers);
    const QString path = dir.filePath("report.pdf");
    filter.SetFileName(path);
    EXPECT_TRUE(pages->Export(&filter));
    const auto result = testsupport::RunTool(testsupport::SystemPython(), {"-c", kRead, path});
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString();
    return QJsonDocument::fromJson(result.out.toUtf8()).object();
  }

  QTemporaryDir dir;
  std::unique_ptr<TrptReport> report;
  TrptPreviewPages* pages = nullptr;
};

TEST_F(PdfReport, OutlineAnchorPageAndWebLinks) {
  const QJsonObject read = Export(QString());
  const QJsonArray outline = QJsonDocument::fromJson(R"js([
      ["Wheat", 0, [["Wheat samples", 0, []]]],
      ["Barley", 1, [["Barley samples", 1, []]]],
      ["Rye", 2, [["Rye samples", 2, []]]]])js")
                                 .array();
  EXPECT_EQ(read["outline"].toArray(), outline)
      << QJsonDocument(read["outline"].toArray()).toJson().toStdString();
  // Every page: the anchor's page, page 2, the address.
  QJsonArray links;
  for (int p = 0; p < 3; ++p)
    for (const QJsonValue& v :
         {QJsonValue(2), QJsonValue(1), QJsonValue("https://example.com/grain?species=rye")})
      links.append(QJsonArray{p, v});
  EXPECT_EQ(read["links"].toArray(), links)
      << QJsonDocument(read["links"].toArray()).toJson().toStdString();
}

TEST_F(PdfReport, PageRangeKeepsBookmarksAndLinksOfExportedPages) {
  const QJsonObject read = Export(QStringLiteral("2,3"));
  const QJsonArray outline = QJsonDocument::fromJson(R"js([
      ["Barley", 0, [["Barley samples", 0, []]]],
      ["Rye", 1, [["Rye samples", 1, []]]]])js")
                                 .array();
  EXPECT_EQ(read["outline"].toArray(), outline)
      << QJsonDocument(read["outline"].toArray()).toJson().toStdString();
  QJsonArray links;
  for (int p = 0; p < 2; ++p)
    for (const QJsonValue& v :
         {QJsonValue(1), QJsonValue(0), QJsonValue("https://example.com/grain?species=rye")})
      links.append(QJsonArray{p, v});
  EXPECT_EQ(read["links"].toArray(), links)
      << QJsonDocument(read["links"].toArray()).toJson().toStdString();
}

// Three pages with a 30 mm left and a 10 mm right margin, a text at the
// left of the printable area and a red frame line along its left side:
// with mirrored margins the second page takes the margins the other way.
TEST(PdfMirroredMargins, EvenPagesTakeTheMarginsTheOtherWay) {
  testsupport::GuiApp();
  rptStartLibrary();
  for (const bool mirrored : {false, true}) {
    QTemporaryDir dir;
    TrptReport report(nullptr);
    auto* pages = dynamic_cast<TrptPreviewPages*>(report.PreviewPages());
    ASSERT_NE(pages, nullptr);
    auto* page = new TrptReportPage(&report);
    page->SetName("Page1");
    page->SetPaperWidth(100);
    page->SetPaperHeight(60);
    page->SetLeftMargin(30);
    page->SetRightMargin(10);
    page->SetTopMargin(10);
    page->SetBottomMargin(10);
    page->MirrorMargins = mirrored;
    page->Frame()->SetTyp({ftLeft});
    page->Frame()->SetColor(gfx::clRed);
    page->Frame()->SetWidth(2);
    auto* band = new TrptReportTitle(page);
    band->SetName("ReportTitle1");
    band->SetHeight(40);
    auto* memo = new TrptMemoView(band);
    memo->SetName("Mark");
    memo->SetBounds(0, 0, 100, 20);
    memo->SetText("Mark");
    pages->AddSourcePage(page);
    for (int p = 0; p < 3; ++p) {
      pages->AddPage(page);
      pages->AddObject(band);
    }
    TrptPDFExport filter(nullptr);
    filter.SetShowDialog(false);
    filter.SetReport(&report);
    const QString path = dir.filePath("mirrored.pdf");
    filter.SetFileName(path);
    ASSERT_TRUE(pages->Export(&filter));

    const auto text = testsupport::RunTool("pdftotext", {"-bbox", path, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.out.toStdString();
    const QRegularExpression word(R"re(<word xMin="([\d.]+)"[^>]*>Mark</word>)re");
    std::vector<double> lefts;
    for (auto it = word.globalMatch(text.out); it.hasNext();)
      lefts.push_back(it.next().captured(1).toDouble());
    ASSERT_EQ(lefts.size(), 3u) << text.out.toStdString();
    for (int p = 0; p < 3; ++p) {
      const double marginMm = mirrored && p == 1 ? 10 : 30;
      const double points = marginMm * 72 / 25.4;
      // The text keeps its small gap from the printable area's edge.
      EXPECT_GE(lefts[p], points) << mirrored << " page " << p + 1;
      EXPECT_LT(lefts[p], points + 6) << mirrored << " page " << p + 1;
      // The frame line stands at the margin: 37.8 or 113.4 pixels in.
      const QString base = dir.filePath(QStringLiteral("page%1").arg(p + 1));
      const auto render = testsupport::RunTool(
          "pdftoppm", {"-r", "96", "-png", "-singlefile", "-f", QString::number(p + 1), "-l",
                       QString::number(p + 1), path, base});
      ASSERT_EQ(render.exitCode, 0) << render.out.toStdString();
      const QImage image = QImage(base + ".png").convertToFormat(QImage::Format_RGB32);
      const int x = qRound(marginMm * 96 / 25.4);
      bool red = false;
      for (int dx = -1; dx <= 1; ++dx) {
        const QRgb pixel = image.pixel(x + dx, image.height() / 2);
        red = red || (qRed(pixel) > 200 && qGreen(pixel) < 100 && qBlue(pixel) < 100);
      }
      EXPECT_TRUE(red) << mirrored << " page " << p + 1;
    }
  }
}

}  // namespace
}  // namespace rpt
