#include "report/script/runguard.h"

#include <pthread.h>

#include <algorithm>
#include <cstddef>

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

thread_local const char* tLimit = nullptr;
thread_local bool tLimitKnown = false;

}  // namespace

void CheckScriptStack() {
  if (!tLimitKnown) {
    tLimit = ComputeLimit();
    tLimitKnown = true;
  }
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  if (tLimit && here < tLimit)
    throw EScriptStackOverflow(
        QStringLiteral("Stack overflow: the script nests calls or expressions too deeply"));
}

}  // namespace sc
