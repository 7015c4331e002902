/*
 * Turns a graphic into the bytes of a picture file and writes them to a stream. rptWriteGraphicAs
 * draws the graphic onto a fresh bitmap or metafile of its size, then hands that to the encoder
 * for the requested type. PNG data is patched afterwards to mark white as transparent. GIF data is
 * assembled here: the pixels are reduced to palette indices, compressed by an LZW encoder that
 * appends to the same byte array as the headers, and written in one go.
 */
#include "report/export/imageconverter.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <array>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/jpeg.h"
#include "platform/graphics/metafile.h"
#include "report/model/utils.h"

namespace rpt {

namespace {

// Must stay above the number of codes that can be stored, 4096 - 258 = 3838, so that probing meets
// a free slot. The size is prime, so any probe step reaches all slots.
constexpr int kHashSize = 5003;
constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kFirstFreeCode = 258;
constexpr int kMaxCodes = 4096;

// The hashed LZW encoder of GIF image data: variable code widths from 9 to
// 12 bits, a clear code when the table is full, packets of up to 254 bytes.
class GifLzwEncoder {
 public:
  explicit GifLzwEncoder(QByteArray& out) : FOut(out) {}

  // Extends the current prefix while the table knows prefix plus pixel; on a miss it outputs the
  // prefix, stores the longer string under the next free code and restarts from the pixel.
  void Encode(const std::vector<std::uint8_t>& pixels) {
    // Keys are never negative, so -1 marks a free slot.
    FHash.fill(-1);
    if (pixels.empty()) {
      Output(kClearCode);
      Output(kEndCode);
      return;
    }
    int prefix = pixels[0];
    Output(kClearCode);
    for (std::size_t p = 1; p < pixels.size(); ++p) {
      const int c = pixels[p];
      // The prefix code fits in 12 bits, so the pixel sits above it and each pair has its own key.
      // Pixel 3 after prefix 258 gives key 12546 and slot 48 ^ 258 = 306. The slot stays below
      // 4096 and needs no modulo.
      const int key = (c << 12) + prefix;
      int i = (c << kHashShift) ^ prefix;
      if (FHash[i] == key) {
        prefix = FCodes[i];
        continue;
      }
      if (FHash[i] >= 0) {
        const int step = i == 0 ? 1 : kHashSize - i;
        bool hit = false;
        do {
          i -= step;
          if (i < 0) i += kHashSize;
          if (FHash[i] == key) {
            hit = true;
            break;
          }
        } while (FHash[i] > 0);
        if (hit) {
          prefix = FCodes[i];
          continue;
        }
      }
      Output(prefix);
      if (FFreeCode < kMaxCodes) {
        FCodes[i] = FFreeCode++;
        FHash[i] = key;
      } else {
        // FClear is set before the call, so the clear code still goes out at the old width and
        // Output drops back to 9 bits afterwards.
        FHash.fill(-1);
        FFreeCode = kFirstFreeCode;
        FClear = true;
        Output(kClearCode);
      }
      prefix = c;
    }
    Output(prefix);
    Output(kEndCode);
  }

 private:
  // 5003 doubles four times below 65536, so pixel values shift by 8 - 4.
  static constexpr int kHashShift = 4;

  // Packs codes with the lowest bit first. The clear code 256 at 9 bits yields the byte 0 and
  // leaves a single 1 bit for the next byte. At most 7 bits wait between calls, so 12 more fit the
  // accumulator.
  void Output(int code) {
    FAccumulator |= std::uint32_t(code) << FBits;
    FBits += FWidth;
    while (FBits >= 8) {
      Byte(std::uint8_t(FAccumulator & 0xFF));
      FAccumulator >>= 8;
      FBits -= 8;
    }
    // The width changes after the code is written, which keeps in step with a decoder that builds
    // its table one code later.
    if (FFreeCode > FMaxCode || FClear) {
      if (FClear) {
        FWidth = 9;
        FMaxCode = 511;
        FClear = false;
      } else {
        ++FWidth;
        // At 12 bits the limit is 4096 rather than 4095, so a full table does not widen the codes
        // to 13 bits.
        FMaxCode = FWidth == 12 ? kMaxCodes : (1 << FWidth) - 1;
      }
    }
    if (code == kEndCode) {
      // The last bits go out padded with zeros.
      while (FBits > 0) {
        Byte(std::uint8_t(FAccumulator & 0xFF));
        FAccumulator >>= 8;
        FBits -= 8;
      }
      FlushPacket();
    }
  }

  void Byte(std::uint8_t b) {
    FPacket[FPacketFill++] = b;
    if (FPacketFill >= 254) FlushPacket();
  }

  void FlushPacket() {
    // An empty packet would be a zero length byte, which ends the image data in GIF.
    if (FPacketFill == 0) return;
    FOut.append(char(FPacketFill));
    FOut.append(reinterpret_cast<const char*>(FPacket.data()), FPacketFill);
    FPacketFill = 0;
  }

  QByteArray& FOut;
  std::array<int, kHashSize> FHash{};
  std::array<int, kHashSize> FCodes{};
  int FWidth = 9;
  int FMaxCode = 511;
  int FFreeCode = kFirstFreeCode;
  bool FClear = false;
  std::uint32_t FAccumulator = 0;
  int FBits = 0;
  std::array<std::uint8_t, 256> FPacket{};
  int FPacketFill = 0;
};

// GIF stores the low byte first: 800 becomes 0x20, 0x03.
void PutU16(QByteArray& out, int value) {
  out.append(char(value & 0xFF));
  out.append(char((value >> 8) & 0xFF));
}

void WriteBytes(rtl::TStream& stream, const QByteArray& bytes) {
  stream.WriteBuffer(bytes.constData(), bytes.size());
}

// The graphic drawn at (0, 0) onto a bitmap of its size, on white or on the
// bitmap's initial pixels.
void DrawOnto(gfx::TBitmap& target, const gfx::TGraphic& graphic, bool whiteGround) {
  target.SetSize(graphic.Width(), graphic.Height());
  if (whiteGround) rptFillWhite(target);
  target.Canvas()->Draw(0, 0, &graphic);
}

// A PNG chunk with its length and CRC.
QByteArray PngChunk(const char* type, const QByteArray& data) {
  QByteArray chunk;
  const auto length = std::uint32_t(data.size());
  // PNG numbers have the high byte first. The length counts the data alone, while the CRC covers
  // type and data.
  for (int shift = 24; shift >= 0; shift -= 8) chunk.append(char(length >> shift));
  const QByteArray body = QByteArray(type, 4) + data;
  chunk.append(body);
  const rtl::Cardinal crc = rptCRC32(0, body.constData(), std::size_t(body.size()));
  for (int shift = 24; shift >= 0; shift -= 8) chunk.append(char(crc >> shift));
  return chunk;
}

// An RGB PNG whose white pixels a viewer may show as transparent.
QByteArray PngWithWhiteTransparent(const QImage& rgb) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  // A failed write gives an empty array, so the caller writes no bytes.
  if (!writer.write(rgb)) return {};
  const qsizetype idat = png.indexOf("IDAT");
  if (idat < 4) return png;
  // The transparency chunk has to precede the image data, and a chunk starts with its length, four
  // bytes before the type. The six bytes are three 16-bit samples of 255.
  png.insert(idat - 4, PngChunk("tRNS", QByteArray("\0\xff\0\xff\0\xff", 6)));
  return png;
}

}  // namespace

rtl::String rptPictureTypeExtension(int pictureType) {
  // Indexed by TrptPictureType, so the order must follow that enum.
  static const char* const extensions[] = {"png", "bmp", "jpg", "gif", "emf", "wmf"};
  if (pictureType < gpPNG || pictureType > gpWMF) return rtl::String();
  return QString::fromLatin1(extensions[pictureType]);
}

void rptWriteGraphicAs(const gfx::TGraphic& graphic, rtl::TStream& stream, int pictureType) {
  switch (pictureType) {
    case gpPNG: {
      gfx::TBitmap target;
      DrawOnto(target, graphic, true);
      WriteBytes(stream,
                 PngWithWhiteTransparent(target.Image().convertToFormat(QImage::Format_RGB888)));
      break;
    }
    case gpBMP: {
      gfx::TBitmap target;
      DrawOnto(target, graphic, true);
      QByteArray bmp;
      QBuffer buffer(&bmp);
      buffer.open(QIODevice::WriteOnly);
      target.Image().convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
      WriteBytes(stream, bmp);
      break;
    }
    case gpJPG: {
      gfx::TBitmap target;
      DrawOnto(target, graphic, false);
      gfx::TJPEGImage jpeg;
      jpeg.Assign(&target);
      jpeg.SaveToStream(stream);
      break;
    }
    case gpGIF: {
      gfx::TBitmap target;
      DrawOnto(target, graphic, false);
      rptWriteGIF(stream, target);
      break;
    }
    case gpEMF: {
      gfx::TMetafile target;
      target.SetWidth(graphic.Width());
      target.SetHeight(graphic.Height());
      {
        // The canvas hands its records to the metafile when it is freed.
        gfx::TMetafileCanvas canvas(&target);
        canvas.Draw(0, 0, &graphic);
      }
      target.SaveToStream(stream);
      break;
    }
    default:
      // Windows metafiles (gpWMF) have no writer here; nothing asks for them.
      break;
  }
}

void rptWriteGIF(rtl::TStream& stream, gfx::TBitmap& bitmap) {
  // The reduction gives a new image; the bitmap passed in keeps its pixels.
  const QImage indexed = bitmap.Image().convertToFormat(QImage::Format_Indexed8);
  const int width = indexed.width(), height = indexed.height();
  QByteArray out("GIF89a");
  PutU16(out, width);
  PutU16(out, height);
  out.append(char(0xE7));  // global colour table of 256 entries, 8-bit resolution
  out.append('\0');        // background colour index
  out.append('\0');        // pixel aspect ratio
  const QList<QRgb> palette = indexed.colorTable();
  // The header announces 256 entries, so a shorter palette is filled up with black.
  for (int i = 0; i < 256; ++i) {
    const QRgb c = i < palette.size() ? palette[i] : 0;
    out.append(char(qRed(c)));
    out.append(char(qGreen(c)));
    out.append(char(qBlue(c)));
  }
  out.append(QByteArray("\x21\xF9\x04\0\0\0\0\0", 8));  // graphic control extension
  // The last byte is the length of the text that follows and must match its ten characters.
  out.append(QByteArray("\x21\xFE\x0A", 3));
  out.append("RuriDuveve");
  out.append('\0');
  out.append(',');
  PutU16(out, 0);
  PutU16(out, 0);
  PutU16(out, width);
  PutU16(out, height);
  out.append('\0');     // no local colour table, not interlaced
  out.append(char(8));  // LZW minimum code size

  std::vector<std::uint8_t> pixels;
  pixels.reserve(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    // QImage pads rows to multiples of four bytes, so a width of 5 occupies 8; copying row by row
    // leaves the padding out.
    const uchar* line = indexed.constScanLine(y);
    pixels.insert(pixels.end(), line, line + width);
  }
  GifLzwEncoder(out).Encode(pixels);
  // The zero length ends the packets; the encoder does not write it.
  out.append('\0');
  out.append(';');
  WriteBytes(stream, out);
}

// The size must be set beforehand, and the canvas keeps the solid white brush afterwards.
void rptFillWhite(gfx::TBitmap& bitmap) {
  gfx::TCanvas* canvas = bitmap.Canvas();
  canvas->Brush()->SetStyle(gfx::bsSolid);
  canvas->Brush()->SetColor(gfx::clWhite);
  canvas->FillRect(gfx::TRect{0, 0, bitmap.Width(), bitmap.Height()});
}

}  // namespace rpt
