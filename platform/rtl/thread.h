// TThread: a thread of execution whose work is the overridden Execute.
//
// Made suspended, it waits for Start (or Resume); otherwise it starts when
// construction is complete: the most derived constructor ends with
// AfterConstruction (a thread started by a base constructor would run an
// unfinished object). Terminate sets a flag that Execute looks at; WaitFor
// blocks until Execute has returned. The object is not freed when its thread
// ends: the owner terminates it, waits for it and frees it. An exception
// escaping Execute is kept in FatalException rather than ending the process.
//
// Work that must run on the main (user-interface) thread goes through
// Synchronize (the worker waits for it) or Queue (it does not). The main
// thread serves such calls from its event loop (when a QCoreApplication
// exists), in CheckSynchronize, and while it waits in WaitFor, so a main
// thread that waits for a worker that is waiting for it cannot deadlock.
//
// A thread suspends itself with Suspend (from its own Execute) and runs on
// after Resume, or after Terminate so that it can end.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace rtl {

class TThread {
 public:
  using TThreadMethod = std::function<void()>;

  explicit TThread(bool CreateSuspended);
  // Terminates the thread, resumes it when it suspended itself and waits for
  // it. A descendant whose Execute uses its own members must do that in its
  // own destructor.
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Lets a thread made suspended run; does nothing once it was started.
  void Start();
  // Starts a thread made suspended, or wakes one that suspended itself.
  void Resume();
  // From the thread's own Execute: waits until Resume or Terminate. From
  // another thread it does nothing (a thread is never stopped mid-work).
  void Suspend();
  bool Suspended() const;
  // Asks Execute to end; a thread that suspended itself runs on to see it.
  void Terminate();
  // Waits until Execute has returned (at once when it never started). On the
  // main thread it serves synchronised and queued calls meanwhile.
  void WaitFor();
  bool Terminated() const { return FTerminated.load(); }
  bool Finished() const { return FFinished.load(); }
  // Set once the thread has finished, when Execute raised.
  std::exception_ptr FatalException() const { return FFinished.load() ? FFatal : nullptr; }

  // Runs `method` on the main thread and waits for it; on the main thread it
  // runs at once. An exception raised by `method` is raised again here.
  void Synchronize(const TThreadMethod& method);
  static void Synchronize(TThread* thread, const TThreadMethod& method);
  // Runs `method` on the main thread later, without waiting (at once when
  // called on the main thread). Calls queued for `thread` that have not run
  // when it is freed are dropped.
  static void Queue(TThread* thread, const TThreadMethod& method);
  // True on the thread that started the program.
  static bool IsMainThread();

 protected:
  // Starts the thread unless it was made suspended.
  void AfterConstruction();
  virtual void Execute() = 0;

 private:
  void Run();
  static void RunOnMainThread(TThread* thread, const TThreadMethod& method, bool wait);

  bool FCreateSuspended;
  std::thread FThread;
  // The running thread's id, set by the thread itself: FThread is assigned
  // by the starting thread and may not be set yet when the thread first runs.
  std::atomic<std::thread::id> FRunningId{};
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::exception_ptr FFatal;
  mutable std::mutex FSuspendLock;
  std::condition_variable FResumed;
  bool FSuspended = false;
};

// Runs the synchronised and queued calls that wait for the main thread; call
// it on the main thread. Returns whether any ran. An exception raised by a
// queued call is raised here (the calls after it wait for the next turn);
// one raised by a synchronised call goes back to the thread that waits.
bool CheckSynchronize();

// Where an exception of a queued call goes when the event loop serves it
// (the program's error handler); without one it is written to the log.
void SetSynchronizeExceptionHandler(std::function<void(std::exception_ptr)> handler);

}  // namespace rtl
