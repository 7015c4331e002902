// Keyboard editing on the design surface: arrows move, size or select,
// Alt+arrows slide an object against its neighbour, Tab walks through a
// band's objects, Enter opens the editor and Delete removes the selection.
#include <QCursor>
#include <cmath>

#include "platform/rtl/list.h"
#include "platform/ui/keys.h"
#include "report/designer/surface/designerworkspace.h"
#include "report/model/band.h"
#include "report/model/dmpobjects.h"
#include "report/model/frames.h"
#include "report/model/view.h"

namespace rpt {

namespace {

// Stands for the open end of a beam or half-plane, and doubles as the starting best score, so a
// candidate has to score below it to be picked.
constexpr Extended kUnbounded = 1e10;

struct TAbsRect {
  Extended L, T, R, B;
};

// Page coordinates, so that objects lying in different bands can be compared.
TAbsRect AbsRect(TrptComponent* c) {
  const Extended l = c->AbsLeft(), t = c->AbsTop();
  return {l, t, l + c->Width(), t + c->Height()};
}

// Touching counts as overlapping.
bool Overlaps(const TAbsRect& a, const TAbsRect& b) {
  return a.L <= b.R && b.L <= a.R && a.T <= b.B && b.T <= a.B;
}

// The beam and half-plane of a direction from S, and the distance, the
// horizontal and the vertical gap of a candidate C.
struct TDirection {
  TAbsRect Beam, Half;
  Extended D, Gx, Gy;
};

// A side gap is the free space across the direction and turns negative where the spans overlap:
// with S from 10 to 20, a C from 30 to 40 gives 10 and one from 15 to 25 gives -5. D runs between
// the edges that trail the move, the left ones for a move right. The beam starts at that same edge
// of S, so an object overlapping S is still a candidate.
TDirection Measure(const TAbsRect& s, const TAbsRect& c, int dx, int dy) {
  TDirection d{};
  const Extended sideGapY = c.T <= s.T ? s.T - c.B : c.T - s.B;
  const Extended sideGapX = c.L <= s.L ? s.L - c.R : c.L - s.R;
  if (dx > 0) {
    d.Beam = {s.L, s.T, kUnbounded, s.B};
    d.Half = {s.L, 0, kUnbounded, kUnbounded};
    d.D = c.L - s.L;
    d.Gx = c.L - s.R;
    d.Gy = sideGapY;
  } else if (dx < 0) {
    d.Beam = {-kUnbounded, s.T, s.R, s.B};
    d.Half = {0, 0, s.R, kUnbounded};
    d.D = s.R - c.R;
    d.Gx = s.L - c.R;
    d.Gy = sideGapY;
  } else if (dy > 0) {
    d.Beam = {s.L, s.T, s.R, kUnbounded};
    d.Half = {0, s.T, kUnbounded, kUnbounded};
    d.D = c.T - s.T;
    d.Gx = sideGapX;
    d.Gy = c.T - s.B;
  } else {
    d.Beam = {s.L, -kUnbounded, s.R, s.B};
    d.Half = {0, 0, kUnbounded, s.B};
    d.D = s.B - c.B;
    d.Gx = sideGapX;
    d.Gy = s.T - c.B;
  }
  return d;
}

}  // namespace

void TrptDesignerWorkspace::KeyDown(rtl::Word& key, ui::TShiftState shift) {
  TrptDPIAwarePanel::KeyDown(key, shift);
  if (FDisableUpdate || key == 0) return;
  // A key press moves no pointer, so MouseMove is fed the present position: with Alt down and the
  // button up it looks for a text object there and sets the cursor and FMode1 at once.
  if (shift.Contains(ui::ssAlt)) {
    const QPoint global = QCursor::pos();
    const gfx::TPoint p = ScreenToClient({global.x(), global.y()});
    MouseMove(shift, p.X, p.Y);
  }
  int dx = 0, dy = 0;
  switch (key) {
    case ui::VK_TAB:
      SelectNextObject();
      return;
    case ui::VK_RETURN:
      EditObject();
      return;
    case ui::VK_DELETE:
      DeleteObjects();
      return;
    case ui::VK_LEFT:
      dx = -1;
      break;
    case ui::VK_RIGHT:
      dx = 1;
      break;
    case ui::VK_UP:
      dy = -1;
      break;
    case ui::VK_DOWN:
      dy = 1;
      break;
    default:
      return;
  }
  // The order of the tests settles combinations: Ctrl+Shift+arrow moves by the grid and does not
  // size, and Alt counts only without Ctrl and Shift.
  if (shift.Contains(ui::ssCtrl))
    MoveSelection(shift.Contains(ui::ssShift), dx, dy);
  else if (shift.Contains(ui::ssShift))
    SizeSelection(dx, dy);
  else if (shift.Contains(ui::ssAlt))
    MoveToNeighbour(dx, dy);
  else
    SelectNearest(dx, dy);
  AdjustBands();
  key = 0;
}

void TrptDesignerWorkspace::KeyUp(rtl::Word& key, ui::TShiftState shift) {
  TrptDPIAwarePanel::KeyUp(key, shift);
  // Objects held by the pointer (dragged, or pasted and following it) are
  // a change once they are let go: the release of the key that pasted them
  // is not.
  if (!FDisableUpdate && !FMouseDown) DoModify();
}

void TrptDesignerWorkspace::MoveSelection(bool byGrid, int dx, int dy) {
  const int n = SelectedCount();
  if (n == 0) return;
  Extended sx = dx, sy = dy;
  // Without Shift the step is one unit, with it one grid cell; a character grid uses whole cells
  // in both cases. With a cell of 8, Ctrl+Shift+Right adds 8 to Left.
  if (byGrid || FGridType == gtChar) {
    sx = dx * FGridX;
    sy = dy * FGridY;
  }
  for (int i = 0; i < n; ++i)
    if (TrptComponent* c = Selected(i)) {
      c->SetLeft(c->Left() + sx);
      c->SetTop(c->Top() + sy);
    }
  FModifyFlag = true;
  NotifyPosition(GetSelectionBounds());
  Repaint();
}

void TrptDesignerWorkspace::SizeSelection(int dx, int dy) {
  const int n = SelectedCount();
  if (n == 0) return;
  for (int i = 0; i < n; ++i)
    if (TrptComponent* c = Selected(i)) {
      const Extended w = c->Width() + dx * FGridX;
      // Width and height are checked apart, so a step that would turn one negative is dropped for
      // that side alone: width 5 less a cell of 8 gives -3 and stays 5.
      if (w >= 0) c->SetWidth(w);
      const Extended h = c->Height() + dy * FGridY;
      if (h >= 0) c->SetHeight(h);
    }
  FModifyFlag = true;
  NotifyPosition(GetSelectionBounds());
  Repaint();
}

void TrptDesignerWorkspace::SelectNextObject() {
  if (SelectedCount() != 1) return;
  TrptComponent* c = Selected(0);
  if (!c) return;
  TrptComponent* next = nullptr;
  if (dynamic_cast<TrptBand*>(c)) {
    if (c->Objects().Count() > 0) next = c->Objects()[0];
  } else if (dynamic_cast<TrptView*>(c) && c->Parent()) {
    TrptObjectsNotifyList& siblings = c->Parent()->Objects();
    const int at = siblings.IndexOf(c);
    // The modulo wraps from the last sibling to the first: at index 2 of 3, (2 + 1) % 3 gives 0.
    next = siblings[(at + 1) % siblings.Count()];
  }
  if (!next) return;
  FSelectedObjects->Clear();
  FSelectedObjects->Add(next);
  NotifyPosition(GetSelectionBounds());
  SelectionChanged();
}

void TrptDesignerWorkspace::SelectNearest(int dx, int dy) {
  if (SelectedCount() != 1 || !FObjects) return;
  TrptComponent* sel = Selected(0);
  if (!sel) return;
  const TAbsRect s = AbsRect(sel);
  TrptComponent* best = nullptr;
  Extended bestScore = kUnbounded;
  for (int i = 0; i < FObjects->Count(); ++i) {
    auto* c = dynamic_cast<TrptReportComponent*>(FObjects->Items(i));
    if (!c || c == sel || dynamic_cast<TrptBand*>(c)) continue;
    const TAbsRect r = AbsRect(c);
    const TDirection d = Measure(s, r, dx, dy);
    Extended score;
    if (Overlaps(r, d.Beam)) {
      score = d.D;
    } else {
      const bool horizontal = dx != 0;
      if (!Overlaps(r, d.Half)) continue;
      // Beside the beam the gap along the arrow must be at least as large as the one across it,
      // which leaves a sector of 45 degrees to either side.
      if (horizontal ? d.Gx < d.Gy : d.Gy < d.Gx) continue;
      if (d.Gx == 0 && d.Gy == 0) continue;
      // The client size as a factor puts objects beside the beam behind those in it: in a client
      // area of 800 by 600, gaps of 3 and 4 score 5 * 1400 = 7000, while an object 300 units along
      // the beam scores 300 and wins.
      score = std::sqrt(d.Gx * d.Gx + d.Gy * d.Gy) * (ClientWidth() + ClientHeight());
    }
    if (score < bestScore) {
      bestScore = score;
      best = c;
    }
  }
  if (!best) return;
  FSelectedObjects->Clear();
  FSelectedObjects->Add(best);
  NotifyPosition(GetSelectionBounds());
  SelectionChanged();
}

void TrptDesignerWorkspace::MoveToNeighbour(int dx, int dy) {
  if (SelectedCount() != 1 || !FObjects) return;
  TrptComponent* sel = Selected(0);
  if (!sel) return;
  const TAbsRect s = AbsRect(sel);
  TrptComponent* n = nullptr;
  Extended nearest = kUnbounded;
  for (int i = 0; i < FObjects->Count(); ++i) {
    auto* c = dynamic_cast<TrptReportComponent*>(FObjects->Items(i));
    if (!c || c == sel || dynamic_cast<TrptBand*>(c)) continue;
    const TAbsRect r = AbsRect(c);
    const TDirection d = Measure(s, r, dx, dy);
    // Unlike SelectNearest this takes candidates from the beam alone, since the object slides
    // along one axis and has to meet its neighbour.
    if (Overlaps(r, d.Beam) && d.D < nearest) {
      nearest = d.D;
      n = c;
    }
  }
  if (!n) return;
  Extended gap = 0;
  auto* sm = dynamic_cast<TrptDMPMemoView*>(sel);
  auto* nm = dynamic_cast<TrptDMPMemoView*>(n);
  if (sm && nm) {
    auto has = [](TrptDMPMemoView* m, TrptFrameType side) {
      return m->Frame()->Typ().Contains(side);
    };
    // A frame on either of the two facing sides needs a character cell of its own, so the objects
    // stop one cell apart instead of touching.
    if (dx > 0 && (has(sm, ftRight) || has(nm, ftLeft))) gap = rp1CharX;
    if (dx < 0 && (has(sm, ftLeft) || has(nm, ftRight))) gap = rp1CharX;
    if (dy > 0 && (has(sm, ftBottom) || has(nm, ftTop))) gap = rp1CharY;
    if (dy < 0 && (has(sm, ftTop) || has(nm, ftBottom))) gap = rp1CharY;
  }
  // The neighbour may lie in another band: its place is taken on the page
  // and given in the coordinates of the selected object's parent.
  const Extended originX = sel->AbsLeft() - sel->Left(), originY = sel->AbsTop() - sel->Top();
  // The facing edges meet: with the neighbour at 200 on the page, a parent origin of 20, a width
  // of 50 and no gap, Left becomes 130, which is 150 on the page and ends at 200.
  if (dx > 0) sel->SetLeft(n->AbsLeft() - originX - sel->Width() - gap);
  if (dx < 0) sel->SetLeft(n->AbsLeft() - originX + n->Width() + gap);
  if (dy > 0) sel->SetTop(n->AbsTop() - originY - sel->Height() - gap);
  if (dy < 0) sel->SetTop(n->AbsTop() - originY + n->Height() + gap);
  FModifyFlag = true;
  NotifyPosition(GetSelectionBounds());
  Repaint();
}

}  // namespace rpt
