/*
 * Checks that memo text exported to PDF breaks, aligns and ends where the report's text layout
 * puts it. Memo builds the export description together with the font and lines it points to. One
 * test sends the same memos through ExportMemoText and, in DrawOnCanvas, through the layout, then
 * compares the bands of ink that InkBands finds in both pictures. The other reads word positions
 * back from the PDF, groups them with LinesIn and measures the line ends against the box. Both
 * finish the document and save its bytes before a tool reads them.
 */
#include "report/export/pdf/pdfmemo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

#include "platform/graphics/canvas.h"
#include "platform/rtl/stringlist.h"
#include "report/export/pdf/pdfdocument.h"
#include "report/model/drawtext.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/pdf/pdfrender.h"

namespace rpt {
namespace {

using testsupport::RunTool;
using testsupport::Word;

// Polish, German and Russian paragraphs, so that one memo needs accented Latin letters as well as
// Cyrillic. Each is too long for the 300-pixel box and has to wrap.
const QString kParagraphs = QString::fromUtf8(
    "Wilgotność ziarna pszenicy po suszeniu wynosi czternaście i pół procent, a temperatura "
    "dwadzieścia jeden stopni.\n"
    "Die Feuchtigkeit des Weizens beträgt nach dem Trocknen vierzehneinhalb Prozent bei "
    "einundzwanzig Grad.\n"
    "Влажность зерна пшеницы после сушки составляет четырнадцать с половиной процентов.");

// Keeps the font, the lines and the description in one object because the description stores
// pointers to the other two. A copied or moved Memo would still point into the object it came
// from, so instances stay where they were built: as locals or behind a unique_ptr.
struct Memo {
  Memo(double left, double top, double width, double height, TrptHAlign align,
       const QString& text) {
    font.SetName(QStringLiteral("Arial"));
    font.SetSize(10);
    font.SetColor(gfx::clBlack);
    lines.SetText(text);
    m.AbsLeft = left;
    m.AbsTop = top;
    m.Width = width;
    m.Height = height;
    m.HAlign = align;
    m.Font = &font;
    m.Lines = &lines;
  }
  gfx::TFont font;
  rtl::TStringList lines;
  TrptPDFMemoText m;
};

// The same memo drawn by the text layout on a canvas.
void DrawOnCanvas(gfx::TCanvas& canvas, const TrptPDFMemoText& m) {
  TrptDrawText& layout = rptGlobalDrawText();
  // The layout is a shared object, so the lock is held from the first setting until the text is
  // drawn; the font, options and rectangle set here must still be in force at DrawText.
  TrptDrawTextLock lock(layout);
  layout.SetFont(*m.Font);
  layout.SetOptions(m.WordWrap, false, m.RTLReading, m.WordBreak, m.Clipped, m.Wysiwyg, 0);
  layout.SetGaps(m.ParagraphGap, m.CharSpacing, m.LineSpacing);
  const int left = int(m.AbsLeft + m.GapX), top = int(m.AbsTop + m.GapY);
  const gfx::TRect r{left, top, int(m.AbsLeft + m.Width - m.GapX + 1),
                     int(m.AbsTop + m.Height - m.GapY + 1)};
  layout.SetDimensions(1, 1, 1, r, r);
  layout.SetText(*m.Lines);
  layout.DrawText(canvas, m.HAlign, m.VAlign);
}

// Bands of rows holding ink inside a column range (a gap of one blank row,
// as under an accent, does not end a band), each with its ink's left and right.
struct Band {
  int top, bottom, left, right;
};
std::vector<Band> InkBands(const QImage& image, int x0, int x1) {
  std::vector<Band> bands;
  for (int y = 0; y < image.height(); ++y) {
    int l = -1, r = -1;
    for (int x = x0; x < x1; ++x)
      if (qGray(image.pixel(x, y)) < 140) {
        if (l < 0) l = x;
        r = x;
      }
    if (l < 0) continue;
    // Adjacent rows differ by 1 and a single blank row makes it 2, so both extend the band. Ink in
    // rows 10 and 12 is one band; ink in rows 10 and 13 makes two.
    if (bands.empty() || y - bands.back().bottom > 2) bands.push_back({y, y, l, r});
    Band& b = bands.back();
    b.bottom = y;
    b.left = std::min(b.left, l);
    b.right = std::max(b.right, r);
  }
  return bands;
}

TEST(PdfMemo, WrappedParagraphsMatchTheLayoutOnACanvas) {
  testsupport::GuiApp();
  QTemporaryDir dir;
  Memo justified(20, 20, 300, 260, haBlock, kParagraphs);
  Memo centred(340, 20, 200, 60, haCenter, QStringLiteral("Sample 17\nWheat"));
  Memo right(340, 100, 200, 60, haRight, QString::fromUtf8("Próbka nr 17"));

  TrptPDFDocument doc;
  // With the fonts in the file, the renderer need not pick substitutes, whose different glyphs
  // would shift the ink.
  doc.EmbeddedFonts = true;
  rtl::TBytesStream out;
  doc.Start(out);
  TrptPDFPageSetup page;
  page.Width = 560;
  page.Height = 300;
  doc.StartPage(page, 0);
  for (Memo* memo : {&justified, &centred, &right}) ExportMemoText(doc, memo->m);
  doc.FinishPage();
  doc.Finish();
  const QString path = dir.filePath("memo.pdf");
  testsupport::WriteAll(path, out.Bytes());
  EXPECT_EQ(RunTool("qpdf", {"--check", path}).exitCode, 0);

  // Every word comes back, in reading order.
  QString text = RunTool("pdftotext", {"-enc", "UTF-8", path, "-"}).out;
  // Line ends from wrapping and from paragraphs both become single spaces, and the expected text
  // is treated the same way, so only the words and their order count.
  text = text.simplified();
  EXPECT_TRUE(text.startsWith(QString(kParagraphs).replace('\n', ' ').simplified()))
      << text.toStdString();
  EXPECT_TRUE(text.contains("Sample 17 Wheat"));

  const QImage rendered = testsupport::RenderFirstPage(path, "memo");
  gfx::TBitmap bitmap;
  testsupport::WhitePage(bitmap, 560, 300);
  for (Memo* memo : {&justified, &centred, &right}) DrawOnCanvas(*bitmap.Canvas(), memo->m);
  const QImage drawn = testsupport::CanvasPicture(bitmap, "memo");
  ASSERT_EQ(rendered.size(), drawn.size());

  // The same lines (breaks, positions, alignment) within a pixel or two.
  for (const auto& [x0, x1] : {std::pair{0, 330}, std::pair{330, 560}}) {
    // Column 330 falls between the justified memo, which ends at 320, and the other two, which
    // begin at 340. Scanned together, lines standing side by side would merge into one band.
    const std::vector<Band> a = InkBands(rendered, x0, x1), b = InkBands(drawn, x0, x1);
    const auto show = [](const std::vector<Band>& bands) {
      std::string text;
      for (const Band& b : bands)
        text += std::to_string(b.top) + "-" + std::to_string(b.bottom) + ":" +
                std::to_string(b.left) + "-" + std::to_string(b.right) + " ";
      return text;
    };
    // The loop below indexes both lists by the size of the first, so a different number of lines
    // has to stop the test here.
    ASSERT_EQ(a.size(), b.size()) << "columns " << x0 << "-" << x1 << "\npdf:    " << show(a)
                                  << "\ncanvas: " << show(b);
    for (std::size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(a[i].top, b[i].top, 2);
      EXPECT_NEAR(a[i].bottom, b[i].bottom, 2);
      EXPECT_NEAR(a[i].left, b[i].left, 2);
      EXPECT_NEAR(a[i].right, b[i].right, 3);
    }
  }
}

// The words inside a rectangle (points), by line, top to bottom; each line's
// words left to right.
std::vector<std::vector<Word>> LinesIn(const std::vector<Word>& words, double left, double top,
                                       double right, double bottom) {
  // The key is a word's vertical middle rounded to a whole point, so 31.2 and 31.4 share a line,
  // and the map's order gives the lines from top to bottom. An entry appears only with its first
  // word, so callers may use front and back on each line.
  std::map<long, std::vector<Word>> byLine;
  for (const Word& w : words) {
    // A word belongs to the rectangle that holds its centre, so one running slightly past an edge
    // is still found and its overrun can be measured.
    const double middle = (w.top + w.bottom) / 2, centre = (w.left + w.right) / 2;
    if (middle < top || middle > bottom || centre < left || centre > right) continue;
    byLine[std::lround(middle)].push_back(w);
  }
  std::vector<std::vector<Word>> lines;
  for (auto& [y, line] : byLine) {
    std::sort(line.begin(), line.end(),
              [](const Word& a, const Word& b) { return a.left < b.left; });
    lines.push_back(line);
  }
  return lines;
}

// Text full of kerning pairs, and captions whose glyphs pair positioning
// moves, end where the layout puts them in every alignment: right-aligned
// at the right edge of the box, centred about its middle, justified lines
// from edge to edge (no glyph runs past the box into its neighbour).
TEST(PdfMemo, KernedTextEndsWhereTheLayoutPutsIt) {
  testsupport::GuiApp();
  const QString kerned = QStringLiteral("AWAY 1111 To Tyre LT AVA Yo");
  const QString paragraph = QStringLiteral(
      "AVAWAY To Tyre LT 1111 WAVY Yo Ty AT VA 1111 Tea WAWA Your Type AVOW LY 1111 To Ye Tw "
      "Wa VAT 1111 AY Tu Ya AWAY To Tyre LT 1111 WAVY Yo Ty AT VA 1111.");
  // The boxes are in pixels and do not overlap, so the words found inside one belong to its own
  // case.
  const struct {
    const char* shows;
    TrptHAlign align;
    bool bold;
    int size;
    QString text;
    double left, top, width, height;
  } cases[] = {
      {"right-aligned", haRight, false, 10, kerned, 20, 20, 260, 24},
      {"right-aligned bold", haRight, true, 10, kerned, 20, 50, 260, 24},
      {"right-aligned figures", haRight, false, 10, QStringLiteral("1111"), 200, 80, 80, 24},
      {"centred", haCenter, false, 10, kerned, 20, 110, 260, 24},
      {"centred bold", haCenter, true, 10, kerned, 20, 140, 260, 24},
      {"justified", haBlock, false, 10, paragraph, 300, 20, 240, 200},
      // Column captions and a running header as the program's reports have them.
      {"right-aligned bold Cyrillic caption", haRight, true, 9,
       QString::fromUtf8("Температура, °C"), 20, 170, 140, 20},
      {"right-aligned bold Polish caption", haRight, true, 9, QString::fromUtf8("Wilgotność, %"),
       20, 195, 140, 20},
      {"right-aligned bold Latin caption", haRight, true, 9, QStringLiteral("Temperature, °C"), 20,
       220, 140, 20},
      {"right-aligned Cyrillic header", haRight, false, 8,
       QString::fromUtf8("Измерения температуры зерна"), 20, 245, 260, 20},
  };
  QTemporaryDir dir;
  std::vector<std::unique_ptr<Memo>> memos;
  TrptPDFDocument doc;
  rtl::TBytesStream out;
  doc.Start(out);
  TrptPDFPageSetup page;
  page.Width = 560;
  page.Height = 280;
  doc.StartPage(page, 0);
  for (const auto& c : cases) {
    memos.push_back(std::make_unique<Memo>(c.left, c.top, c.width, c.height, c.align, c.text));
    // Changing the font after construction works because m points at this same font; it has to
    // happen before the export.
    if (c.bold) memos.back()->font.SetStyle(gfx::TFontStyles{gfx::fsBold});
    memos.back()->font.SetSize(c.size);
    ExportMemoText(doc, memos.back()->m);
  }
  doc.FinishPage();
  doc.Finish();
  const QString path = dir.filePath("kerned.pdf");
  testsupport::WriteAll(path, out.Bytes());
  testsupport::RenderFirstPage(path, "kerned");
  const std::vector<Word> words = testsupport::PdfWords(path);

  constexpr double kTolerance = 0.25;  // points
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.shows);
    const TrptPDFMemoText& m = memos[i]->m;
    // The text has to meet edges that lie GapX inside the box. For a box at 20 with a width of 260
    // the right one is 280 x 0.75 = 210 points, less the gap.
    const double left = (m.AbsLeft + m.GapX) * 0.75;
    const double right = (m.AbsLeft + m.Width - m.GapX) * 0.75;
    // The page has no margins: a pixel is three quarters of a point from its top left.
    const auto lines = LinesIn(words, m.AbsLeft * 0.75, m.AbsTop * 0.75,
                               (m.AbsLeft + m.Width) * 0.75, (m.AbsTop + m.Height) * 0.75);
    ASSERT_FALSE(lines.empty());
    for (std::size_t l = 0; l < lines.size(); ++l) {
      const double start = lines[l].front().left, end = lines[l].back().right;
      SCOPED_TRACE("line " + std::to_string(l) + " from " + std::to_string(start) + " to " +
                   std::to_string(end));
      if (c.align == haRight) {
        EXPECT_NEAR(end, right, kTolerance);
      } else if (c.align == haCenter) {
        EXPECT_NEAR((start + end) / 2, (left + right) / 2, kTolerance);
      } else {
        EXPECT_NEAR(start, left, kTolerance);
        // The last line of a justified paragraph is not stretched: it starts at the left edge but
        // ends short of the right one.
        if (l + 1 < lines.size()) {
          EXPECT_NEAR(end, right, kTolerance);
        } else {
          EXPECT_LT(end, right);
        }
      }
    }
    if (c.align == haBlock) {
      // Four lines or more mean that at least three stretched ones were measured.
      EXPECT_GE(lines.size(), 4u);
    } else {
      // Whole words: no glyph drawn over or away from its neighbour.
      QStringList text;
      for (const Word& w : lines.front()) text << w.text;
      // Each of these cases fits on one line, so the first line must hold the whole text. A wide
      // gap inside a word would split it in two, and words run together would come back joined.
      EXPECT_EQ(text.join(' '), c.text);
    }
  }
}

}  // namespace
}  // namespace rpt
