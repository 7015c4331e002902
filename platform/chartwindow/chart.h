// The chart window: the chart of plotpanel.h in a control, with zoom (left
// drag, ZoomPercent) and scroll (right drag). Window descriptions name
// TChart and its series.
#pragma once

#include "platform/chart/plotpanel.h"
#include "platform/ui/controls.h"

namespace charts {

class TCustomChart : public ui::TCustomControl, public TCustomPlotPanel {
  RTL_CLASS(TCustomChart)
 public:
  explicit TCustomChart(rtl::TComponent* owner);
  ~TCustomChart() override;

 protected:
  TColor PanelColor() const override { return Color(); }
  void ChartChanged() override;
  void Paint() override;
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseMove(ui::TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  // Screen readers hear the chart's title (its Name when it has none).
  void UpdateAccessibleName() override;

 private:
  TChartScales FScreenScales;  // the last painting on screen (mouse work)
  enum TDragKind { dkNone, dkZoom, dkScroll };
  TDragKind FDrag = dkNone;
  gfx::TPoint FDragStart, FDragNow;
};

// The class window descriptions name.
class TChart : public TCustomChart {
  RTL_CLASS(TChart)
 public:
  explicit TChart(rtl::TComponent* owner);
  ~TChart() override;
};

// Registers TChart and the series kinds with the class registry (window
// descriptions name them). Safe to call more than once.
void RegisterChartClasses();

}  // namespace charts
