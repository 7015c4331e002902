// What the sanitizers' allocator keeps in the fuzz targets that run a whole
// report for each input (template, prepared report, script run). Each target
// returns it from __asan_default_options; ASAN_OPTIONS set by hand still
// override it.
//
// quarantine_size_mb=32: a freed block stays poisoned, and a use of it is
// reported, until 32 MiB more have been freed. One input of these targets
// frees about 0.3 MiB, so a block freed by one input is still caught when
// the report kept from input to input touches it up to about a hundred
// inputs later. The default 256 MiB made every block come from memory not
// touched for a thousand inputs: page faults and cache misses on each one.
//
// malloc_context_size=10: where a block was allocated and freed is recorded
// ten calls deep instead of thirty. What is detected is unchanged, and the
// faulting access is reported with its whole stack; replaying a crash with
// ASAN_OPTIONS=malloc_context_size=30 gives the deeper allocation stacks.
#pragma once

#define KORVI_FUZZ_ALLOCATOR_OPTIONS "quarantine_size_mb=32:malloc_context_size=10"

// The shortest record of where a block was allocated and freed that keeps
// the leak checker working: it takes a block whose record names no caller
// (malloc_context_size 0 or 1) for one it cannot report and passes over
// it, so with those sizes no leak is ever found. Two frames name malloc
// and its caller; a crash replayed with ASAN_OPTIONS=malloc_context_size=30
// gives the whole stacks.
#define KORVI_FUZZ_SHORT_STACKS "malloc_context_size=2"

// Clearing the shadow of a range up to 2 MiB with memset instead of
// mapping fresh pages over it. An exception thrown or rethrown clears the
// shadow of the stack in use; mapping pages over it makes the kernel flush
// every processor's address cache each time, the most of a run of a script
// whose error passes up through many nested calls. What is detected is
// unchanged.
#define KORVI_FUZZ_SHADOW_CLEARING "clear_shadow_mmap_threshold=2097152"

// The allocator's options of the targets that change nothing else: it
// records two frames of where blocks were allocated and freed (storing
// thirty is a share of every allocation), the fewest with which leaks are
// still found: every fault is still found and reported with the stack of
// the faulting access; replaying a crash with
// ASAN_OPTIONS=malloc_context_size=30 gives where its block was allocated
// and freed.
#define KORVI_FUZZ_SHORT_STACKS_ONLY() \
  extern "C" const char* __asan_default_options() { return KORVI_FUZZ_SHORT_STACKS; }

// What the leak checker passes over in the targets that draw text: Qt
// keeps the fontconfig patterns of its fallback fonts (made once per font
// and script) where the leak checker cannot see them; with the fast
// unwinder only fontconfig's own frames show.
#define KORVI_FUZZ_FONT_FALLBACK_SUPPRESSIONS()                                                    \
  extern "C" const char* __lsan_default_suppressions() {                                           \
    return "leak:QFontEngineMultiFontConfig::getMatchPatternForFallback\nleak:libfontconfig.so\n"; \
  }
