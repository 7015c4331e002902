// Fonts, pens, brushes and the pictures a canvas draws: bitmaps (BMP, PNG)
// and the picture container that loads any of them by file type.
#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/color.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/graphics/types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/rtlfwd.h"

class QImage;

namespace rtl {
template <class Sig>
class TEvent;
}  // namespace rtl

namespace gfx {

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = rtl::TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
enum TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};
const rtl::TTypeInfo* RtlTypeInfo(TFontStyle*);
const rtl::TTypeInfo* RtlTypeInfo(TFontStyles*);
const rtl::TTypeInfo* RtlTypeInfo(TFontPitch*);
const rtl::TTypeInfo* RtlTypeInfo(TPenStyle*);
const rtl::TTypeInfo* RtlTypeInfo(TPenMode*);
const rtl::TTypeInfo* RtlTypeInfo(TBrushStyle*);

using TFontCharset = std::uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;

// The screen's logical resolution for point/pixel conversions.
constexpr int ScreenPixelsPerInch = 96;

// A drawing attribute with a change notification (fonts, pens, brushes).
class TGraphicsObject : public rtl::TPersistent {
  RTL_CLASS(TGraphicsObject)
 public:
  // Called after every change; the owner (canvas, control) redraws or
  // re-applies. Plain callback so headers stay light.
  std::function<void(TGraphicsObject*)> OnChange;

 protected:
  void Changed();
};

// The font heights a template, a script or the user may set, in pixels
// either way (some 1500 points).
constexpr int MaxFontHeight = 2000;

class TFont : public TGraphicsObject {
  RTL_CLASS(TFont)
 public:
  TFont();
  void Assign(rtl::TPersistent* source) override;

  const String& Name() const { return FName; }
  void SetName(const String& value);
  // Points; Height is pixels (negative: character height without leading).
  int Size() const;
  void SetSize(int value);
  int Height() const { return FHeight; }
  void SetHeight(int value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch value);
  // Angle of the text's baseline in tenths of a degree, counter-clockwise.
  int Orientation() const { return FOrientation; }
  void SetOrientation(int value);
  int PixelsPerInch = ScreenPixelsPerInch;

 private:
  String FName = QStringLiteral("Tahoma");
  int FHeight = -11;  // 8 points at 96 pixels per inch
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  int FOrientation = 0;
};

class TPen : public TGraphicsObject {
  RTL_CLASS(TPen)
 public:
  void Assign(rtl::TPersistent* source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  int Width() const { return FWidth; }
  void SetWidth(int value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode value);

 private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

class TBrush : public TGraphicsObject {
  RTL_CLASS(TBrush)
 public:
  void Assign(rtl::TPersistent* source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle value);

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

// A picture of some format: drawn onto a canvas, loaded and saved through streams.
class TGraphic : public rtl::TPersistent {
  RTL_CLASS(TGraphic)
 public:
  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int value) = 0;
  virtual void SetHeight(int value) = 0;
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value) { FTransparent = value; }

  // Raise rtl::EInvalidGraphic-like errors (rtl::EInvalidOperation) for data
  // that is not a picture of this format.
  virtual void LoadFromStream(rtl::TStream& stream) = 0;
  virtual void SaveToStream(rtl::TStream& stream) const = 0;
  void LoadFromFile(const String& fileName);
  void SaveToFile(const String& fileName) const;

  // The picture as an image (for drawing and conversions).
  virtual void ToImage(QImage& image) const = 0;

  // A picture still kept as the bytes it was read from starts decoding them
  // on a worker thread, so that its first drawing finds its pixels ready
  // (or waits for them) instead of decoding them then. Others do nothing.
  virtual void DecodeAhead() const {}

  // A vector picture (a metafile) draws itself into `r` through the canvas's
  // own operations and answers true; raster pictures answer false and the
  // canvas draws their image.
  virtual bool PlayOn(TCanvas& /*canvas*/, const TRect& /*r*/) const { return false; }
  // An empty picture of the same format, for copies; null: the picture
  // container chooses among the raster formats it knows.
  virtual std::unique_ptr<TGraphic> NewEmpty() const { return nullptr; }
  // Whether the picture covers every pixel it is drawn onto with a solid
  // colour (no alpha, not drawn transparent), so a control showing it need
  // not paint what lies below.
  virtual bool Opaque() const { return false; }

 private:
  bool FTransparent = false;
};

enum TImageFormat { ifBMP, ifPNG };

// An in-memory 32-bit image with a canvas; saved as BMP (TPngImage: PNG).
// Read from a file or stream, it keeps the bytes and decodes them when its
// pixels are first needed; its size comes from their header.
class TBitmap : public TGraphic {
  RTL_CLASS(TBitmap)
 public:
  TBitmap();
  ~TBitmap() override;
  void Assign(rtl::TPersistent* source) override;

  bool Empty() const override;
  int Width() const override;
  int Height() const override;
  void SetWidth(int value) override;
  void SetHeight(int value) override;
  void SetSize(int width, int height);
  void LoadFromStream(rtl::TStream& stream) override;
  void SaveToStream(rtl::TStream& stream) const override;
  void ToImage(QImage& image) const override;
  void FromImage(const QImage& image);
  bool Opaque() const override;
  void DecodeAhead() const override;

  // The canvas drawing into this bitmap.
  TCanvas* Canvas();
  // The pixel store itself (for the canvas and the Qt glue).
  QImage& Image();
  const QImage& Image() const;

 protected:
  TImageFormat FSaveFormat = ifBMP;

 private:
  bool CopyEncoded(const TBitmap& source);
  struct Impl;
  std::unique_ptr<Impl> D;
};

class TPngImage : public TBitmap {
  RTL_CLASS(TPngImage)
 public:
  TPngImage();
};

// Adds a picture format for file names ending in `extension` (lower case,
// no dot), such as the metafile formats; the built-in ones stay first.
void RegisterGraphicFormat(const String& extension,
                           std::function<std::unique_ptr<TGraphic>()> make);

// Holds one graphic of any registered format; chooses the format from the
// file name's extension (.bmp, .png, .jpg/.jpeg and registered ones).
class TPicture : public rtl::TPersistent {
  RTL_CLASS(TPicture)
 public:
  TPicture();
  ~TPicture() override;
  void Assign(rtl::TPersistent* source) override;

  TGraphic* Graphic() const { return FGraphic.get(); }
  void SetGraphic(TGraphic* value);  // copies `value`
  // The graphic as a bitmap (converted, and kept, when it is another format).
  TBitmap* Bitmap();
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }
  void LoadFromFile(const String& fileName);
  void SaveToFile(const String& fileName) const;
  // The binary property "Data": the graphic's class name (a length byte and
  // its characters) and the graphic's own bytes. A class name that is no
  // picture class leaves the picture empty.
  void DefineProperties(rtl::TFiler* filer) override;
  std::function<void(TPicture*)> OnChange;

 private:
  std::unique_ptr<TGraphic> FGraphic;
};

}  // namespace gfx
