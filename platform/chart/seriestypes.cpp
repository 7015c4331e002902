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
  if (!std::isfinite(value)) return;
  min = std::min(min, value);
  max = std::max(max, value);
}

// A box with its 3D top and side `depth` pixels back.
void DrawBox(gfx::TCanvas* canvas, const gfx::TRect& r, TColor color, int depth) {
  canvas->Brush()->SetStyle(gfx::bsSolid);
  if (depth > 0) {
    canvas->Brush()->SetColor(Darker(color, 15));
    canvas->Polygon({gfx::Point(r.Left, r.Top), gfx::Point(r.Left + depth, r.Top - depth),
                     gfx::Point(r.Right - 1 + depth, r.Top - depth),
                     gfx::Point(r.Right - 1, r.Top)});
    canvas->Brush()->SetColor(Darker(color, 30));
    canvas->Polygon({gfx::Point(r.Right - 1, r.Top), gfx::Point(r.Right - 1 + depth, r.Top - depth),
                     gfx::Point(r.Right - 1 + depth, r.Bottom - 1 - depth),
                     gfx::Point(r.Right - 1, r.Bottom - 1)});
  }
  canvas->Brush()->SetColor(color);
  canvas->Rectangle(r);
}

}  // namespace

// ---------------------------------------------------------------- points ---

RTL_CLASS_INFO(TPointSeries, TCustomSeries)
void TPointSeries::DescribeClass(rtl::TClassBuilder<TPointSeries>&) {}

TPointSeries::TPointSeries(rtl::TComponent* owner) : TCustomSeries(owner) {}

void TPointSeries::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  canvas->SetAntiAlias(true);
  DrawPointers(canvas, scales);
  canvas->SetAntiAlias(false);
}

// ------------------------------------------------------------------ area ---

RTL_CLASS_INFO(TAreaSeries, TLineSeries)
void TAreaSeries::DescribeClass(rtl::TClassBuilder<TAreaSeries>&) {}

TAreaSeries::TAreaSeries(rtl::TComponent* owner) : TLineSeries(owner) { FPointerVisible = false; }

void TAreaSeries::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  const gfx::TRect& plot = scales.Plot;
  // The floor: zero where the axis shows it, else the axis's bottom.
  const double lo = VertAxis() == aRightAxis ? scales.RightMin : scales.LeftMin;
  const double hi = VertAxis() == aRightAxis ? scales.RightMax : scales.LeftMax;
  const double floorValue = lo <= 0 && hi >= 0 ? 0 : lo;
  const int floorY =
      std::clamp(Pixel(scales.YPos(VertAxis(), floorValue)), int(plot.Top), int(plot.Bottom) - 1);
  std::vector<gfx::TPoint> run;
  auto flush = [&] {
    if (run.size() >= 2) {
      std::vector<gfx::TPoint> poly = run;
      poly.push_back(gfx::Point(run.back().X, floorY));
      poly.push_back(gfx::Point(run.front().X, floorY));
      canvas->Pen()->SetStyle(gfx::psClear);
      canvas->Brush()->SetStyle(gfx::bsSolid);
      canvas->Brush()->SetColor(SeriesColor());
      canvas->Polygon(poly);
      canvas->Pen()->SetStyle(gfx::psSolid);
    }
    run.clear();
  };
  for (int i = 0; i < Count(); ++i) {
    double x = 0, y = 0;
    if (IsNull(i) || !PointPos(scales, XValue(i), YValue(i), x, y)) {
      flush();
      continue;
    }
    const gfx::TPoint p{std::clamp(Pixel(x), int(plot.Left), int(plot.Right) - 1),
                        std::clamp(Pixel(y), int(plot.Top), int(plot.Bottom) - 1)};
    run.push_back(p);
    AddHit(i,
           RectOutline(
               gfx::Rect(p.X - 4, std::min(p.Y, floorY) - 4, p.X + 5, std::max(p.Y, floorY) + 1)),
           p);
  }
  flush();
  canvas->Pen()->SetColor(Darker(SeriesColor(), 40));
  DrawLines(canvas, scales);
  canvas->SetAntiAlias(false);
  canvas->Pen()->SetWidth(1);
}

// An area shows its filled box, not the line series' line and marker.
void TAreaSeries::DrawLegendSymbol(gfx::TCanvas* canvas, const gfx::TRect& r) const {
  TChartSeries::DrawLegendSymbol(canvas, r);  // NOLINT(bugprone-parent-virtual-call)
}

// ------------------------------------------------------------- fast line ---

RTL_CLASS_INFO(TFastLineSeries, TChartSeries)
void TFastLineSeries::DescribeClass(rtl::TClassBuilder<TFastLineSeries>&) {}

TFastLineSeries::TFastLineSeries(rtl::TComponent* owner) : TChartSeries(owner) {}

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
      havePrev = false;
      continue;
    }
    if (havePrev) {
      double x0 = px, y0 = py, x1 = x, y1 = y;
      if (ClipSegment(x0, y0, x1, y1, plot.Left, plot.Top, plot.Right - 1, plot.Bottom - 1)) {
        canvas->MoveTo(Pixel(x0), Pixel(y0));
        canvas->LineTo(Pixel(x1), Pixel(y1));
      }
    }
    AddHit(i, RectOutline(gfx::Rect(Pixel(x) - 3, Pixel(y) - 3, Pixel(x) + 4, Pixel(y) + 4)),
           gfx::Point(Pixel(x), Pixel(y)));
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
  FBarWidthPercent = std::clamp(value, 1, 100);
  Repaint();
}

bool TCustomBarSeries::AxisRange(bool horizontal, double& min, double& max) const {
  if (Count() == 0) return false;
  if (horizontal != HorizontalValues()) {
    // The axis the bars stand along: half a step beyond the first and last.
    min = MinXValue() - 0.5;
    max = MaxXValue() + 0.5;
  } else {
    // The value axis always shows zero, where the bars start.
    min = std::min(0.0, MinYValue());
    max = std::max(0.0, MaxYValue());
  }
  return true;
}

void TCustomBarSeries::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  const bool across = HorizontalValues();
  // Pixels per step along the points' axis.
  const double step = across ? std::abs(scales.YPos(VertAxis(), 1) - scales.YPos(VertAxis(), 0))
                             : std::abs(scales.XPos(1) - scales.XPos(0));
  const int half = std::max(1, int(step * FBarWidthPercent / 200));
  UseOutlinePen(canvas);
  for (int i = 0; i < Count(); ++i) {
    if (IsNull(i)) continue;
    const double at = XValue(i), value = YValue(i);
    gfx::TRect r;
    gfx::TPoint mark;
    if (!across) {
      const int x = Pixel(scales.XPos(at));
      const int y0 = Pixel(scales.YPos(VertAxis(), 0)), y1 = Pixel(scales.YPos(VertAxis(), value));
      r = gfx::Rect(x - half, std::min(y0, y1), x + half + 1, std::max(y0, y1) + 1);
      mark = gfx::Point(x, std::min(y0, y1));
    } else {
      // Values along the bottom axis, points up the left axis.
      const int y = Pixel(scales.YPos(VertAxis(), at));
      const int x0 = Pixel(scales.XPos(0)), x1 = Pixel(scales.XPos(value));
      r = gfx::Rect(std::min(x0, x1), y - half, std::max(x0, x1) + 1, y + half + 1);
      mark = gfx::Point(std::max(x0, x1), y);
    }
    DrawBox(canvas, r, ValueColor(i), scales.Depth);
    AddHit(i, RectOutline(r), mark);
  }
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
  return own == clTeeColor ? TCustomPlotPanel::PaletteColor(index) : own;
}

void TPieSeries::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  double total = 0;
  for (int i = 0; i < Count(); ++i)
    if (!IsNull(i) && YValue(i) > 0) total += YValue(i);
  const gfx::TRect& plot = scales.Plot;
  const int d = std::max(2, std::min(plot.Width(), plot.Height()) - 8);
  const double cx = (plot.Left + plot.Right) / 2.0, cy = (plot.Top + plot.Bottom) / 2.0;
  const double radius = d / 2.0;
  canvas->SetAntiAlias(true);
  UseOutlinePen(canvas);
  canvas->Brush()->SetStyle(gfx::bsSolid);
  if (!(total > 0)) {
    canvas->Brush()->SetColor(gfx::clWhite);
    canvas->Ellipse(Pixel(cx - radius), Pixel(cy - radius), Pixel(cx + radius), Pixel(cy + radius));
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
    const int steps = std::max(2, int(sweep * 30));
    for (int k = 0; k <= steps; ++k) {
      const double a = start + sweep * k / steps;
      slice.push_back(
          gfx::Point(Pixel(cx + radius * std::cos(a)), Pixel(cy + radius * std::sin(a))));
    }
    canvas->Brush()->SetColor(SliceColor(i));
    canvas->Polygon(slice);
    const double mid = start + sweep / 2;
    AddHit(i, slice,
           gfx::Point(Pixel(cx + radius * std::cos(mid)), Pixel(cy + radius * std::sin(mid))));
    start += sweep;
  }
  canvas->SetAntiAlias(false);
}

void TPieSeries::DrawLegendSymbol(gfx::TCanvas* canvas, const gfx::TRect& r) const {
  TChartSeries::DrawLegendSymbol(canvas, r);
}

// ----------------------------------------------------------------- Gantt ---

RTL_CLASS_INFO(TGanttSeries, TPointSeries)
void TGanttSeries::DescribeClass(rtl::TClassBuilder<TGanttSeries>&) {}

TGanttSeries::TGanttSeries(rtl::TComponent* owner) : TPointSeries(owner) {}

int TGanttSeries::AddGantt(double start, double end, double y, const String& label) {
  const int index = AddXY(start, y, label);
  auto& v = const_cast<TChartValue&>(Value(index));
  v.X1 = end;
  // Tasks inserted before others move their successors' numbers on.
  for (int i = 0; i < Count(); ++i) {
    auto& p = const_cast<TChartValue&>(Value(i));
    if (i != index && p.NextTask >= index) ++p.NextTask;
  }
  Repaint();
  return index;
}

void TGanttSeries::SetNextTask(int index, int next) {
  const_cast<TChartValue&>(Value(index)).NextTask = next;
  Repaint();
}

bool TGanttSeries::AxisRange(bool horizontal, double& min, double& max) const {
  if (Count() == 0) return false;
  if (horizontal) {
    min = max = XValue(0);
    for (int i = 0; i < Count(); ++i) {
      Include(min, max, XValue(i));
      Include(min, max, EndValue(i));
    }
  } else {
    min = MinYValue() - 0.5;
    max = MaxYValue() + 0.5;
  }
  return true;
}

void TGanttSeries::FillSampleValues(int count) {
  Clear();
  for (int i = 0; i < count; ++i)
    AddGantt(i * 2, i * 2 + 3, i % 3, QStringLiteral("Task %1").arg(i + 1));
}

void TGanttSeries::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  const int half = std::max(2, FPointerSize);
  UseOutlinePen(canvas);
  for (int i = 0; i < Count(); ++i) {
    const TChartValue& v = Value(i);
    if (v.Null || !std::isfinite(v.Y)) continue;
    const int y = Pixel(scales.YPos(VertAxis(), v.Y));
    const int x0 = Pixel(scales.XPos(v.X)), x1 = Pixel(scales.XPos(v.X1));
    const gfx::TRect r = gfx::Rect(std::min(x0, x1), y - half, std::max(x0, x1) + 1, y + half + 1);
    DrawBox(canvas, r, ValueColor(i), scales.Depth);
    AddHit(i, RectOutline(r), gfx::Point((r.Left + r.Right) / 2, r.Top));
    if (v.NextTask >= 0 && v.NextTask < Count() && v.NextTask != i) {
      const TChartValue& n = Value(v.NextTask);
      canvas->MoveTo(std::max(x0, x1), y);
      canvas->LineTo(Pixel(scales.XPos(n.X)), Pixel(scales.YPos(VertAxis(), n.Y)));
    }
  }
}

// ----------------------------------------------------------------- arrows ---

RTL_CLASS_INFO(TArrowSeries, TPointSeries)
void TArrowSeries::DescribeClass(rtl::TClassBuilder<TArrowSeries>&) {}

TArrowSeries::TArrowSeries(rtl::TComponent* owner) : TPointSeries(owner) {}

int TArrowSeries::AddArrow(double x0, double y0, double x1, double y1, const String& label,
                           TColor color) {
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
    if (v.Null || !PointPos(scales, v.X, v.Y, ax, ay) || !PointPos(scales, v.X1, v.Y1, bx, by))
      continue;
    const TColor color = ValueColor(i);
    canvas->Pen()->SetColor(color);
    canvas->MoveTo(Pixel(ax), Pixel(ay));
    canvas->LineTo(Pixel(bx), Pixel(by));
    // The head: a triangle at the end, as long as the pointer is large.
    const double len = std::hypot(bx - ax, by - ay);
    if (len > 0) {
      const double ux = (bx - ax) / len, uy = (by - ay) / len;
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
  const_cast<TChartValue&>(Value(index)).Size = radius;
  return index;
}

bool TBubbleSeries::AxisRange(bool horizontal, double& min, double& max) const {
  if (Count() == 0) return false;
  min = max = horizontal ? XValue(0) : YValue(0);
  for (int i = 0; i < Count(); ++i) {
    const TChartValue& v = Value(i);
    const double at = horizontal ? v.X : v.Y, r = std::abs(v.Size);
    Include(min, max, at - r);
    Include(min, max, at + r);
  }
  return true;
}

void TBubbleSeries::FillSampleValues(int count) {
  Clear();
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
    const gfx::TRect box =
        gfx::Rect(Pixel(x - r), Pixel(y - r), Pixel(x + r) + 1, Pixel(y + r) + 1);
    canvas->Brush()->SetColor(ValueColor(i));
    canvas->Ellipse(box);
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
  if (count <= 0) return;
  AddXY(1, 1);
  AddXY(4, 3);
}

void TChartShape::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  // The first two points are opposite corners; one point makes a small box.
  std::vector<gfx::TPoint> corners;
  for (int i = 0; i < Count() && corners.size() < 2; ++i) {
    double x = 0, y = 0;
    if (!IsNull(i) && PointPos(scales, XValue(i), YValue(i), x, y))
      corners.push_back(gfx::Point(Pixel(x), Pixel(y)));
  }
  if (corners.empty()) return;
  if (corners.size() == 1) corners.push_back(gfx::Point(corners[0].X + 10, corners[0].Y + 10));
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
    canvas->Brush()->SetStyle(gfx::bsClear);
    canvas->TextOut(r.Left + (r.Width() - canvas->TextWidth(FText)) / 2,
                    r.Top + (r.Height() - canvas->TextHeight(FText)) / 2, FText);
    canvas->Brush()->SetStyle(gfx::bsSolid);
  }
  AddHit(0, FStyle == chasCircle ? EllipseOutline(r) : RectOutline(r),
         gfx::Point((r.Left + r.Right) / 2, r.Top));
}

// ---------------------------------------------------------- registration ---

void RegisterSeriesClasses() {
  rtl::RegisterClasses(
      {TLineSeries::StaticClass(), TAreaSeries::StaticClass(), TPointSeries::StaticClass(),
       TBarSeries::StaticClass(), THorizBarSeries::StaticClass(), TPieSeries::StaticClass(),
       TGanttSeries::StaticClass(), TFastLineSeries::StaticClass(), TArrowSeries::StaticClass(),
       TBubbleSeries::StaticClass(), TChartShape::StaticClass(), TPlotChart::StaticClass()});
}

}  // namespace charts
