// Starting and stopping a wrapper's event thread. Until the event thread
// (tftdithread) joins the link no thread can be started, so `thread` stays
// null: start reports false and stop has nothing to stop.
#include "devicelink/tftdichip.h"

namespace devicelink {

bool tftdichip::startCommEvents() { return false; }

bool tftdichip::stopCommEvents() { return false; }

}  // namespace devicelink
