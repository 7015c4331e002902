#include "report/script/runguard.h"

#include <pthread.h>

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstddef>

#include "platform/rtl/runlimits.h"
#include "report/script/scriptmemory.h"

namespace sc {

namespace {

// Lowest address the script may reach on this thread's stack (stacks grow
// down); what lies below is kept for raising and unwinding the error.
const char* ComputeLimit() {
  pthread_attr_t attr;
  void* base = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
  }
  if (!base || size == 0) return nullptr;
  const size_t margin = std::min<size_t>(size / 2, 256 * 1024);
  return static_cast<const char*>(base) + margin;
}

thread_local std::chrono::steady_clock::time_point tLastYield{};
thread_local bool tLimitKnown = false;

// A batch of statements passes the checkpoint of the run the script runs
// in (platform/rtl/runlimits.h): what the script holds counts against the
// run's memory. True when the run was asked to stop: the script's host is
// asked in at once and ends the script as its stop does (EScriptStopped,
// which no except part catches, saying why).
bool PassRunCheckpoint() {
  if (!rtl::TRunGuard::Current()) return false;
  try {
    rtl::runlimits::CheckpointSlow();
  } catch (const rtl::EAbort&) {
    return true;
  }
  return false;
}

}  // namespace

namespace runguard {

thread_local constinit std::uintptr_t tStackLimit = UINTPTR_MAX;
thread_local constinit unsigned tCalls = 0;

void CheckStackSlow(std::uintptr_t here) {
  if (!tLimitKnown) {
    tStackLimit = reinterpret_cast<std::uintptr_t>(ComputeLimit());
    tLimitKnown = true;
  }
  if (here < tStackLimit)
    throw EScriptStackOverflow(
        QStringLiteral("Stack overflow: the script nests calls or expressions too deeply"));
}

bool YieldDueSlow() {
  const bool stopped = PassRunCheckpoint();
  const auto now = std::chrono::steady_clock::now();
  if (!stopped && now - tLastYield < std::chrono::milliseconds(kYieldIntervalMs)) return false;
  tLastYield = now;
  return true;
}

}  // namespace runguard

void CheckScriptTextLength(qint64 length) { CheckScriptTextGrowth(length, length); }

void CheckScriptTextGrowth(qint64 length, qint64 added) {
  if (length > kMaxScriptText)
    throw rtl::EOutOfMemory(
        QStringLiteral("Out of memory: a script's text may hold at most %1 characters (256 MiB)")
            .arg(kMaxScriptText));
  ChargeScriptMemory(added * qint64(sizeof(QChar)));
}

void RaiseScriptOutOfMemory() {
  // Inside a run the run ends, with its one message.
  if (rtl::TRunGuard::Current()) rtl::RaiseRunOutOfMemory();
  throw rtl::EOutOfMemory(QStringLiteral("Out of memory: the script used up the memory"));
}

}  // namespace sc
