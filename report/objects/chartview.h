// The chart object: a chart of the chart component inside a report page,
// with one series item per chart series telling where the series takes its
// values while the report is prepared. Templates carry the chart with its
// series as the chart's own stream; drawing refills the series from the
// values the prepared page holds and hands the chart over as a metafile, so
// paper, previews and exports receive a vector picture.
#pragma once

#include <memory>

#include "report/model/view.h"
#include "report/objects/seriesdata.h"

namespace charts {
class TPlotChart;
class TChartSeries;
}  // namespace charts

namespace rpt {

class TrptChartView : public TrptView {
  RTL_CLASS(TrptChartView)
 public:
  explicit TrptChartView(rtl::TComponent* owner);
  ~TrptChartView() override;

  String GetDescription() const override;
  void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
            Extended offsetY) override;
  void DefineProperties(rtl::TFiler* filer) override;

  // ---- the report run: values collected from datasets, bands and lists
  void BeforeStartReport() override;
  void GetData() override;
  void OnNotify(rtl::TObject* sender) override;
  void AfterPrint() override;
  void SaveContentToDictionary(TrptComponent* report, TrptPostProcessor* postProcessor) override;
  bool LoadContentFromDictionary(TrptComponent* report, TrptMacrosItem* item) override;
  void ProcessDictionary(TrptMacrosItem* item, TrptComponent* report,
                         TrptPostProcessor* postProcessor) override;

  // The chart's own recording, made once: its frame fills the object's box
  // as the view's drawing would, so the export plays the chart's records
  // rather than a second recording of them. With the fill, or in the
  // designer, the view's drawing.
  std::unique_ptr<gfx::TMetafile> GetVectorGraphic(bool drawFill = false) override;

  charts::TPlotChart* Chart() const { return FChart.get(); }
  TrptSeriesData* SeriesData() const { return FSeriesData.get(); }
  int SeriesCount() const;
  charts::TChartSeries* Series(int index) const;
  // A series of the kind, owned by the chart, with a series item; a pie
  // turns the axes, walls and orthogonal view off, any other kind on.
  // Kinds without a series class are refused.
  charts::TChartSeries* AddSeries(TrptChartSeries kind);
  // A new empty chart in place of the old one, and no series items.
  void ClearSeries();
  // The designer fills sample values again at its next drawing.
  void UpdateSeriesData() { FDesignSeriesFilled = false; }
  // Gives a highlighted point its own colour and its series its own pen
  // back; false when nothing was highlighted.
  bool ClearHighlight();

  bool IgnoreNulls() const { return FIgnoreNulls; }
  void SetIgnoreNulls(bool value) { FIgnoreNulls = value; }
  gfx::TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(gfx::TColor value) { FHighlightColor = value; }
  int HighlightIndex() const { return FHlIndex; }
  // The k-th (1..6) source value of the last point highlighted in the preview.
  const String& ClickedVal(int k) const { return FClickedVal[k - 1]; }

 protected:
  virtual void NewChart();
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  void DoMouseMove(int x, int y, TrptShiftState shift,
                   TrptInteractiveEventsParams& eventParams) override;
  void DoMouseUp(int x, int y, TrptMouseButton button, TrptShiftState shift,
                 TrptInteractiveEventsParams& eventParams) override;
  bool DoMouseDown(int x, int y, TrptMouseButton button, TrptShiftState shift,
                   TrptInteractiveEventsParams& eventParams) override;
  void DoMouseEnter(TrptComponent* previousObject,
                    TrptInteractiveEventsParams& eventParams) override;
  void DoMouseLeave(TrptComponent* nextObject, TrptInteractiveEventsParams& eventParams) override;
  bool DoMouseWheel(TrptShiftState shift, int wheelDelta, int x, int y,
                    TrptInteractiveEventsParams& eventParams) override;

 private:
  // Refills the series: sample values in the designer, the collected
  // values elsewhere.
  void FillChart();
  // Draw's steps after the background and the series: the chart inside the
  // object's rectangle (clipped on a screen canvas), then the designer's
  // mark on a selected chart.
  void DrawChartClipped(gfx::TCanvas* canvas);
  void DrawSelectionMark(gfx::TCanvas* canvas);
  void DrawChartViaMetafile();
  // The chart laid out on the surface it is drawn at (the larger one when
  // the screen is scaled up) and recorded; the frame is that surface.
  std::unique_ptr<gfx::TMetafile> ChartMetafile() const;
  // The text a source's value adds (slot 1 the label; Null by the rule of
  // the slot and the collection).
  String ValueText(int slot, const rtl::Variant& value, bool bandRule) const;
  // Chart pixels of a mouse point.
  void ChartPoint(int x, int y, const TrptInteractiveEventsParams& eventParams, int& cx,
                  int& cy) const;
  bool Is3D() const;

  std::unique_ptr<charts::TPlotChart> FChart;
  std::unique_ptr<TrptSeriesData> FSeriesData;
  bool FIgnoreNulls = false;
  bool FNotFillSeries = false;
  bool FDesignSeriesFilled = false;
  gfx::TColor FSavedColor = 0;
  int FHlIndex = -1;
  String FClickedVal[6];
  gfx::TColor FHighlightColor;
  int FPenWidth = 0;
  gfx::TPenStyle FPenStyle = gfx::psSolid;
  int FSeriesIndex = -1;
  bool FMouseDown = false;
  Extended FMouseOffsetX = 0, FMouseOffsetY = 0;
  bool FMacroLoaded = false;
};

}  // namespace rpt
