// Text drawn into a rectangle with the classic flag set: alignment, word
// break, end ellipsis, single line, and measuring only (DT_CALCRECT).
#pragma once

#include "platform/graphics/canvas.h"

namespace ui {

constexpr unsigned DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
                   DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
                   DT_NOCLIP = 0x100, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
                   DT_END_ELLIPSIS = 0x8000, DT_RTLREADING = 0x20000;

// Draws `text` in `rect` with the canvas's font on a transparent background
// (the brush is not used) and returns the height of the text. With
// DT_CALCRECT nothing is drawn: `rect`'s right and bottom edges are set to
// the measured text's.
int DrawText(gfx::TCanvas& canvas, const rtl::String& text, gfx::TRect& rect, unsigned flags);

}  // namespace ui
