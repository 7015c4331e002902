/*
 * Lays out, scrolls and paints a grid whose sizes live in two vectors, one entry for each column
 * and row, so the counts are the vectors' lengths. Setters of sizes and counts end in
 * LayoutChanged, which clamps the current cell and scroll position, refreshes the bars and asks
 * for a repaint; BeginUpdate holds that back until the matching EndUpdate. Hit testing, CellRect
 * and PaintTo walk the cells alike: the fixed ones, then from FTopRow or FLeftCol on. Bar moves
 * and wheel turns arrive as Qt signals and events and end here in SetTopRow or SetLeftCol.
 */
#include "platform/ui/customgrid.h"

#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"

namespace ui {

RTL_DEFINE_ENUM(TGridDrawingStyle, "gdsClassic", "gdsThemed", "gdsGradient")

namespace {

// The widget of a custom-drawn grid: takes the keyboard focus on a click.
class GridWidget : public QWidget {
 public:
  GridWidget() {
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not erase the background of such a widget, so painting has to cover the whole area,
    // including the strips past the last cell and the corner between the bars.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
};

}  // namespace

struct TCustomGrid::Bars {
  // The bars are children of the grid's widget, which deletes them; the guarded pointers then read
  // null, and UpdateScrollBars tests for that.
  QPointer<QScrollBar> Vert, Horz;
};

RTL_CLASS_INFO(TCustomGrid, TCustomControl)
void TCustomGrid::DescribeClass(rtl::TClassBuilder<TCustomGrid>& c) {}

TCustomGrid::TCustomGrid(rtl::TComponent* owner) : TCustomControl(owner) {
  auto* w = new GridWidget();
  SetWidget(w);
  FBars = std::make_unique<Bars>();
  FBars->Vert = new QScrollBar(Qt::Vertical, w);
  FBars->Horz = new QScrollBar(Qt::Horizontal, w);
  FBars->Vert->hide();
  FBars->Horz->hide();
  QObject::connect(FBars->Vert, &QScrollBar::valueChanged, w, [this](int v) {
    // UpdateScrollBars changes ranges and values itself, which makes Qt emit valueChanged; the
    // flag keeps those echoes from being taken for a user's scroll.
    if (!FUpdatingBars) SafeCall([this, v] { ScrollBarMoved(true, v); });
  });
  QObject::connect(FBars->Horz, &QScrollBar::valueChanged, w, [this](int v) {
    if (!FUpdatingBars) SafeCall([this, v] { ScrollBarMoved(false, v); });
  });
  SetBounds(0, 0, 320, 120);
  SetColor(gfx::clWindow);
  SetTabStop(true);
  FColWidths.assign(5, FDefaultColWidth);
  FRowHeights.assign(5, FDefaultRowHeight);
}

// Defined here because unique_ptr needs the complete Bars type to delete it.
TCustomGrid::~TCustomGrid() = default;

int TCustomGrid::ClientWidth() const {
  // Goes by the layout's decision in FVertBar, not by the widget's visibility, so UpdateScrollBars
  // can rely on it before the bar is shown.
  return std::max(0, Width() - (FVertBar && FBars ? FBars->Vert->sizeHint().width() : 0));
}

int TCustomGrid::ClientHeight() const {
  return std::max(0, Height() - (FHorzBar && FBars ? FBars->Horz->sizeHint().height() : 0));
}

void TCustomGrid::Resize() {
  UpdateScrollBars();
  TCustomControl::Resize();
}

void TCustomGrid::UpdateScrollBars() {
  if (!FBars || !FBars->Vert || !FBars->Horz || FUpdatingBars) return;
  FUpdatingBars = true;
  // Whether everything fits without a bar.
  int rowsHeight = 0;
  // The sum may stop once it passes the full height: that already calls for a bar, and the later
  // test against ClientHeight() uses a limit that is no larger.
  for (int r = 0; r < RowCount() && rowsHeight <= Height(); ++r)
    rowsHeight += FRowHeights[size_t(r)] + FGridLineWidth;
  int colsWidth = 0;
  // A hidden column has width -1; with a line width of 1 it adds -1 + 1 = 0, so neither it nor its
  // line takes room.
  for (int c = 0; c < ColCount(); ++c)
    colsWidth += std::max(FColWidths[size_t(c)], -FGridLineWidth) + FGridLineWidth;
  const bool wantVert = FScrollBars == ssVertical || FScrollBars == ssBoth;
  const bool wantHorz = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  // The order matters, as each bar takes room from the other. At a height of 120, five rows of 24
  // + 1 make 125 and need the vertical bar; five columns of 64 + 1 make 325, which fits a width of
  // 330 alone but not beside a bar wider than 5.
  FVertBar = wantVert && rowsHeight > Height();
  FHorzBar = wantHorz && colsWidth > ClientWidth();
  // A horizontal bar lowers the client height, so rows that fitted before may now need the
  // vertical bar. No third test is needed, since the horizontal bar is already on.
  if (!FVertBar && wantVert && FHorzBar) FVertBar = rowsHeight > ClientHeight();
  const int vw = FBars->Vert->sizeHint().width(), hh = FBars->Horz->sizeHint().height();
  FBars->Vert->setVisible(FVertBar);
  FBars->Horz->setVisible(FHorzBar);
  if (FVertBar) {
    FBars->Vert->setGeometry(Width() - vw, 0, vw, ClientHeight());
    const int visible = VisibleRowCount();
    // Position 0 is the first scrollable row. With 20 rows, 1 fixed and 6 visible the range ends
    // at 13, which makes row 14 the top and shows rows 14 to 19.
    FBars->Vert->setRange(0, std::max(0, RowCount() - FFixedRows - visible));
    FBars->Vert->setPageStep(std::max(1, visible));
    FBars->Vert->setValue(FTopRow - FFixedRows);
  }
  if (FHorzBar) {
    FBars->Horz->setGeometry(0, Height() - hh, ClientWidth(), hh);
    const int visible = VisibleColCount();
    FBars->Horz->setRange(0, std::max(0, ColCount() - FFixedCols - visible));
    FBars->Horz->setPageStep(std::max(1, visible));
    FBars->Horz->setValue(FLeftCol - FFixedCols);
  }
  FUpdatingBars = false;
}

void TCustomGrid::ScrollBarMoved(bool vertical, int position) {
  if (vertical)
    SetTopRow(FFixedRows + position);
  else
    SetLeftCol(FFixedCols + position);
}

void TCustomGrid::SetColCount(int value) {
  value = std::max(value, 1);
  if (value == ColCount()) return;
  FColWidths.resize(size_t(value), FDefaultColWidth);
  // One column always stays scrollable: shrinking to 3 columns with 3 fixed leaves 2 fixed. FCol
  // and FLeftCol may lie past the end until LayoutChanged clamps them.
  if (FFixedCols >= value) FFixedCols = value - 1;
  ColWidthsChanged();
  LayoutChanged();
}

void TCustomGrid::SetRowCount(int value) {
  value = std::max(value, 1);
  if (value == RowCount()) return;
  FRowHeights.resize(size_t(value), FDefaultRowHeight);
  if (FFixedRows >= value) FFixedRows = value - 1;
  // The hook runs before the layout, and also inside a BeginUpdate batch, where LayoutChanged
  // returns at once.
  RowHeightsChanged();
  LayoutChanged();
}

void TCustomGrid::SetFixedCols(int value) {
  // A caller that raises both counts has to raise the column count first.
  if (value < 0 || value >= ColCount())
    throw rtl::EInvalidOperation(
        QStringLiteral("Fixed column count must be less than column count"));
  if (value != FFixedCols) {
    FFixedCols = value;
    // A changed count sends the grid back to its first scrollable column and pushes the current
    // cell out of the fixed area.
    FLeftCol = value;
    FCol = std::max(FCol, value);
  }
  LayoutChanged();
}

void TCustomGrid::SetFixedRows(int value) {
  if (value < 0 || value >= RowCount())
    throw rtl::EInvalidOperation(QStringLiteral("Fixed row count must be less than row count"));
  if (value != FFixedRows) {
    FFixedRows = value;
    FTopRow = value;
    FRow = std::max(FRow, value);
  }
  LayoutChanged();
}

void TCustomGrid::SetDefaultColWidth(int value) {
  FDefaultColWidth = std::max(value, 0);
  // Overwrites the widths set through SetColWidths, hidden columns included, so single widths have
  // to be set after the default.
  std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
  ColWidthsChanged();
  LayoutChanged();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
  FDefaultRowHeight = std::max(value, 0);
  std::fill(FRowHeights.begin(), FRowHeights.end(), FDefaultRowHeight);
  RowHeightsChanged();
  LayoutChanged();
}

int TCustomGrid::ColWidths(int col) const {
  if (col < 0 || col >= ColCount())
    throw rtl::EInvalidOperation(QStringLiteral("Grid index out of range"));
  return FColWidths[size_t(col)];
}

void TCustomGrid::SetColWidths(int col, int width) {
  if (col < 0 || col >= ColCount())
    throw rtl::EInvalidOperation(QStringLiteral("Grid index out of range"));
  if (FColWidths[size_t(col)] == width) return;
  // Negative widths become -1, the mark of a hidden column; a width of 0 still leaves the column
  // its grid line.
  FColWidths[size_t(col)] = std::max(width, -1);
  ColWidthsChanged();
  LayoutChanged();
}

int TCustomGrid::RowHeights(int row) const {
  if (row < 0 || row >= RowCount())
    throw rtl::EInvalidOperation(QStringLiteral("Grid index out of range"));
  return FRowHeights[size_t(row)];
}

void TCustomGrid::SetRowHeights(int row, int height) {
  if (row < 0 || row >= RowCount())
    throw rtl::EInvalidOperation(QStringLiteral("Grid index out of range"));
  if (FRowHeights[size_t(row)] == height) return;
  // Rows have no hidden state: at height 0 the row's line still takes room.
  FRowHeights[size_t(row)] = std::max(height, 0);
  RowHeightsChanged();
  LayoutChanged();
}

void TCustomGrid::SetGridLineWidth(int value) {
  FGridLineWidth = std::max(value, 0);
  LayoutChanged();
}

void TCustomGrid::SetGridOptions(TGridOptions value) {
  if (value == FOptions) return;
  FOptions = value;
  LayoutChanged();
}

void TCustomGrid::SetFixedColor(TColor value) {
  FFixedColor = value;
  Invalidate();
}

void TCustomGrid::SetDefaultDrawing(bool value) {
  FDefaultDrawing = value;
  Invalidate();
}

void TCustomGrid::SetDrawingStyle(TGridDrawingStyle value) {
  FDrawingStyle = value;
  Invalidate();
}

void TCustomGrid::FocusCell(int col, int row) {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow.
  col = std::clamp(col, FFixedCols, std::max(FFixedCols, ColCount() - 1));
  row = std::clamp(row, FFixedRows, std::max(FFixedRows, RowCount() - 1));
  if (col == FCol && row == FRow) return;
  FCol = col;
  FRow = row;
  // Keep the current cell on screen.
  if (FRow < FTopRow)
    SetTopRow(FRow);
  else if (FRow >= FTopRow + VisibleRowCount())
    SetTopRow(FRow - VisibleRowCount() + 1);
  // With 4 columns visible, moving to column 10 makes 10 - 4 + 1 = 7 the left column, so 7 to 10
  // show.
  if (FCol < FLeftCol)
    SetLeftCol(FCol);
  else if (FCol >= FLeftCol + VisibleColCount())
    SetLeftCol(FCol - VisibleColCount() + 1);
  Invalidate();
}

void TCustomGrid::SetTopRow(int value) {
  // Keeps the last page full: 20 rows with 6 visible allow a top row of 14 at most.
  const int maxTop = std::max(FFixedRows, RowCount() - VisibleRowCount());
  value = std::clamp(value, FFixedRows, maxTop);
  // Scrolling against either end stops here and fires no event.
  if (value == FTopRow) return;
  FTopRow = value;
  UpdateScrollBars();
  TopLeftChanged();
  Invalidate();
}

void TCustomGrid::SetLeftCol(int value) {
  const int maxLeft = std::max(FFixedCols, ColCount() - VisibleColCount());
  value = std::clamp(value, FFixedCols, maxLeft);
  if (value == FLeftCol) return;
  FLeftCol = value;
  UpdateScrollBars();
  TopLeftChanged();
  Invalidate();
}

void TCustomGrid::TopLeftChanged() {
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

int TCustomGrid::VisibleRowCount() const {
  int y = 0;
  // Fixed rows use up height first. In 100 pixels with 24 + 1 for each row, one fixed row leaves
  // room for three scrollable ones; a row cut off at the bottom is not counted.
  for (int r = 0; r < FFixedRows; ++r) y += FRowHeights[size_t(r)] + FGridLineWidth;
  int n = 0;
  for (int r = FTopRow; r < RowCount(); ++r) {
    y += FRowHeights[size_t(r)] + FGridLineWidth;
    if (y > ClientHeight()) break;
    ++n;
  }
  // A grid too small for a whole row still reports one, which keeps the scroll limits within the
  // rows.
  return std::max(n, 1);
}

int TCustomGrid::VisibleColCount() const {
  int x = 0;
  for (int c = 0; c < FFixedCols; ++c) x += std::max(FColWidths[size_t(c)], 0) + FGridLineWidth;
  int n = 0;
  for (int c = FLeftCol; c < ColCount(); ++c) {
    if (FColWidths[size_t(c)] < 0) continue;
    x += FColWidths[size_t(c)] + FGridLineWidth;
    if (x > ClientWidth()) break;
    ++n;
  }
  return std::max(n, 1);
}

gfx::TRect TCustomGrid::CellRect(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return {};
  // Columns between the fixed ones and FLeftCol are scrolled out of sight.
  if (col >= FFixedCols && col < FLeftCol) return {};
  if (row >= FFixedRows && row < FTopRow) return {};
  int x = 0;
  for (int c = 0; c < col; ++c) {
    if (c >= FFixedCols && c < FLeftCol) continue;
    if (FColWidths[size_t(c)] >= 0) x += FColWidths[size_t(c)] + FGridLineWidth;
    if (x > ClientWidth()) return {};
  }
  int y = 0;
  for (int r = 0; r < row; ++r) {
    if (r >= FFixedRows && r < FTopRow) continue;
    y += FRowHeights[size_t(r)] + FGridLineWidth;
    if (y > ClientHeight()) return {};
  }
  const int w = std::max(FColWidths[size_t(col)], 0);
  // A hidden column gives a rectangle of width 0 at the place where it would stand.
  return gfx::Bounds(x, y, w, FRowHeights[size_t(row)]);
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
  TGridCoord result{-1, -1};
  if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return result;
  int left = 0;
  for (int c = 0; c < ColCount(); ++c) {
    if (c >= FFixedCols && c < FLeftCol) continue;
    const int w = FColWidths[size_t(c)];
    if (w < 0) continue;
    // The line on the right belongs to the cell: with a width of 64 and a line of 1, x = 64 is
    // still column 0 and x = 65 is column 1.
    if (x >= left && x < left + w + FGridLineWidth) {
      result.X = c;
      break;
    }
    left += w + FGridLineWidth;
  }
  int top = 0;
  for (int r = 0; r < RowCount(); ++r) {
    if (r >= FFixedRows && r < FTopRow) continue;
    const int h = FRowHeights[size_t(r)];
    if (y >= top && y < top + h + FGridLineWidth) {
      result.Y = r;
      break;
    }
    top += h + FGridLineWidth;
    if (top > ClientHeight()) break;
  }
  // Both parts have to hit: a point right of the last column is outside even when it is level with
  // a row.
  if (result.X < 0 || result.Y < 0) return TGridCoord{-1, -1};
  return result;
}

void TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
  const TGridCoord c = MouseCoord(x, y);
  col = c.X;
  row = c.Y;
}

void TCustomGrid::EndUpdate() {
  // Only the outermost EndUpdate lays out, and one without its BeginUpdate is ignored. The call is
  // virtual, so a derived grid's own layout runs.
  if (FUpdateCount > 0 && --FUpdateCount == 0) LayoutChanged();
}

void TCustomGrid::LayoutChanged() {
  if (FUpdateCount > 0) return;
  // Counts and fixed counts may have changed since these positions were set, so they are brought
  // back into range before the bars are computed from them.
  FCol = std::clamp(FCol, FFixedCols, std::max(FFixedCols, ColCount() - 1));
  FRow = std::clamp(FRow, FFixedRows, std::max(FFixedRows, RowCount() - 1));
  FTopRow = std::clamp(FTopRow, FFixedRows, std::max(FFixedRows, RowCount() - 1));
  FLeftCol = std::clamp(FLeftCol, FFixedCols, std::max(FFixedCols, ColCount() - 1));
  UpdateScrollBars();
  Invalidate();
}

bool TCustomGrid::IsCellSelected(int col, int row) const {
  if (FOptions.Contains(goRowSelect)) return row == FRow;
  return col == FCol && row == FRow;
}

void TCustomGrid::DrawCell(int col, int row, const gfx::TRect& rect, TGridDrawState state) {
  // Filled first, so that an OnDrawCell handler paints over the background.
  if (FDefaultDrawing) Canvas()->FillRect(rect);
  if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
}

void TCustomGrid::DrawFixedEdge(const gfx::TRect& r) {
  gfx::TCanvas* c = Canvas();
  c->Pen()->SetColor(gfx::clBtnHighlight);
  c->Polyline({{r.Left, r.Bottom - 1}, {r.Left, r.Top}, {r.Right, r.Top}});
  // The shadow goes second and takes the corner pixels both lines share, bottom left and top
  // right.
  c->Pen()->SetColor(gfx::clBtnShadow);
  c->Polyline({{r.Left, r.Bottom - 1}, {r.Right - 1, r.Bottom - 1}, {r.Right - 1, r.Top - 1}});
}

void TCustomGrid::Paint() {
  PaintTo(TCustomControl::Canvas());
  // The square between the two scroll bars.
  if (FVertBar && FHorzBar) {
    gfx::TCanvas* c = TCustomControl::Canvas();
    c->Brush()->SetStyle(gfx::bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(gfx::Rect(ClientWidth(), ClientHeight(), Width(), Height()));
  }
}

void TCustomGrid::PaintTo(gfx::TCanvas* canvas) {
  // Kept and put back at the end, so a PaintTo started inside another paint does not lose the
  // outer canvas.
  gfx::TCanvas* const saved = FPaintCanvas;
  FPaintCanvas = canvas;
  // Holds the first exception from a hook or a cell until the canvas is restored.
  std::exception_ptr fault;
  const int cw = ClientWidth(), ch = ClientHeight();
  const bool focused = Focused();
  // Rows and columns on screen: the fixed ones, then from TopRow / LeftCol.
  std::vector<int> rows, cols;
  // A row counts as on screen when its top edge is, so a row cut off at the bottom is painted too.
  for (int r = 0, y = 0; r < RowCount() && y < ch; ++r) {
    if (r >= FFixedRows && r < FTopRow) continue;
    rows.push_back(r);
    y += FRowHeights[size_t(r)] + FGridLineWidth;
  }
  for (int c = 0, x = 0; c < ColCount() && x < cw; ++c) {
    if (c >= FFixedCols && c < FLeftCol) continue;
    if (FColWidths[size_t(c)] < 0) continue;
    cols.push_back(c);
    x += FColWidths[size_t(c)] + FGridLineWidth;
  }
  try {
    BeforePaint();
  } catch (...) {
    fault = std::current_exception();
  }
  int y = 0;
  int right = 0;
  for (int r : rows) {
    const int h = FRowHeights[size_t(r)];
    int x = 0;
    for (int c : cols) {
      const int w = FColWidths[size_t(c)];
      const gfx::TRect rect = gfx::Bounds(x, y, w, h);
      const bool fixed = r < FFixedRows || c < FFixedCols;
      TGridDrawState state;
      if (fixed) state.Include(gdFixed);
      // Fixed cells are not marked selected, even in the current row.
      if (!fixed && IsCellSelected(c, r)) {
        state.Include(gdSelected);
        if (c == FCol && r == FRow && focused) state.Include(gdFocused);
        if (FOptions.Contains(goRowSelect)) state.Include(gdRowSelected);
      }
      // Set anew for each cell, since drawing the previous one may have changed font and brush.
      canvas->Font()->Assign(Font());
      canvas->Brush()->SetStyle(gfx::bsSolid);
      if (fixed)
        canvas->Brush()->SetColor(FFixedColor);
      else if (state.Contains(gdSelected) && (focused || FOptions.Contains(goDrawFocusSelected))) {
        canvas->Brush()->SetColor(gfx::clHighlight);
        canvas->Font()->SetColor(gfx::clHighlightText);
      } else
        canvas->Brush()->SetColor(Color());
      if (w > 0 && h > 0) {
        try {
          DrawCell(c, r, rect, state);
        } catch (...) {
          if (!fault) fault = std::current_exception();
          // The failed drawing may have left a clip and a brush behind; without the reset they
          // would affect this fill and the cells that follow.
          canvas->ResetClip();
          canvas->Brush()->SetStyle(gfx::bsSolid);
          canvas->Brush()->SetColor(fixed ? FFixedColor : Color());
          canvas->FillRect(rect);
        }
      }
      // Grid lines on the right and bottom edges of the cell.
      if (FGridLineWidth > 0) {
        canvas->Brush()->SetStyle(gfx::bsSolid);
        const bool vert =
            fixed ? FOptions.Contains(goFixedVertLine) : FOptions.Contains(goVertLine);
        const bool horz =
            fixed ? FOptions.Contains(goFixedHorzLine) : FOptions.Contains(goHorzLine);
        const TColor lineColor = fixed ? gfx::clBlack : gfx::clSilver;
        // A line that is switched off is still painted, in the background colour, because its
        // pixels keep their place in the layout.
        canvas->Brush()->SetColor(vert ? lineColor : (fixed ? FFixedColor : Color()));
        // The vertical line also covers the corner below the cell, so the horizontal one needs
        // only the cell's width.
        canvas->FillRect(gfx::Bounds(x + w, y, FGridLineWidth, h + FGridLineWidth));
        canvas->Brush()->SetColor(horz ? lineColor : (fixed ? FFixedColor : Color()));
        canvas->FillRect(gfx::Bounds(x, y + h, w, FGridLineWidth));
      }
      x += w + FGridLineWidth;
    }
    right = std::max(right, x);
    y += h + FGridLineWidth;
  }
  // The area beyond the last row and column.
  canvas->Brush()->SetStyle(gfx::bsSolid);
  canvas->Brush()->SetColor(Color());
  if (right < cw) canvas->FillRect(gfx::Rect(right, 0, cw, ch));
  // The strip on the right already took the full height, so this one ends where that begins, or at
  // cw when the columns run past the edge.
  if (y < ch) canvas->FillRect(gfx::Rect(0, y, std::min(right, cw), ch));
  try {
    AfterPaint();
  } catch (...) {
    if (!fault) fault = std::current_exception();
  }
  FPaintCanvas = saved;
  if (fault)
    ReportPaintFault(fault);
  else
    FFaultReported = false;
}

void TCustomGrid::ReportPaintFault(const std::exception_ptr& fault) {
  if (FFaultReported) return;
  FFaultReported = true;
  // The error box is shown after the paint, from the message loop: a modal
  // box inside a paint would paint the grid again before it returns.
  auto report = [this, fault] {
    try {
      // Makes the stored exception the current one again for the handler below.
      std::rethrow_exception(fault);
    } catch (...) {
      HandleCurrentException(this);
    }
  };
  if (QWidget* w = Widget())
    QTimer::singleShot(0, w, report);
  else
    report();
}

void TCustomGrid::ScrollRows(int delta) { SetTopRow(FTopRow + delta); }

bool TCustomGrid::HandleEvent(QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    auto* we = static_cast<QWheelEvent*>(event);
    // Finer wheels send parts of a notch: three events of 40 add up to 120 and scroll by one.
    // Division truncates toward zero, so the remainder keeps its sign in either direction.
    FWheelRemainder += we->angleDelta().y();
    const int notches = FWheelRemainder / 120;
    FWheelRemainder -= notches * 120;
    if (notches != 0) ScrollRows(-notches);
    return true;
  }
  return TCustomControl::HandleEvent(event);
}

}  // namespace ui
