// The PDF writer's object bookkeeping and writing primitives: object numbers
// and their cross-reference offsets, the image table keyed by digests (an
// image already written on the page is referenced again), stream objects
// (deflated, encrypted), PDF strings, and JPEG images with soft masks.
#pragma once

#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;
using TrptPDFXObjectHash = std::array<std::uint8_t, 16>;
using TrptPDFKey = std::array<std::uint8_t, 16>;
// One alpha value per pixel, rows from the top, no padding.
using TMaskArray = rtl::RawByteString;

class TrptPDFFont;

struct TrptPDFXObject {
  int ObjId = 0;
  TrptPDFXObjectHash Hash{};
};

// Text in the system code page; the "Ln" forms end the line with CR LF.
void Put(rtl::TStream& stream, const String& text);
void PutLn(rtl::TStream& stream, const String& text);
void PutAnsi(rtl::TStream& stream, const rtl::RawByteString& bytes);
void PutAnsiLn(rtl::TStream& stream, const rtl::RawByteString& bytes);

String ObjHeader(int n);  // "n 0 obj"
String ObjRef(int n);     // "n 0 R"
// The offset as ten decimal digits.
String XRefOffset(rtl::Int64 offset);

TrptPDFXObjectHash StreamMD5(rtl::TStream& stream);
// All of `source` encrypted with object n's key, written to `dest`.
void EncryptStream(rtl::TStream& source, rtl::TStream& dest, const TrptPDFKey& key, int n);

// "r g b", each component / 255 with at most three decimals; no colour is black.
String RGBToPDF(gfx::TColor color);
// "left bottom width height" of a rectangle in points whose top lies above its bottom.
String RectToPDF(double left, double top, double right, double bottom);
// The fourth byte of every pixel of a 32-bit bitmap.
TMaskArray AlphaMaskOf(const gfx::TBitmap& bitmap);

// FE FF, then every UTF-16 code unit high byte first.
rtl::RawByteString UTF16BEString(const String& text);
// "FEFF" and four upper-case hex digits per code unit.
String UTF16BEHexString(const String& text);
// LF, CR, "(", ")" and "\" escaped for a literal string.
rtl::RawByteString EscapeString(const rtl::RawByteString& bytes);

class TPDFObjectsHelper {
 public:
  TPDFObjectsHelper();
  ~TPDFObjectsHelper();

  // Empties the cross-reference list and the font lists; the image table stays.
  void Clear();
  // Takes the next object number, recording the stream's position for it.
  int UpdateXRef();
  // Moves object n's cross-reference entry to the stream's position.
  void CorrectXRef(int n);
  const QStringList& XRef() const { return FXRef; }

  int AddXObject(int id, const TrptPDFXObjectHash& hash);
  int FindXObject(const TrptPDFXObjectHash& hash) const;
  int GetXObjectsId(int index) const { return FXObjects.at(std::size_t(index)).ObjId; }
  int XObjectCount() const { return int(FXObjects.size()); }
  // Forgets every digest (images are shared within one page); names go on counting.
  void ClearXObject();
  void AddUsedObject(int index) { FUsedXObjects.push_back(index); }
  void ClearUsedXObjects() { FUsedXObjects.clear(); }
  // The page's "/XObject << /Im0 n 0 R ... >>" line, when it uses images.
  void OutUsedXObjects();

  // Writes a JPEG image object (with a soft mask when `isTransparent`) and
  // returns its index in the image table.
  int OutXObjectImage(const TrptPDFXObjectHash& hash, const gfx::TJPEGImage& jpg,
                      rtl::TStream& xObjectStream, bool isTransparent, int maskId);
  // Writes the mask (once per digest) and gives the digest of mask and JPEG
  // together, the image's index when already written (else -1) and the
  // mask's object number.
  int WriteMaskXObject(rtl::TStream& jpeg, const TMaskArray& mask, int width, int height,
                       TrptPDFXObjectHash& combinedHash, int& maskId);
  // A picture with alpha scaled to `size` as a JPEG image with a soft mask.
  int OutTransparentPNG(const gfx::TGraphic& pnga, gfx::TSize size);

  // A stream object after the caller's "n 0 obj" (and its own keys, unless
  // `openDictionary`): length, filter, data (deflated at the fastest level
  // and encrypted as asked), "endstream" and "endobj".
  void WriteStreamObject(rtl::TStream& dest, rtl::TStream& source, bool closeDictionary,
                         bool openDictionary, bool encrypt, bool compress, int n);
  // The same for data already deflated (`deflated`) or plain, with the
  // dictionary opened and closed.
  void WriteStreamData(rtl::TStream& dest, const rtl::RawByteString& data, bool deflated,
                       bool encrypt, int n);
  rtl::RawByteString EncryptString(const rtl::RawByteString& bytes, int n) const;
  // A text as "(...)" ("()" when empty): UTF-16BE with its mark, encrypted with object n's
  // key in a protected document, escaped.
  rtl::RawByteString PDFTextString(const String& text, int n) const;

  // The document's fonts, one per face and real style, named "/F" + index.
  TrptPDFFont* GetFonts(int index) const { return FFonts.at(std::size_t(index)).get(); }
  int FontsCount() const { return int(FFonts.size()); }
  // The fonts pages have named so far; the same fonts in the same order.
  TrptPDFFont* GetPageFonts(int index) const { return FPageFonts.at(std::size_t(index)); }
  int PageFontsCount() const { return int(FPageFonts.size()); }
  // The document font for a report font, created on first use.
  TrptPDFFont* GetGlobalFont(const gfx::TFont& font);
  // The index of the page font for a report font (style without the simulated parts).
  int GetObjFontNumber(const gfx::TFont& font);

  rtl::TStream* FpdfStream = nullptr;  // the document, not owned
  bool FProtection = false;
  TrptPDFKey FEncKey{};
  bool FEmbedded = false;
  int FQuality = 95;

 private:
  void WriteStreamBody(rtl::TStream& dest, const rtl::RawByteString& data, bool deflated,
                       bool closeDictionary, bool openDictionary, bool encrypt, int n);

  QStringList FXRef;
  std::vector<TrptPDFXObject> FXObjects;
  std::vector<int> FUsedXObjects;
  std::vector<std::unique_ptr<TrptPDFFont>> FFonts;
  std::vector<TrptPDFFont*> FPageFonts;
};

}  // namespace rpt
