// The chart component: line series of (x, y) points over a bottom axis and
// two value axes (left and right), with titles, a legend, grid lines, zoom
// and scroll. The whole chart draws onto any canvas in a given rectangle
// (Draw), so the same chart shows in its window, in a bitmap and on a
// report page.
//
//   TCustomChart / TChart   the control: titles, axes, legend, series list,
//                           zoom (left drag, ZoomPercent), scroll (right drag)
//   TChartAxis              range (automatic or manual), labels, grid, title
//   TChartTitle             lines of text above or below the plot
//   TChartLegend            the visible series' titles with a line sample
//   TChartSeries            points kept in X order; TLineSeries draws them
//                           as a polyline with markers
//
// The chart does not own its series: the form (or whoever made them) does;
// a series joins a chart through ParentChart and leaves it when either is freed.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/controls.h"

namespace gfx {
class TMetafile;
}

namespace charts {

using gfx::TColor;
using rtl::String;
using TNotifyEvent = ui::TNotifyEvent;

class TCustomChart;
class TChartSeries;

enum TLegendAlignment { laTop, laBottom, laLeft, laRight };
enum TVertAxis { aLeftAxis, aRightAxis };
enum TSeriesPointerStyle { psRectangle, psTriangle, psCircle, psDiamond };
RTL_ENUM(TLegendAlignment);
RTL_ENUM(TVertAxis);
RTL_ENUM(TSeriesPointerStyle);

// A part of the chart (title, axis, legend): repaints its chart when changed
// and names itself through it ("Chart1.LeftAxis").
class TChartPart : public rtl::TPersistent {
  RTL_CLASS(TChartPart)
 public:
  explicit TChartPart(TCustomChart* chart) : FChart(chart) {}
  TCustomChart* ParentChart() const { return FChart; }
  rtl::TPersistent* GetOwner() const override;

 protected:
  void Changed();
  // Lets a font repaint the chart when it changes.
  void Watch(gfx::TFont* font);

 private:
  TCustomChart* FChart;
};

// Lines of text drawn centred (or left/right aligned) across the chart.
class TChartTitle : public TChartPart {
  RTL_CLASS(TChartTitle)
 public:
  explicit TChartTitle(TCustomChart* chart);
  ~TChartTitle() override;
  void Assign(rtl::TPersistent* source) override;

  rtl::TStrings* Text() const { return FText.get(); }
  void SetText(rtl::TStrings* value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  gfx::TFont* Font() const { return FFont.get(); }
  void SetFont(gfx::TFont* value);
  ui::TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(ui::TAlignment value);
  // The lines joined by line breaks; drawn only when visible and not empty.
  String Caption() const;
  bool Showing() const;

 private:
  std::unique_ptr<rtl::TStringList> FText;
  std::unique_ptr<gfx::TFont> FFont;
  bool FVisible = true;
  ui::TAlignment FAlignment = ui::taCenter;
};

class TChartAxisTitle : public TChartPart {
  RTL_CLASS(TChartAxisTitle)
 public:
  explicit TChartAxisTitle(TCustomChart* chart);
  ~TChartAxisTitle() override;
  void Assign(rtl::TPersistent* source) override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  gfx::TFont* Font() const { return FFont.get(); }
  void SetFont(gfx::TFont* value);

 private:
  String FCaption;
  bool FVisible = true;
  std::unique_ptr<gfx::TFont> FFont;
};

enum TAxisKind { akLeftAxis, akRightAxis, akBottomAxis, akTopAxis };

class TChartAxis : public TChartPart {
  RTL_CLASS(TChartAxis)
 public:
  TChartAxis(TCustomChart* chart, TAxisKind kind);
  ~TChartAxis() override;
  void Assign(rtl::TPersistent* source) override;

  TAxisKind Kind() const { return FKind; }
  bool Horizontal() const { return FKind == akBottomAxis || FKind == akTopAxis; }

  bool Automatic() const { return FAutomatic; }
  void SetAutomatic(bool value);
  bool AutomaticMinimum() const { return FAutomaticMinimum; }
  void SetAutomaticMinimum(bool value);
  bool AutomaticMaximum() const { return FAutomaticMaximum; }
  void SetAutomaticMaximum(bool value);
  double Minimum() const { return FMinimum; }
  void SetMinimum(double value);
  double Maximum() const { return FMaximum; }
  void SetMaximum(double value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  // The label step; 0 chooses a round step.
  double Increment() const { return FIncrement; }
  void SetIncrement(double value);
  const String& AxisValuesFormat() const { return FAxisValuesFormat; }
  void SetAxisValuesFormat(const String& value);
  // Empty: chosen by the span (time of day under a day, day and month otherwise).
  const String& DateTimeFormat() const { return FDateTimeFormat; }
  void SetDateTimeFormat(const String& value);
  TChartAxisTitle* Title() const { return FTitle.get(); }
  void SetTitle(TChartAxisTitle* value);
  gfx::TFont* LabelsFont() const { return FLabelsFont.get(); }
  void SetLabelsFont(gfx::TFont* value);
  bool GridVisible() const { return FGridVisible; }
  void SetGridVisible(bool value);

  // Sets a manual range (both automatic flags off).
  void SetMinMax(double min, double max);
  // Fits Minimum and Maximum to the data of the visible series on this axis;
  // the automatic flags stay as they are.
  void AdjustMaxMin();
  // Bottom/top axis: its series' X values are date-times.
  bool IsDateTime() const;

  // The range drawing uses: the data range where automatic, the stored
  // values otherwise; never empty.
  void CalcRange(double& min, double& max) const;
  // The data range of the visible series on this axis; false when there is none.
  bool DataRange(double& min, double& max) const;

 private:
  TAxisKind FKind;
  bool FAutomatic = true;
  bool FAutomaticMinimum = true;
  bool FAutomaticMaximum = true;
  double FMinimum = 0;
  double FMaximum = 0;
  bool FVisible = true;
  double FIncrement = 0;
  String FAxisValuesFormat = QStringLiteral("#,##0.###");
  String FDateTimeFormat;
  std::unique_ptr<TChartAxisTitle> FTitle;
  std::unique_ptr<gfx::TFont> FLabelsFont;
  bool FGridVisible = true;
};

class TChartLegend : public TChartPart {
  RTL_CLASS(TChartLegend)
 public:
  explicit TChartLegend(TCustomChart* chart);
  ~TChartLegend() override;
  void Assign(rtl::TPersistent* source) override;

  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  TLegendAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TLegendAlignment value);
  gfx::TFont* Font() const { return FFont.get(); }
  void SetFont(gfx::TFont* value);
  int SymbolWidth() const { return FSymbolWidth; }
  void SetSymbolWidth(int value);
  TChartTitle* Title() const { return FTitle.get(); }
  void SetTitle(TChartTitle* value);

 private:
  bool FVisible = true;
  TLegendAlignment FAlignment = laRight;
  std::unique_ptr<gfx::TFont> FFont;
  int FSymbolWidth = 20;
  std::unique_ptr<TChartTitle> FTitle;
};

// One point of a series.
struct TChartValue {
  double X = 0;
  double Y = 0;
  String Label;
  TColor Color = gfx::clDefault;
};

// The mapping of values to pixels of one drawing: the plot rectangle and the
// ranges of the bottom axis and the two value axes.
struct TChartScales {
  gfx::TRect Plot;
  double XMin = 0, XMax = 1;
  double LeftMin = 0, LeftMax = 1;
  double RightMin = 0, RightMax = 1;
  // Pixels from values; may lie outside the plot.
  double XPos(double x) const;
  double YPos(TVertAxis axis, double y) const;
  double XValue(double pos) const;
  double YValue(TVertAxis axis, double pos) const;
};

class TChartSeries : public rtl::TComponent {
  RTL_CLASS(TChartSeries)
 public:
  explicit TChartSeries(rtl::TComponent* owner);
  ~TChartSeries() override;

  TCustomChart* ParentChart() const { return FParentChart; }
  void SetParentChart(TCustomChart* value);
  // The legend text; empty shows the component's Name.
  const String& Title() const { return FTitle; }
  void SetTitle(const String& value);
  String LegendText() const;
  TColor SeriesColor() const { return FSeriesColor; }
  void SetSeriesColor(TColor value);
  TVertAxis VertAxis() const { return FVertAxis; }
  void SetVertAxis(TVertAxis value);
  bool XValuesDateTime() const { return FXValuesDateTime; }
  void SetXValuesDateTime(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool ShowInLegend() const { return FShowInLegend; }
  void SetShowInLegend(bool value);

  // Inserts a point after every point with an X not greater than `x` (points
  // stay in X order, equal X in insertion order); returns its index.
  int AddXY(double x, double y, const String& label = String(), TColor color = gfx::clDefault);
  void Clear();
  void Delete(int index);
  int Count() const { return int(FValues.size()); }
  double XValue(int index) const;
  double YValue(int index) const;
  const TChartValue& Value(int index) const;
  // 0 when the series is empty.
  double MaxYValue() const;
  double MinYValue() const;
  double MaxXValue() const;
  double MinXValue() const;

  // Drawing, called by the chart: the series inside the plot, and its
  // sample in the legend inside `r`.
  virtual void DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const = 0;
  virtual void DrawLegendSymbol(gfx::TCanvas* canvas, const gfx::TRect& r) const = 0;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  void Repaint();

 private:
  friend class TCustomChart;
  TCustomChart* FParentChart = nullptr;
  String FTitle;
  TColor FSeriesColor;
  TVertAxis FVertAxis = aLeftAxis;
  bool FXValuesDateTime = false;
  bool FVisible = true;
  bool FShowInLegend = true;
  std::vector<TChartValue> FValues;
};

class TLineSeries : public TChartSeries {
  RTL_CLASS(TLineSeries)
 public:
  explicit TLineSeries(rtl::TComponent* owner);
  ~TLineSeries() override;

  int LinePenWidth() const { return FLinePenWidth; }
  void SetLinePenWidth(int value);
  bool PointerVisible() const { return FPointerVisible; }
  void SetPointerVisible(bool value);
  TSeriesPointerStyle PointerStyle() const { return FPointerStyle; }
  void SetPointerStyle(TSeriesPointerStyle value);
  // Half the marker's size in pixels.
  int PointerSize() const { return FPointerSize; }
  void SetPointerSize(int value);

  void DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const override;
  void DrawLegendSymbol(gfx::TCanvas* canvas, const gfx::TRect& r) const override;

 private:
  void DrawPointer(gfx::TCanvas* canvas, int x, int y, TColor color) const;
  void DrawPointerSized(gfx::TCanvas* canvas, int x, int y, TColor color, int size) const;
  int FLinePenWidth = 1;
  bool FPointerVisible = true;
  TSeriesPointerStyle FPointerStyle = psRectangle;
  int FPointerSize = 4;
};

class TCustomChart : public ui::TCustomControl {
  RTL_CLASS(TCustomChart)
 public:
  explicit TCustomChart(rtl::TComponent* owner);
  ~TCustomChart() override;

  TChartTitle* Title() const { return FTitle.get(); }
  void SetTitle(TChartTitle* value) { FTitle->Assign(value); }
  TChartTitle* SubTitle() const { return FSubTitle.get(); }
  void SetSubTitle(TChartTitle* value) { FSubTitle->Assign(value); }
  TChartTitle* Foot() const { return FFoot.get(); }
  void SetFoot(TChartTitle* value) { FFoot->Assign(value); }
  TChartTitle* SubFoot() const { return FSubFoot.get(); }
  void SetSubFoot(TChartTitle* value) { FSubFoot->Assign(value); }
  TChartAxis* LeftAxis() const { return FLeftAxis.get(); }
  void SetLeftAxis(TChartAxis* value) { FLeftAxis->Assign(value); }
  TChartAxis* RightAxis() const { return FRightAxis.get(); }
  void SetRightAxis(TChartAxis* value) { FRightAxis->Assign(value); }
  TChartAxis* BottomAxis() const { return FBottomAxis.get(); }
  void SetBottomAxis(TChartAxis* value) { FBottomAxis->Assign(value); }
  TChartAxis* TopAxis() const { return FTopAxis.get(); }
  void SetTopAxis(TChartAxis* value) { FTopAxis->Assign(value); }
  TChartLegend* Legend() const { return FLegend.get(); }
  void SetLegend(TChartLegend* value) { FLegend->Assign(value); }

  bool View3D() const { return FView3D; }
  void SetView3D(bool value);
  TColor BackWallColor() const { return FBackWallColor; }
  void SetBackWallColor(TColor value);
  bool GradientVisible() const { return FGradientVisible; }
  void SetGradientVisible(bool value);
  TColor GradientStartColor() const { return FGradientStartColor; }
  void SetGradientStartColor(TColor value);
  TColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor value);
  int PrintMarginLeft() const { return FPrintMargins[0]; }
  void SetPrintMarginLeft(int value) { FPrintMargins[0] = value; }
  int PrintMarginTop() const { return FPrintMargins[1]; }
  void SetPrintMarginTop(int value) { FPrintMargins[1] = value; }
  int PrintMarginRight() const { return FPrintMargins[2]; }
  void SetPrintMarginRight(int value) { FPrintMargins[2] = value; }
  int PrintMarginBottom() const { return FPrintMargins[3]; }
  void SetPrintMarginBottom(int value) { FPrintMargins[3] = value; }
  bool PrintProportional() const { return FPrintProportional; }
  void SetPrintProportional(bool value) { FPrintProportional = value; }

  int SeriesCount() const { return int(FSeries.size()); }
  TChartSeries* Series(int index) const;
  // The chart does not own its series.
  void AddSeries(TChartSeries* series);
  void RemoveSeries(TChartSeries* series);

  // 110 zooms in by 10 %: every visible axis becomes manual with its span
  // divided by percent/100 around its centre; below 100 zooms out.
  void ZoomPercent(double percent);
  // Every axis automatic again.
  void UndoZoom();
  // True while some axis has a manual range set by zooming or scrolling.
  bool Zoomed() const { return FZoomed; }

  // Draws the whole chart into `rect` of `canvas`.
  void Draw(gfx::TCanvas* canvas, const gfx::TRect& rect);
  // The plot rectangle of the last drawing.
  gfx::TRect ChartRect() const { return FLastScales.Plot; }
  // Conversions through the last drawing's plot rectangle and the current ranges.
  double XScreenToValue(int x) const;
  int XValueToScreen(double value) const;
  double YScreenToValue(const TChartAxis* axis, int y) const;
  int YValueToScreen(const TChartAxis* axis, double value) const;
  void SaveToBitmap(gfx::TBitmap& out, int width, int height);
  // The chart drawn into `bounds` of a new enhanced metafile that reaches
  // the bounds' right and bottom edges.
  std::unique_ptr<gfx::TMetafile> CreateMetafile(const gfx::TRect& bounds);

  TNotifyEvent OnZoom;
  TNotifyEvent OnUndoZoom;
  TNotifyEvent OnScroll;

 protected:
  void Paint() override;
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseMove(ui::TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  // Screen readers hear the chart's title (its Name when it has none).
  void UpdateAccessibleName() override;

 private:
  friend class TChartSeries;
  friend class TChartPart;
  struct Layout;
  // The scales for a plot rectangle with the current axis ranges.
  TChartScales ScalesFor(const gfx::TRect& plot) const;
  void ZoomToRect(const gfx::TRect& r);
  void ScrollBy(int dx, int dy);
  void PartChanged();

  std::unique_ptr<TChartTitle> FTitle, FSubTitle, FFoot, FSubFoot;
  std::unique_ptr<TChartAxis> FLeftAxis, FRightAxis, FBottomAxis, FTopAxis;
  std::unique_ptr<TChartLegend> FLegend;
  std::vector<TChartSeries*> FSeries;
  bool FView3D = true;
  TColor FBackWallColor = gfx::clWhite;
  bool FGradientVisible = false;
  TColor FGradientStartColor = gfx::clWhite;
  TColor FGradientEndColor = gfx::clYellow;
  int FPrintMargins[4] = {15, 15, 15, 15};
  bool FPrintProportional = true;
  bool FZoomed = false;

  TChartScales FLastScales;    // the last drawing (any canvas)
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

// Registers TChart and TLineSeries with the class registry (window
// descriptions name them). Safe to call more than once.
void RegisterChartClasses();

}  // namespace charts
