// The text layout: line breaks at the layout resolution with a monospaced
// and a proportional face, heights, justified widths, split points, the same
// breaks on a screen and a printer, tagged text, rotation, and settings that
// must not fault the layout. Pictures of laid-out memos go to
// pictures/drawtext_*.png beside the test program.
#include "report/model/drawtext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/canvas.h"
#include "report/model/vectorcanvas.h"
#include "report/model/widestrings.h"
#include "tests/fixtures/guiapp.h"

using namespace rpt;
using gfx::Rect;
using gfx::TBitmap;
using gfx::TCanvas;
using gfx::TFont;

namespace {

// Checks the layout by feeding text through one TrptDrawText and comparing what comes back with
// worked-out lines, sizes and positions. LayOut sets the font, options, gaps and dimensions and
// then the text; after that a test reads the wrapped lines, flags and measures, or draws.
// DrawRecorded draws with a recording canvas attached, so positions can be compared as numbers
// instead of pixels. The object is locked for the whole of each test, and each test has its own.
class DrawTextTest : public ::testing::Test {
 protected:
  // The application object has to exist before fonts are used. The folder is made here because
  // saving an image does not create it, and the tests assert that their pictures were saved.
  static void SetUpTestSuite() {
    testsupport::GuiApp();
    QDir().mkpath(QStringLiteral("pictures"));
  }
  void SetUp() override { DT.Lock(); }
  // The framework also runs this after a failed ASSERT has left the test body early, so the lock
  // is still released.
  void TearDown() override { DT.Unlock(); }

  // Lays `text` ("\n" between paragraphs) out in a rectangle of report
  // pixels, drawn unscaled.
  void LayOut(const char* face, int size, const QString& text, gfx::TRect r, bool tags = false,
              bool wordBreak = false, double paragraphGap = 0, double lineSpacing = 0,
              int rotation = 0, bool wordWrap = true) {
    TFont font;
    font.SetName(QString::fromLatin1(face));
    font.SetSize(size);
    font.SetColor(gfx::clBlack);
    DT.SetFont(font);
    DT.SetOptions(wordWrap, tags, false, wordBreak, false, true, rotation);
    DT.SetGaps(paragraphGap, 0, lineSpacing);
    // The first rectangle is the one in report pixels, the second the one drawn to. They are the
    // same here; the printer test sets a larger second one afterwards.
    DT.SetDimensions(1, 1, 1, r, r);
    TrptWideStrings lines;
    lines.SetText(text);
    // Makes sure that an empty text means no lines at all, as opposed to one empty paragraph,
    // which is laid out as a line of one blank.
    if (text.isEmpty()) lines.Clear();
    // The text comes last: tests read the wrapped lines straight after this call, so everything
    // that decides the breaks has to be set by now.
    DT.SetText(lines);
  }
  // Each line ends in a line break, the last one too, so the result ends in a bar: two lines read
  // "aaaa bbbb|cccc dddd|".
  QString Lines() const {
    return DT.WrappedText().replace(QStringLiteral("\r\n"), QStringLiteral("|"));
  }

  TrptDrawText DT;
};

struct WrapCase {
  const char* Name;
  const char* Face;
  int Width;  // report pixels
  const char* Text;
  bool Tags, WordBreak;
  // Report pixels taken from the first line of a paragraph. With 16 of 80 gone, 64 are left, room
  // for eight characters of about 7.97, so "aaaa bbbb" with its nine no longer fits and breaks
  // after "aaaa".
  double ParagraphGap;
  const char* Lines;  // "|" after each line
};

// Courier New 10 points: 49.8 layout pixels a character, ten to 80 report
// pixels.
const WrapCase kWraps[] = {
    {"MonoBreaksAtTheLastBlank", "Courier New", 80, "aaaa bbbb cccc dddd", false, false, 0,
     "aaaa bbbb|cccc dddd|"},
    {"MonoOverflowingBlankEndsTheLine", "Courier New", 80, "aaaaaaaaaa bb", false, false, 0,
     "aaaaaaaaaa|bb|"},
    {"MonoLongWordIsCut", "Courier New", 80, "abcdefghijklmnopqrstuvwxyz", false, false, 0,
     "abcdefghij|klmnopqrst|uvwxyz|"},
    {"MonoBlankAtTheEndOfTheParagraph", "Courier New", 80, "aaaaaaaaaa \nbb", false, false, 0,
     "aaaaaaaaaa|bb|"},
    {"MonoCharacterWiderThanTheLine", "Courier New", 5, "abc", false, false, 0, "a|b|c|"},
    {"ZeroWidth", "Courier New", 0, "ab cd", false, false, 0, "a|b| |c|d|"},
    {"NegativeWidth", "Courier New", -40, "ab", false, false, 0, "a|b|"},
    {"EmptyParagraphIsOneBlank", "Courier New", 80, "ab\n\ncd", false, false, 0, "ab| |cd|"},
    {"ParagraphGapNarrowsTheFirstLine", "Courier New", 80, "aaaa bbbb cccc dddd", false, false, 16,
     "aaaa|bbbb cccc|dddd|"},
    {"NoWrapKeepsItsBlanks", "Courier New", 80, "<nowrap>aaaa bbbb</nowrap> cc dd", true, false, 0,
     "aaaa bbbb|cc dd|"},
    {"CyrillicWordIsHyphenated", "Courier New", 80, "ДОМ КОНСТИТУЦИЯ", false, true, 0,
     "ДОМ КОНС-|ТИТУЦИЯ|"},
    {"ShortCyrillicWordIsNot", "Courier New", 80, "ДОМДОМДОМ ДОМ", false, true, 0,
     "ДОМДОМДОМ|ДОМ|"},
    {"LatinWordIsNotHyphenated", "Courier New", 80, "abc internationalization", false, true, 0,
     "abc|internatio|nalization|"},
    {"TagsTakeNoRoom", "Courier New", 80, "<b>aaaa</b> <i>bbbb</i> cccc", true, false, 0,
     "aaaa bbbb|cccc|"},
    {"ProportionalNarrowLetters", "Arial", 80, "iiiiiiiiiiiiiiiiiiii iiii", false, false, 0,
     "iiiiiiiiiiiiiiiiiiii iiii|"},
    {"ProportionalWideLetters", "Arial", 80, "WWWWWW WWW", false, false, 0, "WWWWWW|WWW|"},
    {"ProportionalSentence", "Arial", 120, "Moisture of the wheat sample was 14.2 percent", false,
     false, 0, "Moisture of the|wheat sample was|14.2 percent|"},
    {"SerifSentence", "Times New Roman", 120, "Moisture of the wheat sample was 14.2 percent",
     false, false, 0, "Moisture of the wheat|sample was 14.2|percent|"},
};

class WrapTest : public DrawTextTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, LinesBreakWhereTheyShould) {
  const WrapCase& c = GetParam();
  // The width may be zero or negative, which puts the right edge on or left of the left one. The
  // layout must still move forward, one character a line.
  LayOut(c.Face, 10, QString::fromUtf8(c.Text), Rect(0, 0, c.Width, 200), c.Tags, c.WordBreak,
         c.ParagraphGap);
  EXPECT_EQ(Lines(), QString::fromUtf8(c.Lines));
  // One record line for each line, a record for each character.
  ASSERT_EQ(DT.HTMLTags().Count(), DT.Text().Count());
  // At least as many, not exactly as many: a line may carry more records than the characters left
  // in it, but each character index must have a record to look up.
  for (int i = 0; i < DT.Text().Count(); ++i)
    EXPECT_GE(DT.HTMLTags().Items(i).Count(), DT.Text().Get(i).size()) << i;
}

// The row's name becomes part of the test's name, so it has to be unique in the table and made of
// letters and digits, without blanks.
INSTANTIATE_TEST_SUITE_P(Cases, WrapTest, ::testing::ValuesIn(kWraps),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DrawTextTest, ParagraphFlagsHeightsAndWidths) {
  LayOut("Courier New", 10, QStringLiteral("aaaa bbbb cccc\nd"), Rect(0, 0, 80, 200), false, false,
         0, 2);
  // The first paragraph breaks after "aaaa bbbb" because 80 pixels hold ten characters; "cccc" is
  // its second line and "d" a paragraph of its own. That gives one line that only starts a
  // paragraph, one that only ends it and one that does both.
  ASSERT_EQ(DT.Text().Count(), 3);
  EXPECT_EQ(DT.LineFlags(0), rptFirstParagraphLine);
  EXPECT_EQ(DT.LineFlags(1), rptLastParagraphLine);
  EXPECT_EQ(DT.LineFlags(2), rptFirstParagraphLine | rptLastParagraphLine);
  // 10 points at 600 pixels per inch: an em of 83 layout pixels.
  EXPECT_NEAR(double(DT.TextHeight()), 83 / 6.25, 1e-9);
  EXPECT_NEAR(double(DT.LineHeight()), 83 / 6.25 + 2, 1e-9);
  EXPECT_NEAR(double(DT.CalcHeight()), 3 * (83 / 6.25 + 2), 1e-9);
  // The widest line, "aaaa bbbb" (9 characters of 1229/2048 em).
  EXPECT_NEAR(double(DT.CalcWidth()), 9 * 83 * 1229 / 2048.0 / 6.25, 0.2);

  // A negative line spacing is not counted after the last line.
  LayOut("Courier New", 10, QStringLiteral("a\nb"), Rect(0, 0, 80, 200), false, false, 0, -3);
  // Two lines of 13.28 - 3 = 10.28 make 20.56, and giving back the 3 after the last line makes
  // 23.56. Without that the bottom of the last line would be cut from the height.
  EXPECT_NEAR(double(DT.CalcHeight()), 2 * (83 / 6.25 - 3) + 3, 1e-9);

  // Both lines were whole paragraphs until now. The two settings mark the text as a piece from the
  // middle of a longer one: the first line no longer starts a paragraph and the last no longer
  // ends one.
  DT.SetParaBreaks(true, true);
  EXPECT_EQ(DT.LineFlags(0), rptLastParagraphLine);
  EXPECT_EQ(DT.LineFlags(1), rptFirstParagraphLine);

  LayOut("Courier New", 10, QString(), Rect(0, 0, 80, 200));
  EXPECT_EQ(DT.CalcHeight(), 0);
  EXPECT_EQ(DT.CalcWidth(), 0);
}

// A text cut at the bottom of its rectangle: the part that stays, the part that moves on and what
// is known about the cut. A part ends in a line break only where its paragraph ends, so "aaaa
// bbbb" without one tells that the paragraph goes on in the other part.
struct SplitCase {
  const char* Name;
  const char* Text;
  int Height;  // report pixels; a line is 13.28 high
  bool Tags;
  // A word cut at the end of the last line that stays gives up one more character than wrapping
  // alone would take: ten of "abcdefghijklmn" fit in 80 pixels, yet nine stay and "jklmn" moves
  // on. A line of a single character keeps it.
  const char* InBounds;
  const char* OutBounds;
  // True where the cut falls inside a paragraph, false where it falls between two or where nothing
  // is cut.
  bool ParaBreak;
  // What is left of the height after as many whole lines as it can hold, whether or not the text
  // fills them. A height of 40 holds three lines of 13.28 and leaves 0.16, even for a text of one
  // line. A height below one line gives 0.
  double Unused;
  int Width = 80;  // report pixels
};

const SplitCase kSplits[] = {
    {"EverythingFits", "aaaa bbbb", 40, false, "aaaa bbbb\r\n", "", false, 40 - 3 * 13.28},
    {"CutInsideAParagraph", "aaaa bbbb cccc dddd eeee", 26, false, "aaaa bbbb",
     "cccc dddd eeee\r\n", true, 26 - 13.28},
    {"CutBetweenParagraphs", "aaaa bbbb\ncccc", 14, false, "aaaa bbbb\r\n", "cccc\r\n", false,
     14 - 13.28},
    {"NothingFits", "aaaa", 5, false, "", "aaaa\r\n", false, 0},
    {"ColourAndStyleOpenAgain", "aaaa <font color=red><b>bbbb cccc dddd</b></font> ee", 14, true,
     "aaaa <font color=red><b>bbbb", "<font color=\"#FF0000\"><b>cccc dddd</b></font> ee\r\n", true,
     14 - 13.28},
    {"LongWordLeavesItsLastFittingCharacter", "abcdefghijklmn", 14, false, "abcdefghi", "jklmn\r\n",
     true, 14 - 13.28},
    // Rectangles narrower than a character: a line for each.
    {"LinesOfOneCharacterMoveOnLineByLine", "abcdef", 40, false, "abc", "def\r\n", true,
     40 - 3 * 13.28, 4},
    {"OneLineOfOneCharacterMovesOnByIt", "abcdef", 14, false, "a", "bcdef\r\n", true, 14 - 13.28,
     4},
};

class SplitTest : public DrawTextTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitTest, TextBeyondTheBottomMovesOn) {
  const SplitCase& c = GetParam();
  // The layout counts the bottom pixel row as part of the height, so the rectangle ends one pixel
  // earlier. For a height of 14 the bottom is 13, and the line of 13.28 still fits with 0.72 to
  // spare.
  LayOut("Courier New", 10, QString::fromUtf8(c.Text), Rect(0, 0, c.Width, c.Height - 1), c.Tags);
  EXPECT_NEAR(double(DT.UnusedSpace()), c.Unused, 1e-6);
  // Starts as the opposite of the expected answer, so the check passes only if the call really
  // sets it.
  bool paraBreak = !c.ParaBreak;
  EXPECT_EQ(DT.GetOutBoundsText(paraBreak), QString::fromUtf8(c.OutBounds));
  EXPECT_EQ(paraBreak, c.ParaBreak);
  // Tags still open at the cut stay open in this part and are opened again at the start of the
  // part that moves on, where the colour name "red" comes back as "#FF0000".
  EXPECT_EQ(DT.GetInBoundsText(), QString::fromUtf8(c.InBounds));
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitTest, ::testing::ValuesIn(kSplits),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DrawTextTest, LinesThatFillTheRectangleExactlyLeaveATinyRest) {
  // 9 points: an em of 75 layout pixels, lines of exactly 12 + 3 pixels.
  LayOut("Courier New", 9, QStringLiteral("a\nb"), Rect(0, 0, 80, 29), false, false, 0, 3);
  // Two lines of 15 fill the height of 30, bottom row included. The answer is a tiny positive
  // number because 0 is what a rectangle too low for a single line gives.
  EXPECT_NEAR(double(DT.UnusedSpace()), 0.0001, 1e-9);
}

// The runs a layout draws, recorded while it draws on `canvas`.
struct Drawn {
  QStringList Texts;
  // Entry i of each list belongs to the same run, in the order drawn and in pixels of the canvas
  // drawn on.
  std::vector<int> X, Y, Width;
};

Drawn DrawRecorded(TrptDrawText& dt, TCanvas& canvas, TrptHAlign h, TrptVAlign v = vaTop,
                   TrptUnderlinesTextMode ul = ulmNone) {
  TVectorCanvas vc;
  dt.SetVC(&vc);
  dt.DrawText(canvas, h, v, ul);
  // Detached before returning: the recorder lives only in this function, while the layout object
  // goes on to other draws.
  dt.SetVC(nullptr);
  Drawn d;
  for (int i = 0; i < vc.Count(); ++i) {
    d.Texts << vc.Items(i)->Str();
    d.X.push_back(vc.Items(i)->X());
    d.Y.push_back(vc.Items(i)->Y());
    d.Width.push_back(int(vc.Items(i)->TextLength()));
  }
  return d;
}

const char* const kMemo =
    "The sample of winter wheat from lot 7 was dried for two hours before it was measured "
    "again.\nMoisture fell from 18.4 to 14.2 percent.";

TEST_F(DrawTextTest, JustifiedLinesFillTheLineExceptTheLast) {
  TBitmap bmp;
  bmp.SetSize(260, 160);
  bmp.Canvas()->Brush()->SetColor(gfx::clWhite);
  bmp.Canvas()->FillRect(Rect(0, 0, 260, 160));
  const gfx::TRect r = Rect(10, 10, 250, 150);
  LayOut("Arial", 10, QString::fromLatin1(kMemo), r);
  const QStringList lines = DT.WrappedText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // The memo has two paragraphs and so two last lines; four or more lines ensure that there are
  // stretched ones to check as well.
  ASSERT_GE(lines.size(), 4);
  const Drawn d = DrawRecorded(DT, *bmp.Canvas(), haBlock);
  // Without tags each line is drawn as a single run, so index i below means the same line in the
  // record and in the layout's flags.
  ASSERT_EQ(d.Texts, lines);
  for (int i = 0; i < lines.size(); ++i) {
    const bool last = DT.LineFlags(i) & rptLastParagraphLine;
    if (!last) {
      EXPECT_EQ(d.Width[std::size_t(i)], r.Width()) << "line " << i;
      EXPECT_EQ(d.X[std::size_t(i)], r.Left) << "line " << i;
    } else {
      // The end of a paragraph keeps its natural width. Ten pixels short of the edge is enough to
      // tell it from a line that was stretched.
      EXPECT_LT(d.Width[std::size_t(i)], r.Width() - 10) << "line " << i;
    }
  }
  ASSERT_TRUE(bmp.Image().save(QStringLiteral("pictures/drawtext_justified.png")));

  // Right and centred lines end at the right edge or sit in the middle.
  LayOut("Arial", 10, QString::fromLatin1(kMemo), r);
  const Drawn right = DrawRecorded(DT, *bmp.Canvas(), haRight);
  // Each alignment is drawn from a fresh layout. The texts pile up on the same bitmap, which does
  // no harm because the picture is already saved and only the recorded positions count from here.
  LayOut("Arial", 10, QString::fromLatin1(kMemo), r);
  const Drawn centre = DrawRecorded(DT, *bmp.Canvas(), haCenter);
  for (std::size_t i = 0; i < right.X.size(); ++i) {
    EXPECT_NEAR(right.X[i] + right.Width[i], r.Right, 1) << i;
    EXPECT_NEAR(centre.X[i] - r.Left, r.Right - centre.X[i] - centre.Width[i], 1) << i;
  }
}

TEST_F(DrawTextTest, ScreenAndPrinterBreakAtTheSameWords) {
  const gfx::TRect r = Rect(0, 0, 200, 400);
  // The screen at 96 pixels per inch.
  TBitmap bmp;
  bmp.SetSize(200, 400);
  LayOut("Times New Roman", 11, QString::fromLatin1(kMemo), r);
  const Drawn screen = DrawRecorded(DT, *bmp.Canvas(), haLeft);

  // A printer at 600: the drawn rectangle is 6.25 times larger.
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("memo.pdf")));
  printer.setResolution(600);
  QPainter painter(&printer);
  gfx::TQtCanvas canvas(&painter, Rect(0, 0, 4000, 6000));
  // If the canvas did not take the PDF device for a printer, the test would compare two screens
  // and prove nothing.
  ASSERT_TRUE(canvas.IsPrinter());
  LayOut("Times New Roman", 11, QString::fromLatin1(kMemo), r);
  // Only the rectangle drawn to grows, 200 x 6.25 = 1250 and 400 x 6.25 = 2500. The one in report
  // pixels stays, and with it the place where lines break.
  DT.SetDimensions(1, 1, 1, r, Rect(0, 0, 1250, 2500));
  const Drawn paper = DrawRecorded(DT, canvas, haLeft);
  painter.end();

  EXPECT_GE(screen.Texts.size(), 4);
  EXPECT_EQ(paper.Texts, screen.Texts);
  for (std::size_t i = 0; i < screen.Width.size(); ++i) {
    // One screen pixel is 6.25 printer pixels, so this allows for the rounding of the screen's
    // width to whole pixels.
    EXPECT_NEAR(paper.Width[i], screen.Width[i] * 6.25, 6.25) << i;
    EXPECT_NEAR(paper.Y[i], screen.Y[i] * 6.25, 7) << i;
  }
}

TEST_F(DrawTextTest, TaggedTextDrawsInRunsOfOneStyle) {
  TBitmap bmp;
  bmp.SetSize(300, 60);
  bmp.Canvas()->Brush()->SetColor(gfx::clWhite);
  bmp.Canvas()->FillRect(Rect(0, 0, 300, 60));
  const QString text = QStringLiteral(
      "H<sub>2</sub>O and x<sup>2</sup>: <b>bold <i>both</i></b> <font color=\"#FF0000\">red"
      "</font> <u>under</u>");
  LayOut("Arial", 12, text, Rect(5, 5, 295, 55), true);
  EXPECT_EQ(Lines(), QStringLiteral("H2O and x2: bold both red under|"));
  const Drawn d = DrawRecorded(DT, *bmp.Canvas(), haLeft);
  ASSERT_TRUE(bmp.Image().save(QStringLiteral("pictures/drawtext_tags.png")));
  const QStringList runs = {
      QStringLiteral("H"),    QStringLiteral("2"),    QStringLiteral("O and x"),
      QStringLiteral("2"),    QStringLiteral(": "),   QStringLiteral("bold "),
      QStringLiteral("both"), QStringLiteral(" "),    QStringLiteral("red"),
      QStringLiteral(" "),    QStringLiteral("under")};
  // Has to hold before going on, because the checks below pick runs by their index: 1 is the
  // subscript, 3 the superscript and 8 the red word. A blank between two tagged pieces is a run of
  // its own.
  ASSERT_EQ(d.Texts, runs);
  EXPECT_GT(d.Y[1], d.Y[0] + 5);  // the subscript drops
  EXPECT_EQ(d.Y[3], d.Y[0]);      // the superscript keeps the top
  for (std::size_t i = 1; i < d.X.size(); ++i)
    EXPECT_EQ(d.X[i], d.X[i - 1] + d.Width[i - 1]) << i;  // runs follow each other

  // The red run is red.
  int red = 0;
  // Only pixels of pure red count. Smoothed edges have mixed colours, so the limit asks for a few
  // solid ones and not for the whole shape of the letters.
  for (int x = d.X[8]; x < d.X[8] + d.Width[8]; ++x)
    for (int y = 5; y < 40; ++y) red += bmp.Canvas()->Pixel(x, y) == gfx::clRed ? 1 : 0;
  EXPECT_GT(red, 10);
}

// Every character of a line on the screen sits where the layout puts it
// (its font's unhinted advances at the layout resolution, scaled down), to
// within rounding: the screen's hinted advances, half a pixel off each, must
// not gather into a gap inside a word ("Wilgotnoś ć") or an overlap.
TEST_F(DrawTextTest, ScreenCharactersSitAtTheirLayoutPositions) {
  const QString word = QString::fromUtf8("Wilgotność, %");
  for (const bool bold : {true, false})
    for (const int size : {8, 9, 10, 11, 12, 14})
      for (const TrptHAlign align : {haLeft, haCenter, haRight}) {
        SCOPED_TRACE(testing::Message()
                     << (bold ? "bold " : "regular ") << size << " align " << int(align));
        TFont font;
        font.SetName(QStringLiteral("Arial"));
        font.SetSize(size);
        font.SetColor(gfx::clBlack);
        if (bold) font.SetStyle(gfx::TFontStyles{gfx::fsBold});
        const gfx::TRect r = Rect(4, 2, 196, 30);
        DT.SetFont(font);
        // With wrapping and tags off the word stays one line of one style, so it is recorded as a
        // single item with an advance for each character.
        DT.SetOptions(false, false, false, false, false, true, 0);
        DT.SetGaps(0, 0, 0);
        DT.SetDimensions(1, 1, 1, r, r);
        TrptWideStrings lines;
        lines.SetText(word);
        DT.SetText(lines);
        TBitmap bmp;
        bmp.SetSize(200, 32);
        bmp.Canvas()->Brush()->SetColor(gfx::clWhite);
        bmp.Canvas()->FillRect(Rect(0, 0, 200, 32));
        TVectorCanvas vc;
        DT.SetVC(&vc);
        DT.DrawText(*bmp.Canvas(), align, vaTop, ulmNone);
        DT.SetVC(nullptr);
        ASSERT_EQ(vc.Count(), 1);
        const std::vector<std::int32_t>& dx = vc.Items(0)->Dx();
        ASSERT_EQ(dx.size(), std::size_t(word.size()));

        // The font's own advances at the layout resolution, unhinted.
        TBitmap layoutBmp;
        layoutBmp.SetSize(4, 4);
        TCanvas& layout = *layoutBmp.Canvas();
        layout.SetHinting(gfx::fhUnhinted);
        layout.Font()->Assign(&font);
        // A negative height sets the em and not the line height. Ten points at 600 pixels per inch
        // are 83.33, rounded to 83.
        layout.Font()->SetHeight(-int(std::lround(size * 600 / 72.0)));
        std::vector<int> extents(std::size_t(word.size()));
        // The extents are running totals: entry i is where character i ends, measured from the
        // start of the word. That is why the advances are summed below before they are compared.
        layout.TextExtents(word, extents.data());
        const double k = 96.0 / 600;

        long long pos = 0;
        for (std::size_t i = 0; i < dx.size(); ++i) {
          EXPECT_GT(dx[i], 0) << "character " << i;  // monotonic
          pos += dx[i];
          // Half a pixel is what rounding one position to a whole pixel can cost. The limit is the
          // same at each character, so errors may not add up: thirteen advances each half a pixel
          // off would drift by more than six.
          EXPECT_LE(std::abs(double(pos) - extents[i] * k), 0.5 + 1e-9)
              << "after " << word.mid(qsizetype(i), 1).toStdString();
        }
        EXPECT_LE(std::abs(double(pos) - extents.back() * k), 0.5 + 1e-9);
        // One of the 36 combinations is kept as a picture to look at.
        if (bold && size == 9 && align == haCenter) {
          ASSERT_TRUE(bmp.Image().save(QStringLiteral("pictures/drawtext_bold_polish.png")));
        }
      }
}

// The smallest rectangle around the dark pixels; a grey of 160 or lighter counts as paper, which
// leaves out faint smoothing at the edges. A blank image gives an empty rectangle, so callers
// check for that first.
QRect InkBounds(const QImage& image) {
  QRect r;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 160) r |= QRect(x, y, 1, 1);
  return r;
}

TEST_F(DrawTextTest, RotatedTextStaysInItsRectangle) {
  struct Case {
    int Angle;
    bool Tall;  // runs up or down the rectangle
  };
  // A margin of 20 pixels on each side of the bitmap lets text that leaves its rectangle show up
  // as ink instead of being clipped away.
  const gfx::TRect r = Rect(20, 20, 140, 140);
  QImage sheet(4 * 160, 160, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  int column = 0;
  for (const Case& c : {Case{0, false}, Case{90, true}, Case{180, false}, Case{270, true}}) {
    SCOPED_TRACE(c.Angle);
    TBitmap bmp;
    bmp.SetSize(160, 160);
    TCanvas& canvas = *bmp.Canvas();
    canvas.Brush()->SetColor(gfx::clWhite);
    canvas.FillRect(Rect(0, 0, 160, 160));
    LayOut("Arial", 10, QStringLiteral("Turned text in two lines"), r, false, false, 0, 0, c.Angle);
    ASSERT_EQ(DT.Text().Count(), 2);
    DT.DrawText(canvas, haLeft, vaTop);
    const QRect ink = InkBounds(bmp.Image());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), r.Left - 1);
    EXPECT_GE(ink.top(), r.Top - 1);
    EXPECT_LE(ink.right(), r.Right);
    EXPECT_LE(ink.bottom(), r.Bottom);
    // Two lines of this text are wider than they are high, so ink higher than wide shows that a
    // quarter turn took place.
    EXPECT_EQ(ink.height() > ink.width(), c.Tall);
    // The temporary painter ends with this statement, which frees the sheet for the next column
    // and for saving.
    QPainter(&sheet).drawImage(160 * column++, 0, bmp.Image());
  }
  ASSERT_TRUE(sheet.save(QStringLiteral("pictures/drawtext_rotated.png")));

  // A slanted memo is drawn along its angle; -90 is stored and drawn as 270.
  TBitmap bmp;
  bmp.SetSize(160, 160);
  bmp.Canvas()->Brush()->SetColor(gfx::clWhite);
  bmp.Canvas()->FillRect(Rect(0, 0, 160, 160));
  LayOut("Arial", 10, QStringLiteral("Slanted"), r, false, false, 0, 0, 30);
  DT.DrawText(*bmp.Canvas(), haLeft, vaTop);
  const QRect slanted = InkBounds(bmp.Image());
  // An upright line of this font is about 13 pixels high, so more than 20 can only come from the
  // slant.
  EXPECT_GT(slanted.height(), 20);
  EXPECT_GE(slanted.left(), r.Left - 1);
  LayOut("Arial", 10, QStringLiteral("x"), r, false, false, 0, 0, -90);
  EXPECT_EQ(DT.Rotation(), -90);
  DT.DrawText(*bmp.Canvas(), haLeft, vaTop);
  // Drawing writes the angle back in the range of a full turn, -90 + 360 = 270, which is why the
  // stored value is checked before the draw as well.
  EXPECT_EQ(DT.Rotation(), 270);
}

TEST_F(DrawTextTest, UnderlinesRuleTheLines) {
  TBitmap bmp;
  bmp.SetSize(200, 100);
  TCanvas& c = *bmp.Canvas();
  c.Brush()->SetColor(gfx::clWhite);
  c.FillRect(Rect(0, 0, 200, 100));
  // The rules are drawn in the pen's colour, and blue sets them apart when they are counted.
  c.Pen()->SetColor(gfx::clBlue);
  LayOut("Arial", 10, QString(), Rect(0, 0, 200, 100));
  DT.DrawText(c, haLeft, vaTop, ulmUnderlinesAll);
  // With no text at all the whole rectangle is ruled, a line every 13 pixels.
  int ruled = 0;
  // One column is enough, since each rule crosses it in a single pixel. A line is 13.28 high and
  // 100 / 13.28 is 7.5, so seven rules fit.
  for (int y = 0; y < 100; ++y) ruled += c.Pixel(100, y) == gfx::clBlue ? 1 : 0;
  EXPECT_EQ(ruled, 7);
  ASSERT_TRUE(bmp.Image().save(QStringLiteral("pictures/drawtext_ruled.png")));
}

TEST_F(DrawTextTest, OddSettingsNeverFault) {
  TBitmap bmp;
  bmp.SetSize(50, 50);
  // Holds an empty paragraph, a colour cut short and a tag left open.
  const QString text = QStringLiteral("a <b>b</b> c\n\n<font color=\"#12\">d</font> <sub>e");
  for (const gfx::TRect& r : {Rect(0, 0, 0, 0), Rect(10, 10, -10, -10), Rect(0, 0, 1, 1)}) {
    for (int angle : {0, 45, 90, 135, 180, 225, 270, 315, -45}) {
      // The paragraph gap of 30 is wider than each of the rectangles, and a spacing of -40 makes
      // the line height negative.
      LayOut("Arial", 10, text, r, true, true, 30, -40, angle);
      // Scales of zero come in after the text is laid out, so the draw meets them with lines
      // already there. The text is then laid out again at normal scale for the measuring calls.
      DT.SetDimensions(0, 0, 0, r, r);
      DT.DrawText(*bmp.Canvas(), haBlock, vaCenter, ulmUnderlinesAll);
      LayOut("Arial", 10, text, r, true, true, 30, -40, angle);
      DT.CalcHeight();
      DT.CalcWidth();
      DT.UnusedSpace();
      bool paraBreak = false;
      DT.GetOutBoundsText(paraBreak);
    }
  }
  // No value is checked: the test passes if the calls return for all 27 pairs of rectangle and
  // angle.
  SUCCEED();
}

}  // namespace

// A long paragraph with a few tags: the lines, the records at the tags and
// the height the layout has always given it, with a handful of runs for
// its 25,000 characters.
TEST_F(DrawTextTest, LongTextWithFewTagsKeepsItsLines) {
  QString text;
  for (int i = 0; i < 3000; ++i) {
    text += QStringLiteral("word%1 ").arg(i);
    if (i == 700) text += QStringLiteral("<b>");
    if (i == 900) text += QStringLiteral("</b><font color=red>");
    if (i == 1500) text += QStringLiteral("x<sub>2</sub>y<nowrap>a b c d e f g h</nowrap>");
  }
  LayOut("Arial", 10, text, Rect(0, 0, 200, 100000), true);
  ASSERT_EQ(DT.Text().Count(), 993);
  ASSERT_EQ(DT.HTMLTags().Count(), 993);
  // Records are kept as runs of like ones. A run for each of the 993 lines would already break
  // this limit.
  EXPECT_LE(DT.HTMLTags().RunCount(), 12);
  EXPECT_EQ(DT.Text().Get(224), QStringLiteral("word699 word700 word701"));
  EXPECT_EQ(DT.Text().Get(291), QStringLiteral("word900 word901 word902"));
  EXPECT_EQ(DT.Text().Get(492), QStringLiteral("x2ya b c d e f g hword1501"));
  EXPECT_EQ(DT.Text().Get(992), QStringLiteral("word2999 "));
  struct Want {
    int Line, Index, Position;
    bool Default, DontWrap;
    gfx::TFontStyles Style;
    gfx::TColor Color;
    int Size;
  };
  const Want wants[] = {
      {224, 0, 5482, true, false, {}, gfx::clBlack, 10},
      {224, 15, 5498, true, false, {}, gfx::clBlack, 10},
      {224, 16, 5502, false, false, {gfx::fsBold}, gfx::clBlack, 10},
      {291, 0, 7093, true, false, {gfx::fsBold}, gfx::clBlack, 10},
      {291, 8, 7122, false, false, {}, gfx::clRed, 10},
      {492, 1, 12429, false, false, {}, gfx::clRed, 7},
      {492, 3, 12445, false, true, {}, gfx::clRed, 10},
      {492, 17, 12459, true, true, {}, gfx::clRed, 10},
      {492, 18, 12469, false, false, {}, gfx::clRed, 10},
  };
  for (const Want& w : wants) {
    const TrptHTMLTag t = DT.HTMLTags().Items(w.Line).Items(w.Index);
    SCOPED_TRACE(testing::Message() << "line " << w.Line << " character " << w.Index);
    EXPECT_EQ(t.Position, w.Position);
    EXPECT_EQ(t.Default, w.Default);
    EXPECT_EQ(t.DontWRAP, w.DontWrap);
    EXPECT_EQ(t.Style, w.Style);
    EXPECT_EQ(t.Color, w.Color);
    EXPECT_EQ(t.Size, w.Size);
  }
  // 993 lines of 13.28 make 13187.04.
  EXPECT_NEAR(double(DT.CalcHeight()), 13187, 0.5);
}
