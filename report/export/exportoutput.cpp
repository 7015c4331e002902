#include "report/export/exportoutput.h"

#include "platform/rtl/exceptions.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/export/iematrix.h"
#include "report/model/component.h"
#include "report/model/exportfilter.h"
#include "report/model/iotransport.h"
#include "report/model/reportpage.h"

namespace rpt {

TrptExportOutput::~TrptExportOutput() { Discard(); }

void TrptExportOutput::Open(TrptCustomExportFilter& filter, const String& fileName) {
  Discard();
  if (filter.Stream()) {
    FStream = filter.Stream();
    return;
  }
  TrptCustomIOTransport* transport =
      filter.IOTransport() ? filter.IOTransport() : filter.DefaultIOTransport();
  // A transport nobody set up for this export writes the filter's file.
  if (transport->FilterAccess() != faWrite || transport->FileName().isEmpty())
    transport->InitFromExport(&filter);
  const String name = fileName.isEmpty() ? filter.FileName() : fileName;
  FStream = transport->GetStream(name);
  if (!FStream) throw rtl::EFCreateError(QStringLiteral("Cannot create file \"%1\"").arg(name));
  FTransport = transport;
}

void TrptExportOutput::Close() {
  rtl::TStream* stream = FStream;
  TrptCustomIOTransport* transport = FTransport;
  FStream = nullptr;
  FTransport = nullptr;
  if (!transport || !stream) return;
  try {
    transport->DoFilterProcessStream(stream, nullptr);
  } catch (...) {
    transport->FreeStream(stream);
    throw;
  }
  transport->FinishStream(stream);
}

void TrptExportOutput::Discard() {
  if (FTransport && FStream) FTransport->FreeStream(FStream);
  FTransport = nullptr;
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
  matrix.TotalPages = totalPages > 0 ? totalPages : pages ? pages->Count() : 0;
  if (pages)
    matrix.ResolveAnchor = [pages](const String& anchor) { return pages->GetAnchorPage(anchor); };
  else
    matrix.ResolveAnchor = nullptr;
}

}  // namespace rpt
