// Drawing as scripts see it: colours, fonts, pens, brushes, canvases and
// pictures.
#pragma once

#include "report/script/items.h"

namespace sc::graphicsrtti {

class TFunctions : public TscRTTIModule {
 public:
  explicit TFunctions(TscScript* script);
  static TscRTTIModule* Make(TscScript* script) { return new TFunctions(script); }
};

}  // namespace sc::graphicsrtti
