// Series: points kept in X order, and the line series that draws them.
#include <algorithm>
#include <cmath>

#include "platform/chart/chart.h"
#include "platform/graphics/color.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/typinfo.h"

namespace charts {

namespace {

// Colours given to new series in turn, so two series never look alike.
constexpr TColor kSeriesColors[] = {gfx::clRed,     gfx::clGreen, gfx::RGB(255, 255, 0),
                                    gfx::clBlue,    gfx::clWhite, gfx::clGray,
                                    gfx::clFuchsia, gfx::clTeal,  gfx::clNavy,
                                    gfx::clMaroon,  gfx::clLime,  gfx::clSilver};
int gNextColor = 0;

}  // namespace

// ---------------------------------------------------------------- scales ---

double TChartScales::XPos(double x) const {
  const double span = XMax - XMin;
  if (span == 0) return Plot.Left;
  return Plot.Left + (x - XMin) * (Plot.Width() - 1) / span;
}

double TChartScales::YPos(TVertAxis axis, double y) const {
  const double lo = axis == aRightAxis ? RightMin : LeftMin;
  const double hi = axis == aRightAxis ? RightMax : LeftMax;
  if (hi == lo) return Plot.Bottom - 1;
  return (Plot.Bottom - 1) - (y - lo) * (Plot.Height() - 1) / (hi - lo);
}

double TChartScales::XValue(double pos) const {
  if (Plot.Width() <= 1) return XMin;
  return XMin + (pos - Plot.Left) * (XMax - XMin) / (Plot.Width() - 1);
}

double TChartScales::YValue(TVertAxis axis, double pos) const {
  const double lo = axis == aRightAxis ? RightMin : LeftMin;
  const double hi = axis == aRightAxis ? RightMax : LeftMax;
  if (Plot.Height() <= 1) return lo;
  return lo + ((Plot.Bottom - 1) - pos) * (hi - lo) / (Plot.Height() - 1);
}

// ---------------------------------------------------------------- series ---

RTL_CLASS_INFO(TChartSeries, rtl::TComponent)
void TChartSeries::DescribeClass(rtl::TClassBuilder<TChartSeries>& c) {
  c.Property("ParentChart", &TChartSeries::ParentChart, &TChartSeries::SetParentChart);
  c.Property("SeriesColor", &TChartSeries::SeriesColor, &TChartSeries::SetSeriesColor)
      .Type(gfx::TypeInfoColor())
      .NoDefault();
  c.Property("ShowInLegend", &TChartSeries::ShowInLegend, &TChartSeries::SetShowInLegend)
      .Default(true);
  c.Property("Title", &TChartSeries::Title, &TChartSeries::SetTitle);
  c.Property("VertAxis", &TChartSeries::VertAxis, &TChartSeries::SetVertAxis).Default(aLeftAxis);
  c.Property("Visible", &TChartSeries::Visible, &TChartSeries::SetVisible).Default(true);
  c.Property("XValuesDateTime", &TChartSeries::XValuesDateTime, &TChartSeries::SetXValuesDateTime)
      .Default(false);
}

TChartSeries::TChartSeries(rtl::TComponent* owner) : rtl::TComponent(owner) {
  FSeriesColor = kSeriesColors[gNextColor++ % int(std::size(kSeriesColors))];
}

TChartSeries::~TChartSeries() { SetParentChart(nullptr); }

void TChartSeries::SetParentChart(TCustomChart* value) {
  if (value == FParentChart) return;
  if (FParentChart) FParentChart->RemoveSeries(this);
  if (value) value->AddSeries(this);
}

void TChartSeries::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  if (operation == rtl::opRemove && component == FParentChart) FParentChart = nullptr;
}

void TChartSeries::Repaint() {
  if (FParentChart) FParentChart->Invalidate();
}

void TChartSeries::SetTitle(const String& value) {
  FTitle = value;
  Repaint();
}

String TChartSeries::LegendText() const { return FTitle.isEmpty() ? Name() : FTitle; }

void TChartSeries::SetSeriesColor(TColor value) {
  FSeriesColor = value;
  Repaint();
}

void TChartSeries::SetVertAxis(TVertAxis value) {
  FVertAxis = value;
  Repaint();
}

void TChartSeries::SetXValuesDateTime(bool value) {
  FXValuesDateTime = value;
  Repaint();
}

void TChartSeries::SetVisible(bool value) {
  FVisible = value;
  Repaint();
}

void TChartSeries::SetShowInLegend(bool value) {
  FShowInLegend = value;
  Repaint();
}

int TChartSeries::AddXY(double x, double y, const String& label, TColor color) {
  // A point without a place on the X axis would break the order of the rest.
  if (!std::isfinite(x))
    throw rtl::EInvalidOperation(QStringLiteral("Invalid X value for series %1").arg(Name()));
  auto at = std::upper_bound(FValues.begin(), FValues.end(), x,
                             [](double v, const TChartValue& p) { return v < p.X; });
  const int index = int(at - FValues.begin());
  FValues.insert(at, TChartValue{x, y, label, color});
  Repaint();
  return index;
}

void TChartSeries::Clear() {
  FValues.clear();
  Repaint();
}

void TChartSeries::Delete(int index) {
  if (index < 0 || index >= Count())
    throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  FValues.erase(FValues.begin() + index);
  Repaint();
}

const TChartValue& TChartSeries::Value(int index) const {
  if (index < 0 || index >= Count())
    throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FValues[size_t(index)];
}

double TChartSeries::XValue(int index) const { return Value(index).X; }
double TChartSeries::YValue(int index) const { return Value(index).Y; }

// Y values that are not numbers (gaps) count for nothing.
double TChartSeries::MaxYValue() const {
  bool any = false;
  double m = 0;
  for (const TChartValue& v : FValues)
    if (std::isfinite(v.Y)) {
      m = any ? std::max(m, v.Y) : v.Y;
      any = true;
    }
  return m;
}

double TChartSeries::MinYValue() const {
  bool any = false;
  double m = 0;
  for (const TChartValue& v : FValues)
    if (std::isfinite(v.Y)) {
      m = any ? std::min(m, v.Y) : v.Y;
      any = true;
    }
  return m;
}

double TChartSeries::MaxXValue() const { return FValues.empty() ? 0 : FValues.back().X; }
double TChartSeries::MinXValue() const { return FValues.empty() ? 0 : FValues.front().X; }

// ----------------------------------------------------------- line series ---

RTL_CLASS_INFO(TLineSeries, TChartSeries)
void TLineSeries::DescribeClass(rtl::TClassBuilder<TLineSeries>& c) {
  c.Property("LinePenWidth", &TLineSeries::LinePenWidth, &TLineSeries::SetLinePenWidth).Default(1);
  c.Property("PointerSize", &TLineSeries::PointerSize, &TLineSeries::SetPointerSize).Default(4);
  c.Property("PointerStyle", &TLineSeries::PointerStyle, &TLineSeries::SetPointerStyle)
      .Default(psRectangle);
  c.Property("PointerVisible", &TLineSeries::PointerVisible, &TLineSeries::SetPointerVisible)
      .Default(true);
}

TLineSeries::TLineSeries(rtl::TComponent* owner) : TChartSeries(owner) {}
TLineSeries::~TLineSeries() = default;

void TLineSeries::SetLinePenWidth(int value) {
  FLinePenWidth = std::clamp(value, 1, 100);
  Repaint();
}

void TLineSeries::SetPointerVisible(bool value) {
  FPointerVisible = value;
  Repaint();
}

void TLineSeries::SetPointerStyle(TSeriesPointerStyle value) {
  FPointerStyle = value;
  Repaint();
}

void TLineSeries::SetPointerSize(int value) {
  FPointerSize = std::clamp(value, 1, 100);
  Repaint();
}

namespace {

// Clips the segment (x0,y0)-(x1,y1) to the box (Liang-Barsky); false when
// nothing of it is inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top,
                 double right, double bottom) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = nx0;
  y0 = ny0;
  return true;
}

int Pixel(double v) { return int(std::lround(std::clamp(v, -1e6, 1e6))); }

}  // namespace

void TLineSeries::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  const int n = Count();
  if (n == 0) return;
  const gfx::TRect& plot = scales.Plot;
  // Lines end at the plot's edges (points out of the axes' range are cut off there).
  const double left = plot.Left, top = plot.Top;
  const double right = plot.Right - 1, bottom = plot.Bottom - 1;
  canvas->SetAntiAlias(true);
  canvas->Pen()->SetColor(SeriesColor());
  canvas->Pen()->SetWidth(FLinePenWidth);
  canvas->Pen()->SetStyle(gfx::psSolid);
  canvas->Brush()->SetStyle(gfx::bsSolid);
  std::vector<gfx::TPoint> run;
  auto flush = [&] {
    if (run.size() >= 2) canvas->Polyline(run);
    run.clear();
  };
  double px = 0, py = 0;
  bool havePrev = false;
  for (int i = 0; i < n; ++i) {
    const TChartValue& v = Value(i);
    const double x = scales.XPos(v.X), y = scales.YPos(VertAxis(), v.Y);
    if (!std::isfinite(x) || !std::isfinite(y)) {
      flush();
      havePrev = false;
      continue;
    }
    if (havePrev) {
      double x0 = px, y0 = py, x1 = x, y1 = y;
      if (ClipSegment(x0, y0, x1, y1, left, top, right, bottom)) {
        const gfx::TPoint a{Pixel(x0), Pixel(y0)}, b{Pixel(x1), Pixel(y1)};
        if (run.empty() || !(run.back() == a)) {
          flush();
          run.push_back(a);
        }
        run.push_back(b);
      } else {
        flush();
      }
    }
    px = x;
    py = y;
    havePrev = true;
  }
  flush();
  if (FPointerVisible) {
    for (int i = 0; i < n; ++i) {
      const TChartValue& v = Value(i);
      const double x = scales.XPos(v.X), y = scales.YPos(VertAxis(), v.Y);
      if (!(x >= plot.Left - 0.5 && x <= plot.Right - 0.5 && y >= plot.Top - 0.5 &&
            y <= plot.Bottom - 0.5))
        continue;
      DrawPointer(canvas, Pixel(x), Pixel(y), v.Color == gfx::clDefault ? SeriesColor() : v.Color);
    }
  }
  canvas->SetAntiAlias(false);
  canvas->Pen()->SetWidth(1);
}

void TLineSeries::DrawLegendSymbol(gfx::TCanvas* canvas, const gfx::TRect& r) const {
  const int y = (r.Top + r.Bottom) / 2;
  canvas->SetAntiAlias(false);
  canvas->Pen()->SetColor(SeriesColor());
  canvas->Pen()->SetWidth(FLinePenWidth);
  canvas->Pen()->SetStyle(gfx::psSolid);
  canvas->MoveTo(r.Left, y);
  canvas->LineTo(r.Right, y);
  if (FPointerVisible) {
    const int size = std::min(FPointerSize, std::max(2, r.Height() / 2 - 1));
    canvas->SetAntiAlias(true);
    DrawPointerSized(canvas, (r.Left + r.Right) / 2, y, SeriesColor(), size);
    canvas->SetAntiAlias(false);
  }
  canvas->Pen()->SetWidth(1);
}

void TLineSeries::DrawPointer(gfx::TCanvas* canvas, int x, int y, TColor color) const {
  DrawPointerSized(canvas, x, y, color, FPointerSize);
}

void TLineSeries::DrawPointerSized(gfx::TCanvas* canvas, int x, int y, TColor color,
                                   int size) const {
  canvas->Pen()->SetColor(gfx::clBlack);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(gfx::psSolid);
  canvas->Brush()->SetColor(color);
  canvas->Brush()->SetStyle(gfx::bsSolid);
  const int s = size;
  switch (FPointerStyle) {
    case psRectangle:
      canvas->Rectangle(x - s, y - s, x + s + 1, y + s + 1);
      break;
    case psCircle:
      canvas->Ellipse(x - s, y - s, x + s + 1, y + s + 1);
      break;
    case psTriangle:
      canvas->Polygon({gfx::Point(x, y - s), gfx::Point(x + s, y + s), gfx::Point(x - s, y + s)});
      break;
    case psDiamond:
      canvas->Polygon(
          {gfx::Point(x, y - s), gfx::Point(x + s, y), gfx::Point(x, y + s), gfx::Point(x - s, y)});
      break;
  }
}

}  // namespace charts
