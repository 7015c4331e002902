#include "report/export/exportoutput.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/export/iematrix.h"
#include "report/model/component.h"
#include "report/model/exportfilter.h"
#include "report/model/iotransport.h"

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

namespace {

Extended FloatProperty(const TrptComponent* page, const char* name) {
  const rtl::TPropInfo* prop = rtl::GetPropInfo(page, QString::fromLatin1(name));
  if (!prop) return 0;
  try {
    return rtl::GetFloatProp(page, *prop);
  } catch (const rtl::Exception&) {
    return Extended(rtl::GetOrdProp(page, *prop));
  }
}

}  // namespace

TrptExportPage rptExportPage(const TrptComponent* page) {
  TrptExportPage p;
  if (!page) return p;
  p.Width = page->Width();
  p.Height = page->Height();
  p.LeftMargin = FloatProperty(page, "LeftMargin");
  p.TopMargin = FloatProperty(page, "TopMargin");
  p.RightMargin = FloatProperty(page, "RightMargin");
  p.BottomMargin = FloatProperty(page, "BottomMargin");
  if (const rtl::TPropInfo* prop = rtl::GetPropInfo(page, QStringLiteral("Orientation")))
    p.Orientation = int(rtl::GetOrdProp(page, *prop));
  if (const rtl::TPropInfo* prop = rtl::GetPropInfo(page, QStringLiteral("MirrorMargins")))
    p.MirrorMargins = rtl::GetOrdProp(page, *prop) != 0;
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
