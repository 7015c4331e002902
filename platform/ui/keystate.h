// The state of the modifier keys, read the way the classic GetKeyState
// reads it: the high bit of the answer is set while the key is down. The
// state is taken from the modifiers of every input event the program
// receives (keys, mouse buttons, the wheel), so during the handling of a
// key it is the state that key was pressed with.
//
// Qt does not tell the left and right Shift, Ctrl and Alt keys apart: both
// sides read as down while the key is held. The right Alt key (VK_RMENU) is
// the one that types the third level of the keyboard (AltGr).
#pragma once

#include <cstdint>

#include "platform/rtl/ustring.h"

namespace ui {

constexpr rtl::Word VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3,
                    VK_LMENU = 0xA4, VK_RMENU = 0xA5;

// 0x8000 set (a negative value) while the key is down; 0 otherwise and for
// keys other than the modifiers above, VK_SHIFT, VK_CONTROL and VK_MENU.
std::int16_t GetKeyState(int virtualKey);
// Starts following the input events (once there is an application object;
// GetKeyState calls it too). Controls that read key states while handling
// their first key call it when they are made.
void TrackKeyStates();

}  // namespace ui
