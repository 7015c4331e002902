/*
 * Checks the drawing helpers by painting on small in-memory bitmaps and reading single pixels
 * back. Most tests start from a bitmap filled with one colour, let a helper draw on its canvas and
 * compare pixels chosen to tell a painted spot from one left alone. Several draw repeatedly on the
 * same target, so the order of the calls matters there. The last test needs no pixels: it gives a
 * canvas a made-up resolution and checks the scale factors worked out from it.
 */
#include "report/model/drawutils.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "report/model/utils.h"
#include "tests/fixtures/guiapp.h"

using namespace rpt;

namespace {

// Canvases resolve fonts through the GUI application's font setup.
class RptDraw : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the application exists before a canvas is
  // made.
  static void SetUpTestSuite() { testsupport::GuiApp(); }
};

// Gives a bitmap of one solid colour, owned by the caller. The brush colour is set first because
// FillRect paints with the current brush.
std::unique_ptr<gfx::TBitmap> Filled(int w, int h, gfx::TColor color) {
  auto bitmap = std::make_unique<gfx::TBitmap>();
  bitmap->SetSize(w, h);
  bitmap->Canvas()->Brush()->SetColor(color);
  bitmap->Canvas()->FillRect(gfx::TRect{0, 0, w, h});
  return bitmap;
}

}  // namespace

// The expected grays fit a third of the mean of the channels plus 150: (30, 60, 90) has the mean
// 60, giving 20 + 150 = 170. White gives 85 + 150 = 235, and (1, 1, 2) falls to 150 in whole
// numbers. The result therefore stays in the pale range from 150 to 235.
TEST_F(RptDraw, GrayLevelsAndScaling) {
  struct Case {
    gfx::TColor in;
    int gray;
  } cases[] = {{gfx::RGB(30, 60, 90), 170},
               {gfx::clWhite, 235},
               {gfx::clBlack, 150},
               {gfx::RGB(1, 1, 2), 150}};
  for (const Case& c : cases) {
    auto bitmap = Filled(2, 2, c.in);
    rptGrayBitmap(*bitmap);
    EXPECT_EQ(bitmap->Canvas()->Pixel(1, 1), gfx::RGB(c.gray, c.gray, c.gray));
  }
  auto bitmap = Filled(10, 20, gfx::clRed);
  // 96 is the base resolution, so the size stays; 144 is one and a half times that, turning 10 x
  // 20 into 15 x 30.
  rptScaleBitmapToPPI(*bitmap, 96);
  EXPECT_EQ(bitmap->Width(), 10);
  rptScaleBitmapToPPI(*bitmap, 144);
  EXPECT_EQ(bitmap->Width(), 15);
  EXPECT_EQ(bitmap->Height(), 30);
}

TEST_F(RptDraw, TransparentColourIsLeftOut) {
  auto target = Filled(4, 2, gfx::clWhite);
  auto picture = Filled(2, 1, gfx::clRed);
  // The picture is now red on the left and blue on the right, so each drawing below shows at once
  // what was left out and what was painted.
  picture->Canvas()->SetPixel(1, 0, gfx::clBlue);
  rptDrawMaskedBitmap(*target->Canvas(), gfx::TRect{0, 0, 2, 1}, *picture, false, gfx::clRed);
  EXPECT_EQ(target->Canvas()->Pixel(0, 0), gfx::clWhite);
  EXPECT_EQ(target->Canvas()->Pixel(1, 0), gfx::clBlue);
  // The bottom-left pixel names the transparent colour.
  rptDrawBitmapTransparent(*target->Canvas(), 2, 1, *picture);
  EXPECT_EQ(target->Canvas()->Pixel(2, 1), gfx::clWhite);
  EXPECT_EQ(target->Canvas()->Pixel(3, 1), gfx::clBlue);
  // Stretched to 4 x 2, the red half covers the two left columns. Red is named as transparent, so
  // the white beneath must survive at the corner.
  rptDrawGraphic(*target->Canvas(), gfx::TRect{0, 0, 4, 2}, *picture, gfx::clRed, true, false,
                 false);
  EXPECT_EQ(target->Canvas()->Pixel(0, 0), gfx::clWhite);
  EXPECT_EQ(target->Canvas()->Pixel(3, 1), gfx::clBlue);
  // With clNone no colour is left out, so the red that was skipped before now covers the corner.
  rptDrawGraphic(*target->Canvas(), gfx::TRect{0, 0, 4, 2}, *picture, gfx::clNone, false, false,
                 true);
  EXPECT_EQ(target->Canvas()->Pixel(0, 0), gfx::clRed);
}

TEST_F(RptDraw, MarksPatternAndColours) {
  auto target = Filled(22, 22, gfx::clWhite);
  rptDrawCheckBox(*target->Canvas(), gfx::TRect{0, 0, 22, 22}, gfx::clGreen, true, gfx::clBlack);
  EXPECT_EQ(target->Canvas()->Pixel(0, 0), gfx::clBlack);
  EXPECT_EQ(target->Canvas()->Pixel(8, 14), gfx::clGreen);  // inside the tick
  EXPECT_EQ(target->Canvas()->Pixel(18, 18), gfx::clWhite);
  // Drawn over the check box on the same bitmap; only the centre is looked at, which the arrow
  // must cover.
  rptDrawArrow(*target->Canvas(), gfx::TRect{0, 0, 22, 22}, gfx::clRed, true);
  EXPECT_EQ(target->Canvas()->Pixel(11, 11), gfx::clRed);

  auto pattern = Filled(4, 2, gfx::clWhite);
  rptDrawPatternRect(*pattern->Canvas(), 0, 0, 4, 2, gfx::clBlue);
  // The pattern is a checkerboard that starts with the given colour at the top left; the other
  // pixels keep their background.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(pattern->Canvas()->Pixel(x, y), (x + y) % 2 == 0 ? gfx::clBlue : gfx::clWhite);

  EXPECT_EQ(rptColorToHex(gfx::clRed), "#FF0000");
  // A system colour has to be resolved to real RGB before it is written as hex, so both routes
  // must give the same text.
  const gfx::TColor window = gfx::ColorToRGB(gfx::clWindow);
  EXPECT_EQ(rptColorToHex(gfx::clWindow), rptColorToHex(window));
}

TEST_F(RptDraw, PngToRgbaKeepsAlpha) {
  gfx::TPngImage png;
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(10, 20, 30, 0));
  image.setPixel(1, 0, qRgba(10, 20, 30, 255));
  png.FromImage(image);
  // One fully transparent and one opaque pixel show that alpha is copied per pixel and not set for
  // the whole image.
  auto rgba = rptPngToRGBA(png);
  EXPECT_EQ(qAlpha(rgba->Image().pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(rgba->Image().pixel(1, 0)), 255);
  EXPECT_EQ(qRed(rgba->Image().pixel(1, 0)), 10);
}

// A canvas of a device at another resolution.
class TPrinterLikeCanvas : public gfx::TQtCanvas {
 public:
  // Draws on the image but reports the given resolution, so a device scale can be tested without a
  // printer. The two axes are separate to catch a mix-up of X and Y.
  TPrinterLikeCanvas(QImage* image, int ppiX, int ppiY)
      : gfx::TQtCanvas(image), FX(ppiX), FY(ppiY) {}
  int PixelsPerInchX() const override { return FX; }
  int PixelsPerInchY() const override { return FY; }

 private:
  int FX, FY;
};

TEST_F(RptDraw, ScreenScaleIsTheDeviceResolutionAgainst96) {
  long double sx = 0, sy = 0;
  rptGetScreenScale(nullptr, true, sx, sy);
  EXPECT_EQ(sx, 1.0L);
  EXPECT_EQ(sy, 1.0L);
  // The test display scales nothing itself.
  rptGetScreenScale(nullptr, false, sx, sy);
  EXPECT_DOUBLE_EQ(double(sx), 1.0);
  EXPECT_DOUBLE_EQ(double(sy), 1.0);
  QImage image(4, 4, QImage::Format_RGB32);
  TPrinterLikeCanvas printer(&image, 600, 300);
  rptGetScreenScale(&printer, false, sx, sy);
  // 600 / 96 is 6.25 across and 300 / 96 is 3.125 down.
  EXPECT_DOUBLE_EQ(double(sx), 6.25);
  EXPECT_DOUBLE_EQ(double(sy), 3.125);
}
