// The CSV export: each page's rows as delimiter-separated text, fields in
// column order, in the ANSI or OEM code page or in UTF-8; written when the
// last page is done, in UTF-8 when the code page cannot hold every text.
#pragma once

#include "report/export/csvwriter.h"
#include "report/export/pagetextexport.h"

namespace rpt {

class TrptCSVExport : public TrptPageTextExport {
  RTL_CLASS(TrptCSVExport)
 public:
  explicit TrptCSVExport(rtl::TComponent* owner);

  String GetDescription() const override;
  String ExportDialogClass() const override;
  std::unique_ptr<TrptExportDialogOptions> CreateDialogOptions() override;

  bool Start() override;
  // Writes the rows of every page; a failure removes the unfinished file.
  void Finish() override;

  const String& Separator() const { return FOptions.Separator; }
  void SetSeparator(const String& value) { FOptions.Separator = value; }
  bool OEMCodepage() const { return FOptions.OEMCodepage; }
  void SetOEMCodepage(bool value) { FOptions.OEMCodepage = value; }
  bool UTF8() const { return FOptions.UTF8; }
  void SetUTF8(bool value) { FOptions.UTF8 = value; }
  bool NoSysSymbols() const { return FOptions.NoSysSymbols; }
  void SetNoSysSymbols(bool value) { FOptions.NoSysSymbols = value; }
  bool ForcedQuotes() const { return FOptions.ForcedQuotes; }
  void SetForcedQuotes(bool value) { FOptions.ForcedQuotes = value; }

 protected:
  void WritePage(TrptIEMatrix& matrix, const TrptExportPage& page, rtl::TStream& out) override;

 private:
  TrptCSVOptions FOptions;
  TrptCSVText FText;
};

// The CSV dialog's own settings besides the shared ones.
class TrptCSVExportDialogOptions : public TrptExportDialogOptions {
 public:
  void OptionsFromFilter(TrptCustomExportFilter* filter) override;
  void OptionsToFilter(TrptCustomExportFilter* filter) override;

  bool OEMCodepage = false;
  String Separator;
};

}  // namespace rpt
