// Event adapters: a script procedure serving a host object's event. The
// adapter owns the link to the procedure and offers a published method of
// the event's signature, which the object's event property is bound to.
#pragma once

#include "report/script/items.h"

namespace rtl {
struct TMethod;
}

namespace sc {

class TscCustomEvent : public rtl::TObject {
 public:
  TscCustomEvent(rtl::TObject* instance, TscProcVariable* handler)
      : FHandler(handler), FInstance(instance) {}
  // The adapter's published handler, bound to the adapter.
  virtual rtl::TMethod GetMethod() = 0;
  TscProcVariable* Handler() const { return FHandler; }
  rtl::TObject* Instance() const { return FInstance; }

 protected:
  // Runs the procedure with the arguments in order (as many as it declares);
  // afterwards `args` holds what the procedure left in its parameters.
  void CallHandler(std::vector<Variant>& args);

 private:
  TscProcVariable* FHandler;
  rtl::TObject* FInstance;
};

// A notify event (Sender).
class TscNotifyEvent : public TscCustomEvent {
  RTL_CLASS(TscNotifyEvent)
 public:
  using TscCustomEvent::TscCustomEvent;
  rtl::TMethod GetMethod() override;
  void DoEvent(rtl::TObject* sender);
  static TscCustomEvent* Make(rtl::TObject* instance, TscProcVariable* handler);
};

}  // namespace sc
