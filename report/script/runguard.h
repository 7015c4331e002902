// Guards the program's own stack against scripts that nest without end: a
// script procedure calling itself forever, or an expression nested deeper
// than the thread's stack can hold, ends in a script error instead.
#pragma once

#include "platform/rtl/exceptions.h"

namespace sc {

RTL_DECLARE_EXCEPTION(EScriptStackOverflow, rtl::Exception);

// Raises EScriptStackOverflow when the calling thread's stack is nearly used
// up. Cheap enough to call on every procedure call and operator.
void CheckScriptStack();

}  // namespace sc
