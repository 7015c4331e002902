/*
 * Collects the rows of each page as text while the export runs and writes them in one block at the
 * end. Start empties the text, WritePage appends a page's matrix to it, and Finish encodes the
 * whole and hands it to the output of the base class. One TrptCSVOptions serves the published
 * properties, the row writing and the encoding; the dialog options exchange part of it with the
 * filter through a table of member pairs.
 */
#include "report/export/csvexport.h"

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "report/export/filteroptions.h"
#include "report/model/resources.h"

namespace rpt {

RTL_CLASS_INFO(TrptCSVExport, TrptPageTextExport)
void TrptCSVExport::DescribeClass(rtl::TClassBuilder<TrptCSVExport>& c) {
  using C = TrptCSVExport;
  // Declared without a default, since the constructor takes the initial value from the locale. The
  // defaults below have to agree with the initial values in TrptCSVOptions.
  c.Property("Separator", &C::Separator, &C::SetSeparator);
  c.Property("OEMCodepage", &C::OEMCodepage, &C::SetOEMCodepage).Default(false);
  c.Property("UTF8", &C::UTF8, &C::SetUTF8).Default(false);
  c.Property("NoSysSymbols", &C::NoSysSymbols, &C::SetNoSysSymbols).Default(true);
  c.Property("ForcedQuotes", &C::ForcedQuotes, &C::SetForcedQuotes).Default(false);
}

TrptCSVExport::TrptCSVExport(rtl::TComponent* owner) : TrptPageTextExport(owner) {
  FOptions.Separator = String(rtl::FormatSettings().ListSeparator);
  SetFilterDesc(rptGetResString(8851));
  SetDefaultExt(rptGetResString(8852));
}

String TrptCSVExport::GetDescription() const { return rptGetResources()->Get("CSVExport"); }

String TrptCSVExport::ExportDialogClass() const { return QStringLiteral("TrptCSVExportDialog"); }

std::unique_ptr<TrptExportDialogOptions> TrptCSVExport::CreateDialogOptions() {
  return std::make_unique<TrptCSVExportDialogOptions>();
}

bool TrptCSVExport::Start() {
  // A run that ended before Finish may have left rows behind.
  FText.Clear();
  return TrptPageTextExport::Start();
}

void TrptCSVExport::WritePage(TrptIEMatrix& matrix, const TrptExportPage&, rtl::TStream&) {
  FText.AddRows(matrix, FOptions);
}

void TrptCSVExport::Finish() {
  const QByteArray bytes = FText.Encoded(FOptions);
  // The bytes are complete by now, so the text is dropped before writing and a failed write leaves
  // no rows behind.
  FText.Clear();
  try {
    if (TrptExportOutput& output = Output(); output.IsOpen())
      output.Stream()->WriteBuffer(bytes.constData(), bytes.size());
  } catch (...) {
    // The base class's Finish is skipped on failure; the caller gets the original exception.
    AbortExport();
    throw;
  }
  TrptPageTextExport::Finish();
}

namespace {

// UTF8, NoSysSymbols and ForcedQuotes are not in the table, so the dialog leaves the filter's
// values of these alone.
const TrptFilterOptions<TrptCSVExportDialogOptions, TrptCSVExport>& CSVFilterOptions() {
  using O = TrptCSVExportDialogOptions;
  using F = TrptCSVExport;
  static const TrptFilterOptions<O, F> table{
      {&O::OEMCodepage, &F::OEMCodepage, &F::SetOEMCodepage},
      {&O::Separator, &F::Separator, &F::SetSeparator},
  };
  return table;
}

}  // namespace

void TrptCSVExportDialogOptions::OptionsFromFilter(TrptCustomExportFilter* filter) {
  TrptExportDialogOptions::OptionsFromFilter(filter);
  // A filter of another class exchanges only the shared settings.
  if (auto* csv = dynamic_cast<TrptCSVExport*>(filter))
    rptReadFilterOptions(CSVFilterOptions(), *this, *csv);
}

void TrptCSVExportDialogOptions::OptionsToFilter(TrptCustomExportFilter* filter) {
  TrptExportDialogOptions::OptionsToFilter(filter);
  if (auto* csv = dynamic_cast<TrptCSVExport*>(filter))
    rptWriteFilterOptions(CSVFilterOptions(), *this, *csv);
}

}  // namespace rpt
