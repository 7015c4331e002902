/*
 * Provides the lowest layer of the PDF writer: texts, numbers and strings turned into PDF syntax
 * on a stream, and the tables of objects, fonts and images kept by TPDFObjectsHelper. An object's
 * number is its place in FXRef counted from 1, and UpdateXRef records the stream's position at the
 * moment of the call, so it belongs directly before the object's header. Fonts are shared by name
 * and style, images and masks by the MD5 of their content. Encryption takes the number of the
 * object that holds the data, so that number has to be known before its strings and streams are
 * written.
 */
#include "report/export/pdf/pdfobjects.h"

#include <QImage>
#include <array>
#include <cstring>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/jpeg.h"
#include "platform/rtl/codepage.h"
#include "report/export/pdf/crypto/cryptohash.h"
#include "report/export/pdf/exporthelpers.h"
#include "report/export/pdf/pdffont.h"
#include "report/export/pdf/pdfops.h"
#include "report/export/pdf/pdfsecurity.h"
#include "report/export/pdf/streamdeflater.h"
#include "report/model/utils.h"

namespace rpt {

namespace {

const rtl::RawByteString kLineEnd("\r\n");

// Reads the whole stream wherever its position was, so callers need not rewind; the position is
// not restored afterwards.
rtl::RawByteString BytesOf(rtl::TStream& stream) {
  stream.Seek(0, rtl::soFromBeginning);
  return stream.ReadBytes(stream.Size());
}

// The digest serves as the identity of an image's content: FindXObject compares it to find data
// that is already in the file.
TrptPDFXObjectHash DigestOf(const rtl::RawByteString& bytes) {
  TrptPDFXObjectHash digest{};
  MD5OfBuffer(bytes.constData(), std::uint32_t(bytes.size()), digest.data());
  return digest;
}

}  // namespace

namespace {

// The bytes of a line in the system code page; plain ASCII (nearly every
// content line) is the same in all of them and needs no table.
rtl::RawByteString AnsiBytes(const String& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x80) return rtl::StringToAnsi(text);
  return text.toLatin1();
}

}  // namespace

namespace {

// A short plain-ASCII text (nearly every content line) goes to the stream
// in one write from a buffer on the stack; false for any other text.
bool PutShortAscii(rtl::TStream& stream, const String& text, bool lineEnd) {
  char bytes[256];
  const qsizetype n = text.size();
  // Two bytes are kept free for the line end, so texts of up to 254 characters take this way.
  if (n + 2 > qsizetype(sizeof bytes)) return false;
  const QChar* chars = text.constData();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = chars[i].unicode();
    // Nothing has been written at this point, so the caller can still send the whole text through
    // AnsiBytes without duplicating its beginning.
    if (c >= 0x80) return false;
    bytes[i] = char(c);
  }
  qsizetype length = n;
  if (lineEnd) {
    bytes[length++] = '\r';
    bytes[length++] = '\n';
  }
  if (length > 0) stream.WriteBuffer(bytes, length);
  return true;
}

}  // namespace

void Put(rtl::TStream& stream, const String& text) {
  if (!PutShortAscii(stream, text, false)) PutAnsi(stream, AnsiBytes(text));
}
// An empty text writes just the line end.
void PutLn(rtl::TStream& stream, const String& text) {
  if (!PutShortAscii(stream, text, true)) PutAnsiLn(stream, AnsiBytes(text));
}

void PutAnsi(rtl::TStream& stream, const rtl::RawByteString& bytes) {
  if (!bytes.isEmpty()) stream.WriteBuffer(bytes.constData(), bytes.size());
}

void PutAnsiLn(rtl::TStream& stream, const rtl::RawByteString& bytes) {
  PutAnsi(stream, bytes);
  PutAnsi(stream, kLineEnd);
}

String ObjHeader(int n) { return QString::number(n) + QStringLiteral(" 0 obj"); }
String ObjRef(int n) { return QString::number(n) + QStringLiteral(" 0 R"); }
// An entry of the cross-reference table has a fixed width, with the offset padded to ten digits:
// 1234 becomes 0000001234.
String XRefOffset(rtl::Int64 offset) {
  return QString::number(offset).rightJustified(10, QLatin1Char('0'));
}

TrptPDFXObjectHash StreamMD5(rtl::TStream& stream) { return StreamDigestMD5(stream); }

// Encrypts all of `source` from its start and writes the result at the present position of `dest`;
// `n` is the number of the object that will hold it.
void EncryptStream(rtl::TStream& source, rtl::TStream& dest, const TrptPDFKey& key, int n) {
  PutAnsi(dest, TrptPDFEncryption::CryptWith(key, n, BytesOf(source)));
}

String RGBToPDF(gfx::TColor color) {
  if (color == gfx::clNone) return QStringLiteral("0 0 0");
  // Every text and line names its colour: the 256 component values are
  // written once.
  static const std::array<String, 256> kComponents = [] {
    // A static local is initialised once, even when several threads arrive together, and is only
    // read after that.
    std::array<String, 256> texts;
    for (int i = 0; i < 256; ++i) texts[std::size_t(i)] = NumberText(i / 255.0);
    return texts;
  }();
  const gfx::TColor rgb = gfx::ColorToRGB(color);
  const auto part = [&](int shift) -> const String& {
    // The lowest byte of the colour is red, so shifts 0, 8 and 16 give the components in the order
    // PDF expects. A byte of 51 selects the text of 51 / 255 = 0.2.
    return kComponents[std::size_t((rgb >> shift) & 0xFF)];
  };
  String text;
  text.reserve(part(0).size() + part(8).size() + part(16).size() + 2);
  text += part(0);
  text += QLatin1Char(' ');
  text += part(8);
  text += QLatin1Char(' ');
  text += part(16);
  return text;
}

// Gives the operands of the "re" operator: the lower left corner, then width and height. As y
// grows upwards in PDF, the height is top - bottom: left 10, top 800, right 110, bottom 750 gives
// 10, 750, 100, 50.
String RectToPDF(double left, double top, double right, double bottom) {
  // The largest double has 309 digits before the point, so 400 bytes hold any finite value with
  // its sign, three decimals and the separating space.
  char bytes[4 * 400];
  int n = 0;
  for (const double value : {left, bottom, right - left, top - bottom}) {
    if (n > 0) bytes[n++] = ' ';
    n += FormatFixed(bytes + n, value, 3, true);
  }
  return String::fromLatin1(bytes, n);
}

// Gives one alpha byte per pixel, row after row from the top and without padding at the row ends.
// The length is thus width * height, which WriteMaskXObject declares as /Length. The conversion
// guarantees the 32-bit pixels that the QRgb access relies on.
TMaskArray AlphaMaskOf(const gfx::TBitmap& bitmap) {
  const QImage image = bitmap.Image().convertToFormat(QImage::Format_ARGB32);
  TMaskArray mask;
  mask.reserve(qsizetype(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) mask.append(char(qAlpha(line[x])));
  }
  return mask;
}

// The leading FE FF tells a reader that the text is UTF-16 with the high byte first: "A" becomes
// FE FF 00 41. A character beyond 16 bits passes through as its two surrogates.
rtl::RawByteString UTF16BEString(const String& text) {
  rtl::RawByteString bytes("\xFE\xFF");
  for (QChar c : text) {
    bytes.append(char(c.unicode() >> 8));
    bytes.append(char(c.unicode() & 0xFF));
  }
  return bytes;
}

String UTF16BEHexString(const String& text) {
  String hex = QStringLiteral("FEFF");
  // Each unit needs all four digits, or the following ones would shift: "é" adds 00E9, not E9.
  for (QChar c : text)
    hex += QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
  return hex;
}

// Line ends are escaped as well as the delimiters, because a reader turns a raw CR inside a
// literal string into LF. That would damage UTF-16 or encrypted bytes, where 0D is ordinary data.
// The surrounding parentheses are left to the caller.
rtl::RawByteString EscapeString(const rtl::RawByteString& bytes) {
  rtl::RawByteString out;
  out.reserve(bytes.size() + 8);
  for (char b : bytes) {
    switch (b) {
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '(':
        out.append("\\(");
        break;
      case ')':
        out.append("\\)");
        break;
      case '\\':
        out.append("\\\\");
        break;
      default:
        out.append(b);
    }
  }
  return out;
}

// --- TPDFObjectsHelper ---

TPDFObjectsHelper::TPDFObjectsHelper() = default;
TPDFObjectsHelper::~TPDFObjectsHelper() = default;

void TPDFObjectsHelper::Clear() {
  FXRef.clear();
  // FPageFonts holds plain pointers to the fonts that FFonts owns, so both lists have to be
  // emptied together.
  FPageFonts.clear();
  FFonts.clear();
}

namespace {

// Serves both the owning and the plain pointer list. Size and colour are not compared, so one PDF
// font covers a typeface in all its sizes.
template <class List>
int FindFont(const List& fonts, const String& name, gfx::TFontStyles style) {
  for (std::size_t i = 0; i < fonts.size(); ++i)
    if (fonts[i]->SourceFont().Name() == name && fonts[i]->SourceFont().Style() == style)
      return int(i);
  return -1;
}

}  // namespace

TrptPDFFont* TPDFObjectsHelper::GetGlobalFont(const gfx::TFont& font) {
  const int found = FindFont(FFonts, font.Name(), font.Style());
  if (found >= 0) return FFonts[std::size_t(found)].get();
  // The list holds pointers, so a font keeps its address when the list grows and the entries in
  // FPageFonts stay valid.
  FFonts.push_back(std::make_unique<TrptPDFFont>(font));
  TrptPDFFont* pdfFont = FFonts.back().get();
  pdfFont->LoadMetrics();
  // The new font is already counted, hence the minus one: the first font is /F0.
  pdfFont->Name = "/F" + QByteArray::number(FFonts.size() - 1);
  return pdfFont;
}

// Returns the place in FPageFonts, which is not the number in the font's name: a page that first
// uses the font /F3 gets 0 for it. The search uses the style from RealFontStyle, because the fonts
// are stored under that one.
int TPDFObjectsHelper::GetObjFontNumber(const gfx::TFont& font) {
  const gfx::TFontStyles style = RealFontStyle(font);
  const int found = FindFont(FPageFonts, font.Name(), style);
  if (found >= 0) return found;
  gfx::TFont real;
  // The style is changed on a copy, so the caller's font keeps its own.
  real.Assign(const_cast<gfx::TFont*>(&font));
  real.SetStyle(style);
  FPageFonts.push_back(GetGlobalFont(real));
  return int(FPageFonts.size()) - 1;
}

int TPDFObjectsHelper::UpdateXRef() {
  FXRef.append(XRefOffset(FpdfStream->Position()));
  return int(FXRef.size());
}

// Sets the offset of a number reserved earlier; call it directly before writing that object.
// Numbers start at 1 and the table at 0.
void TPDFObjectsHelper::CorrectXRef(int n) { FXRef[n - 1] = XRefOffset(FpdfStream->Position()); }

// Returns the index in FXObjects, which names the image as /Im in page resources; the object
// number `id` is a different count.
int TPDFObjectsHelper::AddXObject(int id, const TrptPDFXObjectHash& hash) {
  FXObjects.push_back({id, hash});
  return int(FXObjects.size()) - 1;
}

int TPDFObjectsHelper::FindXObject(const TrptPDFXObjectHash& hash) const {
  for (std::size_t i = 0; i < FXObjects.size(); ++i)
    if (FXObjects[i].Hash == hash) return int(i);
  return -1;
}

void TPDFObjectsHelper::ClearXObject() {
  // The entries are blanked rather than removed, so the list keeps its length and the next image
  // still gets a new index.
  for (TrptPDFXObject& x : FXObjects) x = TrptPDFXObject{};
}

void TPDFObjectsHelper::OutUsedXObjects() {
  if (FUsedXObjects.empty()) return;
  String line = QStringLiteral("/XObject << ");
  for (int index : FUsedXObjects)
    line += QStringLiteral("/Im") + QString::number(index) + QLatin1Char(' ') +
            ObjRef(GetXObjectsId(index)) + QLatin1Char(' ');
  Put(*FpdfStream, line);
  PutLn(*FpdfStream, QStringLiteral(">>"));
}

// The stream must already hold the finished JPEG data, which is embedded as it is; `jpg` supplies
// only the width and height. Returns the image's index, not its object number.
int TPDFObjectsHelper::OutXObjectImage(const TrptPDFXObjectHash& hash, const gfx::TJPEGImage& jpg,
                                       rtl::TStream& xObjectStream, bool isTransparent,
                                       int maskId) {
  rtl::TStream& pdf = *FpdfStream;
  const int m = UpdateXRef();
  const int index = AddXObject(m, hash);
  PutLn(pdf, ObjHeader(m));
  for (const char* line : {"<<", "/Type /XObject", "/Subtype /Image", "/ColorSpace /DeviceRGB",
                           "/BitsPerComponent 8", "/Filter /DCTDecode"})
    PutLn(pdf, QLatin1String(line));
  PutLn(pdf, QStringLiteral("/Width ") + QString::number(jpg.Width()));
  PutLn(pdf, QStringLiteral("/Height ") + QString::number(jpg.Height()));
  if (isTransparent) PutLn(pdf, QStringLiteral("/SMask ") + ObjRef(maskId));
  // The length is taken before encryption, so this relies on encryption keeping the number of
  // bytes.
  PutLn(pdf, QStringLiteral("/Length ") + QString::number(xObjectStream.Size()));
  PutLn(pdf, QStringLiteral(">>"));
  PutLn(pdf, QStringLiteral("stream"));
  const rtl::RawByteString data = BytesOf(xObjectStream);
  PutAnsi(pdf, FProtection ? TrptPDFEncryption::CryptWith(FEncKey, m, data) : data);
  PutLn(pdf, String());
  PutLn(pdf, QStringLiteral("endstream"));
  PutLn(pdf, QStringLiteral("endobj"));
  return index;
}

// Sets `maskId` in every case, writing the mask only when no equal one exists. The result is the
// index of an image already written with the same colours and mask, or -1 when the caller still
// has to write it.
int TPDFObjectsHelper::WriteMaskXObject(rtl::TStream& jpeg, const TMaskArray& mask, int width,
                                        int height, TrptPDFXObjectHash& combinedHash, int& maskId) {
  rtl::TStream& pdf = *FpdfStream;
  const TrptPDFXObjectHash maskHash = DigestOf(mask);
  const int existing = FindXObject(maskHash);
  if (existing >= 0) {
    maskId = GetXObjectsId(existing);
  } else {
    maskId = UpdateXRef();
    AddXObject(maskId, maskHash);
    PutLn(pdf, ObjHeader(maskId));
    PutLn(pdf, QStringLiteral("<< /Type /XObject"));
    PutLn(pdf, QStringLiteral("/Subtype /Image"));
    PutLn(pdf, QStringLiteral("/Width ") + QString::number(width));
    PutLn(pdf, QStringLiteral("/Height ") + QString::number(height));
    // With a /Matte entry the mask must have the same width and height as its image;
    // OutTransparentPNG uses one size for both.
    PutLn(pdf, QStringLiteral("/ColorSpace /DeviceGray/Matte[ 0 0 0] "));
    PutLn(pdf, QStringLiteral("/BitsPerComponent 8"));
    PutLn(pdf, QStringLiteral("/Interpolate false"));
    // The mask is stored uncompressed at one byte per pixel; the 64-bit product keeps large sizes
    // from overflowing.
    PutLn(pdf, QStringLiteral(" /Length ") + QString::number(qint64(width) * height) +
                   QStringLiteral(" >>"));
    PutLn(pdf, QStringLiteral("stream"));
    PutAnsi(pdf, FProtection ? TrptPDFEncryption::CryptWith(FEncKey, maskId, mask) : mask);
    PutAnsi(pdf, kLineEnd);
    PutLn(pdf, QStringLiteral("endstream"));
    PutLn(pdf, QStringLiteral("endobj"));
  }
  // Hashing the mask together with the JPEG keeps apart two pictures that have equal colours but
  // different transparency.
  combinedHash = DigestOf(mask + BytesOf(jpeg));
  return FindXObject(combinedHash);
}

int TPDFObjectsHelper::OutTransparentPNG(const gfx::TGraphic& pnga, gfx::TSize size) {
  // The colours premultiplied by their alpha, as the mask's black matte says.
  QImage picture;
  pnga.ToImage(picture);
  // Scaling comes before the mask is taken, so mask and colours describe the same pixels.
  const QImage scaled =
      picture.convertToFormat(QImage::Format_ARGB32)
          .scaled(size.cx, size.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  gfx::TBitmap bitmap;
  bitmap.FromImage(scaled);
  const TMaskArray mask = AlphaMaskOf(bitmap);
  gfx::TBitmap premultiplied;
  premultiplied.FromImage(scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .convertToFormat(QImage::Format_RGB32));
  gfx::TJPEGImage jpeg;
  jpeg.Assign(&premultiplied);
  jpeg.SetCompressionQuality(FQuality);
  jpeg.Compress();
  rtl::TMemoryStream jpegStream;
  jpeg.SaveToStream(jpegStream);

  TrptPDFXObjectHash combined{};
  int maskId = 0;
  int index = WriteMaskXObject(jpegStream, mask, size.cx, size.cy, combined, maskId);
  // The mask object is complete by now, which matters because the image refers to it by number and
  // objects cannot be nested. An image found earlier is reused and the new JPEG data is dropped.
  if (index < 0) index = OutXObjectImage(combined, jpeg, jpegStream, true, maskId);
  return index;
}

// The caller has already written the header of object `n`. Passing false for `openDictionary` lets
// it put entries of its own first, as WriteEmbeddedFile does.
void TPDFObjectsHelper::WriteStreamObject(rtl::TStream& dest, rtl::TStream& source,
                                          bool closeDictionary, bool openDictionary, bool encrypt,
                                          bool compress, int n) {
  const rtl::RawByteString plain = BytesOf(source);
  WriteStreamBody(dest, compress ? DeflateFastest(plain.constData(), plain.size()) : plain,
                  compress, closeDictionary, openDictionary, encrypt, n);
}

// For data the caller has prepared: `deflated` states that it is compressed already and only adds
// the filter entry.
void TPDFObjectsHelper::WriteStreamData(rtl::TStream& dest, const rtl::RawByteString& data,
                                        bool deflated, bool encrypt, int n) {
  WriteStreamBody(dest, data, deflated, true, true, encrypt, n);
}

void TPDFObjectsHelper::WriteStreamBody(rtl::TStream& dest, const rtl::RawByteString& data,
                                        bool deflated, bool closeDictionary, bool openDictionary,
                                        bool encrypt, int n) {
  if (openDictionary) Put(dest, QStringLiteral("<<"));
  // Counts the bytes after compression. Compression has to come before encryption, since encrypted
  // bytes hardly shrink.
  Put(dest, QStringLiteral("/Length ") + QString::number(data.size()) +
                (deflated ? QStringLiteral("/Filter/FlateDecode") : String()));
  PutLn(dest, closeDictionary ? QStringLiteral(">>") : String());
  PutLn(dest, QStringLiteral("stream"));
  PutAnsi(dest, encrypt ? TrptPDFEncryption::CryptWith(FEncKey, n, data) : data);
  // This line end separates the data from the keyword and is not part of /Length.
  PutAnsi(dest, "\n");
  PutLn(dest, QStringLiteral("endstream"));
  PutLn(dest, QStringLiteral("endobj"));
}

// Escaping comes last because encrypted bytes can contain parentheses, backslashes or line ends by
// chance.
rtl::RawByteString TPDFObjectsHelper::EncryptString(const rtl::RawByteString& bytes, int n) const {
  return EscapeString(TrptPDFEncryption::CryptWith(FEncKey, n, bytes));
}

// `n` must be the object in which the string will stand, and matters only when FProtection is set.
// The result includes its parentheses.
rtl::RawByteString TPDFObjectsHelper::PDFTextString(const String& text, int n) const {
  if (text.isEmpty()) return "()";
  const rtl::RawByteString encoded = UTF16BEString(text);
  return "(" + (FProtection ? EncryptString(encoded, n) : EscapeString(encoded)) + ")";
}

}  // namespace rpt
