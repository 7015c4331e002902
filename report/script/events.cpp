#include "report/script/events.h"

#include "platform/rtl/published.h"

namespace sc {

void TscCustomEvent::CallHandler(std::vector<Variant>& args) {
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
