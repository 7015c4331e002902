// The event type: a method of some object bound by name, or any callable.
// Headers that declare event members include this one; published.h adds
// what publishing classes and properties needs.
#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/rtl/typinfo.h"

namespace rtl {

template <class Sig>
class TEvent;

// An event: a method of some object bound by name (so it can be stored and
// found again), or any callable. Calling an unassigned event does nothing
// and gives a value-initialised result.
template <class R, class... A>
class TEvent<R(A...)> {
 public:
  using Function = std::function<R(A...)>;
  using Erased = std::function<R(TObject*, A...)>;

  TEvent() = default;
  TEvent(std::nullptr_t) {}
  template <class F>
  requires std::is_invocable_r_v<R, F, A...> &&(!std::same_as<std::decay_t<F>, TEvent>)TEvent(F&& f)
      : FFunction(std::forward<F>(f)) {}

  // Binds a method of `obj`; the method keeps its published name when it has one.
  template <class C>
  void Bind(C* obj, R (C::*method)(A...));
  void Clear() { *this = TEvent(); }

  explicit operator bool() const { return bool(FFunction); }
  bool Assigned() const { return bool(FFunction); }
  R operator()(A... args) const {
    if (!FFunction) {
      if constexpr (std::is_void_v<R>)
        return;
      else
        return R{};
    }
    return FFunction(std::forward<A>(args)...);
  }

  TMethod Method() const { return TMethod{FData, FName}; }
  // Binds the published method named in `m` of `m.Data`; raises
  // EPropertyError when the method is missing or has another signature.
  void SetMethod(const TMethod& m);

 private:
  Function FFunction;
  TObject* FData = nullptr;
  String FName;
};

namespace detail {

[[noreturn]] void RaiseMethodError(const String& fmt, const String& name);

template <class T>
struct IsEvent : std::false_type {};
template <class Sig>
struct IsEvent<TEvent<Sig>> : std::true_type {};

}  // namespace detail

template <class R, class... A>
template <class C>
void TEvent<R(A...)>::Bind(C* obj, R (C::*method)(A...)) {
  FData = obj;
  FName.clear();
  FFunction = [obj, method](A... args) -> R { return (obj->*method)(std::forward<A>(args)...); };
  if (obj) {
    // Keep the published name so the binding can be written out and found again.
    using Ptr = R (C::*)(A...);
    for (const TClassInfo* cls = obj->ClassType(); cls && FName.isEmpty();
         cls = cls->ClassParent()) {
      FName = cls->MethodNameOf(
          typeid(Ptr), [method](const void* p) { return *static_cast<const Ptr*>(p) == method; });
    }
  }
}

template <class R, class... A>
void TEvent<R(A...)>::SetMethod(const TMethod& m) {
  if (!m.Data || m.Name.isEmpty()) {
    Clear();
    return;
  }
  const TMethodEntry* entry = m.Data->ClassType()->FindMethod(m.Name);
  if (!entry) detail::RaiseMethodError(QStringLiteral("Method '%1' not found"), m.Name);
  if (*entry->Signature != typeid(Erased))
    detail::RaiseMethodError(QStringLiteral("Method '%1' does not fit this event"), m.Name);
  auto erased = std::static_pointer_cast<Erased>(entry->Invoker);
  TObject* data = m.Data;
  FFunction = [erased, data](A... args) -> R { return (*erased)(data, std::forward<A>(args)...); };
  FData = data;
  FName = entry->Name;
}

}  // namespace rtl
