// Picture and mark drawing shared by the report library's objects, preview
// and exports.
#pragma once

#include <memory>

#include "platform/graphics/color.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/graphics/types.h"

namespace rpt {

// Keeps a canvas's pen and brush over a drawing: they are put back when the
// scope ends.
class TrptCanvasState {
 public:
  explicit TrptCanvasState(gfx::TCanvas* canvas);
  ~TrptCanvasState();
  TrptCanvasState(const TrptCanvasState&) = delete;
  TrptCanvasState& operator=(const TrptCanvasState&) = delete;

 private:
  gfx::TCanvas* FCanvas;
  std::unique_ptr<gfx::TPen> FPen;
  std::unique_ptr<gfx::TBrush> FBrush;
};

// Above 96 pixels per inch the bitmap is stretched to size x PPI / 96.
void rptScaleBitmapToPPI(gfx::TBitmap& bitmap, int ppi);
// Every pixel becomes the gray round(trunc((r + g + b) / 3) / 3) + 150, at
// most 255.
void rptGrayBitmap(gfx::TBitmap& bitmap);
// A checkerboard of single pixels in `color` over the rectangle; the other
// pixels stay.
void rptDrawPatternRect(gfx::TCanvas& canvas, int left, int top, int right, int bottom,
                        gfx::TColor color);
// Outline in `frameColor`; when checked, a filled tick in `checkColor`.
void rptDrawCheckBox(gfx::TCanvas& canvas, const gfx::TRect& rect, gfx::TColor checkColor,
                     bool checked, gfx::TColor frameColor);
// A small solid triangle centred in the rectangle, pointing down or right.
void rptDrawArrow(gfx::TCanvas& canvas, const gfx::TRect& rect, gfx::TColor color, bool down);
// Draws the bitmap leaving out its transparent colour (its bottom-left pixel).
void rptDrawBitmapTransparent(gfx::TCanvas& canvas, int x, int y, const gfx::TBitmap& bitmap);
// Stretches the bitmap into the rectangle leaving out `transparentColor`.
void rptDrawMaskedBitmap(gfx::TCanvas& canvas, const gfx::TRect& rect, const gfx::TBitmap& bitmap,
                         bool useDIB, gfx::TColor transparentColor);
// Draws a picture view's graphic into the rectangle: through a bitmap of
// the graphic's size filled with `transparentColor` (unless none), masked
// when `transparent`, smoothly stretched on screen.
void rptDrawGraphic(gfx::TCanvas& canvas, const gfx::TRect& rect, const gfx::TGraphic& graphic,
                    gfx::TColor transparentColor, bool transparent, bool highQuality,
                    bool isPrinting);
// The scale of the device behind `canvas` (the screen for nullptr) against
// 96 pixels per inch. When one direction is 1 and `noDisplayCheck` is
// false, the display's own scaling of programs (its logical against its
// physical pixel width and height) is taken instead.
void rptGetScreenScale(const gfx::TCanvas* canvas, bool noDisplayCheck, long double& scaleX,
                       long double& scaleY);
// A copy of the picture with 8 bits for each of red, green, blue and alpha
// (palette transparency becomes alpha).
std::unique_ptr<gfx::TPngImage> rptPngToRGBA(const gfx::TBitmap& png);

}  // namespace rpt
