// Lines: straight ones drawn as one side of their frame, diagonal ones as
// thick lines, arrow heads at both ends (and the nearly vertical case), at
// zoom 1 and 2 on real bitmaps; the designer's variants and hit tests; and
// templates with lines written, read and written again byte for byte.
#include "report/model/lineview.h"

#include <gtest/gtest.h>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/streams.h"
#include "report/model/frames.h"
#include "report/model/registration.h"
#include "viewtesting.h"

using namespace rpt;
using gfx::TColor;
using rtl::String;

namespace {

// Draws line objects on a bitmap and reads single pixels back, then checks hit testing, creation
// in the designer and saving. The lines are red on white paper, so a pixel that is not white
// counts as ink. Coordinates are given for zoom 1 and multiplied by the zoom, and so are the paper
// sizes; counts of inked pixels grow with its square. The lines are created on the fixture's
// report, which outlives them in each test.
constexpr TColor kPaper = gfx::clWhite;
// Red sits in the lowest byte of a TColor, so this is red and not blue.
constexpr TColor kRed = 0x0000FF;

class LineTest : public rpttest::ViewTestBase {
 protected:
  // Counts the pixels that are not paper; both corners are included, so (20, 60) to (40, 80) looks
  // at 21 by 21 pixels.
  int Inked(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += Px(x, y) != kPaper;
    return n;
  }
  // The report is the line's parent and the tests do not delete what they get here. A line is
  // drawn in the colour of its frame, which is why that is the one set.
  TrptLineView* Line(Extended l, Extended t, Extended w, Extended h) {
    auto* line = new TrptLineView(&Report);
    line->SetBounds(l, t, w, h);
    line->Frame()->SetColor(kRed);
    return line;
  }

  rpttest::TTestReport Report{nullptr};
};

TEST_F(LineTest, StraightLinesBecomeOneSideOfTheirFrame) {
  // Neither line is exactly straight: this one is 10 wide and 100 high, the next 100 wide and 10
  // high. Without the diagonal flag the shorter extent is dropped.
  TrptLineView* vertical = Line(20, 10, 10, 100);
  TrptLineView* horizontal = Line(40, 30, 100, 10);
  for (int zoom : {1, 2}) {
    SCOPED_TRACE(zoom);
    Paper(160 * zoom, 130 * zoom);
    vertical->Draw(Bmp.Canvas(), zoom, zoom, 0, 0);
    horizontal->Draw(Bmp.Canvas(), zoom, zoom, 0, 0);
    SavePicture(Bmp, QStringLiteral("lines_straight_zoom%1").arg(zoom));
    // The object itself changes: its width is now 0 and its frame has just the left side, which is
    // what gets painted.
    EXPECT_EQ(vertical->Width(), 0);
    EXPECT_EQ(vertical->Frame()->Typ().Bits(), TrptFrameTypes{ftLeft}.Bits());
    EXPECT_EQ(horizontal->Height(), 0);
    EXPECT_EQ(horizontal->Frame()->Typ().Bits(), TrptFrameTypes{ftTop}.Bits());
    EXPECT_EQ(Px(20 * zoom, 60 * zoom), kRed);
    // Just beside the line, at x 23 for zoom 1 and x 45 for zoom 2, the paper must be clean, so
    // the line may not grow thicker than the zoom allows.
    EXPECT_EQ(Px(22 * zoom + 1, 60 * zoom), kPaper);
    EXPECT_EQ(Px(90 * zoom, 30 * zoom), kRed);
    EXPECT_EQ(Px(90 * zoom, 32 * zoom + 1), kPaper);
  }
}

TEST_F(LineTest, DiagonalWithArrowsAtBothEnds) {
  // Runs from (20, 20) to (120, 80), so its middle is (20 + 50, 20 + 30) = (70, 50), the pixel
  // tested below.
  TrptLineView* line = Line(20, 20, 100, 60);
  line->SetDiagonal(true);
  line->SetArrowStart(true);
  line->SetArrowEnd(true);
  line->SetArrowSolid(true);
  line->Frame()->SetWidth(2);
  for (int zoom : {1, 2}) {
    SCOPED_TRACE(zoom);
    Paper(140 * zoom, 100 * zoom);
    line->Draw(Bmp.Canvas(), zoom, zoom, 0, 0);
    SavePicture(Bmp, QStringLiteral("line_diagonal_arrows_zoom%1").arg(zoom));
    const int z = zoom;
    EXPECT_EQ(Px(70 * z, 50 * z), kRed) << "the middle of the line";
    // Solid heads are wider than the line near both ends.
    EXPECT_GT(Inked(26 * z, 18 * z, 40 * z, 36 * z), 40 * z * z);
    // The threshold is an area: 40 pixels at zoom 1 and 160 at zoom 2.
    EXPECT_GT(Inked(100 * z, 64 * z, 114 * z, 82 * z), 40 * z * z);
    EXPECT_EQ(Inked(20 * z, 60 * z, 40 * z, 80 * z), 0) << "nothing far from the line";
  }
}

TEST_F(LineTest, NearlyVerticalArrowPointsStraightDown) {
  // Only 6 across on a height of 80, ending at (56, 90). No arrow size is set, so the wing
  // positions below also pin the defaults: 90 - 20 = 70, and 56 - 5 and 56 + 5 give 51 and 61.
  TrptLineView* line = Line(50, 10, 6, 80);
  line->SetDiagonal(true);
  line->SetArrowEnd(true);
  Paper(100, 100);
  line->Draw(Bmp.Canvas(), 1, 1, 0, 0);
  SavePicture(Bmp, QStringLiteral("line_vertical_arrow"));
  // The wings are level, 20 pixels above the tip (56, 90), 5 to either side.
  EXPECT_EQ(Px(51, 70), kRed);
  EXPECT_EQ(Px(61, 70), kRed);
}

TEST_F(LineTest, DesignerVariantsAndHitTests) {
  // The flag passed to DesignCreate selects the variant: 0 is a straight line, 1 to 4 are
  // diagonals with the four combinations of arrow heads.
  const struct {
    int Flags;
    bool Diagonal, Start, End;
  } variants[] = {{0, false, false, false},
                  {1, true, false, false},
                  {2, true, false, true},
                  {3, true, true, false},
                  {4, true, true, true}};
  for (const auto& v : variants) {
    SCOPED_TRACE(v.Flags);
    auto* line = dynamic_cast<TrptLineView*>(
        TrptComponent::DesignCreate(TrptLineView::StaticClass(), &Report, v.Flags));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Diagonal(), v.Diagonal);
    EXPECT_EQ(line->ArrowStart(), v.Start);
    EXPECT_EQ(line->ArrowEnd(), v.End);
  }
  TrptLineView* vertical = Line(10, 10, 0, 50);
  // The line stands at x = 10: a point 3 away hits it, one 5 away misses.
  EXPECT_TRUE(vertical->IsContain(13, 30));
  EXPECT_FALSE(vertical->IsContain(15, 30));
  TrptLineView* diagonal = Line(0, 0, 100, 100);
  diagonal->SetDiagonal(true);
  EXPECT_TRUE(diagonal->IsContain(-3, -2)) << "within 5 pixels of the line, beyond its box";
  // The distance to the line x = y is 9 / √2, about 6.4, and so over the limit of 5; for (-3, -2)
  // above it is about 0.7.
  EXPECT_FALSE(diagonal->IsContain(-3, 6));
  EXPECT_FALSE(diagonal->IsInRect(rptMakeRect(60, 0, 100, 30))) << "all corners on one side";
  // Being in a rectangle means lying wholly inside it, so a rectangle that the line merely passes
  // through does not count.
  EXPECT_FALSE(diagonal->IsInRect(rptMakeRect(40, 40, 60, 60))) << "crossed, but not inside";
  EXPECT_TRUE(diagonal->IsInRect(rptMakeRect(-1, -1, 101, 101)));

  // Negative sizes are valid for a diagonal: this one runs from (50, 50) up and left to (20, 30).
  TrptLineView* backwards = Line(50, 50, -30, -20);
  backwards->SetDiagonal(true);
  std::unique_ptr<gfx::TMetafile> picture = backwards->GetVectorGraphic();
  // The picture takes the absolute extents, while the object must come back with its position and
  // negative width unchanged, as the last two checks show.
  EXPECT_EQ(picture->Width(), 30);
  EXPECT_EQ(picture->Height(), 20);
  EXPECT_EQ(backwards->Left(), 50);
  EXPECT_EQ(backwards->Width(), -30);
}

TEST_F(LineTest, TemplatesLoadAndSaveByteForByte) {
  TrptLineView* line = Line(1, 2, 30, 40);
  line->SetName(QStringLiteral("Line1"));
  line->SetDiagonal(true);
  line->SetArrowEnd(true);
  // Differs from the default and so must be written; the arrow width is left alone and must not
  // appear in the template.
  line->SetArrowLength(12);
  line->SetColor(kRed);
  line->Frame()->SetWidth(1.5);
  const QByteArray first = SaveTemplate(&Report);
  EXPECT_TRUE(first.contains("ArrowLength=\"12\"")) << first.toStdString();
  EXPECT_FALSE(first.contains("ArrowWidth="));
  auto loaded = LoadTemplate(first);
  // Checked before the bytes are compared, so a property the reader rejects is reported as such.
  EXPECT_EQ(loaded->Errors().Count(), 0);
  // Saving what was loaded must give the same bytes, so both directions are covered by one
  // comparison.
  EXPECT_EQ(SaveTemplate(loaded.get()), first);
}

}  // namespace
