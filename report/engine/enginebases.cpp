#include "report/engine/enginebases.h"

#include "platform/rtl/published.h"
#include "report/engine/report.h"
#include "report/model/options.h"
#include "report/model/postprocessor.h"

namespace rpt {

namespace {
TrptEngineFactories& Factories() {
  static TrptEngineFactories factories;
  return factories;
}
}  // namespace

void rptSetEngineFactories(TrptEngineFactories factories) { Factories() = std::move(factories); }
const TrptEngineFactories& rptEngineFactories() { return Factories(); }

// ----------------------------------------------------------------- engine ---

RTL_CLASS_INFO(TrptCustomEngine, rtl::TPersistent)
void TrptCustomEngine::DescribeClass(rtl::TClassBuilder<TrptCustomEngine>&) {}

TrptCustomEngine::TrptCustomEngine(TrptReport* report) : FReport(report) {}
TrptCustomEngine::~TrptCustomEngine() = default;

bool TrptCustomEngine::DoublePass() const {
  return FReport && FReport->EngineOptions()->DoublePass;
}

void TrptCustomEngine::ShowBandByName(const String& bandName) {
  if (TrptComponent* band = FReport ? FReport->FindObject(bandName) : nullptr) ShowBand(band);
}

void TrptCustomEngine::StopReport() {
  if (FReport) FReport->SetTerminated(true);
}

// ---------------------------------------------------------------- outline ---

RTL_CLASS_INFO(TrptCustomPreviewPages, rtl::TObject)
void TrptCustomPreviewPages::DescribeClass(rtl::TClassBuilder<TrptCustomPreviewPages>&) {}

RTL_CLASS_INFO(TrptCustomOutline, rtl::TPersistent)
void TrptCustomOutline::DescribeClass(rtl::TClassBuilder<TrptCustomOutline>&) {}

TrptCustomOutline::TrptCustomOutline(TrptCustomPreviewPages* previewPages)
    : FPreviewPages(previewPages) {}

TrptCustomEngine* TrptCustomOutline::Engine() const {
  return FPreviewPages ? FPreviewPages->Engine : nullptr;
}

// ---------------------------------------------------------- prepared pages ---

TrptCustomPreviewPages::TrptCustomPreviewPages(TrptReport* report)
    : FReport(report), FPostProcessor(std::make_unique<TrptPostProcessor>()) {
  if (rptEngineFactories().Outline) FOutline.reset(rptEngineFactories().Outline(this));
}

TrptCustomPreviewPages::~TrptCustomPreviewPages() {
  FOutline.reset();
  FPostProcessor.reset();
}

}  // namespace rpt
