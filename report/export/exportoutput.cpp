/*
 * Manages one export output from opening to its end, and supplies page measures and report links
 * to the exports. Which members are set tells who owns the stream: FTransport for a further file,
 * FRunFilter for the run's own file, neither for a stream of the caller's. Close and Discard act
 * on that, and both leave the output closed and ready for another Open.
 */
#include "report/export/exportoutput.h"

#include "platform/rtl/exceptions.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/export/iematrix.h"
#include "report/model/component.h"
#include "report/model/exportdestination.h"
#include "report/model/exportfilter.h"
#include "report/model/iotransport.h"
#include "report/model/reportpage.h"

namespace rpt {

TrptExportOutput::~TrptExportOutput() { Discard(); }

void TrptExportOutput::Open(TrptCustomExportFilter& filter, const String& fileName) {
  // Opening again drops an output that was not closed.
  Discard();
  if (filter.Stream()) {
    // Neither owner is set, so Close and Discard merely forget the caller's stream.
    FStream = filter.Stream();
    return;
  }
  TrptExportDestination& destination = filter.Destination();
  if (fileName.isEmpty()) {
    // The run's own file: its destination finishes or drops it.
    FStream = &destination.Stream();
    FRunFilter = &filter;
    return;
  }
  // A further file of the run, through the run's transport.
  TrptCustomIOTransport* transport = destination.Transport();
  FStream = transport->GetStream(fileName);
  // FTransport is still null at this point, so a failed open leaves nothing to discard.
  if (!FStream) throw rtl::EFCreateError(QStringLiteral("Cannot create file \"%1\"").arg(fileName));
  FTransport = transport;
}

void TrptExportOutput::Close() {
  rtl::TStream* stream = FStream;
  TrptCustomIOTransport* transport = FTransport;
  // Cleared before the transport is called: if it raises, a later Discard finds nothing and cannot
  // free the stream a second time.
  FStream = nullptr;
  FTransport = nullptr;
  FRunFilter = nullptr;
  if (!transport || !stream) return;
  try {
    transport->DoFilterProcessStream(stream, nullptr);
  } catch (...) {
    // The transport gets its stream back here, as the members no longer know of it.
    transport->FreeStream(stream);
    throw;
  }
  transport->FinishStream(stream);
}

void TrptExportOutput::Discard() {
  if (FTransport && FStream) FTransport->FreeStream(FStream);
  // An output of the run's file aborts the whole destination, if the filter still has one.
  if (FRunFilter && FStream)
    if (TrptExportDestination* destination = FRunFilter->PeekDestination()) destination->Abort();
  FTransport = nullptr;
  FRunFilter = nullptr;
  FStream = nullptr;
}

TrptExportPage rptExportPage(const TrptComponent* page) {
  TrptExportPage p;
  if (!page) return p;
  p.Width = page->Width();
  p.Height = page->Height();
  const auto* paper = dynamic_cast<const TrptReportPage*>(page);
  if (!paper) return p;
  p.LeftMargin = paper->LeftMargin();
  p.TopMargin = paper->TopMargin();
  p.RightMargin = paper->RightMargin();
  p.BottomMargin = paper->BottomMargin();
  p.Orientation = int(paper->Orientation());
  p.MirrorMargins = paper->MirrorMargins;
  return p;
}

void rptLinkMatrixToReport(TrptIEMatrix& matrix, const TrptCustomExportFilter& filter,
                           int totalPages) {
  auto* report = dynamic_cast<TrptReport*>(filter.Report());
  TrptCustomPreviewPages* pages = report ? report->PreviewPages() : nullptr;
  matrix.Report = report;
  // A given total of 5 wins over 8 prepared pages; with 0 given, the 8 are used, and without
  // prepared pages the total is 0.
  matrix.TotalPages = totalPages > 0 ? totalPages : pages ? pages->Count() : 0;
  // The lambda keeps a bare pointer, so the prepared pages have to outlive the matrix's use of it.
  // Resetting it otherwise removes the link to an earlier report.
  if (pages)
    matrix.ResolveAnchor = [pages](const String& anchor) { return pages->GetAnchorPage(anchor); };
  else
    matrix.ResolveAnchor = nullptr;
}

}  // namespace rpt
