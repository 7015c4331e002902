// The English texts of the designer's settings: the options and report
// settings dialogs, the language menu and the message about a damaged
// settings store. Added to the library's string table once; a language
// table loaded afterwards replaces them.
#pragma once

namespace rpt {

void rptAddOptionsStrings();

}  // namespace rpt
