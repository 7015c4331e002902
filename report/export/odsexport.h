// The OpenDocument spreadsheet export: all pages collected into one export
// matrix, written at the end as an .ods package (one sheet per page, or one
// sheet for all pages), with a thumbnail of the first page.
#pragma once

#include <memory>

#include "platform/graphics/graphicsfwd.h"
#include "report/export/exportoutput.h"
#include "report/export/odfwriter.h"
#include "report/model/exportfilter.h"

namespace rpt {

class TrptIEMatrix;

// The OpenDocument export; ExportType selects the document ("spreadsheet").
class TrptODFExport : public TrptBaseDialogExportFilter {
  RTL_CLASS(TrptODFExport)
 public:
  explicit TrptODFExport(rtl::TComponent* owner);
  ~TrptODFExport() override;

  bool Start() override;
  void StartPage(TrptComponent* page, int index) override;
  void ExportObject(TrptComponent* obj) override;
  void FinishPage(TrptComponent* page, int index) override;
  // Prepares the matrix and writes the package. A failure drops the
  // unfinished file and goes on to the caller.
  void Finish() override;
  void AbortExport() override;
  String ExportDialogClass() const override;
  std::unique_ptr<TrptExportDialogOptions> CreateDialogOptions() override;

  bool ExportPageBreaks() const { return FOptions.ExportPageBreaks; }
  void SetExportPageBreaks(bool value) { FOptions.ExportPageBreaks = value; }
  bool ExportStyles() const { return FExportStyles; }
  void SetExportStyles(bool value) { FExportStyles = value; }
  bool Wysiwyg() const { return FWysiwyg; }
  void SetWysiwyg(bool value) { FWysiwyg = value; }
  bool Background() const { return FBackground; }
  void SetBackground(bool value) { FBackground = value; }
  const String& Creator() const { return FOptions.Creator; }
  void SetCreator(const String& value) { FOptions.Creator = value; }
  bool EmptyLines() const { return FEmptyLines; }
  void SetEmptyLines(bool value) { FEmptyLines = value; }
  bool SingleSheet() const { return FOptions.SingleSheet; }
  void SetSingleSheet(bool value) { FOptions.SingleSheet = value; }
  const String& Language() const { return FOptions.Language; }
  void SetLanguage(const String& value) { FOptions.Language = value; }
  int PictureType() const { return FOptions.PictureType; }
  void SetPictureType(int value) { FOptions.PictureType = value; }
  const String& ExportType() const { return FOptions.ExportType; }
  void SetExportType(const String& value) { FOptions.ExportType = value; }
  // What "[TotalPages#]" becomes in texts that do not know the page count.
  int TotalPages() const { return FTotalPages; }
  void SetTotalPages(int value) { FTotalPages = value; }
  // The first page at one fifth of its size.
  const gfx::TBitmap& Thumbnail() const { return *FThumbnail; }

 private:
  void WriteFile();

  TrptODFOptions FOptions;
  bool FExportStyles = true;
  bool FWysiwyg = true;
  bool FBackground = true;
  bool FEmptyLines = true;
  int FTotalPages = 0;
  std::unique_ptr<TrptIEMatrix> FMatrix;
  // Opened at the start, so a file that cannot be made is told at once.
  TrptExportOutput FOutput;
  std::unique_ptr<gfx::TBitmap> FThumbnail;
  bool FFirstPage = true;
  rtl::Extended FFirstWidth = 0;
  rtl::Extended FFirstHeight = 0;
};

class TrptODSExport : public TrptODFExport {
  RTL_CLASS(TrptODSExport)
 public:
  explicit TrptODSExport(rtl::TComponent* owner);
  String GetDescription() const override;
};

// The OpenDocument dialog's own settings besides the shared ones; confirming
// it also stamps the filter's creation time.
class TrptODFExportDialogOptions : public TrptExportDialogOptions {
 public:
  void OptionsFromFilter(TrptCustomExportFilter* filter) override;
  void OptionsToFilter(TrptCustomExportFilter* filter) override;

  bool Continuous = true;
  bool PageBreaks = true;
  bool Wysiwyg = true;
  bool Background = true;
};

}  // namespace rpt
