// Event adapters: a script procedure serving a host object's event. The
// adapter owns the link to the procedure and offers a published method of
// the event's signature, which the object's event property is bound to.
#pragma once

#include "report/script/items.h"

namespace rtl {
struct TMethod;
}

namespace sc {

// The script owns its adapters. An adapter freed with its script takes
// itself off the object's event when the event still names it, so an object
// that outlives the script never calls into a freed adapter; an object freed
// first is simply no longer there (the adapter keeps its handle, not a
// pointer).
class TscCustomEvent : public rtl::TObject {
 public:
  TscCustomEvent(rtl::TObject* instance, TscProcVariable* handler);
  ~TscCustomEvent() override;
  // The adapter's published handler, bound to the adapter.
  virtual rtl::TMethod GetMethod() = 0;
  TscProcVariable* Handler() const { return FHandler; }
  // The object whose event the adapter serves; nullptr once it is freed.
  rtl::TObject* Instance() const;
  // Sets the object's event property to the adapter's handler.
  void Bind(const String& eventName);

 protected:
  // Runs the procedure with the arguments in order (as many as it declares);
  // afterwards `args` holds what the procedure left in its parameters.
  void CallHandler(std::vector<Variant>& args);

 private:
  TscProcVariable* FHandler;
  rtl::UInt64 FInstance;
  String FEventName;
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
