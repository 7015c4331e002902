// The chart object: series of every kind filled from fixed values and from
// a dataset, drawn on a page (pictures under pictures/ to look at), kept in
// a template with their series items, exported to PDF as vectors, reached
// by scripts; and the series binding's splitting, sorting, TopN and Nulls.
#include "report/objects/chartview.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "platform/chart/plotpanel.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/streams.h"
#include "report/engine/report.h"
#include "report/export/pdf/pdfexport.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/editors.h"
#include "report/model/options.h"
#include "report/model/postprocessor.h"
#include "report/model/registration.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "report/model/utils.h"
#include "report/objects/addonobjects.h"
#include "report/script/script.h"
#include "tests/fixtures/guiapp.h"
#include "tests/fixtures/process.h"
#include "tests/report/export/pdf/pdftextsizes.h"
#include "tests/report/objects/addonsuite.h"
#include "tests/report/objects/drawnview.h"

namespace rpt {
namespace {

using charts::TChartSeries;

class ChartObject : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::StartAddOnSuite(); }
  void SetUp() override {
    report = std::make_unique<TrptReport>(nullptr);
    report->EngineOptions()->NewSilentMode = simSilent;
    page = new TrptReportPage(report.get());
    page->SetName(QStringLiteral("Page1"));
    page->SetParent(report.get());
  }
  TrptChartView* NewChart(const char* name, Extended left, Extended top) {
    auto* chart = new TrptChartView(report.get());
    chart->SetName(QString::fromLatin1(name));
    chart->SetParent(page);
    chart->SetBounds(left, top, 300, 200);
    return chart;
  }
  // A series of `kind` fed by fixed lists, one per value slot.
  static TrptSeriesItem* Fixed(TrptChartView* chart, TrptChartSeries kind,
                               std::initializer_list<const char*> sources) {
    chart->AddSeries(kind);
    TrptSeriesItem* item = chart->SeriesData()->GetSeries(chart->SeriesData()->Count() - 1);
    item->SetDataType(dtFixedData);
    int k = 1;
    for (const char* s : sources) item->SetSource(k++, QString::fromUtf8(s));
    return item;
  }
  static QImage Drawn(TrptView& view, int margin = 4) { return testing::DrawnView(view, margin); }
  // The chart alone on the page, exported to a PDF file at `path`.
  bool ExportToPdf(TrptChartView* chart, const QString& path) {
    TrptPDFExport filter(nullptr);
    filter.SetFileName(path);
    filter.SetShowDialog(false);
    if (!filter.DoStart()) return false;
    filter.StartPage(page, 0);
    filter.ExportObject(chart);
    filter.FinishPage(page, 0);
    filter.DoFinish();
    return true;
  }
  static std::vector<double> Ys(const TChartSeries* s) {
    std::vector<double> ys;
    for (int i = 0; i < s->Count(); ++i) ys.push_back(s->IsNull(i) ? -999 : s->YValue(i));
    return ys;
  }
  static QStringList Labels(const TChartSeries* s) {
    QStringList labels;
    for (int i = 0; i < s->Count(); ++i) labels << s->Value(i).Label;
    return labels;
  }

  std::unique_ptr<TrptReport> report;
  TrptReportPage* page = nullptr;
};

// Every kind with a series class, from fixed lists: filled, drawn, stored
// and read back with its binding.
TEST_F(ChartObject, EveryKindFilledFromFixedValuesDrawsAndSurvivesTheTemplate) {
  const struct {
    const char* Name;
    TrptChartSeries Kind;
    std::initializer_list<const char*> Sources;
  } kinds[] = {
      {"line", csLine, {"a;b;c;d", "3;1;4;1"}},
      {"area", csArea, {"a;b;c;d", "3;1;4;1"}},
      {"point", csPoint, {"a;b;c;d", "3;1;4;1"}},
      {"bar", csBar, {"a;b;c;d", "3;1;4;1", "", "clRed;clGreen;clBlue;clYellow"}},
      {"horiz_bar", csHorizBar, {"a;b;c;d", "3;1;4;1"}},
      {"pie", csPie, {"Wheat;Rye;Oats", "60;30;10"}},
      {"gantt", csGantt, {"Dry;Store;Sell", "1;3;6", "4;6;9", "0;1;2", "1;2;"}},
      {"fast_line", csFastLine, {"a;b;c;d", "3;1;4;1"}},
      {"arrow", csArrow, {"a;b", "0;2", "0;1", "1;3", "2;0"}},
      {"bubble", csBubble, {"a;b;c", "1;2;3", "2;3;1", "0.5;0.3;0.6"}},
      {"shape", csChartShape, {"a;b", "1;4", "1;3"}},
  };
  int n = 0;
  for (const auto& kind : kinds) {
    auto* chart = NewChart(kind.Name, 10 + (n % 3) * 310, 10 + (n / 3) * 210);
    Fixed(chart, kind.Kind, kind.Sources);
    ++n;
  }
  const std::vector<TrptChartView*> charts = [&] {
    std::vector<TrptChartView*> v;
    for (const auto& kind : kinds)
      v.push_back(dynamic_cast<TrptChartView*>(report->FindObject(QString::fromLatin1(kind.Name))));
    return v;
  }();
  for (size_t i = 0; i < charts.size(); ++i) {
    SCOPED_TRACE(kinds[i].Name);
    TrptChartView* chart = charts[i];
    chart->BeforeStartReport();
    chart->GetData();
    const QImage image = Drawn(*chart);
    image.save(
        QStringLiteral("pictures/chartobject_%1.png").arg(QString::fromLatin1(kinds[i].Name)));
    ASSERT_EQ(chart->SeriesCount(), 1);
    EXPECT_GT(chart->Series(0)->Count(), 0);
  }

  // The template keeps each chart's series kind, colours and binding.
  charts[3]->Series(0)->SetSeriesColor(gfx::clTeal);
  charts[0]->Chart()->View3DOptions()->SetElevation(33);
  charts[0]->SetIgnoreNulls(true);
  rtl::TMemoryStream stream;
  report->SaveToStream(stream);
  TrptReport loaded(nullptr);
  loaded.EngineOptions()->NewSilentMode = simSilent;
  stream.SetPosition(0);
  loaded.LoadFromStream(stream);
  for (size_t i = 0; i < charts.size(); ++i) {
    SCOPED_TRACE(kinds[i].Name);
    auto* chart =
        dynamic_cast<TrptChartView*>(loaded.FindObject(QString::fromLatin1(kinds[i].Name)));
    ASSERT_TRUE(chart);
    ASSERT_EQ(chart->SeriesCount(), 1);
    EXPECT_EQ(chart->Series(0)->ClassType(), charts[i]->Series(0)->ClassType());
    ASSERT_EQ(chart->SeriesData()->Count(), 1);
    TrptSeriesItem* item = chart->SeriesData()->GetSeries(0);
    EXPECT_EQ(item->DataType(), dtFixedData);
    EXPECT_EQ(item->Source(1), QString::fromUtf8(*kinds[i].Sources.begin()));
  }
  auto* bar = dynamic_cast<TrptChartView*>(loaded.FindObject(QStringLiteral("bar")));
  EXPECT_EQ(bar->Series(0)->SeriesColor(), gfx::clTeal);
  auto* line = dynamic_cast<TrptChartView*>(loaded.FindObject(QStringLiteral("line")));
  EXPECT_EQ(line->Chart()->View3DOptions()->Elevation(), 33);
  EXPECT_TRUE(line->IgnoreNulls());
  auto* pie = dynamic_cast<TrptChartView*>(loaded.FindObject(QStringLiteral("pie")));
  EXPECT_FALSE(pie->Chart()->AxisVisible());  // a pie turns the axes off

  // Drawn again after loading, a chart fills from its values.
  line->BeforeStartReport();
  line->GetData();
  Drawn(*line);
  EXPECT_EQ(Ys(line->Series(0)), (std::vector<double>{3, 1, 4, 1}));
}

TEST_F(ChartObject, SplittingSortingTopNAndNulls) {
  auto* chart = NewChart("Chart1", 0, 0);
  TrptSeriesItem* item = Fixed(chart, csBar, {});
  TChartSeries* series = chart->Series(0);
  const auto fill = [&](const char* labels, const char* ys, const char* xs = "") {
    item->SetValues(1, QString::fromUtf8(labels));
    item->SetValues(2, QString::fromUtf8(ys));
    item->SetValues(3, QString::fromUtf8(xs));
    item->FillSeries(series);
  };
  // One leading ";" is ignored.
  fill(";a;b;c", ";1;2;3");
  EXPECT_EQ(Labels(series), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(Ys(series), (std::vector<double>{1, 2, 3}));
  // No Y column, no points.
  fill("a;b", "");
  EXPECT_EQ(series->Count(), 0);
  // TopN 3 of 5, 1, 4, 2, 3: the two largest and the rest summed.
  item->SetTopN(3);
  item->SetTopNCaption(QStringLiteral("Others"));
  fill("v;w;x;y;z", "5;1;4;2;3");
  EXPECT_EQ(Labels(series), (QStringList{"v", "x", "Others"}));
  EXPECT_EQ(Ys(series), (std::vector<double>{5, 4, 6}));
  EXPECT_EQ(item->SortOrder(), soDescending);
  // TopN at or above the count: sorting only (descending now).
  item->SetTopN(5);
  fill("a;b;c", "1;3;2");
  EXPECT_EQ(Ys(series), (std::vector<double>{3, 2, 1}));
  // Columns of different lengths are neither sorted nor cut.
  item->SetTopN(0);
  item->SetSortOrder(soAscending);
  fill("a;b", "3;1;2");
  EXPECT_EQ(Ys(series), (std::vector<double>{3, 1, 2}));
  EXPECT_EQ(series->Value(2).Label, QString());
  // Empty, "null" and "NULL" are null points; they keep their labels.
  item->SetSortOrder(soNone);
  fill("a;b;c;d;e", "1;null;NULL;;5");
  EXPECT_EQ(Ys(series), (std::vector<double>{1, -999, -999, -999, 5}));
  EXPECT_EQ(series->Value(3).Label, QStringLiteral("d"));
  // A numeric X reads the label where the X slot is empty.
  item->SetXType(xtNumber);
  fill("10;20", "1;2", ";");
  EXPECT_EQ(series->XValue(0), 10);
  EXPECT_EQ(series->XValue(1), 20);
}

// The order the points were sorted in when each place took, one by one, the
// first of the least values left and moved it there in every column long
// enough to hold both ends of the move; TopN then summed and deleted the
// lines past the kept ones from the last. Columns 1 and 2 are as long.
struct SelectionSorted {
  std::array<QStringList, 6> Columns;
  bool Raised = false;

  static double Key(const QString& text) {
    Extended value = 0;
    String error;
    return rptTryParseFloat(text, value, error) ? double(value) : 0;
  }
  void Sort(double sign) {
    const int n = int(Columns[1].size());
    for (int p = 0; p < n; ++p) {
      double best = sign * std::numeric_limits<double>::max();
      int at = p;
      for (int i = p; i < n; ++i)
        if (sign * best > sign * Key(Columns[1][i])) {
          best = Key(Columns[1][i]);
          at = i;
        }
      for (QStringList& column : Columns)
        if (column.size() > at) column.move(at, p);
    }
  }
  void TopN(int topN, const QString& caption) {
    Sort(-1);
    double sum = 0;
    for (int j = int(Columns[1].size()) - 1; j >= topN - 1; --j) {
      String error;
      Extended value = 0;
      if (!rptTryParseFloat(Columns[1][j], value, error)) {
        Raised = true;
        return;
      }
      sum += double(value);
      for (QStringList& column : Columns)
        if (column.size() > j) column.removeAt(j);
    }
    Columns[0] << caption;
    Columns[1] << rtl::FloatToStr(sum);
  }
};

// Sorting and TopN take n log n and put every column in the order the
// one-by-one selection gave: equal values keep their order, text that is
// not a number sorts as 0, values past the largest double come last in
// their order, and a column shorter or longer than the points moves as it
// did.
TEST_F(ChartObject, SortingAndTopNKeepTheOrderOfTheSelectionOneByOne) {
  auto* chart = NewChart("Chart1", 0, 0);
  TrptSeriesItem* item = Fixed(chart, csBar, {});
  TChartSeries* series = chart->Series(0);
  const auto fill = [&](const std::array<QString, 6>& values, TrptSeriesSortOrder order, int topN) {
    item->SetSortOrder(order);
    item->SetTopN(topN);
    item->SetTopNCaption(QStringLiteral("rest"));
    for (int k = 1; k <= 6; ++k) item->SetValues(k, values[size_t(k - 1)]);
    item->FillSeries(series);
  };
  const auto lines = [](const rtl::TStringList& list) {
    QStringList result;
    for (int i = 0; i < list.Count(); ++i) result << list.Get(i);
    return result;
  };
  const auto column = [&](int k) { return lines(item->Column(k)); };
  const struct {
    const char* Name;
    TrptSeriesSortOrder Order;
    int TopN;
    const char *Labels, *Ys, *Third;
    const char *SortedLabels, *SortedThird;
  } cases[] = {
      {"ascending ties", soAscending, 0, "a;b;c;d;e", "2;1;2;1;x", "", "e;b;d;a;c", ""},
      {"descending ties", soDescending, 0, "a;b;c;d", "2;1;2;1", "", "a;c;b;d", ""},
      {"decimal comma", soAscending, 0, "a;b;c", "1,5;1.25;1", "", "c;b;a", ""},
      {"infinite last", soAscending, 0, "a;b;c;d", "1e400;3;-1e400;1", "", "c;d;b;a", ""},
      {"infinite last descending", soDescending, 0, "a;b;c;d", "1e400;3;-1e400;1", "", "a;b;d;c",
       ""},
      {"shorter third", soAscending, 0, "a;b;c", "2;1;3", "p;q", "b;a;c", "q;p"},
      {"shorter third stays", soAscending, 0, "a;b;c", "3;2;1", "p;q", "c;b;a", "p;q"},
      {"longer third", soDescending, 0, "a;b;c", "1;3;2", "p;q;r;s", "b;c;a", "q;r;p;s"},
      {"top three", soNone, 3, "v;w;x;y;z", "5;1;4;2;3", "a;b;c;d;e;f", "v;x;rest", "a;c;f"},
      {"top at count", soNone, 3, "a;b;c", "1;3;2", "", "a;b;c", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fill({QString::fromUtf8(c.Labels), QString::fromUtf8(c.Ys), QString::fromUtf8(c.Third)},
         c.Order, c.TopN);
    EXPECT_EQ(column(1).join(QLatin1Char(';')), QString::fromUtf8(c.SortedLabels));
    EXPECT_EQ(column(3).join(QLatin1Char(';')), QString::fromUtf8(c.SortedThird));
  }

  // Random columns of every length, ties and texts that are no numbers,
  // against the selection one by one.
  std::mt19937 random(92);
  const char* const texts[] = {"1", "2", "2", "0", "-3", "x", "", "1e400", "-1e400", "2,0"};
  for (int round = 0; round < 3000; ++round) {
    const int points = int(random() % 9);
    std::array<QString, 6> values;
    SelectionSorted expected;
    for (int k = 0; k < 6; ++k) {
      int count = k < 2 ? points : int(random() % (points + 3));
      if (k == 0 && random() % 8 == 0) count = int(random() % (points + 2));
      for (int i = 0; i < count; ++i)
        values[size_t(k)] +=
            QLatin1Char(';') + (k == 1 ? QString::fromUtf8(texts[random() % 10])
                                       : QStringLiteral("%1.%2").arg(k + 1).arg(i));
      rtl::TStringList split;
      rptSplitToList(values[size_t(k)].mid(1), split, QStringLiteral(";"));
      expected.Columns[size_t(k)] = lines(split);
    }
    const auto order = TrptSeriesSortOrder(1 + random() % 2);
    const int topN = random() % 3 == 0 ? int(random() % (points + 1)) : 0;
    const int n = int(expected.Columns[1].size());
    const bool even = expected.Columns[0].size() == n;
    if (topN > 0 && topN < n) {
      if (even) expected.TopN(topN, QStringLiteral("rest"));
    } else if (even) {
      expected.Sort(order == soAscending ? 1 : -1);
    }
    SCOPED_TRACE(::testing::Message() << "round " << round << ": " << values[1].toStdString());
    bool raised = false;
    try {
      fill(values, order, topN);
    } catch (const rtl::EConvertError&) {
      raised = true;
    }
    EXPECT_EQ(raised, expected.Raised);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(column(k), expected.Columns[size_t(k - 1)]) << k;
  }
}

// A million points sorted, and cut to the ten largest, end in seconds with
// equal values in the order they came.
TEST_F(ChartObject, AMillionPointsSortInLinearithmicTime) {
  auto* chart = NewChart("Chart1", 0, 0);
  TrptSeriesItem* item = Fixed(chart, csLine, {});
  TChartSeries* series = chart->Series(0);
  constexpr int kPoints = 1 << 20;
  for (int i = 0; i < kPoints; ++i) {
    item->AppendValue(1, QString::number(i));
    item->AppendValue(2, QString::number((i % 1000) * 7919 % 1000));
  }
  item->SetSortOrder(soAscending);
  QElapsedTimer timer;
  timer.start();
  item->FillSeries(series);
  const double sorted = timer.elapsed() / 1000.0;
  ASSERT_EQ(series->Count(), kPoints);
  int unordered = 0;
  for (int i = 1; i < kPoints; ++i) {
    const double y0 = series->YValue(i - 1), y1 = series->YValue(i);
    if (y0 > y1 ||
        (y0 == y1 && series->Value(i - 1).Label.toInt() > series->Value(i).Label.toInt()))
      ++unordered;
  }
  EXPECT_EQ(unordered, 0);

  item->SetTopN(10);
  timer.start();
  item->FillSeries(series);
  const double cut = timer.elapsed() / 1000.0;
  ASSERT_EQ(series->Count(), 10);
  EXPECT_EQ(series->YValue(0), 999);
  // The first i with i * 7919 % 1000 = 999.
  EXPECT_EQ(series->Value(0).Label, QStringLiteral("321"));
  // Quadratic work would take hours here; a loaded machine is given two
  // minutes.
  EXPECT_LT(sorted, 120) << sorted << " s to sort";
  EXPECT_LT(cut, 120) << cut << " s to cut";
  std::printf("2^20 points: sorted in %.2f s, cut to ten in %.2f s\n", sorted, cut);
}

TEST_F(ChartObject, KindsWithoutASeriesClassAreRefused) {
  auto* chart = NewChart("Chart1", 0, 0);
  EXPECT_THROW(chart->AddSeries(csPolar), rtl::Exception);
  EXPECT_EQ(chart->SeriesCount(), 0);
  EXPECT_EQ(chart->SeriesData()->Count(), 0);
}

// Each series added takes the first palette colour the chart's others do
// not have, never white, however many series the program made before; a
// colour given up by a deleted series is taken again.
TEST_F(ChartObject, AddedSeriesTakeTheFirstFreeColourAndNeverWhite) {
  auto* chart = NewChart("Chart1", 0, 0);
  // Series made elsewhere first, as a program that drew other charts has.
  for (const char* other : {"Other1", "Other2", "Other3", "Other4", "Other5"})
    NewChart(other, 0, 0)->AddSeries(csBar);
  std::vector<gfx::TColor> colors;
  for (TrptChartSeries kind : {csLine, csBar, csArea, csPoint, csHorizBar, csFastLine, csPie,
                               csGantt, csArrow, csBubble, csLine}) {
    chart->AddSeries(kind);
    const gfx::TColor color = chart->Series(chart->SeriesCount() - 1)->SeriesColor();
    EXPECT_NE(color, gfx::clWhite) << colors.size();
    EXPECT_EQ(std::find(colors.begin(), colors.end(), color), colors.end()) << colors.size();
    colors.push_back(color);
  }
  EXPECT_EQ(colors.front(), gfx::clRed);
  delete chart->Series(1);
  delete chart->SeriesData()->GetSeries(1);
  chart->AddSeries(csBar);
  EXPECT_EQ(chart->Series(chart->SeriesCount() - 1)->SeriesColor(), colors[1]);
}

// A dataset-bound series walks the whole dataset in GetData; a Null value
// is 0 unless IgnoreNulls, where it is a gap.
TEST_F(ChartObject, DatasetSeriesTakesEveryRecordAndNullsByIgnoreNulls) {
  auto* data = new TrptUserDataSet(report.get());
  data->SetName(QStringLiteral("Results"));
  data->SetRangeEnd(reCount);
  data->SetRangeEndCount(4);
  const Variant values[] = {Variant(12.5), rtl::Null(), Variant(14.0), Variant(13.25)};
  data->OnGetValue = [data, &values](const String& field, Variant& value) {
    value = field == u"N" ? Variant(data->RecNo + 1) : values[data->RecNo];
  };
  report->DataSets()->Add(data);
  report->EngineOptions()->ConvertNulls = false;
  auto* chart = NewChart("Chart1", 0, 0);
  chart->AddSeries(csLine);
  TrptSeriesItem* item = chart->SeriesData()->GetSeries(0);
  item->SetDataType(dtDBData);
  item->SetDataSet(data);
  EXPECT_EQ(item->DataSetName(), QStringLiteral("Results"));
  item->SetSource(1, QStringLiteral("<Results.\"N\">"));
  item->SetSource(2, QStringLiteral("<Results.\"DANE1\">"));

  ASSERT_TRUE(report->PrepareScript()) << report->Errors().Text().toStdString();
  chart->BeforeStartReport();
  chart->GetData();
  EXPECT_EQ(item->Values(2), QStringLiteral(";12.5;0;14;13.25"));
  chart->SetIgnoreNulls(true);
  chart->GetData();
  EXPECT_EQ(item->Values(2), QStringLiteral(";12.5;;14;13.25"));
  Drawn(*chart);
  EXPECT_TRUE(chart->Series(0)->IsNull(1));
  chart->AfterPrint();
  EXPECT_TRUE(item->Values(2).isEmpty());

  // Freeing the dataset leaves the item unbound.
  delete data;
  EXPECT_EQ(item->DataSet(), nullptr);
  EXPECT_TRUE(item->DataSetName().isEmpty());
}

TEST_F(ChartObject, ThePreviewHighlightsThePointUnderTheMouseAndGivesItsValues) {
  auto* chart = NewChart("Chart1", 0, 0);
  chart->Chart()->SetView3D(false);
  Fixed(chart, csBar, {"a;b;c", "5;9;7"});
  chart->BeforeStartReport();
  chart->GetData();
  Drawn(*chart);
  TChartSeries* series = chart->Series(0);
  // The middle bar's pixels in the chart's own drawing.
  int px = -1, py = -1;
  for (int y = 0; y < 200 && px < 0; ++y)
    for (int x = 0; x < 300 && px < 0; ++x)
      if (series->Clicked(x, y) == 1) {
        px = x;
        py = y;
      }
  ASSERT_GE(px, 0);
  TrptInteractiveEventsParams params;
  params.EventSender = esPreview;
  chart->MouseEnter(nullptr, params);
  chart->MouseMove(px, py + 2, TrptShiftState{}, params);
  EXPECT_EQ(chart->HighlightIndex(), 1);
  EXPECT_TRUE(params.Refresh);
  EXPECT_EQ(series->ValueColor(1), chart->HighlightColor());
  EXPECT_EQ(chart->ClickedVal(1), QStringLiteral("b"));
  EXPECT_EQ(chart->ClickedVal(2), QStringLiteral("9"));
  // Writing the template stores the point's own colour.
  rtl::TMemoryStream stream;
  report->SaveToStream(stream);
  EXPECT_EQ(chart->HighlightIndex(), -1);
  EXPECT_NE(series->ValueColor(1), chart->HighlightColor());
  EXPECT_EQ(chart->ClickedVal(1), QStringLiteral("b"));  // kept after the highlight goes
}

TEST_F(ChartObject, AScriptAddsABarSeriesFillsItAndColoursIt) {
  auto* chart = NewChart("Chart1", 0, 0);
  chart->AddSeries(csLine);
  report->ScriptText()->SetText(
      QStringLiteral("begin\r\n"
                     "  Chart1.AddSeries(csBar);\r\n"
                     "  Chart1.Series[1].Add(4, 'four', $0000FF);\r\n"
                     "  Chart1.Series[1].Add(2, 'two', $FF0000);\r\n"
                     "  Chart1.Series[0].SeriesColor := $008000;\r\n"
                     "  Chart1.SeriesData.Items[1].TopN := 2;\r\n"
                     "  Chart1.Series[0].Active := False;\r\n"
                     "  Chart1.Chart.Legend.Visible := False;\r\n"
                     "  Chart1.TagStr := IntToStr(Chart1.SeriesCount) + ' ' + "
                     "IntToStr(Chart1.Series[1].Count) + ' ' + IntToStr(Chart1.HighlightIndex) + "
                     "Chart1.ClickedVal1;\r\n"
                     "end."));
  ASSERT_TRUE(report->PrepareScript()) << report->Errors().Text().toStdString();
  report->Script()->Execute();
  ASSERT_EQ(chart->SeriesCount(), 2);
  EXPECT_EQ(chart->SeriesData()->Count(), 2);
  EXPECT_TRUE(dynamic_cast<charts::TBarSeries*>(chart->Series(1)));
  EXPECT_EQ(chart->Series(1)->Count(), 2);
  EXPECT_EQ(chart->Series(1)->ValueColor(0), gfx::clRed);
  EXPECT_EQ(chart->Series(0)->SeriesColor(), gfx::clGreen);
  EXPECT_FALSE(chart->Series(0)->Active());
  EXPECT_EQ(chart->SeriesData()->GetSeries(1)->TopN(), 2);
  EXPECT_FALSE(chart->Chart()->Legend()->Visible());
  EXPECT_EQ(chart->TagStr(), QStringLiteral("2 2 -1"));
}

TEST_F(ChartObject, ChartsReachPDFAsVectorGraphics) {
  auto* chart = NewChart("Chart1", 20, 20);
  Fixed(chart, csBar, {"Wheat;Rye;Oats", "14.5;12;16.25"});
  chart->Chart()->Title()->Text()->Add(QStringLiteral("Moisture by species"));
  chart->BeforeStartReport();
  chart->GetData();
  QTemporaryDir dir;
  const QString path = dir.filePath("chart.pdf");
  ASSERT_TRUE(ExportToPdf(chart, path));
  EXPECT_EQ(testsupport::RunTool("qpdf", {"--check", path}).exitCode, 0);
  EXPECT_TRUE(
      testsupport::RunTool("pdfimages", {"-list", path}).out.split('\n').filter("image").isEmpty())
      << "the chart is paths and text, not a picture";
  // The labels read as words at the size the chart drew them, although
  // the hinted advances the chart lays them out with leave wide gaps.
  const QStringList words =
      testsupport::RunTool("pdftotext", {path, "-"}).out.split(QRegularExpression("\\s+"));
  for (const char* word : {"Moisture", "species", "Wheat", "Rye", "Oats", "15"})
    EXPECT_TRUE(words.contains(QLatin1String(word))) << word << "\n"
                                                     << words.join(' ').toStdString();
  testsupport::ExpectSameSizes(testsupport::MetafileTextSizes(*chart),
                               testsupport::PdfTextSizes(path));
  testsupport::RunTool("pdftoppm", {"-r", "96", "-png", "-singlefile", path,
                                    QDir::current().filePath("pictures/chartobject_pdf")});
}

// A chart whose drawing runs to megabytes of page content is written as it
// is drawn, the page deflated piece by piece meanwhile: the file is sound
// and every point's mark is in it, once.
TEST_F(ChartObject, AChartOfManyPointsReachesPDFWhole) {
  auto* chart = NewChart("Chart1", 20, 20);
  constexpr int kPoints = 20000;
  QString ys;
  for (int i = 0; i < kPoints; ++i) ys += QString::number(i % 97) + QLatin1Char(';');
  Fixed(chart, csLine, {"", ys.toUtf8().constData()});
  chart->BeforeStartReport();
  chart->GetData();
  QTemporaryDir dir;
  const QString path = dir.filePath("points.pdf");
  ASSERT_TRUE(ExportToPdf(chart, path));
  const testsupport::ToolResult check = testsupport::RunTool("qpdf", {"--check", path});
  EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
  const QString plain = dir.filePath("plain.pdf");
  ASSERT_EQ(testsupport::RunTool("qpdf", {"--qdf", path, plain}).exitCode, 0);
  QFile file(plain);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray content = file.readAll();
  EXPECT_GT(content.size(), 2 << 20) << "the page's content passes the size it is deflated at";
  // Each point's mark is a square of its own, and the legend shows one.
  const int squares =
      int(QString::fromLatin1(content).count(QRegularExpression(" 6\\.75 6\\.75 re\\n")));
  EXPECT_EQ(squares, kPoints + 1);
}

// The series' text grows in place as the rows of its band feed it: ten
// times the rows take about ten times as long. Each row's value is long, so
// that copying the whole text for each row, as before, would take a hundred
// times as long.
TEST_F(ChartObject, ABandFeedsItsSeriesInStepWithTheRows) {
  auto* band = new TrptMasterData(report.get());
  band->SetName(QStringLiteral("Rows"));
  band->SetParent(page);
  auto* chart = NewChart("Chart1", 0, 0);
  chart->AddSeries(csLine);
  TrptSeriesItem* item = chart->SeriesData()->GetSeries(0);
  item->SetDataType(dtBandData);
  item->SetDataBand(band);
  const QString value(200, QLatin1Char('7'));
  item->SetSource(2, QLatin1Char('\'') + value + QLatin1Char('\''));
  ASSERT_TRUE(report->PrepareScript()) << report->Errors().Text().toStdString();
  // The best of two runs of `count` rows.
  const auto run = [&](int count) {
    double best = 1e18;
    for (int round = 0; round < 2; ++round) {
      chart->BeforeStartReport();
      QElapsedTimer timer;
      timer.start();
      for (int row = 0; row < count; ++row) chart->OnNotify(band);
      best = std::min(best, double(timer.nsecsElapsed()));
      EXPECT_EQ(item->Values(2).size(), count * (value.size() + 1));
    }
    return best;
  };
  const double small = run(2000);
  const double large = run(20000);
  EXPECT_LT(large, 30 * small) << small / 1e6 << " ms for 2,000 rows, " << large / 1e6
                               << " ms for 20,000";
}

}  // namespace
}  // namespace rpt

namespace rpt {
namespace {

class ChartInDesigner : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::StartAddOnSuite(); }
};

// In the designer the chart shows sample values, a point under the mouse
// dashes its series' pen, and a press on a selected chart selects the series.
TEST_F(ChartInDesigner, SampleValuesDashedHighlightAndSeriesSelection) {
  TrptHeader band(nullptr);
  band.SetBounds(0, 0, 400, 300);
  auto* chart = new TrptChartView(&band);
  chart->SetParent(&band);
  chart->SetBounds(20, 20, 300, 200);
  chart->Chart()->SetView3D(false);
  chart->AddSeries(csBar);
  chart->SetSelected(true);
  gfx::TBitmap bitmap;
  bitmap.SetSize(400, 300);
  band.DrawChilds(bitmap.Canvas(), 1, 1, 0, 0, false, true);
  ASSERT_TRUE(chart->IsDesigning());
  charts::TChartSeries* series = chart->Series(0);
  EXPECT_EQ(series->Count(), 5);
  int px = -1, py = -1;
  for (int y = 40; y < 220 && px < 0; ++y)
    for (int x = 40; x < 300 && px < 0; ++x)
      if (series->Clicked(x, y) >= 0) {
        px = x;
        py = y;
      }
  ASSERT_GE(px, 0);
  TrptInteractiveEventsParams params;
  params.EventSender = esDesigner;
  chart->MouseMove(px, py, TrptShiftState{}, params);
  EXPECT_EQ(series->Pen()->Style(), gfx::psDash);
  EXPECT_EQ(series->Pen()->Width(), 3);
  chart->MouseLeave(0, 0, nullptr, params);
  EXPECT_EQ(series->Pen()->Style(), gfx::psSolid);
  EXPECT_EQ(series->Pen()->Width(), 1);

  TrptSelectedObjectsList selection;
  TrptInteractiveEventsParams press;
  press.EventSender = esDesigner;
  press.SelectionList = &selection;
  EXPECT_TRUE(chart->MouseDown(px, py + 2, mbLeft, TrptShiftState{}, press));
  ASSERT_EQ(selection.InspSelectedObjects.size(), 1u);
  EXPECT_EQ(selection.InspSelectedObjects[0], series);
}

// A press and drag in the preview turns a 3D chart and leaves a flat one.
TEST_F(ChartInDesigner, DraggingInThePreviewTurnsOnlyA3DChart) {
  for (bool threeD : {true, false}) {
    SCOPED_TRACE(threeD ? "3D" : "2D");
    TrptChartView chart(nullptr);
    chart.SetBounds(0, 0, 300, 200);
    chart.Chart()->SetView3D(threeD);
    chart.AddSeries(csBar);
    const int rotation = chart.Chart()->View3DOptions()->Rotation();
    TrptInteractiveEventsParams params;
    params.EventSender = esPreview;
    EXPECT_EQ(chart.MouseDown(100, 100, mbLeft, TrptShiftState{}, params), threeD);
    chart.MouseMove(150, 100, TrptShiftState{}, params);
    EXPECT_EQ(chart.Chart()->View3DOptions()->Rotation() != rotation, threeD);
    EXPECT_EQ(chart.Chart()->View3DOptions()->Orthogonal(), !threeD);
  }
}

// A chart processed at the report's end is not filled before its values
// come back from the dictionary.
TEST_F(ChartInDesigner, APostProcessedChartWaitsForItsValues) {
  TrptChartView chart(nullptr);
  chart.SetBounds(0, 0, 300, 200);
  chart.AddSeries(csLine);
  TrptSeriesItem* item = chart.SeriesData()->GetSeries(0);
  item->SetDataType(dtFixedData);
  item->SetSource(1, QStringLiteral("a;b"));
  item->SetSource(2, QStringLiteral("3;4"));
  chart.Processing()->SetProcessAt(paReportFinished);
  chart.GetData();
  testing::DrawnView(chart);
  EXPECT_EQ(chart.Series(0)->Count(), 0);
  TrptMacrosItem macros;
  macros.AddObject(QStringLiteral("a;b"), rptValueFinal);
  macros.AddObject(QStringLiteral("3;4"), rptValueFinal);
  for (int k = 1; k <= 2; ++k) item->SetValues(k, QString::number(k - 1));
  for (int k = 3; k <= 6; ++k) item->SetValues(k, String());
  chart.LoadContentFromDictionary(nullptr, &macros);
  testing::DrawnView(chart);
  EXPECT_EQ(chart.Series(0)->Count(), 2);
}

}  // namespace
}  // namespace rpt
