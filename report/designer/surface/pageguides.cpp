// The guides of a report page on its design surface: drawn over the
// objects with the rulers' pointer lines and the hint lines of an edit;
// edges drawn onto guides nearby while objects move, size or are inserted;
// a guide pulled out of a ruler, dragged with the objects that sit on it,
// and removed by dragging it off the page.
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/rtl/list.h"
#include "platform/rtl/stringlist.h"
#include "report/designer/controls/guidetext.h"
#include "report/designer/controls/ruler.h"
#include "report/designer/surface/pagesurface.h"
#include "report/model/dmppage.h"
#include "report/model/reportpage.h"
#include "report/model/view.h"

namespace rpt {

namespace {

constexpr gfx::TColor kGuideColor = gfx::TColor(0xFFCC00);
constexpr gfx::TColor kPointerColor = gfx::TColor(0xC0C0C0);
// How near (page units) the pointer must be to take hold of a guide.
constexpr Extended kGuideGrip = 5;
// A guide released this near the page's edge (or beyond it) goes.
constexpr Extended kGuideEdge = 3;

// Rounds a page-unit value to the nearest pixel at the given scale: 10.4 at scale 1.5 is 15.6 and
// gives 16.
int Px(Extended v, Extended scale) { return int(std::lround(double(v * scale))); }

}  // namespace

// The first cast alone would let a TrptDMPPage through, so that is ruled out separately. Null
// means a page without guides, and HGuides and VGuides pass it on.
TrptReportPage* TDesignerWorkspace::GuidePage() const {
  auto* page = dynamic_cast<TrptReportPage*>(FPage);
  return page && !dynamic_cast<TrptDMPPage*>(page) ? page : nullptr;
}

rtl::TStrings* TDesignerWorkspace::HGuides() const {
  TrptReportPage* page = GuidePage();
  return page ? page->HGuides() : nullptr;
}

rtl::TStrings* TDesignerWorkspace::VGuides() const {
  TrptReportPage* page = GuidePage();
  return page ? page->VGuides() : nullptr;
}

// Only left and top are used. Nothing is repainted here; the lines appear with the next
// DrawObjects.
void TDesignerWorkspace::SetVirtualGuids(const TrptRect& r) {
  FVVirtualGuid = r.Left;
  FHVirtualGuid = r.Top;
}

// Objects whose edges AdjustToGuides compares for hint lines. Contained ones are left out, unlike
// in GuidePress. Without an object list the result is empty.
std::vector<TrptComponent*> TDesignerWorkspace::GuideObjects() const {
  std::vector<TrptComponent*> out;
  if (!FObjects) return out;
  for (int i = 0; i < FObjects->Count(); ++i) {
    auto* c = static_cast<TrptComponent*>(FObjects->Items(i));
    if (c && !c->rpComponentStyle().Contains(csContained)) out.push_back(c);
  }
  return out;
}

// ---------------------------------------------------------------- drawing --

void TDesignerWorkspace::DrawObjects() {
  TrptReportPage* page = GuidePage();
  gfx::TCanvas* c = FCanvas;
  // Column lines of a page in columns.
  if (page && page->Columns() > 1 && c) {
    // Drawn before the base class draws the objects, so the objects cover the column lines.
    c->Pen()->SetColor(kPointerColor);
    c->Pen()->SetStyle(gfx::psSolid);
    c->Pen()->SetWidth(1);
    for (int i = 0; i < page->ColumnPositions()->Count(); ++i) {
      Extended mm = 0;
      if (!rptTryParseFloat(page->ColumnPositions()->Get(i), mm)) continue;
      const int x = Px(mm * rp01cm, FScale);
      if (x == 0) continue;
      c->MoveTo(x, 0);
      c->LineTo(x, Height());
    }
  }
  TrptDesignerWorkspace::DrawObjects();
  if (!c) return;
  if (FShowGuides && page) {
    c->Pen()->SetWidth(1);
    c->Pen()->SetStyle(gfx::psSolid);
    c->Pen()->SetColor(kGuideColor);
    c->Pen()->SetMode(gfx::pmCopy);
    for (Extended y : rptGuideValues(page->HGuides())) {
      c->MoveTo(0, Px(y, FScale));
      c->LineTo(Width(), Px(y, FScale));
    }
    for (Extended x : rptGuideValues(page->VGuides())) {
      c->MoveTo(Px(x, FScale), 0);
      c->LineTo(Px(x, FScale), Height());
    }
    if (FVVirtualGuid > 0 || FHVirtualGuid > 0) {
      // The mode and styles are put back after these lines because the preview and hint lines
      // below do not set the pen's mode and would otherwise be drawn in XOR too.
      c->Pen()->SetMode(gfx::pmXor);
      c->Pen()->SetColor(kPointerColor);
      c->Pen()->SetStyle(gfx::psDot);
      c->Brush()->SetStyle(gfx::bsClear);
      if (FVVirtualGuid > 0) {
        c->MoveTo(Px(FVVirtualGuid, FScale), 0);
        c->LineTo(Px(FVVirtualGuid, FScale), Height());
      }
      if (FHVirtualGuid > 0) {
        c->MoveTo(0, Px(FHVirtualGuid, FScale));
        c->LineTo(Width(), Px(FHVirtualGuid, FScale));
      }
      c->Pen()->SetMode(gfx::pmCopy);
      c->Pen()->SetStyle(gfx::psSolid);
      c->Brush()->SetStyle(gfx::bsSolid);
    }
  }
  // The guide a ruler's drag would drop.
  if (FGuidePreview >= 0) {
    c->Pen()->SetColor(gfx::clBlack);
    c->Pen()->SetStyle(gfx::psSolid);
    c->Pen()->SetWidth(1);
    c->MoveTo(FGuidePreviewVertical ? FGuidePreview : 0, FGuidePreviewVertical ? 0 : FGuidePreview);
    c->LineTo(FGuidePreviewVertical ? FGuidePreview : Width(),
              FGuidePreviewVertical ? Height() : FGuidePreview);
  }
  // The hint lines of the edit in progress live for one paint.
  if (!FHintLines.empty() && (FMouseDown || FMode1 == dmInsertObject || FMode1 == dmInsertLine)) {
    c->Pen()->SetStyle(gfx::psSolid);
    c->Pen()->SetColor(kGuideColor);
    c->Pen()->SetWidth(1);
    for (const TrptGuideItem& h : FHintLines) {
      c->MoveTo(Px(h.Left, FScale), Px(h.Top, FScale));
      c->LineTo(Px(h.Right, FScale), Px(h.Bottom, FScale));
    }
  }
  // The copy keeps the lines readable through PaintedHintLines. The clear also runs when the
  // condition above failed, so old hints cannot turn up in a later paint.
  FPaintedHintLines = FHintLines;
  FHintLines.clear();
}

// --------------------------------------------------------------- sticking --

void TDesignerWorkspace::AdjustToGuides(Extended& dx, Extended& dy, bool mouseDown, bool&) {
  // The lambdas below hold dx and dy by reference, so a correction made by one stickV or stickH
  // call is what later calls start from, also from one selected object to the next. With guides
  // hidden nothing is touched.
  if (!FShowGuides) return;
  FHintLines.clear();
  rtl::TStrings* hg = HGuides();
  rtl::TStrings* vg = VGuides();
  const std::vector<TrptComponent*> objects = GuideObjects();
  auto stickV = [&](Extended x) { rptStickToGuides(vg, x, dx); };
  auto stickH = [&](Extended y) { rptStickToGuides(hg, y, dy); };
  auto vHints = [&](const TrptComponent* self, Extended y, Extended x) {
    rptVertHints(FHintLines, objects, self, x, y, dx);
  };
  auto hHints = [&](const TrptComponent* self, Extended y, Extended x) {
    rptHorzHints(FHintLines, objects, self, x, y, dy);
  };
  if (mouseDown && FMode1 == dmSizeBand) {
    if (TrptComponent* band = SelectedCount() > 0 ? Selected(0) : nullptr)
      stickH(band->Top() + band->Height());
    return;
  }
  if (FInsertion.ComponentClass) {
    const TrptInsertion& i = FInsertion;
    stickV(i.Left);
    stickH(i.Top);
    vHints(nullptr, i.Top, i.Left);
    hHints(nullptr, i.Top, i.Left);
    // While the button is still up the far edges are tried too; once it is down only the top-left
    // corner counts.
    if (!mouseDown) {
      stickV(i.Left + i.Width);
      stickH(i.Top + i.Height);
      vHints(nullptr, i.Top, i.Left + i.Width);
      hHints(nullptr, i.Top + i.Height, i.Left);
    }
    return;
  }
  if (!mouseDown) return;
  if (FMode1 == dmMove) {
    for (int n = 0; n < SelectedCount(); ++n) {
      TrptComponent* s = Selected(n);
      if (!s) continue;
      const Extended l = s->AbsLeft(), t = s->AbsTop();
      stickV(l);
      vHints(s, t, l);
      hHints(s, t, l);
      stickH(t);
      stickV(l + s->Width());
      vHints(s, t, l + s->Width());
      hHints(s, t + s->Height(), l);
      stickH(t + s->Height());
    }
  } else if (FMode1 == dmSize && SelectedCount() > 0) {
    TrptComponent* s = Selected(0);
    const Extended l = s->AbsLeft(), t = s->AbsTop();
    // The tests below show which edges each type moves: ct1 left and top, ct2 right and bottom,
    // ct3 right and top, ct4 left and bottom, ct5 right, ct6 left, ct7 top, ct8 bottom. An edge
    // that stays put must not correct dx or dy.
    const TrptCursorType ct = FCT;
    if (ct == ct1 || ct == ct4 || ct == ct6) {
      stickV(l);
      vHints(s, t, l);
    }
    if (ct == ct1 || ct == ct3 || ct == ct7) {
      stickH(t);
      hHints(s, t, l);
    }
    if (ct == ct2 || ct == ct3 || ct == ct5) {
      stickV(l + s->Width());
      vHints(s, t, l + s->Width());
    }
    if (ct == ct2 || ct == ct4 || ct == ct8) {
      stickH(t + s->Height());
      hHints(s, t + s->Height(), l);
    }
  }
}

// -------------------------------------------------------- moving a guide --

bool TDesignerWorkspace::GuideHover(int x, int y) {
  if (FMouseDown || FMode != dmSelect || !FShowGuides || FPopupFormVisible || !GuidePage())
    return false;
  // Any other edit in progress keeps its mode; dmMoveGuide is let through so that a guide already
  // found can be given up again.
  if (FMode1 != dmNone && FMode1 != dmMoveGuide) return false;
  const Extended px = x / FScale, py = y / FScale;
  bool found = false;
  const std::vector<Extended> h = rptGuideValues(HGuides()), v = rptGuideValues(VGuides());
  // Both tests are strict: a guide at 100 is held from just above 95 to just below 105. The loops
  // run on, so the last guide in reach wins, and a vertical one beats a horizontal one where they
  // cross. GuidePress uses the index on the string list, so values and entries must correspond.
  for (size_t i = 0; i < h.size(); ++i)
    if (h[i] - kGuideGrip < py && py < h[i] + kGuideGrip) {
      FGuide = int(i);
      FGuideVertical = false;
      SetCursor(ui::crVSplit);
      found = true;
    }
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] - kGuideGrip < px && px < v[i] + kGuideGrip) {
      FGuide = int(i);
      FGuideVertical = true;
      SetCursor(ui::crHSplit);
      found = true;
    }
  if (found) {
    // With the button up, dmMoveGuide tells MouseDown that a press belongs to the guide.
    FMode1 = dmMoveGuide;
  } else if (FMode1 == dmMoveGuide) {
    FMode1 = dmNone;
    SetCursor(ui::crDefault);
  }
  return found;
}

void TDesignerWorkspace::GuidePress(ui::TShiftState shift, int x, int y) {
  FMouseDown = true;
  // The press is recorded before the checks, and the objects of an earlier drag are dropped, so a
  // return below leaves a drag that carries none.
  FGuideRef = {x / FScale, y / FScale};
  FGuideObjects = {};
  rtl::TStrings* list = FGuideVertical ? VGuides() : HGuides();
  if (!list || FGuide < 0 || FGuide >= list->Count()) return;
  // Ctrl moves the guide alone.
  if (shift.Contains(ui::ssCtrl) || !FStickToGuides) return;
  Extended g = 0;
  if (!rptTryParseFloat(list->Get(FGuide), g)) return;
  std::vector<TrptComponent*> objects;
  if (FObjects)
    for (int i = 0; i < FObjects->Count(); ++i) {
      auto* c = static_cast<TrptComponent*>(FObjects->Items(i));
      if (dynamic_cast<TrptView*>(c) || c->rpComponentStyle().Contains(csContained))
        objects.push_back(c);
    }
  // Collected once, from the guide's position at the press; GuideDrag moves this same set at each
  // step.
  FGuideObjects =
      rptCollectGuideObjects(objects, list, g, FGuideVertical, FStickAccuracy, FGuidesAsAnchor);
}

void TDesignerWorkspace::GuideDrag(int x, int y) {
  rtl::TStrings* list = FGuideVertical ? VGuides() : HGuides();
  if (!list || FGuide < 0 || FGuide >= list->Count()) return;
  Extended g = 0;
  if (!rptTryParseFloat(list->Get(FGuide), g)) return;
  const Extended old = g;
  const Extended grid = FGuideVertical ? FGridX : FGridY;
  Extended d = FGuideVertical ? x / FScale - FGuideRef.X : y / FScale - FGuideRef.Y;
  // Only whole grid steps are taken. With a grid of 10 a move of 27 becomes 20, and FGuideRef
  // advances by 20, so the remaining 7 count towards the next step. Below one step the reference
  // stays, letting small moves add up.
  if (FGridAlign && grid > 0) {
    if (std::fabs(d) < grid) return;
    d = std::trunc(d / grid) * grid;
  }
  if (d == 0) return;
  FModifyFlag = true;
  g = rptRound8(g + d);
  if (FGuideVertical)
    FGuideRef.X += d;
  else
    FGuideRef.Y += d;
  rptMoveGuideObjects(FGuideObjects, old, g, FGuideVertical, FStickAccuracy);
  list->Put(FGuide, rptGuideText(g));
  Invalidate();
}

void TDesignerWorkspace::GuideRelease() {
  FGuideObjects = {};
  rtl::TStrings* list = FGuideVertical ? VGuides() : HGuides();
  if (list && FGuide >= 0 && FGuide < list->Count()) {
    Extended g = 0;
    // The size in pixels becomes page units before the margin comes off: 800 pixels at scale 2
    // give 400 - 3 = 397, so a guide at 398 is deleted and one at 397 stays.
    const Extended limit = (FGuideVertical ? Width() : Height()) / FScale - kGuideEdge;
    if (rptTryParseFloat(list->Get(FGuide), g) && (g < kGuideEdge || g > limit)) {
      list->Delete(FGuide);
      FModifyFlag = true;
    }
  }
  FGuide = -1;
  FMouseDown = false;
  FMode1 = dmNone;
  Repaint();
  DoModify();
}

// ------------------------------------------------- a guide from a ruler --

bool TDesignerWorkspace::RulerDragOver(TrptRuler* ruler, int x, int y) {
  if (!ruler || !FShowGuides || !GuidePage()) return false;
  FMode = dmDrag;
  // Snaps in pixels, towards zero: with a grid of 10 at scale 1.5 a step is 15 pixels, and 50
  // becomes 45. Both steps must be above zero because each is divided by.
  if (FGridAlign && FGridX > 0 && FGridY > 0) {
    x = int(std::lround(double(std::trunc(x / (FGridX * FScale)) * FGridX * FScale)));
    y = int(std::lround(double(std::trunc(y / (FGridY * FScale)) * FGridY * FScale)));
  }
  // The line the drop would make, drawn with the next paint.
  FGuidePreview = ruler->Vertical() ? x : y;
  FGuidePreviewVertical = ruler->Vertical();
  Repaint();
  return true;
}

void TDesignerWorkspace::RulerDrop(TrptRuler* ruler, int x, int y) {
  TrptReportPage* page = GuidePage();
  if (!ruler || !page) return;
  if (ruler->Vertical())
    page->VGuides()->Add(rptGuideText(rptGuideDropValue(x, FScale, FGridX, FGridAlign)));
  else
    page->HGuides()->Add(rptGuideText(rptGuideDropValue(y, FScale, FGridY, FGridAlign)));
  FMode = dmSelect;
  // Cleared before the repaint, or the preview line would be drawn over the new guide.
  FGuidePreview = -1;
  FModifyFlag = true;
  Repaint();
  DoModify();
}

}  // namespace rpt
