// Dot-matrix objects on their character grid (cells of 9.6 x 17 pixels).
#include "report/model/dmpobjects.h"

#include <gtest/gtest.h>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/exceptions.h"
#include "report/model/registration.h"
#include "report/model/registries.h"
#include "report/model/widestrings.h"

namespace {

using namespace rpt;

// Cell width in pixels, the unit behind the horizontal expectations below; vertical ones count in
// lines of 17.
constexpr double Cell = 9.6;

TEST(DMPGridTest, TextSnapsToWholeCells) {
  struct Row {
    const char* what;
    double left;
    bool alignRight;
    double want;
  };
  // In cells, 20 is 2.08 and rounds to 2 (19.2), 24 is exactly 2.5 and goes to the even 2, and 25
  // is 2.60 and rounds to 3 (28.8). Right-aligned text drops the fraction instead, so the same 25
  // gives 2 cells.
  for (const Row& r :
       {Row{"nearest cell", 20, false, 19.2}, Row{"half a cell to even", 24, false, 19.2},
        Row{"past the half", 25, false, 28.8}, Row{"right-aligned truncates", 25, true, 19.2},
        Row{"a whole cell stays", 19.2, true, 19.2}}) {
    TrptDMPMemoView memo(nullptr);
    // The alignment goes in before the position because the rows expect SetLeft to choose between
    // rounding and truncating by it.
    if (r.alignRight) memo.SetAlign(baRight);
    memo.SetLeft(r.left);
    EXPECT_NEAR(double(memo.Left()), r.want, 1e-9) << r.what;
  }
  TrptDMPMemoView memo(nullptr);
  memo.SetHeight(40);  // 2.35 lines
  EXPECT_NEAR(double(memo.Height()), 34, 1e-9);
  memo.SetTop(26);  // 1.53 lines
  EXPECT_NEAR(double(memo.Top()), 34, 1e-9);
  memo.SetWidth(50);  // 5.2 cells
  EXPECT_NEAR(double(memo.Width()), 5 * Cell, 1e-9);
  // SetBoundsDirect stores what it is given: a left of 1 would otherwise snap to 0 and a height of
  // 4 could not stand.
  memo.SetBoundsDirect(1, 2, 3, 4);
  EXPECT_EQ(memo.Left(), 1);
  EXPECT_EQ(memo.Height(), 4);
}

TEST(DMPGridTest, LinesRunThroughTheMiddleOfCells) {
  struct Row {
    const char* what;
    double left;
    TrptAlign align;
    double want;
  };
  // A line sits half a cell off the grid: 20 is 2.08 cells, cut to 2, and 2.5 cells make 24. Left
  // of the page, -5 must land on -4.8, the middle of the cell before the edge, not on +4.8.
  // Right-aligned, 25 rounds up to 3 cells and loses half of one, which is 24 again.
  for (const Row& r :
       {Row{"truncated plus half", 20, baNone, 24.0}, Row{"left of the page", -5, baNone, -4.8},
        Row{"right-aligned rounds less half", 25, baRight, 24.0}}) {
    TrptDMPLineView line(nullptr);
    line.SetAlign(r.align);
    line.SetLeft(r.left);
    EXPECT_NEAR(double(line.Left()), r.want, 1e-9) << r.what;
  }
  TrptDMPLineView line(nullptr);
  // 40 is 2.35 lines, cut to 2 (34), plus half a line of 8.5. The width below gets no such half,
  // since it is a length and not a position.
  line.SetTop(40);
  EXPECT_NEAR(double(line.Top()), 34 + 8.5, 1e-9);
  line.SetWidth(50);
  EXPECT_NEAR(double(line.Width()), 5 * Cell, 1e-9);
  // With baWidth the fraction is cut off; rounding 5.94 would give 6 cells, or 57.6.
  line.SetAlign(baWidth);
  line.SetWidth(57);  // 5.94 cells, truncated
  EXPECT_NEAR(double(line.Width()), 5 * Cell, 1e-9);
  line.SetHeight(33);  // not snapped
  EXPECT_EQ(line.Height(), 33);
}

TEST(DMPGridTest, TextFontAndOutboundText) {
  TrptDMPMemoView memo(nullptr);
  EXPECT_EQ(memo.Font()->Name(), QStringLiteral("Courier New"));
  EXPECT_EQ(memo.Font()->Size(), 12);
  EXPECT_EQ(memo.CharSpacing(), 0);
  EXPECT_EQ(memo.GapX(), 0);
  EXPECT_EQ(memo.LineSpacing(), 1);
  // Setting a style of its own detaches the memo from its parent's font, and bold is carried over
  // to the real font.
  memo.SetFontStyle({fsxBold, fsxCondensed});
  EXPECT_FALSE(memo.ParentFont());
  EXPECT_TRUE(memo.Font()->Style().Contains(gfx::fsBold));
  EXPECT_FALSE(memo.Font()->Style().Contains(gfx::fsItalic));

  // The memo holds 4 characters by 2 lines, so "abcdef" is cut to "abcd" and the third line is
  // dropped. Each line kept ends with a line break, while empty text yields no break at all.
  memo.SetWidth(4 * Cell);
  memo.SetHeight(2 * 17);
  memo.Memo()->SetText(QStringLiteral("abcdef\r\ngh\r\nijk"));
  EXPECT_EQ(memo.GetoutBoundText(), QStringLiteral("abcd\r\ngh\r\n"));
  memo.Memo()->SetText(QString());
  EXPECT_EQ(memo.GetoutBoundText(), QString());
}

TEST(DMPCommandTest, CodesToCharacters) {
  TrptDMPCommand cmd(nullptr);
  struct Row {
    const char* command;
    QString want;
  };
  // A command is either decimal codes, each after a #, or pairs of hex digits; both forms here
  // give 27 and 69. An odd last digit is ignored, as in "1b4". The expected literals are split
  // because E is a hex digit and would otherwise be read as part of the \x escape.
  for (const Row& r : {Row{"#27#69", QStringLiteral("\x1b"
                                                    "E")},
                       Row{"1b45", QStringLiteral("\x1b"
                                                  "E")},
                       Row{"1b4", QStringLiteral("\x1b")}, Row{"", QString()}}) {
    cmd.SetCommand(QLatin1String(r.command));
    EXPECT_EQ(cmd.ToChr(), r.want) << r.command;
  }
  // Rejected are a # with no number after it, a letter in a decimal code and a letter beyond f in
  // a hex pair. The error comes from ToChr; SetCommand takes the text unchecked.
  for (const char* bad : {"#27##69", "#2x", "1g"}) {
    cmd.SetCommand(QLatin1String(bad));
    EXPECT_THROW(cmd.ToChr(), rtl::EConvertError) << bad;
  }
  cmd.SetLeft(25);
  cmd.SetTop(9);
  EXPECT_NEAR(double(cmd.Left()), 28.8, 1e-9);
  EXPECT_NEAR(double(cmd.Top()), 17, 1e-9);
}

TEST(DMPRegistrationTest, OnThePaletteForDotMatrixReportsOnly) {
  // The palette is looked up only after the module's registration has run.
  rptInitialize();
  TrptObjectCollection& palette = GetObjectRegistry();
  struct Want {
    const rtl::TClassInfo* cls;
    int image;
  };
  for (const Want& w :
       {Want{TrptDMPMemoView::StaticClass(), 2}, Want{TrptDMPLineView::StaticClass(), 5},
        Want{TrptDMPCommand::StaticClass(), 21}}) {
    int found = 0;
    for (int i = 0; i < palette.Count(); ++i) {
      const TrptObjectItem& item = *palette.GetObjectItem(i);
      if (item.ClassRef != w.cls) continue;
      // Counting the matches catches a class registered twice as well as one left out.
      ++found;
      EXPECT_EQ(item.ButtonImageIndex, w.image);
      EXPECT_TRUE(item.Category == TrptObjectCategories{ctDMP});
      EXPECT_EQ(item.Flags, 0);
    }
    EXPECT_EQ(found, 1) << w.cls->ClassName().toStdString();
  }
}

}  // namespace
