// Conversions between the controls' values and Qt's, for the sources of
// this library only (it pulls in QtGui).
#pragma once

#include <QColor>

#include "platform/graphics/color.h"
#include "platform/ui/controls.h"

namespace ui::detail {

QColor ToQColor(TColor c);
Qt::CursorShape ToQtCursor(TCursor c);

}  // namespace ui::detail
