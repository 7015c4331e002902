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
#include <cmath>

#include "platform/graphics/fonts.h"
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
