/*
 * Draws a chart in a report page and collects the texts its series plot. Series items copy their
 * sources, or evaluate them over a dataset or at a band's notification, into six value columns;
 * these can be exchanged for dictionary indices and later turned back into texts before drawing
 * refills the chart. Chart series and series items are paired by position, so AddSeries and
 * ClearSeries change both lists together. The mouse handlers share one highlight, which has to be
 * undone before another point is marked or the chart is written out.
 */
#include "report/objects/chartview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/chart/plotpanel.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/imglist.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/runlimits.h"
#include "platform/rtl/streams.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/drawutils.h"
#include "report/model/editors.h"
#include "report/model/frames.h"
#include "report/model/hyperlink.h"
#include "report/model/postprocessor.h"
#include "report/model/resources.h"
#include "report/model/serializer.h"

namespace rpt {

RTL_CLASS_INFO(TrptChartView, TrptView)
void TrptChartView::DescribeClass(rtl::TClassBuilder<TrptChartView>& c) {
  using C = TrptChartView;
  c.Property("IgnoreNulls", &C::IgnoreNulls, &C::SetIgnoreNulls).Default(false);
  // This default is the colour the constructor sets, so change the two together.
  c.Property("HighlightColor", &C::HighlightColor, &C::SetHighlightColor)
      .Type(gfx::TypeInfoColor())
      .Default(gfx::clHotLight);
  c.Property("FillType", &C::FillType, &C::SetFillType).Default(ftBrush);
  c.Property("Fill", &C::Fill, &C::SetFill);
  c.Property("Cursor", &C::Cursor, &C::SetCursor).Default(0);
  c.Property("Frame", &C::Frame, &C::SetFrame);
  c.Property("TagStr", &C::TagStr, &C::SetTagStr);
  c.Property("URL", &C::URL, &C::SetURL).Stored(false);
  c.Property("Processing", &C::Processing, &C::SetProcessing);
}

namespace {

// The colour of a series added to the chart: the first palette colour no
// other series of the chart has, white left out (a white series vanishes on
// the page). Where every colour is taken the palette is gone round again.
gfx::TColor FreeSeriesColor(const charts::TPlotChart* chart, const charts::TChartSeries* added) {
  constexpr int kPalette = 12;
  std::vector<gfx::TColor> candidates;
  for (int i = 0; i < kPalette; ++i) {
    const gfx::TColor color = charts::TCustomPlotPanel::PaletteColor(i);
    // White entries shrink the list, so the code below counts with the list's size and not with
    // kPalette.
    if (color != gfx::clWhite) candidates.push_back(color);
  }
  std::vector<gfx::TColor> taken;
  // AddSeries attaches the new series before it asks for a colour. It is skipped here, as the
  // colour it starts with would otherwise count as taken.
  for (int i = 0; i < chart->SeriesCount(); ++i)
    if (chart->Series(i) != added) taken.push_back(chart->Series(i)->SeriesColor());
  for (gfx::TColor color : candidates)
    if (std::find(taken.begin(), taken.end(), color) == taken.end()) return color;
  // With 11 candidates and 13 other series, 13 % 11 = 2 picks the third candidate.
  return candidates[taken.size() % candidates.size()];
}

// The series class of each kind that has one, in the kinds' order.
const rtl::TClassInfo* SeriesClassOf(TrptChartSeries kind) {
  switch (kind) {
    case csLine:
      return charts::TLineSeries::StaticClass();
    case csArea:
      return charts::TAreaSeries::StaticClass();
    case csPoint:
      return charts::TPointSeries::StaticClass();
    case csBar:
      return charts::TBarSeries::StaticClass();
    case csHorizBar:
      return charts::THorizBarSeries::StaticClass();
    case csPie:
      return charts::TPieSeries::StaticClass();
    case csGantt:
      return charts::TGanttSeries::StaticClass();
    case csFastLine:
      return charts::TFastLineSeries::StaticClass();
    case csArrow:
      return charts::TArrowSeries::StaticClass();
    case csBubble:
      return charts::TBubbleSeries::StaticClass();
    case csChartShape:
      return charts::TChartShape::StaticClass();
    // AddSeries turns this null into an exception before it has created anything.
    default:
      return nullptr;
  }
}

}  // namespace

TrptChartView::TrptChartView(rtl::TComponent* owner)
    : TrptView(owner), FHighlightColor(gfx::clHotLight) {
  // AddSeries creates series by class name, so the classes have to be registered first.
  charts::RegisterSeriesClasses();
  NewChart();
  // The report may still be null at this point. AddSeries and the SeriesData reader set it later
  // if it is.
  FSeriesData = std::make_unique<TrptSeriesData>(Report());
  FSeriesData->SetWatcher(this);
}

// Members are destroyed in reverse order of declaration, which would take the series data first.
// The explicit reset lets the chart and its series go while that data still exists.
TrptChartView::~TrptChartView() { FChart.reset(); }

String TrptChartView::GetDescription() const { return rptGetResources()->Get("obChart"); }

// The constructor calls this too, and a derived class's override is not reached from there. The
// highlight fields are reset because they index series and points of the chart being replaced.
void TrptChartView::NewChart() {
  FChart = std::make_unique<charts::TPlotChart>(nullptr);
  FChart->SetColor(gfx::clWhite);
  FChart->SetName(QStringLiteral("Chart"));
  FChart->View3DOptions()->SetRotation(0);
  FChart->Title()->Text()->Clear();
  FHlIndex = -1;
  FSeriesIndex = -1;
  FPenWidth = 0;
}

int TrptChartView::SeriesCount() const { return FChart->SeriesCount(); }

charts::TChartSeries* TrptChartView::Series(int index) const { return FChart->Series(index); }

charts::TChartSeries* TrptChartView::AddSeries(TrptChartSeries kind) {
  const rtl::TClassInfo* cls = SeriesClassOf(kind);
  if (!cls)
    throw rtl::EInvalidOperation(QStringLiteral("No series class for kind %1")
                                     .arg(rtl::GetEnumName(RtlTypeInfo(&kind), int(kind))));
  // The chart owns the series, so the returned pointer is good only until the chart is replaced by
  // ClearSeries or by loading a template.
  auto* series =
      static_cast<charts::TChartSeries*>(rtl::CreateComponent(cls->ClassName(), FChart.get()));
  series->SetParentChart(FChart.get());
  series->SetSeriesColor(FreeSeriesColor(FChart.get(), series));
  if (!FSeriesData->Report()) FSeriesData->SetReport(Report());
  // The new item goes with the new series by position. FillChart and the highlight code use the
  // same index for both.
  FSeriesData->Add();
  // These settings belong to the whole chart, so the series added last decides them: a bar added
  // after a pie brings the axes and walls back.
  const bool isPie = dynamic_cast<charts::TPieSeries*>(series) != nullptr;
  FChart->View3DOptions()->SetOrthogonal(!isPie);
  FChart->SetAxisVisible(!isPie);
  FChart->SetView3DWalls(!isPie);
  return series;
}

void TrptChartView::ClearSeries() {
  FSeriesIndex = -1;
  FHlIndex = -1;
  FChart.reset();
  NewChart();
  FSeriesData->Clear();
}

void TrptChartView::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TrptView::Notification(component, operation);
  // The constructor makes the chart before the series data, so a removal could be announced while
  // there is no series data yet.
  if (operation != rtl::opRemove || !FSeriesData) return;
  for (int i = 0; i < FSeriesData->Count(); ++i) {
    TrptSeriesItem* item = FSeriesData->GetSeries(i);
    // A removed dataset or band must not stay referenced. GetData skips an item whose dataset is
    // null, and OnNotify never matches a null band.
    if (component == item->DataSet()) item->SetDataSet(nullptr);
    if (component == item->DataBand()) item->SetDataBand(nullptr);
  }
}

// ------------------------------------------------------------- templates ---

void TrptChartView::DefineProperties(rtl::TFiler* filer) {
  TrptView::DefineProperties(filer);
  // Stored colours and pens are the series' own, not the highlight's.
  if (dynamic_cast<rtl::TWriter*>(filer)) ClearHighlight();
  filer->DefineBinaryProperty(
      QStringLiteral("Chart"),
      [this](rtl::TStream& stream) {
        // The stream is loaded into a fresh chart, so no series or highlight of the old one
        // survives. Clearing the flag afterwards lets the designer fill samples into the loaded
        // series.
        FChart.reset();
        NewChart();
        FChart->LoadChartFromStream(stream, FChart.get());
        FDesignSeriesFilled = false;
      },
      [this](rtl::TStream& stream) { FChart->SaveChartToStream(stream); }, true);
  filer->DefineProperty(
      QStringLiteral("ChartElevation"),
      [this](rtl::TReader& reader) {
        FChart->View3DOptions()->SetElevation(int(reader.ReadInteger()));
      },
      [this](rtl::TWriter& writer) { writer.WriteInteger(FChart->View3DOptions()->Elevation()); },
      true);
  filer->DefineProperty(
      QStringLiteral("SeriesData"),
      [this](rtl::TReader& reader) {
        // An object created before its report was known gets the report here, before the items are
        // read.
        if (!FSeriesData->Report()) FSeriesData->SetReport(Report());
        rptReadCollection(FSeriesData.get(), reader, this);
      },
      [this](rtl::TWriter& writer) { rptWriteCollection(FSeriesData.get(), writer, this); }, true);
}

// ---------------------------------------------------------- report run ---

String TrptChartView::ValueText(int slot, const rtl::Variant& value, bool bandRule) const {
  // Slot 1 is a label and stays empty for null. In the other slots the two collections use
  // IgnoreNulls in opposite ways: with it off, a null gives "0" from a dataset and an empty text
  // from a band; with it on, the dataset gives the empty text and the band "0".
  const bool null = value.IsNull() || value.IsEmpty();
  if (slot > 1 && null && (bandRule ? FIgnoreNulls : !FIgnoreNulls)) return QStringLiteral("0");
  return null ? String() : rtl::VarToStr(value);
}

void TrptChartView::BeforeStartReport() {
  TrptView::BeforeStartReport();
  for (int i = 0; i < FSeriesData->Count(); ++i) FSeriesData->GetSeries(i)->ClearValues();
  if (auto* report = dynamic_cast<TrptReport*>(Report()))
    if (TrptCustomEngine* engine = report->Engine()) {
      std::vector<rtl::TObject*>& list = engine->NotifyList();
      // The list may already hold this object from an earlier start. A second entry would make
      // OnNotify append every band row twice.
      if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    }
}

void TrptChartView::GetData() {
  TrptView::GetData();
  TrptReportBase* report = Report();
  for (int i = 0; i < FSeriesData->Count(); ++i) {
    TrptSeriesItem* item = FSeriesData->GetSeries(i);
    if (item->DataType() == dtFixedData) {
      // Fixed data is taken as written, without evaluation by the report.
      for (int k = 1; k <= 6; ++k) item->SetValues(k, item->Source(k));
    } else if (item->DataType() == dtDBData && item->DataSet() && report) {
      // The whole dataset at this moment; it is left at its end.
      item->ClearValues();
      TrptDataSet* data = item->DataSet();
      data->First();
      while (!data->Eof()) {
        rtl::RunCheckpoint();
        // Each filled source is passed on once a row, nulls included, so the columns of one item
        // stay in step. Empty sources are not evaluated.
        for (int k = 1; k <= 6; ++k)
          if (!item->Source(k).isEmpty())
            item->AppendValue(k, ValueText(k, report->Calc(item->Source(k)), false));
        data->Next();
      }
    }
  }
}

void TrptChartView::OnNotify(rtl::TObject* sender) {
  TrptReportBase* report = Report();
  if (!report) return;
  for (int i = 0; i < FSeriesData->Count(); ++i) {
    TrptSeriesItem* item = FSeriesData->GetSeries(i);
    // The null test on the sender is needed: an item without a band would otherwise match a null
    // sender and collect a row.
    if (item->DataType() != dtBandData || !sender ||
        static_cast<rtl::TObject*>(item->DataBand()) != sender)
      continue;
    report->CurObject = Name();
    // Values are appended and never cleared here, so the rows of successive notifications add up
    // until AfterPrint or the next start empties the item.
    for (int k = 1; k <= 6; ++k)
      if (!item->Source(k).isEmpty())
        item->AppendValue(k, ValueText(k, report->Calc(item->Source(k)), true));
  }
}

void TrptChartView::AfterPrint() {
  TrptView::AfterPrint();
  // Without this the rows of one printing would still be there when the next one starts
  // collecting.
  for (int i = 0; i < FSeriesData->Count(); ++i) FSeriesData->GetSeries(i)->ClearValues();
}

void TrptChartView::SaveContentToDictionary(TrptComponent* /*report*/,
                                            TrptPostProcessor* postProcessor) {
  if (!postProcessor) return;
  const TrptProcessAtMode mode = Processing()->ProcessAt();
  for (int i = 0; i < FSeriesData->Count(); ++i) {
    TrptSeriesItem* item = FSeriesData->GetSeries(i);
    for (int k = 1; k <= 6; ++k) item->SetValues(k, item->Source(k));
    for (int k = 1; k <= 6; ++k) {
      // The index is kept in two forms. If Add returns 7, the value becomes the text "7", which
      // LoadContentFromDictionary parses, and the value index becomes 7, which ProcessDictionary
      // uses. For -1 the text is empty and both methods pass the slot over.
      const int index = postProcessor->Add(String(), Name(), item->Values(k), mode, this,
                                           mode != paDefault, false);
      item->SetValues(k, index == -1 ? String() : QString::number(index));
      item->SetValueIndex(k, index);
    }
  }
}

void TrptChartView::ProcessDictionary(TrptMacrosItem* item, TrptComponent* /*report*/,
                                      TrptPostProcessor* /*postProcessor*/) {
  if (!item) return;
  for (int i = FSeriesData->Count() - 1; i >= 0; --i) {
    TrptSeriesItem* s = FSeriesData->GetSeries(i);
    // Writes the item's present texts over the dictionary entries reserved for them. Slots with
    // index -1 or an index past the end are skipped.
    for (int k = 6; k >= 1; --k)
      if (s->ValueIndex(k) >= 0 && s->ValueIndex(k) < item->Count())
        item->SetItem(s->ValueIndex(k), s->Values(k));
  }
}

bool TrptChartView::LoadContentFromDictionary(TrptComponent* /*report*/, TrptMacrosItem* item) {
  if (!item || FMacroLoaded) return false;
  // The exchange may run only once. A loaded text such as "12" looks just like an index, and a
  // second pass would replace it with entry 12. The flag also tells Draw and GetVectorGraphic that
  // real values are present.
  FMacroLoaded = true;
  for (int i = FSeriesData->Count() - 1; i >= 0; --i) {
    TrptSeriesItem* s = FSeriesData->GetSeries(i);
    for (int k = 1; k <= 6; ++k) {
      bool ok = false;
      // A text that is no number, or lies outside the dictionary, is kept as it is.
      const int n = s->Values(k).toInt(&ok);
      if (ok && n >= 0 && n < item->Count()) s->SetValues(k, item->Item(n));
    }
  }
  return false;
}

// ---------------------------------------------------------------- drawing ---

void TrptChartView::FillChart() {
  // Designer samples are filled once and then kept until UpdateSeriesData or a template load
  // clears the flag. Elsewhere the series are refilled at each drawing unless the mouse handlers
  // hold them.
  if (FNotFillSeries || (IsDesigning() && FDesignSeriesFilled)) return;
  // The two lists can differ in length after loading. With three items and two chart series only
  // the first two pairs are filled.
  const int n = std::min(FSeriesData->Count(), FChart->SeriesCount());
  for (int i = 0; i < n; ++i) {
    if (IsDesigning()) {
      FChart->Series(i)->FillSampleValues(5);
      FDesignSeriesFilled = true;
    } else {
      FSeriesData->GetSeries(i)->FillSeries(FChart->Series(i));
    }
  }
}

void TrptChartView::Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
                         Extended offsetY) {
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  if (!canvas) return;
  DrawBackground();
  // With another processing mode the items may hold dictionary indices until the texts are loaded,
  // and filling the chart now would plot those numbers.
  if (IsDesigning() || Processing()->ProcessAt() == paDefault || FMacroLoaded) FillChart();
  FChart->SetBufferedDisplay(true);
  DrawChartClipped(canvas);
  if (!ObjAsMetafile()) DrawFrame();
  DrawSelectionMark(canvas);
}

void TrptChartView::DrawChartClipped(gfx::TCanvas* canvas) {
  const bool clip = !ObjAsMetafile() && !canvas->IsPrinter();
  const int saved = clip ? canvas->SaveDC() : 0;
  try {
    // The clip region belongs to the shared canvas, so it is restored on both the normal and the
    // failing path. Otherwise it would cut off whatever is drawn next.
    if (clip) canvas->IntersectClipRect(gfx::TRect{FX, FY, FX1, FY1});
    if (IsDesigning())
      FChart->Draw(canvas, gfx::TRect{FX, FY, FX1, FY1});
    else
      DrawChartViaMetafile();
  } catch (...) {
    if (clip) canvas->RestoreDC(saved);
    throw;
  }
  if (clip) canvas->RestoreDC(saved);
}

void TrptChartView::DrawSelectionMark(gfx::TCanvas* canvas) {
  // The designer marks a selected chart, whose series a press selects.
  if (IsDesigning() && IsSelected())
    if (gfx::TImageList* images = rptGetResources()->MainButtonImages())
      images->Draw(canvas, FX, FY, 110);
}

std::unique_ptr<gfx::TMetafile> TrptChartView::ChartMetafile() const {
  Extended sx = 1, sy = 1;
  rptGetScreenScale(nullptr, false, sx, sy);
  const int mw = std::max(1, int(rtl::Round(Width() * sx)));
  const int mh = std::max(1, int(rtl::Round(Height() * sy)));
  int w = std::max(1, int(rtl::Round(Width()))), h = std::max(1, int(rtl::Round(Height())));
  // Laid out on the larger surface when the screen is scaled up.
  if (Width() > 0 && mw / Width() > 1) {
    w = mw;
    h = mh;
  }
  return FChart->CreateMetafile(gfx::TRect{0, 0, w, h});
}

void TrptChartView::DrawChartViaMetafile() {
  // The recording starts at 0,0 and is stretched into the object's box, so the zoom scales the
  // finished picture and does not lay the chart out again.
  FCanvas->StretchDraw(gfx::TRect{FX, FY, FX1, FY1}, ChartMetafile().get());
}

std::unique_ptr<gfx::TMetafile> TrptChartView::GetVectorGraphic(bool drawFill) {
  if (drawFill || IsDesigning()) return TrptView::GetVectorGraphic(drawFill);
  // This is the same condition as in Draw and has to stay so, or an export would show other values
  // than the page.
  if (Processing()->ProcessAt() == paDefault || FMacroLoaded) FillChart();
  FChart->SetBufferedDisplay(true);
  return ChartMetafile();
}

// ------------------------------------------------------------------ mouse ---

bool TrptChartView::Is3D() const { return FChart->View3D(); }

bool TrptChartView::ClearHighlight() {
  if (FHlIndex == -1) return false;
  if (FSeriesIndex >= 0 && FSeriesIndex < FChart->SeriesCount()) {
    charts::TChartSeries* s = FChart->Series(FSeriesIndex);
    // The series may have been refilled with fewer points since the highlight was set, so the
    // index is checked again.
    if (FHlIndex < s->Count()) s->SetValueColor(FHlIndex, FSavedColor);
    // A positive saved width means the designer changed the pen. The preview only recolours the
    // point and leaves it at 0.
    if (FPenWidth > 0) {
      s->Pen()->SetStyle(FPenStyle);
      s->Pen()->SetWidth(FPenWidth);
      FPenWidth = 0;
    }
  }
  FHlIndex = -1;
  FSeriesIndex = -1;
  return true;
}

void TrptChartView::ChartPoint(int x, int y, const TrptInteractiveEventsParams& eventParams,
                               int& cx, int& cy) const {
  const Extended sx = FScaleX > 0 ? FScaleX : 1, sy = FScaleY > 0 ? FScaleY : 1;
  if (eventParams.EventSender == esDesigner) {
    // Here the result is in canvas pixels, matching a chart drawn directly at FX, FY. The other
    // branch gives unscaled pixels from the chart's own corner, as in its recording: x 250,
    // AbsLeft 50 and scale 2 give 100.
    cx = int(rtl::Round(x - AbsLeft() * sx)) + FX;
    cy = int(rtl::Round(y - AbsTop() * sy)) + FY;
  } else {
    cx = int(rtl::Round((x - AbsLeft()) / sx));
    cy = int(rtl::Round((y - AbsTop()) / sy));
  }
}

void TrptChartView::DoMouseMove(int x, int y, TrptShiftState /*shift*/,
                                TrptInteractiveEventsParams& eventParams) {
  if (FChart->SeriesCount() == 0) return;
  int cx = 0, cy = 0;
  ChartPoint(x, y, eventParams, cx, cy);
  int hitSeries = -1, hitPoint = -1;
  // Goes from the last series to the first and stops at the first hit, so the highest index wins
  // where series overlap.
  for (int s = FChart->SeriesCount() - 1; s >= 0 && hitPoint < 0; --s) {
    hitPoint = FChart->Series(s)->Clicked(cx, cy);
    if (hitPoint >= 0) hitSeries = s;
  }
  if (hitPoint < 0 || hitPoint != FHlIndex) {
    // ClearHighlight stands first because the || would skip the call if Refresh were already true,
    // leaving the old point marked.
    eventParams.Refresh = ClearHighlight() || eventParams.Refresh;
    if (hitPoint >= 0) {
      charts::TChartSeries* series = FChart->Series(hitSeries);
      FSeriesIndex = hitSeries;
      // The colour has to be read before SetValueColor below overwrites it.
      FSavedColor = series->Value(hitPoint).Color;
      FHlIndex = hitPoint;
      if (eventParams.EventSender == esPreview) {
        series->SetValueColor(hitPoint, FHighlightColor);
        if (hitSeries < FSeriesData->Count()) {
          TrptSeriesItem* item = FSeriesData->GetSeries(hitSeries);
          for (int k = 1; k <= 6; ++k)
            if (item->Column(k).Count() > hitPoint)
              FClickedVal[k - 1] = item->Column(k).Get(hitPoint);
        }
      } else {
        FPenStyle = series->Pen()->Style();
        // A width of 0 is saved as 1, since ClearHighlight reads 0 as a pen that was not changed.
        FPenWidth = std::max(series->Pen()->Width(), 1);
        series->Pen()->SetStyle(gfx::psDash);
        series->Pen()->SetWidth(3);
      }
      eventParams.Refresh = true;
    }
  }
  if (FMouseDown && Is3D()) {
    charts::TView3DOptions* view = FChart->View3DOptions();
    view->SetOrthogonal(false);
    // The turn is a tenth of the distance from the press point. At rotation 358, with the mouse 50
    // pixels left of it, 358 + 5 = 363 wraps to 3.
    view->SetRotation(int(rtl::Round(view->Rotation() - (x - FMouseOffsetX) / 10)) % 360);
    view->SetElevation(int(rtl::Round(view->Elevation() - (y - FMouseOffsetY) / 10)) % 360);
    eventParams.Refresh = true;
  }
}

bool TrptChartView::DoMouseDown(int x, int y, TrptMouseButton button, TrptShiftState shift,
                                TrptInteractiveEventsParams& eventParams) {
  const bool inherited = TrptView::DoMouseDown(x, y, button, shift, eventParams);
  if (eventParams.EventSender == esPreview) {
    // Set for flat charts too. DoMouseMove tests Is3D itself before it turns anything, while the
    // wheel handler asks for this flag alone.
    FMouseDown = true;
    FMouseOffsetX = x;
    FMouseOffsetY = y;
    return Is3D();
  }
  // In the designer a press inside an already selected chart, below its
  // caption strip, selects the series under it (or the chart itself).
  const Extended sx = FScaleX > 0 ? FScaleX : 1, sy = FScaleY > 0 ? FScaleY : 1;
  // The caption strip is measured in unscaled page units, whereas the border test below compares
  // raw mouse pixels with the drawn box.
  const Extended ux = x / sx, uy = y / sy;
  const bool inCaptionStrip =
      ux >= AbsLeft() && ux <= AbsLeft() + Width() && uy >= AbsTop() && uy <= AbsTop() + 20;
  if (!(x > FX + 4 && x < FX1 - 4 && y > FY + 4 && y < FY1 - 4) || FChart->SeriesCount() == 0 ||
      inCaptionStrip || !IsSelected() || !eventParams.SelectionList)
    return inherited;
  int cx = 0, cy = 0;
  ChartPoint(x, y, eventParams, cx, cy);
  eventParams.SelectionList->ClearInspectorList();
  // A press that hits no series leaves the chart itself selected.
  rtl::TObject* picked = FChart.get();
  for (int i = 0; i < FChart->SeriesCount(); ++i)
    if (FChart->Series(i)->Clicked(cx, cy) >= 0) {
      picked = FChart->Series(i);
      break;
    }
  eventParams.SelectionList->Add(picked);
  return true;
}

void TrptChartView::DoMouseUp(int x, int y, TrptMouseButton button, TrptShiftState shift,
                              TrptInteractiveEventsParams& eventParams) {
  TrptView::DoMouseUp(x, y, button, shift, eventParams);
  FMouseDown = false;
  eventParams.Modified = true;
}

bool TrptChartView::DoMouseWheel(TrptShiftState shift, int wheelDelta, int x, int y,
                                 TrptInteractiveEventsParams& eventParams) {
  const bool inherited = TrptView::DoMouseWheel(shift, wheelDelta, x, y, eventParams);
  // The wheel zooms only while a button is held. One step of 120 takes 12 off the zoom, so 100
  // becomes 88.
  if (!FMouseDown) return inherited;
  charts::TView3DOptions* view = FChart->View3DOptions();
  view->SetOrthogonal(false);
  view->SetZoom(int(rtl::Round(view->Zoom() - wheelDelta / 10.0)) % 360);
  eventParams.Refresh = true;
  return true;
}

void TrptChartView::DoMouseEnter(TrptComponent* /*previousObject*/,
                                 TrptInteractiveEventsParams& eventParams) {
  // While the mouse is over the chart in the preview its values and the
  // highlight stay as they are.
  FNotFillSeries = FDesignSeriesFilled || eventParams.EventSender == esPreview;
}

void TrptChartView::DoMouseLeave(TrptComponent* nextObject,
                                 TrptInteractiveEventsParams& eventParams) {
  TrptView::DoMouseLeave(nextObject, eventParams);
  // The highlight is undone before refilling is allowed again, while the series still hold the
  // marked point.
  ClearHighlight();
  FNotFillSeries = false;
  // A drag ends when the mouse leaves, even if the button is released elsewhere.
  FMouseDown = false;
}

}  // namespace rpt
