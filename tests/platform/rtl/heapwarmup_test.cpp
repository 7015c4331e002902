// The heap written ahead: allocations made after it, small ones and one as
// large as a window's pixel buffer, are served from pages the process has
// written already, so writing them costs it no page faults.
#include "platform/rtl/heapwarmup.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

TEST(HeapWarmUp, LaterAllocationsFindTheirPagesWrittenAlready) {
  if (!rtl::HeapWarmUpAvailable())
    GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
  constexpr std::size_t kMiB = std::size_t(1) << 20;
  // Free space among earlier allocations, as a running program has: the
  // warmed memory stays in the heap all the same.
  std::vector<void*> earlier;
  for (std::size_t i = 0; i < 64; ++i) earlier.push_back(std::malloc(64 + i * 16));
  for (std::size_t i = 0; i < earlier.size(); i += 2) std::free(earlier[i]);
  rtl::StartHeapWarmUp(8 * kMiB, 4 * kMiB);
  rtl::FinishHeapWarmUp();
  rtl::FinishHeapWarmUp();  // waiting again returns at once

  const long before = MinorFaults();
  // A pixel buffer's worth in one block, then 2 MiB in small pieces.
  const std::size_t large = 3 * kMiB + kMiB / 2;
  auto* buffer = static_cast<char*>(std::malloc(large));
  ASSERT_NE(buffer, nullptr);
  std::memset(buffer, 1, large);
  std::vector<char*> pieces;
  for (std::size_t done = 0; done < 2 * kMiB; done += 512) {
    pieces.push_back(static_cast<char*>(std::malloc(512)));
    std::memset(pieces.back(), 1, 512);
  }
  const long faults = MinorFaults() - before;
  for (char* piece : pieces) std::free(piece);
  for (std::size_t i = 1; i < earlier.size(); i += 2) std::free(earlier[i]);
  std::free(buffer);
  // Written fresh, the 5.5 MiB would cost about 1,400 faults.
  EXPECT_LT(faults, 100) << "pages written for the first time after the warm-up";
}

}  // namespace
