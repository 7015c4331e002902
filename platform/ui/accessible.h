// The role a control's widget tells the desktop's accessibility interface,
// for widgets that are plain QWidgets drawn by the control itself (panels,
// tool bars, status bars, custom-drawn controls). Widgets of Qt's own
// classes (buttons, edits, lists) tell their role themselves. For the
// sources of this library and the libraries above it (it pulls in QtGui).
#pragma once

#include <QAccessible>

class QWidget;

namespace ui {

// From now on `widget` reports `role`; its name and description stay the
// widget's accessible name and description.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);
// The widget reports what Qt or another accessibility factory makes of it
// again (for a control that brings an interface of its own).
void ClearAccessibleRole(QWidget* widget);

}  // namespace ui
