// The English texts of the designer's settings: the options and report
// settings dialogs, the language menu and the message about a damaged
// settings store. Added to the library's string table once; a language
// table loaded afterwards replaces them.
#pragma once

#include <QStringList>

#include "platform/rtl/ustring.h"

namespace rpt {

void rptAddOptionsStrings();
// `text` with each "%s" in turn replaced by the next of `args`.
rtl::String rptFormatS(rtl::String text, const QStringList& args);
// The message that `text` is no valid value for the field captioned
// `caption` (its accelerator and colon left out).
rtl::String rptBadValueMessage(const rtl::String& text, const rtl::String& caption);

}  // namespace rpt
