// Stretching a band: text objects grow with their text (real fonts), the
// objects below move in each shift mode and structure, the band follows
// its lowest object, and unstretching brings the design back.
#include "report/engine/shiftengine.h"

#include <gtest/gtest.h>

#include <vector>

#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "tests/report/engine/stretchtesting.h"

using namespace rpt;

namespace {

// Three lines of Arial 10 in a 20-pixel box: the box grows by 25 to 40 px.
const char* const kThreeLines = "one\ntwo\nthree";

// Every test starts from one band, 100 high, holding one 20-pixel text object at its top whose
// three lines don't fit. The tests add further objects around it and compare positions before and
// after the engine runs.
class Stretch : public rpttest::StretchTestBase {
 protected:
  void SetUp() override {
    StretchTestBase::SetUp();
    Band = AddBand<TrptMasterData>("MasterData1", 100, 100);
    Upper = AddMemo(Band, "Upper", 0, 0, 200, 20, kThreeLines);
    Upper->SetStretchMode(smActualHeight);
  }
  // How much the upper object grows once stretched (measured by the
  // layout, so the tests follow the fonts).
  Extended Growth() {
    // Call this before Stretch: afterwards Height already includes the growth and the difference
    // no longer tells it.
    const Extended height = Upper->CalcHeight() - Upper->Height();
    // The bounds keep the shift mode table valid. A growth above 10 carries the bottom from 20
    // past an object at 30, and one below 50 leaves it above an object at 70.
    EXPECT_GT(height, 10) << "three lines outgrow the box";
    EXPECT_LT(height, 50);
    return height;
  }

  TrptMasterData* Band = nullptr;
  TrptMemoView* Upper = nullptr;
};

// Each row puts one object 20 + Gap from the band's top, stretches, checks both objects and the
// band, then unstretches. Gap 10 is less than the growth, so the upper object reaches the lower
// one; gap 50 is more, so it doesn't.
TEST_F(Stretch, ObjectsBelowAGrowingObjectMoveAsTheirShiftModeSays) {
  enum Expect { ByGrowth, JustBelow, Stays };
  const struct {
    const char* Name;
    rpt::TrptShiftEngine Engine;
    TrptShiftMode Mode;
    Extended Left;
    Extended Gap;  // between the upper object's design bottom and the lower's top
    Expect Expected;
  } cases[] = {
      {"tree, always: moves by the growth", seTree, smAlways, 0, 10, ByGrowth},
      {"tree, when overlapped and overlapped: lands on the bottom", seTree, smWhenOverlapped, 0, 10,
       JustBelow},
      {"tree, when overlapped and clear of it: stays", seTree, smWhenOverlapped, 0, 50, Stays},
      {"tree, don't shift: stays", seTree, smDontShift, 0, 10, Stays},
      {"tree, beside it: stays", seTree, smAlways, 300, 10, Stays},
      {"linear, always: moves by the growth", seLinear, smAlways, 0, 10, ByGrowth},
      {"linear, always and beside it: moves all the same", seLinear, smAlways, 300, 10, ByGrowth},
      {"linear, when overlapped beside it: stays", seLinear, smWhenOverlapped, 300, 10, Stays},
      {"band that does not shift: stays", seDontShift, smAlways, 0, 10, Stays},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The framework has already run SetUp once; running it again for each row gives a fresh band,
    // so the previous row's lower object can't push or be measured.
    SetUp();
    Band->ShiftEngine = c.Engine;
    Band->Stretched = true;
    TrptMemoView* lower = AddMemo(Band, "Lower", c.Left, 20 + c.Gap, 100, 20, "x");
    lower->SetShiftMode(c.Mode);
    const Extended growth = Growth();

    Engine->Stretch(Band);
    EXPECT_DOUBLE_EQ(double(Upper->Height()), double(20 + growth));
    // With a growth of 30 and a gap of 10, ByGrowth gives 60, JustBelow 50 and Stays 30.
    const Extended expectedTop = c.Expected == ByGrowth    ? 20 + c.Gap + growth
                                 : c.Expected == JustBelow ? 20 + growth
                                                           : 20 + c.Gap;
    EXPECT_NEAR(double(lower->Top()), double(expectedTop), 0.001);
    // The band may also get lower than its design height of 100: a lower object moved to 60 ends
    // at 80, and so does the band.
    EXPECT_NEAR(double(Band->Height()), double(std::max(lower->Top() + 20, 20 + growth)), 0.001)
        << "the band ends at its lowest object";

    Engine->UnStretch(Band);
    // Compared exactly, without the tolerance used above: unstretching has to bring back the
    // design numbers themselves.
    EXPECT_EQ(Upper->Height(), 20);
    EXPECT_EQ(lower->Top(), 20 + c.Gap) << "the design comes back";
    // Drops what was prepared for this row's band before the next SetUp replaces the report it
    // belongs to.
    Engine->Shift.Clear();
  }
}

// If the growths were 30 and 15, the spanning object would go from 30 to 60, not to 75, and the
// last one from 60 to 90. Trying both orders catches an engine that keeps just the first push as
// well as one that keeps just the last.
TEST_F(Stretch, ShiftsPassDownAChainAndTakeTheLargerOfTwoPushes) {
  // Two growing objects side by side over one that spans both, and a
  // fourth below that.
  TrptMemoView* right = AddMemo(Band, "Right", 300, 0, 200, 20, "one\ntwo");
  right->SetStretchMode(smActualHeight);
  TrptMemoView* spanning = AddMemo(Band, "Spanning", 0, 30, 500, 20, "x");
  TrptMemoView* last = AddMemo(Band, "Last", 100, 60, 100, 20, "y");
  const Extended growth = Growth();
  const Extended rightGrowth = right->CalcHeight() - 20;
  ASSERT_GT(growth, rightGrowth);

  Engine->Stretch(Band);
  EXPECT_NEAR(double(spanning->Top()), double(30 + growth), 0.001)
      << "the larger push, not the sum";
  EXPECT_NEAR(double(last->Top()), double(60 + growth), 0.001) << "passed down the chain";
  Engine->UnStretch(Band);

  // The same with the larger push coming second in the band's order.
  Upper->SetMemoText(QStringLiteral("one"));
  // The growth measured above still holds, because this object has the same width, font and design
  // height and now the same three lines.
  right->SetMemoText(QString::fromLatin1(kThreeLines));
  Engine->Stretch(Band);
  EXPECT_NEAR(double(spanning->Top()), double(30 + growth), 0.001);
  EXPECT_NEAR(double(last->Top()), double(60 + growth), 0.001);
  Engine->UnStretch(Band);
}

TEST_F(Stretch, AnEmptyObjectThatCanShrinkPullsEveryShiftModeUp) {
  Upper->SetMemoText(String());
  // With stretching off, the height can change through CanShrink alone.
  Upper->SetStretchMode(smDontStretch);
  Upper->SetCanShrink(true);
  Upper->SetHeight(40);
  std::vector<TrptMemoView*> below;
  for (TrptShiftMode mode : {smAlways, smWhenOverlapped, smDontShift}) {
    // The size is read before the push, so the tops are 50, 80 and 110.
    below.push_back(AddMemo(Band, "", 0, 50 + 30 * Extended(below.size()), 200, 20, "x"));
    below.back()->SetShiftMode(mode);
  }
  const Extended shrink = 40 - Upper->CalcHeight();
  ASSERT_GT(shrink, 0);

  Engine->Stretch(Band);
  // All three move by the same amount, so the gaps between them stay as designed.
  for (size_t i = 0; i < below.size(); ++i)
    EXPECT_NEAR(double(below[i]->Top()), double(50 + 30 * Extended(i) - shrink), 0.001)
        << "object " << i << ": a negative shift always applies";
  Engine->UnStretch(Band);
}

TEST_F(Stretch, BandHeightAndMaxHeightObjects) {
  TrptMemoView* side = AddMemo(Band, "Side", 300, 0, 100, 10, "x");
  side->SetStretchMode(smMaxHeight);
  const Extended growth = Growth();

  Engine->Stretch(Band);
  EXPECT_EQ(Band->Height(), 100) << "a band that is not Stretched keeps its height";
  // The object starts at 0, so its height equals that bottom. It follows the grown text and not
  // the band, which is still 100 high here.
  EXPECT_NEAR(double(side->Height()), double(20 + growth), 0.001)
      << "a max-height object ends at the lowest bottom";
  Engine->UnStretch(Band);

  Band->Stretched = true;
  Band->ShiftEngine = seDontShift;
  Engine->Stretch(Band);
  EXPECT_NEAR(double(Band->Height()), double(20 + growth), 0.001)
      << "without shifting the band still follows its lowest object";
  Engine->UnStretch(Band);
}

// The list is compared after both calls, so the test fixes the order over the pair and not which
// call raises which event.
TEST_F(Stretch, EventsRunInOrderAndAnInvisibleBandStopsBeforeShifting) {
  TrptMemoView* lower = AddMemo(Band, "Lower", 0, 30, 100, 20, "x");
  std::vector<String> events;
  Report->OnBeforePrint = [&](TrptComponent* c) {
    events.push_back(QStringLiteral("before ") + c->Name());
  };
  Report->OnAfterPrint = [&](TrptComponent* c) {
    events.push_back(QStringLiteral("after ") + c->Name());
  };

  Engine->Stretch(Band);
  Engine->UnStretch(Band);
  const std::vector<String> expected{"before MasterData1", "before Upper", "before Lower",
                                     "after Upper",        "after Lower",  "after MasterData1"};
  EXPECT_EQ(events, expected);

  events.clear();
  Band->SetVisible(false);
  Engine->Stretch(Band);
  EXPECT_EQ(lower->Top(), 30) << "nothing moves in an invisible band";
  EXPECT_EQ(Upper->Height(), 20);
  Engine->UnStretch(Band);
  EXPECT_EQ(events, std::vector<String>({"before MasterData1", "after MasterData1"}))
      << "the objects of an invisible band print no events";
}

TEST_F(Stretch, ObjectsGoneFromAPreparedBandAreForgotten) {
  TrptMemoView* lower = AddMemo(Band, "Lower", 0, 30, 100, 20, "x");
  TrptMemoView* gone = AddMemo(Band, "Gone", 0, 60, 100, 20, "y");
  // Preparing before the delete matters: the structure already knows the object that goes, and the
  // stretch below has to work without it.
  Engine->Shift.PrepareShiftTree(Band);
  EXPECT_EQ(Engine->Shift.ContainerCount(), 1);
  delete gone;
  const Extended growth = Growth();
  Engine->Stretch(Band);
  EXPECT_NEAR(double(lower->Top()), double(30 + growth), 0.001);
  Engine->UnStretch(Band);

  // A band that goes takes its structure with it.
  auto* other = AddBand<TrptMasterData>("MasterData2", 300, 50);
  AddMemo(other, "Inside", 0, 0, 100, 20, "z");
  Engine->Shift.PrepareShiftTree(other);
  EXPECT_EQ(Engine->Shift.ContainerCount(), 2);
  delete other;
  EXPECT_EQ(Engine->Shift.ContainerCount(), 1);
  Engine->Shift.ClearContainer(Band);
  EXPECT_EQ(Engine->Shift.ContainerCount(), 0);
  Engine->Stretch(Band);  // prepared again
  EXPECT_NEAR(double(lower->Top()), double(30 + growth), 0.001);
  Engine->UnStretch(Band);
}

TEST_F(Stretch, GeneratedObjectsAreFreedByUnstretch) {
  // Set before the cells are added: the count of 1 marks the first object as design and the ones
  // after it as generated. Unstretching takes the band from three objects back to one and resets
  // the count to -1, so the cells can't be used afterwards.
  Band->FOriginalObjectsCount = Band->Objects().Count();
  AddMemo(Band, "Cell1", 0, 40, 50, 20, "a");
  AddMemo(Band, "Cell2", 60, 40, 50, 20, "b");
  Engine->Stretch(Band);
  Engine->UnStretch(Band);
  EXPECT_EQ(Band->Objects().Count(), 1);
  EXPECT_EQ(Band->FOriginalObjectsCount, -1);
}

}  // namespace
