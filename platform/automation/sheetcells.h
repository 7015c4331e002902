// Cell references of the spreadsheet object model: "B12", "A1:C3", whole
// rows ("3:5") and columns ("B:D"), and unions of such areas joined by ",",
// ";" or the process's list separator ("A1:A3;C5"). Rows and columns count
// from 1.
#pragma once

#include <vector>

#include "platform/rtl/ustring.h"

namespace automation {

using rtl::String;

constexpr int kSheetMaxRows = 1048576;
constexpr int kSheetMaxColumns = 16384;

// A rectangle of cells, its corners included.
struct TSheetArea {
  int Row1 = 1;
  int Col1 = 1;
  int Row2 = 1;
  int Col2 = 1;
  int Rows() const { return Row2 - Row1 + 1; }
  int Columns() const { return Col2 - Col1 + 1; }
  bool operator==(const TSheetArea&) const = default;
};

// The column's letters: 1 "A", 26 "Z", 27 "AA", 16384 "XFD".
String SheetColumnName(int column);
// "B12" for column 2, row 12.
String SheetCellName(int column, int row);
// The areas of a reference; raises rtl::EConvertError naming the reference
// when it is not one (bad letters, row 0, beyond the sheet).
std::vector<TSheetArea> ParseSheetReference(const String& reference);
// The area from one cell's corner to the other's, whichever order.
TSheetArea SheetAreaSpanning(const TSheetArea& a, const TSheetArea& b);

}  // namespace automation
