/*
 * Implements the chart's in-place editors. One editor hands the base panel a switch per series and
 * adds a corner button that flips the 3D view. Its index-based accessors all reach the chart
 * through Chart() and check their index against the live series count. The other editor moves a
 * series through the clipboard as prefixed XML: a root element with the series as first child and
 * its binding item as second. Copying builds that text with rptChartSeriesClipboardText. Pasting
 * rebuilds both objects with rptPasteChartSeries and then has the chart refresh its series data.
 */
#include "report/designer/charteditor/chartinplace.h"

#include <algorithm>
#include <memory>

#include "platform/chart/plotpanel.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/streams.h"
#include "platform/ui/clipboard.h"
#include "report/designer/charteditor/seriesgallery.h"
#include "report/model/resources.h"
#include "report/model/serializer.h"
#include "report/model/xmldocument.h"
#include "report/objects/chartview.h"

namespace rpt {

const char* const kChartSeriesClipboardPrefix = "#VU6 clipboard#chart#";

namespace {

String Prefix() { return QString::fromLatin1(kChartSeriesClipboardPrefix); }

}  // namespace

// -------------------------------------------------------- series switches ---

TrptChartView* TrptInPlaceChartEditor::Chart() const {
  // Gives nullptr when the edited component is not a chart, so each caller tests the result first.
  return dynamic_cast<TrptChartView*>(FComponent);
}

bool TrptInPlaceChartEditor::GetItem(int index) {
  TrptChartView* chart = Chart();
  return chart && index >= 0 && index < chart->SeriesCount() && chart->Series(index)->Active();
}

// An index out of range is ignored, whereas the getters answer it with false, an empty name or
// white.
void TrptInPlaceChartEditor::SetItem(int index, bool value) {
  TrptChartView* chart = Chart();
  if (chart && index >= 0 && index < chart->SeriesCount()) chart->Series(index)->SetActive(value);
}

int TrptInPlaceChartEditor::GetItemsCount() {
  TrptChartView* chart = Chart();
  return chart ? chart->SeriesCount() : 0;
}

String TrptInPlaceChartEditor::GetItemName(int index) {
  TrptChartView* chart = Chart();
  return chart && index >= 0 && index < chart->SeriesCount() ? chart->Series(index)->Name()
                                                             : String();
}

gfx::TColor TrptInPlaceChartEditor::GetItemColor(int index) {
  TrptChartView* chart = Chart();
  return chart && index >= 0 && index < chart->SeriesCount() ? chart->Series(index)->SeriesColor()
                                                             : gfx::clWhite;
}

void TrptInPlaceChartEditor::InitializeUI(TrptInteractiveEventsParams& eventParams) {
  TrptInPlaceBasePanelEditor::InitializeUI(eventParams);
  TrptChartView* chart = Chart();
  // Taken afresh from the chart each time the UI starts, because DoMouseUp later writes F3DMode
  // back into the chart and a stale value would change its view.
  F3DMode = chart && chart->Chart()->View3D();
  FDrawButton = true;
  eventParams.Refresh = true;
}

void TrptInPlaceChartEditor::FinalizeUI(TrptInteractiveEventsParams& eventParams) {
  TrptInPlaceBasePanelEditor::FinalizeUI(eventParams);
  FDrawButton = false;
  eventParams.Refresh = true;
}

void TrptInPlaceChartEditor::DrawCustomEditor(gfx::TCanvas* canvas, const TrptRect& rect) {
  TrptInPlaceBasePanelEditor::DrawCustomEditor(canvas, rect);
  TrptChartView* chart = Chart();
  if (!canvas || !FDrawButton || !chart) return;
  // The object's pixels as it was last drawn.
  const gfx::TRect r{chart->X(), chart->Y(), chart->X1(), chart->Y1()};
  // With Right 300 and Top 40 the frame runs from (284, 42) to (300, 58). In 3D mode it grows by
  // one pixel on each side, to (283, 41) and (301, 59), while the picture stays where it is.
  gfx::TRect square{r.Right - 16, r.Top + 2, r.Right, r.Top + 18};
  if (F3DMode)
    square = gfx::TRect{square.Left - 1, square.Top - 1, square.Right + 1, square.Bottom + 1};
  canvas->Brush()->SetColor(F3DMode ? gfx::TColor(0x808080) : gfx::clBlack);
  canvas->FrameRect(square);
  if (gfx::TImageList* images = rptGetResources()->PreviewButtonImages())
    images->Draw(canvas, r.Right - 16, r.Top + 2, 28);
}

bool TrptInPlaceChartEditor::DoMouseUp(int x, int y, TrptMouseButton button, TrptShiftState shift,
                                       TrptInteractiveEventsParams& eventParams) {
  // Read before the base call, which may change the flag. Without a press that began here, the
  // base result is passed on and the view stays as it is.
  const bool pressed = FMouseDown;
  const bool inherited = TrptInPlaceBasePanelEditor::DoMouseUp(x, y, button, shift, eventParams);
  TrptChartView* chart = Chart();
  if (!pressed || !chart) return inherited;
  // The hit area is worked out from the chart's absolute position and the scale, but the button
  // itself keeps its 16 pixels at any scale. With AbsTop 20, AbsLeft 10, Width 200 and FScale 1.5,
  // t is 30 and rt is 315, so a release at x 299 to 315 and y 32 to 48 flips the mode.
  const int t = int(rtl::Round(chart->AbsTop() * FScale));
  const int rt = int(rtl::Round((chart->AbsLeft() + chart->Width()) * FScale));
  if (rt - 16 <= x && x <= rt && t + 2 <= y && y <= t + 18) F3DMode = !F3DMode;
  // Runs for a release anywhere after a press. Outside the button F3DMode is unchanged, so the
  // chart just gets the mode this editor holds.
  chart->Chart()->SetView3D(F3DMode);
  eventParams.Refresh = true;
  return false;
}

// ------------------------------------------------------ series clipboard ---

String rptChartSeriesClipboardText(TrptChartView* chart, int index) {
  // The index is used unchecked here, so the caller must pass one below SeriesCount(). The binding
  // items are a separate list matched by position, and that list may be shorter.
  charts::TChartSeries* series = chart->Series(index);
  rtl::TMemoryStream scratch;
  TrptXMLSerializer serializer(&scratch);
  // References (the item's data band) are written as the report names
  // its objects, so that the binding comes along.
  serializer.Owner = chart->Report();
  TrptXMLItem root;
  root.SetName(QStringLiteral("Chart"));
  root.Add(series->ClassName())->SetText(serializer.ObjToXML(series));
  TrptSeriesItem* item =
      index < chart->SeriesData()->Count() ? chart->SeriesData()->GetSeries(index) : nullptr;
  // The second child is written even without a binding item, with empty text, so the series stays
  // the first child and the binding the second.
  root.Add(QStringLiteral("TrptSeriesItem"))->SetText(item ? serializer.ObjToXML(item) : String());
  rtl::TMemoryStream out;
  {
    // The writer's scope ends before the stream is read, so anything it still writes on
    // destruction is in the text.
    TrptXMLWriter writer(out);
    writer.WriteRootItem(&root);
  }
  return Prefix() + QString::fromUtf8(out.Data());
}

int rptPasteChartSeries(TrptChartView* chart, const String& text) {
  rtl::TMemoryStream in;
  const QByteArray bytes = text.toUtf8();
  in.Write(bytes.constData(), bytes.size());
  in.SetPosition(0);
  TrptXMLItem root;
  {
    TrptXMLReader reader(in);
    reader.ReadRootItem(&root, true);
  }
  // A well-formed text with another root is answered with -1, while a chart root without children
  // raises. Both happen before anything is created.
  if (root.Name().compare(QStringLiteral("Chart"), Qt::CaseInsensitive) != 0) return -1;
  if (root.Count() < 1) throw TrptInvalidXMLException();
  // Only a chart series is made: a text naming any other class adds nothing.
  TrptXMLItem* seriesXML = root.Items(0);
  // The class is checked before the object is made, since the static_cast below is valid only for
  // a chart series.
  const rtl::TClassInfo* cls = rtl::FindClass(seriesXML->Name());
  if (!cls->InheritsFrom(charts::TChartSeries::StaticClass()))
    throw rtl::EInvalidOperation(QStringLiteral("%1 is not a chart series").arg(seriesXML->Name()));

  // The series keeps its name unless the chart has one of that name.
  charts::TPlotChart* plot = chart->Chart();
  // The name is taken out of the properties so that it can be tested first. If the chart has
  // Series1 and Series2, a pasted Series1 becomes Series3, while a free and valid name such as
  // Sales is kept. An empty name is no valid identifier and is replaced too.
  String name = seriesXML->GetProp(QStringLiteral("Name"));
  seriesXML->DeleteProp(QStringLiteral("Name"));
  if (!rtl::IsValidIdent(name) || plot->FindComponent(name)) name = rptUniqueSeriesName(plot);

  // The unique_ptr holds the series until everything has been read, so an exception destroys it
  // although the plot is already its owner.
  std::unique_ptr<charts::TChartSeries> series(
      static_cast<charts::TChartSeries*>(rtl::CreateComponent(cls->ClassName(), plot)));
  // Declared outside the try block so that the handler can delete it; it is still nullptr if
  // reading the series fails.
  TrptSeriesItem* item = nullptr;
  try {
    // References (the item's data band) are names of the report's objects.
    TrptComponent* names = chart->Report() ? static_cast<TrptComponent*>(chart->Report()) : chart;
    rtl::TMemoryStream scratch;
    TrptXMLSerializer serializer(&scratch);
    serializer.ReadPersistentStr(names, series.get(), seriesXML->Text());
    // Named after its properties are read: a name the attribute lookup
    // above did not find (an attribute cut short) may still be among them.
    series->SetName(name);
    item = chart->SeriesData()->Add();
    if (root.Count() > 1) serializer.ReadPersistentStr(names, item, root.Items(1)->Text());
    // The series joins the chart last, after both reads have succeeded, so a failed paste leaves
    // no half-read series in the chart's list. It goes to the end, which is why the result is
    // SeriesCount() - 1.
    series->SetParentChart(plot);
  } catch (...) {
    delete item;
    throw;
  }
  static_cast<void>(series.release());  // owned by the chart now
  return chart->SeriesCount() - 1;
}

void TrptInPlaceChartCopyPasteEditor::CopyContent(TrptComponent* copyFrom,
                                                  TrptInteractiveEventsParams& eventParams,
                                                  rtl::TMemoryStream*, TrptCopyPasteType copyAs) {
  auto* chart = dynamic_cast<TrptChartView*>(copyFrom);
  // Only the default kind of copy is handled, and only with a selection list, because the picked
  // series are found there and not in copyFrom.
  if (!chart || copyAs != cptDefault || !eventParams.SelectionList) return;
  const std::vector<rtl::TObject*>& picked = eventParams.SelectionList->InspSelectedObjects;
  if (picked.empty()) return;
  for (int i = 0; i < chart->SeriesCount(); ++i)
    if (std::find(picked.begin(), picked.end(), chart->Series(i)) != picked.end()) {
      ui::Clipboard()->SetAsText(rptChartSeriesClipboardText(chart, i));
      return;
    }
}

bool TrptInPlaceChartCopyPasteEditor::IsPasteAvailable(TrptComponent*, TrptInteractiveEventsParams&,
                                                       TrptCopyPasteType) {
  // Looks at the prefix alone; whether the rest can be read is found out in rptPasteChartSeries.
  return ui::Clipboard()->HasText() && ui::Clipboard()->AsText().startsWith(Prefix());
}

void TrptInPlaceChartCopyPasteEditor::PasteContent(TrptComponent* pasteTo,
                                                   TrptInteractiveEventsParams& eventParams,
                                                   rtl::TMemoryStream*, TrptCopyPasteType) {
  auto* chart = dynamic_cast<TrptChartView*>(pasteTo);
  if (!chart) return;
  rptPasteChartSeries(chart, ui::Clipboard()->AsText());
  // Reached only if the paste did not raise, so a refused text marks nothing as modified.
  chart->UpdateSeriesData();
  eventParams.Modified = true;
  eventParams.Refresh = true;
}

}  // namespace rpt
