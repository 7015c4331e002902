/*
 * Paints a report object as a blend between two colours and publishes its settings as properties.
 * Draw calls PrepareDraw first, then DrawGradient fills the box between FX, FY and FX1, FY1, and
 * the frame goes on last, over the blend. Each pattern is a run of plain fills whose colours come
 * from rptGradientColor as a step out of a total.
 */
#include "report/objects/gradientview.h"

#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "report/model/drawutils.h"
#include "report/model/frames.h"
#include "report/model/resources.h"

namespace rpt {

RTL_CLASS_INFO(TrptGradientView, TrptView)
void TrptGradientView::DescribeClass(rtl::TClassBuilder<TrptGradientView>& c) {
  using C = TrptGradientView;
  // The defaults given for BeginColor, EndColor and Style repeat the field initialisers in the
  // class; change both together.
  c.Property("BeginColor", &C::BeginColor, &C::SetBeginColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clWhite);
  c.Property("Color", &C::GradientColor, &C::SetColor).Type(gfx::TypeInfoColor()).Stored(false);
  c.Property("Cursor", &C::Cursor, &C::SetCursor).Default(0);
  c.Property("EndColor", &C::EndColor, &C::SetEndColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::TColor(0x808080));
  c.Property("Frame", &C::Frame, &C::SetFrame);
  c.Property("Style", &C::Style, &C::SetStyle).Default(gsHorizontal);
  c.Property("TagStr", &C::TagStr, &C::SetTagStr);
  c.Property("URL", &C::URL, &C::SetURL).Stored(false);
}

gfx::TColor rptGradientColor(gfx::TColor begin, gfx::TColor end, int step, int steps) {
  if (steps == 0) return begin;
  const auto b = static_cast<std::uint32_t>(begin), e = static_cast<std::uint32_t>(end);
  std::uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const int from = int((b >> shift) & 0xFF), to = int((e >> shift) & 0xFF);
    // The difference is negative when a channel gets darker: from 255 to 128 at step 127 of 255 it
    // adds -63, giving 192.
    const int channel = (from + rtl::MulDiv(to - from, step, steps)) & 0xFF;
    out |= std::uint32_t(channel) << shift;
  }
  return gfx::TColor(out);
}

TrptGradientView::TrptGradientView(rtl::TComponent* owner) : TrptView(owner) {}

String TrptGradientView::GetDescription() const { return rptGetResources()->Get("obGrad"); }

gfx::TColor TrptGradientView::GradientColor() const {
  return rptGradientColor(FBeginColor, FEndColor, 127, 255);
}

void TrptGradientView::Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY,
                            Extended offsetX, Extended offsetY) {
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  if (!canvas) return;
  DrawGradient();
  DrawFrame();
}

void TrptGradientView::DrawGradient() {
  gfx::TCanvas* c = FCanvas;
  TrptCanvasState keep(c);
  const int x = FX, y = FY, w = FX1 - FX, h = FY1 - FY;
  c->Brush()->SetStyle(gfx::bsSolid);
  const auto fill = [&](int l, int t, int r, int b, gfx::TColor color) {
    c->Brush()->SetColor(color);
    c->FillRect(gfx::TRect{l, t, r, b});
  };
  const auto color = [&](int i, int d) { return rptGradientColor(FBeginColor, FEndColor, i, d); };
  switch (FStyle) {
    case gsHorizontal:
      // Both edges are computed from the full width, so neighbouring strips share an edge and the
      // last ends exactly at x + w. With w = 100, strips 0 and 1 are empty and strip 2 covers the
      // first pixel.
      for (int i = 0; i <= 255; ++i)
        fill(x + w * i / 256, y, x + w * (i + 1) / 256, y + h, color(i, 255));
      break;
    case gsVertical:
      for (int i = 0; i <= 255; ++i)
        fill(x, y + h * i / 256, x + w, y + h * (i + 1) / 256, color(i, 255));
      break;
    case gsElliptic: {
      // Ellipses shrinking from a box a quarter larger than the object,
      // clipped to the object; the canvas's clipping is as before afterwards.
      const int saved = c->SaveDC();
      c->IntersectClipRect(gfx::TRect{x, y, x + w, y + h});
      c->Pen()->SetStyle(gfx::psClear);
      // The extra quarter on each side lets the first ellipse reach the object's corners, which an
      // ellipse of the object's own size would leave unpainted.
      double l = x - w / 4.0, t = y - h / 4.0, r = x + w + w / 4.0, b = y + h + h / 4.0;
      const double dx = 0.75 * w / 155, dy = 0.75 * h / 155;
      for (int i = 0; i <= 155; ++i) {
        l += dx;
        r -= dx;
        t += dy;
        b -= dy;
        c->Brush()->SetColor(color(i, 155));
        c->Ellipse(int(std::trunc(l)), int(std::trunc(t)), int(std::trunc(r)), int(std::trunc(b)));
      }
      c->RestoreDC(saved);
      break;
    }
    case gsRectangle: {
      c->Pen()->SetStyle(gfx::psClear);
      c->Pen()->SetMode(gfx::pmCopy);
      double l = x, t = y, r = x + w, b = y + h;
      // The steps stay fractional because they can be under a pixel: w = 100 gives about 0.196,
      // which as an integer would be 0. Each rectangle paints over the middle of the one before,
      // so the order must run from the outside in.
      const double dx = w / 2.0 / 255, dy = h / 2.0 / 255;
      for (int i = 0; i <= 255; ++i) {
        l += dx;
        r -= dx;
        t += dy;
        b -= dy;
        fill(int(std::trunc(l)), int(std::trunc(t)), int(std::trunc(r)), int(std::trunc(b)),
             color(i, 255));
      }
      c->Pen()->SetStyle(gfx::psSolid);
      break;
    }
    case gsVertCenter: {
      // Under two pixels there is no step to take.
      const int half = h / 2;
      // Rows are painted in pairs from both edges towards the middle. Including i = half fills the
      // single middle row of an odd height (h = 5: row 2); for an even one it repaints the two
      // middle rows in the end colour.
      for (int i = 0; half > 0 && i <= half; ++i) {
        const gfx::TColor ci = color(i, half);
        fill(x, y + i, x + w, y + i + 1, ci);
        fill(x, y + h - i - 1, x + w, y + h - i, ci);
      }
      break;
    }
    case gsHorizCenter: {
      const int half = w / 2;
      // The same pairing by columns, with the end colour in the middle of the width.
      for (int i = 0; half > 0 && i <= half; ++i) {
        const gfx::TColor ci = color(i, half);
        fill(x + i, y, x + i + 1, y + h, ci);
        fill(x + w - i - 1, y, x + w - i, y + h, ci);
      }
      break;
    }
  }
}

}  // namespace rpt
