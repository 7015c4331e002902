/*
 * Collects the exported views of a whole report in one matrix and writes them as a single
 * OpenDocument package when the report ends. Start configures the matrix and opens the output; the
 * page and object calls then fill the matrix, paint the first page's thumbnail and pick the page
 * index for a single sheet. Finish produces the package through WriteFile and discards the output
 * if that fails. A null matrix means no export is running, so ExportObject, FinishPage and Finish
 * return at once. The dialog options at the end share one table for both copy directions.
 */
#include "report/export/odsexport.h"

#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "report/engine/exportloop.h"
#include "report/export/exportprogress.h"
#include "report/export/exportstrings.h"
#include "report/export/filteroptions.h"
#include "report/export/iematrix.h"
#include "report/export/imageconverter.h"
#include "report/model/resources.h"
#include "report/model/utils.h"
#include "report/model/view.h"

namespace rpt {

RTL_CLASS_INFO(TrptODFExport, TrptBaseDialogExportFilter)
void TrptODFExport::DescribeClass(rtl::TClassBuilder<TrptODFExport>& c) {
  using C = TrptODFExport;
  c.Property("ExportPageBreaks", &C::ExportPageBreaks, &C::SetExportPageBreaks).Default(true);
  c.Property("ExportStyles", &C::ExportStyles, &C::SetExportStyles).Default(true);
  c.Property("Wysiwyg", &C::Wysiwyg, &C::SetWysiwyg).Default(true);
  c.Property("Background", &C::Background, &C::SetBackground).Default(true);
  c.Property("Creator", &C::Creator, &C::SetCreator);
  c.Property("EmptyLines", &C::EmptyLines, &C::SetEmptyLines).Default(true);
  c.Property("SingleSheet", &C::SingleSheet, &C::SetSingleSheet).Default(false);
  c.Property("Language", &C::Language, &C::SetLanguage);
  c.Property("PictureType", &C::PictureType, &C::SetPictureType).Default(gpPNG);
}

TrptODFExport::TrptODFExport(rtl::TComponent* owner)
    : TrptBaseDialogExportFilter(owner), FThumbnail(std::make_unique<gfx::TBitmap>()) {
  rptAddExportStrings();
  // The options struct starts this at 0; the value set here is the default that DescribeClass
  // declares for PictureType.
  FOptions.PictureType = gpPNG;
}

// Defined here because the header only forward-declares TrptIEMatrix, and destroying the
// unique_ptr needs the complete type.
TrptODFExport::~TrptODFExport() = default;

bool TrptODFExport::Start() {
  if (FileName().isEmpty() && !Stream()) return false;
  // Drops the thumbnail of an earlier run. It stays empty unless StartPage gets a first page to
  // size it from.
  FThumbnail->SetSize(0, 0);
  FFirstPage = true;
  FMatrix = std::make_unique<TrptIEMatrix>(UseFileCache(), rptGetTempDir());
  TrptIEMatrix& m = *FMatrix;
  m.RotatedAsImage = false;
  m.ShowProgress = ShowProgress();
  // Backgrounds go into the matrix only when empty lines are kept as well.
  m.Background = FBackground && FEmptyLines;
  m.BackgroundImage = false;
  m.Printable = ExportNotPrintable();
  m.RichText = FOptions.PictureType != gpEMF;
  m.PlainRich = FOptions.PictureType != gpEMF;
  m.EmptyLines = FEmptyLines;
  m.WrapText = false;
  m.EMFPictures = true;
  m.Inaccuracy = rptSpreadsheetGridTolerance(FWysiwyg);
  m.DeleteHTMLTags = false;
  rptLinkMatrixToReport(m, *this, FTotalPages);
  try {
    FOutput.Open(*this);
  } catch (...) {
    // Without a matrix, a later ExportObject or Finish finds nothing to do.
    FMatrix.reset();
    throw;
  }
  return true;
}

void TrptODFExport::StartPage(TrptComponent* page, int index) {
  if (!page) return;
  if (FFirstPage) {
    FFirstWidth = page->Width();
    FFirstHeight = page->Height();
    FOptions.PageIndex = index;
    // One fifth on each axis, matching the 0.2 scale ExportObject draws with: a page 1000 wide
    // gives a bitmap 200 wide. Change both together.
    FThumbnail->SetSize(int(std::nearbyint(double(page->Width() / 5))),
                        int(std::nearbyint(double(page->Height() / 5))));
    rptFillWhite(*FThumbnail);
  } else if (FOptions.SingleSheet &&
             (page->Width() > FFirstWidth ||
              (page->Width() == FFirstWidth && page->Height() > FFirstHeight))) {
    // Equal widths are decided by height: after a first page of 1000 by 1400, one of 1000 by 1500
    // takes the index, one of 900 by 1500 does not.
    FOptions.PageIndex = index;
  }
}

void TrptODFExport::ExportObject(TrptComponent* obj) {
  auto* view = dynamic_cast<TrptView*>(obj);
  if (!FMatrix || !view || !view->Visibility().Contains(vsExport)) return;
  // A page background skipped here is missing from the thumbnail too, since the drawing comes
  // after this return.
  if (rptIsPageBackground(view) && (!FBackground || view->Color() == 0x1FFFFFFF)) return;
  FMatrix->AddObject(view);
  if (FFirstPage) view->Draw(FThumbnail->Canvas(), 0.2, 0.2, 0, 0);
}

void TrptODFExport::FinishPage(TrptComponent* page, int index) {
  // Cleared before the matrix check, so views of later pages are no longer drawn on the thumbnail.
  FFirstPage = false;
  if (!FMatrix) return;
  const TrptExportPage p = rptExportPage(page);
  FMatrix->AddPage(p.Orientation, p.Width, p.Height, p.LeftMargin, p.TopMargin, p.RightMargin,
                   p.BottomMargin, p.MirrorMargins, index);
}

void TrptODFExport::Finish() {
  if (!FMatrix) return;
  try {
    WriteFile();
  } catch (...) {
    // Also the path of a cancelled save, which WriteFile reports by throwing.
    AbortExport();
    throw;
  }
  FMatrix.reset();
}

void TrptODFExport::AbortExport() {
  FMatrix.reset();
  FOutput.Discard();
}

void TrptODFExport::WriteFile() {
  FMatrix->Prepare();
  // The writer keeps its own copy of the options, so the time must be filled in before the writer
  // is built.
  FOptions.CreationTime = CreationTime();
  TrptODFWriter writer(*FMatrix, FOptions);
  writer.Thumbnail = FThumbnail.get();
  // Writing the sheets of a long report takes a while: a bar of its own,
  // a step a sheet; a cancel leaves no file (Finish discards it).
  std::unique_ptr<TrptExportProgress> progress;
  if (ShowProgress()) progress = rptCreateExportProgress();
  if (progress) {
    const int sheets = FOptions.SingleSheet ? 1 : FMatrix->GetPagesCount() + 1;
    progress->Execute(sheets, rptGetResources()->Get(QStringLiteral("clSaving")), true, true);
    writer.OnSheet = [&progress] {
      progress->Tick();
      return !progress->Terminated();
    };
  }
  writer.WritePackage(*FOutput.Stream());
  // After a cancel the writer still completes the package from the sheets done so far, so the
  // cancel has to be checked here, before Close.
  if (progress && progress->Terminated()) throw EExportTerminated(QStringLiteral("Export stopped"));
  FOutput.Close();
}

String TrptODFExport::ExportDialogClass() const { return QStringLiteral("TrptODFExportDialog"); }

std::unique_ptr<TrptExportDialogOptions> TrptODFExport::CreateDialogOptions() {
  return std::make_unique<TrptODFExportDialogOptions>();
}

RTL_CLASS_INFO(TrptODSExport, TrptODFExport)
void TrptODSExport::DescribeClass(rtl::TClassBuilder<TrptODSExport>&) {}

TrptODSExport::TrptODSExport(rtl::TComponent* owner) : TrptODFExport(owner) {
  SetExportType(QStringLiteral("spreadsheet"));
  SetFilterDesc(rptGetResources()->Get("ODSExportFilter"));
  SetDefaultExt(rptGetResString(8960));
  SetExportTitle(rptGetResources()->Get("ODSExport"));
}

String TrptODSExport::GetDescription() const { return rptGetResources()->Get("ODSExport"); }

namespace {

const TrptFilterOptions<TrptODFExportDialogOptions, TrptODFExport>& ODFFilterOptions() {
  using O = TrptODFExportDialogOptions;
  using F = TrptODFExport;
  // Each row ties a dialog field to the filter's getter and setter. A new dialog setting needs a
  // row here, or neither OptionsFromFilter nor OptionsToFilter carries it.
  static const TrptFilterOptions<O, F> table{
      {&O::Continuous, &F::SingleSheet, &F::SetSingleSheet},
      {&O::PageBreaks, &F::ExportPageBreaks, &F::SetExportPageBreaks},
      {&O::Wysiwyg, &F::Wysiwyg, &F::SetWysiwyg},
      {&O::Background, &F::Background, &F::SetBackground},
  };
  return table;
}

}  // namespace

void TrptODFExportDialogOptions::OptionsFromFilter(TrptCustomExportFilter* filter) {
  TrptExportDialogOptions::OptionsFromFilter(filter);
  if (auto* odf = dynamic_cast<TrptODFExport*>(filter))
    rptReadFilterOptions(ODFFilterOptions(), *this, *odf);
}

void TrptODFExportDialogOptions::OptionsToFilter(TrptCustomExportFilter* filter) {
  TrptExportDialogOptions::OptionsToFilter(filter);
  // A filter of another class gets just the shared settings.
  if (auto* odf = dynamic_cast<TrptODFExport*>(filter)) {
    rptWriteFilterOptions(ODFFilterOptions(), *this, *odf);
    odf->SetCreationTime(rtl::Now());
  }
}

}  // namespace rpt
