// JPEG pictures, read and written through libjpeg.
#pragma once

#include <QByteArray>

#include "platform/graphics/graphics.h"

namespace gfx {

class TJPEGImage : public TGraphic {
  RTL_CLASS(TJPEGImage)
 public:
  TJPEGImage();
  ~TJPEGImage() override;
  // From another JPEG (data copied) or any graphic (compressed on save).
  void Assign(rtl::TPersistent* source) override;

  bool Empty() const override;
  int Width() const override;
  int Height() const override;
  void SetWidth(int value) override;
  void SetHeight(int value) override;
  // Raises rtl::EInvalidOperation for data that is no JPEG picture.
  void LoadFromStream(rtl::TStream& stream) override;
  void SaveToStream(rtl::TStream& stream) const override;
  void ToImage(QImage& image) const override;
  bool Opaque() const override { return !Transparent() && !Empty(); }

  // 1..100, used when the picture is compressed again.
  int CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(int value);
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool value);
  // Compresses the current pixels with the current quality.
  void Compress();

 private:
  struct Impl;
  std::unique_ptr<Impl> D;
  int FQuality = 90;
  bool FGrayscale = false;
};

}  // namespace gfx
