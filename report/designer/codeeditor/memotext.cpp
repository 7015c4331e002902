/*
 * Measures lines and converts between caret positions and indexes into the CR LF joined text.
 */
#include "report/designer/codeeditor/memotext.h"

#include "platform/rtl/stringlist.h"

namespace rpt {

int rptTrimmedLength(const String& line) {
  int n = int(line.size());
  while (n > 0 && line.at(n - 1).unicode() <= u' ') --n;
  return n;
}

bool rptIsWordChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
         u == u'_' || u >= 127;
}

// Adds 2 per earlier line for its CR LF: with lines "ab" and "cd", position (1, 2) gives 1 + 2 + 2
// = 5.
int rptPlainIndex(const rtl::TStrings& lines, QPoint pos) {
  int index = pos.x();
  const int last = std::min(pos.y() - 1, lines.Count());
  for (int i = 0; i < last; ++i) index += int(lines.Get(i).size()) + 2;
  return index;
}

QPoint rptPlainToPos(const String& joined, int index) {
  int x = 0, y = 1;
  int i = 0;  // 0-based index of the character being passed
  const int size = int(joined.size());
  while (i < index - 1 && i < size) {
    if (joined.at(i) == u'\r' && i + 1 < size && joined.at(i + 1) == u'\n' && index - 1 > i + 1) {
      // The break lies before the index: the next line starts.
      ++y;
      x = 0;
      i += 2;
      continue;
    }
    ++x;
    ++i;
  }
  return QPoint(x + 1, y);
}

}  // namespace rpt
