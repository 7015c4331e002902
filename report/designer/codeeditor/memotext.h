// The code editor's text as positions see it: lines of a string list,
// positions (column X, line Y) both 1-based, and the plain index of a
// position in the whole text joined with CR LF line breaks.
#pragma once

#include <QPoint>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

// The widest column the editor reaches.
constexpr int rptMaxLineLength = 1024;

// The length of `line` without its trailing blanks (and control characters).
int rptTrimmedLength(const String& line);
// Letters and digits of ASCII, "_" and every character from code 127 up.
bool rptIsWordChar(QChar c);
// Y * 1024 + X: the earlier of two positions has the smaller weight.
inline int rptPosWeight(QPoint p) { return p.y() * rptMaxLineLength + p.x(); }
inline QPoint rptEarlierPos(QPoint a, QPoint b) {
  return rptPosWeight(a) <= rptPosWeight(b) ? a : b;
}
inline QPoint rptLaterPos(QPoint a, QPoint b) { return rptPosWeight(a) <= rptPosWeight(b) ? b : a; }
// The plain index of `pos`: X plus, for each earlier line, its length + 2.
int rptPlainIndex(const rtl::TStrings& lines, QPoint pos);
// The position of the 1-based plain index `index` in `joined`: each CR LF
// before the index starts a new line, every other character is a column.
QPoint rptPlainToPos(const String& joined, int index);

}  // namespace rpt
