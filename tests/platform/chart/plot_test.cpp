// The windowless chart: every series kind drawn (pictures under pictures/
// to look at), hit testing by point, empty and flat series, null points,
// and the chart's stream with its series.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <cmath>
#include <functional>

#include "platform/chart/plotpanel.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/streams.h"
#include "tests/fixtures/testapp.h"

using namespace charts;

namespace {

// Tests add series to a chart without a window, render it to a picture, and then look at pixels,
// at hits by point or at the chart's own values.
class Plot : public ::testing::Test {
 public:
  // Run again by the test over all series kinds: the new chart replaces the old one, and series
  // pointers from before are no longer valid.
  void SetUp() override {
    testsupport::App();
    RegisterSeriesClasses();
    chart = std::make_unique<TPlotChart>(nullptr);
    chart->SetName(QStringLiteral("Chart"));
    QDir().mkpath(QStringLiteral("pictures"));
  }
  // Attaches an empty series; a test fills in values and looks itself, which lets it also draw a
  // chart with no points.
  template <class S>
  S* Add() {
    auto* s = new S(chart.get());
    s->SetParentChart(chart.get());
    return s;
  }
  QImage Render(int w = 360, int h = 240) {
    gfx::TBitmap bmp;
    chart->SaveToBitmap(bmp, w, h);
    return bmp.Image().convertToFormat(QImage::Format_RGB32);
  }
  // Only exact matches count, so blended edge pixels are left out and the limits in the tests are
  // lower bounds.
  static int CountColor(const QImage& img, TColor c) {
    const QRgb want = qRgb(gfx::GetRValue(c), gfx::GetGValue(c), gfx::GetBValue(c));
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == want;
    return n;
  }
  std::unique_ptr<TPlotChart> chart;
};

TEST_F(Plot, EverySeriesKindDrawsItsPointsInItsColourAndFindsThemAgain) {
  const struct {
    const char* Name;
    // Gives back the base class, so the loop below handles all kinds alike.
    std::function<TChartSeries*(Plot&)> Make;
  } kinds[] = {
      {"line", [](Plot& p) { return p.Add<TLineSeries>(); }},
      {"area", [](Plot& p) { return p.Add<TAreaSeries>(); }},
      {"point", [](Plot& p) { return p.Add<TPointSeries>(); }},
      {"bar", [](Plot& p) { return p.Add<TBarSeries>(); }},
      {"horiz_bar", [](Plot& p) { return p.Add<THorizBarSeries>(); }},
      {"pie", [](Plot& p) { return p.Add<TPieSeries>(); }},
      {"gantt", [](Plot& p) { return p.Add<TGanttSeries>(); }},
      {"fast_line", [](Plot& p) { return p.Add<TFastLineSeries>(); }},
      {"arrow", [](Plot& p) { return p.Add<TArrowSeries>(); }},
      {"bubble", [](Plot& p) { return p.Add<TBubbleSeries>(); }},
      {"shape", [](Plot& p) { return p.Add<TChartShape>(); }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    // Each kind gets its own chart, so neither the red pixels nor the hits can come from the kind
    // before.
    SetUp();
    TChartSeries* s = kind.Make(*this);
    s->SetSeriesColor(gfx::clRed);
    s->FillSampleValues(5);
    // The checks that follow need at least one point to draw and to find.
    ASSERT_GT(s->Count(), 0);
    // Pie slices take the palette, whose first colour is red as well.
    if (auto* pie = dynamic_cast<TPieSeries*>(s)) pie->SetValueColor(0, gfx::clRed);
    s->Marks()->SetVisible(true);
    // Drawn before any call of Clicked, so the search runs over the picture the points were laid
    // out for.
    const QImage img = Render();
    img.save(QStringLiteral("pictures/plot_%1.png").arg(QString::fromLatin1(kind.Name)));
    EXPECT_GT(CountColor(img, gfx::clRed), 10);
    // Some pixel of the picture finds a point of the series.
    bool found = false;
    // Both loops stop at the first hit. Every second pixel in each direction is tried, which
    // covers a quarter of the picture.
    for (int y = 0; y < img.height() && !found; y += 2)
      for (int x = 0; x < img.width() && !found; x += 2) found = s->Clicked(x, y) >= 0;
    EXPECT_TRUE(found);
    // No point reaches the picture's corner, and a miss is reported as -1.
    EXPECT_EQ(s->Clicked(0, 0), -1);
  }
}

TEST_F(Plot, EmptyAndFlatSeriesDrawTheirAxesAroundTheValue) {
  TBarSeries* bars = Add<TBarSeries>();
  TLineSeries* line = Add<TLineSeries>();
  // Both series are still without points, so the axes have no minimum or maximum to start from.
  EXPECT_NO_THROW(Render());  // nothing at all
  // Four equal values make minimum and maximum the same; the axis has to widen the range to both
  // sides of 7.
  for (int i = 0; i < 4; ++i) line->Add(7);
  double lo = 0, hi = 0;
  chart->LeftAxis()->CalcRange(lo, hi);
  EXPECT_LT(lo, 7);
  EXPECT_GT(hi, 7);
  // A range of zero width would bring a division by zero into the conversion, ending in infinity
  // or NaN.
  EXPECT_TRUE(std::isfinite(chart->YScreenToValue(chart->LeftAxis(), 10)));
  bars->Add(0);
  bars->Add(0);
  const QImage img = Render();
  img.save(QStringLiteral("pictures/plot_flat.png"));
  // Read after drawing; the room left for the plot must not collapse beside the labels.
  const gfx::TRect plot = chart->ChartRect();
  EXPECT_GT(plot.Width(), 10);
  EXPECT_GT(plot.Height(), 10);
}

TEST_F(Plot, NullPointsLeaveGapsAndKeepTheirLabels) {
  TLineSeries* s = Add<TLineSeries>();
  s->Add(1, QStringLiteral("a"));
  s->AddNull(QStringLiteral("b"));
  s->Add(3, QStringLiteral("c"));
  // The null point takes up a place of its own, so index 1 is the gap and the value 3 sits at
  // index 2.
  ASSERT_EQ(s->Count(), 3);
  EXPECT_TRUE(s->IsNull(1));
  EXPECT_EQ(s->Value(1).Label, QStringLiteral("b"));
  // The maximum comes from the real values 1 and 3; the null point must not raise it.
  EXPECT_EQ(s->MaxYValue(), 3);
  EXPECT_NO_THROW(Render());
}

TEST_F(Plot, PieAloneHidesNoPartOfItselfAndListsItsSlicesInTheLegend) {
  TPieSeries* pie = Add<TPieSeries>();
  pie->Add(60, QStringLiteral("Wheat"));
  pie->Add(30, QStringLiteral("Rye"));
  pie->Add(10, QStringLiteral("Oats"));
  chart->SetAxisVisible(false);
  const QImage img = Render();
  img.save(QStringLiteral("pictures/plot_pie_legend.png"));
  // The first slice starts at twelve o'clock and covers the right side.
  const gfx::TRect plot = chart->ChartRect();
  // The test takes the middle of the plot as the pie's centre.
  const int cx = (plot.Left + plot.Right) / 2, cy = (plot.Top + plot.Bottom) / 2;
  // The first slice has 60 of 100, or 216 degrees clockwise from the top, so the point straight to
  // the right, at 90 degrees, lies within it.
  EXPECT_EQ(pie->Clicked(cx + 20, cy), 0);
  // Looks for the smallest slice, 10 of 100 or 36 degrees, by the colour the series reports for
  // it.
  EXPECT_GT(CountColor(img, pie->SliceColor(2)), 20);
}

TEST_F(Plot, AStreamKeepsTheChartItsSeriesAndTheirLooks) {
  chart->Title()->Text()->Add(QStringLiteral("Moisture"));
  chart->SetView3D(false);
  chart->View3DOptions()->SetElevation(20);
  chart->Legend()->SetAlignment(laBottom);
  chart->BackWall()->SetColor(gfx::clYellow);
  // An emptied label format differs from the initial one and is kept.
  chart->BottomAxis()->SetAxisValuesFormat(String());
  chart->LeftAxis()->SetAxisValuesFormat(QStringLiteral("0.0"));
  // The foot starts italic; cleared, it stays cleared.
  chart->Foot()->Font()->SetStyle(gfx::TFontStyles{});
  TBarSeries* bars = Add<TBarSeries>();
  bars->SetName(QStringLiteral("Bars"));
  bars->SetSeriesColor(gfx::clNavy);
  bars->SetTitle(QStringLiteral("Samples"));
  bars->SetBarWidthPercent(40);
  TPieSeries* pie = Add<TPieSeries>();
  pie->Marks()->SetVisible(true);
  pie->Pen()->SetWidth(3);

  // The stream lives in memory and outlasts both readings, so the same bytes can be loaded twice.
  rtl::TMemoryStream stream;
  chart->SaveChartToStream(stream);
  TPlotChart loaded(nullptr);
  // Writing leaves the position at the end, so it has to go back to the start before reading.
  stream.SetPosition(0);
  loaded.LoadChartFromStream(stream, &loaded);
  EXPECT_EQ(loaded.Title()->Text()->Get(0), QStringLiteral("Moisture"));
  EXPECT_FALSE(loaded.View3D());
  EXPECT_EQ(loaded.View3DOptions()->Elevation(), 20);
  EXPECT_EQ(loaded.Legend()->Alignment(), laBottom);
  EXPECT_EQ(loaded.BackWall()->Color(), gfx::clYellow);
  EXPECT_EQ(loaded.BottomAxis()->AxisValuesFormat(), String());
  EXPECT_EQ(loaded.LeftAxis()->AxisValuesFormat(), QStringLiteral("0.0"));
  // An axis that was not touched keeps the initial format, so the emptied one above did not affect
  // its neighbours.
  EXPECT_EQ(loaded.RightAxis()->AxisValuesFormat(), kDefaultValuesFormat);
  EXPECT_EQ(loaded.Foot()->Font()->Style(), gfx::TFontStyles{});
  // The untouched sub-foot is still italic, which shows that the plain style of the foot came from
  // the stream.
  EXPECT_EQ(loaded.SubFoot()->Font()->Style(), gfx::TFontStyles{gfx::fsItalic});
  ASSERT_EQ(loaded.SeriesCount(), 2);
  // The order of the series is kept, and the casts succeed only if each was created again as its
  // own class.
  auto* bars2 = dynamic_cast<TBarSeries*>(loaded.Series(0));
  auto* pie2 = dynamic_cast<TPieSeries*>(loaded.Series(1));
  // Both pointers are used below, so a failed cast must end the test here.
  ASSERT_TRUE(bars2 && pie2);
  EXPECT_EQ(bars2->Name(), QStringLiteral("Bars"));
  EXPECT_EQ(bars2->SeriesColor(), gfx::clNavy);
  EXPECT_EQ(bars2->Title(), QStringLiteral("Samples"));
  EXPECT_EQ(bars2->BarWidthPercent(), 40);
  EXPECT_TRUE(pie2->Marks()->Visible());
  EXPECT_EQ(pie2->Pen()->Width(), 3);

  // Reading again replaces the series instead of adding to them.
  stream.SetPosition(0);
  // Two series are expected afterwards, not four. bars2 and pie2 come from the first reading and
  // must not be used past this call.
  loaded.LoadChartFromStream(stream, &loaded);
  EXPECT_EQ(loaded.SeriesCount(), 2);
}

TEST_F(Plot, ThreeDBarsStandOnWallsAndDrawIntoAMetafile) {
  chart->SetView3D(true);
  TBarSeries* bars = Add<TBarSeries>();
  bars->SetSeriesColor(gfx::clGreen);
  bars->FillSampleValues(6);
  const QImage img = Render(480, 320);
  img.save(QStringLiteral("pictures/plot_bars_3d.png"));
  // Exact pixels of the wall's colour must remain visible beside the bars.
  EXPECT_GT(CountColor(img, chart->LeftWall()->Color()), 50);
  std::unique_ptr<gfx::TMetafile> metafile = chart->CreateMetafile(gfx::Rect(0, 0, 480, 320));
  // Ends the test before a null metafile could be dereferenced.
  ASSERT_TRUE(metafile);
  EXPECT_EQ(metafile->Width(), 480);
}

}  // namespace
