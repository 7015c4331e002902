/*
 * Turns a stream of records into kept record objects plus a running drawing state that descendants
 * read while they draw. PlayMetaFile loops over PlayRecord, which finds the next record, checks
 * its size and dispatches to a virtual handler; the base handlers go through PlayBase, which
 * stores the record, applies it to the device context and then describes it. The context holds raw
 * pointers to stored records, so the record list must outlive any use of them. Saving pushes the
 * context onto a stack and continues on a copy. The LogToDev functions use whatever state is
 * current, so their results depend on when they are called.
 */
#include "report/export/pdf/emf/emfplayer.h"

#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/graphics/emf.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"

namespace rpt {

using namespace gfx::emf;

namespace {

// Lies above 0xFFFFFF, so it cannot be mistaken for a 24-bit colour; BrushColor returns it for a
// null brush.
constexpr std::uint32_t NoColor = 0x1FFFFFFF;

// Rounds halves to even, as the report library's Round does.
std::int64_t RoundEven(long double v) {
  // The clamp comes first because converting an out-of-range floating value to an integer is
  // undefined. Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return std::int64_t(std::nearbyint(std::clamp<long double>(v, -9.0e18L, 9.0e18L)));
}

// Region coordinates are kept within a range whose sums and differences
// stay within an int.
constexpr int RegionLimit = 1 << 28;

int InRegionRange(std::int64_t v) {
  return int(std::clamp<std::int64_t>(v, -RegionLimit, RegionLimit));
}

// QRect takes a width and a height, so the right and bottom edges are exclusive: Left 10 and Right
// 30 give a width of 20, covering 10 to 29. Clamping the edges before subtracting keeps the width
// within an int.
QRect ToQRect(const gfx::TRect& r) {
  const int left = InRegionRange(r.Left), top = InRegionRange(r.Top);
  return QRect(left, top, InRegionRange(r.Right) - left, InRegionRange(r.Bottom) - top);
}

}  // namespace

// Points are row vectors, so the translation of `a` is itself transformed by `b` before the
// translation of `b` is added. The product is not commutative; swapping the arguments changes the
// result.
TXForm MultiplyXForm(const TXForm& a, const TXForm& b) {
  return TXForm{a.eM11 * b.eM11 + a.eM12 * b.eM21,       a.eM11 * b.eM12 + a.eM12 * b.eM22,
                a.eM21 * b.eM11 + a.eM22 * b.eM21,       a.eM21 * b.eM12 + a.eM22 * b.eM22,
                a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx, a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy};
}

// -------------------------------------------------------- device context --

TDeviceContext::~TDeviceContext() = default;

void TDeviceContext::CopyFrom(const TDeviceContext& dc) { FData = dc.FData; }

void TDeviceContext::Init() { FData = TDeviceContextData{}; }

// The six deviations from identity are summed, so several tiny ones can together reach the limit:
// 0.0004 in eM11 and 0.0005 in eDx still count as default, 0.0006 in each does not.
bool TDeviceContext::IsXFormDefault() const {
  const TXForm& x = FData.XForm;
  const double d = std::fabs(x.eM11 - 1) + std::fabs(x.eM12) + std::fabs(x.eM21) +
                   std::fabs(x.eM22 - 1) + std::fabs(x.eDx) + std::fabs(x.eDy);
  return d < 0.001;
}

void TDeviceContext::SelectObject(std::uint32_t index, const TEnhMetaObjArray& created) {
  // Stock objects are numbered from ENHMETA_STOCK_OBJECT upwards and are not looked up in
  // `created`, so they can be selected even while the table is empty.
  if (index >= ENHMETA_STOCK_OBJECT && index <= ENHMETA_STOCK_OBJECT + 19) {
    const int n = int(index - ENHMETA_STOCK_OBJECT);
    const TEnhMetaObj* stock = StockObject(n);
    // The number alone decides which slot is filled. The groups do not overlap, and 9 belongs to
    // none of them, so selecting it changes nothing.
    if (n == 6 || n == 7 || n == 8 || n == 19) FData.Pen = stock;
    if ((n >= 0 && n <= 5) || n == 18) FData.Brush = stock;
    if ((n >= 10 && n <= 14) || n == 16 || n == 17) FData.Font = stock;
    if (n == 15) FData.Palette = stock;
    return;
  }
  // An index outside the table or an entry not yet created leaves the current selection as it was.
  if (index >= created.size() || !created[index]) return;
  const TEnhMetaObj* r = created[index];
  // The index says nothing about the kind of object, so the type of the creating record picks the
  // slot to replace.
  switch (r->iType()) {
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN:
      FData.Pen = r;
      break;
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
      FData.Brush = r;
      break;
    case EMR_EXTCREATEFONTINDIRECTW:
      FData.Font = r;
      break;
    case EMR_CREATEPALETTE:
      FData.Palette = r;
      break;
    case EMR_CREATECOLORSPACE:
    case EMR_CREATECOLORSPACEW:
      FData.ColorSpace = r;
      break;
    default:
      break;
  }
}

// Works on this context only. Saved contexts keep their references, which stay valid because the
// player does not remove records from its list.
void TDeviceContext::Unselect(std::uint32_t index) {
  for (const TEnhMetaObj** ref :
       {&FData.Pen, &FData.Brush, &FData.Font, &FData.Palette, &FData.ColorSpace}) {
    if (*ref && (*ref)->U32(8) == index) {
      *ref = nullptr;
      return;
    }
  }
}

// Without a brush, or with a pattern brush, the result is 0, which equals BS_SOLID; callers that
// must tell these apart have to look at the brush record itself.
std::uint32_t TDeviceContext::BrushStyle() const {
  const TEnhMetaObj* b = FData.Brush;
  return b && b->iType() == EMR_CREATEBRUSHINDIRECT ? b->U32(12) : 0;
}

std::uint32_t TDeviceContext::BrushHatch() const {
  const TEnhMetaObj* b = FData.Brush;
  return b && b->iType() == EMR_CREATEBRUSHINDIRECT ? b->U32(20) : 0;
}

std::uint32_t TDeviceContext::BrushColor() const {
  const TEnhMetaObj* b = FData.Brush;
  // No brush and pattern brushes read as white; only an indirect brush of style BS_NULL yields
  // NoColor.
  if (!b || b->iType() != EMR_CREATEBRUSHINDIRECT) return 0xFFFFFF;
  if (b->U32(12) == BS_NULL) return NoColor;
  return b->U32(16);
}

std::uint32_t TDeviceContext::LogPenStyle() const {
  const TEnhMetaObj* p = FData.Pen;
  // The default splits through the header's masks into a flat end cap (0x200), a mitred join
  // (0x2000) and line style 0, solid.
  if (!p) return 0x2200;
  // The two pen records have different layouts: the simple one holds its style at byte 12, the
  // extended one at byte 28, after its bitmap offsets and sizes. PenWidth and PenColor branch for
  // the same reason.
  return p->iType() == EMR_CREATEPEN ? p->U32(12) : p->U32(28);
}

Extended TDeviceContext::PenWidth() const {
  const TEnhMetaObj* p = FData.Pen;
  if (!p) return 1;
  return p->iType() == EMR_CREATEPEN ? p->I32(16) : p->U32(32);
}

std::uint32_t TDeviceContext::PenColor() const {
  const TEnhMetaObj* p = FData.Pen;
  if (!p) return 0;
  return p->iType() == EMR_CREATEPEN ? p->U32(24) : p->U32(40);
}

Extended TDeviceContext::MiterLimit() const {
  float f;
  // Copying the bytes reinterprets the bits without breaking the aliasing rules, which a pointer
  // cast would do.
  std::memcpy(&f, &FData.MiterLimitBits, sizeof f);
  if (f >= 1) return f;
  return Extended(std::int32_t(FData.MiterLimitBits));
}

String TDeviceContext::FontFamily() const {
  const TEnhMetaObj* f = FData.Font;
  if (!f) return QStringLiteral("Serif");
  String name;
  // The face name is a fixed array of UTF-16 units that need not end in a zero, so the loop is
  // bounded by the array size as well as by the terminator.
  for (int i = 0; i < LfFaceSize; ++i) {
    const std::uint16_t c = f->U16(40 + 2ull * i);
    if (!c) break;
    name += QChar(c);
  }
  return name;
}

int TDeviceContext::FontSize() const {
  // The sign only selects cell or em height, so it is dropped here. llabs works on 64 bits: the
  // lowest 32-bit value becomes 2147483648 and is then capped, where a 32-bit absolute value would
  // overflow.
  return FData.Font ? int(std::min<std::int64_t>(std::llabs(FData.Font->I32(12)), INT32_MAX)) : 12;
}

bool TDeviceContext::FontCellHeight() const { return FData.Font && FData.Font->I32(12) > 0; }

int TDeviceContext::FontWeight() const {
  return FData.Font ? int(std::min<std::int64_t>(std::llabs(FData.Font->I32(28)), INT32_MAX)) : 400;
}

bool TDeviceContext::FontItalic() const { return FData.Font && FData.Font->U8(32) == 1; }
bool TDeviceContext::FontUnderline() const { return FData.Font && FData.Font->U8(33) == 1; }
bool TDeviceContext::FontStrikeOut() const { return FData.Font && FData.Font->U8(34) == 1; }
std::uint8_t TDeviceContext::FontCharSet() const { return FData.Font ? FData.Font->U8(35) : 1; }
// Reads the font's lfEscapement field, an angle in tenths of a degree.
int TDeviceContext::FontOrientation() const { return FData.Font ? FData.Font->I32(20) : 0; }

Extended TDeviceContext::FontRadian() const {
  // Tenths of a degree become radians: 900 gives 90 degrees, hence pi/2.
  return FontOrientation() / 10.0L * std::numbers::pi_v<long double> / 180;
}

TrptHAlign TDeviceContext::HAlign() const {
  const std::uint32_t a = FData.TextAlignmentMode;
  // Centre (6) includes the bit for right (2), so both bits must be tested first; testing bit 2
  // alone would report centred text as right-aligned.
  if ((a & 6) == 6) return haCenter;
  return a & 2 ? haRight : haLeft;
}

TrptVAlign TDeviceContext::VAlign() const {
  const std::uint32_t a = FData.TextAlignmentMode;
  // Baseline alignment (0x18) includes the bottom bit (8), so it is tested first. It is reported
  // as vaCenter, which callers must read as baseline here.
  if ((a & 0x18) == 0x18) return vaCenter;
  return a & 8 ? vaBottom : vaTop;
}

// ----------------------------------------------------------------- player --

TEMFAbstractExport::TEMFAbstractExport(rtl::TStream* inStream, rtl::TStream* outStream)
    : FInStream(inStream), FOutStream(outStream), FDC(std::make_unique<TDeviceContext>()) {
  // The base constructor makes a plain context, since a virtual call here would not reach a
  // descendant's CreateDeviceContext.
  FDC->Init();
}

TEMFAbstractExport::~TEMFAbstractExport() = default;

void TEMFAbstractExport::SetParsing(const String& value) {
  // With comments off the assignment is ignored and the previous text stays in place; it is not
  // cleared.
  if (FShowComments) FParsing = value;
}

void TEMFAbstractExport::ResetDeviceContext() {
  // The old context is destroyed here, so references obtained earlier from DC() or Data() must not
  // be used afterwards.
  FDC = CreateDeviceContext();
  FDC->Init();
}

const std::uint8_t* TEMFAbstractExport::LastRecordData() const {
  // PlayUnknown adds no record object, so during an unknown record this still points at the last
  // known one.
  return FEMRList.empty() ? nullptr : FEMRList.back()->FP();
}

void TEMFAbstractExport::Comment(const String&) {}

std::unique_ptr<TDeviceContext> TEMFAbstractExport::CreateDeviceContext() {
  return std::make_unique<TDeviceContext>();
}

std::unique_ptr<gfx::TFont> TEMFAbstractExport::CreateCurrentFont() {
  auto f = std::make_unique<gfx::TFont>();
  f->SetName(FDC->FontFamily());
  f->SetCharset(FDC->FontCharSet());
  f->SetColor(gfx::TColor(FDC->Data().TextColor));
  gfx::TFontStyles style;
  // The threshold falls between the usual weights 500 (medium) and 600 (semi-bold): 500 stays
  // regular, 600 becomes bold.
  if (FDC->FontWeight() > 550) style.Include(gfx::fsBold);
  if (FDC->FontItalic()) style.Include(gfx::fsItalic);
  if (FDC->FontUnderline()) style.Include(gfx::fsUnderline);
  if (FDC->FontStrikeOut()) style.Include(gfx::fsStrikeOut);
  f->SetStyle(style);
  return f;
}

void TEMFAbstractExport::BeforePlay() {}
void TEMFAbstractExport::AfterPlay() {}

// Generates the base handlers from the record table. A descendant's override should call its base
// handler: that is what reads the record from the stream and updates the state. PlayRecord does
// not skip the record itself, so a handler that reads nothing would meet the same record again on
// the next pass.
#define KORVI_EMF_HANDLER(Name, Type, Label) \
  void TEMFAbstractExport::Play##Name() { PlayBase(Type); }
KORVI_EMF_RECORDS(KORVI_EMF_HANDLER)
#undef KORVI_EMF_HANDLER

void TEMFAbstractExport::PlayMetaFile() {
  // FLastRecord is not reset here, so a second call after the end-of-file record runs only the two
  // hooks.
  BeforePlay();
  while (FLastRecord.iType != EMR_EOF && FInStream->Position() < FInStream->Size()) PlayRecord();
  // Not reached when a record raises an exception, so a descendant cannot rely on AfterPlay for
  // cleanup.
  AfterPlay();
}

void TEMFAbstractExport::PlayRecord() {
  // During a handler PositionCurrent is where the record starts drawing and PositionNext where it
  // ends. After a move to (10,10), a line to (50,10) sees current (10,10), and ApplyRecord sets
  // next to (50,10).
  FDC->Data().PositionCurrent = FDC->Data().PositionNext;
  // Records start on multiples of 4 counted from the start of the stream: 101 moves up to 104,
  // while 100 stays.
  const rtl::Int64 aligned = (FInStream->Position() + 3) & ~rtl::Int64(3);
  // Can be negative when alignment passes the end: size 101 at position 101 aligns to 104 and
  // leaves -3. The test below covers that too.
  const rtl::Int64 left = FInStream->Size() - aligned;
  if (left < 8) {
    // Padding at the end of the input: nothing more to play.
    FInStream->SetPosition(FInStream->Size());
    return;
  }
  FInStream->SetPosition(aligned);
  std::uint8_t head[8];
  FInStream->ReadBuffer(head, 8);
  // The header was only peeked at; handlers expect the stream at the record's first byte because
  // they read all nSize bytes.
  FInStream->SetPosition(aligned);
  FLastRecord = TEmrHeader{GetU32(head), GetU32(head + 4)};
  // Checked before dispatch because handlers allocate and read nSize bytes; the limit ties that
  // allocation to the input that really exists. A size below 8 could not even hold the header.
  if (FLastRecord.nSize < 8 || FLastRecord.nSize > left)
    throw rtl::EReadError(
        QStringLiteral("Metafile record at byte %1 has a bad size (%2 bytes, %3 left)")
            .arg(aligned)
            .arg(FLastRecord.nSize)
            .arg(left));
  switch (FLastRecord.iType) {
#define KORVI_EMF_CASE(Name, Type, Label) \
  case Type:                              \
    Play##Name();                         \
    return;
    KORVI_EMF_RECORDS(KORVI_EMF_CASE)
#undef KORVI_EMF_CASE
    default:
      PlayUnknown();
  }
}

void TEMFAbstractExport::PlayUnknown() {
  QByteArray bytes(qsizetype(FLastRecord.nSize), '\0');
  // The bytes are read even with comments off, since reading them is what moves the stream to the
  // next record.
  FInStream->ReadBuffer(bytes.data(), bytes.size());
  if (FShowComments) {
    String text = QStringLiteral("######################### Unknown\r\nType:%1 Size:%2 Data:")
                      .arg(FLastRecord.iType)
                      .arg(FLastRecord.nSize);
    for (char b : bytes) text += ByteToHex(std::uint8_t(b));
    SetParsing(text);
  }
  Comment(String());
}

void TEMFAbstractExport::PlayBase(std::uint32_t type) {
  // Stored before it is applied because ApplyRecord keeps pointers to it. The list holds
  // unique_ptrs, so its growth moves the pointers and not the records.
  FEMRList.push_back(NewRecordObject(type, *FInStream, FLastRecord.nSize));
  const TEnhMetaObj& r = *FEMRList.back();
  ApplyRecord(r);
  // Runs after ApplyRecord, so the description sees the state as the record left it.
  if (FShowComments) SetParsing(Describe(r));
  Comment(String());
}

// Looks ahead to the end-of-file record, where the palette is stored, so that the colours are
// known before drawing starts. The stream must stand just behind the header record on entry: its
// start is found by subtracting the header's size.
void TEMFAbstractExport::ReadEofPalette(const TEnhMetaObj& header) {
  const rtl::Int64 resume = FInStream->Position();
  rtl::Int64 pos = resume - header.Size();
  const rtl::Int64 size = FInStream->Size();
  while (true) {
    pos = (pos + 3) & ~rtl::Int64(3);
    if (size - pos < 8) throw rtl::EReadError(QStringLiteral("EMR_EoF not found"));
    std::uint8_t head[8];
    FInStream->SetPosition(pos);
    FInStream->ReadBuffer(head, 8);
    const std::uint32_t type = GetU32(head), recSize = GetU32(head + 4);
    // The lower bound also guarantees that each step moves forward; a size of 0 would loop
    // forever.
    if (recSize < 8 || recSize > size - pos)
      throw rtl::EReadError(QStringLiteral("EMR_EoF not found"));
    if (type == EMR_EOF) {
      FInStream->SetPosition(pos);
      // A temporary that does not join the record list; the entries are copied out as plain
      // numbers, and the normal play loop later reads this record again.
      const TEoFObj eof(*FInStream, recSize);
      const std::uint32_t n = header.U32(68);
      auto& palette = FDC->Data().EOFPalette;
      palette.clear();
      // Entries beyond the record read as zero; the count is bounded by the record.
      palette.reserve(std::min<std::size_t>(n, recSize / 4));
      for (std::uint32_t i = 0; i < n && i <= recSize / 4; ++i) {
        // Packed with red in the lowest byte: red 0x11, green 0x22, blue 0x33 and flags 0 give
        // 0x00332211.
        const TPaletteEntry e = eof.GetPaletteEntry(i);
        palette.push_back(std::uint32_t(e.peRed) | std::uint32_t(e.peGreen) << 8 |
                          std::uint32_t(e.peBlue) << 16 | std::uint32_t(e.peFlags) << 24);
      }
      // Back to the byte after the header, so that play continues with the second record.
      FInStream->SetPosition(resume);
      FLastRecord.iType = EMR_HEADER;
      return;
    }
    pos += recSize;
  }
}

void TEMFAbstractExport::ClipCombine(const QRegion& region, std::uint32_t mode) {
  auto& clip = FDC->Data().ClipRgn;
  // Without a clip there is nothing to combine with, so the region is taken as it is.
  if (!clip || mode == RGN_COPY) {
    clip = std::make_shared<QRegion>(region);
    return;
  }
  QRegion combined;
  switch (mode) {
    case RGN_AND:
      combined = *clip & region;
      break;
    case RGN_OR:
      combined = *clip | region;
      break;
    case RGN_XOR:
      combined = *clip ^ region;
      break;
    case RGN_DIFF:
      combined = *clip - region;
      break;
    default:
      // An unknown mode leaves the clip unchanged.
      return;
  }
  // A new region is allocated instead of changing the old one, because saved contexts may share
  // the old one and must keep it.
  clip = std::make_shared<QRegion>(combined);
}

void TEMFAbstractExport::ApplyRecord(const TEnhMetaObj& r) {
  // This reference belongs to the context current on entry. The save and restore cases replace
  // FDC, and restoring can destroy the old context, so `d` must not be used after they do.
  TDeviceContextData& d = FDC->Data();
  const auto create = [&](std::uint32_t index) {
    // Creation before the header, or with an index beyond the header's handle count, is ignored.
    // Reusing an index replaces its entry, while contexts that selected the former object keep
    // pointing at it.
    if (FHeaderSeen && index < FEMRLastCreated.size()) FEMRLastCreated[index] = &r;
  };
  switch (r.iType()) {
    case EMR_HEADER: {
      FHeaderSeen = true;
      // Sized by the header's handle count and emptied: a count of 3 admits indexes 0 to 2.
      FEMRLastCreated.assign(r.U16(56), nullptr);
      const std::int32_t devX = r.I32(72), devY = r.I32(76);
      const std::int32_t mmX = r.I32(80), mmY = r.I32(84);
      // The frame is in hundredths of a millimetre and is converted to device pixels. With 1920
      // pixels over 480 mm and a frame left of 1000, the result is 1920 / 480 * 1000 / 100 = 40. A
      // device size of zero millimetres gives 0 instead of a division by zero.
      d.rTopLeft.X = mmX ? Extended(devX) / mmX * r.I32(24) / 100 : 0;
      d.rTopLeft.Y = mmY ? Extended(devY) / mmY * r.I32(28) / 100 : 0;
      // A nonzero palette count makes the end-of-file record mandatory: the look-ahead throws if
      // it is absent.
      if (r.U32(68) != 0) ReadEofPalette(r);
      break;
    }
    case EMR_ABORTPATH:
    case EMR_ENDPATH:
      d.IsPathBracketOpened = false;
      break;
    case EMR_BEGINPATH:
      d.IsPathBracketOpened = true;
      break;
    case EMR_ARCTO:
      d.PositionNext = r.PointAt(32);
      break;
    case EMR_MOVETOEX:
    case EMR_LINETO:
      d.PositionNext = r.PointAt(8);
      break;
    case EMR_POLYLINETO:
    case EMR_POLYBEZIERTO:
      // The last point becomes the new position: with 3 points it lies at 28 + 16 = 44. The 64-bit
      // arithmetic keeps a huge count from wrapping past the check; a zero count or a truncated
      // record leaves the position alone.
      if (const std::uint32_t n = r.U32(24); n && r.Has(28 + 8ull * (n - 1), 8))
        d.PositionNext = r.PointAt(28 + 8ull * (n - 1));
      break;
    case EMR_POLYLINETO16:
    case EMR_POLYBEZIERTO16:
      // Here a point takes 4 bytes, and its halves are signed: 0xFFF6 must become -10, not 65526.
      if (const std::uint32_t n = r.U32(24); n && r.Has(28 + 4ull * (n - 1), 4))
        d.PositionNext = gfx::TPoint{std::int16_t(r.U16(28 + 4ull * (n - 1))),
                                     std::int16_t(r.U16(30 + 4ull * (n - 1)))};
      break;
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_CREATECOLORSPACE:
    case EMR_CREATECOLORSPACEW:
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEPALETTE:
    case EMR_CREATEPEN:
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_EXTCREATEPEN:
      create(r.U32(8));
      break;
    case EMR_DELETECOLORSPACE:
    case EMR_DELETEOBJECT:
      FDC->Unselect(r.U32(8));
      break;
    case EMR_SELECTOBJECT:
    case EMR_SELECTPALETTE:
    case EMR_SETCOLORSPACE:
      FDC->SelectObject(r.U32(8), FEMRLastCreated);
      break;
    case EMR_EXCLUDECLIPRECT:
    case EMR_INTERSECTCLIPRECT:
      if (d.ClipRgn)
        ClipCombine(QRegion(ToQRect(r.RectAt(8))),
                    r.iType() == EMR_INTERSECTCLIPRECT ? RGN_AND : RGN_DIFF);
      break;
    case EMR_EXTSELECTCLIPRGN: {
      const std::uint32_t cb = r.U32(8);
      if (cb == 0) {
        d.ClipRgn.reset();
        break;
      }
      // The region's rectangles, as many as the data and the record hold.
      const auto& rgn = static_cast<const TEMRExtSelectClipRgnObj&>(r);
      // The data start with a 32-byte header followed by 16 bytes per rectangle, so 80 bytes hold
      // (80 - 32) / 16 = 3. The smaller of this and the record's own count is used.
      const std::uint64_t inData = cb >= 32 ? (cb - 32) / 16 : 0;
      const std::uint32_t count = std::uint32_t(std::min<std::uint64_t>(rgn.RegionCount(), inData));
      QRegion region;
      for (std::uint32_t i = 0; i < count; ++i) region += ToQRect(rgn.GetRegion(i));
      // With no rectangles the region is empty, which under RGN_COPY clips everything away, unlike
      // a null ClipRgn, which does not clip.
      ClipCombine(region, r.U32(12));
      break;
    }
    case EMR_OFFSETCLIPRGN:
      if (d.ClipRgn) {
        // Moved in place (saved contexts share it), as far as the range allows.
        const QRect b = d.ClipRgn->boundingRect();
        // Widened to 64 bits so that the range checks cannot overflow. A shift that would carry an
        // edge out of range is skipped entirely, not shortened.
        const std::int64_t dx = r.I32(8), dy = r.I32(12);
        if (std::llabs(b.left() + dx) <= RegionLimit && std::llabs(b.right() + dx) <= RegionLimit &&
            std::llabs(b.top() + dy) <= RegionLimit && std::llabs(b.bottom() + dy) <= RegionLimit)
          d.ClipRgn->translate(int(dx), int(dy));
      }
      break;
    case EMR_SETMETARGN:
      d.ClipRgn.reset();
      break;
    case EMR_MODIFYWORLDTRANSFORM: {
      const TXForm x{r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)};
      // Left multiplication applies the record's transform before the current one, right
      // multiplication after it. With a current scale of 2 and a record that moves by 10, left
      // gives eDx 20 and right gives 10.
      switch (r.U32(32)) {
        case MWT_IDENTITY:
          d.XForm = TXForm{};
          break;
        case MWT_LEFTMULTIPLY:
          d.XForm = MultiplyXForm(x, d.XForm);
          break;
        case MWT_RIGHTMULTIPLY:
          d.XForm = MultiplyXForm(d.XForm, x);
          break;
        case MWT_SET:
          d.XForm = x;
          break;
        default:
          break;
      }
      break;
    }
    case EMR_SETWORLDTRANSFORM:
      d.XForm = TXForm{r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)};
      break;
    case EMR_SAVEDC: {
      // The current context itself goes onto the stack and drawing continues on a copy. The copy
      // comes from CreateDeviceContext so that a descendant keeps its own context type.
      FDCList.push_back(std::move(FDC));
      FDC = CreateDeviceContext();
      FDC->CopyFrom(*FDCList.back());
      break;
    }
    case EMR_RESTOREDC: {
      // The count is relative: -1 returns to the latest save, -2 to the one before it, discarding
      // the contexts in between. Zero and positive values do nothing, and asking for more than was
      // saved stops at the oldest.
      for (std::int64_t rel = r.I32(8); rel < 0 && !FDCList.empty(); ++rel) {
        FDC = std::move(FDCList.back());
        FDCList.pop_back();
      }
      break;
    }
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
      if (d.MapMode != MM_ISOTROPIC && d.MapMode != MM_ANISOTROPIC) break;
      const std::int32_t xNum = r.I32(8), xDenom = r.I32(12), yNum = r.I32(16), yDenom = r.I32(20);
      if (xDenom == 0 || yDenom == 0) break;  // nothing to scale by
      gfx::TSize& ext = r.iType() == EMR_SCALEVIEWPORTEXTEX ? d.ViewPortExtEx : d.WindowExtEx;
      // The product is formed in floating point because two 32-bit factors can exceed an int. An
      // extent of 5 scaled by 3/2 is 7.5 and becomes 8; the clamp guards the final narrowing.
      ext.cx = int(std::clamp<std::int64_t>(RoundEven(Extended(xNum) * ext.cx / xDenom), INT32_MIN,
                                            INT32_MAX));
      ext.cy = int(std::clamp<std::int64_t>(RoundEven(Extended(yNum) * ext.cy / yDenom), INT32_MIN,
                                            INT32_MAX));
      break;
    }
    case EMR_SETARCDIRECTION:
      d.iArcDirection = r.U32(8);
      break;
    case EMR_SETBKCOLOR:
      d.BkColor = r.U32(8);
      break;
    case EMR_SETBKMODE:
      d.BkMode = r.U32(8);
      break;
    case EMR_SETBRUSHORGEX:
      d.BrushOrgEx = r.PointAt(8);
      break;
    case EMR_SETCOLORADJUSTMENT:
      // Keeps a pointer to the whole record, which stays valid because the player owns it in its
      // list.
      d.ColorAdjustment = &r;
      break;
    case EMR_SETICMMODE:
      d.ICMMode = r.U32(8);
      break;
    case EMR_SETLAYOUT:
      d.Layout = r.U32(8);
      break;
    case EMR_SETMAPMODE:
      d.MapMode = r.U32(8);
      break;
    case EMR_SETMAPPERFLAGS:
      d.MapperFlags = r.U32(8);
      break;
    case EMR_SETMITERLIMIT:
      // Stored as raw bits, since MiterLimit decides later whether they are a single or an
      // integer.
      d.MiterLimitBits = r.U32(8);
      break;
    case EMR_SETPOLYFILLMODE:
      d.PolyFillMode = r.U32(8);
      break;
    case EMR_SETROP2:
      d.SetRop2 = r.U32(8);
      break;
    case EMR_SETSTRETCHBLTMODE:
      d.StretchMode = r.U32(8);
      break;
    case EMR_SETTEXTALIGN:
      d.TextAlignmentMode = r.U32(8);
      break;
    case EMR_SETTEXTCOLOR:
      d.TextColor = r.U32(8);
      break;
    case EMR_SETVIEWPORTEXTEX:
      d.ViewPortExtEx = gfx::TSize{r.I32(8), r.I32(12)};
      break;
    case EMR_SETVIEWPORTORGEX:
      d.ViewPortOrgEx = r.PointAt(8);
      break;
    case EMR_SETWINDOWEXTEX:
      d.WindowExtEx = gfx::TSize{r.I32(8), r.I32(12)};
      break;
    case EMR_SETWINDOWORGEX:
      d.WindowOrgEx = r.PointAt(8);
      break;
    default:
      break;
  }
}

// ------------------------------------------------------------ coordinates --

namespace {

// True for modes 7 and 8 and also for values outside the defined range. Modes 1 to 6 ignore the
// extents and only shift by the origins.
bool ScalingMode(std::uint32_t mapMode) { return mapMode < 1 || mapMode > 6; }

}  // namespace

Extended TEMFAbstractExport::LogToDevX(Extended x) const {
  const TDeviceContextData& d = FDC->Data();
  if (!ScalingMode(d.MapMode)) return x - d.WindowOrgEx.X + d.ViewPortOrgEx.X;
  // A zero window extent would divide by zero: the extents then scale by 1.
  const Extended f = d.WindowExtEx.cx ? Extended(d.ViewPortExtEx.cx) / d.WindowExtEx.cx : 1;
  // With window origin 100, extents 200 to 400, viewport origin 10 and rTopLeft.X 5, x = 150 gives
  // 50 * 2 + 10 - 5 = 105. The world transform is not included; LogToDevXY adds it.
  return (x - d.WindowOrgEx.X) * f + d.ViewPortOrgEx.X - d.rTopLeft.X;
}

Extended TEMFAbstractExport::LogToDevY(Extended y) const {
  const TDeviceContextData& d = FDC->Data();
  if (!ScalingMode(d.MapMode)) return y - d.WindowOrgEx.Y + d.ViewPortOrgEx.Y;
  const Extended f = d.WindowExtEx.cy ? Extended(d.ViewPortExtEx.cy) / d.WindowExtEx.cy : 1;
  return (y - d.WindowOrgEx.Y) * f + d.ViewPortOrgEx.Y - d.rTopLeft.Y;
}

void TEMFAbstractExport::ApplyWorldTransform(TrptPoint& p) const {
  if (!FEnableTransform || FDC->IsXFormDefault()) return;
  const TXForm& x = FDC->Data().XForm;
  // Both inputs are copied because p.X is overwritten before p.Y is computed. For (10,0) with eM11
  // 0 and eM12 1, the result is (0,10); using the new p.X would give (0,0).
  const Extended px = p.X, py = p.Y;
  p.X = px * x.eM11 + py * x.eM21 + x.eDx;
  p.Y = px * x.eM12 + py * x.eM22 + x.eDy;
}

TrptPoint TEMFAbstractExport::LogToDevXY(Extended x, Extended y) const {
  TrptPoint p{LogToDevX(x), LogToDevY(y)};
  ApplyWorldTransform(p);
  return p;
}

gfx::TPoint TEMFAbstractExport::LogToDevPoint(gfx::TPoint p) const {
  const TrptPoint q = LogToDevXY(p.X, p.Y);
  // Limited to 32 bits before the cast, so a far-off point lands on the edge of the range instead
  // of wrapping to the other side.
  return gfx::TPoint{int(std::clamp<std::int64_t>(RoundEven(q.X), INT32_MIN, INT32_MAX)),
                     int(std::clamp<std::int64_t>(RoundEven(q.Y), INT32_MIN, INT32_MAX))};
}

std::uint32_t TEMFAbstractExport::LogToDevSmallPoint(std::uint32_t packed) const {
  // The low half is x and the high half y, both signed: 0xFFFB000A is (10, -5).
  const TrptPoint q = LogToDevXY(std::int16_t(packed & 0xFFFF), std::int16_t(packed >> 16));
  // Going through an unsigned 16-bit value stops a negative x from spreading its sign bits into
  // the y half when the two are joined.
  const auto x = std::uint16_t(std::clamp<std::int64_t>(RoundEven(q.X), -32768, 32767));
  const auto y = std::uint16_t(std::clamp<std::int64_t>(RoundEven(q.Y), -32768, 32767));
  return std::uint32_t(x) | std::uint32_t(y) << 16;
}

TrptPoint TEMFAbstractExport::LogToDevFloatPoint(TrptPoint p) const { return LogToDevXY(p.X, p.Y); }

Extended TEMFAbstractExport::LogToDevSizeX(Extended len) const {
  const TDeviceContextData& d = FDC->Data();
  // Zero and negative lengths also become 1, so a pen of width 0 still gets a width. The minimum
  // applies before scaling, so the result itself can be smaller than 1.
  if (len < 1) len = 1;
  if (ScalingMode(d.MapMode) && d.WindowExtEx.cx)
    len *= Extended(d.ViewPortExtEx.cx) / d.WindowExtEx.cx;
  if (!FDC->IsXFormDefault()) len *= d.XForm.eM11;
  return len;
}

Extended TEMFAbstractExport::LogToDevSizeY(Extended len) const {
  const TDeviceContextData& d = FDC->Data();
  if (len < 1) len = 1;
  if (ScalingMode(d.MapMode) && d.WindowExtEx.cy)
    len *= Extended(d.ViewPortExtEx.cy) / d.WindowExtEx.cy;
  if (!FDC->IsXFormDefault()) len *= d.XForm.eM22;
  return len;
}

Extended TEMFAbstractExport::LogToDevSize(Extended len) const {
  // Gives one value for lengths without a direction, such as a line width: with scales 2 and 4, a
  // length of 5 becomes (10 + 20) / 2 = 15.
  return (LogToDevSizeX(len) + LogToDevSizeY(len)) / 2;
}

}  // namespace rpt
