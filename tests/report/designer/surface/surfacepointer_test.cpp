// Pointer editing on the design surface over the moisture template, driven
// by real mouse events: moving, resizing from every handle, scaling a
// multi-selection, the rubber band, snapping to the grid and moving an
// object into another band; the template saved and read back holds the
// new geometry.
#include <QDir>
#include <QTest>

#include "platform/rtl/rtlmath.h"
#include "report/designer/surface/designerworkspace.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/lineview.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/surface/surfacefixture.h"

namespace surfacetest {
namespace {

using namespace rpt;

constexpr double kStep = double(rp01cm);

class SurfacePointerTest : public SurfaceTest {
 protected:
  // The centre of an object in client pixels.
  QPoint Centre(TrptComponent* c) const {
    return At(double(c->AbsLeft() + c->Width() / 2), double(c->AbsTop() + c->Height() / 2));
  }
};

void ExpectNear(Extended actual, double expected, const char* what) {
  EXPECT_NEAR(double(actual), expected, 1e-6) << what;
}

TEST_F(SurfacePointerTest, DraggingAnObjectMovesItByWholeGridSteps) {
  struct Case {
    int Dx, Dy;        // pixels the pointer travels
    double Left, Top;  // expected change in page units
    Qt::KeyboardModifiers Mods;
  };
  const Case cases[] = {
      {40, 0, 10 * kStep, 0, Qt::NoModifier},           // 40 px: ten 1 mm steps
      {0, 20, 0, 5 * kStep, Qt::NoModifier},            // 5 steps down
      {-13, 9, -3 * kStep, 2 * kStep, Qt::NoModifier},  // toward zero on each axis
      {3, 0, 0, 0, Qt::NoModifier},                     // less than a step: nothing
      {3, 0, 3, 0, Qt::AltModifier},                    // Alt held in the drag moves freely
  };
  for (double scale : {1.0, 2.0}) {
    ShowPage(scale);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " by " << c.Dx << "," << c.Dy);
      TrptComponent* memo = Object("Memo2");
      memo->SetBounds(20, 32, 300, 22);
      Select({memo});
      const QPoint from = Centre(memo);
      const QPoint to = from + QPoint(int(c.Dx * scale), int(c.Dy * scale));
      const int before = Modifications;
      if (c.Mods & Qt::AltModifier) {
        // Alt over a text before the press means editing it in place:
        // Alt goes down once the drag has started.
        MoveTo(from);
        Press(from);
        MoveTo(to, c.Mods);
        Release(to, c.Mods);
      } else {
        Drag(from, to, c.Mods);
      }
      ExpectNear(memo->Left(), 20 + c.Left, "Left");
      ExpectNear(memo->Top(), 32 + c.Top, "Top");
      ExpectNear(memo->Width(), 300, "Width");
      EXPECT_EQ(Modifications - before, c.Left != 0 || c.Top != 0 ? 1 : 0);
      EXPECT_EQ(Selection.Count(), 1);
      EXPECT_EQ(Selection.Items(0), memo);
    }
  }
}

TEST_F(SurfacePointerTest, FractionsOfAStepAccumulateUntilTheyMakeAWholeStep) {
  ShowPage();
  TrptComponent* memo = Object("Memo2");
  memo->SetBounds(20, 32, 300, 22);
  Select({memo});
  const QPoint from = Centre(memo);
  MoveTo(from);
  Press(from);
  MoveTo(from + QPoint(3, 0));
  ExpectNear(memo->Left(), 20, "3 units move nothing");
  MoveTo(from + QPoint(4, 0));
  ExpectNear(memo->Left(), 20 + kStep, "4 units make one step");
  MoveTo(from + QPoint(8, 0));
  ExpectNear(memo->Left(), 20 + 2 * kStep, "the remainder was kept");
  Release(from + QPoint(8, 0));
  EXPECT_EQ(Modifications, 1);
}

TEST_F(SurfacePointerTest, EveryHandleResizesItsSidesAndANegativeSizeFlipsTheHandle) {
  struct Case {
    const char* Handle;
    double Hx, Hy;                    // handle point as fractions of the width and height
    double Left, Top, Width, Height;  // expected change per step of (dx, dy)
  };
  const Case cases[] = {
      {"top-left", 0, 0, 1, 1, -1, -1},     {"bottom-right", 1, 1, 0, 0, 1, 1},
      {"top-right", 1, 0, 0, 1, 1, -1},     {"bottom-left", 0, 1, 1, 0, -1, 1},
      {"right middle", 1, 0.5, 0, 0, 1, 0}, {"left middle", 0, 0.5, 1, 0, -1, 0},
      {"top middle", 0.5, 0, 0, 1, 0, -1},  {"bottom middle", 0.5, 1, 0, 0, 0, 1},
  };
  ShowPage();
  // Both ways: 5 steps right and 2 down, then 5 left and 2 up.
  for (int sign : {1, -1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.Handle << " sign " << sign);
      TrptComponent* memo = Object("Memo3");
      memo->SetBounds(400, 20, 200, 40);
      Select({memo});
      const QPoint handle =
          At(double(memo->AbsLeft() + 200 * c.Hx), double(memo->AbsTop() + 40 * c.Hy));
      MoveTo(handle);
      EXPECT_EQ(Surface->Mode(), TrptDesignerWorkspace::dmSize);
      Drag(handle, handle + QPoint(20, 9) * sign);
      const double dx = 5 * kStep * sign, dy = 2 * kStep * sign;
      ExpectNear(memo->Left(), Round8(400 + c.Left * dx), "Left");
      ExpectNear(memo->Top(), Round8(20 + c.Top * dy), "Top");
      ExpectNear(memo->Width(), Round8(200 + c.Width * dx), "Width");
      ExpectNear(memo->Height(), Round8(40 + c.Height * dy), "Height");
    }
  }
  // Past the opposite edge the left handle becomes the right one; the
  // width stays positive.
  TrptComponent* memo = Object("Memo3");
  memo->SetBounds(400, 20, 20, 40);
  Select({memo});
  const QPoint left = At(400, double(memo->AbsTop() + 20));
  MoveTo(left);
  Drag(left, left + QPoint(60, 0));
  ExpectNear(memo->Left(), Round8(420), "Left is the old right edge");
  ExpectNear(memo->Width(), Round8(15 * kStep - 20), "Width");
  EXPECT_GT(memo->Width(), 0);
}

TEST_F(SurfacePointerTest, ResizingFromTheLeftStopsAtTheParentsLeftEdge) {
  ShowPage();
  TrptComponent* memo = Object("Memo3");
  memo->SetBounds(10, 20, 100, 30);
  Select({memo});
  const QPoint left = At(10, double(memo->AbsTop() + 15));
  MoveTo(left);
  Drag(left, left - QPoint(40, 0));
  ExpectNear(memo->Left(), 0, "Left");
  ExpectNear(memo->Width(), Round8(100 + 10 * kStep), "Width keeps growing");
}

TEST_F(SurfacePointerTest, TheFarCornerOfAMultiSelectionScalesEveryMember) {
  ShowPage();
  TrptComponent* a = Object("Memo2");
  TrptComponent* b = Object("Memo3");
  a->SetBounds(0, 32, 100, 20);
  b->SetBounds(200, 32, 100, 20);
  Select({a, b});
  const double right = double(b->AbsLeft() + b->Width()), bottom = double(b->AbsTop() + 20);
  const QPoint corner = At(right, bottom);
  MoveTo(corner);
  EXPECT_EQ(Surface->Mode(), TrptDesignerWorkspace::dmScale);
  // 30 steps of 1 mm to the right: 300 + 113.3859 wide.
  Drag(corner, corner + QPoint(114, 0));
  const double k = (300 + 30 * kStep) / 300;
  ExpectNear(a->Left(), 0, "a Left");
  ExpectNear(a->Width(), 100 * k, "a Width");
  ExpectNear(b->Left(), 200 * k, "b Left");
  ExpectNear(b->Width(), 100 * k, "b Width");
  ExpectNear(b->Height(), 20, "b Height");
  EXPECT_EQ(Modifications, 1);
}

// Two vertical lines above each other: the selection has no width, and
// scaling it changes the heights only.
TEST_F(SurfacePointerTest, ScalingASelectionWithoutWidthKeepsTheWidthAtZero) {
  ShowPage();
  auto* band = static_cast<TrptBand*>(Object("Footer1"));
  TrptLineView* lines[2];
  for (int i = 0; i < 2; ++i) {
    lines[i] = new TrptLineView(band);
    lines[i]->SetName(QStringLiteral("Upright%1").arg(i + 1));
    lines[i]->SetBounds(600, 5 + i * 30, 0, 20);
    Objects.Insert(Objects.IndexOf(Report.get()), lines[i]);
  }
  Select({lines[0], lines[1]});
  const QPoint corner = At(600, double(band->Top() + 55));
  MoveTo(corner);
  ASSERT_EQ(Surface->Mode(), TrptDesignerWorkspace::dmScale);
  Drag(corner, corner + QPoint(20, 50));
  for (TrptLineView* line : lines) {
    EXPECT_EQ(line->Width(), 0) << line->Name().toStdString();
    EXPECT_GT(line->Height(), 20) << line->Name().toStdString();
    EXPECT_EQ(line->Left(), 600);
  }
}

TEST_F(SurfacePointerTest, RubberBandSelectsWhatItTouchesAndNeverBands) {
  ShowPage();
  auto* footer = static_cast<TrptBand*>(Object("Footer1"));
  // Ctrl starts a rubber band even over a band; it touches the two label
  // rows at the top of the footer.
  const QPoint from = At(double(footer->Left() + 2), double(footer->Top() + 2));
  const QPoint to = At(double(footer->Left() + 60), double(footer->Top() + 26));
  Drag(from, to, Qt::ControlModifier);
  std::vector<TrptComponent*> expected;
  for (TrptComponent* c : footer->Objects().List())
    if (c->Left() <= 60 && c->Top() <= 26) expected.push_back(c);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Selection.Count(), int(expected.size()));
  for (TrptComponent* c : expected) EXPECT_GE(Selection.IndexOf(c), 0) << c->Name().toStdString();
  EXPECT_LT(Selection.IndexOf(footer), 0);
  // The band leaves nothing drawn behind it.
  EXPECT_TRUE(Surface->Overlay().Empty());
  // An empty stretch below the bands selects the page.
  const QPoint below = At(20, double(Object("PageFooter1")->Top()) + 200);
  Drag(below, below + QPoint(50, 30));
  ASSERT_EQ(Selection.Count(), 1);
  EXPECT_EQ(Selection.Items(0), Page);
}

TEST_F(SurfacePointerTest, RubberBandCrossingOnlyTheBoxOfADiagonalLineLeavesItOut) {
  ShowPage();
  auto* band = static_cast<TrptBand*>(Object("ReportTitle1"));
  auto* line = new TrptLineView(band);
  line->SetName(QStringLiteral("Diagonal1"));
  line->SetDiagonal(true);
  line->SetBounds(500, 0, 100, 60);
  Objects.Insert(Objects.IndexOf(Report.get()), line);
  // The box's top-right corner: above the line from (500, 0) to (600, 60).
  const double top = double(band->Top());
  Drag(At(580, top + 2), At(598, top + 8), Qt::ControlModifier);
  EXPECT_LT(Selection.IndexOf(line), 0);
  // Across the line itself.
  Drag(At(540, top + 20), At(560, top + 40), Qt::ControlModifier);
  EXPECT_GE(Selection.IndexOf(line), 0);
}

TEST_F(SurfacePointerTest, ShiftClickAddsAndRemovesAndTheLastOneLeavesThePage) {
  ShowPage();
  TrptComponent* a = Object("Memo2");
  TrptComponent* b = Object("Memo3");
  Select({a});
  QTest::mouseClick(Surface->Widget(), Qt::LeftButton, Qt::ShiftModifier, Centre(b));
  EXPECT_EQ(Selection.Count(), 2);
  QTest::mouseClick(Surface->Widget(), Qt::LeftButton, Qt::ShiftModifier, Centre(a));
  ASSERT_EQ(Selection.Count(), 1);
  EXPECT_EQ(Selection.Items(0), b);
  // Shift-clicking the only selected object: the page, and no drag.
  const Extended left = b->Left();
  Press(Centre(b), Qt::ShiftModifier);
  MoveTo(Centre(b) + QPoint(40, 0), Qt::ShiftModifier);
  Release(Centre(b) + QPoint(40, 0), Qt::ShiftModifier);
  ASSERT_EQ(Selection.Count(), 1);
  EXPECT_EQ(Selection.Items(0), Page);
  EXPECT_EQ(b->Left(), left);
}

TEST_F(SurfacePointerTest, AnObjectDroppedOverAnotherBandJoinsItWhereItLies) {
  ShowPage();
  TrptComponent* memo = Object("Memo2");
  auto* master = static_cast<TrptBand*>(Object("MasterData1"));
  Select({memo});
  const Extended absLeftBefore = memo->AbsLeft();
  const QPoint from = Centre(memo);
  // Down to the master band's first rows.
  const double dy = double(master->Top() + 2 - memo->AbsTop());
  Drag(from, from + QPoint(0, int(std::ceil(dy / kStep) * kStep) + 1));
  EXPECT_EQ(memo->Parent(), master);
  EXPECT_NEAR(double(memo->AbsLeft()), double(absLeftBefore), 1e-6);
  EXPECT_GE(memo->Top(), 0);

  // Saved and read back: the memo is in the master band at its new place.
  const Extended top = memo->Top();
  std::unique_ptr<TrptReport> loaded = SavedAndReloaded(QStringLiteral("surface_moved.re3"));
  TrptComponent* again = loaded->FindObject(QStringLiteral("Memo2"));
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->Parent(), nullptr);
  EXPECT_EQ(again->Parent()->Name(), QStringLiteral("MasterData1"));
  EXPECT_NEAR(double(again->Top()), double(top), 1e-6);
}

}  // namespace
}  // namespace surfacetest
