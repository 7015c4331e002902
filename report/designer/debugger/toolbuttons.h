// The tool buttons of the debugger windows' bars.
#pragma once

#include "platform/ui/controls.h"

namespace ui {
class TToolBar;
class TToolButton;
}  // namespace ui

namespace rpt {

// A button on `bar`, owned by the bar's owner: named `name`, showing the
// main button picture `image` and its hint, calling `onClick`.
ui::TToolButton* rptAddDebuggerButton(ui::TToolBar* bar, const char* name, int image,
                                      ui::TNotifyEvent onClick);

}  // namespace rpt
