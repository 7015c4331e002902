/*
 * Keeps one palette for the whole process and adds custom colours to it. Callers get a reference
 * to the shared array, so what they write shows up everywhere. The button face colour doubles as
 * the mark of a free place.
 */
#include "report/designer/controls/colorpalette.h"

#include <algorithm>

namespace rpt {

namespace {

// Places 38 and 39 end the fifth row; they start with fixed colours, so the first colour added to
// a fresh palette lands in 40.
constexpr int kFirstCustom = 38;

std::array<gfx::TColor, kPaletteSize> StartPalette() {
  using gfx::TColor;
  const TColor face = gfx::clBtnFace;
  return {gfx::clNone,
          TColor(0xFFFFFF),
          TColor(0x000000),
          TColor(0x000080),
          TColor(0x008000),
          TColor(0x008080),
          TColor(0x800000),
          TColor(0x800080),  // row 1
          TColor(0x808080),
          TColor(0xC0C0C0),
          TColor(0x808000),
          TColor(0x0000FF),
          TColor(0x00FF00),
          TColor(0x00FFFF),
          TColor(0xFF0000),
          TColor(0xFF00FF),  // row 2
          TColor(0xCCCCCC),
          TColor(0xE4E4E4),
          TColor(0xFFFF00),
          TColor(0x00CCFF),
          TColor(0x00CC98),
          TColor(0x98FFFF),
          TColor(0xFFCC00),
          TColor(0xFF98CC),  // row 3
          TColor(0xD8D8D8),
          TColor(0xF0F0F0),
          TColor(0xFFFFDC),
          TColor(0xCAE4FF),
          TColor(0xCCFFCC),
          TColor(0xCCFFFF),
          TColor(0xFFF4CC),
          TColor(0xCC98FF),  // row 4
          face,
          TColor(0x46DAFF),
          TColor(0x9BEBFF),
          TColor(0x00A47B),
          TColor(0xFDBD97),
          TColor(0xFED3BA),
          TColor(0x6ACFFF),
          TColor(0xFFF4CC),  // row 5
          face,
          face,
          face,
          face,
          face,
          face,
          face,
          face};  // row 6: custom colours
}

}  // namespace

std::array<gfx::TColor, kPaletteSize>& rptColorPalette() {
  static std::array<gfx::TColor, kPaletteSize> palette = StartPalette();
  return palette;
}

void rptResetColorPalette() { rptColorPalette() = StartPalette(); }

void rptAddPaletteColor(gfx::TColor color) {
  auto& palette = rptColorPalette();
  // Place 32 starts as the button face colour, so adding that colour to a fresh palette ends here.
  if (std::find(palette.begin(), palette.end(), color) != palette.end()) return;
  for (int i = kFirstCustom; i < kPaletteSize; ++i) {
    if (palette[size_t(i)] == gfx::clBtnFace) {
      palette[size_t(i)] = color;
      return;
    }
  }
  // The loop stops at 46 because it reads the next place; 38 and 39 do not move.
  for (int i = 40; i < kPaletteSize - 1; ++i) palette[size_t(i)] = palette[size_t(i) + 1];
  palette[kPaletteSize - 1] = color;
}

}  // namespace rpt
