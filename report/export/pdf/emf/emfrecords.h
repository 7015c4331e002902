// Metafile records as the metafile player keeps them: each record object owns
// a copy of the record's bytes as they stand in the metafile and reads its
// fixed fields at the format's offsets; classes for particular record types
// add typed access to what is not at a fixed place (strings, point lists,
// region rectangles, palette entries, embedded bitmaps). The stock objects
// are synthetic create records, so a device context refers to a selected
// stock object exactly as to one the metafile created.
//
// Every accessor stays within the record's bytes: offsets and counts that
// point outside give zero values, shortened strings and lists.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "platform/graphics/types.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace gfx {}  // namespace gfx

namespace rpt {

using rtl::String;

struct TSmallPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool operator==(const TSmallPoint&) const = default;
};

struct TPaletteEntry {
  std::uint8_t peRed = 0, peGreen = 0, peBlue = 0, peFlags = 0;
};

class TEnhMetaObj {
 public:
  // Reads `size` bytes (the whole record, header included) from the stream;
  // raises rtl::EReadError when the stream holds fewer.
  TEnhMetaObj(rtl::TStream& stream, std::uint32_t size);
  // A copy of the record in memory, `nSize` bytes from its header.
  static std::unique_ptr<TEnhMetaObj> CreateRec(const std::uint8_t* emr);
  virtual ~TEnhMetaObj();
  TEnhMetaObj(const TEnhMetaObj&) = delete;
  TEnhMetaObj& operator=(const TEnhMetaObj&) = delete;

  // The record's bytes (`FP`) and their count.
  const std::uint8_t* FP() const { return FData; }
  std::uint32_t Size() const { return FSize; }
  std::uint32_t iType() const { return U32(0); }

  // Fixed fields; 0 when the field lies beyond the record's end.
  bool Has(std::uint64_t offset, std::uint64_t bytes) const {
    return offset <= FSize && bytes <= FSize - offset;
  }
  std::uint32_t U32(std::uint64_t offset) const;
  std::int32_t I32(std::uint64_t offset) const { return std::int32_t(U32(offset)); }
  std::uint16_t U16(std::uint64_t offset) const;
  std::uint8_t U8(std::uint64_t offset) const { return Has(offset, 1) ? FData[offset] : 0; }
  float F32(std::uint64_t offset) const;
  gfx::TRect RectAt(std::uint64_t offset) const;
  gfx::TPoint PointAt(std::uint64_t offset) const { return {I32(offset), I32(offset + 4)}; }

 protected:
  TEnhMetaObj() = default;
  // A copy of `size` bytes at `data`.
  TEnhMetaObj(const std::uint8_t* data, std::uint32_t size);
  // `Count` bytes from `Offset` as an 8-bit string, `Count` UTF-16 units as
  // text; both cut at the record's end.
  QByteArray AnsiStringAt(std::uint64_t count, std::uint64_t offset) const;
  String WideStringAt(std::uint64_t count, std::uint64_t offset) const;

 private:
  // The bytes: a record of a stream in memory shares the stream's buffer,
  // any other holds a buffer of its own; FData points into FBuffer.
  QByteArray FBuffer;
  const std::uint8_t* FData = nullptr;
  std::uint32_t FSize = 0;
};

using TEnhMetaObjArray = std::vector<const TEnhMetaObj*>;

class TEnhMetaHeaderObj : public TEnhMetaObj {
 public:
  using TEnhMetaObj::TEnhMetaObj;
  String Description() const { return WideStringAt(U32(60), U32(64)); }
  // 2 with the micrometre size, 1 with the pixel-format fields, 0 for the
  // base header, -1 for a shorter one.
  int Extension() const;
  // The pixel-format descriptor's bytes (at most its 40 bytes).
  QByteArray PixelFormatDescriptor() const;
};

class TEoFObj : public TEnhMetaObj {
 public:
  using TEnhMetaObj::TEnhMetaObj;
  TPaletteEntry GetPaletteEntry(std::uint32_t index) const;
  TPaletteEntry PaletteEntry(std::uint32_t index) const { return GetPaletteEntry(index); }
  std::uint32_t nSizeLast() const { return U32(std::uint64_t(U32(12)) + 4ull * U32(8)); }
};

class TEMRPolyPolygon16Obj : public TEnhMetaObj {
 public:
  using TEnhMetaObj::TEnhMetaObj;
  TSmallPoint GetPolyPoint(std::uint32_t poly, std::uint32_t point) const;
  TSmallPoint PolyPoint(std::uint32_t poly, std::uint32_t point) const {
    return GetPolyPoint(poly, point);
  }
};
class TEMRPolyPolyline16Obj : public TEMRPolyPolygon16Obj {
 public:
  using TEMRPolyPolygon16Obj::TEMRPolyPolygon16Obj;
};

class TEMRPolyPolygonObj : public TEnhMetaObj {
 public:
  using TEnhMetaObj::TEnhMetaObj;
  gfx::TPoint GetPolyPoint(std::uint32_t poly, std::uint32_t point) const;
  gfx::TPoint PolyPoint(std::uint32_t poly, std::uint32_t point) const {
    return GetPolyPoint(poly, point);
  }
};
class TEMRPolyPolylineObj : public TEMRPolyPolygonObj {
 public:
  using TEMRPolyPolygonObj::TEMRPolyPolygonObj;
};

class TEMRExtSelectClipRgnObj : public TEnhMetaObj {
 public:
  using TEnhMetaObj::TEnhMetaObj;
  // The region data (header and rectangles), `cbRgnData` bytes at byte 16.
  const std::uint8_t* PRegionData() const { return FP() + 16; }
  // Rectangles the region data holds and that lie within the record.
  std::uint32_t RegionCount() const;
  gfx::TRect GetRegion(std::uint32_t index) const { return RectAt(48 + 16ull * index); }
  gfx::TRect Region(std::uint32_t index) const { return GetRegion(index); }
};

// Records that carry a bitmap: its info header lies at `BmiOffset`, its
// pixels follow up to the record's end.
class TEMRBitmap : public TEnhMetaObj {
 public:
  using TEnhMetaObj::TEnhMetaObj;
  virtual std::uint32_t BmiOffset() const = 0;
  // A new bitmap decoded from the record; raises rtl::EInvalidOperation for
  // a damaged or absurd bitmap (checked before any pixel is allocated).
  std::unique_ptr<gfx::TBitmap> GetBitmap() const;
};

#define KORVI_EMF_BITMAP_RECORD(Name, Base, Offset)                  \
  class Name : public Base {                                         \
   public:                                                           \
    using Base::Base;                                                \
    std::uint32_t BmiOffset() const override { return U32(Offset); } \
  }

KORVI_EMF_BITMAP_RECORD(TEMRBitBltObj, TEMRBitmap, 84);
KORVI_EMF_BITMAP_RECORD(TEMRMaskBltObj, TEMRBitmap, 84);
KORVI_EMF_BITMAP_RECORD(TEMRPLGBltObj, TEMRBitmap, 96);
KORVI_EMF_BITMAP_RECORD(TEMRSetDIBitsToDeviceObj, TEMRBitmap, 48);
KORVI_EMF_BITMAP_RECORD(TEMRTransparentBltObj, TEMRBitmap, 84);
KORVI_EMF_BITMAP_RECORD(TEMRCreateMonoBrushObj, TEMRBitmap, 16);
KORVI_EMF_BITMAP_RECORD(TEMRExtCreatePenObj, TEMRBitmap, 12);
KORVI_EMF_BITMAP_RECORD(TEMRCreateDIBPatternBrushPtObj, TEMRBitmap, 16);
#undef KORVI_EMF_BITMAP_RECORD

class TEMRStretchBltObj : public TEMRBitBltObj {
 public:
  using TEMRBitBltObj::TEMRBitBltObj;
};

class TEMRStretchDIBitsObj : public TEMRBitmap {
 public:
  using TEMRBitmap::TEMRBitmap;
  std::uint32_t BmiOffset() const override { return U32(48); }
  // Reverses the order of the bitmap's rows.
  static void FlipVertical(gfx::TBitmap& bitmap);
};

class TEMRAlphaBlendObj : public TEMRBitmap {
 public:
  using TEMRBitmap::TEMRBitmap;
  std::uint32_t BmiOffset() const override { return U32(84); }
  // The premultiplied 32-bit pixels with their colours divided by their
  // alpha (each result kept to its low 8 bits); fully transparent pixels
  // become black. GetBitmap24 drops the alpha.
  std::unique_ptr<gfx::TBitmap> GetBitmap24() const;
  std::unique_ptr<gfx::TPngImage> GetPngObject() const;
};

class TEMRExtTextOutWObj : public TEnhMetaObj {
 public:
  using TEnhMetaObj::TEnhMetaObj;
  bool IsOption(std::uint32_t o) const { return (U32(52) & o) == o; }
  // The text; glyph indices (ETO_GLYPH_INDEX) are turned back into
  // characters through the font `fontName`; `isRTL` reverses it.
  String OutputString(const String& fontName, bool isRTL) const;
  std::vector<std::uint32_t> OutputDx() const;
  std::vector<std::uint32_t> OutputDy() const;
  std::int64_t TextLength() const;
};

class TEMRExtTextOutAObj : public TEnhMetaObj {
 public:
  using TEnhMetaObj::TEnhMetaObj;
  bool IsOption(std::uint32_t o) const { return (U32(52) & o) == o; }
  QByteArray OutputString() const { return AnsiStringAt(U32(44), U32(48)); }
  std::vector<std::uint32_t> OutputDx() const;
  std::vector<std::uint32_t> OutputDy() const;
  std::int64_t TextLength() const;
};

class TEMRPolyTextOutWObj : public TEnhMetaObj {
 public:
  using TEnhMetaObj::TEnhMetaObj;
  String GetOutputString(std::uint32_t index) const;
  String OutputString(std::uint32_t index) const { return GetOutputString(index); }
};

class TEMRPolyTextOutAObj : public TEnhMetaObj {
 public:
  using TEnhMetaObj::TEnhMetaObj;
  QByteArray GetOutputString(std::uint32_t index) const;
  QByteArray OutputString(std::uint32_t index) const { return GetOutputString(index); }
};

class TEMRPolyDrawObj : public TEnhMetaObj {
 public:
  using TEnhMetaObj::TEnhMetaObj;
  std::uint8_t GetTypes(std::uint32_t index) const { return U8(28 + 8ull * U32(24) + index); }
  std::uint8_t Types(std::uint32_t index) const { return GetTypes(index); }
};

class TEMRPolyDraw16Obj : public TEnhMetaObj {
 public:
  using TEnhMetaObj::TEnhMetaObj;
  std::uint8_t GetTypes(std::uint32_t index) const { return U8(28 + 4ull * U32(24) + index); }
  std::uint8_t Types(std::uint32_t index) const { return GetTypes(index); }
};

class TEMRSmallTextOutObj : public TEnhMetaObj {
 public:
  using TEnhMetaObj::TEnhMetaObj;
  bool IsNoRect() const { return U32(20) & 0x100; }
  bool IsANSI() const { return U32(20) & 0x200; }
  String OutputStringWide() const { return WideStringAt(U32(16), IsNoRect() ? 36 : 52); }
  QByteArray OutputStringANSI() const { return AnsiStringAt(U32(16), IsNoRect() ? 36 : 52); }
};

// The record object of the class the player keeps records of `type` in,
// reading `size` bytes from the stream.
std::unique_ptr<TEnhMetaObj> NewRecordObject(std::uint32_t type, rtl::TStream& stream,
                                             std::uint32_t size);

// Stock object n (0..19): a synthetic create record carrying the object
// index 0x80000000 + n; none for the empty entries 9 and 15 and outside.
const TEnhMetaObj* StockObject(int n);

}  // namespace rpt
