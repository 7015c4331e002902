// Font names resolved through fontconfig to real font files, so that every
// surface (screen, preview, export) uses the same face for a given name.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/ustring.h"

class QFont;

namespace gfx {

using rtl::String;

enum TFontSlant { fslRoman, fslItalic, fslOblique };

struct TFontFace {
  String Family;     // the family of the resolved file ("Liberation Sans")
  String File;       // the font file's path
  String Format;     // the file's format ("TrueType", "CFF")
  int Index = 0;     // the face's index within the file (collections)
  int Weight = 400;  // 100 (thin) .. 900 (black)
  TFontSlant Slant = fslRoman;
};

// The face fontconfig chooses for a family name and style; Family is empty
// when fontconfig finds nothing.
TFontFace ResolveFontFace(const String& name, bool bold = false, bool italic = false);

// What the first text drawn in `family` needs, prepared on a thread of its
// own while the program goes on starting (start it once the toolkit's
// application exists): fontconfig's configuration, the toolkit's font
// database and the family's faces; then the toolkit's painting threads
// (paintingthreads.h), which a window's first paint needs. Anyone asking
// for them meanwhile waits for the preparation rather than repeating it.
// StartFontConfiguration starts the thread earlier still, before the
// toolkit's application is made: fontconfig's configuration needs no
// toolkit, and the rest follows on the same thread once
// StartFontPreparation names the family.
// FinishFontPreparation waits for the thread to end (call it before the
// application goes); each part runs once per process.
void StartFontConfiguration();
void StartFontPreparation(const String& family);
void FinishFontPreparation();
// Returns once fontconfig's configuration is read and the program's font
// folders are added to it (reading it here when nobody began to). The
// toolkit must not read the configuration before: adding the folders
// changes it under any reader.
void AwaitFontConfiguration();

// The Qt font for a font: the resolved family, pixel height, style.
QFont ToQFont(const TFont& font);

// Glyph indices of the font `fontName` turned back into characters: for each
// index the lowest character the font draws with that glyph, "?" when none
// does; empty when the font cannot be read.
String GlyphsToCharacters(const String& fontName, const std::vector<std::uint16_t>& glyphs);

}  // namespace gfx
