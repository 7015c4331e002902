// Conversions between the controls' values and Qt's, for the sources of
// this library only (it pulls in QtGui).
#pragma once

#include <QColor>

#include "platform/graphics/color.h"
#include "platform/ui/controls.h"

namespace ui::detail {

QColor ToQColor(TColor c);
Qt::CursorShape ToQtCursor(TCursor c);
// The shift state of an input event: its modifier keys and the mouse
// buttons held.
TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons = Qt::NoButton);
TMouseButton ButtonOf(Qt::MouseButton b);

}  // namespace ui::detail
