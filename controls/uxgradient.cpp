/*
 * Paints a gradient as a series of bands or nested shapes, either straight onto the control or
 * through a bitmap that is kept between paints. Setters that alter the picture call Changed, which
 * marks the bitmap stale and requests a paint. Paint leads to PaintTo, which chooses the route by
 * asking Buffered and lets PaintGradient do the drawing. Bounds read from a window description are
 * remembered and applied again in Loaded.
 */
#include "controls/uxgradient.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/rtl/published.h"

namespace controls {

// The names must stay in the order of the enum's values.
RTL_DEFINE_ENUM(TUxGradientStyle, "grFilled", "grEllipse", "grHorizontal", "grVertical",
                "grPyramid", "grMount")

namespace {
// Rounds to the nearest integer, halves to even.
int RoundEven(double v) { return int(std::nearbyint(v)); }
}  // namespace

RTL_CLASS_INFO(TUxGradient, TUxExGraphicControl)
void TUxGradient::DescribeClass(rtl::TClassBuilder<TUxGradient>& c) {
  // The defaults in this list must match the constructor and the field initialisers, or a property
  // left out of a description would load with a different value.
  c.Property("Align", &TControl::Align, &TControl::SetAlign).Default(ui::alClient);
  c.Property("Left", &TUxGradient::GetLeft, &TUxGradient::SetLoadedLeft);
  c.Property("Top", &TUxGradient::GetTop, &TUxGradient::SetLoadedTop);
  c.Property("Width", &TUxGradient::GetWidth, &TUxGradient::SetLoadedWidth);
  c.Property("Height", &TUxGradient::GetHeight, &TUxGradient::SetLoadedHeight);
  c.Property("Style", &TUxGradient::Style, &TUxGradient::SetStyle).Default(grHorizontal);
  c.Property("StartColor", &TUxGradient::StartColor, &TUxGradient::SetStartColor)
      .Type(gfx::TypeInfoColor())
      .Default(TColor(0xFF0000));
  c.Property("EndColor", &TUxGradient::EndColor, &TUxGradient::SetEndColor)
      .Type(gfx::TypeInfoColor())
      .Default(TColor(0));
  c.Property("Steps", &TUxGradient::Steps, &TUxGradient::SetSteps).Default(100);
  c.Property("OnMouseEnter", &TUxGradient::OnMouseEnter);
  c.Property("OnMouseLeave", &TUxGradient::OnMouseLeave);
  c.Property("OnPaint", &TUxGradient::OnPaint);
}

TUxGradient::TUxGradient(rtl::TComponent* owner) : TUxExGraphicControl(owner) {
  SetBounds(0, 0, 100, 40);
  auto* w = new QWidget();
  w->setAttribute(Qt::WA_OpaquePaintEvent);  // opaque: the gradient covers it all
  SetWidget(w);
  SetAlign(ui::alClient);
}

TUxGradient::~TUxGradient() = default;

void TUxGradient::Changed() {
  // A width of 0 differs from that of a visible control, so the next PaintTo rebuilds the picture
  // while reusing the bitmap object.
  FBufferWidth = 0;
  Invalidate();
}

void TUxGradient::SetStyle(TUxGradientStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Changed();
}

void TUxGradient::SetStartColor(TColor value) {
  if (value == FStartColor) return;
  FStartColor = value;
  Changed();
}

void TUxGradient::SetEndColor(TColor value) {
  if (value == FEndColor) return;
  FEndColor = value;
  Changed();
}

void TUxGradient::SetSteps(int value) {
  // The value is cut to 16 bits before the comparison, so 65537 counts as 1. A result of 0 is
  // accepted and painted as one step.
  const auto v = std::uint16_t(value);
  if (v == FSteps) return;
  FSteps = v;
  Changed();
}

void TUxGradient::SetLoadedLeft(int value) {
  FLoadedLeft = value;
  SetLeft(value);
}
void TUxGradient::SetLoadedTop(int value) {
  FLoadedTop = value;
  SetTop(value);
}
void TUxGradient::SetLoadedWidth(int value) {
  FLoadedWidth = value;
  SetWidth(value);
}
void TUxGradient::SetLoadedHeight(int value) {
  FLoadedHeight = value;
  SetHeight(value);
}

void TUxGradient::Loaded() {
  TUxExGraphicControl::Loaded();
  // Alignment can move the control while it loads, so the remembered bounds are put back. A
  // control aligned to an edge keeps the position its alignment gave it, and one with alClient
  // keeps its size as well.
  if (Align() == ui::alNone || Align() > ui::alRight) {
    SetLeft(FLoadedLeft);
    SetTop(FLoadedTop);
  }
  if (Align() != ui::alClient) {
    SetWidth(FLoadedWidth);
    SetHeight(FLoadedHeight);
  }
}

bool TUxGradient::Buffered() const {
  // A handler forces the bitmap route because PaintTo calls OnPaint only there.
  return bool(OnPaint) || (FStyle != grFilled && FStyle != grHorizontal && FStyle != grVertical);
}

void TUxGradient::PaintGradient(gfx::TCanvas* c, int w, int h) {
  const TColor s = gfx::ColorToRGB(FStartColor), e = gfx::ColorToRGB(FEndColor);
  const int r0 = gfx::GetRValue(s), g0 = gfx::GetGValue(s), b0 = gfx::GetBValue(s);
  const int r1 = gfx::GetRValue(e), g1 = gfx::GetGValue(e), b1 = gfx::GetBValue(e);
  c->Brush()->SetStyle(gfx::bsSolid);
  c->Pen()->SetStyle(gfx::psSolid);
  if (FStyle == grFilled) {
    c->Brush()->SetColor(s);
    c->FillRect(gfx::Rect(0, 0, w, h));
    return;
  }
  // Steps are limited so that a band is at least about one pixel wide. Shapes shrink from both
  // sides and so have half the size to use: 100 steps on 60 x 40 become 60 for grHorizontal but 20
  // for grEllipse. The lower limit of 1 prevents a division by zero.
  int n = FSteps;
  if (FStyle == grHorizontal)
    n = std::min(n, w);
  else if (FStyle == grVertical)
    n = std::min(n, h);
  else
    n = std::min({n, w / 2, h / 2});
  n = std::max(n, 1);
  // Channels change by a fraction per step and are rounded only when the colour is built, so
  // errors do not add up. Blue going from 255 to 0 in 5 steps changes by -51, giving 153 at step
  // 2.
  const double dr = double(r1 - r0) / n, dg = double(g1 - g0) / n, db = double(b1 - b0) / n;
  auto stepColour = [&](int i) {
    return gfx::RGB(RoundEven(r0 + i * dr), RoundEven(g0 + i * dg), RoundEven(b0 + i * db));
  };
  // Ellipses and rounded shapes leave the corners uncovered, so the start colour goes underneath.
  if (FStyle != grHorizontal && FStyle != grVertical) {
    c->Brush()->SetColor(s);
    c->FillRect(gfx::Rect(0, 0, w, h));
  }
  for (int i = 0; i <= n; ++i) {
    const TColor colour = stepColour(i);
    c->Brush()->SetColor(colour);
    c->Pen()->SetColor(colour);
    switch (FStyle) {
      case grHorizontal:
        // A band's right edge is computed just like the next one's left edge, so rounding leaves
        // no gap or overlap. A width of 10 in 4 steps has edges at 0, 2, 5, 8 and 10.
        c->FillRect(
            gfx::Rect(RoundEven(double(i) * w / n), 0, RoundEven(double(i + 1) * w / n), h));
        break;
      case grVertical:
        c->FillRect(
            gfx::Rect(0, RoundEven(double(i) * h / n), w, RoundEven(double(i + 1) * h / n)));
        break;
      default: {
        // Shapes are drawn from the outside in, with later ones covering the middle of earlier
        // ones. On 60 x 40 with 20 steps, step 5 gives the rectangle (8, 5, 52, 35).
        const int t = RoundEven(double(i) * h / n / 2);
        const int sx = RoundEven(double(i) * w / n / 2);
        const gfx::TRect r = gfx::Rect(sx, t, w - sx, h - t);
        if (FStyle == grEllipse)
          c->Ellipse(r);
        else if (FStyle == grPyramid)
          c->FillRect(r);
        else
          c->RoundRect(r.Left, r.Top, r.Right, r.Bottom, r.Width() / 2, r.Height() / 2);
        break;
      }
    }
  }
}

void TUxGradient::PaintTo(gfx::TCanvas* canvas) {
  if (IsDestroying()) return;
  if (!Buffered()) {
    // A bitmap of the control's size would cost width x height x 4 bytes for
    // bands that fill as fast straight onto the control.
    FBuffer.reset();
    FBufferWidth = 0;
    if (canvas && Width() > 0 && Height() > 0) PaintGradient(canvas, Width(), Height());
    return;
  }
  if (!FBuffer) {
    FBuffer = std::make_unique<gfx::TBitmap>();
    FBufferWidth = 0;
  }
  if (Width() != FBufferWidth || Height() != FBufferHeight) {
    FBufferWidth = Width();
    FBufferHeight = Height();
    // A bitmap is not built for an empty control; the size noted above differs once the control
    // grows, which triggers the rebuild.
    if (FBufferWidth == 0 || FBufferHeight == 0) return;
    FBuffer->SetSize(FBufferWidth, FBufferHeight);
    PaintGradient(FBuffer->Canvas(), FBufferWidth, FBufferHeight);
    // The handler draws into the bitmap and runs only on a rebuild; later paints copy its result.
    if (OnPaint) OnPaint(this, FBuffer->Canvas());
  }
  if (canvas) canvas->Draw(0, 0, FBuffer.get());
}

std::unique_ptr<gfx::TBitmap> TUxGradient::Picture() {
  auto picture = std::make_unique<gfx::TBitmap>();
  picture->SetSize(Width(), Height());
  // A control without area yields a bitmap with nothing painted. Otherwise this is a real paint,
  // so it may rebuild the buffer and call OnPaint.
  if (Width() > 0 && Height() > 0) PaintTo(picture->Canvas());
  return picture;
}

void TUxGradient::Paint() { PaintTo(Canvas()); }

}  // namespace controls
