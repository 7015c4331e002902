// The texts of the object editors' windows and menu items, added to the
// report library's string table once.
#pragma once

#include "platform/rtl/ustring.h"

namespace rpt {

void rptAddObjectEditorStrings();
// The table's text of `name` (the strings above added first).
rtl::String rptObjectEditorStr(const char* name);

}  // namespace rpt
