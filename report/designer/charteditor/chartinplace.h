// The chart object's in-place editors: while the mouse is over a chart, a
// switch per series shows or hides it and a small button at the top right
// corner switches the chart between 2D and 3D (preview and designer); in
// the designer the series picked with a click is copied to the clipboard
// as text, and such text is pasted into another chart as a new series with
// its binding.
#pragma once

#include "report/preview/inplaceeditors.h"

namespace rpt {

class TrptChartView;

// What a copied series' clipboard text begins with.
extern const char* const kChartSeriesClipboardPrefix;

class TrptInPlaceChartEditor : public TrptInPlaceBasePanelEditor {
 public:
  using TrptInPlaceBasePanelEditor::TrptInPlaceBasePanelEditor;

  void InitializeUI(TrptInteractiveEventsParams& eventParams) override;
  void FinalizeUI(TrptInteractiveEventsParams& eventParams) override;
  void DrawCustomEditor(gfx::TCanvas* canvas, const TrptRect& rect) override;
  bool DoMouseUp(int x, int y, TrptMouseButton button, TrptShiftState shift,
                 TrptInteractiveEventsParams& eventParams) override;

  bool ButtonShown() const { return FDrawButton; }
  bool Mode3D() const { return F3DMode; }

 protected:
  bool GetItem(int index) override;
  void SetItem(int index, bool value) override;
  int GetItemsCount() override;
  String GetItemName(int index) override;
  gfx::TColor GetItemColor(int index) override;

 private:
  TrptChartView* Chart() const;

  bool FDrawButton = false;
  bool F3DMode = false;
};

class TrptInPlaceChartCopyPasteEditor : public TrptInPlaceEditor {
 public:
  using TrptInPlaceEditor::TrptInPlaceEditor;

  // Copies the first series of the chart (in chart order) that the
  // selection's inspector list holds; nothing without one.
  void CopyContent(TrptComponent* copyFrom, TrptInteractiveEventsParams& eventParams,
                   rtl::TMemoryStream* buffer, TrptCopyPasteType copyAs) override;
  // Adds the clipboard's series with its binding to the chart. A text that
  // is no well-formed element, or whose first child names no registered
  // class or a class that is no chart series, is refused with an error
  // and adds nothing.
  void PasteContent(TrptComponent* pasteTo, TrptInteractiveEventsParams& eventParams,
                    rtl::TMemoryStream* buffer, TrptCopyPasteType pasteAs) override;
  bool IsPasteAvailable(TrptComponent* pasteTo, TrptInteractiveEventsParams& eventParams,
                        TrptCopyPasteType pasteAs) override;
};

// The clipboard text of series `index` of the chart.
String rptChartSeriesClipboardText(TrptChartView* chart, int index);
// Adds the series of a clipboard text to the chart; the new series'
// index. Raises for text that holds no series (nothing is added then);
// returns -1 for a well-formed text whose root is not a chart.
int rptPasteChartSeries(TrptChartView* chart, const String& text);

}  // namespace rpt
