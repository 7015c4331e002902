// The alignment commands over objects of a report page: edges and centres
// lined up with the first object, even spacing by position value (not by
// text), centring in the band, equal sizes, and objects that may not move.
#include "report/designer/format/alignment.h"

#include <gtest/gtest.h>

#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"

namespace {

using namespace rpt;

class AlignmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rptStartLibrary();
    Report = std::make_unique<TrptReport>(nullptr);
    auto* page = new TrptReportPage(Report.get());
    page->SetName(QStringLiteral("Page1"));
    Band = new TrptReportTitle(page);
    Band->SetName(QStringLiteral("Title"));
    Band->SetBounds(0, 20, 700, 100);
  }
  // The counter keeps rising within a test, so names stay unique even after earlier memos were
  // deleted. Positions are relative to the band, not to the page.
  TrptMemoView* Add(Extended l, Extended t, Extended w, Extended h) {
    auto* m = new TrptMemoView(Band);
    m->SetName(QStringLiteral("M%1").arg(++FCount));
    m->SetBounds(l, t, w, h);
    return m;
  }
  std::unique_ptr<TrptReport> Report;
  TrptReportTitle* Band = nullptr;
  int FCount = 0;
};

TEST_F(AlignmentTest, EdgesCentresAndSizesFollowTheFirstObject) {
  struct Case {
    const char* Name;
    TrptAlignCommand Command;
    // Values a command must not touch repeat the starting 300, 50, 40, 20, so each row also checks
    // that nothing else changed.
    Extended Left, Top, Width, Height;  // of the second object afterwards
  };
  // The first object is at 10, 5 with size 100 by 30. Its right edge is 110, so aligning rights
  // gives 110 - 40 = 70; its middle is 60, so centring across gives 60 - 20 = 40. Centring in the
  // band uses the band's own size: (700 - 40) / 2 = 330 and (100 - 20) / 2 = 40.
  const Case cases[] = {
      {"lefts", TrptAlignCommand::AlignLefts, 10, 50, 40, 20},
      {"centres across", TrptAlignCommand::AlignHorzCenters, 40, 50, 40, 20},
      {"rights", TrptAlignCommand::AlignRights, 70, 50, 40, 20},
      {"tops", TrptAlignCommand::AlignTops, 300, 5, 40, 20},
      {"centres down", TrptAlignCommand::AlignVertCenters, 300, 10, 40, 20},
      {"bottoms", TrptAlignCommand::AlignBottoms, 300, 15, 40, 20},
      {"same width", TrptAlignCommand::SameWidth, 300, 50, 100, 20},
      {"same height", TrptAlignCommand::SameHeight, 300, 50, 40, 30},
      {"centred in the band across", TrptAlignCommand::CenterHorz, 330, 50, 40, 20},
      {"centred in the band down", TrptAlignCommand::CenterVert, 300, 40, 40, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh pair for each row, deleted at its end, keeps one command's result out of the next.
    // The reference is whichever object comes first in the list passed.
    TrptMemoView* ref = Add(10, 5, 100, 30);
    TrptMemoView* m = Add(300, 50, 40, 20);
    EXPECT_TRUE(rptAlignObjects(c.Command, {ref, m}, 800, 1000));
    EXPECT_EQ(m->Left(), c.Left);
    EXPECT_EQ(m->Top(), c.Top);
    EXPECT_EQ(m->Width(), c.Width);
    EXPECT_EQ(m->Height(), c.Height);
    delete ref;
    delete m;
  }
}

TEST_F(AlignmentTest, SpacingSortsByValueAndNeedsThreeObjects) {
  // As texts "1000" would sort before "200"; by value it is the last.
  TrptMemoView* a = Add(1000, 0, 10, 10);
  TrptMemoView* b = Add(200, 0, 10, 10);
  TrptMemoView* c = Add(0, 0, 10, 10);
  TrptMemoView* d = Add(900, 0, 10, 10);
  // Two objects have nothing between them to space, so the command reports false and moves
  // neither.
  EXPECT_FALSE(rptAlignObjects(TrptAlignCommand::SpaceHorz, {a, b}, 800, 1000));
  EXPECT_EQ(b->Left(), 200);
  // Sorted by left edge the order is c, b, d, a at 0, 200, 900, 1000. The outer two stay and the
  // inner two are spread evenly, a step of 1000 / 3 apart.
  EXPECT_TRUE(rptAlignObjects(TrptAlignCommand::SpaceHorz, {a, b, c, d}, 800, 1000));
  EXPECT_EQ(c->Left(), 0);
  // Thirds have no exact binary form, hence the tolerance; the ends are compared exactly because
  // they must not move.
  EXPECT_NEAR(double(b->Left()), 1000.0 / 3, 1e-7);
  EXPECT_NEAR(double(d->Left()), 2000.0 / 3, 1e-7);
  EXPECT_EQ(a->Left(), 1000);
}

TEST_F(AlignmentTest, ObjectsThatMayNotMoveOrBeSizedStay) {
  TrptMemoView* ref = Add(10, 5, 100, 30);
  TrptMemoView* fixed = Add(300, 50, 40, 20);
  // Each restriction blocks its own command: without rfDontMove the left edge would become 10, and
  // without rfDontSize the width would become 100.
  fixed->SetRestrictions(TrptRestrictions{rfDontMove, rfDontSize});
  rptAlignObjects(TrptAlignCommand::AlignLefts, {ref, fixed}, 800, 1000);
  rptAlignObjects(TrptAlignCommand::SameWidth, {ref, fixed}, 800, 1000);
  EXPECT_EQ(fixed->Left(), 300);
  EXPECT_EQ(fixed->Width(), 40);
}

}  // namespace
