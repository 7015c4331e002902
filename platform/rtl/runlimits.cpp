#include "platform/rtl/runlimits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>

#include "platform/rtl/classes.h"
#include "platform/rtl/heapwarmup.h"

namespace rtl {

namespace {

constexpr qint64 kMiB = qint64(1) << 20;
constexpr qint64 kMaxBudget = qint64(2) << 30;

std::atomic<qint64> gBudgetOverride{0};
std::atomic<TRunMessageText> gMessageText{nullptr};
std::atomic<TRunSizeProbe> gSizeProbe{nullptr};

qint64 PageBytes() {
  static const qint64 bytes = [] {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? qint64(size) : qint64(4096);
  }();
  return bytes;
}

// The process's size and resident set in bytes (/proc/self/statm), zero
// when they cannot be read.
struct TProcessSize {
  qint64 Virtual = 0;
  qint64 Resident = 0;
};
TProcessSize ReadProcessSize() {
  TProcessSize size;
  if (FILE* f = std::fopen("/proc/self/statm", "re")) {
    long long pages = 0;
    long long resident = 0;
    if (std::fscanf(f, "%lld %lld", &pages, &resident) == 2) {
      size.Virtual = pages * PageBytes();
      size.Resident = resident * PageBytes();
    }
    std::fclose(f);
  }
  return size;
}

// The resident size guards measure against their budget.
qint64 ResidentBytes() {
  if (const TRunSizeProbe probe = gSizeProbe.load()) return probe();
  return ReadProcessSize().Resident;
}

qint64 NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

String DefaultMessageText(bool withObject) {
  return withObject
             ? QStringLiteral(
                   "The report needs more memory than it may take (at most %1 MiB); it "
                   "stopped at %2.")
             : QStringLiteral("The report needs more memory than it may take (at most %1 MiB).");
}

}  // namespace

qint64 DefaultRunBudget() {
  qint64 budget = kMaxBudget;
  const long pages = sysconf(_SC_PHYS_PAGES);
  if (pages > 0) budget = std::min(budget, qint64(pages) * PageBytes() / 2);
  // Under a limit of the address space the process reaches the limit long
  // before its resident set grows by as much: half of what is left.
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const qint64 left = qint64(limit.rlim_cur) - ReadProcessSize().Virtual;
    budget = std::min(budget, std::max<qint64>(left / 2, 16 * kMiB));
  }
  return budget;
}

qint64 SetRunBudget(qint64 bytes) { return gBudgetOverride.exchange(std::max<qint64>(bytes, 0)); }

TRunSizeProbe SetRunSizeProbe(TRunSizeProbe probe) { return gSizeProbe.exchange(probe); }

void SetRunOutOfMemoryText(TRunMessageText text) { gMessageText.store(text); }

namespace runlimits {
thread_local constinit TRunGuard* tGuard = nullptr;
thread_local constinit unsigned tCalls = 0;

void CheckpointSlow() {
  if (TRunGuard* guard = tGuard) guard->Check();
}
}  // namespace runlimits

TRunGuard::TRunGuard(std::function<void()> serve, std::function<bool()> stopped,
                     std::function<void()> serveStopInput)
    : FServe(std::move(serve)),
      FStopped(std::move(stopped)),
      FServeStopInput(std::move(serveStopInput)),
      FOuter(runlimits::tGuard) {
  if (FOuter) {
    FBudget = FOuter->FBudget;
    FBaseBytes = FOuter->FBaseBytes;
    FDoingObject = FOuter->FDoingObject;
    FDoingText = FOuter->FDoingText;
    FOutOfMemory = FOuter->FOutOfMemory;
  } else {
    const qint64 override = gBudgetOverride.load();
    FBudget = override > 0 ? override : DefaultRunBudget();
    FBaseBytes = ResidentBytes();
  }
  FLastCheckNs = NowNs();
  runlimits::tGuard = this;
}

TRunGuard::~TRunGuard() { runlimits::tGuard = FOuter; }

TRunGuard* TRunGuard::Current() { return runlimits::tGuard; }

bool TRunGuard::StopRequested() const {
  for (const TRunGuard* guard = this; guard; guard = guard->FOuter)
    if (guard->FStopRequested.load(std::memory_order_relaxed) ||
        (guard->FStopped && guard->FStopped()))
      return true;
  return false;
}

qint64 TRunGuard::Grown() const { return ResidentBytes() - FBaseBytes; }

void TRunGuard::Check() {
  if (!FOutOfMemory.isEmpty()) throw ERunOutOfMemory(FOutOfMemory);
  const qint64 now = NowNs();
  if (now - FLastCheckNs < qint64(kRunServeIntervalMs) * 1000000) return;
  FLastCheckNs = now;
  // What the heap holds freed but not handed back counts only until it is
  // handed back: work that makes and frees many objects stays in budget.
  // Handed back once more only after the work grew a good part of the
  // budget again: near the budget, trimming at every check costs time.
  if (const qint64 grown = Grown(); grown > FBudget) {
    if (grown - FGrownAfterTrim < FBudget / 16) RaiseRunOutOfMemory();
    ReturnFreeHeap();
    FGrownAfterTrim = Grown();
    if (FGrownAfterTrim > FBudget) RaiseRunOutOfMemory();
  }
  if (FNoServing == 0) {
    if (FServe) FServe();
  } else if (FServeStopInput) {
    FServeStopInput();
  }
  if (StopRequested()) throw EAbort(QStringLiteral("Operation aborted"));
}

void RunCheckpointNow() {
  if (TRunGuard* guard = runlimits::tGuard) {
    guard->FLastCheckNs = 0;
    guard->Check();
  }
}

TRunDoing::TRunDoing(const TComponent* object)
    : FGuard(runlimits::tGuard), FObject(nullptr), FText(nullptr) {
  // An object without a name (one of a prepared page, say) leaves the
  // outer one named.
  if (!object || object->Name().isEmpty()) FGuard = nullptr;
  if (!FGuard) return;
  FExceptions = std::uncaught_exceptions();
  FGuard->FLeftName = String();
  FObject = FGuard->FDoingObject;
  FText = FGuard->FDoingText;
  FGuard->FDoingObject = object;
  FGuard->FDoingText = nullptr;
}

TRunDoing::TRunDoing(const String& text)
    : FGuard(runlimits::tGuard), FObject(nullptr), FText(nullptr) {
  if (!FGuard) return;
  FExceptions = std::uncaught_exceptions();
  FGuard->FLeftName = String();
  FObject = FGuard->FDoingObject;
  FText = FGuard->FDoingText;
  FGuard->FDoingObject = nullptr;
  FGuard->FDoingText = &text;
}

TRunDoing::~TRunDoing() {
  if (!FGuard) return;
  // The innermost object an exception leaves is the one it came from.
  if (std::uncaught_exceptions() > FExceptions && FGuard->FLeftName.isEmpty())
    FGuard->FLeftName = FGuard->DoingName();
  FGuard->FDoingObject = FObject;
  FGuard->FDoingText = FText;
}

TRunNoServing::TRunNoServing() : FGuard(runlimits::tGuard) {
  if (FGuard) ++FGuard->FNoServing;
}

TRunNoServing::~TRunNoServing() {
  if (FGuard) --FGuard->FNoServing;
}

String TRunGuard::DoingName() const {
  if (FDoingObject) return FDoingObject->Name();
  if (FDoingText) return *FDoingText;
  return String();
}

String RunDoingName() {
  const TRunGuard* guard = runlimits::tGuard;
  return guard ? guard->DoingName() : String();
}

void RaiseRunOutOfMemory() {
  TRunGuard* guard = runlimits::tGuard;
  if (guard && !guard->FOutOfMemory.isEmpty()) throw ERunOutOfMemory(guard->FOutOfMemory);
  const qint64 budget = guard ? guard->Budget() : DefaultRunBudget();
  String doing = RunDoingName();
  if (doing.isEmpty() && guard) doing = guard->FLeftName;
  const TRunMessageText text = gMessageText.load();
  const String pattern = text ? text(!doing.isEmpty()) : DefaultMessageText(!doing.isEmpty());
  String message = pattern;
  message.replace(QStringLiteral("%1"), QString::number(budget / kMiB));
  message.replace(QStringLiteral("%2"), doing);
  if (guard) guard->FOutOfMemory = message;
  throw ERunOutOfMemory(message);
}

}  // namespace rtl
