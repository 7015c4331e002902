// The chart window: painting, zoom and scroll with the mouse, and what
// screen readers hear of it.
#include "platform/chartwindow/chart.h"

#include <QWidget>

#include "platform/chart/plotpanelinfo.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/published.h"

namespace charts {

RTL_CLASS_INFO(TCustomChart, ui::TCustomControl)
void TCustomChart::DescribeClass(rtl::TClassBuilder<TCustomChart>& c) { DescribePlotPanel(c); }

// WA_OpaquePaintEvent tells Qt not to erase the background before a paint, so Paint has to cover
// the whole client area itself.
TCustomChart::TCustomChart(rtl::TComponent* owner)
    : ui::TCustomControl(owner), TCustomPlotPanel(this) {
  auto* w = new QWidget();
  w->setAttribute(Qt::WA_OpaquePaintEvent);
  SetWidget(w);
  SetBounds(0, 0, 400, 250);
  SetColor(gfx::clBtnFace);
}

TCustomChart::~TCustomChart() = default;

// The title may be part of what changed, so the accessible name is refreshed along with the
// picture.
void TCustomChart::ChartChanged() {
  Invalidate();
  UpdateAccessibleName();
}

void TCustomChart::UpdateAccessibleName() {
  QWidget* w = Widget();
  if (!w) return;
  // simplified() trims the caption and turns each run of white space into one blank, so a two-line
  // title is heard as one phrase. A caption of blanks alone becomes empty and falls back to
  // Name().
  const String title = Title() ? Title()->Caption().simplified() : String();
  w->setAccessibleName(title.isEmpty() ? Name() : title);
  w->setAccessibleDescription(Hint());
}

void TCustomChart::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  ui::TCustomControl::Notification(component, operation);
  SeriesNotification(component, operation);
  // The test does not look at which component went, so a removal that has nothing to do with the
  // chart repaints it too. During destruction no repaint is asked for.
  if (operation == rtl::opRemove && !IsDestroying()) Invalidate();
}

// ---------------------------------------------------------------- mouse ---

namespace {
constexpr int kMinDrag = 4;  // pixels a drag must cover to zoom or undo
}

void TCustomChart::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  ui::TCustomControl::MouseDown(button, shift, x, y);
  // A second button pressed during a drag changes neither its kind nor its start point.
  if (FDrag != dkNone) return;
  FDragStart = FDragNow = gfx::Point(x, y);
  // A zoom must start inside the plot as last painted, while a scroll may start anywhere in the
  // control.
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
    // ScrollBy gets the step since the previous move, not since the press: x going 100, 110, 115
    // scrolls by 10, then by 5.
    FDragNow = gfx::Point(x, y);
    if (dx != 0 || dy != 0) ScrollBy(dx, dy, FScreenScales.Plot);
  }
}

void TCustomChart::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  ui::TCustomControl::MouseUp(button, shift, x, y);
  const TDragKind drag = FDrag;
  // Releasing the other button leaves the drag running.
  if ((drag == dkZoom && button != ui::mbLeft) || (drag == dkScroll && button != ui::mbRight))
    return;
  FDrag = dkNone;
  if (drag != dkZoom) return;
  // Takes the dotted rectangle off the screen even when the drag turns out too short to zoom.
  Invalidate();
  // Dragging down and right zooms, up or left undoes: (50, 40) zooms, (-10, 0) undoes, and (-10,
  // 3) or a plain click does nothing.
  const int dx = x - FDragStart.X, dy = y - FDragStart.Y;
  if (dx >= kMinDrag && dy >= kMinDrag)
    ZoomToRect(gfx::Rect(FDragStart.X, FDragStart.Y, x, y), FScreenScales.Plot);
  else if ((dx <= -kMinDrag || dy <= -kMinDrag) && dx <= 0 && dy <= 0)
    UndoZoom();
}

void TCustomChart::Paint() {
  gfx::TCanvas* canvas = Canvas();
  Draw(canvas, ClientRect());
  // Copied after Draw, so the mouse handlers measure against the picture the user sees.
  FScreenScales = FLastScales;
  if (FDrag == dkZoom && FDragNow.X > FDragStart.X && FDragNow.Y > FDragStart.Y) {
    // The rectangle being dragged out.
    canvas->Pen()->SetColor(gfx::clBlack);
    canvas->Pen()->SetStyle(gfx::psDot);
    canvas->Pen()->SetWidth(1);
    // Without a clear brush the rectangle would be filled and hide the chart under it.
    canvas->Brush()->SetStyle(gfx::bsClear);
    canvas->Rectangle(gfx::Rect(FDragStart.X, FDragStart.Y, FDragNow.X + 1, FDragNow.Y + 1));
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
  RegisterSeriesClasses();
  rtl::RegisterClasses({TChart::StaticClass()});
}

}  // namespace charts
