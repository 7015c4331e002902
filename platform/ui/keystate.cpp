/*
 * Answers from the modifiers of the last key, mouse button, mouse move or wheel event, without
 * asking the keyboard. A filter on the application object writes them into one shared state, which
 * GetKeyState reads. Events that came before the filter was installed are not known, so
 * TrackKeyStates has to run ahead of the first key that matters.
 */
#include "platform/ui/keystate.h"

#include <QCoreApplication>
#include <QInputEvent>
#include <QKeyEvent>

#include "platform/ui/keys.h"

namespace ui {

namespace {

struct TKeyStates {
  Qt::KeyboardModifiers Modifiers;
  // Kept apart because Qt reports AltGr by its own key code and the group switch, not by
  // AltModifier.
  bool AltGr = false;
};

TKeyStates& States() {
  static TKeyStates states;
  return states;
}

// Watches every event of the application for the modifiers it carries.
class TKeyStateFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(event);
        TKeyStates& s = States();
        // QKeyEvent gives the modifiers as they are after the event, so the press of Shift itself
        // already reads as Shift held.
        s.Modifiers = ke->modifiers();
        // Held from its own press to its release; the other keys tell it
        // by the group switch.
        if (ke->key() == Qt::Key_AltGr)
          s.AltGr = event->type() == QEvent::KeyPress;
        else
          s.AltGr = ke->modifiers().testFlag(Qt::GroupSwitchModifier);
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
        States().Modifiers = static_cast<QInputEvent*>(event)->modifiers();
        break;
      default:
        break;
    }
    // The base answers false, so the event goes on to its receiver.
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void TrackKeyStates() {
  static QObject* filter = nullptr;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || (filter && filter->parent() == app)) return;
  // Made again for a new application object (tests make one after another).
  filter = new TKeyStateFilter(app);
  app->installEventFilter(filter);
  // The filter is a child of the application and dies with it; clearing the pointer keeps the test
  // above from reading a deleted object.
  QObject::connect(filter, &QObject::destroyed, [] { filter = nullptr; });
}

std::int16_t GetKeyState(int virtualKey) {
  TrackKeyStates();
  const TKeyStates& s = States();
  bool down = false;
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
      down = s.Modifiers.testFlag(Qt::ShiftModifier);
      break;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
      down = s.Modifiers.testFlag(Qt::ControlModifier);
      break;
    case VK_MENU:
      down = s.Modifiers.testFlag(Qt::AltModifier) || s.AltGr;
      break;
    case VK_LMENU:
      down = s.Modifiers.testFlag(Qt::AltModifier);
      break;
    case VK_RMENU:
      down = s.AltGr;
      break;
    default:
      break;
  }
  return down ? std::int16_t(0x8000) : std::int16_t(0);
}

}  // namespace ui
