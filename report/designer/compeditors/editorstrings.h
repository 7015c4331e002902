// The English texts of the component editors' menus, their windows and the
// palette entries they register, looked up in the library's string table.
#pragma once

#include "platform/rtl/ustring.h"

namespace rpt {

// Adds the texts to the process-wide string table once; a language table
// loaded afterwards replaces them.
void rptAddEditorStrings();
// The text of `name` (the texts added first).
rtl::String rptEditorStr(const char* name);

}  // namespace rpt
