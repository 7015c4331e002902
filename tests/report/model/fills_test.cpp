// Fills painted into real bitmaps (brush and hatch, every gradient style,
// glass halves and hatch), their colours, copies and attribute differences.
#include "report/model/fills.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"

using namespace rpt;
using gfx::RGB;
using gfx::TColor;

namespace {

constexpr TColor kPaper = gfx::clWhite;

// A white bitmap to paint on.
class FillTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(64, 64); }
  void Reset(int w, int h) {
    bmp.SetSize(w, h);
    canvas()->Brush()->SetStyle(gfx::bsSolid);
    canvas()->Brush()->SetColor(kPaper);
    canvas()->FillRect(gfx::TRect{0, 0, w, h});
  }
  gfx::TCanvas* canvas() { return bmp.Canvas(); }
  TColor px(int x, int y) { return canvas()->Pixel(x, y); }
  // Counts the pixels of the rectangle in `color`.
  int count(const gfx::TRect& r, TColor color) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += px(x, y) == color;
    return n;
  }
  gfx::TBitmap bmp;
};

TEST_F(FillTest, BrushFillPaintsItsBackColourAndHatchInsideTheRectangleOnly) {
  TrptBrushFill fill;
  fill.Draw(canvas(), 10, 10, 30, 30, 1, 1);  // none and solid: nothing
  EXPECT_EQ(count({0, 0, 64, 64}, kPaper), 64 * 64);

  fill.SetBackColor(gfx::clYellow);
  fill.Draw(canvas(), 10, 10, 30, 30, 1, 1);
  EXPECT_EQ(count({10, 10, 30, 30}, gfx::clYellow), 400);
  EXPECT_EQ(count({0, 0, 64, 64}, gfx::clYellow), 400);  // right and bottom edges excluded

  // A hatch over the back colour, and a hatch alone over the paper.
  for (TColor back : {gfx::clYellow, gfx::clNone}) {
    for (gfx::TBrushStyle style : {gfx::bsHorizontal, gfx::bsVertical, gfx::bsFDiagonal,
                                   gfx::bsBDiagonal, gfx::bsCross, gfx::bsDiagCross}) {
      SCOPED_TRACE(int(style));
      Reset(64, 64);
      fill.SetBackColor(back);
      fill.SetForeColor(gfx::clRed);
      fill.SetStyle(style);
      fill.Draw(canvas(), 10, 10, 30, 30, 1, 1);
      const int red = count({10, 10, 30, 30}, gfx::clRed);
      const TColor between = back == gfx::clNone ? kPaper : back;
      EXPECT_GT(red, 20);
      EXPECT_EQ(red + count({10, 10, 30, 30}, between), 400);
      EXPECT_EQ(count({0, 0, 64, 64}, gfx::clRed), red);
    }
  }

  Reset(64, 64);
  fill.SetBackColor(gfx::clBlue);
  fill.SetStyle(gfx::bsClear);  // the back colour, no hatch
  fill.Draw(canvas(), 10, 10, 30, 30, 1, 1);
  EXPECT_EQ(count({10, 10, 30, 30}, gfx::clBlue), 400);
}

int Red(TColor c) { return gfx::GetRValue(c); }

TEST_F(FillTest, GradientStylesRunFromStartToEndColour) {
  TrptGradientFill g;
  g.SetStartColor(RGB(0, 10, 0));
  g.SetEndColor(RGB(255, 10, 0));
  Reset(256, 256);

  // 256 strips across 256 pixels: column i has step i of 255.
  g.Draw(canvas(), 0, 0, 256, 20, 1, 1);
  for (int x : {0, 1, 100, 254, 255}) EXPECT_EQ(px(x, 5), RGB(x, 10, 0)) << x;
  g.SetGradientStyle(gsVertical);
  g.Draw(canvas(), 0, 0, 20, 256, 1, 1);
  for (int y : {0, 77, 255}) EXPECT_EQ(px(5, y), RGB(y, 10, 0)) << y;

  // Centre styles: the start colour at both edges, the end colour in the middle.
  Reset(64, 64);
  g.SetGradientStyle(gsVertCenter);
  g.Draw(canvas(), 10, 10, 30, 30, 1, 1);
  EXPECT_EQ(px(15, 10), RGB(0, 10, 0));
  EXPECT_EQ(px(15, 29), RGB(0, 10, 0));
  EXPECT_EQ(px(15, 20), RGB(255, 10, 0));
  EXPECT_EQ(count({0, 0, 64, 64}, kPaper), 64 * 64 - 400);
  g.SetGradientStyle(gsHorizCenter);
  g.Draw(canvas(), 40, 10, 60, 30, 1, 1);
  EXPECT_EQ(px(40, 15), RGB(0, 10, 0));
  EXPECT_EQ(px(59, 15), RGB(0, 10, 0));
  EXPECT_EQ(px(50, 15), RGB(255, 10, 0));

  // Less than two pixels high: the vertical centre gradient paints nothing.
  Reset(64, 64);
  g.SetGradientStyle(gsVertCenter);
  g.Draw(canvas(), 10, 10, 30, 11, 1, 1);
  EXPECT_EQ(count({0, 0, 64, 64}, kPaper), 64 * 64);

  // Rectangle and ellipse: end colour at the centre, near start at the
  // edges, nothing outside the rectangle.
  for (TrptGradientStyle style : {gsRectangle, gsElliptic}) {
    SCOPED_TRACE(int(style));
    Reset(64, 64);
    g.SetGradientStyle(style);
    g.Draw(canvas(), 10, 10, 50, 40, 1, 1);
    EXPECT_GT(Red(px(30, 25)), 220);
    EXPECT_LT(Red(px(10, 10)), 40);
    EXPECT_LT(Red(px(48, 38)), 40);
    // (The shrinking boxes are truncated, so the rectangle style leaves its
    // last column and row.)
    EXPECT_EQ(count({10, 10, 49, 39}, kPaper), 0);
    EXPECT_EQ(count({0, 0, 64, 64}, kPaper) - count({10, 10, 50, 40}, kPaper), 64 * 64 - 1200);
  }
  canvas()->FillRect(gfx::TRect{0, 0, 64, 64});  // the clip is given back
  EXPECT_EQ(count({0, 0, 64, 64}, kPaper), 64 * 64);

  TrptGradientFill plain;  // white to black: the middle grey
  EXPECT_EQ(plain.GetColor(), RGB(128, 128, 128));
  EXPECT_EQ(g.GetColor(), RGB(127, 10, 0));
}

TEST_F(FillTest, GlassFillBlendsTheHalfItsOrientationNames) {
  TrptGlassFill glass;
  glass.SetColor(RGB(100, 0, 200));
  // c + Round((255 - c) * 0.5), halves to even.
  EXPECT_EQ(glass.BlendColor(), RGB(178, 128, 228));
  EXPECT_EQ(glass.HatchColor(), RGB(172, 122, 222));
  EXPECT_EQ(glass.GetColor(), RGB(100, 0, 200));

  struct Case {
    TrptGlassFillOrientation o;
    int x, y;    // a pixel of the blended half
    int ox, oy;  // a pixel of the other half
  };
  for (const Case& c :
       {Case{foVertical, 12, 20, 28, 20}, Case{foHorizontal, 20, 12, 20, 28},
        Case{foVerticalMirror, 28, 20, 12, 20}, Case{foHorizontalMirror, 20, 28, 20, 12}}) {
    SCOPED_TRACE(int(c.o));
    Reset(64, 64);
    glass.SetOrientation(c.o);
    glass.Draw(canvas(), 10, 10, 30, 30, 1, 1);
    EXPECT_EQ(px(c.x, c.y), glass.BlendColor());
    EXPECT_EQ(px(c.ox, c.oy), RGB(100, 0, 200));
    EXPECT_EQ(count({10, 10, 30, 30}, glass.BlendColor()), 200);
    EXPECT_EQ(count({0, 0, 64, 64}, kPaper), 64 * 64 - 400);
  }

  glass.SetBlend(1);
  EXPECT_EQ(glass.BlendColor(), gfx::clWhite);
  glass.SetBlend(0);
  EXPECT_EQ(glass.BlendColor(), RGB(100, 0, 200));
  // A channel below 6 stays at 0 in the hatch colour instead of borrowing.
  EXPECT_EQ(glass.HatchColor(), RGB(94, 0, 194));
  // Out of range or not a number: the nearest end.
  glass.SetBlend(-2);
  EXPECT_EQ(glass.BlendColor(), RGB(100, 0, 200));
  glass.SetBlend(1e30);
  EXPECT_EQ(glass.BlendColor(), gfx::clWhite);
  glass.SetBlend(std::numeric_limits<Extended>::quiet_NaN());
  EXPECT_EQ(glass.BlendColor(), RGB(100, 0, 200));

  Reset(64, 64);
  glass.SetBlend(0.5);
  glass.SetHatch(true);
  glass.Draw(canvas(), 10, 10, 30, 30, 1, 1);
  EXPECT_GT(count({10, 10, 30, 30}, glass.HatchColor()), 20);
  EXPECT_EQ(count({0, 0, 64, 64}, kPaper), 64 * 64 - 400);

  Reset(64, 64);
  glass.SetColor(gfx::clNone);
  glass.Draw(canvas(), 10, 10, 30, 30, 1, 1);
  EXPECT_EQ(count({0, 0, 64, 64}, kPaper), 64 * 64);
}

TEST(Fills, TypesCopiesAndDifferences) {
  for (TrptFillType t : {ftBrush, ftGradient, ftGlass}) {
    auto fill = rptCreateFill(t);
    ASSERT_TRUE(fill);
    EXPECT_EQ(rptGetFillType(fill.get()), t);
  }
  EXPECT_FALSE(rptCreateFill(TrptFillType(3)));
  EXPECT_EQ(rptGetFillType(nullptr), ftBrush);

  TrptBrushFill a, b;
  a.SetBackColor(gfx::clRed);
  a.SetStyle(gfx::bsCross);
  EXPECT_EQ(a.Diff(&b, QStringLiteral("Fill")),
            QStringLiteral(" Fill.BackColor=\"255\" Fill.Style=\"6\""));
  b.Assign(&a);
  EXPECT_EQ(a.Diff(&b, QStringLiteral("Fill")), QString());
  TrptGradientFill g;
  b.Assign(&g);  // another class: nothing copied
  EXPECT_EQ(b.BackColor(), gfx::clRed);
  // Against another class every value is written.
  EXPECT_EQ(a.Diff(&g, QStringLiteral("Fill")),
            QStringLiteral(" Fill.BackColor=\"255\" Fill.ForeColor=\"0\" Fill.Style=\"6\""));
  EXPECT_EQ(g.Diff(&a, QStringLiteral("Fill")),
            QStringLiteral(" Fill.StartColor=\"16777215\" Fill.EndColor=\"0\" "
                           "Fill.GradientStyle=\"0\""));

  TrptGlassFill x, y;
  x.SetBlend(0.25);
  x.SetHatch(true);
  x.SetOrientation(foVerticalMirror);
  EXPECT_EQ(x.Diff(&y, QStringLiteral("Fill")),
            QStringLiteral(" Fill.Blend=\"0.25\" Fill.Hatch=\"1\" Fill.Orientation=\"2\""));
  y.Assign(&x);
  EXPECT_EQ(x.Diff(&y, QStringLiteral("Fill")), QString());
  EXPECT_EQ(
      y.Diff(nullptr, QStringLiteral("F")),
      QStringLiteral(" F.Color=\"8421504\" F.Blend=\"0.25\" F.Hatch=\"1\" F.Orientation=\"2\""));
}

}  // namespace
