// The debugger's small tool windows: their frame and the buttons of their
// bars.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/uifwd.h"

namespace rpt {

// Makes `form` a sizeable stay-on-top tool window of 300 x 160 with the
// debugger's texts loaded, and gives it an empty bar named ToolBar1 at its
// top, showing the main button pictures; returns the bar.
ui::TToolBar* rptSetUpDebuggerWindow(ui::TForm* form);

// A button on `bar`, owned by the bar's owner: named `name`, showing the
// main button picture `image` and its hint, calling `onClick`.
ui::TToolButton* rptAddDebuggerButton(ui::TToolBar* bar, const char* name, int image,
                                      ui::TNotifyEvent onClick);

}  // namespace rpt
