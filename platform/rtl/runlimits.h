// One memory budget and one stop for a long piece of work the user started
// and may stop: a report's run, drawing its preview, exporting, printing,
// opening a prepared report, and every script and expression these run.
//
// The work installs a TRunGuard on its thread for as long as it goes on.
// Every loop that can run long or make memory grow calls RunCheckpoint()
// once a round (each band, each row filled, each piece of a split text,
// each object exported, each batch of script statements). Outside a guard
// that costs one look at a thread-local pointer; inside, a counter. About
// every kRunServeIntervalMs of work the slow path
//  - asks the guard's host to serve the windows (so Cancel, Esc and closing
//    a window are seen while the work goes on) and raises EAbort once the
//    work was asked to stop;
//  - measures what the process grew by since the outermost guard was
//    installed and raises ERunOutOfMemory past the budget, naming the
//    object being done (TRunDoing). Memory the heap holds freed is handed
//    back to the system before the work is judged past it.
// A guard that ran out of memory stays so: every later checkpoint under it
// raises the same message at once, so code that catches errors and goes on
// (an expression's error noted, a script's except part) cannot keep the
// work going, and the work's edge finds the one message to tell
// (OutOfMemoryMessage).
//
// Guards nest: an inner guard (an export that prepares its report first)
// serves and stops through its own host, and the memory it may take is
// what the outermost one left; one put in under a guard that ran out of
// memory starts out of memory.
#pragma once

#include <QtGlobal>
#include <atomic>
#include <functional>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/ustring.h"

namespace rtl {

class TComponent;
class TRunGuard;
[[noreturn]] void RaiseRunOutOfMemory();  // below

// The work needs more memory than it may take. A kind of EOutOfMemory, so
// code that ends a script or a run for want of memory treats both alike.
RTL_DECLARE_EXCEPTION(ERunOutOfMemory, EOutOfMemory);

// Work between two servings of the windows and two measures of memory.
constexpr int kRunServeIntervalMs = 10;

// The budget of a run: the smaller of 2 GiB and half the machine's physical
// memory, and less where the process's address space is limited (what the
// limit leaves, less a margin for what the rest of the process needs).
qint64 DefaultRunBudget();
// Sets the budget every guard installed from now on takes (tests set a
// small one; 0 goes back to the default) and answers the one it replaces.
qint64 SetRunBudget(qint64 bytes);
// What guards take the process's resident size to be, in bytes: a test
// makes a run pass its budget at a point it chooses, whatever the heap
// does meanwhile. Null goes back to the system's measure; answers the
// probe it replaces.
using TRunSizeProbe = qint64 (*)();
TRunSizeProbe SetRunSizeProbe(TRunSizeProbe probe);

class TRunGuard {
 public:
  // `serve` lets the windows answer (may be empty); `stopped` answers
  // whether the work was asked to stop (may be empty: never);
  // `serveStopInput` lets only what stops the work through where the
  // windows may not be served (TRunNoServing), so a Cancel pressed during
  // one long step is still seen (may be empty).
  TRunGuard(std::function<void()> serve, std::function<bool()> stopped,
            std::function<void()> serveStopInput = {});
  ~TRunGuard();
  TRunGuard(const TRunGuard&) = delete;
  TRunGuard& operator=(const TRunGuard&) = delete;

  // The calling thread's innermost guard, or null.
  static TRunGuard* Current();

  // Asks the work to stop: its next checkpoint raises EAbort. May be
  // called from any thread (a watchdog's); seen even where the windows are
  // not served (TRunNoServing).
  void Stop() { FStopRequested.store(true, std::memory_order_relaxed); }
  bool StopRequested() const;
  // The bytes the work may grow the process by in all.
  qint64 Budget() const { return FBudget; }
  // What the process has grown by since the outermost guard went in.
  qint64 Grown() const;
  // The name of the object being done (TRunDoing), empty when none.
  String DoingName() const;
  // The slow path of a checkpoint: serves, stops and measures when the
  // last time was long enough ago.
  void Check();
  // The message the work ended with for want of memory (the budget passed,
  // or an allocation failed); empty while it has not run out.
  const String& OutOfMemoryMessage() const { return FOutOfMemory; }

 private:
  friend void RunCheckpointNow();
  friend void RaiseRunOutOfMemory();
  friend class TRunDoing;
  friend class TRunNoServing;

  std::function<void()> FServe;
  std::function<bool()> FStopped;
  std::function<void()> FServeStopInput;
  TRunGuard* FOuter;
  qint64 FBudget = 0;
  // Process size when the outermost guard went in.
  qint64 FBaseBytes = 0;
  // What TRunDoing names: an object, or a text where there is none.
  const TComponent* FDoingObject = nullptr;
  const String* FDoingText = nullptr;
  // The object an exception last left, named while the exception was
  // on its way out (the edge that catches an allocation failure names it);
  // forgotten once the next object starts.
  String FLeftName;
  String FOutOfMemory;
  std::atomic<bool> FStopRequested{false};
  qint64 FLastCheckNs = 0;
  // What the process had grown by when the free heap was last handed back.
  qint64 FGrownAfterTrim = 0;
  // TRunNoServing scopes alive on the guard.
  int FNoServing = 0;
};

namespace runlimits {
extern thread_local constinit TRunGuard* tGuard;
extern thread_local constinit unsigned tCalls;
// Rounds between two looks at the clock.
constexpr unsigned kCallsPerClockCheck = 64;
void CheckpointSlow();
}  // namespace runlimits

// A point every long loop passes: see above. Raises EAbort when the work
// was asked to stop and ERunOutOfMemory past the budget.
inline void RunCheckpoint() {
  if (!runlimits::tGuard) [[likely]]
    return;
  if (++runlimits::tCalls % runlimits::kCallsPerClockCheck != 0) [[likely]]
    return;
  runlimits::CheckpointSlow();
}
// The same at once, not only every so many rounds: at the start of an
// object that may take long by itself.
void RunCheckpointNow();

// Names the object being done while it lives (nests; cheap: two pointers).
// An object without a name leaves the outer one named.
class TRunDoing {
 public:
  explicit TRunDoing(const TComponent* object);
  // `text` must outlive this.
  explicit TRunDoing(const String& text);
  ~TRunDoing();
  TRunDoing(const TRunDoing&) = delete;
  TRunDoing& operator=(const TRunDoing&) = delete;

 private:
  TRunGuard* FGuard;
  const TComponent* FObject;
  const String* FText;
  int FExceptions = 0;
};

// While it lives, checkpoints of the calling thread's guard measure memory
// and raise a stop, but do not serve the windows: for work that a window's
// event could reach again while it is half done (a layout object shared by
// every text, in the middle of one text). Only the input that stops the
// work is let through meanwhile (the guard's `serveStopInput`).
class TRunNoServing {
 public:
  TRunNoServing();
  ~TRunNoServing();
  TRunNoServing(const TRunNoServing&) = delete;
  TRunNoServing& operator=(const TRunNoServing&) = delete;

 private:
  TRunGuard* FGuard;
};

// The name of the object being done in the calling thread's guard (empty
// when none or no guard).
String RunDoingName();

// Raises ERunOutOfMemory saying that the work needs more memory than it may
// take, naming what is being done (or, from the edge of the work that
// caught an allocation failure, what the failure left). For code that
// caught std::bad_alloc inside a guard, and for the guard itself. Marks
// the calling thread's guard out of memory (see above); the work's outer
// guards learn of it as the exception or the inner work's result reaches
// them, and the clean-up between them is not stopped by it.
[[noreturn]] void RaiseRunOutOfMemory();

// The message ERunOutOfMemory carries: "%1" is the budget in MiB, "%2" the
// object being done. Set once by a library with translated texts; the
// default is English.
using TRunMessageText = String (*)(bool withObject);
void SetRunOutOfMemoryText(TRunMessageText text);

}  // namespace rtl
