// Picture exports: the pages drawn onto bitmaps at a chosen resolution,
// one picture per page or all pages one below the other, optionally cut to
// the area the objects cover and made monochrome; JPEG writes them.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "report/export/exportoutput.h"
#include "report/model/exportfilter.h"

namespace rpt {

class TrptCustomImageExport : public TrptBaseDialogExportFilter {
  RTL_CLASS(TrptCustomImageExport)
 public:
  // A joined picture is cut at this many pixels in either direction.
  static constexpr int kMaxJoinedSize = 30000;

  explicit TrptCustomImageExport(rtl::TComponent* owner);
  ~TrptCustomImageExport() override;

  bool Start() override;
  void StartPage(TrptComponent* page, int index) override;
  void ExportObject(TrptComponent* obj) override;
  void FinishPage(TrptComponent* page, int index) override;
  // The pictures' files take their places together, once every picture is
  // written.
  void Finish() override;
  void AbortExport() override;
  bool IsProcessInternal() override { return false; }
  String ExportDialogClass() const override;
  std::unique_ptr<TrptExportDialogOptions> CreateDialogOptions() override;

  // Writes the finished picture; nothing in this base.
  virtual void SaveToStream(rtl::TStream& stream, const gfx::TBitmap& bitmap) {}

  int JPEGQuality() const { return FJPEGQuality; }
  void SetJPEGQuality(int value) { FJPEGQuality = value; }
  bool CropImages() const { return FCropImages; }
  void SetCropImages(bool value) { FCropImages = value; }
  bool Monochrome() const { return FMonochrome; }
  void SetMonochrome(bool value) { FMonochrome = value; }
  int Resolution() const { return FResolution; }
  void SetResolution(int value) { FResolution = value; }
  bool SeparateFiles() const { return FSeparateFiles; }
  void SetSeparateFiles(bool value) { FSeparateFiles = value; }

 private:
  void NewBitmap(int width, int height);
  void SaveImage();
  void WriteImage(const gfx::TBitmap& image);

  int FJPEGQuality = 90;
  bool FCropImages = false;
  bool FMonochrome = false;
  int FResolution = 96;
  bool FSeparateFiles = true;

  std::unique_ptr<gfx::TBitmap> FBitmap;
  // The files written so far, waiting for the finish.
  std::vector<std::unique_ptr<TrptExportOutput>> FOutputs;
  int FCurrentPage = 0;
  rtl::Extended FDiv = 1;
  int FYOffset = 0;
  int FMinX = 0;
  int FMinY = 0;
  int FMaxX = 0;
  int FMaxY = 0;
};

class TrptJPEGExport : public TrptCustomImageExport {
  RTL_CLASS(TrptJPEGExport)
 public:
  explicit TrptJPEGExport(rtl::TComponent* owner);
  String GetDescription() const override;
  void SaveToStream(rtl::TStream& stream, const gfx::TBitmap& bitmap) override;
};

// The picture dialog's own settings besides the shared ones.
class TrptIMGExportDialogOptions : public TrptExportDialogOptions {
 public:
  void OptionsFromFilter(TrptCustomExportFilter* filter) override;
  void OptionsToFilter(TrptCustomExportFilter* filter) override;

  // The quality applies to JPEG only.
  bool QualityEnabled = false;
  int Quality = 90;
  bool CropPage = false;
  bool Mono = false;
  int Resolution = 96;
  bool SeparateFiles = true;
  // A slave export always writes one picture per page.
  bool SeparateVisible = true;
};

}  // namespace rpt
