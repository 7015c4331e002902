/*
 * Draws pictures, check boxes, arrows and dotted fills on a canvas, converts bitmaps and works out
 * screen scales, with Qt images doing the pixel work. Pictures end in DrawImage, after Masked
 * where one colour has to vanish; only a metafile played as records goes straight to the canvas.
 * Several of the functions leave the pen or brush changed, and a TrptCanvasState held around such
 * calls puts both back. Nothing is kept between calls.
 */
#include "report/model/drawutils.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"

namespace rpt {

// Copies the pen and brush by value, so later changes on the canvas don't reach the saved ones.
// The canvas is not owned and must outlive this object; its font is not saved.
TrptCanvasState::TrptCanvasState(gfx::TCanvas* canvas)
    : FCanvas(canvas),
      FPen(std::make_unique<gfx::TPen>()),
      FBrush(std::make_unique<gfx::TBrush>()) {
  FPen->Assign(canvas->Pen());
  FBrush->Assign(canvas->Brush());
}

TrptCanvasState::~TrptCanvasState() {
  FCanvas->Pen()->Assign(FPen.get());
  FCanvas->Brush()->Assign(FBrush.get());
}

namespace {

QRgb ToRgb(gfx::TColor color) {
  const gfx::TColor c = gfx::ColorToRGB(color);
  return qRgb(gfx::GetRValue(c), gfx::GetGValue(c), gfx::GetBValue(c));
}

// The image with every pixel of `transparent` made fully transparent.
QImage Masked(const QImage& source, gfx::TColor transparent) {
  // The conversion gives one 32-bit value per pixel, which the cast of the scan lines below relies
  // on.
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  // The alpha byte is cut off on both sides of the comparison, so a pixel matches by colour alone,
  // whatever its opacity.
  const QRgb key = ToRgb(transparent) & 0xFFFFFF;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  return image;
}

void DrawImage(gfx::TCanvas& canvas, const gfx::TRect& rect, const QImage& image, bool smooth) {
  if (rect.IsEmpty() || image.isNull()) return;
  gfx::TBitmap bitmap;
  // A picture is scaled first to no more pixels than it has or the canvas
  // shows: one stretched over metres is left to the canvas's own smooth
  // drawing, which fills only what the canvas shows.
  const gfx::TRect shown = canvas.ClipRect();
  // Counts in 64 bits, because a rectangle of 100000 by 100000 already has 10^10 pixels; negative
  // sides count as 0.
  const auto area = [](std::int64_t w, std::int64_t h) {
    return std::max<std::int64_t>(w, 0) * std::max<std::int64_t>(h, 0);
  };
  // A 100 by 50 picture going to 300 by 200 needs 60000 pixels: more than its own 5000, but within
  // the 480000 of an 800 by 600 clip, so it is scaled here.
  const bool fits =
      area(rect.Width(), rect.Height()) <=
      std::max(area(image.width(), image.height()), area(shown.Width(), shown.Height()));
  if (smooth && fits && (image.width() != rect.Width() || image.height() != rect.Height()))
    bitmap.FromImage(
        image.scaled(rect.Width(), rect.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  else
    bitmap.FromImage(image);
  canvas.StretchDraw(rect, &bitmap);
}

}  // namespace

void rptScaleBitmapToPPI(gfx::TBitmap& bitmap, int ppi) {
  // Only enlarges: at or below the screen's resolution the bitmap stays as it is.
  if (ppi <= gfx::ScreenPixelsPerInch || bitmap.Empty()) return;
  const int w = int(std::lround(double(bitmap.Width()) * ppi / gfx::ScreenPixelsPerInch));
  const int h = int(std::lround(double(bitmap.Height()) * ppi / gfx::ScreenPixelsPerInch));
  // The fast transformation repeats pixels instead of blending them, so no new colours appear and
  // a key colour still matches exactly afterwards.
  bitmap.FromImage(bitmap.Image().scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void rptGrayBitmap(gfx::TBitmap& bitmap) {
  QImage image = bitmap.Image().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int average = (qRed(line[x]) + qGreen(line[x]) + qBlue(line[x])) / 3;
      // Squeezes the grays into the light range 150 to 235: black gives 150, an average of 100
      // gives 33 + 150 = 183, white gives 85 + 150 = 235. Alpha is kept.
      const int g = std::min(255, int(std::nearbyint(average / 3.0)) + 150);
      line[x] = qRgba(g, g, g, qAlpha(line[x]));
    }
  }
  bitmap.FromImage(image);
}

// Sets the pixels whose x + y is even, whatever the rectangle's corner, so the dots of adjoining
// rectangles continue one pattern. The right and bottom edges are excluded.
void rptDrawPatternRect(gfx::TCanvas& canvas, int left, int top, int right, int bottom,
                        gfx::TColor color) {
  for (int y = top; y < bottom; ++y)
    for (int x = left + ((left + y) & 1); x < right; x += 2) canvas.SetPixel(x, y, color);
}

void rptDrawCheckBox(gfx::TCanvas& canvas, const gfx::TRect& rect, gfx::TColor checkColor,
                     bool checked, gfx::TColor frameColor) {
  // A clear brush leaves the background inside the frame visible.
  canvas.Brush()->SetStyle(gfx::bsClear);
  canvas.Pen()->SetStyle(gfx::psSolid);
  canvas.Pen()->SetWidth(1);
  canvas.Pen()->SetColor(frameColor);
  canvas.Rectangle(rect);
  if (!checked) return;
  // The tick is laid out in units of an eleventh of the width, on both axes. A width of 22 gives u
  // = 2, so the tick starts at (4, 10), turns at (8, 14) and rises to (16, 6), relative to the
  // corner.
  const int u = std::max(1, rect.Width() / 11);
  const int l = rect.Left;
  const int t = rect.Top;
  canvas.Pen()->SetColor(checkColor);
  canvas.Brush()->SetStyle(gfx::bsSolid);
  canvas.Brush()->SetColor(checkColor);
  canvas.Polygon({{l + 2 * u, t + 5 * u},
                  {l + 4 * u, t + 7 * u},
                  {l + 8 * u, t + 3 * u},
                  {l + 8 * u, t + 5 * u},
                  {l + 4 * u, t + 9 * u},
                  {l + 2 * u, t + 7 * u}});
}

// The arrow has a fixed size and is only centred in the rectangle: in one of 16 by 16 at the
// origin, the down arrow has its corners at (5, 7), (11, 7) and (8, 10).
void rptDrawArrow(gfx::TCanvas& canvas, const gfx::TRect& rect, gfx::TColor color, bool down) {
  const int cx = rect.Left + rect.Width() / 2;
  const int cy = rect.Top + rect.Height() / 2;
  canvas.Pen()->SetStyle(gfx::psSolid);
  canvas.Pen()->SetColor(color);
  canvas.Brush()->SetStyle(gfx::bsSolid);
  canvas.Brush()->SetColor(color);
  if (down)
    canvas.Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
  else
    canvas.Polygon({{cx - 1, cy - 3}, {cx - 1, cy + 3}, {cx + 2, cy}});
}

void rptDrawBitmapTransparent(gfx::TCanvas& canvas, int x, int y, const gfx::TBitmap& bitmap) {
  const QImage& image = bitmap.Image();
  if (image.isNull()) return;
  // The bottom left pixel names the transparent colour, so a picture whose subject covers that
  // corner loses the subject's colour everywhere.
  const QRgb corner = image.pixel(0, image.height() - 1);
  const gfx::TColor key = gfx::RGB(qRed(corner), qGreen(corner), qBlue(corner));
  DrawImage(canvas, gfx::TRect{x, y, x + image.width(), y + image.height()}, Masked(image, key),
            false);
}

void rptDrawMaskedBitmap(gfx::TCanvas& canvas, const gfx::TRect& rect, const gfx::TBitmap& bitmap,
                         bool useDIB, gfx::TColor transparentColor) {
  // Masking comes before scaling: smooth scaling first would blend the key colour into its
  // neighbours, and those pixels would no longer match.
  DrawImage(canvas, rect, Masked(bitmap.Image(), transparentColor), true);
}

void rptDrawGraphic(gfx::TCanvas& canvas, const gfx::TRect& rect, const gfx::TGraphic& graphic,
                    gfx::TColor transparentColor, bool transparent, bool highQuality,
                    bool isPrinting) {
  // Set before the early return, so the brush is white afterwards even when nothing is drawn.
  canvas.Brush()->SetColor(gfx::clWhite);
  if (graphic.Empty() || rect.IsEmpty()) return;
  // A metafile drawn on screen or into another metafile plays its records,
  // so it stays vectors; printed, transparent or at high quality it goes
  // through a bitmap like any other picture.
  if (dynamic_cast<const gfx::TMetafile*>(&graphic) && !isPrinting && !transparent &&
      !highQuality) {
    canvas.StretchDraw(rect, &graphic);
    return;
  }
  QImage source;
  graphic.ToImage(source);
  QImage image(source.size(), QImage::Format_ARGB32);
  // This colour shows through where the source is transparent. If `transparent` is set, Masked
  // then clears those places again, along with source pixels of the same colour.
  image.fill(transparentColor == gfx::clNone ? Qt::transparent : QColor(ToRgb(transparentColor)));
  {
    // The inner scope ends the painter before the image is replaced or read below.
    QPainter painter(&image);
    painter.drawImage(0, 0, source);
  }
  if (transparent && transparentColor != gfx::clNone) image = Masked(image, transparentColor);
  DrawImage(canvas, rect, image, highQuality || !isPrinting);
}

// Both scales are set before the first return, so each early exit leaves usable values: 144 pixels
// per inch gives 1.5, and a null canvas counts as the screen.
void rptGetScreenScale(const gfx::TCanvas* canvas, bool noDisplayCheck, long double& scaleX,
                       long double& scaleY) {
  const int ppiX = canvas ? canvas->PixelsPerInchX() : gfx::ScreenPixelsPerInch;
  const int ppiY = canvas ? canvas->PixelsPerInchY() : gfx::ScreenPixelsPerInch;
  scaleX = ppiX / 96.0L;
  scaleY = ppiY / 96.0L;
  const bool unscaled =
      std::fabs(double(scaleX) - 1) < 0.0001 || std::fabs(double(scaleY) - 1) < 0.0001;
  if (!unscaled || noDisplayCheck) return;
  // The display mode: the screen's logical size against its physical pixels.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  // Reached only with a running QGuiApplication, since Qt's screens belong to it.
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect logical = screen->geometry();
  const qreal ratio = screen->devicePixelRatio();
  const double physicalWidth = logical.width() * ratio;
  const double physicalHeight = logical.height() * ratio;
  if (physicalWidth <= 0 || physicalHeight <= 0) return;
  // A logical width of 1280 at a ratio of 1.5 is 1920 physical pixels, giving 1280 / 1920, about
  // 0.667.
  scaleX = logical.width() / physicalWidth;
  scaleY = logical.height() / physicalHeight;
}

// Returns a new image owned by the caller and leaves the source untouched; pixels from a format
// without alpha come out opaque.
std::unique_ptr<gfx::TPngImage> rptPngToRGBA(const gfx::TBitmap& png) {
  auto result = std::make_unique<gfx::TPngImage>();
  result->FromImage(png.Image().convertToFormat(QImage::Format_ARGB32));
  return result;
}

}  // namespace rpt
