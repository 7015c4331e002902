// Device-independent bitmaps as metafile records carry them: a bitmap info
// header (with its colour table or colour masks) followed by the pixel rows.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/graphics/graphicsfwd.h"

class QImage;

namespace gfx {

struct TDib {
  QByteArray Info;  // BITMAPINFOHEADER, 40 bytes for the bitmaps written here
  QByteArray Bits;  // bottom-up rows, each padded to 4 bytes
};

// A picture's pixels as a 32-bit DIB; with `alpha` the fourth byte holds the
// alpha premultiplied into the colours, else it is 0.
TDib ImageToDib(const QImage& image, bool alpha);

// Decodes a DIB of 1, 4, 8, 16, 24 or 32 bits per pixel (plain or with
// colour masks). Dimensions, colour table and rows are checked against the
// bytes given before any pixel is allocated; damaged or absurd bitmaps raise
// rtl::EInvalidOperation. With `alpha` a 32-bit bitmap's fourth byte is the
// premultiplied alpha; otherwise the picture is opaque.
std::unique_ptr<TBitmap> DibToBitmap(const std::uint8_t* info, std::size_t infoSize,
                                     const std::uint8_t* bits, std::size_t bitsSize, bool alpha);

// A packed DIB: the info header, its colour table or masks and the pixel
// rows one after the other in `size` bytes.
std::unique_ptr<TBitmap> PackedDibToBitmap(const std::uint8_t* dib, std::size_t size, bool alpha);

// The largest bitmap side and pixel count a metafile may carry.
constexpr int MaxDibSide = 32767;
constexpr std::int64_t MaxDibPixels = std::int64_t(1) << 26;

}  // namespace gfx
