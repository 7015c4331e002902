// The binding module every script receives first: the basic type names, the
// constants True, False, nil and Null, the variant type codes, the text and
// array index helpers the compiler relies on, the two exception variables
// that try statements fill, and the built-in string, date, conversion,
// format, mathematical and other functions.
#pragma once

#include <functional>

#include "report/script/items.h"

namespace sc {

class TscSysFunctions : public TscRTTIModule {
 public:
  explicit TscSysFunctions(TscScript* script);
  static TscRTTIModule* Make(TscScript* script) { return new TscSysFunctions(script); }
};

// Shows ShowMessage's text; the application installs its message box here.
// Without one the text goes to the program's log. Returns the previous one.
using TscMessageHandler = std::function<void(const String& text)>;
TscMessageHandler SetScriptMessageHandler(TscMessageHandler handler);

}  // namespace sc
