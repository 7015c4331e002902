// The property editors of frames and fills: each opens its window on the
// first inspected object's frame or fill and, on OK, gives the result to
// every inspected object; a write that fails on one object leaves them all
// as they were.
#pragma once

#include "report/designer/propeditors/propertyeditor.h"

namespace rpt {

class TrptFrameProperty : public TrptClassProperty {
  RTL_CLASS(TrptFrameProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  bool Edit() override;
};

// A shape can only take a brush fill: its window offers no other kind.
class TrptFillProperty : public TrptClassProperty {
  RTL_CLASS(TrptFillProperty)
 public:
  TrptPropertyAttributes GetAttributes() override;
  bool Edit() override;
};

// Registers both for their property types (once).
void rptRegisterLookPropertyEditors();

}  // namespace rpt
