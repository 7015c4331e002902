// The colour pickers' palette: 48 colours in 6 rows of 8, shared by every
// picker of the program for its run (not saved). The last row and the end
// of the fifth keep the custom colours the user chose with "Other...".
#pragma once

#include <array>

#include "platform/graphics/color.h"

namespace rpt {

constexpr int kPaletteColumns = 8;
constexpr int kPaletteRows = 6;
constexpr int kPaletteSize = kPaletteColumns * kPaletteRows;

std::array<gfx::TColor, kPaletteSize>& rptColorPalette();
// Puts a colour the palette lacks into the first free custom place (index
// 38 or higher holding the button face colour); when none is free, the
// places 41 to 47 move one towards the front (40 is lost) and the colour
// takes place 47.
void rptAddPaletteColor(gfx::TColor color);
// The palette as it is at the start.
void rptResetColorPalette();

}  // namespace rpt
