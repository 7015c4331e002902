// Ini files as scripts see them: on disk and in memory, with typed values
// and members that move whole string lists and whole files through sections
// and streams.
#pragma once

#include "report/script/items.h"

namespace sc::inirtti {

class TFunctions : public TscRTTIModule {
 public:
  explicit TFunctions(TscScript* script);
  static TscRTTIModule* Make(TscScript* script) { return new TFunctions(script); }
};

}  // namespace sc::inirtti
