/*
 * Holds a workbook in memory: sheets of cells with sizes and merges, and the book's shared lists
 * of styles and number formats. Cells refer to those lists by index, and index 0 is the default in
 * both. TSheetData grows its storage only when a cell or size is set, so reads beyond it give null
 * or 0. EnterText decides what typed text becomes, trying a number, then a date, then plain text,
 * by the process's format settings.
 */
#include "platform/automation/sheetmodel.h"

#include <QRegularExpression>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strutils.h"

namespace automation {

// ---------------------------------------------------------------- sheet ---

TSheetCell& TSheetData::Cell(int row, int column) {
  // The limits are checked before anything grows, so a bad position leaves the sheet unchanged.
  // Growing may move stored cells, so a reference from an earlier call should not be kept across
  // this one.
  if (row < 1 || row > kSheetMaxRows || column < 1 || column > kSheetMaxColumns)
    throw rtl::ERangeError(QStringLiteral("Cell %1 is outside the sheet")
                               .arg(SheetCellName(std::max(column, 1), row)));
  if (int(FRows.size()) < row) FRows.resize(size_t(row));
  auto& cells = FRows[size_t(row - 1)];
  if (int(cells.size()) < column) cells.resize(size_t(column));
  return cells[size_t(column - 1)];
}

// Unlike Cell, never grows the sheet. Rows differ in length, so the column is checked against its
// own row.
const TSheetCell* TSheetData::FindCell(int row, int column) const {
  if (row < 1 || row > RowCount() || column < 1) return nullptr;
  const auto& cells = FRows[size_t(row - 1)];
  return column <= int(cells.size()) ? &cells[size_t(column - 1)] : nullptr;
}

int TSheetData::ColumnCount(int row) const {
  return row >= 1 && row <= RowCount() ? int(FRows[size_t(row - 1)].size()) : 0;
}

namespace {

double ValueAt(const std::vector<double>& list, int index) {
  return index >= 1 && index <= int(list.size()) ? list[size_t(index - 1)] : 0;
}

void SetValueAt(std::vector<double>& list, int index, double value) {
  // Indexes count from 1. Skipped entries are filled with 0, which readers take as "not set".
  if (int(list.size()) < index) list.resize(size_t(index));
  list[size_t(index - 1)] = value;
}

}  // namespace

double TSheetData::RowHeight(int row) const { return ValueAt(FRowHeights, row); }
void TSheetData::SetRowHeight(int row, double height) { SetValueAt(FRowHeights, row, height); }
double TSheetData::ColumnWidth(int column) const { return ValueAt(FColumnWidths, column); }
void TSheetData::SetColumnWidth(int column, double width) {
  SetValueAt(FColumnWidths, column, width);
}

double TSheetData::ColumnLeft(int column) const {
  double left = 0;
  for (int c = 1; c < column; ++c) {
    // A width of 10 characters is 75 pixels, and at 0.75 points per pixel that is 56.25 points.
    const double w = ColumnWidth(c) > 0 ? ColumnWidth(c) : kDefaultColumnWidth;
    // A character is 7 pixels of the default font, plus 5 pixels of padding.
    left += (w * 7 + 5) * 0.75;
  }
  return left;
}

double TSheetData::RowTop(int row) const {
  double top = 0;
  for (int r = 1; r < row; ++r) top += RowHeight(r) > 0 ? RowHeight(r) : kDefaultRowHeight;
  return top;
}

namespace {

bool Overlap(const TSheetArea& a, const TSheetArea& b) {
  return a.Row1 <= b.Row2 && b.Row1 <= a.Row2 && a.Col1 <= b.Col2 && b.Col1 <= a.Col2;
}

}  // namespace

// Merges are listed under each band of kMergeBandRows rows they touch. Overlapping areas share a
// row and therefore a band, so looking through the new area's own bands finds every conflict
// without scanning all merges. A single cell is ignored, and a conflict raises before anything is
// stored.
void TSheetData::Merge(const TSheetArea& area) {
  if (area.Rows() == 1 && area.Columns() == 1) return;
  const int firstBand = (area.Row1 - 1) / kMergeBandRows;
  const int lastBand = (area.Row2 - 1) / kMergeBandRows;
  for (int band = firstBand; band <= lastBand; ++band) {
    const auto it = FMergeBands.find(band);
    if (it == FMergeBands.end()) continue;
    for (const int index : it->second) {
      const TSheetArea& m = FMerges[size_t(index)];
      // Must come before the overlap test, as an area overlaps itself; merging the same cells
      // twice is then harmless.
      if (m == area) return;
      if (Overlap(m, area))
        throw rtl::EInvalidOperation(
            QStringLiteral("Cannot merge %1:%2: it overlaps the merged cells %3:%4")
                .arg(SheetCellName(area.Col1, area.Row1), SheetCellName(area.Col2, area.Row2),
                     SheetCellName(m.Col1, m.Row1), SheetCellName(m.Col2, m.Row2)));
    }
  }
  FMerges.push_back(area);
  const int index = int(FMerges.size()) - 1;
  for (int band = firstBand; band <= lastBand; ++band) FMergeBands[band].push_back(index);
}

const TSheetArea* TSheetData::MergedAreaOf(int row, int column) const {
  if (row < 1) return nullptr;
  const auto it = FMergeBands.find((row - 1) / kMergeBandRows);
  if (it == FMergeBands.end()) return nullptr;
  // Merges never overlap, so the first match is the only one.
  for (const int index : it->second) {
    const TSheetArea& m = FMerges[size_t(index)];
    if (row >= m.Row1 && row <= m.Row2 && column >= m.Col1 && column <= m.Col2) return &m;
  }
  return nullptr;
}

// ----------------------------------------------------------------- book ---

TSheetBook::TSheetBook() {
  // Puts "General" and "Normal" at index 0, the value the sheet writer and EnterText treat as the
  // default. They must stay first.
  FNumberFormats.push_back(QStringLiteral("General"));
  FNumberFormatIndex.emplace(QStringLiteral("General"), 0);
  AddStyle(QStringLiteral("Normal"));
}

TSheetData& TSheetBook::AddSheet() {
  // The name uses the count before the insertion, so the first is "Sheet1". Sheets are held by
  // pointer, so references to them survive later additions.
  FSheets.push_back(
      std::make_unique<TSheetData>(QStringLiteral("Sheet%1").arg(FSheets.size() + 1)));
  return *FSheets.back();
}

int TSheetBook::FindStyle(const String& name) const {
  auto it = FStyleIndex.find(rtl::AnsiFoldCase(name));
  return it == FStyleIndex.end() ? -1 : it->second;
}

int TSheetBook::AddStyle(const String& name) {
  if (name.trimmed().isEmpty() || FindStyle(name) >= 0)
    throw rtl::EInvalidOperation(QStringLiteral("A style named '%1' cannot be added").arg(name));
  // A new style starts as a copy of style 0 as it is now; later changes to that style do not reach
  // it.
  TSheetStyle style = FStyles.empty() ? TSheetStyle() : FStyles.front();
  style.Name = name;
  FStyles.push_back(style);
  FStyleIndex.emplace(rtl::AnsiFoldCase(name), int(FStyles.size()) - 1);
  return int(FStyles.size()) - 1;
}

int TSheetBook::NumberFormatIndex(const String& code) {
  const String key = code.isEmpty() ? QStringLiteral("General") : code;
  auto it = FNumberFormatIndex.find(key);
  if (it != FNumberFormatIndex.end()) return it->second;
  FNumberFormats.push_back(key);
  FNumberFormatIndex.emplace(key, int(FNumberFormats.size()) - 1);
  return int(FNumberFormats.size()) - 1;
}

namespace {

String Escaped(QChar c) { return QRegularExpression::escape(String(c)); }

bool ReadNumber(const String& text, double& value) {
  const rtl::TFormatSettings& fs = rtl::FormatSettings();
  // Made again only when the separators change.
  thread_local QChar decimal, thousand;
  thread_local QRegularExpression number;
  // The pattern is empty on a thread's first call, which forces the first build.
  if (!number.isValid() || number.pattern().isEmpty() || decimal != fs.DecimalSeparator ||
      thousand != fs.ThousandSeparator) {
    decimal = fs.DecimalSeparator;
    thousand = fs.ThousandSeparator;
    number.setPattern(QStringLiteral("^[+-]?(\\d+|\\d{1,3}(%1\\d{3})+)?(%2\\d*)?([eE][+-]?\\d+)?$")
                          .arg(Escaped(thousand), Escaped(decimal)));
  }
  // Every part of the pattern is optional, so a lone sign or separator matches too; the digit test
  // turns those away.
  if (!number.match(text).hasMatch() ||
      std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
    return false;
  String plain = text;
  // Thousands go first: with "." for thousands and "," for decimals, "1.234,5" becomes "1234,5"
  // and then "1234.5". The other way round, the new point would be removed as well.
  plain.remove(fs.ThousandSeparator);
  plain.replace(fs.DecimalSeparator, u'.');
  bool ok = false;
  value = plain.toDouble(&ok);
  return ok;
}

// Day, month and year positions (0, 1, 2) in the short date format.
void DateOrder(int& day, int& month, int& year) {
  const String f = rtl::FormatSettings().ShortDateFormat.toLower();
  const qsizetype d = f.indexOf(u'd'), m = f.indexOf(u'm'), y = f.indexOf(u'y');
  // Counts how many of the three letters come earlier: "m/d/yyyy" gives month 0, day 1, year 2.
  auto rank = [&](qsizetype p) { return int(p > d) + int(p > m) + int(p > y); };
  if (d < 0 || m < 0 || y < 0) {
    day = 0, month = 1, year = 2;
    return;
  }
  day = rank(d), month = rank(m), year = rank(y);
}

bool ReadDate(const String& text, double& value, String& format) {
  static const QRegularExpression date(QStringLiteral(
      "^(\\d{1,4})([./-])(\\d{1,2})\\2(\\d{1,4})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
  const QRegularExpressionMatch m = date.match(text);
  if (!m.hasMatch()) return false;
  const String parts[3] = {m.captured(1), m.captured(3), m.captured(4)};
  int day, month, year;
  // Four leading digits mean year first, whatever the settings; otherwise the short date format
  // decides the order.
  if (parts[0].size() == 4) {
    year = 0, month = 1, day = 2;  // yyyy-mm-dd
  } else {
    DateOrder(day, month, year);
    if (m.captured(2) != String(rtl::FormatSettings().DateSeparator) && m.captured(2) != u'.')
      return false;
  }
  // Two-digit years are refused, so "1/2/24" stays text.
  if (parts[year].size() != 4 || parts[day].size() > 2 || parts[month].size() > 2) return false;
  rtl::TDateTime result;
  if (!rtl::TryEncodeDate(rtl::Word(parts[year].toInt()), rtl::Word(parts[month].toInt()),
                          rtl::Word(parts[day].toInt()), result))
    return false;
  const String sep = m.captured(2);
  String codes[3];
  codes[day] = QStringLiteral("dd");
  codes[month] = QStringLiteral("mm");
  codes[year] = QStringLiteral("yyyy");
  format = codes[0] + sep + codes[1] + sep + codes[2];
  if (m.hasCaptured(5)) {
    const int h = m.captured(5).toInt(), n = m.captured(6).toInt();
    const int s = m.hasCaptured(7) ? m.captured(7).toInt() : 0;
    if (h > 23 || n > 59 || s > 59) return false;
    // Time is a fraction of a day: 13:30 is 48600 / 86400 = 0.5625.
    result += (h * 3600 + n * 60 + s) / 86400.0;
    format += m.hasCaptured(7) ? QStringLiteral(" hh:mm:ss") : QStringLiteral(" hh:mm");
  }
  value = result;
  return true;
}

}  // namespace

void TSheetBook::EnterText(TSheetCell& cell, const String& text) {
  cell.Touched = true;
  if (text.isEmpty()) {
    cell.Kind = TSheetCell::ckEmpty;
    cell.Text.clear();
    return;
  }
  // A leading apostrophe forces text and is not stored, so "'007" keeps its zeros.
  if (text.startsWith(u'\'')) {
    cell.Kind = TSheetCell::ckText;
    cell.Text = text.mid(1);
    return;
  }
  const String trimmed = text.trimmed();
  double value = 0;
  String format;
  if (ReadNumber(trimmed, value)) {
    cell.Kind = TSheetCell::ckNumber;
    cell.Number = value;
    cell.Text.clear();
  } else if (ReadDate(trimmed, value, format)) {
    cell.Kind = TSheetCell::ckNumber;
    cell.Number = value;
    cell.Text.clear();
    // A number format already chosen for the cell wins over the one read from the date.
    if (cell.NumberFormat == 0) cell.NumberFormat = NumberFormatIndex(format);
  } else {
    cell.Kind = TSheetCell::ckText;
    // Plain text keeps its outer spaces; the trimmed copy serves only for recognising numbers and
    // dates.
    cell.Text = text;
  }
}

}  // namespace automation
