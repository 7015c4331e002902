/*
 * Draws the paper sheet and its margin outline, and hands pointer input to the design surface
 * lying over it. Margins and zoom are read from the surface at each paint, so the panel keeps no
 * copy of them. Pointer events are first handled by the base panel, then translated and forwarded,
 * and the surface's cursor is taken over last. Until a surface is set, only the bare sheet is
 * drawn and the pointer is not forwarded.
 */
#include "report/designer/surface/marginspanel.h"

#include "platform/graphics/canvas.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "report/designer/surface/designerworkspace.h"

namespace rpt {

RTL_CLASS_INFO(TMarginsPanel, ui::TPanel)
void TMarginsPanel::DescribeClass(rtl::TClassBuilder<TMarginsPanel>&) {}

TMarginsPanel::TMarginsPanel(rtl::TComponent* owner) : ui::TPanel(owner) {
  SetBevelOuter(ui::bvNone);
  SetBevelInner(ui::bvNone);
  SetCaption(String());
  SetColor(gfx::clWindow);
}

void TMarginsPanel::WndProc(ui::TMessage& message) {
  // The sheet paints every pixel itself.
  if (message.Msg == ui::WM_ERASEBKGND) {
    // A non-zero result tells the system that the background is already erased, which avoids
    // flicker before Paint.
    message.Result = 1;
    return;
  }
  ui::TPanel::WndProc(message);
}

void TMarginsPanel::Paint() {
  gfx::TCanvas* c = Canvas();
  const int w = Width(), h = Height();
  c->Brush()->SetStyle(gfx::bsSolid);
  c->Brush()->SetColor(Color());
  c->Pen()->SetMode(gfx::pmCopy);
  c->Pen()->SetStyle(gfx::psSolid);
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(gfx::TColor(0x505050));
  c->Rectangle(0, 0, w - 1, h - 1);
  c->Polyline({{1, h - 1}, {w - 1, h - 1}, {w - 1, 0}});
  c->SetPixel(0, h - 1, gfx::TColor(0x808080));
  c->SetPixel(w - 1, 0, gfx::TColor(0x808080));
  if (!FWorkspace) return;
  const gfx::TRect& m = FWorkspace->Margins();
  const Extended scale = FWorkspace->Scale();
  const int l = int(rtl::Round(m.Left * scale));
  const int t = int(rtl::Round(m.Top * scale));
  // The right and bottom margins are measured back from the far edges. At scale 1, a width of 800
  // with side margins of 40 puts the vertical lines at 39 and 761, just outside the printable
  // area.
  const int r = w - int(rtl::Round(m.Right * scale)) + 1;
  const int b = h - int(rtl::Round(m.Bottom * scale)) + 1;
  c->Pen()->SetStyle(gfx::psDot);
  c->Pen()->SetColor(gfx::TColor(0xC0C0C0));
  c->Polyline({{l - 1, t - 1}, {l - 1, b}, {r, b}, {r, t - 1}, {l - 1, t - 1}});
  c->Pen()->SetStyle(gfx::psSolid);
}

gfx::TPoint TMarginsPanel::ToWorkspace(int x, int y) const {
  // Goes through the coordinates of the shared parent, so points on the left or top margin come
  // out negative. FWorkspace must be set; the callers check it first.
  return {x + Left() - FWorkspace->Left(), y + Top() - FWorkspace->Top()};
}

void TMarginsPanel::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  ui::TPanel::MouseDown(button, shift, x, y);
  if (!FWorkspace) return;
  const gfx::TPoint p = ToWorkspace(x, y);
  FWorkspace->MouseDown(button, shift, p.X, p.Y);
  SetCursor(FWorkspace->Cursor());
}

void TMarginsPanel::MouseMove(ui::TShiftState shift, int x, int y) {
  ui::TPanel::MouseMove(shift, x, y);
  if (!FWorkspace) return;
  if (FWorkspace->DesignMode() == dmSelect) {
    const gfx::TPoint p = ToWorkspace(x, y);
    FWorkspace->MouseMove(shift, p.X, p.Y);
  } else {
    // While inserting, the move is not forwarded, so the insertion mark does not follow the
    // pointer onto the margins.
    FWorkspace->HidePointerMark();
  }
  SetCursor(FWorkspace->Cursor());
}

void TMarginsPanel::MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  ui::TPanel::MouseUp(button, shift, x, y);
  if (!FWorkspace) return;
  const gfx::TPoint p = ToWorkspace(x, y);
  FWorkspace->MouseUp(button, shift, p.X, p.Y);
  // Read after the call, since handling the release may change the surface's cursor.
  SetCursor(FWorkspace->Cursor());
}

}  // namespace rpt
