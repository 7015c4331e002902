// Where each series of a chart object takes its values: every record of a
// dataset, the rows of a data band as the engine shows them, or a fixed
// list. Values are collected as ";"-separated texts while a report is
// prepared, travel with the prepared page and become chart points, through
// the feeder of the series' kind, each time the page is drawn.
#pragma once

#include <memory>

#include "platform/rtl/event.h"
#include "platform/rtl/stringlist.h"
#include "report/model/collections.h"
#include "report/model/modelfwd.h"

namespace charts {
class TChartSeries;
}

namespace rpt {

enum TrptSeriesDataType { dtDBData, dtBandData, dtFixedData };
enum TrptSeriesSortOrder { soNone, soAscending, soDescending };
enum TrptSeriesXType { xtText, xtNumber, xtDate };
// The series kinds scripts and AddSeries name; the first eleven have a
// series class.
enum TrptChartSeries {
  csLine,
  csArea,
  csPoint,
  csBar,
  csHorizBar,
  csPie,
  csGantt,
  csFastLine,
  csArrow,
  csBubble,
  csChartShape,
  csHorizArea,
  csHorizLine,
  csPolar,
  csRadar,
  csPolarBar,
  csGauge,
  csSmith,
  csPyramid,
  csDonut,
  csBezier,
  csCandle,
  csVolume,
  csPointFigure,
  csHistogram,
  csHorizHistogram,
  csErrorBar,
  csError,
  csHighLow,
  csFunnel,
  csBox,
  csHorizBox,
  csSurface,
  csContour,
  csWaterFall,
  csColorGrid,
  csVector3D,
  csTower,
  csTriSurface,
  csPoint3D,
  csBubble3D,
  csMyPoint,
  csBarJoin,
  csBar3D
};
const rtl::TTypeInfo* RtlTypeInfo(TrptSeriesDataType*);
const rtl::TTypeInfo* RtlTypeInfo(TrptSeriesSortOrder*);
const rtl::TTypeInfo* RtlTypeInfo(TrptSeriesXType*);
const rtl::TTypeInfo* RtlTypeInfo(TrptChartSeries*);

// The names of the kinds, as scripts list them.
extern const char* const kChartSeriesNames;

class TrptSeriesItem : public TrptCollectionItem {
  RTL_CLASS(TrptSeriesItem)
 public:
  explicit TrptSeriesItem(rtl::TCollection* collection);
  ~TrptSeriesItem() override;
  bool IsUniqueNameStored() const override { return true; }

  TrptSeriesDataType DataType() const { return FDataType; }
  void SetDataType(TrptSeriesDataType value) { FDataType = value; }
  TrptDataBand* DataBand() const { return FDataBand; }
  void SetDataBand(TrptDataBand* value);
  TrptDataSet* DataSet() const { return FDataSet; }
  // Also sets DataSetName to the dataset's user name.
  void SetDataSet(TrptDataSet* value);
  // The dataset's user name when it is set, else the stored name.
  String DataSetName() const;
  // Looks the dataset up in the collection's report; empty clears it.
  void SetDataSetName(const String& value);
  TrptSeriesSortOrder SortOrder() const { return FSortOrder; }
  void SetSortOrder(TrptSeriesSortOrder value) { FSortOrder = value; }
  rtl::Integer TopN() const { return FTopN; }
  void SetTopN(rtl::Integer value) { FTopN = value; }
  const String& TopNCaption() const { return FTopNCaption; }
  void SetTopNCaption(const String& value) { FTopNCaption = value; }
  TrptSeriesXType XType() const { return FXType; }
  void SetXType(TrptSeriesXType value) { FXType = value; }

  // Slot k (1..6): its source (expression or fixed list) and its values.
  const String& Source(int k) const { return FSource[k - 1]; }
  void SetSource(int k, const String& value) { FSource[k - 1] = value; }
  const String& Values(int k) const { return FValues[k - 1]; }
  void SetValues(int k, const String& value) { FValues[k - 1] = value; }
  // Adds `value` to the values of slot k after a ";", in place: a series
  // fed a million values grows its text in step with them.
  void AppendValue(int k, const String& value);
  // The split column of slot k of the last fill.
  rtl::TStringList& Column(int k) const { return *FColumns[k - 1]; }
  int ValueIndex(int k) const { return FValueIndex[k - 1]; }
  void SetValueIndex(int k, int value) { FValueIndex[k - 1] = value; }
  void ClearValues();

  // Replaces the series' points by the ones the values give.
  void FillSeries(charts::TChartSeries* series);

 private:
  template <int K>
  const String& SourceK() const {
    return FSource[K - 1];
  }
  template <int K>
  void SetSourceK(const String& value) {
    FSource[K - 1] = value;
  }
  template <int K>
  const String& ValuesK() const {
    return FValues[K - 1];
  }
  template <int K>
  void SetValuesK(const String& value) {
    FValues[K - 1] = value;
  }
  // Slot 2 orders the points; the other columns move along.
  void SortValues();
  void ApplyTopN();
  // Deletes the lines from..to-1 in every column that has them.
  void DeleteLines(int from, int to);

  TrptSeriesDataType FDataType = dtDBData;
  TrptDataBand* FDataBand = nullptr;
  TrptDataSet* FDataSet = nullptr;
  String FDataSetName;
  TrptSeriesSortOrder FSortOrder = soNone;
  rtl::Integer FTopN = 0;
  String FTopNCaption;
  TrptSeriesXType FXType = xtText;
  String FSource[6];
  String FValues[6];
  std::unique_ptr<rtl::TStringList> FColumns[6];
  int FValueIndex[6] = {-1, -1, -1, -1, -1, -1};
};

class TrptSeriesData : public TrptCollection {
  RTL_CLASS(TrptSeriesData)
 public:
  explicit TrptSeriesData(TrptReportBase* report);
  TrptReportBase* Report() const { return FReport; }
  void SetReport(TrptReportBase* report) { FReport = report; }
  // The object told when a dataset or band an item uses is freed.
  rtl::TComponent* Watcher() const { return FWatcher; }
  void SetWatcher(rtl::TComponent* watcher) { FWatcher = watcher; }
  TrptSeriesItem* Add();
  TrptSeriesItem* GetSeries(int index) const;

 private:
  TrptReportBase* FReport;
  rtl::TComponent* FWatcher = nullptr;
};

// Turns six slot texts into one point of a series kind.
class TrptSeriesHelper {
 public:
  virtual ~TrptSeriesHelper() = default;
  // The captions of the value slots, ";"-separated.
  virtual String GetParamNames() const = 0;
  virtual void AddValues(charts::TChartSeries* series, const String v[6],
                         TrptSeriesXType xType) = 0;
};

// The feeder of a series (by its exact class; others get the standard one).
std::unique_ptr<TrptSeriesHelper> GetSeriesHelper(const charts::TChartSeries* series);
// A slot text that means no value: empty or "NULL" in any case.
bool IsNullValue(const String& text);

}  // namespace rpt
