// Publishing classes, properties, enumerations and events.
//
// In a header:
//   enum TAlign { alNone, alTop, alBottom };
//   RTL_ENUM(TAlign);                       // declares its type information
//   using TNotifyEvent = rtl::TEvent<void(rtl::TObject* Sender)>;
//   class TButton : public TControl {
//     RTL_CLASS(TButton)
//    public: ...
//   };
// In the source file:
//   RTL_DEFINE_ENUM(TAlign, "alNone", "alTop", "alBottom");
//   RTL_CLASS_INFO(TButton, TControl)
//   void TButton::DescribeClass(rtl::TClassBuilder<TButton>& c) {
//     c.Property("Caption", &TButton::Caption, &TButton::SetCaption);
//     c.Property("Default", &TButton::FDefault).Default(false);
//     c.Property("OnClick", &TButton::FOnClick);
//     c.Method("ButtonClick", &TButton::ButtonClick);
//   }
// Include this header only in source files that publish something.
#pragma once

#include <atomic>
#include <concepts>
#include <mutex>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/rtl/event.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"

namespace rtl {

// ------------------------------------------------------ type information ---

// Type information of a property value type. Enumerations and named sets
// provide theirs through an `RtlTypeInfo(T*)` function found by argument-
// dependent lookup (RTL_ENUM, RTL_SET); a set without RTL_SET is named
// "set of " and its element's name. Event types share one method type; a
// property that needs its own names it with TPropBuilder::Type
// (MakeMethodTypeInfo), as aliases (MakeAliasTypeInfo) are named.
template <class V>
const TTypeInfo* TypeInfoOf();

namespace detail {

template <class V>
concept HasRtlTypeInfo = requires(V* p) {
  { RtlTypeInfo(p) } -> std::convertible_to<const TTypeInfo*>;
};

template <class E>
const TTypeInfo* SetTypeInfoOf() {
  static const TTypeInfo* info =
      MakeSetTypeInfo(QStringLiteral("set of ") + TypeInfoOf<E>()->Name, TypeInfoOf<E>());
  return info;
}

const TTypeInfo* GenericMethodTypeInfo();

}  // namespace detail

template <class V>
const TTypeInfo* TypeInfoOf() {
  if constexpr (detail::HasRtlTypeInfo<V>)
    return RtlTypeInfo(static_cast<V*>(nullptr));
  else if constexpr (std::is_same_v<V, bool>)
    return TypeInfoBoolean();
  else if constexpr (std::is_same_v<V, std::int8_t>)
    return TypeInfoShortInt();
  else if constexpr (std::is_same_v<V, std::uint8_t>)
    return TypeInfoByte();
  else if constexpr (std::is_same_v<V, std::int16_t>)
    return TypeInfoSmallInt();
  else if constexpr (std::is_same_v<V, std::uint16_t>)
    return TypeInfoWord();
  else if constexpr (std::is_same_v<V, std::int32_t>)
    return TypeInfoInteger();
  else if constexpr (std::is_same_v<V, std::uint32_t>)
    return TypeInfoCardinal();
  else if constexpr (std::is_same_v<V, std::int64_t>)
    return TypeInfoInt64();
  else if constexpr (std::is_same_v<V, std::uint64_t>)
    return TypeInfoUInt64();
  else if constexpr (std::is_same_v<V, float>)
    return TypeInfoSingle();
  else if constexpr (std::is_same_v<V, double>)
    return TypeInfoDouble();
  else if constexpr (std::is_same_v<V, long double>)
    return TypeInfoExtended();
  else if constexpr (std::is_same_v<V, QChar>)
    return TypeInfoWideChar();
  else if constexpr (std::is_same_v<V, String>)
    return TypeInfoString();
  else if constexpr (std::is_same_v<V, QByteArray>)
    return TypeInfoAnsiString();
  else if constexpr (std::is_same_v<V, Variant>)
    return TypeInfoVariant();
  else if constexpr (std::is_pointer_v<V> &&
                     std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<V>>>)
    return std::remove_cv_t<std::remove_pointer_t<V>>::StaticClass()->TypeInfo();
  else if constexpr (detail::IsEvent<V>::value)
    return detail::GenericMethodTypeInfo();
  else if constexpr (std::is_enum_v<V>) {
    static_assert(detail::HasRtlTypeInfo<V>, "declare the enumeration with RTL_ENUM");
    return nullptr;
  } else {
    static_assert(sizeof(V) == 0, "type cannot be published");
    return nullptr;
  }
}

namespace detail {

template <class E>
struct SetElement {};
template <class E>
struct SetElement<TSet<E>> {
  using type = E;
};
template <class V>
concept IsSet = requires {
  typename SetElement<V>::type;
};

template <class V>
constexpr TTypeKind KindOf() {
  if constexpr (IsSet<V>)
    return tkSet;
  else if constexpr (IsEvent<V>::value)
    return tkMethod;
  else
    return tkUnknown;  // read from the type information
}

template <class V>
const TTypeInfo* PropTypeOf() {
  if constexpr (IsSet<V> && !HasRtlTypeInfo<V>)
    return SetTypeInfoOf<typename SetElement<V>::type>();
  else
    return TypeInfoOf<V>();
}

// Adapters between a value type and the accessor families of TPropInfo.
template <class V>
struct Family;

template <class V>
requires(std::is_integral_v<V> || std::is_enum_v<V> || std::is_same_v<V, QChar> ||
         IsSet<V>) struct Family<V> {
  static Int64 ToOrd(const V& v) {
    if constexpr (std::is_same_v<V, QChar>)
      return v.unicode();
    else if constexpr (IsSet<V>)
      return Int64(v.Bits());
    else
      return static_cast<Int64>(v);
  }
  static V FromOrd(Int64 v) {
    if constexpr (std::is_same_v<V, QChar>)
      return QChar(char16_t(v));
    else if constexpr (IsSet<V>)
      return V::FromBits(UInt64(v));
    else if constexpr (std::is_same_v<V, bool>)
      return v != 0;
    else
      return static_cast<V>(v);
  }
};

void CheckOrdinalRange(const TTypeInfo* type, Int64 value, const String& propName);

}  // namespace detail

// -------------------------------------------------------------- builder ---

template <class T>
class TClassBuilder;

// Options of one property being published; returned by TClassBuilder::Property.
template <class T>
class TPropBuilder {
 public:
  explicit TPropBuilder(TPropInfo& prop) : FProp(prop) {}
  // The declared default of an ordinal property (an enumeration, a boolean,
  // an integer or a set); a property at its default is not written out.
  template <class V>
  TPropBuilder& Default(const V& value) {
    if constexpr (detail::IsSet<V>)
      FProp.Default = Int64(value.Bits());
    else if constexpr (std::is_same_v<V, QChar>)
      FProp.Default = value.unicode();
    else
      FProp.Default = static_cast<Int64>(value);
    return *this;
  }
  TPropBuilder& NoDefault() {
    FProp.Default = rtl::NoDefault;
    return *this;
  }
  TPropBuilder& Index(Int64 index) {
    FProp.Index = index;
    return *this;
  }
  TPropBuilder& Stored(bool stored) {
    FProp.StoredKind = pskConstant;
    FProp.StoredConstant = stored;
    FProp.StoredFn = nullptr;
    return *this;
  }
  TPropBuilder& Stored(bool (T::*method)() const) {
    FProp.StoredKind = pskStaticMethod;
    FProp.StoredFn = [method](const TObject* o) { return (static_cast<const T*>(o)->*method)(); };
    return *this;
  }
  TPropBuilder& Stored(bool T::*field) {
    FProp.StoredKind = pskField;
    FProp.StoredFn = [field](const TObject* o) { return static_cast<const T*>(o)->*field; };
    return *this;
  }
  // The values a template, a script or the user may set (a number
  // property): see CheckPropertyRange.
  TPropBuilder& Range(Extended min, Extended max) {
    FProp.HasRange = true;
    FProp.RangeMin = min;
    FProp.RangeMax = max;
    return *this;
  }
  // Overrides the type information (for example TDateTime for a double).
  TPropBuilder& Type(const TTypeInfo* type) {
    FProp.PropType = type;
    return *this;
  }

 private:
  TPropInfo& FProp;
};

template <class T>
class TClassBuilder {
 public:
  explicit TClassBuilder(TClassInfo& info) : FInfo(info) {}

  // A property over a data member (of this class or an ancestor).
  template <class V, class B>
  requires(std::is_base_of_v<B, T> &&
           !std::is_function_v<V>) TPropBuilder<T> Property(const char* name, V B::*field) {
    return Add<V>(
        name, [field](const T& o) -> V { return o.*field; },
        [field](T& o, const V& v) { o.*field = v; }, pskField, pskField);
  }
  // A property over a getter and an optional setter (nullptr: read-only).
  template <class G, class S = std::nullptr_t>
  requires std::is_member_function_pointer_v<G> TPropBuilder<T> Property(const char* name, G getter,
                                                                         S setter = nullptr) {
    using V = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
    const auto get = [getter](const T& o) -> V { return (o.*getter)(); };
    if constexpr (std::is_same_v<S, std::nullptr_t>)
      return Add<V>(name, get, nullptr, pskStaticMethod, pskNone);
    else
      return Add<V>(
          name, get, [setter](T& o, const V& v) { (o.*setter)(v); }, pskStaticMethod,
          pskStaticMethod);
  }
  // A property over any getter and setter callables (for indexed accessors).
  template <class V>
  TPropBuilder<T> PropertyFn(const char* name, std::function<V(const T&)> get,
                             std::function<void(T&, const V&)> set) {
    const TPropSpecKind w = set ? pskStaticMethod : pskNone;
    return Add<V>(name, std::move(get), std::move(set), pskStaticMethod, w);
  }

  // A published method that events can be bound to by name.
  template <class R, class... A>
  void Method(const char* name, R (T::*method)(A...)) {
    using Erased = std::function<R(TObject*, A...)>;
    TMethodEntry entry;
    entry.Name = QString::fromLatin1(name);
    entry.Invoker = std::make_shared<Erased>([method](TObject* self, A... args) -> R {
      return (static_cast<T*>(self)->*method)(std::forward<A>(args)...);
    });
    entry.Signature = &typeid(Erased);
    using Ptr = R (T::*)(A...);
    entry.MemberPointer = std::make_shared<Ptr>(method);
    entry.MemberType = &typeid(Ptr);
    FInfo.AddMethod(std::move(entry));
  }

  void UnitName(const char* name) { FInfo.SetUnitName(QString::fromLatin1(name)); }

 private:
  // `get` and `set` are callables over the object (a plain pointer to a
  // member inside: the accessors keep them without a block of their own);
  // `set` nullptr, or an empty function, for a read-only property.
  template <class V, class G, class S>
  TPropBuilder<T> Add(const char* name, G get, S set, TPropSpecKind readKind,
                      TPropSpecKind writeKind) {
    bool canSet = false;
    if constexpr (std::is_same_v<S, std::function<void(T&, const V&)>>)
      canSet = bool(set);
    else
      canSet = !std::is_same_v<S, std::nullptr_t>;
    auto prop = std::make_unique<TPropInfo>();
    prop->Name = QString::fromLatin1(name);
    prop->PropType = detail::PropTypeOf<V>();
    prop->ReaderKind = readKind;
    prop->WriterKind = canSet ? writeKind : pskNone;
    Bind<V>(*prop, std::move(get), std::move(set), canSet);
    return TPropBuilder<T>(FInfo.AddProperty(std::move(prop)));
  }

  template <class V, class G, class S>
  static void Bind(TPropInfo& p, G get, S set, bool canSet) {
    if constexpr (detail::IsEvent<V>::value) {
      auto& a = p.MakeAccessors<TMethodAccessors>();
      a.Get = [get](const TObject* o) { return get(*static_cast<const T*>(o)).Method(); };
      if constexpr (!std::is_same_v<S, std::nullptr_t>)
        if (canSet)
          a.Set = [set](TObject* o, const TMethod& m) {
            V ev;
            ev.SetMethod(m);
            set(*static_cast<T*>(o), ev);
          };
    } else if constexpr (requires { detail::Family<V>::ToOrd(std::declval<V>()); }) {
      auto& a = p.MakeAccessors<TOrdAccessors>();
      a.Get = [get](const TObject* o) {
        return detail::Family<V>::ToOrd(get(*static_cast<const T*>(o)));
      };
      if constexpr (!std::is_same_v<S, std::nullptr_t>)
        if (canSet)
          a.Set = [set](TObject* o, Int64 v) {
            set(*static_cast<T*>(o), detail::Family<V>::FromOrd(v));
          };
    } else if constexpr (std::is_floating_point_v<V>) {
      auto& a = p.MakeAccessors<TFloatAccessors>();
      a.Get = [get](const TObject* o) { return Extended(get(*static_cast<const T*>(o))); };
      if constexpr (!std::is_same_v<S, std::nullptr_t>)
        if (canSet) a.Set = [set](TObject* o, Extended v) { set(*static_cast<T*>(o), V(v)); };
    } else if constexpr (std::is_same_v<V, String>) {
      auto& a = p.MakeAccessors<TStrAccessors>();
      a.Get = [get](const TObject* o) { return get(*static_cast<const T*>(o)); };
      if constexpr (!std::is_same_v<S, std::nullptr_t>)
        if (canSet) a.Set = [set](TObject* o, const String& v) { set(*static_cast<T*>(o), v); };
    } else if constexpr (std::is_pointer_v<V>) {
      using C = std::remove_cv_t<std::remove_pointer_t<V>>;
      auto& a = p.MakeAccessors<TObjAccessors>();
      a.Get = [get](const TObject* o) -> TObject* {
        return const_cast<C*>(get(*static_cast<const T*>(o)));
      };
      if constexpr (!std::is_same_v<S, std::nullptr_t>)
        if (canSet)
          a.Set = [set, name = p.Name](TObject* o, TObject* v) {
            C* typed = dynamic_cast<C*>(v);
            if (v && !typed)
              detail::RaiseMethodError(QStringLiteral("Invalid class for property '%1'"), name);
            set(*static_cast<T*>(o), typed);
          };
    } else {
      static_assert(std::is_same_v<V, Variant>, "unsupported property type");
      auto& a = p.MakeAccessors<TVariantAccessors>();
      a.Get = [get](const TObject* o) { return get(*static_cast<const T*>(o)); };
      if constexpr (!std::is_same_v<S, std::nullptr_t>)
        if (canSet) a.Set = [set](TObject* o, const Variant& v) { set(*static_cast<T*>(o), v); };
    }
  }

  TClassInfo& FInfo;
};

namespace detail {

// The class information of one class, built on first use. A class whose
// properties refer to the class itself sees the information while it is
// being built.
struct ClassSlot {
  std::atomic<const TClassInfo*> Done{nullptr};
  TClassInfo* Building = nullptr;
};
std::recursive_mutex& ClassBuildLock();

template <class T, class Parent>
const TClassInfo* ClassInfoOnce(ClassSlot& slot, const char* name) {
  if (const TClassInfo* done = slot.Done.load(std::memory_order_acquire)) return done;
  std::lock_guard guard(ClassBuildLock());
  if (const TClassInfo* done = slot.Done.load(std::memory_order_acquire)) return done;
  if (slot.Building) return slot.Building;
  auto* info = new TClassInfo(QString::fromLatin1(name), Parent::StaticClass());
  slot.Building = info;
  if constexpr (!std::is_abstract_v<T>) {
    if constexpr (std::is_constructible_v<T, TComponent*>) {
      info->SetFactory(ckComponent, [](TObject* arg) -> TObject* {
        return new T(dynamic_cast<TComponent*>(arg));
      });
    } else if constexpr (std::is_constructible_v<T, TCollection*>) {
      info->SetFactory(ckCollectionItem, [](TObject* arg) -> TObject* {
        return new T(dynamic_cast<TCollection*>(arg));
      });
    } else if constexpr (std::is_default_constructible_v<T>) {
      info->SetFactory(ckDefault, [](TObject*) -> TObject* { return new T(); });
    }
  }
  TClassBuilder<T> builder(*info);
  T::DescribeClass(builder);
  info->Seal();
  slot.Building = nullptr;
  slot.Done.store(info, std::memory_order_release);
  return info;
}

}  // namespace detail

// Defines the class-information members declared by RTL_CLASS. The class
// information lives for the whole program.
#define RTL_CLASS_INFO(Name, Parent)                                \
  const ::rtl::TClassInfo* Name::StaticClass() {                    \
    static ::rtl::detail::ClassSlot slot;                           \
    return ::rtl::detail::ClassInfoOnce<Name, Parent>(slot, #Name); \
  }                                                                 \
  const ::rtl::TClassInfo* Name::ClassType() const { return StaticClass(); }

// Defines (in a source file) the type information of an enumeration
// numbered from 0 that its header declared with RTL_ENUM.
#define RTL_DEFINE_ENUM(E, ...)                                                       \
  const ::rtl::TTypeInfo* RtlTypeInfo(E*) {                                           \
    static const ::rtl::TTypeInfo* info = ::rtl::MakeEnumTypeInfo(#E, {__VA_ARGS__}); \
    return info;                                                                      \
  }

// Defines (in a source file) the type information of a set that its header
// declared with RTL_SET.
#define RTL_DEFINE_SET(S)                                                             \
  const ::rtl::TTypeInfo* RtlTypeInfo(S*) {                                           \
    static const ::rtl::TTypeInfo* info = ::rtl::MakeSetTypeInfo(                     \
        QStringLiteral(#S), ::rtl::TypeInfoOf<::rtl::detail::SetElement<S>::type>()); \
    return info;                                                                      \
  }

}  // namespace rtl
