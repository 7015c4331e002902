// The picture object: a bitmap, JPEG, PNG, metafile or icon from the
// template, a data field or a file, drawn stretched (keeping its aspect
// ratio or not), centred or clipped.
#pragma once

#include <memory>

#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/rtlfwd.h"
#include "report/model/view.h"

namespace rtl {}

namespace rpt {

// The answers of LoadPictureFromStream.
constexpr rtl::Integer rptPictureLoaded = 0;
constexpr rtl::Integer rptPictureUnknown = rtl::Integer(0x80070057);  // E_INVALIDARG

class TrptPictureView : public TrptView {
  RTL_CLASS(TrptPictureView)
 public:
  explicit TrptPictureView(rtl::TComponent* owner);
  ~TrptPictureView() override;

  void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
            Extended offsetY) override;
  void GetData() override;
  String Diff(TrptComponent* component) override;
  bool IsEMFExportable() override;
  String GetDescription() const override;
  // Recognises the picture by its first bytes (from position 0 with
  // `resetStreamPos`, else from the current position), skipping a
  // graphic-field header, and loads it: rptPictureLoaded, or
  // rptPictureUnknown (the picture is cleared) when no format matches.
  rtl::Integer LoadPictureFromStream(rtl::TStream& s, bool resetStreamPos);

  gfx::TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(gfx::TPicture* value);
  bool AutoSize() const { return FAutoSize; }
  // True with a picture: the object takes the picture's size in pixels, at
  // most the largest length an object may have (rptMaxLengthPx).
  void SetAutoSize(bool value);
  bool Center() const { return FCenter; }
  void SetCenter(bool value) { FCenter = value; }
  const String& FileLink() const { return FFileLink; }
  void SetFileLink(const String& value) { FFileLink = value; }
  rtl::Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(rtl::Integer value) { FImageIndex = value; }
  bool KeepAspectRatio() const { return FKeepAspectRatio; }
  void SetKeepAspectRatio(bool value) { FKeepAspectRatio = value; }
  bool Stretched() const { return FStretched; }
  void SetStretched(bool value) { FStretched = value; }
  bool HightQuality() const { return FHightQuality; }
  void SetHightQuality(bool value) { FHightQuality = value; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value) { FTransparent = value; }
  gfx::TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(gfx::TColor value) { FTransparentColor = value; }

  bool IsImageIndexStored() const { return FIsImageIndexStored; }
  bool IsPictureStored() const { return FIsPictureStored; }
  // Whether ImageIndex and Picture are written (the picture is from the start).
  bool FIsImageIndexStored = false;
  bool FIsPictureStored = true;
  bool FPictureChanged = false;

 private:
  void PictureChanged();
  bool HasPicture() const;

  bool FAutoSize = false;
  bool FCenter = false;
  String FFileLink;
  rtl::Integer FImageIndex = 0;
  bool FKeepAspectRatio = true;
  std::unique_ptr<gfx::TPicture> FPicture;
  bool FStretched = true;
  bool FHightQuality = false;
  bool FTransparent = false;
  gfx::TColor FTransparentColor = gfx::clWhite;
};

}  // namespace rpt
