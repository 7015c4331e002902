// One-line descriptions of metafile records, for following a metafile while
// it plays: the record's label, its fixed fields by their format names and
// the lists it carries.
#include <algorithm>
#include <cstring>

#include "platform/graphics/emf.h"
#include "report/export/pdf/emf/emfplayer.h"

namespace rpt {

using namespace gfx::emf;

namespace {

// The lists a record carries after its fixed fields.
enum class TList {
  // The fixed fields are the whole description.
  None,
  Etc,       // not described
  Points,    // 32-bit points from 28, count at 24
  Points16,  // 16-bit points
  PolyPoly,  // counts from 32, then 32-bit points
  PolyPoly16,
  PolyDraw,  // points, then a type byte each
  PolyDraw16,
  Palette,     // CREATEPALETTE entries from 16, count at 14
  PaletteSet,  // SETPALETTEENTRIES entries from 20, count at 16
  Region,      // region rectangles at 48, count at 24
  PenStyles,   // EXTCREATEPEN style entries from 52, count at 48
  // Text, then its Dx advances with their sum, then Dy if the options ask for it.
  TextW,
  // As TextW, but the string is read as Latin-1 and no sum is given.
  TextA,
  // A label chosen by the comment's identifier, then its data in hex.
  Comment,
  // Device sizes, and the pixel format fields if the header has the extension for them.
  Header,
  // Palette entries and the closing size field.
  EoF
};

// Fixed fields as "name:kOffset" tokens; k is d (signed), u (unsigned),
// g (floating), r (rectangle), p (point or size), f (face name).
struct TDescription {
  std::uint32_t Type;
  // Tokens are parted by spaces and split at the colon, so a name may hold neither. Offsets are
  // decimal and count from the start of the record, whose type and size take the first 8 bytes.
  // The letter h reads a 16-bit unsigned value, as for nHandles.
  const char* Fields;
  TList List;
};

// Searched from the top by type, and the first match wins, so a second entry for the same type
// would never be reached. The list kind must suit the type as well, because Describe casts the
// record to a concrete class for the region, text, header and end-of-file kinds.
const TDescription Descriptions[] = {
    {EMR_HEADER,
     "rclBounds:r8 rclFrame:r24 dSignature:u40 nVersion:u44 nBytes:u48 nRecords:u52 "
     "nHandles:h56 nDescription:u60 offDescription:u64 nPalEntries:u68",
     TList::Header},
    {EMR_POLYBEZIER, "rclBounds:r8 cptl:u24", TList::Points},
    {EMR_POLYGON, "rclBounds:r8 cptl:u24", TList::Points},
    {EMR_POLYLINE, "rclBounds:r8 cptl:u24", TList::Points},
    {EMR_POLYBEZIERTO, "rclBounds:r8 cptl:u24", TList::Points},
    {EMR_POLYLINETO, "rclBounds:r8 cptl:u24", TList::Points},
    {EMR_POLYPOLYLINE, "rclBounds:r8 nPolys:u24 cptl:u28", TList::PolyPoly},
    {EMR_POLYPOLYGON, "rclBounds:r8 nPolys:u24 cptl:u28", TList::PolyPoly},
    {EMR_SETWINDOWEXTEX, "szlExtent:p8", TList::None},
    {EMR_SETWINDOWORGEX, "ptlOrigin:p8", TList::None},
    {EMR_SETVIEWPORTEXTEX, "szlExtent:p8", TList::None},
    {EMR_SETVIEWPORTORGEX, "ptlOrigin:p8", TList::None},
    {EMR_SETBRUSHORGEX, "ptlOrigin:p8", TList::None},
    {EMR_EOF, "nPalEntries:u8 offPalEntries:u12", TList::EoF},
    {EMR_SETPIXELV, "ptlPixel:p8 crColor:u16", TList::None},
    {EMR_SETMAPPERFLAGS, "dwFlags:u8", TList::None},
    {EMR_SETMAPMODE, "iMode:u8", TList::None},
    {EMR_SETBKMODE, "iMode:u8", TList::None},
    {EMR_SETPOLYFILLMODE, "iMode:u8", TList::None},
    {EMR_SETROP2, "iMode:u8", TList::None},
    {EMR_SETSTRETCHBLTMODE, "iMode:u8", TList::None},
    {EMR_SETTEXTALIGN, "iMode:u8", TList::None},
    {EMR_SETCOLORADJUSTMENT, "", TList::Etc},
    {EMR_SETTEXTCOLOR, "crColor:u8", TList::None},
    {EMR_SETBKCOLOR, "crColor:u8", TList::None},
    {EMR_OFFSETCLIPRGN, "ptlOffset:p8", TList::None},
    {EMR_MOVETOEX, "ptl:p8", TList::None},
    {EMR_EXCLUDECLIPRECT, "rclClip:r8", TList::None},
    {EMR_INTERSECTCLIPRECT, "rclClip:r8", TList::None},
    {EMR_SCALEVIEWPORTEXTEX, "xNum:d8 xDenom:d12 yNum:d16 yDenom:d20", TList::None},
    {EMR_SCALEWINDOWEXTEX, "xNum:d8 xDenom:d12 yNum:d16 yDenom:d20", TList::None},
    {EMR_RESTOREDC, "iRelative:d8", TList::None},
    {EMR_SETWORLDTRANSFORM, "eM11:g8 eM12:g12 eM21:g16 eM22:g20 eDx:g24 eDy:g28", TList::None},
    {EMR_MODIFYWORLDTRANSFORM, "eM11:g8 eM12:g12 eM21:g16 eM22:g20 eDx:g24 eDy:g28 iMode:u32",
     TList::None},
    {EMR_SELECTOBJECT, "ihObject:u8", TList::None},
    {EMR_CREATEPEN, "ihPen:u8 lopnStyle:u12 lopnWidth:p16 lopnColor:u24", TList::None},
    {EMR_CREATEBRUSHINDIRECT, "ihBrush:u8 lbStyle:u12 lbColor:u16 lbHatch:u20", TList::None},
    {EMR_DELETEOBJECT, "ihObject:u8", TList::None},
    {EMR_ANGLEARC, "ptlCenter:p8 nRadius:u16 eStartAngle:g20 eSweepAngle:g24", TList::None},
    {EMR_ELLIPSE, "rclBox:r8", TList::None},
    {EMR_RECTANGLE, "rclBox:r8", TList::None},
    {EMR_ROUNDRECT, "rclBox:r8 szlCorner:p24", TList::None},
    {EMR_ARC, "rclBox:r8 ptlStart:p24 ptlEnd:p32", TList::None},
    {EMR_CHORD, "rclBox:r8 ptlStart:p24 ptlEnd:p32", TList::None},
    {EMR_PIE, "rclBox:r8 ptlStart:p24 ptlEnd:p32", TList::None},
    {EMR_SELECTPALETTE, "ihPal:u8", TList::None},
    {EMR_CREATEPALETTE, "ihPal:u8", TList::Palette},
    {EMR_SETPALETTEENTRIES, "ihPal:u8 iStart:u12 cEntries:u16", TList::PaletteSet},
    {EMR_RESIZEPALETTE, "ihPal:u8 cEntries:u12", TList::None},
    {EMR_EXTFLOODFILL, "ptlStart:p8 crColor:u16 iMode:u20", TList::None},
    {EMR_LINETO, "ptl:p8", TList::None},
    {EMR_ARCTO, "rclBox:r8 ptlStart:p24 ptlEnd:p32", TList::None},
    {EMR_POLYDRAW, "rclBounds:r8 cptl:u24", TList::PolyDraw},
    {EMR_SETARCDIRECTION, "iArcDirection:u8", TList::None},
    {EMR_SETMITERLIMIT, "eMiterLimit:g8", TList::None},
    {EMR_FILLPATH, "rclBounds:r8", TList::None},
    {EMR_STROKEANDFILLPATH, "rclBounds:r8", TList::None},
    {EMR_STROKEPATH, "rclBounds:r8", TList::None},
    {EMR_SELECTCLIPPATH, "iMode:u8", TList::None},
    {EMR_GDICOMMENT, "cbData:u8", TList::Comment},
    {EMR_FILLRGN, "rclBounds:r8 cbRgnData:u24 ihBrush:u28", TList::Etc},
    {EMR_FRAMERGN, "rclBounds:r8 cbRgnData:u24 ihBrush:u28 szlStroke:p32", TList::Etc},
    {EMR_INVERTRGN, "rclBounds:r8 cbRgnData:u24", TList::Etc},
    {EMR_PAINTRGN, "rclBounds:r8 cbRgnData:u24", TList::Etc},
    {EMR_EXTSELECTCLIPRGN, "cbRgnData:u8 iMode:u12", TList::Region},
    {EMR_BITBLT,
     "rclBounds:r8 xDest:d24 yDest:d28 cxDest:d32 cyDest:d36 dwRop:u40 xSrc:d44 ySrc:d48 "
     "crBkColorSrc:u76 iUsageSrc:u80 offBmiSrc:u84 cbBmiSrc:u88 offBitsSrc:u92 cbBitsSrc:u96",
     TList::Etc},
    {EMR_STRETCHBLT,
     "rclBounds:r8 xDest:d24 yDest:d28 cxDest:d32 cyDest:d36 dwRop:u40 xSrc:d44 ySrc:d48 "
     "crBkColorSrc:u76 iUsageSrc:u80 offBmiSrc:u84 cbBmiSrc:u88 offBitsSrc:u92 cbBitsSrc:u96 "
     "cxSrc:d100 cySrc:d104",
     TList::Etc},
    {EMR_MASKBLT, "rclBounds:r8 xDest:d24 yDest:d28 cxDest:d32 cyDest:d36 dwRop:u40", TList::Etc},
    {EMR_PLGBLT, "rclBounds:r8", TList::Etc},
    {EMR_SETDIBITSTODEVICE,
     "rclBounds:r8 xDest:d24 yDest:d28 xSrc:d32 ySrc:d36 cxSrc:d40 cySrc:d44 offBmiSrc:u48 "
     "cbBmiSrc:u52 offBitsSrc:u56 cbBitsSrc:u60 iUsageSrc:u64 iStartScan:u68 cScans:u72",
     TList::Etc},
    {EMR_STRETCHDIBITS,
     "rclBounds:r8 xDest:d24 yDest:d28 xSrc:d32 ySrc:d36 cxSrc:d40 cySrc:d44 offBmiSrc:u48 "
     "cbBmiSrc:u52 offBitsSrc:u56 cbBitsSrc:u60 iUsageSrc:u64 dwRop:u68 cxDest:d72 cyDest:d76",
     TList::Etc},
    {EMR_EXTCREATEFONTINDIRECTW,
     "ihFont:u8 lfHeight:d12 lfWidth:d16 lfEscapement:d20 lfOrientation:d24 lfWeight:d28 "
     "lfFaceName:f40",
     TList::None},
    {EMR_EXTTEXTOUTA,
     "rclBounds:r8 iGraphicsMode:u24 exScale:g28 eyScale:g32 ptlReference:p36 nChars:u44 "
     "offString:u48 fOptions:u52 rcl:r56 offDx:u72",
     TList::TextA},
    {EMR_EXTTEXTOUTW,
     "rclBounds:r8 iGraphicsMode:u24 exScale:g28 eyScale:g32 ptlReference:p36 nChars:u44 "
     "offString:u48 fOptions:u52 rcl:r56 offDx:u72",
     TList::TextW},
    {EMR_POLYBEZIER16, "rclBounds:r8 cpts:u24", TList::Points16},
    {EMR_POLYGON16, "rclBounds:r8 cpts:u24", TList::Points16},
    {EMR_POLYLINE16, "rclBounds:r8 cpts:u24", TList::Points16},
    {EMR_POLYBEZIERTO16, "rclBounds:r8 cpts:u24", TList::Points16},
    {EMR_POLYLINETO16, "rclBounds:r8 cpts:u24", TList::Points16},
    {EMR_POLYPOLYLINE16, "rclBounds:r8 nPolys:u24 cpts:u28", TList::PolyPoly16},
    {EMR_POLYPOLYGON16, "rclBounds:r8 nPolys:u24 cpts:u28", TList::PolyPoly16},
    {EMR_POLYDRAW16, "rclBounds:r8 cpts:u24", TList::PolyDraw16},
    {EMR_CREATEMONOBRUSH, "ihBrush:u8 iUsage:u12 offBmi:u16 cbBmi:u20 offBits:u24 cbBits:u28",
     TList::Etc},
    {EMR_CREATEDIBPATTERNBRUSHPT,
     "ihBrush:u8 iUsage:u12 offBmi:u16 cbBmi:u20 offBits:u24 cbBits:u28", TList::Etc},
    {EMR_EXTCREATEPEN,
     "ihPen:u8 offBmi:u12 cbBmi:u16 offBits:u20 cbBits:u24 elpPenStyle:u28 elpWidth:u32 "
     "elpBrushStyle:u36 elpColor:u40 elpHatch:u44 elpNumEntries:u48",
     TList::PenStyles},
    {EMR_POLYTEXTOUTA, "rclBounds:r8 iGraphicsMode:u24 exScale:g28 eyScale:g32 cStrings:d36",
     TList::Etc},
    {EMR_POLYTEXTOUTW, "rclBounds:r8 iGraphicsMode:u24 exScale:g28 eyScale:g32 cStrings:d36",
     TList::Etc},
    {EMR_SETICMMODE, "iMode:u8", TList::None},
    {EMR_CREATECOLORSPACE, "ihCS:u8", TList::Etc},
    {EMR_SETCOLORSPACE, "ihCS:u8", TList::None},
    {EMR_DELETECOLORSPACE, "ihCS:u8", TList::None},
    {EMR_GLSRECORD, "cbData:u8", TList::Etc},
    {EMR_GLSBOUNDEDRECORD, "rclBounds:r8 cbData:u24", TList::Etc},
    {EMR_PIXELFORMAT, "", TList::Etc},
    {EMR_DRAWESCAPE, "iEscape:d8 cjIn:d12", TList::Etc},
    {EMR_EXTESCAPE, "iEscape:d8 cjIn:d12", TList::Etc},
    {EMR_STARTDOC, "", TList::Etc},
    {EMR_SMALLTEXTOUT,
     "x:d8 y:d12 cChars:u16 fuOptions:u20 iGraphicsMode:u24 exScale:g28 eyScale:g32", TList::Etc},
    {EMR_FORCEUFIMAPPING, "", TList::Etc},
    {EMR_NAMEDESCAPE, "iEscape:d8 cbDriver:d12 cbEscape:d16", TList::Etc},
    {EMR_COLORCORRECTPALETTE, "ihPalette:u8 nFirstEntry:u12 nPalEntries:u16", TList::None},
    {EMR_SETICMPROFILEA, "dwFlags:u8 cbName:u12 cbData:u16", TList::Etc},
    {EMR_SETICMPROFILEW, "dwFlags:u8 cbName:u12 cbData:u16", TList::Etc},
    {EMR_ALPHABLEND,
     "rclBounds:r8 xDest:d24 yDest:d28 cxDest:d32 cyDest:d36 dwRop:u40 xSrc:d44 ySrc:d48 "
     "crBkColorSrc:u76 iUsageSrc:u80 offBmiSrc:u84 cbBmiSrc:u88 offBitsSrc:u92 cbBitsSrc:u96 "
     "cxSrc:d100 cySrc:d104",
     TList::Etc},
    {EMR_SETLAYOUT, "iMode:u8", TList::None},
    {EMR_TRANSPARENTBLT,
     "rclBounds:r8 xDest:d24 yDest:d28 cxDest:d32 cyDest:d36 dwRop:u40 xSrc:d44 ySrc:d48 "
     "crBkColorSrc:u76 iUsageSrc:u80 offBmiSrc:u84 cbBmiSrc:u88 offBitsSrc:u92 cbBitsSrc:u96 "
     "cxSrc:d100 cySrc:d104",
     TList::Etc},
    {EMR_TRANSPARENTDIB, "", TList::Etc},
    {EMR_GRADIENTFILL, "rclBounds:r8 nVer:u24 nTri:u28 ulMode:u32", TList::Etc},
    {EMR_SETLINKEDUFIS, "", TList::Etc},
    {EMR_SETTEXTJUSTIFICATION, "nBreakExtra:d8 nBreakCount:d12", TList::None},
    {EMR_COLORMATCHTOTARGETW, "dwAction:u8 dwFlags:u12 cbName:u16 cbData:u20", TList::Etc},
    {EMR_CREATECOLORSPACEW, "ihCS:u8", TList::Etc},
};

// The cases are expanded from the record list macro, so labels follow that list and not the table
// above. A type can therefore have a label and yet no description.
const char* LabelOf(std::uint32_t type) {
  switch (type) {
#define KORVI_EMF_LABEL(Name, Type, Label) \
  case Type:                               \
    return Label;
    KORVI_EMF_RECORDS(KORVI_EMF_LABEL)
#undef KORVI_EMF_LABEL
    default:
      return "EMR_Unknown";
  }
}

String Sep() { return QStringLiteral("    "); }

}  // namespace

// Pads to two digits, so 10 gives 0A and a run of bytes can be split again without separators.
String TEMFAbstractExport::ByteToHex(std::uint8_t b) {
  return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

// Chaining arg is sound here because the inserted numbers contain no percent sign that a later arg
// could take for a placeholder.
String TEMFAbstractExport::PointText(gfx::TPoint p) {
  return QStringLiteral("%1, %2").arg(p.X).arg(p.Y);
}

String TEMFAbstractExport::RectText(const gfx::TRect& r) {
  return QStringLiteral("%1, %2, %3, %4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

String TEMFAbstractExport::ArrayText(const std::vector<std::uint32_t>& values) {
  QStringList parts;
  for (std::uint32_t v : values) parts << QString::number(v);
  return parts.join(QLatin1Char(' '));
}

// Sums in 64 bits, so that adding many 32-bit values does not wrap.
String TEMFAbstractExport::ArraySumText(const std::vector<std::uint32_t>& values) {
  std::int64_t sum = 0;
  for (std::uint32_t v : values) sum += v;
  return QString::number(sum);
}

// Builds the line in three steps: the label, the fixed fields from the table's tokens, then the
// list the table names. Most of it reads the record alone, but text records also use the player's
// device context and scale, so they should be described at the point where they are played.
String TEMFAbstractExport::Describe(const TEnhMetaObj& r) const {
  String text = QString::fromLatin1(LabelOf(r.iType()));
  const auto found = std::find_if(std::begin(Descriptions), std::end(Descriptions),
                                  [&](const TDescription& d) { return d.Type == r.iType(); });
  // A type without a table entry is described by its label alone.
  if (found == std::end(Descriptions)) return text;

  // Fixed fields.
  for (const QString& token :
       QString::fromLatin1(found->Fields).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // For the token lfHeight:d12 the name is lfHeight, the kind is d and the offset is 12. Empty
    // parts were skipped in the split, so an entry with no fields gives no token and the at()
    // below has a character to read.
    const qsizetype colon = token.indexOf(QLatin1Char(':'));
    const QString name = token.left(colon);
    const QChar kind = token.at(colon + 1);
    const std::uint64_t at = token.mid(colon + 2).toULongLong();
    QString value;
    switch (kind.toLatin1()) {
      case 'd':
        value = QString::number(r.I32(at));
        break;
      case 'g':
        // Three significant digits: 0.33333 prints as 0.333 and 1234 as 1.23e+03.
        value = QString::number(double(r.F32(at)), 'g', 3);
        break;
      case 'r':
        value = RectText(r.RectAt(at));
        break;
      case 'p':
        value = PointText(r.PointAt(at));
        break;
      case 'h':
        value = QString::number(r.U16(at));
        break;
      case 'f':
        // The face name is UTF-16 and ends at the first zero unit, or after LfFaceSize units if it
        // fills the field.
        for (int i = 0; i < LfFaceSize && r.U16(at + 2ull * i); ++i)
          value += QChar(r.U16(at + 2ull * i));
        break;
      // Covers u, and also a letter that has no case of its own.
      default:
        value = QString::number(r.U32(at));
        break;
    }
    text += Sep() + name + QStringLiteral(": ") + value;
  }

  // Lists.
  const auto points = [&](std::uint64_t at, std::uint64_t count, bool small) {
    const std::uint64_t each = small ? 4 : 8;
    for (std::uint64_t i = 0; i < count && r.Has(at + each * i, each); ++i) {
      const std::uint64_t p = at + each * i;
      // The cast to a signed 16-bit type restores negative coordinates: 0xFFFF reads as -1 and not
      // as 65535.
      const int x = small ? std::int16_t(r.U16(p)) : r.I32(p);
      const int y = small ? std::int16_t(r.U16(p + 2)) : r.I32(p + 4);
      text += QStringLiteral(" (%1:%2)").arg(x).arg(y);
    }
  };
  switch (found->List) {
    case TList::None:
      break;
    case TList::Etc:
      text += Sep() + QStringLiteral("etc.");
      break;
    case TList::Points:
    case TList::Points16:
      // Both widths keep the count at 24 and the points from 28; just the size of a point differs.
      points(28, r.U32(24), found->List == TList::Points16);
      break;
    case TList::PolyPoly:
    case TList::PolyPoly16: {
      const bool small = found->List == TList::PolyPoly16;
      // Each polygon needs a 4-byte count, so a record cannot hold more than a quarter of its size
      // in polygons. The limit keeps a wrong count from driving the loop.
      const std::uint64_t polys = std::min<std::uint64_t>(r.U32(24), r.Size() / 4);
      // The points of all polygons follow the last count. With two polygons of 3 and 4 points they
      // start at 40, and with 32-bit points the second polygon starts at 40 + 3 * 8 = 64.
      std::uint64_t at = 32 + 4 * polys;
      for (std::uint64_t i = 0; i < polys; ++i) {
        const std::uint64_t n = r.U32(32 + 4 * i);
        text += Sep() + QStringLiteral("Poly: %1 (%2)").arg(i).arg(n);
        points(at, n, small);
        // Advances by the stored count even if fewer points were printed, since the next polygon's
        // place depends on it.
        at += n * (small ? 4 : 8);
        // Past the end no later polygon can have points. Leaving here also keeps the offset from
        // growing with further counts.
        if (at > r.Size()) break;
      }
      break;
    }
    case TList::PolyDraw:
    case TList::PolyDraw16: {
      const bool small = found->List == TList::PolyDraw16;
      const std::uint64_t n = r.U32(24), each = small ? 4 : 8;
      // The type bytes start after the last point: four 16-bit points put them at 28 + 4 * 4 = 44.
      const std::uint64_t types = 28 + each * n;
      // Point and type byte are checked separately because they lie in different parts of the
      // record. In a cut-off record the types are missing first, and then no point is printed
      // either.
      for (std::uint64_t i = 0; i < n && r.Has(28 + each * i, each) && r.Has(types + i, 1); ++i) {
        const std::uint64_t p = 28 + each * i;
        const int x = small ? std::int16_t(r.U16(p)) : r.I32(p);
        const int y = small ? std::int16_t(r.U16(p + 2)) : r.I32(p + 4);
        text += QStringLiteral(" (%1:%2 %3)").arg(x).arg(y).arg(r.U8(types + i));
      }
      break;
    }
    case TList::Palette:
    case TList::PaletteSet: {
      const bool set = found->List == TList::PaletteSet;
      // The creating record stores a 16-bit count just before its entries, the setting record a
      // 32-bit one.
      const std::uint64_t n = set ? r.U32(16) : r.U16(14), at = set ? 20 : 16;
      // The index counts from 0 within the record; for PaletteSet the iStart field printed before
      // is not added. Each entry is shown as one 32-bit number.
      for (std::uint64_t i = 0; i < n && r.Has(at + 4 * i, 4); ++i)
        text += Sep() + QStringLiteral("%1: %2").arg(i).arg(r.U32(at + 4 * i));
      break;
    }
    case TList::Region: {
      // The cast relies on the table giving this list kind to EMR_EXTSELECTCLIPRGN alone.
      const auto& rgn = static_cast<const TEMRExtSelectClipRgnObj&>(r);
      for (std::uint32_t i = 0; i < rgn.RegionCount(); ++i)
        text += Sep() + QStringLiteral("%1: %2").arg(i).arg(RectText(rgn.GetRegion(i)));
      break;
    }
    case TList::PenStyles: {
      const std::uint64_t n = r.U32(48);
      // The same bound as for the palettes: the stored count, or fewer if the record ends earlier.
      for (std::uint64_t i = 0; i < n && r.Has(52 + 4 * i, 4); ++i)
        text += Sep() + QStringLiteral("%1: %2").arg(i).arg(r.U32(52 + 4 * i));
      break;
    }
    case TList::TextW:
    case TList::TextA: {
      // Copied out of either record class, so that the printing below can be shared by both.
      std::vector<std::uint32_t> dx, dy;
      if (found->List == TList::TextW) {
        const auto& t = static_cast<const TEMRExtTextOutWObj&>(r);
        // The string is fetched with the device context's current font family, so FDC must be set
        // and the result can depend on the font selected at this point of the play.
        text += Sep() + QStringLiteral("OutputString: ") + t.OutputString(FDC->FontFamily(), false);
        dx = t.OutputDx();
        dy = t.OutputDy();
      } else {
        const auto& t = static_cast<const TEMRExtTextOutAObj&>(r);
        text += Sep() + QStringLiteral("OutputString: ") + QString::fromLatin1(t.OutputString());
        dx = t.OutputDx();
        dy = t.OutputDy();
      }
      text += Sep() + QStringLiteral("Dx: ") + ArrayText(dx);
      // Wide text also shows the total advance twice: first as the plain sum, then converted by
      // LogToDevSize with one decimal, for comparing the run's logical width with its size on the
      // device.
      if (found->List == TList::TextW) {
        std::int64_t sum = 0;
        for (std::uint32_t v : dx) sum += v;
        text += QStringLiteral(" (") + ArraySumText(dx) + QStringLiteral(")") +
                QStringLiteral(" (") +
                QString::number(double(LogToDevSize(Extended(sum))), 'f', 1) + QStringLiteral(")");
      }
      // The vertical advances are printed just when the options field at 52 carries ETO_PDY.
      if (r.U32(52) & ETO_PDY) text += Sep() + QStringLiteral("Dy: ") + ArrayText(dy);
      break;
    }
    case TList::Comment: {
      const std::uint32_t id = r.U32(12);
      // Stays as it is for an identifier that matches none of the cases below.
      QString kind = QStringLiteral("EMR_COMMENT");
      if (id == 0)
        kind = QStringLiteral("EMR_COMMENT_EMFSPOOL ");
      else if (id == 0x2B464D45)
        kind = QStringLiteral("EMR_COMMENT_EMFPLUS ");
      else if (id == 0x43494447) {
        // Public comments carry a second number after the identifier that tells their kind. The
        // group start is the one case that also prints a field, its rectangle at 20.
        switch (r.U32(16)) {
          case 2:
            kind = QStringLiteral("EMR_COMMENT_PUBLIC EMR_COMMENT_BEGINGROUP rcl: ") +
                   RectText(r.RectAt(20));
            break;
          case 3:
            kind = QStringLiteral("EMR_COMMENT_PUBLIC EMR_COMMENT_ENDGROUP");
            break;
          case 64:
            kind = QStringLiteral("EMR_COMMENT_PUBLIC EMR_COMMENT_UNICODE_STRING");
            break;
          case 128:
            kind = QStringLiteral("EMR_COMMENT_PUBLIC EMR_COMMENT_UNICODE_END");
            break;
          case 0x40000004:
            kind = QStringLiteral("EMR_COMMENT_PUBLIC EMR_COMMENT_MULTIFORMATS");
            break;
          case 0x80000001:
            kind = QStringLiteral("EMR_COMMENT_PUBLIC EMR_COMMENT_WINDOWS_METAFILE");
            break;
          default:
            kind = QStringLiteral("EMR_COMMENT_PUBLIC ");
        }
      }
      text += Sep() + kind + Sep();
      // The data size at 8 counts from offset 12 and so includes the identifier. A comment with 20
      // data bytes ends at 32, and the dump shows the 16 bytes from 16 on; the record's own size
      // caps a larger count.
      const std::uint64_t end = std::min<std::uint64_t>(12ull + r.U32(8), r.Size());
      // With fewer than 5 data bytes the end is not past 16 and nothing is dumped. For public
      // comments the dump begins with the kind number tested above.
      for (std::uint64_t i = 16; i < end; ++i) text += ByteToHex(r.U8(i));
      break;
    }
    case TList::Header: {
      text += Sep() + QStringLiteral("szlDevice: %1, %2").arg(r.U32(72)).arg(r.U32(76));
      text += Sep() + QStringLiteral("szlMillimeters: %1, %2").arg(r.U32(80)).arg(r.U32(84));
      const int ext = static_cast<const TEnhMetaHeaderObj&>(r).Extension();
      // The pixel format fields lie beyond the basic header, at 88 and 96, so they are read just
      // for headers that report one of these extensions.
      if (ext == 1 || ext == 2) {
        text += Sep() + QStringLiteral("cbPixelFormat: %1").arg(r.U32(88));
        text += Sep() + QStringLiteral("bOpenGL: %1").arg(r.U32(96));
      }
      break;
    }
    case TList::EoF: {
      const auto& eof = static_cast<const TEoFObj&>(r);
      // An entry takes 4 bytes, so a quarter of the record's size bounds the count, as for the
      // polygons above.
      const std::uint32_t n = std::min<std::uint32_t>(r.U32(8), r.Size() / 4);
      for (std::uint32_t i = 0; i < n; ++i) {
        const TPaletteEntry e = eof.GetPaletteEntry(i);
        // Packs the entry with red in the lowest byte, the form in which the other palette lists
        // print theirs. Red 1, green 2, blue 3 and flags 0 give 197121.
        text += Sep() + QStringLiteral("%1: %2").arg(i).arg(
                            std::uint32_t(e.peRed) | std::uint32_t(e.peGreen) << 8 |
                            std::uint32_t(e.peBlue) << 16 | std::uint32_t(e.peFlags) << 24);
      }
      // Printed after the entries, whose number decides where this field lies in the record; hence
      // the accessor and not a fixed offset in the table.
      text += Sep() + QStringLiteral("nSizeLast: %1").arg(eof.nSizeLast());
      break;
    }
  }
  return text;
}

}  // namespace rpt
