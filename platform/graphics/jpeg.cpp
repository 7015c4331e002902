#include "platform/graphics/jpeg.h"

#include <QImage>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/graphics/builtinimage.h"
#include "platform/graphics/jpeglibrary.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"

namespace gfx {

namespace {

// libjpeg reports errors by calling error_exit; we jump back out of the
// library (no C++ objects live across the jump) and raise from there.
struct ErrorManager {
  jpeg_error_mgr Pub;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->Message);
  std::longjmp(err->Jump, 1);
}

void OutputMessage(j_common_ptr) {}

// The library, loaded on first use; null with `message` set when it cannot
// be loaded.
const TJpegLibrary* Loaded(char* message) {
  std::string why;
  const TJpegLibrary* jpeg = JpegLibrary(&why);
  if (!jpeg) std::snprintf(message, JMSG_LENGTH_MAX, "%s", why.c_str());
  return jpeg;
}

// The decoder's output as the picture's pixels: blue, green, red and an
// opaque byte in memory order, as a 32-bit picture keeps them.
constexpr J_COLOR_SPACE kImageSpace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Decodes `data` straight into `image`'s rows (a grey picture too, its
// grey repeated in each colour); returns false with `message` set on
// error. `grayscale` tells whether the picture was stored grey.
bool Decode(const QByteArray& data, QImage& image, bool& grayscale, char* message) {
  const TJpegLibrary* jpeg = Loaded(message);
  if (!jpeg) return false;
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg->jpeg_std_error(&err.Pub);
  err.Pub.error_exit = ErrorExit;
  err.Pub.output_message = OutputMessage;
  if (setjmp(err.Jump)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.Message);
    jpeg->jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg->jpeg_CreateDecompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
  jpeg->jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                     static_cast<unsigned long>(data.size()));
  jpeg->jpeg_read_header(&cinfo, TRUE);
  // The header alone declares the size, up to 65500 x 65500, and a few
  // bytes decode to every declared row: a picture larger than the image
  // reader would ever allocate is refused before anything is decoded.
  if (qint64(cinfo.image_width) * qint64(cinfo.image_height) * 4 > MaxPictureBytes) {
    std::snprintf(message, JMSG_LENGTH_MAX, "picture too large (%u x %u)",
                  unsigned(cinfo.image_width), unsigned(cinfo.image_height));
    jpeg->jpeg_destroy_decompress(&cinfo);
    return false;
  }
  grayscale = cinfo.jpeg_color_space == JCS_GRAYSCALE;
  cinfo.out_color_space = kImageSpace;
  jpeg->jpeg_start_decompress(&cinfo);
  image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
  if (image.isNull()) {
    std::snprintf(message, JMSG_LENGTH_MAX, "insufficient memory");
    jpeg->jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = image.scanLine(int(cinfo.output_scanline));
    jpeg->jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg->jpeg_finish_decompress(&cinfo);
  jpeg->jpeg_destroy_decompress(&cinfo);
  return true;
}

// Encodes `height` rows of `width` pixels in `space`, `components` bytes
// each, the address of row y given by rowAt(y); returns false with
// `message` set on error.
template <class RowAt>
bool Encode(int width, int height, int components, J_COLOR_SPACE space, const RowAt& rowAt,
            int quality, unsigned char** out, unsigned long* outSize, char* message) {
  const TJpegLibrary* jpeg = Loaded(message);
  if (!jpeg) return false;
  jpeg_compress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg->jpeg_std_error(&err.Pub);
  err.Pub.error_exit = ErrorExit;
  err.Pub.output_message = OutputMessage;
  if (setjmp(err.Jump)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.Message);
    jpeg->jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg->jpeg_CreateCompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
  jpeg->jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  jpeg->jpeg_set_defaults(&cinfo);
  jpeg->jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg->jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    auto* row = const_cast<unsigned char*>(rowAt(int(cinfo.next_scanline)));
    jpeg->jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg->jpeg_finish_compress(&cinfo);
  jpeg->jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

struct TJPEGImage::Impl {
  QByteArray Data;  // the compressed picture; empty when it must be compressed again
  QImage Image;     // the decoded pixels
};

RTL_CLASS_INFO(TJPEGImage, TGraphic)
void TJPEGImage::DescribeClass(rtl::TClassBuilder<TJPEGImage>& c) {
  c.Property("CompressionQuality", &TJPEGImage::CompressionQuality,
             &TJPEGImage::SetCompressionQuality)
      .Default(90);
  c.Property("Grayscale", &TJPEGImage::Grayscale, &TJPEGImage::SetGrayscale).Default(false);
}

TJPEGImage::TJPEGImage() : D(std::make_unique<Impl>()) {}
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(rtl::TPersistent* source) {
  if (auto* j = dynamic_cast<TJPEGImage*>(source)) {
    D->Data = j->D->Data;
    D->Image = j->D->Image;
    FQuality = j->FQuality;
    FGrayscale = j->FGrayscale;
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(source)) {
    g->ToImage(D->Image);
    D->Image = D->Image.convertToFormat(QImage::Format_RGB32);
    D->Data.clear();
    return;
  }
  TGraphic::Assign(source);
}

bool TJPEGImage::Empty() const { return D->Image.isNull(); }
int TJPEGImage::Width() const { return D->Image.width(); }
int TJPEGImage::Height() const { return D->Image.height(); }

void TJPEGImage::SetWidth(int) {
  throw rtl::EInvalidOperation(QStringLiteral("Cannot change the size of a JPEG image"));
}
void TJPEGImage::SetHeight(int) {
  throw rtl::EInvalidOperation(QStringLiteral("Cannot change the size of a JPEG image"));
}

void TJPEGImage::SetCompressionQuality(int value) { FQuality = std::clamp(value, 1, 100); }

void TJPEGImage::SetGrayscale(bool value) {
  if (value == FGrayscale) return;
  FGrayscale = value;
  if (value && !D->Image.isNull()) {
    D->Image =
        D->Image.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    D->Data.clear();
  }
}

void TJPEGImage::LoadFromStream(rtl::TStream& stream) {
  const rtl::Int64 n = stream.Size() - stream.Position();
  QByteArray data;
  if (n > 0) {
    data.resize(qsizetype(n));
    stream.ReadBuffer(data.data(), n);
  }
  QImage image;
  bool grayscale = false;
  char message[JMSG_LENGTH_MAX] = {};
  if (data.isEmpty() || !Decode(data, image, grayscale, message))
    throw rtl::EInvalidOperation(
        QStringLiteral("JPEG error: %1")
            .arg(data.isEmpty() ? QStringLiteral("no data") : QString::fromLocal8Bit(message)));
  D->Image = image;
  D->Data = data;
  FGrayscale = grayscale;
}

void TJPEGImage::Compress() {
  if (D->Image.isNull()) {
    D->Data.clear();
    return;
  }
  const int w = D->Image.width(), h = D->Image.height();
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  char message[JMSG_LENGTH_MAX] = {};
  bool ok = false;
  if (FGrayscale) {
    std::vector<unsigned char> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(D->Image.constScanLine(y));
      unsigned char* dst = pixels.data() + size_t(y) * size_t(w);
      for (int x = 0; x < w; ++x) dst[x] = static_cast<unsigned char>(qGray(line[x]));
    }
    ok = Encode(
        w, h, 1, JCS_GRAYSCALE, [&](int y) { return pixels.data() + size_t(y) * size_t(w); },
        FQuality, &out, &outSize, message);
  } else {
    // The encoder reads the 32-bit rows as they are, passing over the
    // fourth byte: the same output as from rows of red, green and blue
    // bytes, without copying the picture into them first.
    const QImage image = D->Image.format() == QImage::Format_RGB32
                             ? D->Image
                             : D->Image.convertToFormat(QImage::Format_RGB32);
    const J_COLOR_SPACE space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    ok = Encode(
        w, h, 4, space, [&](int y) { return image.constScanLine(y); }, FQuality, &out, &outSize,
        message);
  }
  QByteArray data;
  if (ok) data = QByteArray(reinterpret_cast<const char*>(out), qsizetype(outSize));
  std::free(out);
  if (!ok)
    throw rtl::EWriteError(QStringLiteral("JPEG error: %1").arg(QString::fromLocal8Bit(message)));
  D->Data = data;
}

void TJPEGImage::SaveToStream(rtl::TStream& stream) const {
  if (D->Data.isEmpty()) const_cast<TJPEGImage*>(this)->Compress();
  stream.WriteBuffer(D->Data.constData(), D->Data.size());
}

void TJPEGImage::ToImage(QImage& image) const { image = D->Image; }

}  // namespace gfx
