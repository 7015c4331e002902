// Band arrangement on the design surface: bands stacked by kind on whole
// grid rows with caption strips and group gaps, children behind their
// parents, free placement, vertical bands left alone, a band grown to hold
// its objects, and a band's lower edge dragged with the mouse.
#include "platform/rtl/rtlmath.h"
#include "report/designer/surface/designerworkspace.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/surface/surfacefixture.h"

namespace surfacetest {
namespace {

using namespace rpt;

class SurfaceBandsTest : public SurfaceTest {
 protected:
  // A page of its own in the report, shown on the surface.
  template <class B>
  B* Add(const char* name, Extended top, Extended height) {
    if (!Fresh) {
      Fresh = new TrptReportPage(Report.get());
      Fresh->SetName(QStringLiteral("Fresh"));
      Fresh->SetDefaults();
      Page = Fresh;
    }
    auto* band = new B(Fresh);
    // Names are the report's: the template's page has its own bands.
    band->SetName(QStringLiteral("Fresh") + QString::fromLatin1(name));
    band->SetTop(top);
    band->SetHeight(height);
    return band;
  }
  // Round8(round(v / step) x step + gap): the next band's place.
  static double Row(double v, double gap = 0) {
    const double step = double(rp01cm);
    return double(Round8(Extended(rtl::Round(v / step)) * step + gap));
  }
  TrptReportPage* Fresh = nullptr;
};

TEST_F(SurfaceBandsTest, BandsStackByKindOnWholeRowsWithGapsBetweenTheGroups) {
  auto* footer = Add<TrptPageFooter>("PageFooter1", 10, 30);
  auto* data = Add<TrptMasterData>("MasterData1", 50, 40);
  auto* title = Add<TrptReportTitle>("ReportTitle1", 300, 60);
  auto* header = Add<TrptPageHeader>("PageHeader1", 200, 25);
  for (bool titleFirst : {true, false}) {
    SCOPED_TRACE(titleFirst);
    Fresh->TitleBeforeHeader = titleFirst;
    ShowPage();
    const double strip = double(5 * rp01cm), gap = double(rp1cm);
    TrptBand* first = titleFirst ? static_cast<TrptBand*>(title) : header;
    TrptBand* second = titleFirst ? static_cast<TrptBand*>(header) : title;
    EXPECT_DOUBLE_EQ(double(first->Top()), double(Round8(strip)));
    // No gap inside the top group.
    EXPECT_DOUBLE_EQ(double(second->Top()), Row(double(first->Top() + first->Height()) + strip));
    // One gap where the top group ends, one where the bottom group begins.
    EXPECT_DOUBLE_EQ(double(data->Top()),
                     Row(double(second->Top() + second->Height()) + strip, gap));
    EXPECT_DOUBLE_EQ(double(footer->Top()), Row(double(data->Top() + data->Height()) + strip, gap));
  }
}

TEST_F(SurfaceBandsTest, ChildrenFollowTheirParentsAndShareTheirGroup) {
  auto* header = Add<TrptPageHeader>("PageHeader1", 0, 20);
  auto* data = Add<TrptMasterData>("MasterData1", 100, 40);
  auto* dataChild = Add<TrptChild>("Child1", 5, 30);  // above its parent
  auto* headerChild = Add<TrptChild>("Child2", 500, 10);
  data->SetChild(dataChild);
  header->SetChild(headerChild);
  ShowPage();
  const double strip = double(5 * rp01cm), gap = double(rp1cm);
  EXPECT_DOUBLE_EQ(double(headerChild->Top()),
                   Row(double(header->Top() + header->Height()) + strip))
      << "the page header's child is in the top group: no gap";
  EXPECT_DOUBLE_EQ(double(data->Top()),
                   Row(double(headerChild->Top() + headerChild->Height()) + strip, gap));
  EXPECT_DOUBLE_EQ(double(dataChild->Top()), Row(double(data->Top() + data->Height()) + strip));
}

TEST_F(SurfaceBandsTest, EqualTopsPutTheLaterListedBandFirst) {
  auto* a = Add<TrptMasterData>("MasterData1", 100, 40);
  auto* b = Add<TrptMasterData>("MasterData2", 100, 20);
  ShowPage();
  EXPECT_LT(b->Top(), a->Top());
}

TEST_F(SurfaceBandsTest, FreePlacementAndVerticalBandsKeepTheirTops) {
  auto* a = Add<TrptMasterData>("MasterData1", 123, 40);
  auto* b = Add<TrptMasterData>("MasterData2", 17, 20);
  auto* v = Add<TrptMasterData>("MasterData3", 77, 50);
  v->SetVertical(true);
  v->SetLeft(333);
  Surface->SetFreeBandsPlacement(true);
  ShowPage();
  EXPECT_DOUBLE_EQ(double(a->Top()), 123);
  EXPECT_DOUBLE_EQ(double(b->Top()), 17);
  Surface->SetFreeBandsPlacement(false);
  Surface->AdjustBands();
  EXPECT_DOUBLE_EQ(double(b->Top()), double(Round8(5 * rp01cm)));
  EXPECT_DOUBLE_EQ(double(v->Left()), 333);
}

TEST_F(SurfaceBandsTest, FittingMovesEveryObjectBelowTheTopAndGrowsTheBand) {
  auto* band = Add<TrptMasterData>("MasterData1", 0, 40);
  auto* high = new TrptMemoView(band);
  high->SetName(QStringLiteral("High"));
  high->SetBounds(10, -5, 50, 20);
  auto* low = new TrptMemoView(band);
  low->SetName(QStringLiteral("Low"));
  low->SetBounds(10, 30, 50, 20);
  ShowPage();
  Surface->FitBandToObjects(band);
  EXPECT_DOUBLE_EQ(double(high->Top()), 0);
  EXPECT_DOUBLE_EQ(double(low->Top()), 35);
  EXPECT_DOUBLE_EQ(double(band->Height()), 55);
}

TEST_F(SurfaceBandsTest, DraggingABandsLowerEdgeResizesItAndRestacksTheOthers) {
  ShowPage();
  auto* title = static_cast<TrptBand*>(Object("ReportTitle1"));
  auto* next = static_cast<TrptBand*>(Object("PageHeader1"));
  const Extended height = title->Height(), nextTop = next->Top();
  const QPoint edge = At(300, double(title->Top() + title->Height()));
  MoveTo(edge);
  EXPECT_EQ(Surface->Mode(), TrptDesignerWorkspace::dmSizeBand);
  Drag(edge, edge + QPoint(0, 40));
  const double grown = 10 * double(rp01cm);
  EXPECT_NEAR(double(title->Height()), double(height) + grown, 1e-6);
  EXPECT_NEAR(double(next->Top()), Row(double(title->Top() + title->Height() + 5 * rp01cm)), 1e-6);
  EXPECT_GT(next->Top(), nextTop);
  EXPECT_EQ(Modifications, 1);
}

}  // namespace
}  // namespace surfacetest
