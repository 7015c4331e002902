// Where the designer's small editors open: centred over the window they are
// opened from.
#pragma once

namespace ui {
class TCustomForm;
}

namespace rpt {

// Centres `form` over the active window (the designer, or the editor it is
// opened from), kept within that screen's work area; centred on the screen
// when no window is active.
void rptCentreOverActiveWindow(ui::TCustomForm& form);

}  // namespace rpt
