/*
 * Arranges child controls as bands in numbered rows and lets the mouse drag them by their grips
 * within the bar, to a linked bar or out into a floating window. FBands holds a record per band
 * with its row key, wanted left offset and floating state; Put, the move methods and the drop code
 * change that record and call Realign, and AlignControls turns the records into bounds. A drag
 * starts in MouseDown or on a floating window's strip, and ends in Dropped, which chooses between
 * handing over, docking and floating. FMoving is set while the bar itself reparents a band, so
 * that InsertControl and RemoveControl leave its record alone.
 */
#include "platform/ui/controlbar.h"

#include <QWidget>
#include <algorithm>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "platform/ui/accessible.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/forms.h"
#include "platform/ui/toolbar.h"

namespace ui {

// The small tool window a band floats in: a caption strip at its top and
// the band below it.
class TControlBar::TFloatingBand : public TPanel {
 public:
  // The window belongs to the bar and outlives one spell of floating: Put merely hides it, and
  // FloatBand makes a new one only while the band's record has no Host.
  TFloatingBand(TControlBar* bar, TControl* band) : TPanel(bar), Bar(bar) {
    SetName(band->Name() + QStringLiteral("Float"));
    SetCaption(String());
    SetBevelOuter(bvNone);
    Strip = new TPanel(this);
    Strip->SetName(band->Name() + QStringLiteral("Strip"));
    Strip->SetCaption(band->Caption().isEmpty() ? band->Name() : band->Caption());
    Strip->SetAlignment(taLeftJustify);
    Strip->SetBevelOuter(bvNone);
    Strip->SetColor(gfx::clBtnShadow);
    Strip->Font()->SetColor(gfx::clHighlightText);
    Strip->SetBounds(0, 0, band->Width(), StripHeight);
    Strip->SetAlign(alTop);
    Strip->SetParent(this);
    Strip->OnMouseDown = [this, band](rtl::TObject*, TMouseButton button, TShiftState, int x,
                                      int y) {
      if (button != mbLeft) return;
      // The strip lies at the window's top left corner, so this offset also serves Dropped as the
      // offset within the window.
      const gfx::TPoint grabbed = gfx::Point(x, y);
      Bar->StartDrag(band, Strip->ClientToScreen(grabbed), grabbed);
    };
    // Back where it was.
    Strip->OnDblClick = [this, band](rtl::TObject*) {
      // FloatBand leaves Row and Left untouched and Compact renumbers floating bands along with
      // the docked ones, so the record still tells the old place.
      if (const Band* b = Bar->Find(band); b && b->Floating) {
        Bar->Put(band, b->Row, b->Left);
        Bar->BandMoved();
      }
    };
  }
  TControlBar* Bar;
  TPanel* Strip = nullptr;
};

RTL_CLASS_INFO(TControlBar, TPanel)
void TControlBar::DescribeClass(rtl::TClassBuilder<TControlBar>& c) {
  c.Property("RowSize", &TControlBar::RowSize, &TControlBar::SetRowSize).Default(26);
  c.Property("AutoSize", &TControlBar::AutoSize, &TControlBar::SetAutoSize).Default(true);
}

TControlBar::TControlBar(rtl::TComponent* owner) : TPanel(owner) {
  SetBevelOuter(bvNone);
  SetCaption(String());
  if (QWidget* w = Widget()) SetAccessibleRole(w, QAccessible::Grouping);
}

// Both sides of each link are undone, so that no other bar keeps a pointer to this one. LinkBar
// refuses to link a bar to itself, so the erase does not touch the list being walked.
TControlBar::~TControlBar() {
  for (const Band& b : FBands) b.Control->RemoveFreeNotification(this);
  for (TControlBar* other : FLinked) {
    other->RemoveFreeNotification(this);
    std::erase(other->FLinked, this);
  }
}

// Links run both ways and are made and dropped in pairs, so looking in this bar's list is enough
// to spot a duplicate.
void TControlBar::LinkBar(TControlBar* other) {
  if (!other || other == this || std::find(FLinked.begin(), FLinked.end(), other) != FLinked.end())
    return;
  FLinked.push_back(other);
  other->FLinked.push_back(this);
  FreeNotification(other);
  other->FreeNotification(this);
}

void TControlBar::HandOverBand(TControl* band, TControlBar* to) {
  Band* b = Find(band);
  if (!b || !to || to == this) return;
  // Host and Floating are copied now because b points into FBands and is invalid once the record
  // is erased.
  TFloatingBand* host = b->Host;
  const bool floating = b->Floating;
  // No band of this bar any more: taking it off the bar (or its floating
  // window) leaves nothing behind.
  band->RemoveFreeNotification(this);
  std::erase_if(FBands, [band](const Band& x) { return x.Control == band; });
  const bool visible = band->Visible();
  // The new parent's InsertControl makes a fresh record there, in a new last row; the old row and
  // offset are not carried over.
  band->SetParent(to);
  if (floating && host) host->Hide();
  band->SetVisible(visible);
  Realign();
  Invalidate();
  to->Realign();
  to->Invalidate();
}

void TControlBar::SetRowSize(int value) {
  // At least 1, since PlaceBand divides by the row size.
  FRowSize = std::max(value, 1);
  Realign();
}

void TControlBar::SetAutoSize(bool value) {
  FAutoSize = value;
  Realign();
}

// The result points into FBands, so it must not be used after a band is added or erased.
TControlBar::Band* TControlBar::Find(const TControl* control) {
  for (Band& b : FBands)
    if (b.Control == control) return &b;
  return nullptr;
}

const TControlBar::Band* TControlBar::Find(const TControl* control) const {
  for (const Band& b : FBands)
    if (b.Control == control) return &b;
  return nullptr;
}

// A band's parent is either the bar or its floating window. Find is asked as well because other
// controls can have such a parent: a floating window's caption strip, for one, gives null.
TControlBar* TControlBar::BarOf(const TControl* band) {
  if (!band) return nullptr;
  if (auto* bar = dynamic_cast<TControlBar*>(band->Parent()); bar && bar->Find(band)) return bar;
  if (auto* host = dynamic_cast<TFloatingBand*>(band->Parent()); host && host->Bar->Find(band))
    return host->Bar;
  return nullptr;
}

// One more than the highest row, with hidden and floating bands counted too: rows 0, 1 and 1 give
// 2, and no bands give 0.
int TControlBar::RowCount() const {
  int rows = 0;
  for (const Band& b : FBands) rows = std::max(rows, int(b.Row) + 1);
  return rows;
}

int TControlBar::BandRow(const TControl* band) const {
  const Band* b = Find(band);
  return b ? int(b->Row) : -1;
}

bool TControlBar::BandFloating(const TControl* band) const {
  const Band* b = Find(band);
  return b && b->Floating;
}

TWinControl* TControlBar::FloatingHost(const TControl* band) const {
  const Band* b = Find(band);
  return b && b->Floating ? b->Host : nullptr;
}

void TControlBar::SetBandVisible(TControl* band, bool show) {
  band->SetVisible(show);
  if (TWinControl* host = FloatingHost(band)) host->SetVisible(show);
}

// ------------------------------------------------------------ the bands --

void TControlBar::InsertControl(TControl* control) {
  TPanel::InsertControl(control);
  if (FMoving || Find(control)) return;
  // A new band starts a row of its own below the others.
  FBands.push_back({control, double(RowCount()), 0});
  // Lets Notification drop the record if the control is freed.
  control->FreeNotification(this);
  // Aligned or not, the bar places it; any alignment has its moves and
  // visibility reach the bar.
  if (control->Align() == alNone) control->SetAlign(alCustom);
}

void TControlBar::RemoveControl(TControl* control) {
  TPanel::RemoveControl(control);
  if (FMoving) return;
  // Taken off the bar by its program: no band of it any more.
  if (Band* b = Find(control); b && !b->Floating) {
    control->RemoveFreeNotification(this);
    std::erase_if(FBands, [control](const Band& band) { return band.Control == control; });
  }
}

// The component going may be a band, a linked bar or a floating window. A band that loses its
// window keeps its record, marked as not floating.
void TControlBar::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TPanel::Notification(component, operation);
  if (operation != rtl::opRemove) return;
  std::erase_if(FBands, [component](const Band& b) { return b.Control == component; });
  std::erase(FLinked, component);
  for (Band& b : FBands)
    if (b.Host == component) {
      b.Host = nullptr;
      b.Floating = false;
    }
}

// The row is a sort key and need not be whole: a band put at 0.5 between rows 0 and 1 gets a row
// of its own, and Compact then numbers the three 0, 1 and 2. The left offset is a wish that
// AlignControls may have to adjust.
void TControlBar::Put(TControl* band, double row, int left) {
  Band* b = Find(band);
  if (!b) return;
  if (b->Floating) {
    FMoving = true;
    band->SetParent(this);
    FMoving = false;
    // Cleared before Realign, as AlignControls skips floating bands.
    b->Floating = false;
    if (b->Host) b->Host->Hide();
  }
  b->Row = row;
  b->Left = std::max(left, 0);
  Realign();
  Invalidate();
}

void TControlBar::MoveBand(TControl* band, int row, int left) {
  if (!Find(band)) return;
  double key = row;
  if (row < 0) {
    key = -1;
    // One below the lowest key, which may already be negative if no alignment has renumbered the
    // rows since: with keys -1 and 0 the new one is -2.
    for (const Band& b : FBands) key = std::min(key, b.Row - 1);
  } else if (row >= RowCount()) {
    key = RowCount();
  }
  Put(band, key, left);
}

// Rounds top to the nearest row: with a row size of 26, a top of 12 gives row 0 and 13 gives row
// 1.
void TControlBar::PlaceBand(TControl* band, int left, int top) {
  // The row's number as it stands, so that bands placed one after another
  // (the bar's alignment held) keep the rows they were given.
  Put(band, double((std::max(top, 0) + FRowSize / 2) / FRowSize), left);
}

void TControlBar::FloatBand(TControl* band, const gfx::TRect& rect) {
  Band* b = Find(band);
  if (!b) return;
  if (!b->Host) b->Host = new TFloatingBand(this, band);
  TFloatingBand* host = b->Host;
  // At the size given, or in one row as long as its controls take.
  if (auto* toolbar = dynamic_cast<TToolBar*>(band)) toolbar->SetWrapable(false);
  int width = band->Width(), height = band->Height();
  if (rect.Width() > 0 && rect.Height() > 0) {
    width = rect.Width();
    height = rect.Height();
  } else if (auto* win = dynamic_cast<TWinControl*>(band); win && win->ControlCount() > 0) {
    // The farthest right edge among the visible controls decides the width: edges at 40 and 120
    // give 122 with the margin. The height stays the band's own.
    width = 0;
    for (int i = 0; i < win->ControlCount(); ++i)
      if (TControl* c = win->Controls(i); c->Visible())
        width = std::max(width, c->Left() + c->Width());
    width += 2;
  }
  FMoving = true;
  band->SetParent(host);
  FMoving = false;
  b->Floating = true;
  band->SetBounds(0, StripHeight, width, height);
  host->SetBounds(host->Left(), host->Top(), width, StripHeight + height);
  host->SetVisible(band->Visible());
  TWinControl* above = ParentForm();
  host->ManualFloat(gfx::Bounds(rect.Left, rect.Top, width, StripHeight + height),
                    above ? above : this);
  Realign();
  Invalidate();
}

// ------------------------------------------------------------ the layout --

void TControlBar::Compact() {
  std::vector<double> rows;
  for (const Band& b : FBands) rows.push_back(b.Row);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  auto number = [&rows](double row) {
    return double(std::lower_bound(rows.begin(), rows.end(), row) - rows.begin());
  };
  for (RowPlace& r : FRows) r.Row = number(r.Row);
  for (Band& b : FBands) b.Row = number(b.Row);
}

void TControlBar::AlignControls(gfx::TRect& rect) {
  std::vector<Band*> docked;
  for (Band& b : FBands)
    if (!b.Floating && b.Control->Parent() == this && b.Control->Visible()) docked.push_back(&b);
  // Bands with the same row and offset keep their order in FBands.
  std::stable_sort(docked.begin(), docked.end(), [](const Band* a, const Band* b) {
    return a->Row != b->Row ? a->Row < b->Row : a->Left < b->Left;
  });
  FRows.clear();
  int y = rect.Top;
  for (size_t i = 0; i < docked.size();) {
    const double row = docked[i]->Row;
    int x = rect.Left, lineTop = y, lineHeight = FRowSize;
    for (; i < docked.size() && docked[i]->Row == row; ++i) {
      TControl* c = docked[i]->Control;
      const int w = c->Width(), h = c->Height();
      const int wanted = rect.Left + docked[i]->Left;
      // As far left as it must go to stay inside, but after the bands
      // before it; where there is no room, a line of its own within the
      // row.
      int left = std::max(x + GripWidth, std::min(wanted, rect.Right - w));
      // Supposing a grip of 10 and a right edge at 300: after a band ending at 200, one 120 wide
      // that wants 150 is pushed to 210, would end at 330 and so moves to a new line, where it
      // gets its 150. The first band of a line never wraps, however wide it is.
      if (left + w > rect.Right && x > rect.Left) {
        lineTop += lineHeight;
        lineHeight = FRowSize;
        x = rect.Left;
        left = std::max(x + GripWidth, std::min(wanted, rect.Right - w));
      }
      // The place given is not written back to the record, so a band squeezed aside returns to its
      // wanted offset when there is room again.
      c->SetBounds(left, lineTop, w, h);
      x = left + w;
      lineHeight = std::max(lineHeight, h);
    }
    // Bottom takes in the wrapped lines, so a point on any of them counts as this one row.
    FRows.push_back({row, y, lineTop + lineHeight});
    y = lineTop + lineHeight;
  }
  Compact();
  if (FAutoSize) {
    // Adds what the bar has outside the given area: if the rows take 52 and the bar is 30 high
    // around an area of 28, the result is 54.
    const int height = y - rect.Top + (Height() - rect.Height());
    // Along the bottom of its parent the bar grows upwards, staying above
    // what lies below it (a status bar).
    if (height != Height() && Align() == alBottom)
      SetBounds(Left(), Top() + Height() - height, Width(), height);
    else if (height != Height())
      SetHeight(height);
  }
  Invalidate();
}

// Gives -1 above the first row or when no row is laid out, and RowCount below the last.
int TControlBar::RowAt(int y) const {
  if (FRows.empty()) return -1;
  for (const RowPlace& r : FRows)
    if (y >= r.Top && y < r.Bottom) return int(r.Row);
  return y < FRows.front().Top ? -1 : RowCount();
}

void TControlBar::Paint() {
  TPanel::Paint();
  gfx::TCanvas& canvas = *Canvas();
  // Each docked band's grip: two raised ridges.
  for (const Band& b : FBands) {
    if (b.Floating || b.Control->Parent() != this || !b.Control->Visible()) continue;
    const TControl* c = b.Control;
    const int top = c->Top() + 2, bottom = c->Top() + c->Height() - 2;
    for (int ridge : {3, 6}) {
      const int x = c->Left() - GripWidth + ridge;
      canvas.Brush()->SetColor(gfx::clBtnHighlight);
      canvas.FillRect(gfx::Rect(x, top, x + 1, bottom));
      canvas.Brush()->SetColor(gfx::clBtnShadow);
      canvas.FillRect(gfx::Rect(x + 1, top, x + 2, bottom));
    }
  }
}

// ------------------------------------------------------------ the mouse --

TControlBar::Band* TControlBar::BandAtGrip(int x, int y) {
  for (Band& b : FBands) {
    const TControl* c = b.Control;
    if (b.Floating || c->Parent() != this || !c->Visible()) continue;
    if (x >= c->Left() - GripWidth && x < c->Left() && y >= c->Top() && y < c->Top() + c->Height())
      return &b;
  }
  return nullptr;
}

void TControlBar::MouseMove(TShiftState shift, int x, int y) {
  TPanel::MouseMove(shift, x, y);
  SetCursor(BandAtGrip(x, y) ? crSizeAll : crDefault);
}

void TControlBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TPanel::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  if (Band* b = BandAtGrip(x, y)) {
    const TControl* c = b->Control;
    // Measured from the grip's left edge, not the band's; Dropped adds GripWidth back when it
    // docks the band.
    StartDrag(b->Control, ClientToScreen(gfx::Point(x, y)),
              gfx::Point(x - (c->Left() - GripWidth), y - c->Top()));
  }
}

// Half a row above and below still counts as the bar, which leaves room to drop a band into a new
// first or last row.
bool TControlBar::NearBar(gfx::TPoint screen) const {
  if (!Visible()) return false;
  const gfx::TPoint p = ScreenToClient(screen);
  const int margin = FRowSize / 2;
  return p.X >= 0 && p.X < Width() && p.Y >= -margin && p.Y < Height() + margin;
}

TControlBar* TControlBar::BarNear(gfx::TPoint screen) {
  if (NearBar(screen)) return this;
  for (TControlBar* other : FLinked)
    if (other->NearBar(screen)) return other;
  return nullptr;
}

void TControlBar::StartDrag(TControl* band, gfx::TPoint screen, gfx::TPoint grabbed) {
  TDragManager& drag = TDragManager::Instance();
  // The callback docks or floats the band only if LastReleased holds; otherwise the band stays
  // where it was. Dropped looks the band up again, so one that has left this bar meanwhile is
  // ignored.
  drag.BeginDrag(band, screen, false, -1, nullptr,
                 [this, band, grabbed](TControl* target, gfx::TPoint at) {
                   if (!TDragManager::Instance().LastReleased()) return;
                   // A control that took the drop was told the point in its
                   // own coordinates.
                   Dropped(band, target ? target->ClientToScreen(at) : at, grabbed);
                 });
  // Over the bar (or a linked one) it docks, anywhere else it floats: no
  // place refuses it.
  drag.SetCursorRule(
      [this](TControl*, gfx::TPoint at) { return BarNear(at) ? crDrag : crSizeAll; });
}

// BarNear prefers this bar, so a linked bar is chosen only when the point is not near this one.
// After a hand-over b is no longer valid, and both bars report the move.
void TControlBar::Dropped(TControl* band, gfx::TPoint screen, gfx::TPoint grabbed) {
  Band* b = Find(band);
  if (!b) return;
  if (TControlBar* other = BarNear(screen); other && other != this) {
    // Into the linked bar, where it docks as if dropped there.
    HandOverBand(band, other);
    other->Dropped(band, screen, grabbed);
    BandMoved();
    return;
  }
  if (NearBar(screen)) {
    const gfx::TPoint p = ScreenToClient(screen);
    // The half steps below land right beside the first or last row shown, ahead of rows whose
    // bands are all hidden or floating; Compact makes them whole again.
    double row = RowAt(p.Y);
    // A new row above the first or below the last.
    if (FRows.empty())
      row = RowCount();
    else if (p.Y < FRows.front().Top)
      row = FRows.front().Row - 0.5;
    else if (p.Y >= FRows.back().Bottom)
      row = FRows.back().Row + 0.5;
    // Keeps the grabbed spot under the mouse: supposing a grip of 10, a band at 50 pressed at 44
    // has grabbed 4, and a release at 144 asks for 144 - 4 + 10 = 150.
    Put(band, row, p.X - grabbed.X + GripWidth);
  } else if (b->Floating && b->Host) {
    b->Host->SetBounds(screen.X - grabbed.X, screen.Y - grabbed.Y, b->Host->Width(),
                       b->Host->Height());
  } else {
    // The empty size makes FloatBand work out the size from the band.
    FloatBand(band, gfx::Bounds(screen.X - grabbed.X, screen.Y - grabbed.Y, 0, 0));
  }
  BandMoved();
}

void TControlBar::BandMoved() {
  if (OnBandMove) OnBandMove(this);
}

}  // namespace ui
