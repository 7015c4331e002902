// Pictures of the formats the toolkit reads itself, decoded and written
// without its format plugins.
#pragma once

#include <cstdint>

class QByteArray;
class QImage;

namespace gfx {

// The most memory one picture may take decoded, at four bytes a pixel: the
// image reader's limit, the same whichever toolkit version runs (a picture
// of 8,000 x 8,000 pixels fits). A picture past it is refused when read.
constexpr std::int64_t MaxPictureBytes = std::int64_t(256) << 20;
// Holds the toolkit's image reader to MaxPictureBytes; every reader of
// picture bytes calls it first.
void UsePictureReaderLimit();

// Decodes picture bytes of a format the toolkit reads itself ("png", "bmp")
// without letting it ask each of its format plugins whether it knows the
// bytes better (which loads them all); a null image when they do not decode.
QImage DecodeBuiltInImage(const QByteArray& data, const char* format);

// The bytes of a BMP file of `image` at 24 bits a pixel, alpha dropped, as
// the toolkit's own writer makes them (which would load every format
// plugin first, to ask whether one writes BMP better).
QByteArray EncodeBmp24(const QImage& image);

}  // namespace gfx
