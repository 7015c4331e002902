// The fonts of a PDF document: every report font becomes one composite
// font (Type 0 over a CIDFontType2 whose CIDs are the TrueType glyph
// indices) with its descriptor, a ToUnicode map for text extraction and,
// when fonts are embedded, the subset font program. Faces without a bold or
// italic style of their own have it simulated in the text operators.
#pragma once

#include <vector>

#include "platform/graphics/graphics.h"
#include "report/export/pdf/exportfont.h"

namespace rpt {

class TPDFObjectsHelper;
class TrptPDFOps;

class TrptPDFFont : public TrptExportFont {
 public:
  explicit TrptPDFFont(const gfx::TFont& font);

  // The name of the font in the PDF (without the subset tag), escaped.
  rtl::RawByteString GetFontName() const;
  // Cuts the font program down to the used glyphs; false when the face
  // cannot be packed (nothing is then embedded).
  bool PackTTFFont();
  // The displacement per blank that stretches `rs` to `textWidth` points.
  double SpaceAdjustment(const TRemapedString& rs, double textWidth, double fontSize) const;
  // Writes the font's objects; the Type 0 font goes to `Reference`. With
  // `embedded` the subset program is embedded when the face allows it.
  void WriteFont(TPDFObjectsHelper& objects, bool embedded, bool compressed);
  // Whether the last WriteFont embedded the font program.
  bool Embedded() const { return FEmbedded; }
  void LoadMetrics() { LoadTextMetrics(); }

  gfx::TColor FColor = gfx::clBlack;
  rtl::RawByteString FFontName;
  double FSize = 0;
  int Index = 0;
  rtl::RawByteString Name;  // "/F" + position in the document's font list
  int Reference = 0;
  bool Saved = false;

 private:
  bool FEmbedded = false;
};

// Faces that lack a real bold or italic style.
struct TPDFFontSimulation {
  String FName;
  gfx::TFontStyles FFontStyles;
};

class TPDFFontSimulationList {
 public:
  void AddFont(const String& name, gfx::TFontStyles styles);
  bool IsNeedsBold(const String& name) const;
  bool IsNeedsItalic(const String& name) const;

 private:
  const TPDFFontSimulation* Find(const String& name) const;
  std::vector<TPDFFontSimulation> FList;
};

// The program's list, filled with the faces known to lack real styles.
TPDFFontSimulationList& FontSimulations();
void AddFontSimulation(const String& name, gfx::TFontStyles styles);

// The style without what is simulated for the face.
gfx::TFontStyles RealFontStyle(const gfx::TFont& font);
// The text operators of simulated bold ("2 Tr ..."), empty when not simulated.
String BoldSimulation(const gfx::TFont& font);
// The first four numbers of the slanting text matrix, empty when not simulated.
String ItalicSimulation(const gfx::TFont& font);
// The size written in "Tf": a 10-point font is written as 9.9.
double PDFFontSize(double size);

// Four upper-case hex digits per glyph.
String HexOfText(const String& glyphs);
// The glyphs with a displacement of about `adjustment` after every blank of
// `text`; given each glyph's width in the font (`widths`) and the advance the
// text was laid out with (`realWidths`), also the kerning between glyphs.
String HexWithSpacing(const String& text, const String& glyphs, double adjustment,
                      const std::vector<int>& widths = {},
                      const std::vector<double>& realWidths = {});
// HexWithSpacing's text, added to `out`.
void AppendHexWithSpacing(TrptPDFOps& out, const String& text, const String& glyphs,
                          double adjustment, const std::vector<int>& widths,
                          const std::vector<double>& realWidths);
// The glyphs with the difference between each glyph's own and requested width.
String HexWithKerning(const String& glyphs, const std::vector<int>& widths,
                      const std::vector<double>& realWidths);

}  // namespace rpt
