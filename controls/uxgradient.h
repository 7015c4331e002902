// A graphic control that paints a colour gradient in one of six shapes.
// The bands of the filled, horizontal and vertical styles are painted
// straight onto the control at every paint; the shaped styles (and any style
// with an OnPaint handler, which draws over the gradient) are painted into an
// off-screen bitmap, rebuilt only when the size or a gradient property
// changes, and copied onto the control at every paint.
#pragma once

#include <memory>

#include "controls/uxexcontrols.h"

namespace controls {

enum TUxGradientStyle { grFilled, grEllipse, grHorizontal, grVertical, grPyramid, grMount };
const rtl::TTypeInfo* RtlTypeInfo(TUxGradientStyle*);

using TUxGradientPaintEvent = rtl::TEvent<void(rtl::TObject* Sender, gfx::TCanvas* Canvas)>;

class TUxGradient : public TUxExGraphicControl {
  RTL_CLASS(TUxGradient)
 public:
  explicit TUxGradient(rtl::TComponent* owner);
  ~TUxGradient() override;

  TUxGradientStyle Style() const { return FStyle; }
  void SetStyle(TUxGradientStyle value);
  TColor StartColor() const { return FStartColor; }
  void SetStartColor(TColor value);
  TColor EndColor() const { return FEndColor; }
  void SetEndColor(TColor value);
  int Steps() const { return FSteps; }
  void SetSteps(int value);

  // The bounds as window descriptions set them (remembered for Loaded).
  int GetLeft() const { return Left(); }
  void SetLoadedLeft(int value);
  int GetTop() const { return Top(); }
  void SetLoadedTop(int value);
  int GetWidth() const { return Width(); }
  void SetLoadedWidth(int value);
  int GetHeight() const { return Height(); }
  void SetLoadedHeight(int value);

  // The off-screen bitmap as last painted; empty while the control paints
  // straight onto itself.
  gfx::TBitmap* Buffer() const { return FBuffer.get(); }
  // Whether paints go through the off-screen bitmap.
  bool Buffered() const;
  // Paints onto `canvas` as a paint of the control does.
  void PaintTo(gfx::TCanvas* canvas);
  // The control as it paints, in a bitmap of its size (for tests and pictures).
  std::unique_ptr<gfx::TBitmap> Picture();

  void Loaded() override;

  TUxGradientPaintEvent OnPaint;

 protected:
  void Paint() override;

 private:
  void Changed();
  void PaintGradient(gfx::TCanvas* c, int w, int h);
  TUxGradientStyle FStyle = grHorizontal;
  TColor FStartColor = 0xFF0000;
  TColor FEndColor = 0;
  std::uint16_t FSteps = 100;
  std::unique_ptr<gfx::TBitmap> FBuffer;
  int FBufferWidth = 0, FBufferHeight = 0;
  int FLoadedLeft = 0, FLoadedTop = 0, FLoadedWidth = 0, FLoadedHeight = 0;
};

}  // namespace controls
