// The canvas: one drawing interface over back-ends. TQtCanvas draws through
// a painter onto bitmaps, widgets and printers.
//
// Coordinates are pixels; rectangles exclude their right and bottom edges, a
// line excludes its end point, text is placed by its top-left corner and is
// drawn on the brush colour unless the brush is clear.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/graphics.h"

class QPainter;
class QImage;

namespace gfx {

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

 protected:
  // Back-end primitives. Rectangles here are already normalised.
  virtual void DoLine(const std::vector<TPoint>& points, bool closed, bool fill) = 0;
  virtual void DoRectangle(const TRect& r) = 0;
  virtual void DoFillRect(const TRect& r, TColor color, TBrushStyle style) = 0;
  virtual void DoEllipse(const TRect& r) = 0;
  virtual void DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) = 0;
  virtual void DoText(int x, int y, const TRect* clip, bool opaque, const String& text) = 0;
  virtual TSize DoTextExtent(const String& text) = 0;
  virtual void DoDraw(const TRect& r, const TGraphic& graphic) = 0;
  virtual TColor DoGetPixel(int x, int y) = 0;
  virtual void DoSetPixel(int x, int y, TColor color) = 0;
  virtual TRect SurfaceRect() const = 0;

  bool FClipped = false;
  TRect FClip;

 private:
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  TPoint FPenPos;
  bool FAntiAlias = false;
};

// The painter back-end: over an image it owns no pixels of (a bitmap's), or
// over a painter that is already active (a widget's paint event, a printer).
class TQtCanvas : public TCanvas {
  RTL_CLASS(TQtCanvas)
 public:
  explicit TQtCanvas(QImage* image);
  explicit TQtCanvas(QPainter* painter, TRect surface);
  ~TQtCanvas() override;

 protected:
  void DoLine(const std::vector<TPoint>& points, bool closed, bool fill) override;
  void DoRectangle(const TRect& r) override;
  void DoFillRect(const TRect& r, TColor color, TBrushStyle style) override;
  void DoEllipse(const TRect& r) override;
  void DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) override;
  void DoText(int x, int y, const TRect* clip, bool opaque, const String& text) override;
  TSize DoTextExtent(const String& text) override;
  void DoDraw(const TRect& r, const TGraphic& graphic) override;
  TColor DoGetPixel(int x, int y) override;
  void DoSetPixel(int x, int y, TColor color) override;
  TRect SurfaceRect() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> D;
};

}  // namespace gfx
