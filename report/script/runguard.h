// Guards the program against scripts that never end or grow without end.
//
// Nesting: a script procedure calling itself forever, or an expression
// nested deeper than the thread's stack can hold, ends in a script error
// instead of overflowing the program's own stack.
//
// Running long: every statement, loop round and call counts (a loop with an
// empty body and calls that spread without end count too); about every
// 50 ms of running code the script's host is asked in (TscScript::OnYield)
// to let its windows answer and to stop the script when it was asked to.
// Every batch of statements passes the checkpoint of the run the script
// runs in (platform/rtl/runlimits.h): the run's stop asks the host in at
// once, and past the run's memory the run ends with its message, which no
// except part of the script catches.
//
// Growing: a text made by a script holds at most kMaxScriptText characters,
// and memory running out while a script runs ends the script with an error
// rather than escaping into the program.
#pragma once

#include <QtGlobal>
#include <cstdint>

#include "platform/rtl/exceptions.h"

namespace sc {

RTL_DECLARE_EXCEPTION(EScriptStackOverflow, rtl::Exception);
// Ends the running code for good: the user or the program asked it to stop.
// A script's own exception handlers do not catch it (finally parts run).
RTL_DECLARE_EXCEPTION(EScriptStopped, rtl::Exception);

namespace runguard {
// The lowest stack address scripts may reach on this thread; the highest
// address until the thread's stack was looked at.
extern thread_local constinit std::uintptr_t tStackLimit;
// Statements, loop rounds and calls run on this thread, counted for
// ScriptYieldDue.
extern thread_local constinit unsigned tCalls;
// Statements between two looks at the clock: a few microseconds of work.
constexpr unsigned kCallsPerClockCheck = 1024;
// Finds the limit on the first call of a thread; raises when `here` is
// below it.
void CheckStackSlow(std::uintptr_t here);
bool YieldDueSlow();
}  // namespace runguard

// Raises EScriptStackOverflow when the calling thread's stack is nearly used
// up. Cheap enough to call on every procedure call and operator.
inline void CheckScriptStack() {
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (here < runguard::tStackLimit) [[unlikely]]
    runguard::CheckStackSlow(here);
}

// True about every kYieldIntervalMs of running code on this thread: counts
// calls and looks at the clock every so many of them.
inline bool ScriptYieldDue() {
  if (++runguard::tCalls % runguard::kCallsPerClockCheck != 0) [[likely]]
    return false;
  return runguard::YieldDueSlow();
}
constexpr int kYieldIntervalMs = 50;

// 128 Mi characters: 256 MiB of text.
constexpr qsizetype kMaxScriptText = qsizetype(128) * 1024 * 1024;
// Raises EOutOfMemory when a text of `length` characters is longer than a
// script may make, or when the running script would hold too much with it
// (scriptmemory.h).
void CheckScriptTextLength(qint64 length);
// The same for a text grown in place to `length` characters by `added`.
void CheckScriptTextGrowth(qint64 length, qint64 added);
// The error a script ends with when memory runs out.
[[noreturn]] void RaiseScriptOutOfMemory();

}  // namespace sc
