#include "devicelink/tftdithread.h"

#include <QObject>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "devicelink/tftdichip.h"
#include "platform/ui/application.h"

namespace devicelink {

namespace {

// The notification window, made at program start on the thread that runs it,
// and the registry, made when first asked for (its 16,384 buckets are 128 KB
// that a program without a meter never needs), both freed at program end.
// The window is reached from the event threads (to post), so its pointer is
// guarded; the registry is used on the user-interface thread only.
struct Machinery {
  Machinery() : window(std::make_unique<QObject>()) {
    window->setObjectName(QStringLiteral("ftdiClass"));
  }
  ~Machinery() {
    std::unique_ptr<QObject> gone;
    {
      std::lock_guard lock(mutex);
      gone = std::move(window);
    }
    ended = true;
    registry.reset();
    // Messages still queued for the window are dropped with it.
  }

  std::mutex mutex;
  std::unique_ptr<QObject> window;
  std::unique_ptr<tchipregistry> registry;
  bool ended = false;
};

Machinery machinery;

// What the platform's default window procedure answers to these messages.
std::intptr_t DefaultWindowProc(HWND, unsigned, std::uintptr_t, std::intptr_t) { return 0; }

}  // namespace

HWND NotifyWindow() {
  std::lock_guard lock(machinery.mutex);
  return machinery.window.get();
}

tchipregistry* ChipRegistry() {
  if (!machinery.registry && !machinery.ended)
    machinery.registry = std::make_unique<tchipregistry>();
  return machinery.registry.get();
}

void PostNotifyMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  std::lock_guard lock(machinery.mutex);
  HWND window = machinery.window.get();
  if (!window) {
    return;
  }
  // Qt runs the call on the window's thread, and drops it when the window
  // is freed first.
  QMetaObject::invokeMethod(
      window,
      [window, message, wParam, lParam] {
        try {
          NotifyWindowProc(window, message, wParam, lParam);
        } catch (...) {
          ui::HandleCurrentException();
        }
      },
      Qt::QueuedConnection);
}

std::intptr_t NotifyWindowProc(HWND window, unsigned message, std::uintptr_t wParam,
                               std::intptr_t lParam) {
  tchipregistry* registry = ChipRegistry();
  if (!window || window != NotifyWindow() || !registry) {
    return DefaultWindowProc(window, message, wParam, lParam);
  }
  if (message != FTDIMSG_RECEIVEDATA && message != FTDIMSG_SENDQUEUEEMPTY &&
      message != FTDIMSG_ERROR) {
    return 0;
  }
  auto* chip = static_cast<tftdichip*>(
      ChipRegistryFind(*registry, ChipRegistryKey(reinterpret_cast<const void*>(lParam))));
  if (!chip) {
    return 0;  // stopped or freed since the message was posted
  }
  // Each handler is called through a copy: it may replace the wrapper's
  // handlers, or stop the events, while it runs.
  switch (message) {
    case FTDIMSG_RECEIVEDATA:
      if (chip->e_onReceiveData) {
        std::int32_t count = 0;
        if (chip->getReceiveQueueStatus(count) && count > 0) {
          tftdievent_onReceiveData handler = chip->e_onReceiveData;
          handler(chip, count);
        }
      }
      break;
    case FTDIMSG_SENDQUEUEEMPTY:
      if (chip->e_onSendQueueEmpty) {
        tftdievent_onSendQueueEmpty handler = chip->e_onSendQueueEmpty;
        handler(chip);
      }
      break;
    case FTDIMSG_ERROR:
      if (chip->e_onError) {
        tftdievent_onError handler = chip->e_onError;
        handler(chip);
      }
      break;
  }
  return 0;
}

tftdithread::tftdithread(bool CreateSuspended) : rtl::TThread(CreateSuspended) {
  AfterConstruction();
}

tftdithread::~tftdithread() {
  // Execute uses this object's fields: it must have ended before they go.
  Terminate();
  WaitFor();
}

void tftdithread::Execute() {
  tftdichip& chip = *ftdiclass;
  const auto self = reinterpret_cast<std::intptr_t>(ftdiclass);
  d2xx::HANDLE event = nullptr;
  const bool notified = chip.createEventObject(fEventAny, event);
  while (!Terminated()) {
    if (!notified) {
      // Without the driver's event a wait returns at once; keep the pace of
      // a timed-out wait rather than spin and flood the window.
      std::this_thread::sleep_for(std::chrono::milliseconds(FTDITHREAD_WAIT));
    }
    fEvent r = chip.waitForEventObject(event, FTDITHREAD_WAIT);
    if (r == fEventRXChar) {
      if (e_onReceiveData) {
        PostNotifyMessage(FTDIMSG_RECEIVEDATA, 0, self);
      }
    } else if (r == fEventTimedOut) {
      std::int32_t waiting = 0;
      if (!chip.getSendQueueStatus(waiting)) {
        break;
      }
      if (waiting == 0 && chip.dataHasBeenSent.exchange(false) && e_onSendQueueEmpty) {
        PostNotifyMessage(FTDIMSG_SENDQUEUEEMPTY, 0, self);
      }
    } else if (r == fEventError) {
      if (e_onError) {
        PostNotifyMessage(FTDIMSG_ERROR, 0, self);
      }
    }
    // fEventModemStatus: nothing.
  }
  if (notified) {
    // The driver must not signal the event object once it is freed.
    d2xx::FT_SetEventNotification(chip.fhandle, 0, nullptr);
  }
  chip.closeEventObject(event);
}

}  // namespace devicelink
