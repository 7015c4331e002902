// Series: points kept in X order with their labels, colours and gaps,
// hit testing and marks; the marker series and the line series.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/chart/plotpanel.h"
#include "platform/chart/projection.h"
#include "platform/chart/seriesdraw.h"
#include "platform/graphics/color.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/typinfo.h"

namespace charts {

namespace {

// Shared by all series and never reset, so a new series' colour depends on how many were
// constructed before it, whichever chart they belong to.
int gNextColor = 0;

// Chart text defaults: Tahoma 8 in black.
std::unique_ptr<gfx::TFont> NewMarksFont() {
  auto font = std::make_unique<gfx::TFont>();
  font->SetName(QStringLiteral("Tahoma"));
  font->SetSize(8);
  return font;
}

}  // namespace

// ---------------------------------------------------------------- scales ---

double TChartScales::XPos(double x) const {
  // XMin falls on Plot.Left and XMax on the last column, hence Width() - 1. With Left 10, a width
  // of 101 and an axis from 0 to 50, x = 25 gives 10 + 25 * 100 / 50 = 60. An axis without extent
  // puts all points on the left edge instead of dividing by zero.
  const double span = XMax - XMin;
  if (span == 0) return Plot.Left;
  return Plot.Left + (x - XMin) * (Plot.Width() - 1) / span;
}

// Takes positions that XPos and YPos have already computed, not axis values. In a solid view the
// point is placed halfway through the depth between ZFront and ZBack.
gfx::TPoint TChartScales::Screen(double x, double y) const {
  if (!Solid()) return gfx::Point(Pixel(x), Pixel(y));
  return View.Pixel({x, y, (ZFront + ZBack) / 2});
}

// Values grow upwards while pixels grow downwards, so the offset is taken from the bottom row.
// With Bottom 101, a height of 101 and an axis from 0 to 200, y = 50 gives 100 - 50 * 100 / 200 =
// 75.
double TChartScales::YPos(TVertAxis axis, double y) const {
  const double lo = axis == aRightAxis ? RightMin : LeftMin;
  const double hi = axis == aRightAxis ? RightMax : LeftMax;
  if (hi == lo) return Plot.Bottom - 1;
  return (Plot.Bottom - 1) - (y - lo) * (Plot.Height() - 1) / (hi - lo);
}

// The inverse of XPos: in its example, position 60 gives 0 + 50 * 50 / 100 = 25. A plot one pixel
// wide or less has no scale to invert and yields XMin.
double TChartScales::XValue(double pos) const {
  if (Plot.Width() <= 1) return XMin;
  return XMin + (pos - Plot.Left) * (XMax - XMin) / (Plot.Width() - 1);
}

// The inverse of YPos for the same axis, with the axis minimum as the answer when the plot has no
// usable height.
double TChartScales::YValue(TVertAxis axis, double pos) const {
  const double lo = axis == aRightAxis ? RightMin : LeftMin;
  const double hi = axis == aRightAxis ? RightMax : LeftMax;
  if (Plot.Height() <= 1) return lo;
  return lo + ((Plot.Bottom - 1) - pos) * (hi - lo) / (Plot.Height() - 1);
}

// ----------------------------------------------------------------- marks ---

RTL_CLASS_INFO(TSeriesMarks, rtl::TPersistent)
void TSeriesMarks::DescribeClass(rtl::TClassBuilder<TSeriesMarks>& c) {
  c.Property("Font", &TSeriesMarks::Font, &TSeriesMarks::SetFont);
  c.Property("Style", &TSeriesMarks::Style, &TSeriesMarks::SetStyle).Default(smsLabel);
  c.Property("Visible", &TSeriesMarks::Visible, &TSeriesMarks::SetVisible).Default(false);
}

TSeriesMarks::TSeriesMarks(TChartSeries* series) : FSeries(series), FFont(NewMarksFont()) {}
TSeriesMarks::~TSeriesMarks() = default;

rtl::TPersistent* TSeriesMarks::GetOwner() const { return FSeries; }

// Copies the settings but not FSeries, so the marks stay with their own series. Sources of another
// type are left to the base class.
void TSeriesMarks::Assign(rtl::TPersistent* source) {
  if (auto* m = dynamic_cast<TSeriesMarks*>(source)) {
    FVisible = m->FVisible;
    FStyle = m->FStyle;
    FFont->Assign(m->FFont.get());
    return;
  }
  rtl::TPersistent::Assign(source);
}

void TSeriesMarks::SetVisible(bool value) { FVisible = value; }
void TSeriesMarks::SetStyle(TSeriesMarksStyle value) { FStyle = value; }
void TSeriesMarks::SetFont(gfx::TFont* value) { FFont->Assign(value); }

// ---------------------------------------------------------------- series ---

RTL_CLASS_INFO(TChartSeries, rtl::TComponent)
void TChartSeries::DescribeClass(rtl::TClassBuilder<TChartSeries>& c) {
  c.Property("Marks", &TChartSeries::Marks, &TChartSeries::SetMarks);
  c.Property("ParentChart", &TChartSeries::ParentChart, &TChartSeries::SetParentChart)
      .Stored(false);
  c.Property("Pen", &TChartSeries::Pen, &TChartSeries::SetPen);
  // No fixed default can be declared, because the constructor takes the next palette colour.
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
  c.Property("YValuesDateTime", &TChartSeries::YValuesDateTime, &TChartSeries::SetYValuesDateTime)
      .Default(false);
}

TChartSeries::TChartSeries(rtl::TComponent* owner)
    : rtl::TComponent(owner),
      FPen(std::make_unique<gfx::TPen>()),
      FMarks(std::make_unique<TSeriesMarks>(this)) {
  FSeriesColor = TCustomPlotPanel::PaletteColor(gNextColor++);
  // SetPen and SetLinePenWidth do not call Repaint themselves; changes to the pen reach the chart
  // through this handler.
  FPen->OnChange = [this](gfx::TGraphicsObject*) { Repaint(); };
}

TChartSeries::~TChartSeries() {
  // The handler captures this, so it is removed before the teardown goes on. Parts of derived
  // classes are already gone here, so virtual calls that RemoveSeries makes on the series end in
  // this class or its bases.
  FPen->OnChange = nullptr;
  SetParentChart(nullptr);
}

rtl::TComponent* TChartSeries::ParentChart() const {
  return FParentChart ? FParentChart->PanelComponent() : nullptr;
}

// A component that is not a chart casts to null and so detaches the series, just as passing null
// does. FParentChart is not assigned here; that is left to RemoveSeries and AddSeries.
void TChartSeries::SetParentChart(rtl::TComponent* value) {
  auto* chart = dynamic_cast<TCustomPlotPanel*>(value);
  if (chart == FParentChart) return;
  if (FParentChart) FParentChart->RemoveSeries(this);
  if (chart) chart->AddSeries(this);
}

void TChartSeries::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  // When the chart's component goes away the pointer is simply dropped, without calling
  // RemoveSeries on an object that is being removed. Later calls to Repaint then do nothing.
  if (operation == rtl::opRemove && FParentChart && component == FParentChart->PanelComponent())
    FParentChart = nullptr;
}

// Without a chart this does nothing, so a series can be filled and set up before it is attached.
void TChartSeries::Repaint() {
  if (FParentChart) FParentChart->ChartChanged();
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

void TChartSeries::SetYValuesDateTime(bool value) {
  FYValuesDateTime = value;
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

void TChartSeries::SetPen(gfx::TPen* value) { FPen->Assign(value); }
void TChartSeries::SetMarks(TSeriesMarks* value) { FMarks->Assign(value); }

// Returns the new point's index, which later insertions or deletions before it will shift. Y is
// not checked, since a Y that is not finite is a valid gap.
int TChartSeries::AddXY(double x, double y, const String& label, TColor color) {
  // A point without a place on the X axis would break the order of the rest.
  if (!std::isfinite(x))
    throw rtl::EInvalidOperation(QStringLiteral("Invalid X value for series %1").arg(Name()));
  // The upper bound puts a point behind those with the same X, so equal X values keep the order in
  // which they were added. Adding 2 to the X values 1, 2, 2, 5 gives index 3.
  auto at = std::upper_bound(FValues.begin(), FValues.end(), x,
                             [](double v, const TChartValue& p) { return v < p.X; });
  const int index = int(at - FValues.begin());
  TChartValue value;
  value.X = x;
  value.Y = y;
  value.Label = label;
  value.Color = color;
  FValues.insert(at, value);
  Repaint();
  return index;
}

int TChartSeries::Add(double y, const String& label, TColor color) {
  // One past the last X, but at least the number of points. A single point at 10 is followed by
  // 11, a single point at -5 by 1. The first point gets 0.
  const double x = FValues.empty() ? 0 : std::max(FValues.back().X + 1, double(Count()));
  return AddXY(x, y, label, color);
}

int TChartSeries::AddNull(const String& label) {
  // The NaN keeps the point out of the Y range and the percentage totals. IsNull already holds for
  // it while Add repaints, before the flag is set.
  const int index = Add(std::numeric_limits<double>::quiet_NaN(), label);
  FValues[size_t(index)].Null = true;
  return index;
}

void TChartSeries::Clear() {
  FValues.clear();
  // The hits refer to points by index, so they go together with the points.
  FHits.clear();
  Repaint();
}

void TChartSeries::Delete(int index) {
  // Called for its range check, which throws before the erase can touch a wrong position.
  Value(index);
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
bool TChartSeries::IsNull(int index) const {
  // A point counts as a gap if it is flagged or if its Y is NaN or infinite, so a NaN passed to
  // AddXY acts as a gap as well.
  return Value(index).Null || !std::isfinite(Value(index).Y);
}

TColor TChartSeries::ValueColor(int index) const {
  const TColor c = Value(index).Color;
  // clTeeColor stands for "as the series", so points that carry it follow later changes of
  // SeriesColor.
  return c == clTeeColor ? FSeriesColor : c;
}

void TChartSeries::SetValueColor(int index, TColor color) {
  Value(index);
  FValues[size_t(index)].Color = color;
  Repaint();
}

// Y values that are not numbers (gaps) count for nothing.
double TChartSeries::MaxYValue() const {
  bool any = false;
  double m = 0;
  for (const TChartValue& v : FValues)
    if (std::isfinite(v.Y)) {
      // The first finite value replaces the starting 0. Otherwise a series of -5 and -3 would
      // report 0 instead of -3. Without a finite value the result is 0.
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
      // As in MaxYValue, the first finite value must replace the 0, or a series of 5 and 8 would
      // report 0 as its minimum.
      m = any ? std::min(m, v.Y) : v.Y;
      any = true;
    }
  return m;
}

// Relies on the X order that AddXY keeps: the extremes are the last and the first point, and no
// search is needed.
double TChartSeries::MaxXValue() const { return FValues.empty() ? 0 : FValues.back().X; }
double TChartSeries::MinXValue() const { return FValues.empty() ? 0 : FValues.front().X; }

bool TChartSeries::AxisRange(bool horizontal, double& min, double& max) const {
  if (FValues.empty()) return false;
  // Series with horizontal values swap the axes: their horizontal axis gets the Y range and their
  // vertical axis the X range. An empty series returns false above and leaves min and max
  // untouched.
  const bool alongX = horizontal != HorizontalValues();
  min = alongX ? MinXValue() : MinYValue();
  max = alongX ? MaxXValue() : MaxYValue();
  return true;
}

void TChartSeries::FillSampleValues(int count) {
  Clear();
  // A gentle walk, the same every time.
  double y = 50;
  for (int i = 0; i < count; ++i) {
    // Each step lies between -11 and 11. The first three are 0, -9 and 5, so the values start 50,
    // 41, 46.
    y += ((i * 37 + 11) % 23) - 11;
    Add(y, QStringLiteral("Sample %1").arg(i + 1));
  }
}

int TChartSeries::Clicked(int x, int y) const {
  // Searched from the last hit recorded to the first, so where outlines overlap, the point drawn
  // later wins. The outlines come from the last Draw; before any draw the answer is -1.
  for (auto it = FHits.rbegin(); it != FHits.rend(); ++it)
    if (PolygonContains(it->Outline, x, y)) return it->Index;
  return -1;
}

void TChartSeries::AddHit(int index, std::vector<gfx::TPoint> outline, gfx::TPoint mark) const {
  FHits.push_back(Hit{index, std::move(outline), mark});
}

bool TChartSeries::PointPos(const TChartScales& scales, double x, double y, double& px,
                            double& py) const {
  // Gives positions on the flat plot, not yet projected. The result is tested again below because
  // scaling extreme values can overflow even when x and y are finite.
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  px = scales.XPos(x);
  py = scales.YPos(FVertAxis, y);
  return std::isfinite(px) && std::isfinite(py);
}

void TChartSeries::UseOutlinePen(gfx::TCanvas* canvas) const {
  canvas->Pen()->SetColor(FPen->Color());
  canvas->Pen()->SetWidth(std::max(FPen->Width(), 1));
  canvas->Pen()->SetStyle(FPen->Style());
}

void TChartSeries::Draw(gfx::TCanvas* canvas, const TChartScales& scales) const {
  // DrawSeries records the hits anew, so without this they would pile up from one draw to the
  // next. DrawMarks and Clicked use what is left here, and so DrawMarks has to follow Draw.
  FHits.clear();
  DrawSeries(canvas, scales);
}

void TChartSeries::DrawLegendSymbol(gfx::TCanvas* canvas, const gfx::TRect& r) const {
  UseOutlinePen(canvas);
  canvas->Brush()->SetStyle(gfx::bsSolid);
  canvas->Brush()->SetColor(FSeriesColor);
  canvas->Rectangle(r.Left, r.Top + 2, r.Right, r.Bottom - 2);
}

String TChartSeries::MarkText(int index) const {
  const TChartValue& v = Value(index);
  double total = 0;
  // Absolute values are summed so that negative points count by their size: with 30 and -10 the
  // total is 40 and the second point shows 25%. If the total is 0 the percentage is 0, which
  // avoids a division by zero.
  for (const TChartValue& p : FValues)
    if (std::isfinite(p.Y)) total += std::abs(p.Y);
  const String value = rtl::FormatFloat(QStringLiteral("#,##0.###"), v.Y);
  const String percent =
      rtl::FormatFloat(QStringLiteral("0.##"), total > 0 ? std::abs(v.Y) * 100 / total : 0) +
      QLatin1Char('%');
  // A point without a label shows its value instead, in every style that includes the label.
  const String label = v.Label.isEmpty() ? value : v.Label;
  switch (FMarks->Style()) {
    case smsValue:
      return value;
    case smsPercent:
      return percent;
    case smsLabel:
    case smsLegend:
      return label;
    case smsLabelPercent:
      return label + QLatin1Char(' ') + percent;
    case smsLabelValue:
      return label + QLatin1Char(' ') + value;
    case smsPercentTotal:
      return percent + QStringLiteral(" of ") +
             rtl::FormatFloat(QStringLiteral("#,##0.###"), total);
    case smsLabelPercentTotal:
      return label + QLatin1Char(' ') + percent + QStringLiteral(" of ") +
             rtl::FormatFloat(QStringLiteral("#,##0.###"), total);
    case smsXValue:
      return rtl::FormatFloat(QStringLiteral("#,##0.###"), v.X);
  }
  return value;
}

void TChartSeries::DrawMarks(gfx::TCanvas* canvas) const {
  if (!FMarks->Visible() || !FVisible) return;
  canvas->Font()->Assign(FMarks->Font());
  for (const Hit& hit : FHits) {
    // The indices date from the last Draw, and the list may have become shorter since then.
    if (hit.Index < 0 || hit.Index >= Count() || IsNull(hit.Index)) continue;
    const String text = MarkText(hit.Index);
    const int w = canvas->TextWidth(text) + 4, h = canvas->TextHeight(text) + 2;
    // The box is centred on the point and ends 6 pixels above it, a gap bridged by the line. A
    // mark at (100, 80) with text of 30 by 12 gets a box of 34 by 14 from (83, 60).
    const gfx::TRect box = gfx::Bounds(hit.Mark.X - w / 2, hit.Mark.Y - h - 6, w, h);
    canvas->Pen()->SetColor(gfx::clGray);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(gfx::psSolid);
    canvas->MoveTo(hit.Mark.X, hit.Mark.Y);
    canvas->LineTo(hit.Mark.X, box.Bottom);
    canvas->Brush()->SetStyle(gfx::bsSolid);
    canvas->Brush()->SetColor(gfx::TColor(0xE1FFFF));
    canvas->Rectangle(box);
    // The text goes over the filled box without painting a background of its own; the brush is set
    // back to solid afterwards.
    canvas->Brush()->SetStyle(gfx::bsClear);
    canvas->TextOut(box.Left + 2, box.Top + 1, text);
    canvas->Brush()->SetStyle(gfx::bsSolid);
  }
}

// ---------------------------------------------------------- marker series ---

RTL_CLASS_INFO(TCustomSeries, TChartSeries)
void TCustomSeries::DescribeClass(rtl::TClassBuilder<TCustomSeries>& c) {
  c.Property("PointerSize", &TCustomSeries::PointerSize, &TCustomSeries::SetPointerSize).Default(4);
  c.Property("PointerStyle", &TCustomSeries::PointerStyle, &TCustomSeries::SetPointerStyle)
      .Default(psRectangle);
  c.Property("PointerVisible", &TCustomSeries::PointerVisible, &TCustomSeries::SetPointerVisible)
      .Default(true);
}

TCustomSeries::TCustomSeries(rtl::TComponent* owner) : TChartSeries(owner) {}

void TCustomSeries::SetPointerVisible(bool value) {
  FPointerVisible = value;
  Repaint();
}

void TCustomSeries::SetPointerStyle(TSeriesPointerStyle value) {
  FPointerStyle = value;
  Repaint();
}

void TCustomSeries::SetPointerSize(int value) {
  // Limits the size to 1 to 100. It is the reach from the centre, so a rectangle of size 4 spans 9
  // pixels.
  FPointerSize = std::clamp(value, 1, 100);
  Repaint();
}

void TCustomSeries::DrawPointers(gfx::TCanvas* canvas, const TChartScales& scales) const {
  const gfx::TRect& plot = scales.Plot;
  for (int i = 0; i < Count(); ++i) {
    const TChartValue& v = Value(i);
    double x = 0, y = 0;
    if (v.Null || !PointPos(scales, v.X, v.Y, x, y)) continue;
    // The half pixel lets in positions that round to a pixel of the plot: with edges 10 and 110
    // that is 9.5 to 109.5. Points beyond it get neither pointer nor hit, and so no mark.
    if (!(x >= plot.Left - 0.5 && x <= plot.Right - 0.5 && y >= plot.Top - 0.5 &&
          y <= plot.Bottom - 0.5))
      continue;
    const gfx::TPoint at = scales.Screen(x, y);
    // The clickable area reaches at least 3 pixels each way, 7 by 7 in all, however small the
    // pointer is drawn.
    const int px = at.X, py = at.Y, s = std::max(FPointerSize, 3);
    if (FPointerVisible) DrawPointerSized(canvas, px, py, ValueColor(i), FPointerSize);
    // Recorded even when the pointers are hidden, so clicking and marks still work for a plain
    // line.
    AddHit(i, RectOutline(gfx::Rect(px - s, py - s, px + s + 1, py + s + 1)), gfx::Point(px, py));
  }
}

void TCustomSeries::DrawPointerSized(gfx::TCanvas* canvas, int x, int y, TColor color,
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
    case psDownTriangle:
      canvas->Polygon({gfx::Point(x, y + s), gfx::Point(x + s, y - s), gfx::Point(x - s, y - s)});
      break;
    case psCross:
    case psStar:
      // These shapes consist of strokes without an area to fill, so the pen takes the point's
      // colour instead of black.
      canvas->Pen()->SetColor(color);
      canvas->MoveTo(x - s, y);
      canvas->LineTo(x + s + 1, y);
      canvas->MoveTo(x, y - s);
      canvas->LineTo(x, y + s + 1);
      // A star is the upright cross followed by the diagonal one, so it goes on into the next case
      // while the plain cross ends here.
      if (FPointerStyle == psCross) break;
      [[fallthrough]];
    case psDiagCross:
      canvas->Pen()->SetColor(color);
      canvas->MoveTo(x - s, y - s);
      canvas->LineTo(x + s + 1, y + s + 1);
      canvas->MoveTo(x - s, y + s);
      canvas->LineTo(x + s + 1, y - s - 1);
      break;
    case psDiamond:
      canvas->Polygon(
          {gfx::Point(x, y - s), gfx::Point(x + s, y), gfx::Point(x, y + s), gfx::Point(x - s, y)});
      break;
    case psSmallDot:
      canvas->Pen()->SetColor(color);
      // A fixed 3 by 3 dot that ignores the pointer size.
      canvas->Rectangle(x - 1, y - 1, x + 2, y + 2);
      break;
  }
}

// ----------------------------------------------------------- line series ---

RTL_CLASS_INFO(TLineSeries, TCustomSeries)
void TLineSeries::DescribeClass(rtl::TClassBuilder<TLineSeries>& c) {
  // The width has no field of its own: the setter writes it to Pen, which is a registered property
  // itself.
  c.Property("LinePenWidth", &TLineSeries::LinePenWidth, &TLineSeries::SetLinePenWidth)
      .Stored(false);
}

TLineSeries::TLineSeries(rtl::TComponent* owner) : TCustomSeries(owner) {}
TLineSeries::~TLineSeries() = default;

void TLineSeries::SetLinePenWidth(int value) { Pen()->SetWidth(std::clamp(value, 1, 100)); }

void TLineSeries::DrawLines(gfx::TCanvas* canvas, const TChartScales& scales) const {
  const gfx::TRect& plot = scales.Plot;
  // Lines end at the plot's edges (points out of the axes' range are cut off there).
  const double left = plot.Left, top = plot.Top;
  const double right = plot.Right - 1, bottom = plot.Bottom - 1;
  canvas->SetAntiAlias(true);
  canvas->Pen()->SetColor(SeriesColor());
  canvas->Pen()->SetWidth(std::max(Pen()->Width(), 1));
  // A clear pen is drawn solid here, so the line itself does not vanish with it.
  canvas->Pen()->SetStyle(Pen()->Style() == gfx::psClear ? gfx::psSolid : Pen()->Style());
  canvas->Brush()->SetStyle(gfx::bsSolid);
  std::vector<gfx::TPoint> run;
  // Draws the segments gathered so far as one polyline and starts afresh. A run of fewer than two
  // points has no line to draw.
  auto flush = [&] {
    if (run.size() >= 2) canvas->Polyline(run);
    run.clear();
  };
  double px = 0, py = 0;
  bool havePrev = false;
  for (int i = 0; i < Count(); ++i) {
    const TChartValue& v = Value(i);
    double x = 0, y = 0;
    if (v.Null || !PointPos(scales, v.X, v.Y, x, y)) {
      // A gap ends the run and forgets the previous point, so no line is drawn across it.
      flush();
      havePrev = false;
      continue;
    }
    if (havePrev) {
      double x0 = px, y0 = py, x1 = x, y1 = y;
      if (ClipSegment(x0, y0, x1, y1, left, top, right, bottom)) {
        const gfx::TPoint a{Pixel(x0), Pixel(y0)}, b{Pixel(x1), Pixel(y1)};
        // A clipped start does not meet the end of the last segment. If the line leaves the plot
        // at (50, 10) and returns at (70, 10), a new run begins there, and no stroke joins the two
        // along the edge.
        if (run.empty() || !(run.back() == a)) {
          flush();
          run.push_back(a);
        }
        run.push_back(b);
      } else {
        flush();
      }
    }
    // The unclipped position is kept, so the next segment retains its true slope even when this
    // point lies outside the plot.
    px = x;
    py = y;
    havePrev = true;
  }
  // The last run has no gap or break after it to draw it.
  flush();
  canvas->Pen()->SetStyle(gfx::psSolid);
}

// Turns each segment between neighbouring points into a four-cornered face from ZBack to ZFront.
// Clipping happens on the flat plot, before projection, so the ribbon ends at the plot's edges in
// depth as well. Gaps leave a hole, as they do in DrawLines.
void TLineSeries::DrawRibbon(gfx::TCanvas* canvas, const TChartScales& scales) const {
  const gfx::TRect& plot = scales.Plot;
  const double left = plot.Left, top = plot.Top;
  const double right = plot.Right - 1, bottom = plot.Bottom - 1;
  const double zf = scales.ZFront, zb = scales.ZBack;
  std::vector<TFace3D> faces;
  double px = 0, py = 0;
  bool havePrev = false;
  for (int i = 0; i < Count(); ++i) {
    const TChartValue& v = Value(i);
    double x = 0, y = 0;
    if (v.Null || !PointPos(scales, v.X, v.Y, x, y)) {
      havePrev = false;
      continue;
    }
    // Clipping works on these copies, while px and py go on to hold the unclipped point.
    double x0 = px, y0 = py, x1 = x, y1 = y;
    if (havePrev && ClipSegment(x0, y0, x1, y1, left, top, right, bottom))
      faces.push_back({{x0, y0, zb}, {x1, y1, zb}, {x1, y1, zf}, {x0, y0, zf}});
    px = x;
    py = y;
    havePrev = true;
  }
  canvas->SetAntiAlias(true);
  canvas->Pen()->SetColor(Darker(SeriesColor(), 40));
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(gfx::psSolid);
  DrawFaces(canvas, scales.View, faces, SeriesColor(), true);
}

void TLineSeries::DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const {
  if (Count() == 0) return;
  if (scales.Solid())
    DrawRibbon(canvas, scales);
  else
    DrawLines(canvas, scales);
  // Comes after the line so that the pointers lie on top. It also records the hits, in the flat
  // and the solid view alike.
  DrawPointers(canvas, scales);
  // Smoothing is switched off and the pen width put back to 1 for whatever is drawn next on this
  // canvas.
  canvas->SetAntiAlias(false);
  canvas->Pen()->SetWidth(1);
}

void TLineSeries::DrawLegendSymbol(gfx::TCanvas* canvas, const gfx::TRect& r) const {
  const int y = (r.Top + r.Bottom) / 2;
  canvas->SetAntiAlias(false);
  canvas->Pen()->SetColor(SeriesColor());
  canvas->Pen()->SetWidth(std::max(Pen()->Width(), 1));
  canvas->Pen()->SetStyle(gfx::psSolid);
  canvas->MoveTo(r.Left, y);
  canvas->LineTo(r.Right, y);
  if (FPointerVisible) {
    // The pointer shrinks to fit a low legend row: a size of 4 stays 4 in a height of 14, where up
    // to 6 is allowed, but becomes 3 in a height of 8. The limit itself does not fall below 2.
    const int size = std::min(FPointerSize, std::max(2, r.Height() / 2 - 1));
    canvas->SetAntiAlias(true);
    DrawPointerSized(canvas, (r.Left + r.Right) / 2, y, SeriesColor(), size);
    canvas->SetAntiAlias(false);
  }
  canvas->Pen()->SetWidth(1);
}

}  // namespace charts
