// What the engine hands to its helpers: stretching and shifting the objects
// of a band before it is placed, and the aggregates (SUM, AVG, MIN, MAX,
// COUNT) its footers show. One object per engine.
#pragma once

#include <functional>
#include <memory>

#include "platform/rtl/variant.h"
#include "report/engine/enginebases.h"
#include "report/model/modelfwd.h"

namespace rpt {

class TrptAggregateList;
namespace shift {
class TrptShiftEngine;
}

class TrptEngineParts {
 public:
  explicit TrptEngineParts(TrptCustomEngine* engine);
  ~TrptEngineParts();

  // ---- stretching
  void PrepareShiftTree(TrptComponent* container);
  // Computes the objects' values, grows or shrinks stretchable objects and
  // the band; `printOnParent` runs subreports printed into the container
  // before its height is measured. `vMaster`: the container is the band
  // being expanded into vertical cells (its objects already have data).
  void Stretch(TrptComponent* container, bool vMaster,
               const std::function<void(TrptComponent*)>& printOnParent);
  void UnStretch(TrptComponent* container);
  void ClearShift();

  // ---- aggregates
  void ClearAggregates();
  void AddAggregateItems(TrptReportPage* page);
  void AddAggregateValue(TrptBand* band, int vColumn);
  void DeleteAggregateValue(TrptBand* band);
  void ResetAggregates(TrptBand* parentBand);
  void ClearAggregateValues();
  void StartKeepAggregates();
  void EndKeepAggregates();
  Variant GetAggregateValue(TrptBand* parentBand, int vColumn, const String& name,
                            const String& expression, TrptComponent* band, int flags);

 private:
  TrptCustomEngine* FEngine;
  std::unique_ptr<shift::TrptShiftEngine> FShiftEngine;
  std::unique_ptr<TrptAggregateList> FAggregates;
};

}  // namespace rpt
