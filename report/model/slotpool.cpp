#include "report/model/slotpool.h"

#include <mutex>
#include <new>

namespace rpt {

namespace {

// Guards what the pools share between threads (never freed, as the pools).
std::mutex& SharedLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

}  // namespace

std::size_t TSlotPoolBase::SlotCount() const {
  std::lock_guard<std::mutex> guard(SharedLock());
  return FBlocks * (kBlockSize / FSlotSize);
}

void TSlotPoolBase::Refill(TThreadList& list) {
  {
    std::lock_guard<std::mutex> guard(SharedLock());
    if (FShared) {
      list.First = FShared;
      FShared = nullptr;
      return;
    }
    ++FBlocks;
  }
  // A new block, its slots threaded in address order.
  auto* block = static_cast<char*>(::operator new(kBlockSize));
  const std::size_t perBlock = kBlockSize / FSlotSize;
  TFreeSlot* next = nullptr;
  for (std::size_t i = perBlock; i-- > 0;) {
    auto* slot = reinterpret_cast<TFreeSlot*>(block + i * FSlotSize);
    slot->Next = next;
    MarkFree(slot, FSlotSize);
    next = slot;
  }
  list.First = next;
}

void TSlotPoolBase::GiveBack(TThreadList& list) noexcept {
  if (!list.First) return;
  TFreeSlot* last = list.First;
  while (last->Next) last = last->Next;
  std::lock_guard<std::mutex> guard(SharedLock());
  last->Next = FShared;
  FShared = list.First;
  list.First = nullptr;
}

void TSlotPoolBase::MarkFree(void* slot, std::size_t size) noexcept {
#if defined(ASAN_POISON_MEMORY_REGION)
  // The link to the next free slot stays readable.
  ASAN_POISON_MEMORY_REGION(static_cast<char*>(slot) + sizeof(TFreeSlot), size - sizeof(TFreeSlot));
#else
  static_cast<void>(slot);
  static_cast<void>(size);
#endif
}

void TSlotPoolBase::MarkInUse(void* slot, std::size_t size) noexcept {
#if defined(ASAN_UNPOISON_MEMORY_REGION)
  ASAN_UNPOISON_MEMORY_REGION(slot, size);
#else
  static_cast<void>(slot);
  static_cast<void>(size);
#endif
}

}  // namespace rpt
