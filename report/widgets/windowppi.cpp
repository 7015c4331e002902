#include "report/widgets/windowppi.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "platform/graphics/graphics.h"
#include "platform/ui/controls.h"

namespace rpt {

int rptGetWindowPPI(const ui::TControl* window) {
  // The per-window query is the screen Qt placed the window's widget on;
  // it exists once a graphical application runs.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return gfx::ScreenPixelsPerInch;
  QScreen* screen = nullptr;
  if (window)
    if (QWidget* w = window->Widget()) screen = w->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return gfx::ScreenPixelsPerInch;
  return int(std::lround(screen->logicalDotsPerInch()));
}

}  // namespace rpt
