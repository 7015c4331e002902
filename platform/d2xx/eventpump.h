// Event signalling for a device that cannot signal by itself: a thread
// looks at the device every pass while someone asked to be told of events
// (FT_SetEventNotification), and signals the event object when bytes have
// come in or the modem lines changed, so a wait returns when they do
// instead of at its time-out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/d2xx/ftd2xx.h"

namespace d2xx::detail {

class EventPump {
 public:
  // What one look at the device found.
  struct Sample {
    bool ok = true;              // false: the device could not be read
    std::uint64_t received = 0;  // bytes received since the device was opened
    ULONG modem = 0;             // the modem status, when it was asked for
  };
  // Looks at the device; `modem` asks for the modem status too. Called on
  // the pump's thread, never with the pump's own lock held.
  using Poll = std::function<Sample(bool modem)>;

  explicit EventPump(Poll poll, std::chrono::milliseconds interval = std::chrono::milliseconds(1));
  // Stops the thread; no signal follows.
  ~EventPump();
  EventPump(const EventPump&) = delete;
  EventPump& operator=(const EventPump&) = delete;

  // From now on signals `event` (made by CreateEvent) for the events of
  // `mask` (FT_EVENT_RXCHAR, FT_EVENT_MODEM_STATUS); mask 0 or no event
  // stops the signalling and the thread before it returns.
  void Notify(DWORD mask, HANDLE event);
  // The event bits seen since the last call (FT_EVENT_MODEM_STATUS), for
  // the event word of FT_GetStatus; cleared by reading.
  DWORD TakeEvents();

 private:
  void Run();
  void Stop(std::unique_lock<std::mutex>& lock);

  Poll poll_;
  std::chrono::milliseconds interval_;
  std::mutex mutex_;
  std::condition_variable wake_;
  DWORD mask_ = 0;
  HANDLE event_ = nullptr;
  DWORD events_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace d2xx::detail
