/*
 * Watches a device by polling it from a thread of its own and signals an event object when bytes
 * arrive, modem lines change or reading starts to fail. Notify sets the mask and event and starts
 * the thread if none runs; a zero mask or null event stops and joins it. One mutex guards the
 * state shared with the thread, and is released while the device is polled.
 */
#include "platform/d2xx/eventpump.h"

#include "platform/d2xx/backend.h"

namespace d2xx::detail {

EventPump::EventPump(Poll poll, std::chrono::milliseconds interval)
    : poll_(std::move(poll)), interval_(interval) {}

EventPump::~EventPump() { Notify(0, nullptr); }

void EventPump::Notify(DWORD mask, HANDLE event) {
  std::unique_lock lock(mutex_);
  if (mask == 0 || !event) {
    mask_ = 0;
    event_ = nullptr;
    Stop(lock);
    return;
  }
  mask_ = mask;
  event_ = event;
  if (!thread_.joinable()) {
    // Stop leaves the flag set, so it is cleared before a new thread first tests it.
    stop_ = false;
    thread_ = std::thread(&EventPump::Run, this);
  }
}

DWORD EventPump::TakeEvents() {
  std::lock_guard lock(mutex_);
  DWORD events = events_;
  events_ = 0;
  return events;
}

void EventPump::Stop(std::unique_lock<std::mutex>& lock) {
  if (!thread_.joinable()) {
    return;
  }
  stop_ = true;
  wake_.notify_all();
  std::thread thread = std::move(thread_);
  // Run needs the mutex to see stop_ and leave, so joining with it held would deadlock.
  lock.unlock();
  thread.join();
  lock.lock();
}

void EventPump::Run() {
  bool first = true, failed = false, haveModem = false;
  std::uint64_t received = 0;
  ULONG modem = 0;
  std::unique_lock lock(mutex_);
  while (!stop_) {
    const bool wantModem = (mask_ & FT_EVENT_MODEM_STATUS) != 0;
    lock.unlock();
    const Sample s = poll_(wantModem);
    lock.lock();
    // Notify may have asked for a stop while the lock was released for the poll; leaving here
    // keeps a late sample from signalling.
    if (stop_) {
      break;
    }
    bool signal = false;
    if (!s.ok) {
      // The waiter reads the status and meets the failure itself; once
      // is enough until the device reads again.
      signal = !failed;
      failed = true;
    } else {
      failed = false;
      // The first look only takes the counts: what came before was not
      // asked about.
      signal = !first && (mask_ & FT_EVENT_RXCHAR) && s.received > received;
      received = s.received;
      // Two samples that both asked for the modem status are needed, else the comparison would run
      // against a value that was not requested.
      if (wantModem && haveModem && s.modem != modem) {
        events_ |= FT_EVENT_MODEM_STATUS;
        signal = true;
      }
      modem = s.modem;
      haveModem = wantModem;
      first = false;
    }
    if (signal && event_) {
      SignalEvent(event_);
    }
    // Sleeps one interval, but a stop request ends the wait at once.
    wake_.wait_for(lock, interval_, [this] { return stop_; });
  }
}

}  // namespace d2xx::detail
