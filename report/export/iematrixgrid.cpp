// Building the cell grid of the export matrix from the collected objects.
#include <algorithm>
#include <vector>

#include "platform/graphics/graphics.h"
#include "report/export/iematrix.h"

namespace rpt {

Extended rptSpreadsheetGridTolerance(bool wysiwyg) {
  // True to the page, 0.2 cm * 96 / 2.54 gives about 7.56 pixels.
  return wysiwyg ? Extended(0.2) * 96 / Extended(2.54) : Extended(10);
}

void TrptIEMatrix::Tick() {
  // One Prepare makes eleven calls whatever the settings: four in each of the two
  // NormalizePositions runs, one in PlaceObjects and two in Prepare itself. A call added or
  // removed changes the total that a progress display counts on.
  if (ShowProgress && OnProgress) OnProgress();
}

// The order matters. The area fill must be in the list before objects are placed, and the
// positions must be final before they give the grid its size. Empty rows go before the split,
// because fragments take their geometry from the remaining positions. Frames are merged last, when
// each cell already holds its final object index.
void TrptIEMatrix::Prepare() {
  FPrevObject = nullptr;
  if (AreaFill) AddAreaFill();
  PlaceObjects();
  FWidth = GetXPosCount();
  FHeight = GetYPosCount();
  FillCells();
  Tick();
  if (!EmptyLines) DeleteEmptyRows();
  SplitCoveredObjects();
  Tick();
  if (FramesOptimization) MergeSharedFrames();
}

// A white background under everything, so that every cell has a fill.
void TrptIEMatrix::AddAreaFill() {
  auto style = std::make_unique<TrptIEMStyle>();
  style->Color = 0xFFFFFF;
  const int styleIndex = FindOrAddStyle(std::move(style));
  auto obj = std::make_unique<TrptIEMObject>(FPictureCache.get());
  obj->StyleIndex = styleIndex;
  obj->Style = FStyles[size_t(styleIndex)].get();
  obj->Left = CropAreaFill ? FMinLeft : 0;
  obj->Top = CropAreaFill ? FMinTop : 0;
  obj->Width = FMaxWidth;
  obj->Height = FMaxHeight;
  // The origin becomes a grid line even when no object starts there, so an uncropped fill really
  // begins at 0.
  AddPosition(FXPos, 0);
  AddPosition(FYPos, 0);
  auto item = std::make_unique<TrptIEMObjectList>();
  item->Obj = std::move(obj);
  // Goes to the front because FillCells lets later objects overwrite earlier ones; at the end it
  // would hide everything. All object indices handed out before move up by one.
  FObjects.insert(FObjects.begin(), std::move(item));
}

void TrptIEMatrix::NormalizePositions(PosList& list, Extended limit) {
  std::sort(list.begin(), list.end());
  Tick();
  // Positions closer than Inaccuracy collapse into the larger one.
  size_t i = 0;
  // After an erase the same index is tested again, so close positions collapse in a chain: with
  // Inaccuracy 10, the list 0, 8, 16, 40 becomes 16, 40. A distance of exactly 10 is kept, and
  // Inaccuracy 0 merges nothing.
  while (i + 1 < list.size()) {
    if (Inaccuracy > list[i + 1] - list[i])
      list.erase(list.begin() + std::ptrdiff_t(i));
    else
      ++i;
  }
  Tick();
  // Gaps wider than the cell limit gain positions every `limit` pixels.
  const size_t count = list.size();
  if (limit > 0 && count >= 2) {
    for (size_t j = 0; j + 1 < count; ++j) {
      const Extended gap = list[j + 1] - list[j];
      if (gap <= limit) continue;
      // A gap from 0 to 250 with limit 100 gives n = 2 and new positions at 100 and 200. They are
      // appended at the end, beyond the old count that bounds the loop, so they are not split
      // again.
      const auto n = static_cast<long long>(gap / limit);
      const Extended base = list[j];
      for (long long k = 1; k <= n; ++k) AddPosition(list, base + Extended(k) * limit);
    }
  }
  Tick();
  // LocatePosition searches by halving and Span walks upwards, so both need the appended positions
  // sorted in.
  if (list.size() != count) std::sort(list.begin(), list.end());
  Tick();
}

// Finds an equal boundary or else the next larger one; beyond the last it returns the list's size.
// In 0, 50, 120 both 50 and 30 give index 1. This fits NormalizePositions, which keeps the larger
// of two close edges: an edge of 48 merged into 50 is found at 50.
int TrptIEMatrix::LocatePosition(const PosList& list, Extended value) {
  int lo = 0;
  int hi = int(list.size()) - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const Extended difference = list[size_t(mid)] - value;
    if (difference >= 0) {
      hi = mid - 1;
      if (difference == 0) lo = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

namespace {

// The first boundary and the number of boundaries an object of [start,
// start + size) crosses.
void Span(const std::vector<Extended>& list, int k, Extended start, Extended size, int& first,
          int& span) {
  const int count = int(list.size());
  // With no boundary at or after the start, the item keeps the position and size it already had.
  if (k >= count) return;
  first = k;
  Extended a = start;
  int j = k;
  int n = 0;
  // With boundaries 0, 50, 120, 200, an object from 50 to 120 spans one cell and one from 50 to
  // 150 spans two, as its end is rounded up to 200. A size of 0 spans none, so FillCells writes no
  // cell for it. The walk stops at the last boundary.
  while (a < start + size && j < count - 1) {
    ++j;
    ++n;
    a = list[size_t(j)];
  }
  span = n;
}

}  // namespace

void TrptIEMatrix::PlaceObjects() {
  NormalizePositions(FXPos, MaxCellWidth);
  NormalizePositions(FYPos, MaxCellHeight);
  for (auto& item : FObjects) {
    const TrptIEMObject& o = *item->Obj;
    Span(FXPos, LocatePosition(FXPos, o.Left), o.Left, o.Width, item->x, item->dx);
    Span(FYPos, LocatePosition(FYPos, o.Top), o.Top, o.Height, item->y, item->dy);
  }
  Tick();
}

void TrptIEMatrix::FillCells() {
  // There are as many columns and rows as boundaries, so the last of each merely closes the grid;
  // Span's limit keeps objects out of them.
  FMatrix.assign(size_t(FWidth) * size_t(FHeight), -1);
  for (size_t index = 0; index < FObjects.size(); ++index) {
    TrptIEMObjectList& item = *FObjects[index];
    TrptIEMObject& obj = *item.Obj;
    // A transparent object takes the colour of the object under its
    // top-left cell, unless that is its own font colour.
    if (obj.Style && obj.Style->Color == kIEMNoColor) {
      // This object's cells are not written yet, so the lookup finds what earlier objects left
      // there, including a colour they took over themselves in the same way.
      const int under = GetCell(item.x, item.y);
      const TrptIEMStyle* below = under >= 0 ? FObjects[size_t(under)]->Obj->Style : nullptr;
      if (below && below->Color != kIEMNoColor && below->Color != obj.Style->Font().Color()) {
        const gfx::TColor color = below->Color;
        RestyleObject(obj, [color](TrptIEMStyle& s) { s.Color = color; });
      }
    }
    for (int y = item.y; y < item.y + item.dy; ++y)
      for (int x = item.x; x < item.x + item.dx; ++x)
        if (x >= 0 && y >= 0 && x < FWidth && y < FHeight) Cell(x, y) = int(index);
  }
}

// Every empty row but the last goes. All of them are removed in one pass,
// each moving the positions and page ends below it as DeleteMatrixLine
// does, so that long reports do not copy the grid once per removed row.
void TrptIEMatrix::DeleteEmptyRows() {
  const int height = FHeight;
  std::vector<bool> remove(size_t(std::max(height, 0)), false);
  bool any = false;
  // The last row holds the closing boundary, which the row above it needs for its height; it also
  // guarantees that FYPos[i + 1] exists below.
  for (int r = 0; r < height - 1; ++r) {
    bool empty = true;
    for (int x = 0; x < FWidth && empty; ++x) empty = Cell(x, r) == -1;
    remove[size_t(r)] = empty;
    any = any || empty;
  }
  if (!any) return;
  PosList positions;
  positions.reserve(FYPos.size());
  Extended shift = 0;
  int kept = 0;
  for (size_t i = 0; i < FYPos.size(); ++i) {
    if (i >= size_t(height) || !remove[i]) {
      positions.push_back(FYPos[i] - shift);
      if (i < size_t(height)) {
        // Rows are packed within the same array. The target is above the source, so no row still
        // to be read is overwritten.
        if (int(i) != kept)
          std::copy_n(FMatrix.begin() + std::ptrdiff_t(i) * FWidth, FWidth,
                      FMatrix.begin() + std::ptrdiff_t(kept) * FWidth);
        ++kept;
      }
      continue;
    }
    // The row's top where the removals above have moved it.
    const Extended top = FYPos[i] - shift;
    const Extended delta = FYPos[i + 1] - FYPos[i];
    // With rows at 0, 20, 50, 80 and the one at 20 empty, delta is 30 and the positions become 0,
    // 20, 50. A page end at 80 moves to 50, and one at 30, inside the removed row, moves to its
    // top at 20.
    for (TrptIEMPage& page : FPages) {
      if (page.Value >= top + delta)
        page.Value -= delta;
      else if (page.Value > top)
        page.Value = top;
    }
    shift += delta;
  }
  FYPos = std::move(positions);
  // FMatrix keeps its old length; the lower FHeight puts the leftover rows out of GetCell's reach.
  FHeight = kept;
}

void TrptIEMatrix::DeleteMatrixLine(int index) {
  if (index < 0 || index >= FHeight) return;
  const Extended top = FYPos[size_t(index)];
  // The last row has nothing below to move up, so its delta is 0 and just its boundary disappears.
  const Extended delta = index + 1 < FHeight ? FYPos[size_t(index) + 1] - top : 0;
  for (size_t i = size_t(index) + 1; i < FYPos.size(); ++i) FYPos[i] -= delta;
  FYPos.erase(FYPos.begin() + index);
  // Page ends below the removed row move up with the rows, so that a page's
  // rows stay on their page.
  for (TrptIEMPage& page : FPages) {
    if (page.Value >= top + delta)
      page.Value -= delta;
    else if (page.Value > top)
      page.Value = top;
  }
  for (int y = index; y + 1 < FHeight; ++y)
    std::copy_n(FMatrix.begin() + std::ptrdiff_t(y + 1) * FWidth, FWidth,
                FMatrix.begin() + std::ptrdiff_t(y) * FWidth);
  --FHeight;
}

void TrptIEMatrix::MeasureCellRect(int x, int y, int& w, int& h) const {
  // The cell must hold an object. Cells outside the grid also read as -1, so starting from an
  // empty cell the width loop would not end; SplitCoveredObjects skips those cells first.
  const int index = GetCell(x, y);
  w = 0;
  while (GetCell(x + w, y) == index) ++w;
  h = 0;
  // The width is fixed by the first row, and rows count as long as they fill it. A first row of 4
  // cells above a row of 2 gives 4 by 1.
  for (int row = y; GetCell(x, row) == index; ++row) {
    int run = 0;
    while (run < w && GetCell(x + run, row) == index) ++run;
    if (run < w) break;
    ++h;
  }
}

// Scans from the top left, so the first unfinished cell of an object is the corner of a rectangle.
// A 3 by 3 object with its middle cell covered is cut into pieces of 3 by 1, 1 by 2, 1 by 2 and 1
// by 1. Exist marks finished entries; a cut object stays unmarked, because its remaining cells can
// no longer fill its full size.
void TrptIEMatrix::SplitCoveredObjects() {
  for (int y = 0; y < FHeight; ++y) {
    for (int x = 0; x < FWidth; ++x) {
      const int index = Cell(x, y);
      if (index < 0) continue;
      TrptIEMObjectList& item = *FObjects[size_t(index)];
      if (item.Exist) continue;
      int w = 0;
      int h = 0;
      MeasureCellRect(x, y, w, h);
      if (w == item.dx && h == item.dy) {
        // Stored again because DeleteEmptyRows may have moved the rows since PlaceObjects.
        item.x = x;
        item.y = y;
        item.Exist = true;
      } else {
        MakeFragment(index, x, y, w, h);
      }
    }
  }
}

// Turns one rectangle of a cut object into an entry of its own. Whether it gets the content
// depends on how much of the parent lies from the fragment's start to the parent's end: for a
// height of 90, a fragment starting 50 down has 40 left, more than 30, and qualifies; one starting
// 70 down does not. The same must hold across the width.
void TrptIEMatrix::MakeFragment(int objIndex, int x, int y, int w, int h) {
  TrptIEMObject& parent = *FObjects[size_t(objIndex)]->Obj;
  auto fragment = std::make_unique<TrptIEMObject>(FPictureCache.get());
  TrptIEMObject& f = *fragment;
  f.StyleIndex = parent.StyleIndex;
  f.Style = parent.Style;
  f.Left = FXPos[size_t(x)];
  f.Top = FYPos[size_t(y)];
  f.Width = FXPos[size_t(x) + size_t(w)] - f.Left;
  f.Height = FYPos[size_t(y) + size_t(h)] - f.Top;
  f.Parent = &parent;
  f.IsText = parent.IsText;
  f.IsRichText = parent.IsRichText;
  f.HTMLTags = parent.HTMLTags;
  // The content goes to the first fragment that holds a good part of it.
  if (parent.Top + parent.Height - f.Top > parent.Height / 3 &&
      parent.Left + parent.Width - f.Left > parent.Width / 3) {
    // Must come before the copying, since unloading can change IsMetaFile and hands ImageIndex to
    // the cache. Fragments share a picture by index, not by bitmap.
    parent.UnloadImage();
    f.ImageIndex = parent.ImageIndex;
    f.IsMetaFile = parent.IsMetaFile;
    f.Link = parent.Link;
    f.IsText = parent.IsText;
    f.Memo = parent.Memo;
    f.URL = parent.URL;
    // Emptying the parent makes sure the content is exported once: later fragments copy an empty
    // text without link or picture.
    parent.Memo.clear();
    parent.IsText = true;
    parent.Link = nullptr;
    parent.ImageIndex = -1;
  }
  const int newIndex = AppendObjectItem(std::move(fragment), x, y, w, h);
  ReindexCellRect(objIndex, newIndex, x, y, w, h);
  TrimFragmentFrame(parent, *FObjects[size_t(newIndex)]->Obj);
  FObjects[size_t(newIndex)]->Exist = true;
}

void TrptIEMatrix::ReindexCellRect(int from, int to, int x, int y, int w, int h) {
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col)
      if (Cell(col, row) == from) Cell(col, row) = to;
}

// Keeps a frame side where the fragment's edge is the parent's own edge, so the cuts get no lines.
// From a framed parent reaching from 0 to 100, a full-height piece from 0 to 40 keeps left, top
// and bottom.
void TrptIEMatrix::TrimFragmentFrame(const TrptIEMObject& parent, TrptIEMObject& fragment) {
  if (!parent.Style || !fragment.Style) return;
  const TrptFrameTypes sides = parent.Style->FrameTyp;
  TrptFrameTypes kept;
  if (sides.Contains(ftTop) && fragment.Top == parent.Top) kept.Include(ftTop);
  if (sides.Contains(ftLeft) && fragment.Left == parent.Left) kept.Include(ftLeft);
  if (sides.Contains(ftBottom) && fragment.Top + fragment.Height == parent.Top + parent.Height)
    kept.Include(ftBottom);
  if (sides.Contains(ftRight) && fragment.Left + fragment.Width == parent.Left + parent.Width)
    kept.Include(ftRight);
  if (kept == fragment.Style->FrameTyp) return;
  RestyleObject(fragment, [kept](TrptIEMStyle& s) { s.FrameTyp = kept; });
}

// Where two neighbours would both draw their common edge with the same width and colour, the upper
// or left one keeps it. This pass removes top and left sides but tests for bottom and right ones,
// so objects restyled earlier in the scan do not affect later decisions.
void TrptIEMatrix::MergeSharedFrames() {
  auto sameLine = [](const TrptFrameLine& a, const TrptFrameLine& b) {
    return a.Width() == b.Width() && a.Color() == b.Color();
  };
  for (int y = 0; y < FHeight; ++y) {
    for (int x = 0; x < FWidth; ++x) {
      const int index = GetCell(x, y);
      if (index < 0) continue;
      TrptIEMObject& o = *FObjects[size_t(index)]->Obj;
      if (!o.Style) continue;
      TrptFrameTypes sides = o.Style->FrameTyp;
      const int above = GetCell(x, y - 1);
      if (sides.Contains(ftTop) && y > 0 && above >= 0 && above != index) {
        const TrptIEMStyle* a = FObjects[size_t(above)]->Obj->Style;
        if (a && a->FrameTyp.Contains(ftBottom) && sameLine(a->BottomLine(), o.Style->TopLine()))
          sides.Exclude(ftTop);
      }
      const int before = GetCell(x - 1, y);
      if (sides.Contains(ftLeft) && before >= 0 && before != index) {
        const TrptIEMStyle* a = FObjects[size_t(before)]->Obj->Style;
        if (a && a->FrameTyp.Contains(ftRight) && sameLine(a->RightLine(), o.Style->LeftLine()))
          sides.Exclude(ftLeft);
      }
      if (sides != o.Style->FrameTyp)
        RestyleObject(o, [sides](TrptIEMStyle& s) { s.FrameTyp = sides; });
    }
  }
}

void TrptIEMatrix::RestyleObject(TrptIEMObject& obj,
                                 const std::function<void(TrptIEMStyle&)>& change) {
  // Styles are shared, so changing the object's style in place would alter other objects too. The
  // object must have a style; callers check that. The old entry stays in FStyles, which keeps
  // existing indices valid.
  auto style = std::make_unique<TrptIEMStyle>();
  style->Assign(*obj.Style);
  change(*style);
  obj.StyleIndex = FindOrAddStyle(std::move(style));
  obj.Style = FStyles[size_t(obj.StyleIndex)].get();
}

}  // namespace rpt
