// The base of the exports that write each page from its own export matrix
// as it finishes (CSV and plain text): the matrix collects the page's
// exported views, the descendant writes the prepared grid.
#pragma once

#include <memory>

#include "report/export/exportoutput.h"
#include "report/model/exportfilter.h"

namespace rpt {

class TrptIEMatrix;

class TrptPageTextExport : public TrptBaseDialogExportFilter {
  RTL_CLASS(TrptPageTextExport)
 public:
  explicit TrptPageTextExport(rtl::TComponent* owner);
  ~TrptPageTextExport() override;

  // False without a file name and a stream; raises, saying why, when the
  // output cannot be opened.
  bool Start() override;
  void StartPage(TrptComponent* page, int index) override;
  void ExportObject(TrptComponent* obj) override;
  // Writes the page; a failure drops the unfinished file and goes on.
  void FinishPage(TrptComponent* page, int index) override;
  void Finish() override;
  void AbortExport() override;

  // What "[TotalPages#]" becomes in texts that do not know the page count.
  int TotalPages() const { return FTotalPages; }
  void SetTotalPages(int value) { FTotalPages = value; }

 protected:
  // Writes the prepared matrix of one page.
  virtual void WritePage(TrptIEMatrix& matrix, const TrptExportPage& page, rtl::TStream& out) = 0;
  // The output while the export runs (closed once Finish is done).
  TrptExportOutput& Output() { return FOutput; }

 private:
  std::unique_ptr<TrptIEMatrix> FMatrix;
  TrptExportOutput FOutput;
  int FTotalPages = 0;
};

}  // namespace rpt
