// The chart without a window: series of points over a bottom axis and two
// value axes, with titles, a legend, walls, a 3D view and point
// marks, drawn onto any canvas in a given rectangle. The chart window
// (chart.h) and the report's chart object (which draws on paper, into
// metafiles and exports, with no display) both stand on it.
//
//   TCustomPlotPanel        the chart's state and drawing, mixed into a
//                           component: TPlotChart (windowless) or
//                           TCustomChart (the window)
//   TChartAxis, TChartTitle, TChartLegend, TChartWall, TView3DOptions
//                           the parts, each a persistent of the chart
//   TChartSeries            points kept in X order, with labels, colours,
//                           null points (gaps), marks and hit testing; the
//                           kinds: line, fast line, point, area, bar,
//                           horizontal bar, pie, Gantt, arrow, bubble, shape
//
// Series are components of their own; a series joins a chart through
// ParentChart and leaves it when either is freed. A chart stream holds the
// chart's properties and its series (SaveChartToStream).
#pragma once

#include <memory>
#include <vector>

#include "platform/chart/projection.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/event.h"
#include "platform/rtl/stringlist.h"

namespace charts {

using gfx::TColor;
using rtl::String;
using TNotifyEvent = rtl::TEvent<void(rtl::TObject* Sender)>;

class TCustomPlotPanel;
class TChartSeries;
struct TPlotAxesLayout;

// The colour of a point that takes its series' colour.
constexpr TColor clTeeColor = gfx::clDefault;

enum TLegendAlignment { laLeft, laRight, laTop, laBottom };
enum TLegendStyle { lsAuto, lsSeries, lsValues, lsLastValues };
enum TVertAxis { aLeftAxis, aRightAxis };
enum THorizAxis { aTopAxis, aBottomAxis };
enum TSeriesPointerStyle {
  psRectangle,
  psCircle,
  psTriangle,
  psDownTriangle,
  psCross,
  psDiagCross,
  psStar,
  psDiamond,
  psSmallDot
};
enum TSeriesMarksStyle {
  smsValue,
  smsPercent,
  smsLabel,
  smsLabelPercent,
  smsLabelValue,
  smsLegend,
  smsPercentTotal,
  smsLabelPercentTotal,
  smsXValue
};
enum TAxisLabelStyle { talAuto, talNone, talValue, talMark, talText };
enum TChartShapeStyle { chasRectangle, chasCircle };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
RTL_ENUM(TLegendAlignment);
RTL_ENUM(TLegendStyle);
RTL_ENUM(TVertAxis);
RTL_ENUM(THorizAxis);
RTL_ENUM(TSeriesPointerStyle);
RTL_ENUM(TSeriesMarksStyle);
RTL_ENUM(TAxisLabelStyle);
RTL_ENUM(TChartShapeStyle);
RTL_ENUM(TAlignment);

// A part of the chart (title, axis, legend, wall): repaints its chart when
// changed and names itself through it ("Chart1.LeftAxis").
class TChartPart : public rtl::TPersistent {
  RTL_CLASS(TChartPart)
 public:
  explicit TChartPart(TCustomPlotPanel* chart) : FChart(chart) {}
  TCustomPlotPanel* ParentChart() const { return FChart; }
  rtl::TPersistent* GetOwner() const override;

 protected:
  void Changed();
  // Lets a font repaint the chart when it changes.
  void Watch(gfx::TFont* font);

 private:
  TCustomPlotPanel* FChart;
};

// Lines of text drawn centred (or left/right aligned) across the chart.
class TChartTitle : public TChartPart {
  RTL_CLASS(TChartTitle)
 public:
  explicit TChartTitle(TCustomPlotPanel* chart);
  ~TChartTitle() override;
  void Assign(rtl::TPersistent* source) override;

  rtl::TStrings* Text() const { return FText.get(); }
  void SetText(rtl::TStrings* value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  gfx::TFont* Font() const { return FFont.get(); }
  void SetFont(gfx::TFont* value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  // The lines joined by line breaks; drawn only when visible and not empty.
  String Caption() const;
  bool Showing() const;

 private:
  std::unique_ptr<rtl::TStringList> FText;
  std::unique_ptr<gfx::TFont> FFont;
  bool FVisible = true;
  TAlignment FAlignment = taCenter;
};

class TChartAxisTitle : public TChartPart {
  RTL_CLASS(TChartAxisTitle)
 public:
  explicit TChartAxisTitle(TCustomPlotPanel* chart);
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

// The number format of axis labels until one is chosen.
inline const String kDefaultValuesFormat = QStringLiteral("#,##0.###");

class TChartAxis : public TChartPart {
  RTL_CLASS(TChartAxis)
 public:
  TChartAxis(TCustomPlotPanel* chart, TAxisKind kind);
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
  // Stored when it is not the initial format (an empty one included).
  bool AxisValuesFormatStored() const;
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
  // talAuto and talText show the points' labels on the axis the points are
  // spread along when the series have labels; talNone shows none.
  TAxisLabelStyle LabelStyle() const { return FLabelStyle; }
  void SetLabelStyle(TAxisLabelStyle value);

  // Sets a manual range (both automatic flags off).
  void SetMinMax(double min, double max);
  // Fits Minimum and Maximum to the data of the visible series on this axis;
  // the automatic flags stay as they are.
  void AdjustMaxMin();
  // Bottom/top axis: its series' X values are date-times.
  bool IsDateTime() const;

  // The range drawing uses: the data range where automatic, the stored
  // values otherwise; never empty (an empty or one-value range widens to
  // one unit either side).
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
  String FAxisValuesFormat = kDefaultValuesFormat;
  String FDateTimeFormat;
  std::unique_ptr<TChartAxisTitle> FTitle;
  std::unique_ptr<gfx::TFont> FLabelsFont;
  bool FGridVisible = true;
  TAxisLabelStyle FLabelStyle = talAuto;
};

class TChartLegend : public TChartPart {
  RTL_CLASS(TChartLegend)
 public:
  explicit TChartLegend(TCustomPlotPanel* chart);
  ~TChartLegend() override;
  void Assign(rtl::TPersistent* source) override;

  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  TLegendAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TLegendAlignment value);
  // lsAuto lists the points of a chart whose only series is a pie, the
  // series otherwise.
  TLegendStyle LegendStyle() const { return FLegendStyle; }
  void SetLegendStyle(TLegendStyle value);
  gfx::TFont* Font() const { return FFont.get(); }
  void SetFont(gfx::TFont* value);
  int SymbolWidth() const { return FSymbolWidth; }
  void SetSymbolWidth(int value);
  TChartTitle* Title() const { return FTitle.get(); }
  void SetTitle(TChartTitle* value);

 private:
  bool FVisible = true;
  TLegendAlignment FAlignment = laRight;
  TLegendStyle FLegendStyle = lsAuto;
  std::unique_ptr<gfx::TFont> FFont;
  int FSymbolWidth = 20;
  std::unique_ptr<TChartTitle> FTitle;
};

// The back, left and bottom walls of the plot (seen in 3D).
class TChartWall : public TChartPart {
  RTL_CLASS(TChartWall)
 public:
  TChartWall(TCustomPlotPanel* chart, TColor color);
  void Assign(rtl::TPersistent* source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);

 private:
  TColor FColor;
  bool FVisible = true;
};

// How a 3D chart is seen: orthogonally (the depth drawn straight up and to
// the right) or turned by Rotation about the vertical axis and by
// Elevation, with Perspective; Zoom scales either view (see projection.h).
class TView3DOptions : public TChartPart {
  RTL_CLASS(TView3DOptions)
 public:
  explicit TView3DOptions(TCustomPlotPanel* chart) : TChartPart(chart) {}
  void Assign(rtl::TPersistent* source) override;
  bool Orthogonal() const { return FOrthogonal; }
  void SetOrthogonal(bool value);
  int Rotation() const { return FRotation; }
  void SetRotation(int value);
  int Elevation() const { return FElevation; }
  void SetElevation(int value);
  int Zoom() const { return FZoom; }
  void SetZoom(int value);
  int Perspective() const { return FPerspective; }
  void SetPerspective(int value);

 private:
  bool FOrthogonal = true;
  int FRotation = 345;
  int FElevation = 345;
  int FZoom = 100;
  int FPerspective = 15;
};

// The texts drawn beside a series' points.
class TSeriesMarks : public rtl::TPersistent {
  RTL_CLASS(TSeriesMarks)
 public:
  explicit TSeriesMarks(TChartSeries* series);
  ~TSeriesMarks() override;
  void Assign(rtl::TPersistent* source) override;
  rtl::TPersistent* GetOwner() const override;
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  TSeriesMarksStyle Style() const { return FStyle; }
  void SetStyle(TSeriesMarksStyle value);
  gfx::TFont* Font() const { return FFont.get(); }
  void SetFont(gfx::TFont* value);

 private:
  TChartSeries* FSeries;
  bool FVisible = false;
  TSeriesMarksStyle FStyle = smsLabel;
  std::unique_ptr<gfx::TFont> FFont;
};

// One point of a series. X1/Y1 are the second corner (arrows, Gantt end,
// shapes), Size a bubble's radius, NextTask a Gantt bar's successor.
struct TChartValue {
  double X = 0;
  double Y = 0;
  String Label;
  TColor Color = clTeeColor;
  double X1 = 0;
  double Y1 = 0;
  double Size = 0;
  int NextTask = -1;
  bool Null = false;
};

// The mapping of values to pixels of one drawing: the plot rectangle (the
// front plane), the ranges of the bottom axis and the two value axes, and
// in 3D the depth behind the front plane, the slice of it the series being
// drawn stands in and how the box is seen.
struct TChartScales {
  gfx::TRect Plot;
  double XMin = 0, XMax = 1;
  double LeftMin = 0, LeftMax = 1;
  double RightMin = 0, RightMax = 1;
  int Depth = 0;  // pixels the 3D view reaches back; 0 draws flat
  double ZFront = 0, ZBack = 0;
  TPlotProjection View;
  // Pixels of the front plane from values; may lie outside the plot.
  double XPos(double x) const;
  double YPos(TVertAxis axis, double y) const;
  double XValue(double pos) const;
  double YValue(TVertAxis axis, double pos) const;
  bool Solid() const { return Depth > 0; }
  // The canvas pixel of a front-plane position, in the middle of the
  // series' slice.
  gfx::TPoint Screen(double x, double y) const;
};

class TChartSeries : public rtl::TComponent {
  RTL_CLASS(TChartSeries)
 public:
  explicit TChartSeries(rtl::TComponent* owner);
  ~TChartSeries() override;

  TCustomPlotPanel* Chart() const { return FParentChart; }
  // The chart's component (a chart window or a windowless chart).
  rtl::TComponent* ParentChart() const;
  void SetParentChart(rtl::TComponent* value);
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
  bool YValuesDateTime() const { return FYValuesDateTime; }
  void SetYValuesDateTime(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  // Scripts' name for Visible.
  bool Active() const { return FVisible; }
  void SetActive(bool value) { SetVisible(value); }
  bool ShowInLegend() const { return FShowInLegend; }
  void SetShowInLegend(bool value);
  // The outline of areas, bars, slices and shapes, and the line of lines.
  gfx::TPen* Pen() const { return FPen.get(); }
  void SetPen(gfx::TPen* value);
  TSeriesMarks* Marks() const { return FMarks.get(); }
  void SetMarks(TSeriesMarks* value);

  // Inserts a point after every point with an X not greater than `x` (points
  // stay in X order, equal X in insertion order); returns its index.
  int AddXY(double x, double y, const String& label = String(), TColor color = clTeeColor);
  // A point after the last, at X = its index.
  int Add(double y, const String& label = String(), TColor color = clTeeColor);
  // A gap with a label: no value, drawn as nothing.
  int AddNull(const String& label = String());
  void Clear();
  void Delete(int index);
  int Count() const { return int(FValues.size()); }
  double XValue(int index) const;
  double YValue(int index) const;
  bool IsNull(int index) const;
  const TChartValue& Value(int index) const;
  // The point's own colour, or the series' colour where it has none.
  TColor ValueColor(int index) const;
  void SetValueColor(int index, TColor color);
  // 0 when the series is empty.
  double MaxYValue() const;
  double MinYValue() const;
  double MaxXValue() const;
  double MinXValue() const;
  // The range of the series along a horizontal or a vertical axis; false
  // when it has none (no points, or a kind that uses no axes).
  virtual bool AxisRange(bool horizontal, double& min, double& max) const;
  // Points spread along the vertical axis, values along the horizontal one.
  virtual bool HorizontalValues() const { return false; }
  virtual bool UsesAxes() const { return true; }
  // Replaces the points by `count` sample values (designers show them).
  virtual void FillSampleValues(int count);

  // The point drawn at (x, y) of the last drawing, -1 for none; the last
  // point drawn there wins.
  int Clicked(int x, int y) const;

  // Drawing, called by the chart: the series inside the plot, and its
  // sample in the legend inside `r`. Series record where each point was
  // drawn (AddHit) for Clicked and the marks.
  void Draw(gfx::TCanvas* canvas, const TChartScales& scales) const;
  virtual void DrawLegendSymbol(gfx::TCanvas* canvas, const gfx::TRect& r) const;
  // The mark texts at the points recorded by the last drawing.
  void DrawMarks(gfx::TCanvas* canvas) const;
  String MarkText(int index) const;

 protected:
  virtual void DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const = 0;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  void Repaint();
  // Where point `index` was drawn: its outline and the place of its mark.
  void AddHit(int index, std::vector<gfx::TPoint> outline, gfx::TPoint mark) const;
  // Pixels of one point on the plot, null points and non-numbers excluded.
  bool PointPos(const TChartScales& scales, double x, double y, double& px, double& py) const;
  // The pen of outlines (solid black of the series pen's width).
  void UseOutlinePen(gfx::TCanvas* canvas) const;

 private:
  friend class TCustomPlotPanel;
  struct Hit {
    int Index;
    std::vector<gfx::TPoint> Outline;
    gfx::TPoint Mark;
  };
  TCustomPlotPanel* FParentChart = nullptr;
  String FTitle;
  TColor FSeriesColor;
  TVertAxis FVertAxis = aLeftAxis;
  bool FXValuesDateTime = false;
  bool FYValuesDateTime = false;
  bool FVisible = true;
  bool FShowInLegend = true;
  std::unique_ptr<gfx::TPen> FPen;
  std::unique_ptr<TSeriesMarks> FMarks;
  std::vector<TChartValue> FValues;
  mutable std::vector<Hit> FHits;
};

// Series drawn with point markers.
class TCustomSeries : public TChartSeries {
  RTL_CLASS(TCustomSeries)
 public:
  explicit TCustomSeries(rtl::TComponent* owner);

  bool PointerVisible() const { return FPointerVisible; }
  void SetPointerVisible(bool value);
  TSeriesPointerStyle PointerStyle() const { return FPointerStyle; }
  void SetPointerStyle(TSeriesPointerStyle value);
  // Half the marker's size in pixels.
  int PointerSize() const { return FPointerSize; }
  void SetPointerSize(int value);

 protected:
  // Markers at the points inside the plot (each recorded as a hit).
  void DrawPointers(gfx::TCanvas* canvas, const TChartScales& scales) const;
  void DrawPointerSized(gfx::TCanvas* canvas, int x, int y, TColor color, int size) const;

  bool FPointerVisible = true;
  TSeriesPointerStyle FPointerStyle = psRectangle;
  int FPointerSize = 4;
};

class TLineSeries : public TCustomSeries {
  RTL_CLASS(TLineSeries)
 public:
  explicit TLineSeries(rtl::TComponent* owner);
  ~TLineSeries() override;

  int LinePenWidth() const { return Pen()->Width(); }
  void SetLinePenWidth(int value);
  void DrawLegendSymbol(gfx::TCanvas* canvas, const gfx::TRect& r) const override;

 protected:
  void DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const override;
  // The polyline through the points, cut at gaps and at the plot's edges.
  void DrawLines(gfx::TCanvas* canvas, const TChartScales& scales) const;
  // In 3D: the polyline as a ribbon across the series' slice of the depth.
  void DrawRibbon(gfx::TCanvas* canvas, const TChartScales& scales) const;
};

class TPointSeries : public TCustomSeries {
  RTL_CLASS(TPointSeries)
 public:
  explicit TPointSeries(rtl::TComponent* owner);

 protected:
  void DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const override;
};

// The area between the line and the axis's minimum (or zero), filled.
class TAreaSeries : public TLineSeries {
  RTL_CLASS(TAreaSeries)
 public:
  explicit TAreaSeries(rtl::TComponent* owner);
  void DrawLegendSymbol(gfx::TCanvas* canvas, const gfx::TRect& r) const override;

 protected:
  void DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const override;

 private:
  // One run of points (between gaps) as a solid down to the floor.
  void DrawAreaSolid(gfx::TCanvas* canvas, const TChartScales& scales,
                     const std::vector<gfx::TPoint>& run, int floorY) const;
};

// A plain line without markers, for many points.
class TFastLineSeries : public TChartSeries {
  RTL_CLASS(TFastLineSeries)
 public:
  explicit TFastLineSeries(rtl::TComponent* owner);

 protected:
  void DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const override;
};

// Bars from zero to each value, a box in 3D.
class TCustomBarSeries : public TChartSeries {
  RTL_CLASS(TCustomBarSeries)
 public:
  explicit TCustomBarSeries(rtl::TComponent* owner);
  // The bar's share of the room between two points, in percent.
  int BarWidthPercent() const { return FBarWidthPercent; }
  void SetBarWidthPercent(int value);
  bool AxisRange(bool horizontal, double& min, double& max) const override;
  void DrawLegendSymbol(gfx::TCanvas* canvas, const gfx::TRect& r) const override;

 protected:
  void DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const override;

 private:
  int FBarWidthPercent = 70;
};

class TBarSeries : public TCustomBarSeries {
  RTL_CLASS(TBarSeries)
 public:
  explicit TBarSeries(rtl::TComponent* owner);
};

class THorizBarSeries : public TCustomBarSeries {
  RTL_CLASS(THorizBarSeries)
 public:
  explicit THorizBarSeries(rtl::TComponent* owner);
  bool HorizontalValues() const override { return true; }
};

class TCircledSeries : public TChartSeries {
  RTL_CLASS(TCircledSeries)
 public:
  explicit TCircledSeries(rtl::TComponent* owner);
  bool UsesAxes() const override { return false; }
  bool AxisRange(bool, double&, double&) const override { return false; }
};

// Slices of a circle in proportion to the values (negative and null values
// take no slice); each slice in its point's colour or the next of the
// chart's palette.
class TPieSeries : public TCircledSeries {
  RTL_CLASS(TPieSeries)
 public:
  explicit TPieSeries(rtl::TComponent* owner);
  // The colour slice `index` is drawn in.
  TColor SliceColor(int index) const;
  void DrawLegendSymbol(gfx::TCanvas* canvas, const gfx::TRect& r) const override;

 protected:
  void DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const override;

 private:
  void DrawSolidPie(gfx::TCanvas* canvas, const TChartScales& scales, double cx, double cy,
                    double radius, double total) const;
};

// Bars from a start to an end along the horizontal axis at a Y, joined to
// their next task by a line.
class TGanttSeries : public TPointSeries {
  RTL_CLASS(TGanttSeries)
 public:
  explicit TGanttSeries(rtl::TComponent* owner);
  int AddGantt(double start, double end, double y, const String& label = String());
  double EndValue(int index) const { return Value(index).X1; }
  int NextTask(int index) const { return Value(index).NextTask; }
  void SetNextTask(int index, int next);
  bool AxisRange(bool horizontal, double& min, double& max) const override;
  void FillSampleValues(int count) override;

 protected:
  void DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const override;
};

// Arrows from (X0, Y0) to (X1, Y1).
class TArrowSeries : public TPointSeries {
  RTL_CLASS(TArrowSeries)
 public:
  explicit TArrowSeries(rtl::TComponent* owner);
  int AddArrow(double x0, double y0, double x1, double y1, const String& label = String(),
               TColor color = clTeeColor);
  bool AxisRange(bool horizontal, double& min, double& max) const override;
  void FillSampleValues(int count) override;

 protected:
  void DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const override;
};

// Circles of a radius in axis units around each point.
class TBubbleSeries : public TPointSeries {
  RTL_CLASS(TBubbleSeries)
 public:
  explicit TBubbleSeries(rtl::TComponent* owner);
  int AddBubble(double x, double y, double radius, const String& label = String(),
                TColor color = clTeeColor);
  double RadiusValue(int index) const { return Value(index).Size; }
  bool AxisRange(bool horizontal, double& min, double& max) const override;
  void FillSampleValues(int count) override;

 protected:
  void DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const override;
};

// A rectangle or ellipse between its first two points, with a text.
class TChartShape : public TChartSeries {
  RTL_CLASS(TChartShape)
 public:
  explicit TChartShape(rtl::TComponent* owner);
  TChartShapeStyle Style() const { return FStyle; }
  void SetStyle(TChartShapeStyle value);
  const String& Text() const { return FText; }
  void SetText(const String& value);
  void FillSampleValues(int count) override;

 protected:
  void DrawSeries(gfx::TCanvas* canvas, const TChartScales& scales) const override;

 private:
  TChartShapeStyle FStyle = chasRectangle;
  String FText;
};

// The chart itself, mixed into a component (the windowless TPlotChart or
// the window TCustomChart), which it is constructed with.
class TCustomPlotPanel {
 public:
  explicit TCustomPlotPanel(rtl::TComponent* self);
  virtual ~TCustomPlotPanel();
  TCustomPlotPanel(const TCustomPlotPanel&) = delete;
  TCustomPlotPanel& operator=(const TCustomPlotPanel&) = delete;

  rtl::TComponent* PanelComponent() const { return FSelf; }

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
  TChartWall* BackWall() const { return FBackWall.get(); }
  void SetBackWall(TChartWall* value) { FBackWall->Assign(value); }
  TChartWall* LeftWall() const { return FLeftWall.get(); }
  void SetLeftWall(TChartWall* value) { FLeftWall->Assign(value); }
  TChartWall* BottomWall() const { return FBottomWall.get(); }
  void SetBottomWall(TChartWall* value) { FBottomWall->Assign(value); }
  TView3DOptions* View3DOptions() const { return FView3DOptions.get(); }
  void SetView3DOptions(TView3DOptions* value) { FView3DOptions->Assign(value); }

  bool View3D() const { return FView3D; }
  void SetView3D(bool value);
  bool View3DWalls() const { return FView3DWalls; }
  void SetView3DWalls(bool value);
  // The depth of the 3D view in percent of the plot.
  int Chart3DPercent() const { return FChart3DPercent; }
  void SetChart3DPercent(int value);
  // All four axes at once: true when any is visible.
  bool AxisVisible() const;
  void SetAxisVisible(bool value);
  TColor BackWallColor() const { return FBackWall->Color(); }
  void SetBackWallColor(TColor value) { FBackWall->SetColor(value); }
  bool GradientVisible() const { return FGradientVisible; }
  void SetGradientVisible(bool value);
  TColor GradientStartColor() const { return FGradientStartColor; }
  void SetGradientStartColor(TColor value);
  TColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor value);
  // Drawing keeps no off-screen copy; the flag is kept for the places that
  // ask for one.
  bool BufferedDisplay() const { return FBufferedDisplay; }
  void SetBufferedDisplay(bool value) { FBufferedDisplay = value; }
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
  // The chart does not own its series; adding keeps the order.
  void AddSeries(TChartSeries* series);
  void RemoveSeries(TChartSeries* series);
  // Moves a series to another place of the list.
  void MoveSeries(int from, int to);
  // The colour the chart gives the n-th slice or series.
  static TColor PaletteColor(int index);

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

  // The chart's published properties and its series (class, name and
  // published properties each, not their points) as one binary stream.
  void SaveChartToStream(rtl::TStream& stream);
  // Frees the series the chart has, then reads a stream of SaveChartToStream:
  // the series are made by class name, owned by `seriesOwner`.
  void LoadChartFromStream(rtl::TStream& stream, rtl::TComponent* seriesOwner);

  TNotifyEvent OnZoom;
  TNotifyEvent OnUndoZoom;
  TNotifyEvent OnScroll;

 protected:
  // The colour behind the titles and the legend.
  virtual TColor PanelColor() const = 0;
  // Something drawn changed.
  virtual void ChartChanged() {}
  // The component's notification of a freed series.
  void SeriesNotification(rtl::TComponent* component, rtl::TOperation operation);
  // The scales for a plot rectangle with the current axis ranges.
  TChartScales ScalesFor(const gfx::TRect& plot) const;
  void ZoomToRect(const gfx::TRect& r, const gfx::TRect& plot);
  void ScrollBy(int dx, int dy, const gfx::TRect& plot);

  TChartScales FLastScales;  // the last drawing (any canvas)

 private:
  friend class TChartPart;
  friend class TChartSeries;
  void PartChanged() { ChartChanged(); }
  void DrawWalls(gfx::TCanvas* canvas, const TChartScales& s) const;
  TPlotProjection ViewFor(const gfx::TRect& front, int depth, const gfx::TRect& into) const;
  void PlaceCircledSeries(TChartScales& s, const gfx::TRect& r) const;
  void DrawSeriesInDepth(gfx::TCanvas* canvas, const TPlotAxesLayout& layout,
                         const gfx::TRect& oldClip) const;
  // The steps of Draw, in their order; the title and legend steps take their
  // room off `r`.
  void DrawBackground(gfx::TCanvas* canvas, const gfx::TRect& rect) const;
  void DrawTitles(gfx::TCanvas* canvas, gfx::TRect& r) const;
  void DrawLegendBox(gfx::TCanvas* canvas, gfx::TRect& r) const;
  void LayoutAxes(gfx::TCanvas* canvas, const gfx::TRect& r, TPlotAxesLayout& layout) const;
  void DrawPlotArea(gfx::TCanvas* canvas, const TPlotAxesLayout& layout) const;
  void DrawSeriesInPlot(gfx::TCanvas* canvas, const TPlotAxesLayout& layout,
                        const gfx::TRect& oldClip) const;
  void DrawValueAxisLabels(gfx::TCanvas* canvas, const gfx::TRect& rect,
                           const TPlotAxesLayout& layout, TVertAxis which) const;
  void DrawBottomAxisLabels(gfx::TCanvas* canvas, const gfx::TRect& rect,
                            const TPlotAxesLayout& layout) const;
  bool ValueAxisShown(const TChartAxis* a) const;

  rtl::TComponent* FSelf;
  std::unique_ptr<TChartTitle> FTitle, FSubTitle, FFoot, FSubFoot;
  std::unique_ptr<TChartAxis> FLeftAxis, FRightAxis, FBottomAxis, FTopAxis;
  std::unique_ptr<TChartLegend> FLegend;
  std::unique_ptr<TChartWall> FBackWall, FLeftWall, FBottomWall;
  std::unique_ptr<TView3DOptions> FView3DOptions;
  std::vector<TChartSeries*> FSeries;
  bool FView3D = true;
  bool FView3DWalls = true;
  int FChart3DPercent = 15;
  bool FGradientVisible = false;
  TColor FGradientStartColor = gfx::clWhite;
  TColor FGradientEndColor = gfx::clYellow;
  bool FBufferedDisplay = false;
  int FPrintMargins[4] = {15, 15, 15, 15};
  bool FPrintProportional = true;
  bool FZoomed = false;
};

// The chart without a window: reports draw it on paper, into metafiles and
// exports. It owns the series made for it by AddSeries and by streaming.
class TPlotChart : public rtl::TComponent, public TCustomPlotPanel {
  RTL_CLASS(TPlotChart)
 public:
  explicit TPlotChart(rtl::TComponent* owner);
  ~TPlotChart() override;

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  int Width() const { return FWidth; }
  void SetWidth(int value) { FWidth = value; }
  int Height() const { return FHeight; }
  void SetHeight(int value) { FHeight = value; }

 protected:
  TColor PanelColor() const override { return FColor; }
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  TColor FColor = gfx::clBtnFace;
  int FWidth = 400;
  int FHeight = 250;
};

// Registers the series kinds and TPlotChart with the class registry (chart
// streams and window descriptions name them). Safe to call more than once.
void RegisterSeriesClasses();

}  // namespace charts
