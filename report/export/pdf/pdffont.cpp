/*
 * Turns fonts and glyph runs into PDF syntax: operators that imitate missing bold or italic faces,
 * hexadecimal glyph strings with spacing, and the linked objects of a composite font. One shared
 * simulation list steers both the imitation and the font's name, so an imitated style is not also
 * requested as a real one. Text is written as glyph numbers, and WriteFont later describes those
 * glyphs from UsedAlphabet, UsedAlphabetUnicode and Widths, which must stay parallel. It packs the
 * font program first, because success decides the name used in the objects that follow.
 */
#include "report/export/pdf/pdffont.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/fontengine.h"
#include "platform/rtl/streams.h"
#include "report/export/pdf/exporthelpers.h"
#include "report/export/pdf/pdfobjects.h"
#include "report/export/pdf/pdfops.h"
#include "report/export/pdf/pdfsecurity.h"
#include "report/export/pdf/truetype/ttffont.h"
#include "report/model/utils.h"

namespace rpt {

namespace {

// Appends the four capital hexadecimal digits of `value` (a glyph number):
// every glyph of every text passes through here.
void AppendHex4(String& out, unsigned value) {
  // Only the low 16 bits count, highest digit first: 0x2A7 becomes "02A7". The fixed width matters
  // because the font's codes are two bytes long.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const QChar digits[4] = {
      QLatin1Char(kDigits[(value >> 12) & 0xF]), QLatin1Char(kDigits[(value >> 8) & 0xF]),
      QLatin1Char(kDigits[(value >> 4) & 0xF]), QLatin1Char(kDigits[value & 0xF])};
  out.append(digits, 4);
}

String Hex4(unsigned value) {
  String out;
  AppendHex4(out, value);
  return out;
}

// The decimal point is passed explicitly, as PDF numbers accept no comma.
String FontNumberText(double value) { return rptFloatToFixedStr(value, 2, QLatin1Char('.')); }

// Six capital letters that mark a subset font's name, from the font's name
// and its glyphs, so that two subsets of one face differ.
rtl::RawByteString SubsetTag(const rtl::RawByteString& name,
                             const std::vector<std::uint16_t>& glyphs) {
  rtl::RawByteString bytes = name;
  // Each glyph number adds its high byte and then its low byte, so the same name with the same
  // glyphs in the same order gives the same tag.
  for (std::uint16_t g : glyphs) bytes.append(char(g >> 8)).append(char(g & 0xFF));
  std::uint8_t digest[16];
  // The digest serves only as a fingerprint for the name.
  MD5OfBuffer(bytes.constData(), std::uint32_t(bytes.size()), digest);
  rtl::RawByteString tag;
  // A digest byte of 200 leaves 18 after division by 26 and gives "S". The plus sign after six
  // such letters is the PDF form of a subset name.
  for (int i = 0; i < 6; ++i) tag.append(char('A' + digest[i] % 26));
  return tag + "+";
}

}  // namespace

// --- simulation ---

const TPDFFontSimulation* TPDFFontSimulationList::Find(const String& name) const {
  // Names must match exactly, including case. The pointer leads into the list, so do not keep it
  // across AddFont.
  for (const TPDFFontSimulation& s : FList)
    if (s.FName == name) return &s;
  return nullptr;
}

void TPDFFontSimulationList::AddFont(const String& name, gfx::TFontStyles styles) {
  if (styles.Empty()) return;
  for (TPDFFontSimulation& s : FList)
    if (s.FName == name) {
      // Styles add up: a face listed for italic and added again for bold is then imitated in both.
      // A second entry would never be found, as Find stops at the first.
      s.FFontStyles = s.FFontStyles + styles;
      return;
    }
  FList.push_back({name, styles});
}

bool TPDFFontSimulationList::IsNeedsBold(const String& name) const {
  const TPDFFontSimulation* s = Find(name);
  return s && s->FFontStyles.Contains(gfx::fsBold);
}

bool TPDFFontSimulationList::IsNeedsItalic(const String& name) const {
  const TPDFFontSimulation* s = Find(name);
  return s && s->FFontStyles.Contains(gfx::fsItalic);
}

TPDFFontSimulationList& FontSimulations() {
  // Built on the first call and shared by all fonts afterwards; a face added later affects only
  // what is written from then on.
  static TPDFFontSimulationList list = [] {
    TPDFFontSimulationList l;
    const gfx::TFontStyles both{gfx::fsBold, gfx::fsItalic};
    for (const char16_t* face :
         {u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF", u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF",
          u"\uFF2D\uFF33 \u660E\u671D", u"\uFF2D\uFF33 \uFF30\u660E\u671D", u"MS UI Gothic",
          u"Arial Black"})
      l.AddFont(QString::fromUtf16(face), both);
    // Only the italic of this face is imitated; its bold is still requested as a real style.
    l.AddFont(QStringLiteral("Tahoma"), {gfx::fsItalic});
    return l;
  }();
  return list;
}

void AddFontSimulation(const String& name, gfx::TFontStyles styles) {
  FontSimulations().AddFont(name, styles);
}

String BoldSimulation(const gfx::TFont& font) {
  if (!font.Style().Contains(gfx::fsBold) || !FontSimulations().IsNeedsBold(font.Name()))
    return String();
  // Mode 2 fills and strokes the glyphs, so an outline in the text colour thickens them. It is
  // 1/35 of the font size wide: 0.4 at size 14. An empty result means no imitation.
  return QStringLiteral("2 Tr ") + FontNumberText(font.Size() / 35.0) + QStringLiteral(" w ") +
         RGBToPDF(font.Color()) + QStringLiteral(" RG");
}

String ItalicSimulation(const gfx::TFont& font) {
  if (!font.Style().Contains(gfx::fsItalic) || !FontSimulations().IsNeedsItalic(font.Name()))
    return String();
  // The first four numbers of a text matrix, which slant the glyphs: a point 10 units above the
  // baseline moves 2.5 units to the right. The caller adds position and operator.
  return QStringLiteral("1 0 0.25 1");
}

gfx::TFontStyles RealFontStyle(const gfx::TFont& font) {
  gfx::TFontStyles style = font.Style();
  // An imitated style is taken out here, otherwise a substituted bold or italic face would be
  // thickened or slanted once more.
  if (!BoldSimulation(font).isEmpty()) style.Exclude(gfx::fsBold);
  if (!ItalicSimulation(font).isEmpty()) style.Exclude(gfx::fsItalic);
  return style;
}

// Reduces the size slightly and cuts it to one decimal without rounding up: 12 becomes 11.957 and
// then 11.9.
double PDFFontSize(double size) { return std::trunc((size - size * 0.00357) * 10) / 10; }

// --- glyph strings ---

String HexOfText(const String& glyphs) {
  String hex;
  hex.reserve(glyphs.size() * 4);
  // The string carries glyph numbers, not characters: each 16-bit unit is one glyph.
  for (QChar g : glyphs) AppendHex4(hex, g.unicode());
  return hex;
}

namespace {

// A shift taken from outside input (widths, spacing) held to what a text
// array's number may say; nothing for one that is no number.
double HeldToTextArray(double shift) {
  // The limits also keep the later casts to int defined, since a double beyond the range of int
  // has no defined conversion.
  return std::isfinite(shift) ? std::clamp(shift, -32767.0, 32767.0) : 0;
}

}  // namespace

// The glyphs, each followed by its displacement: the kerning between it and
// the next glyph (its width in the font less the advance it was placed
// with), plus after a blank of `text` its share of `adjustment` (the
// fractions carried over from blank to blank).
void AppendHexWithSpacing(TrptPDFOps& out, const String& text, const String& glyphs,
                          double adjustment, const std::vector<int>& widths,
                          const std::vector<double>& realWidths) {
  adjustment = HeldToTextArray(adjustment);
  // Blanks get whole numbers, with the remainder carried along. For -250.4 the first two blanks
  // get -250 each, and the third gets -251, because the carried fractions have reached -1.2; -0.2
  // is carried on.
  const int whole = int(std::trunc(adjustment));
  const double fraction = adjustment - whole;
  double carried = 0;
  for (int i = 0; i < glyphs.size(); ++i) {
    const auto at = std::size_t(i);
    out.Hex4(glyphs.at(i).unicode());
    double kerning = 0;
    // The last glyph has no successor to be kerned against, and a glyph without both widths gets
    // no kerning.
    if (i + 1 < glyphs.size() && at < widths.size() && at < realWidths.size())
      kerning = std::nearbyint(HeldToTextArray(widths[at] - realWidths[at]));
    int spacing = 0;
    // Text and glyphs are compared by index, so a blank counts only where both have the same
    // position; an empty text turns spacing off.
    if (i < text.size() && text.at(i) == QLatin1Char(' ')) {
      spacing = whole + int(std::trunc(carried + fraction));
      carried = carried + fraction - std::trunc(carried + fraction);
    }
    // Held once more, since two values at their limits could add up to 65534.
    const int shift = int(HeldToTextArray(kerning + spacing));
    // In a text array a positive number moves the next glyph back, in thousandths of the font
    // size. A width of 600 placed with an advance of 580 writes ">20<", closing one hex string and
    // opening the next; the outermost brackets are the caller's.
    if (shift != 0) out.Add('>').Int(shift).Add('<');
  }
}

String HexWithSpacing(const String& text, const String& glyphs, double adjustment,
                      const std::vector<int>& widths, const std::vector<double>& realWidths) {
  TrptPDFOps out;
  AppendHexWithSpacing(out, text, glyphs, adjustment, widths, realWidths);
  return String::fromLatin1(out.Bytes().data(), qsizetype(out.Bytes().size()));
}

String HexWithKerning(const String& glyphs, const std::vector<int>& widths,
                      const std::vector<double>& realWidths) {
  // With an empty text no blank is found, so only the kerning remains.
  return HexWithSpacing(String(), glyphs, 0, widths, realWidths);
}

// --- TrptPDFFont ---

TrptPDFFont::TrptPDFFont(const gfx::TFont& font) : TrptExportFont(font) {}

rtl::RawByteString TrptPDFFont::GetFontName() const {
  rtl::RawByteString name = SourceFont().Name().toUtf8();
  // If another font stands in, its family name describes the program in use; an empty name or one
  // with a question mark is passed over, and the requested name stays.
  if (ttf && !ttf->SubstitutionName().isEmpty()) {
    const String family = ttf->FamilyName();
    if (!family.isEmpty() && !family.contains(QLatin1Char('?'))) name = family.toUtf8();
  }
  static const std::pair<const char*, const char*> escapes[] = {
      {" ", "#20"}, {"(", "#28"}, {")", "#29"}, {"%", "#25"}, {"<", "#3C"}, {">", "#3E"},
      {"[", "#5B"}, {"]", "#5D"}, {"{", "#7B"}, {"}", "#7D"}, {"/", "#2F"}};
  // Characters that would end or break a PDF name become "#" and their hex code. The pass over
  // high bytes below leaves these sequences as they are.
  for (const auto& [from, to] : escapes) name.replace(from, to);
  rtl::RawByteString suffix;
  // A simulated style stays out of the name, in step with RealFontStyle. "Courier New" with real
  // bold and italic ends as "Courier#20New,BoldItalic".
  if (SourceFont().Style().Contains(gfx::fsBold) &&
      !FontSimulations().IsNeedsBold(SourceFont().Name()))
    suffix += "Bold";
  if (SourceFont().Style().Contains(gfx::fsItalic) &&
      !FontSimulations().IsNeedsItalic(SourceFont().Name()))
    suffix += "Italic";
  if (!suffix.isEmpty()) name += "," + suffix;
  rtl::RawByteString out;
  for (char c : name) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and fail the test; as
    // unsigned it becomes "#C3".
    const auto b = static_cast<unsigned char>(c);
    if (b >= 128)
      out += "#" + QByteArray::number(b, 16).toUpper();
    else
      out += c;
  }
  return out;
}

bool TrptPDFFont::PackTTFFont() {
  if (!ttf || !PackFont) return false;
  QByteArray packed;
  try {
    TrueTypeTables->PackFont(
        ttf, std::vector<std::uint32_t>(UsedAlphabet.begin(), UsedAlphabet.end()), packed);
  } catch (const std::exception&) {
    // A packing failure is not an error of the export: WriteFont then refers to the font by name.
    return false;
  }
  if (packed.isEmpty()) return false;
  // The widths stay those the text was written against: each glyph's own
  // advance as the shaper reads it from this very program.
  FontData = packed;
  return true;
}

double TrptPDFFont::SpaceAdjustment(const TRemapedString& rs, double textWidth,
                                    double fontSize) const {
  // The change per blank in thousandths of the font size. A Width of 5000, a text width of 60 at
  // size 10 and four blanks give (5000 - 6000) / 4 = -250, which widens each blank. SpacesCount
  // must not be zero; size zero would otherwise be a divisor as well.
  if (fontSize == 0) return double(rs.Width) / rs.SpacesCount;
  return (rs.Width - textWidth * 1000 / fontSize) / rs.SpacesCount;
}

void TrptPDFFont::WriteFont(TPDFObjectsHelper& objects, bool embedded, bool compressed) {
  rtl::TStream& pdf = *objects.FpdfStream;
  const auto line = [&](const String& text) { PutLn(pdf, text); };
  if (!TextMetric) LoadTextMetrics();
  const gfx::TFontMetrics& tm = *TextMetric;

  // A face that cannot be packed (a damaged or non-TrueType file) is
  // referenced by name instead of embedded.
  int a = 0;
  // Packing is tried only when embedding is wanted, and its result, not the request, decides on
  // the tag and the FontFile2 entry.
  FEmbedded = embedded && PackTTFFont();
  rtl::RawByteString name = GetFontName();
  if (FEmbedded) {
    // The tagged name must be the same in the descriptor and both font dictionaries, so it is
    // settled before any of them is written.
    name = SubsetTag(name, UsedAlphabet) + name;
    // Each object takes its number directly before its header is written; keep these pairs
    // together so the cross-reference entry fits the object.
    a = objects.UpdateXRef();
    line(ObjHeader(a));
    rtl::TBytesStream program(FontData);
    // The program's own length, before it is deflated. Programs are always
    // deflated, whether the content streams are or not: a font program is
    // mostly tables that deflate to a third.
    Put(pdf, QStringLiteral("<</Length1 %1 ").arg(FontData.size()));
    objects.WriteStreamObject(pdf, program, true, false, objects.FProtection, true, a);
  }

  const int d = objects.UpdateXRef();
  line(ObjHeader(d));
  line(QStringLiteral("<<"));
  line(QStringLiteral("/Type /FontDescriptor"));
  PutAnsiLn(pdf, "/FontName /" + name);
  line(QStringLiteral("/Flags 32"));
  line(QStringLiteral("/FontBBox [%1 %2 %3 %4 ]")
           .arg(tm.BoxLeft)
           .arg(tm.BoxBottom)
           .arg(tm.BoxRight)
           .arg(tm.BoxTop));
  // The metric is in tenths of a degree: -120 is written as -12.
  line(QStringLiteral("/ItalicAngle ") + QString::number(tm.ItalicAngle / 10));
  line(QStringLiteral("/Ascent ") + QString::number(tm.Ascent));
  // The metric counts the descent as positive, while PDF expects a value below the baseline to be
  // negative.
  line(QStringLiteral("/Descent ") + QString::number(-tm.Descent));
  line(QStringLiteral("/Leading ") + QString::number(tm.InternalLeading));
  line(QStringLiteral("/CapHeight ") + QString::number(CapHeight()));
  // The stem width is estimated from the weight: 400 gives 38 + 50 = 88, and 700 gives 116 + 50 =
  // 166.
  line(QStringLiteral("/StemV ") +
       QString::number(std::lround(std::pow(tm.Weight / 65.0, 2)) + 50));
  line(QStringLiteral("/AvgWidth ") + QString::number(tm.AveCharWidth));
  line(QStringLiteral("/MaxWidth ") + QString::number(tm.MaxCharWidth));
  line(QStringLiteral("/MissingWidth ") + QString::number(tm.AveCharWidth));
  if (FEmbedded) line(QStringLiteral("/FontFile2 ") + ObjRef(a));
  line(QStringLiteral(">>"));
  line(QStringLiteral("endobj"));

  const int t = objects.UpdateXRef();
  line(ObjHeader(t));
  {
    // This map from glyph numbers back to text lets a viewer search and copy, which the glyph
    // codes alone do not allow.
    rtl::TMemoryStream map;
    const auto mapLine = [&](const String& text) { PutLn(map, text); };
    for (const char* l :
         {"/CIDInit /ProcSet findresource begin", "12 dict begin", "begincmap", "/CIDSystemInfo",
          "<< /Registry (Adobe)", "/Ordering (UCS)", "/Supplement 0", ">> def"})
      mapLine(QLatin1String(l));
    // A copy, because the replacement works in place and the later BaseFont entries need the name
    // with its comma.
    rtl::RawByteString mapName = name;
    PutAnsiLn(map, "/CMapName /" + mapName.replace(',', '+') + " def");
    for (const char* l :
         {"/CMapType 2 def", "1 begincodespacerange", "<0000> <FFFF>", "endcodespacerange"})
      mapLine(QLatin1String(l));
    // Collected before writing, as the count must precede the pairs and skipped glyphs do not
    // count. Glyph 0x0024 for "A" gives "<0024> <0041>"; a ligature for "fi" has "<00660069>" on
    // the right.
    QStringList pairs;
    for (std::size_t i = 0; i < UsedAlphabet.size(); ++i) {
      const String& text = UsedAlphabetUnicode[i];
      if (text.isEmpty()) continue;  // a glyph that only completes its cluster's first glyph
      String units;
      for (QChar c : text) units += Hex4(c.unicode());
      pairs << QLatin1Char('<') + Hex4(UsedAlphabet[i]) + QStringLiteral("> <") + units +
                   QLatin1Char('>');
    }
    mapLine(QString::number(pairs.size()) + QStringLiteral(" beginbfchar"));
    for (const String& p : pairs) mapLine(p);
    for (const char* l :
         {"endbfchar", "endcmap", "CMapName currentdict /CMap defineresource pop", "end", "end"})
      mapLine(QLatin1String(l));
    // Unlike the font program, this stream follows the compression option.
    objects.WriteStreamObject(pdf, map, true, true, objects.FProtection, compressed, t);
  }

  const int s = objects.UpdateXRef();
  line(ObjHeader(s));
  line(QStringLiteral("<<"));
  line(QStringLiteral("/Registry (Adobe) /Ordering (Identity) /Supplement 0"));
  line(QStringLiteral(">>"));
  line(QStringLiteral("endobj"));

  const int k = objects.UpdateXRef();
  line(ObjHeader(k));
  line(QStringLiteral("<<"));
  line(QStringLiteral("/Type /Font"));
  line(QStringLiteral("/Subtype /CIDFontType2"));
  PutAnsiLn(pdf, "/BaseFont /" + name);
  // Together with Identity-H below, this makes the code in the text, the CID and the glyph number
  // the same value. It holds only while the packed program keeps the original glyph numbers.
  line(QStringLiteral("/CIDToGIDMap /Identity"));
  line(QStringLiteral("/CIDSystemInfo ") + ObjRef(s));
  line(QStringLiteral("/FontDescriptor ") + ObjRef(d));
  String widths = QStringLiteral("/W [ ");
  // Each glyph gets an entry of its own, such as "36 [667]"; a width of -1 is written as 0.
  for (std::size_t i = 0; i < UsedAlphabet.size(); ++i)
    widths += QString::number(UsedAlphabet[i]) + QStringLiteral(" [") +
              QString::number(Widths[i] == -1 ? 0 : Widths[i]) + QStringLiteral("] ");
  Put(pdf, widths);
  line(QStringLiteral("]"));
  line(QStringLiteral(">>"));
  line(QStringLiteral("endobj"));

  // Pages refer to the font by Reference, so a font written again keeps this number and only its
  // cross-reference entry is corrected; the other objects get new numbers.
  if (!Saved) {
    Reference = objects.UpdateXRef();
    Saved = true;
  } else {
    objects.CorrectXRef(Reference);
  }
  line(ObjHeader(Reference));
  line(QStringLiteral("<<"));
  line(QStringLiteral("/Type /Font"));
  line(QStringLiteral("/Subtype /Type0"));
  PutAnsiLn(pdf, "/BaseFont /" + name);
  line(QStringLiteral("/Encoding /Identity-H"));
  line(QStringLiteral("/DescendantFonts [") + ObjRef(k) + QLatin1Char(']'));
  line(QStringLiteral("/ToUnicode ") + ObjRef(t));
  line(QStringLiteral(">>"));
  line(QStringLiteral("endobj"));
}

}  // namespace rpt
