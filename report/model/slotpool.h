// Memory for small objects of one size that are made and freed by the
// hundred thousand (the elements of prepared pages): slots carved from
// blocks of 64 KiB, a freed slot kept on its thread's list for the next
// object that thread makes.
//
// A slot freed on another thread than the one that made it joins the
// freeing thread's list. A thread that ends hands its list to the pool's
// shared list, which any thread short of slots takes before it carves a new
// block. A block all of whose slots are free on the lists of the thread
// that gives memory back (rtl::ReturnFreeHeap) and the shared list is
// freed then; the others are kept, so the pool's memory is at most what
// its objects took at once since memory was last given back.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

// KORVI_SLOTPOOL_UNDER_ASAN: 1 in a build under the address sanitizer,
// whose interface is then included (a free slot is poisoned).
#if defined(__SANITIZE_ADDRESS__)
#define KORVI_SLOTPOOL_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVI_SLOTPOOL_UNDER_ASAN 1
#endif
#endif
#ifndef KORVI_SLOTPOOL_UNDER_ASAN
#define KORVI_SLOTPOOL_UNDER_ASAN 0
#endif
#if KORVI_SLOTPOOL_UNDER_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace rpt {

// Whether objects take their memory from the pools. Under the address
// sanitizer they take it from the system's allocator, whose checks (leaks,
// use after free) a pool would hide; the pools themselves are tested there
// too.
inline constexpr bool kSlotPoolsInUse = !KORVI_SLOTPOOL_UNDER_ASAN;

class TSlotPoolBase {
 public:
  // How many slots the pool's blocks hold, and how many of them objects
  // use; for tests.
  std::size_t SlotCount() const;
  std::size_t InUse() const { return FInUse.load(std::memory_order_relaxed); }

 protected:
  struct TFreeSlot {
    TFreeSlot* Next;
  };
  // The list of one thread; lives as long as the thread.
  struct TThreadList {
    TFreeSlot* First = nullptr;
  };

  explicit TSlotPoolBase(std::size_t slotSize) : FSlotSize(slotSize) {}

  // Refills the thread's empty list from the shared list or a new block.
  void Refill(TThreadList& list);
  // Hands the thread's list to the shared list (at the thread's end).
  void GiveBack(TThreadList& list) noexcept;
  // Frees the blocks whose slots are all free on `own` (the calling
  // thread's list) or the shared list (see above).
  void FreeFreeBlocks(TThreadList& own) noexcept;
  // Makes rtl::ReturnFreeHeap call `giveBack`.
  static void AddToHeapKeepers(void (*giveBack)() noexcept);
  // A free slot's bytes but its link to the next may not be touched: the
  // address sanitizer reports any access (no-ops in other builds).
  static void MarkFree(void* slot, std::size_t size) noexcept;
  static void MarkInUse(void* slot, std::size_t size) noexcept;

  static constexpr std::size_t kBlockSize = 64 * 1024;
  const std::size_t FSlotSize;
  // The slots of ended threads, and the blocks carved so far (both under a
  // lock all pools share).
  TFreeSlot* FShared = nullptr;
  std::size_t FBlocks = 0;
  // The blocks carved so far (their first bytes), in no order.
  std::vector<char*> FBlockList;
  std::atomic<std::size_t> FInUse{0};
};

// One pool per slot size and alignment: `Allocate` and `Free` are what an
// object's own operator new and delete call.
template <std::size_t SlotSize, std::size_t SlotAlign>
class TSlotPool : public TSlotPoolBase {
  static_assert(SlotSize >= sizeof(TFreeSlot) && SlotSize % SlotAlign == 0);
  static_assert(SlotAlign <= alignof(std::max_align_t));

 public:
  static TSlotPool& Instance() {
    // Never freed: objects freed during the process's static destruction
    // still find their pool.
    static TSlotPool* pool = [] {
      auto* made = new TSlotPool;
      sMade.store(made, std::memory_order_release);
      AddToHeapKeepers(&GiveBackFreeBlocks);
      return made;
    }();
    return *pool;
  }

  void* Allocate() {
    TThreadList& list = ThreadList();
    if (!list.First) Refill(list);
    TFreeSlot* slot = list.First;
    MarkInUse(slot, SlotSize);
    list.First = slot->Next;
    FInUse.fetch_add(1, std::memory_order_relaxed);
    return slot;
  }

  void Free(void* p) noexcept {
    if (!p) return;
    TThreadList& list = ThreadList();
    auto* slot = static_cast<TFreeSlot*>(p);
    slot->Next = list.First;
    list.First = slot;
    FInUse.fetch_sub(1, std::memory_order_relaxed);
    MarkFree(slot, SlotSize);
  }

 private:
  TSlotPool() : TSlotPoolBase(SlotSize) {}

  // The blocks the calling thread and the ended ones left wholly free
  // (through the pool made, not Instance: it may be asked while another
  // thread is making it).
  static void GiveBackFreeBlocks() noexcept {
    if (TSlotPool* pool = sMade.load(std::memory_order_acquire)) pool->FreeFreeBlocks(ThreadList());
  }
  static inline std::atomic<TSlotPool*> sMade{nullptr};

  // The list is plain data, so that it can be used at any time on its
  // thread; its keeper, made on the thread's first use, gives it back at
  // the thread's end. Slots freed on the thread after that stay unused.
  struct TKeeper {
    ~TKeeper() { Instance().GiveBack(tList); }
  };
  static TThreadList& ThreadList() {
    if (!tKeeperMade) {
      tKeeperMade = true;
      static thread_local TKeeper keeper;
    }
    return tList;
  }
  static inline thread_local TThreadList tList{};
  static inline thread_local bool tKeeperMade = false;
};

}  // namespace rpt
