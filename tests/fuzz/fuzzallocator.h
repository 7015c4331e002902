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
