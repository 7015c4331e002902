#include "platform/graphics/graphics.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <cmath>
#include <utility>
#include <vector>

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
  c.Property("Height", &TFont::Height, &TFont::SetHeight);
  c.Property("Name", &TFont::Name, &TFont::SetName);
  c.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
  c.Property("Size", &TFont::Size, &TFont::SetSize).Stored(false);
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
  SetHeight(-int(std::lround(double(value) * double(PixelsPerInch) / 72.0)));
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

struct TBitmap::Impl {
  QImage Image;
  std::unique_ptr<TQtCanvas> Canvas;
};

RTL_CLASS_INFO(TBitmap, TGraphic)
void TBitmap::DescribeClass(rtl::TClassBuilder<TBitmap>&) {}

TBitmap::TBitmap() : D(std::make_unique<Impl>()) {}
TBitmap::~TBitmap() = default;

void TBitmap::Assign(rtl::TPersistent* source) {
  if (auto* g = dynamic_cast<TGraphic*>(source)) {
    QImage img;
    g->ToImage(img);
    FromImage(img);
    SetTransparent(g->Transparent());
    return;
  }
  TGraphic::Assign(source);
}

bool TBitmap::Empty() const { return D->Image.isNull(); }
int TBitmap::Width() const { return D->Image.width(); }
int TBitmap::Height() const { return D->Image.height(); }
void TBitmap::SetWidth(int value) { SetSize(value, Height()); }
void TBitmap::SetHeight(int value) { SetSize(Width(), value); }

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width() && height == Height()) return;
  QImage img(width, height, QImage::Format_RGB32);
  img.fill(Qt::white);
  if (!D->Image.isNull() && !img.isNull()) {
    for (int y = 0; y < std::min(height, D->Image.height()); ++y)
      for (int x = 0; x < std::min(width, D->Image.width()); ++x)
        img.setPixel(x, y, D->Image.pixel(x, y));
  }
  FromImage(img);
}

void TBitmap::LoadFromStream(rtl::TStream& stream) {
  const QByteArray data = ReadRest(stream);
  QImage img;
  if (!img.loadFromData(data))
    throw rtl::EInvalidOperation(QStringLiteral("Bitmap image is not valid"));
  FromImage(img);
}

void TBitmap::SaveToStream(rtl::TStream& stream) const {
  QByteArray data;
  QBuffer buf(&data);
  buf.open(QIODevice::WriteOnly);
  if (!D->Image.save(&buf, FSaveFormat == ifPNG ? "PNG" : "BMP"))
    throw rtl::EWriteError(QStringLiteral("Cannot write the picture"));
  stream.WriteBuffer(data.constData(), data.size());
}

void TBitmap::ToImage(QImage& image) const { image = D->Image; }

void TBitmap::FromImage(const QImage& image) {
  D->Image = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                     : image.convertToFormat(QImage::Format_RGB32);
  if (D->Canvas) D->Canvas->ResetClip();
}

TCanvas* TBitmap::Canvas() {
  if (!D->Canvas) D->Canvas = std::make_unique<TQtCanvas>(&D->Image);
  return D->Canvas.get();
}

QImage& TBitmap::Image() { return D->Image; }
const QImage& TBitmap::Image() const { return D->Image; }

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
        if (g) g->LoadFromStream(s);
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
