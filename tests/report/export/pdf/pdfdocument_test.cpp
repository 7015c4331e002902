#include "report/export/pdf/pdfdocument.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/graphics/canvas.h"
#include "platform/graphics/fontengine.h"
#include "platform/rtl/streams.h"
#include "report/export/pdf/pdffont.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/pdf/pdfrender.h"

namespace rpt {
namespace {

using testsupport::ReadAll;
using testsupport::RunTool;

// Fonts cannot be copied: tests hold them by pointer.
std::shared_ptr<gfx::TFont> Font(const QString& name, int size, gfx::TFontStyles style = {}) {
  auto font = std::make_shared<gfx::TFont>();
  font->SetName(name);
  font->SetSize(size);
  font->SetStyle(style);
  font->SetColor(gfx::clBlack);
  return font;
}

// One line of a test page: where its cell starts (pixels) and what it says.
struct TextLine {
  std::shared_ptr<gfx::TFont> font;
  int left, top;
  QString text;
};

const QString kLatin = QStringLiteral("Moisture 14.5% at 21 C");
const QString kPolish = QString::fromUtf8("Wilgotność ziarna: żółć, gęś, źdźbło");
const QString kGerman = QString::fromUtf8("Feuchtigkeit: Größe, Übermaß, Äpfel");
const QString kRussian = QString::fromUtf8("Влажность зерна: съешь же ещё");

// Writes `pages` through the document writer; each line's baseline is its
// top plus the font's ascent, as a canvas draws it.
QByteArray WritePdf(TrptPDFDocument& doc, const std::vector<TrptPDFPageSetup>& setups,
                    const std::vector<std::vector<TextLine>>& pages) {
  rtl::TBytesStream out;
  doc.Start(out);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    doc.StartPage(setups[p % setups.size()], int(p));
    for (const TextLine& line : pages[p]) {
      const int ascent = gfx::ScaledFont(*line.font)->Metrics().Ascent;
      doc.WriteText(*line.font, doc.PointX(line.left), doc.PointY(line.top + ascent), line.text,
                    false);
    }
    doc.FinishPage();
  }
  doc.Finish();
  return out.Bytes();
}

class PdfDocument : public ::testing::Test {
 protected:
  QString Save(const QByteArray& bytes, const QString& name) {
    const QString path = dir.filePath(name);
    testsupport::WriteAll(path, bytes);
    return path;
  }
  std::vector<std::vector<TextLine>> FourLanguages() {
    const auto arial = Font(QStringLiteral("Arial"), 12);
    const auto times = Font(QStringLiteral("Times New Roman"), 14, {gfx::fsBold});
    return {{{arial, 40, 40, kLatin}, {times, 40, 80, kPolish}},
            {{arial, 40, 40, kGerman}, {times, 40, 80, kRussian}, {arial, 40, 120, kPolish}}};
  }
  QTemporaryDir dir;
};

TrptPDFPageSetup A4(bool landscape) {
  TrptPDFPageSetup page;  // 210 x 297 mm at 96 pixels per inch
  page.Width = landscape ? 1122.52 : 793.7;
  page.Height = landscape ? 793.7 : 1122.52;
  return page;
}

TEST_F(PdfDocument, TextInFourLanguagesWithEmbeddedSubsets) {
  TrptPDFDocument doc;
  doc.EmbeddedFonts = true;
  doc.Title = QString::fromUtf8("Próba");
  const QString path = Save(WritePdf(doc, {A4(false), A4(true)}, FourLanguages()), "embedded.pdf");

  const auto check = RunTool("qpdf", {"--check", path});
  EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
  EXPECT_TRUE(check.out.contains("No syntax or stream encoding errors")) << check.out.toStdString();

  const auto info = RunTool("pdfinfo", {"-f", "1", "-l", "2", path});
  EXPECT_TRUE(info.out.contains(QRegularExpression("Page +1 size: +595\\.2\\d x 841\\.8\\d")))
      << info.out.toStdString();
  EXPECT_TRUE(info.out.contains(QRegularExpression("Page +2 size: +841\\.8\\d x 595\\.2\\d")))
      << info.out.toStdString();
  EXPECT_TRUE(info.out.contains(QString::fromUtf8("Próba")));
  EXPECT_TRUE(info.out.contains(QRegularExpression("Pages: +2")));

  // Both faces embedded as subsets with Unicode maps.
  const auto fonts = RunTool("pdffonts", {path});
  const QStringList rows = fonts.out.split('\n').filter("CID TrueType");
  ASSERT_EQ(rows.size(), 2) << fonts.out.toStdString();
  for (const QString& row : rows) {
    EXPECT_TRUE(row.contains(QRegularExpression("^[A-Z]{6}\\+Liberation"))) << row.toStdString();
    EXPECT_TRUE(row.contains(QRegularExpression("Identity-H +yes +yes +yes"))) << row.toStdString();
  }

  const auto text = RunTool("pdftotext", {"-enc", "UTF-8", path, "-"});
  const QStringList expected = {kLatin, kPolish, kGerman, kRussian, kPolish};
  qsizetype from = 0;
  for (const QString& line : expected) {
    const qsizetype at = text.out.indexOf(line, from);
    EXPECT_GE(at, 0) << "missing or out of order: " << line.toStdString() << "\n"
                     << text.out.toStdString();
    if (at >= 0) from = at + line.size();
  }
}

// A page whose content outgrows what is kept plain is deflated piece by
// piece as its objects are written: the stream reads back whole, with every
// line in order, plain and encrypted.
TEST_F(PdfDocument, LargePageContentIsDeflatedPieceByPiece) {
  constexpr int kLines = 40000;
  const auto arial = Font(QStringLiteral("Arial"), 8);
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    TrptPDFDocument doc;
    if (encrypted) doc.OwnerPassword = "owner";
    rtl::TBytesStream out;
    doc.Start(out);
    doc.StartPage(A4(false), 0);
    for (int i = 0; i < kLines; ++i) {
      doc.WriteText(*arial, doc.PointX(20 + i % 7 * 100), doc.PointY(40 + i / 7 % 90 * 11),
                    QStringLiteral("L%1").arg(i, 5, 10, QLatin1Char('0')), false);
      doc.PassOnContent();
    }
    doc.FinishPage();
    doc.Finish();
    const QString path = Save(out.Bytes(), encrypted ? "pieces-encrypted.pdf" : "pieces.pdf");
    const auto check = RunTool("qpdf", {"--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    const QString plain = dir.filePath("plain.pdf");
    ASSERT_EQ(RunTool("qpdf", {"--qdf", "--decrypt", path, plain}).exitCode, 0);
    const QByteArray content = ReadAll(plain);
    EXPECT_EQ(content.count("> Tj") + content.count("] TJ"), kLines);
  }
}

// One object's drawing written through the passing stream is passed on as
// it grows, megabytes of it, and a mark taken before it drops all of it, or
// keeps it, whether the page is deflated or not: the page stays sound and
// holds what was written before and after.
TEST_F(PdfDocument, ContentPassedOnAfterAMarkIsTakenBackWhole) {
  const auto line = [](rtl::TStream& stream, const char* text) {
    stream.WriteBuffer(text, rtl::Int64(std::strlen(text)));
  };
  for (const bool compressed : {true, false})
    for (const bool takeBack : {true, false}) {
      SCOPED_TRACE(std::string(compressed ? "deflated" : "plain") +
                   (takeBack ? ", taken back" : ", kept"));
      TrptPDFDocument doc;
      doc.Compressed = compressed;
      rtl::TBytesStream out;
      doc.Start(out);
      doc.StartPage(A4(false), 0);
      line(doc.OutStream(), "0 0 1 rg 10 10 20 20 re f\n");
      doc.MarkContent();
      constexpr int kSquares = 150000;  // about 4 MB of content
      for (int i = 0; i < kSquares; ++i) line(doc.PassingOutStream(), "1 0 0 rg 50 50 5 5 re f\n");
      if (takeBack)
        doc.TakeBackContent();
      else
        doc.KeepContent();
      line(doc.OutStream(), "0 1 0 rg 30 30 20 20 re f\n");
      doc.FinishPage();
      doc.Finish();
      const QString path = Save(out.Bytes(), QStringLiteral("marked.pdf"));
      const auto check = RunTool("qpdf", {"--check", path});
      EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
      const QString plain = dir.filePath("marked-plain.pdf");
      ASSERT_EQ(RunTool("qpdf", {"--qdf", path, plain}).exitCode, 0);
      const QByteArray content = ReadAll(plain);
      EXPECT_EQ(content.count("0 0 1 rg"), 1);
      EXPECT_EQ(content.count("1 0 0 rg"), takeBack ? 0 : kSquares);
      EXPECT_EQ(content.count("0 1 0 rg"), 1);
    }
}

// The fonts' glyph numbers mean nothing without their programs: they are
// embedded though the option says not to, and the page reads the same to a
// reader that has none of the document's fonts.
TEST_F(PdfDocument, FontsAreEmbeddedThoughNotAskedFor) {
  TrptPDFDocument doc;
  doc.Compressed = false;
  ASSERT_FALSE(doc.EmbeddedFonts);
  const QByteArray bytes = WritePdf(doc, {A4(false)}, FourLanguages());
  const QString path = Save(bytes, "unasked.pdf");
  EXPECT_EQ(RunTool("qpdf", {"--check", path}).exitCode, 0);
  EXPECT_TRUE(doc.FontsEmbedded());
  const auto fonts = RunTool("pdffonts", {path});
  const QStringList rows = fonts.out.split('\n').filter("CID TrueType");
  ASSERT_EQ(rows.size(), 2) << fonts.out.toStdString();
  for (const QString& row : rows)
    EXPECT_TRUE(row.contains(QRegularExpression("Identity-H +yes +yes +yes"))) << row.toStdString();

  const QImage here = testsupport::RenderFirstPage(path, "fonts_here");
  const QImage elsewhere = testsupport::RenderFirstPage(path, "fonts_elsewhere",
                                                        testsupport::OtherFontsOnly(dir.path()));
  ASSERT_FALSE(here.isNull());
  EXPECT_TRUE(here == elsewhere) << "the page looks different without the fonts";
  EXPECT_TRUE(RunTool("pdftotext", {"-enc", "UTF-8", path, "-"}).out.contains(kRussian));

  // The layout of the file: the page tree reserved first, fonts written at the end.
  EXPECT_TRUE(bytes.startsWith("%PDF-1.7\r\n%\xE2\xE3\xCF\xD3\r\n"));
  EXPECT_TRUE(bytes.contains("/Font << /F0 3 0 R /F1 4 0 R >>"));
  EXPECT_TRUE(bytes.contains("/Author (\xFE\xFF"));
  EXPECT_TRUE(bytes.endsWith("%%EOF\r\n"));
}

TEST_F(PdfDocument, EncryptedOutputOpensWithEitherPassword) {
  TrptPDFDocument doc;
  doc.UserPassword = "reader";
  doc.OwnerPassword = "owner";
  doc.EmbedFontsIfProtected = false;  // fonts are embedded all the same
  const QString path = Save(WritePdf(doc, {A4(false)}, FourLanguages()), "encrypted.pdf");
  EXPECT_TRUE(doc.FontsEmbedded());

  for (const char* password : {"reader", "owner"}) {
    const auto check = RunTool("qpdf", {QStringLiteral("--password=") + password, "--check", path});
    EXPECT_EQ(check.exitCode, 0) << password << ": " << check.out.toStdString();
    EXPECT_TRUE(check.out.contains("No syntax or stream encoding errors"));
    const QString flag = QLatin1String(password) == QLatin1String("owner") ? "-opw" : "-upw";
    const auto text = RunTool("pdftotext", {flag, password, "-enc", "UTF-8", path, "-"});
    EXPECT_TRUE(text.out.contains(kPolish)) << password << ": " << text.out.toStdString();
  }
  const auto show = RunTool("qpdf", {"--password=owner", "--show-encryption", path});
  EXPECT_TRUE(show.out.contains("R = 3")) << show.out.toStdString();
  EXPECT_NE(RunTool("pdftotext", {path, "-"}).exitCode, 0) << "no password, no text";
  EXPECT_NE(RunTool("pdftotext", {"-upw", "wrong", path, "-"}).exitCode, 0);
}

// Characters the font lacks are drawn in the fallback face; characters no
// face has show the missing-glyph box and extract as U+FFFD, never vanish.
TEST_F(PdfDocument, MissingGlyphsFallBackOrShowAReplacement) {
  TrptPDFDocument doc;
  doc.EmbeddedFonts = true;
  const auto arial = Font(QStringLiteral("Arial"), 12);
  const QString text = QString::fromUtf8("Pomiar ☺ ⚖ gotowy 漢 koniec");
  const QString path = Save(WritePdf(doc, {A4(false)}, {{{arial, 40, 40, text}}}), "fallback.pdf");
  EXPECT_EQ(RunTool("qpdf", {"--check", path}).exitCode, 0);
  const auto fonts = RunTool("pdffonts", {path});
  EXPECT_TRUE(fonts.out.contains("DejaVu Sans")) << fonts.out.toStdString();
  const QString out = RunTool("pdftotext", {"-enc", "UTF-8", path, "-"}).out;
  EXPECT_TRUE(out.contains(QString::fromUtf8("Pomiar ☺ ⚖ gotowy \uFFFD koniec")))
      << out.toStdString();
}

// A text all in its font is written as one piece in that font, whatever
// its script; a text with a character the font lacks is written in pieces;
// an empty text writes nothing. The width measured is the width written.
TEST_F(PdfDocument, TextIsWrittenInPiecesOnlyWhereTheFontLacksACharacter) {
  const auto arial = Font(QStringLiteral("Arial"), 12);
  const QString lacking = QString::fromUtf8("Pomiar \u2696 gotowy");  // the scales: DejaVu only
  const QString marked = QString::fromUtf8("\u0301e\u0301 x");        // marks stay with their piece
  const struct {
    QString text;
    int pieces;
  } cases[] = {{kRussian, 1}, {kPolish, 1}, {kLatin, 1}, {marked, 1}, {lacking, 3}, {QString(), 0}};
  for (const auto& c : cases) {
    TrptPDFDocument doc;
    doc.Compressed = false;
    rtl::TBytesStream out;
    doc.Start(out);
    doc.StartPage(A4(false), 0);
    const double measured = doc.TextWidth(*arial, c.text, false);
    const double written = doc.WriteText(*arial, 30, 700, c.text, false);
    EXPECT_DOUBLE_EQ(measured, written) << c.text.toStdString();
    doc.FinishPage();
    doc.Finish();
    const QByteArray bytes = out.Bytes();
    EXPECT_EQ(bytes.count("\r\nBT\r\n"), c.pieces) << c.text.toStdString();
    EXPECT_EQ(bytes.contains("/F1 "), c.pieces > 1) << c.text.toStdString();
  }
}

// A font file the subsetter rejects is referenced by name instead of embedded.
TEST_F(PdfDocument, DamagedFontIsReferencedNotEmbedded) {
  // A copy of a face under its own family name, its outlines damaged (which
  // breaks the table checksums); fontconfig still lists it.
  QByteArray face = ReadAll(gfx::ResolveFontFace(QStringLiteral("Liberation Sans")).File);
  ASSERT_GT(face.size(), 10000);
  const QByteArray from = QString::fromUtf8("Liberation").toUtf8();
  QByteArray utf16From, utf16To;
  for (char c : from) utf16From.append('\0').append(c);
  for (char c : QByteArray("Damagedfnt")) utf16To.append('\0').append(c);
  face.replace(utf16From, utf16To);
  face.replace(from, "Damagedfnt");
  const int glyf = face.indexOf("glyf");
  ASSERT_GT(glyf, 0);
  for (int i = 0; i < 64; ++i) face[20000 + i] = char(0x5A);
  const QString fontPath = Save(face, "damaged.ttf");
  ASSERT_TRUE(FcConfigAppFontAddFile(
      FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(fontPath.toUtf8().constData())));
  ASSERT_EQ(gfx::ResolveFontFace(QStringLiteral("Damagedfnt Sans")).File, fontPath);

  TrptPDFDocument doc;
  doc.EmbeddedFonts = true;
  const auto damaged = Font(QStringLiteral("Damagedfnt Sans"), 12);
  const auto arial = Font(QStringLiteral("Arial"), 12);
  const QString path =
      Save(WritePdf(doc, {A4(false)}, {{{damaged, 40, 40, kPolish}, {arial, 40, 80, kLatin}}}),
           "damaged.pdf");
  EXPECT_EQ(RunTool("qpdf", {"--check", path}).exitCode, 0);
  const QStringList rows = RunTool("pdffonts", {path}).out.split('\n').filter("CID TrueType");
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(
      rows.filter("Damagedfnt").value(0).contains(QRegularExpression("Identity-H +no +no +yes")))
      << rows.join('\n').toStdString();
  EXPECT_TRUE(
      rows.filter("Liberation").value(0).contains(QRegularExpression("Identity-H +yes +yes +yes")));
  EXPECT_TRUE(RunTool("pdftotext", {"-enc", "UTF-8", path, "-"}).out.contains(kPolish));
}

// Each embedded program states its own length (/Length1, what the stream
// holds once inflated) and its descriptor the capital height the program's
// own metrics give, scaled to 1000 units an em.
TEST_F(PdfDocument, EmbeddedProgramsStateTheirLengthAndCapHeight) {
  TrptPDFDocument doc;
  doc.EmbeddedFonts = true;
  const QString path = Save(WritePdf(doc, {A4(false)}, FourLanguages()), "programs.pdf");
  const char* const script = R"py(
import json, sys, pikepdf
pdf = pikepdf.open(sys.argv[1])
out = []
for n, obj in enumerate(pdf.objects):
    if isinstance(obj, pikepdf.Dictionary) and obj.get('/Type') == '/FontDescriptor':
        program = obj.FontFile2
        path = '%s.%d.ttf' % (sys.argv[1], n)
        open(path, 'wb').write(program.read_bytes())
        out.append([path, int(program.Length1), len(program.read_bytes()), int(obj.CapHeight),
                    int(obj.Ascent)])
print(json.dumps(out))
)py";
  const auto read = RunTool(testsupport::SystemPython(), {"-c", script, path});
  ASSERT_EQ(read.exitCode, 0) << read.out.toStdString();
  const QJsonArray fonts = QJsonDocument::fromJson(read.out.toUtf8()).array();
  ASSERT_EQ(fonts.size(), 2) << read.out.toStdString();
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const QJsonValue& value : fonts) {
    const QJsonArray font = value.toArray();
    EXPECT_EQ(font[1].toInt(), font[2].toInt())
        << "Length1 of " << font[0].toString().toStdString();
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, font[0].toString().toUtf8().constData(), 0, &face), 0);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    ASSERT_TRUE(os2 && os2->version >= 2);
    const int expected = int(std::lround(os2->sCapHeight * 1000.0 / face->units_per_EM));
    EXPECT_NEAR(font[3].toInt(), expected, 1) << font[0].toString().toStdString();
    EXPECT_LT(font[3].toInt(), font[4].toInt()) << "capitals stand below the ascent";
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
}

// The font programs go in deflated, as subsets of the glyphs the pages use,
// whether the content streams are deflated or not: a page of four languages
// carries a few kilobytes of each face rather than its whole program, and
// the page reads the same to a reader without the document's fonts.
TEST_F(PdfDocument, FontProgramsAreDeflatedSubsetsWhateverTheContentSetting) {
  const char* const script = R"py(
import json, sys, pikepdf
pdf = pikepdf.open(sys.argv[1])
out = []
for obj in pdf.objects:
    if isinstance(obj, pikepdf.Dictionary) and obj.get('/Type') == '/FontDescriptor':
        program = obj.FontFile2
        out.append([str(obj.FontName), str(program.get('/Filter')), int(program.Length1),
                    len(program.read_raw_bytes()), len(program.read_bytes())])
print(json.dumps(out))
)py";
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "content deflated" : "content as it is");
    TrptPDFDocument doc;
    doc.Compressed = compressed;
    const QString path = Save(WritePdf(doc, {A4(false)}, FourLanguages()),
                              compressed ? "deflated.pdf" : "plain.pdf");
    EXPECT_EQ(RunTool("qpdf", {"--check", path}).exitCode, 0);
    const auto read = RunTool(testsupport::SystemPython(), {"-c", script, path});
    ASSERT_EQ(read.exitCode, 0) << read.out.toStdString();
    const QJsonArray fonts = QJsonDocument::fromJson(read.out.toUtf8()).array();
    ASSERT_EQ(fonts.size(), 2) << read.out.toStdString();
    for (const QJsonValue& value : fonts) {
      const QJsonArray font = value.toArray();
      const std::string name = font[0].toString().toStdString();
      EXPECT_TRUE(font[0].toString().contains(QRegularExpression("^/[A-Z]{6}\\+Liberation")))
          << name;
      EXPECT_EQ(font[1].toString(), QStringLiteral("/FlateDecode")) << name;
      EXPECT_EQ(font[2].toInt(), font[4].toInt()) << name << ": Length1 is the inflated size";
      // The whole faces are about 400 KB, their layout tables alone 80 KB.
      EXPECT_LT(font[4].toInt(), 60000) << name;
      EXPECT_LT(font[3].toInt(), 20000) << name;
    }
    const QImage here = testsupport::RenderFirstPage(path, "subset_here");
    const QImage elsewhere = testsupport::RenderFirstPage(path, "subset_elsewhere",
                                                          testsupport::OtherFontsOnly(dir.path()));
    ASSERT_FALSE(here.isNull());
    EXPECT_TRUE(here == elsewhere) << "the page looks different without the fonts";
    const QString text = RunTool("pdftotext", {"-enc", "UTF-8", path, "-"}).out;
    for (const QString& line : {kLatin, kPolish, kRussian})
      EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
  }
}

// The page rendered by poppler against the same lines drawn on a bitmap:
// the text stands in the same place at the same size.
TEST_F(PdfDocument, RenderedPageMatchesTheCanvasDrawing) {
  testsupport::GuiApp();
  const std::vector<std::vector<TextLine>> pages = FourLanguages();
  TrptPDFDocument doc;
  doc.EmbeddedFonts = true;
  TrptPDFPageSetup page;
  page.Width = 600;
  page.Height = 200;
  const QString path = Save(WritePdf(doc, {page}, {pages[1]}), "render.pdf");
  const QImage rendered = testsupport::RenderFirstPage(path, "text");

  gfx::TBitmap bitmap;
  testsupport::WhitePage(bitmap, 600, 200);
  gfx::TCanvas& canvas = *bitmap.Canvas();
  for (const TextLine& line : pages[1]) {
    canvas.Font()->Assign(line.font.get());
    canvas.TextOut(line.left, line.top, line.text);
  }
  const QImage drawn = testsupport::CanvasPicture(bitmap, "text");

  // Ink rows and columns of every line agree within two pixels; the end of
  // a line within 4% of its length, as the canvas draws whole-pixel
  // (hinted) advances and the PDF the exact ones.
  const auto inkBox = [](const QImage& image, int top, int bottom) {
    QRect box;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
  };
  ASSERT_EQ(rendered.size(), drawn.size());
  for (const TextLine& line : pages[1]) {
    const QRect a = inkBox(rendered, line.top, line.top + 38);
    const QRect b = inkBox(drawn, line.top, line.top + 38);
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NEAR(a.left(), b.left(), 2) << line.text.toStdString();
    EXPECT_NEAR(a.right(), b.right(), std::max(3.0, b.width() * 0.04)) << line.text.toStdString();
    EXPECT_NEAR(a.top(), b.top(), 2) << line.text.toStdString();
    EXPECT_NEAR(a.bottom(), b.bottom(), 2) << line.text.toStdString();
  }
}

}  // namespace
}  // namespace rpt
