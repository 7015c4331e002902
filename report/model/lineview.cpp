/*
 * Publishes, draws and hit-tests a line held as a left, top, width and height. Draw first settles
 * a straight line into zero width or zero height, then calls PrepareDraw, and only after that uses
 * the pixel ends FX, FY, FX1 and FY1 for the stroke and the arrow heads. IsContain and IsInRect
 * work from the absolute position and size instead, so they don't depend on an earlier Draw.
 */
#include "report/model/lineview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "report/model/drawutils.h"
#include "report/model/frames.h"
#include "report/model/resources.h"
#include "report/model/valueranges.h"

namespace rpt {

RTL_CLASS_INFO(TrptCustomLineView, TrptStretcheable)
void TrptCustomLineView::DescribeClass(rtl::TClassBuilder<TrptCustomLineView>& c) {
  using C = TrptCustomLineView;
  c.Property("Color", &C::Color, &C::SetColor).Type(gfx::TypeInfoColor());
  c.Property("TagStr", &C::TagStr, &C::SetTagStr);
}

RTL_CLASS_INFO(TrptLineView, TrptCustomLineView)
void TrptLineView::DescribeClass(rtl::TClassBuilder<TrptLineView>& c) {
  using C = TrptLineView;
  // The defaults here repeat the field initialisers in the class (false, 20 and 5); change both
  // together.
  c.Property("ArrowEnd", &C::ArrowEnd, &C::SetArrowEnd).Default(false);
  c.Property("ArrowLength", &C::ArrowLength, &C::SetArrowLength)
      .Default(20)
      .Range(0, rptMaxLineWidth);
  c.Property("ArrowSolid", &C::ArrowSolid, &C::SetArrowSolid).Default(false);
  c.Property("ArrowStart", &C::ArrowStart, &C::SetArrowStart).Default(false);
  c.Property("ArrowWidth", &C::ArrowWidth, &C::SetArrowWidth).Default(5).Range(0, rptMaxLineWidth);
  c.Property("Frame", &C::Frame, &C::SetFrame);
  c.Property("Diagonal", &C::Diagonal, &C::SetDiagonal).Default(false);
}

namespace {

using rtl::RoundInt;

}  // namespace

TrptCustomLineView::TrptCustomLineView(rtl::TComponent* owner) : TrptStretcheable(owner) {
  FComponentStyle.Exclude(csDefaultDiff);
}

String TrptCustomLineView::GetDescription() const { return rptGetResources()->Get("obLine"); }

// Zero leaves the fields as they are; any other value overwrites both arrow flags, so 1 gives a
// diagonal without arrows.
void TrptCustomLineView::DesignCreated(int flags) {
  if (flags == 0) return;
  FDiagonal = true;
  FArrowEnd = flags == 2 || flags == 4;
  FArrowStart = flags == 3 || flags == 4;
}

void TrptCustomLineView::Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY,
                              Extended offsetX, Extended offsetY) {
  // This changes the object itself, before PrepareDraw reads it: 3 by 100 becomes 0 by 100, and a
  // tie counts as vertical.
  if (!FDiagonal) {
    // Straight: one side of the frame.
    if (Width() <= Height()) {
      SetWidth(0);
      Frame()->SetTyp(TrptFrameTypes{ftLeft});
    } else {
      SetHeight(0);
      Frame()->SetTyp(TrptFrameTypes{ftTop});
    }
  }
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  if (!canvas) return;
  if (FDiagonal) {
    if (Frame()->Color() != gfx::clNone && Frame()->Width() != 0) {
      TrptCanvasState keep(canvas);
      canvas->Brush()->SetStyle(FColor == gfx::clNone ? gfx::bsClear : gfx::bsSolid);
      if (FColor != gfx::clNone) canvas->Brush()->SetColor(FColor);
      // Indexed by the ordinal of the frame style, so the entries must keep that enum's order.
      static constexpr gfx::TPenStyle styles[] = {gfx::psSolid,   gfx::psDash,       gfx::psDot,
                                                  gfx::psDashDot, gfx::psDashDotDot, gfx::psSolid,
                                                  gfx::psDot,     gfx::psSolid};
      canvas->Pen()->SetColor(Frame()->Color());
      canvas->Pen()->SetStyle(styles[int(Frame()->Style())]);
      canvas->Pen()->SetMode(gfx::pmCopy);
      DrawThickLine(FX, FY, FX1, FY1, FFrameWidth);
    }
  } else {
    DrawFrame();
  }
  if (FArrowStart) DrawArrow(FX, FY, FX1, FY1);
  if (FArrowEnd) DrawArrow(FX1, FY1, FX, FY);
}

void TrptCustomLineView::DrawArrow(int tx, int ty, int ox, int oy) {
  // FScaleX scales both sizes, so the head keeps its proportions when the two scales differ. The
  // width is measured to each side: 5 at scale 2 spans 20 pixels.
  const Extended w = FArrowWidth * FScaleX;
  const Extended l = FArrowLength * FScaleX;
  Extended bx, by, x1, y1, x2, y2;
  // Ends within 8 pixels horizontally take the vertical branch, which also keeps the slope from
  // dividing by zero.
  if (std::abs(tx - ox) > 8) {
    const Extended k = Extended(ty - oy) / (tx - ox);
    // The point of the line at distance L from the tip, towards the other end.
    const Extended step = l / std::sqrt(1 + k * k);
    // With slope 0.75 and length 20, the step is 20 / 1.25 = 16 across and 12 down, again 20 along
    // the line.
    bx = tx + step;
    if (bx < std::min(tx, ox) || bx > std::max(tx, ox)) bx = tx - step;
    by = ty + k * (bx - tx);
    if (ty == oy) {
      x1 = x2 = bx;
      y1 = by - w;
      y2 = by + w;
    } else {
      // The wings lie at right angles to the line: for slope 0.75 and w = 5 they are offset by (3,
      // -4) and (-3, 4).
      const Extended a = std::atan(k);
      x1 = bx + std::sin(a) * w;
      y1 = by - std::cos(a) * w;
      x2 = bx - std::sin(a) * w;
      y2 = by + std::cos(a) * w;
    }
  } else {
    bx = tx;
    by = ty - l;
    if (by < std::min(ty, oy) || by > std::max(ty, oy)) by = ty + l;
    x1 = tx - w;
    x2 = tx + w;
    y1 = y2 = by;
  }
  const gfx::TPoint tip{tx, ty};
  const gfx::TPoint wing1{RoundInt(x1), RoundInt(y1)};
  const gfx::TPoint wing2{RoundInt(x2), RoundInt(y2)};
  TrptCanvasState keep(FCanvas);
  FCanvas->Pen()->SetColor(Frame()->Color());
  FCanvas->Pen()->SetStyle(gfx::psSolid);
  FCanvas->Pen()->SetMode(gfx::pmCopy);
  if (FArrowSolid) {
    // A thin pen keeps the outline from enlarging the filled head.
    FCanvas->Pen()->SetWidth(1);
    FCanvas->Brush()->SetStyle(gfx::bsSolid);
    FCanvas->Brush()->SetColor(Frame()->Color());
    FCanvas->Polygon({tip, wing1, wing2});
  } else {
    FCanvas->Pen()->SetWidth(RoundInt(Frame()->Width() * FScaleX));
    FCanvas->Polyline({wing1, tip, wing2});
  }
}

std::unique_ptr<gfx::TMetafile> TrptCustomLineView::GetVectorGraphic(bool drawFill) {
  const Extended l = Left(), t = Top(), w = Width(), h = Height();
  // For left 10 and width -30 this gives left -20 and width 30 while drawing; the saved bounds
  // return on success and on failure alike.
  if (w < 0) {
    SetLeft(l + w);
    SetWidth(-w);
  }
  if (h < 0) {
    SetTop(t + h);
    SetHeight(-h);
  }
  std::unique_ptr<gfx::TMetafile> result;
  try {
    result = TrptStretcheable::GetVectorGraphic(drawFill);
  } catch (...) {
    SetBounds(l, t, w, h);
    throw;
  }
  SetBounds(l, t, w, h);
  return result;
}

bool TrptCustomLineView::IsContain(Extended x, Extended y) const {
  const Extended x0 = AbsLeft(), y0 = AbsTop();
  const Extended x1 = x0 + Width(), y1 = y0 + Height();
  // A line without thickness gets 4 units of tolerance on each side.
  const Extended tx = Width() == 0 ? 4 : 0;
  const Extended ty = Width() != 0 && Height() == 0 ? 4 : 0;
  const Extended minX = std::min(x0, x1), maxX = std::max(x0, x1);
  const Extended minY = std::min(y0, y1), maxY = std::max(y0, y1);
  if (x >= minX - tx && x <= maxX + tx && y >= minY - ty && y <= maxY + ty) return true;
  if (FDiagonal && Width() != 0 && Height() != 0) {
    if (x < minX - 5 || x > maxX + 5 || y < minY - 5 || y > maxY + 5) return false;
    const Extended k = Height() / Width();
    // The vertical gap times the cosine of the slope angle is the perpendicular distance: at slope
    // 0.75, a gap of 5 is 4 away.
    const Extended d = std::fabs(std::cos(std::atan(k)) * (k * (x - x0) - (y - y0)));
    return d <= 5;
  }
  return false;
}

bool TrptCustomLineView::IsInRect(const TrptRect& rect) const {
  if (FDiagonal && Width() != 0 && Height() != 0) {
    // The sign of each corner against the line through the two ends.
    const Extended x0 = AbsLeft(), y0 = AbsTop();
    auto side = [&](Extended x, Extended y) {
      const Extended v = Width() * (y - y0) - Height() * (x - x0);
      return v > 0 ? 1 : v < 0 ? -1 : 0;
    };
    const int a = side(rect.Left, rect.Top), b = side(rect.Right, rect.Top);
    const int c = side(rect.Left, rect.Bottom), d = side(rect.Right, rect.Bottom);
    // Corners all strictly on one side mean the line misses the rectangle. Otherwise the inherited
    // test decides, since the endless line may cross beyond its ends.
    if (a == b && b == c && c == d && a != 0) return false;
  }
  return TrptStretcheable::IsInRect(rect);
}

}  // namespace rpt
