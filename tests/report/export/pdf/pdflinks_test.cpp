/*
 * Checks the bookmarks and links of a PDF document by writing one and reading it back with another
 * library. A test first sets the outline, page range or password; Write then starts the document,
 * adds the same five links to its first page, finishes it and saves the bytes. ReadLinks runs a
 * pikepdf script on the saved file and returns its JSON, which is compared with expected JSON
 * texts. The last test checks the address strings alone, without a document.
 */
#include "report/export/pdf/pdflinks.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "platform/rtl/streams.h"
#include "report/export/pdf/pdfdocument.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/process.h"

namespace rpt {
namespace {

using testsupport::RunTool;

// Reads the bookmarks (title, target page, children) and every link (page,
// then its address or target page and height) back with pikepdf.
const char* const kReadLinks = R"py(
import json, sys, pikepdf
pdf = pikepdf.open(sys.argv[1])
pages = [p.objgen for p in pdf.pages]
def target(dest):
    return pages.index(dest[0].objgen)
def walk(items):
    return [[i.title, target(i.destination), walk(i.children)] for i in items]
with pdf.open_outline() as outline:
    bookmarks = walk(outline.root)
links = []
for n, page in enumerate(pdf.pages):
    for a in page.obj.get('/Annots', []):
        if '/A' in a:
            links.append([n, bytes(a.A.URI).decode('latin-1')])
        elif '/Dest' in a:
            links.append([n, target(a.Dest), int(a.Dest[3])])
        else:
            links.append([n, None])
print(json.dumps({'outline': bookmarks, 'links': links, 'mode': str(pdf.Root.PageMode)}))
)py";

// A failed script is recorded as a test failure but does not stop the caller: unreadable output
// parses to an empty object, so the comparisons that follow see empty values.
QJsonObject ReadLinks(const QString& path) {
  const auto result = RunTool(testsupport::SystemPython(), {"-c", kReadLinks, path});
  EXPECT_EQ(result.exitCode, 0) << result.out.toStdString();
  return QJsonDocument::fromJson(result.out.toUtf8()).object();
}

// Takes array texts only; an object or malformed text would come back as an empty array.
QJsonValue Json(const char* text) { return QJsonDocument::fromJson(text).array(); }

TrptPDFRect Box(double left, double top) { return {left, top, left + 100, top - 20}; }

// Three report pages: the first links to an address, an address with a
// non-ASCII letter, one with an unbalanced parenthesis, the third page and
// a page past the end.
QByteArray Write(TrptPDFDocument& doc, const QString& name, int pages, QTemporaryDir& dir) {
  // The stream is local, so the document has to be finished before this function returns, and its
  // settings have to be made before the call.
  rtl::TBytesStream out;
  doc.Start(out);
  for (int i = 0; i < pages; ++i) {
    TrptPDFPageSetup setup;
    setup.Width = 400;
    setup.Height = 600;  // 450 points
    doc.StartPage(setup, i);
    if (i == 0) {
      // The blanks around this address are expected to be gone when it is read back.
      doc.AddURILink(QStringLiteral(" https://example.com/grain(1) "), Box(10, 440));
      doc.AddURILink(QString::fromUtf8("https://example.com/żyto"), Box(10, 400));
      doc.AddURILink(QStringLiteral("https://example.com/a)b"), Box(10, 360));
      // Target pages count from 0 and the height is given in pixels from the top: 200 x 0.75 = 150
      // points.
      doc.AddPageLink(2, 200, Box(10, 320));  // 450 - 150 points
      // The link itself is kept as an annotation with neither address nor target, which the script
      // reports as null.
      doc.AddPageLink(7, 0, Box(10, 280));
    }
    doc.FinishPage();
  }
  doc.Finish();
  testsupport::WriteAll(dir.filePath(name), out.Bytes());
  return out.Bytes();
}

// Each entry holds a title, a zero-based report page, a height and its children. "Its child"
// points at an existing page on purpose: it has to vanish with its parent, whose page 9 is past
// the end. The script reads back titles and pages, not heights.
std::vector<TrptPDFOutlineItem> ReportOutline() {
  return {{QStringLiteral("Wheat"), 0, 0, {}},
          {QStringLiteral("Rye (winter)"),
           1,
           40,
           {{QString::fromUtf8("Żyto \\ probe 2"), 2, 400, {}},
            {QStringLiteral("Past the end"), 9, 0, {{QStringLiteral("Its child"), 1, 0, {}}}}}},
          {QStringLiteral("Barley"), 2, 0, {}}};
}

TEST(PdfLinks, OutlineAndLinksReadBack) {
  QTemporaryDir dir;
  TrptPDFDocument doc;
  doc.Outline = true;
  doc.OutlineItems = ReportOutline();
  Write(doc, "links.pdf", 3, dir);
  const QString path = dir.filePath("links.pdf");
  const auto check = RunTool("qpdf", {"--check", path});
  EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();

  const QJsonObject read = ReadLinks(path);
  EXPECT_EQ(read["mode"].toString(), "/UseOutlines");
  // An entry past the last page is left out with its children.
  const QJsonValue outline = Json(R"js([["Wheat", 0, []],
      ["Rye (winter)", 1, [["Żyto \\ probe 2", 2, []]]], ["Barley", 2, []]])js");
  EXPECT_EQ(read["outline"], outline)
      << QJsonDocument(read["outline"].toArray()).toJson().toStdString();
  const QJsonValue links = Json(R"js([[0, "https://example.com/grain(1)"],
      [0, "https://example.com/%C5%BCyto"], [0, "https://example.com/a)b"],
      [0, 2, 300], [0, null]])js");
  EXPECT_EQ(read["links"], links) << QJsonDocument(read["links"].toArray()).toJson().toStdString();
}

// Exporting report pages 2 and 3 only: bookmarks and links find those
// pages among the written ones; others are dropped or lose their target.
TEST(PdfLinks, PageRangeMapsTargetsToTheExportedPages) {
  QTemporaryDir dir;
  TrptPDFDocument doc;
  doc.Outline = true;
  doc.OutlineItems = ReportOutline();
  // PageList counts from 1 while link and bookmark targets count from 0. With pages 2 and 3
  // written, target 1 becomes page 0 and target 2 becomes page 1; "Wheat" on target 0 is dropped.
  doc.PageList = {2, 3};
  Write(doc, "range.pdf", 2, dir);
  const QJsonObject read = ReadLinks(dir.filePath("range.pdf"));
  const QJsonValue outline =
      Json(R"js([["Rye (winter)", 0, [["Żyto \\ probe 2", 1, []]]], ["Barley", 1, []]])js");
  EXPECT_EQ(read["outline"], outline)
      << QJsonDocument(read["outline"].toArray()).toJson().toStdString();
  const QJsonArray links = read["links"].toArray();
  ASSERT_EQ(links.size(), 5);
  EXPECT_EQ(links[3], Json("[0, 1, 300]")) << "report page 3 is the second exported page";
}

TEST(PdfLinks, OutlineWithoutExportedTargetsWritesNoBookmarks) {
  QTemporaryDir dir;
  TrptPDFDocument doc;
  doc.Outline = true;
  doc.OutlineItems = {{QStringLiteral("Later"), 5, 0, {}}};
  const QByteArray bytes = Write(doc, "none.pdf", 1, dir);
  // The page mode follows the Outline option alone, while the outline object is left out when no
  // entry has a page to point at.
  EXPECT_FALSE(bytes.contains("/Outlines"));
  EXPECT_TRUE(bytes.contains("/PageMode /UseOutlines"));
  EXPECT_TRUE(ReadLinks(dir.filePath("none.pdf"))["outline"].toArray().isEmpty());
}

// In an encrypted document the addresses are encrypted with their link's
// key, the hex-written one included; a reader with the password gets them
// back as written.
TEST(PdfLinks, AddressesOfAnEncryptedDocument) {
  QTemporaryDir dir;
  TrptPDFDocument doc;
  doc.UserPassword = "grain";
  Write(doc, "encrypted.pdf", 3, dir);
  const QString path = dir.filePath("encrypted.pdf");
  EXPECT_EQ(RunTool("qpdf", {"--password=grain", "--check", path}).exitCode, 0);
  // Only annotations with an action are listed, so the two page links stay out of the result.
  const char* const script = R"py(
import json, sys, pikepdf
pdf = pikepdf.open(sys.argv[1], password='grain')
print(json.dumps([bytes(a.A.URI).decode('latin-1') for a in pdf.pages[0].Annots if '/A' in a]))
)py";
  const auto read = RunTool(testsupport::SystemPython(), {"-c", script, path});
  ASSERT_EQ(read.exitCode, 0) << read.out.toStdString();
  const QJsonValue uris = Json(R"js(["https://example.com/grain(1)",
      "https://example.com/%C5%BCyto", "https://example.com/a)b"])js");
  EXPECT_EQ(QJsonValue(QJsonDocument::fromJson(read.out.toUtf8()).array()), uris)
      << read.out.toStdString();
}

TEST(PdfLinks, AddressesAsPdfStrings) {
  struct Row {
    const char* name;
    QString text;
    QByteArray written;
  };
  // "x(y" in hex is 78 28 79. A letter outside ASCII is first percent-escaped from its UTF-8
  // bytes: "ą" is C4 85, becomes %C4%85, and the hex string holds those six characters. ")(" has
  // as many opening as closing parentheses, but their order alone makes it unbalanced.
  const Row rows[] = {
      {"printable ASCII is a literal", QStringLiteral("http://a.b/c?d=1"), "(http://a.b/c?d=1)"},
      {"backslashes doubled", QStringLiteral("file:\\\\srv\\x"), "(file:\\\\\\\\srv\\\\x)"},
      {"balanced parentheses stay literal", QStringLiteral("x(y)"), "(x(y))"},
      {"unbalanced parenthesis as hex", QStringLiteral("x(y"), "<782879>"},
      {"closing before opening as hex", QStringLiteral(")("), "<2928>"},
      {"non-ASCII as hex of escaped UTF-8", QString::fromUtf8("ą"), "<254334253835>"},
  };
  for (const Row& row : rows) {
    rtl::RawByteString bytes;
    EXPECT_EQ(PDFURIString(row.text, bytes), row.written) << row.name;
  }
}

}  // namespace
}  // namespace rpt
