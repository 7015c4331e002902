// Keys as the controls see them: the classic virtual-key numbers, and the
// conversions from Qt's key codes, modifiers and buttons.
#pragma once

#include <QtCore/qnamespace.h>

#include "platform/ui/controls.h"

namespace ui {

constexpr rtl::Word VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10,
                    VK_CONTROL = 0x11, VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
                    VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
                    VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D,
                    VK_DELETE = 0x2E, VK_F1 = 0x70;

// A Qt key code as its virtual-key number (digits and letters are their
// own codes, F1 to F24 follow VK_F1); 0 for keys without one.
rtl::Word VirtualKeyOf(int qtKey);
// The shift state of an input event: its modifier keys and the mouse
// buttons held.
TShiftState ShiftStateOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons = Qt::NoButton);
TMouseButton MouseButtonOf(Qt::MouseButton button);

}  // namespace ui
