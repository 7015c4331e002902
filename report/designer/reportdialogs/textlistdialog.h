// A list of lines edited as text in a window with OK and Cancel.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/rtlfwd.h"

namespace rpt {

using rtl::String;

// Shows `lines` in a text box captioned `caption`; on OK `lines` takes
// the edited text and the result is true; Cancel leaves them.
bool rptEditTextList(rtl::TComponent* owner, const String& caption, rtl::TStrings& lines);

}  // namespace rpt
