#include "report/model/slotpool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/rtl/heapwarmup.h"

using namespace rpt;

namespace {

// Sizes no other object of the process takes from a pool, so that each
// test's pool is its own.
using TPool40 = TSlotPool<40, 8>;
using TPool48 = TSlotPool<48, 16>;
using TPool56 = TSlotPool<56, 8>;
using TPool88 = TSlotPool<88, 8>;

// More slots than two blocks hold.
constexpr std::size_t kMany = 2 * (64 * 1024 / 40) + 7;

std::vector<void*> AllocateMany(TPool40& pool, std::size_t n) {
  std::vector<void*> taken;
  for (std::size_t i = 0; i < n; ++i) taken.push_back(pool.Allocate());
  return taken;
}

void FreeAll(TPool40& pool, const std::vector<void*>& taken) {
  for (void* p : taken) pool.Free(p);
}

}  // namespace

TEST(SlotPool, SlotsAreDistinctAlignedWhollyUsableAndReused) {
  TPool48& pool = TPool48::Instance();
  const std::size_t inUse = pool.InUse();
  std::vector<unsigned char*> taken;
  for (std::size_t i = 0; i < 2 * (64 * 1024 / 48) + 3; ++i) {
    auto* p = static_cast<unsigned char*>(pool.Allocate());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    // Every byte of the slot is the object's, the free-list link included.
    std::memset(p, int(i & 0xFF), 48);
    taken.push_back(p);
  }
  EXPECT_EQ(pool.InUse(), inUse + taken.size());
  EXPECT_GE(pool.SlotCount(), taken.size());
  EXPECT_EQ(std::set<unsigned char*>(taken.begin(), taken.end()).size(), taken.size());
  // No slot overlaps the next: each still holds its own bytes.
  for (std::size_t i = 0; i < taken.size(); ++i)
    for (std::size_t b = 0; b < 48; ++b)
      ASSERT_EQ(taken[i][b], (i & 0xFF)) << "slot " << i << ", byte " << b;

  // A freed slot is the next one its thread gets; nothing is freed twice.
  const std::size_t blocks = pool.SlotCount();
  pool.Free(taken[5]);
  EXPECT_EQ(pool.Allocate(), taken[5]);
  pool.Free(nullptr);
  for (unsigned char* p : taken) pool.Free(p);
  EXPECT_EQ(pool.InUse(), inUse);
  for (std::size_t i = 0; i < taken.size(); ++i)
    taken[i] = static_cast<unsigned char*>(pool.Allocate());
  EXPECT_EQ(pool.SlotCount(), blocks) << "freed slots are used before a new block";
  for (unsigned char* p : taken) pool.Free(p);
}

TEST(SlotPool, SlotsOutliveTheThreadsThatFreedThem) {
  TPool40& pool = TPool40::Instance();
  const std::size_t inUse = pool.InUse();
  // Made and freed on one thread that then ends: its slots go to the pool's
  // shared list, where a new thread finds them before it carves a block.
  std::thread([&] { FreeAll(pool, AllocateMany(pool, kMany)); }).join();
  const std::size_t blocks = pool.SlotCount();
  std::vector<void*> taken;
  std::thread([&] { taken = AllocateMany(pool, kMany); }).join();
  EXPECT_EQ(pool.SlotCount(), blocks);
  EXPECT_EQ(pool.InUse(), inUse + kMany);

  // Made on one thread, freed on another that then ends: the slots serve
  // a third.
  std::thread([&] { FreeAll(pool, taken); }).join();
  EXPECT_EQ(pool.InUse(), inUse);
  std::thread([&] { FreeAll(pool, AllocateMany(pool, kMany)); }).join();
  EXPECT_EQ(pool.SlotCount(), blocks);
  EXPECT_EQ(pool.InUse(), inUse);
}

TEST(SlotPool, ThreadsTakingSlotsAtOnceGetSlotsOfTheirOwn) {
  TPool56& pool = TPool56::Instance();
  const std::size_t inUse = pool.InUse();
  constexpr int kThreads = 4;
  constexpr std::size_t kEach = 3000;
  std::vector<std::vector<void*>> perThread(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t i = 0; i < kEach; ++i) {
        void* p = pool.Allocate();
        std::memset(p, t, 56);
        perThread[t].push_back(p);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  std::set<void*> all;
  for (int t = 0; t < kThreads; ++t) {
    for (void* p : perThread[t]) {
      all.insert(p);
      EXPECT_EQ(static_cast<unsigned char*>(p)[55], t);
    }
  }
  EXPECT_EQ(all.size(), kThreads * kEach);
  EXPECT_EQ(pool.InUse(), inUse + kThreads * kEach);
  for (void* p : all) pool.Free(p);
  EXPECT_EQ(pool.InUse(), inUse);
}

// When the free heap is handed back, the blocks whose slots are all free
// (on this thread's list or left by ended threads) go back with it; a block
// with a slot in use stays whole, and the pool goes on serving.
TEST(SlotPool, WhollyFreeBlocksGoBackWithTheFreeHeap) {
  TPool88& pool = TPool88::Instance();
  constexpr std::size_t perBlock = 64 * 1024 / 88;
  std::vector<void*> taken;
  for (std::size_t i = 0; i < 4 * perBlock; ++i) taken.push_back(pool.Allocate());
  ASSERT_EQ(pool.SlotCount(), 4 * perBlock);
  // One slot of the second block stays in use; half the rest is freed on a
  // thread that ends.
  auto* kept = static_cast<unsigned char*>(taken[perBlock + 3]);
  std::memset(kept, 0x5A, 88);
  std::vector<void*> elsewhere, here;
  for (std::size_t i = 0; i < taken.size(); ++i)
    if (taken[i] != kept) (i % 2 ? elsewhere : here).push_back(taken[i]);
  std::thread([&] {
    for (void* p : elsewhere) pool.Free(p);
  }).join();
  for (void* p : here) pool.Free(p);

  rtl::ReturnFreeHeap();
  EXPECT_EQ(pool.SlotCount(), perBlock) << "only the block in use is kept";
  EXPECT_EQ(pool.InUse(), 1u);
  for (std::size_t b = 0; b < 88; ++b) ASSERT_EQ(kept[b], 0x5A);

  // The kept block's free slots serve first, then new blocks.
  std::vector<void*> again;
  for (std::size_t i = 0; i < 2 * perBlock; ++i) again.push_back(pool.Allocate());
  EXPECT_EQ(std::set<void*>(again.begin(), again.end()).count(kept), 0u);
  EXPECT_EQ(pool.SlotCount(), 3 * perBlock);
  for (void* p : again) pool.Free(p);
  pool.Free(kept);
  rtl::ReturnFreeHeap();
  EXPECT_EQ(pool.SlotCount(), 0u);
  EXPECT_EQ(pool.InUse(), 0u);
}

#if KORVI_SLOTPOOL_UNDER_ASAN
TEST(SlotPool, AFreeSlotIsOutOfBoundsForTheAddressSanitizer) {
  TPool40& pool = TPool40::Instance();
  auto* p = static_cast<char*>(pool.Allocate());
  EXPECT_FALSE(__asan_address_is_poisoned(p + 39));
  pool.Free(p);
  // The link to the next free slot stays readable, the rest is guarded.
  EXPECT_FALSE(__asan_address_is_poisoned(p));
  EXPECT_TRUE(__asan_address_is_poisoned(p + 8));
  EXPECT_TRUE(__asan_address_is_poisoned(p + 39));
  EXPECT_EQ(pool.Allocate(), p);
  EXPECT_FALSE(__asan_address_is_poisoned(p + 39));
  pool.Free(p);
}
#endif
