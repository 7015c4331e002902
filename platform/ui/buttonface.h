// The face of a push button as the widget style draws it, with the bevel
// taken from pictures kept for buttons of one size, state and colours: the
// style draws each such bevel once, however many buttons show it.
#pragma once

class QPainter;
class QStyleOptionButton;
class QWidget;

namespace ui {

// Draws what QPushButton paints for option on painter. The bevel comes from
// a kept picture where the widget's style is one whose push button is known
// to be its bevel and its label; with any other style, and with a menu
// arrow, the style draws the whole button.
void DrawPushButtonFace(QPainter& painter, const QStyleOptionButton& option, const QWidget* widget);

// How many bevels the style has drawn into kept pictures so far.
int ButtonBevelsDrawn();

}  // namespace ui
