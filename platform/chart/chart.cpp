// The chart control: series list, zoom and scroll, conversions, and the
// class registration. Drawing is in chartdraw.cpp.
#include "platform/chart/chart.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/graphics/color.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/typinfo.h"

namespace charts {

// Holds a chart control's parts, series list and mouse state, and turns zooming and scrolling into
// axis ranges. No pixels are scaled: a zoom or scroll stores a manual minimum and maximum in the
// axes, asks for a repaint and then fires its event, and the next drawing reads the ranges back.
// ScalesFor joins those current ranges to the plot rectangle of an earlier drawing, so mouse work
// and conversions depend on a drawing having taken place. Paint keeps its own copy of the scales,
// because drawing to a bitmap or metafile replaces the last ones. Series are plain pointers owned
// elsewhere, tied to the chart by free notifications in both directions.
RTL_CLASS_INFO(TCustomChart, ui::TCustomControl)
void TCustomChart::DescribeClass(rtl::TClassBuilder<TCustomChart>& c) {
  // The defaults below repeat the initial field values in chart.h (white wall, margins of 15,
  // View3D on); change both together.
  c.Property("BackWallColor", &TCustomChart::BackWallColor, &TCustomChart::SetBackWallColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clWhite);
  // Setting a part such as an axis or title copies into the chart's own object through Assign. The
  // pointer passed in is not kept.
  c.Property("BottomAxis", &TCustomChart::BottomAxis, &TCustomChart::SetBottomAxis);
  c.Property("Foot", &TCustomChart::Foot, &TCustomChart::SetFoot);
  c.Property("GradientEndColor", &TCustomChart::GradientEndColor,
             &TCustomChart::SetGradientEndColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clYellow);
  c.Property("GradientStartColor", &TCustomChart::GradientStartColor,
             &TCustomChart::SetGradientStartColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clWhite);
  c.Property("GradientVisible", &TCustomChart::GradientVisible, &TCustomChart::SetGradientVisible)
      .Default(false);
  c.Property("LeftAxis", &TCustomChart::LeftAxis, &TCustomChart::SetLeftAxis);
  c.Property("Legend", &TCustomChart::Legend, &TCustomChart::SetLegend);
  c.Property("PrintMarginBottom", &TCustomChart::PrintMarginBottom,
             &TCustomChart::SetPrintMarginBottom)
      .Default(15);
  c.Property("PrintMarginLeft", &TCustomChart::PrintMarginLeft, &TCustomChart::SetPrintMarginLeft)
      .Default(15);
  c.Property("PrintMarginRight", &TCustomChart::PrintMarginRight,
             &TCustomChart::SetPrintMarginRight)
      .Default(15);
  c.Property("PrintMarginTop", &TCustomChart::PrintMarginTop, &TCustomChart::SetPrintMarginTop)
      .Default(15);
  c.Property("PrintProportional", &TCustomChart::PrintProportional,
             &TCustomChart::SetPrintProportional)
      .Default(true);
  c.Property("RightAxis", &TCustomChart::RightAxis, &TCustomChart::SetRightAxis);
  c.Property("SubFoot", &TCustomChart::SubFoot, &TCustomChart::SetSubFoot);
  c.Property("SubTitle", &TCustomChart::SubTitle, &TCustomChart::SetSubTitle);
  c.Property("Title", &TCustomChart::Title, &TCustomChart::SetTitle);
  c.Property("TopAxis", &TCustomChart::TopAxis, &TCustomChart::SetTopAxis);
  c.Property("View3D", &TCustomChart::View3D, &TCustomChart::SetView3D).Default(true);
  c.Property("OnScroll", &TCustomChart::OnScroll);
  c.Property("OnUndoZoom", &TCustomChart::OnUndoZoom);
  c.Property("OnZoom", &TCustomChart::OnZoom);
}

TCustomChart::TCustomChart(rtl::TComponent* owner)
    : ui::TCustomControl(owner),
      FTitle(std::make_unique<TChartTitle>(this)),
      FSubTitle(std::make_unique<TChartTitle>(this)),
      FFoot(std::make_unique<TChartTitle>(this)),
      FSubFoot(std::make_unique<TChartTitle>(this)),
      FLeftAxis(std::make_unique<TChartAxis>(this, akLeftAxis)),
      FRightAxis(std::make_unique<TChartAxis>(this, akRightAxis)),
      FBottomAxis(std::make_unique<TChartAxis>(this, akBottomAxis)),
      FTopAxis(std::make_unique<TChartAxis>(this, akTopAxis)),
      FLegend(std::make_unique<TChartLegend>(this)) {
  auto* w = new QWidget();
  // Qt no longer clears the background before a paint event, so Draw has to cover the whole client
  // rectangle or old pixels stay visible.
  w->setAttribute(Qt::WA_OpaquePaintEvent);
  SetWidget(w);
  SetBounds(0, 0, 400, 250);
  FTitle->Font()->SetColor(gfx::clBlue);
  FTitle->Font()->SetSize(10);
  FFoot->Font()->SetColor(gfx::clRed);
  FFoot->Font()->SetStyle(gfx::TFontStyles{gfx::fsItalic});
  FSubFoot->Font()->SetColor(gfx::clRed);
  FSubFoot->Font()->SetStyle(gfx::TFontStyles{gfx::fsItalic});
  SetColor(gfx::clBtnFace);
}

TCustomChart::~TCustomChart() {
  // Unlinks both sides, so a series that outlives the chart keeps no pointer to it. RemoveSeries
  // would not do here, as it erases from the list being walked.
  for (TChartSeries* s : FSeries) {
    s->FParentChart = nullptr;
    s->RemoveFreeNotification(this);
    RemoveFreeNotification(s);
  }
  FSeries.clear();
}

void TCustomChart::PartChanged() {
  Invalidate();
  UpdateAccessibleName();
}

void TCustomChart::UpdateAccessibleName() {
  QWidget* w = Widget();
  if (!w) return;
  // A title may span several lines; simplified() folds line breaks and runs of spaces into single
  // spaces. A title of blanks only becomes empty and gives way to the component's Name.
  const String title = FTitle ? FTitle->Caption().simplified() : String();
  w->setAccessibleName(title.isEmpty() ? Name() : title);
  w->setAccessibleDescription(Hint());
}

void TCustomChart::SetView3D(bool value) {
  FView3D = value;
  Invalidate();
}

void TCustomChart::SetBackWallColor(TColor value) {
  FBackWallColor = value;
  Invalidate();
}

void TCustomChart::SetGradientVisible(bool value) {
  FGradientVisible = value;
  Invalidate();
}

void TCustomChart::SetGradientStartColor(TColor value) {
  FGradientStartColor = value;
  Invalidate();
}

void TCustomChart::SetGradientEndColor(TColor value) {
  FGradientEndColor = value;
  Invalidate();
}

TChartSeries* TCustomChart::Series(int index) const {
  if (index < 0 || index >= SeriesCount())
    throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FSeries[size_t(index)];
}

void TCustomChart::AddSeries(TChartSeries* series) {
  // Adding a series twice is harmless, and a null one is ignored. A series in another chart leaves
  // that one first, so it is never listed in two.
  if (!series || series->FParentChart == this) return;
  if (series->FParentChart) series->FParentChart->RemoveSeries(series);
  FSeries.push_back(series);
  series->FParentChart = this;
  // Registered both ways, so whichever is freed first tells the other. RemoveSeries and the
  // destructor undo both calls.
  series->FreeNotification(this);
  FreeNotification(series);
  Invalidate();
}

void TCustomChart::RemoveSeries(TChartSeries* series) {
  auto it = std::find(FSeries.begin(), FSeries.end(), series);
  if (it == FSeries.end()) return;
  FSeries.erase(it);
  series->FParentChart = nullptr;
  series->RemoveFreeNotification(this);
  RemoveFreeNotification(series);
  Invalidate();
}

void TCustomChart::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  ui::TCustomControl::Notification(component, operation);
  if (operation != rtl::opRemove) return;
  // The component is being freed, so it is only compared by address, and its FParentChart is left
  // alone.
  auto it = std::find(FSeries.begin(), FSeries.end(), component);
  if (it != FSeries.end()) {
    FSeries.erase(it);
    if (!IsDestroying()) Invalidate();
  }
}

// ---------------------------------------------------------- zoom, scroll ---

namespace {

// Keeps the centre and divides the span by percent/100. For a range of 0 to 100 and 200 percent,
// the centre is 50 and half is 100 * 50 / 200 = 25, giving 25 to 75.
void ScaleAxis(TChartAxis* axis, double percent) {
  double lo = 0, hi = 0;
  axis->CalcRange(lo, hi);
  const double centre = (lo + hi) / 2;
  const double half = (hi - lo) * 50 / percent;
  axis->SetMinMax(centre - half, centre + half);
}

}  // namespace

void TCustomChart::ZoomPercent(double percent) {
  // The percentage is a divisor in ScaleAxis: zero would divide by zero, and a negative value
  // would swap minimum and maximum.
  if (!std::isfinite(percent) || percent <= 0) return;
  for (TChartAxis* a : {FLeftAxis.get(), FRightAxis.get(), FBottomAxis.get()})
    if (a->Visible()) ScaleAxis(a, percent);
  FZoomed = true;
  Invalidate();
  // Fired last, so a handler already sees the new ranges and Zoomed() as true.
  OnZoom(this);
}

void TCustomChart::UndoZoom() {
  // Goes back to automatic ranges, not to those in force before the zoom: a manual range the
  // program had set is dropped too. Hidden axes are reset as well, since ScrollBy moves axes
  // without regard to visibility.
  for (TChartAxis* a : {FLeftAxis.get(), FRightAxis.get(), FBottomAxis.get(), FTopAxis.get()}) {
    a->SetAutomatic(true);
    a->SetAutomaticMinimum(true);
    a->SetAutomaticMaximum(true);
  }
  FZoomed = false;
  Invalidate();
  OnUndoZoom(this);
}

// Asks the axes anew on each call, so a range changed since the last drawing counts at once; only
// the plot rectangle is as old as that drawing.
TChartScales TCustomChart::ScalesFor(const gfx::TRect& plot) const {
  TChartScales s;
  s.Plot = plot;
  FBottomAxis->CalcRange(s.XMin, s.XMax);
  FLeftAxis->CalcRange(s.LeftMin, s.LeftMax);
  FRightAxis->CalcRange(s.RightMin, s.RightMax);
  return s;
}

void TCustomChart::ZoomToRect(const gfx::TRect& r) {
  const TChartScales s = ScalesFor(FScreenScales.Plot);
  if (FBottomAxis->Visible()) FBottomAxis->SetMinMax(s.XValue(r.Left), s.XValue(r.Right));
  // Pixel rows grow downwards while values grow upwards, so the bottom edge gives the minimum. The
  // scales were copied beforehand, so setting one axis cannot disturb the conversion for the next.
  if (FLeftAxis->Visible())
    FLeftAxis->SetMinMax(s.YValue(aLeftAxis, r.Bottom), s.YValue(aLeftAxis, r.Top));
  if (FRightAxis->Visible())
    FRightAxis->SetMinMax(s.YValue(aRightAxis, r.Bottom), s.YValue(aRightAxis, r.Top));
  FZoomed = true;
  Invalidate();
  OnZoom(this);
}

void TCustomChart::ScrollBy(int dx, int dy) {
  const TChartScales s = ScalesFor(FScreenScales.Plot);
  // Guards the division by the pixel steps across the plot, which are one fewer than its pixels.
  if (s.Plot.Width() > 1) {
    // The minus sign makes the content follow the pointer. With a plot 101 pixels wide showing 0
    // to 50, dragging 10 pixels right gives -10 * 50 / 100 = -5, so the axis shows -5 to 45.
    // Vertically the sign is positive, as pixel rows run the other way.
    const double d = -dx * (s.XMax - s.XMin) / (s.Plot.Width() - 1);
    FBottomAxis->SetMinMax(s.XMin + d, s.XMax + d);
  }
  if (s.Plot.Height() > 1) {
    const double dl = dy * (s.LeftMax - s.LeftMin) / (s.Plot.Height() - 1);
    FLeftAxis->SetMinMax(s.LeftMin + dl, s.LeftMax + dl);
    // Each value axis shifts by its own span, so series on both move by the same number of pixels.
    const double dr = dy * (s.RightMax - s.RightMin) / (s.Plot.Height() - 1);
    FRightAxis->SetMinMax(s.RightMin + dr, s.RightMax + dr);
  }
  FZoomed = true;
  Invalidate();
  OnScroll(this);
}

// ---------------------------------------------------------------- mouse ---

namespace {
constexpr int kMinDrag = 4;  // pixels a drag must cover to zoom or undo
}

void TCustomChart::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  ui::TCustomControl::MouseDown(button, shift, x, y);
  // A second button pressed during a drag neither restarts nor replaces it.
  if (FDrag != dkNone) return;
  FDragStart = FDragNow = gfx::Point(x, y);
  // A zoom must begin inside the plot as last painted on screen; a scroll may begin anywhere in
  // the control.
  if (button == ui::mbLeft && FScreenScales.Plot.Contains(FDragStart))
    FDrag = dkZoom;
  else if (button == ui::mbRight)
    FDrag = dkScroll;
}

void TCustomChart::MouseMove(ui::TShiftState shift, int x, int y) {
  ui::TCustomControl::MouseMove(shift, x, y);
  if (FDrag == dkZoom) {
    FDragNow = gfx::Point(x, y);
    Invalidate();
  } else if (FDrag == dkScroll) {
    const int dx = x - FDragNow.X, dy = y - FDragNow.Y;
    // Moved on before scrolling, so each step covers only the distance since the previous move and
    // none is counted twice.
    FDragNow = gfx::Point(x, y);
    if (dx != 0 || dy != 0) ScrollBy(dx, dy);
  }
}

void TCustomChart::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  ui::TCustomControl::MouseUp(button, shift, x, y);
  const TDragKind drag = FDrag;
  // Releasing the other button leaves the drag running.
  if ((drag == dkZoom && button != ui::mbLeft) || (drag == dkScroll && button != ui::mbRight))
    return;
  // Cleared before zooming, so event handlers and the next paint find no drag in progress.
  FDrag = dkNone;
  if (drag != dkZoom) return;
  Invalidate();
  const int dx = x - FDragStart.X, dy = y - FDragStart.Y;
  // Dragging down and right zooms, up and left undoes. From (100,100), release at (150,140) zooms
  // and at (90,98) undoes; (150,98) mixes directions and (103,103) is too short, so both do
  // nothing.
  if (dx >= kMinDrag && dy >= kMinDrag)
    ZoomToRect(gfx::Rect(FDragStart.X, FDragStart.Y, x, y));
  else if ((dx <= -kMinDrag || dy <= -kMinDrag) && dx <= 0 && dy <= 0)
    UndoZoom();
}

// ---------------------------------------------------------- conversions ---

double TCustomChart::XScreenToValue(int x) const { return ScalesFor(FLastScales.Plot).XValue(x); }

// Rounds to the nearest pixel; a value outside the axis range gives a position outside the plot.
int TCustomChart::XValueToScreen(double value) const {
  return int(std::lround(ScalesFor(FLastScales.Plot).XPos(value)));
}

double TCustomChart::YScreenToValue(const TChartAxis* axis, int y) const {
  // Any axis other than this chart's right one, null included, is read as the left axis.
  return ScalesFor(FLastScales.Plot).YValue(axis == FRightAxis.get() ? aRightAxis : aLeftAxis, y);
}

int TCustomChart::YValueToScreen(const TChartAxis* axis, double value) const {
  return int(std::lround(
      ScalesFor(FLastScales.Plot).YPos(axis == FRightAxis.get() ? aRightAxis : aLeftAxis, value)));
}

// Sizes below 1 are raised to 1. The drawing becomes the last one, so ChartRect and the
// conversions refer to the bitmap until the chart is drawn again.
void TCustomChart::SaveToBitmap(gfx::TBitmap& out, int width, int height) {
  out.SetSize(std::max(width, 1), std::max(height, 1));
  Draw(out.Canvas(), gfx::Rect(0, 0, out.Width(), out.Height()));
}

std::unique_ptr<gfx::TMetafile> TCustomChart::CreateMetafile(const gfx::TRect& bounds) {
  auto metafile = std::make_unique<gfx::TMetafile>();
  // Sized by the right and bottom edges rather than width and height, so the offset of the bounds
  // is kept: bounds from (10,20) to (110,70) make a metafile of 110 by 70.
  metafile->SetWidth(std::max(bounds.Right, 1));
  metafile->SetHeight(std::max(bounds.Bottom, 1));
  {
    gfx::TMetafileCanvas canvas(metafile.get());
    Draw(&canvas, bounds);
  }  // the canvas hands its records over as it goes
  return metafile;
}

void TCustomChart::Paint() {
  gfx::TCanvas* canvas = Canvas();
  Draw(canvas, ClientRect());
  // Saved for the mouse code, which must keep to the plot in the window even after the chart is
  // drawn elsewhere at another size.
  FScreenScales = FLastScales;
  // Shown only while the pointer is below and right of the start, the one direction that can zoom.
  if (FDrag == dkZoom && FDragNow.X > FDragStart.X && FDragNow.Y > FDragStart.Y) {
    // The rectangle being dragged out.
    canvas->Pen()->SetColor(gfx::clBlack);
    canvas->Pen()->SetStyle(gfx::psDot);
    canvas->Pen()->SetWidth(1);
    canvas->Brush()->SetStyle(gfx::bsClear);
    canvas->Rectangle(gfx::Rect(FDragStart.X, FDragStart.Y, FDragNow.X + 1, FDragNow.Y + 1));
    // Restores solid styles so later drawing on this canvas does not inherit the dotted pen and
    // clear brush.
    canvas->Brush()->SetStyle(gfx::bsSolid);
    canvas->Pen()->SetStyle(gfx::psSolid);
  }
}

// ---------------------------------------------------------------- TChart ---

RTL_CLASS_INFO(TChart, TCustomChart)
void TChart::DescribeClass(rtl::TClassBuilder<TChart>&) {}

TChart::TChart(rtl::TComponent* owner) : TCustomChart(owner) {}
TChart::~TChart() = default;

void RegisterChartClasses() {
  // Only the concrete classes are listed; TChartSeries has pure virtual drawing methods and cannot
  // be created by name.
  rtl::RegisterClasses({TChart::StaticClass(), TLineSeries::StaticClass()});
}

}  // namespace charts
