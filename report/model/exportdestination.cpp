/*
 * Asks the transport for the run's stream on first use and hands it back once, through
 * FinishStream after a good run or FreeStream otherwise.
 */
#include "report/model/exportdestination.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "report/model/iotransport.h"

namespace rpt {

TrptExportDestination::TrptExportDestination(const String& fileName,
                                             TrptCustomIOTransport* transport)
    : FTransport(transport), FFileName(fileName) {}

TrptExportDestination::~TrptExportDestination() { Abort(); }

rtl::TStream& TrptExportDestination::Stream() {
  if (FStream) return *FStream;
  rtl::TStream* stream = FTransport ? FTransport->GetStream(FFileName) : nullptr;
  if (!stream) throw rtl::EFCreateError(QStringLiteral("Cannot create file \"%1\"").arg(FFileName));
  FStream = stream;
  return *FStream;
}

void TrptExportDestination::Finish(rtl::TObject* processor) {
  rtl::TStream* stream = FStream;
  // Cleared before the transport is called, so that when a call below raises, the destructor's
  // Abort finds nothing to free a second time. Abort keeps the same order.
  FStream = nullptr;
  if (!stream) return;
  try {
    FTransport->DoFilterProcessStream(stream, processor);
  } catch (...) {
    FTransport->FreeStream(stream);
    throw;
  }
  FTransport->FinishStream(stream);
}

void TrptExportDestination::Abort() {
  rtl::TStream* stream = FStream;
  FStream = nullptr;
  if (stream) FTransport->FreeStream(stream);
}

}  // namespace rpt
