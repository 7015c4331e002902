/*
 * Connects the plain-text writer to the export framework. The published properties and the dialog
 * options both end up in FOptions, which WritePage hands to rptWriteTextPage together with the
 * page size. Dialog values travel through one shared table of member pointers, read before the
 * dialog is shown its state and written back afterwards.
 */
#include "report/export/textexport.h"

#include "platform/rtl/fileutils.h"
#include "platform/rtl/published.h"
#include "report/export/filteroptions.h"
#include "report/model/resources.h"

namespace rpt {

RTL_CLASS_INFO(TrptSimpleTextExport, TrptPageTextExport)
void TrptSimpleTextExport::DescribeClass(rtl::TClassBuilder<TrptSimpleTextExport>& c) {
  using C = TrptSimpleTextExport;
  c.Property("PageBreaks", &C::PageBreaks, &C::SetPageBreaks).Default(true);
  c.Property("Frames", &C::Frames, &C::SetFrames).Default(false);
  c.Property("EmptyLines", &C::EmptyLines, &C::SetEmptyLines).Default(false);
  c.Property("OEMCodepage", &C::OEMCodepage, &C::SetOEMCodepage).Default(false);
  c.Property("DeleteEmptyColumns", &C::DeleteEmptyColumns, &C::SetDeleteEmptyColumns).Default(true);
}

TrptSimpleTextExport::TrptSimpleTextExport(rtl::TComponent* owner) : TrptPageTextExport(owner) {
  SetFilterDesc(rptGetResString(8801));
  SetDefaultExt(rptGetResString(8802));
}

bool TrptSimpleTextExport::Start() {
  // Runs before the inherited Start so that it sees the completed name. With DefaultPath "out" and
  // FileName "a.txt" the name becomes "a.txt" inside "out"; a name that already has a path, or an
  // empty one, is left as it is. A second Start does not add the folder twice, because the stored
  // name then has a path.
  if (!FileName().isEmpty() && rtl::ExtractFilePath(FileName()).isEmpty() &&
      !DefaultPath().isEmpty())
    SetFileName(rtl::IncludeTrailingPathDelimiter(DefaultPath()) + FileName());
  return TrptPageTextExport::Start();
}

String TrptSimpleTextExport::GetDescription() const {
  return rptGetResources()->Get("SimpleTextExport");
}

String TrptSimpleTextExport::ExportDialogClass() const {
  return QStringLiteral("TrptSimpleTextExportDialog");
}

std::unique_ptr<TrptExportDialogOptions> TrptSimpleTextExport::CreateDialogOptions() {
  return std::make_unique<TrptSimpleTextExportDialogOptions>();
}

void TrptSimpleTextExport::WritePage(TrptIEMatrix& matrix, const TrptExportPage& page,
                                     rtl::TStream& out) {
  rptWriteTextPage(matrix, FOptions, page.Width, page.Height, out);
}

namespace {

// One table serves both directions, so an option added here is both read and written.
// DeleteEmptyColumns is not listed: it is set on the filter alone, and a pass through the dialog
// options leaves it unchanged. The static is built on first use.
const TrptFilterOptions<TrptSimpleTextExportDialogOptions, TrptSimpleTextExport>&
TextFilterOptions() {
  using O = TrptSimpleTextExportDialogOptions;
  using F = TrptSimpleTextExport;
  static const TrptFilterOptions<O, F> table{
      {&O::PageBreaks, &F::PageBreaks, &F::SetPageBreaks},
      {&O::Frames, &F::Frames, &F::SetFrames},
      {&O::EmptyLines, &F::EmptyLines, &F::SetEmptyLines},
      {&O::OEMCodepage, &F::OEMCodepage, &F::SetOEMCodepage},
  };
  return table;
}

}  // namespace

void TrptSimpleTextExportDialogOptions::OptionsFromFilter(TrptCustomExportFilter* filter) {
  TrptExportDialogOptions::OptionsFromFilter(filter);
  // A filter of another class gets just the shared options handled by the base call.
  if (auto* text = dynamic_cast<TrptSimpleTextExport*>(filter))
    rptReadFilterOptions(TextFilterOptions(), *this, *text);
}

void TrptSimpleTextExportDialogOptions::OptionsToFilter(TrptCustomExportFilter* filter) {
  TrptExportDialogOptions::OptionsToFilter(filter);
  if (auto* text = dynamic_cast<TrptSimpleTextExport*>(filter))
    rptWriteFilterOptions(TextFilterOptions(), *this, *text);
}

}  // namespace rpt
