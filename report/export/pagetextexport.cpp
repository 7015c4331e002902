/*
 * Exports a report page by page, using one matrix again and again. Start configures the matrix and
 * opens the output, StartPage empties the matrix, ExportObject fills it, and FinishPage prepares
 * it and hands it to the descendant's WritePage. Finish only has to close the output, as the pages
 * are already written by then.
 */
#include "report/export/pagetextexport.h"

#include "platform/rtl/published.h"
#include "report/export/exportstrings.h"
#include "report/export/iematrix.h"
#include "report/model/utils.h"
#include "report/model/view.h"

namespace rpt {

RTL_CLASS_INFO(TrptPageTextExport, TrptBaseDialogExportFilter)
void TrptPageTextExport::DescribeClass(rtl::TClassBuilder<TrptPageTextExport>&) {}

TrptPageTextExport::TrptPageTextExport(rtl::TComponent* owner) : TrptBaseDialogExportFilter(owner) {
  rptAddExportStrings();
}

TrptPageTextExport::~TrptPageTextExport() = default;

bool TrptPageTextExport::Start() {
  if (FileName().isEmpty() && !Stream()) return false;
  FMatrix = std::make_unique<TrptIEMatrix>(UseFileCache(), rptGetTempDir());
  TrptIEMatrix& m = *FMatrix;
  m.Background = false;
  m.BackgroundImage = false;
  m.Printable = ExportNotPrintable();
  m.RichText = true;
  m.PlainRich = true;
  m.AreaFill = false;
  m.CropAreaFill = true;
  m.Inaccuracy = 0.5;
  m.DeleteHTMLTags = true;
  m.Images = false;
  m.WrapText = true;
  m.ShowProgress = false;
  m.FramesOptimization = true;
  rptLinkMatrixToReport(m, *this, FTotalPages);
  try {
    FOutput.Open(*this);
  } catch (...) {
    // With the matrix gone, later page and object calls do nothing.
    FMatrix.reset();
    throw;
  }
  return true;
}

void TrptPageTextExport::StartPage(TrptComponent*, int) {
  // Keeps the views of the previous page out of this one.
  if (FMatrix) FMatrix->Clear();
}

void TrptPageTextExport::ExportObject(TrptComponent* obj) {
  auto* view = dynamic_cast<TrptView*>(obj);
  if (FMatrix && view && view->Visibility().Contains(vsExport)) FMatrix->AddObject(view);
}

void TrptPageTextExport::FinishPage(TrptComponent* page, int) {
  if (!FMatrix || !FOutput.IsOpen()) return;
  try {
    FMatrix->Prepare();
    WritePage(*FMatrix, rptExportPage(page), *FOutput.Stream());
  } catch (...) {
    // Removes the matrix as well, so no further page is written after a failed one.
    AbortExport();
    throw;
  }
}

void TrptPageTextExport::Finish() {
  FMatrix.reset();
  FOutput.Close();
}

void TrptPageTextExport::AbortExport() {
  FMatrix.reset();
  FOutput.Discard();
}

}  // namespace rpt
