// Cursors a program draws itself and registers under its own numbers, the
// way the classic cursor table takes them: a control whose Cursor is such a
// number shows that picture.
#pragma once

#include "platform/graphics/graphicsfwd.h"
#include "platform/ui/controls.h"

namespace ui {

// Registers (or replaces) the cursor `index` (a positive number): the
// picture's pixels in its transparent colour, the colour of its bottom-left
// pixel, are left out; (hotX, hotY) is the point that clicks.
void RegisterCursor(TCursor index, const gfx::TBitmap& picture, int hotX, int hotY);
bool IsCursorRegistered(TCursor index);

}  // namespace ui
