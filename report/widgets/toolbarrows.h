// How the row of a tool bar docked in a control bar is kept: as a top edge
// in rows of a fixed height (the height of a row at 96 pixels per inch in
// the default layout), whatever the height of the rows on the screen, so
// that a layout kept where the rows were lower or higher keeps its rows.
#pragma once

#include <algorithm>

namespace rpt {

constexpr int rptKeptToolbarRowHeight = 27;

// The top edge kept for a bar in `row` (0 the first).
constexpr int rptKeptToolbarTop(int row) { return row * rptKeptToolbarRowHeight; }

// The row a kept top edge names, the nearest whole row.
constexpr int rptKeptToolbarRow(int top) {
  return (std::max(top, 0) + rptKeptToolbarRowHeight / 2) / rptKeptToolbarRowHeight;
}

}  // namespace rpt
