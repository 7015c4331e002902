// The chart's state: its parts, the series list, zoom and scroll,
// conversions between values and pixels, pictures of it, its stream, and
// the windowless chart. Drawing is in chartdraw.cpp.
#include "platform/chart/plotpanel.h"

#include <algorithm>
#include <cmath>

#include "platform/chart/plotpanelinfo.h"
#include "platform/graphics/color.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/typinfo.h"

namespace charts {

// Keeps a chart's parts and series, and turns changes to them into ChartChanged calls and events.
// The panel is not a component itself: FSelf is the component that acts for it as event sender,
// partner in free notifications and subject of the stream. FSeries holds plain pointers, kept
// valid by AddSeries, RemoveSeries and SeriesNotification, so a component built on the panel must
// forward its notifications as TPlotChart does. Zooming and scrolling read the current limits,
// through ScalesFor or CalcRange, and write new ones with SetMinMax, which makes those axes fixed
// until UndoZoom.
TCustomPlotPanel::TCustomPlotPanel(rtl::TComponent* self)
    : FSelf(self),
      FTitle(std::make_unique<TChartTitle>(this)),
      FSubTitle(std::make_unique<TChartTitle>(this)),
      FFoot(std::make_unique<TChartTitle>(this)),
      FSubFoot(std::make_unique<TChartTitle>(this)),
      FLeftAxis(std::make_unique<TChartAxis>(this, akLeftAxis)),
      FRightAxis(std::make_unique<TChartAxis>(this, akRightAxis)),
      FBottomAxis(std::make_unique<TChartAxis>(this, akBottomAxis)),
      FTopAxis(std::make_unique<TChartAxis>(this, akTopAxis)),
      FLegend(std::make_unique<TChartLegend>(this)),
      FBackWall(std::make_unique<TChartWall>(this, gfx::clWhite)),
      FLeftWall(std::make_unique<TChartWall>(this, gfx::TColor(0x80FFFF))),
      FBottomWall(std::make_unique<TChartWall>(this, gfx::clWhite)),
      FView3DOptions(std::make_unique<TView3DOptions>(this)) {
  // The fonts are already watched at this point, so these calls can reach PartChanged while the
  // panel is still being constructed.
  FTitle->Font()->SetColor(gfx::clBlue);
  FTitle->Font()->SetSize(10);
  FFoot->Font()->SetColor(gfx::clRed);
  FFoot->Font()->SetStyle(gfx::TFontStyles{gfx::fsItalic});
  FSubFoot->Font()->SetColor(gfx::clRed);
  FSubFoot->Font()->SetStyle(gfx::TFontStyles{gfx::fsItalic});
}

// Detaches the series without deleting them. FSelf must still be alive if any are left.
// RemoveSeries is not used because it would change the list during the loop and call ChartChanged
// on a dying panel.
TCustomPlotPanel::~TCustomPlotPanel() {
  for (TChartSeries* s : FSeries) {
    s->FParentChart = nullptr;
    s->RemoveFreeNotification(FSelf);
    FSelf->RemoveFreeNotification(s);
  }
  FSeries.clear();
}

void TCustomPlotPanel::SetView3D(bool value) {
  FView3D = value;
  ChartChanged();
}

void TCustomPlotPanel::SetView3DWalls(bool value) {
  FView3DWalls = value;
  ChartChanged();
}

void TCustomPlotPanel::SetChart3DPercent(int value) {
  FChart3DPercent = std::clamp(value, 1, 100);
  ChartChanged();
}

// True as soon as one axis is visible, while the setter switches all four. Reading the value and
// writing it back can therefore show axes that were hidden.
bool TCustomPlotPanel::AxisVisible() const {
  return FLeftAxis->Visible() || FRightAxis->Visible() || FBottomAxis->Visible() ||
         FTopAxis->Visible();
}

void TCustomPlotPanel::SetAxisVisible(bool value) {
  for (TChartAxis* a : {FLeftAxis.get(), FRightAxis.get(), FBottomAxis.get(), FTopAxis.get()})
    a->SetVisible(value);
}

void TCustomPlotPanel::SetGradientVisible(bool value) {
  FGradientVisible = value;
  ChartChanged();
}

void TCustomPlotPanel::SetGradientStartColor(TColor value) {
  FGradientStartColor = value;
  ChartChanged();
}

void TCustomPlotPanel::SetGradientEndColor(TColor value) {
  FGradientEndColor = value;
  ChartChanged();
}

TColor TCustomPlotPanel::PaletteColor(int index) {
  static constexpr TColor colors[] = {gfx::clRed,     gfx::clGreen, gfx::RGB(255, 255, 0),
                                      gfx::clBlue,    gfx::clWhite, gfx::clGray,
                                      gfx::clFuchsia, gfx::clTeal,  gfx::clNavy,
                                      gfx::clMaroon,  gfx::clLime,  gfx::clSilver};
  const int n = int(std::size(colors));
  // Wraps in both directions. The remainder of a negative int is negative in C++, hence the added
  // n: with 12 colours, 13 gives entry 1 and -1 gives entry 11.
  return colors[((index % n) + n) % n];
}

// "to" is the position after the move: moving 0 to 2 in A, B, C gives B, C, A. Both indexes are
// checked before the list is touched, so a bad one throws and leaves the order intact.
void TCustomPlotPanel::MoveSeries(int from, int to) {
  TChartSeries* s = Series(from);
  Series(to);  // the other place must exist too
  FSeries.erase(FSeries.begin() + from);
  FSeries.insert(FSeries.begin() + to, s);
  ChartChanged();
}

TChartSeries* TCustomPlotPanel::Series(int index) const {
  if (index < 0 || index >= SeriesCount())
    throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FSeries[size_t(index)];
}

// A series belongs to one chart at a time, so it is taken out of its former chart first. Null, or
// a series already here, is ignored. Notifications are set up in both directions so that whichever
// side is destroyed first, the other hears of it. Ownership does not change.
void TCustomPlotPanel::AddSeries(TChartSeries* series) {
  if (!series || series->FParentChart == this) return;
  if (series->FParentChart) series->FParentChart->RemoveSeries(series);
  FSeries.push_back(series);
  series->FParentChart = this;
  series->FreeNotification(FSelf);
  FSelf->FreeNotification(series);
  ChartChanged();
}

// Undoes everything AddSeries set up but doesn't delete the series; that is left to the caller or
// its owner.
void TCustomPlotPanel::RemoveSeries(TChartSeries* series) {
  auto it = std::find(FSeries.begin(), FSeries.end(), series);
  if (it == FSeries.end()) return;
  FSeries.erase(it);
  series->FParentChart = nullptr;
  series->RemoveFreeNotification(FSelf);
  FSelf->RemoveFreeNotification(series);
  ChartChanged();
}

// Is called for components of any kind, so one that isn't in the list is normal. Only the pointer
// is dropped; the series itself may be in the middle of its destruction and is not touched.
void TCustomPlotPanel::SeriesNotification(rtl::TComponent* component, rtl::TOperation operation) {
  if (operation != rtl::opRemove) return;
  auto it = std::find(FSeries.begin(), FSeries.end(), component);
  if (it != FSeries.end()) FSeries.erase(it);
}

// ---------------------------------------------------------- zoom, scroll ---

namespace {

void ScaleAxis(TChartAxis* axis, double percent) {
  double lo = 0, hi = 0;
  axis->CalcRange(lo, hi);
  const double centre = (lo + hi) / 2;
  // Half the new span, so 100 percent changes nothing. For 0 to 100 at 200 percent it is 100 * 50
  // / 200 = 25, which gives 25 to 75; at 50 percent it is 100, which gives -50 to 150.
  const double half = (hi - lo) * 50 / percent;
  axis->SetMinMax(centre - half, centre + half);
}

}  // namespace

void TCustomPlotPanel::ZoomPercent(double percent) {
  // The percentage is a divisor in ScaleAxis, so zero must not get through, and a negative one
  // would turn the range round.
  if (!std::isfinite(percent) || percent <= 0) return;
  for (TChartAxis* a : {FLeftAxis.get(), FRightAxis.get(), FBottomAxis.get()})
    if (a->Visible()) ScaleAxis(a, percent);
  // The flag and the axes are up to date before the event fires, so a handler sees the new state.
  FZoomed = true;
  ChartChanged();
  OnZoom(FSelf);
}

// Returns the axes to following the data, not to limits that were fixed before the zoom.
void TCustomPlotPanel::UndoZoom() {
  for (TChartAxis* a : {FLeftAxis.get(), FRightAxis.get(), FBottomAxis.get(), FTopAxis.get()}) {
    a->SetAutomatic(true);
    a->SetAutomaticMinimum(true);
    a->SetAutomaticMaximum(true);
  }
  FZoomed = false;
  ChartChanged();
  OnUndoZoom(FSelf);
}

// Asks the axes anew on each call. X values go by the bottom axis; the top axis has no scale of
// its own here.
TChartScales TCustomPlotPanel::ScalesFor(const gfx::TRect& plot) const {
  TChartScales s;
  s.Plot = plot;
  FBottomAxis->CalcRange(s.XMin, s.XMax);
  FLeftAxis->CalcRange(s.LeftMin, s.LeftMax);
  FRightAxis->CalcRange(s.RightMin, s.RightMax);
  return s;
}

void TCustomPlotPanel::ZoomToRect(const gfx::TRect& r, const gfx::TRect& plot) {
  // Taken once, before any axis changes, so that all corners are converted with the scale the user
  // saw.
  const TChartScales s = ScalesFor(plot);
  if (FBottomAxis->Visible()) FBottomAxis->SetMinMax(s.XValue(r.Left), s.XValue(r.Right));
  // Pixels count downwards, so the bottom edge gives the lower value. A rectangle drawn backwards
  // works as well, because SetMinMax sorts its arguments.
  if (FLeftAxis->Visible())
    FLeftAxis->SetMinMax(s.YValue(aLeftAxis, r.Bottom), s.YValue(aLeftAxis, r.Top));
  if (FRightAxis->Visible())
    FRightAxis->SetMinMax(s.YValue(aRightAxis, r.Bottom), s.YValue(aRightAxis, r.Top));
  FZoomed = true;
  ChartChanged();
  OnZoom(FSelf);
}

void TCustomPlotPanel::ScrollBy(int dx, int dy, const gfx::TRect& plot) {
  const TChartScales s = ScalesFor(plot);
  // A plot n pixels wide has n - 1 steps between its first and last pixel, so a single pixel would
  // mean division by zero.
  if (s.Plot.Width() > 1) {
    // The content follows the movement. With 0 to 100 over 101 pixels, dx = 10 gives d = -10 and
    // the range -10 to 90, which moves the picture right. Vertically the sign is reversed because
    // pixels count downwards.
    const double d = -dx * (s.XMax - s.XMin) / (s.Plot.Width() - 1);
    FBottomAxis->SetMinMax(s.XMin + d, s.XMax + d);
  }
  if (s.Plot.Height() > 1) {
    const double dl = dy * (s.LeftMax - s.LeftMin) / (s.Plot.Height() - 1);
    FLeftAxis->SetMinMax(s.LeftMin + dl, s.LeftMax + dl);
    const double dr = dy * (s.RightMax - s.RightMin) / (s.Plot.Height() - 1);
    FRightAxis->SetMinMax(s.RightMin + dr, s.RightMax + dr);
  }
  FZoomed = true;
  ChartChanged();
  OnScroll(FSelf);
}

// ---------------------------------------------------------- conversions ---

double TCustomPlotPanel::XScreenToValue(int x) const {
  // Combines the plot area held in FLastScales with freshly computed axis limits, so a change to
  // an axis counts at once. The other three conversions do the same.
  return ScalesFor(FLastScales.Plot).XValue(x);
}

int TCustomPlotPanel::XValueToScreen(double value) const {
  return int(std::lround(ScalesFor(FLastScales.Plot).XPos(value)));
}

double TCustomPlotPanel::YScreenToValue(const TChartAxis* axis, int y) const {
  // Any axis other than the right one, including null, is read as the left axis.
  return ScalesFor(FLastScales.Plot).YValue(axis == FRightAxis.get() ? aRightAxis : aLeftAxis, y);
}

int TCustomPlotPanel::YValueToScreen(const TChartAxis* axis, double value) const {
  return int(std::lround(
      ScalesFor(FLastScales.Plot).YPos(axis == FRightAxis.get() ? aRightAxis : aLeftAxis, value)));
}

void TCustomPlotPanel::SaveToBitmap(gfx::TBitmap& out, int width, int height) {
  // Sizes below 1 are raised to 1, and drawing uses the size the bitmap then has.
  out.SetSize(std::max(width, 1), std::max(height, 1));
  Draw(out.Canvas(), gfx::Rect(0, 0, out.Width(), out.Height()));
}

std::unique_ptr<gfx::TMetafile> TCustomPlotPanel::CreateMetafile(const gfx::TRect& bounds) {
  auto metafile = std::make_unique<gfx::TMetafile>();
  // The size comes from the right and bottom edges, not from the width and height, because drawing
  // keeps its offset: bounds from 10 to 110 need a picture 110 wide.
  metafile->SetWidth(std::max(bounds.Right, 1));
  metafile->SetHeight(std::max(bounds.Bottom, 1));
  {
    gfx::TMetafileCanvas canvas(metafile.get());
    Draw(&canvas, bounds);
  }  // the canvas hands its records over as it goes
  return metafile;
}

// ---------------------------------------------------------------- stream ---

void TCustomPlotPanel::SaveChartToStream(rtl::TStream& stream) {
  // Layout: the chart's properties and an end mark, then a list with class name, name, properties
  // and an end mark for each series, then the end of the list. LoadChartFromStream reads in this
  // same order, so the two must change together.
  rtl::TWriter writer(stream);
  writer.WriteProperties(FSelf);
  writer.WriteListEnd();
  writer.WriteListBegin();
  for (TChartSeries* s : FSeries) {
    writer.WriteString(s->ClassName());
    writer.WriteString(s->Name());
    writer.WriteProperties(s);
    writer.WriteListEnd();
  }
  writer.WriteListEnd();
}

void TCustomPlotPanel::LoadChartFromStream(rtl::TStream& stream, rtl::TComponent* seriesOwner) {
  // The old series go before anything is read. Each is detached first, and only those owned by
  // seriesOwner are deleted; others live on without a chart.
  while (!FSeries.empty()) {
    TChartSeries* s = FSeries.back();
    RemoveSeries(s);
    if (s->Owner() == seriesOwner) delete s;
  }
  rtl::TReader reader(stream);
  reader.ReadProperties(FSelf);
  reader.ReadListBegin();
  while (!reader.EndOfList()) {
    const String className = reader.ReadString();
    const String name = reader.ReadString();
    const rtl::TClassInfo* cls = rtl::GetClass(className);
    // The class name comes from the stream, so it is checked before an object is created; the
    // static_cast below depends on this test.
    if (!cls || !cls->InheritsFrom(TChartSeries::StaticClass()))
      throw rtl::EReadError(QStringLiteral("Unknown series class %1").arg(className));
    auto* series = static_cast<TChartSeries*>(rtl::CreateComponent(className, seriesOwner));
    // Component names must be unique within an owner, so a series whose name is already taken
    // stays without the stored one.
    if (!name.isEmpty() && seriesOwner && !seriesOwner->FindComponent(name)) series->SetName(name);
    reader.ReadProperties(series);
    // The series joins the chart once its properties are in, so the chart doesn't hold it while it
    // is being read.
    AddSeries(series);
  }
  reader.ReadListEnd();
  ChartChanged();
}

// ------------------------------------------------------------ TPlotChart ---

RTL_CLASS_INFO(TPlotChart, rtl::TComponent)
void TPlotChart::DescribeClass(rtl::TClassBuilder<TPlotChart>& c) {
  c.Property("Color", &TPlotChart::Color, &TPlotChart::SetColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clBtnFace);
  DescribePlotPanel(c);
}

TPlotChart::TPlotChart(rtl::TComponent* owner) : rtl::TComponent(owner), TCustomPlotPanel(this) {}

TPlotChart::~TPlotChart() {
  // The series it owns go first, while the chart still knows them.
  while (SeriesCount() > 0) {
    // Works from the end, and RemoveSeries shortens the list each time, so the loop ends. Series
    // with another owner are detached but not deleted.
    TChartSeries* s = Series(SeriesCount() - 1);
    RemoveSeries(s);
    if (s->Owner() == this) delete s;
  }
}

void TPlotChart::SetColor(TColor value) {
  FColor = value;
  ChartChanged();
}

// Both calls are needed: the base class does its own bookkeeping, and the panel, which is no
// component, learns of a removed series only from here.
void TPlotChart::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
  SeriesNotification(component, operation);
}

}  // namespace charts
