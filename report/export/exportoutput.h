// What the table, text and picture exports share around their writers: the
// output stream (the caller's, the run's file, or a further file of the
// run), the page's size and margins.
#pragma once

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::Extended;
using rtl::String;

class TrptIEMatrix;

// One output of an export.
class TrptExportOutput {
 public:
  TrptExportOutput() = default;
  // An output still open here was not finished: it is discarded.
  ~TrptExportOutput();
  TrptExportOutput(const TrptExportOutput&) = delete;
  TrptExportOutput& operator=(const TrptExportOutput&) = delete;

  // The filter's Stream when it has one; else, without `fileName`, the
  // stream of the run's file (its destination's), or the stream the run's
  // transport opens for `fileName`, a further file of the run. Raises,
  // saying why, when the transport cannot open it.
  void Open(TrptCustomExportFilter& filter, const String& fileName = String());
  rtl::TStream* Stream() const { return FStream; }
  bool IsOpen() const { return FStream != nullptr; }
  // A finished output. A further file: the transport may take it over,
  // then the file takes its place (raises when it cannot). The run's file is
  // completed by whoever owns the run's destination, after the filter's
  // finish.
  void Close();
  // An unfinished output: dropped, the file left as it was before.
  void Discard();

 private:
  TrptCustomIOTransport* FTransport = nullptr;
  // Set while the output is the run's file: the filter of that run.
  TrptCustomExportFilter* FRunFilter = nullptr;
  rtl::TStream* FStream = nullptr;
};

// Size, margins (millimetres) and orientation of a report page; a page
// object that is no report page gives only its size.
struct TrptExportPage {
  Extended Width = 0;
  Extended Height = 0;
  Extended LeftMargin = 0;
  Extended TopMargin = 0;
  Extended RightMargin = 0;
  Extended BottomMargin = 0;
  int Orientation = 0;
  bool MirrorMargins = false;
};
TrptExportPage rptExportPage(const TrptComponent* page);

// Points the matrix at the filter's report: "[TotalPages#]" becomes
// `totalPages` when given (above 0), else the count of the report's prepared
// pages, and a link "#anchor" becomes "@" and the page of that anchor.
void rptLinkMatrixToReport(TrptIEMatrix& matrix, const TrptCustomExportFilter& filter,
                           int totalPages);

}  // namespace rpt
