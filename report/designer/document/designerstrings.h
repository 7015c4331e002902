// The English texts the designer looks up in the library's string
// table: tab captions, the save question, file filters, the captions of
// its menus and commands and the hints of its tool bars and palette.
#pragma once

#include "platform/rtl/ustring.h"

namespace rpt {

// Adds the texts to the process-wide string table once; a language table
// loaded afterwards replaces them, one already in force keeps its texts.
void rptAddDesignerStrings();
// The text of `name` in the string table.
rtl::String rptDesignerStr(const char* name);

}  // namespace rpt
