// The library's help command, shared by every window that offers help (F1,
// the designer's Help Contents): the help file beside the program opens
// through the desktop, or the user is told why it did not.
#pragma once

#include "platform/rtl/rtlfwd.h"

namespace rpt {

// Opens the help for `sender` (TrptResources::Help). When there is no help
// file, or the desktop would not open it, an information box names the file
// looked for. True when the help opened.
bool rptShowHelp(const rtl::TObject* sender);

}  // namespace rpt
