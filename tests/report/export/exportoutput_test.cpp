// The page the table and text exports lay out: a report page's paper, any
// other page object's size alone.
#include "report/export/exportoutput.h"

#include <gtest/gtest.h>

#include "report/model/component.h"
#include "report/model/reportpage.h"

namespace rpt {
namespace {

TEST(ExportPage, AReportPageGivesItsPaperAndAnyOtherPageItsSize) {
  TrptReportPage paper(nullptr);
  // Landscape makes the paper wider than high, which the check of Width against Height below
  // relies on. The four margins all differ, so two swapped ones would show.
  paper.SetOrientation(poLandscape);
  paper.SetLeftMargin(12);
  paper.SetTopMargin(7);
  paper.SetRightMargin(15);
  paper.SetBottomMargin(9);
  paper.MirrorMargins = true;
  const TrptExportPage p = rptExportPage(&paper);
  EXPECT_EQ(p.Width, paper.Width());
  EXPECT_EQ(p.Height, paper.Height());
  EXPECT_GT(p.Width, p.Height);
  EXPECT_EQ(QList<double>({double(p.LeftMargin), double(p.TopMargin), double(p.RightMargin),
                           double(p.BottomMargin)}),
            QList<double>({12, 7, 15, 9}));
  EXPECT_EQ(p.Orientation, int(poLandscape));
  EXPECT_TRUE(p.MirrorMargins);

  // A plain component is no report page, so only its bounds come through; margins and orientation
  // stay at zero and mirroring at false.
  TrptComponent plain(nullptr);
  plain.SetBounds(0, 0, 300, 200);
  const TrptExportPage q = rptExportPage(&plain);
  EXPECT_EQ(QList<double>({double(q.Width), double(q.Height), double(q.LeftMargin),
                           double(q.TopMargin), double(q.RightMargin), double(q.BottomMargin)}),
            QList<double>({300, 200, 0, 0, 0, 0}));
  EXPECT_EQ(q.Orientation, 0);
  EXPECT_FALSE(q.MirrorMargins);

  // A null page is accepted too and gives a page of no width and orientation 0.
  const TrptExportPage none = rptExportPage(nullptr);
  EXPECT_EQ(none.Width, 0);
  EXPECT_EQ(none.Orientation, 0);
}

}  // namespace
}  // namespace rpt
