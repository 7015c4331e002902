#include "support/uclsynch.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <cerrno>
#include <ctime>
#include <map>
#include <vector>

#include "support/uclerrors.h"

namespace support {

namespace {

// ---------------------------------------------------------------- mutex ---

// Locks that may still sit on a thread's robust list when their last handle
// goes (another thread owns them) are kept here, never freed, so the system
// never writes into released memory when that thread ends.
std::mutex& KeptLock() {
  static std::mutex lock;
  return lock;
}
std::vector<std::shared_ptr<void>>& Kept() {
  static std::vector<std::shared_ptr<void>> kept;
  return kept;
}

int InitMutex(pthread_mutex_t* m, bool shared) {
  pthread_mutexattr_t a;
  int rc = pthread_mutexattr_init(&a);
  if (rc != 0) return rc;
  rc = pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
  if (rc == 0) rc = pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST);
  if (rc == 0 && shared) rc = pthread_mutexattr_setpshared(&a, PTHREAD_PROCESS_SHARED);
  if (rc == 0) rc = pthread_mutex_init(m, &a);
  pthread_mutexattr_destroy(&a);
  return rc;
}

TUclWaitResult WaitMutex(pthread_mutex_t* m, std::uint32_t timeOut) {
  int rc;
  if (timeOut == 0) {
    rc = pthread_mutex_trylock(m);
  } else if (timeOut == INFINITE) {
    rc = pthread_mutex_lock(m);
  } else {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += time_t(timeOut / 1000);
    until.tv_nsec += long(timeOut % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
      until.tv_sec += 1;
      until.tv_nsec -= 1000000000L;
    }
    do {
      rc = pthread_mutex_clocklock(m, CLOCK_MONOTONIC, &until);
    } while (rc == EINTR);
  }
  switch (rc) {
    case 0:
      return wrSignaled;
    case EOWNERDEAD:
      // The owner ended holding it: the caller owns it now.
      return pthread_mutex_consistent(m) == 0 ? wrAbandoned : wrError;
    case EBUSY:
    case ETIMEDOUT:
      return wrTimeout;
    default:
      return wrError;
  }
}

// Before a lock's memory goes: gives up every ownership the calling thread
// holds. False when another thread owns it (the memory must then stay).
bool LetGo(pthread_mutex_t* m) {
  int rc = pthread_mutex_trylock(m);
  if (rc == EOWNERDEAD) rc = pthread_mutex_consistent(m);
  if (rc != 0) return rc == ENOTRECOVERABLE;
  while (pthread_mutex_unlock(m) == 0) {
  }
  return true;
}

class TPrivateMutex : public TUclWaitable {
 public:
  TUclWaitResult Wait(std::uint32_t timeOut) override { return WaitMutex(&FLock->Mutex, timeOut); }
  bool Signal() override { return pthread_mutex_unlock(&FLock->Mutex) == 0; }

  int Init() {
    FLock = std::make_shared<Lock>();
    const int rc = InitMutex(&FLock->Mutex, false);
    FLock->Initialised = rc == 0;
    return rc;
  }

  ~TPrivateMutex() override {
    if (!FLock || !FLock->Initialised) return;
    if (LetGo(&FLock->Mutex)) {
      pthread_mutex_destroy(&FLock->Mutex);
    } else {
      std::lock_guard guard(KeptLock());
      Kept().push_back(FLock);
    }
  }

 private:
  struct Lock {
    pthread_mutex_t Mutex;
    bool Initialised = false;
  };
  std::shared_ptr<Lock> FLock;
};

// The shared memory object of a named mutex. `Refs` counts the handles of
// all processes; it and `Dead` change only under an exclusive file lock on
// the object, so a process that opens the name while the last handle closes
// sees `Dead` and starts over with a new object.
struct TSharedMutexData {
  std::uint32_t Dead;
  std::uint32_t Refs;
  pthread_mutex_t Mutex;
};

// The shared memory name of a mutex name: the user id and the name with
// every character outside [A-Za-z0-9_.-] written as %XX of its UTF-8 bytes;
// a long result is replaced by a hash of the name.
std::string SharedName(const String& name) {
  // Built by appending: GCC 12 at -O3 reports a false -Wrestrict for
  // std::string's operator+ with a literal on the left once it is inlined.
  std::string out("/korvi.");
  out.append(std::to_string(getuid())).append(".mutex.");
  std::string enc;
  for (unsigned char c : name.toUtf8()) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
        c == '.' || c == '-') {
      enc += char(c);
    } else {
      static const char hex[] = "0123456789ABCDEF";
      enc += '%';
      enc += hex[c >> 4];
      enc += hex[c & 15];
    }
  }
  if (enc.size() > 180) {
    enc.assign(1, '#');
    enc.append(
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().toStdString());
  }
  out.append(enc);
  return out;
}

void FileLock(int fd, int op) {
  while (flock(fd, op) != 0 && errno == EINTR) {
  }
}

class TSharedMutex : public TUclWaitable {
 public:
  TUclWaitResult Wait(std::uint32_t timeOut) override { return WaitMutex(&FData->Mutex, timeOut); }
  bool Signal() override { return pthread_mutex_unlock(&FData->Mutex) == 0; }

  // Creates or opens the object; returns 0 or an errno value. `existed`
  // tells whether the name was there before.
  int Connect(const String& name, bool create, bool initialOwner, bool& existed) {
    FPath = SharedName(name);
    for (;;) {
      const int fd = shm_open(FPath.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
      if (fd < 0) return errno;
      FileLock(fd, LOCK_EX);
      struct stat st {};
      if (fstat(fd, &st) != 0) return Fail(fd);
      const bool fresh = st.st_size == 0;
      if (fresh && ftruncate(fd, sizeof(TSharedMutexData)) != 0) return Fail(fd);
      if (!fresh && std::size_t(st.st_size) < sizeof(TSharedMutexData)) {
        errno = EINVAL;
        return Fail(fd);
      }
      void* p = mmap(nullptr, sizeof(TSharedMutexData), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (p == MAP_FAILED) return Fail(fd);
      auto* data = static_cast<TSharedMutexData*>(p);
      if (!fresh && data->Dead) {
        // Its last handle closed while we opened it: the name is free again.
        munmap(p, sizeof(TSharedMutexData));
        FileLock(fd, LOCK_UN);
        close(fd);
        if (!create) return ENOENT;
        continue;
      }
      if (fresh) {
        data->Dead = 0;
        data->Refs = 0;
        if (const int rc = InitMutex(&data->Mutex, true); rc != 0) {
          munmap(p, sizeof(TSharedMutexData));
          shm_unlink(FPath.c_str());
          FileLock(fd, LOCK_UN);
          close(fd);
          return rc;
        }
        if (initialOwner) pthread_mutex_lock(&data->Mutex);
      }
      ++data->Refs;
      FileLock(fd, LOCK_UN);
      FFd = fd;
      FData = data;
      existed = !fresh;
      return 0;
    }
  }

  ~TSharedMutex() override {
    if (!FData) return;
    FileLock(FFd, LOCK_EX);
    if (--FData->Refs == 0) {
      FData->Dead = 1;
      shm_unlink(FPath.c_str());
    }
    FileLock(FFd, LOCK_UN);
    close(FFd);
    if (LetGo(&FData->Mutex)) {
      munmap(FData, sizeof(TSharedMutexData));
    } else {
      std::lock_guard guard(KeptLock());
      Kept().push_back(std::shared_ptr<void>(FData, [](void*) {}));
    }
  }

 private:
  int Fail(int fd) {
    const int e = errno;
    FileLock(fd, LOCK_UN);
    close(fd);
    return e;
  }

  std::string FPath;
  int FFd = -1;
  TSharedMutexData* FData = nullptr;
};

// The named mutexes this process holds handles to: every handle of one name
// in this process shares one connection to the shared object, so closing one
// of them never touches an ownership the others still stand for.
std::mutex& NamedLock() {
  static std::mutex lock;
  return lock;
}
std::map<String, std::weak_ptr<TSharedMutex>>& Named() {
  static std::map<String, std::weak_ptr<TSharedMutex>> named;
  return named;
}

THandle SharedMutexFor(const String& name, bool create, bool initialOwner, bool& existed, int& rc) {
  std::lock_guard guard(NamedLock());
  std::erase_if(Named(), [](const auto& entry) { return entry.second.expired(); });
  if (auto known = Named()[name].lock()) {
    existed = true;
    return known;
  }
  auto m = std::make_shared<TSharedMutex>();
  rc = m->Connect(name, create, initialOwner, existed);
  if (rc != 0) {
    Named().erase(name);
    return nullptr;
  }
  Named()[name] = m;
  return m;
}

[[noreturn]] void RaiseMutex(int code, const char* text) {
  throw EUclMutexError(std::uint32_t(code), QString::fromLatin1(text));
}

}  // namespace

// ------------------------------------------------------ dispatcher object ---

TUclDispatcherObject::~TUclDispatcherObject() = default;

std::unique_ptr<TUclDispatcherObject> TUclDispatcherObject::Attach(THandle AHandle) {
  auto obj = std::make_unique<TUclDispatcherObject>();
  obj->FHandle = std::move(AHandle);
  obj->FExisted = true;
  return obj;
}

TUclWaitResult TUclDispatcherObject::WaitFor(std::uint32_t TimeOut) {
  return FHandle ? FHandle->Wait(TimeOut) : wrError;
}

TUclWaitResult TUclDispatcherObject::WaitAlertable(std::uint32_t TimeOut) {
  return WaitFor(TimeOut);
}

TUclWaitResult TUclDispatcherObject::SignalAndWait(TUclDispatcherObject& Obj, std::uint32_t TimeOut,
                                                   bool Alertable) {
  if (!Obj.FHandle || !FHandle || !Obj.FHandle->Signal()) return wrError;
  return Alertable ? WaitAlertable(TimeOut) : WaitFor(TimeOut);
}

// ----------------------------------------------------------------- mutex ---

TUclMutex::TUclMutex(const TSecurityAttributes* SecAttr, bool InitialOwner, const String& Name) {
  (void)SecAttr;
  FName = Name;
  if (Name.isEmpty()) {
    auto m = std::make_shared<TPrivateMutex>();
    if (const int rc = m->Init(); rc != 0) RaiseMutex(rc, "Failed to create mutex");
    if (InitialOwner) m->Wait(INFINITE);
    FHandle = std::move(m);
    return;
  }
  bool existed = false;
  int rc = 0;
  FHandle = SharedMutexFor(Name, true, InitialOwner, existed, rc);
  if (!FHandle) RaiseMutex(rc, "Failed to create mutex");
  FExisted = existed;
}

std::unique_ptr<TUclMutex> TUclMutex::Open(std::uint32_t Access, bool Inheritable,
                                           const String& Name) {
  (void)Access;
  (void)Inheritable;
  bool existed = false;
  int rc = ENOENT;  // an unnamed mutex cannot be opened by name
  THandle handle = Name.isEmpty() ? nullptr : SharedMutexFor(Name, false, false, existed, rc);
  if (!handle) RaiseMutex(rc, "Failed to open mutex");
  std::unique_ptr<TUclMutex> obj(new TUclMutex());
  obj->FHandle = std::move(handle);
  obj->FName = Name;
  obj->FExisted = true;
  return obj;
}

bool TUclMutex::Acquire(std::uint32_t TimeOut) { return WaitFor(TimeOut) == wrSignaled; }

bool TUclMutex::Release() { return FHandle && FHandle->Signal(); }

// ------------------------------------------------------ critical section ---

void TUclCriticalSection::CreateAndEnter(std::atomic<TUclCriticalSection*>& CS) {
  if (!CS.load(std::memory_order_acquire)) {
    auto fresh = std::make_unique<TUclCriticalSection>();
    TUclCriticalSection* expected = nullptr;
    if (CS.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel))
      static_cast<void>(fresh.release());  // now owned through CS
  }
  CS.load(std::memory_order_acquire)->Enter();
}

}  // namespace support
