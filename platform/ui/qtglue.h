// Conversions between the controls' values and Qt's, for the sources of
// this library only (it pulls in QtGui).
#pragma once

#include <QColor>
#include <functional>

class QCursor;
class QWidget;

#include "platform/graphics/color.h"
#include "platform/ui/controls.h"

namespace ui::detail {

QColor ToQColor(TColor c);
Qt::CursorShape ToQtCursor(TCursor c);
// The cursor registered under `index` (cursors.h); false when there is none.
bool RegisteredCursor(TCursor index, QCursor& cursor);
// A text box's colour as the background of its text area.
void ApplyBaseColor(QWidget* widget, TColor color);
// Paints `w` through a canvas on it, which `slot` names while `paint` runs.
bool PaintThroughCanvas(TControl* control, QWidget* w, gfx::TCanvas*& slot,
                        const std::function<void()>& paint);

}  // namespace ui::detail
