// Controls, forms and the application object as scripts see them, with modal
// results, cursors, key codes and the control events scripts may handle.
#pragma once

#include "report/script/items.h"

namespace sc::formsrtti {

class TFunctions : public TscRTTIModule {
 public:
  explicit TFunctions(TscScript* script);
  static TscRTTIModule* Make(TscScript* script) { return new TFunctions(script); }
};

}  // namespace sc::formsrtti
