// Pointer editing on the design surface: what lies under the pointer
// (selection handles, band edges, the corner of a multi-selection, text
// objects), the cursor shown, selecting by press and rubber band, and the
// drags that move, resize, scale and insert, each step snapped to the grid.
#include <algorithm>
#include <cmath>

#include "platform/rtl/list.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/menus.h"
#include "platform/ui/scrollbox.h"
#include "report/designer/surface/designerworkspace.h"
#include "report/model/band.h"
#include "report/model/lineview.h"
#include "report/model/memoview.h"
#include "report/model/page.h"
#include "report/model/reportpage.h"
#include "report/model/view.h"

namespace rpt {

namespace {

using rtl::RoundInt;

// The reach is lopsided, 2 units before the point and 3 after it, and counts in page units: a
// handle at 100 answers from 98 to 103, which at a scale of 2 is 10 pixels.
bool NearHandle(Extended px, Extended py, Extended x, Extended y) {
  return x - 2 <= px && px <= x + 3 && y - 2 <= py && py <= y + 3;
}

bool IsLineClass(const rtl::TClassInfo* cls) {
  return cls && cls->InheritsFrom(TrptCustomLineView::StaticClass());
}

// The handle of a line under the pointer: a diagonal line has its two ends,
// a straight one the handles along it.
TrptCursorType LineHandle(const TrptComponent* line, TrptCursorType ct) {
  auto* drawn = dynamic_cast<const TrptLineView*>(line);
  if (drawn && drawn->Diagonal()) return ct == ct1 ? ct9 : ct == ct2 ? ct10 : ct0;
  // The corners at one end of a straight line fall together and ShowSizeHandle reports the first
  // match, so corner codes are turned into edge codes. With no width, ct1 and ct3 are the top end
  // and become ct7, ct2 and ct4 the bottom end and become ct8.
  if (line->Width() == 0)
    ct = (ct == ct1 || ct == ct3) ? ct7 : (ct == ct2 || ct == ct4) ? ct8 : ct0;
  if (line->Height() == 0)
    ct = (ct == ct1 || ct == ct4) ? ct6 : (ct == ct2 || ct == ct3) ? ct5 : ct0;
  return ct;
}

gfx::TRect Normalized(const gfx::TRect& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

}  // namespace

// ----------------------------------------------------------------- helpers --

bool TrptDesignerWorkspace::GridInEffect(ui::TShiftState shift) const {
  // Alt reverses the grid setting for as long as it is down: off when the grid aligns, on when it
  // does not.
  const bool alt = shift.Contains(ui::ssAlt);
  return (FGridAlign && !alt) || (!FGridAlign && alt);
}

// Rounds the step in place and returns true when the caller has to hold it back. With cells of 8,
// a step of 19 and 3 becomes 16 and 0, while 5 and 3 is held because neither reaches a cell. trunc
// works towards zero, so -19 becomes -16 and moves to the left behave like moves to the right.
bool TrptDesignerWorkspace::CheckSnap(Extended& dx, Extended& dy, ui::TShiftState shift) {
  bool skip = false;
  if (GridInEffect(shift) && FGridX > 0 && FGridY > 0) {
    if (std::fabs(dx) < FGridX && std::fabs(dy) < FGridY) {
      skip = true;
    } else {
      dx = std::trunc(dx / FGridX) * FGridX;
      dy = std::trunc(dy / FGridY) * FGridY;
    }
  }
  if (dx == 0 && dy == 0) skip = true;
  AdjustToGuides(dx, dy, FMouseDown, skip);
  return skip;
}

void TrptDesignerWorkspace::ApplyCursor(TrptCursorType ct) {
  switch (ct) {
    case ct1:
    case ct2:
      SetCursor(ui::crSizeNWSE);
      break;
    case ct3:
    case ct4:
      SetCursor(ui::crSizeNESW);
      break;
    case ct5:
    case ct6:
      SetCursor(ui::crSizeWE);
      break;
    case ct7:
    case ct8:
      SetCursor(ui::crSizeNS);
      break;
    case ct9:
    case ct10:
      SetCursor(ui::crCross);
      break;
    default:
      SetCursor(ui::crDefault);
      break;
  }
}

// --------------------------------------------------------------- insertion --

void TrptDesignerWorkspace::SetInsertion(const rtl::TClassInfo* cls, Extended width,
                                         Extended height, std::uint16_t flags) {
  // The cross is toggled off while FInsertion still holds the place it was drawn at, so this has
  // to come before the new values.
  if (FLineCrossOn) {
    ToggleLineCross(false);
    FLineCrossOn = false;
  }
  FInsertion.ComponentClass = cls;
  FInsertion.Width = FInsertion.OriginalWidth = width;
  FInsertion.Height = FInsertion.OriginalHeight = height;
  FInsertion.Flags = flags;
  FMode = dmInsert;
  if (!cls) {
    FMode = dmSelect;
    FMode1 = dmNone;
    Invalidate();
    return;
  }
  if (IsLineClass(cls)) {
    SetCursor(crPencil);
    FMode1 = dmInsertLine;
    // CheckSnap moves the mark by whole cells from here, so the start decides where it can land.
    // On a character grid with cells of 8 it starts at -4 and lands on 4, 12 and 20, the middles
    // of the cells; on other grids it lands on the cell edges.
    const Extended k = FGridType == gtChar ? 0.5L : 1;
    FInsertion.Left = -FGridX * k;
    FInsertion.Top = -FGridY * k;
  } else {
    SetCursor(ui::crCross);
    FMode1 = dmInsertObject;
    // Far off the page, so no outline shows until the pointer comes in, and a whole number of
    // cells, so that snapped steps end on the grid.
    FInsertion.Left = -1000 * FGridX;
    FInsertion.Top = -1000 * FGridY;
  }
}

void TrptDesignerWorkspace::HideInsertionMark() {
  if (FMode1 == dmInsertObject && !FMouseDown) {
    FInsertion.Left = -1000 * FGridX;
    FInsertion.Top = -1000 * FGridY;
    Repaint();
  } else if (FMode1 == dmInsertLine && !FMouseDown) {
    if (FLineCrossOn) ToggleLineCross(false);
    FLineCrossOn = false;
    const Extended k = FGridType == gtChar ? 0.5L : 1;
    FInsertion.Left = -FGridX * k;
    FInsertion.Top = -FGridY * k;
  } else if (FMode == dmDrag) {
    SetInsertion(nullptr, 0, 0, 0);
  }
}

void TrptDesignerWorkspace::FinishInsertion() {
  TrptInsertion& ins = FInsertion;
  TrptRect r{ins.Left, ins.Top, ins.Left + ins.Width, ins.Top + ins.Height};
  const bool line = IsLineClass(ins.ComponentClass);
  // A line drawn leftwards has a negative width. If it is longer across than down, it is turned
  // round to start at its left end: Left 100 and Width -40 give 60 to 100. A line with other flags
  // keeps its signed size, which tells its direction.
  if (line && ins.Flags == 0) {
    if (ins.Width < 0) r.Right = ins.Left - ins.Width;
    if (ins.Height < 0) r.Bottom = ins.Top - ins.Height;
    if (ins.Width < 0 && std::fabs(ins.Height) < std::fabs(ins.Width)) {
      r.Left = ins.Left + ins.Width;
      r.Right = ins.Left;
    }
    if (ins.Height < 0 && std::fabs(ins.Width) < std::fabs(ins.Height)) {
      r.Top = ins.Top + ins.Height;
      r.Bottom = ins.Top;
    }
  } else if (!line) {
    // A drag narrower than 4 units counts as a click and gives the original size at the same
    // corner: 2 by 50 with an original 90 by 20 becomes 90 by 20.
    if ((ins.Width >= 0 && ins.Width < 4) || (ins.Height > 0 && ins.Height < 4))
      r = TrptRect{ins.Left, ins.Top, ins.Left + ins.OriginalWidth, ins.Top + ins.OriginalHeight};
    if (r.Left > r.Right) std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  }
  // The final rectangle goes back into FInsertion before OnInsert, which is handed nothing but the
  // surface itself.
  ins.Left = Round8(r.Left);
  ins.Top = Round8(r.Top);
  ins.Width = Round8(r.Right - r.Left);
  ins.Height = Round8(r.Bottom - r.Top);
  OnInsert(this);
}

// ------------------------------------------------------------------- press --

void TrptDesignerWorkspace::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x,
                                      int y) {
  FPopUpActive = false;
  TrptDPIAwarePanel::MouseDown(button, shift, x, y);
  if (FDisableUpdate || FMouseDown) return;
  // The flag swallows one press and clears itself, so that press starts neither a selection nor a
  // drag.
  if (FDblClicked) {
    FDblClicked = false;
    return;
  }
  if (!FSelectedObjects) return;
  const std::vector<rtl::TObject*> before = SelectionSnapshot();
  // Keys go to the surface while the page is edited.
  if (CanFocus() && !Focused()) SetFocus();
  FMouseDown = true;
  // This anchor, in page units, is what FollowPointer measures from and advances by the steps it
  // has taken.
  FLastMousePointX = x / FScale;
  FLastMousePointY = y / FScale;
  FLastClientPoint = {x, y};
  const Extended px = x / FScale, py = y / FScale;

  bool selecting = false;
  // The page stands in as the selection until MouseUp works out what the rectangle caught. The
  // corners are client pixels, unlike the page units of the objects, and SelectInRect divides them
  // by the scale.
  auto startRubberBand = [&] {
    FSelectedObjects->Clear();
    if (FPage) FSelectedObjects->Add(FPage);
    FMode1 = dmSelectionRect;
    FSelectionRect = {x, y, x, y};
    FSelectionRectOn = false;
  };
  // With a handle, a band edge or a text object under the pointer, MouseMove has set FMode1
  // already and the press goes straight to that action. What is left, dmNone, selects.
  if (FMode1 == dmNone) {
    selecting = true;
    if (shift.Contains(ui::ssCtrl)) {
      startRubberBand();
    } else {
      TrptComponent* target = nullptr;
      if (FLastObjectOver && FLastObjectOver->IsContain(px, py))
        target = FLastObjectOver;
      else if (!FLastObjectOver && FPage)
        target = FPage->GetContainedComponent(px, py);
      if (target && target->rpComponentStyle().Contains(csContainer)) {
        // Inner objects are tried from the last to the first, so where two overlap the later one
        // is taken; if none is hit, the container itself stays the target.
        TrptObjectsNotifyList& inner = target->ContainerObjects();
        for (int i = inner.Count() - 1; i >= 0; --i)
          if (inner[i]->Visible() && inner[i]->IsContain(px, py)) {
            target = inner[i];
            break;
          }
      }
      if (target && shift.Contains(ui::ssShift)) {
        if (FSelectedObjects->IndexOf(target) >= 0)
          FSelectedObjects->Remove(target);
        else
          FSelectedObjects->Add(target);
      } else if (target && FSelectedObjects->IndexOf(target) < 0) {
        // A press on an object that is already selected skips this, so that a group can be dragged
        // by one of its members.
        FSelectedObjects->Clear();
        FSelectedObjects->Add(target);
      }
      if (!target || dynamic_cast<TrptPage*>(target)) {
        startRubberBand();
      } else if (FSelectedObjects->Count() == 0) {
        if (FPage) FSelectedObjects->Add(FPage);
        FMode1 = dmNone;
      } else {
        FSelectedObjects->Remove(FPage);
        FMode1 = dmMove;
      }
    }
  }
  if (FMode1 == dmMove && SelectedCount() == 1 && dynamic_cast<TrptBand*>(Selected(0)) &&
      shift.Contains(ui::ssAlt))
    AdjustBands();
  if (FMode1 == dmScale) {
    // The bounds come as Left, Top, Width, Height.
    const TrptRect b = GetSelectionBounds();
    FScaleRect = TrptRect{b.Left, b.Top, b.Left + b.Right, b.Top + b.Bottom};
    // FScaleRect follows the pointer and FScaleRect1 keeps the start; the quotient of their sides
    // is the scale factor. In FOriginalRect, Right and Bottom hold width and height, not corners,
    // and ScaleStep relies on that.
    FScaleRect1 = FScaleRect;
    for (int i = 0; i < SelectedCount(); ++i)
      if (TrptComponent* c = Selected(i))
        c->FOriginalRect = TrptRect{c->AbsLeft(), c->AbsTop(), c->Width(), c->Height()};
  }
  if (FMode1 == dmInsertLine) {
    FInsertion.Width = 0;
    FInsertion.Height = 0;
  }
  if (selecting) {
    if (SelectionEquals(before))
      Repaint();
    else
      SelectionChanged();
  }
  // The press ends here: MouseUp returns at once for buttons other than the left, so FMouseDown
  // would stay set and the menu would be followed by a drag. Clearing FMode1 also skips the
  // alignment step below.
  if (button == ui::mbRight && PopupMenu()) {
    FMode1 = dmNone;
    FMouseDown = false;
    Repaint();
    const gfx::TPoint at = ClientToScreen({x, y});
    PopupMenu()->SetPopupComponent(this);
    PopupMenu()->Popup(at.X, at.Y);
    FPopUpActive = true;
  }
  if (FMode1 == dmMove) {
    // Alignment is taken off for the drag and noted in selection order, counting views alone;
    // MouseUp hands it back in that order.
    FSavedAlign.clear();
    for (int i = 0; i < FSelectedObjects->Count(); ++i)
      if (auto* view = dynamic_cast<TrptView*>(FSelectedObjects->Items(i))) {
        FSavedAlign.push_back(view->Align());
        view->SetAlign(baNone);
      }
  }
}

// -------------------------------------------------------------------- move --

void TrptDesignerWorkspace::MoveSelectionStep(Extended dx, Extended dy) {
  TrptComponent* first = Selected(0);
  auto* firstBand = dynamic_cast<TrptBand*>(first);
  // FModifyFlag is set further down, so the views are gathered in the first step of a change and
  // not again in the later ones. The margin of 0.0001 still admits views whose edges differ by
  // rounding.
  if (!FModifyFlag && SelectedCount() == 1 && firstBand && firstBand->Vertical() && FObjects) {
    // A vertical band carries the views that lie within it.
    const Extended bl = firstBand->Left(), br = bl + firstBand->Width();
    for (int i = 0; i < FObjects->Count(); ++i) {
      auto* view = dynamic_cast<TrptView*>(FObjects->Items(i));
      if (view && view->Left() >= bl - 0.0001 && view->Left() + view->Width() <= br + 0.0001)
        FSelectedObjects->Add(view);
    }
  }
  if (firstBand && firstBand->Vertical()) dy = 0;
  FModifyFlag = true;
  for (int i = 0; i < SelectedCount(); ++i) {
    TrptComponent* c = Selected(i);
    if (!c) continue;
    c->SetLeft(c->Left() + dx);
    TrptComponent* parent = c->Parent();
    // Top counts from the parent, so when the parent moves too its children come along: a band
    // moved by 8 takes its view 8 down with Top unchanged. Adding dy here as well would move the
    // view by 16.
    if (parent && FSelectedObjects->IndexOf(parent) >= 0) continue;
    const Extended top = c->Top() + dy;
    // For a view with IsAncestor, a top outside 0 to the parent's height is not taken, while its
    // new Left stays.
    if (c->IsAncestor() && dynamic_cast<TrptView*>(c) && parent &&
        (top < -0.0001 || top > parent->Height()))
      continue;
    c->SetTop(top);
  }
}

void TrptDesignerWorkspace::ResizeStep(Extended dx, Extended dy) {
  TrptComponent* c = Selected(0);
  if (!c) return;
  FModifyFlag = true;
  const Extended oldL = c->Left(), oldT = c->Top(), oldW = c->Width(), oldH = c->Height();
  Extended l = oldL, t = oldT, w = oldW, h = oldH;
  // Handles on the left or top move the origin and take the same amount off the size, so the
  // opposite edge stays: ct1 with dx 8 turns Left 100, Width 50 into 108 and 42, still ending at
  // 150.
  switch (FCT) {
    case ct1:
    case ct9:
      l += dx, t += dy, w -= dx, h -= dy;
      break;
    case ct2:
    case ct10:
      w += dx, h += dy;
      break;
    case ct3:
      t += dy, w += dx, h -= dy;
      break;
    case ct4:
      l += dx, w -= dx, h += dy;
      break;
    case ct5:
      w += dx;
      break;
    case ct6:
      l += dx, w -= dx;
      break;
    case ct7:
      t += dy, h -= dy;
      break;
    case ct8:
      h += dy;
      break;
    default:
      break;
  }
  auto* line = dynamic_cast<TrptLineView*>(c);
  const bool diagonal = line && line->Diagonal();
  // A handle pulled past the opposite edge gives a negative size. The rectangle is turned round
  // and FCT becomes the mirrored handle, so the drag goes on from there: ct5 with Left 100, Width
  // 5 and dx -8 gives -3, hence Width 3, Left 97 and ct6. A diagonal line is left out because the
  // sign of its size is its direction.
  if (!diagonal && (w < 0 || h < 0)) {
    TrptCursorType ct = FCT;
    auto swapCt = [&ct](std::initializer_list<std::pair<TrptCursorType, TrptCursorType>> pairs) {
      for (auto [a, b] : pairs) {
        if (ct == a) return void(ct = b);
        if (ct == b) return void(ct = a);
      }
      ct = ct0;
    };
    if (w < 0 && h < 0)
      swapCt({{ct1, ct2}, {ct3, ct4}});
    else if (w < 0)
      swapCt({{ct1, ct3}, {ct2, ct4}, {ct5, ct6}});
    else
      swapCt({{ct1, ct4}, {ct2, ct3}, {ct7, ct8}});
    FCT = ct;
    if (w < 0) {
      w = -w;
      l -= w;
    }
    if (h < 0) {
      h = -h;
      t -= h;
    }
    ApplyCursor(FCT);
  }
  if (l < 0) l = 0;
  c->SetLeft(l);
  c->SetTop(t);
  c->SetWidth(w);
  c->SetHeight(h);
  if (c->IsAncestor() && dynamic_cast<TrptView*>(c) && c->Parent() &&
      (c->Top() < -0.0001 || c->Top() > c->Parent()->Height()))
    c->SetBounds(oldL, oldT, oldW, oldH);
  if (auto* band = dynamic_cast<TrptBand*>(c)) {
    // Objects count their top from the band, so when its top edge moves by dy they get the reverse
    // and stay in place on the page. This comes before FitBandToObjects, which then sees the
    // corrected tops.
    if (FCT == ct1 || FCT == ct3 || FCT == ct7)
      for (TrptComponent* child : band->Objects().List()) child->SetTop(child->Top() - dy);
    FitBandToObjects(band);
    AdjustBands();
  }
}

void TrptDesignerWorkspace::ScaleStep(Extended dx, Extended dy) {
  FModifyFlag = true;
  if (FScaleRect.Left <= FScaleRect.Right + dx && FScaleRect.Top <= FScaleRect.Bottom + dy) {
    FScaleRect.Right += dx;
    FScaleRect.Bottom += dy;
  }
  // A starting rectangle without width or height keeps that side as it is.
  const Extended w1 = FScaleRect1.Right - FScaleRect1.Left;
  const Extended h1 = FScaleRect1.Bottom - FScaleRect1.Top;
  const Extended kx = w1 != 0 ? (FScaleRect.Right - FScaleRect.Left) / w1 : 1;
  const Extended ky = h1 != 0 ? (FScaleRect.Bottom - FScaleRect.Top) / h1 : 1;
  for (int i = 0; i < SelectedCount(); ++i) {
    TrptComponent* c = Selected(i);
    if (!c) continue;
    const TrptRect& o = c->FOriginalRect;
    // The object is worked out anew from its rectangle at the press, so rounding does not pile up
    // over the steps. From a start at 10 with kx 1.5, an object at 30 and 20 wide goes to (30 -
    // 10) * 1.5 + 10 = 40 and becomes 30 wide.
    c->SetLeft((o.Left - FScaleRect1.Left) * kx + FScaleRect1.Left);
    Extended top = (o.Top - FScaleRect1.Top) * ky + FScaleRect1.Top;
    if (dynamic_cast<TrptBand*>(c->Parent())) top -= c->Parent()->Top();
    c->SetTop(top);
    c->SetWidth(o.Right * kx);
    c->SetHeight(o.Bottom * ky);
  }
}

void TrptDesignerWorkspace::AutoScroll(int x, int y) {
  auto* box = dynamic_cast<ui::TScrollBox*>(Parent());
  if (!box) return;
  // Pointer coordinates leave out the scaled margins, the scroll position does not. The box then
  // scrolls just far enough to show the pointer: 800 wide at position 0 with x at 830 goes to
  // position 30.
  x += RoundInt(FMargins.Left * FScale);
  y += RoundInt(FMargins.Top * FScale);
  if (box->ClientWidth() + box->HorzPosition() < x)
    box->SetHorzPosition(x - box->ClientWidth());
  else if (x < box->HorzPosition())
    box->SetHorzPosition(x);
  if (box->ClientHeight() + box->VertPosition() < y)
    box->SetVertPosition(y - box->ClientHeight());
  else if (y < box->VertPosition())
    box->SetVertPosition(y);
}

void TrptDesignerWorkspace::MouseMove(ui::TShiftState shift, int x, int y) {
  TrptDPIAwarePanel::MouseMove(shift, x, y);
  FPopUpActive = false;
  if (FDisableUpdate) return;
  FLastClientPoint = {x, y};
  const Extended px = x / FScale, py = y / FScale;
  TrptRect notify = SelectedCount() > 0 ? GetSelectionBounds() : TrptRect{px, py, 0, 0};
  const bool held = FMouseDown;

  // With the button up, this is where FMode1 is chosen for the next press. The band edge is looked
  // for after the handles and just when none was hit, because that search resets the cursor and
  // FMode1.
  if (FMode == dmSelect && !held) {
    ShowHandleUnderPointer(px, py);
    if (FMode1 != dmSize && FMode1 != dmScale && FObjects) ShowBandEdgeUnderPointer(px, py);
  }
  // Each step only marks the surface for painting: the window paints once
  // per frame however many steps arrive. A step the grid holds back ends
  // the move there.
  if (held && FMode1 == dmSizeBand && FSizedBand && !DragBandEdge(shift, px, py, notify)) return;
  // Runs after the two searches above, so that Alt puts text editing before handles and band
  // edges.
  if (!held && shift.Contains(ui::ssAlt) && FObjects) ShowTextUnderPointer(px, py);
  if (FMode1 == dmInsertObject && !MoveInsertionOutline(shift, px, py, held, notify)) return;
  if (held && FMode1 == dmMove && !shift.Contains(ui::ssShift) &&
      !DragSelection(shift, px, py, notify))
    return;
  if (held && FMode1 == dmSize && !DragSizeHandle(shift, px, py, notify)) return;
  if (held && FMode1 == dmScale && !DragScaleHandle(shift, px, py, notify)) return;
  if (held && FMode1 == dmSelectionRect) DragSelectionRect(x, y);
  if (FMode1 == dmInsertLine && !MoveLineCross(shift, px, py, held, notify)) return;
  if (held && FMode1 == dmContainer && !DragContainer(shift, px, py)) return;

  if (held && Cursor() != ui::crHandPoint) AutoScroll(x, y);
  if (SelectedCount() > 0 && !held) return;
  NotifyPosition(notify);
}

// ------------------------------------------------- pointer over the page --

void TrptDesignerWorkspace::ShowHandleUnderPointer(Extended px, Extended py) {
  const int count = SelectedCount();
  TrptComponent* only = count == 1 ? Selected(0) : nullptr;
  if (count != 1 || (only && only->rpComponentStyle().Contains(csContained))) {
    if (count < 2) {
      SetCursor(ui::crDefault);
      if (FMode1 == dmSize || FMode1 == dmScale) FMode1 = dmNone;
    } else {
      ShowScaleHandle(px, py);
    }
  } else if (only) {
    ShowSizeHandle(only, px, py);
  }
}

void TrptDesignerWorkspace::ShowScaleHandle(Extended px, Extended py) {
  FMode1 = dmScale;
  // The handle sits at the bottom right corner of the object reaching
  // farthest right (and then down).
  TrptComponent* far = nullptr;
  Extended right = 0, bottom = 0;
  for (int i = 0; i < SelectedCount(); ++i) {
    TrptComponent* c = Selected(i);
    if (!c) continue;
    const Extended r = c->AbsLeft() + c->Width(), b = c->AbsTop() + c->Height();
    if (r > right || (r == right && b > bottom)) {
      far = c;
      right = r;
      bottom = b;
    }
  }
  // The corner belongs to one object and not to the common bounds: with objects ending at 200, 50
  // and at 150, 90 the handle is at 200, 50.
  if (far && NearHandle(px, py, right, bottom)) {
    SetCursor(ui::crSizeNWSE);
  } else {
    SetCursor(ui::crDefault);
    FMode1 = dmNone;
  }
}

void TrptDesignerWorkspace::ShowSizeHandle(TrptComponent* only, Extended px, Extended py) {
  FMode1 = dmSize;
  const Extended l = only->AbsLeft(), t = only->AbsTop(), w = only->Width(), h = only->Height();
  // The order matches ct1 to ct8, since FCT is found as ct1 + i: the corners first, then the
  // middles of the right, left, top and bottom edges. ResizeStep, LineHandle and ApplyCursor
  // depend on it. The first match wins, so on a tiny object corners go before edges.
  const std::pair<Extended, Extended> points[8] = {
      {l, t},         {l + w, t + h}, {l + w, t},        {l, t + h}, {l + w, t + h / 2},
      {l, t + h / 2}, {l + w / 2, t}, {l + w / 2, t + h}};
  FCT = ct0;
  for (int i = 0; i < 8; ++i)
    if (NearHandle(px, py, points[i].first, points[i].second)) {
      FCT = TrptCursorType(ct1 + i);
      break;
    }
  if (dynamic_cast<TrptCustomLineView*>(only)) FCT = LineHandle(only, FCT);
  if (FCT == ct0) FMode1 = dmNone;
  ApplyCursor(FCT);
}

void TrptDesignerWorkspace::ShowBandEdgeUnderPointer(Extended px, Extended py) {
  SetCursor(ui::crDefault);
  FMode1 = dmNone;
  for (int i = 0; i < FObjects->Count(); ++i) {
    auto* band = dynamic_cast<TrptBand*>(FObjects->Items(i));
    if (!band) continue;
    // A vertical band is sized by its right edge, others by the bottom one, within 2 units to
    // either side. The first band found is kept in FSizedBand for the drag.
    if (band->Vertical() && std::fabs(band->Left() + band->Width() - px) <= 2) {
      SetCursor(ui::crHSplit);
    } else if (!band->Vertical() && std::fabs(band->Top() + band->Height() - py) <= 2) {
      SetCursor(ui::crVSplit);
    } else {
      continue;
    }
    FSizedBand = band;
    FMode1 = dmSizeBand;
    break;
  }
}

void TrptDesignerWorkspace::ShowTextUnderPointer(Extended px, Extended py) {
  SetCursor(ui::crDefault);
  FMode1 = dmNone;
  for (int i = 0; i < FObjects->Count(); ++i) {
    auto* memo = dynamic_cast<TrptCustomMemoView*>(FObjects->Items(i));
    if (!memo) continue;
    const Extended l = memo->AbsLeft(), t = memo->AbsTop();
    // Text objects answer 4 units beyond their top and bottom, or beyond their sides if they have
    // no width: a top of 100 and a height of 18 reach from 96 to 122.
    const Extended wx = memo->Width() == 0 ? 4 : 0, wy = memo->Width() == 0 ? 0 : 4;
    if (px >= l - wx && px <= l + memo->Width() + wx && py >= t - wy &&
        py <= t + memo->Height() + wy) {
      SetCursor(ui::crIBeam);
      FMode1 = dmInplaceEdit;
      break;
    }
  }
}

// ------------------------------------------------------- dragging steps --

bool TrptDesignerWorkspace::FollowPointer(ui::TShiftState shift, Extended px, Extended py,
                                          void (TrptDesignerWorkspace::*step)(Extended, Extended)) {
  // The anchor moves by the step taken and not to the pointer, so the rest is carried over. With
  // cells of 8, a move of 5 is held back; 5 more make 10, the step is 8 and 2 remain for the next
  // one. A null step moves the anchor alone.
  Extended dx = px - FLastMousePointX, dy = py - FLastMousePointY;
  if (CheckSnap(dx, dy, shift)) return false;
  if (step) (this->*step)(dx, dy);
  FLastMousePointX += dx;
  FLastMousePointY += dy;
  Invalidate();
  return true;
}

void TrptDesignerWorkspace::SizeBandStep(Extended dx, Extended dy) {
  FModifyFlag = true;
  if (FSizedBand->Vertical())
    FSizedBand->SetWidth(FSizedBand->Width() + dx);
  else
    FSizedBand->SetHeight(FSizedBand->Height() + dy);
  FitBandToObjects(FSizedBand);
  AdjustBands();
}

bool TrptDesignerWorkspace::DragBandEdge(ui::TShiftState shift, Extended px, Extended py,
                                         TrptRect& notify) {
  if (!FollowPointer(shift, px, py, &TrptDesignerWorkspace::SizeBandStep)) return false;
  notify =
      TrptRect{FSizedBand->Left(), FSizedBand->Top(), FSizedBand->Width(), FSizedBand->Height()};
  return true;
}

bool TrptDesignerWorkspace::MoveInsertionOutline(ui::TShiftState shift, Extended px, Extended py,
                                                 bool held, TrptRect& notify) {
  // Held, the outline's far corner follows the pointer; free, all of it.
  Extended dx = px - FInsertion.Left, dy = py - FInsertion.Top;
  // While held, the distance from Left and Top becomes the size. Until it reaches a cell the
  // outline keeps the size it had, so with the grid on a click leaves the default one.
  if (CheckSnap(dx, dy, shift)) return false;
  if (held) {
    FInsertion.Width = dx;
    FInsertion.Height = dy;
  } else {
    FInsertion.Left += dx;
    FInsertion.Top += dy;
  }
  Invalidate();
  notify = TrptRect{FInsertion.Left, FInsertion.Top, FInsertion.Width, FInsertion.Height};
  return true;
}

bool TrptDesignerWorkspace::DragSelection(ui::TShiftState shift, Extended px, Extended py,
                                          TrptRect& notify) {
  if (!FollowPointer(shift, px, py, &TrptDesignerWorkspace::MoveSelectionStep)) return false;
  notify = GetSelectionBounds();
  return true;
}

bool TrptDesignerWorkspace::DragSizeHandle(ui::TShiftState shift, Extended px, Extended py,
                                           TrptRect& notify) {
  if (!FollowPointer(shift, px, py, &TrptDesignerWorkspace::ResizeStep)) return false;
  if (TrptComponent* c = Selected(0)) notify = {c->Left(), c->Top(), c->Width(), c->Height()};
  return true;
}

bool TrptDesignerWorkspace::DragScaleHandle(ui::TShiftState shift, Extended px, Extended py,
                                            TrptRect& notify) {
  if (!FollowPointer(shift, px, py, &TrptDesignerWorkspace::ScaleStep)) return false;
  // The position shows the new size and the factors from the start.
  const Extended w = FScaleRect.Right - FScaleRect.Left, h = FScaleRect.Bottom - FScaleRect.Top;
  const Extended w1 = FScaleRect1.Right - FScaleRect1.Left;
  const Extended h1 = FScaleRect1.Bottom - FScaleRect1.Top;
  notify = TrptRect{w, h, w1 != 0 ? w / w1 : 1, h1 != 0 ? h / h1 : 1};
  return true;
}

void TrptDesignerWorkspace::DragSelectionRect(int x, int y) {
  // The frame is drawn by toggling, so the old one has to be toggled off before the corner
  // changes, or it would stay on the surface.
  if (FSelectionRectOn) ToggleSelectionRect();
  FSelectionRect.Right = x;
  FSelectionRect.Bottom = y;
  ToggleSelectionRect();
  FSelectionRectOn = true;
}

bool TrptDesignerWorkspace::MoveLineCross(ui::TShiftState shift, Extended px, Extended py,
                                          bool held, TrptRect& notify) {
  if (!held) {
    // Free, the cross of the line's start follows the pointer.
    Extended dx = px - FInsertion.Left, dy = py - FInsertion.Top;
    if (CheckSnap(dx, dy, shift)) return false;
    if (FLineCrossOn) ToggleLineCross(false);
    FInsertion.Left += dx;
    FInsertion.Top += dy;
    ToggleLineCross(false);
    FLineCrossOn = true;
    notify = TrptRect{FInsertion.Left, FInsertion.Top, 0, 0};
    return true;
  }
  // Held, the line's end follows it.
  Extended dx = px - (FInsertion.Left + FInsertion.Width);
  Extended dy = py - (FInsertion.Top + FInsertion.Height);
  if (CheckSnap(dx, dy, shift)) return false;
  FOverlay.Clear();
  FInsertion.Width += dx;
  FInsertion.Height += dy;
  ToggleLineCross(true);
  // A held step clears the whole overlay before drawing, so no cross is left for a later free move
  // to toggle off.
  FLineCrossOn = false;
  notify = TrptRect{FInsertion.Left, FInsertion.Top, FInsertion.Width, FInsertion.Height};
  return true;
}

bool TrptDesignerWorkspace::DragContainer(ui::TShiftState shift, Extended px, Extended py) {
  if (!FollowPointer(shift, px, py, nullptr)) return false;
  FModifyFlag = true;
  return true;
}

// ----------------------------------------------------------------- release --

void TrptDesignerWorkspace::SelectInRect(const gfx::TRect& clientRect) {
  const gfx::TRect n = Normalized(clientRect);
  const TrptRect band{n.Left / FScale, n.Top / FScale, n.Right / FScale, n.Bottom / FScale};
  auto liesIn = [&band](TrptComponent* c) {
    Extended l = c->AbsLeft(), t = c->AbsTop(), r = l + c->Width(), b = t + c->Height();
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (r < band.Left || l > band.Right || b < band.Top || t > band.Bottom) return false;
    auto* line = dynamic_cast<TrptLineView*>(c);
    // Bounds alone would catch a line that passes by the rectangle. It is missed when the four
    // corners lie on one side: for a line from 0, 0 to 100, 100 and a rectangle of 60 to 80 by 10
    // to 30, the sides are -50, -30, -70 and -50. Zero sizes are left out, as the slope divides by
    // the width.
    if (line && line->Diagonal() && c->Width() != 0 && c->Height() != 0) {
      const Extended k = c->Height() / c->Width(), x0 = c->AbsLeft(), y0 = c->AbsTop();
      int above = 0, below = 0;
      for (Extended cx : {band.Left, band.Right})
        for (Extended cy : {band.Top, band.Bottom}) {
          const Extended side = (cy - y0) - k * (cx - x0);
          if (side > 0) ++above;
          if (side < 0) ++below;
        }
      if (above == 4 || below == 4) return false;
    }
    return true;
  };
  FSelectedObjects->Clear();
  for (int i = 0; FObjects && i < FObjects->Count(); ++i) {
    auto* c = dynamic_cast<TrptReportComponent*>(FObjects->Items(i));
    if (!c || dynamic_cast<TrptBand*>(c)) continue;
    if (c->rpComponentStyle().Contains(csContainer)) {
      for (TrptComponent* inner : c->ContainerObjects().List())
        if (inner->Visible() && liesIn(inner)) FSelectedObjects->Add(inner);
    } else if (liesIn(c)) {
      FSelectedObjects->Add(c);
    }
  }
  if (FSelectedObjects->Count() == 0 && FPage) FSelectedObjects->Add(FPage);
}

void TrptDesignerWorkspace::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  TrptDPIAwarePanel::MouseUp(button, shift, x, y);
  if (button != ui::mbLeft || FDisableUpdate || !FSelectedObjects) return;
  FPopUpActive = false;
  const std::vector<rtl::TObject*> before = SelectionSnapshot();
  const bool wasDown = FMouseDown;
  FMouseDown = false;
  // A release whose press was swallowed, as after a double click, changes nothing.
  if (!wasDown) return;
  if (FMode == dmInsert && FInsertion.ComponentClass) {
    FOverlay.Clear();
    FLineCrossOn = false;
    FinishInsertion();
  }
  if (FMode1 == dmSelectionRect) {
    if (FSelectionRectOn) ToggleSelectionRect();
    FSelectionRectOn = false;
    SelectInRect(FSelectionRect);
  }
  if (FMode1 == dmInplaceEdit) FMode1 = dmNone;
  if (FMode1 == dmMove || FMode1 == dmSize) {
    size_t aligned = 0;
    for (int i = 0; i < SelectedCount(); ++i) {
      TrptComponent* c = Selected(i);
      if (!c) continue;
      // A vertical band may have gathered views during the drag that have no saved alignment; they
      // come after those noted at the press, and the size check leaves them alone.
      if (FMode1 == dmMove)
        if (auto* view = dynamic_cast<TrptView*>(c); view && aligned < FSavedAlign.size())
          view->SetAlign(FSavedAlign[aligned++]);
      c->SetLeft(Round8(c->Left()));
      c->SetTop(Round8(c->Top()));
      c->SetWidth(Round8(c->Width()));
      c->SetHeight(Round8(c->Height()));
    }
    FSavedAlign.clear();
  }
  if (FMode1 == dmSizeBand && FSizedBand) FSizedBand->SetHeight(Round8(FSizedBand->Height()));
  AdjustBands();
  if (SelectionEquals(before))
    Repaint();
  else
    SelectionChanged();
  DoModify();
  FCT = ct0;
  // Insertion stays armed after a drop as long as FInsertion still holds a class, so further
  // objects can be placed.
  if (!(FMode == dmInsert && FInsertion.ComponentClass)) FMode1 = dmNone;
  NotifyPosition(SelectedCount() > 0 ? GetSelectionBounds()
                                     : TrptRect{x / FScale, y / FScale, 0, 0});
}

}  // namespace rpt
