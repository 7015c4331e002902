// Canvas metrics and advances against FreeType's own figures for the faces
// the named fonts resolve to, at screen and printer resolutions; clipping
// with saved drawing states, text output with advances, orientation, and the
// device a canvas stands for.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/fontengine.h"
#include "platform/graphics/fonts.h"
#include "tests/fixtures/guiapp.h"

using namespace gfx;

namespace {

// FreeType opened on its own, for the reference figures.
struct FreeTypeFace {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;
  // Face stays null when the file cannot be opened, so a caller has to check it before measuring.
  // A pixel width of 0 tells FreeType to use the height for both directions.
  FreeTypeFace(const TFontFace& face, int em) {
    FT_Init_FreeType(&Library);
    FT_New_Face(Library, face.File.toLocal8Bit().constData(), face.Index, &Face);
    if (Face) FT_Set_Pixel_Sizes(Face, 0, FT_UInt(em));
  }
  // The face goes first: FT_Done_FreeType destroys the faces its library still holds, so releasing
  // one afterwards would touch freed memory.
  ~FreeTypeFace() {
    if (Face) FT_Done_Face(Face);
    FT_Done_FreeType(Library);
  }
  // Sums of the hinted (whole-pixel) and the linear advances of `text`.
  int Hinted(const QString& text) const {
    // Advances come in 26.6 fixed point, 64 to the pixel. Hinted ones are whole pixels, so the
    // final shift loses nothing: advances of 7 and 5 pixels add up as 448 + 320 = 768, and 768 >>
    // 6 is 12.
    long sum = 0;
    for (QChar c : text) {
      FT_Load_Char(Face, c.unicode(), FT_LOAD_DEFAULT);
      sum += Face->glyph->advance.x;
    }
    return int(sum >> 6);
  }
  int Linear(const QString& text) const {
    // linearHoriAdvance is in 16.16 fixed point, hence the division by 65536. The fractions are
    // summed and rounded once at the end; rounding each character would drift from the engine's
    // unhinted widths on longer text.
    double sum = 0;
    for (QChar c : text) {
      FT_Load_Char(Face, c.unicode(), FT_LOAD_NO_HINTING);
      sum += Face->glyph->linearHoriAdvance / 65536.0;
    }
    return int(std::lround(sum));
  }
};

struct FaceCase {
  const char* Name;
  const char* Family;      // what fontconfig resolves the name to
  // Where this is false, the test leaves out the comparison of ascent and descent with FreeType's
  // size metrics and checks only how the metrics relate to each other.
  bool HheaIsWindowsCell;  // the face's own ascender/descender are the cell
};

const FaceCase kFaces[] = {
    {"Arial", "Liberation Sans", true},
    {"Times New Roman", "Liberation Serif", true},
    {"Courier New", "Liberation Mono", true},
    {"Tahoma", "Tahoma", false},
};

// Each character is a single UTF-16 unit, which the reference sums need because they load glyphs
// one QChar at a time. The first eight characters spell "Moisture", the prefix that is measured
// separately.
const QString kSample = QStringLiteral("Moisture 14.2% — Wheat, lot 7 (Ÿ Ł ż)");

class FontEngineTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, so the application fixture is in place by the
  // time a test builds a bitmap or a canvas.
  static void SetUpTestSuite() { testsupport::GuiApp(); }
};

TEST_F(FontEngineTest, MetricsAndAdvancesAreFreeTypesAtScreenAndPrinterResolutions) {
  for (const FaceCase& fc : kFaces) {
    for (int ppi : {96, 600}) {
      for (TFontStyles style : {TFontStyles{}, TFontStyles{fsBold}}) {
        SCOPED_TRACE(std::string(fc.Name) + " at " + std::to_string(ppi) +
                     (style.Empty() ? "" : " bold"));
        TBitmap bmp;
        bmp.SetSize(4, 4);
        TCanvas& c = *bmp.Canvas();
        c.Font()->SetName(QString::fromLatin1(fc.Name));
        c.Font()->SetStyle(style);
        // 10 points give 13.33 pixels at 96 per inch and 83.33 at 600, so the em is 13 or 83. The
        // tests below with fixed heights use the same two numbers.
        const int em = int(std::lround(10.0 * ppi / 72));  // 10 points
        // A negative height asks for the em itself; a positive one would be taken as the height of
        // the whole cell and give a smaller em.
        c.Font()->SetHeight(-em);
        const TScaledFont& sf = c.ScaledFont();
        EXPECT_EQ(sf.Face().Family, QString::fromLatin1(fc.Family));
        EXPECT_EQ(sf.Face().Format, QStringLiteral("TrueType"));
        // Comparing two truth values checks both directions: a bold request must find a face that
        // is itself bold, and a plain request must not.
        EXPECT_EQ(sf.Face().Weight >= 700, !style.Empty());

        FreeTypeFace ft(sf.Face(), em);
        // Stops the test here, since everything below reads through this pointer.
        ASSERT_NE(ft.Face, nullptr);
        const TFontMetrics& m = c.TextMetrics();
        EXPECT_EQ(m.EmHeight, em);
        EXPECT_EQ(m.UnitsPerEm, ft.Face->units_per_EM);
        EXPECT_EQ(m.Height, m.Ascent + m.Descent);
        EXPECT_EQ(m.InternalLeading, m.Height - em);
        if (fc.HheaIsWindowsCell) {
          EXPECT_EQ(m.Ascent, ft.Face->size->metrics.ascender >> 6);
          // The descender lies below the baseline and is negative in FreeType, while Descent is
          // positive. The minus binds before the shift: -192 becomes 192, and 192 >> 6 is 3
          // pixels.
          EXPECT_EQ(m.Descent, -ft.Face->size->metrics.descender >> 6);
        }
        EXPECT_NEAR(m.MaxCharWidth, ft.Face->size->metrics.max_advance >> 6, 1);
        EXPECT_EQ(m.Weight >= 700, !style.Empty());
        EXPECT_GT(m.CapHeight, em / 2);
        EXPECT_LT(m.CapHeight, m.Ascent);
        // Box coordinates count upwards from the baseline, so the bottom of the box is negative
        // and its top lies above the capitals.
        EXPECT_LT(m.BoxBottom, 0);
        EXPECT_GT(m.BoxTop, m.CapHeight);
        EXPECT_GT(m.AveCharWidth, 0);

        // One entry per UTF-16 unit, each holding the width from the start of the text through
        // that character. The last entry therefore equals the returned total, and entry 7 equals
        // the width of the first eight characters.
        std::vector<int> extents(std::size_t(kSample.size()));
        EXPECT_EQ(c.TextExtents(kSample, extents.data()), ft.Hinted(kSample));
        EXPECT_EQ(extents.back(), ft.Hinted(kSample));
        EXPECT_EQ(extents[7], ft.Hinted(kSample.left(8)));
        // From here on the same canvas and font must give the rounded sum of fractional advances
        // instead of the sum of whole-pixel ones.
        c.SetHinting(fhUnhinted);
        EXPECT_EQ(c.TextExtents(kSample, extents.data()), ft.Linear(kSample));
        EXPECT_EQ(extents[7], ft.Linear(kSample.left(8)));
      }
    }
  }
}

TEST_F(FontEngineTest, MonospacedAdvancesAreEqualAndLinearWidthsScaleWithResolution) {
  TBitmap bmp;
  TCanvas& c = *bmp.Canvas();
  c.SetHinting(fhUnhinted);
  c.Font()->SetName(QStringLiteral("Courier New"));
  c.Font()->SetHeight(-83);  // 10 points at 600 pixels per inch
  EXPECT_TRUE(c.TextMetrics().FixedPitch);
  EXPECT_EQ(c.TextExtents(QStringLiteral("iiiiiiiiii"), nullptr),
            c.TextExtents(QStringLiteral("MMMMMMMMMM"), nullptr));
  // Liberation Mono advances are 1229 of 2048 units: no rounding creeps in.
  EXPECT_EQ(c.TextExtents(QString(100, u'x'), nullptr), std::lround(100 * 83 * 1229 / 2048.0));

  c.Font()->SetName(QStringLiteral("Arial"));
  const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog");
  const int at600 = c.TextExtents(text, nullptr);
  c.Font()->SetHeight(-13);  // the same 10 points at 96
  const int at96 = c.TextExtents(text, nullptr);
  // The width at 96 is rounded to a whole pixel, and one pixel there is 83 / 13, about 6.4 pixels,
  // at 600. That is the tolerance.
  EXPECT_NEAR(at600, at96 * 83.0 / 13.0, 83.0 / 13.0);
}

TEST_F(FontEngineTest, SurrogatePairsMeasureAsOneCharacter) {
  TBitmap bmp;
  TCanvas& c = *bmp.Canvas();
  c.Font()->SetName(QStringLiteral("Arial"));
  const QString text = QStringLiteral("a") + QString::fromUcs4(U"\U0001D400") + QStringLiteral("b");
  // Four units: "a", the two halves of the pair, and "b". The check also guards the array below,
  // which has room for exactly four entries.
  ASSERT_EQ(text.size(), 4);
  int extents[4] = {};
  c.TextExtents(text, extents);
  EXPECT_EQ(extents[2], extents[1]);  // the second half adds nothing
  EXPECT_GT(extents[3], extents[2]);
}

TEST_F(FontEngineTest, PositiveHeightsAreTheCellHeight) {
  TBitmap bmp;
  TCanvas& c = *bmp.Canvas();
  c.Font()->SetName(QStringLiteral("Arial"));
  for (int cell : {13, 100, 229}) {
    c.Font()->SetHeight(cell);
    // The em is a whole number, so the cell it yields may miss the requested height by a pixel.
    EXPECT_NEAR(c.TextMetrics().Height, cell, 1) << cell;
    EXPECT_LT(c.TextMetrics().EmHeight, cell);
    EXPECT_EQ(EmHeightOf(*c.Font()), c.TextMetrics().EmHeight);
  }
}

// Heights no font has (a template's -2147483647) are measured as the
// largest em the engine scales to: the metrics stay positive and in range.
TEST_F(FontEngineTest, ExtremeHeightsGiveMetricsOfTheLargestEm) {
  TBitmap bmp;
  TCanvas& c = *bmp.Canvas();
  c.Font()->SetName(QStringLiteral("Arial"));
  // The smallest int has no positive counterpart, so it cannot simply be negated to get an em. The
  // positive values take the other path, from cell height to em.
  for (int height : {std::numeric_limits<int>::min(), -2147483647, -100000,
                     std::numeric_limits<int>::max(), 100000}) {
    SCOPED_TRACE(height);
    c.Font()->SetHeight(height);
    const TFontMetrics& m = c.TextMetrics();
    EXPECT_GT(m.EmHeight, 1000);
    // The upper bound is 32767; the lower one above shows that the height was limited and did not
    // collapse to something tiny.
    EXPECT_LE(m.EmHeight, 0x7FFF);
    EXPECT_GT(m.Ascent, 0);
    EXPECT_GT(m.Height, m.Ascent);
    EXPECT_EQ(EmHeightOf(*c.Font()), m.EmHeight);
  }
  // A size in points as large is a height inside an int.
  c.Font()->SetSize(std::numeric_limits<int>::max());
  // A size in points is kept as a negative height, so a product that wrapped round could show up
  // here with the wrong sign.
  EXPECT_LT(c.Font()->Height(), 0);
  EXPECT_GT(c.TextMetrics().EmHeight, 1000);
}

// Draws into an image through a bitmap's canvas or a painter's.
struct BackEnd {
  const char* Name;
  bool OverPainter;
};

// Both back ends end up in the same Image, so the pixel checks read the result the same way
// whether the canvas draws on the image itself or through a painter.
class ClipStateTest : public ::testing::TestWithParam<BackEnd> {
 protected:
  static void SetUpTestSuite() { testsupport::GuiApp(); }
  void SetUp() override {
    Image = QImage(40, 40, QImage::Format_RGB32);
    Image.fill(Qt::white);
    if (GetParam().OverPainter) {
      Painter.emplace(&Image);
      Canvas = std::make_unique<TQtCanvas>(&*Painter, Rect(0, 0, 40, 40));
    } else {
      Canvas = std::make_unique<TQtCanvas>(&Image);
    }
  }
  // Taken down in reverse order of construction: the canvas before the painter it was given, and
  // the painter before the image it paints on.
  void TearDown() override {
    Canvas.reset();
    Painter.reset();
  }
  bool Red(int x, int y) const { return Image.pixelColor(x, y) == QColor(Qt::red); }
  QImage Image;
  std::optional<QPainter> Painter;
  std::unique_ptr<TCanvas> Canvas;
};

TEST_P(ClipStateTest, IntersectedClipAndStateComeBackOnRestore) {
  TCanvas& c = *Canvas;
  c.SetClipRect(Rect(5, 5, 30, 30));
  c.Brush()->SetColor(clBlue);
  const int depth = c.SaveDC();
  EXPECT_EQ(depth, 1);
  c.IntersectClipRect(Rect(20, 0, 40, 25));
  // The intersection of 5,5..30,30 and 20,0..40,25. Right and bottom edges are exclusive, so 29,24
  // is the last pixel the fill below can reach and column 30 stays untouched.
  EXPECT_EQ(c.ClipRect(), Rect(20, 5, 30, 25));
  c.Brush()->SetColor(clRed);
  c.Font()->SetColor(clGreen);
  c.FillRect(Rect(0, 0, 40, 40));
  EXPECT_TRUE(Red(20, 5));
  EXPECT_TRUE(Red(29, 24));
  EXPECT_FALSE(Red(19, 10));
  EXPECT_FALSE(Red(30, 10));
  EXPECT_FALSE(Red(25, 25));

  c.SaveDC();
  c.IntersectClipRect(Rect(0, 0, 1, 1));  // disjoint: nothing is drawn
  EXPECT_TRUE(c.ClipRect().IsEmpty());
  c.Brush()->SetColor(clYellow);
  c.FillRect(Rect(0, 0, 40, 40));
  // Still red from the first fill: the yellow one had an empty clip.
  EXPECT_TRUE(Red(22, 10));

  // A positive number names a saved state: going back to state 1 also discards state 2, saved
  // after it. That leaves nothing to restore, so -1 (the latest state) and 0 are refused below.
  EXPECT_TRUE(c.RestoreDC(depth));  // both saved states are gone
  EXPECT_EQ(c.ClipRect(), Rect(5, 5, 30, 30));
  EXPECT_EQ(c.Brush()->Color(), clBlue);
  EXPECT_NE(c.Font()->Color(), clGreen);
  EXPECT_FALSE(c.RestoreDC(-1));
  EXPECT_FALSE(c.RestoreDC(0));
  c.ResetClip();
  EXPECT_EQ(c.ClipRect(), Rect(0, 0, 40, 40));
}

INSTANTIATE_TEST_SUITE_P(BackEnds, ClipStateTest,
                         ::testing::Values(BackEnd{"Bitmap", false}, BackEnd{"Painter", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The columns of `image` that hold dark pixels, left to right.
std::vector<int> InkColumns(const QImage& image) {
  // The outer loop runs over x and stops at a column's first dark pixel, so each column appears
  // once and in ascending order.
  std::vector<int> cols;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 128) {
        cols.push_back(x);
        break;
      }
  return cols;
}

QRect InkBounds(const QImage& image) {
  // Starts as a null rectangle, which a union ignores, so the first dark pixel sets the bounds.
  // QRect's right() and bottom() are the last pixels inside, not one past them.
  QRect r;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) r |= QRect(x, y, 1, 1);
  return r;
}

TEST_F(FontEngineTest, TextWithAdvancesOptionsAndOrientation) {
  TBitmap bmp;
  bmp.SetSize(200, 200);
  TCanvas& c = *bmp.Canvas();
  c.Font()->SetName(QStringLiteral("Arial"));
  c.Font()->SetHeight(-20);
  c.Font()->SetColor(clBlack);
  c.Brush()->SetColor(clWhite);
  // Fills with whatever brush is current, so the brush has to be white before each call.
  const auto clear = [&] { c.FillRect(Rect(0, 0, 200, 200)); };

  // Advances place each character: "I" at 10, the next "I" 60 further on.
  clear();
  // The last advance only moves the end of the text, as no character follows it. The tolerances
  // below allow for the blank space at the left of the glyph and for its stroke.
  const int dx[] = {60, 5};
  c.ExtTextOut(10, 10, 0, nullptr, QStringLiteral("II"), dx);
  std::vector<int> cols = InkColumns(bmp.Image());
  ASSERT_FALSE(cols.empty());
  EXPECT_NEAR(cols.front(), 10 + 2, 2);
  EXPECT_NEAR(cols.back(), 70 + 2 + 2, 3);
  EXPECT_LT(cols.size(), 12u);  // two thin strokes, nothing between

  // Right-to-left reading puts the first character rightmost.
  clear();
  // The text is 65 wide, from 10 to 75. Read from the right, the "I" takes the last 5 pixels, from
  // 70 on, and the dot's cell covers 10 to 70.
  const int rtlDx[] = {5, 60};
  c.ExtTextOut(10, 10, ETO_RTLREADING, nullptr, QStringLiteral("I."), rtlDx);
  const QRect rtl = InkBounds(bmp.Image());
  EXPECT_LT(rtl.left(), 20);   // the dot at the left
  EXPECT_GT(rtl.right(), 65);  // the I at the right

  // Clipped to the rectangle, opaque fills it with the brush first.
  clear();
  c.Brush()->SetColor(clYellow);
  const TRect box = Rect(10, 50, 30, 80);
  c.ExtTextOut(10, 50, ETO_CLIPPED | ETO_OPAQUE, &box, QStringLiteral("WWWWWW"), nullptr);
  EXPECT_EQ(c.Pixel(29, 79) == clYellow || c.Pixel(29, 79) == clBlack, true);
  EXPECT_EQ(c.Pixel(31, 55), clWhite);
  // Six of these letters at a 20-pixel em are far wider than the 20-pixel box, so only the clip
  // keeps ink out of column 30 and beyond.
  EXPECT_TRUE(InkBounds(bmp.Image()).right() < 30);

  // Turned by 90 degrees the text runs upwards from its corner.
  c.Brush()->SetColor(clWhite);
  clear();
  // Orientation is in tenths of a degree, counter-clockwise.
  c.Font()->SetOrientation(900);
  c.ExtTextOut(20, 180, 0, nullptr, QStringLiteral("HHHHHH"), nullptr);
  const QRect up = InkBounds(bmp.Image());
  EXPECT_GT(up.height(), 2 * up.width());
  EXPECT_LE(up.bottom(), 180);
  EXPECT_GE(up.left(), 20);
  // The extent is measured along the baseline whatever the orientation, so for upright text it is
  // compared with the height of the ink. Blank space at both ends accounts for the tolerance.
  const int width = c.TextExtents(QStringLiteral("HHHHHH"), nullptr);
  EXPECT_NEAR(up.height(), width, 4);
}

TEST_F(FontEngineTest, DeviceResolutionAndPrinter) {
  TBitmap bmp;
  bmp.SetSize(4, 4);
  EXPECT_EQ(bmp.Canvas()->PixelsPerInchX(), 96);
  EXPECT_EQ(bmp.Canvas()->PixelsPerInchY(), 96);
  EXPECT_FALSE(bmp.Canvas()->IsPrinter());

  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
  // Has to come before the painter is opened on the printer, since a later change of resolution
  // need not take effect.
  printer.setResolution(600);
  QPainter p(&printer);
  TQtCanvas canvas(&p, Rect(0, 0, 4000, 6000));
  EXPECT_EQ(canvas.PixelsPerInchX(), 600);
  EXPECT_EQ(canvas.PixelsPerInchY(), 600);
  EXPECT_TRUE(canvas.IsPrinter());
}

// A vector picture that draws itself through the canvas.
class TCrossPicture : public TGraphic {
 public:
  bool Empty() const override { return false; }
  int Width() const override { return 10; }
  int Height() const override { return 10; }
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  void LoadFromStream(rtl::TStream&) override {}
  void SaveToStream(rtl::TStream&) const override {}
  // Hands out a null image, so a canvas or picture that went through pixels instead of PlayOn
  // would show nothing red.
  void ToImage(QImage& image) const override { image = QImage(); }
  bool PlayOn(TCanvas& canvas, const TRect& r) const override {
    canvas.Brush()->SetColor(clRed);
    canvas.FillRect(r);
    return true;
  }
  // Returns the same class, so a copy started from it can still draw itself.
  std::unique_ptr<TGraphic> NewEmpty() const override { return std::make_unique<TCrossPicture>(); }
  void Assign(rtl::TPersistent* source) override {
    if (!dynamic_cast<TCrossPicture*>(source)) TGraphic::Assign(source);
  }
};

TEST_F(FontEngineTest, VectorPicturesDrawThemselvesAndStayVectorWhenCopied) {
  TBitmap bmp;
  bmp.SetSize(30, 30);
  TCrossPicture cross;
  bmp.Canvas()->StretchDraw(Rect(5, 5, 25, 25), &cross);
  // The last pixel inside the 20 x 20 target. At its own size of 10 x 10 the picture would end at
  // column 14, so red here shows that it was stretched.
  EXPECT_EQ(bmp.Canvas()->Pixel(24, 24), clRed);

  TPicture picture;
  picture.SetGraphic(&cross);
  EXPECT_NE(dynamic_cast<TCrossPicture*>(picture.Graphic()), nullptr);

  RegisterGraphicFormat(QStringLiteral("XVEC"), [] { return std::make_unique<TCrossPicture>(); });
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("p.xvec"));
  // An empty file is enough, as this class reads nothing from the stream; the extension alone
  // selects it. The temporary closes the file at the end of the statement, before it is loaded.
  QFile(name).open(QIODevice::WriteOnly);
  picture.LoadFromFile(name);
  EXPECT_NE(dynamic_cast<TCrossPicture*>(picture.Graphic()), nullptr);
}

}  // namespace
