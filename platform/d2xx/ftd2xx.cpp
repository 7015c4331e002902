/*
 * Implements the FT_* calls on top of a back-end picked by KORVI_METER, together with the event
 * objects that devices signal. Listing and opening choose the back-end and record its outcome in
 * one mutex-guarded state; opening also enters the device in a handle table. The per-handle calls
 * look the device up there and forward to it with that mutex released. Events live in a separate
 * table with its own lock, which tells live handles from closed ones before they are dereferenced.
 */
#include "platform/d2xx/ftd2xx.h"

#include <pthread.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

#include "platform/d2xx/backend.h"

namespace d2xx {

namespace detail {

// With a 16-byte field, a 20-character text is cut to 15 bytes plus one zero, and a 3-character
// text is followed by 13 zeros. A null field or zero size does nothing.
void CopyField(char* field, std::size_t size, const std::string& text) {
  if (!field || size == 0) {
    return;
  }
  std::size_t n = std::min(text.size(), size - 1);
  // The memset after it ends the field with zeros.
  std::memcpy(field, text.data(), n);  // NOLINT(bugprone-not-null-terminated-result)
  std::memset(field + n, 0, size - n);
}

}  // namespace detail

namespace {

using detail::Backend;
using detail::Device;

struct OpenDevice {
  std::shared_ptr<Backend> backend;  // keeps the back-end alive while open
  // Declared after the back-end, so it is released first when the entry is destroyed.
  std::shared_ptr<Device> device;
};

// The mutex guards all the other members; the event objects are not part of this state.
struct State {
  std::mutex mutex;
  std::string backendKey;  // the KORVI_METER value the back-end was made for
  bool backendMade = false;
  std::shared_ptr<Backend> backend;
  std::string status = "no device listed yet";
  std::string problem;  // see ListingProblem()
  std::vector<FT_DEVICE_LIST_INFO_NODE> list;
  std::map<FT_HANDLE, OpenDevice> handles;
  // Handles are made from a counter, 0x1000, 0x1010 and so on, and are not addresses: they are
  // only looked up in the map. Starting above zero keeps them distinct from null.
  std::uintptr_t nextHandle = 0x1000;
};

State& state() {
  static State s;
  return s;
}

// The back-end for the current KORVI_METER value; made again when it changed.
// Called with the state's mutex held.
std::shared_ptr<Backend> currentBackend(State& s) {
  const char* env = std::getenv("KORVI_METER");
  std::string key = env ? env : "";
  // A failed attempt is remembered as well: the null back-end is returned again, with its reason
  // still in status, until the variable's value changes.
  if (s.backendMade && key == s.backendKey) {
    return s.backend;
  }
  std::unique_ptr<Backend> b;
  std::string failure;
  // An unset variable and an empty one are treated alike.
  if (key.empty()) {
    b = detail::MakeVendorBackend();
    if (!b) {
      b = detail::MakeFtdiBackend();
    }
  } else if (key == "ftd2xx") {
    b = detail::MakeVendorBackend();
    if (!b) {
      failure = "ftd2xx: libftd2xx.so cannot be loaded";
    }
  } else if (key == "libftdi1") {
    b = detail::MakeFtdiBackend();
  } else if (key == "sim") {
    b = detail::MakeSimBackend("");
  } else if (key.rfind("sim:", 0) == 0) {
    // The prefix is cut off, so "sim:/tmp/m" passes "/tmp/m"; a bare "sim:" passes an empty path
    // and gives the demo meter, like "sim".
    b = detail::MakeSimBackend(key.substr(4));
  } else {
    failure = "KORVI_METER=\"" + key + "\" is not one of sim, sim:PATH, ftd2xx, libftdi1";
  }
  s.backendKey = key;
  s.backendMade = true;
  s.backend = std::move(b);
  // The old nodes came from the previous back-end. Devices already open are not affected, since
  // each handle entry holds its own reference.
  s.list.clear();
  s.status = s.backend ? s.backend->Name() : failure;
  return s.backend;
}

// Returns a shared reference, so a device in use by one thread outlives an FT_Close from another.
std::shared_ptr<Device> lookup(FT_HANDLE h) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.handles.find(h);
  if (it == s.handles.end()) {
    return nullptr;
  }
  return it->second.device;
}

template <class F>
FT_STATUS withDevice(FT_HANDLE h, F f) {
  std::shared_ptr<Device> d = lookup(h);
  if (!d) {
    return FT_INVALID_HANDLE;
  }
  // Runs without the state's mutex, so a read waiting for its time-out does not hold up calls on
  // other handles, or a write on the same one.
  return f(*d);
}

// Event objects: a condition variable, its mutex and the signalled state,
// in the layout the vendor's library signals on Linux.
struct EventObject {
  pthread_cond_t eCondVar;
  pthread_mutex_t eMutex;
  int iVar;  // signalled
  // Kept after the three fields above so that their layout stays as the vendor's library expects.
  bool manualReset;
};

// A handle is the address of its EventObject, and the map both owns the object and shows whether
// the handle is still live.
struct EventTable {
  std::mutex mutex;
  std::map<HANDLE, std::unique_ptr<EventObject>> live;
};

EventTable& events() {
  static EventTable t;
  return t;
}

}  // namespace

void detail::SignalEvent(HANDLE event) { SetEvent(event); }

FT_STATUS FT_CreateDeviceInfoList(LPDWORD lpdwNumDevs) {
  if (!lpdwNumDevs) {
    return FT_INVALID_PARAMETER;
  }
  State& s = state();
  std::lock_guard lock(s.mutex);
  std::shared_ptr<Backend> b = currentBackend(s);
  // Emptied before the outcome is known, so after a failed listing FT_GetDeviceInfoList reports no
  // devices rather than old ones.
  s.list.clear();
  if (!b) {
    s.problem = s.status;
    return FT_OTHER_ERROR;
  }
  std::vector<FT_DEVICE_LIST_INFO_NODE> nodes;
  // Back-ends only set this flag, so a fault from an earlier listing must be cleared here.
  b->fault = false;
  FT_STATUS st = b->Enumerate(nodes);
  s.status = b->Name() + ": " + b->note;
  // A fault counts as a problem even when Enumerate returns FT_OK; the call then still succeeds
  // with whatever nodes were found. Finding nothing is no problem by itself.
  s.problem = st != FT_OK || b->fault ? s.status : std::string();
  if (st != FT_OK) {
    return st;
  }
  s.list = std::move(nodes);
  *lpdwNumDevs = static_cast<DWORD>(s.list.size());
  return FT_OK;
}

FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* pDest, LPDWORD lpdwNumDevs) {
  if (!lpdwNumDevs) {
    return FT_INVALID_PARAMETER;
  }
  State& s = state();
  std::lock_guard lock(s.mutex);
  // A null array is accepted when the list is empty, as there is nothing to copy; the count is
  // then 0.
  if (!s.list.empty() && !pDest) {
    return FT_INVALID_PARAMETER;
  }
  for (std::size_t i = 0; i < s.list.size(); ++i) {
    pDest[i] = s.list[i];
  }
  *lpdwNumDevs = static_cast<DWORD>(s.list.size());
  return FT_OK;
}

FT_STATUS FT_OpenEx(PVOID pArg1, DWORD Flags, FT_HANDLE* pHandle) {
  if (!pHandle) {
    return FT_INVALID_PARAMETER;
  }
  *pHandle = nullptr;
  if (!pArg1) {
    return FT_INVALID_PARAMETER;
  }
  // Exactly one way of opening must be given; both flags combined (3) are refused.
  if (Flags != FT_OPEN_BY_SERIAL_NUMBER && Flags != FT_OPEN_BY_DESCRIPTION) {
    return FT_INVALID_PARAMETER;
  }
  std::string key(static_cast<const char*>(pArg1));
  State& s = state();
  std::shared_ptr<Backend> b;
  {
    std::lock_guard lock(s.mutex);
    // The lock covers only the choice. Open runs without it, and the local reference keeps this
    // back-end alive should another call switch to a different one meanwhile.
    b = currentBackend(s);
  }
  if (!b) {
    return FT_DEVICE_NOT_FOUND;
  }
  std::unique_ptr<Device> dev;
  FT_STATUS st = b->Open(key, Flags, dev);
  std::lock_guard lock(s.mutex);
  s.status = b->Name() + ": " + b->note;
  if (st != FT_OK) {
    return st;
  }
  // A back-end that reports success without handing over a device must not get a handle, since the
  // forwarding calls dereference the entry's device.
  if (!dev) {
    return FT_OTHER_ERROR;
  }
  FT_HANDLE h = reinterpret_cast<FT_HANDLE>(s.nextHandle);
  s.nextHandle += 0x10;
  s.handles[h] = OpenDevice{b, std::shared_ptr<Device>(std::move(dev))};
  *pHandle = h;
  return FT_OK;
}

FT_STATUS FT_Close(FT_HANDLE ftHandle) {
  OpenDevice open;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.handles.find(ftHandle);
    if (it == s.handles.end()) {
      return FT_INVALID_HANDLE;
    }
    // Taking the entry out before closing means that later calls, a second FT_Close included, get
    // FT_INVALID_HANDLE. Close itself then runs outside the lock, and a call already under way
    // keeps its own reference.
    open = std::move(it->second);
    s.handles.erase(it);
  }
  return open.device->Close();
}

FT_STATUS FT_ResetDevice(FT_HANDLE h) {
  return withDevice(h, [](Device& d) { return d.ResetDevice(); });
}
FT_STATUS FT_CyclePort(FT_HANDLE h) {
  return withDevice(h, [](Device& d) { return d.CyclePort(); });
}
FT_STATUS FT_SetLatencyTimer(FT_HANDLE h, UCHAR ucLatency) {
  return withDevice(h, [&](Device& d) { return d.SetLatencyTimer(ucLatency); });
}
FT_STATUS FT_SetBaudRate(FT_HANDLE h, ULONG BaudRate) {
  return withDevice(h, [&](Device& d) { return d.SetBaudRate(BaudRate); });
}
FT_STATUS FT_SetDataCharacteristics(FT_HANDLE h, UCHAR WordLength, UCHAR StopBits, UCHAR Parity) {
  return withDevice(
      h, [&](Device& d) { return d.SetDataCharacteristics(WordLength, StopBits, Parity); });
}
FT_STATUS FT_SetFlowControl(FT_HANDLE h, USHORT FlowControl, UCHAR XonChar, UCHAR XoffChar) {
  return withDevice(h, [&](Device& d) { return d.SetFlowControl(FlowControl, XonChar, XoffChar); });
}
FT_STATUS FT_SetTimeouts(FT_HANDLE h, ULONG ReadTimeout, ULONG WriteTimeout) {
  return withDevice(h, [&](Device& d) { return d.SetTimeouts(ReadTimeout, WriteTimeout); });
}
FT_STATUS FT_SetUSBParameters(FT_HANDLE h, ULONG in, ULONG out) {
  return withDevice(h, [&](Device& d) { return d.SetUSBParameters(in, out); });
}
FT_STATUS FT_Purge(FT_HANDLE h, ULONG Mask) {
  return withDevice(h, [&](Device& d) { return d.Purge(Mask); });
}
FT_STATUS FT_Read(FT_HANDLE h, LPVOID lpBuffer, DWORD dwBytesToRead, LPDWORD lpBytesReturned) {
  // Zeroed before any check, so a refused call or an unknown handle leaves a count of 0. A null
  // buffer is allowed when no bytes are asked for.
  if (lpBytesReturned) {
    *lpBytesReturned = 0;
  }
  if (!lpBytesReturned || (!lpBuffer && dwBytesToRead > 0)) {
    return FT_INVALID_PARAMETER;
  }
  return withDevice(h, [&](Device& d) { return d.Read(lpBuffer, dwBytesToRead, lpBytesReturned); });
}
FT_STATUS FT_Write(FT_HANDLE h, LPVOID lpBuffer, DWORD dwBytesToWrite, LPDWORD lpBytesWritten) {
  if (lpBytesWritten) {
    *lpBytesWritten = 0;
  }
  if (!lpBytesWritten || (!lpBuffer && dwBytesToWrite > 0)) {
    return FT_INVALID_PARAMETER;
  }
  return withDevice(h,
                    [&](Device& d) { return d.Write(lpBuffer, dwBytesToWrite, lpBytesWritten); });
}
FT_STATUS FT_GetQueueStatus(FT_HANDLE h, DWORD* dwRxBytes) {
  if (!dwRxBytes) {
    return FT_INVALID_PARAMETER;
  }
  return withDevice(h, [&](Device& d) {
    DWORD tx = 0, ev = 0;
    return d.GetStatus(dwRxBytes, &tx, &ev);
  });
}
FT_STATUS FT_GetStatus(FT_HANDLE h, DWORD* dwRxBytes, DWORD* dwTxBytes, DWORD* dwEventDWord) {
  if (!dwRxBytes || !dwTxBytes || !dwEventDWord) {
    return FT_INVALID_PARAMETER;
  }
  return withDevice(h, [&](Device& d) { return d.GetStatus(dwRxBytes, dwTxBytes, dwEventDWord); });
}
FT_STATUS FT_GetModemStatus(FT_HANDLE h, ULONG* pModemStatus) {
  if (!pModemStatus) {
    return FT_INVALID_PARAMETER;
  }
  return withDevice(h, [&](Device& d) { return d.GetModemStatus(pModemStatus); });
}
FT_STATUS FT_SetDtr(FT_HANDLE h) {
  return withDevice(h, [](Device& d) { return d.SetDtr(true); });
}
FT_STATUS FT_ClrDtr(FT_HANDLE h) {
  return withDevice(h, [](Device& d) { return d.SetDtr(false); });
}
FT_STATUS FT_SetRts(FT_HANDLE h) {
  return withDevice(h, [](Device& d) { return d.SetRts(true); });
}
FT_STATUS FT_ClrRts(FT_HANDLE h) {
  return withDevice(h, [](Device& d) { return d.SetRts(false); });
}
FT_STATUS FT_GetDeviceInfo(FT_HANDLE h, FT_DEVICE* lpftDevice, LPDWORD lpdwID, PCHAR SerialNumber,
                           PCHAR Description, LPVOID) {
  return withDevice(h, [&](Device& d) {
    FT_DEVICE type = FT_DEVICE_UNKNOWN;
    DWORD id = 0;
    // The device fills local buffers, so the caller's are untouched on failure. On success a
    // non-null SerialNumber receives all 16 bytes and Description all 64, however short the texts
    // are.
    char serial[16] = {};
    char description[64] = {};
    FT_STATUS st = d.GetDeviceInfo(&type, &id, serial, description);
    if (st != FT_OK) {
      return st;
    }
    serial[15] = 0;
    description[63] = 0;
    if (lpftDevice) {
      *lpftDevice = type;
    }
    if (lpdwID) {
      *lpdwID = id;
    }
    if (SerialNumber) {
      std::memcpy(SerialNumber, serial, sizeof serial);
    }
    if (Description) {
      std::memcpy(Description, description, sizeof description);
    }
    return FT_OK;
  });
}
FT_STATUS FT_SetEventNotification(FT_HANDLE h, DWORD Mask, PVOID Param) {
  return withDevice(h, [&](Device& d) { return d.SetEventNotification(Mask, Param); });
}

std::string BackendStatus() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.status;
}

std::string ListingProblem() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.problem;
}

HANDLE CreateEvent(bool manualReset, bool initialState) {
  auto owned = std::make_unique<EventObject>();
  EventObject* e = owned.get();
  pthread_condattr_t attr;
  pthread_condattr_init(&attr);
  // WaitForSingleObject computes its deadlines on this same clock. With the default wall clock
  // they would not match, and setting the system time could stretch or cut a wait.
  pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  pthread_cond_init(&e->eCondVar, &attr);
  pthread_condattr_destroy(&attr);
  pthread_mutex_init(&e->eMutex, nullptr);
  e->iVar = initialState ? 1 : 0;
  e->manualReset = manualReset;
  EventTable& t = events();
  std::lock_guard lock(t.mutex);
  // Only the pointer moves into the table. The condition variable and mutex stay at the address
  // where they were initialised, as pthreads requires.
  t.live.emplace(e, std::move(owned));
  return e;  // owned by the event table until CloseHandle
}

namespace {

// Runs `f` on a live event while the table's lock keeps it from being closed.
template <class F>
bool withEvent(HANDLE event, F f) {
  EventTable& t = events();
  std::lock_guard lock(t.mutex);
  if (!event || !t.live.count(event)) {
    return false;
  }
  // The event's own mutex is taken inside this call, so the order is table lock first, then event
  // mutex.
  f(*static_cast<EventObject*>(event));
  return true;
}

}  // namespace

bool SetEvent(HANDLE event) {
  return withEvent(event, [](EventObject& e) {
    pthread_mutex_lock(&e.eMutex);
    e.iVar = 1;
    // Wakes all waiters, also for an auto-reset event: the first to get the mutex clears iVar and
    // the rest go back to waiting. Setting an event twice before a wait still counts once.
    pthread_cond_broadcast(&e.eCondVar);
    pthread_mutex_unlock(&e.eMutex);
  });
}

bool ResetEvent(HANDLE event) {
  return withEvent(event, [](EventObject& e) {
    pthread_mutex_lock(&e.eMutex);
    e.iVar = 0;
    pthread_mutex_unlock(&e.eMutex);
  });
}

DWORD WaitForSingleObject(HANDLE event, DWORD milliseconds) {
  {
    // The table's lock is held for the check only; kept during the wait, it would block the
    // SetEvent that is to end it.
    EventTable& t = events();
    std::lock_guard lock(t.mutex);
    if (!event || !t.live.count(event)) {
      return WAIT_FAILED;
    }
  }
  // The waiter owns the event until it returns: closing an event someone
  // waits on is the caller's fault, as with the platform's own events.
  auto& e = *static_cast<EventObject*>(event);
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += milliseconds / 1000;
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  // tv_nsec must stay below one second. For 2500 ms at 700000000 ns, the sum is 1200000000 ns,
  // which becomes one more second and 200000000 ns.
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  pthread_mutex_lock(&e.eMutex);
  int rc = 0;
  // An event already signalled skips the wait, and a spurious wake-up goes round again with the
  // same deadline. With 0 milliseconds this merely tests the state.
  while (!e.iVar && rc != ETIMEDOUT) {
    rc = pthread_cond_timedwait(&e.eCondVar, &e.eMutex, &deadline);
  }
  DWORD result = WAIT_TIMEOUT;
  // The flag decides, not rc, so a signal that arrives just as the time runs out still counts.
  if (e.iVar) {
    result = WAIT_OBJECT_0;
    if (!e.manualReset) {
      e.iVar = 0;
    }
  }
  pthread_mutex_unlock(&e.eMutex);
  return result;
}

bool CloseHandle(HANDLE event) {
  EventTable& t = events();
  std::lock_guard lock(t.mutex);
  auto it = event ? t.live.find(event) : t.live.end();
  if (it == t.live.end()) {
    return false;
  }
  // Both must be destroyed before erase frees the memory they lie in.
  pthread_cond_destroy(&it->second->eCondVar);
  pthread_mutex_destroy(&it->second->eMutex);
  t.live.erase(it);
  return true;
}

}  // namespace d2xx
