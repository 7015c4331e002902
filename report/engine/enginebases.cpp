/*
 * Holds the shared behaviour of the engine, prepared-pages and outline bases, and the one set of
 * factories used to make them. The engine reaches bands and the stop flag through its report,
 * while the outline reaches the engine through its pages object. The factories have to be
 * registered before a pages object is constructed, because its constructor asks for the outline
 * factory once and does not retry.
 */
#include "report/engine/enginebases.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/typinfo.h"
#include "report/engine/report.h"
#include "report/model/options.h"
#include "report/model/postprocessor.h"

namespace rpt {

namespace {
// The static is built on first call, so another unit may register factories from its own static
// initialiser whatever the initialisation order.
TrptEngineFactories& Factories() {
  static TrptEngineFactories factories;
  return factories;
}
}  // namespace

// Replaces the whole set: a factory left empty in the argument clears the one registered earlier.
void rptSetEngineFactories(TrptEngineFactories factories) { Factories() = std::move(factories); }
const TrptEngineFactories& rptEngineFactories() { return Factories(); }

// ----------------------------------------------------------------- engine ---

RTL_CLASS_INFO(TrptCustomEngine, rtl::TPersistent)
void TrptCustomEngine::DescribeClass(rtl::TClassBuilder<TrptCustomEngine>& c) {
  using E = TrptCustomEngine;
  c.Property("CurColumn", &E::CurColumn);
  c.Property("CurVColumn", &E::CurVColumn);
  c.Property("CurLine", &E::CurLine);
  c.Property("CurLineThrough", &E::CurLineThrough);
  c.Property("CurTableRow", &E::CurTableRow);
  c.Property("CurTableColumn", &E::CurTableColumn);
  c.Property("CurX", &E::CurX);
  c.Property("CurY", &E::CurY);
  c.Property("DoublePass", &E::DoublePass);
  c.Property("FinalPass", &E::FinalPass);
  // Read through the engine's own reader: an endless page always has room.
  c.PropertyFn<Extended>(
      "PageHeight", [](const E& e) { return const_cast<E&>(e).PageHeight(); },
      [](E& e, const Extended& value) { e.SetPageHeight(value); });
  c.Property("PageWidth", &E::PageWidth);
  c.PropertyFn<TrptCustomPreviewPages*>(
      "PreviewPages", [](const E& e) { return e.PreviewPages; }, nullptr);
  c.Property("Report", &E::Report);
  c.Property("Running", &E::Running);
  c.Property("SecondScriptCall", &E::SecondScriptCall);
  c.Property("StartDate", &E::StartDate).Type(rtl::TypeInfoDateTime());
  c.Property("StartTime", &E::StartTime).Type(rtl::TypeInfoDateTime());
  c.Property("TotalPages", &E::TotalPages);
}

TrptCustomEngine::TrptCustomEngine(TrptReport* report) : FReport(report) {}
TrptCustomEngine::~TrptCustomEngine() = default;

bool TrptCustomEngine::DoublePass() const {
  return FReport && FReport->EngineOptions()->DoublePass;
}

void TrptCustomEngine::ShowBandByName(const String& bandName) {
  // A missing report or an unknown name shows nothing and raises no error.
  if (TrptComponent* band = FReport ? FReport->FindObject(bandName) : nullptr) ShowBand(band);
}

void TrptCustomEngine::StopReport() {
  if (FReport) FReport->SetTerminated(true);
}

void TrptCustomEngine::RequirePageOpen(const String& call) const {
  // The call text replaces %1, so "Engine.NewPage" opens the message.
  if (!FPageOpen)
    throw rtl::EInvalidOperation(
        QStringLiteral("%1 can be called only while a page of the report is being prepared")
            .arg(call));
}

// ---------------------------------------------------------------- outline ---

RTL_CLASS_INFO(TrptCustomPreviewPages, rtl::TObject)
void TrptCustomPreviewPages::DescribeClass(rtl::TClassBuilder<TrptCustomPreviewPages>&) {}

RTL_CLASS_INFO(TrptCustomOutline, rtl::TPersistent)
void TrptCustomOutline::DescribeClass(rtl::TClassBuilder<TrptCustomOutline>&) {}

TrptCustomOutline::TrptCustomOutline(TrptCustomPreviewPages* previewPages)
    : FPreviewPages(previewPages) {}

TrptCustomEngine* TrptCustomOutline::Engine() const {
  // Looked up on each call, since the pages' Engine starts as nullptr and can be assigned after
  // the outline exists.
  return FPreviewPages ? FPreviewPages->Engine : nullptr;
}

// ---------------------------------------------------------- prepared pages ---

TrptCustomPreviewPages::TrptCustomPreviewPages(TrptReport* report)
    : FReport(report), FPostProcessor(std::make_unique<TrptPostProcessor>()) {
  // The factory receives a pages object whose derived part is not yet constructed, so it may keep
  // the pointer but must not call the pure virtual methods through it.
  if (rptEngineFactories().Outline) FOutline.reset(rptEngineFactories().Outline(this));
}

TrptCustomPreviewPages::~TrptCustomPreviewPages() {
  // Explicit resets free the outline while the post-processor still exists; default member
  // destruction, in reverse order of declaration, would free the post-processor first.
  FOutline.reset();
  FPostProcessor.reset();
}

}  // namespace rpt
