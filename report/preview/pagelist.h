// Where the preview lays its pages: rows of pages side by side, each row
// centred in the workspace, 10 pixels apart; the page under a point or at
// the top of the view; the bounds of a page at the workspace's zoom.
#pragma once

#include <vector>

#include "platform/graphics/types.h"
#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::Extended;

struct TrptPageItem {
  int Height = 0;
  int Width = 0;
  int OffsetX = 0;
  int OffsetY = 0;
};

class TrptPageList {
 public:
  // A page of `width` x `height` pixels at zoom 1, stored at `zoom`.
  void AddPage(int width, int height, Extended zoom);
  void Clear();
  int Count() const { return int(FItems.size()); }
  const TrptPageItem& GetItems(int index) const { return FItems.at(size_t(index)); }

  // Lays the pages out in rows no wider than `clientWidth` (a row takes at
  // least one page), each row centred.
  void CalcBounds(int clientWidth);
  // With offsetX 0 the page at the top of a view whose top is offsetY (a
  // page counts once its top is within a fifth of its height below);
  // otherwise the page containing the point. -1 when none.
  int FindPage(int offsetY, int offsetX = 0) const;
  // The page's rectangle in workspace coordinates (mirrored when `rtl`);
  // an A4 portrait placeholder at `scale` for an index out of range.
  gfx::TRect GetPageBounds(int index, int clientWidth, Extended scale, bool rtl) const;
  // Where a mirrored layout puts `x` of the layout (and back): mirrored
  // about the wider of `clientWidth` and the widest row, so that a page
  // wider than the view stays inside the range the view scrolls over.
  int MirrorX(int x, int clientWidth) const;
  // The widest row and the bottom of the last page; (0, 0) when empty.
  gfx::TPoint GetMaxBounds() const;

 private:
  std::vector<TrptPageItem> FItems;
  int FMaxWidth = 0;
};

}  // namespace rpt
