/*
 * Draws a white, black-edged sheet in the box's top left corner and fills it with gray lines.
 */
#include "report/widgets/orientationpicture.h"

#include "platform/graphics/canvas.h"
#include "platform/ui/paintbox.h"

namespace rpt {

void rptDrawOrientationPicture(ui::TPaintBox* box, bool landscape) {
  if (!box || !box->Canvas()) return;
  gfx::TCanvas& c = *box->Canvas();
  // In a box 40 high, the upright sheet is 30 wide and 38 high, with its lines at y 6, 10 and on
  // to 34.
  const int w = landscape ? box->Width() - 2 : box->Height() * 3 / 4;
  const int h = landscape ? box->Height() * 3 / 4 : box->Height() - 2;
  const gfx::TRect sheet{1, 1, 1 + w, 1 + h};
  c.Brush()->SetColor(gfx::clWhite);
  c.Pen()->SetColor(gfx::clBlack);
  c.Rectangle(sheet);
  c.Pen()->SetColor(gfx::clGray);
  for (int y = sheet.Top + 5; y < sheet.Bottom - 4; y += 4) {
    c.MoveTo(sheet.Left + 4, y);
    c.LineTo(sheet.Right - 4, y);
  }
}

}  // namespace rpt
