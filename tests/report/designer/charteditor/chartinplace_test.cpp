// The chart object's in-place editors on the real report objects: the
// series clipboard (copy, paste into another chart, refusal of texts that
// hold no series, nothing created then), the switches that show and hide
// series, the 2D/3D button; and a user's way through: a line series fed
// from the dataset's DANE2 drawn by the prepared report, copied into a
// second chart, both kept by the saved template.
#include "report/designer/charteditor/chartinplace.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <functional>
#include <iterator>

#include "platform/chart/plotpanel.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/clipboard.h"
#include "report/designer/charteditor/chartregistration.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/model/databand.h"
#include "report/model/dbdataset.h"
#include "report/objects/chartview.h"
#include "report/widgets/switchbuttons.h"
#include "tests/report/designer/charteditor/charteditorfixture.h"

namespace rpt {
namespace {

using chartedtest::ChartFixture;
using charts::TChartSeries;

String S(const char* text) { return QString::fromUtf8(text); }

class ChartInPlace : public ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
    rptRegisterChartEditors();
  }

  // A bar series with its own colour, title and binding.
  TChartSeries* Bars(TrptChartView* chart) {
    TChartSeries* bars = chart->AddSeries(csBar);
    bars->SetName(S("Bars"));
    bars->SetSeriesColor(gfx::clTeal);
    bars->SetTitle(S("Grain"));
    TrptSeriesItem* item = chart->SeriesData()->GetSeries(chart->SeriesData()->Count() - 1);
    item->SetDataType(dtBandData);
    item->SetDataBand(band);
    item->SetSource(1, S("Wyniki.\"NAZWA_LONG\""));
    item->SetSource(2, S("Wyniki.\"DANE1\""));
    item->SetSortOrder(soDescending);
    item->SetTopN(2);
    item->SetTopNCaption(S("Others"));
    item->SetXType(xtNumber);
    return bars;
  }
  // A line series fed from the dataset's DANE2.
  TChartSeries* Temperatures(TrptChartView* chart) {
    TChartSeries* line = chart->AddSeries(csLine);
    line->SetName(S("Temperature"));
    line->SetSeriesColor(gfx::clBlue);
    TrptSeriesItem* item = chart->SeriesData()->GetSeries(chart->SeriesData()->Count() - 1);
    item->SetDataType(dtDBData);
    item->SetDataSet(Wyniki());
    item->SetSource(1, S("Wyniki.\"NAZWA_LONG\""));
    item->SetSource(2, S("Wyniki.\"DANE2\""));
    return line;
  }

  // The designer's copy of a chart with `picked` chosen by a click on it.
  void Copy(TrptChartView* chart, rtl::TObject* picked) {
    TrptSelectedObjectsList selection;
    selection.Add(chart);
    selection.ClearInspectorList();
    selection.Add(picked);
    TrptInteractiveEventsParams params;
    params.SelectionList = &selection;
    copyPaste.CopyContent(chart, params, nullptr, cptDefault);
  }
  TrptInteractiveEventsParams Paste(TrptChartView* chart) {
    TrptInteractiveEventsParams params;
    copyPaste.PasteContent(chart, params, nullptr, cptDefault);
    return params;
  }
  bool PasteAvailable(TrptChartView* chart) {
    TrptInteractiveEventsParams params;
    return copyPaste.IsPasteAvailable(chart, params, cptDefault);
  }

  TrptInPlaceChartCopyPasteEditor copyPaste{TrptChartView::StaticClass(), nullptr};
};

// A bar series copied from one chart and pasted into the other: the same
// kind, colours and title, and a series item with the same binding.
TEST_F(ChartInPlace, ASeriesCopiedIntoAnotherChartKeepsItsLookAndBinding) {
  TChartSeries* bars = Bars(chart1);
  Copy(chart1, bars);
  const String text = ui::Clipboard()->AsText();
  EXPECT_TRUE(text.startsWith(S("#VU6 clipboard#chart#<Chart>"))) << text.toStdString();
  EXPECT_TRUE(text.contains(S("<TBarSeries "))) << text.toStdString();
  ASSERT_TRUE(PasteAvailable(chart2));

  const TrptInteractiveEventsParams result = Paste(chart2);
  EXPECT_TRUE(result.Modified);
  EXPECT_TRUE(result.Refresh);
  ASSERT_EQ(chart2->SeriesCount(), 1);
  ASSERT_EQ(chart2->SeriesData()->Count(), 1);
  TChartSeries* copy = chart2->Series(0);
  EXPECT_TRUE(dynamic_cast<charts::TBarSeries*>(copy));
  EXPECT_FALSE(copy->Name().isEmpty());
  EXPECT_EQ(copy->SeriesColor(), gfx::clTeal);
  EXPECT_EQ(copy->Title(), S("Grain"));
  EXPECT_EQ(copy->Chart(), chart2->Chart());
  TrptSeriesItem* item = chart2->SeriesData()->GetSeries(0);
  EXPECT_EQ(item->DataType(), dtBandData);
  EXPECT_EQ(item->DataBand(), band);
  EXPECT_EQ(item->Source(2), S("Wyniki.\"DANE1\""));
  EXPECT_EQ(item->SortOrder(), soDescending);
  EXPECT_EQ(item->TopN(), 2);
  EXPECT_EQ(item->TopNCaption(), S("Others"));
  EXPECT_EQ(item->XType(), xtNumber);

  // Pasted into its own chart again it takes a name of its own.
  Paste(chart1);
  ASSERT_EQ(chart1->SeriesCount(), 2);
  EXPECT_NE(chart1->Series(1)->Name(), chart1->Series(0)->Name());
  EXPECT_EQ(chart1->Series(1)->SeriesColor(), gfx::clTeal);
}

// A click on the chart's area picks the chart itself: nothing is copied.
TEST_F(ChartInPlace, NothingIsCopiedWithoutAPickedSeries) {
  Bars(chart1);
  ui::Clipboard()->SetAsText(S("left alone"));
  Copy(chart1, chart1->Chart());
  EXPECT_EQ(ui::Clipboard()->AsText(), S("left alone"));
  EXPECT_FALSE(PasteAvailable(chart2));
}

// What is offered for pasting: the prefix, exactly, at the start.
TEST_F(ChartInPlace, PasteIsOfferedOnlyForTheSeriesPrefix) {
  const struct {
    const char* Name;
    const char* Text;
    bool Offered;
  } rows[] = {
      {"series_text", "#VU6 clipboard#chart#<Chart/>", true},
      {"prefix_alone", "#VU6 clipboard#chart#", true},
      {"shorter_than_the_prefix", "#VU6 clipboard#char", false},
      {"other_case", "#vu6 clipboard#chart#<Chart/>", false},
      {"designer_objects", "#RE3 clipboard#<Chart/>", false},
      {"plain_text", "Chart", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    ui::Clipboard()->SetAsText(S(row.Text));
    EXPECT_EQ(PasteAvailable(chart2), row.Offered);
  }
}

// Texts that hold no series are refused with an error and create nothing:
// no series, no series item, no component of any other class.
TEST_F(ChartInPlace, TextsHoldingNoSeriesAreRefusedAndCreateNothing) {
  const struct {
    const char* Name;
    const char* Text;
    const char* Error;  // part of the message; nullptr: no error
  } rows[] = {
      {"a_report_object_is_not_a_series",
       "#VU6 clipboard#chart#<Chart><TrptMemoView Name=\"Intruder\" Text=\"x\"/>"
       "<TrptSeriesItem/></Chart>",
       "is not a chart series"},
      {"a_chart_is_not_a_series",
       "#VU6 clipboard#chart#<Chart><TPlotChart Name=\"Intruder\"/><TrptSeriesItem/></Chart>",
       "is not a chart series"},
      {"the_abstract_series_base",
       "#VU6 clipboard#chart#<Chart><TChartSeries Name=\"Intruder\"/><TrptSeriesItem/></Chart>",
       "TChartSeries"},
      {"an_unknown_class", "#VU6 clipboard#chart#<Chart><TNoSuchSeries/><TrptSeriesItem/></Chart>",
       "TNoSuchSeries"},
      {"a_chart_without_children", "#VU6 clipboard#chart#<Chart></Chart>", "Invalid file format"},
      {"not_well_formed", "#VU6 clipboard#chart#<Chart><TBarSeries", "Invalid file format"},
      {"another_root_changes_nothing", "#VU6 clipboard#chart#<Page><TBarSeries/></Page>", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    ui::Clipboard()->SetAsText(S(row.Text));
    const int components = chart2->Chart()->ComponentCount();
    TrptInteractiveEventsParams result;
    if (row.Error) {
      try {
        result = Paste(chart2);
        ADD_FAILURE() << "pasted";
      } catch (const rtl::Exception& e) {
        EXPECT_TRUE(e.Message().contains(S(row.Error))) << e.Message().toStdString();
      }
    } else {
      result = Paste(chart2);
      EXPECT_TRUE(result.Modified);
    }
    EXPECT_EQ(chart2->SeriesCount(), 0);
    EXPECT_EQ(chart2->SeriesData()->Count(), 0);
    EXPECT_EQ(chart2->Chart()->ComponentCount(), components);
    EXPECT_EQ(report->FindObject(S("Intruder")), nullptr);
  }
}

// A series named with a name that is no identifier takes a new one, as it
// does when its name is taken: the series and its binding are pasted, and
// the template keeps them.
TEST_F(ChartInPlace, ASeriesNameThatIsNoIdentifierIsTakenAsNoName) {
  Bars(chart2);
  const char* const names[] = {"Name=\" \"", "Name=\"2nd\"", "Name=\"Bars-2\"", "Name=\"\"", ""};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ui::Clipboard()->SetAsText(S("#VU6 clipboard#chart#<Chart><TBarSeries %1 Title=\"Pasted\"/>"
                                 "<TrptSeriesItem Source2=\"Wyniki.&quot;DANE1&quot;\"/></Chart>")
                                   .arg(S(name)));
    const int before = chart2->SeriesCount();
    Paste(chart2);
    ASSERT_EQ(chart2->SeriesCount(), before + 1);
    ASSERT_EQ(chart2->SeriesData()->Count(), before + 1);
    TChartSeries* pasted = chart2->Series(before);
    EXPECT_TRUE(rtl::IsValidIdent(pasted->Name())) << pasted->Name().toStdString();
    EXPECT_EQ(pasted->Title(), S("Pasted"));
    EXPECT_EQ(chart2->SeriesData()->GetSeries(before)->Source(2), S("Wyniki.\"DANE1\""));
    for (int i = 0; i < before; ++i) EXPECT_NE(chart2->Series(i)->Name(), pasted->Name());
  }
  // A name cut short at the text's end: the lookup of the name finds none,
  // the reader of the other properties takes what is left of it.
  ui::Clipboard()->SetAsText(S("#VU6 clipboard#chart#<Chart><TBarSeries Name=umber\"/></Chart>"));
  Paste(chart2);
  ASSERT_EQ(chart2->SeriesCount(), 2 + int(std::size(names)));
  EXPECT_TRUE(rtl::IsValidIdent(chart2->Series(chart2->SeriesCount() - 1)->Name()))
      << chart2->Series(chart2->SeriesCount() - 1)->Name().toStdString();
  std::unique_ptr<TrptReport> loaded = SavedAndReadBack(S("named.re3"));
  auto* kept = dynamic_cast<TrptChartView*>(loaded->FindObject(S("Chart2")));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->SeriesCount(), 2 + int(std::size(names)));
}

// The switches show and hide the series; the corner button switches the
// chart between 2D and 3D, which the template keeps
// (pictures/chartinplace_switches.png to look at).
TEST_F(ChartInPlace, SwitchesShowAndHideSeriesAndTheCornerButtonSwitches3D) {
  Bars(chart1);
  Temperatures(chart1);
  chart1->Chart()->SetView3D(false);
  TrptInPlaceChartEditor editor(TrptChartView::StaticClass(), nullptr);
  editor.SetComponent(chart1);
  editor.SetOffset(0, 0, 1);
  TrptInteractiveEventsParams params;
  params.EventSender = esDesigner;
  editor.InitializeUI(params);
  EXPECT_TRUE(params.Refresh);
  EXPECT_TRUE(editor.ButtonShown());
  EXPECT_FALSE(editor.Mode3D());
  TrptSwitchButtonsPanel* panel = editor.ButtonsPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->Count(), 2);
  EXPECT_EQ(panel->Caption(0), S("Bars"));
  EXPECT_EQ(panel->Caption(1), S("Temperature"));

  // The chart drawn with its editor over it.
  gfx::TBitmap bitmap;
  bitmap.SetSize(380, 280);
  bitmap.Canvas()->Brush()->SetColor(gfx::clWhite);
  bitmap.Canvas()->FillRect(gfx::TRect{0, 0, 380, 280});
  chart1->Draw(bitmap.Canvas(), 1, 1, 0, 0);
  const TrptRect rect{chart1->AbsLeft(), chart1->AbsTop(), chart1->AbsLeft() + chart1->Width(),
                      chart1->AbsTop() + chart1->Height()};
  editor.DrawCustomEditor(bitmap.Canvas(), rect);
  bitmap.Image().save(S("pictures/chartinplace_switches.png"));

  // A release on the second series' switch hides that series only.
  const int panelLeft =
      int(chart1->AbsLeft() + chart1->Width()) - panel->CalcWidth() - editor.Position().X;
  const int panelTop = int(chart1->AbsTop()) + editor.Position().Y;
  int sx = -1, sy = -1;
  for (int y = 0; y < panel->CalcHeight() && sx < 0; ++y)
    for (int x = 0; x < panel->CalcWidth() && sx < 0; ++x)
      if (TrptSwithcButton* b = panel->IsButtonClicked(x, y); b && b->Tag() == 1) {
        sx = x;
        sy = y;
      }
  ASSERT_GE(sx, 0);
  EXPECT_TRUE(editor.DoMouseDown(panelLeft + sx, panelTop + sy, mbLeft, {}, params));
  editor.DoMouseUp(panelLeft + sx, panelTop + sy, mbLeft, {}, params);
  EXPECT_TRUE(chart1->Series(0)->Active());
  EXPECT_FALSE(chart1->Series(1)->Active());

  // The corner button: 3D on, and off again.
  const int right = int(chart1->AbsLeft() + chart1->Width());
  const int top = int(chart1->AbsTop());
  for (bool expected : {true, false}) {
    SCOPED_TRACE(expected);
    editor.DoMouseDown(right - 8, top + 10, mbLeft, {}, params);
    params.Refresh = false;
    EXPECT_FALSE(editor.DoMouseUp(right - 8, top + 10, mbLeft, {}, params));
    EXPECT_TRUE(params.Refresh);
    EXPECT_EQ(editor.Mode3D(), expected);
    EXPECT_EQ(chart1->Chart()->View3D(), expected);
  }
  // A release elsewhere leaves the state; a release without a press does
  // nothing at all.
  editor.DoMouseDown(right - 40, top + 100, mbLeft, {}, params);
  editor.DoMouseUp(right - 40, top + 100, mbLeft, {}, params);
  EXPECT_FALSE(chart1->Chart()->View3D());
  editor.DoMouseUp(right - 8, top + 10, mbLeft, {}, params);
  EXPECT_FALSE(chart1->Chart()->View3D());

  editor.DoMouseDown(right - 8, top + 10, mbLeft, {}, params);
  editor.DoMouseUp(right - 8, top + 10, mbLeft, {}, params);
  editor.FinalizeUI(params);
  EXPECT_FALSE(editor.ButtonShown());
  std::unique_ptr<TrptReport> loaded = SavedAndReadBack(S("switched.re3"));
  auto* kept = dynamic_cast<TrptChartView*>(loaded->FindObject(S("Chart1")));
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->Chart()->View3D());
  EXPECT_FALSE(kept->Series(1)->Active());
}

// The user's way: a line series fed from DANE2 is drawn by the prepared
// report (pictures/chart_dane2_preview.png to look at); copied into the
// second chart, the saved template holds both.
TEST_F(ChartInPlace, ALineSeriesFromDane2IsDrawnCopiedAndKeptByTheTemplate) {
  TChartSeries* line = Temperatures(chart1);
  chart1->Chart()->SetView3D(false);
  ASSERT_TRUE(report->PrepareReport()) << report->Errors().Text().toStdString();
  TrptCustomPreviewPages* pages = report->PreviewPages();
  ASSERT_GE(pages->Count(), 1);
  gfx::TBitmap bitmap;
  bitmap.SetSize(760, 300);
  bitmap.Canvas()->Brush()->SetColor(gfx::clWhite);
  bitmap.Canvas()->FillRect(gfx::TRect{0, 0, 760, 300});
  pages->DrawPage(0, bitmap.Canvas(), 1, 1, 0, 0);
  const QImage image = bitmap.Image().convertToFormat(QImage::Format_RGB32);
  image.save(S("pictures/chart_dane2_preview.png"));
  // The line's pixels inside the first chart: its highest point is the
  // second result's 26 degrees, its lowest the third's 9.25.
  int topY = 1 << 30, topX = -1, bottomY = -1, bottomX = -1, blue = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < 360; ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.blue() < 200 || c.red() > 60 || c.green() > 60) continue;
      ++blue;
      if (y < topY) topY = y, topX = x;
      if (y > bottomY) bottomY = y, bottomX = x;
    }
  EXPECT_GT(blue, 100);
  EXPECT_LT(topX, bottomX);

  // The run works on the template's objects through a copy of it: the
  // charts are looked up again.
  chart1 = dynamic_cast<TrptChartView*>(report->FindObject(S("Chart1")));
  chart2 = dynamic_cast<TrptChartView*>(report->FindObject(S("Chart2")));
  ASSERT_TRUE(chart1 && chart2 && chart1->SeriesCount() == 1);
  line = chart1->Series(0);
  Copy(chart1, line);
  Paste(chart2);
  ASSERT_EQ(chart2->SeriesCount(), 1);
  std::unique_ptr<TrptReport> loaded = SavedAndReadBack(S("both.re3"));
  for (const char* name : {"Chart1", "Chart2"}) {
    SCOPED_TRACE(name);
    auto* chart = dynamic_cast<TrptChartView*>(loaded->FindObject(S(name)));
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->SeriesCount(), 1);
    EXPECT_TRUE(dynamic_cast<charts::TLineSeries*>(chart->Series(0)));
    EXPECT_EQ(chart->Series(0)->SeriesColor(), gfx::clBlue);
    ASSERT_EQ(chart->SeriesData()->Count(), 1);
    TrptSeriesItem* item = chart->SeriesData()->GetSeries(0);
    EXPECT_EQ(item->DataType(), dtDBData);
    EXPECT_EQ(item->DataSet(), Wyniki());
    EXPECT_EQ(item->Source(2), S("Wyniki.\"DANE2\""));
  }
}

}  // namespace
}  // namespace rpt
