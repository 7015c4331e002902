/*
 * Shares out the surface's mouse, wheel and key input between the current tool, the object under
 * the pointer and the base workspace. MouseMove keeps FLastObjectOver current, MouseDown copies it
 * to FMouseDownObject and offers that object the press before the base class, and MouseUp ends the
 * press. A held guide is handled ahead of all this by GuidePress, GuideDrag and GuideRelease.
 * Objects receive a parameter block filled by SetDefaultEventParams, and their answers about
 * pop-ups, repainting and changes are read back from it. The zoom and text tools span a rectangle
 * from press to release, which ZoomTo or InsertText then uses.
 */
#include "report/designer/surface/pagesurface.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/graphics.h"
#include "platform/rtl/list.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/cursors.h"
#include "platform/ui/keys.h"
#include "platform/ui/scrollbox.h"
#include "report/designer/document/designerdocument.h"
#include "report/designer/surface/surfacehost.h"
#include "report/engine/report.h"
#include "report/model/dmpobjects.h"
#include "report/model/dmppage.h"
#include "report/model/memoview.h"
#include "report/model/page.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"

namespace rpt {

namespace {

constexpr ui::TCursor crHand = 12, crZoom = 13, crFormat = 14;

// Bits and number are taken over unchanged, so the shift sets and button enumerations on both
// sides must keep their members in the same order.
TrptShiftState ToRpt(ui::TShiftState shift) { return TrptShiftState::FromBits(shift.Bits()); }
TrptMouseButton ToRpt(ui::TMouseButton button) { return TrptMouseButton(int(button)); }

// The tools' cursors, drawn once: a pencil, an open hand, a magnifier and
// a brush, black on a transparent ground.
void RegisterToolCursors() {
  // A static's initialiser runs once however many surfaces are created, so the cursors are
  // registered a single time.
  static const bool done = [] {
    auto make = [](ui::TCursor index, int hotX, int hotY, auto draw) {
      gfx::TBitmap b;
      b.SetSize(32, 32);
      gfx::TCanvas* c = b.Canvas();
      c->Brush()->SetStyle(gfx::bsSolid);
      c->Brush()->SetColor(gfx::clFuchsia);
      c->FillRect(gfx::Rect(0, 0, 32, 32));
      c->Pen()->SetColor(gfx::clBlack);
      c->Pen()->SetWidth(1);
      // With a clear brush the shapes drawn below are outlines, and the ground stays visible
      // inside them.
      c->Brush()->SetStyle(gfx::bsClear);
      draw(c);
      ui::RegisterCursor(index, b, hotX, hotY);
    };
    // The hot spot (0, 15) lies by the lower-left end of the three strokes, which serves as the
    // pencil's tip.
    make(crPencil, 0, 15, [](gfx::TCanvas* c) {
      for (int i = 0; i < 3; ++i) {
        c->MoveTo(1 + i, 14);
        c->LineTo(13 + i, 2);
      }
    });
    make(crHand, 8, 8, [](gfx::TCanvas* c) {
      c->RoundRect(3, 6, 14, 16, 4, 4);
      for (int x = 4; x <= 12; x += 3) {
        c->MoveTo(x, 6);
        c->LineTo(x, 1);
      }
    });
    make(crZoom, 6, 6, [](gfx::TCanvas* c) {
      c->Ellipse(1, 1, 12, 12);
      c->MoveTo(10, 10);
      c->LineTo(16, 16);
    });
    make(crFormat, 2, 14, [](gfx::TCanvas* c) {
      c->Rectangle(6, 1, 15, 6);
      c->MoveTo(10, 6);
      c->LineTo(10, 12);
      c->MoveTo(2, 14);
      c->LineTo(10, 12);
    });
    return true;
  }();
  (void)done;
}

}  // namespace

RTL_CLASS_INFO(TDesignerWorkspace, TrptDesignerWorkspace)
void TDesignerWorkspace::DescribeClass(rtl::TClassBuilder<TDesignerWorkspace>& c) {
  using W = TDesignerWorkspace;
  // These defaults repeat the field initialisers in the class and have to change together with
  // them.
  c.Property("ShowGuides", &W::ShowGuides, &W::SetShowGuides).Default(false);
  c.Property("StickToGuides", &W::StickToGuides, &W::SetStickToGuides).Default(false);
  c.Property("GuidesAsAnchor", &W::GuidesAsAnchor, &W::SetGuidesAsAnchor).Default(false);
}

TDesignerWorkspace::TDesignerWorkspace(rtl::TComponent* owner, TrptSurfaceHost* host)
    : TrptDesignerWorkspace(owner), FHost(host) {
  RegisterToolCursors();
  FStickAccuracy = 0.3L;
}

TDesignerWorkspace::~TDesignerWorkspace() = default;

void TDesignerWorkspace::SetShowGuides(bool value) {
  FShowGuides = value;
  Invalidate();
}

// Hands an event the current tool and the selection list. Updated is cleared before the event, so
// that a true value afterwards comes from the event itself; this is why callers follow up with
// CheckSelectionUpdated.
void TDesignerWorkspace::SetDefaultEventParams(TrptInteractiveEventsParams& params) {
  TrptDesignerWorkspace::SetDefaultEventParams(params);
  params.EditMode = int(FTool);
  params.SelectionList = FSelectedObjects;
  if (FSelectedObjects) FSelectedObjects->Updated = false;
}

void TDesignerWorkspace::DoFinishInPlace(rtl::TObject* sender, bool refresh, bool modified) {
  FPopupFormVisible = false;
  TrptDesignerWorkspace::DoFinishInPlace(sender, refresh, modified);
}

// Tells the hovered object that the pointer is gone, with -1, -1 for no position, then forgets it.
// The pressed object is forgotten even when nothing was hovered.
void TDesignerWorkspace::ClearLastView() {
  if (FLastObjectOver) {
    TrptInteractiveEventsParams params;
    SetDefaultEventParams(params);
    params.PopupVisible = FPopupFormVisible;
    FLastObjectOver->MouseLeave(-1, -1, nullptr, params);
    FPopupFormVisible = params.PopupVisible;
    FLastObjectOver = nullptr;
    if (params.Refresh) Repaint();
    CheckSelectionUpdated();
  }
  FMouseDownObject = nullptr;
}

void TDesignerWorkspace::DeleteObjects() {
  // Both object pointers are let go before anything is deleted, so neither can be left pointing at
  // a deleted object.
  ClearLastView();
  // Looked up before the base class deletes, while the selection still holds the objects. The host
  // then reloads the pages at the current page's index.
  bool subreport = false;
  for (int i = 0; i < SelectedCount(); ++i)
    if (dynamic_cast<TrptSubreport*>(Selected(i))) subreport = true;
  TrptDesignerWorkspace::DeleteObjects();
  if (subreport && FHost && FHost->Document().Report() && FPage)
    FHost->ReloadPages(FHost->Document().Report()->Objects().IndexOf(FPage));
}

void TDesignerWorkspace::DblClick() {
  if (FTool == dtSelect) TrptDesignerWorkspace::DblClick();
}

void TDesignerWorkspace::SimulateMove() {
  // Set before the press, since a leftover dmMoveGuide would make MouseDown take hold of a guide
  // instead.
  FMode1 = dmMove;
  const TrptRect b = GetSelectionBounds();
  // The made-up press lies 20 pixels inside the selection's top-left corner: a left bound of 30 at
  // scale 2 gives x = 80.
  MouseDown(ui::mbLeft, {}, int(rtl::Round(b.Left * FScale)) + 20,
            int(rtl::Round(b.Top * FScale)) + 20);
  FSimulateMove = true;
  // The paste itself is the change the drop reports, moved or not.
  FModifyFlag = true;
}

void TDesignerWorkspace::KeyDown(rtl::Word& key, ui::TShiftState shift) {
  // Escape first ends the simulated press, which also clears FSimulateMove, and then becomes
  // Delete, so the base class removes the pasted objects. As key is a reference, the caller sees
  // the changed key too.
  if (key == ui::VK_ESCAPE && FSimulateMove) {
    MouseUp(ui::mbLeft, {}, 0, 0);
    key = ui::VK_DELETE;
  }
  TrptDesignerWorkspace::KeyDown(key, shift);
}

bool TDesignerWorkspace::DoMouseWheel(ui::TShiftState shift, int wheelDelta, gfx::TPoint mousePos) {
  TrptDesignerWorkspace::DoMouseWheel(shift, wheelDelta, mousePos);
  // Ctrl + wheel zooms.
  if (shift.Contains(ui::ssCtrl) && FHost) {
    FHost->WheelZoom(wheelDelta);
    return true;
  }
  // An object that consumes the wheel keeps the box still. Otherwise each event scrolls by 16
  // pixels, a positive delta going back: position 100 becomes 84.
  bool scroll = true;
  if (FLastObjectOver) {
    TrptInteractiveEventsParams params;
    SetDefaultEventParams(params);
    const gfx::TPoint p = ScreenToClient(mousePos);
    const bool consumed = FLastObjectOver->MouseWheel(ToRpt(shift), wheelDelta, p.X, p.Y, params);
    FModifyFlag = params.Modified;
    CheckSelectionUpdated();
    DoModify();
    if (params.Refresh) Repaint();
    scroll = !consumed;
  }
  if (scroll)
    if (auto* box = dynamic_cast<ui::TScrollBox*>(Parent()))
      box->SetVertPosition(box->VertPosition() + (wheelDelta > 0 ? -16 : 16));
  return true;
}

// ------------------------------------------------------------------- press --

void TDesignerWorkspace::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  if (FDisableUpdate) return;
  // A press on a guide takes hold of it (and of the objects on it).
  if (button == ui::mbLeft && FMode1 == dmMoveGuide && FTool == dtSelect) {
    GuidePress(shift, x, y);
    return;
  }
  // Making the pressed object the hovered one lets MouseMove keep it as its candidate, so it
  // learns the new position before this press reaches it.
  if (FPopUpActive && button == ui::mbRight && FMouseDownObject) {
    FLastObjectOver = FMouseDownObject;
    MouseMove(shift, x, y);
  }
  TrptInteractiveEventsParams params;
  SetDefaultEventParams(params);
  FMouseDownObject = FLastObjectOver;
  switch (FTool) {
    case dtHand:
      FMode1 = dmNone;
      FMouseDown = true;
      FHandPoint = {x, y};
      return;
    case dtZoom:
    case dtText:
      FMode1 = dmSelectionRect;
      FSelectionRect = {x, y, x, y};
      FSelectionRectOn = false;
      break;
    case dtFormat:
      FMode1 = dmNone;
      return;
    default:
      break;
  }
  const Extended px = x / FScale, py = y / FScale;
  if (FLastObjectOver && FLastObjectOver->IsContain(px, py)) {
    const bool consumed = FLastObjectOver->MouseDown(x, y, ToRpt(button), ToRpt(shift), params);
    FPopupFormVisible = params.PopupVisible;
    // An object that opened a pop-up becomes the whole selection, and the press is cancelled so
    // that later moves do not count as a drag.
    if (FPopupFormVisible) {
      FSelectedObjects->Clear();
      FSelectedObjects->Add(FLastObjectOver);
      FMode1 = dmNone;
      FMouseDown = false;
    }
    CheckSelectionUpdated();
    // A consumed press never reaches the base class, so it starts no selection or move there.
    if (consumed) {
      if (params.Refresh) Repaint();
      return;
    }
  }
  if (!(button == ui::mbRight && FTool == dtZoom))
    TrptDesignerWorkspace::MouseDown(button, shift, x, y);
}

// -------------------------------------------------------------------- move --

void TDesignerWorkspace::MouseMove(ui::TShiftState shift, int x, int y) {
  if (FDisableUpdate) return;
  if (FMouseDown && FMode1 == dmMoveGuide) {
    GuideDrag(x, y);
    return;
  }
  TrptDesignerWorkspace::MouseMove(shift, x, y);
  TrptInteractiveEventsParams params;
  SetDefaultEventParams(params);
  switch (FTool) {
    case dtHand:
      SetCursor(crHand);
      if (FMouseDown)
        if (auto* box = dynamic_cast<ui::TScrollBox*>(Parent())) {
          // Scrolling moves the surface under the pointer. With the reference at 100 and the
          // pointer at 110, the position drops by 10 and the pointer is over client x 100 again,
          // so the reference needs no update.
          const int oldH = box->HorzPosition(), oldV = box->VertPosition();
          box->SetHorzPosition(oldH - (x - FHandPoint.X));
          box->SetVertPosition(oldV - (y - FHandPoint.Y));
          // An axis at its limit takes the pointer as its new reference.
          if (box->HorzPosition() == oldH) FHandPoint.X = x;
          if (box->VertPosition() == oldV) FHandPoint.Y = y;
        }
      break;
    case dtZoom:
      SetCursor(crZoom);
      break;
    case dtText:
      SetCursor(ui::crIBeam);
      break;
    case dtFormat:
      SetCursor(crFormat);
      break;
    default:
      break;
  }
  // Has to run before the mode check: a guide in reach sets dmMoveGuide, and the objects beneath
  // it are then not told of the move.
  if (FTool == dtSelect) GuideHover(x, y);
  if (FMode1 != dmNone && FMode1 != dmInplaceEdit && FMode1 != dmInsertObject &&
      FMode1 != dmInsertLine && FMode1 != dmContainer)
    return;
  const Extended px = x / FScale, py = y / FScale;
  params.PopupVisible = FPopupFormVisible;
  TrptComponent* candidate = FPage ? FPage->GetContainedComponent(px, py) : nullptr;
  // A pressed object goes on receiving the moves even outside its bounds, until MouseUp clears
  // FMouseDownObject.
  if (FMouseDownObject && FMouseDownObject == FLastObjectOver) candidate = FMouseDownObject;
  bool left = false;
  if (candidate) {
    candidate->MouseMove(x, y, ToRpt(shift), params);
    // The old object is left before the new one is entered. Both calls share params, so the pop-up
    // state one of them sets is seen by the next.
    if (FLastObjectOver && FLastObjectOver != candidate) {
      FLastObjectOver->MouseLeave(x, y, candidate, params);
      FLastObjectOver = nullptr;
      left = true;
    }
    if (candidate != FLastObjectOver) {
      candidate->MouseEnter(nullptr, params);
      FLastObjectOver = candidate;
    }
  } else if (FLastObjectOver) {
    FLastObjectOver->MouseLeave(x, y, nullptr, params);
    FLastObjectOver = nullptr;
    left = true;
  }
  FPopupFormVisible = params.PopupVisible;
  CheckSelectionUpdated();
  if (left) Repaint();
  CheckSelectionUpdated();
}

// ----------------------------------------------------------------- release --

void TDesignerWorkspace::ZoomTo(const gfx::TRect& band, ui::TMouseButton button) {
  if (!FHost) return;
  // The band was drawn at the old scale, so its pixels are divided by this value even after
  // SetScale.
  const Extended old = FScale;
  auto* box = dynamic_cast<ui::TScrollBox*>(Parent());
  auto* page = dynamic_cast<TrptReportPage*>(FPage);
  const Extended marginLeft = page ? page->LeftMargin() * rp01cm : 0;
  const Extended marginTop = page ? page->TopMargin() * rp01cm : 0;
  Extended scale = old;
  if (band.Width() > 5 && band.Height() > 5) {
    const int w = (box ? box->ClientWidth() : Width()) - 16;
    const int h = (box ? box->ClientHeight() : Height()) - 16;
    // The tighter side decides, so the whole band fits. In an 800 by 600 area a band of 200 by 100
    // compares 0.25 with 0.17, and the width gives four times the old scale.
    if (Extended(band.Width()) / w >= Extended(band.Height()) / h)
      scale = Extended(w) / band.Width() * old;
    else
      scale = Extended(h) / band.Height() * old;
    FHost->SetScale(scale);
    if (box) {
      box->SetHorzPosition(int(rtl::Round((band.Left / old + marginLeft) * scale)));
      box->SetVertPosition(int(rtl::Round((band.Top / old + marginTop) * scale)));
    }
    return;
  }
  // A band of 5 pixels or less on either side counts as a click. Left goes 0.5 to 0.75 or 1 to 2,
  // right goes 3 to 2 or 1 to 0.75, and at 0.4 or below a right click changes nothing. The clicked
  // point is then centred.
  if (button == ui::mbLeft) {
    scale = old >= 1 ? old + 1 : old + 0.25L;
  } else if (old >= 2) {
    scale = old - 1;
  } else if (old > 0.4L) {
    scale = old - 0.25L;
  }
  FHost->SetScale(scale);
  if (box) {
    box->SetHorzPosition(
        int(rtl::Round((band.Left / old + marginLeft) * scale - box->ClientWidth() * 0.5)));
    box->SetVertPosition(
        int(rtl::Round((band.Top / old + marginTop) * scale - box->ClientHeight() * 0.5)));
  }
}

void TDesignerWorkspace::InsertText(const gfx::TRect& band) {
  // One long side is enough here, whereas ZoomTo needs both. A smaller band inserts nothing and
  // just selects the object under the pointer.
  if (band.Width() > 5 || band.Height() > 5) {
    auto snap = [this](Extended v, Extended step) {
      return FGridAlign && step > 0 ? std::trunc(v / step) * step : v;
    };
    // The edges are snapped, not the size, so both ends meet the grid: with a step of 10, 12 to 38
    // becomes 10 to 30, a width of 20.
    const Extended l = snap(band.Left / FScale, FGridX), t = snap(band.Top / FScale, FGridY);
    const Extended r = snap(band.Right / FScale, FGridX), b = snap(band.Bottom / FScale, FGridY);
    FInsertion = TrptInsertion{};
    FInsertion.ComponentClass = dynamic_cast<TrptDMPPage*>(FPage) ? TrptDMPMemoView::StaticClass()
                                                                  : TrptMemoView::StaticClass();
    FInsertion.Left = l;
    FInsertion.Top = t;
    FInsertion.Width = r - l;
    FInsertion.Height = b - t;
    OnInsert(this);
    AdjustBands();
    if (auto* memo = dynamic_cast<TrptCustomMemoView*>(Selected(0))) FLastObjectOver = memo;
  }
  if (FLastObjectOver) {
    FSelectedObjects->Clear();
    FSelectedObjects->Add(FLastObjectOver);
    SelectionChanged();
  }
}

void TDesignerWorkspace::PaintFormat(Extended px, Extended py) {
  auto* source = dynamic_cast<TrptMemoView*>(Selected(0));
  if (!source || !FObjects) return;
  // Goes from the end of the list and stops at the first memo that takes the format. The source
  // and memos with rfDontModify are passed over, so a memo earlier in the list can still be hit.
  for (int i = FObjects->Count() - 1; i >= 0; --i) {
    auto* memo = dynamic_cast<TrptMemoView*>(FObjects->Items(i));
    if (!memo || memo == source || !memo->IsContain(px, py) ||
        memo->Restrictions().Contains(rfDontModify))
      continue;
    memo->SetColor(source->Color());
    memo->SetFont(source->Font());
    memo->SetFrame(source->Frame());
    memo->SetBrushStyle(source->BrushStyle());
    memo->SetHAlign(source->HAlign());
    memo->SetVAlign(source->VAlign());
    FModifyFlag = true;
    return;
  }
}

void TDesignerWorkspace::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  if (FDisableUpdate) return;
  if (FMouseDown && FMode1 == dmMoveGuide) {
    GuideRelease();
    return;
  }
  FSimulateMove = false;
  TrptInteractiveEventsParams params;
  SetDefaultEventParams(params);
  if (FLastObjectOver) {
    FLastObjectOver->MouseUp(x, y, ToRpt(button), ToRpt(shift), params);
    // The flag is only ever raised here, so the change SimulateMove has already noted survives an
    // object that reports none.
    if (params.Modified) FModifyFlag = true;
  }
  FMouseDownObject = nullptr;
  CheckSelectionUpdated();
  // Ends the rectangle on screen and sorts its corners, as it may be dragged in any direction:
  // (50, 80) to (20, 30) becomes (20, 30) to (50, 80).
  auto normalized = [this] {
    if (FSelectionRectOn) ToggleSelectionRect();
    FSelectionRectOn = false;
    const gfx::TRect& r = FSelectionRect;
    return gfx::TRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom),
                      std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
  };
  switch (FTool) {
    case dtZoom:
      FMode1 = dmNone;
      FMouseDown = false;
      ZoomTo(normalized(), button);
      return;
    case dtText:
      // A release without a press has no valid rectangle, so it goes on to the base class instead
      // of inserting a memo.
      if (!FMouseDown) break;
      FMode1 = dmNone;
      FMouseDown = false;
      InsertText(normalized());
      return;
    case dtFormat:
      PaintFormat(x / FScale, y / FScale);
      DoModify();
      Repaint();
      return;
    case dtHand:
      FMouseDown = false;
      return;
    default:
      break;
  }
  TrptDesignerWorkspace::MouseUp(button, shift, x, y);
}

}  // namespace rpt
