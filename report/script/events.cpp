/*
 * Connects a script procedure to an event of a host object. Bind points the event property at the
 * adapter's published method; when the event fires, that method packs its arguments into Variants
 * and CallHandler runs the procedure with them. Binding and unbinding look the object up by handle
 * first.
 */
#include "report/script/events.h"

#include "platform/rtl/objecthandle.h"
#include "platform/rtl/published.h"

namespace sc {

TscCustomEvent::TscCustomEvent(rtl::TObject* instance, TscProcVariable* handler)
    : FHandler(handler), FInstance(rtl::HandleOfObject(instance)) {}

TscCustomEvent::~TscCustomEvent() {
  rtl::TObject* obj = Instance();
  if (!obj || FEventName.isEmpty()) return;
  try {
    if (rtl::GetMethodProp(obj, FEventName).Data == this)
      rtl::SetMethodProp(obj, FEventName, rtl::TMethod{});
  } catch (const rtl::Exception&) {
    // the property is gone with a class change; nothing names the adapter
  }
}

rtl::TObject* TscCustomEvent::Instance() const { return rtl::ObjectOfHandle(FInstance); }

void TscCustomEvent::Bind(const String& eventName) {
  rtl::TObject* obj = Instance();
  if (!obj) return;
  rtl::SetMethodProp(obj, eventName, GetMethod());
  // Stored after the property is set, so a bind that raises leaves no new name for the destructor
  // to clear.
  FEventName = eventName;
}

void TscCustomEvent::CallHandler(std::vector<Variant>& args) {
  // A handler can fire its own event while it runs. Its locals are then saved before the new
  // arguments overwrite its parameters.
  const bool recursive = FHandler->Executing();
  const int frame = recursive ? FHandler->SaveLocalVariables() : -1;
  const int n = std::min(int(args.size()), FHandler->ParamCount());
  for (int i = 0; i < n; ++i) FHandler->Param(i)->SetValue(args[size_t(i)]);
  try {
    FHandler->GetValue();
  } catch (...) {
    if (recursive) FHandler->RestoreLocalVariables(frame, true, nullptr);
    throw;
  }
  // Results are read before the restore, which brings back the outer call's values.
  for (int i = 0; i < n; ++i) args[size_t(i)] = FHandler->Param(i)->GetValue();
  if (recursive) FHandler->RestoreLocalVariables(frame, true, nullptr);
}

RTL_CLASS_INFO(TscNotifyEvent, rtl::TObject)

void TscNotifyEvent::DescribeClass(rtl::TClassBuilder<TscNotifyEvent>& c) {
  c.Method("DoEvent", &TscNotifyEvent::DoEvent);
}

rtl::TMethod TscNotifyEvent::GetMethod() { return rtl::TMethod{this, QStringLiteral("DoEvent")}; }

void TscNotifyEvent::DoEvent(rtl::TObject* sender) {
  std::vector<Variant> args{Variant(sender)};
  CallHandler(args);
}

TscCustomEvent* TscNotifyEvent::Make(rtl::TObject* instance, TscProcVariable* handler) {
  return new TscNotifyEvent(instance, handler);
}

}  // namespace sc
