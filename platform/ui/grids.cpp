/*
 * Shows the cells on a QTableWidget, which also stores their texts, while the F fields hold the
 * counts, default sizes, options and fixed color. A property setter changes its field and calls
 * Rebuild, which writes that state to the table and restyles the cells through StyleCell. Cells
 * are named column first here but row first in the table, so the two swap at each table call.
 * FSelecting is true while Rebuild runs or a refused move is undone, and CurrentCellChanged then
 * does not ask OnSelectCell.
 */
#include "platform/ui/grids.h"

#include <QHeaderView>
#include <QTableWidget>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"

namespace ui {

RTL_DEFINE_ENUM(TGridOption, "goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine",
                "goRangeSelect", "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving",
                "goColMoving", "goEditing", "goTabs", "goRowSelect", "goAlwaysShowEditor",
                "goThumbTracking")
RTL_DEFINE_SET(TGridOptions)

struct TStringGrid::Impl {
  QTableWidget* Table = nullptr;
};

RTL_CLASS_INFO(TStringGrid, TWinControl)
void TStringGrid::DescribeClass(rtl::TClassBuilder<TStringGrid>& c) {
  // The defaults below repeat the initial values of the fields in the class, so a change to one
  // needs the same change in the other.
  c.Property("ColCount", &TStringGrid::ColCount, &TStringGrid::SetColCount).Default(5);
  c.Property("DefaultColWidth", &TStringGrid::DefaultColWidth, &TStringGrid::SetDefaultColWidth)
      .Default(64);
  c.Property("DefaultRowHeight", &TStringGrid::DefaultRowHeight, &TStringGrid::SetDefaultRowHeight)
      .Default(24);
  c.Property("FixedColor", &TStringGrid::FixedColor, &TStringGrid::SetFixedColor)
      .Type(gfx::TypeInfoColor());
  c.Property("FixedCols", &TStringGrid::FixedCols, &TStringGrid::SetFixedCols).Default(1);
  c.Property("FixedRows", &TStringGrid::FixedRows, &TStringGrid::SetFixedRows).Default(1);
  c.Property("Options", &TStringGrid::Options, &TStringGrid::SetOptions)
      .Default(
          TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect});
  c.Property("RowCount", &TStringGrid::RowCount, &TStringGrid::SetRowCount).Default(5);
  c.Property("OnSelectCell", &TStringGrid::OnSelectCell);
}

TStringGrid::TStringGrid(rtl::TComponent* owner) : TWinControl(owner), D(std::make_unique<Impl>()) {
  SetBounds(0, 0, 320, 120);
  auto* t = new QTableWidget();
  D->Table = t;
  // Fixed rows and columns are ordinary cells with their own style, so Qt's headers stay hidden;
  // Rebuild still sets the default sizes through them.
  t->horizontalHeader()->hide();
  t->verticalHeader()->hide();
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(t, &QTableWidget::currentCellChanged, t, [this](int r, int c, int pr, int pc) {
    SafeCall([=, this] { CurrentCellChanged(r, c, pr, pc); });
  });
  SetWidget(t);
  SetTabStop(true);
  // Needs the table pointer set above; it gives the new table its first 5 by 5 cells.
  Rebuild();
}

// Defined here because deleting Impl needs its full type, which the header only declares.
TStringGrid::~TStringGrid() = default;

// Fixed cells count as valid: with 5 columns, 0 to 4 pass and 5 throws.
void TStringGrid::CheckCell(int col, int row) const {
  if (col < 0 || row < 0 || col >= FColCount || row >= FRowCount)
    throw rtl::EInvalidOperation(QStringLiteral("Grid index out of range"));
}

// Makes the item if the cell has none yet and leaves the text of an existing one alone, so it can
// be run again at any time.
void TStringGrid::StyleCell(int col, int row) {
  QTableWidgetItem* item = D->Table->item(row, col);
  if (!item) {
    item = new QTableWidgetItem();  // owned by the table
    D->Table->setItem(row, col, item);
  }
  // One match is enough: with one fixed row and one fixed column, cell (0, 3) is fixed by its
  // column and (3, 0) by its row.
  const bool fixed = col < FFixedCols || row < FFixedRows;
  Qt::ItemFlags flags = Qt::ItemIsEnabled;
  if (!fixed) flags |= Qt::ItemIsSelectable;
  if (!fixed && FOptions.Contains(goEditing)) flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
  if (fixed) {
    const TColor rgb = gfx::ColorToRGB(FFixedColor);
    item->setBackground(QColor(gfx::GetRValue(rgb), gfx::GetGValue(rgb), gfx::GetBValue(rgb)));
  } else {
    // An empty brush takes away the color left from when the cell was fixed, as column 1 has after
    // FixedCols goes from 2 to 1.
    item->setBackground(QBrush());
  }
}

// Items inside the new size keep their texts, but those cut off are lost: going from 5 columns to
// 3 and back leaves columns 3 and 4 empty.
void TStringGrid::Rebuild() {
  QTableWidget* t = D->Table;
  // Shrinking the table can move its current cell, which is no choice to ask OnSelectCell about.
  FSelecting = true;
  t->setColumnCount(FColCount);
  t->setRowCount(FRowCount);
  t->horizontalHeader()->setDefaultSectionSize(FDefaultColWidth);
  t->verticalHeader()->setDefaultSectionSize(FDefaultRowHeight);
  // The table has one switch for its lines, so either option shows both directions.
  t->setShowGrid(FOptions.Contains(goVertLine) || FOptions.Contains(goHorzLine));
  t->setSelectionBehavior(FOptions.Contains(goRowSelect) ? QAbstractItemView::SelectRows
                                                         : QAbstractItemView::SelectItems);
  t->setEditTriggers(FOptions.Contains(goEditing)
                         ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed
                         : QAbstractItemView::NoEditTriggers);
  for (int r = 0; r < FRowCount; ++r)
    for (int c = 0; c < FColCount; ++c) StyleCell(c, r);
  FSelecting = false;
}

// Adjusts instead of throwing, and keeps a column free of the fixed ones: with 3 fixed columns, a
// value of 2 leaves 1 fixed, and a value of 0 gives 1 column and none fixed.
void TStringGrid::SetColCount(int value) {
  FColCount = std::max(value, 1);
  FFixedCols = std::min(FFixedCols, FColCount - 1);
  Rebuild();
}
void TStringGrid::SetRowCount(int value) {
  FRowCount = std::max(value, 1);
  FFixedRows = std::min(FFixedRows, FRowCount - 1);
  Rebuild();
}
void TStringGrid::SetFixedCols(int value) {
  if (value < 0 || value >= FColCount)
    throw rtl::EInvalidOperation(
        QStringLiteral("Fixed column count must be less than column count"));
  FFixedCols = value;
  Rebuild();
}
void TStringGrid::SetFixedRows(int value) {
  if (value < 0 || value >= FRowCount)
    throw rtl::EInvalidOperation(QStringLiteral("Fixed row count must be less than row count"));
  FFixedRows = value;
  Rebuild();
}
void TStringGrid::SetDefaultColWidth(int value) {
  FDefaultColWidth = std::max(value, 0);
  Rebuild();
  // Writes the width to the existing columns too, replacing what SetColWidths gave them.
  for (int c = 0; c < FColCount; ++c) D->Table->setColumnWidth(c, FDefaultColWidth);
}
void TStringGrid::SetDefaultRowHeight(int value) {
  FDefaultRowHeight = std::max(value, 0);
  Rebuild();
  for (int r = 0; r < FRowCount; ++r) D->Table->setRowHeight(r, FDefaultRowHeight);
}
void TStringGrid::SetOptions(TGridOptions value) {
  FOptions = value;
  Rebuild();
}
void TStringGrid::SetFixedColor(TColor value) {
  FFixedColor = value;
  Rebuild();
}

String TStringGrid::Cells(int col, int row) const {
  CheckCell(col, row);
  const QTableWidgetItem* item = D->Table->item(row, col);
  return item ? item->text() : String();
}

void TStringGrid::SetCells(int col, int row, const String& value) {
  CheckCell(col, row);
  // Makes sure there is an item, so the next line can use it without a null test.
  StyleCell(col, row);
  D->Table->item(row, col)->setText(value);
}

int TStringGrid::ColWidths(int col) const {
  // Row 0 exists in any grid, as the row count is at least 1, so this tests the column alone.
  CheckCell(col, 0);
  return D->Table->columnWidth(col);
}
void TStringGrid::SetColWidths(int col, int width) {
  CheckCell(col, 0);
  D->Table->setColumnWidth(col, std::max(width, 0));
}
int TStringGrid::RowHeights(int row) const {
  CheckCell(0, row);
  return D->Table->rowHeight(row);
}
void TStringGrid::SetRowHeights(int row, int height) {
  CheckCell(0, row);
  D->Table->setRowHeight(row, std::max(height, 0));
}

int TStringGrid::Col() const {
  const int c = D->Table->currentColumn();
  // With no current cell the table says -1; the first column that is not fixed stands in, and it
  // is in range because FFixedCols stays below FColCount.
  return c < 0 ? FFixedCols : c;
}
int TStringGrid::Row() const {
  const int r = D->Table->currentRow();
  return r < 0 ? FFixedRows : r;
}
void TStringGrid::SetCol(int value) {
  CheckCell(value, Row());
  if (value < FFixedCols) throw rtl::EInvalidOperation(QStringLiteral("Grid index out of range"));
  // The table signals this move like one by the user, so OnSelectCell is asked and can send it
  // back.
  D->Table->setCurrentCell(Row(), value);
}
void TStringGrid::SetRow(int value) {
  CheckCell(Col(), value);
  if (value < FFixedRows) throw rtl::EInvalidOperation(QStringLiteral("Grid index out of range"));
  D->Table->setCurrentCell(value, Col());
}

void TStringGrid::CurrentCellChanged(int row, int col, int prevRow, int prevCol) {
  if (FSelecting || row < 0 || col < 0) return;
  // A handler that leaves the flag alone allows the move.
  bool canSelect = true;
  OnSelectCell(this, col, row, canSelect);
  // The table has already moved when the signal comes, so a refusal means moving back: from (1, 1)
  // to (2, 3) and back to (1, 1). That second move signals again, and FSelecting ends it at the
  // test above. Without a previous cell there is nowhere to return to and the new one stays.
  if (!canSelect && prevRow >= 0 && prevCol >= 0) {
    FSelecting = true;
    D->Table->setCurrentCell(prevRow, prevCol);
    FSelecting = false;
  }
}

}  // namespace ui
