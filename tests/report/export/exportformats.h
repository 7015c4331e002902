// The export formats as the program's window sets their filters up, and a
// file transport on a disk that fills up, for the tests of exports that
// cannot finish.
#pragma once

#include <functional>

#include "report/export/csvexport.h"
#include "report/export/imageexport.h"
#include "report/export/odsexport.h"
#include "report/export/pdf/pdfexport.h"
#include "report/export/textexport.h"
#include "report/export/xlsexport.h"
#include "tests/report/fulldisktransport.h"

namespace rpt::testing {

struct TExportFormat {
  const char* name;
  const char* file;
  std::function<TrptCustomExportFilter*()> make;
};

template <class T>
TrptCustomExportFilter* MakeExportFilter(bool dataOnly) {
  T* filter = TrptCustomExportFilter::CreateNoRegister<T>();
  filter->SetShowDialog(false);
  filter->SetDataOnly(dataOnly);
  filter->SetOpenAfterExport(false);
  if constexpr (std::is_same_v<T, TrptJPEGExport>) filter->SetSeparateFiles(false);
  return filter;
}

inline const TExportFormat kFormats[] = {
    {"PDF", "report.pdf", [] { return MakeExportFilter<TrptPDFExport>(false); }},
    {"ODS", "report.ods", [] { return MakeExportFilter<TrptODSExport>(true); }},
    {"CSV", "report.csv", [] { return MakeExportFilter<TrptCSVExport>(true); }},
    {"text", "report.txt", [] { return MakeExportFilter<TrptSimpleTextExport>(false); }},
    {"JPEG", "report.jpg", [] { return MakeExportFilter<TrptJPEGExport>(false); }},
    {"XLSX", "report.xlsx", [] { return MakeExportFilter<TrptXLSExport>(true); }},
};
// The first formats write through their transport; the spreadsheet program
// writes its own file.
inline constexpr int kTransportFormats = 5;

}  // namespace rpt::testing
