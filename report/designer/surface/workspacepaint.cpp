// Drawing the design surface: the background and grid, the page and its
// objects with the bands' caption strips and event markers, the selection
// handles, the insertion outline and the exclusive-or figures.
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/list.h"
#include "platform/rtl/rtlmath.h"
#include "report/designer/surface/designerworkspace.h"
#include "report/designer/surface/draglayer.h"
#include "report/model/band.h"
#include "report/model/lineview.h"
#include "report/model/page.h"
#include "report/model/reportcomponent.h"
#include "report/model/reportpage.h"
#include "report/widgets/dialogcontrol.h"

namespace rpt {

namespace {

using rtl::RoundInt;

// The scan stops at the first handler name that is set; DrawEventMarker asks this of a dialog
// control only after the four events it looks at first turned out empty.
bool HasControlEvents(const TrptDialogControl& c) {
  for (const String* name :
       {&c.OnClick, &c.OnDblClick, &c.OnEnter, &c.OnExit, &c.OnKeyDown, &c.OnKeyPress, &c.OnKeyUp,
        &c.OnMouseDown, &c.OnMouseMove, &c.OnMouseUp})
    if (!name->isEmpty()) return true;
  return false;
}

}  // namespace

// Tries the cheapest way of drawing first. PaintOverDragLayer handles a drag,
// PaintThroughDragLayer draws by way of an off-screen picture, and when both return false the page
// is drawn straight onto the canvas. FCanvas is valid only during this call, so the drawing
// methods below must be reached from here.
void TrptDesignerWorkspace::Paint() {
  FCanvas = Canvas();
  // Clears FCanvas on every way out, an exception included, so that no later call finds the canvas
  // of a finished paint.
  struct Reset {
    gfx::TCanvas*& Slot;
    ~Reset() { Slot = nullptr; }
  } reset{FCanvas};
  // While updates are held back the objects are not touched. The kept picture is forgotten too, so
  // the next drag step builds it again.
  if (FDisableUpdate) {
    if (FDragLayer) FDragLayer->Forget();
    DrawBackground();
  } else if (!PaintOverDragLayer() && !PaintThroughDragLayer()) {
    DrawBackground();
    if (FPage)
      FPage->Draw(FCanvas, FScale, FScale, -FMargins.Left * FScale, -FMargins.Top * FScale);
    DrawObjects();
  }
  // The outline comes after the objects so that it lies on top of them, and the overlay's figures
  // come last because exclusive-or needs the finished picture beneath.
  if (FMode1 == dmInsertObject && FMode == dmInsert) DrawInsertionRect();
  FOverlay.Paint(FCanvas);
}

// Draws everything that stays put into a picture once, then at each step copies that picture and
// draws only the dragged objects over it. False means that nothing was drawn and Paint has to go
// on to the next way.
bool TrptDesignerWorkspace::PaintOverDragLayer() {
  // Between drags the picture stays, as large as the visible part of the
  // surface, so that the next drag draws into memory already in use; what
  // it showed is forgotten.
  auto forget = [this] {
    if (FDragLayer) FDragLayer->Forget();
    return false;
  };
  const bool dragging = FMouseDown && (FMode1 == dmMove || FMode1 == dmSize || FMode1 == dmScale);
  QWidget* widget = Widget();
  if (!dragging || !FPage || !FObjects || !widget || SelectedCount() == 0) return forget();
  // Only the visible part of the surface is drawn into the picture.
  const QRect visible = widget->visibleRegion().boundingRect() & widget->rect();
  if (visible.isEmpty()) return forget();
  // QRect::right() is the last column inside, while the rectangle built here ends one past it: a
  // visible part of 100 columns from 0 has right() 99 and gives a right edge of 100.
  const gfx::TRect area =
      gfx::Rect(visible.left(), visible.top(), visible.right() + 1, visible.bottom() + 1);

  // The dragged objects carry everything inside them. A band moves the
  // bands after it, and an object drawn by its container moves inside the
  // container's picture: such drags draw the whole page each step.
  auto now = std::make_unique<TrptDragLayer>();
  for (int i = 0; i < SelectedCount(); ++i) {
    TrptComponent* c = Selected(i);
    auto* rc = dynamic_cast<TrptReportComponent*>(c);
    if (!rc || dynamic_cast<TrptBand*>(c) || rc->rpComponentStyle().Contains(csContained) ||
        rc->IsOwnerDraw())
      return forget();
    // The inner objects are listed with their container, since otherwise they would be drawn into
    // the still picture and stay behind at their old place.
    now->Dragged.push_back(c);
    for (TrptComponent* inner : c->AllObjects()) now->Dragged.push_back(inner);
  }
  // An object selected together with its container is collected twice. std::unique only drops
  // equal neighbours, so the sort has to come first.
  std::sort(now->Dragged.begin(), now->Dragged.end());
  now->Dragged.erase(std::unique(now->Dragged.begin(), now->Dragged.end()), now->Dragged.end());

  // Aligning can move objects, so it comes before their positions are read into State below.
  // DrawObjects leaves it out in the two drag passes.
  if (dynamic_cast<TrptReportPage*>(FPage)) FPage->AlignChildren(false, {});
  // These are the surface's own settings that the still picture depends on. A new setting that
  // changes how the background, page or objects look belongs in this list as well, or a kept
  // picture could go on showing the old look.
  now->State = {FScale,
                Extended(Width()),
                Extended(Height()),
                Extended(Color()),
                Extended(FShowGrid),
                Extended(FGridType),
                FGridX,
                FGridY,
                Extended(FGridLCD),
                FBandHeader,
                FOffsetX,
                FOffsetY,
                Extended(FMargins.Left),
                Extended(FMargins.Top)};
  // Each object that is not dragged adds its four bounds to State, so an object moved or resized
  // by the alignment above changes the list.
  for (int i = 0; i < FObjects->Count(); ++i) {
    auto* c = dynamic_cast<TrptReportComponent*>(FObjects->Items(i));
    if (!c || now->IsDragged(c)) continue;
    now->Still.push_back(c);
    now->State.insert(now->State.end(), {c->AbsLeft(), c->AbsTop(), c->Width(), c->Height()});
  }

  // When the layer of the step before still fits, `now` is dropped and its picture is used again;
  // otherwise `now` becomes the layer and its picture is drawn here.
  if (!FDragLayer || !FDragLayer->Shows(*now, area)) {
    now->Area = area;
    // Takes over the old picture's memory before sizing it. The old layer is left with the new,
    // unused image and goes away when FDragLayer is replaced.
    if (FDragLayer) std::swap(now->Picture.Image(), FDragLayer->Picture.Image());
    now->SetSize(area.Width(), area.Height());
    {
      QPainter painter(&now->Picture.Image());
      // The drawing methods work in surface coordinates. With area.Left at 200, a point at 250
      // lands in column 50 of the picture.
      painter.translate(-area.Left, -area.Top);
      gfx::TQtCanvas canvas(&painter, area);
      canvas.Font()->Assign(Font());
      canvas.Brush()->SetColor(Color());
      gfx::TCanvas* screen = FCanvas;
      FCanvas = &canvas;
      // The layer has to be in place before DrawObjects runs, because that asks FDragLayer which
      // objects are dragged. Moving the pointer does not move the layer itself, so the painter's
      // image stays where it is.
      FDragLayer = std::move(now);
      FDrawPass = dpStill;
      try {
        DrawBackground();
        FPage->Draw(FCanvas, FScale, FScale, -FMargins.Left * FScale, -FMargins.Top * FScale);
        DrawObjects();
      } catch (...) {
        FCanvas = screen;
        FDrawPass = dpAll;
        FDragLayer.reset();
        throw;
      }
      FCanvas = screen;
      FDrawPass = dpAll;
    }
  }
  // Done at each step, whether the picture is new or kept. The dragged objects follow on top, so
  // during the drag they cover still objects that come after them in FObjects.
  FCanvas->Draw(FDragLayer->Area.Left, FDragLayer->Area.Top, &FDragLayer->Picture);
  FDrawPass = dpDragged;
  // The pass must go back to dpAll even when an object throws, or the next full paint would leave
  // out all that is not dragged.
  try {
    DrawObjects();
  } catch (...) {
    FDrawPass = dpAll;
    throw;
  }
  FDrawPass = dpAll;
  return true;
}

// Draws the whole surface off screen and copies it over in one go. The picture is sized in widget
// units, which match screen pixels one to one only at a device pixel ratio of 1.0; at any other
// ratio Paint draws directly.
bool TrptDesignerWorkspace::PaintThroughDragLayer() {
  QWidget* widget = Widget();
  if (!widget || widget->devicePixelRatioF() != 1.0) return false;
  const QRect visible = widget->visibleRegion().boundingRect() & widget->rect();
  // An empty FPaintRegion stands for the whole visible part; otherwise only what is both asked for
  // and visible is drawn.
  const QRegion asked = FPaintRegion.isEmpty() ? QRegion(visible) : FPaintRegion & visible;
  if (asked.isEmpty()) return false;
  if (!FDragLayer) FDragLayer = std::make_unique<TrptDragLayer>();
  // The picture shows no drag's still part after this.
  FDragLayer->Forget();
  FDragLayer->Area =
      gfx::Rect(visible.left(), visible.top(), visible.right() + 1, visible.bottom() + 1);
  FDragLayer->SetSize(visible.width(), visible.height());
  {
    QPainter painter(&FDragLayer->Picture.Image());
    painter.translate(-visible.left(), -visible.top());
    // The clip is set after the translation, so `asked` is read in surface coordinates like
    // everything else drawn here.
    painter.setClipRegion(asked);
    gfx::TQtCanvas canvas(&painter, FDragLayer->Area);
    canvas.Font()->Assign(Font());
    canvas.Brush()->SetColor(Color());
    gfx::TCanvas* screen = FCanvas;
    FCanvas = &canvas;
    // Declared after `canvas` and therefore destroyed before it, so FCanvas is back on the screen
    // canvas before the local one goes away, on an exception too.
    struct Back {
      gfx::TCanvas*& Slot;
      gfx::TCanvas* Screen;
      ~Back() { Slot = Screen; }
    } back{FCanvas, screen};
    DrawBackground();
    if (FPage)
      FPage->Draw(FCanvas, FScale, FScale, -FMargins.Left * FScale, -FMargins.Top * FScale);
    DrawObjects();
  }
  FCanvas->Draw(FDragLayer->Area.Left, FDragLayer->Area.Top, &FDragLayer->Picture);
  return true;
}

void TrptDesignerWorkspace::DrawBackground() {
  gfx::TCanvas* c = FCanvas;
  const int w = Width(), h = Height();
  c->Pen()->SetMode(gfx::pmCopy);
  c->Brush()->SetStyle(gfx::bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(gfx::Rect(0, 0, w, h));
  if (!FShowGrid) return;
  switch (FGridType) {
    case gt1cm:
    case gt1in: {
      // The step stays in fractions and is rounded only when a line is drawn, so rounding errors
      // do not add up: a step of 3.78 puts lines at 4, 8 and 11, not at 4, 8 and 12.
      const Extended step = (FGridType == gt1cm ? rp01cm : rp01in) * FScale;
      // One loop draws both directions, so it runs to the longer side; lines beyond the shorter
      // side fall outside the surface.
      const int limit = std::max(w, h);
      c->Pen()->SetStyle(gfx::psSolid);
      c->Pen()->SetWidth(1);
      int k = 0;
      for (Extended pos = 0; pos < limit; pos += step, ++k) {
        gfx::TColor color;
        if (k % 10 == 0)
          color = FGridLCD ? gfx::TColor(0xE2E2E2) : gfx::TColor(0xE8E8E8);
        else if (k % 5 == 0 || FGridType == gt1in)
          color = FGridLCD ? gfx::TColor(0xF2F2F2) : gfx::TColor(0xF8F8F8);
        else
          continue;
        c->Pen()->SetColor(color);
        const int p = RoundInt(pos);
        c->MoveTo(p, 0);
        c->LineTo(p, h);
        c->MoveTo(0, p);
        c->LineTo(w, p);
      }
      break;
    }
    case gt1pt:
    case gtDialog:
    case gtChar: {
      const Extended sx = FGridX * FScale, sy = FGridY * FScale;
      // Dots two pixels apart or closer are left out: FGridX 4 at scale 0.5 gives 2 and no dots,
      // at 0.75 it gives 3 and dots. The test also keeps the loops below finite, since with a step
      // of zero x would never reach w.
      if (sx <= 2 || sy <= 2 || w <= 0) break;
      // One row of dots, stamped once per grid row.
      gfx::TBitmap row;
      row.SetSize(w, 1);
      row.Canvas()->Brush()->SetStyle(gfx::bsSolid);
      row.Canvas()->Brush()->SetColor(Color());
      // The row is stamped over the full width, so the gaps between its dots need the background
      // colour.
      row.Canvas()->FillRect(gfx::Rect(0, 0, w, 1));
      const gfx::TColor dot = FGridType == gtDialog ? gfx::clBlack : gfx::TColor(0x808080);
      for (int k = 0;; ++k) {
        const int x = RoundInt(k * sx);
        if (x >= w) break;
        row.Canvas()->SetPixel(x, 0, dot);
      }
      for (int k = 0;; ++k) {
        const int y = RoundInt(k * sy);
        if (y >= h) break;
        c->Draw(0, y, &row);
      }
      break;
    }
    case gtNone:
      break;
  }
}

// Draws the objects in list order, then the selection handles. In a drag pass only the objects
// belonging to that pass are drawn.
void TrptDesignerWorkspace::DrawObjects() {
  if (!FObjects) return;
  // A drag's passes come after the page aligned its objects for the drag.
  if (FDrawPass == dpAll && dynamic_cast<TrptReportPage*>(FPage)) FPage->AlignChildren(false, {});
  for (int i = 0; i < FObjects->Count(); ++i) {
    auto* obj = dynamic_cast<TrptReportComponent*>(FObjects->Items(i));
    if (!obj || obj->rpComponentStyle().Contains(csContained)) continue;
    // In dpStill the right side is false, so a dragged object is skipped; in dpDragged it is true,
    // so a still one is. FDragLayer is read only in these passes and must be set by then.
    if (FDrawPass != dpAll && FDragLayer->IsDragged(obj) != (FDrawPass == dpDragged)) continue;
    // Set before the owner-draw test, so that objects skipped there are marked as well.
    obj->FIsDesigning = true;
    if (obj->IsOwnerDraw()) continue;
    if (auto* band = dynamic_cast<TrptBand*>(obj)) band->FBandDesignHeader = FBandHeader;
    // Raised only around InteractiveDraw; the handler lowers it again so that a failing object
    // cannot leave it set.
    FSkipPaintWindow = true;
    try {
      obj->InteractiveDraw(FCanvas, FScale, FScale, FOffsetX, FOffsetY, false, rptHighlightNone);
    } catch (...) {
      FSkipPaintWindow = false;
      throw;
    }
    FSkipPaintWindow = false;
    DrawEventMarker(obj);
  }
  // Handles are left out while the mouse button is down. Both drag passes run in that state, so no
  // handles get into the kept picture.
  if (FMouseDown || !FSelectedObjects) return;
  const bool single = FSelectedObjects->Count() == 1;
  for (int i = 0; i < FSelectedObjects->Count(); ++i)
    if (auto* obj = dynamic_cast<TrptReportComponent*>(FSelectedObjects->Items(i)))
      obj->DrawSelection(FCanvas, FScale, single);
}

void TrptDesignerWorkspace::DrawEventMarker(TrptReportComponent* obj) {
  bool has = !obj->OnBeforePrint().isEmpty() || !obj->OnAfterPrint().isEmpty() ||
             !obj->OnAfterData().isEmpty() || !obj->OnPreviewClick().isEmpty();
  if (auto* control = dynamic_cast<TrptDialogControl*>(obj); control && !has)
    has = HasControlEvents(*control);
  auto* band = dynamic_cast<TrptBand*>(obj);
  if (band && !has) has = !band->OnAfterCalcHeight().isEmpty();
  if (!has) return;
  // For a band that is not vertical the marker moves up by the header height less 2: with
  // FBandHeader at 20, d is -18 and the marker starts 17 units above the band's top.
  const Extended d = band && !band->Vertical() ? 2 - FBandHeader : 0;
  gfx::TPen* pen = FCanvas->Pen();
  pen->SetMode(gfx::pmCopy);
  pen->SetStyle(gfx::psSolid);
  pen->SetWidth(1);
  pen->SetColor(gfx::clRed);
  const Extended l = obj->AbsLeft(), t = obj->AbsTop();
  // Four upright lines form a triangle pointing right. Each is one unit further right, starts one
  // lower and is two shorter, with lengths 7, 5, 3 and 1. Only the final positions are scaled and
  // rounded.
  for (int i = 0; i < 4; ++i) {
    const Extended x = l + 2 + i, y = t + d + 1 + i, len = 7 - 2 * i;
    FCanvas->MoveTo(RoundInt(x * FScale), RoundInt(y * FScale));
    FCanvas->LineTo(RoundInt(x * FScale), RoundInt((y + len) * FScale));
  }
}

void TrptDesignerWorkspace::DrawInsertionRect() {
  // Width and Height may be negative when the outline is pulled left or up: Left 50 with Width -20
  // gives l = 30 and r = 50.
  const Extended l = std::min(FInsertion.Left, FInsertion.Left + FInsertion.Width);
  const Extended r = std::max(FInsertion.Left, FInsertion.Left + FInsertion.Width);
  const Extended t = std::min(FInsertion.Top, FInsertion.Top + FInsertion.Height);
  const Extended b = std::max(FInsertion.Top, FInsertion.Top + FInsertion.Height);
  FCanvas->Pen()->SetMode(gfx::pmCopy);
  FCanvas->Pen()->SetStyle(gfx::psDot);
  FCanvas->Pen()->SetWidth(1);
  FCanvas->Pen()->SetColor(gfx::clBlack);
  FCanvas->Brush()->SetStyle(gfx::bsClear);
  FCanvas->Rectangle(RoundInt(l * FScale), RoundInt(t * FScale), RoundInt(r * FScale) + 1,
                     RoundInt(b * FScale) + 1);
  FCanvas->Pen()->SetStyle(gfx::psSolid);
}

// Toggles a small cross at the start of the line, or at its end together with the line itself. The
// figures are worked out from FInsertion at each call, so they match an earlier call's only while
// FInsertion is unchanged.
void TrptDesignerWorkspace::ToggleLineCross(bool endPoint) {
  const int sx = RoundInt(FInsertion.Left * FScale), sy = RoundInt(FInsertion.Top * FScale);
  int px = sx, py = sy;
  if (endPoint) {
    Extended ex = FInsertion.Left, ey = FInsertion.Top;
    // With Flags set the line ends at the free corner. Otherwise it keeps to the longer axis:
    // Width 30 and Height -40 give an upright line, and equal lengths do as well.
    if (FInsertion.Flags != 0) {
      ex += FInsertion.Width;
      ey += FInsertion.Height;
    } else if (std::abs(FInsertion.Height) >= std::abs(FInsertion.Width)) {
      ey += FInsertion.Height;
    } else {
      ex += FInsertion.Width;
    }
    px = RoundInt(ex * FScale);
    py = RoundInt(ey * FScale);
  }
  const gfx::TColor xorColor(0xC0C0C0);
  ui::TOverlayFigure h{ui::TOverlayFigure::okLine, {px - 4, py, px + 5, py}, xorColor};
  ui::TOverlayFigure v{ui::TOverlayFigure::okLine, {px, py - 4, px, py + 5}, xorColor};
  FOverlay.Toggle(h);
  FOverlay.Toggle(v);
  if (endPoint)
    FOverlay.Toggle(ui::TOverlayFigure{ui::TOverlayFigure::okLine, {sx, sy, px, py}, xorColor});
}

// FSelectionRect is passed on without FScale, unlike FInsertion above, so it has to hold surface
// pixels already.
void TrptDesignerWorkspace::ToggleSelectionRect() {
  FOverlay.Toggle(ui::TOverlayFigure{ui::TOverlayFigure::okRectangle, FSelectionRect,
                                     gfx::TColor(0xC0C0C0), gfx::psDot});
}

}  // namespace rpt
