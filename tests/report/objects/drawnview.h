// A report object drawn at scale 1 on a white bitmap of its size and a
// margin around it, for tests that look at its pixels.
#pragma once

#include <QImage>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "report/model/view.h"

namespace rpt::testing {

inline QImage DrawnView(TrptView& view, int margin = 4) {
  gfx::TBitmap bitmap;
  bitmap.SetSize(int(view.Width()) + 2 * margin, int(view.Height()) + 2 * margin);
  bitmap.Canvas()->Brush()->SetColor(gfx::clWhite);
  bitmap.Canvas()->FillRect(gfx::TRect{0, 0, bitmap.Width(), bitmap.Height()});
  view.Draw(bitmap.Canvas(), 1, 1, margin - view.AbsLeft(), margin - view.AbsTop());
  return bitmap.Image().convertToFormat(QImage::Format_RGB32);
}

}  // namespace rpt::testing
