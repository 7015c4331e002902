// Pictures of the formats the toolkit reads itself, decoded and written
// without its format plugins.
#pragma once

class QByteArray;
class QImage;

namespace gfx {

// Decodes picture bytes of a format the toolkit reads itself ("png", "bmp")
// without letting it ask each of its format plugins whether it knows the
// bytes better (which loads them all); a null image when they do not decode.
QImage DecodeBuiltInImage(const QByteArray& data, const char* format);

// The bytes of a BMP file of `image` at 24 bits a pixel, alpha dropped, as
// the toolkit's own writer makes them (which would load every format
// plugin first, to ask whether one writes BMP better).
QByteArray EncodeBmp24(const QImage& image);

}  // namespace gfx
