/*
 * Checks that a canvas records text calls as items in call order, with position, options,
 * rectangle, text and advance widths, and that the 8-bit call ends up as the same kind of record
 * as the wide one.
 */
#include "report/model/vectorcanvas.h"

#include <gtest/gtest.h>

#include "platform/rtl/codepage.h"

namespace {

using rpt::TVectorCanvas;
using rpt::TVectorRect;

TEST(VectorCanvas, RecordsEachCallWithItsAdvanceWidths) {
  TVectorCanvas canvas;
  const std::int32_t dx[] = {7, 8, 9};
  canvas.ExtTextOutW(10, 20, 4, TVectorRect{1, 2, 30, 40}, u"Abc", 3, dx);
  canvas.ExtTextOutW(0, 0, 0, TVectorRect{}, u"xy", 2, nullptr);
  ASSERT_EQ(canvas.Count(), 2);
  const rpt::TVector_ExtTextOut* first = canvas.Items(0);
  EXPECT_EQ(first->Str(), QStringLiteral("Abc"));
  // The length is the sum of the widths, 7 + 8 + 9 = 24, not a character count.
  EXPECT_EQ(first->TextLength(), 24);
  EXPECT_EQ(first->AsString(),
            QStringLiteral("ExtTextOutW\r\n  X, Y, Options: 10, 20, 4\r\n  Rect: 1 2 30 40\r\n"
                           "  Text: Abc\r\n  Dx: 7 8 9"));
  // Without widths: no length and an empty widths line.
  EXPECT_EQ(canvas.Items(1)->TextLength(), 0);
  EXPECT_TRUE(canvas.Items(1)->AsString().endsWith(QStringLiteral("  Text: xy\r\n  Dx:")));
}

TEST(VectorCanvas, EightBitCallsKeepCountCharactersInTheAnsiCodePage) {
  // The code page is a setting outside the canvas, so the old value is kept and put back at the
  // end.
  const int previous = rtl::SetAnsiCodePage(1250);
  TVectorCanvas canvas;
  const std::int32_t dx[] = {5, 6};
  canvas.ExtTextOutA(1, 2, 0, TVectorRect{}, "\xb9\xe6xyz", 2, dx);  // "ąć" and more
  ASSERT_EQ(canvas.Count(), 1);
  EXPECT_EQ(canvas.Items(0)->Str(), QStringLiteral("ąć"));
  EXPECT_EQ(canvas.Items(0)->Dx(), (std::vector<std::int32_t>{5, 6}));
  EXPECT_TRUE(canvas.Items(0)->AsString().startsWith(QStringLiteral("ExtTextOutW\r\n")));
  rtl::SetAnsiCodePage(previous);
}

}  // namespace
