#include "report/objects/seriesdata.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "platform/chart/plotpanel.h"
#include "platform/graphics/color.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/published.h"
#include "platform/rtl/runlimits.h"
#include "report/model/component.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/utils.h"

namespace rpt {

RTL_DEFINE_ENUM(TrptSeriesDataType, "dtDBData", "dtBandData", "dtFixedData");
RTL_DEFINE_ENUM(TrptSeriesSortOrder, "soNone", "soAscending", "soDescending");
RTL_DEFINE_ENUM(TrptSeriesXType, "xtText", "xtNumber", "xtDate");
RTL_DEFINE_ENUM(TrptChartSeries, "csLine", "csArea", "csPoint", "csBar", "csHorizBar", "csPie",
                "csGantt", "csFastLine", "csArrow", "csBubble", "csChartShape", "csHorizArea",
                "csHorizLine", "csPolar", "csRadar", "csPolarBar", "csGauge", "csSmith",
                "csPyramid", "csDonut", "csBezier", "csCandle", "csVolume", "csPointFigure",
                "csHistogram", "csHorizHistogram", "csErrorBar", "csError", "csHighLow", "csFunnel",
                "csBox", "csHorizBox", "csSurface", "csContour", "csWaterFall", "csColorGrid",
                "csVector3D", "csTower", "csTriSurface", "csPoint3D", "csBubble3D", "csMyPoint",
                "csBarJoin", "csBar3D");

const char* const kChartSeriesNames =
    "csLine, csArea, csPoint, csBar, csHorizBar, csPie, csGantt, csFastLine, csArrow, csBubble, "
    "csChartShape, csHorizArea, csHorizLine, csPolar, csRadar, csPolarBar, csGauge, csSmith, "
    "csPyramid, csDonut, csBezier, csCandle, csVolume, csPointFigure, csHistogram, "
    "csHorizHistogram, csErrorBar, csError, csHighLow, csFunnel, csBox, csHorizBox, csSurface, "
    "csContour, csWaterFall, csColorGrid, csVector3D, csTower, csTriSurface, csPoint3D, "
    "csBubble3D, csMyPoint, csBarJoin, csBar3D";

// ------------------------------------------------------------ series item ---

RTL_CLASS_INFO(TrptSeriesItem, TrptCollectionItem)
void TrptSeriesItem::DescribeClass(rtl::TClassBuilder<TrptSeriesItem>& c) {
  using C = TrptSeriesItem;
  c.Property("DataType", &C::DataType, &C::SetDataType).Default(dtDBData);
  c.Property("DataBand", &C::DataBand, &C::SetDataBand);
  c.Property("DataSet", &C::DataSet, &C::SetDataSet);
  c.Property("DataSetName", &C::DataSetName, &C::SetDataSetName);
  c.Property("SortOrder", &C::SortOrder, &C::SetSortOrder).Default(soNone);
  c.Property("TopN", &C::TopN, &C::SetTopN).Default(0);
  c.Property("TopNCaption", &C::TopNCaption, &C::SetTopNCaption);
  c.Property("XType", &C::XType, &C::SetXType).Default(xtText);
  c.Property("Source1", &C::SourceK<1>, &C::SetSourceK<1>);
  c.Property("Source2", &C::SourceK<2>, &C::SetSourceK<2>);
  c.Property("Source3", &C::SourceK<3>, &C::SetSourceK<3>);
  c.Property("Source4", &C::SourceK<4>, &C::SetSourceK<4>);
  c.Property("Source5", &C::SourceK<5>, &C::SetSourceK<5>);
  c.Property("Source6", &C::SourceK<6>, &C::SetSourceK<6>);
  c.Property("Values1", &C::ValuesK<1>, &C::SetValuesK<1>);
  c.Property("Values2", &C::ValuesK<2>, &C::SetValuesK<2>);
  c.Property("Values3", &C::ValuesK<3>, &C::SetValuesK<3>);
  c.Property("Values4", &C::ValuesK<4>, &C::SetValuesK<4>);
  c.Property("Values5", &C::ValuesK<5>, &C::SetValuesK<5>);
  c.Property("Values6", &C::ValuesK<6>, &C::SetValuesK<6>);
  c.Property("XSource", &C::SourceK<1>, &C::SetSourceK<1>);
  c.Property("YSource", &C::SourceK<2>, &C::SetSourceK<2>);
  c.Property("XValues", &C::ValuesK<1>, &C::SetValuesK<1>);
  c.Property("YValues", &C::ValuesK<2>, &C::SetValuesK<2>);
}

TrptSeriesItem::TrptSeriesItem(rtl::TCollection* collection)
    : TrptCollectionItem(collection, true) {
  for (auto& column : FColumns) column = std::make_unique<rtl::TStringList>();
}

TrptSeriesItem::~TrptSeriesItem() = default;

namespace {

// The chart object hears of the freeing of what its items use.
void Watch(rtl::TCollection* collection, rtl::TComponent* component) {
  auto* data = dynamic_cast<TrptSeriesData*>(collection);
  if (component && data && data->Watcher()) component->FreeNotification(data->Watcher());
}

}  // namespace

void TrptSeriesItem::SetDataSet(TrptDataSet* value) {
  FDataSet = value;
  FDataSetName = value ? value->UserName() : String();
  Watch(Collection(), value);
}

void TrptSeriesItem::SetDataBand(TrptDataBand* value) {
  FDataBand = value;
  Watch(Collection(), value);
}

String TrptSeriesItem::DataSetName() const {
  return FDataSet ? FDataSet->UserName() : FDataSetName;
}

void TrptSeriesItem::SetDataSetName(const String& value) {
  FDataSetName = value;
  if (value.isEmpty()) {
    FDataSet = nullptr;
    return;
  }
  auto* data = dynamic_cast<TrptSeriesData*>(Collection());
  TrptReportBase* report = data ? data->Report() : nullptr;
  // Without a report the dataset stays as it was.
  if (report) {
    FDataSet = report->FindDataSet(FDataSet, value);
    Watch(Collection(), FDataSet);
  }
}

void TrptSeriesItem::AppendValue(int k, const String& value) {
  String& values = FValues[k - 1];
  values += QLatin1Char(';');
  values += value;
}

void TrptSeriesItem::ClearValues() {
  for (String& v : FValues) v.clear();
}

void TrptSeriesItem::DeleteLines(int from, int to) {
  for (int k = 1; k <= 6; ++k) {
    rtl::TStringList& column = Column(k);
    const int count = column.Count(), end = std::min(count, to);
    if (end <= from) continue;
    // The lines past `to` close the gap, then the list is cut at its end:
    // no line is moved twice.
    for (int i = end; i < count; ++i) column.Put(from + i - end, column.Get(i));
    for (int i = 0; i < end - from; ++i) column.Delete(column.Count() - 1);
  }
}

namespace {

// The positions 0..n-1 of a list, all present at first, as a Fenwick tree of
// counts: how many present ones lie before a position, and which is the
// k-th present one, each in log n.
class TPositionSet {
 public:
  explicit TPositionSet(int n) : FTree(size_t(n) + 1, 0) {
    for (int i = 1; i <= n; ++i) {
      FTree[size_t(i)] += 1;
      const int up = i + (i & -i);
      if (up <= n) FTree[size_t(up)] += FTree[size_t(i)];
    }
  }
  int CountBefore(int position) const {
    int count = 0;
    for (int i = position; i > 0; i -= i & -i) count += FTree[size_t(i)];
    return count;
  }
  // The position of the k-th (from 0) present one; k below the count.
  int Nth(int k) const {
    const int n = int(FTree.size()) - 1;
    int position = 0;
    int step = 1;
    while (step * 2 <= n) step *= 2;
    for (; step > 0; step /= 2) {
      const int next = position + step;
      if (next <= n && FTree[size_t(next)] <= k) {
        position = next;
        k -= FTree[size_t(position)];
      }
    }
    return position;
  }
  void Remove(int position) {
    for (int i = position + 1; i < int(FTree.size()); i += i & -i) FTree[size_t(i)] -= 1;
  }

 private:
  std::vector<int> FTree;
};

// Puts the lines of a column into the points' new order: `order` lists the
// points by their old index, `ranks` says for each place p which of the
// points not yet placed went there (counted in their old order). A column
// as long as the points or longer takes the order on its first lines. A
// shorter one moves a line only where both the line and its place lie in
// it: each of its places takes its line of that rank among those left, or
// keeps the first of those left when the rank lies past its end.
void Reorder(rtl::TStringList& column, const std::vector<int>& order,
             const std::vector<int>& ranks) {
  const int n = int(order.size()), count = column.Count();
  std::vector<String> lines;
  lines.reserve(size_t(std::min(n, count)));
  if (count >= n) {
    for (int p = 0; p < n; ++p) lines.push_back(column.Get(order[size_t(p)]));
  } else {
    TPositionSet left(count);
    for (int p = 0; p < count; ++p) {
      rtl::RunCheckpoint();
      const int rank = ranks[size_t(p)] < count - p ? ranks[size_t(p)] : 0;
      const int at = left.Nth(rank);
      left.Remove(at);
      lines.push_back(column.Get(at));
    }
  }
  for (int p = 0; p < int(lines.size()); ++p) column.Put(p, lines[size_t(p)]);
}

}  // namespace

void TrptSeriesItem::SortValues() {
  rtl::TStringList &labels = Column(1), &ys = Column(2);
  if (labels.Count() != ys.Count()) return;
  const int n = ys.Count();
  const double sign = FSortOrder == soAscending ? 1 : -1;
  // Each point's value read once; text that is not a number sorts as 0.
  std::vector<double> keys(size_t(n), 0);
  String error;
  for (int i = 0; i < n; ++i) {
    rtl::RunCheckpoint();
    Extended value = 0;
    if (rptTryParseFloat(ys.Get(i), value, error)) keys[size_t(i)] = sign * double(value);
  }
  // Each place takes the first of the least values left (the greatest when
  // descending), so equal values keep their order. A value not below the
  // largest double in that order (NaN, the largest double and infinity) is
  // never taken: such points stay after the others, in their order.
  auto order = std::vector<int>(size_t(n));
  std::iota(order.begin(), order.end(), 0);
  const auto taken = std::stable_partition(order.begin(), order.end(), [&](int i) {
    return keys[size_t(i)] < std::numeric_limits<double>::max();
  });
  std::stable_sort(order.begin(), taken,
                   [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
  // A column shorter than the points needs to know which of the points
  // left each place took.
  std::vector<int> ranks;
  const auto shorter = [&](int k) { return Column(k).Count() > 0 && Column(k).Count() < n; };
  if (shorter(3) || shorter(4) || shorter(5) || shorter(6)) {
    TPositionSet left(n);
    ranks.reserve(size_t(n));
    for (int p = 0; p < n; ++p) {
      rtl::RunCheckpoint();
      const int i = order[size_t(p)];
      ranks.push_back(left.CountBefore(i));
      left.Remove(i);
    }
  }
  for (int k = 1; k <= 6; ++k) Reorder(Column(k), order, ranks);
}

void TrptSeriesItem::ApplyTopN() {
  rtl::TStringList &labels = Column(1), &ys = Column(2);
  if (labels.Count() != ys.Count()) return;
  FSortOrder = soDescending;
  SortValues();
  const int n = ys.Count(), kept = FTopN - 1;
  double sum = 0;
  int j = n - 1;
  try {
    for (; j >= kept; --j) {
      rtl::RunCheckpoint();
      sum += double(rptParseFloat(ys.Get(j)));
    }
  } catch (...) {
    DeleteLines(j + 1, n);  // the lines summed are gone, as each is once summed
    throw;
  }
  DeleteLines(kept, n);
  labels.Add(FTopNCaption);
  ys.Add(rtl::FloatToStr(sum));
}

void TrptSeriesItem::FillSeries(charts::TChartSeries* series) {
  for (int k = 1; k <= 6; ++k) Column(k).Clear();
  if (!series) return;
  series->Clear();
  for (int k = 1; k <= 6; ++k) {
    String text = Values(k);
    if (text.startsWith(QLatin1Char(';'))) text.remove(0, 1);
    rptSplitToList(text, Column(k), QStringLiteral(";"));
  }
  std::unique_ptr<TrptSeriesHelper> feeder = GetSeriesHelper(series);
  const int n = Column(2).Count();
  if (n == 0) return;
  if (FTopN > 0 && FTopN < n)
    ApplyTopN();
  else if (FSortOrder != soNone)
    SortValues();
  for (int i = 0; i < Column(2).Count(); ++i) {
    rtl::RunCheckpoint();
    String v[6];
    for (int k = 1; k <= 6; ++k)
      if (Column(k).Count() > i) v[k - 1] = Column(k).Get(i);
    feeder->AddValues(series, v, FXType);
  }
}

// ------------------------------------------------------------ series data ---

RTL_CLASS_INFO(TrptSeriesData, TrptCollection)
void TrptSeriesData::DescribeClass(rtl::TClassBuilder<TrptSeriesData>&) {}

TrptSeriesData::TrptSeriesData(TrptReportBase* report)
    : TrptCollection(TrptSeriesItem::StaticClass()), FReport(report) {}

TrptSeriesItem* TrptSeriesData::Add() {
  return static_cast<TrptSeriesItem*>(TrptCollection::Add());
}

TrptSeriesItem* TrptSeriesData::GetSeries(int index) const {
  return static_cast<TrptSeriesItem*>(Items(index));
}

// ---------------------------------------------------------------- feeders ---

bool IsNullValue(const String& text) {
  return text.isEmpty() || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
}

namespace {

using charts::TChartSeries;

// A colour text; the automatic colour when empty or not a colour.
gfx::TColor ColorOf(const String& text) {
  if (text.isEmpty()) return charts::clTeeColor;
  gfx::TColor color = 0;
  if (gfx::IdentToColor(text, color)) return color;
  rtl::Integer number = 0;
  if (rtl::TryStrToInt(text, number)) return gfx::TColor(number);
  return charts::clTeeColor;
}

double Number(const String& text) { return double(rptParseFloat(text)); }
double DateTime(const String& text) { return rtl::StrToDateTime(text); }

// Line, area, point, bar, fast line, shape and every other kind.
class TrptStdSeriesHelper : public TrptSeriesHelper {
 public:
  String GetParamNames() const override {
    return QStringLiteral("Label;Y;X (optional);Color (optional)");
  }
  void AddValues(TChartSeries* series, const String v[6], TrptSeriesXType xType) override {
    if (IsNullValue(v[1])) {
      series->AddNull(v[0]);
      return;
    }
    double y = 0;
    if (series->YValuesDateTime())
      y = DateTime(v[1]);
    else if (rptIsFloat(v[1]))
      y = Number(v[1]);
    const String x = v[2].isEmpty() ? v[0] : v[2];
    const gfx::TColor color = ColorOf(v[3]);
    switch (xType) {
      case xtText:
        series->Add(y, v[0], color);
        break;
      case xtNumber:
        series->AddXY(Number(x), y, v[0], color);
        break;
      case xtDate:
        series->AddXY(DateTime(x), y, v[0], color);
        break;
    }
  }
};

class TrptPieSeriesHelper : public TrptSeriesHelper {
 public:
  String GetParamNames() const override { return QStringLiteral("Label;Pie;Color (optional)"); }
  void AddValues(TChartSeries* series, const String v[6], TrptSeriesXType) override {
    if (IsNullValue(v[1])) {
      series->AddNull(v[0]);
      return;
    }
    const double value = series->YValuesDateTime() ? DateTime(v[1]) : Number(v[1]);
    series->Add(value, v[0], ColorOf(v[2]));
  }
};

class TrptGanttSeriesHelper : public TrptSeriesHelper {
 public:
  String GetParamNames() const override { return QStringLiteral("Label;Start;End;Y;Next task"); }
  void AddValues(TChartSeries* series, const String v[6], TrptSeriesXType) override {
    if (IsNullValue(v[1]) || IsNullValue(v[2]) || IsNullValue(v[3])) {
      series->AddNull(v[0]);
      return;
    }
    auto* gantt = static_cast<charts::TGanttSeries*>(series);
    const bool dates = series->XValuesDateTime();
    const double start = dates ? DateTime(v[1]) : Number(v[1]);
    const double end = dates ? DateTime(v[2]) : Number(v[2]);
    const int index = gantt->AddGantt(start, end, Number(v[3]), v[0]);
    if (!v[4].isEmpty()) gantt->SetNextTask(index, rtl::StrToInt(v[4]));
  }
};

class TrptArrowSeriesHelper : public TrptSeriesHelper {
 public:
  String GetParamNames() const override {
    return QStringLiteral("Label;X0;Y0;X1;Y1;Color (optional)");
  }
  void AddValues(TChartSeries* series, const String v[6], TrptSeriesXType xType) override {
    if (IsNullValue(v[1]) || IsNullValue(v[2]) || IsNullValue(v[3]) || IsNullValue(v[4])) {
      series->AddNull(v[0]);
      return;
    }
    const auto x = [xType](const String& t) { return xType == xtDate ? DateTime(t) : Number(t); };
    static_cast<charts::TArrowSeries*>(series)->AddArrow(x(v[1]), Number(v[2]), x(v[3]),
                                                         Number(v[4]), v[0], ColorOf(v[5]));
  }
};

class TrptBubbleSeriesHelper : public TrptSeriesHelper {
 public:
  String GetParamNames() const override {
    return QStringLiteral("Label;X;Y;Radius;Color (optional)");
  }
  void AddValues(TChartSeries* series, const String v[6], TrptSeriesXType xType) override {
    if (IsNullValue(v[1]) || IsNullValue(v[2]) || IsNullValue(v[3])) {
      series->AddNull(v[0]);
      return;
    }
    const double x = xType == xtDate ? DateTime(v[1]) : Number(v[1]);
    static_cast<charts::TBubbleSeries*>(series)->AddBubble(x, Number(v[2]), Number(v[3]), v[0],
                                                           ColorOf(v[4]));
  }
};

}  // namespace

std::unique_ptr<TrptSeriesHelper> GetSeriesHelper(const charts::TChartSeries* series) {
  const rtl::TClassInfo* cls = series ? series->ClassType() : nullptr;
  if (cls == charts::TPieSeries::StaticClass()) return std::make_unique<TrptPieSeriesHelper>();
  if (cls == charts::TGanttSeries::StaticClass()) return std::make_unique<TrptGanttSeriesHelper>();
  if (cls == charts::TArrowSeries::StaticClass()) return std::make_unique<TrptArrowSeriesHelper>();
  if (cls == charts::TBubbleSeries::StaticClass())
    return std::make_unique<TrptBubbleSeriesHelper>();
  return std::make_unique<TrptStdSeriesHelper>();
}

}  // namespace rpt
