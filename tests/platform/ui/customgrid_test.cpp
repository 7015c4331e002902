// The custom-drawn grid base: cell geometry while scrolled, and a paint
// fault that reaches the error box once while the other cells still paint.
#include "platform/ui/customgrid.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "platform/rtl/exceptions.h"
#include "tests/platform/ui/uitest.h"

namespace {

class NumberGrid : public ui::TCustomGrid {
 public:
  using TCustomGrid::TCustomGrid;
  int FailingCol = -1;
  int Painted = 0;

 protected:
  void DrawCell(int col, int row, const gfx::TRect& rect, ui::TGridDrawState state) override {
    ++Painted;
    if (col == FailingCol && row >= FixedRows())
      throw rtl::EInvalidOperation(QStringLiteral("cell fault"));
    Canvas()->FillRect(rect);
    Canvas()->TextOut(rect.Left + 2, rect.Top + 2, QString::number(row * 100 + col));
  }
};

TEST(CustomGridTest, CellGeometryFollowsFixedCellsAndScrolling) {
  uitest::App();
  NumberGrid g(nullptr);
  g.SetBounds(0, 0, 200, 100);
  g.SetScrollBars(ui::ssNone);  // the geometry below is of the whole control
  g.SetColCount(10);
  g.SetRowCount(1000);
  g.SetDefaultColWidth(40);
  g.SetDefaultRowHeight(20);
  g.SetTopRow(500);
  g.SetLeftCol(3);
  struct Case {
    int col, row;
    gfx::TRect rect;
  };
  // Lines are one pixel: a cell starts one pixel after its neighbour ends.
  const Case cases[] = {
      {0, 0, gfx::Rect(0, 0, 40, 20)},                              // fixed corner
      {3, 500, gfx::Rect(41, 21, 81, 41)},                          // first scrolled cell
      {4, 501, gfx::Rect(82, 42, 122, 62)}, {1, 10, gfx::TRect{}},  // scrolled out of view
      {0, 500, gfx::Rect(0, 21, 40, 41)},  // fixed column beside scrolled rows
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g.CellRect(c.col, c.row), c.rect) << c.col << "," << c.row;
    if (!c.rect.IsEmpty()) {
      const ui::TGridCoord hit = g.MouseCoord(c.rect.Left + 1, c.rect.Top + 1);
      EXPECT_EQ(hit, (ui::TGridCoord{c.col, c.row}));
    }
  }
  EXPECT_EQ(g.MouseCoord(250, 10), (ui::TGridCoord{-1, -1}));
  g.SetScrollBars(ui::ssBoth);
  g.SetTopRow(g.TopRow());
  g.SetBounds(0, 0, 201, 100);
  // Both bars are shown and take their room from the cells.
  EXPECT_TRUE(g.VertScrollBarVisible());
  EXPECT_TRUE(g.HorzScrollBarVisible());
  EXPECT_LT(g.ClientWidth(), 200);
  EXPECT_LT(g.ClientHeight(), 100);
  // The top row stops where the last row fills the screen.
  g.SetTopRow(5000);
  EXPECT_EQ(g.TopRow(), 1000 - g.VisibleRowCount());
}

TEST(CustomGridTest, PaintFaultReachesErrorBoxOnceAndPaintGoesOn) {
  uitest::App();
  uitest::Errors().clear();
  NumberGrid g(nullptr);
  g.SetBounds(0, 0, 330, 130);
  g.FailingCol = 2;
  QWidget* w = g.Widget();
  ASSERT_NE(w, nullptr);
  w->resize(330, 130);
  // Three paints of the real widget.
  QImage first = w->grab().toImage();
  for (int i = 0; i < 2; ++i) {
    w->grab();
    QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
  ASSERT_EQ(uitest::Errors().size(), 1);
  EXPECT_TRUE(uitest::Errors().front().startsWith(QStringLiteral("cell fault")));
  // Every cell of every paint was attempted.
  EXPECT_EQ(g.Painted, 3 * 5 * 5);
  first.save(QStringLiteral("customgrid_paint_fault.png"));
}

}  // namespace
