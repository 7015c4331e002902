// The heap's first pages written ahead of the start-up that uses them. A
// page the process writes for the first time costs it a fault (on a
// virtual machine many microseconds: the host backs the page then), and a
// program's window costs thousands of them before its first paint. A
// thread of its own writes them meanwhile, on another processor, and hands
// the memory back to the allocator, which serves the start-up's own
// allocations from it. Also: the heap's free memory handed back to the
// system after work that made and freed many large blocks.
#pragma once

#include <cstddef>

namespace rtl {

// Starts writing `bytes` of the heap ahead, in blocks the allocator gets
// back one by one as they are written, and has blocks up to `largest`
// bytes (a window's pixel buffer, say) served from the heap too rather
// than from pages mapped for each. Once per process; nothing under the
// sanitizers, whose allocators keep their own heaps.
void StartHeapWarmUp(std::size_t bytes, std::size_t largest);
// Waits for the writing to end (before the process's end).
void FinishHeapWarmUp();
// False under the sanitizers: StartHeapWarmUp then does nothing.
bool HeapWarmUpAvailable();
// Hands what is free in the heap back to the system, after the heap's
// keepers (below) gave back what they keep free.
void ReturnFreeHeap();
// A keeper of memory of its own carved from the heap (a pool of slots)
// that gives back what it no longer uses when the free heap is handed
// back; called on the thread that hands it back, never throws.
void AddHeapKeeper(void (*giveBack)() noexcept);

}  // namespace rtl
