/*
 * Keeps the two-way link between a meter and the stores it noted: the meter's set and each store's
 * FMeter change together under one lock. Growing makes the link before charging, and Reset or a
 * departing store undoes it.
 */
#include "platform/rtl/storemeter.h"

#include <mutex>

#include "platform/rtl/variant.h"

namespace rtl {

namespace {

// Guards every meter's notes and every store's meter.
std::mutex& StoreMeterLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

thread_local constinit TStoreMeter* tStoreMeter = nullptr;

qint64 StoredValueBytes(const Variant& value) {
  if (const String* text = value.Text()) return qint64(text->size()) * qint64(sizeof(QChar));
  if (VarIsStr(value)) return qint64(value.AsString().size()) * qint64(sizeof(QChar));
  if (!value.IsArray()) return 0;
  // Bounds are inclusive: dimensions 0..9 and 1..3 give 10 * 3 = 30 elements. What the elements
  // themselves refer to is not counted.
  qint64 elements = 1;
  for (int dim = 1; dim <= value.DimCount(); ++dim)
    elements *= qint64(value.HighBound(dim)) - value.LowBound(dim) + 1;
  return elements * qint64(sizeof(Variant));
}

TStoreMeter::~TStoreMeter() { Reset(); }

void TStoreMeter::Reset() {
  const std::lock_guard guard(StoreMeterLock());
  for (TMeteredStore* store : FStores) store->FMeter.store(nullptr, std::memory_order_relaxed);
  FStores.clear();
}

qint64 TStoreMeter::StoresHeldBytes(std::unordered_set<const void*>& seen) const {
  const std::lock_guard guard(StoreMeterLock());
  qint64 bytes = 0;
  for (const TMeteredStore* store : FStores) bytes += store->HeldBytes(seen);
  return bytes;
}

void TStoreMeter::Growing(TMeteredStore& store, qint64 bytes) {
  if (store.FMeter.load(std::memory_order_relaxed) != this) {
    const std::lock_guard guard(StoreMeterLock());
    // A store belongs to one meter at a time, so it leaves the earlier one's set first.
    if (TStoreMeter* before = store.FMeter.load(std::memory_order_relaxed))
      before->FStores.erase(&store);
    FStores.insert(&store);
    store.FMeter.store(this, std::memory_order_relaxed);
  }
  // Called after the lock is released: an override that measures through StoresHeldBytes takes the
  // same non-recursive mutex.
  Charge(bytes);
}

void TMeteredStore::LeaveMeterSlow() noexcept {
  const std::lock_guard guard(StoreMeterLock());
  // Read again under the lock, as Reset on another thread may have cleared it since LeaveMeter
  // looked.
  if (TStoreMeter* meter = FMeter.load(std::memory_order_relaxed)) meter->FStores.erase(this);
  FMeter.store(nullptr, std::memory_order_relaxed);
}

}  // namespace rtl
