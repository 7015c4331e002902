// The system caret: one blinking bar for the whole program, made by the
// control that has the focus and placed by it in its own pixels. It is made
// hidden; each ShowCaret undoes one HideCaret (the first shows the new
// caret). It blinks at the desktop's cursor flash time and stays steady
// when that time is 0. The caret is drawn over the control's painting.
#pragma once

#include "platform/graphics/types.h"
#include "platform/ui/uifwd.h"

namespace ui {

// Replaces any caret with a new hidden one of that size on `control`.
bool CreateCaret(TWinControl* control, int width, int height);
// Removes the caret; false when there is none.
bool DestroyCaret();
bool ShowCaret(TWinControl* control);
bool HideCaret(TWinControl* control);
// In the owning control's pixels; false when there is no caret.
bool SetCaretPos(int x, int y);
bool GetCaretPos(gfx::TPoint& point);
// The control the caret is on (nullptr when there is none) and whether it
// is shown now (not hidden; the blink's off phase still counts as shown).
TWinControl* CaretOwner();
bool CaretShown();

}  // namespace ui
