/*
 * Converts between cell references as text and rectangles of rows and columns. ParseSheetReference
 * cuts the text at the joining characters, ParseArea splits a piece at its colon, and ParseCorner
 * reads one side, giving 0 for a missing part. A piece that fails raises an error naming the
 * entire reference, so no partial list is returned.
 */
#include "platform/automation/sheetcells.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"

namespace automation {

String SheetColumnName(int column) {
  String name;
  // These digits run from 1 to 26 with no zero, hence n - 1: 28 gives 27 % 26 = 1, "B", then n =
  // 27 / 26 = 1 gives "A", so "AB". Zero or less gives an empty name.
  for (int n = column; n > 0; n = (n - 1) / 26) name.prepend(QChar(char16_t(u'A' + (n - 1) % 26)));
  return name;
}

String SheetCellName(int column, int row) { return SheetColumnName(column) + String::number(row); }

namespace {

[[noreturn]] void BadReference(const String& reference) {
  throw rtl::EConvertError(QStringLiteral("'%1' is not a cell reference").arg(reference));
}

// One corner: letters, digits or both ("$" signs ignored); a missing part
// is 0 (a whole row or column).
bool ParseCorner(const String& text, int& column, int& row) {
  column = 0;
  row = 0;
  int i = 0;
  const int n = int(text.size());
  // The arithmetic below counts from 'A' and '0', so letters and digits of other scripts must not
  // get through.
  auto isAscii = [&](auto test) { return i < n && text[i].unicode() < 128 && test(text[i]); };
  if (i < n && text[i] == u'$') ++i;
  while (isAscii([](QChar c) { return c.isLetter(); })) {
    column = column * 26 + (text[i].toUpper().unicode() - u'A' + 1);
    // Tested at each letter, so a long run of letters stops before the int can overflow.
    if (column > kSheetMaxColumns) return false;
    ++i;
  }
  if (i < n && text[i] == u'$') ++i;
  const int digits = i;
  while (isAscii([](QChar c) { return c.isDigit(); })) {
    row = row * 10 + (text[i].unicode() - u'0');
    if (row > kSheetMaxRows) return false;
    ++i;
  }
  // Row 0 stands for a missing part, so without this "B0:D0" would pass as the columns "B:D".
  if (i > digits && row == 0) return false;
  return i == n && (column > 0 || row > 0);
}

TSheetArea ParseArea(const String& text, const String& reference) {
  const qsizetype colon = text.indexOf(u':');
  const String first = (colon < 0 ? text : text.left(colon)).trimmed();
  const String second = colon < 0 ? first : text.mid(colon + 1).trimmed();
  int c1, r1, c2, r2;
  if (!ParseCorner(first, c1, r1) || !ParseCorner(second, c2, r2)) BadReference(reference);
  // Both corners name cells, or both whole columns, or both whole rows.
  if ((c1 == 0) != (c2 == 0) || (r1 == 0) != (r2 == 0)) BadReference(reference);
  // "B" alone is refused; a whole column is written "B:B".
  if (colon < 0 && (c1 == 0 || r1 == 0)) BadReference(reference);
  TSheetArea area;
  area.Col1 = c1 == 0 ? 1 : std::min(c1, c2);
  area.Col2 = c1 == 0 ? kSheetMaxColumns : std::max(c1, c2);
  area.Row1 = r1 == 0 ? 1 : std::min(r1, r2);
  area.Row2 = r1 == 0 ? kSheetMaxRows : std::max(r1, r2);
  return area;
}

}  // namespace

std::vector<TSheetArea> ParseSheetReference(const String& reference) {
  // The process's list separator joins areas too, unless references use
  // that character themselves.
  const QChar list = rtl::FormatSettings().ListSeparator;
  const bool listJoins = !list.isLetterOrNumber() && list != u'$' && list != u':' && list != u' ';
  auto joins = [&](QChar c) { return c == u',' || c == u';' || (listJoins && c == list); };
  std::vector<TSheetArea> areas;
  qsizetype start = 0;
  const qsizetype n = reference.size();
  // Runs one step past the end to close the last area. An empty piece, as in "A1,", raises.
  for (qsizetype i = 0; i <= n; ++i) {
    if (i < n && !joins(reference[i])) continue;
    areas.push_back(ParseArea(reference.mid(start, i - start), reference));
    start = i + 1;
  }
  return areas;
}

TSheetArea SheetAreaSpanning(const TSheetArea& a, const TSheetArea& b) {
  return TSheetArea{std::min(a.Row1, b.Row1), std::min(a.Col1, b.Col1), std::max(a.Row2, b.Row2),
                    std::max(a.Col2, b.Col2)};
}

}  // namespace automation
