/*
 * Lets a long job notice a wish to stop by processing pending events under a filter set on the
 * application object. The filter lives for one call of rptServeStopInputOnly: it is installed, the
 * events run through it, it is removed, and the paints it swallowed are asked for again. It
 * remembers their targets as guarded pointers, since an object may be deleted while events are
 * served.
 */
#include "report/widgets/stopinput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcutEvent>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "report/model/progresswindow.h"

namespace rpt {

namespace {

// The event must be a key event, as the cast is not checked.
bool IsEscape(QEvent* event) { return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape; }

// An expose goes to the window, but a repaint is asked of a widget. Null means no top-level widget
// owns the window, and then nothing is remembered.
QWidget* WidgetOf(QWindow* window) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->windowHandle() == window) return widget;
  return nullptr;
}

class TStopInputFilter : public QObject {
 public:
  // Paints held back are asked for again: a window whose update request
  // was dropped would never be painted again.
  void AskForPaintsAgain() {
    // The queue owns the posted event and delivers it in a later round, so no paint runs inside
    // this call.
    for (const QPointer<QObject>& object : FUpdateRequests)
      if (object) QCoreApplication::postEvent(object, new QEvent(QEvent::UpdateRequest));
    for (const QPointer<QWidget>& widget : FExposed)
      if (widget) widget->update();
  }

  bool eventFilter(QObject* target, QEvent* event) override {
    switch (event->type()) {
      case QEvent::UpdateRequest:
      case QEvent::UpdateLater:
        Remember(FUpdateRequests, target);
        return true;
      case QEvent::Expose:
      case QEvent::Paint:
        if (auto* window = qobject_cast<QWindow*>(target)) {
          if (QWidget* widget = WidgetOf(window)) Remember(FExposed, widget);
        } else if (auto* widget = qobject_cast<QWidget*>(target)) {
          Remember(FExposed, widget);
        }
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return !qobject_cast<QAbstractButton*>(target);
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
        return !IsEscape(event);
      case QEvent::Shortcut:
        // Compares the whole sequence, so Ctrl+Escape is dropped here, while IsEscape looks at the
        // key alone.
        return static_cast<QShortcutEvent*>(event)->key() != QKeySequence(Qt::Key_Escape);
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::HoverEnter:
      case QEvent::HoverLeave:
      case QEvent::HoverMove:
      case QEvent::Enter:
      case QEvent::Leave:
      case QEvent::ContextMenu:
      case QEvent::InputMethod:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::DragLeave:
      case QEvent::Drop:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
        return true;
      default:
        return false;
    }
  }

 private:
  // Keeps each object once, so many dropped paints of one widget lead to a single new request.
  template <class T>
  static void Remember(std::vector<QPointer<T>>& list, T* object) {
    for (const QPointer<T>& known : list)
      if (known == object) return;
    list.emplace_back(object);
  }

  std::vector<QPointer<QObject>> FUpdateRequests;
  std::vector<QPointer<QWidget>> FExposed;
};

}  // namespace

void rptServeStopInputOnly() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  TStopInputFilter filter;
  app->installEventFilter(&filter);
  // Handles what is pending and returns without waiting for more.
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
  app->removeEventFilter(&filter);
  filter.AskForPaintsAgain();
}

void rptInstallStopInputServer() { rptSetStopInputServer(&rptServeStopInputOnly); }

}  // namespace rpt
