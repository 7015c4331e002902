// Keeps account of what the stores of texts and values (string lists, the
// lists of a report's objects, variables) hold for the code that grew them.
//
// Code that answers for the memory it keeps (a script under its memory
// limit) installs a meter on its thread while it runs (TStoreMeterScope).
// A store about to grow asks the meter first (TMeteredStore::Growing): the
// meter notes the store, so that it can measure what the store holds
// afterwards (TStoreMeter::StoresHeldBytes), and may refuse the growth by
// raising, before the store changes. A store that goes leaves its meter.
// Outside a meter, growing costs one look at a thread-local pointer.
//
// A store asks for what it makes itself: an entry per line or variable and
// the texts it cuts from a text it is given. A text or value it is handed
// is shared with the code that made it, which answered for it then; asked
// for again, a text added a million times would be measured as often.
//
// Threads: the meter is the calling thread's; the notes are kept under one
// lock, so a store may go on any thread.
#pragma once

#include <QtGlobal>
#include <atomic>
#include <unordered_set>

#include "platform/rtl/ustring.h"

namespace rtl {

class TMeteredStore;
class Variant;

// What a store keeps for one entry besides its text.
constexpr qint64 kStoredEntryBytes = 32;
// What a store keeps for an entry holding a text it made: the entry and
// the text's characters.
inline qint64 StoredTextBytes(const String& text) {
  return kStoredEntryBytes + qint64(text.size()) * qint64(sizeof(QChar));
}
// What a value takes beyond itself without looking into shared storage:
// a text's characters, an array's elements.
qint64 StoredValueBytes(const Variant& value);

class TStoreMeter {
 public:
  TStoreMeter() = default;
  virtual ~TStoreMeter();
  TStoreMeter(const TStoreMeter&) = delete;
  TStoreMeter& operator=(const TStoreMeter&) = delete;

  // The bytes the stores grown under this meter hold now; storage they
  // share with what was measured before with the same `seen` counts once.
  qint64 StoresHeldBytes(std::unordered_set<const void*>& seen) const;
  // Forgets every store it noted: they count no more.
  void Reset();

 protected:
  // Asked before a store grows by `bytes` (the store is noted already):
  // raises when it may not.
  virtual void Charge(qint64 bytes) = 0;

 private:
  friend class TMeteredStore;
  void Growing(TMeteredStore& store, qint64 bytes);
  std::unordered_set<TMeteredStore*> FStores;
};

// The meter of the code running on this thread; null when none counts.
extern thread_local constinit TStoreMeter* tStoreMeter;

// Installs a meter on this thread while it lives (null: none), then puts
// back the one before.
class TStoreMeterScope {
 public:
  explicit TStoreMeterScope(TStoreMeter* meter) : FSaved(tStoreMeter) { tStoreMeter = meter; }
  ~TStoreMeterScope() { tStoreMeter = FSaved; }
  TStoreMeterScope(const TStoreMeterScope&) = delete;
  TStoreMeterScope& operator=(const TStoreMeterScope&) = delete;

 private:
  TStoreMeter* FSaved;
};

// A store whose growth the meter of the running code counts.
class TMeteredStore {
 public:
  // The bytes the store holds, its texts counted once among `seen` when
  // they are long (rtl::VarHeldBytes).
  virtual qint64 HeldBytes(std::unordered_set<const void*>& seen) const = 0;
  // Called before the store grows by `bytes`: when a meter counts on this
  // thread, it notes the store and may raise (the store stays as it was).
  void Growing(qint64 bytes) {
    if (tStoreMeter) [[unlikely]]
      tStoreMeter->Growing(*this, bytes);
  }

 protected:
  TMeteredStore() = default;
  virtual ~TMeteredStore() { LeaveMeter(); }
  // Leaves the meter that noted the store; a store's destructor calls it
  // first, so that no meter measures it while it goes.
  void LeaveMeter() noexcept {
    if (FMeter.load(std::memory_order_relaxed)) LeaveMeterSlow();
  }

 private:
  friend class TStoreMeter;
  void LeaveMeterSlow() noexcept;
  std::atomic<TStoreMeter*> FMeter{nullptr};
};

}  // namespace rtl
