// The series kinds besides the line: points, areas, fast lines, bars (up
// and across), pies, Gantt bars, arrows, bubbles and shapes.
#include <algorithm>
#include <cmath>

#include "platform/chart/plotpanel.h"
#include "platform/chart/seriesdraw.h"
#include "platform/graphics/color.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"

namespace charts {

namespace {

// A range widened to hold `value`.
void Include(double& min, double& max, double value) {
  // One infinite value would otherwise stretch the axis without end.
  if (!std::isfinite(value)) return;
  min = std::min(min, value);
  max = std::max(max, value);
}

// A bar: the rectangle, in 3D a box through the series' slice of the depth.
struct Bar {
  gfx::TRect Rect;
  TColor Color;
};

// The faces of a bar's box.
std::vector<TFace3D> BarFaces(const TChartScales& scales, const gfx::TRect& r) {
  // The rectangle's right and bottom are exclusive, while the box needs its outermost pixels as
  // corners, hence the minus one.
  return BoxFaces(r.Left, r.Top, scales.ZFront, r.Right - 1, r.Bottom - 1, scales.ZBack);
}

// Bars in their own colours; in 3D the farthest box first, each showing the
// faces turned towards the viewer.
void DrawBars(gfx::TCanvas* canvas, const TChartScales& scales, std::vector<Bar> bars) {
  canvas->Brush()->SetStyle(gfx::bsSolid);
  // Flat bars keep the order they came in, so a later bar covers an earlier one where they
  // overlap.
  if (!scales.Solid()) {
    for (const Bar& bar : bars) {
      canvas->Brush()->SetColor(bar.Color);
      canvas->Rectangle(bar.Rect);
    }
    return;
  }
  // A box is ranked by its centre, halfway through the series' slice of the depth.
  auto distance = [&](const Bar& bar) {
    return scales.View.Distance(TPoint3D{(bar.Rect.Left + bar.Rect.Right) / 2.0,
                                         (bar.Rect.Top + bar.Rect.Bottom) / 2.0,
                                         (scales.ZFront + scales.ZBack) / 2});
  };
  std::stable_sort(bars.begin(), bars.end(),
                   [&](const Bar& a, const Bar& b) { return distance(a) > distance(b); });
  // Each box is finished before the next nearer one begins, so the nearer box simply paints over
  // it.
  for (const Bar& bar : bars)
    DrawFaces(canvas, scales.View, BarFaces(scales, bar.Rect), bar.Color, false);
}

// Where a bar's hits are: its front face on the canvas.
std::vector<gfx::TPoint> BarOutline(const TChartScales& scales, const gfx::TRect& r) {
  if (!scales.Solid()) return RectOutline(r);
  // Relies on BoxFaces listing the front face first, as DrawAreaSolid does too.
  return scales.View.Pixels(BarFaces(scales, r).front());
}

}  // namespace

// ---------------------------------------------------------------- points ---

RTL_CLASS_INFO(TPointSeries, TCustomSeries)
void TPointSeries::DescribeClass(rtl::TClassBuilder<TPointSeries>&) {}

TPointSeries::TPointSeries(rtl::TComponent* owner) : TCustomSeries(owner) {}

void TPointSeries::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  // Smoothing is on for the markers only and is switched off again for whatever is drawn next.
  canvas->SetAntiAlias(true);
  DrawPointers(canvas, scales);
  canvas->SetAntiAlias(false);
}

// ------------------------------------------------------------------ area ---

RTL_CLASS_INFO(TAreaSeries, TLineSeries)
void TAreaSeries::DescribeClass(rtl::TClassBuilder<TAreaSeries>&) {}

TAreaSeries::TAreaSeries(rtl::TComponent* owner) : TLineSeries(owner) { FPointerVisible = false; }

// Neighbouring points gather in `run`, and a null or unplaceable point flushes it, so a gap in the
// data splits the area into separate pieces. Hits are added per point on the way. In the flat view
// the line is drawn last, over the fills.
void TAreaSeries::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  const gfx::TRect& plot = scales.Plot;
  // The floor: zero where the axis shows it, else the axis's bottom.
  const double lo = VertAxis() == aRightAxis ? scales.RightMin : scales.LeftMin;
  const double hi = VertAxis() == aRightAxis ? scales.RightMax : scales.LeftMax;
  // An axis from -5 to 10 puts the floor at 0, one from 20 to 50 at 20, and one from -10 to -2 at
  // -10.
  const double floorValue = lo <= 0 && hi >= 0 ? 0 : lo;
  const int floorY =
      std::clamp(Pixel(scales.YPos(VertAxis(), floorValue)), int(plot.Top), int(plot.Bottom) - 1);
  std::vector<gfx::TPoint> run;
  auto flush = [&] {
    // A single point spans no width, so it fills nothing, though it has its hit already.
    if (run.size() >= 2 && scales.Solid()) {
      DrawAreaSolid(canvas, scales, run, floorY);
    } else if (run.size() >= 2) {
      std::vector<gfx::TPoint> poly = run;
      // Going down to the floor under the last point and back under the first closes the shape.
      poly.push_back(gfx::Point(run.back().X, floorY));
      poly.push_back(gfx::Point(run.front().X, floorY));
      // Without a pen the floor and the ends get no outline; only the data line is drawn later.
      canvas->Pen()->SetStyle(gfx::psClear);
      canvas->Brush()->SetStyle(gfx::bsSolid);
      canvas->Brush()->SetColor(SeriesColor());
      canvas->Polygon(poly);
      canvas->Pen()->SetStyle(gfx::psSolid);
    }
    // Cleared even when nothing was drawn, or a lone point would be joined to the run after the
    // gap.
    run.clear();
  };
  for (int i = 0; i < Count(); ++i) {
    double x = 0, y = 0;
    if (IsNull(i) || !PointPos(scales, XValue(i), YValue(i), x, y)) {
      flush();
      continue;
    }
    // A point beyond the plot is moved onto its border instead of being dropped, so the fill stays
    // within the plot and the run is not broken.
    const gfx::TPoint p{std::clamp(Pixel(x), int(plot.Left), int(plot.Right) - 1),
                        std::clamp(Pixel(y), int(plot.Top), int(plot.Bottom) - 1)};
    run.push_back(p);
    // The hit strip is nine pixels wide and reaches from four pixels above the point down to the
    // floor, so the filled column under a point answers for it. The min and max also cover points
    // that lie below the floor.
    const std::vector<gfx::TPoint> outline = RectOutline(
        gfx::Rect(p.X - 4, std::min(p.Y, floorY) - 4, p.X + 5, std::max(p.Y, floorY) + 1));
    if (scales.Solid()) {
      std::vector<gfx::TPoint> turned;
      // The corners are projected one by one because the turned strip need not be a rectangle any
      // more.
      for (const gfx::TPoint& q : outline)
        turned.push_back(scales.View.Pixel({double(q.X), double(q.Y), scales.ZFront}));
      AddHit(i, turned, scales.View.Pixel({double(p.X), double(p.Y), scales.ZFront}));
    } else {
      AddHit(i, outline, p);
    }
  }
  // The last run has no gap after it that would flush it.
  flush();
  // DrawAreaSolid has already outlined the solid with the same darker pen, so no line is drawn
  // over it.
  if (scales.Solid()) return;
  canvas->Pen()->SetColor(Darker(SeriesColor(), 40));
  DrawLines(canvas, scales);
  canvas->SetAntiAlias(false);
  canvas->Pen()->SetWidth(1);
}

// In 3D an area is the solid its outline makes through the series' slice of
// the depth: its back or front face, and the top and ends between them,
// farthest first.
void TAreaSeries::DrawAreaSolid(gfx::TCanvas* canvas, const TChartScales& scales,
                                const std::vector<gfx::TPoint>& run, int floorY) const {
  const double zf = scales.ZFront, zb = scales.ZBack, fy = floorY;
  TFace3D front, back;
  // The front face follows the run from left to right as stored, then returns along the floor.
  for (const gfx::TPoint& p : run) front.push_back({double(p.X), double(p.Y), zf});
  front.push_back({double(run.back().X), fy, zf});
  front.push_back({double(run.front().X), fy, zf});
  // Taking the corners in reverse makes the back wind the other way, so the two faces look in
  // opposite directions.
  for (auto it = front.rbegin(); it != front.rend(); ++it) back.push_back({it->X, it->Y, zb});
  std::vector<TFace3D> sides;
  // Each pair of neighbouring points gives one strip of the top. A run of three points makes two
  // strips, and with the two ends below four side faces.
  for (std::size_t i = 0; i + 1 < run.size(); ++i) {
    const double x0 = run[i].X, y0 = run[i].Y, x1 = run[i + 1].X, y1 = run[i + 1].Y;
    sides.push_back({{x0, y0, zb}, {x1, y1, zb}, {x1, y1, zf}, {x0, y0, zf}});
  }
  const double l = run.front().X, ly = run.front().Y, r = run.back().X, ry = run.back().Y;
  // The two ends run through the depth in opposite orders so that they face away from each other.
  // The order matters because the sides are drawn one-sided, and a wrongly wound end would vanish
  // when it should show.
  sides.push_back({{l, ly, zb}, {l, ly, zf}, {l, fy, zf}, {l, fy, zb}});
  sides.push_back({{r, ry, zf}, {r, ry, zb}, {r, fy, zb}, {r, fy, zf}});
  // Which of the two flat faces shows: that of a plain rectangle in the plane.
  const gfx::TRect& plot = scales.Plot;
  const bool frontShows = scales.View.Faces(
      BoxFaces(plot.Left, plot.Top, zf, plot.Right - 1, plot.Bottom - 1, zb).front());
  canvas->Pen()->SetColor(Darker(SeriesColor(), 40));
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(gfx::psSolid);
  // These flat faces are passed as two-sided because frontShows has already chosen between them;
  // the sides still rely on DrawFaces to drop the ones turned away.
  if (!frontShows) DrawFaces(canvas, scales.View, {back}, SeriesColor(), true);
  DrawFaces(canvas, scales.View, sides, SeriesColor(), false);
  if (frontShows) DrawFaces(canvas, scales.View, {front}, SeriesColor(), true);
}

// An area shows its filled box, not the line series' line and marker.
void TAreaSeries::DrawLegendSymbol(gfx::TCanvas* canvas, const gfx::TRect& r) const {
  TChartSeries::DrawLegendSymbol(canvas, r);  // NOLINT(bugprone-parent-virtual-call)
}

// ------------------------------------------------------------- fast line ---

RTL_CLASS_INFO(TFastLineSeries, TChartSeries)
void TFastLineSeries::DescribeClass(rtl::TClassBuilder<TFastLineSeries>&) {}

TFastLineSeries::TFastLineSeries(rtl::TComponent* owner) : TChartSeries(owner) {}

// Each segment is clipped in the flat plot plane, as doubles, and only then turned into pixels by
// Screen. Lines therefore end at the plot's edge in the 3D view too.
void TFastLineSeries::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  const gfx::TRect& plot = scales.Plot;
  canvas->Pen()->SetColor(SeriesColor());
  canvas->Pen()->SetWidth(std::max(Pen()->Width(), 1));
  canvas->Pen()->SetStyle(gfx::psSolid);
  bool havePrev = false;
  double px = 0, py = 0;
  for (int i = 0; i < Count(); ++i) {
    double x = 0, y = 0;
    if (IsNull(i) || !PointPos(scales, XValue(i), YValue(i), x, y)) {
      // Forgetting the previous point breaks the line here. A point alone between two gaps draws
      // nothing but can still be hit.
      havePrev = false;
      continue;
    }
    if (havePrev) {
      // ClipSegment overwrites its arguments, so it works on copies. The next segment must start
      // from the true point, not from where this one was cut, or its slope would change.
      double x0 = px, y0 = py, x1 = x, y1 = y;
      if (ClipSegment(x0, y0, x1, y1, plot.Left, plot.Top, plot.Right - 1, plot.Bottom - 1)) {
        const gfx::TPoint a = scales.Screen(x0, y0), b = scales.Screen(x1, y1);
        canvas->MoveTo(a.X, a.Y);
        canvas->LineTo(b.X, b.Y);
      }
    }
    const gfx::TPoint at = scales.Screen(x, y);
    // A square of seven by seven pixels centred on the point.
    AddHit(i, RectOutline(gfx::Rect(at.X - 3, at.Y - 3, at.X + 4, at.Y + 4)), at);
    px = x;
    py = y;
    havePrev = true;
  }
  canvas->Pen()->SetWidth(1);
}

// ------------------------------------------------------------------- bars ---

RTL_CLASS_INFO(TCustomBarSeries, TChartSeries)
void TCustomBarSeries::DescribeClass(rtl::TClassBuilder<TCustomBarSeries>& c) {
  c.Property("BarWidthPercent", &TCustomBarSeries::BarWidthPercent,
             &TCustomBarSeries::SetBarWidthPercent)
      .Default(70);
}

TCustomBarSeries::TCustomBarSeries(rtl::TComponent* owner) : TChartSeries(owner) {}

void TCustomBarSeries::SetBarWidthPercent(int value) {
  // A value of 0 becomes 1 and 150 becomes 100, so DrawSeries can use the field unchecked.
  FBarWidthPercent = std::clamp(value, 1, 100);
  Repaint();
}

bool TCustomBarSeries::AxisRange(bool horizontal, double& min, double& max) const {
  if (Count() == 0) return false;
  // The comparison swaps the roles of the axes: with upright bars the points lie on the horizontal
  // axis, with bars running across on the vertical one. Points 0 to 4 give the range -0.5 to 4.5,
  // which leaves room for half a bar at each end.
  if (horizontal != HorizontalValues()) {
    // The axis the bars stand along: half a step beyond the first and last.
    min = MinXValue() - 0.5;
    max = MaxXValue() + 0.5;
  } else {
    // The value axis always shows zero, where the bars start.
    min = std::min(0.0, MinYValue());
    // Values from 3 to 8 give 0 to 8, and values from -6 to -2 give -6 to 0.
    max = std::max(0.0, MaxYValue());
  }
  return true;
}

void TCustomBarSeries::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  const bool across = HorizontalValues();
  // Pixels per step along the points' axis.
  const double step = across ? std::abs(scales.YPos(VertAxis(), 1) - scales.YPos(VertAxis(), 0))
                             : std::abs(scales.XPos(1) - scales.XPos(0));
  // Dividing by 200 takes half of the percentage: a step of 40 pixels at 70 percent gives 14 on
  // each side, a bar 29 pixels wide. The minimum of 1 keeps crowded bars three pixels wide.
  const int half = std::max(1, int(step * FBarWidthPercent / 200));
  UseOutlinePen(canvas);
  // Hits are added in point order in the loop, while drawing waits for DrawBars, which needs the
  // whole set to sort it in 3D.
  std::vector<Bar> bars;
  for (int i = 0; i < Count(); ++i) {
    if (IsNull(i)) continue;
    const double at = XValue(i), value = YValue(i);
    gfx::TRect r;
    gfx::TPoint mark;
    if (!across) {
      const int x = Pixel(scales.XPos(at));
      const int y0 = Pixel(scales.YPos(VertAxis(), 0)), y1 = Pixel(scales.YPos(VertAxis(), value));
      // A negative value puts y1 below y0, so the ends are ordered first. The extra pixel makes up
      // for the exclusive bottom edge and leaves a zero value visible as a row one pixel high.
      r = gfx::Rect(x - half, std::min(y0, y1), x + half + 1, std::max(y0, y1) + 1);
      // The mark sits at the upper end, which for a negative value is the zero line.
      mark = gfx::Point(x, std::min(y0, y1));
    } else {
      // Values along the bottom axis, points up the left axis.
      const int y = Pixel(scales.YPos(VertAxis(), at));
      const int x0 = Pixel(scales.XPos(0)), x1 = Pixel(scales.XPos(value));
      r = gfx::Rect(std::min(x0, x1), y - half, std::max(x0, x1) + 1, y + half + 1);
      // Likewise the right end, which for a negative value is the zero line.
      mark = gfx::Point(std::max(x0, x1), y);
    }
    bars.push_back({r, ValueColor(i)});
    AddHit(
        i, BarOutline(scales, r),
        scales.Solid() ? scales.View.Pixel({double(mark.X), double(mark.Y), scales.ZFront}) : mark);
  }
  DrawBars(canvas, scales, std::move(bars));
}

void TCustomBarSeries::DrawLegendSymbol(gfx::TCanvas* canvas, const gfx::TRect& r) const {
  TChartSeries::DrawLegendSymbol(canvas, r);
}

RTL_CLASS_INFO(TBarSeries, TCustomBarSeries)
void TBarSeries::DescribeClass(rtl::TClassBuilder<TBarSeries>&) {}
TBarSeries::TBarSeries(rtl::TComponent* owner) : TCustomBarSeries(owner) {}

RTL_CLASS_INFO(THorizBarSeries, TCustomBarSeries)
void THorizBarSeries::DescribeClass(rtl::TClassBuilder<THorizBarSeries>&) {}
THorizBarSeries::THorizBarSeries(rtl::TComponent* owner) : TCustomBarSeries(owner) {}

// ------------------------------------------------------------------- pie ---

RTL_CLASS_INFO(TCircledSeries, TChartSeries)
void TCircledSeries::DescribeClass(rtl::TClassBuilder<TCircledSeries>&) {}
TCircledSeries::TCircledSeries(rtl::TComponent* owner) : TChartSeries(owner) {}

RTL_CLASS_INFO(TPieSeries, TCircledSeries)
void TPieSeries::DescribeClass(rtl::TClassBuilder<TPieSeries>&) {}
TPieSeries::TPieSeries(rtl::TComponent* owner) : TCircledSeries(owner) {}

TColor TPieSeries::SliceColor(int index) const {
  const TColor own = Value(index).Color;
  // A point without a colour of its own takes the palette entry of its index. Skipped points still
  // use up their index, so the other slices keep their colours when one becomes null.
  return own == clTeeColor ? TCustomPlotPanel::PaletteColor(index) : own;
}

void TPieSeries::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  double total = 0;
  // Only positive values share the circle. The drawing loops skip the same points, so the sweeps
  // add up to a full turn.
  for (int i = 0; i < Count(); ++i)
    if (!IsNull(i) && YValue(i) > 0) total += YValue(i);
  const gfx::TRect& plot = scales.Plot;
  // The 8 leaves four pixels free at each end of the shorter side: a plot of 300 by 200 gets a pie
  // 192 across.
  const int d = std::max(2, std::min(plot.Width(), plot.Height()) - 8);
  const double cx = (plot.Left + plot.Right) / 2.0, cy = (plot.Top + plot.Bottom) / 2.0;
  const double radius = d / 2.0;
  canvas->SetAntiAlias(true);
  UseOutlinePen(canvas);
  canvas->Brush()->SetStyle(gfx::bsSolid);
  // With nothing to share out, an empty white circle is shown and no hits are added. Returning
  // here also keeps the divisions by total below, and in DrawSolidPie, away from zero.
  if (!(total > 0)) {
    canvas->Brush()->SetColor(gfx::clWhite);
    canvas->Ellipse(Pixel(cx - radius), Pixel(cy - radius), Pixel(cx + radius), Pixel(cy + radius));
    canvas->SetAntiAlias(false);
    return;
  }
  if (scales.Solid()) {
    DrawSolidPie(canvas, scales, cx, cy, radius, total);
    canvas->SetAntiAlias(false);
    return;
  }
  // Slices clockwise from twelve o'clock, as polygons so every canvas and
  // the hit test see the same shape.
  double start = -M_PI / 2;
  for (int i = 0; i < Count(); ++i) {
    if (IsNull(i) || !(YValue(i) > 0)) continue;
    const double sweep = 2 * M_PI * YValue(i) / total;
    std::vector<gfx::TPoint> slice{gfx::Point(Pixel(cx), Pixel(cy))};
    // More steps for wider slices keep the arc round: 25 out of 100 sweeps about 1.571 radians and
    // gets 47 steps, while a sliver still gets 2.
    const int steps = std::max(2, int(sweep * 30));
    // Both ends of the arc are included, so neighbouring slices meet at the same angle without a
    // gap.
    for (int k = 0; k <= steps; ++k) {
      // Pixel rows grow downwards, so a growing angle turns clockwise.
      const double a = start + sweep * k / steps;
      slice.push_back(
          gfx::Point(Pixel(cx + radius * std::cos(a)), Pixel(cy + radius * std::sin(a))));
    }
    canvas->Brush()->SetColor(SliceColor(i));
    canvas->Polygon(slice);
    // The mark lies on the rim, halfway along the slice's arc.
    const double mid = start + sweep / 2;
    AddHit(i, slice,
           gfx::Point(Pixel(cx + radius * std::cos(mid)), Pixel(cy + radius * std::sin(mid))));
    start += sweep;
  }
  canvas->SetAntiAlias(false);
}

// In 3D the pie is a disc `Depth` thick: standing with its face to the
// front in the oblique view, lying (seen from above by the elevation) in the
// turned one. Each slice shows its top (or bottom) face and its piece of the
// rim; the faces turned away are left out, which on a convex solid leaves
// nothing to sort.
void TPieSeries::DrawSolidPie(gfx::TCanvas* canvas, const TChartScales& scales, double cx,
                              double cy, double radius, double total) const {
  const TPlotProjection& view = scales.View;
  const bool standing = view.Oblique();
  const double thickness = scales.Depth;
  // The point at `angle` (clockwise from twelve o'clock, seen from the
  // front or from above) on the shown face (level 0) or the other (1).
  auto at = [&](double angle, int level) -> TPoint3D {
    // Angle 0 is already twelve o'clock here because sine drives X and cosine the other axis, so
    // `start` begins at 0 and not at -M_PI / 2 as in the flat pie.
    const double s = std::sin(angle), c = std::cos(angle);
    if (standing) return {cx + radius * s, cy - radius * c, level ? scales.ZBack : scales.ZFront};
    // Lying down, the disc is centred on cy in height and takes up Z from 0 to twice the radius.
    // Level 0 is the upper face, since Y grows downwards.
    return {cx + radius * s, cy - thickness / 2 + level * thickness, radius + radius * c};
  };
  std::vector<TFace3D> flat, rims;
  std::vector<TColor> flatColors, rimColors;
  double start = 0;
  for (int i = 0; i < Count(); ++i) {
    if (IsNull(i) || !(YValue(i) > 0)) continue;
    const double sweep = 2 * M_PI * YValue(i) / total;
    const int steps = std::max(2, int(sweep * 30));
    TFace3D top, bottom;
    const TPoint3D centre =
        standing ? TPoint3D{cx, cy, scales.ZFront} : TPoint3D{cx, cy - thickness / 2, radius};
    top.push_back(centre);
    for (int k = 0; k <= steps; ++k) top.push_back(at(start + sweep * k / steps, 0));
    // The other face has the same corners, moved by the thickness and taken in reverse. It winds
    // the opposite way, which lets view.Faces pick one of the two below.
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
      TPoint3D p = *it;
      if (standing)
        p.Z = scales.ZBack;
      else
        p.Y += thickness;
      bottom.push_back(p);
    }
    for (int k = 0; k < steps; ++k) {
      const double a = start + sweep * k / steps, b = start + sweep * (k + 1) / steps;
      // Each step of the arc becomes one four-cornered piece across the thickness. Its corners
      // come from the same `at` as the flat face, so the edges meet.
      rims.push_back({at(a, 1), at(b, 1), at(b, 0), at(a, 0)});
      // rimColors runs in step with rims, and flatColors with flat; each push to one needs a push
      // to the other, as the loops below index both by k.
      rimColors.push_back(SliceColor(i));
    }
    const TFace3D& shown = view.Faces(top) ? top : bottom;
    // Only the flat face can be hit, not the rim. The mark is taken from level 0 whichever face is
    // shown.
    AddHit(i, view.Pixels(shown), view.Pixel(at(start + sweep / 2, 0)));
    flat.push_back(shown);
    flatColors.push_back(SliceColor(i));
    start += sweep;
  }
  // The rim's pieces are drawn without outlines, so the steps of the arc do
  // not show as lines; the flat faces are outlined.
  const gfx::TPenStyle penStyle = canvas->Pen()->Style();
  canvas->Pen()->SetStyle(gfx::psClear);
  // Pieces go to DrawFaces one at a time because it takes a single colour per call, and the rim
  // has one for each slice.
  for (std::size_t k = 0; k < rims.size(); ++k)
    if (view.Faces(rims[k])) DrawFaces(canvas, view, {rims[k]}, rimColors[k], false);
  // The outline pen that DrawSeries chose comes back for the flat faces.
  canvas->Pen()->SetStyle(penStyle);
  // The faces keep the slices' own colours, as the legend shows them.
  for (std::size_t k = 0; k < flat.size(); ++k) {
    if (!view.Faces(flat[k])) continue;
    // Polygon is called directly because DrawFaces would shade a lying disc's top 15 percent
    // darker than its legend colour. The brush has been solid since DrawSeries set it.
    canvas->Brush()->SetColor(flatColors[k]);
    canvas->Polygon(view.Pixels(flat[k]));
  }
}

void TPieSeries::DrawLegendSymbol(gfx::TCanvas* canvas, const gfx::TRect& r) const {
  TChartSeries::DrawLegendSymbol(canvas, r);
}

// ----------------------------------------------------------------- Gantt ---

RTL_CLASS_INFO(TGanttSeries, TPointSeries)
void TGanttSeries::DescribeClass(rtl::TClassBuilder<TGanttSeries>&) {}

TGanttSeries::TGanttSeries(rtl::TComponent* owner) : TPointSeries(owner) {}

int TGanttSeries::AddGantt(double start, double end, double y, const String& label) {
  // AddXY stores the start and returns where the point ended up, which need not be the end of the
  // list.
  const int index = AddXY(start, y, label);
  // Value hands out a const reference, so the cast is what lets the end be written into the stored
  // point.
  auto& v = const_cast<TChartValue&>(Value(index));
  v.X1 = end;
  // Tasks inserted before others move their successors' numbers on.
  for (int i = 0; i < Count(); ++i) {
    auto& p = const_cast<TChartValue&>(Value(i));
    // With a task inserted at 2, a link to 2 becomes 3 and a link to 1 stays. Negative links mean
    // no successor and are never moved, and the new task's own link is left alone.
    if (i != index && p.NextTask >= index) ++p.NextTask;
  }
  Repaint();
  return index;
}

void TGanttSeries::SetNextTask(int index, int next) {
  // `next` is stored as given; DrawSeries ignores a link that is negative, past the end or to the
  // task itself.
  const_cast<TChartValue&>(Value(index)).NextTask = next;
  Repaint();
}

bool TGanttSeries::AxisRange(bool horizontal, double& min, double& max) const {
  if (Count() == 0) return false;
  if (horizontal) {
    min = max = XValue(0);
    for (int i = 0; i < Count(); ++i) {
      // Both ends are included, so a task whose end lies before its start still fits on the axis.
      Include(min, max, XValue(i));
      Include(min, max, EndValue(i));
    }
  } else {
    // Half a unit of room above and below: rows 0 to 2 give -0.5 to 2.5.
    min = MinYValue() - 0.5;
    max = MaxYValue() + 0.5;
  }
  return true;
}

void TGanttSeries::FillSampleValues(int count) {
  Clear();
  // Sample tasks last 3 and start 2 apart, so neighbours overlap in time: the first runs from 0 to
  // 3, the second from 2 to 5. They take turns on three rows.
  for (int i = 0; i < count; ++i)
    AddGantt(i * 2, i * 2 + 3, i % 3, QStringLiteral("Task %1").arg(i + 1));
}

void TGanttSeries::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  // The pointer size is half the bar's height; the minimum of 2 makes a bar at least five pixels
  // high.
  const int half = std::max(2, FPointerSize);
  UseOutlinePen(canvas);
  for (int i = 0; i < Count(); ++i) {
    const TChartValue& v = Value(i);
    if (v.Null || !std::isfinite(v.Y)) continue;
    const int y = Pixel(scales.YPos(VertAxis(), v.Y));
    const int x0 = Pixel(scales.XPos(v.X)), x1 = Pixel(scales.XPos(v.X1));
    const gfx::TRect r = gfx::Rect(std::min(x0, x1), y - half, std::max(x0, x1) + 1, y + half + 1);
    // Each task is passed on by itself, so bars and links cover one another in point order, in 3D
    // as well, where DrawBars would otherwise sort by distance.
    DrawBars(canvas, scales, {{r, ValueColor(i)}});
    AddHit(i, BarOutline(scales, r), scales.Screen((r.Left + r.Right) / 2, r.Top));
    if (v.NextTask >= 0 && v.NextTask < Count() && v.NextTask != i) {
      const TChartValue& n = Value(v.NextTask);
      // The link leaves from the bar's right end, even if the task's end and start are swapped,
      // and goes to the successor's start.
      const gfx::TPoint from = scales.Screen(std::max(x0, x1), y);
      const gfx::TPoint to = scales.Screen(scales.XPos(n.X), scales.YPos(VertAxis(), n.Y));
      canvas->MoveTo(from.X, from.Y);
      canvas->LineTo(to.X, to.Y);
    }
  }
}

// ----------------------------------------------------------------- arrows ---

RTL_CLASS_INFO(TArrowSeries, TPointSeries)
void TArrowSeries::DescribeClass(rtl::TClassBuilder<TArrowSeries>&) {}

TArrowSeries::TArrowSeries(rtl::TComponent* owner) : TPointSeries(owner) {}

int TArrowSeries::AddArrow(double x0, double y0, double x1, double y1, const String& label,
                           TColor color) {
  // AddXY stores the tail; the tip is written afterwards into the point at the index it returned.
  const int index = AddXY(x0, y0, label, color);
  auto& v = const_cast<TChartValue&>(Value(index));
  v.X1 = x1;
  v.Y1 = y1;
  return index;
}

bool TArrowSeries::AxisRange(bool horizontal, double& min, double& max) const {
  if (Count() == 0) return false;
  min = max = horizontal ? XValue(0) : YValue(0);
  for (int i = 0; i < Count(); ++i) {
    const TChartValue& v = Value(i);
    // Tail and tip both count, so an arrow pointing beyond the other points is still within the
    // axis.
    Include(min, max, horizontal ? v.X : v.Y);
    Include(min, max, horizontal ? v.X1 : v.Y1);
  }
  return true;
}

void TArrowSeries::FillSampleValues(int count) {
  Clear();
  for (int i = 0; i < count; ++i) AddArrow(i, i % 4, i + 1.5, (i * 3) % 5);
}

void TArrowSeries::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  canvas->SetAntiAlias(true);
  canvas->Pen()->SetWidth(std::max(Pen()->Width(), 1));
  canvas->Pen()->SetStyle(gfx::psSolid);
  for (int i = 0; i < Count(); ++i) {
    const TChartValue& v = Value(i);
    double ax = 0, ay = 0, bx = 0, by = 0;
    // Both ends must have a position, or the arrow is left out with its hit.
    if (v.Null || !PointPos(scales, v.X, v.Y, ax, ay) || !PointPos(scales, v.X1, v.Y1, bx, by))
      continue;
    // In 3D the ends become screen pixels before the head is worked out, so the head lies flat on
    // the screen and keeps its size however the view is turned.
    if (scales.Solid()) {
      const gfx::TPoint a = scales.Screen(ax, ay), b = scales.Screen(bx, by);
      ax = a.X;
      ay = a.Y;
      bx = b.X;
      by = b.Y;
    }
    const TColor color = ValueColor(i);
    canvas->Pen()->SetColor(color);
    canvas->MoveTo(Pixel(ax), Pixel(ay));
    canvas->LineTo(Pixel(bx), Pixel(by));
    // The head: a triangle at the end, as long as the pointer is large.
    const double len = std::hypot(bx - ax, by - ay);
    // An arrow of no length has no direction, and dividing by len would fail, so it gets no head.
    if (len > 0) {
      const double ux = (bx - ax) / len, uy = (by - ay) / len;
      // A pointer size of 4 makes a head 8 pixels long and 8 wide, because the corners below step
      // half of `size` to either side of the shaft.
      const double size = 2.0 * FPointerSize;
      const double baseX = bx - ux * size, baseY = by - uy * size;
      canvas->Brush()->SetColor(color);
      canvas->Brush()->SetStyle(gfx::bsSolid);
      canvas->Polygon({gfx::Point(Pixel(bx), Pixel(by)),
                       gfx::Point(Pixel(baseX - uy * size / 2), Pixel(baseY + ux * size / 2)),
                       gfx::Point(Pixel(baseX + uy * size / 2), Pixel(baseY - ux * size / 2))});
    }
    AddHit(i,
           {gfx::Point(Pixel(ax) - 3, Pixel(ay) - 3), gfx::Point(Pixel(bx) + 3, Pixel(by) - 3),
            gfx::Point(Pixel(bx) + 3, Pixel(by) + 3), gfx::Point(Pixel(ax) - 3, Pixel(ay) + 3)},
           gfx::Point(Pixel(bx), Pixel(by)));
  }
  canvas->SetAntiAlias(false);
  canvas->Pen()->SetWidth(1);
}

// ---------------------------------------------------------------- bubbles ---

RTL_CLASS_INFO(TBubbleSeries, TPointSeries)
void TBubbleSeries::DescribeClass(rtl::TClassBuilder<TBubbleSeries>&) {}

TBubbleSeries::TBubbleSeries(rtl::TComponent* owner) : TPointSeries(owner) {}

int TBubbleSeries::AddBubble(double x, double y, double radius, const String& label, TColor color) {
  const int index = AddXY(x, y, label, color);
  // The radius is stored with its sign; AxisRange and DrawSeries both take absolute values, so a
  // negative one acts like its positive.
  const_cast<TChartValue&>(Value(index)).Size = radius;
  return index;
}

bool TBubbleSeries::AxisRange(bool horizontal, double& min, double& max) const {
  if (Count() == 0) return false;
  min = max = horizontal ? XValue(0) : YValue(0);
  for (int i = 0; i < Count(); ++i) {
    const TChartValue& v = Value(i);
    // The axis must hold the whole bubble and not just its centre: one at 4 with radius 0.5 asks
    // for 3.5 to 4.5.
    const double at = horizontal ? v.X : v.Y, r = std::abs(v.Size);
    Include(min, max, at - r);
    Include(min, max, at + r);
  }
  return true;
}

void TBubbleSeries::FillSampleValues(int count) {
  Clear();
  // The sample radii go round 0.5, 0.9 and 1.3.
  for (int i = 0; i < count; ++i) AddBubble(i * 2, (i * 7) % 10, 0.5 + (i % 3) * 0.4);
}

void TBubbleSeries::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  canvas->SetAntiAlias(true);
  UseOutlinePen(canvas);
  canvas->Brush()->SetStyle(gfx::bsSolid);
  for (int i = 0; i < Count(); ++i) {
    const TChartValue& v = Value(i);
    double x = 0, y = 0;
    if (v.Null || !PointPos(scales, v.X, v.Y, x, y)) continue;
    // The radius in the vertical axis's units, the same both ways.
    const double r = std::abs(scales.YPos(VertAxis(), v.Y + v.Size) - y);
    // Only the centre is projected. The radius keeps its flat size, so in 3D a bubble stays a
    // round disc facing the viewer.
    if (scales.Solid()) {
      const gfx::TPoint at = scales.Screen(x, y);
      x = at.X;
      y = at.Y;
    }
    // The added pixel is for the exclusive right and bottom edges.
    const gfx::TRect box =
        gfx::Rect(Pixel(x - r), Pixel(y - r), Pixel(x + r) + 1, Pixel(y + r) + 1);
    canvas->Brush()->SetColor(ValueColor(i));
    canvas->Ellipse(box);
    // The hit area is the 36-cornered polygon within the same box, with the mark at the bubble's
    // top.
    AddHit(i, EllipseOutline(box), gfx::Point(Pixel(x), box.Top));
  }
  canvas->SetAntiAlias(false);
}

// ----------------------------------------------------------------- shapes ---

RTL_CLASS_INFO(TChartShape, TChartSeries)
void TChartShape::DescribeClass(rtl::TClassBuilder<TChartShape>& c) {
  c.Property("Style", &TChartShape::Style, &TChartShape::SetStyle).Default(chasRectangle);
  c.Property("Text", &TChartShape::Text, &TChartShape::SetText);
}

TChartShape::TChartShape(rtl::TComponent* owner) : TChartSeries(owner) {}

void TChartShape::SetStyle(TChartShapeStyle value) {
  FStyle = value;
  Repaint();
}

void TChartShape::SetText(const String& value) {
  FText = value;
  Repaint();
}

void TChartShape::FillSampleValues(int count) {
  Clear();
  // Any positive count gives the same two corners, since a shape uses no more than two points;
  // otherwise the series is left empty.
  if (count <= 0) return;
  AddXY(1, 1);
  AddXY(4, 3);
}

void TChartShape::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  // The first two points are opposite corners; one point makes a small box.
  std::vector<gfx::TPoint> corners;
  // Null and unplaceable points are passed over, so the corners are the first two usable points,
  // not always points 0 and 1.
  for (int i = 0; i < Count() && corners.size() < 2; ++i) {
    double x = 0, y = 0;
    if (!IsNull(i) && PointPos(scales, XValue(i), YValue(i), x, y))
      corners.push_back(scales.Screen(x, y));
  }
  if (corners.empty()) return;
  // Ten pixels to the right and down make a box of eleven by eleven once the exclusive edge is
  // added.
  if (corners.size() == 1) corners.push_back(gfx::Point(corners[0].X + 10, corners[0].Y + 10));
  // Ordering the coordinates lets the two points be either pair of opposite corners. They are
  // screen pixels already, so the shape stays upright and flat in the 3D view.
  const gfx::TRect r =
      gfx::Rect(std::min(corners[0].X, corners[1].X), std::min(corners[0].Y, corners[1].Y),
                std::max(corners[0].X, corners[1].X) + 1, std::max(corners[0].Y, corners[1].Y) + 1);
  UseOutlinePen(canvas);
  canvas->Brush()->SetStyle(gfx::bsSolid);
  canvas->Brush()->SetColor(ValueColor(0));
  if (FStyle == chasCircle)
    canvas->Ellipse(r);
  else
    canvas->Rectangle(r);
  if (!FText.isEmpty()) {
    // A clear brush keeps the text from painting a background over the shape; solid is set again
    // afterwards for later drawing.
    canvas->Brush()->SetStyle(gfx::bsClear);
    // In a shape 100 wide, text 40 wide starts 30 from the left. Text wider than the shape gets a
    // negative offset and sticks out equally on both sides.
    canvas->TextOut(r.Left + (r.Width() - canvas->TextWidth(FText)) / 2,
                    r.Top + (r.Height() - canvas->TextHeight(FText)) / 2, FText);
    canvas->Brush()->SetStyle(gfx::bsSolid);
  }
  // The shape is one target, reported as point 0 whichever points gave its corners.
  AddHit(0, FStyle == chasCircle ? EllipseOutline(r) : RectOutline(r),
         gfx::Point((r.Left + r.Right) / 2, r.Top));
}

// ---------------------------------------------------------- registration ---

void RegisterSeriesClasses() {
  // TCustomBarSeries and TCircledSeries serve as bases and are not listed, only the classes
  // derived from them. A new kind of series has to be added here to be registered with the rest.
  rtl::RegisterClasses(
      {TLineSeries::StaticClass(), TAreaSeries::StaticClass(), TPointSeries::StaticClass(),
       TBarSeries::StaticClass(), THorizBarSeries::StaticClass(), TPieSeries::StaticClass(),
       TGanttSeries::StaticClass(), TFastLineSeries::StaticClass(), TArrowSeries::StaticClass(),
       TBubbleSeries::StaticClass(), TChartShape::StaticClass(), TPlotChart::StaticClass()});
}

}  // namespace charts
