// The event thread of a device wrapper and the notification window.
//
// A started wrapper (tftdichip::startCommEvents) runs one tftdithread. The
// thread waits on a driver event and only posts messages to the hidden
// notification window, an object living on the user-interface thread (the
// thread that ran the program's start); there NotifyWindowProc calls the
// wrapper's handlers. Every wrapper with a running thread is registered by
// the decimal text of its address, and the window procedure acts only for
// registered wrappers, so a message that arrives after its wrapper was
// stopped or freed does nothing.
//
// The window and the registry are made when the program starts and freed
// when it ends; later messages then go nowhere.
#pragma once

#include <cstdint>

#include "devicelink/chipregistry.h"
#include "devicelink/ftditypes.h"
#include "platform/rtl/thread.h"

class QObject;

namespace devicelink {

// Messages to the notification window; wParam 0, lParam the wrapper's address.
inline constexpr unsigned FTDIMSG_RECEIVEDATA = 0x8001;     // bytes wait in the receive queue
inline constexpr unsigned FTDIMSG_SENDQUEUEEMPTY = 0x8002;  // transmit queue empty after a write
inline constexpr unsigned FTDIMSG_ERROR = 0x8003;           // reading the driver status failed

// Milliseconds one pass of the event thread waits for the driver's event.
inline constexpr std::uint32_t FTDITHREAD_WAIT = 10;

class tftdithread : public rtl::TThread {
 public:
  // Runs at once unless CreateSuspended; set the fields before Start.
  explicit tftdithread(bool CreateSuspended);
  ~tftdithread() override;

  // Copies of the wrapper's handlers when the thread was made: whether a
  // message is posted depends on these, which handler runs on the wrapper's
  // current ones.
  tftdievent_onReceiveData e_onReceiveData;
  tftdievent_onSendQueueEmpty e_onSendQueueEmpty;
  tftdievent_onError e_onError;
  tftdichip* ftdiclass = nullptr;  // the wrapper that owns the thread

 protected:
  void Execute() override;
};

using HWND = QObject*;

// The hidden notification window; null before the program's start set it
// up and after its end freed it.
HWND NotifyWindow();
// The registry of started wrappers, made at the first call; null after the
// program's end freed it. Used on the user-interface thread only.
tchipregistry* ChipRegistry();

// The window procedure of the notification window: for 0x8001, 0x8002 and
// 0x8003 it calls the current handler of the wrapper at address lParam when
// that wrapper is registered; the result is 0. Runs on the user-interface thread.
std::intptr_t NotifyWindowProc(HWND window, unsigned message, std::uintptr_t wParam,
                               std::intptr_t lParam);

// Queues a message for the notification window from any thread; dropped
// when the window no longer exists.
void PostNotifyMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace devicelink
