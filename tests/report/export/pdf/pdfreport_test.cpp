// A prepared report with an outline, anchors and objects that link to an
// anchor, a page and a web address, exported through the PDF filter: the
// file has the report's bookmarks and working links, also when only some
// pages are exported.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/export/pdf/pdfexport.h"
#include "report/model/bandkinds.h"
#include "report/model/hyperlink.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/registration.h"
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
    rptInitialize();
    rptRegisterPreviewPages();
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

}  // namespace
}  // namespace rpt
