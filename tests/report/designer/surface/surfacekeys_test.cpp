// Keyboard editing on the design surface with real key events: nudging by
// a unit or a grid step, sizing, choosing the nearest object with the
// arrows, sliding against a neighbour, Tab through a band, and one change
// reported for a held key.
#include <QTest>

#include "report/designer/surface/designerworkspace.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/surface/surfacefixture.h"

namespace surfacetest {
namespace {

using namespace rpt;

class SurfaceKeysTest : public SurfaceTest {
 protected:
  // Memos in the footer band, in place of its own, at the given places
  // (Left, Top, Width, Height in the band), listed like the designer lists
  // them. The band is made tall, so that objects of the other bands lie
  // far above or below.
  std::vector<TrptMemoView*> Lay(std::initializer_list<TrptRect> places) {
    auto* footer = static_cast<TrptBand*>(Object("Footer1"));
    for (TrptComponent* c : std::vector<TrptComponent*>(footer->Objects().List())) delete c;
    footer->SetHeight(400);
    std::vector<TrptMemoView*> memos;
    int n = 0;
    for (const TrptRect& r : places) {
      auto* m = new TrptMemoView(footer);
      m->SetName(QStringLiteral("Placed%1").arg(++n));
      m->SetBounds(r.Left, r.Top, r.Right, r.Bottom);
      memos.push_back(m);
    }
    ShowPage();
    return memos;
  }
};

TEST_F(SurfaceKeysTest, CtrlArrowsMoveByAUnitOrAStepAndShiftArrowsSize) {
  struct Case {
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    TrptGridType Grid;
    double Left, Top, Width, Height;  // expected change
  };
  const double step = double(rp01cm), cx = double(rp1CharX), cy = double(rp1CharY);
  const auto ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
  const Case cases[] = {
      {Qt::Key_Right, ctrl, gt1cm, 1, 0, 0, 0},
      {Qt::Key_Left, ctrl, gt1cm, -1, 0, 0, 0},
      {Qt::Key_Down, ctrl | shift, gt1cm, 0, step, 0, 0},
      {Qt::Key_Right, ctrl | shift, gt1cm, step, 0, 0, 0},
      {Qt::Key_Right, ctrl, gtChar, cx, 0, 0, 0},
      {Qt::Key_Right, ctrl | shift, gtChar, cx, 0, 0, 0},
      {Qt::Key_Up, ctrl, gtChar, 0, -cy, 0, 0},
      {Qt::Key_Right, shift, gt1cm, 0, 0, step, 0},
      {Qt::Key_Up, shift, gt1cm, 0, 0, 0, -step},
  };
  ShowPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.Key << " grid " << int(c.Grid));
    Surface->SetGridType(c.Grid);
    Surface->SetGridX(c.Grid == gtChar ? rp1CharX : rp01cm);
    Surface->SetGridY(c.Grid == gtChar ? rp1CharY : rp01cm);
    TrptComponent* memo = Object("Memo3");
    memo->SetBounds(400, 20, 200, 40);
    Select({memo});
    const int before = Modifications;
    Key(c.Key, c.Mods);
    EXPECT_NEAR(double(memo->Left()), 400 + c.Left, 1e-9);
    EXPECT_NEAR(double(memo->Top()), 20 + c.Top, 1e-9);
    EXPECT_NEAR(double(memo->Width()), 200 + c.Width, 1e-9);
    EXPECT_NEAR(double(memo->Height()), 40 + c.Height, 1e-9);
    EXPECT_EQ(Modifications - before, 1);
  }
  // Narrower than a step: Shift+Left leaves the width alone.
  TrptComponent* memo = Object("Memo3");
  memo->SetWidth(2);
  Select({memo});
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(double(memo->Width()), 2);
}

TEST_F(SurfaceKeysTest, AHeldCtrlArrowReportsOneChangeWhenReleased) {
  ShowPage();
  TrptComponent* memo = Object("Memo3");
  Select({memo});
  const Extended left = memo->Left();
  for (int i = 0; i < 5; ++i)
    QTest::sendKeyEvent(QTest::Press, Surface->Widget(), Qt::Key_Right, QString(),
                        Qt::ControlModifier);
  EXPECT_EQ(Modifications, 0);
  QTest::sendKeyEvent(QTest::Release, Surface->Widget(), Qt::Key_Right, QString(),
                      Qt::ControlModifier);
  EXPECT_EQ(Modifications, 1);
  EXPECT_DOUBLE_EQ(double(memo->Left()), double(left + 5));
}

TEST_F(SurfaceKeysTest, ArrowsChooseTheNearestObjectInTheirDirection) {
  // S in the middle; R straight right in its row, far; D below-right and
  // closer in a straight line; B straight below; U straight above; E
  // up-right, more right than up.
  auto memos = Lay({{100, 280, 50, 20},    // S
                    {500, 285, 50, 20},    // R
                    {170, 310, 50, 20},    // D
                    {100, 200, 50, 20},    // U
                    {300, 240, 50, 20},    // E
                    {120, 340, 50, 20}});  // B
  TrptMemoView *s = memos[0], *r = memos[1], *u = memos[3], *e = memos[4], *b = memos[5];
  struct Case {
    Qt::Key Key;
    TrptComponent* From;
    TrptComponent* To;
  };
  const Case cases[] = {
      {Qt::Key_Right, s, r},  // the row wins over a nearer object outside it
      {Qt::Key_Up, s, u},    {Qt::Key_Down, s, b},
      {Qt::Key_Left, r, s},  {Qt::Key_Right, u, e},  // nothing in U's row: E is more right than up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.From->Name().toStdString() + " " + std::to_string(c.Key));
    Select({c.From});
    Key(c.Key);
    ASSERT_EQ(Selection.Count(), 1);
    EXPECT_EQ(Selection.Items(0), c.To)
        << static_cast<TrptComponent*>(Selection.Items(0))->Name().toStdString();
  }
  EXPECT_EQ(Modifications, 0);
}

TEST_F(SurfaceKeysTest, AltArrowSlidesAgainstTheNeighbourAndTabWalksTheBand) {
  auto memos = Lay({{100, 210, 50, 20}, {110, 290, 50, 20}, {300, 210, 50, 20}});
  Select({memos[0]});
  Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_DOUBLE_EQ(double(memos[0]->Top()), 290 - 20);
  // Its right-hand neighbour now is the one it touches below: it is put
  // against that one's left edge.
  Key(Qt::Key_Right, Qt::AltModifier);
  EXPECT_DOUBLE_EQ(double(memos[0]->Left()), 110 - 50);
  // Tab goes through the band's objects and wraps to the first.
  auto* footer = static_cast<TrptBand*>(Object("Footer1"));
  TrptComponent* last = footer->Objects()[footer->Objects().Count() - 1];
  Select({last});
  Key(Qt::Key_Tab);
  EXPECT_EQ(Selection.Items(0), footer->Objects()[0]);
  // Tab on the band selects its first object.
  Select({footer});
  Key(Qt::Key_Tab);
  EXPECT_EQ(Selection.Items(0), footer->Objects()[0]);
}

// The neighbour below lies in the next band: the object ends where the
// neighbour begins on the page, whatever band each is in.
TEST_F(SurfaceKeysTest, AltArrowMeetsANeighbourInAnotherBand) {
  ShowPage();
  TrptComponent* memo = Object("Memo2");  // in the title band
  auto* header = static_cast<TrptBand*>(Object("PageHeader1"));
  TrptComponent* below = header->Objects()[0];
  memo->SetLeft(below->AbsLeft() + 10);
  memo->SetWidth(100);
  Select({memo});
  Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(memo->Parent(), Object("ReportTitle1")) << "the object stays in its band";
  EXPECT_NEAR(double(memo->AbsTop() + memo->Height()), double(below->AbsTop()), 1e-6);
}

}  // namespace
}  // namespace surfacetest
