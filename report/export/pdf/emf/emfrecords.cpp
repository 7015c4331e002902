/*
 * Turns Enhanced Metafile records into typed objects whose fields are read against the record's
 * length. NewRecordObject picks a class by record type and its constructor takes the bytes from
 * the stream. The accessors then work out positions from counts and offsets stored in the record
 * and read through U8, U16, U32 and the string helpers, which hold the bounds checks. Bitmap
 * records pass their tail to the DIB decoder; alpha-blend records also read the raw pixels to undo
 * premultiplication. Stock objects skip the stream: their records are built in memory once and
 * copied by CreateRec.
 */
#include "report/export/pdf/emf/emfrecords.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/graphics/dib.h"
#include "platform/graphics/emf.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"

namespace rpt {

using namespace gfx::emf;

// ------------------------------------------------------------ base record --

TEnhMetaObj::TEnhMetaObj(rtl::TStream& stream, std::uint32_t size) : FSize(size) {
  // Avoids copying when the whole record is already in memory. The position must still move past
  // the record, as a read would do, or the next record would start at the wrong place.
  if (auto* memory = dynamic_cast<rtl::TMemoryStream*>(&stream)) {
    const rtl::Int64 at = memory->Position();
    if (at >= 0 && at <= memory->Size() && size <= memory->Size() - at) {
      FBuffer = memory->Data();
      FData = reinterpret_cast<const std::uint8_t*>(FBuffer.constData()) + at;
      memory->SetPosition(at + size);
      return;
    }
  }
  // Also reached by a memory stream with fewer than `size` bytes left, so that ReadBuffer raises
  // the error.
  FBuffer.resize(qsizetype(size));
  if (size) stream.ReadBuffer(FBuffer.data(), size);
  FData = reinterpret_cast<const std::uint8_t*>(FBuffer.constData());
}

// FData is initialised from FBuffer, so FBuffer has to stay declared before it in the class.
TEnhMetaObj::TEnhMetaObj(const std::uint8_t* data, std::uint32_t size)
    : FBuffer(reinterpret_cast<const char*>(data), qsizetype(size)),
      FData(reinterpret_cast<const std::uint8_t*>(FBuffer.constData())),
      FSize(size) {}

TEnhMetaObj::~TEnhMetaObj() = default;

std::unique_ptr<TEnhMetaObj> TEnhMetaObj::CreateRec(const std::uint8_t* emr) {
  // The length comes from the record's own header at byte 4, so the caller must supply that many
  // readable bytes, and at least 8 even if the field says less.
  const std::uint32_t size = std::max<std::uint32_t>(GetU32(emr + 4), 8);
  return std::unique_ptr<TEnhMetaObj>(new TEnhMetaObj(emr, size));
}

// Offsets are 64-bit so that sums built from 32-bit counts in the record do not wrap round to a
// position inside it.
std::uint32_t TEnhMetaObj::U32(std::uint64_t offset) const {
  return Has(offset, 4) ? GetU32(FData + offset) : 0;
}

std::uint16_t TEnhMetaObj::U16(std::uint64_t offset) const {
  return Has(offset, 2) ? GetU16(FData + offset) : 0;
}

float TEnhMetaObj::F32(std::uint64_t offset) const {
  return Has(offset, 4) ? GetF32(FData + offset) : 0.0f;
}

// Each coordinate is checked separately: in a 56-byte record, RectAt(48) keeps the first two
// values and gives 0 for the others.
gfx::TRect TEnhMetaObj::RectAt(std::uint64_t offset) const {
  return gfx::TRect{I32(offset), I32(offset + 4), I32(offset + 8), I32(offset + 12)};
}

QByteArray TEnhMetaObj::AnsiStringAt(std::uint64_t count, std::uint64_t offset) const {
  if (offset >= FSize) return QByteArray();
  count = std::min<std::uint64_t>(count, FSize - offset);
  return QByteArray(reinterpret_cast<const char*>(FData + offset), qsizetype(count));
}

String TEnhMetaObj::WideStringAt(std::uint64_t count, std::uint64_t offset) const {
  if (offset >= FSize) return String();
  // Counts whole UTF-16 units only: with 7 bytes left, at most 3 units are read and the odd byte
  // is dropped.
  count = std::min<std::uint64_t>(count, (FSize - offset) / 2);
  String s;
  s.resize(qsizetype(count));
  for (std::uint64_t i = 0; i < count; ++i) s[qsizetype(i)] = QChar(GetU16(FData + offset + 2 * i));
  return s;
}

// ---------------------------------------------------------------- header --

int TEnhMetaHeaderObj::Extension() const {
  // The description follows the header, so its offset tells where the header ends. Without a
  // description the record's size serves instead.
  const std::uint32_t a = U32(64) != 0 ? U32(64) : Size();
  if (a >= HeaderSizeExtension2) return 2;
  if (a >= HeaderSizeExtension1) return 1;
  if (a >= HeaderSizeBase) return 0;
  return -1;
}

QByteArray TEnhMetaHeaderObj::PixelFormatDescriptor() const {
  constexpr std::uint32_t descriptorSize = 40;
  return AnsiStringAt(std::min(U32(88), descriptorSize), U32(92));
}

TPaletteEntry TEoFObj::GetPaletteEntry(std::uint32_t index) const {
  // The index is not compared with the entry count at byte 8; only the record's end limits it.
  // With the palette at 16, entry 3 is read from byte 28.
  const std::uint64_t at = std::uint64_t(U32(12)) + 4ull * index;
  return TPaletteEntry{U8(at), U8(at + 1), U8(at + 2), U8(at + 3)};
}

// ----------------------------------------------------------- poly records --

namespace {

// Byte offset of point `point` of polygon `poly` in a poly-polygon record
// with `each`-byte points; past the record when the counts say so.
std::uint64_t PolyPointOffset(const TEnhMetaObj& r, std::uint32_t poly, std::uint32_t point,
                              std::uint64_t each) {
  const std::uint64_t polys = r.U32(24);
  // Returning the record's size makes the caller's reads give 0. The second test also bounds the
  // loop below when the polygon count is absurd.
  if (poly >= polys || polys > r.Size()) return r.Size();
  std::uint64_t before = 0;
  for (std::uint32_t i = 0; i < poly; ++i) before += r.U32(32 + 4ull * i);
  // The counts start at byte 32 and the points of all polygons follow them in one run. With 2
  // polygons of 3 and 4 points, 4 bytes each, point 2 of polygon 1 lies at 32 + 8 + 4 × (3 + 2) =
  // 60.
  return 32 + 4 * polys + each * (before + point);
}

}  // namespace

TSmallPoint TEMRPolyPolygon16Obj::GetPolyPoint(std::uint32_t poly, std::uint32_t point) const {
  const std::uint64_t at = PolyPointOffset(*this, poly, point, 4);
  return TSmallPoint{std::int16_t(U16(at)), std::int16_t(U16(at + 2))};
}

gfx::TPoint TEMRPolyPolygonObj::GetPolyPoint(std::uint32_t poly, std::uint32_t point) const {
  return PointAt(PolyPointOffset(*this, poly, point, 8));
}

std::uint32_t TEMRExtSelectClipRgnObj::RegionCount() const {
  // The rectangles start at byte 48, after the region header. An 80-byte record has room for (80 -
  // 48) / 16 = 2, so a stated count of 5 gives 2. The size test keeps the unsigned subtraction
  // from wrapping.
  const std::uint64_t inRecord = Size() > 48 ? (Size() - 48) / 16 : 0;
  return std::uint32_t(std::min<std::uint64_t>(U32(24), inRecord));
}

// --------------------------------------------------------------- bitmaps --

std::unique_ptr<gfx::TBitmap> TEMRBitmap::GetBitmap() const {
  const std::uint32_t at = BmiOffset();
  // An offset below 8 would point into the record's type and size fields; 0 is how a record
  // without a source bitmap states it.
  if (at < 8 || at >= Size())
    throw rtl::EInvalidOperation(QStringLiteral("Metafile bitmap: the record holds no bitmap"));
  return gfx::PackedDibToBitmap(FP() + at, Size() - at, false);
}

void TEMRStretchDIBitsObj::FlipVertical(gfx::TBitmap& bitmap) {
  bitmap.FromImage(bitmap.Image().mirrored(false, true));
}

namespace {

// The record's 32-bit pixels unpremultiplied as the conversions describe:
// colour × 255 / alpha rounded, kept to its low 8 bits; alpha 0 gives black.
QImage Unpremultiplied(const TEMRAlphaBlendObj& r) {
  const std::uint32_t at = r.BmiOffset();
  const std::unique_ptr<gfx::TBitmap> plain = r.GetBitmap();  // checks sizes and layout
  const int w = plain->Width(), h = plain->Height();
  QImage out(w, h, QImage::Format_ARGB32);
  const std::int32_t rawHeight = r.I32(at + 8);
  // Only uncompressed 32-bit pixels (BI_RGB) are read raw with their alpha byte.
  const bool raw32 = r.U16(at + 14) == 32 && r.U32(at + 16) == 0;
  const std::uint64_t bits = std::uint64_t(at) + r.U32(at);
  for (int y = 0; y < h; ++y) {
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    // A negative DIB height means rows stored top-down; otherwise the bottom row comes first, so
    // with h = 3 output row 0 reads stored row 2. Rows of 32-bit pixels need no padding.
    const std::uint64_t row = bits + 4ull * w * std::uint64_t(rawHeight < 0 ? y : h - 1 - y);
    for (int x = 0; x < w; ++x) {
      if (!raw32) {
        // Other layouts take the decoded colour unscaled and become fully opaque.
        dst[x] = plain->Image().pixel(x, y) | 0xFF000000u;
        continue;
      }
      const std::uint64_t p = row + 4ull * x;
      const int a = r.U8(p + 3);
      const double f = a == 0 ? 0.0 : 255.0 / a;
      // With alpha 128, a stored 100 becomes 199. A stored 200, more than premultiplied colour
      // allows, gives 398, of which the low 8 bits are 142.
      const auto scaled = [&](int c) { return int(std::int64_t(std::nearbyint(c * f)) & 0xFF); };
      dst[x] = qRgba(scaled(r.U8(p + 2)), scaled(r.U8(p + 1)), scaled(r.U8(p)), a);
    }
  }
  return out;
}

}  // namespace

std::unique_ptr<gfx::TBitmap> TEMRAlphaBlendObj::GetBitmap24() const {
  auto b = std::make_unique<gfx::TBitmap>();
  // Dropping the alpha comes after the division, so translucent pixels keep their full colour
  // instead of being darkened.
  b->FromImage(Unpremultiplied(*this).convertToFormat(QImage::Format_RGB32));
  return b;
}

std::unique_ptr<gfx::TPngImage> TEMRAlphaBlendObj::GetPngObject() const {
  auto png = std::make_unique<gfx::TPngImage>();
  png->FromImage(Unpremultiplied(*this));
  return png;
}

// ------------------------------------------------------------------ text --

namespace {

// `nChars` advances from `offDx`, 8 bytes apart when each has a vertical
// one too; the vertical ones start 4 bytes in, from a 4-byte boundary.
std::vector<std::uint32_t> Advances(const TEnhMetaObj& r, bool vertical) {
  const bool pdy = (r.U32(52) & ETO_PDY) != 0;
  if (vertical && !pdy) return {};
  const std::uint64_t n = r.U32(44), offDx = r.U32(72);
  const std::uint64_t step = pdy ? 8 : 4;
  const std::uint64_t start = vertical ? (offDx & ~std::uint64_t(3)) + 4 : offDx;
  std::vector<std::uint32_t> out;
  // Guards the unsigned subtraction in the next step.
  if (start > r.Size()) return out;
  // Counts entries whose 4 bytes fit, even if the other half of the last pair is cut off: with
  // step 8 and 20 bytes left, (20 + 4) / 8 = 3, at 0, 8 and 16. The list can therefore be shorter
  // than the text.
  const std::uint64_t fit = (r.Size() - start + step - 4) / step;
  out.reserve(std::size_t(std::min(n, fit)));
  for (std::uint64_t i = 0; i < n && i < fit; ++i) out.push_back(r.U32(start + step * i));
  return out;
}

// Advances are stored unsigned but taken as signed here, and negative ones are left out: 10, -3, 5
// add up to 15.
std::int64_t SumOfAdvances(const std::vector<std::uint32_t>& dx) {
  std::int64_t sum = 0;
  for (std::uint32_t d : dx)
    if (std::int32_t(d) >= 0) sum += std::int32_t(d);
  return sum;
}

}  // namespace

String TEMRExtTextOutWObj::OutputString(const String& fontName, bool isRTL) const {
  String s = WideStringAt(U32(44), U32(48));
  // With this option the 16-bit units are glyph indices of the font, so they must be translated
  // before the text is reversed.
  if (!s.isEmpty() && IsOption(ETO_GLYPH_INDEX)) {
    std::vector<std::uint16_t> glyphs;
    glyphs.reserve(std::size_t(s.size()));
    for (QChar c : s) glyphs.push_back(c.unicode());
    s = gfx::GlyphsToCharacters(fontName, glyphs);
  }
  if (isRTL) std::reverse(s.begin(), s.end());
  return s;
}

std::vector<std::uint32_t> TEMRExtTextOutWObj::OutputDx() const { return Advances(*this, false); }
std::vector<std::uint32_t> TEMRExtTextOutWObj::OutputDy() const { return Advances(*this, true); }
std::int64_t TEMRExtTextOutWObj::TextLength() const { return SumOfAdvances(OutputDx()); }
std::vector<std::uint32_t> TEMRExtTextOutAObj::OutputDx() const { return Advances(*this, false); }
std::vector<std::uint32_t> TEMRExtTextOutAObj::OutputDy() const { return Advances(*this, true); }
std::int64_t TEMRExtTextOutAObj::TextLength() const { return SumOfAdvances(OutputDx()); }

String TEMRPolyTextOutWObj::GetOutputString(std::uint32_t index) const {
  if (index >= U32(36)) return String();
  // Entries of 40 bytes start at byte 40, each with its length at 8 and its text offset, counted
  // from the record's start, at 12. Entry 2 begins at 120 and is read at 128 and 132.
  const std::uint64_t part = 40 + 40ull * index;
  return WideStringAt(U32(part + 8), U32(part + 12));
}

QByteArray TEMRPolyTextOutAObj::GetOutputString(std::uint32_t index) const {
  if (index >= U32(36)) return QByteArray();
  const std::uint64_t part = 40 + 40ull * index;
  return AnsiStringAt(U32(part + 8), U32(part + 12));
}

// ------------------------------------------------------- record classes --

std::unique_ptr<TEnhMetaObj> NewRecordObject(std::uint32_t type, rtl::TStream& stream,
                                             std::uint32_t size) {
  // `type` alone decides the class and is not compared with the type in the bytes read. The stream
  // must stand at the record's first byte.
  switch (type) {
#define KORVI_CASE(Type, Class) \
  case Type:                    \
    return std::make_unique<Class>(stream, size);
    KORVI_CASE(EMR_HEADER, TEnhMetaHeaderObj)
    KORVI_CASE(EMR_EOF, TEoFObj)
    KORVI_CASE(EMR_POLYPOLYGON16, TEMRPolyPolygon16Obj)
    KORVI_CASE(EMR_POLYPOLYLINE16, TEMRPolyPolyline16Obj)
    KORVI_CASE(EMR_POLYPOLYGON, TEMRPolyPolygonObj)
    KORVI_CASE(EMR_POLYPOLYLINE, TEMRPolyPolylineObj)
    KORVI_CASE(EMR_EXTSELECTCLIPRGN, TEMRExtSelectClipRgnObj)
    KORVI_CASE(EMR_BITBLT, TEMRBitBltObj)
    KORVI_CASE(EMR_STRETCHBLT, TEMRStretchBltObj)
    KORVI_CASE(EMR_STRETCHDIBITS, TEMRStretchDIBitsObj)
    KORVI_CASE(EMR_MASKBLT, TEMRMaskBltObj)
    KORVI_CASE(EMR_PLGBLT, TEMRPLGBltObj)
    KORVI_CASE(EMR_SETDIBITSTODEVICE, TEMRSetDIBitsToDeviceObj)
    KORVI_CASE(EMR_ALPHABLEND, TEMRAlphaBlendObj)
    KORVI_CASE(EMR_TRANSPARENTBLT, TEMRTransparentBltObj)
    KORVI_CASE(EMR_CREATEMONOBRUSH, TEMRCreateMonoBrushObj)
    KORVI_CASE(EMR_EXTCREATEPEN, TEMRExtCreatePenObj)
    KORVI_CASE(EMR_CREATEDIBPATTERNBRUSHPT, TEMRCreateDIBPatternBrushPtObj)
    KORVI_CASE(EMR_EXTTEXTOUTW, TEMRExtTextOutWObj)
    KORVI_CASE(EMR_EXTTEXTOUTA, TEMRExtTextOutAObj)
    KORVI_CASE(EMR_POLYTEXTOUTW, TEMRPolyTextOutWObj)
    KORVI_CASE(EMR_POLYTEXTOUTA, TEMRPolyTextOutAObj)
    KORVI_CASE(EMR_POLYDRAW, TEMRPolyDrawObj)
    KORVI_CASE(EMR_POLYDRAW16, TEMRPolyDraw16Obj)
    KORVI_CASE(EMR_SMALLTEXTOUT, TEMRSmallTextOutObj)
#undef KORVI_CASE
    default:
      // Types without a class of their own are kept as plain records, read by offset.
      return std::unique_ptr<TEnhMetaObj>(new TEnhMetaObj(stream, size));
  }
}

// --------------------------------------------------------- stock objects --

namespace {

using TStockTable = std::array<std::unique_ptr<TEnhMetaObj>, 20>;

// `size` must cover everything `fill` writes. The size field has to be set before CreateRec, which
// reads it to know how much to copy; the local buffer can then go.
std::unique_ptr<TEnhMetaObj> StockRecord(int n, std::uint32_t type, std::size_t size,
                                         void (*fill)(std::uint8_t*, int)) {
  std::vector<std::uint8_t> b(size, 0);
  PutU32(b.data(), type);
  PutU32(b.data() + 4, std::uint32_t(size));
  PutU32(b.data() + 8, ENHMETA_STOCK_OBJECT + std::uint32_t(n));
  fill(b.data(), n);
  return TEnhMetaObj::CreateRec(b.data());
}

TStockTable MakeStockTable() {
  TStockTable t;
  const auto brush = [](std::uint8_t* b, int n) {
    static constexpr std::uint32_t colours[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0};
    PutU32(b + 12, n == 5 ? BS_NULL : BS_SOLID);
    // Numbers 0 to 4 run from white to black. Being greys, they read the same in either byte
    // order.
    PutU32(b + 16, n < 5 ? colours[n] : n == 18 ? 0xFFFFFF : 0);
  };
  const auto pen = [](std::uint8_t* b, int n) {
    PutU32(b + 12, n == 8 ? PS_NULL : PS_SOLID);
    PutU32(b + 16, 1);
    PutU32(b + 20, 1);
    PutU32(b + 24, n == 6 ? 0xFFFFFF : 0);
  };
  const auto font = [](std::uint8_t* b, int n) {
    const char* face = n == 10              ? "Terminal"
                       : n == 11            ? "Courier"
                       : n == 12 || n == 17 ? "Serif"
                       : n == 16            ? "Fixedsys"
                                            : "System";
    PutU32(b + 12, 12);
    PutU32(b + 28, 400);
    b[35] = n == 10 ? 255 : n == 11 || n == 12 ? 0 : 1;
    // The terminating zero is not copied; the zero-filled buffer supplies it.
    for (int i = 0; face[i]; ++i) PutU16(b + 40 + 2 * i, std::uint16_t(face[i]));
  };
  // Numbers missing from these three lists, 9 and 15, stay null in the table.
  for (int n : {0, 1, 2, 3, 4, 5, 18})
    t[std::size_t(n)] = StockRecord(n, EMR_CREATEBRUSHINDIRECT, 24, brush);
  for (int n : {6, 7, 8, 19}) t[std::size_t(n)] = StockRecord(n, EMR_CREATEPEN, 28, pen);
  for (int n : {11, 10, 12, 13, 14, 16, 17})
    t[std::size_t(n)] = StockRecord(n, EMR_EXTCREATEFONTINDIRECTW, FontRecordSize, font);
  return t;
}

}  // namespace

const TEnhMetaObj* StockObject(int n) {
  // Built on the first call and kept until the program ends. The table owns the records, so
  // callers must not delete them. `n` is the bare number, without the stock flag.
  static const TStockTable table = MakeStockTable();
  return n >= 0 && n < int(table.size()) ? table[std::size_t(n)].get() : nullptr;
}

}  // namespace rpt
