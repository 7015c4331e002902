#include "platform/rtl/thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtGlobal>
#include <deque>
#include <memory>

namespace rtl {

namespace {

// The thread that runs static initialisation is the one that starts the program.
const std::thread::id MainThreadId = std::this_thread::get_id();

// One call waiting for the main thread.
struct PendingCall {
  TThread::TThreadMethod Method;
  const TThread* Thread = nullptr;  // the thread it was queued for, if any
  bool Wait = false;                // Synchronize: the caller waits for Done
  bool Done = false;
  std::exception_ptr Error;
};

// Calls waiting for the main thread. Its condition also wakes a main thread
// waiting in WaitFor when a thread finishes.
struct SyncQueue {
  std::mutex Lock;
  std::condition_variable Changed;
  std::deque<std::shared_ptr<PendingCall>> Calls;
  std::function<void(std::exception_ptr)> OnError;
};

SyncQueue& Sync() {
  static SyncQueue* queue = new SyncQueue;  // lives as long as any thread may use it
  return *queue;
}

// Serves every waiting call; an exception of a queued call goes to the
// handler, as it must not cross the event loop or leave WaitFor.
void ServeAll() {
  for (;;) {
    try {
      CheckSynchronize();
      return;
    } catch (...) {
      std::function<void(std::exception_ptr)> handler;
      {
        std::lock_guard guard(Sync().Lock);
        handler = Sync().OnError;
      }
      if (handler)
        handler(std::current_exception());
      else
        qWarning("An exception was raised by a call queued for the main thread");
    }
  }
}

// Caller holds the lock. The event loop is asked to serve when the first
// call arrives; it serves the ones that follow in the same turn.
void WakeMainThread(SyncQueue& q) {
  q.Changed.notify_all();
  if (q.Calls.size() != 1) return;
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, &ServeAll, Qt::QueuedConnection);
}

void Enqueue(const std::shared_ptr<PendingCall>& call) {
  SyncQueue& q = Sync();
  std::unique_lock lock(q.Lock);
  q.Calls.push_back(call);
  WakeMainThread(q);
  if (!call->Wait) return;
  q.Changed.wait(lock, [&] { return call->Done; });
}

}  // namespace

bool CheckSynchronize() {
  SyncQueue& q = Sync();
  bool ran = false;
  for (;;) {
    std::shared_ptr<PendingCall> call;
    {
      std::lock_guard guard(q.Lock);
      if (q.Calls.empty()) return ran;
      call = q.Calls.front();
      q.Calls.pop_front();
    }
    ran = true;
    std::exception_ptr error;
    try {
      call->Method();
    } catch (...) {
      error = std::current_exception();
    }
    if (call->Wait) {
      std::lock_guard guard(q.Lock);
      call->Error = error;
      call->Done = true;
      q.Changed.notify_all();
    } else if (error) {
      std::rethrow_exception(error);
    }
  }
}

void SetSynchronizeExceptionHandler(std::function<void(std::exception_ptr)> handler) {
  std::lock_guard guard(Sync().Lock);
  Sync().OnError = std::move(handler);
}

TThread::TThread(bool CreateSuspended) : FCreateSuspended(CreateSuspended) {}

void TThread::AfterConstruction() {
  if (!FCreateSuspended) {
    Start();
  }
}

TThread::~TThread() {
  Terminate();
  WaitFor();
  // Queued calls of this thread may use it: they go with it.
  SyncQueue& q = Sync();
  std::lock_guard guard(q.Lock);
  std::erase_if(q.Calls, [this](const auto& call) { return !call->Wait && call->Thread == this; });
}

void TThread::Start() {
  if (FThread.joinable() || FFinished.load()) {
    return;
  }
  FThread = std::thread([this] {
    FRunningId.store(std::this_thread::get_id());
    Run();
  });
}

void TThread::Resume() {
  {
    std::lock_guard guard(FSuspendLock);
    FSuspended = false;
  }
  FResumed.notify_all();
  Start();
}

void TThread::Suspend() {
  if (FRunningId.load() != std::this_thread::get_id()) return;
  std::unique_lock lock(FSuspendLock);
  if (FTerminated.load()) return;
  FSuspended = true;
  FResumed.wait(lock, [this] { return !FSuspended || FTerminated.load(); });
  FSuspended = false;
}

bool TThread::Suspended() const {
  std::lock_guard guard(FSuspendLock);
  return FSuspended || (!FThread.joinable() && !FFinished.load());
}

void TThread::Terminate() {
  {
    std::lock_guard guard(FSuspendLock);
    FTerminated.store(true);
  }
  FResumed.notify_all();
}

void TThread::WaitFor() {
  if (!FThread.joinable() || FThread.get_id() == std::this_thread::get_id()) {
    return;
  }
  if (IsMainThread()) {
    // Serve the calls the thread may be waiting for until it has finished.
    SyncQueue& q = Sync();
    std::unique_lock lock(q.Lock);
    while (!FFinished.load()) {
      if (!q.Calls.empty()) {
        lock.unlock();
        ServeAll();
        lock.lock();
        continue;
      }
      q.Changed.wait(lock);
    }
  }
  FThread.join();
}

void TThread::Synchronize(const TThreadMethod& method) { Synchronize(this, method); }

void TThread::Synchronize(TThread* thread, const TThreadMethod& method) {
  RunOnMainThread(thread, method, true);
}

void TThread::Queue(TThread* thread, const TThreadMethod& method) {
  RunOnMainThread(thread, method, false);
}

void TThread::RunOnMainThread(TThread* thread, const TThreadMethod& method, bool wait) {
  if (IsMainThread()) {
    method();
    return;
  }
  auto call = std::make_shared<PendingCall>();
  call->Method = method;
  call->Thread = thread;
  call->Wait = wait;
  Enqueue(call);
  if (call->Error) std::rethrow_exception(call->Error);
}

bool TThread::IsMainThread() { return std::this_thread::get_id() == MainThreadId; }

void TThread::Run() {
  try {
    Execute();
  } catch (...) {
    FFatal = std::current_exception();
  }
  // Under the queue's lock, so a main thread in WaitFor cannot miss it.
  std::lock_guard guard(Sync().Lock);
  FFinished.store(true);
  Sync().Changed.notify_all();
}

}  // namespace rtl
