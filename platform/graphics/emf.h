// The enhanced-metafile format: record numbers, the fixed numbers of its
// fields, little-endian field access and a record walker that checks every
// record's length against the data before anything reads it.
//
// A metafile is a chain of records, each starting with its type and its size
// in bytes (a multiple of 4, header included); the first record is the header,
// the last the end-of-file record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/rtl/ustring.h"

namespace gfx::emf {

using rtl::String;

// Record types.
enum : std::uint32_t {
  EMR_HEADER = 1,
  EMR_POLYBEZIER = 2,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6,
  EMR_POLYPOLYLINE = 7,
  EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETVIEWPORTORGEX = 12,
  EMR_SETBRUSHORGEX = 13,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETMAPPERFLAGS = 16,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20,
  EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22,
  EMR_SETCOLORADJUSTMENT = 23,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_OFFSETCLIPRGN = 26,
  EMR_MOVETOEX = 27,
  EMR_SETMETARGN = 28,
  EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SCALEVIEWPORTEXTEX = 31,
  EMR_SCALEWINDOWEXTEX = 32,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35,
  EMR_MODIFYWORLDTRANSFORM = 36,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ANGLEARC = 41,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_CHORD = 46,
  EMR_PIE = 47,
  EMR_SELECTPALETTE = 48,
  EMR_CREATEPALETTE = 49,
  EMR_SETPALETTEENTRIES = 50,
  EMR_RESIZEPALETTE = 51,
  EMR_REALIZEPALETTE = 52,
  EMR_EXTFLOODFILL = 53,
  EMR_LINETO = 54,
  EMR_ARCTO = 55,
  EMR_POLYDRAW = 56,
  EMR_SETARCDIRECTION = 57,
  EMR_SETMITERLIMIT = 58,
  EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60,
  EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62,
  EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64,
  EMR_FLATTENPATH = 65,
  EMR_WIDENPATH = 66,
  EMR_SELECTCLIPPATH = 67,
  EMR_ABORTPATH = 68,
  EMR_RESERVED_69 = 69,
  EMR_GDICOMMENT = 70,
  EMR_FILLRGN = 71,
  EMR_FRAMERGN = 72,
  EMR_INVERTRGN = 73,
  EMR_PAINTRGN = 74,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_STRETCHBLT = 77,
  EMR_MASKBLT = 78,
  EMR_PLGBLT = 79,
  EMR_SETDIBITSTODEVICE = 80,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_POLYBEZIERTO16 = 88,
  EMR_POLYLINETO16 = 89,
  EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91,
  EMR_POLYDRAW16 = 92,
  EMR_CREATEMONOBRUSH = 93,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
  EMR_EXTCREATEPEN = 95,
  EMR_POLYTEXTOUTA = 96,
  EMR_POLYTEXTOUTW = 97,
  EMR_SETICMMODE = 98,
  EMR_CREATECOLORSPACE = 99,
  EMR_SETCOLORSPACE = 100,
  EMR_DELETECOLORSPACE = 101,
  EMR_GLSRECORD = 102,
  EMR_GLSBOUNDEDRECORD = 103,
  EMR_PIXELFORMAT = 104,
  EMR_DRAWESCAPE = 105,
  EMR_EXTESCAPE = 106,
  EMR_STARTDOC = 107,
  EMR_SMALLTEXTOUT = 108,
  EMR_FORCEUFIMAPPING = 109,
  EMR_NAMEDESCAPE = 110,
  EMR_COLORCORRECTPALETTE = 111,
  EMR_SETICMPROFILEA = 112,
  EMR_SETICMPROFILEW = 113,
  EMR_ALPHABLEND = 114,
  EMR_SETLAYOUT = 115,
  EMR_TRANSPARENTBLT = 116,
  EMR_TRANSPARENTDIB = 117,
  EMR_GRADIENTFILL = 118,
  EMR_SETLINKEDUFIS = 119,
  EMR_SETTEXTJUSTIFICATION = 120,
  EMR_COLORMATCHTOTARGETW = 121,
  EMR_CREATECOLORSPACEW = 122,
  EMR_LAST = 122
};

constexpr std::uint32_t ENHMETA_SIGNATURE = 0x464D4520;  // " EMF"
constexpr std::uint32_t ENHMETA_VERSION = 0x10000;
constexpr std::uint32_t ENHMETA_STOCK_OBJECT = 0x80000000;
// Header sizes: the base header, with pixel format fields, with micrometres.
constexpr std::uint32_t HeaderSizeBase = 88;
constexpr std::uint32_t HeaderSizeExtension1 = 100;
constexpr std::uint32_t HeaderSizeExtension2 = 108;

// Mapping modes.
enum : std::uint32_t {
  MM_TEXT = 1,
  MM_LOMETRIC = 2,
  MM_HIMETRIC = 3,
  MM_LOENGLISH = 4,
  MM_HIENGLISH = 5,
  MM_TWIPS = 6,
  MM_ISOTROPIC = 7,
  MM_ANISOTROPIC = 8
};
// Background modes.
enum : std::uint32_t { TRANSPARENT = 1, OPAQUE = 2 };
// Region combination modes.
enum : std::uint32_t { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
// World transform modification modes.
enum : std::uint32_t { MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3, MWT_SET = 4 };
// Pen styles (low nibble), end caps, joins and type.
enum : std::uint32_t {
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_DOT = 2,
  PS_DASHDOT = 3,
  PS_DASHDOTDOT = 4,
  PS_NULL = 5,
  PS_INSIDEFRAME = 6,
  PS_STYLE_MASK = 0xF,
  PS_ENDCAP_FLAT = 0x200,
  PS_JOIN_MITER = 0x2000,
  PS_GEOMETRIC = 0x10000
};
// Brush styles and hatches.
enum : std::uint32_t { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2 };
enum : std::uint32_t {
  HS_HORIZONTAL = 0,
  HS_VERTICAL = 1,
  HS_FDIAGONAL = 2,
  HS_BDIAGONAL = 3,
  HS_CROSS = 4,
  HS_DIAGCROSS = 5
};
// Text alignment flags.
enum : std::uint32_t {
  TA_UPDATECP = 1,
  TA_RIGHT = 2,
  TA_CENTER = 6,
  TA_BOTTOM = 8,
  TA_BASELINE = 24
};
// Text output options beyond the canvas's own (ETO_OPAQUE, ETO_CLIPPED,
// ETO_RTLREADING in canvas.h).
enum : std::uint32_t { ETO_GLYPH_INDEX = 0x10, ETO_PDY = 0x2000 };
// Raster operations used by the block transfers.
constexpr std::uint32_t SRCCOPY = 0x00CC0020;
constexpr std::uint32_t PATCOPY = 0x00F00021;
// Line raster operations.
constexpr std::uint32_t R2_COPYPEN = 13;
constexpr std::uint32_t GM_COMPATIBLE = 1;
constexpr std::uint32_t DIB_RGB_COLORS = 0;
// Fixed size of a LOGFONTW and of the panose form of the font record.
constexpr std::size_t LogFontSize = 92;
constexpr std::size_t FontRecordSize = 332;
constexpr int LfFaceSize = 32;

// Little-endian reads and writes at a byte pointer.
inline std::uint32_t GetU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
inline std::int32_t GetI32(const std::uint8_t* p) { return std::int32_t(GetU32(p)); }
inline std::uint16_t GetU16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::int16_t GetI16(const std::uint8_t* p) { return std::int16_t(GetU16(p)); }
inline float GetF32(const std::uint8_t* p) {
  const std::uint32_t bits = GetU32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
inline void PutU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}
inline void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}
inline void PutF32(std::uint8_t* p, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof f);
  PutU32(p, bits);
}

// One record of a metafile in memory: where it starts and its bytes.
// `Field*` reads return 0 for fields that lie beyond the record's end, so
// a short record never makes a reader step outside its bytes.
struct TEmfRecord {
  std::uint32_t Type = 0;
  std::uint32_t Size = 0;
  std::size_t Offset = 0;  // from the start of the metafile
  const std::uint8_t* Data = nullptr;

  bool Has(std::size_t offset, std::size_t bytes) const {
    return offset <= Size && bytes <= Size - offset;
  }
  std::uint32_t U32(std::size_t offset) const { return Has(offset, 4) ? GetU32(Data + offset) : 0; }
  std::int32_t I32(std::size_t offset) const { return std::int32_t(U32(offset)); }
  std::int16_t I16(std::size_t offset) const { return Has(offset, 2) ? GetI16(Data + offset) : 0; }
  float F32(std::size_t offset) const { return Has(offset, 4) ? GetF32(Data + offset) : 0.0f; }
};

// Walks the records of a metafile held in memory. Each record's size is
// checked before the record is handed out: at least 8 bytes, a multiple of 4
// and within the data. Walking ends after the end-of-file record, at the end
// of the data, or at the first damaged record (then `Error` says why and
// where).
class TEmfReader {
 public:
  TEmfReader(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

  bool Next(TEmfRecord& record);
  bool Failed() const { return !FError.isEmpty(); }
  const String& Error() const { return FError; }
  bool AtEnd() const { return FDone; }

 private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
  bool FDone = false;
  String FError;
};

// Checks that `data` is an enhanced metafile that can be walked to its end:
// a header record with the signature, and every record's size within the data.
// Returns an empty text when it is, else what is wrong and at which byte.
String CheckEnhMetafile(const std::uint8_t* data, std::size_t size);

}  // namespace gfx::emf
