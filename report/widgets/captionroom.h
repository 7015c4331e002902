// Room for the captions of the language in force in a window laid out for
// its English ones: where a check box's, radio button's, push button's or
// group's caption, a label's text before its neighbour or a page control's
// row of tabs needs more room than the description gives it, the window and every control in it
// widen by the same factor, left edges with them, so that the longest fits and the rows and columns
// stay as they were drawn.
#pragma once

#include "platform/ui/uifwd.h"

namespace rpt {

// The factor the window's controls must widen by for every caption to fit;
// 1 when they all fit.
double rptCaptionWidening(const ui::TWinControl* window);

// Widens the window and its controls by rptCaptionWidening (at most by
// half again); a window whose captions fit is left alone.
void rptMakeRoomForCaptions(ui::TWinControl* window);

}  // namespace rpt
