// The English texts of the text, expression, system-text and display-format
// editors, looked up in the library's string table.
#pragma once

#include "platform/rtl/ustring.h"

namespace rpt {

// Adds the texts to the process-wide string table once; a language table
// loaded afterwards replaces them.
void rptAddTextEditorStrings();
// The text of `name` (the texts added first).
rtl::String rptTextEditorStr(const char* name);

}  // namespace rpt
