// How a report tells its collected errors: by the engine option SilentMode
// a message box, nothing, or an exception to the caller.
#pragma once

#include <functional>

#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

class TrptReportBase;

// Shows the text in the platform's error box; the window layer installs
// it. Without it the text goes to the program's warning output.
using TrptErrorShower = std::function<void(const String& text)>;
TrptErrorShower rptSetErrorShower(TrptErrorShower shower);

// simMessageBoxes: the error box; simSilent: nothing; simReThrow: raises
// rtl::Exception with the text.
void rptReportError(const TrptReportBase* report, const String& text);

}  // namespace rpt
