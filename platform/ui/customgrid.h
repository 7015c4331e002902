// A custom-drawn grid: cells in rows and columns with fixed (heading) rows
// and columns, grid lines, a current cell, scrolling by rows and columns, and
// every cell painted through the canvas by DrawCell. The data grid and the
// program's own grids build on it.
//
// A fault raised while a cell paints does not end the paint: the cell is
// left filled, the other cells are painted, and the first fault is handed
// to the application's error box once, after the paint; the grid reports
// again only after a paint that went through without faults.
#pragma once

#include <exception>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/grids.h"

namespace ui {

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed, gdRowSelected, gdHotTrack, gdPressed };
using TGridDrawState = rtl::TSet<TGridDrawStateItem>;
enum TGridDrawingStyle { gdsClassic, gdsThemed, gdsGradient };
const rtl::TTypeInfo* RtlTypeInfo(TGridDrawingStyle*);

struct TGridCoord {
  int X = 0;
  int Y = 0;
  bool operator==(const TGridCoord&) const = default;
};

using TDrawCellEvent = rtl::TEvent<void(rtl::TObject* Sender, int ACol, int ARow,
                                        const gfx::TRect& Rect, TGridDrawState State)>;

class TCustomGrid : public TCustomControl {
  RTL_CLASS(TCustomGrid)
 public:
  explicit TCustomGrid(rtl::TComponent* owner);
  ~TCustomGrid() override;

  int ColCount() const { return int(FColWidths.size()); }
  void SetColCount(int value);
  int RowCount() const { return int(FRowHeights.size()); }
  void SetRowCount(int value);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int value);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int value);
  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int value);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int value);
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int value);
  TGridOptions Options() const { return FOptions; }
  void SetGridOptions(TGridOptions value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor value);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool value);
  TGridDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TGridDrawingStyle value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value) {
    FScrollBars = value;
    UpdateScrollBars();
  }

  // The current cell.
  int Col() const { return FCol; }
  void SetCol(int value) { FocusCell(value, FRow); }
  int Row() const { return FRow; }
  void SetRow(int value) { FocusCell(FCol, value); }
  void FocusCell(int col, int row);
  // The first scrollable row and column on screen.
  int TopRow() const { return FTopRow; }
  void SetTopRow(int value);
  int LeftCol() const { return FLeftCol; }
  void SetLeftCol(int value);
  // Whole scrollable rows and columns that fit on screen (at least 1).
  int VisibleRowCount() const;
  int VisibleColCount() const;

  // The rectangle of a cell in client coordinates; empty when it is not on
  // screen.
  gfx::TRect CellRect(int col, int row) const;
  // The cell under a client point; (-1, -1) outside every cell.
  TGridCoord MouseCoord(int x, int y) const;
  void MouseToCell(int x, int y, int& col, int& row) const;

  // Layout batch: the layout is recomputed once at the end.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }

  // Paints the whole grid onto `canvas` (the widget's paint, a picture of
  // the grid). Canvas() is that canvas while it runs.
  void PaintTo(gfx::TCanvas* canvas);
  gfx::TCanvas* Canvas() const { return FPaintCanvas ? FPaintCanvas : TCustomControl::Canvas(); }
  // The area the cells use: the control less the scroll bars shown.
  int ClientWidth() const override;
  int ClientHeight() const override;
  bool VertScrollBarVisible() const { return FVertBar; }
  bool HorzScrollBarVisible() const { return FHorzBar; }

  TDrawCellEvent OnDrawCell;
  TNotifyEvent OnTopLeftChanged;

 protected:
  void Paint() override;
  bool HandleEvent(QEvent* event) override;
  // Paints one cell; the canvas's font and brush are set for the cell
  // (fixed colour, highlight, the grid's colour). The base fills the cell
  // (when DefaultDrawing) and fires OnDrawCell.
  virtual void DrawCell(int col, int row, const gfx::TRect& rect, TGridDrawState state);
  // Whether a cell is drawn as selected.
  virtual bool IsCellSelected(int col, int row) const;
  virtual void TopLeftChanged();
  // The row heights changed (a new row count, a height set).
  virtual void RowHeightsChanged() {}
  virtual void ColWidthsChanged() {}
  // The layout changed: clamps the current cell and the scroll position and
  // repaints.
  virtual void LayoutChanged();
  // Scrolls the grid by whole rows (the mouse wheel).
  virtual void ScrollRows(int delta);
  // A scroll bar was moved to `position` (0 = first scrollable row or column).
  virtual void ScrollBarMoved(bool vertical, int position);
  // Shows, hides and positions the scroll bars for the layout.
  void UpdateScrollBars();
  void Resize() override;
  // Draws the fixed cells' three-dimensional edge.
  void DrawFixedEdge(const gfx::TRect& rect);
  // Around the cells of every paint (Canvas() is set).
  virtual void BeforePaint() {}
  virtual void AfterPaint() {}

 private:
  void ReportPaintFault(const std::exception_ptr& fault);
  int RowsHeight(int from, int to) const;
  std::vector<int> FColWidths;
  std::vector<int> FRowHeights;
  int FFixedCols = 1, FFixedRows = 1;
  int FDefaultColWidth = 64, FDefaultRowHeight = 24;
  int FGridLineWidth = 1;
  TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TColor FFixedColor = gfx::clBtnFace;
  bool FDefaultDrawing = true;
  TGridDrawingStyle FDrawingStyle = gdsClassic;
  TScrollStyle FScrollBars = ssBoth;
  int FCol = 1, FRow = 1, FTopRow = 1, FLeftCol = 1;
  int FUpdateCount = 0;
  gfx::TCanvas* FPaintCanvas = nullptr;
  bool FFaultReported = false;
  int FWheelRemainder = 0;
  struct Bars;
  std::unique_ptr<Bars> FBars;
  bool FVertBar = false, FHorzBar = false;
  bool FUpdatingBars = false;
};

}  // namespace ui
