/*
 * Forwards the engine's stretching calls to a shift engine and its aggregate calls to an aggregate
 * list, with little logic of its own. PrepareShiftTree, Stretch and ClearShift all work on the
 * same shift engine, while UnStretch needs only the engine and the container. The aggregate calls
 * pass their arguments through unchanged.
 */
#include "report/engine/engineparts.h"

#include "platform/rtl/cachedcast.h"
#include "report/engine/aggregates.h"
#include "report/engine/report.h"
#include "report/engine/shiftengine.h"
#include "report/model/band.h"
#include "report/model/reportpage.h"

namespace rpt {

// The aggregate list is built from engine->Report(), so the engine must already have its report
// here. The engine pointer is kept but not owned.
TrptEngineParts::TrptEngineParts(TrptCustomEngine* engine)
    : FEngine(engine),
      FShiftEngine(std::make_unique<shift::TrptShiftEngine>()),
      FAggregates(std::make_unique<TrptAggregateList>(engine->Report())) {}

// Defined here because the header only forward-declares both helper classes, and unique_ptr needs
// their full types to delete them.
TrptEngineParts::~TrptEngineParts() = default;

// ---- stretching

void TrptEngineParts::PrepareShiftTree(TrptComponent* container) {
  FShiftEngine->PrepareShiftTree(container);
}

void TrptEngineParts::ClearShift() { FShiftEngine->Clear(); }

void TrptEngineParts::Stretch(TrptComponent* container, bool vMaster,
                              const std::function<void(TrptComponent*)>& printOnParent) {
  shift::TrptStretchHooks hooks;
  hooks.VMasterBand = vMaster;
  // The subreport list is dropped and only the container is handed on, so the callback has to find
  // the subreports itself. The lambda holds printOnParent by reference and must not outlive this
  // call.
  hooks.RunSubreports = [&](TrptComponent* c, const std::vector<TrptSubreport*>&) {
    printOnParent(c);
  };
  shift::rptStretch(FEngine, *FShiftEngine, container, hooks);
}

void TrptEngineParts::UnStretch(TrptComponent* container) {
  // The fill memo goes first: it sits before the objects, so the count of
  // own objects stays right for freeing the generated ones.
  if (auto* band = rtl::CachedCast<TrptBand>(container); band && FEngine->FinalPass)
    band->DisposeFillMemo();
  shift::rptUnStretch(FEngine, container);
}

// ---- aggregates

void TrptEngineParts::ClearAggregates() { FAggregates->Clear(); }
void TrptEngineParts::AddAggregateItems(TrptReportPage* page) { FAggregates->AddItems(page); }
void TrptEngineParts::AddAggregateValue(TrptBand* band, int vColumn) {
  FAggregates->AddValue(band, vColumn);
}
void TrptEngineParts::DeleteAggregateValue(TrptBand* band) { FAggregates->DeleteValue(band); }
void TrptEngineParts::ResetAggregates(TrptBand* parentBand) { FAggregates->Reset(parentBand); }
void TrptEngineParts::ClearAggregateValues() { FAggregates->ClearValues(); }
void TrptEngineParts::StartKeepAggregates() { FAggregates->StartKeep(); }
void TrptEngineParts::EndKeepAggregates() { FAggregates->EndKeep(); }
Variant TrptEngineParts::GetAggregateValue(TrptBand* parentBand, int vColumn, const String& name,
                                           const String& expression, TrptComponent* band,
                                           int flags) {
  return FAggregates->GetValue(parentBand, vColumn, name, expression, band, flags);
}

}  // namespace rpt
