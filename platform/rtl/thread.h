// TThread: a thread of execution whose work is the overridden Execute.
//
// Made suspended, it waits for Start; otherwise it starts when construction
// is complete: the most derived constructor ends with AfterConstruction (a
// thread started by a base constructor would run an unfinished object).
// Terminate only sets a flag that Execute looks at; WaitFor blocks until
// Execute has returned. The object is not freed when its thread ends: the
// owner terminates it, waits for it and frees it. An exception escaping
// Execute is kept in FatalException rather than ending the process.
#pragma once

#include <atomic>
#include <exception>
#include <thread>

namespace rtl {

class TThread {
 public:
  explicit TThread(bool CreateSuspended);
  // Terminates the thread and waits for it when it still runs. A descendant
  // whose Execute uses its own members must do that in its own destructor.
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Lets a suspended thread run; does nothing once it was started.
  void Start();
  void Terminate() { FTerminated.store(true); }
  // Waits until Execute has returned (at once when it never started).
  void WaitFor();
  bool Terminated() const { return FTerminated.load(); }
  bool Finished() const { return FFinished.load(); }
  // Set once the thread has finished, when Execute raised.
  std::exception_ptr FatalException() const { return FFinished.load() ? FFatal : nullptr; }

 protected:
  // Starts the thread unless it was made suspended.
  void AfterConstruction();
  virtual void Execute() = 0;

 private:
  void Run();

  bool FCreateSuspended;
  std::thread FThread;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::exception_ptr FFatal;
};

}  // namespace rtl
