// The chart component: series storage, axis ranges, zoom, conversions,
// real drawing into bitmaps, a chart loaded from a window description, and
// zooming, undoing and scrolling with the mouse on the offscreen widget.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <memory>

#include "platform/chartwindow/chart.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/formloader.h"
#include "platform/ui/forms.h"
#include "tests/fixtures/testapp.h"

using namespace charts;

namespace {

// Gives each test a new chart. Owner owns the chart and the series added to it and frees them at
// the end, so the raw pointers in the tests need no delete.
class Chart : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::App();
    RegisterChartClasses();
    RegisterChartClasses();  // twice is harmless
    Owner = std::make_unique<rtl::TComponent>(nullptr);
    C = new TChart(Owner.get());
    C->SetName(QStringLiteral("Chart1"));
  }
  TLineSeries* AddSeries(const char* name, TVertAxis axis = aLeftAxis) {
    // The series belongs to Owner and not to the chart. It can therefore outlive the chart, which
    // the first test relies on.
    auto* s = new TLineSeries(Owner.get());
    s->SetName(QString::fromLatin1(name));
    s->SetVertAxis(axis);
    s->SetParentChart(C);
    return s;
  }
  // Draws the chart into a bitmap of the given size and returns its pixels.
  QImage Render(int w = 500, int h = 300) {
    // Drawing also works out the plot rectangle for this size. Tests that ask for ChartRect or
    // convert positions call this first. The copy is needed because the bitmap goes away on
    // return.
    gfx::TBitmap bmp;
    C->SaveToBitmap(bmp, w, h);
    return bmp.Image().copy();
  }
  std::unique_ptr<rtl::TComponent> Owner;
  TChart* C = nullptr;
};

// The tolerance grows with the expected value but never falls below 1e-9, so a comparison with 0
// still works. For 200 it is 2e-7.
bool Near(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b)); }

// Turns a chart colour into the form that QImage::pixel returns, so the two can be compared
// directly.
QRgb Rgb(TColor c) { return qRgb(gfx::GetRValue(c), gfx::GetGValue(c), gfx::GetBValue(c)); }

TEST_F(Chart, SeriesKeepsItsPointsInXOrderAndKnowsItsRange) {
  TLineSeries* s = AddSeries("S");
  // An empty series reports 0 for its limits instead of failing.
  EXPECT_EQ(s->MinXValue(), 0);
  EXPECT_EQ(s->MaxYValue(), 0);
  // AddXY returns the place the point took. X = 1 goes in front of 5 and gets 0, the second 5 goes
  // behind the first and gets 2, and 3 moves both of them up by one.
  EXPECT_EQ(s->AddXY(5, 50), 0);
  EXPECT_EQ(s->AddXY(1, -10), 0);
  EXPECT_EQ(s->AddXY(5, 70, QStringLiteral("second five")), 2);  // after the equal X
  EXPECT_EQ(s->AddXY(3, 30), 1);
  EXPECT_EQ(s->AddXY(9, 20), 4);
  ASSERT_EQ(s->Count(), 5);
  const double xs[] = {1, 3, 5, 5, 9}, ys[] = {-10, 30, 50, 70, 20};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s->XValue(i), xs[i]) << i;
    EXPECT_EQ(s->YValue(i), ys[i]) << i;
  }
  EXPECT_EQ(s->MinXValue(), 1);
  EXPECT_EQ(s->MaxXValue(), 9);
  EXPECT_EQ(s->MinYValue(), -10);
  EXPECT_EQ(s->MaxYValue(), 70);
  // Five points have the indices 0 to 4, so index 5 is already out of range.
  EXPECT_THROW(s->XValue(5), rtl::Exception);
  // A gap (no Y) is kept but counts for nothing; no X is refused.
  EXPECT_EQ(s->AddXY(10, std::nan("")), 5);
  EXPECT_EQ(s->MaxYValue(), 70);
  EXPECT_EQ(s->MinYValue(), -10);
  // Without an X the point has no place in the order. The count of 6 below shows that nothing was
  // added: five points and the gap.
  EXPECT_THROW(s->AddXY(std::nan(""), 1), rtl::EInvalidOperation);
  EXPECT_EQ(s->Count(), 6);
  Render();  // draws across the gap
  s->Clear();
  EXPECT_EQ(s->Count(), 0);

  // The chart and its series let go of each other when either is freed.
  TLineSeries* t = AddSeries("T");
  EXPECT_EQ(C->SeriesCount(), 2);
  // Without a title the legend shows the component's name.
  EXPECT_EQ(s->LegendText(), QStringLiteral("S"));
  s->SetTitle(QStringLiteral("Temperature"));
  EXPECT_EQ(s->LegendText(), QStringLiteral("Temperature"));
  delete s;
  ASSERT_EQ(C->SeriesCount(), 1);
  EXPECT_EQ(C->Series(0), t);
  t->SetParentChart(nullptr);
  EXPECT_EQ(C->SeriesCount(), 0);
  t->SetParentChart(C);
  // The chart is deleted while a series is still attached. The series stays alive with its owner
  // and must no longer point to the chart.
  delete C;
  // The fixture's pointer is cleared because the chart it pointed to is gone.
  C = nullptr;
  EXPECT_EQ(t->ParentChart(), nullptr);
}

TEST_F(Chart, AutomaticRangesFollowTheDataOfEachAxis) {
  double lo = 0, hi = 0;
  // No data: the stored range; equal ends widened.
  C->LeftAxis()->SetMinimum(3);
  // With no series yet there is no data to follow, so the stored 3 and 7 are used although the
  // axis is automatic.
  C->LeftAxis()->SetMaximum(7);
  C->LeftAxis()->CalcRange(lo, hi);
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 7);

  TLineSeries* temp = AddSeries("Temp");
  TLineSeries* moist = AddSeries("Moist", aRightAxis);
  // One value has no extent, so the range is opened by 1 on either side: 20 gives 19 to 21.
  temp->AddXY(10, 20);  // a single point
  C->LeftAxis()->CalcRange(lo, hi);
  EXPECT_EQ(lo, 19);
  EXPECT_EQ(hi, 21);
  // On a date axis one unit is a day, and a single point is opened by half a day each way: 10
  // gives 9.5 to 10.5.
  temp->SetXValuesDateTime(true);
  moist->SetXValuesDateTime(true);
  EXPECT_TRUE(C->BottomAxis()->IsDateTime());
  C->BottomAxis()->CalcRange(lo, hi);
  EXPECT_EQ(lo, 9.5);
  EXPECT_EQ(hi, 10.5);

  temp->AddXY(12, 25);
  temp->AddXY(11, 18);
  moist->AddXY(8, 14);
  moist->AddXY(13, 16);
  // The left axis sees 20, 25 and 18, so the lowest value is not the first one added.
  C->LeftAxis()->CalcRange(lo, hi);
  EXPECT_EQ(lo, 18);
  EXPECT_EQ(hi, 25);
  C->RightAxis()->CalcRange(lo, hi);  // only the series on the right axis
  EXPECT_EQ(lo, 14);
  EXPECT_EQ(hi, 16);
  C->BottomAxis()->CalcRange(lo, hi);  // X of every series
  EXPECT_EQ(lo, 8);
  EXPECT_EQ(hi, 13);

  // A hidden series counts for nothing.
  moist->SetVisible(false);
  C->BottomAxis()->CalcRange(lo, hi);
  EXPECT_EQ(lo, 10);
  moist->SetVisible(true);

  // An end follows the data while both the axis and that end are
  // automatic: a stored minimum counts once its end is manual, and the
  // whole axis switches both ends.
  C->LeftAxis()->SetMinimum(0);
  C->LeftAxis()->CalcRange(lo, hi);
  EXPECT_EQ(lo, 18);
  EXPECT_EQ(hi, 25);
  // Now the minimum stored above counts, while the upper end still follows the data up to 25.
  C->LeftAxis()->SetAutomaticMinimum(false);
  C->LeftAxis()->CalcRange(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 25);
  C->LeftAxis()->SetAutomatic(false);
  EXPECT_FALSE(C->LeftAxis()->AutomaticMaximum());
  C->LeftAxis()->SetMaximum(40);
  C->LeftAxis()->CalcRange(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 40);
  C->LeftAxis()->SetAutomatic(true);
  EXPECT_TRUE(C->LeftAxis()->AutomaticMinimum());
  C->LeftAxis()->CalcRange(lo, hi);
  EXPECT_EQ(lo, 18);

  // AdjustMaxMin stores the data range and leaves the flags alone.
  C->RightAxis()->AdjustMaxMin();
  EXPECT_EQ(C->RightAxis()->Minimum(), 14);
  EXPECT_EQ(C->RightAxis()->Maximum(), 16);
  EXPECT_TRUE(C->RightAxis()->Automatic());
  // The ends may be given in either order and are sorted to 10 and 30. Setting them makes the axis
  // manual, which AdjustMaxMin above did not do.
  C->RightAxis()->SetMinMax(30, 10);
  EXPECT_FALSE(C->RightAxis()->Automatic());
  EXPECT_FALSE(C->RightAxis()->AutomaticMinimum());
  C->RightAxis()->CalcRange(lo, hi);
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 30);
  // The other series still holds dates, yet one with plain numbers is enough to turn the axis back
  // to numbers.
  temp->SetXValuesDateTime(false);
  EXPECT_FALSE(C->BottomAxis()->IsDateTime());
}

// ZoomPercent divides the span of an axis by the percentage and keeps its centre. At 110 the X
// span of 110 becomes 110 / 1.1 = 100 around 55, so 5 to 105, and the left span of 220 becomes 200
// around 110, so 10 to 210.
TEST_F(Chart, ZoomPercentScalesEveryVisibleAxisAroundItsCentre) {
  TLineSeries* s = AddSeries("S");
  s->AddXY(0, 0);
  s->AddXY(110, 220);
  int zooms = 0, undos = 0;
  C->OnZoom = [&](rtl::TObject*) { ++zooms; };
  C->OnUndoZoom = [&](rtl::TObject*) { ++undos; };
  C->RightAxis()->SetVisible(false);
  C->ZoomPercent(110);
  EXPECT_EQ(zooms, 1);
  EXPECT_FALSE(C->BottomAxis()->Automatic());
  EXPECT_TRUE(Near(C->BottomAxis()->Maximum() - C->BottomAxis()->Minimum(), 100));
  EXPECT_TRUE(Near(C->BottomAxis()->Minimum(), 5));
  EXPECT_TRUE(Near(C->LeftAxis()->Maximum() - C->LeftAxis()->Minimum(), 200));
  EXPECT_TRUE(Near(C->LeftAxis()->Minimum(), 10));
  EXPECT_TRUE(C->RightAxis()->Automatic());  // hidden: untouched
  // The second zoom starts from the ranges left by the first: 100 / 0.5 = 200, still around 55. A
  // value below 100 therefore zooms out.
  C->ZoomPercent(50);
  EXPECT_TRUE(Near(C->BottomAxis()->Maximum() - C->BottomAxis()->Minimum(), 200));
  EXPECT_TRUE(Near((C->BottomAxis()->Maximum() + C->BottomAxis()->Minimum()) / 2, 55));
  // Undoing returns to the data ranges in one step, however many zooms came before.
  C->UndoZoom();
  EXPECT_EQ(undos, 1);
  double lo = 0, hi = 0;
  C->BottomAxis()->CalcRange(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 110);
  EXPECT_TRUE(C->LeftAxis()->Automatic());
}

TEST_F(Chart, ScreenAndValueConversionsAgreeWithTheDrawing) {
  TLineSeries* temp = AddSeries("Temp");
  TLineSeries* moist = AddSeries("Moist", aRightAxis);
  temp->AddXY(0, 0);
  temp->AddXY(100, 40);
  moist->AddXY(0, 10);
  moist->AddXY(100, 20);
  // The conversions depend on the plot rectangle, which exists once the chart has been drawn.
  Render();
  const gfx::TRect plot = C->ChartRect();
  ASSERT_FALSE(plot.IsEmpty());
  EXPECT_EQ(C->XValueToScreen(0), plot.Left);
  // Right and Bottom lie one pixel beyond the plot, so the highest X falls on Right - 1 and the
  // lowest Y on Bottom - 1.
  EXPECT_EQ(C->XValueToScreen(100), plot.Right - 1);
  EXPECT_EQ(C->YValueToScreen(C->LeftAxis(), 0), plot.Bottom - 1);
  EXPECT_EQ(C->YValueToScreen(C->LeftAxis(), 40), plot.Top);
  // The right axis maps its own range onto the same rectangle.
  EXPECT_EQ(C->YValueToScreen(C->RightAxis(), 10), plot.Bottom - 1);
  EXPECT_EQ(C->YValueToScreen(C->RightAxis(), 20), plot.Top);
  // 15 is halfway from 10 to 20 and 20 is halfway from 0 to 40, so both must land on the same row.
  EXPECT_EQ(C->YValueToScreen(C->RightAxis(), 15), C->YValueToScreen(C->LeftAxis(), 20));
  // The way from pixel to value and back has to return the same pixel. The other direction would
  // lose precision, since a pixel covers a stretch of values.
  for (int x : {plot.Left, plot.Left + 17, plot.Right - 1})
    EXPECT_EQ(C->XValueToScreen(C->XScreenToValue(x)), x);
  for (int y : {plot.Top, plot.Top + 33, plot.Bottom - 1}) {
    EXPECT_EQ(C->YValueToScreen(C->LeftAxis(), C->YScreenToValue(C->LeftAxis(), y)), y);
    EXPECT_EQ(C->YValueToScreen(C->RightAxis(), C->YScreenToValue(C->RightAxis(), y)), y);
  }
  EXPECT_TRUE(Near(C->YScreenToValue(C->RightAxis(), plot.Top), 20));
}

TEST_F(Chart, DrawingPutsTheSeriesWhereTheAxesSay) {
  C->SetView3D(false);  // the flat plot, with no 3D depth taken off its right side
  TLineSeries* red = AddSeries("Red");
  red->SetSeriesColor(gfx::clRed);
  // The point markers are switched off so that the line alone puts red into the plot.
  red->SetPointerVisible(false);
  red->SetLinePenWidth(2);
  red->AddXY(0, 50);
  red->AddXY(100, 50);
  // With a fixed range of 0 to 100, the value 50 lies in the middle of the plot.
  C->LeftAxis()->SetMinMax(0, 100);
  C->SetBackWallColor(gfx::clWhite);
  C->SetColor(gfx::clSilver);
  C->Title()->Text()->Add(QStringLiteral("Grain"));
  QImage img = Render();
  gfx::TRect plot = C->ChartRect();
  const int y = C->YValueToScreen(C->LeftAxis(), 50);
  EXPECT_NEAR(y, (plot.Top + plot.Bottom - 1) / 2.0, 1);
  // The red line crosses the whole plot at y, and nowhere else.
  int redAtY = 0, redElsewhere = 0;
  // The outermost column on each side is left out, which gives the Width - 2 columns expected
  // below.
  for (int x = plot.Left + 1; x < plot.Right - 1; ++x) {
    bool hit = false;
    // The line is two pixels wide and may fall on either side of y, so a hit on one of three rows
    // is enough.
    for (int dy = -1; dy <= 1; ++dy)
      if (img.pixel(x, y + dy) == Rgb(gfx::clRed)) hit = true;
    redAtY += hit;
    // Every seventh row is checked, keeping more than 3 pixels away from the line itself.
    for (int yy = plot.Top + 1; yy < plot.Bottom - 1; yy += 7)
      if (std::abs(yy - y) > 3 && img.pixel(x, yy) == Rgb(gfx::clRed)) ++redElsewhere;
  }
  EXPECT_EQ(redAtY, plot.Width() - 2);
  EXPECT_EQ(redElsewhere, 0);
  // Nothing of the series outside the plot, even when it runs out of range.
  red->AddXY(50, 1000);
  img = Render();
  plot = C->ChartRect();
  for (int x = 0; x < img.width(); ++x)
    for (int yy = 0; yy < plot.Top - 1; ++yy)
      ASSERT_NE(img.pixel(x, yy), Rgb(gfx::clRed)) << x << "," << yy;

  // With the right axis and the legend hidden the plot reaches to the right
  // margin and nothing but background lies right of it.
  AddSeries("Moist", aRightAxis)->AddXY(0, 3);
  Render();
  // The right edge of the plot is noted at each stage, since hiding the axis and then the legend
  // must each widen the plot.
  const int withAll = C->ChartRect().Right;
  C->RightAxis()->SetVisible(false);
  Render();
  const int noRightAxis = C->ChartRect().Right;
  EXPECT_GT(noRightAxis, withAll);
  C->Legend()->SetVisible(false);
  img = Render();
  plot = C->ChartRect();
  EXPECT_GT(plot.Right, noRightAxis);
  EXPECT_GE(plot.Right, img.width() - 30);
  for (int x = plot.Right + 1; x < img.width(); ++x)
    for (int yy = plot.Top; yy < plot.Bottom; ++yy)
      ASSERT_EQ(img.pixel(x, yy), Rgb(gfx::clSilver)) << x << "," << yy;
  // A legend on top takes height, not width.
  C->Legend()->SetVisible(true);
  C->Legend()->SetAlignment(laTop);
  Render();
  // The right edge equals that of the chart without a legend, so a legend on top takes no width.
  EXPECT_EQ(C->ChartRect().Right, plot.Right);
  EXPECT_GT(C->ChartRect().Top, plot.Top + 10);
}

TEST_F(Chart, ValueLabelsSitBesideTheirAxesAndDoNotOverlap) {
  TLineSeries* s = AddSeries("S");
  s->AddXY(0, 0);
  s->AddXY(10, 1000);
  C->Legend()->SetVisible(false);
  C->RightAxis()->SetVisible(false);
  C->SetColor(gfx::clWhite);
  // A step of 1 from 0 to 1000 would ask for 1001 labels on a chart 200 pixels high.
  C->LeftAxis()->SetIncrement(1);  // far too dense: widened to whole multiples
  const QImage img = Render(300, 200);
  QDir().mkpath(QStringLiteral("pictures/chart"));
  // The picture is saved for looking at and takes no part in the checks.
  img.save(QStringLiteral("pictures/chart/dense_labels.png"));
  const gfx::TRect plot = C->ChartRect();
  // Rows with dark label pixels left of the plot form separate bands.
  std::vector<bool> ink(size_t(img.height()), false);
  // A row counts as inked when a dark pixel lies left of the ticks. Staying 5 pixels away from the
  // plot keeps the axis and its ticks out of the count.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < plot.Left - 5; ++x)
      if (qGray(img.pixel(x, y)) < 128) ink[size_t(y)] = true;
  int bands = 0;
  // A band begins where an inked row follows an empty one. Overlapping labels would run together
  // into one band and bring the count below 3.
  for (int y = 1; y < img.height(); ++y)
    if (ink[size_t(y)] && !ink[size_t(y - 1)]) ++bands;
  EXPECT_GE(bands, 3);
  EXPECT_LE(bands, 12);
  // Labels end just left of the ticks (right-aligned).
  int rightmostInk = 0;
  for (int y = plot.Top; y < plot.Bottom; ++y)
    for (int x = 0; x < plot.Left - 4; ++x)
      if (qGray(img.pixel(x, y)) < 128) rightmostInk = std::max(rightmostInk, x);
  // The last ink must lie within 5 pixels of the search limit at plot.Left - 4. Left-aligned
  // labels would leave a wider gap after the short ones.
  EXPECT_GE(rightmostInk, plot.Left - 4 - 2 - 3);
}

// A chart with its series as a form file would describe it. The series refer to the chart by name.
// The line with Grid.Visible is meant to fail, and the test replaces it before the second load.
constexpr const char* kChartForm = R"(object ChartForm: TForm
  ClientWidth = 600
  ClientHeight = 400
  object Chart1: TChart
    Left = 0
    Top = 0
    Width = 600
    Height = 400
    Title.Text = ('Temperature and moisture' 'second line')
    Legend.Alignment = laTop
    LeftAxis.Title.Caption = 'Temperature'
    LeftAxis.AxisValuesFormat = '0.#'
    RightAxis.Automatic = False
    RightAxis.AutomaticMinimum = False
    RightAxis.AutomaticMaximum = False
    RightAxis.Minimum = 5
    RightAxis.Maximum = 35.5
    RightAxis.Grid.Visible = False
    BottomAxis.DateTimeFormat = 'hh:nn'
    BackWallColor = clCream
    View3D = False
    object Series1: TLineSeries
      ParentChart = Chart1
      Title = 'Temperature'
      SeriesColor = clRed
      XValuesDateTime = True
    end
    object Series2: TLineSeries
      ParentChart = Chart1
      Title = 'Moisture'
      SeriesColor = clBlue
      VertAxis = aRightAxis
      PointerStyle = psCircle
      LinePenWidth = 2
      XValuesDateTime = True
    end
  end
end
)";

TEST_F(Chart, LoadsFromAWindowDescription) {
  // Grid.Visible is not a property: the loader names the line.
  std::unique_ptr<ui::TForm, ui::TFormDeleter> bad(new ui::TForm(testsupport::App()));
  EXPECT_THROW(ui::LoadFormText(bad.get(), QString::fromLatin1(kChartForm)), rtl::EFilerError);
  // The half-loaded form is freed before the same description is loaded again.
  bad.reset();

  QString text = QString::fromLatin1(kChartForm);
  // Just this one name changes, so the successful load below shows that nothing else in the text
  // was refused.
  text.replace(QStringLiteral("RightAxis.Grid.Visible"), QStringLiteral("RightAxis.GridVisible"));
  std::unique_ptr<ui::TForm, ui::TFormDeleter> f(new ui::TForm(testsupport::App()));
  ui::LoadFormText(f.get(), text, QStringLiteral("chart.form"));
  auto* chart = dynamic_cast<TChart*>(f->FindComponent(QStringLiteral("Chart1")));
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->InheritsFrom(TCustomChart::StaticClass()));
  // The two title lines are joined by a line break in the caption, but by a blank in the name
  // given to screen readers.
  EXPECT_EQ(chart->Title()->Caption(), QStringLiteral("Temperature and moisture\nsecond line"));
  EXPECT_EQ(chart->Widget()->accessibleName(),
            QStringLiteral("Temperature and moisture second line"));
  EXPECT_EQ(chart->Legend()->Alignment(), laTop);
  EXPECT_EQ(chart->LeftAxis()->Title()->Caption(), QStringLiteral("Temperature"));
  EXPECT_FALSE(chart->RightAxis()->Automatic());
  EXPECT_EQ(chart->RightAxis()->Maximum(), 35.5);
  EXPECT_FALSE(chart->RightAxis()->GridVisible());
  EXPECT_EQ(chart->BackWallColor(), gfx::clCream);
  EXPECT_FALSE(chart->View3D());
  ASSERT_EQ(chart->SeriesCount(), 2);
  auto* s2 = dynamic_cast<TLineSeries*>(chart->Series(1));
  ASSERT_NE(s2, nullptr);
  EXPECT_EQ(s2->Name(), QStringLiteral("Series2"));
  EXPECT_EQ(s2->VertAxis(), aRightAxis);
  EXPECT_EQ(s2->PointerStyle(), psCircle);
  EXPECT_EQ(s2->LinePenWidth(), 2);
  EXPECT_EQ(s2->SeriesColor(), gfx::clBlue);
  EXPECT_EQ(chart->Series(0)->Title(), QStringLiteral("Temperature"));
  EXPECT_TRUE(chart->BottomAxis()->IsDateTime());
  // Published names the translation code walks.
  EXPECT_NE(rtl::GetPropInfo(chart, QStringLiteral("SubFoot")), nullptr);
  // Events are published as properties too, so they can be found by name like the others.
  EXPECT_NE(rtl::GetPropInfo(chart, QStringLiteral("OnZoom")), nullptr);
  EXPECT_NE(rtl::GetPropInfo(chart->Legend(), QStringLiteral("SymbolWidth")), nullptr);
}

// Mouse events delivered to the chart's widget.
void Drag(QWidget* w, Qt::MouseButton button, QPoint from, QPoint to) {
  // Press, four moves in equal steps and release, as a hand would drag. The last step, i = 4,
  // lands exactly on the end point.
  QTest::mousePress(w, button, {}, from);
  for (int i = 1; i <= 4; ++i) {
    const QPointF p = from + (to - from) * i / 4;
    // A move names no button as its cause but carries the held one in its button state. Without it
    // the widget could not tell a drag from plain pointing.
    QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }
  QTest::mouseRelease(w, button, {}, to);
}

TEST_F(Chart, MouseDragZoomsUndoesAndScrolls) {
  std::unique_ptr<ui::TForm, ui::TFormDeleter> f(new ui::TForm(testsupport::App()));
  f->SetBounds(0, 0, 500, 320);
  // The chart needs a form as parent so that its widget is shown and receives the mouse events.
  C->SetParent(f.get());
  C->SetBounds(0, 0, 500, 320);
  TLineSeries* temp = AddSeries("Temp");
  TLineSeries* moist = AddSeries("Moist", aRightAxis);
  for (int i = 0; i <= 10; ++i) {
    temp->AddXY(i * 10, i * 4);
    moist->AddXY(i * 10, 10 + i);
  }
  int zooms = 0, undos = 0, scrolls = 0;
  C->OnZoom = [&](rtl::TObject*) { ++zooms; };
  C->OnUndoZoom = [&](rtl::TObject*) { ++undos; };
  C->OnScroll = [&](rtl::TObject*) { ++scrolls; };
  f->Show();
  QWidget* w = C->Widget();
  // The mouse positions below are worked out from the plot rectangle, so the widget has to be
  // painted at its real size first.
  w->grab();  // paints: the plot rectangle of the screen
  const gfx::TRect plot = C->ChartRect();
  ASSERT_FALSE(plot.IsEmpty());

  // Left button from top-left to bottom-right: zoom to that rectangle.
  const QPoint a(plot.Left + plot.Width() / 4, plot.Top + plot.Height() / 4);
  // The drag covers the middle half of the plot in both directions.
  const QPoint b(plot.Left + plot.Width() * 3 / 4, plot.Top + plot.Height() * 3 / 4);
  // The expected values are taken before the drag, because the zoom changes the very axes that do
  // the conversion.
  const double x0 = C->XScreenToValue(a.x()), x1 = C->XScreenToValue(b.x());
  // Pixels count downwards, so the lower edge b gives the new minimum and the upper edge a the new
  // maximum.
  const double l0 = C->YScreenToValue(C->LeftAxis(), b.y());
  const double r1 = C->YScreenToValue(C->RightAxis(), a.y());
  Drag(w, Qt::LeftButton, a, b);
  EXPECT_EQ(zooms, 1);
  // One rectangle zooms the three axes together and makes each of them manual.
  for (TChartAxis* axis : {C->LeftAxis(), C->RightAxis(), C->BottomAxis()}) {
    EXPECT_FALSE(axis->Automatic());
    EXPECT_FALSE(axis->AutomaticMinimum());
  }
  EXPECT_TRUE(Near(C->BottomAxis()->Minimum(), x0));
  EXPECT_TRUE(Near(C->BottomAxis()->Maximum(), x1));
  EXPECT_TRUE(Near(C->LeftAxis()->Minimum(), l0));
  EXPECT_TRUE(Near(C->RightAxis()->Maximum(), r1));

  // Towards the top-left: everything automatic again.
  Drag(w, Qt::LeftButton, b, a);
  EXPECT_EQ(undos, 1);
  EXPECT_TRUE(C->BottomAxis()->Automatic());
  EXPECT_TRUE(C->LeftAxis()->AutomaticMinimum());

  // A click zooms nothing.
  Drag(w, Qt::LeftButton, a, a + QPoint(1, 1));
  // A move of one pixel is too small to count as a rectangle, so neither event is raised again.
  EXPECT_EQ(zooms, 1);
  EXPECT_EQ(undos, 1);

  // Right button: the ranges move with the drag.
  w->grab();
  // The value of one pixel step: the range of 100 is spread over Width - 1 steps, since its ends
  // lie on the first and the last pixel.
  const double spanX = 100.0 / (C->ChartRect().Width() - 1);
  // Dragging 20 pixels to the left shows higher X values, so both ends grow by 20 steps and the
  // span stays 100. Dragging down raises the left axis in the same way.
  Drag(w, Qt::RightButton, b, b + QPoint(-20, 10));
  // The event may come with each move of the drag, so no exact number is expected.
  EXPECT_GE(scrolls, 1);
  EXPECT_FALSE(C->BottomAxis()->Automatic());
  EXPECT_TRUE(Near(C->BottomAxis()->Minimum(), 20 * spanX));
  EXPECT_TRUE(Near(C->BottomAxis()->Maximum(), 100 + 20 * spanX));
  EXPECT_GT(C->LeftAxis()->Minimum(), 0);
  // The chart belongs to the fixture's Owner, so it is taken off the form before the form is
  // destroyed at the end of the test.
  C->SetParent(nullptr);
}

TEST_F(Chart, PictureOfATypicalChart) {
  C->Title()->Text()->Add(QStringLiteral("Sample 12 - wheat"));
  C->Legend()->SetAlignment(laTop);
  C->SetGradientVisible(true);
  C->SetGradientStartColor(gfx::RGB(0xF8, 0xF8, 0xFF));
  C->SetGradientEndColor(gfx::RGB(0xCC, 0xE7, 0xF8));
  C->LeftAxis()->SetAxisValuesFormat(QString::fromUtf8("0.#°C"));
  C->LeftAxis()->Title()->SetCaption(QStringLiteral("Temperature"));
  // The percent sign stands in quotes so that the format takes it as plain text.
  C->RightAxis()->SetAxisValuesFormat(QStringLiteral("0.#'%'"));
  C->RightAxis()->Title()->SetCaption(QStringLiteral("Moisture"));
  C->RightAxis()->SetGridVisible(false);
  TLineSeries* temp = AddSeries("Temp");
  temp->SetTitle(QStringLiteral("Temperature"));
  temp->SetSeriesColor(gfx::clRed);
  temp->SetXValuesDateTime(true);
  TLineSeries* moist = AddSeries("Moist", aRightAxis);
  moist->SetTitle(QStringLiteral("Moisture"));
  moist->SetSeriesColor(gfx::clBlue);
  moist->SetXValuesDateTime(true);
  moist->SetPointerStyle(psCircle);
  // Dates count in days, so 8.0 / 24 is eight in the morning.
  const double start = rtl::EncodeDate(2026, 5, 14) + 8.0 / 24;
  for (int i = 0; i < 24; ++i) {
    // The points are 45 minutes apart. The last, 23 steps on, is 17.25 hours after the start, so
    // the axis crosses midnight.
    const double t = start + i * 0.75 / 24;
    temp->AddXY(t, 14 + 6 * std::sin(i / 4.0) + i * 0.1);
    moist->AddXY(t, 13.5 + 1.5 * std::cos(i / 5.0));
  }
  const QImage img = Render(720, 420);
  QDir().mkpath(QStringLiteral("pictures/chart"));
  ASSERT_TRUE(img.save(QStringLiteral("pictures/chart/typical_chart.png")));
  // Both series reached the plot.
  int red = 0, blue = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      // Pixels of exactly the series colour are counted. Edge pixels blended with the background
      // do not match, so the limits below are a rough lower bound and not a line length.
      red += img.pixel(x, y) == Rgb(gfx::clRed);
      blue += img.pixel(x, y) == Rgb(gfx::clBlue);
    }
  EXPECT_GT(red, 200);
  EXPECT_GT(blue, 200);
}

}  // namespace
