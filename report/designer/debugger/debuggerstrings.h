// The English texts of the script debugger's windows and of the designer's
// code page, added to the library's string table.
#pragma once

#include "platform/rtl/ustring.h"

namespace rpt {

// Adds every text the table does not hold yet (a language table loaded
// before keeps its own).
void rptAddDebuggerStrings();
// The text of `name` in the string table.
rtl::String rptDebuggerStr(const char* name);

}  // namespace rpt
