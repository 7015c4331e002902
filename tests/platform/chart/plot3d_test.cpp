// The 3D view of the windowless chart: the projection's geometry (which
// faces of a box show from where, the fit into the room it is given,
// perspective, zoom, the oblique view) and charts drawn turned: nothing
// outside the chart's rectangle, the sides of the bars only where the view
// shows them, points found again where they were drawn. Pictures of turned
// charts go to pictures/plot3d_*.png.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/chart/plotpanel.h"
#include "platform/chart/projection.h"
#include "platform/chart/seriesdraw.h"
#include "tests/fixtures/testapp.h"

using namespace charts;

namespace {

// Right and Bottom lie one past the last pixel, so the corners sit at 100 and 300 across and at
// 100 and 200 down. The expected numbers below, such as the ratio 200.0 / 100, rest on these
// sizes.
const gfx::TRect kFront = gfx::Rect(100, 100, 301, 201);  // 200 x 100 pixels
constexpr double kDepth = 40;

// Every view turns the same box; only the angles, the perspective, the zoom and the room vary.
// With the room left at kFront an unturned box already fits, so its scale is one and results
// compare directly with box coordinates.
TPlotProjection Turned(int rotation, int elevation, int perspective = 0, int zoom = 100,
                       gfx::TRect into = kFront) {
  return TPlotProjection::Turned(rotation, elevation, perspective, zoom, kFront, kDepth, into);
}

// The box runs from depth 0 at the front to kDepth at the back. Right and Bottom are taken less
// one, so its corners are pixels of kFront and not the edges past them.
std::vector<TFace3D> Box() {
  return BoxFaces(kFront.Left, kFront.Top, 0, kFront.Right - 1, kFront.Bottom - 1, kDepth);
}

// Indexes into the faces that BoxFaces returns, so the order must match. Opposite faces stand next
// to each other, which the check in steps of two below relies on.
enum Face { kFrontFace, kBack, kTop, kBottom, kLeft, kRight };

TEST(Projection, EachViewShowsTheFacesTurnedTowardsIt) {
  const struct {
    const char* Name;
    int Rotation, Elevation, Perspective;
    // Read by the same index as the faces, so a row must keep the order of Face.
    std::array<bool, 6> Shown;  // front, back, top, bottom, left, right
  } cases[] = {
      {"straight", 0, 0, 0, {true, false, false, false, false, false}},
      {"from the right and above", 345, 345, 0, {true, false, true, false, false, true}},
      {"from the left and above", 15, 345, 0, {true, false, true, false, true, false}},
      {"from below", 0, 15, 0, {true, false, false, true, false, false}},
      {"from the left side", 90, 0, 0, {false, false, false, false, true, false}},
      {"from the right side", 270, 0, 0, {false, false, false, false, false, true}},
      {"from behind", 180, 0, 0, {false, true, false, false, false, false}},
      {"from behind, right and above", 200, 330, 0, {false, true, true, false, false, true}},
      {"from behind, left and above", 160, 330, 0, {false, true, true, false, true, false}},
      {"with perspective the sides show", 0, 0, 80, {true, false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPlotProjection view = Turned(c.Rotation, c.Elevation, c.Perspective);
    const std::vector<TFace3D> faces = Box();
    for (int f = 0; f < 6; ++f)
      EXPECT_EQ(view.Faces(faces[std::size_t(f)]), c.Shown[std::size_t(f)]) << "face " << f;
    // Of two opposite faces at most one shows.
    for (int f = 0; f < 6; f += 2)
      EXPECT_FALSE(view.Faces(faces[std::size_t(f)]) && view.Faces(faces[std::size_t(f) + 1]));
  }
}

TEST(Projection, TheTurnedBoxFitsItsRoomAndZoomGrowsItAboutTheMiddle) {
  // Larger than the box and away from the origin: 400 by 300 between its outermost pixels. Both
  // the scaling and the shift into the room are put to the test.
  const gfx::TRect into = gfx::Rect(20, 30, 421, 331);
  for (int rotation : {0, 30, 90, 180, 300, 345})
    for (int elevation : {0, 345, 300})
      for (int perspective : {0, 15, 100}) {
        SCOPED_TRACE(testing::Message() << rotation << "/" << elevation << "/" << perspective);
        const TPlotProjection view = Turned(rotation, elevation, perspective, 100, into);
        const TPlotProjection zoomed = Turned(rotation, elevation, perspective, 200, into);
        // The limits start far beyond any coordinate expected here, so the first corner projected
        // replaces them.
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        // The fixed point of the zoom: (20 + 420) / 2 = 220 across and (30 + 330) / 2 = 180 down.
        const TPoint2D middle{(into.Left + into.Right - 1) / 2.0,
                              (into.Top + into.Bottom - 1) / 2.0};
        // Corners shared by several faces are projected more than once, which changes neither
        // minimum nor maximum.
        for (const TFace3D& face : Box())
          for (const TPoint3D& p : face) {
            const TPoint2D q = view.Project(p);
            minX = std::min(minX, q.X);
            maxX = std::max(maxX, q.X);
            minY = std::min(minY, q.Y);
            maxY = std::max(maxY, q.Y);
            const TPoint2D z = zoomed.Project(p);
            // Zoom 200 must double the offset from the middle: a corner at 250 is 30 from 220 and
            // has to land at 280. It must hold with perspective too, so the zoom has to act after
            // the perspective division.
            EXPECT_NEAR(z.X - middle.X, 2 * (q.X - middle.X), 1e-6);
            EXPECT_NEAR(z.Y - middle.Y, 2 * (q.Y - middle.Y), 1e-6);
          }
        // Only the view at zoom 100 has to fit; the doubled one may reach past the room. The small
        // tolerance takes up floating point rounding.
        EXPECT_GE(minX, into.Left - 1e-6);
        EXPECT_LE(maxX, into.Right - 1 + 1e-6);
        EXPECT_GE(minY, into.Top - 1e-6);
        EXPECT_LE(maxY, into.Bottom - 1 + 1e-6);
        // It fills the room one way or the other.
        EXPECT_TRUE(std::abs(maxX - minX - (into.Width() - 1)) < 1e-6 ||
                    std::abs(maxY - minY - (into.Height() - 1)) < 1e-6);
      }
}

TEST(Projection, RotationTurnsTheFrontAboutTheVerticalAxis) {
  const TFace3D front = Box()[kFrontFace];
  // Signed, right corner minus left: it relies on corner 0 being the top left and corner 1 the top
  // right of the front face.
  auto width = [&](const TPlotProjection& view) {
    return view.Project(front[1]).X - view.Project(front[0]).X;
  };
  // Corner 3 is the bottom left, below corner 0, so the height comes out positive while the box
  // stands upright.
  auto height = [&](const TPlotProjection& view) {
    return view.Project(front[3]).Y - view.Project(front[0]).Y;
  };
  // Straight on, the front plane is the flat plot, pixel for pixel.
  const TPlotProjection straight = Turned(0, 0);
  // The box is fitted into its own front rectangle here, so neither a scale nor a shift may
  // remain.
  for (const TPoint3D& p : front) {
    EXPECT_NEAR(straight.Project(p).X, p.X, 1e-6);
    EXPECT_NEAR(straight.Project(p).Y, p.Y, 1e-6);
  }
  // A quarter turn shows the front edge-on: no width, while the depth
  // spreads across as wide as it is deep (the side, 40 by 100, fits the
  // room's height as it is).
  const TPlotProjection side = Turned(90, 0);
  EXPECT_NEAR(width(side), 0, 1e-6);
  // The first two corners of this face differ in depth. Which of them is the front one does not
  // matter, as the distance is taken without its sign.
  const TFace3D left = Box()[kLeft];
  EXPECT_NEAR(std::abs(side.Project(left[0]).X - side.Project(left[1]).X), kDepth, 1e-6);
  // Turned by 60 degrees the front's width is cos 60 of its height's share.
  const TPlotProjection sixty = Turned(300, 0);
  // 300 degrees is a turn by 60 the other way, with the same cosine: 2 * 0.5 = 1. Dividing by the
  // height cancels whatever scale the fit has chosen.
  EXPECT_NEAR(width(sixty) / height(sixty), 200.0 / 100 * std::cos(M_PI / 3), 1e-6);
  // Rotation 345 puts the back to the right of the front, 15 to the left.
  EXPECT_GT(Turned(345, 0).Project({200, 150, kDepth}).X, Turned(345, 0).Project({200, 150, 0}).X);
  // {200, 150} is the middle of the front, so the two points differ in depth alone and the shift
  // between them comes from the turn.
  EXPECT_LT(Turned(15, 0).Project({200, 150, kDepth}).X, Turned(15, 0).Project({200, 150, 0}).X);
  // Elevation 345 lifts the back; the near corner is nearer than the far one.
  EXPECT_LT(Turned(0, 345).Project({200, 150, kDepth}).Y, Turned(0, 345).Project({200, 150, 0}).Y);
  // At 345/345 the right and top faces show, so the front's top right corner is the near one and
  // the back's bottom left the far one. A smaller Distance means nearer to the viewer.
  EXPECT_LT(Turned(345, 345).Distance({300, 100, 0}),
            Turned(345, 345).Distance({100, 200, kDepth}));
}

TEST(Projection, PerspectiveShrinksWhatIsFarther) {
  const std::vector<TFace3D> box = Box();
  // Works on the first two points of a face, which therefore have to be given from left to right.
  auto span = [](const TPlotProjection& view, const TFace3D& face) {
    return view.Project(face[1]).X - view.Project(face[0]).X;
  };
  const TFace3D& front = box[kFrontFace];
  const TFace3D back = {box[kBack][0], box[kBack][3]};  // its top edge, left to right
  // Without perspective depth has no effect on size, so both edges measure the same.
  EXPECT_NEAR(span(Turned(0, 0, 0), front), span(Turned(0, 0, 0), back), 1e-6);
  EXPECT_GT(span(Turned(0, 0, 15), front), span(Turned(0, 0, 15), back) * 1.02);
  // Quotients are compared, not widths, because the fit into the room may scale each view
  // differently.
  EXPECT_GT(span(Turned(0, 0, 100), front) / span(Turned(0, 0, 100), back),
            span(Turned(0, 0, 15), front) / span(Turned(0, 0, 15), back));
}

TEST(Projection, TheObliqueViewDrawsDepthUpAndRight) {
  const TPlotProjection view = TPlotProjection::Oblique(100, {200, 150});
  // At zoom 100 a point of the front plane stays where it is, whatever the middle given.
  EXPECT_EQ(view.Pixel({120, 180, 0}), gfx::Point(120, 180));
  // Depth 25 moves the point 25 pixels right and 25 up: 120 + 25 = 145 and 180 - 25 = 155.
  EXPECT_EQ(view.Pixel({120, 180, 25}), gfx::Point(145, 155));
  const std::vector<TFace3D> box = Box();
  EXPECT_TRUE(view.Faces(box[kFrontFace]));
  EXPECT_TRUE(view.Faces(box[kTop]));
  EXPECT_TRUE(view.Faces(box[kRight]));
  EXPECT_FALSE(view.Faces(box[kBack]) || view.Faces(box[kBottom]) || view.Faces(box[kLeft]));
  const TPlotProjection zoomed = TPlotProjection::Oblique(150, {200, 150});
  // Zoom 150 stretches the offsets from the middle {200, 150}: 200 - 100 * 1.5 = 50 and 150 - 50 *
  // 1.5 = 75.
  EXPECT_EQ(zoomed.Pixel({100, 100, 0}), gfx::Point(50, 75));
}

// A test adds series, sets a view with Turn, calls Render and then counts pixels of exact colours
// in the picture. The chart is drawn inside a larger picture so that strokes past its rectangle
// can be seen.
class Plot3D : public ::testing::Test {
 public:
  // Also called by hand within tests to start over: assigning the new chart destroys the old one,
  // so series pointers taken before must not be used afterwards.
  void SetUp() override {
    testsupport::App();
    RegisterSeriesClasses();
    chart = std::make_unique<TPlotChart>(nullptr);
    chart->SetName(QStringLiteral("Chart"));
    chart->SetColor(gfx::clWhite);
    chart->SetView3D(true);
    chart->SetChart3DPercent(30);
    // QImage::save does not create directories, and its result is not checked in the tests, so the
    // pictures would be missing without a message.
    QDir().mkpath(QStringLiteral("pictures"));
  }
  template <class S>
  S* Add(TColor color) {
    auto* s = new S(chart.get());
    s->SetParentChart(chart.get());
    s->SetSeriesColor(color);
    s->FillSampleValues(6);
    return s;
  }
  // Writes every option on each call, so nothing carries over: after a view with perspective 80,
  // Turn(330, 340) is back at perspective 0 and zoom 100.
  void Turn(int rotation, int elevation, int perspective = 0, int zoom = 100) {
    TView3DOptions* o = chart->View3DOptions();
    o->SetOrthogonal(false);
    o->SetRotation(rotation);
    o->SetElevation(elevation);
    o->SetPerspective(perspective);
    o->SetZoom(zoom);
  }
  // The chart drawn into kChart of a larger picture filled with kOutside.
  QImage Render() {
    gfx::TBitmap bmp;
    bmp.SetSize(kSize.width(), kSize.height());
    bmp.Canvas()->Brush()->SetColor(kOutside);
    // The fill has to come before the chart is drawn; whatever still has this colour afterwards
    // was left alone.
    bmp.Canvas()->FillRect(gfx::Rect(0, 0, kSize.width(), kSize.height()));
    chart->Draw(bmp.Canvas(), kChart);
    // In this format pixel() gives fully opaque values, which can be compared directly with those
    // made by qRgb.
    return bmp.Image().convertToFormat(QImage::Format_RGB32);
  }
  // Counts exact matches only. Pixels blended at edges or in text do not count, which is why the
  // tests ask for a minimum and not for a fixed number.
  static int CountColor(const QImage& img, TColor c) {
    const QRgb want = qRgb(gfx::GetRValue(c), gfx::GetGValue(c), gfx::GetBValue(c));
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == want;
    return n;
  }
  // Counts changed pixels around kChart. Right and Bottom are exclusive, so x = 500 and y = 350
  // already belong to the outside.
  static int DrawnOutside(const QImage& img) {
    const QRgb outside =
        qRgb(gfx::GetRValue(kOutside), gfx::GetGValue(kOutside), gfx::GetBValue(kOutside));
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (!(x >= kChart.Left && x < kChart.Right && y >= kChart.Top && y < kChart.Bottom))
          n += img.pixel(x, y) != outside;
    return n;
  }
  // Must be a colour that the charts under test do not draw with, or a stray pixel would pass for
  // background.
  static constexpr TColor kOutside = gfx::clFuchsia;
  static inline const QSize kSize{560, 400};
  // Leaves a margin of 60 pixels left and right (560 - 500) and 50 above and below (400 - 350).
  static inline const gfx::TRect kChart = gfx::Rect(60, 50, 500, 350);
  std::unique_ptr<TPlotChart> chart;
};

TEST_F(Plot3D, NothingIsDrawnOutsideTheChartInAnyView) {
  const struct {
    const char* Name;
    std::function<void(Plot3D&)> Make;
  } kinds[] = {
      {"bars", [](Plot3D& p) { p.Add<TBarSeries>(gfx::clGreen); }},
      {"lines",
       [](Plot3D& p) {
         p.Add<TLineSeries>(gfx::clRed);
         p.Add<TAreaSeries>(gfx::clBlue);
       }},
      {"pie", [](Plot3D& p) { p.Add<TPieSeries>(gfx::clRed); }},
      {"horizontal bars", [](Plot3D& p) { p.Add<THorizBarSeries>(gfx::clTeal); }},
  };
  const struct {
    // Zoom 300 makes the box larger than its room, so staying inside then depends on clipping and
    // not on the fit.
    int Rotation, Elevation, Perspective, Zoom;
  } views[] = {{0, 0, 0, 100},      {345, 345, 15, 100}, {90, 0, 0, 100},  {180, 20, 50, 100},
               {30, 300, 100, 100}, {345, 345, 15, 300}, {200, 330, 0, 40}};
  for (const auto& kind : kinds)
    for (const auto& v : views) {
      SCOPED_TRACE(testing::Message() << kind.Name << " " << v.Rotation << "/" << v.Elevation << "/"
                                      << v.Perspective << "/" << v.Zoom);
      // A fresh chart for each combination; otherwise the series of earlier kinds would pile up in
      // it.
      SetUp();
      kind.Make(*this);
      Turn(v.Rotation, v.Elevation, v.Perspective, v.Zoom);
      EXPECT_EQ(DrawnOutside(Render()), 0);
    }
}

TEST_F(Plot3D, BarsShowTheSidesTheViewTurnsTowardsTheViewer) {
  TBarSeries* bars = Add<TBarSeries>(gfx::clGreen);
  chart->Legend()->SetVisible(false);
  // These shades must agree with the ones the bars are painted with, as the counts look for exact
  // colours.
  const TColor side = Darker(gfx::clGreen, 30), top = Darker(gfx::clGreen, 15);

  Turn(0, 0);
  const QImage straight = Render();
  EXPECT_GT(CountColor(straight, gfx::clGreen), 1000);
  EXPECT_EQ(CountColor(straight, side), 0);
  EXPECT_EQ(CountColor(straight, top), 0);

  Turn(330, 340);
  const QImage right = Render();
  right.save(QStringLiteral("pictures/plot3d_bars_330.png"));
  EXPECT_GT(CountColor(right, side), 200);
  EXPECT_GT(CountColor(right, top), 100);

  Turn(30, 340);
  const QImage left = Render();
  left.save(QStringLiteral("pictures/plot3d_bars_30.png"));
  EXPECT_GT(CountColor(left, side), 200);
  // Left and right sides share one shade, so the counts cannot tell the two views apart; the whole
  // pictures have to differ.
  EXPECT_NE(left, right);

  Turn(345, 345, 80);
  const QImage perspective = Render();
  perspective.save(QStringLiteral("pictures/plot3d_bars_perspective.png"));
  EXPECT_GT(CountColor(perspective, side), 100);

  // A bar's front, wherever it was drawn, finds the bar again.
  Turn(330, 340);
  // The last picture had perspective, so the chart is drawn anew before the search: pixels and
  // hits must belong to the same view.
  const QImage again = Render();
  const QRgb front = qRgb(0, 128, 0);
  int found = 0, tried = 0;
  for (int y = kChart.Top; y < kChart.Bottom; y += 3)
    for (int x = kChart.Left; x < kChart.Right; x += 3)
      if (again.pixel(x, y) == front) {
        ++tried;
        // The argument comes to plain x: Clicked takes coordinates of the whole picture, with the
        // chart's offset included, and gives a negative number when no bar is hit.
        found += bars->Clicked(x - kChart.Left + kChart.Left, y) >= 0;
      }
  // With too few samples the share below would say little.
  ASSERT_GT(tried, 50);
  // Allows for some misses: of 100 samples at least 91 must hit.
  EXPECT_GT(found, tried * 9 / 10);
}

TEST_F(Plot3D, LinesAreasAndPiesTakeDepth) {
  Add<TAreaSeries>(gfx::clBlue);
  Add<TLineSeries>(gfx::clRed);
  Turn(20, 340, 20);
  const QImage lines = Render();
  lines.save(QStringLiteral("pictures/plot3d_lines.png"));
  // The ribbon's and the area's tops are shaded darker than their colours.
  EXPECT_GT(CountColor(lines, gfx::clBlue), 500);
  int shaded = 0;
  // Starts at 1 percent to leave out the plain blue counted above, and takes in a range of shades
  // instead of one fixed value.
  for (int percent = 1; percent <= 45; ++percent)
    shaded += CountColor(lines, Darker(gfx::clBlue, percent));
  EXPECT_GT(shaded, 300);

  // Starts again without the area and the line, so only the pie is in the picture.
  SetUp();
  TPieSeries* pie = Add<TPieSeries>(gfx::clRed);
  Turn(0, 315);
  const QImage tilted = Render();
  tilted.save(QStringLiteral("pictures/plot3d_pie.png"));
  // The pie lies: seen from above at an angle its rim shows below its top,
  // in shaded slice colours; seen from straight above it does not.
  int rim = 0;
  // Shades of different slices may coincide and be counted twice, so the sum is a measure to
  // compare with and not an exact number of pixels.
  for (int i = 0; i < pie->Count(); ++i)
    for (int percent = 5; percent <= 45; ++percent)
      rim += CountColor(tilted, Darker(pie->SliceColor(i), percent));
  EXPECT_GT(rim, 300);
  // Elevation 270 looks straight down, where the rim is edge-on.
  Turn(0, 270);
  const QImage flat = Render();
  int flatRim = 0;
  for (int i = 0; i < pie->Count(); ++i)
    for (int percent = 5; percent <= 45; ++percent)
      flatRim += CountColor(flat, Darker(pie->SliceColor(i), percent));
  // Compared with the tilted view and not with zero: a rim count of 400 there allows at most 39
  // here.
  EXPECT_LT(flatRim, rim / 10);
}

}  // namespace
