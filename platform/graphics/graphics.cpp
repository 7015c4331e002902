#include "platform/graphics/graphics.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <future>
#include <limits>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/graphics/builtinimage.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/jpeg.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"

namespace gfx {

RTL_DEFINE_ENUM(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
RTL_DEFINE_SET(TFontStyles)
RTL_DEFINE_ENUM(TFontPitch, "fpDefault", "fpVariable", "fpFixed")
RTL_DEFINE_ENUM(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                "psInsideFrame")
RTL_DEFINE_ENUM(TPenMode, "pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy",
                "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge",
                "pmNotMerge", "pmMask", "pmNotMask", "pmXor", "pmNotXor")
RTL_DEFINE_ENUM(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                "bsBDiagonal", "bsCross", "bsDiagCross")

// ---------------------------------------------------------------- objects --

RTL_CLASS_INFO(TGraphicsObject, rtl::TPersistent)
void TGraphicsObject::DescribeClass(rtl::TClassBuilder<TGraphicsObject>&) {}

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

RTL_CLASS_INFO(TFont, TGraphicsObject)
void TFont::DescribeClass(rtl::TClassBuilder<TFont>& c) {
  c.Property("Charset", &TFont::Charset, &TFont::SetCharset).Default(DEFAULT_CHARSET);
  c.Property("Color", &TFont::Color, &TFont::SetColor).Type(TypeInfoColor());
  c.Property("Height", &TFont::Height, &TFont::SetHeight).Range(-MaxFontHeight, MaxFontHeight);
  c.Property("Name", &TFont::Name, &TFont::SetName);
  c.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
  c.Property("Size", &TFont::Size, &TFont::SetSize)
      .Stored(false)
      .Range(-MaxFontHeight * 72 / ScreenPixelsPerInch, MaxFontHeight * 72 / ScreenPixelsPerInch);
  // Always written, as the colour and height are: owners start some fonts
  // with a style of their own (a chart's foot is italic), and a font whose
  // style was cleared must read back cleared.
  c.Property("Style", &TFont::Style, &TFont::SetStyle);
}

TFont::TFont() = default;

void TFont::Assign(rtl::TPersistent* source) {
  if (auto* f = dynamic_cast<TFont*>(source)) {
    FName = f->FName;
    FHeight = f->FHeight;
    FStyle = f->FStyle;
    FColor = f->FColor;
    FCharset = f->FCharset;
    FPitch = f->FPitch;
    FOrientation = f->FOrientation;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

void TFont::SetName(const String& value) {
  if (value.isEmpty() || value == FName) return;
  FName = value;
  Changed();
}

// Points <-> negative pixel heights, rounding halves away from zero.
int TFont::Size() const {
  return -int(std::lround(double(FHeight) * 72.0 / double(PixelsPerInch)));
}

void TFont::SetSize(int value) {
  // Kept inside an int for any size and resolution.
  const double height =
      std::clamp(double(value) * double(PixelsPerInch) / 72.0,
                 -double(std::numeric_limits<int>::max()), double(std::numeric_limits<int>::max()));
  SetHeight(-int(std::lround(height)));
}

void TFont::SetHeight(int value) {
  if (value == FHeight) return;
  FHeight = value;
  Changed();
}

void TFont::SetStyle(TFontStyles value) {
  if (value == FStyle) return;
  FStyle = value;
  Changed();
}

void TFont::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed();
}

void TFont::SetCharset(TFontCharset value) {
  if (value == FCharset) return;
  FCharset = value;
  Changed();
}

void TFont::SetPitch(TFontPitch value) {
  if (value == FPitch) return;
  FPitch = value;
  Changed();
}

void TFont::SetOrientation(int value) {
  if (value == FOrientation) return;
  FOrientation = value;
  Changed();
}

RTL_CLASS_INFO(TPen, TGraphicsObject)
void TPen::DescribeClass(rtl::TClassBuilder<TPen>& c) {
  c.Property("Color", &TPen::Color, &TPen::SetColor).Type(TypeInfoColor()).Default(clBlack);
  c.Property("Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
  c.Property("Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
  c.Property("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

void TPen::Assign(rtl::TPersistent* source) {
  if (auto* p = dynamic_cast<TPen*>(source)) {
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

void TPen::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed();
}
void TPen::SetWidth(int value) {
  if (value < 0) value = 0;
  if (value == FWidth) return;
  FWidth = value;
  Changed();
}
void TPen::SetStyle(TPenStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Changed();
}
void TPen::SetMode(TPenMode value) {
  if (value == FMode) return;
  FMode = value;
  Changed();
}

RTL_CLASS_INFO(TBrush, TGraphicsObject)
void TBrush::DescribeClass(rtl::TClassBuilder<TBrush>& c) {
  c.Property("Color", &TBrush::Color, &TBrush::SetColor).Type(TypeInfoColor()).Default(clWhite);
  c.Property("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
}

void TBrush::Assign(rtl::TPersistent* source) {
  if (auto* b = dynamic_cast<TBrush*>(source)) {
    FColor = b->FColor;
    FStyle = b->FStyle;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}
void TBrush::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  if (FStyle == bsClear) FStyle = bsSolid;  // choosing a colour makes the brush paint
  Changed();
}
void TBrush::SetStyle(TBrushStyle value) {
  if (value == FStyle) return;
  FStyle = value;
  Changed();
}

// --------------------------------------------------------------- graphics --

RTL_CLASS_INFO(TGraphic, rtl::TPersistent)
void TGraphic::DescribeClass(rtl::TClassBuilder<TGraphic>& c) {
  c.Property("Transparent", &TGraphic::Transparent, &TGraphic::SetTransparent).Default(false);
}

void TGraphic::LoadFromFile(const String& fileName) {
  rtl::TFileStream s(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
  LoadFromStream(s);
}

void TGraphic::SaveToFile(const String& fileName) const {
  rtl::TFileStream s(fileName, rtl::fmCreate);
  SaveToStream(s);
}

namespace {

QByteArray ReadRest(rtl::TStream& stream) {
  const rtl::Int64 n = stream.Size() - stream.Position();
  QByteArray data;
  if (n <= 0) return data;
  data.resize(qsizetype(n));
  stream.ReadBuffer(data.data(), n);
  return data;
}

}  // namespace

// A bitmap read from a file or stream keeps the bytes it was read from and
// decodes them when its pixels are first needed: a picture that is never
// drawn costs its encoded bytes only. Its size and whether it is opaque come
// from the bytes' header. While the pixels are still those of the bytes, a
// save in the bytes' own format writes them back unchanged.
struct TBitmap::Impl {
  QImage Image;
  std::unique_ptr<TQtCanvas> Canvas;
  QByteArray Encoded;        // the bytes read, while the pixels are still theirs
  QByteArray EncodedFormat;  // their format as Qt names it ("png", "bmp", ...)
  QSize EncodedSize;
  bool EncodedOpaque = false;
  // The bytes are not decoded yet. Const readers decode too, so a picture
  // shared by threads that only read it decodes once, under the lock.
  std::atomic<bool> Undecoded{false};
  std::mutex Decoding;
  // A decoding started ahead on a worker thread (DecodeAhead), and the
  // bytes it decodes: its result serves only while they are still these.
  std::future<QImage> Ahead;
  QByteArray AheadOf;
  // A decoding ahead of the bytes as they are now is under way (or done).
  bool DecodingAhead() const { return Ahead.valid() && AheadOf.isSharedWith(Encoded); }

  QImage& Pixels();
  // The pixels are about to change: the bytes no longer describe them.
  QImage& PixelsToChange() {
    QImage& image = Pixels();
    Encoded.clear();
    EncodedFormat.clear();
    return image;
  }
  void Forget() {
    Undecoded.store(false, std::memory_order_release);
    Encoded.clear();
    EncodedFormat.clear();
  }
};

namespace {

// The pixel store of a bitmap: 32 bits, with alpha only where the picture has it.
QImage BitmapPixels(const QImage& image) {
  return image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                 : image.convertToFormat(QImage::Format_RGB32);
}

// Whether an image of this format, as the header names it, is solid in every
// pixel. Palette formats may carry alpha in their colour table, so they count
// as not solid until decoded.
bool HeaderFormatIsOpaque(QImage::Format format) {
  switch (format) {
    case QImage::Format_Invalid:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
      return false;
    default:
      return QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::IgnoresAlpha;
  }
}

// The format of picture bytes by their signature, for the formats the
// toolkit reads itself; empty for any other, which the toolkit then finds by
// asking each of its format plugins (loading them all).
QByteArray BuiltInFormatOf(const QByteArray& data) {
  if (data.startsWith("\x89PNG\r\n\x1a\n")) return QByteArrayLiteral("png");
  if (data.startsWith("BM")) return QByteArrayLiteral("bmp");
  return {};
}

// Whether a BMP file holds every pixel row its header declares. Rows stored
// as they are (no run-length compression) take a size fixed by the header:
// a file shorter than that would be decoded into a picture of the declared
// size from data that is not there, so a few bytes could declare a picture
// of many megabytes. Run-length rows are checked by the toolkit's decoder.
bool BmpHoldsItsRows(const QByteArray& data) {
  constexpr qsizetype fileHeader = 14;
  if (data.size() < fileHeader + 4) return false;
  const auto* p = reinterpret_cast<const uchar*>(data.constData());
  const std::uint32_t pixelOffset = qFromLittleEndian<std::uint32_t>(p + 10);
  const std::uint32_t headerSize = qFromLittleEndian<std::uint32_t>(p + fileHeader);
  std::int64_t width = 0, height = 0;
  int bitsPerPixel = 0;
  std::uint32_t compression = 0;
  if (headerSize == 12) {  // the old core header: 16-bit sizes, never compressed
    if (data.size() < fileHeader + 12) return false;
    width = qFromLittleEndian<std::uint16_t>(p + 18);
    height = qFromLittleEndian<std::uint16_t>(p + 20);
    bitsPerPixel = qFromLittleEndian<std::uint16_t>(p + 24);
  } else {
    if (data.size() < fileHeader + 20) return false;
    width = qFromLittleEndian<std::int32_t>(p + 18);
    height = std::abs(std::int64_t(qFromLittleEndian<std::int32_t>(p + 22)));
    bitsPerPixel = qFromLittleEndian<std::uint16_t>(p + 28);
    compression = qFromLittleEndian<std::uint32_t>(p + 30);
  }
  constexpr std::uint32_t plainRows = 0, colourMasks = 3, colourMasksWithAlpha = 6;
  if (compression != plainRows && compression != colourMasks && compression != colourMasksWithAlpha)
    return true;
  if (width <= 0 || height <= 0 || bitsPerPixel <= 0) return true;  // the decoder refuses these
  // The rows start at the offset the file header gives, and never before
  // the end of the info header.
  const std::int64_t start = std::max<std::int64_t>(pixelOffset, fileHeader + headerSize);
  const std::int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
  const std::int64_t available = data.size() - start;
  if (height - 1 > available / rowBytes) return false;
  // The last row's padding may be missing.
  const std::int64_t needed = rowBytes * (height - 1) + (width * bitsPerPixel + 7) / 8;
  return available >= needed;
}

}  // namespace

void UsePictureReaderLimit() {
  static const bool once = [] {
    QImageReader::setAllocationLimit(int(MaxPictureBytes >> 20));
    return true;
  }();
  (void)once;
}

QImage DecodeBuiltInImage(const QByteArray& data, const char* format) {
  UsePictureReaderLimit();
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

QByteArray EncodeBmp24(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const int width = image.width(), height = image.height();
  const std::uint32_t rowBytes = (std::uint32_t(width) * 24 + 31) / 32 * 4;
  constexpr std::uint32_t headers = 14 + 40;
  const std::uint32_t pixels = rowBytes * std::uint32_t(height);
  QByteArray bytes(qsizetype(headers + pixels), '\0');
  auto* p = reinterpret_cast<uchar*>(bytes.data());
  const auto put16 = [&](int at, std::uint16_t v) { qToLittleEndian(v, p + at); };
  const auto put32 = [&](int at, std::uint32_t v) { qToLittleEndian(v, p + at); };
  p[0] = 'B';
  p[1] = 'M';
  put32(2, headers + pixels);
  put32(10, headers);
  put32(14, 40);
  put32(18, std::uint32_t(width));
  put32(22, std::uint32_t(height));
  put16(26, 1);
  put16(28, 24);
  put32(34, pixels);
  // 72 dots an inch where the image tells none.
  put32(38, std::uint32_t(image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 2834));
  put32(42, std::uint32_t(image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 2834));
  // Rows bottom up, blue, green, red.
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    uchar* out = p + headers + rowBytes * std::uint32_t(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      *out++ = uchar(qBlue(line[x]));
      *out++ = uchar(qGreen(line[x]));
      *out++ = uchar(qRed(line[x]));
    }
  }
  return bytes;
}

QImage& TBitmap::Impl::Pixels() {
  if (!Undecoded.load(std::memory_order_acquire)) return Image;
  const std::lock_guard<std::mutex> lock(Decoding);
  if (Undecoded.load(std::memory_order_relaxed)) {
    const QImage decoded =
        DecodingAhead() ? Ahead.get() : DecodeBuiltInImage(Encoded, EncodedFormat.constData());
    Ahead = {};
    AheadOf.clear();
    if (!decoded.isNull() && decoded.size() == EncodedSize) {
      Image = BitmapPixels(decoded);
    } else {
      // The header was sound but the picture behind it is damaged: the
      // bitmap keeps the size its header gave, blank (white where the
      // header promised a solid picture, clear otherwise), and a save
      // still writes back the bytes as they were read.
      Image = QImage(EncodedSize, EncodedOpaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
      Image.fill(EncodedOpaque ? Qt::white : Qt::transparent);
    }
    if (Canvas) Canvas->ResetClip();
    Undecoded.store(false, std::memory_order_release);
  }
  return Image;
}

void TBitmap::DecodeAhead() const {
  const std::lock_guard<std::mutex> lock(D->Decoding);
  if (!D->Undecoded.load(std::memory_order_relaxed)) return;
  if (D->DecodingAhead()) return;
  try {
    D->Ahead = std::async(std::launch::async, [data = D->Encoded, format = D->EncodedFormat] {
      return DecodeBuiltInImage(data, format.constData());
    });
    D->AheadOf = D->Encoded;
  } catch (const std::system_error&) {
    // No thread to be had: the pixels are decoded when first needed.
  }
}

RTL_CLASS_INFO(TBitmap, TGraphic)
void TBitmap::DescribeClass(rtl::TClassBuilder<TBitmap>&) {}

TBitmap::TBitmap() : D(std::make_unique<Impl>()) {}
TBitmap::~TBitmap() = default;

void TBitmap::Assign(rtl::TPersistent* source) {
  auto* bitmap = dynamic_cast<TBitmap*>(source);
  if (bitmap && bitmap != this && CopyEncoded(*bitmap)) {
    SetTransparent(bitmap->Transparent());
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(source)) {
    QImage img;
    g->ToImage(img);
    FromImage(img);
    SetTransparent(g->Transparent());
    return;
  }
  TGraphic::Assign(source);
}

bool TBitmap::CopyEncoded(const TBitmap& source) {
  // A copy of a bitmap still described by its bytes shares the bytes and
  // decodes when (and if) its own pixels are needed.
  const std::lock_guard<std::mutex> lock(source.D->Decoding);
  if (source.D->Encoded.isEmpty()) return false;
  const bool undecoded = source.D->Undecoded.load(std::memory_order_relaxed);
  D->Image = undecoded ? QImage() : source.D->Image;
  D->Encoded = source.D->Encoded;
  D->EncodedFormat = source.D->EncodedFormat;
  D->EncodedSize = source.D->EncodedSize;
  D->EncodedOpaque = source.D->EncodedOpaque;
  D->Undecoded.store(undecoded, std::memory_order_release);
  if (D->Canvas) D->Canvas->ResetClip();
  return true;
}

bool TBitmap::Empty() const {
  if (D->Undecoded.load(std::memory_order_acquire)) return D->EncodedSize.isEmpty();
  return D->Image.isNull();
}
int TBitmap::Width() const {
  if (D->Undecoded.load(std::memory_order_acquire)) return D->EncodedSize.width();
  return D->Image.width();
}
int TBitmap::Height() const {
  if (D->Undecoded.load(std::memory_order_acquire)) return D->EncodedSize.height();
  return D->Image.height();
}
void TBitmap::SetWidth(int value) { SetSize(value, Height()); }
void TBitmap::SetHeight(int value) { SetSize(Width(), value); }

bool TBitmap::Opaque() const {
  if (Transparent()) return false;
  if (D->Undecoded.load(std::memory_order_acquire)) return D->EncodedOpaque;
  return !D->Image.isNull() && !D->Image.hasAlphaChannel();
}

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width() && height == Height()) return;
  const QImage& old = D->Pixels();
  QImage img(width, height, QImage::Format_RGB32);
  img.fill(Qt::white);
  if (!old.isNull() && !img.isNull()) {
    for (int y = 0; y < std::min(height, old.height()); ++y)
      for (int x = 0; x < std::min(width, old.width()); ++x) img.setPixel(x, y, old.pixel(x, y));
  }
  FromImage(img);
}

void TBitmap::LoadFromStream(rtl::TStream& stream) {
  UsePictureReaderLimit();
  QByteArray data = ReadRest(stream);
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  const QByteArray builtIn = BuiltInFormatOf(data);
  QImageReader header(&buffer, builtIn);
  // A known signature is read by the toolkit's own reader alone.
  if (!builtIn.isEmpty()) header.setAutoDetectImageFormat(false);
  const QByteArray format = header.format();
  const QSize size = header.size();
  // A picture larger than the reader would ever decode is refused here, as
  // a decode would refuse it.
  if (format == "bmp" && !BmpHoldsItsRows(data))
    throw rtl::EInvalidOperation(QStringLiteral("Bitmap image is not valid"));
  if (format.isEmpty() || size.isEmpty() ||
      qint64(size.width()) * size.height() * 4 > MaxPictureBytes) {
    QImage img;
    if (format.isEmpty() || !img.loadFromData(data))
      throw rtl::EInvalidOperation(QStringLiteral("Bitmap image is not valid"));
    // A format whose header tells no size is decoded now.
    FromImage(img);
    return;
  }
  D->Image = QImage();
  D->EncodedOpaque = HeaderFormatIsOpaque(header.imageFormat());
  buffer.close();
  D->Encoded = std::move(data);
  D->EncodedFormat = format;
  D->EncodedSize = size;
  D->Undecoded.store(true, std::memory_order_release);
  if (D->Canvas) D->Canvas->ResetClip();
}

void TBitmap::SaveToStream(rtl::TStream& stream) const {
  const char* saveFormat = FSaveFormat == ifPNG ? "png" : "bmp";
  if (!D->Encoded.isEmpty() && D->EncodedFormat == saveFormat) {
    stream.WriteBuffer(D->Encoded.constData(), D->Encoded.size());
    return;
  }
  QByteArray data;
  QBuffer buf(&data);
  buf.open(QIODevice::WriteOnly);
  if (!D->Pixels().save(&buf, saveFormat))
    throw rtl::EWriteError(QStringLiteral("Cannot write the picture"));
  stream.WriteBuffer(data.constData(), data.size());
}

void TBitmap::ToImage(QImage& image) const { image = D->Pixels(); }

void TBitmap::FromImage(const QImage& image) {
  D->Forget();
  D->Image = BitmapPixels(image);
  if (D->Canvas) D->Canvas->ResetClip();
}

TCanvas* TBitmap::Canvas() {
  QImage& pixels = D->PixelsToChange();
  if (!D->Canvas) D->Canvas = std::make_unique<TQtCanvas>(&pixels);
  return D->Canvas.get();
}

QImage& TBitmap::Image() { return D->PixelsToChange(); }
const QImage& TBitmap::Image() const { return D->Pixels(); }

RTL_CLASS_INFO(TPngImage, TBitmap)
void TPngImage::DescribeClass(rtl::TClassBuilder<TPngImage>&) {}
TPngImage::TPngImage() { FSaveFormat = ifPNG; }

// ---------------------------------------------------------------- picture --

RTL_CLASS_INFO(TPicture, rtl::TPersistent)
void TPicture::DescribeClass(rtl::TClassBuilder<TPicture>&) {}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

namespace {

std::unique_ptr<TGraphic> NewGraphicLike(const TGraphic* g) {
  if (auto made = g->NewEmpty()) return made;
  if (dynamic_cast<const TJPEGImage*>(g)) return std::make_unique<TJPEGImage>();
  if (dynamic_cast<const TPngImage*>(g)) return std::make_unique<TPngImage>();
  return std::make_unique<TBitmap>();
}

using GraphicMaker = std::function<std::unique_ptr<TGraphic>()>;

std::vector<std::pair<String, GraphicMaker>>& RegisteredFormats() {
  static std::vector<std::pair<String, GraphicMaker>> formats;
  return formats;
}

std::unique_ptr<TGraphic> NewGraphicFor(const String& fileName) {
  const String ext = QFileInfo(fileName).suffix().toLower();
  if (ext == QLatin1String("bmp")) return std::make_unique<TBitmap>();
  if (ext == QLatin1String("png")) return std::make_unique<TPngImage>();
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
    return std::make_unique<TJPEGImage>();
  for (const auto& [registered, make] : RegisteredFormats())
    if (registered == ext) return make();
  throw rtl::EInvalidOperation(QStringLiteral("Unknown picture file extension (.%1)").arg(ext));
}

}  // namespace

void RegisterGraphicFormat(const String& extension, GraphicMaker make) {
  RegisteredFormats().emplace_back(extension.toLower(), std::move(make));
}

void TPicture::Assign(rtl::TPersistent* source) {
  if (!source) {
    SetGraphic(nullptr);
    return;
  }
  if (auto* p = dynamic_cast<TPicture*>(source)) {
    SetGraphic(p->Graphic());
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(source)) {
    SetGraphic(g);
    return;
  }
  rtl::TPersistent::Assign(source);
}

void TPicture::SetGraphic(TGraphic* value) {
  if (!value) {
    FGraphic.reset();
  } else {
    auto copy = NewGraphicLike(value);
    copy->Assign(value);
    FGraphic = std::move(copy);
  }
  if (OnChange) OnChange(this);
}

TBitmap* TPicture::Bitmap() {
  if (auto* b = dynamic_cast<TBitmap*>(FGraphic.get())) return b;
  auto b = std::make_unique<TBitmap>();
  if (FGraphic) b->Assign(FGraphic.get());
  FGraphic = std::move(b);
  return static_cast<TBitmap*>(FGraphic.get());
}

void TPicture::LoadFromFile(const String& fileName) {
  auto g = NewGraphicFor(fileName);
  g->LoadFromFile(fileName);
  FGraphic = std::move(g);
  if (OnChange) OnChange(this);
}

void TPicture::DefineProperties(rtl::TFiler* filer) {
  filer->DefineBinaryProperty(
      QStringLiteral("Data"),
      [this](rtl::TStream& s) {
        rtl::Byte length = 0;
        s.ReadBuffer(&length, 1);
        QByteArray name(length, '\0');
        s.ReadBuffer(name.data(), length);
        std::unique_ptr<TGraphic> g;
        if (name == "TBitmap")
          g = std::make_unique<TBitmap>();
        else if (name == "TPngImage")
          g = std::make_unique<TPngImage>();
        else if (name == "TJPEGImage")
          g = std::make_unique<TJPEGImage>();
        else if (name == "TMetafile")
          g = std::make_unique<TMetafile>();
        else
          throw rtl::EReadError(
              QStringLiteral("Unknown picture class %1").arg(QString::fromLatin1(name)));
        g->LoadFromStream(s);
        FGraphic = std::move(g);
        if (OnChange) OnChange(this);
      },
      [this](rtl::TStream& s) {
        const QByteArray name = FGraphic->ClassName().toLatin1().left(255);
        const rtl::Byte length = rtl::Byte(name.size());
        s.WriteBuffer(&length, 1);
        s.WriteBuffer(name.constData(), length);
        FGraphic->SaveToStream(s);
      },
      FGraphic && !FGraphic->Empty());
}

void TPicture::SaveToFile(const String& fileName) const {
  if (!FGraphic) throw rtl::EInvalidOperation(QStringLiteral("The picture is empty"));
  FGraphic->SaveToFile(fileName);
}

}  // namespace gfx
