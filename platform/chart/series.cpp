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
constexpr TColor kSeriesColors[] = {gfx::clRed,    gfx::clGreen,  gfx::RGB(255, 255, 0),
                                    gfx::clBlue,   gfx::clWhite,  gfx::clGray,
                                    gfx::clFuchsia, gfx::clTeal,  gfx::clNavy,
                                    gfx::clMaroon, gfx::clLime,   gfx::clSilver};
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
  c.Property("XValuesDateTime", &TChartSeries::XValuesDateTime,
             &TChartSeries::SetXValuesDateTime)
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

double TChartSeries::MaxYValue() const {
  if (FValues.empty()) return 0;
  double m = FValues.front().Y;
  for (const TChartValue& v : FValues) m = std::max(m, v.Y);
  return m;
}

double TChartSeries::MinYValue() const {
  if (FValues.empty()) return 0;
  double m = FValues.front().Y;
  for (const TChartValue& v : FValues) m = std::min(m, v.Y);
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

void TLineSeries::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {}
void TLineSeries::DrawLegendSymbol(gfx::TCanvas* canvas, const gfx::TRect& r) const {}
void TLineSeries::DrawPointer(gfx::TCanvas* canvas, int x, int y, TColor color) const {}

}  // namespace charts
