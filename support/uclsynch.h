// Synchronisation objects: waitable objects (mutexes) and critical sections.
//
// How the waitable objects are made on Linux:
// - A mutex is a robust, recursive POSIX mutex. The thread that acquires it
//   owns it and may acquire it again; it must release it as often. When the
//   owning thread or process ends while holding it, the next wait gets
//   `wrAbandoned` and owns the mutex.
// - An unnamed mutex lives in this process's memory. A named one lives in a
//   shared memory object of the user ("/korvi.<uid>.<encoded name>"), so every
//   process of the user that creates or opens the same name shares it; the
//   object is removed when the last handle to it is closed. A process that
//   ends without closing its handles leaves the object behind; the next
//   process to create the name sees it as existing (a mutex its dead owner
//   held reports `wrAbandoned`).
// - A handle is a shared reference to the object: `Attach` adds one more
//   reference, so several wrappers can hold one object and each closes only
//   its own reference. All handles of one name in one process share one
//   reference to the shared object.
// - When the last handle of this process to a mutex closes while one of its
//   threads still owns the mutex, the ownership is given up (other processes
//   see the mutex free, not abandoned).
// - Waits never raise; `WaitAlertable` waits like `WaitFor` (nothing is ever
//   queued to a thread here) and `wrIoCompletion` is never reported.
//   `SignalAndWait` signals (releases) the other object, then waits on this
//   one; the two steps are not one atomic operation.
// - Security attributes and access rights have no counterpart; a named object
//   is reachable by its creator's user only.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/rtl/ustring.h"

namespace support {

using rtl::String;

enum TUclWaitResult { wrAbandoned, wrError, wrIoCompletion, wrSignaled, wrTimeout };

// Wait time-out meaning "wait for ever".
constexpr std::uint32_t INFINITE = 0xFFFFFFFFu;

// A kernel object that threads can wait on. Implemented by the objects
// below; reached through a handle.
class TUclWaitable {
 public:
  virtual ~TUclWaitable() = default;
  // Waits up to `timeOut` milliseconds (INFINITE: for ever).
  virtual TUclWaitResult Wait(std::uint32_t timeOut) = 0;
  // Signals the object (for a mutex: releases it); false when not allowed.
  virtual bool Signal() = 0;
};

using THandle = std::shared_ptr<TUclWaitable>;

// Security attributes of a new object; accepted and ignored here.
struct TSecurityAttributes {
  bool InheritHandle = false;
};

class TUclDispatcherObject {
 public:
  TUclDispatcherObject() = default;
  TUclDispatcherObject(const TUclDispatcherObject&) = delete;
  TUclDispatcherObject& operator=(const TUclDispatcherObject&) = delete;
  // Closes this wrapper's handle.
  virtual ~TUclDispatcherObject();

  // Wraps an existing handle (one more reference to its object).
  static std::unique_ptr<TUclDispatcherObject> Attach(THandle AHandle);

  bool Existed() const { return FExisted; }
  const THandle& Handle() const { return FHandle; }
  const String& Name() const { return FName; }

  TUclWaitResult WaitFor(std::uint32_t TimeOut);
  TUclWaitResult WaitForever() { return WaitFor(INFINITE); }
  TUclWaitResult WaitAlertable(std::uint32_t TimeOut);
  // Signals `Obj`, then waits on this object.
  TUclWaitResult SignalAndWait(TUclDispatcherObject& Obj, std::uint32_t TimeOut, bool Alertable);

 protected:
  bool FExisted = false;
  THandle FHandle;
  String FName;
};

class TUclMutex : public TUclDispatcherObject {
 public:
  // Creates the mutex, or opens it when `Name` already exists (then
  // `Existed` is true). An empty name makes an unnamed mutex. Raises
  // EUclMutexError "Failed to create mutex".
  TUclMutex(const TSecurityAttributes* SecAttr, bool InitialOwner, const String& Name);
  // Opens an existing named mutex; raises EUclMutexError "Failed to open
  // mutex" (ENOENT when there is none). `Existed` is true.
  static std::unique_ptr<TUclMutex> Open(std::uint32_t Access, bool Inheritable,
                                         const String& Name);

  // True when the mutex was acquired within `TimeOut` milliseconds
  // (an abandoned mutex is acquired but gives false, as the wait reports it).
  bool Acquire(std::uint32_t TimeOut = INFINITE);
  // Releases one ownership; false when the calling thread does not own it.
  bool Release();

 private:
  TUclMutex() = default;
};

// A recursive lock for threads of this process.
class TUclCriticalSection {
 public:
  TUclCriticalSection() = default;
  TUclCriticalSection(const TUclCriticalSection&) = delete;
  TUclCriticalSection& operator=(const TUclCriticalSection&) = delete;

  void Enter() { FCriticalSection.lock(); }
  void Leave() { FCriticalSection.unlock(); }

  // Installs a new critical section into `CS` unless another thread installed
  // one first (then the new one is freed), and enters the one in `CS`. The
  // caller owns the object in `CS`.
  static void CreateAndEnter(std::atomic<TUclCriticalSection*>& CS);

 private:
  std::recursive_mutex FCriticalSection;
};

}  // namespace support
