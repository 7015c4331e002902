/*
 * Draws report pages onto bitmaps and hands the finished pictures to a derived class for encoding,
 * here as JPEG. Start sets the scale and clears the state, StartPage provides a white canvas,
 * ExportObject draws and widens the bounds used for cropping, and FinishPage either saves the
 * page's picture or moves the offset down. SaveImage applies cropping and monochrome, then
 * WriteImage chooses between the given stream and an output file. Output files wait in FOutputs
 * until Finish closes them.
 */
#include "report/export/imageexport.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/jpeg.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/published.h"
#include "report/export/exportstrings.h"
#include "report/export/filteroptions.h"
#include "report/export/imageconverter.h"
#include "report/model/resources.h"
#include "report/model/utils.h"
#include "report/model/view.h"

namespace rpt {

namespace {

// Report pixels are 96 per inch, as is the canvas of a bitmap here.
constexpr int kScreenResolution = 96;

// In the default rounding mode nearbyint takes halves to the even neighbour, so 2.5 gives 2 and
// 3.5 gives 4. Sizes, offsets and bounds share this rounding to stay aligned.
int RoundToPixel(rtl::Extended value) { return int(std::nearbyint(double(value))); }

}  // namespace

RTL_CLASS_INFO(TrptCustomImageExport, TrptBaseDialogExportFilter)
void TrptCustomImageExport::DescribeClass(rtl::TClassBuilder<TrptCustomImageExport>& c) {
  using C = TrptCustomImageExport;
  // These defaults repeat the initial values of the fields in the class, so a change to one needs
  // the same change to the other.
  c.Property("JPEGQuality", &C::JPEGQuality, &C::SetJPEGQuality).Default(90);
  c.Property("CropImages", &C::CropImages, &C::SetCropImages).Default(false);
  c.Property("Monochrome", &C::Monochrome, &C::SetMonochrome).Default(false);
  c.Property("Resolution", &C::Resolution, &C::SetResolution).Default(96);
  c.Property("SeparateFiles", &C::SeparateFiles, &C::SetSeparateFiles).Default(true);
}

TrptCustomImageExport::TrptCustomImageExport(rtl::TComponent* owner)
    : TrptBaseDialogExportFilter(owner) {
  rptAddExportStrings();
}

// Defined here, where the graphics headers are included, because destroying the bitmap needs its
// complete type.
TrptCustomImageExport::~TrptCustomImageExport() = default;

void TrptCustomImageExport::NewBitmap(int width, int height) {
  FBitmap = std::make_unique<gfx::TBitmap>();
  FBitmap->SetSize(std::max(width, 0), std::max(height, 0));
  if (!FBitmap->Empty()) rptFillWhite(*FBitmap);
  FMaxX = 0;
  FMaxY = 0;
  // The bounds start inside out, the minimum at the far edge and the maximum at zero, so that
  // objects pull them into place. With no object drawn they stay that way, and SaveImage then
  // skips the crop.
  FMinX = FBitmap->Width();
  FMinY = FBitmap->Height();
}

bool TrptCustomImageExport::Start() {
  SetCurPage(false);
  FCurrentPage = 0;
  FYOffset = 0;
  // A resolution of 192 gives a scale of 2, so a page 800 wide becomes 1600 pixels.
  FDiv = rtl::Extended(FResolution) / kScreenResolution;
  FBitmap.reset();
  FOutputs.clear();
  if (!FSeparateFiles) NewBitmap(0, 0);
  return !FileName().isEmpty() || Stream();
}

void TrptCustomImageExport::StartPage(TrptComponent* page, int) {
  ++FCurrentPage;
  const int width = page ? RoundToPixel(page->Width() * FDiv) : 0;
  const int height = page ? RoundToPixel(page->Height() * FDiv) : 0;
  if (FSeparateFiles) {
    NewBitmap(width, height);
    return;
  }
  // The joined picture grows by each page, up to its largest size.
  const int newWidth = std::min(std::max(FBitmap->Width(), width), kMaxJoinedSize);
  const int newHeight = std::min(FYOffset + height, kMaxJoinedSize);
  if (newWidth <= FBitmap->Width() && newHeight <= FBitmap->Height()) return;
  QImage grown(std::max(newWidth, FBitmap->Width()), std::max(newHeight, FBitmap->Height()),
               QImage::Format_RGB32);
  grown.fill(Qt::white);
  // The painter is a temporary that ends with this statement, so it has let go of the image before
  // the bitmap takes it over.
  if (!FBitmap->Empty()) QPainter(&grown).drawImage(0, 0, FBitmap->Image());
  FBitmap->FromImage(grown);
  FMinX = std::max(FMinX, FBitmap->Width());
  FMinY = std::max(FMinY, FBitmap->Height());
}

void TrptCustomImageExport::ExportObject(TrptComponent* obj) {
  auto* view = dynamic_cast<TrptView*>(obj);
  if (!FBitmap || !view || !(view->Printable() || ExportNotPrintable())) return;
  // A page background is drawn but not measured; it would stretch the bounds over the page and
  // leave nothing to crop.
  if (!rptIsPageBackground(view)) {
    FMinX = std::min(FMinX, RoundToPixel(view->AbsLeft() * FDiv));
    FMinY = std::min(FMinY, RoundToPixel(view->AbsTop() * FDiv) + FYOffset);
    // The extra pixel makes the maximum exclusive and takes in a line on the right or bottom edge:
    // an object from 10 to 50 gives 10 and 51, a width of 41.
    FMaxX = std::max(FMaxX, RoundToPixel((view->AbsLeft() + view->Width()) * FDiv) + 1);
    FMaxY = std::max(FMaxY, RoundToPixel((view->AbsTop() + view->Height()) * FDiv) + FYOffset + 1);
  }
  view->Draw(FBitmap->Canvas(), FDiv, FDiv, 0, FYOffset);
}

void TrptCustomImageExport::FinishPage(TrptComponent* page, int) {
  // The offset grows by the same rounded height that StartPage used for the page, so the next page
  // begins where this one ends.
  if (FSeparateFiles)
    SaveImage();
  else if (page)
    FYOffset += RoundToPixel(page->Height() * FDiv);
}

void TrptCustomImageExport::Finish() {
  try {
    if (!FSeparateFiles) SaveImage();
    // Closing waits until the last picture is written. A failure before or during it drops the
    // outputs and passes the exception on.
    for (std::unique_ptr<TrptExportOutput>& output : FOutputs) output->Close();
  } catch (...) {
    AbortExport();
    throw;
  }
  FOutputs.clear();
}

void TrptCustomImageExport::AbortExport() {
  FBitmap.reset();
  FOutputs.clear();
}

void TrptCustomImageExport::SaveImage() {
  if (!FBitmap) return;
  // Moving the bitmap out of the field makes a second call do nothing and frees the memory even if
  // writing throws.
  std::unique_ptr<gfx::TBitmap> bitmap = std::move(FBitmap);
  if (FCropImages && FMaxX > FMinX && FMaxY > FMinY) {
    const QImage cropped = bitmap->Image().copy(FMinX, FMinY, FMaxX - FMinX, FMaxY - FMinY);
    bitmap->FromImage(cropped);
  }
  // The threshold makes pixels plain black or white without a dither pattern. Going back to 32
  // bits keeps the two colours in the format the joined picture also uses.
  if (FMonochrome)
    bitmap->FromImage(bitmap->Image()
                          .convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
                          .convertToFormat(QImage::Format_RGB32));
  WriteImage(*bitmap);
}

void TrptCustomImageExport::WriteImage(const gfx::TBitmap& image) {
  if (Stream()) {
    SaveToStream(*Stream(), image);
    return;
  }
  // Separate pictures carry the page number before the extension: page 2 of report.jpg becomes
  // report.2.jpg, while a joined picture stays report.jpg.
  const String suffix = FSeparateFiles ? QStringLiteral(".%1").arg(FCurrentPage) : String();
  auto output = std::make_unique<TrptExportOutput>();
  output->Open(*this, rtl::ChangeFileExt(FileName(), suffix + DefaultExt()));
  SaveToStream(*output->Stream(), image);
  FOutputs.push_back(std::move(output));
}

String TrptCustomImageExport::ExportDialogClass() const {
  return QStringLiteral("TrptIMGExportDialog");
}

std::unique_ptr<TrptExportDialogOptions> TrptCustomImageExport::CreateDialogOptions() {
  return std::make_unique<TrptIMGExportDialogOptions>();
}

RTL_CLASS_INFO(TrptJPEGExport, TrptCustomImageExport)
void TrptJPEGExport::DescribeClass(rtl::TClassBuilder<TrptJPEGExport>&) {}

TrptJPEGExport::TrptJPEGExport(rtl::TComponent* owner) : TrptCustomImageExport(owner) {
  SetFilterDesc(rptGetResources()->Get("JPEGexportFilter"));
  SetDefaultExt(QStringLiteral(".jpg"));
}

String TrptJPEGExport::GetDescription() const { return rptGetResources()->Get("JPEGexport"); }

void TrptJPEGExport::SaveToStream(rtl::TStream& stream, const gfx::TBitmap& bitmap) {
  gfx::TJPEGImage jpeg;
  jpeg.SetCompressionQuality(JPEGQuality());
  jpeg.Assign(const_cast<gfx::TBitmap*>(&bitmap));
  jpeg.SaveToStream(stream);
}

namespace {

// Separate files are read apart: a picture export run by another export
// makes one file whatever the setting.
const TrptFilterOptions<TrptIMGExportDialogOptions, TrptCustomImageExport>& IMGFilterOptions() {
  using O = TrptIMGExportDialogOptions;
  using F = TrptCustomImageExport;
  static const TrptFilterOptions<O, F> table{
      {&O::Quality, &F::JPEGQuality, &F::SetJPEGQuality},
      {&O::CropPage, &F::CropImages, &F::SetCropImages},
      {&O::Mono, &F::Monochrome, &F::SetMonochrome},
      {&O::Resolution, &F::Resolution, &F::SetResolution},
  };
  return table;
}

}  // namespace

void TrptIMGExportDialogOptions::OptionsFromFilter(TrptCustomExportFilter* filter) {
  TrptExportDialogOptions::OptionsFromFilter(filter);
  // The picture dialog has no "Open after export".
  OpenVisible = false;
  auto* image = dynamic_cast<TrptCustomImageExport*>(filter);
  if (!image) return;
  QualityEnabled = dynamic_cast<TrptJPEGExport*>(filter) != nullptr;
  rptReadFilterOptions(IMGFilterOptions(), *this, *image);
  // For a slave export this is false, and OptionsToFilter writes that value into the filter unless
  // it was changed in between.
  SeparateFiles = image->SeparateFiles() && !image->SlaveExport();
  SeparateVisible = !image->SlaveExport();
}

void TrptIMGExportDialogOptions::OptionsToFilter(TrptCustomExportFilter* filter) {
  TrptExportDialogOptions::OptionsToFilter(filter);
  auto* image = dynamic_cast<TrptCustomImageExport*>(filter);
  if (!image) return;
  rptWriteFilterOptions(IMGFilterOptions(), *this, *image);
  image->SetSeparateFiles(SeparateFiles);
}

}  // namespace rpt
