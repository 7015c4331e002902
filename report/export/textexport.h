// The plain-text export: each page as lines of fixed-width text, optionally
// framed, pages separated by form feeds.
#pragma once

#include "report/export/pagetextexport.h"
#include "report/export/textwriter.h"

namespace rpt {

class TrptSimpleTextExport : public TrptPageTextExport {
  RTL_CLASS(TrptSimpleTextExport)
 public:
  explicit TrptSimpleTextExport(rtl::TComponent* owner);

  // A bare file name goes into DefaultPath.
  bool Start() override;
  String GetDescription() const override;
  String ExportDialogClass() const override;
  std::unique_ptr<TrptExportDialogOptions> CreateDialogOptions() override;

  bool PageBreaks() const { return FOptions.PageBreaks; }
  void SetPageBreaks(bool value) { FOptions.PageBreaks = value; }
  bool Frames() const { return FOptions.Frames; }
  void SetFrames(bool value) { FOptions.Frames = value; }
  bool EmptyLines() const { return FOptions.EmptyLines; }
  void SetEmptyLines(bool value) { FOptions.EmptyLines = value; }
  bool OEMCodepage() const { return FOptions.OEMCodepage; }
  void SetOEMCodepage(bool value) { FOptions.OEMCodepage = value; }
  bool DeleteEmptyColumns() const { return FOptions.DeleteEmptyColumns; }
  void SetDeleteEmptyColumns(bool value) { FOptions.DeleteEmptyColumns = value; }

 protected:
  void WritePage(TrptIEMatrix& matrix, const TrptExportPage& page, rtl::TStream& out) override;

 private:
  TrptTextOptions FOptions;
};

// The text dialog's own settings besides the shared ones.
class TrptSimpleTextExportDialogOptions : public TrptExportDialogOptions {
 public:
  void OptionsFromFilter(TrptCustomExportFilter* filter) override;
  void OptionsToFilter(TrptCustomExportFilter* filter) override;

  bool PageBreaks = true;
  bool Frames = false;
  bool EmptyLines = false;
  bool OEMCodepage = false;
};

}  // namespace rpt
