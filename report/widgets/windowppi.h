// The resolution of a window of the report library's preview, designer and
// dialog controls.
#pragma once

#include "platform/ui/uifwd.h"

namespace rpt {

// Pixels per inch of the screen `window` is on (its logical resolution);
// the primary screen's for nullptr or a control without a widget. Without a
// graphical application, the screen's fixed 96.
int rptGetWindowPPI(const ui::TControl* window);

}  // namespace rpt
