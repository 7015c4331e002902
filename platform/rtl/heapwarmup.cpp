#include "platform/rtl/heapwarmup.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/rtl/backgroundwork.h"

namespace rtl {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RTL_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define RTL_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RTL_ASAN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RTL_ASAN_ALLOCATOR 1
#endif
#endif
#ifdef RTL_OWN_ALLOCATOR
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif

constexpr std::size_t kBlock = std::size_t(1) << 20;

class THeapWarmUp {
 public:
  ~THeapWarmUp() {
    FWriting.Wait();
    std::free(FFence);
  }

  void Start(std::size_t bytes, std::size_t largest) {
    const std::lock_guard<std::mutex> guard(FLock);
    if (FStarted || kOwnAllocator) return;
    FStarted = true;
    // A block above the allocator's threshold is mapped on its own; given
    // back, it raises the threshold to its size, so blocks up to it come
    // from the heap from now on (the allocator's own adjustment, as after
    // any such block).
    // (Through a volatile pointer: the compiler drops an unused pair.)
    if (largest > 0) {
      void* volatile block = std::malloc(largest);
      std::free(block);
    }
    std::vector<void*> blocks;
    for (std::size_t done = 0; done < bytes; done += kBlock)
      if (void* block = std::malloc(kBlock)) blocks.push_back(block);
    // One more block, neither written nor given back before the process
    // ends, keeps the given-back blocks free inside the heap: joined to its
    // end, they would go back to the system. As large as they are, it is
    // served from no free space below them either.
    FFence = std::malloc(kBlock);
    FWriting.Start([blocks = std::move(blocks)] {
      const long page = ::sysconf(_SC_PAGESIZE);
      for (void* block : blocks) {
        auto* bytes = static_cast<volatile char*>(block);
        for (std::size_t at = 0; at < kBlock; at += std::size_t(page)) bytes[at] = 0;
        std::free(block);
      }
    });
  }

  void Finish() { FWriting.Wait(); }

 private:
  std::mutex FLock;
  void* FFence = nullptr;
  bool FStarted = false;
  TBackgroundWork FWriting;
};

THeapWarmUp& WarmUp() {
  static THeapWarmUp warmUp;
  return warmUp;
}

}  // namespace

void StartHeapWarmUp(std::size_t bytes, std::size_t largest) { WarmUp().Start(bytes, largest); }
void FinishHeapWarmUp() { WarmUp().Finish(); }
bool HeapWarmUpAvailable() { return !kOwnAllocator; }
namespace {

struct THeapKeepers {
  std::mutex Lock;
  std::vector<void (*)() noexcept> GiveBack;
};

THeapKeepers& Keepers() {
  // Never freed: a keeper may be asked at the process's end.
  static auto* keepers = new THeapKeepers;
  return *keepers;
}

void AskKeepers() noexcept {
  THeapKeepers& keepers = Keepers();
  const std::lock_guard guard(keepers.Lock);
  for (auto* giveBack : keepers.GiveBack) giveBack();
}

}  // namespace

void AddHeapKeeper(void (*giveBack)() noexcept) {
  THeapKeepers& keepers = Keepers();
  const std::lock_guard guard(keepers.Lock);
  keepers.GiveBack.push_back(giveBack);
}

#if defined(RTL_ASAN_ALLOCATOR)
// The address sanitizer's allocator keeps what was freed a while before
// using it again; this empties that and hands its free memory back.
extern "C" void __sanitizer_purge_allocator();
void ReturnFreeHeap() {
  AskKeepers();
  __sanitizer_purge_allocator();
}
#elif defined(RTL_OWN_ALLOCATOR)
// Other sanitizers' allocators keep their heaps to themselves.
void ReturnFreeHeap() { AskKeepers(); }
#else
void ReturnFreeHeap() {
  AskKeepers();
  malloc_trim(0);
}
#endif

}  // namespace rtl
