#include "report/model/slotpool.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "platform/rtl/heapwarmup.h"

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
  }
  // A new block, its slots threaded in address order.
  auto* block = static_cast<char*>(::operator new(kBlockSize));
  try {
    std::lock_guard<std::mutex> guard(SharedLock());
    FBlockList.push_back(block);
    ++FBlocks;
  } catch (...) {
    ::operator delete(block);
    throw;
  }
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

void TSlotPoolBase::AddToHeapKeepers(void (*giveBack)() noexcept) { rtl::AddHeapKeeper(giveBack); }

void TSlotPoolBase::FreeFreeBlocks(TThreadList& own) noexcept {
  std::lock_guard<std::mutex> guard(SharedLock());
  if (FBlockList.empty()) return;
  const std::size_t perBlock = kBlockSize / FSlotSize;
  try {
    // The free slots of each block, found by its place among the blocks
    // in address order.
    std::sort(FBlockList.begin(), FBlockList.end());
    std::vector<std::size_t> free(FBlockList.size(), 0);
    auto blockOf = [&](const TFreeSlot* slot) {
      const auto* at = reinterpret_cast<const char*>(slot);
      return std::size_t(std::upper_bound(FBlockList.begin(), FBlockList.end(), at) -
                         FBlockList.begin() - 1);
    };
    std::size_t wholes = 0;
    for (TFreeSlot* list : {own.First, FShared})
      for (TFreeSlot* slot = list; slot; slot = slot->Next)
        if (++free[blockOf(slot)] == perBlock) ++wholes;
    if (wholes == 0) return;
    // The lists without the slots of the wholly free blocks.
    for (TFreeSlot** list : {&own.First, &FShared}) {
      TFreeSlot** link = list;
      while (TFreeSlot* slot = *link) {
        if (free[blockOf(slot)] == perBlock)
          *link = slot->Next;
        else
          link = &slot->Next;
      }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < FBlockList.size(); ++i) {
      if (free[i] == perBlock) {
        MarkInUse(FBlockList[i], kBlockSize);
        ::operator delete(FBlockList[i]);
      } else {
        FBlockList[kept++] = FBlockList[i];
      }
    }
    FBlockList.resize(kept);
    FBlocks = kept;
  } catch (const std::bad_alloc&) {
    // Short of memory to count with: the blocks stay until the next time.
  }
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
