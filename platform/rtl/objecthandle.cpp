#include "platform/rtl/objecthandle.h"

#include <mutex>
#include <vector>

#include "platform/rtl/classes.h"

namespace rtl {

namespace {

struct Slot {
  TObject* Object = nullptr;
  std::uint32_t Generation = 1;
  std::uint32_t NextFree = 0;  // free list link (slot number), 0 = end
};

// Slot 0 is never used, so that handle 0 stays nil. The table lives until
// the process ends: objects freed during static destruction still reach it.
struct HandleTable {
  std::mutex Lock;
  std::vector<Slot> Slots{Slot{}};
  std::uint32_t FirstFree = 0;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;
  return *table;
}

TObjectHandle MakeHandle(std::uint32_t slot, std::uint32_t generation) {
  return (TObjectHandle(generation) << 32) | slot;
}

}  // namespace

TObjectHandle HandleOfObject(TObject* object) {
  if (!object) return 0;
  HandleTable& t = Table();
  std::lock_guard guard(t.Lock);
  std::uint32_t slot = object->FHandleSlot.load(std::memory_order_relaxed);
  if (slot == 0) {
    if (t.FirstFree != 0) {
      slot = t.FirstFree;
      t.FirstFree = t.Slots[slot].NextFree;
    } else {
      slot = std::uint32_t(t.Slots.size());
      t.Slots.emplace_back();
    }
    t.Slots[slot].Object = object;
    t.Slots[slot].NextFree = 0;
    object->FHandleSlot.store(slot, std::memory_order_relaxed);
  }
  return MakeHandle(slot, t.Slots[slot].Generation);
}

TObject* ObjectOfHandle(TObjectHandle handle) {
  const auto slot = std::uint32_t(handle & 0xFFFFFFFFu);
  const auto generation = std::uint32_t(handle >> 32);
  if (slot == 0) return nullptr;
  HandleTable& t = Table();
  std::lock_guard guard(t.Lock);
  if (slot >= t.Slots.size()) return nullptr;
  const Slot& s = t.Slots[slot];
  return s.Generation == generation ? s.Object : nullptr;
}

namespace detail {

void ReleaseObjectHandle(TObject* object) {
  HandleTable& t = Table();
  std::lock_guard guard(t.Lock);
  const std::uint32_t slot = object->FHandleSlot.exchange(0, std::memory_order_relaxed);
  if (slot == 0 || slot >= t.Slots.size() || t.Slots[slot].Object != object) return;
  Slot& s = t.Slots[slot];
  s.Object = nullptr;
  // A new generation makes every handle given out for this slot stale; 0 is
  // skipped so that no handle of a used slot reads as nil.
  if (++s.Generation == 0) s.Generation = 1;
  s.NextFree = t.FirstFree;
  t.FirstFree = slot;
}

}  // namespace detail

}  // namespace rtl
