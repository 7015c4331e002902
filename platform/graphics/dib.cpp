/*
 * Converts between Qt images and the bitmap header plus pixel rows that metafile records hold.
 * Writing goes one way through a 32-bit, bottom-up form. Reading accepts a header and rows from
 * separate buffers, or packed in one buffer, in which case the offset of the rows is worked out
 * first and the same decoder is used. The decoder validates header, size limits, colour table and
 * row bytes in that order, and allocates the image only afterwards. Damage is reported by
 * throwing, so a caller gets a complete bitmap or an exception.
 */
#include "platform/graphics/dib.h"

#include <QImage>
#include <array>

#include "platform/graphics/emf.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"

namespace gfx {

using emf::GetI32;
using emf::GetU16;
using emf::GetU32;

namespace {

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_BITFIELDS = 3;

[[noreturn]] void Bad(const QString& what) {
  throw rtl::EInvalidOperation(QStringLiteral("Metafile bitmap: %1").arg(what));
}

// Shift and width of a colour mask, for scaling a masked value to 8 bits.
struct TMask {
  // Get takes a masked value down by Shift and stretches it from 0..2^Bits-1 to 0..255. For mask
  // 0x03E0 both Shift and Bits are 5, and a field value of 16 gives (16 * 255 + 15) / 31 = 132.
  std::uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;
  explicit TMask(std::uint32_t m) : Mask(m) {
    // A zero mask has no set bit to stop at, so the loop below would run forever. Bits stays 0 and
    // Get then returns 0 for that channel.
    if (!m) return;
    while (!(m & 1)) {
      m >>= 1;
      ++Shift;
    }
    while (m & 1) {
      m >>= 1;
      ++Bits;
    }
  }
  int Get(std::uint32_t v) const {
    if (!Bits) return 0;
    const std::uint32_t x = (v & Mask) >> Shift;
    // Shifting a 32-bit one by 32 is undefined, so a mask covering the whole word gets its maximum
    // spelled out.
    const std::uint32_t max = Bits >= 32 ? 0xFFFFFFFFu : ((1u << Bits) - 1);
    return int((std::uint64_t(x) * 255 + max / 2) / max);
  }
};

}  // namespace

TDib ImageToDib(const QImage& image, bool alpha) {
  // Both formats store a pixel as one 32-bit QRgb, which is what lets the loop below read scan
  // lines as QRgb whatever format came in.
  const QImage img =
      image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  TDib dib;
  dib.Info = QByteArray(40, '\0');
  auto* h = reinterpret_cast<std::uint8_t*>(dib.Info.data());
  emf::PutU32(h, 40);
  emf::PutU32(h + 4, std::uint32_t(img.width()));
  emf::PutU32(h + 8, std::uint32_t(img.height()));  // positive: bottom-up rows
  emf::PutU16(h + 12, 1);
  emf::PutU16(h + 14, 32);
  emf::PutU32(h + 16, BI_RGB);
  const std::uint32_t rowBytes = std::uint32_t(img.width()) * 4;
  emf::PutU32(h + 20, rowBytes * std::uint32_t(img.height()));
  dib.Bits = QByteArray(qsizetype(rowBytes) * img.height(), '\0');
  auto* out = reinterpret_cast<std::uint8_t*>(dib.Bits.data());
  for (int y = 0; y < img.height(); ++y) {
    // Qt's row 0 is the top one while the output starts with the bottom one: for a height of 3, y
    // = 0 reads source row 2.
    const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(img.height() - 1 - y));
    std::uint8_t* row = out + std::size_t(y) * rowBytes;
    for (int x = 0; x < img.width(); ++x) {
      // The bytes are stored blue, green, red, fourth byte; DibToBitmap picks them apart in the
      // same order.
      row[x * 4] = std::uint8_t(qBlue(src[x]));
      row[x * 4 + 1] = std::uint8_t(qGreen(src[x]));
      row[x * 4 + 2] = std::uint8_t(qRed(src[x]));
      row[x * 4 + 3] = alpha ? std::uint8_t(qAlpha(src[x])) : 0;
    }
  }
  return dib;
}

std::unique_ptr<TBitmap> DibToBitmap(const std::uint8_t* info, std::size_t infoSize,
                                     const std::uint8_t* bits, std::size_t bitsSize, bool alpha) {
  // The fields read below reach up to byte 36, so 40 bytes must be there before the first of them
  // is touched.
  if (!info || infoSize < 40) Bad(QStringLiteral("the bitmap header is missing"));
  const std::uint32_t headerSize = GetU32(info);
  if (headerSize < 40 || headerSize > infoSize) Bad(QStringLiteral("the bitmap header is damaged"));
  const std::int32_t width = GetI32(info + 4);
  const std::int32_t rawHeight = GetI32(info + 8);
  const int bpp = GetU16(info + 14);
  const std::uint32_t compression = GetU32(info + 16);
  const std::uint32_t clrUsed = GetU32(info + 32);
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN)
    Bad(QStringLiteral("the bitmap has no pixels"));
  // A negative height marks rows stored top first; its size is the real height, negated in 64
  // bits.
  const bool topDown = rawHeight < 0;
  const std::int64_t height = topDown ? -std::int64_t(rawHeight) : rawHeight;
  // The product is formed in 64 bits. A 32767 x 2048 bitmap passes, while 32767 x 2049 exceeds the
  // pixel limit although both sides are allowed.
  if (width > MaxDibSide || height > MaxDibSide || std::int64_t(width) * height > MaxDibPixels)
    Bad(QStringLiteral("the bitmap is too large (%1 x %2)").arg(width).arg(height));
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    Bad(QStringLiteral("%1 bits per pixel are not supported").arg(bpp));
  if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
    Bad(QStringLiteral("compression %1 is not supported").arg(compression));

  // Colour table or masks after the header.
  std::array<QRgb, 256> palette{};
  TMask red(0), green(0), blue(0);
  if (bpp <= 8) {
    const std::uint32_t maxColours = 1u << bpp;
    // Zero stands for a full table, and a count larger than the depth can index is cut down: 20
    // colours at 4 bits become 16. With a shorter table the remaining palette entries stay 0, so a
    // pixel index past it still lands inside the array.
    const std::uint32_t colours = clrUsed == 0 || clrUsed > maxColours ? maxColours : clrUsed;
    if (std::size_t(colours) * 4 > infoSize - headerSize)
      Bad(QStringLiteral("the colour table is cut short"));
    for (std::uint32_t i = 0; i < colours; ++i) {
      const std::uint8_t* q = info + headerSize + i * 4;
      palette[i] = qRgb(q[2], q[1], q[0]);
    }
  } else if (compression == BI_BITFIELDS) {
    // The masks follow a 40-byte header; larger headers carry them at the
    // same place inside.
    constexpr std::size_t at = 40;
    if (infoSize < at + 12) Bad(QStringLiteral("the colour masks are missing"));
    red = TMask(GetU32(info + at));
    green = TMask(GetU32(info + at + 4));
    blue = TMask(GetU32(info + at + 8));
  } else if (bpp == 16) {
    // Plain 16-bit pixels carry no masks; they use five bits per channel with the top bit ignored.
    red = TMask(0x7C00);
    green = TMask(0x03E0);
    blue = TMask(0x001F);
  }
  // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 words, hence
  // 16 bytes.
  const std::uint64_t rowBytes = ((std::uint64_t(width) * bpp + 31) / 32) * 4;
  if (rowBytes * std::uint64_t(height) > bitsSize)
    Bad(QStringLiteral("the pixel data is cut short (%1 bytes for %2 x %3)")
            .arg(bitsSize)
            .arg(width)
            .arg(height));

  QImage img(width, int(height),
             alpha && bpp == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (img.isNull()) Bad(QStringLiteral("no memory for the bitmap"));
  for (int y = 0; y < int(height); ++y) {
    const std::uint8_t* row = bits + rowBytes * std::uint64_t(topDown ? y : height - 1 - y);
    auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < width; ++x) {
      switch (bpp) {
        case 1:
          // The leftmost pixel sits in the highest bit, so x = 0 shifts by 7 and x = 7 by 0. The
          // 4-bit case likewise takes the high half of the byte for even x.
          dst[x] = palette[(row[x / 8] >> (7 - x % 8)) & 1];
          break;
        case 4:
          dst[x] = palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF];
          break;
        case 8:
          dst[x] = palette[row[x]];
          break;
        case 16: {
          const std::uint32_t v = GetU16(row + x * 2);
          dst[x] = qRgb(red.Get(v), green.Get(v), blue.Get(v));
          break;
        }
        case 24:
          dst[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
          break;
        default: {
          const std::uint8_t* p = row + x * 4;
          if (compression == BI_BITFIELDS) {
            const std::uint32_t v = GetU32(p);
            dst[x] = qRgb(red.Get(v), green.Get(v), blue.Get(v));
          } else if (alpha) {
            // Premultiplied colours above their alpha are kept within it.
            const int a = p[3];
            dst[x] =
                qRgba(std::min<int>(p[2], a), std::min<int>(p[1], a), std::min<int>(p[0], a), a);
          } else {
            dst[x] = qRgb(p[2], p[1], p[0]);
          }
        }
      }
    }
  }
  auto bitmap = std::make_unique<TBitmap>();
  // Decoding kept the colours premultiplied; this converts them to straight alpha before the
  // bitmap takes them.
  bitmap->FromImage(alpha && bpp == 32 ? img.convertToFormat(QImage::Format_ARGB32) : img);
  return bitmap;
}

std::unique_ptr<TBitmap> PackedDibToBitmap(const std::uint8_t* dib, std::size_t size, bool alpha) {
  if (!dib || size < 40) Bad(QStringLiteral("the bitmap header is missing"));
  const std::uint32_t headerSize = GetU32(dib);
  if (headerSize < 40 || headerSize > size) Bad(QStringLiteral("the bitmap header is damaged"));
  const int bpp = GetU16(dib + 14);
  const std::uint32_t compression = GetU32(dib + 16);
  const std::uint32_t clrUsed = GetU32(dib + 32);
  // Bytes between header and rows. An 8-bit bitmap with clrUsed 0 has 256 * 4 = 1024, so its rows
  // start at 1064 after a 40-byte header. The depth is tested before it is used as a shift count;
  // unsupported depths leave this at 0 and are refused by DibToBitmap.
  std::uint64_t table = 0;
  if (bpp >= 1 && bpp <= 8)
    table = 4ull * (clrUsed == 0 || clrUsed > (1u << bpp) ? (1u << bpp) : clrUsed);
  else if (compression == BI_BITFIELDS && headerSize == 40)
    table = 12;
  const std::uint64_t bits = headerSize + table;
  if (bits > size) Bad(QStringLiteral("the colour table is cut short"));
  return DibToBitmap(dib, std::size_t(bits), dib + bits, size - std::size_t(bits), alpha);
}

}  // namespace gfx
