// The surface's selection model and object commands: what counts as
// selected, groups selected together, deleting, and the bounds it
// reports.
#include "report/designer/surface/designerworkspace.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/surface/surfacefixture.h"

namespace surfacetest {
namespace {

using namespace rpt;

class SurfaceSelectionTest : public SurfaceTest {};

TEST_F(SurfaceSelectionTest, PageAloneCountsAsNothingSelectedAndCommandsDoNothing) {
  // The page itself stays in the selection list as item 0, yet SelectedCount leaves it out, so the
  // list's length does not tell whether an object is selected.
  ShowPage();
  const int before = Page->AllObjects().size();
  EXPECT_EQ(Surface->SelectedCount(), 0);
  Surface->DeleteObjects();
  Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(int(Page->AllObjects().size()), before);
  EXPECT_EQ(Selection.Items(0), Page);
  EXPECT_EQ(Modifications, 0);
}

TEST_F(SurfaceSelectionTest, SelectingOneMemberOfAGroupSelectsAll) {
  ShowPage();
  // Both indexes are set before Select, because the group is gathered when the selection is made.
  Object("Memo5")->SetGroupIndex(3);
  Object("Memo6")->SetGroupIndex(3);
  Select({Object("Memo5")});
  EXPECT_EQ(Selection.Count(), 2);
  EXPECT_GE(Selection.IndexOf(Object("Memo6")), 0);
}

TEST_F(SurfaceSelectionTest, DeleteRemovesTheSelectionButKeepsWhatMayNotBeDeleted) {
  ShowPage();
  TrptComponent* kept = Object("Memo2");
  // The restriction is set on one of two selected objects, so the delete has to pass over it and
  // still take the other.
  kept->SetRestrictions(TrptRestrictions{rfDontDelete});
  Select({Object("Memo1"), kept});
  Surface->DeleteObjects();
  EXPECT_EQ(Page->FindObject(QStringLiteral("Memo1")), nullptr);
  EXPECT_LT(Objects.IndexOf(kept), Objects.Count());
  ASSERT_EQ(Selection.Count(), 1);
  EXPECT_EQ(Selection.Items(0), kept);
  // The command counts as one modification, however many objects were selected. The counter runs
  // on, so the second delete below brings it to 2.
  EXPECT_EQ(Modifications, 1);
  // Deleting every selected object selects the page.
  Select({Object("Memo3")});
  Surface->DeleteObjects();
  ASSERT_EQ(Selection.Count(), 1);
  EXPECT_EQ(Selection.Items(0), Page);
  EXPECT_EQ(Modifications, 2);
}

TEST_F(SurfaceSelectionTest, BoundsAreParentRelativeForOneAndAbsoluteForSeveral) {
  ShowPage();
  TrptComponent* a = Object("Memo1");
  TrptComponent* b = Object("Memo2");
  Select({b});
  // Left, Top, Width, Height in the rectangle's four fields.
  TrptRect r = Surface->GetSelectionBounds();
  // Top here is measured inside the object's parent, so it equals Top() and not AbsTop().
  EXPECT_DOUBLE_EQ(double(r.Top), double(b->Top()));
  Select({a, b});
  r = Surface->GetSelectionBounds();
  EXPECT_DOUBLE_EQ(double(r.Top), double(a->AbsTop()));
  // Bottom carries the height: from the top of a to the lower edge of b, both absolute, which
  // needs b to end lowest.
  EXPECT_DOUBLE_EQ(double(r.Bottom), double(b->AbsTop() + b->Height() - a->AbsTop()));
}

}  // namespace
}  // namespace surfacetest
