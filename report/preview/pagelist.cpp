/*
 * Keeps page sizes in pixels and works out where each page lies in the workspace. Pages are added
 * at a given zoom, then CalcBounds breaks them into rows and sets their offsets; lookups and
 * bounds read those offsets, so it has to run again after pages are added or the client width
 * changes. Offsets are stored left to right, and mirroring is applied only when bounds are asked
 * for.
 */
#include "report/preview/pagelist.h"

#include <algorithm>
#include <cmath>

namespace rpt {

namespace {
constexpr int kListGap = 10;
}  // namespace

void TrptPageList::AddPage(int width, int height, Extended zoom) {
  TrptPageItem item;
  // The zoom goes into the stored size, so a new zoom means clearing the list and adding the pages
  // again.
  item.Width = int(std::lround(double(zoom * width)));
  item.Height = int(std::lround(double(zoom * height)));
  FItems.push_back(item);
}

void TrptPageList::Clear() {
  FItems.clear();
  FMaxWidth = 0;
}

void TrptPageList::CalcBounds(int clientWidth) {
  FMaxWidth = 0;
  int y = kListGap;
  size_t i = 0;
  while (i < FItems.size()) {
    // The row: pages while their widths and gaps fit, at least one.
    size_t end = i;
    int sum = 0, rowHeight = 0;
    // With a client width of 500 and pages 200 wide, two fit (210 + 210 = 420) and the third
    // starts a new row. Taking the first page unconditionally also keeps the outer loop advancing.
    while (end < FItems.size() && (end == i || sum + FItems[end].Width + kListGap <= clientWidth)) {
      TrptPageItem& item = FItems[end];
      item.OffsetX = sum;
      item.OffsetY = y;
      sum += item.Width + kListGap;
      rowHeight = std::max(rowHeight, item.Height);
      ++end;
    }
    FMaxWidth = std::max(FMaxWidth, sum);
    const int diff = clientWidth - sum + kListGap;
    // A negative diff comes only from a single page too wide for the view; it starts at the gap
    // instead of left of the workspace.
    const int c = diff < 0 ? kListGap : diff / 2 + kListGap;
    for (size_t k = i; k < end; ++k) FItems[k].OffsetX += c;
    y += rowHeight + kListGap;
    i = end;
  }
}

int TrptPageList::FindPage(int offsetY, int offsetX) const {
  if (FItems.empty()) return -1;
  // The last page whose top lies at most offsetY (+ a fifth of its height
  // when looking for the page at the top of the view).
  int lo = 0, hi = int(FItems.size()) - 1, found = -1;
  // The binary search relies on tops that never decrease along the list, as CalcBounds lays them
  // out.
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const TrptPageItem& item = FItems[size_t(mid)];
    const int d = offsetX == 0 ? int(std::lround(item.Height / 5.0)) : 0;
    if (item.OffsetY <= offsetY + d) {
      found = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (offsetX == 0 || found < 0) return found;
  // Pages of a row share one top, so the search lands on the row's last page, and the page under
  // the point may come earlier. A point in a gap matches none.
  const int first = std::max(0, found - 20), last = std::min(Count() - 1, found + 20);
  for (int k = first; k <= last; ++k) {
    const TrptPageItem& item = FItems[size_t(k)];
    if (offsetX >= item.OffsetX && offsetX < item.OffsetX + item.Width && offsetY >= item.OffsetY &&
        offsetY < item.OffsetY + item.Height)
      return k;
  }
  return -1;
}

gfx::TRect TrptPageList::GetPageBounds(int index, int clientWidth, Extended scale, bool rtl) const {
  if (index < 0 || index >= Count()) {
    const int width = int(std::lround(double(794 * scale)));
    const int height = int(std::lround(double(1123 * scale)));
    const int top = int(std::lround(double(10 * scale)));
    int left = int(std::lround((clientWidth - width) / 2.0));
    if (left < 0) left = kListGap;
    return gfx::TRect{left, top, left + width, top + height};
  }
  const TrptPageItem& item = FItems[size_t(index)];
  // Mirroring swaps the edges, so the new left comes from the old right: offset 55 and width 200
  // in a range of 500 give 245.
  const int left = rtl ? MirrorX(item.OffsetX + item.Width, clientWidth) : item.OffsetX;
  return gfx::TRect{left, item.OffsetY, left + item.Width, item.OffsetY + item.Height};
}

int TrptPageList::MirrorX(int x, int clientWidth) const {
  return std::max(clientWidth, FMaxWidth + kListGap) - x;
}

gfx::TPoint TrptPageList::GetMaxBounds() const {
  if (FItems.empty()) return gfx::TPoint{0, 0};
  const TrptPageItem& last = FItems.back();
  return gfx::TPoint{FMaxWidth, last.OffsetY + last.Height};
}

}  // namespace rpt
