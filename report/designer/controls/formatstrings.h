// The English texts of the designer's formatting controls, tool bars and
// frame, fill and highlight editors, looked up in the library's string
// table.
#pragma once

#include "platform/rtl/ustring.h"

namespace rpt {

// Adds the texts to the process-wide string table once; a language table
// loaded afterwards replaces them.
void rptAddFormatStrings();
// The text of `name` (the texts added first).
rtl::String rptFormatStr(const char* name);

}  // namespace rpt
