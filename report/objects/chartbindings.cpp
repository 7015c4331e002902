/*
 * Declares the chart component and the report's chart object to the script engine, in two modules
 * that do their work in their constructors. Each declares enumerations and classes, then attaches
 * the members that need a handler. When a script uses such a member, the handler receives the
 * object and the member's name, compares the name in capitals, and passes the call on to the C++
 * object. The library module is added first, because the object module's members name types such
 * as TPlotChart and TChartSeries that the library module declares.
 */
#include "report/objects/chartbindings.h"

#include "platform/chart/plotpanel.h"
#include "platform/rtl/exceptions.h"
#include "report/objects/chartview.h"
#include "report/script/helpers.h"
#include "report/script/items.h"
#include "report/script/modules.h"
#include "report/script/script.h"

namespace rpt {

namespace {

using rtl::Variant;
using sc::TscClassVariable;
using sc::TscMethodHelper;
using sc::TscScript;

// The chart component's types: enumerations, the classes of the chart, its
// parts and series, and the series members their published properties do
// not give.
class TChartLibraryFunctions : public sc::TscRTTIModule {
 public:
  explicit TChartLibraryFunctions(TscScript* s) : sc::TscRTTIModule(s) {
    s->AddType(QStringLiteral("TChartValue"), sc::fvtFloat);
    const char* enums[][2] = {
        {"TLegendStyle", "lsAuto, lsSeries, lsValues, lsLastValues"},
        {"TLegendAlignment", "laLeft, laRight, laTop, laBottom"},
        {"TLegendTextStyle",
         "ltsPlain, ltsLeftValue, ltsRightValue, ltsLeftPercent,ltsRightPercent, ltsXValue"},
        {"TChartListOrder", "loNone, loAscending, loDescending"},
        {"TGradientDirection", "gdTopBottom, gdBottomTop, gdLeftRight, gdRightLeft"},
        {"TSeriesMarksStyle",
         "smsValue, smsPercent, smsLabel, smsLabelPercent, smsLabelValue, smsLegend, "
         "smsPercentTotal, smsLabelPercentTotal, smsXValue"},
        {"TAxisLabelStyle", "talAuto, talNone, talValue, talMark, talText"},
        {"THorizAxis", "aTopAxis, aBottomAxis"},
        {"TVertAxis", "aLeftAxis, aRightAxis"},
        {"TPlotBackImageMode", "pbmStretch, pbmTile, pbmCenter"},
        {"TPanningMode", "pmNone, pmHorizontal, pmVertical, pmBoth"},
        {"TSeriesPointerStyle",
         "psRectangle, psCircle, psTriangle, psDownTriangle, psCross, psDiagCross, psStar, "
         "psDiamond, psSmallDot"},
        {"TMultiArea", "maNone, maStacked, maStacked100"},
        {"TMultiBar", "mbNone, mbSide, mbStacked, mbStacked100"},
        {"TBarStyle",
         "bsRectangle, bsPyramid, bsInvPyramid, bsCilinder, bsEllipse, bsArrow, bsRectGradient"},
        {"TPenEndStyle", "esRound, esSquare, esFlat"},
        {"TPenMode",
         "pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, "
         "pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor"},
        {"TPenStyle", "psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame"},
    };
    for (const auto& e : enums) s->AddEnum(QString::fromLatin1(e[0]), QString::fromLatin1(e[1]));

    using namespace charts;
    // Each class is paired with the script name of its ancestor. The rows run from ancestor to
    // descendant, for example TChartSeries, TCustomSeries, TLineSeries, so a named ancestor from
    // this table is declared before the row that needs it. A new class belongs below its
    // ancestor's row. TPersistent and TComponent have no row and must be known already.
    const struct {
      const rtl::TClassInfo* Class;
      const char* Ancestor;
    } classes[] = {
        {TChartAxisTitle::StaticClass(), "TPersistent"},
        {TChartAxis::StaticClass(), "TPersistent"},
        {TChartLegend::StaticClass(), "TPersistent"},
        {TSeriesMarks::StaticClass(), "TPersistent"},
        {TChartWall::StaticClass(), "TPersistent"},
        {TChartTitle::StaticClass(), "TPersistent"},
        {TView3DOptions::StaticClass(), "TPersistent"},
        {TChartSeries::StaticClass(), "TComponent"},
        {TCustomSeries::StaticClass(), "TChartSeries"},
        {TLineSeries::StaticClass(), "TCustomSeries"},
        {TPointSeries::StaticClass(), "TCustomSeries"},
        {TAreaSeries::StaticClass(), "TCustomSeries"},
        {TArrowSeries::StaticClass(), "TCustomSeries"},
        {TCustomBarSeries::StaticClass(), "TChartSeries"},
        {TBarSeries::StaticClass(), "TCustomBarSeries"},
        {THorizBarSeries::StaticClass(), "TCustomBarSeries"},
        {TCircledSeries::StaticClass(), "TChartSeries"},
        {TPieSeries::StaticClass(), "TCircledSeries"},
        {TFastLineSeries::StaticClass(), "TChartSeries"},
        {TPlotChart::StaticClass(), "TComponent"},
    };
    for (const auto& c : classes) {
      TscClassVariable* cls = s->AddClass(c.Class, QString::fromLatin1(c.Ancestor));
      // A class for which AddClass gives no variable gets no extra members; the rows after it are
      // still handled.
      if (!cls) continue;
      if (c.Class == TChartSeries::StaticClass()) {
        // These signatures and CallSeries belong together: the name in each one, in capitals, is
        // what the handler looks for, and the parameters are fetched by their position. Renaming a
        // method or moving a parameter here needs the same change there, or the call does nothing
        // or takes the wrong value.
        for (const char* m :
             {"procedure Clear", "procedure Delete(Index: Integer)", "function Count: Integer",
              "procedure Add(const AValue: Double; const ALabel: String; "
              "AColor: TColor)"})
          cls->AddMethod(QString::fromLatin1(m), CallSeries);
        // The getter and the setter cast without a check, so they rely on being called only for
        // objects of the class they are attached to. The same holds for Title below.
        cls->AddProperty(
            QStringLiteral("Active"), QStringLiteral("Boolean"),
            [](rtl::TObject* o, const rtl::TClassInfo*, const String&) {
              return Variant(static_cast<TChartSeries*>(o)->Active());
            },
            [](rtl::TObject* o, const rtl::TClassInfo*, const String&, const Variant& v) {
              static_cast<TChartSeries*>(o)->SetActive(v.AsBoolean());
            });
      }
      // Title is attached to the bar series class only, although the accessors it calls belong to
      // TChartSeries. The setter turns the value into text with VarToStr, so a script may also
      // assign a number.
      if (c.Class == TCustomBarSeries::StaticClass())
        cls->AddProperty(
            QStringLiteral("Title"), QStringLiteral("String"),
            [](rtl::TObject* o, const rtl::TClassInfo*, const String&) {
              return Variant(static_cast<TChartSeries*>(o)->Title());
            },
            [](rtl::TObject* o, const rtl::TClassInfo*, const String&, const Variant& v) {
              static_cast<TChartSeries*>(o)->SetTitle(rtl::VarToStr(v));
            });
    }
  }

 private:
  // Serves the four methods declared on TChartSeries. Clear, Delete and Add act on the series and
  // then fall through to the empty Variant at the end, as an unknown name does; only Count returns
  // a value of its own. An instance that is null or not a series gives an empty Variant and no
  // error.
  static Variant CallSeries(rtl::TObject* instance, const rtl::TClassInfo*, const String& name,
                            TscMethodHelper* c) {
    auto* series = dynamic_cast<charts::TChartSeries*>(instance);
    if (!series) return Variant();
    if (name == u"CLEAR") series->Clear();
    if (name == u"DELETE") series->Delete(int(c->GetVParam(0).AsInteger()));
    if (name == u"COUNT") return Variant(series->Count());
    if (name == u"ADD")
      series->Add(double(c->GetVParam(0).AsExtended()), rtl::VarToStr(c->GetVParam(1)),
                  gfx::TColor(c->GetVParam(2).AsInteger()));
    return Variant();
  }
};

// The report's chart types: the chart object, its series data and items.
class TChartObjectFunctions : public sc::TscRTTIModule {
 public:
  explicit TChartObjectFunctions(TscScript* s) : sc::TscRTTIModule(s) {
    s->AddEnum(QStringLiteral("TrptSeriesDataType"),
               QStringLiteral("dtDBData, dtBandData, dtFixedData"));
    // Call casts the number a script passes to AddSeries straight to TrptChartSeries, so the names
    // in kChartSeriesNames must stand in the order of that enumeration.
    s->AddEnum(QStringLiteral("TrptChartSeries"), QString::fromLatin1(kChartSeriesNames));
    s->AddClass(TrptSeriesItem::StaticClass(), QStringLiteral("TPersistent"));
    if (TscClassVariable* data =
            s->AddClass(TrptSeriesData::StaticClass(), QStringLiteral("TPersistent"))) {
      data->AddMethod(QStringLiteral("function Add: TrptSeriesItem"), Call);
      data->AddDefaultProperty(QStringLiteral("Items"), QStringLiteral("Integer"),
                               QStringLiteral("TrptSeriesItem"), Call, true);
    }
    if (TscClassVariable* view =
            s->AddClass(TrptChartView::StaticClass(), QStringLiteral("TrptView"))) {
      view->AddProperty(QStringLiteral("Chart"), QStringLiteral("TPlotChart"), Get);
      view->AddProperty(QStringLiteral("SeriesData"), QStringLiteral("TrptSeriesData"), Get);
      view->AddProperty(QStringLiteral("SeriesCount"), QStringLiteral("Integer"), Get);
      view->AddProperty(QStringLiteral("HighlightIndex"), QStringLiteral("Integer"), Get);
      // Get runs through the same range, 1 to 6. A further value needs both loops changed,
      // otherwise it would be declared but read as empty.
      for (int k = 1; k <= 6; ++k)
        view->AddProperty(QStringLiteral("ClickedVal%1").arg(k), QStringLiteral("String"), Get);
      view->AddIndexProperty(QStringLiteral("Series"), QStringLiteral("Integer"),
                             QStringLiteral("TChartSeries"), Call, true);
      view->AddMethod(QStringLiteral("procedure AddSeries(ASeries:TrptChartSeries)"), Call);
    }
  }

 private:
  // Shared by the series data and the chart view; the type of the instance decides which names
  // apply. Items and Series are matched by how the name begins, so the name may carry more after
  // it. SeriesData and SeriesCount begin the same way and must therefore stay with Get: here they
  // would be taken for the indexed Series.
  static Variant Call(rtl::TObject* instance, const rtl::TClassInfo*, const String& name,
                      TscMethodHelper* c) {
    if (auto* data = dynamic_cast<TrptSeriesData*>(instance)) {
      if (name == u"ADD") return Variant(static_cast<rtl::TObject*>(data->Add()));
      if (name.startsWith(u"ITEMS")) {
        const int index = int(c->GetVParam(0).AsInteger());
        // Valid indexes are 0 to Count() - 1. With three items, 2 returns the last one and 3
        // raises "List index out of bounds (3)".
        if (index < 0 || index >= data->Count())
          throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
        return Variant(static_cast<rtl::TObject*>(data->GetSeries(index)));
      }
    }
    if (auto* view = dynamic_cast<TrptChartView*>(instance)) {
      if (name.startsWith(u"SERIES"))
        return Variant(static_cast<rtl::TObject*>(view->Series(int(c->GetVParam(0).AsInteger()))));
      if (name == u"ADDSERIES") view->AddSeries(TrptChartSeries(c->GetVParam(0).AsInteger()));
    }
    return Variant();
  }
  // Reads the view's plain properties, which are declared without a setter. Names are compared
  // whole here, so SERIESDATA and SERIESCOUNT stay apart. A name that matches nothing, or an
  // instance that is not a chart view, gives an empty Variant.
  static Variant Get(rtl::TObject* instance, const rtl::TClassInfo*, const String& name) {
    auto* view = dynamic_cast<TrptChartView*>(instance);
    if (!view) return Variant();
    if (name == u"CHART") return Variant(static_cast<rtl::TObject*>(view->Chart()));
    if (name == u"SERIESDATA") return Variant(static_cast<rtl::TObject*>(view->SeriesData()));
    if (name == u"SERIESCOUNT") return Variant(view->SeriesCount());
    if (name == u"HIGHLIGHTINDEX") return Variant(view->HighlightIndex());
    // The number is recovered by building each candidate name: CLICKEDVAL3 matches at k = 3 and
    // returns ClickedVal(3).
    for (int k = 1; k <= 6; ++k)
      if (name == QStringLiteral("CLICKEDVAL%1").arg(k)) return Variant(view->ClickedVal(k));
    return Variant();
  }
};

sc::TscRTTIModule* MakeChartLibraryFunctions(TscScript* script) {
  return new TChartLibraryFunctions(script);
}

sc::TscRTTIModule* MakeChartObjectFunctions(TscScript* script) {
  return new TChartObjectFunctions(script);
}

}  // namespace

void rptAddChartBindings() {
  sc::AddRTTIModuleClass(MakeChartLibraryFunctions);
  sc::AddRTTIModuleClass(MakeChartObjectFunctions);
}

void rptRemoveChartBindings() {
  // Taken out in the reverse order of adding, so the module that names the chart library's types
  // goes before the one that declares them.
  sc::RemoveRTTIModuleClass(MakeChartObjectFunctions);
  sc::RemoveRTTIModuleClass(MakeChartLibraryFunctions);
}

}  // namespace rpt
