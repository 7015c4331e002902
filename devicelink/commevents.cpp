// Starting and stopping a wrapper's event thread (see tftdithread.h).
#include <memory>

#include "devicelink/tftdichip.h"
#include "devicelink/tftdithread.h"

namespace devicelink {

bool tftdichip::startCommEvents() {
  tchipregistry* registry = ChipRegistry();
  if (thread || !registry) {
    return false;  // already running, or the program has ended
  }
  auto t = std::make_unique<tftdithread>(true);
  t->e_onReceiveData = e_onReceiveData;
  t->e_onSendQueueEmpty = e_onSendQueueEmpty;
  t->e_onError = e_onError;
  t->ftdiclass = this;
  ChipRegistryAdd(*registry, ChipRegistryKey(this), this);
  thread = t.release();  // owned by this wrapper: stopCommEvents frees it
  thread->Start();
  return true;
}

bool tftdichip::stopCommEvents() {
  if (!thread) {
    return false;
  }
  if (tchipregistry* registry = ChipRegistry()) {
    ChipRegistryRemove(*registry, ChipRegistryKey(this));
  }
  std::unique_ptr<tftdithread> t(thread);
  t->Terminate();
  t->WaitFor();
  t.reset();
  thread = nullptr;
  return true;
}

}  // namespace devicelink
