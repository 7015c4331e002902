/*
 * Centres a form over the frame of the window in use, then pushes it back into that screen's
 * available area; without another window it leaves the centring to the form.
 */
#include "report/designer/editors/editorplacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/ui/application.h"
#include "platform/ui/forms.h"

namespace rpt {

void rptCentreOverActiveWindow(ui::TCustomForm& form) {
  ui::TCustomForm* active = ui::Screen ? ui::Screen->ActiveForm() : nullptr;
  QWidget* over = active && active != &form ? active->Widget() : QApplication::activeWindow();
  if (over) over = over->window();
  if (!over || over == form.Widget()) {
    form.SetPosition(ui::poScreenCenter);
    return;
  }
  const QRect area = over->frameGeometry();
  int left = area.x() + (area.width() - form.Width()) / 2;
  int top = area.y() + (area.height() - form.Height()) / 2;
  const QScreen* screen = over->screen() ? over->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    const QRect work = screen->availableGeometry();
    // QRect::right() is the last column inside, hence the + 1: on a work area of 0 to 1919 a form
    // 400 wide goes no further right than 1520. The outer max wins, so a form too large for the
    // area keeps its left and top edges in view.
    left = std::max(work.left(), std::min(left, work.right() + 1 - form.Width()));
    top = std::max(work.top(), std::min(top, work.bottom() + 1 - form.Height()));
  }
  form.SetPosition(ui::poDesigned);
  form.SetBounds(left, top, form.Width(), form.Height());
}

}  // namespace rpt
