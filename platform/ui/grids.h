// A grid of text cells with fixed (heading) rows and columns.
#pragma once

#include "platform/ui/controls.h"

namespace ui {

// RTL_DEFINE_ENUM lists the names in this same order, so a new value needs its name at the same
// place there. Rebuild and StyleCell read goVertLine, goHorzLine, goEditing and goRowSelect.
enum TGridOption {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking
};
using TGridOptions = rtl::TSet<TGridOption>;
const rtl::TTypeInfo* RtlTypeInfo(TGridOption*);
const rtl::TTypeInfo* RtlTypeInfo(TGridOptions*);

using TSelectCellEvent =
    rtl::TEvent<void(rtl::TObject* Sender, int ACol, int ARow, bool& CanSelect)>;

// Keeps the fixed counts at 0 or more and below the full counts, so at least one cell is not
// fixed. SetColCount and SetRowCount adjust values to hold this; SetFixedCols and SetFixedRows
// throw.
class TStringGrid : public TWinControl {
  RTL_CLASS(TStringGrid)
 public:
  explicit TStringGrid(rtl::TComponent* owner);
  ~TStringGrid() override;

  int ColCount() const { return FColCount; }
  void SetColCount(int value);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int value);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int value);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int value);
  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int value);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int value);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor value);

  // Raise rtl::EInvalidOperation for a cell outside the grid.
  String Cells(int col, int row) const;
  void SetCells(int col, int row, const String& value);
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  // The current cell.
  int Col() const;
  // Throws for a fixed column as well as for one outside the grid.
  void SetCol(int value);
  int Row() const;
  void SetRow(int value);

  // Raised after the table has moved, for moves by the user and by SetCol or SetRow; the column
  // comes before the row.
  TSelectCellEvent OnSelectCell;

 private:
  struct Impl;
  std::unique_ptr<Impl> D;
  void CheckCell(int col, int row) const;
  void Rebuild();
  void StyleCell(int col, int row);
  void CurrentCellChanged(int row, int col, int prevRow, int prevCol);
  int FColCount = 5;
  int FRowCount = 5;
  int FFixedCols = 1;
  int FFixedRows = 1;
  int FDefaultColWidth = 64;
  int FDefaultRowHeight = 24;
  TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TColor FFixedColor = gfx::clBtnFace;
  // True while the grid itself changes the table, which keeps CurrentCellChanged quiet.
  bool FSelecting = false;
};

}  // namespace ui
