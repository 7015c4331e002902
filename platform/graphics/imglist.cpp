/*
 * Keeps equally sized pictures in a vector and mirrors them, side by side, in one strip bitmap.
 * Counting, drawing and copying out read the vector; the strip is derived from it, so every change
 * to the vector ends in RebuildStrip. Setting a strip runs the other way: it is cut into pieces,
 * which replace the vector, and the strip is then built anew from them. A changed width or height
 * empties the list, since the stored pictures would no longer fit.
 */
#include "platform/graphics/imglist.h"

#include <QImage>
#include <algorithm>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/typinfo.h"

namespace gfx {

namespace {

// The piece of `source` starting at column x, as a 32-bit picture with alpha.
QImage Piece(const QImage& source, int x, int width, int height) {
  // The fixed format matters later: RebuildStrip reads the rows as QRgb values.
  return source.copy(x, 0, width, height).convertToFormat(QImage::Format_ARGB32);
}

// The greyed look of a disabled picture: grey levels, half as opaque.
QImage Greyed(const QImage& image) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const int g = qGray(line[x]);
      // Halving rounds down: an opaque 255 becomes 127, and 0 stays 0.
      line[x] = qRgba(g, g, g, qAlpha(line[x]) / 2);
    }
  }
  return out;
}

}  // namespace

struct TImageList::Impl {
  std::vector<QImage> Images;  // each Width x Height, ARGB32
};

RTL_CLASS_INFO(TImageList, rtl::TComponent)
void TImageList::DescribeClass(rtl::TClassBuilder<TImageList>& c) {
  c.Property("Width", &TImageList::Width, &TImageList::SetWidth).Default(16);
  c.Property("Height", &TImageList::Height, &TImageList::SetHeight).Default(16);
  c.Property("Bitmap", &TImageList::Bitmap, &TImageList::SetBitmap);
}

TImageList::TImageList(rtl::TComponent* owner)
    : rtl::TComponent(owner), D(std::make_unique<Impl>()), FBitmap(std::make_unique<TBitmap>()) {}

TImageList::~TImageList() = default;

// Keeps the cell at 1 pixel or more; with a width of 0 the cutting loop in SetBitmap would never
// advance.
void TImageList::CheckSize(int value) const {
  if (value < 1)
    throw rtl::EArgumentException(
        QStringLiteral("Image list size must be at least 1 pixel (%1)").arg(value));
}

void TImageList::SetWidth(int value) {
  CheckSize(value);
  if (value == FWidth) return;
  FWidth = value;
  Clear();
}

void TImageList::SetHeight(int value) {
  CheckSize(value);
  if (value == FHeight) return;
  FHeight = value;
  Clear();
}

void TImageList::SetBitmap(TBitmap* value) {
  // `value` may be our own strip, already overwritten by the caller.
  const QImage strip = value ? value->Image() : QImage();
  if (strip.isNull()) {
    Clear();
    return;
  }
  if (strip.height() != FHeight) {
    // The caller may have drawn into our own strip, so it is restored from the untouched pictures
    // before raising.
    RebuildStrip();
    throw rtl::EInvalidOperation(
        QStringLiteral("Image list bitmap is %1 pixels high; the list's pictures are %2")
            .arg(strip.height())
            .arg(FHeight));
  }
  std::vector<QImage> images;
  // With FWidth 16, a strip 40 wide gives pieces at 0 and 16; the last 8 columns are dropped. One
  // narrower than FWidth gives none and so empties the list.
  for (int x = 0; x + FWidth <= strip.width(); x += FWidth)
    images.push_back(Piece(strip, x, FWidth, FHeight));
  D->Images = std::move(images);
  RebuildStrip();
}

int TImageList::Count() const { return int(D->Images.size()); }

int TImageList::Add(const TBitmap& image) {
  if (image.Width() != FWidth || image.Height() != FHeight)
    throw rtl::EInvalidOperation(QStringLiteral("Picture is %1 x %2 pixels; the list's are %3 x %4")
                                     .arg(image.Width())
                                     .arg(image.Height())
                                     .arg(FWidth)
                                     .arg(FHeight));
  D->Images.push_back(image.Image().convertToFormat(QImage::Format_ARGB32));
  RebuildStrip();
  return Count() - 1;
}

void TImageList::Clear() {
  D->Images.clear();
  RebuildStrip();
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const {
  if (!canvas || index < 0 || index >= Count()) return;
  TBitmap picture;
  const QImage& image = D->Images[size_t(index)];
  // Greyed works on a copy, so the stored picture keeps its colours.
  picture.FromImage(enabled ? image : Greyed(image));
  canvas->Draw(x, y, &picture);
}

bool TImageList::GetBitmap(int index, TBitmap& out) const {
  if (index < 0 || index >= Count()) return false;
  out.FromImage(D->Images[size_t(index)]);
  return true;
}

void TImageList::RebuildStrip() {
  if (D->Images.empty()) {
    FBitmap->FromImage(QImage());
    return;
  }
  QImage strip(FWidth * Count(), FHeight, QImage::Format_ARGB32);
  for (int y = 0; y < FHeight; ++y) {
    auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
    for (const QImage& image : D->Images) {
      const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      // std::copy returns the end of what it wrote, which is where the next picture's part of this
      // row begins.
      line = std::copy(src, src + FWidth, line);
    }
  }
  FBitmap->FromImage(strip);
}

}  // namespace gfx
