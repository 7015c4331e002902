#include "report/export/textwriter.h"

#include <gtest/gtest.h>

#include "platform/rtl/streams.h"
#include "tests/report/export/matrixbuilder.h"

namespace rpt {
namespace {

using testing::AddText;
using testing::TextLook;

class TextPage : public ::testing::Test {
 protected:
  QByteArray Write(rtl::Extended width = 200, rtl::Extended height = 60) {
    m.Prepare();
    rtl::TBytesStream out;
    rptWriteTextPage(m, options, width, height, out);
    return out.Bytes();
  }
  TrptIEMatrix m{false, QString()};
  TrptTextOptions options;
};

TEST_F(TextPage, ColumnsAreSizedFromTheTexts) {
  // 10 characters in 100 pixels at 10 points: 6 pixels per column, so the
  // memo is 17 columns wide and a right-aligned word ends two columns early.
  TextLook right;
  right.align = haRight;
  AddText(m, 0, 0, 100, 20, "0123456789");
  AddText(m, 0, 20, 100, 20, "end", right);
  options.PageBreaks = false;
  options.DeleteEmptyColumns = false;
  EXPECT_EQ(Write(100, 40), "0123456789\r\n            end\r\n");
}

TEST_F(TextPage, FramesAroundTheText) {
  TextLook framed;
  framed.frame = TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
  AddText(m, 6, 20, 60, 40, "abc", framed);
  AddText(m, 0, 0, 100, 20, "0123456789");
  options.Frames = true;
  options.PageBreaks = false;
  options.DeleteEmptyColumns = false;
  // Columns of 6 pixels and rows of 10: the framed memo has 10 columns and
  // 4 rows; its top and left sides lie outside its text area, its bottom and
  // right sides on its last row and column.
  EXPECT_EQ(Write(100, 60),
            "0123456789\r\n"
            "----------\r\n"
            "|abc     |\r\n"
            "|        |\r\n"
            "|        |\r\n"
            "----------\r\n");
}

TEST_F(TextPage, EmptyColumnRunsShrinkToTwo) {
  TextLook small;
  small.fontSize = 6;
  AddText(m, 0, 0, 10, 20, "a", small);
  AddText(m, 70, 0, 10, 20, "b", small);
  options.PageBreaks = false;
  // Ten pixels per character: six empty columns between a and b, two kept.
  EXPECT_EQ(Write(100, 20), "a  b\r\n");
}

TEST_F(TextPage, EmptyLinesAndPageBreaks) {
  AddText(m, 0, 0, 60, 20, "top");
  AddText(m, 0, 60, 60, 20, "bottom");
  options.DeleteEmptyColumns = false;
  EXPECT_EQ(Write(60, 80), "top\r\nbottom\r\n\f");
  options.EmptyLines = true;
  TrptIEMatrix again(false, QString());
  AddText(again, 0, 0, 60, 20, "top");
  AddText(again, 0, 60, 60, 20, "bottom");
  again.Prepare();
  rtl::TBytesStream out;
  rptWriteTextPage(again, options, 60, 80, out);
  // Eight rows of 10 pixels: the texts on rows 0 and 6.
  EXPECT_EQ(out.Bytes(), "top\r\n\r\n\r\n\r\n\r\n\r\nbottom\r\n\r\n\f");
}

}  // namespace
}  // namespace rpt
