// Work started once on a thread of its own while the caller goes on, and
// waited for when its result is needed (at the latest when the object
// goes). The work must not raise: there is nobody on its thread to report
// to.
#pragma once

#include <functional>
#include <mutex>
#include <thread>

namespace rtl {

class TBackgroundWork {
 public:
  TBackgroundWork() = default;
  ~TBackgroundWork() { Wait(); }
  TBackgroundWork(const TBackgroundWork&) = delete;
  TBackgroundWork& operator=(const TBackgroundWork&) = delete;

  // Starts `work` unless this object started work before.
  void Start(std::function<void()> work) {
    const std::lock_guard<std::mutex> guard(FLock);
    if (FStarted) return;
    FStarted = true;
    FThread = std::thread(std::move(work));
  }
  // Returns once the work has ended (at once when none was started).
  void Wait() {
    const std::lock_guard<std::mutex> guard(FLock);
    if (FThread.joinable()) FThread.join();
  }

 private:
  std::mutex FLock;
  std::thread FThread;
  bool FStarted = false;
};

}  // namespace rtl
