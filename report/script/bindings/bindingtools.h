// What the binding modules share: reading a call's arguments, handing
// objects to scripts and back, and declaring members whose handlers are
// typed lambdas on the host class.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>

#include "platform/rtl/cachedcast.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/variant.h"
#include "report/script/helpers.h"

namespace sc::bindings {

using rtl::String;
using rtl::Variant;

// The object a script value names: nullptr for nil (0, Null, Empty).
// Raises EVariantFreedObjectError for an object that has been freed and
// EInvalidCast for a value that is no object.
rtl::TObject* ObjectArg(const Variant& value);

// The object as a T, or an exception naming the member when it is nil or of
// another class. Every member call asks this, so the answer is remembered
// per class of object.
template <class T>
T& Self(rtl::TObject* instance, const String& member) {
  auto* self = rtl::CachedCast<T>(instance);
  if (!self) {
    if (!instance)
      throw rtl::EInvalidOperation(QStringLiteral("Cannot use '%1' of a nil object").arg(member));
    throw rtl::EInvalidCast(
        QStringLiteral("'%1' does not apply to a %2").arg(member, instance->ClassName()));
  }
  return *self;
}

// An object argument that must be given and be a T.
template <class T>
T& ObjectParam(const Variant& value, const String& member) {
  return Self<T>(ObjectArg(value), member);
}

// Argument i of the running call; the typed readers below take it where
// the call keeps it, without a copy of the value.
inline Variant Arg(TscMethodHelper* c, int i) { return c->GetVParam(i); }
// A value as text: a text value's own text, shared, else its conversion.
inline String TextValue(const Variant& value) {
  if (const String* text = value.Text()) return *text;
  return value.AsString();
}
inline String StrArg(TscMethodHelper* c, int i) { return TextValue(c->ParamValue(i)); }
inline rtl::Integer IntArg(TscMethodHelper* c, int i) { return c->ParamValue(i).AsInteger(); }
inline rtl::Int64 Int64Arg(TscMethodHelper* c, int i) { return c->ParamValue(i).AsInt64(); }
inline double FloatArg(TscMethodHelper* c, int i) { return c->ParamValue(i).AsDouble(); }
inline bool BoolArg(TscMethodHelper* c, int i) { return c->ParamValue(i).AsBoolean(); }

// What a procedure returns.
inline Variant Nothing() { return Variant(0); }

// An object for a script: its reference, or nil (0).
Variant ObjectValue(rtl::TObject* object);
// A count, position or size: 32-bit when it fits, else 64-bit.
Variant Int64Value(rtl::Int64 value);

// A list's Text or CommaText for a script. The lines may share one long
// text while the joined one does not: it is held to the script's text limit
// and charged before it is made (CommaText by the most it may take, every
// line quoted).
String ListText(const rtl::TStrings& list);
String ListCommaText(const rtl::TStrings& list);

// Declares members of one host class T on its class item; every handler
// receives the object as a T (nil or another class is an error) and the call.
template <class T>
class TClassBinder {
 public:
  using MethodFn = std::function<Variant(T& self, TscMethodHelper* call)>;
  using ConstructorFn = std::function<Variant(rtl::TObject* created, TscMethodHelper* call)>;

  explicit TClassBinder(TscClassVariable* cls) : FClass(cls) {}
  // False when the class was visible already and nothing will be declared.
  explicit operator bool() const { return FClass != nullptr; }
  TscClassVariable* Class() const { return FClass; }

  // The handlers of methods and plain properties are kept as they are
  // given, inside the one function the class item calls.
  template <class Fn>
  TClassBinder& Method(const String& syntax, Fn method) {
    if (FClass) FClass->AddMethod(syntax, Wrap(MemberName(syntax), std::move(method)));
    return *this;
  }
  // `created` is the object the class's own constructor made, or nullptr
  // when the class has none; the handler returns the object.
  TClassBinder& Constructor(const String& syntax, const ConstructorFn& ctor) {
    if (FClass)
      FClass->AddConstructor(
          syntax, TscCallMethodNewEvent([ctor](rtl::TObject* instance, const rtl::TClassInfo*,
                                               const String&,
                                               TscMethodHelper* c) { return ctor(instance, c); }));
    return *this;
  }
  template <class Get, class Set = std::nullptr_t>
  TClassBinder& Property(const String& name, const String& typ, Get get, Set set = nullptr) {
    if (!FClass) return *this;
    TscGetValueEvent getter = [name, get = std::move(get)](rtl::TObject* instance,
                                                           const rtl::TClassInfo*,
                                                           const String&) -> Variant {
      return get(Self<T>(instance, name));
    };
    TscSetValueEvent setter;
    if constexpr (!std::is_same_v<Set, std::nullptr_t>)
      setter = [name, set = std::move(set)](rtl::TObject* instance, const rtl::TClassInfo*,
                                            const String&, const Variant& value) {
        set(Self<T>(instance, name), value);
      };
    FClass->AddProperty(name, typ, std::move(getter), std::move(setter));
    return *this;
  }
  // An indexed property: `get` reads with the index arguments, `set`
  // writes; the value written is argument `ParamCount` of the call.
  TClassBinder& IndexProperty(const String& name, const String& params, const String& typ,
                              MethodFn get, MethodFn set = nullptr, bool isDefault = false) {
    if (!FClass) return *this;
    const String upper = name.toUpper();
    auto handler = [name, upper, get, set](rtl::TObject* instance, const rtl::TClassInfo*,
                                           const String& member, TscMethodHelper* c) -> Variant {
      T& self = Self<T>(instance, name);
      if (member.endsWith(QLatin1String(".SET"))) {
        if (set) set(self, c);
        return Variant(0);
      }
      return get(self, c);
    };
    if (isDefault)
      FClass->AddDefaultProperty(name, params, typ, TscCallMethodNewEvent(handler), !set);
    else
      FClass->AddIndexProperty(name, params, typ, TscCallMethodNewEvent(handler), !set);
    return *this;
  }
  TClassBinder& DefaultProperty(const String& name, const String& params, const String& typ,
                                MethodFn get, MethodFn set = nullptr) {
    return IndexProperty(name, params, typ, std::move(get), std::move(set), true);
  }
  TClassBinder& Event(const String& name, TscEventClass adapter) {
    if (FClass) FClass->AddEvent(name, adapter);
    return *this;
  }

 private:
  static String MemberName(const String& syntax) {
    const String rest = syntax.section(QLatin1Char(' '), 1).trimmed();
    int end = 0;
    while (end < rest.size() && (rest[end].isLetterOrNumber() || rest[end] == QLatin1Char('_')))
      ++end;
    return rest.left(end);
  }
  template <class Fn>
  static TscCallMethodNewEvent Wrap(const String& member, Fn method) {
    return [member, method = std::move(method)](rtl::TObject* instance, const rtl::TClassInfo*,
                                                const String&, TscMethodHelper* c) -> Variant {
      return method(Self<T>(instance, member), c);
    };
  }

  TscClassVariable* FClass;
};

// Declares class T (its class information) on the script under an ancestor.
template <class T>
TClassBinder<T> BindClass(TscScript* script, const String& ancestor) {
  return TClassBinder<T>(script->AddClass(T::StaticClass(), ancestor));
}

// Constants of one type.
void AddConsts(TscScript* script, const String& typ,
               std::initializer_list<std::pair<const char*, rtl::Int64>> constants);

// An enumeration (values 0, 1, 2 ...) or a set (values 1, 2, 4 ...); the
// names are split at commas and trimmed.
struct TEnumDecl {
  const char* Type;
  const char* Names;
  bool IsSet;
};
void AddEnums(TscScript* script, std::initializer_list<TEnumDecl> enums);

}  // namespace sc::bindings
