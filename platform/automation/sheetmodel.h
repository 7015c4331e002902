// The workbook the spreadsheet automation server keeps in memory until it
// is saved: named styles, sheets of cells with their values and formats,
// row heights, column widths, merged areas, page breaks, pictures and the
// page set-up. The automation objects (sheetserver) edit it; the file
// writer (sheetfile) writes it.
#pragma once

#include <QByteArray>
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/automation/sheetcells.h"

namespace automation {

// The spreadsheet program's published constants the model understands.
namespace xl {
constexpr int General = 1;
constexpr int Left = -4131, Right = -4152, Center = -4108, Justify = -4130;
constexpr int Top = -4160, Bottom = -4107;
constexpr int EdgeLeft = 7, EdgeTop = 8, EdgeBottom = 9, EdgeRight = 10;
constexpr int Continuous = 1, LineStyleNone = -4142;
constexpr int Portrait = 1, Landscape = 2;
constexpr int PageBreakManual = -4135, PageBreakNone = -4142;
constexpr int OpenXMLWorkbook = 51;
}  // namespace xl

// Colours are the platform's colour values: red in the low byte, then
// green, then blue.
struct TSheetFont {
  String Name = QStringLiteral("Calibri");
  double Size = 11;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;
  unsigned Color = 0;
  bool operator==(const TSheetFont&) const = default;
};

struct TSheetStyle {
  String Name;
  TSheetFont Font;
  std::optional<unsigned> InteriorColor;
  int HorizontalAlignment = xl::General;
  int VerticalAlignment = xl::Bottom;
  int Orientation = 0;  // degrees, -90 to 90
};

// Border sides of a cell, as bits.
enum TSheetBorder : unsigned char {
  sbLeft = 1,
  sbRight = 2,
  sbTop = 4,
  sbBottom = 8,
};

struct TSheetCell {
  enum TKind : unsigned char { ckEmpty, ckNumber, ckText, ckBoolean };
  TKind Kind = ckEmpty;
  unsigned char Borders = 0;
  bool Wrap = false;
  bool Touched = false;  // written to in any way (a formatted blank counts)
  int Style = 0;         // index into the book's styles; 0 "Normal"
  int NumberFormat = 0;  // index into the book's number formats; 0 "General"
  double Number = 0;
  String Text;
};

struct TSheetPicture {
  QByteArray Data;  // PNG, JPEG or BMP
  int Row = 1;      // the cell of its top left corner
  int Column = 1;
  double OffsetX = 0;  // points from that corner
  double OffsetY = 0;
  double Width = 0;  // points
  double Height = 0;
};

class TSheetData {
 public:
  explicit TSheetData(const String& name) : Name(name) {}

  // The cell, made on first use.
  TSheetCell& Cell(int row, int column);
  // nullptr for a cell never written.
  const TSheetCell* FindCell(int row, int column) const;
  int RowCount() const { return int(FRows.size()); }
  int ColumnCount(int row) const;
  // Calls `f(row, column, cell)` for the cells made so far inside `area`.
  template <class F>
  void ForEachCell(const TSheetArea& area, F&& f) {
    const int lastRow = std::min(area.Row2, RowCount());
    for (int r = area.Row1; r <= lastRow; ++r) {
      auto& row = FRows[size_t(r - 1)];
      const int lastCol = std::min(area.Col2, int(row.size()));
      for (int c = area.Col1; c <= lastCol; ++c) f(r, c, row[size_t(c - 1)]);
    }
  }

  // Heights in points and widths in characters; 0 where none was set.
  double RowHeight(int row) const;
  void SetRowHeight(int row, double height);
  double ColumnWidth(int column) const;
  void SetColumnWidth(int column, double width);
  // One past the last row and column given a size.
  int SizedRowCount() const { return int(FRowHeights.size()); }
  int SizedColumnCount() const { return int(FColumnWidths.size()); }
  // The default row height and column width in those units.
  static constexpr double kDefaultRowHeight = 15;
  static constexpr double kDefaultColumnWidth = 8.43;
  // Left and top of a cell in points.
  double ColumnLeft(int column) const;
  double RowTop(int row) const;

  // Merges the area; raises when it overlaps an area merged before.
  void Merge(const TSheetArea& area);
  // The merged area holding the cell, if any.
  const TSheetArea* MergedAreaOf(int row, int column) const;
  const std::vector<TSheetArea>& Merges() const { return FMerges; }

  String Name;
  // Rows above which a page begins.
  std::set<int> RowBreaks;
  std::deque<TSheetPicture> Pictures;  // stays where it is while more are added
  bool DisplayGridlines = true;
  bool WrapAll = false;
  int Orientation = xl::Portrait;
  // Margins in points; unset ones keep the writer's defaults.
  std::optional<double> LeftMargin, RightMargin, TopMargin, BottomMargin;

 private:
  std::vector<std::vector<TSheetCell>> FRows;
  std::vector<double> FRowHeights;
  std::vector<double> FColumnWidths;
  std::vector<TSheetArea> FMerges;
  // The merged areas by bands of kMergeBandRows rows: the indexes into
  // FMerges of the areas reaching into each band. A merge or a look-up
  // compares only with the areas of the bands it reaches, so a sheet of
  // many merged rows is merged in time linear in their number.
  static constexpr int kMergeBandRows = 16;
  std::unordered_map<int, std::vector<int>> FMergeBands;
};

class TSheetBook {
 public:
  TSheetBook();
  TSheetData& AddSheet();
  int SheetCount() const { return int(FSheets.size()); }
  TSheetData& Sheet(int index) const { return *FSheets[size_t(index)]; }

  // Styles by name (ignoring case); -1 when there is none.
  int FindStyle(const String& name) const;
  // A new style of that name, a copy of "Normal"; raises when the name is
  // taken or empty.
  int AddStyle(const String& name);
  TSheetStyle& Style(int index) { return FStyles[size_t(index)]; }
  const TSheetStyle& Style(int index) const { return FStyles[size_t(index)]; }
  int StyleCount() const { return int(FStyles.size()); }

  // Number format codes, shared; 0 is "General".
  int NumberFormatIndex(const String& code);
  const String& NumberFormat(int index) const { return FNumberFormats[size_t(index)]; }

  // Stores text as the spreadsheet program stores what a user types: a
  // leading apostrophe keeps the rest as text; a number in the process's
  // number format becomes a number; a date (and time) in the order of the
  // process's short date format, or as yyyy-mm-dd, becomes a date with a
  // matching date format; anything else stays text.
  void EnterText(TSheetCell& cell, const String& text);

  // The file the book was last saved to ("" before its first save).
  String FullName;

 private:
  std::vector<std::unique_ptr<TSheetData>> FSheets;
  std::deque<TSheetStyle> FStyles;    // stays where it is while more are added
  std::map<String, int> FStyleIndex;  // folded names
  std::vector<String> FNumberFormats;
  std::map<String, int> FNumberFormatIndex;
};

}  // namespace automation
