// The one font engine: FreeType reads the files fontconfig resolves and
// answers every metric question (cell metrics, the font's box and angles,
// per-character advances), so every canvas, the text layout and the
// exports measure alike.
#pragma once

#include <cstdint>

#include "platform/graphics/fonts.h"
#include "platform/graphics/graphicsfwd.h"

namespace gfx {

// Hinted advances are whole pixels as the rasteriser draws them; unhinted
// ones are the design widths scaled linearly, for measuring at a high
// resolution independent of the device.
enum TFontHinting { fhHinted, fhUnhinted };

// A font's metrics at one em height, in pixels. The cell (Height = Ascent +
// Descent) grows downwards from the top of the text; the box, cap height and
// underline and strike-out positions are measured upwards from the baseline.
struct TFontMetrics {
  int Height = 0;
  int Ascent = 0;
  int Descent = 0;
  int InternalLeading = 0;  // Height minus the em height
  int ExternalLeading = 0;  // recommended gap between lines
  int AveCharWidth = 0;
  int MaxCharWidth = 0;
  int Weight = 400;  // 100 (thin) .. 900 (black)
  bool Italic = false;
  bool FixedPitch = false;
  int EmHeight = 0;  // pixels per em
  int UnitsPerEm = 0;
  int CapHeight = 0;
  int ItalicAngle = 0;  // tenths of a degree, negative for a face leaning right
  int BoxLeft = 0, BoxBottom = 0, BoxRight = 0, BoxTop = 0;
  int UnderlinePosition = 0, UnderlineThickness = 1;
  int StrikeOutPosition = 0, StrikeOutSize = 1;
};

// One face at one em height and hinting. Owned by the engine, lives as long
// as the program; safe to use from several threads.
class TScaledFont {
 public:
  TScaledFont(const TScaledFont&) = delete;
  TScaledFont& operator=(const TScaledFont&) = delete;

  const TFontFace& Face() const { return FFace; }
  const TFontMetrics& Metrics() const { return FMetrics; }
  TFontHinting Hinting() const { return FHinting; }

  // Fills extents[i] with the extent of text[0..i] (cumulative, rounded from
  // the exact sum, so rounding never accumulates) and returns the whole
  // extent. A surrogate pair's second half adds nothing. `extents` may be
  // null when only the total is wanted.
  int Extents(const char16_t* text, int count, int* extents) const;
  int Extents(const String& text, int* extents) const {
    return Extents(reinterpret_cast<const char16_t*>(text.utf16()), int(text.size()), extents);
  }

 private:
  friend class TFontEngine;
  TScaledFont() = default;
  struct Glyphs;
  TFontFace FFace;
  TFontMetrics FMetrics;
  TFontHinting FHinting = fhHinted;
  void* FFaceHandle = nullptr;  // the engine's face entry
  Glyphs* FGlyphs = nullptr;    // the engine's advance cache
};

// The face of `font` (name, style) at its height in pixels: negative heights
// are the em height, positive ones the cell height (ascent plus descent).
// Never null: with no font file at all the metrics are derived from the
// height and every advance is 0.
const TScaledFont* ScaledFont(const TFont& font, TFontHinting hinting = fhHinted);

// The em height, in pixels, that a font height (negative: em, positive: cell)
// stands for in the face `font` resolves to.
int EmHeightOf(const TFont& font);

}  // namespace gfx
