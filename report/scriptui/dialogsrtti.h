// The common dialogs as scripts see them, and the message and input boxes.
#pragma once

#include "report/script/items.h"

namespace sc::dialogsrtti {

class TFunctions : public TscRTTIModule {
 public:
  explicit TFunctions(TscScript* script);
  static TscRTTIModule* Make(TscScript* script) { return new TFunctions(script); }
};

}  // namespace sc::dialogsrtti
