#include "report/export/exportoutput.h"

#include <QFile>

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

bool TrptExportOutput::Open(TrptCustomExportFilter& filter, const String& fileName) {
  Discard();
  if (filter.Stream()) {
    FStream = filter.Stream();
    return true;
  }
  TrptCustomIOTransport* transport =
      filter.IOTransport() ? filter.IOTransport() : filter.DefaultIOTransport();
  if (!transport) return false;
  // A transport nobody set up for this export writes the filter's file.
  if (transport->FilterAccess() != faWrite || transport->FileName().isEmpty())
    transport->InitFromExport(&filter);
  FFileName = fileName.isEmpty() ? filter.FileName() : fileName;
  try {
    FStream = transport->GetStream(FFileName);
  } catch (const rtl::Exception&) {
    FStream = nullptr;
  }
  if (!FStream) return false;
  FTransport = transport;
  return true;
}

void TrptExportOutput::Close() {
  if (FTransport && FStream) {
    rtl::TStream* stream = FStream;
    FStream = nullptr;
    TrptCustomIOTransport* transport = FTransport;
    FTransport = nullptr;
    transport->DoFilterProcessStream(stream, nullptr);
    transport->FreeStream(stream);
  }
  FStream = nullptr;
}

void TrptExportOutput::Discard() {
  if (FTransport && FStream) {
    FTransport->FreeStream(FStream);
    QFile::remove(FFileName);
  }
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

void rptHandleExportError(TrptCustomExportFilter& filter, std::exception_ptr error) {
  auto* report = dynamic_cast<TrptReportBase*>(filter.Report());
  if (!report || report->SilentMode() != simSilent) std::rethrow_exception(error);
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    report->Errors().Add(QString::fromUtf8(e.what()));
  }
}

}  // namespace rpt
