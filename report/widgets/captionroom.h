// Room for the captions of the language in force in a window laid out for
// its English ones: where a check box's, radio button's, push button's or
// group's caption, a label's text before its neighbour, a page control's
// row of tabs or the window's title needs more room than the description
// gives it, the window and every control in it widen by the same factor,
// left edges with them, so that the longest fits and the rows and columns
// stay as they were drawn.
#pragma once

#include "platform/ui/uifwd.h"

namespace ui {
class TCustomComboBox;
}

namespace rpt {

// The factor the window's controls must widen by for every caption to fit;
// 1 when they all fit.
double rptCaptionWidening(const ui::TWinControl* window);

// Widens the window and its controls by rptCaptionWidening (at most by
// half again); a window whose captions fit is left alone.
void rptMakeRoomForCaptions(ui::TWinControl* window);

// The width of a combo box's field for its text, and the width its longest
// item needs there.
int rptListRoom(const ui::TCustomComboBox* box);
int rptListNeed(const ui::TCustomComboBox* box);

// Widens every combo box of the window whose longest item does not fit its
// field, and makes the room for it: the controls right of it move on, the
// controls of its column (sharing its right edge) widen with it, and so do
// its parents up to the window; the push buttons below keep their place at
// the right. A box grows at most by half the window's width.
void rptMakeRoomForLists(ui::TWinControl* window);

// The width a window needs for its title in the title bar the desktop
// draws over it: the title in the bar's bold face, with the room of the
// window's icon and its three buttons beside it.
int rptTitleNeed(const ui::TCustomForm* form);

}  // namespace rpt
