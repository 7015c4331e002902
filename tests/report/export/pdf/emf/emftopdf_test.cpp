// Metafiles translated into PDF page content: whole drawings recorded by the
// metafile canvas, written into a document and rendered by poppler against
// the same metafile played on a bitmap; and records built byte by byte
// where the operators written for one record matter.
#include "report/export/pdf/emf/emftopdf.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "platform/graphics/canvas.h"
#include "platform/graphics/emf.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/streams.h"
#include "report/export/pdf/pdfdocument.h"
#include "report/export/pdf/pdfobjects.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/pdf/emf/emftestrecords.h"
#include "tests/report/export/pdf/pdfrender.h"

namespace rpt {
namespace {

namespace emf = gfx::emf;
using testsupport::RunTool;

// ------------------------------------------------------------ whole files --

// A drawing with paths, text and bitmaps, as report objects and the chart
// draw into metafiles.
void DrawSample(gfx::TCanvas& c) {
  c.Pen()->SetColor(gfx::clNavy);
  // The red part is the low byte, so this is red 255, green 224, blue 128.
  c.Brush()->SetColor(gfx::TColor(0x80E0FF));
  c.Rectangle(10, 10, 150, 90);
  c.Brush()->SetColor(gfx::clRed);
  c.Ellipse(170, 10, 290, 90);
  c.Brush()->SetColor(gfx::clGreen);
  c.RoundRect(300, 10, 390, 90, 24, 24);
  // Dashes are drawn before the pen is widened to 2 below, because GDI draws a simple dashed pen
  // wider than one pixel as a solid line.
  c.Pen()->SetStyle(gfx::psDash);
  c.Pen()->SetColor(gfx::clBlack);
  c.MoveTo(10, 110);
  c.LineTo(380, 110);
  c.Pen()->SetStyle(gfx::psSolid);
  c.Pen()->SetColor(gfx::clMaroon);
  c.Pen()->SetWidth(2);
  c.Polyline(
      {gfx::Point(10, 190), gfx::Point(60, 130), gfx::Point(110, 170), gfx::Point(160, 125)});
  c.Brush()->SetColor(gfx::clYellow);
  c.Polygon({gfx::Point(180, 190), gfx::Point(230, 125), gfx::Point(280, 190)});
  // Text, level and turned, clipped to a box.
  c.Brush()->SetStyle(gfx::bsClear);
  c.Font()->SetName(QStringLiteral("Arial"));
  c.Font()->SetSize(14);
  c.Font()->SetColor(gfx::clBlack);
  c.TextOut(20, 30, QStringLiteral("Moisture 14.2 %"));
  c.Font()->SetStyle({gfx::fsBold});
  c.Font()->SetColor(gfx::clBlue);
  // The box ends at x = 120, before the string does, so the translation must carry the clip as
  // well as the text.
  c.TextRect(gfx::TRect{20, 55, 120, 80}, 20, 55, QStringLiteral("Wheat sample clipped here"));
  c.Font()->SetStyle({});
  // Orientation counts tenths of a degree: 900 is a quarter turn, and the text runs upwards from
  // its point. It is set back to 0 afterwards.
  c.Font()->SetOrientation(900);
  c.Font()->SetColor(gfx::clPurple);
  c.TextOut(300, 195, QStringLiteral("Up"));
  c.Font()->SetOrientation(0);
  // A bitmap stretched to twice its size.
  gfx::TBitmap bitmap;
  bitmap.SetSize(30, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      bitmap.Canvas()->SetPixel(x, y, gfx::TColor((x * 8) | (y * 12) << 8 | 0x400000));
  c.StretchDraw(gfx::TRect{320, 130, 380, 170}, &bitmap);
}

class EmfToPdfPage : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::GuiApp(); }

  // The metafile played into a page of w x h pixels, filling the page.
  QImage Translate(const gfx::TMetafile& metafile, int w, int h, const char* name,
                   bool transparency = false) {
    rtl::TBytesStream out;
    TrptPDFDocument doc;
    // The order matters: the translator writes into the page's content stream, so it has to play
    // between StartPage and FinishPage, and the bytes in out are a whole document only after
    // Finish.
    doc.Start(out);
    TrptPDFPageSetup page;
    page.Width = w;
    page.Height = h;
    doc.StartPage(page, 0);
    rtl::TMemoryStream in;
    metafile.SaveToStream(in);
    in.SetPosition(0);
    // The corners go through PointX and PointY because PDF measures in points with y growing
    // upwards: the pixel row 0 becomes the larger y.
    const TrptPDFRect rect{doc.PointX(0), doc.PointY(0), doc.PointX(w), doc.PointY(h)};
    TEMFtoPDFExport translator(&in, &doc.OutStream(), rect, &doc.Objects());
    translator.SetTransparency(transparency);
    translator.PlayMetaFile();
    doc.FinishPage();
    doc.Finish();
    const QString path = dir.filePath(QLatin1String(name) + ".pdf");
    testsupport::WriteAll(path, out.Bytes());
    // Exit code 0 means that qpdf found neither errors nor warnings. A failure is only noted and
    // the page still rendered, since a function that returns a value cannot use ASSERT.
    const testsupport::ToolResult check = RunTool("qpdf", {"--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    // Kept so that a test can run further tools on the same file after Translate returns.
    Path = path;
    return testsupport::RenderFirstPage(path, QLatin1String(name));
  }

  // The reference picture: the same metafile played straight onto a white bitmap of the same size,
  // without any PDF in between.
  static QImage Played(const gfx::TMetafile& metafile, int w, int h, const char* name) {
    gfx::TBitmap bitmap;
    testsupport::WhitePage(bitmap, w, h);
    gfx::PlayMetafile(metafile, *bitmap.Canvas(), gfx::TRect{0, 0, w, h});
    return testsupport::CanvasPicture(bitmap, QLatin1String(name));
  }

  // The directory is removed together with the fixture, so Path is good only within the test that
  // wrote it.
  QTemporaryDir dir;
  QString Path;
};

TEST_F(EmfToPdfPage, PathsTextAndBitmapsRenderAsTheMetafilePlays) {
  gfx::TMetafile metafile;
  metafile.SetWidth(400);
  metafile.SetHeight(200);
  {
    // The inner braces end the canvas before the metafile is used; the recording is closed by the
    // canvas's destructor.
    gfx::TMetafileCanvas canvas(&metafile);
    DrawSample(canvas);
  }
  const QImage rendered = Translate(metafile, 400, 200, "emf_sample");
  const QImage played = Played(metafile, 400, 200, "emf_sample");
  ASSERT_EQ(rendered.size(), played.size());
  // Each rectangle leaves a few pixels around its shape, so a shifted or swollen outline counts
  // too. The 10 to 150 box, for example, is compared from 4 to 156.
  struct Region {
    const char* Name;
    QRect Rect;
    double Distance;
  } regions[] = {
      {"framed rectangle with text", QRect(4, 4, 152, 92), 8},
      {"ellipse", QRect(164, 4, 132, 92), 8},
      {"rounded rectangle and turned text", QRect(296, 4, 100, 196), 8},
      // The PDF dashes keep their own rhythm: as long as the gaps.
      {"dashed line", QRect(4, 104, 380, 12), 12},
      {"polyline and polygon", QRect(4, 120, 288, 76), 8},
      {"bitmap", QRect(316, 126, 68, 48), 8},
  };
  // Regions are measured one by one, so that a small shape gone missing is not averaged away by
  // the rest of the page.
  for (const Region& r : regions) {
    SCOPED_TRACE(r.Name);
    EXPECT_LT(testsupport::ToneDistance(rendered, played, r.Rect), r.Distance);
  }
  // The text is real text, and the bitmap one image.
  const QString text = RunTool("pdftotext", {"-enc", "UTF-8", Path, "-"}).out;
  EXPECT_TRUE(text.contains(QStringLiteral("Moisture 14.2 %"))) << text.toStdString();
  // The list has one row an image, and the filter drops its heading lines.
  const QStringList images = RunTool("pdfimages", {"-list", Path}).out.split('\n').filter("image");
  EXPECT_EQ(images.size(), 1);
}

TEST_F(EmfToPdfPage, PicturesWithAlphaAndClipsSavedAndRestored) {
  gfx::TMetafile metafile;
  metafile.SetWidth(200);
  metafile.SetHeight(100);
  {
    gfx::TMetafileCanvas c(&metafile);
    c.Brush()->SetColor(gfx::clSilver);
    c.FillRect(gfx::TRect{0, 0, 200, 100});
    QImage dot(40, 40, QImage::Format_ARGB32);
    dot.fill(Qt::transparent);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        if ((x - 20) * (x - 20) + (y - 20) * (y - 20) < 300)
          dot.setPixel(x, y, qRgba(200, 0, 0, 255));
    gfx::TPngImage png;
    png.FromImage(dot);
    c.Draw(10, 10, &png);
    // A clip that holds while a saved state is in force, and is gone after it.
    const int saved = c.SaveDC();
    c.SetClipRect(gfx::TRect{100, 20, 140, 60});
    c.Brush()->SetColor(gfx::clBlue);
    // The fill runs from 80 to 160 but the clip only from 100 to 140. That leaves x = 90 silver
    // and makes x = 120 blue, which the pixel checks below use.
    c.FillRect(gfx::TRect{80, 0, 160, 100});
    c.RestoreDC(saved);
    c.Brush()->SetColor(gfx::clGreen);
    // Lies wholly outside the earlier clip, so it shows only if the restore really lifted it.
    c.FillRect(gfx::TRect{170, 70, 195, 95});
  }
  const QImage rendered = Translate(metafile, 200, 100, "emf_alpha_clip", true);
  const QImage played = Played(metafile, 200, 100, "emf_alpha_clip");
  ASSERT_EQ(rendered.size(), played.size());
  EXPECT_LT(testsupport::ToneDistance(rendered, played, QRect(0, 0, 200, 100)), 6);
  // Exact colours from the middle of flat areas, where no smoothed edge can reach; the tone
  // distance above could hide a small wrong patch.
  EXPECT_EQ(QColor(rendered.pixel(120, 40)), QColor(Qt::blue));
  EXPECT_EQ(QColor(rendered.pixel(90, 40)), QColor(gfx::TColor(gfx::clSilver)));
  EXPECT_EQ(QColor(rendered.pixel(182, 82)), QColor(0, 128, 0));
}

// ------------------------------------------------------- records one by one --

using emftest::Rec;

// Copies the bits of the number instead of converting its value, as a record stores singles in
// 32-bit words: 0 gives 0 and 1.0 gives 0x3F800000.
std::uint32_t F(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// A header of a 96 x 96 pixel picture (1920 x 1440 pixels on 508 x 381 mm:
// 25.4 mm are 96 pixels); `mm` 0 makes a header that would divide by zero.
QByteArray Header(std::int32_t mm = 508) {
  QByteArray h =
      Rec(emf::EMR_HEADER,
          {0, 0, 96, 96, 0, 0, 2540, 2540, emf::ENHMETA_SIGNATURE, 0x10000,
           0, 0, 8,  0,  0, 0, 1920, 1440, std::uint32_t(mm),      std::uint32_t(mm * 381 / 508)});
  return h;
}

QByteArray Eof() { return Rec(emf::EMR_EOF, {0, 16, 20}); }

// Handles in these tests stay below the 8 that the header announces.
QByteArray Pen(std::uint32_t handle, std::uint32_t style, std::uint32_t width,
               std::uint32_t color) {
  return Rec(emf::EMR_CREATEPEN, {handle, style, width, 0, color});
}
QByteArray Brush(std::uint32_t handle, std::uint32_t style, std::uint32_t color) {
  return Rec(emf::EMR_CREATEBRUSHINDIRECT, {handle, style, color, 0});
}
QByteArray Select(std::uint32_t handle) { return Rec(emf::EMR_SELECTOBJECT, {handle}); }
// The casts keep negative coordinates as their two's complement bits, the way the record stores
// them.
QByteArray Box(std::uint32_t type, int l, int t, int r, int b) {
  return Rec(type, {std::uint32_t(l), std::uint32_t(t), std::uint32_t(r), std::uint32_t(b)});
}

// A text record: reference point, string and advances.
QByteArray TextRec(int x, int y, const QString& s, int advance, std::uint32_t options = 0) {
  const int n = int(s.size());
  // The advances start at the next multiple of 4 behind the string: three characters take 6 bytes,
  // rounded up to 8, so offDx is 84; an empty string leaves it at 76.
  const int offString = 76, offDx = offString + ((2 * n + 3) & ~3);
  QByteArray b = Rec(emf::EMR_EXTTEXTOUTW, {}, offDx + 4 * n - 8);
  auto* p = reinterpret_cast<std::uint8_t*>(b.data());
  emf::PutU32(p + 24, 1);
  emf::PutU32(p + 36, std::uint32_t(x));
  emf::PutU32(p + 40, std::uint32_t(y));
  emf::PutU32(p + 44, std::uint32_t(n));
  emf::PutU32(p + 48, std::uint32_t(offString));
  emf::PutU32(p + 52, options);
  emf::PutU32(p + 72, std::uint32_t(offDx));
  for (int i = 0; i < n; ++i) {
    emf::PutU16(p + offString + 2 * i, s.at(i).unicode());
    emf::PutU32(p + offDx + 4 * i, std::uint32_t(advance));
  }
  return b;
}

// A font record of Arial `height` pixels high (negative: the cell height).
QByteArray Font(std::uint32_t handle, int height) {
  // The height is written negated: GDI reads a negative one as the em height and a positive one as
  // the cell height. The 16 bytes taken off are type, size, handle and height, which the words
  // already fill.
  QByteArray b = Rec(emf::EMR_EXTCREATEFONTINDIRECTW, {handle, std::uint32_t(-height)},
                     int(emf::FontRecordSize) - 16);
  auto* p = reinterpret_cast<std::uint8_t*>(b.data());
  emf::PutU32(p + 28, 400);
  const QString face = QStringLiteral("Arial");
  // The name needs no terminator of its own, because the bytes behind it are zero from Rec.
  for (int i = 0; i < face.size(); ++i) emf::PutU16(p + 40 + 2 * i, face.at(i).unicode());
  return b;
}

// A 2 x 2 bitmap drawn by StretchDIBits into (x, y, 20, 20).
QByteArray DIBits(int x, int y) {
  // 80 bytes of fixed fields, a 40-byte info header at 80 and 16 bytes of pixels at 120, less the
  // 8 that Rec adds.
  QByteArray b = Rec(emf::EMR_STRETCHDIBITS, {}, 80 + 40 + 16 - 8);
  auto* p = reinterpret_cast<std::uint8_t*>(b.data());
  emf::PutU32(p + 24, std::uint32_t(x));
  emf::PutU32(p + 28, std::uint32_t(y));
  emf::PutU32(p + 40, 2);
  emf::PutU32(p + 44, 2);
  emf::PutU32(p + 48, 80);
  emf::PutU32(p + 52, 40);
  emf::PutU32(p + 56, 120);
  emf::PutU32(p + 60, 16);
  emf::PutU32(p + 68, emf::SRCCOPY);
  emf::PutU32(p + 72, 20);
  emf::PutU32(p + 76, 20);
  emf::PutU32(p + 80, 40);  // the info header: size, width, height, planes, bits
  emf::PutU32(p + 84, 2);
  emf::PutU32(p + 88, 2);
  emf::PutU16(p + 92, 1);
  emf::PutU16(p + 94, 32);
  // Shifting by 0, 4, 8 and 12 bits gives four different pixels.
  for (int i = 0; i < 4; ++i) emf::PutU32(p + 120 + 4 * i, 0x00FF8000u >> (4 * i));
  return b;
}

struct TTranslation {
  QStringList Lines;
  int Images = 0;
};

// The content lines written for the records, into a target of `size` points
// square (96 pixels into 48 points: half a point a pixel).
TTranslation Translate(const QByteArray& records, double size = 48) {
  testsupport::GuiApp();
  // Three streams keep the output apart: the translator's operators go to out, while the objects
  // helper is given file, so Lines holds page content alone.
  rtl::TMemoryStream in, out, file;
  const QByteArray all = Header() + records + Eof();
  in.WriteBuffer(all.constData(), all.size());
  in.SetPosition(0);
  TPDFObjectsHelper objects;
  objects.FpdfStream = &file;
  // Left 0, top size, right size, bottom 0: y is turned over, and at 48 points pixel row 10 lands
  // at 48 - 5 = 43.
  TEMFtoPDFExport translator(&in, &out, TrptPDFRect{0, size, size, 0}, &objects);
  translator.PlayMetaFile();
  TTranslation t;
  // The stream's bytes have no terminator, so the length is passed along.
  t.Lines = QString::fromLatin1(reinterpret_cast<const char*>(out.Memory()), int(out.Size()))
                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  t.Images = objects.XObjectCount();
  return t;
}

// Compares whole lines, so counting "q" is not misled by lines that merely contain the letter.
int Count(const QStringList& lines, const QString& line) { return int(lines.count(line)); }

TEST(EmfToPdf, RecordsWriteTheirOperators) {
  // The null pen leaves only the fill, so a rectangle ends in f* with no stroke. 0x0000FF has red
  // in its low byte and is written as 1 0 0 rg.
  const QByteArray nullPenSolidBrush =
      Pen(1, emf::PS_NULL, 1, 0) + Select(1) + Brush(2, emf::BS_SOLID, 0x0000FF) + Select(2);
  // The numbers follow from half a point a pixel. The box 10, 10, 30, 20 is 5 from the left, 10 by
  // 5 points, with its lower edge at 48 - 10 = 38. The centred text is 40 pixels or 20 points
  // long, so it starts at 24 - 10 = 14, on the baseline 48 - 20 = 28. The cell of 20 pixels leaves
  // an em of 17, written as 8.5.
  struct Case {
    const char* Name;
    QByteArray Records;
    QStringList Expected;  // these lines, one after the other
  } cases[] = {
      {"a filled rectangle writes its colour before its path",
       nullPenSolidBrush + Box(emf::EMR_RECTANGLE, 10, 10, 30, 20),
       {"q", "1 0 0 rg", "5 38 10 5 re", "f*", "Q"}},
      {"a dashed pen half a point wide dashes by three points",
       Pen(1, emf::PS_DASH, 1, 0) + Select(1) + Rec(emf::EMR_MOVETOEX, {0, 0}) +
           Rec(emf::EMR_LINETO, {40, 0}),
       {"[3] 0 d", "0 0 0 RG", "0.5 w"}},
      {"each line starts where the last one ended",
       Rec(emf::EMR_MOVETOEX, {10, 10}) + Rec(emf::EMR_LINETO, {20, 10}) +
           Rec(emf::EMR_LINETO, {20, 20}),
       {"10 43 m", "10 38 l", "S", "Q"}},
      {"a pie is filled and stroked without closing twice",
       Rec(emf::EMR_PIE, {0, 0, 40, 40, 40, 20, 20, 0}),
       {"h", "B*", "Q"}},
      {"an empty text writes only its state",
       Rec(emf::EMR_SETBKMODE, {emf::TRANSPARENT}) + TextRec(10, 10, QString(), 0),
       {"q", "Q"}},
      {"a centred text starts half its length to the left on its baseline",
       Font(1, 20) + Select(1) + Rec(emf::EMR_SETTEXTALIGN, {emf::TA_CENTER | emf::TA_BASELINE}) +
           TextRec(48, 40, QStringLiteral("AAAA"), 10),
       {"[] 0 d", "0 0 0 rg", "14 28 Td"}},
      {"a font is written at the size it was drawn, not rounded to whole points",
       Font(1, 13) + Select(1) + TextRec(10, 10, QStringLiteral("A"), 5),
       {"BT", "/F0 6.5 Tf"}},
      {"a cell height is written at the em the face leaves of it",
       Font(1, -20) + Select(1) + TextRec(10, 10, QStringLiteral("A"), 5),
       {"BT", "/F0 8.5 Tf"}},
      {"a run is one text operation, its glyphs moved to the drawn advances, in a span that "
       "reads as its characters",
       Font(1, 20) + Select(1) + TextRec(10, 10, QStringLiteral("AAAA"), 10),
       {"5 33.8 Td", "/Span <</ActualText <FEFF0041004100410041>>> BDC",
        "[<0024>167<0024>167<0024>167<0024>] TJ", "EMC", "ET"}},
      {"a single character needs no span",
       Font(1, 20) + Select(1) + TextRec(10, 10, QStringLiteral("A"), 10),
       {"5 33.8 Td", "[<0024>] TJ", "ET"}},
  };
  // The 167 in the glyph run is a correction in thousandths of the font size: an Arial A is 667
  // wide, the drawn advance is 5 points at a size of 10, or 500, and TJ subtracts the difference
  // of 167. The pie expects B* because h has already closed the path, which b* would do again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QStringList lines = Translate(c.Records).Lines;
    const QString all = lines.join(QLatin1Char('\n'));
    // Joining with line breaks makes the expected lines match only when they follow one another
    // directly and in this order.
    EXPECT_TRUE(all.contains(c.Expected.join(QLatin1Char('\n')))) << all.toStdString();
    // Holds for every case: a q without its Q would carry this drawing's state over into whatever
    // the page draws next.
    EXPECT_EQ(lines.count(QStringLiteral("q")), lines.count(QStringLiteral("Q")))
        << all.toStdString();
  }
}

TEST(EmfToPdf, StatesBalanceAndImagesAreShared) {
  // A saved state never restored is closed at the end; restores beyond the
  // saved states write nothing.
  const TTranslation saved =
      Translate(Rec(emf::EMR_SAVEDC, {}) + Rec(emf::EMR_SAVEDC, {}) +
                Rec(emf::EMR_RESTOREDC, {std::uint32_t(-5)}) + Rec(emf::EMR_SAVEDC, {}));
  // Three saved states and the pair around the whole drawing make four. The restore by -5 closes
  // the two states open at that point, and the last save is closed at the end.
  EXPECT_EQ(Count(saved.Lines, "q"), 4);
  EXPECT_EQ(Count(saved.Lines, "Q"), 4);
  EXPECT_EQ(saved.Lines.first(), "q");
  EXPECT_EQ(saved.Lines.last(), "Q");

  // The same bitmap twice is one image object drawn twice.
  const TTranslation images = Translate(DIBits(0, 0) + DIBits(40, 40));
  EXPECT_EQ(images.Images, 1);
  EXPECT_EQ(Count(images.Lines, "/Im0 Do"), 2);
  // 20 pixels are 10 points, and the picture at the top has its lower edge at 48 - 10 = 38.
  EXPECT_TRUE(images.Lines.contains("10 0 0 10 0 38 cm")) << images.Lines.join('\n').toStdString();
}

// Records that would divide by zero or draw with absurd sizes.
TEST(EmfToPdf, AbsurdRecordsStayWithinBounds) {
  struct Case {
    const char* Name;
    QByteArray Records;
    // The most curve operators the records may write: up to 6 for the full turn, 4 for the rounded
    // corners, none where only lines, text or nothing can come out. An arc followed through all
    // its turns would go far past this.
    int MaxCurves;
  } cases[] = {
      {"an arc swept a thousand million degrees is one turn",
       Rec(emf::EMR_ANGLEARC, {20, 20, 10, F(0), F(1e9f)}), 6},
      {"an arc of no number sweeps nothing", Rec(emf::EMR_ANGLEARC, {20, 20, 10, F(0), 0x7FC00000}),
       0},
      {"a coordinate far beyond the page is held at the PDF limit",
       Box(emf::EMR_RECTANGLE, -2000000000, 0, 2000000000, 10), 0},
      {"a pen a thousand million pixels wide is held at the PDF limit",
       Pen(1, emf::PS_DASH, 1000000000, 0) + Select(1) + Box(emf::EMR_RECTANGLE, 0, 0, 10, 10), 0},
      {"a font a thousand million pixels high is written at a size a page shows",
       Font(1, 1000000000) + Select(1) + TextRec(10, 10, QStringLiteral("Rye"), 5), 0},
      {"advances of two thousand million pixels either way keep the glyphs on the page",
       Font(1, 20) + Select(1) + TextRec(10, 10, QStringLiteral("Rye"), 2000000000) +
           TextRec(10, 10, QStringLiteral("Oat"), -2000000000),
       0},
      {"corners larger than the box are held at half the box",
       Rec(emf::EMR_ROUNDRECT, {0, 0, 20, 20, 100000, 100000}), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QStringList lines = Translate(c.Records).Lines;
    const QString all = lines.join(QLatin1Char('\n'));
    // A curve is a line that ends with the operator c.
    EXPECT_LE(int(lines.filter(QRegularExpression(QStringLiteral(" c$"))).size()), c.MaxCurves)
        << all.toStdString();
    for (const QString& line : lines)
      for (const QString& word : line.split(QLatin1Char(' '))) {
        bool number = false;
        const double v = word.toDouble(&number);
        // Words that do not parse as a number, such as operators and glyph strings, are skipped.
        if (number) {
          EXPECT_LE(std::fabs(v), 32767) << line.toStdString();
        }
      }
    EXPECT_FALSE(all.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("inf"), Qt::CaseInsensitive)) << all.toStdString();
  }

  // A header whose millimetre size is zero keeps three quarters of a point a pixel.
  testsupport::GuiApp();
  // Set up by hand, since Translate puts in the normal header and does not give access to the
  // translator, whose factor is checked here.
  rtl::TMemoryStream in, out;
  const QByteArray all = Header(0) + Box(emf::EMR_RECTANGLE, 0, 0, 10, 10) + Eof();
  in.WriteBuffer(all.constData(), all.size());
  in.SetPosition(0);
  TPDFObjectsHelper objects;
  TEMFtoPDFExport translator(&in, &out, TrptPDFRect{0, 100, 100, 0}, &objects);
  translator.PlayMetaFile();
  // 72 points over 96 pixels. The check is on both axes because the height in millimetres is zero
  // as well.
  EXPECT_EQ(translator.EMFtoPDFFactor().X, 0.75L);
  EXPECT_EQ(translator.EMFtoPDFFactor().Y, 0.75L);
}

}  // namespace
}  // namespace rpt
