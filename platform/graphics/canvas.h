// The canvas: one drawing interface over back-ends. TQtCanvas draws through
// a painter onto bitmaps, widgets and printers.
//
// Coordinates are pixels; rectangles exclude their right and bottom edges, a
// line excludes its end point, text is placed by its top-left corner and is
// drawn on the brush colour unless the brush is clear. The font's
// orientation turns text about that corner.
//
// Every metric (text metrics, advances) comes from the one font engine, at
// the font's height in the canvas's pixels, whatever the back-end.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/fontengine.h"
#include "platform/graphics/graphics.h"

class QPainter;
class QImage;

namespace gfx {

// Options of ExtTextOut.
constexpr int ETO_OPAQUE = 2;        // fill the rectangle with the brush colour first
constexpr int ETO_CLIPPED = 4;       // clip the text to the rectangle
constexpr int ETO_RTLREADING = 128;  // right-to-left reading order

class TCanvas : public rtl::TPersistent {
  RTL_CLASS(TCanvas)
 public:
  TCanvas();
  ~TCanvas() override;

  TFont* Font() const { return FFont.get(); }
  TPen* Pen() const { return FPen.get(); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetFont(TFont* value) { FFont->Assign(value); }
  void SetPen(TPen* value) { FPen->Assign(value); }
  void SetBrush(TBrush* value) { FBrush->Assign(value); }
  // Smooth (anti-aliased) edges for lines, polygons and ellipses; off by
  // default so one-pixel lines and frames stay crisp.
  bool AntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(bool value) { FAntiAlias = value; }
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint p) { FPenPos = p; }

  void MoveTo(int x, int y) { FPenPos = TPoint{x, y}; }
  void LineTo(int x, int y);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void FillRect(const TRect& r);
  void FrameRect(const TRect& r);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
  void Polygon(const std::vector<TPoint>& points);
  void Polyline(const std::vector<TPoint>& points);
  void TextOut(int x, int y, const String& text);
  // Text at (x, y) clipped to `r`; the rectangle is filled with the brush
  // unless it is clear.
  void TextRect(const TRect& r, int x, int y, const String& text);
  int TextWidth(const String& text);
  int TextHeight(const String& text);
  TSize TextExtent(const String& text);
  void Draw(int x, int y, const TGraphic* graphic);
  void StretchDraw(const TRect& r, const TGraphic* graphic);
  TColor Pixel(int x, int y);
  void SetPixel(int x, int y, TColor color);
  // The area drawing reaches (the whole surface when there is no clipping).
  TRect ClipRect() const;
  void SetClipRect(const TRect& r);
  void ResetClip();
  // Narrows the clipping to its intersection with `r`.
  void IntersectClipRect(const TRect& r);

  // Drawing state (font, pen, brush, clipping) kept on a stack. SaveDC
  // returns the new depth; RestoreDC(n) with n > 0 returns to the state
  // saved at depth n, with n < 0 to the one |n| saves back (-1: the latest).
  // False when there is no such state.
  int SaveDC();
  bool RestoreDC(int saved);

  // The device: its resolution and whether it is a printer.
  virtual int PixelsPerInchX() const { return ScreenPixelsPerInch; }
  virtual int PixelsPerInchY() const { return ScreenPixelsPerInch; }
  virtual bool IsPrinter() const { return false; }

  // Hinted advances (the default) follow the rasteriser's whole pixels;
  // unhinted ones scale the design widths linearly (for measuring at a high
  // resolution that no device shares).
  TFontHinting Hinting() const { return FHinting; }
  void SetHinting(TFontHinting value) { FHinting = value; }
  // The current font as the font engine has it at this canvas's hinting.
  const TScaledFont& ScaledFont();
  const TFontMetrics& TextMetrics() { return ScaledFont().Metrics(); }
  // The extent of `text` after each of its characters in one call (UTF-16
  // code units; the second half of a surrogate pair adds nothing); returns
  // the whole extent. Null `extents` measures only the whole.
  int TextExtents(const String& text, int* extents);

  // Text at (x, y) with `options` (ETO_*), `rect` for clipping and opaque
  // filling (may be null), each character advancing by its entry of `dx`
  // (null: by the font's own advances).
  void ExtTextOut(int x, int y, int options, const TRect* rect, const String& text, const int* dx);

 protected:
  // Back-end primitives. Rectangles here are already normalised.
  virtual void DoLine(const std::vector<TPoint>& points, bool closed, bool fill) = 0;
  virtual void DoRectangle(const TRect& r) = 0;
  virtual void DoFillRect(const TRect& r, TColor color, TBrushStyle style) = 0;
  virtual void DoEllipse(const TRect& r) = 0;
  virtual void DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) = 0;
  virtual void DoText(int x, int y, const TRect* clip, bool opaque, const String& text) = 0;
  virtual TSize DoTextExtent(const String& text) = 0;
  // The height alone: a back-end whose height does not depend on the text
  // answers it without measuring the text's width.
  virtual int DoTextHeight(const String& text) { return DoTextExtent(text).cy; }
  virtual void DoDraw(const TRect& r, const TGraphic& graphic) = 0;
  virtual TColor DoGetPixel(int x, int y) = 0;
  virtual void DoSetPixel(int x, int y, TColor color) = 0;
  virtual TRect SurfaceRect() const = 0;
  // `dx` is never null here: the canvas fills in the font's advances.
  virtual void DoExtTextOut(int x, int y, int options, const TRect* rect, const String& text,
                            const int* dx) = 0;
  // Told after the drawing state was saved or restored (already done on the
  // canvas's own font, pen, brush and clipping) and after any change of the
  // clipping; recording back-ends write them down.
  virtual void DoSaveDC() {}
  virtual void DoRestoreDC(int /*saved*/) {}
  virtual void DoClipChanged() {}

  bool FClipped = false;
  TRect FClip;

 private:
  struct SavedState;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  TPoint FPenPos;
  bool FAntiAlias = false;
  TFontHinting FHinting = fhHinted;
  std::vector<std::unique_ptr<SavedState>> FSaved;
  // The scaled font last looked up and what it was looked up for.
  const TScaledFont* FScaled = nullptr;
  String FScaledName;
  int FScaledHeight = 0;
  unsigned FScaledStyle = 0;
  TFontHinting FScaledHinting = fhHinted;
};

// The painter back-end: over an image it owns no pixels of (a bitmap's), or
// over a painter that is already active (a widget's paint event, a printer).
class TQtCanvas : public TCanvas {
  RTL_CLASS(TQtCanvas)
 public:
  explicit TQtCanvas(QImage* image);
  explicit TQtCanvas(QPainter* painter, TRect surface);
  ~TQtCanvas() override;
  // Draws through another active painter from now on; null draws nothing
  // (a printer's canvas between documents still measures text).
  void SetPainter(QPainter* painter, TRect surface);

 protected:
  void DoLine(const std::vector<TPoint>& points, bool closed, bool fill) override;
  void DoRectangle(const TRect& r) override;
  void DoFillRect(const TRect& r, TColor color, TBrushStyle style) override;
  void DoEllipse(const TRect& r) override;
  void DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) override;
  void DoText(int x, int y, const TRect* clip, bool opaque, const String& text) override;
  TSize DoTextExtent(const String& text) override;
  int DoTextHeight(const String& text) override;
  void DoDraw(const TRect& r, const TGraphic& graphic) override;
  TColor DoGetPixel(int x, int y) override;
  void DoSetPixel(int x, int y, TColor color) override;
  TRect SurfaceRect() const override;
  void DoExtTextOut(int x, int y, int options, const TRect* rect, const String& text,
                    const int* dx) override;

 public:
  // The painter's device (a printer's own resolution), or the image's dots
  // per metre.
  int PixelsPerInchX() const override;
  int PixelsPerInchY() const override;
  bool IsPrinter() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> D;
};

}  // namespace gfx
