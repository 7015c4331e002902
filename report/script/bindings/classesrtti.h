// The runtime classes as scripts see them: objects, persistent objects,
// collections, pointer lists, string lists, streams and components, with
// the file-mode and seek-origin constants. The root of every class tree that
// later modules extend.
#pragma once

#include "report/script/items.h"

namespace sc::classesrtti {

class TFunctions : public TscRTTIModule {
 public:
  explicit TFunctions(TscScript* script);
  static TscRTTIModule* Make(TscScript* script) { return new TFunctions(script); }
};

}  // namespace sc::classesrtti
