// The canvas drawing into a bitmap, checked pixel by pixel where the edge
// rules matter; colours and fonts as the drawing code resolves them.
#include "platform/graphics/canvas.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/fonts.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/textmeasure.h"
#include "platform/rtl/exceptions.h"
#include "tests/fixtures/guiapp.h"

using namespace gfx;

namespace {

class CanvasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::GuiApp(); }
  void SetUp() override {
    Bmp.SetSize(24, 24);
    C = Bmp.Canvas();
    C->Brush()->SetColor(clWhite);
    C->FillRect(Rect(0, 0, 24, 24));
  }
  TBitmap Bmp;
  TCanvas* C = nullptr;
};

TEST_F(CanvasTest, RectanglesExcludeRightAndBottomEdges) {
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clRed);
  C->Rectangle(2, 2, 10, 8);
  EXPECT_EQ(C->Pixel(2, 2), clBlack);
  EXPECT_EQ(C->Pixel(9, 7), clBlack);  // last column and row inside
  EXPECT_EQ(C->Pixel(9, 2), clBlack);
  EXPECT_EQ(C->Pixel(2, 7), clBlack);
  EXPECT_EQ(C->Pixel(10, 2), clWhite);  // right edge outside
  EXPECT_EQ(C->Pixel(2, 8), clWhite);   // bottom edge outside
  EXPECT_EQ(C->Pixel(5, 5), clRed);     // filled with the brush
  EXPECT_EQ(C->Pixel(1, 1), clWhite);

  C->Brush()->SetColor(clBlue);
  C->FillRect(Rect(12, 12, 15, 15));
  EXPECT_EQ(C->Pixel(12, 12), clBlue);
  EXPECT_EQ(C->Pixel(14, 14), clBlue);
  EXPECT_EQ(C->Pixel(15, 14), clWhite);
  EXPECT_EQ(C->Pixel(14, 15), clWhite);

  C->Brush()->SetColor(clLime);
  C->FrameRect(Rect(16, 2, 22, 6));
  EXPECT_EQ(C->Pixel(16, 2), clLime);
  EXPECT_EQ(C->Pixel(21, 5), clLime);
  EXPECT_EQ(C->Pixel(18, 3), clWhite);  // a frame leaves the inside alone
  EXPECT_EQ(C->Pixel(22, 5), clWhite);
  EXPECT_EQ(C->Pixel(21, 6), clWhite);
}

TEST_F(CanvasTest, WidePenStaysInsideTheRectangle) {
  C->Pen()->SetColor(clNavy);
  C->Pen()->SetWidth(3);
  C->Brush()->SetStyle(bsClear);
  C->Rectangle(Rect(4, 4, 16, 16));
  EXPECT_EQ(C->Pixel(4, 4), clNavy);
  EXPECT_EQ(C->Pixel(15, 15), clNavy);
  EXPECT_EQ(C->Pixel(13, 13), clNavy);
  EXPECT_EQ(C->Pixel(12, 12), clWhite);
  EXPECT_EQ(C->Pixel(16, 16), clWhite);
  EXPECT_EQ(C->Pixel(3, 3), clWhite);
}

TEST_F(CanvasTest, LinesLeaveOutTheirEndPoint) {
  C->Pen()->SetColor(clBlack);
  C->MoveTo(2, 20);
  C->LineTo(8, 20);
  for (int x = 2; x < 8; ++x) EXPECT_EQ(C->Pixel(x, 20), clBlack) << x;
  EXPECT_EQ(C->Pixel(8, 20), clWhite);
  EXPECT_EQ(C->PenPos(), Point(8, 20));

  C->MoveTo(20, 2);
  C->LineTo(20, 9);
  EXPECT_EQ(C->Pixel(20, 2), clBlack);
  EXPECT_EQ(C->Pixel(20, 8), clBlack);
  EXPECT_EQ(C->Pixel(20, 9), clWhite);
}

TEST_F(CanvasTest, AntiAliasSmoothsSlopedLinesOnlyWhenAsked) {
  // Pixels of a shallow slope: only pure black and white without smoothing,
  // shades of grey with it.
  auto greys = [&](int y0) {
    int n = 0;
    for (int x = 0; x < 24; ++x)
      for (int y = y0; y < y0 + 8; ++y) {
        const TColor c = C->Pixel(x, y);
        if (c != clBlack && c != clWhite) ++n;
      }
    return n;
  };
  C->Pen()->SetColor(clBlack);
  EXPECT_FALSE(C->AntiAlias());
  C->MoveTo(1, 2);
  C->LineTo(22, 7);
  EXPECT_EQ(greys(0), 0);
  C->SetAntiAlias(true);
  C->MoveTo(1, 12);
  C->LineTo(22, 17);
  EXPECT_GT(greys(10), 5);
}

// A long polyline (more points than the canvas strokes at once) looks as
// Qt draws it in one call: no gap or blot where the canvas's strokes meet,
// and a dash pattern runs on along the whole line.
TEST(CanvasLongLines, LookAsOneLine) {
  testsupport::GuiApp();
  constexpr int kWidth = 420, kHeight = 140;
  std::vector<TPoint> points;
  QPolygon poly;
  for (int i = 0; i < 400; ++i) {
    const int y = 70 + int(std::lround(50 * std::sin(i / 20.0)));
    points.push_back(Point(10 + i, y));
    poly << QPoint(10 + i, y);
  }
  struct Row {
    const char* name;
    TPenStyle style;
    Qt::PenStyle qtStyle;
    int width;
  } rows[] = {{"solid, smoothed", psSolid, Qt::SolidLine, 2}, {"dashed", psDash, Qt::DashLine, 1}};
  for (const Row& r : rows) {
    TBitmap bmp;
    bmp.SetSize(kWidth, kHeight);
    TCanvas* c = bmp.Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, kWidth, kHeight));
    c->SetAntiAlias(true);
    c->Pen()->SetColor(clBlack);
    c->Pen()->SetWidth(r.width);
    c->Pen()->SetStyle(r.style);
    c->Polyline(points);

    QImage reference(kWidth, kHeight, QImage::Format_RGB32);
    reference.fill(Qt::white);
    {
      QPainter p(&reference);
      p.setRenderHint(QPainter::Antialiasing);
      QPen pen(Qt::black);
      pen.setWidth(r.width);
      pen.setStyle(r.qtStyle);
      pen.setCapStyle(Qt::FlatCap);
      pen.setJoinStyle(Qt::MiterJoin);
      p.setPen(pen);
      p.drawPolyline(poly);
    }
    // Pixels dark in one picture and light in the other.
    int apart = 0, dark = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const TColor ours = c->Pixel(x, y);
        const int grey =
            (int(ours & 0xFF) + int((ours >> 8) & 0xFF) + int((ours >> 16) & 0xFF)) / 3;
        const int expected = qGray(reference.pixel(x, y));
        if (grey < 100) ++dark;
        if ((grey < 100 && expected > 200) || (grey > 200 && expected < 100)) ++apart;
      }
    EXPECT_GT(dark, 200) << r.name;
    EXPECT_EQ(apart, 0) << r.name;
  }
}

// A fill on a screen's painter without a clip of the canvas's own sets only
// the raster mode and the smoothing around it: the same pixels as the fill
// through the painter's saved and restored state (a clip over the whole
// picture takes that way), in each raster mode, brush style and smoothing,
// and the painter's own mode and smoothing are as they were after it.
TEST(CanvasFills, OnAScreensPainterEqualTheFillsThroughTheSavedState) {
  testsupport::GuiApp();
  constexpr int kSize = 20;
  const TRect fill = Rect(3, 2, 17, 15);
  for (const TPenMode mode : {pmCopy, pmXor, pmNot, pmMask, pmNotCopy, pmNop, pmBlack}) {
    for (const TBrushStyle style : {bsSolid, bsDiagCross, bsHorizontal}) {
      for (const bool smooth : {false, true}) {
        SCOPED_TRACE(std::to_string(int(mode)) + " " + std::to_string(int(style)) + " " +
                     std::to_string(smooth));
        const auto paint = [&](bool clipped) {
          QImage picture(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
          picture.fill(QColor(40, 120, 200));
          QPainter painter(&picture);
          painter.setCompositionMode(QPainter::CompositionMode_Multiply);
          TQtCanvas canvas(&painter, Rect(0, 0, kSize, kSize));
          canvas.SetAntiAlias(smooth);
          canvas.Pen()->SetMode(mode);
          canvas.Brush()->SetColor(TColor(0x3080E0));
          canvas.Brush()->SetStyle(style);
          if (clipped) canvas.SetClipRect(Rect(0, 0, kSize, kSize));
          canvas.FillRect(fill);
          EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_Multiply);
          EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
          painter.end();
          return picture;
        };
        EXPECT_EQ(paint(false), paint(true));
      }
    }
  }
}

TEST_F(CanvasTest, EllipseAndPolygonStayInTheirBounds) {
  C->Pen()->SetColor(clBlack);
  C->Brush()->SetColor(clYellow);
  C->Ellipse(0, 0, 12, 12);
  EXPECT_EQ(C->Pixel(6, 6), clYellow);
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(C->Pixel(12, i), clWhite) << i;
    EXPECT_EQ(C->Pixel(i, 12), clWhite) << i;
  }
  C->Polygon({Point(14, 14), Point(22, 14), Point(22, 22), Point(14, 22)});
  EXPECT_EQ(C->Pixel(14, 14), clBlack);
  EXPECT_EQ(C->Pixel(18, 18), clYellow);
  EXPECT_EQ(C->Pixel(23, 23), clWhite);
}

TEST_F(CanvasTest, PixelsAndClipping) {
  C->SetPixel(3, 4, clPurple);
  EXPECT_EQ(C->Pixel(3, 4), clPurple);
  EXPECT_EQ(C->Pixel(-1, 0), clNone);
  EXPECT_EQ(C->Pixel(24, 0), clNone);
  EXPECT_EQ(C->ClipRect(), Rect(0, 0, 24, 24));
  C->SetClipRect(Rect(5, 5, 10, 10));
  EXPECT_EQ(C->ClipRect(), Rect(5, 5, 10, 10));
  C->Brush()->SetColor(clRed);
  C->FillRect(Rect(0, 0, 24, 24));
  C->ResetClip();
  EXPECT_EQ(C->Pixel(5, 5), clRed);
  EXPECT_EQ(C->Pixel(9, 9), clRed);
  EXPECT_EQ(C->Pixel(10, 10), clWhite);
  EXPECT_EQ(C->Pixel(4, 5), clWhite);
}

TEST_F(CanvasTest, TextIsPlacedByItsTopLeftCornerOnTheBrush) {
  Bmp.SetSize(120, 40);
  C->Brush()->SetColor(clWhite);
  C->FillRect(Rect(0, 0, 120, 40));
  C->Font()->SetName(QStringLiteral("Arial"));
  C->Font()->SetSize(12);
  C->Font()->SetColor(clBlack);
  C->Brush()->SetColor(clAqua);
  const TSize ext = C->TextExtent(QStringLiteral("Wheat"));
  EXPECT_GT(ext.cx, 20);
  EXPECT_GE(ext.cy, 16);
  EXPECT_EQ(C->TextWidth(QStringLiteral("Wheat")), ext.cx);
  EXPECT_EQ(C->TextHeight(QStringLiteral("Wheat")), ext.cy);
  C->TextOut(10, 10, QStringLiteral("Wheat"));
  EXPECT_EQ(C->Pixel(10, 10), clAqua);  // the background of the text cell
  EXPECT_EQ(C->Pixel(10 + ext.cx - 1, 10 + ext.cy - 1), clAqua);
  EXPECT_EQ(C->Pixel(10 + ext.cx, 10), clWhite);
  EXPECT_EQ(C->Pixel(9, 10), clWhite);
  int ink = 0;
  for (int y = 10; y < 10 + ext.cy; ++y)
    for (int x = 10; x < 10 + ext.cx; ++x) ink += C->Pixel(x, y) == clBlack;
  EXPECT_GT(ink, 20);
  EXPECT_EQ(C->PenPos(), Point(10 + ext.cx, 10));

  // TextRect clips to its rectangle.
  C->Brush()->SetStyle(bsClear);
  C->TextRect(Rect(0, 30, 4, 40), 0, 30, QStringLiteral("WWWW"));
  for (int y = 30; y < 40; ++y) EXPECT_NE(C->Pixel(5, y), clBlack);
}

TEST(Fonts, MetricCompatibleFacesStandInForTheNamedFonts) {
  EXPECT_EQ(ResolveFontFace(QStringLiteral("Arial")).Family, QStringLiteral("Liberation Sans"));
  EXPECT_EQ(ResolveFontFace(QStringLiteral("Times New Roman")).Family,
            QStringLiteral("Liberation Serif"));
  EXPECT_EQ(ResolveFontFace(QStringLiteral("Courier New")).Family,
            QStringLiteral("Liberation Mono"));
  EXPECT_TRUE(ResolveFontFace(QStringLiteral("Arial"), true).File.contains(QStringLiteral("Bold")));
  // Tahoma comes from the packaged metric-compatible face, not a look-alike.
  EXPECT_EQ(ResolveFontFace(QStringLiteral("Tahoma")).Family, QStringLiteral("Tahoma"));
}

TEST_F(CanvasTest, QtDrawsWithTheResolvedFace) {
  TFont f;
  f.SetName(QStringLiteral("Arial"));
  EXPECT_EQ(QFontInfo(ToQFont(f)).family(), QStringLiteral("Liberation Sans"));
}

TEST_F(CanvasTest, BoldTextUsesTheBoldFace) {
  for (const char* name : {"Tahoma", "Arial"}) {
    TFont regular;
    regular.SetName(QString::fromLatin1(name));
    regular.SetSize(16);
    TFont bold;
    bold.Assign(&regular);
    bold.SetStyle({fsBold});
    const QString text = QStringLiteral("Wilgotność ziarna");
    EXPECT_GT(QFontMetrics(ToQFont(bold)).horizontalAdvance(text),
              QFontMetrics(ToQFont(regular)).horizontalAdvance(text))
        << name;
    EXPECT_TRUE(QFontInfo(ToQFont(bold)).styleName().contains(QStringLiteral("Bold")))
        << name << " " << QFontInfo(ToQFont(bold)).styleName().toStdString();
  }
}

// Fonts asked for while their preparation runs on its thread answer as
// fonts resolved on the spot; the preparation runs once per process.
TEST_F(CanvasTest, FontsAskedForWhileBeingPreparedAnswerAlike) {
  StartFontPreparation(QStringLiteral("Tahoma"));
  TFont bold;
  bold.SetStyle({fsBold});
  const QFont meanwhile = ToQFont(bold);
  FinishFontPreparation();
  EXPECT_EQ(meanwhile.family(), ToQFont(bold).family());
  EXPECT_TRUE(QFontInfo(meanwhile).styleName().contains(QStringLiteral("Bold")));
  StartFontPreparation(QStringLiteral("Arial"));
  FinishFontPreparation();
  EXPECT_EQ(QFontInfo(ToQFont(TFont())).family(), QStringLiteral("Tahoma"));
}

TEST(Fonts, PointsAndPixelHeights) {
  TFont f;
  EXPECT_EQ(f.Size(), 8);
  EXPECT_EQ(f.Height(), -11);
  int changes = 0;
  f.OnChange = [&](TGraphicsObject*) { ++changes; };
  f.SetSize(10);
  EXPECT_EQ(f.Height(), -13);
  EXPECT_EQ(f.Size(), 10);
  f.SetSize(10);
  f.SetStyle({fsBold, fsItalic});
  EXPECT_EQ(changes, 2);
}

TEST_F(CanvasTest, Colours) {
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  EXPECT_EQ(ColorToRGB(clDefault), clDefault);
  const QColor button = QGuiApplication::palette().color(QPalette::Button);
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(button.red(), button.green(), button.blue()));
  EXPECT_EQ(StringToColor(QStringLiteral("clBtnFace")), clBtnFace);
  EXPECT_EQ(StringToColor(QStringLiteral("$00FF0000")), clBlue);
  EXPECT_EQ(StringToColor(QStringLiteral("255")), clRed);
  EXPECT_EQ(ColorToString(clWindowText), QStringLiteral("clWindowText"));
  EXPECT_EQ(ColorToString(RGB(1, 2, 3)), QStringLiteral("$00030201"));
  EXPECT_THROW(StringToColor(QStringLiteral("clNoSuchColour")), rtl::EConvertError);
}

}  // namespace

// A text at given advances is drawn character by character. Each character
// must look exactly as the toolkit draws it alone with the same font at the
// same point, whatever the font, script or direction, and the glyphs a
// canvas keeps from one text must not be drawn for the next in another font
// or direction.
TEST(CanvasTextAtAdvances, EachCharacterLooksAsTheToolkitDrawsItAlone) {
  testsupport::GuiApp();
  struct Case {
    const char* Font;
    int Height;
    TFontStyles Style;
    const char16_t* Text;
    int Options;
    Qt::LayoutDirection Direction;
  };
  const Case cases[] = {
      {"Arial", -13, {}, u"[Field 1] value", 0, Qt::LeftToRight},
      {"Arial", -16, {fsBold}, u"[Field 1] Za\u017c\u00f3\u0142\u0107", 0, Qt::LeftToRight},
      {"Times New Roman",
       -21,
       {fsItalic},
       u"\u0421\u044a\u0435\u0448\u044c fi ffl AV",
       0,
       Qt::LeftToRight},
      {"Courier New", -13, {fsUnderline, fsStrikeOut}, u"Field 1 value", 0, Qt::LeftToRight},
      {"Tahoma", -12, {}, u"e\u0301 n\u0303 a\u0308 \u00ad-\u2013\t\u200b.", 0, Qt::LeftToRight},
      {"Arial",
       -15,
       {},
       u"\u0645\u0631\u062d\u0628\u0627 \u05e9\u05dc\u05d5\u05dd",
       ETO_RTLREADING,
       Qt::RightToLeft},
      {"Arial", -15, {}, u"(a) [b] <c>", ETO_RTLREADING, Qt::RightToLeft},
      {"Arial", -15, {}, u"(a) [b] <c>", 0, Qt::LeftToRight},
      {"Arial", -14, {}, u"\u65e5\u672c\u8a9e x\U0001F600y", 0, Qt::LeftToRight},
      {"Arial", -13, {}, u"[Field 1] value", 0, Qt::LeftToRight},
  };
  const QRect area(0, 0, 420, 40);
  QImage onPainter(area.size(), QImage::Format_RGB32);
  QImage expected(area.size(), QImage::Format_RGB32);
  TBitmap bitmap;
  bitmap.SetSize(area.width(), area.height());
  // One canvas over one painter for every case, as a paint event draws many
  // texts; and a bitmap's canvas, which paints with a new painter each time.
  QPainter painter(&onPainter);
  TQtCanvas canvas(&painter, Rect(0, 0, area.width(), area.height()));
  TCanvas& own = *bitmap.Canvas();
  for (const Case& c : cases) {
    const String text = String::fromUtf16(c.Text);
    SCOPED_TRACE(text.toStdString() + " in " + c.Font);
    std::vector<int> dx(std::size_t(text.size()));
    for (std::size_t i = 0; i < dx.size(); ++i) dx[i] = -c.Height * 7 / 10 + int(i % 3);
    for (TCanvas* target : {static_cast<TCanvas*>(&canvas), &own}) {
      target->Font()->SetName(QString::fromLatin1(c.Font));
      target->Font()->SetHeight(c.Height);
      target->Font()->SetStyle(c.Style);
      target->Font()->SetColor(clBlack);
      target->Brush()->SetColor(clWhite);
      target->FillRect(Rect(0, 0, area.width(), area.height()));
    }
    painter.setLayoutDirection(c.Direction);
    canvas.ExtTextOut(6, 4, c.Options, nullptr, text, dx.data());
    own.ExtTextOut(6, 4, c.Options, nullptr, text, dx.data());

    // The toolkit's own drawing, one character at a time.
    expected.fill(Qt::white);
    {
      QPainter p(&expected);
      p.setLayoutDirection(c.Direction);
      QFont font = ToQFont(*canvas.Font());
      font.setUnderline(false);
      font.setStrikeOut(false);
      font.setPixelSize(canvas.TextMetrics().EmHeight);
      p.setFont(font);
      p.setPen(Qt::black);
      p.translate(6, 4);
      const TFontMetrics& m = canvas.TextMetrics();
      int total = 0;
      for (int d : dx) total += d;
      int pos = 0;
      for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        const int advance = dx[std::size_t(i)] + (pair ? dx[std::size_t(i) + 1] : 0);
        const QString ch = text.mid(i, pair ? 2 : 1);
        const bool rtl = (c.Options & ETO_RTLREADING) != 0;
        if (ch != QLatin1String(" "))
          p.drawText(QPoint(rtl ? total - pos - advance : pos, m.Ascent), ch);
        pos += advance;
        if (pair) ++i;
      }
      const int width = std::abs(total), left = std::min(0, total);
      if (c.Style.Contains(fsUnderline))
        p.fillRect(QRect(left, m.Ascent - m.UnderlinePosition, width, m.UnderlineThickness),
                   Qt::black);
      if (c.Style.Contains(fsStrikeOut))
        p.fillRect(QRect(left, m.Ascent - m.StrikeOutPosition, width, m.StrikeOutSize), Qt::black);
    }
    int ink = 0;
    for (int y = 0; y < expected.height(); ++y)
      for (int x = 0; x < expected.width(); ++x) ink += expected.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ink, 20);
    EXPECT_TRUE(onPainter == expected);
    // A bitmap's own painters read left to right.
    if (c.Direction == Qt::LeftToRight) {
      EXPECT_TRUE(bitmap.Image() == expected);
    }
  }
}

namespace {

// A text of a million characters on either canvas: widths and positions are
// summed past the int range and held at its end, never wrapped round, and
// measuring or drawing it costs what its length does.
TEST(CanvasLongText, AMillionCharactersMeasureAndDrawWithoutWrappingRound) {
  testsupport::GuiApp();
  const String text(1000000, QLatin1Char('W'));
  constexpr int kIntMax = std::numeric_limits<int>::max();
  TBitmap bitmap;
  bitmap.SetSize(300, 60);
  TMetafile metafile;
  metafile.SetWidth(300);
  metafile.SetHeight(60);
  auto recording = std::make_unique<TMetafileCanvas>(&metafile);
  std::vector<int> advances(std::size_t(text.size()));
  std::vector<int> extents(std::size_t(text.size()));
  for (TCanvas* canvas : {bitmap.Canvas(), static_cast<TCanvas*>(recording.get())}) {
    SCOPED_TRACE(canvas->ClassName().toStdString());
    canvas->Font()->SetName(QStringLiteral("Arial"));
    canvas->Font()->SetColor(clBlack);
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(Rect(0, 0, 300, 60));
    // 40 pixels: the width fits the int range, but not the toolkit's own
    // fixed-point sums of one whole text.
    canvas->Font()->SetHeight(-40);
    const double one = canvas->TextWidth(QStringLiteral("W"));
    EXPECT_NEAR(canvas->TextWidth(text), one * 1e6, one * 1e4);
    EXPECT_EQ(TextAdvances(*canvas, text, advances.data()), text.size());
    canvas->ExtTextOut(5, 5, 0, nullptr, text, nullptr);
    // 5,000 pixels: the width passes the int range.
    canvas->Font()->SetHeight(-5000);
    EXPECT_EQ(canvas->TextWidth(text), kIntMax);
    EXPECT_EQ(canvas->TextExtent(text).cx, kIntMax);
    EXPECT_EQ(canvas->TextExtents(text, extents.data()), kIntMax);
    EXPECT_GT(extents.front(), 0);
    EXPECT_TRUE(std::is_sorted(extents.begin(), extents.end()));
    const qsizetype fit = TextAdvances(*canvas, text, advances.data());
    EXPECT_GT(fit, 100000);
    EXPECT_LT(fit, text.size());
    EXPECT_EQ(fit, std::lower_bound(extents.begin(), extents.end(), kIntMax) - extents.begin());
    EXPECT_TRUE(std::all_of(advances.begin(), advances.begin() + fit, [](int a) { return a > 0; }));
    const TRect box = Rect(0, 0, 300, 60);
    canvas->ExtTextOut(kIntMax - 10, 5, ETO_CLIPPED | ETO_OPAQUE, &box, text, nullptr);
    canvas->ExtTextOut(5, -4000, ETO_RTLREADING, nullptr, text, nullptr);
    canvas->TextOut(5, -4000, text);
    EXPECT_EQ(canvas->PenPos(), Point(kIntMax, -4000));
  }
  int ink = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 300; ++x) ink += bitmap.Canvas()->Pixel(x, y) == clBlack;
  EXPECT_GT(ink, 100) << "the first characters are drawn";
  // Played back, the recorded texts keep places inside the int range.
  recording.reset();
  QImage played;
  metafile.ToImage(played);
  EXPECT_EQ(played.size(), QSize(300, 60));
}

}  // namespace
