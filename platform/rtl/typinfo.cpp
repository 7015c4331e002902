/*
 * Builds the run-time type records, assembles each class's property tables, and reads and writes
 * object properties through them, as native values, Variants or text. A type record is made once
 * on first request and then known by its address, which some conversions compare. A class collects
 * its own properties and methods first; Seal then merges the properties with the parent's, and
 * FindProperty answers from the result, so a parent has to be sealed before its descendants.
 * Access by name looks up the TPropInfo and passes it to the form taking one, which checks the
 * object, the property's kind and its accessors before it touches the value. The Variant and text
 * forms choose by kind and end in those same typed getters and setters.
 */
#include "platform/rtl/typinfo.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/published.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/variant.h"

namespace rtl {

namespace {

// Type information made at run time lives until the program ends.
std::deque<TTypeInfo>& TypeStore() {
  static std::deque<TTypeInfo> store;
  return store;
}
std::mutex& TypeStoreLock() {
  static std::mutex lock;
  return lock;
}

// Hands out a pointer into the deque: adding at the end of a deque leaves references to its
// elements valid, so earlier records stay where they are. The lock covers only the making of the
// record and its first three fields; the callers fill in the rest before they pass the pointer on.
TTypeInfo* NewType(TTypeKind kind, const String& name) {
  std::lock_guard guard(TypeStoreLock());
  TTypeInfo& t = TypeStore().emplace_back();
  t.Kind = kind;
  t.Name = name;
  t.UnitName = QStringLiteral("System");
  return &t;
}

// Each call makes a new record, even for a name used before. That is why the TypeInfo... functions
// keep the result in a local static: the language runs its initialiser once, also when several
// threads arrive together, and the address can then stand for the type.
const TTypeInfo* Ordinal(TTypeKind kind, const char* name, TOrdType ord, Int64 lo, Int64 hi) {
  TTypeInfo* t = NewType(kind, QString::fromLatin1(name));
  t->OrdType = ord;
  t->MinValue = lo;
  t->MaxValue = hi;
  return t;
}

const TTypeInfo* Float(const char* name, TFloatType ft) {
  TTypeInfo* t = NewType(tkFloat, QString::fromLatin1(name));
  t->FloatType = ft;
  return t;
}

[[noreturn]] void RaiseProp(const String& fmt, const String& arg) {
  throw EPropertyError(fmt.arg(arg));
}

// The test for null comes first because the ownership test calls the object. A property with no
// Owner skips the ownership test; AddProperty sets the Owner. Returns the same property, so most
// callers use it just for its exceptions.
const TPropInfo& Checked(const TObject* obj, const TPropInfo& prop) {
  if (!obj) RaiseProp(QStringLiteral("No object for property '%1'"), prop.Name);
  if (prop.Owner && !obj->InheritsFrom(prop.Owner))
    RaiseProp(QStringLiteral("Property '%1' does not belong to this class"), prop.Name);
  return prop;
}

[[noreturn]] void RaiseKind(const TPropInfo& prop) {
  RaiseProp(QStringLiteral("Invalid property type for '%1'"), prop.Name);
}

[[noreturn]] void RaiseReadOnly(const TPropInfo& prop) {
  throw EPropReadOnly(QStringLiteral("Property '%1' is read-only").arg(prop.Name));
}

bool IsOrdinalKind(TTypeKind k) {
  return k == tkInteger || k == tkChar || k == tkWChar || k == tkEnumeration || k == tkSet ||
         k == tkInt64;
}

}  // namespace

namespace detail {

// Recursive, so a thread that already holds it can take it again without blocking on itself.
std::recursive_mutex& ClassBuildLock() {
  static std::recursive_mutex lock;
  return lock;
}

void RaiseMethodError(const String& fmt, const String& name) {
  throw EPropertyError(fmt.arg(name));
}

const TTypeInfo* GenericMethodTypeInfo() {
  static const TTypeInfo* info = NewType(tkMethod, QStringLiteral("TMethod"));
  return info;
}

// Limits apply to enumerations and to the integer kind alone: 256 for a Byte property raises, as
// its limits are 0 and 255. Characters, sets and the 64-bit kind pass through without a test.
void CheckOrdinalRange(const TTypeInfo* type, Int64 value, const String& propName) {
  if (type->Kind == tkEnumeration || type->Kind == tkInteger) {
    if (value < type->MinValue || value > type->MaxValue)
      throw ERangeError(
          QStringLiteral("Value %1 out of range for property '%2'").arg(value).arg(propName));
  }
}

}  // namespace detail

// ------------------------------------------------------- built-in types ---

const TTypeInfo* TypeInfoInteger() {
  static const TTypeInfo* t = Ordinal(tkInteger, "Integer", otSLong, INT32_MIN, INT32_MAX);
  return t;
}
const TTypeInfo* TypeInfoCardinal() {
  static const TTypeInfo* t = Ordinal(tkInteger, "Cardinal", otULong, 0, UINT32_MAX);
  return t;
}
const TTypeInfo* TypeInfoSmallInt() {
  static const TTypeInfo* t = Ordinal(tkInteger, "SmallInt", otSWord, INT16_MIN, INT16_MAX);
  return t;
}
const TTypeInfo* TypeInfoWord() {
  static const TTypeInfo* t = Ordinal(tkInteger, "Word", otUWord, 0, UINT16_MAX);
  return t;
}
const TTypeInfo* TypeInfoByte() {
  static const TTypeInfo* t = Ordinal(tkInteger, "Byte", otUByte, 0, UINT8_MAX);
  return t;
}
const TTypeInfo* TypeInfoShortInt() {
  static const TTypeInfo* t = Ordinal(tkInteger, "ShortInt", otSByte, INT8_MIN, INT8_MAX);
  return t;
}
// Integer carries otSLong too, so the 64-bit width is told by the kind tkInt64 and not by OrdType.
const TTypeInfo* TypeInfoInt64() {
  static const TTypeInfo* t = Ordinal(tkInt64, "Int64", otSLong, INT64_MIN, INT64_MAX);
  return t;
}
const TTypeInfo* TypeInfoUInt64() {
  static const TTypeInfo* t = Ordinal(tkInt64, "UInt64", otULong, 0, INT64_MAX);
  return t;
}
// Filled in completely inside the initialiser, so no caller can see the record without its names.
// BaseType points to the record itself, as in MakeEnumTypeInfo, because the name lookups read
// EnumNames through BaseType.
const TTypeInfo* TypeInfoBoolean() {
  static const TTypeInfo* t = [] {
    TTypeInfo* b = NewType(tkEnumeration, QStringLiteral("Boolean"));
    b->OrdType = otUByte;
    b->MinValue = 0;
    b->MaxValue = 1;
    b->EnumNames = {QStringLiteral("False"), QStringLiteral("True")};
    b->BaseType = b;
    return b;
  }();
  return t;
}
const TTypeInfo* TypeInfoWideChar() {
  static const TTypeInfo* t = Ordinal(tkWChar, "WideChar", otUWord, 0, 0xFFFF);
  return t;
}
const TTypeInfo* TypeInfoSingle() {
  static const TTypeInfo* t = Float("Single", ftSingle);
  return t;
}
const TTypeInfo* TypeInfoDouble() {
  static const TTypeInfo* t = Float("Double", ftDouble);
  return t;
}
const TTypeInfo* TypeInfoExtended() {
  static const TTypeInfo* t = Float("Extended", ftExtended);
  return t;
}
// Has the same kind and float type as Double; just the separate record sets the two apart.
// GetPropValue compares with this address to decide on a date Variant.
const TTypeInfo* TypeInfoDateTime() {
  static const TTypeInfo* t = Float("TDateTime", ftDouble);
  return t;
}
const TTypeInfo* TypeInfoString() {
  static const TTypeInfo* t = NewType(tkUString, QStringLiteral("string"));
  return t;
}
const TTypeInfo* TypeInfoAnsiString() {
  static const TTypeInfo* t = NewType(tkLString, QStringLiteral("AnsiString"));
  return t;
}
const TTypeInfo* TypeInfoVariant() {
  static const TTypeInfo* t = NewType(tkVariant, QStringLiteral("Variant"));
  return t;
}

// Values run from 0 in the order of the names: three names give the range 0 to 2. With 256 names
// the highest value is 255 and still fits otUByte; one more name moves the type to otUWord. An
// empty list gives a highest value of -1, so no value is in range.
const TTypeInfo* MakeEnumTypeInfo(const char* name, std::initializer_list<const char*> names) {
  TTypeInfo* t = NewType(tkEnumeration, QString::fromLatin1(name));
  for (const char* n : names) t->EnumNames.push_back(QString::fromLatin1(n));
  t->MinValue = 0;
  t->MaxValue = Int64(t->EnumNames.size()) - 1;
  t->OrdType = t->MaxValue < 256 ? otUByte : otUWord;
  t->BaseType = t;
  return t;
}

// BaseType is the element type here, and the limits are those of the elements, not of the bit
// mask: a set over elements 0 to 2 can hold the mask 7. The element type must not be null, and its
// limits are copied now, so it has to be complete.
const TTypeInfo* MakeSetTypeInfo(const String& name, const TTypeInfo* elementType) {
  TTypeInfo* t = NewType(tkSet, name);
  t->BaseType = elementType;
  t->OrdType = otULong;
  t->MinValue = elementType->MinValue;
  t->MaxValue = elementType->MaxValue;
  return t;
}

// The whole record of the base is copied over the new one, which also overwrites the name given by
// NewType; name, unit and AliasOf therefore have to be set after the copy. The alias has its own
// address, so a comparison with the base's address fails for it.
const TTypeInfo* MakeAliasTypeInfo(const String& name, const TTypeInfo* base,
                                   const String& unitName) {
  TTypeInfo* t = NewType(base->Kind, name);
  const String unit = unitName.isEmpty() ? base->UnitName : unitName;
  *t = *base;
  t->Name = name;
  t->UnitName = unit;
  t->AliasOf = base;  // an enumeration's BaseType still names the base's names
  return t;
}

const TTypeInfo* MakeClassRefTypeInfo(const String& name, const TClassInfo* cls) {
  TTypeInfo* t = NewType(tkClassRef, name);
  t->ClassType = cls;
  return t;
}

// An empty result type is what marks a procedure.
const TTypeInfo* MakeMethodTypeInfo(const String& name, std::vector<TParamInfo> params,
                                    const String& resultType) {
  TTypeInfo* t = NewType(tkMethod, name);
  t->Params = std::move(params);
  t->ResultType = resultType;
  t->MethodKind = resultType.isEmpty() ? mkProcedure : mkFunction;
  return t;
}

// ----------------------------------------------------------- class info ---

TClassInfo::TClassInfo(const String& name, const TClassInfo* parent)
    : FName(name), FParent(parent) {
  // The type record is a member of the class info and points back to it, so both share one address
  // for life. The unit name starts as the parent's.
  FTypeInfo.Kind = tkClass;
  FTypeInfo.Name = name;
  FTypeInfo.ClassType = this;
  if (parent) FUnitName = parent->FUnitName;
}

// A class counts as its own ancestor. A null ancestor gives false, as the walk stops before it
// would compare null.
bool TClassInfo::InheritsFrom(const TClassInfo* ancestor) const {
  for (const TClassInfo* c = this; c; c = c->FParent)
    if (c == ancestor) return true;
  return false;
}

const TPropInfo* TClassInfo::FindProperty(QStringView name) const {
  // A class not yet sealed has no properties, nor has one with none at all
  // (it lists its ancestors' too).
  if (FAll.empty()) return nullptr;
  // Names are mostly asked for as declared: no folding for those. A class
  // answers to each name its own properties were declared under, and to
  // those they hide above, so the first class to know a name has the
  // property.
  for (const TClassInfo* c = this; c; c = c->FParent) {
    // An empty table is passed over before hashing, which saves work for classes that publish
    // nothing themselves.
    if (c->FPropByName.empty()) continue;
    if (const auto it = c->FPropByName.find(name); it != c->FPropByName.end()) return it->second;
  }
  // Folded once for the whole walk up the ancestors. The view used below points into this object,
  // so it has to live through the loop. The rule must be CaseFolded, because Seal makes the keys
  // with toCaseFolded; the Ansi rule would give upper-case letters and find nothing.
  const TFoldedName folded(name, TNameFold::CaseFolded);
  for (const TClassInfo* c = this; c; c = c->FParent) {
    if (c->FPropIndex.empty()) continue;
    if (const auto it = c->FPropIndex.find(folded.View()); it != c->FPropIndex.end())
      return it->second;
  }
  return nullptr;
}

// Goes from the class upwards, so a method of a descendant hides one of the same name above it;
// within one class the one added first wins. It reads the method lists directly and does not
// depend on Seal.
const TMethodEntry* TClassInfo::FindMethod(const String& name) const {
  for (const TClassInfo* c = this; c; c = c->FParent)
    for (const auto& m : c->FMethods)
      if (m->Name.compare(name, Qt::CaseInsensitive) == 0) return m.get();
  return nullptr;
}

// Looks at this class's own methods alone, not at the ancestors'. The type is compared before
// `same` is called because `same` gets an untyped pointer and can interpret it only when the
// member type is the one it expects. Gives an empty text when nothing matches.
String TClassInfo::MethodNameOf(const std::type_info& memberType,
                                const std::function<bool(const void*)>& same) const {
  for (const auto& m : FMethods)
    if (m->MemberType && *m->MemberType == memberType && same(m->MemberPointer.get()))
      return m->Name;
  return String();
}

TObject* TClassInfo::CreateInstance(TObject* arg) const {
  if (!FFactory)
    throw EInvalidOperation(QStringLiteral("Cannot create an instance of %1").arg(FName));
  return FFactory(arg);
}

// The property lives on the heap, so the returned reference stays valid when FOwn grows.
// FindProperty does not see the property until Seal has run.
TPropInfo& TClassInfo::AddProperty(std::unique_ptr<TPropInfo> prop) {
  prop->Owner = this;
  FOwn.push_back(std::move(prop));
  return *FOwn.back();
}

void TClassInfo::AddMethod(TMethodEntry entry) {
  FMethods.push_back(std::make_unique<TMethodEntry>(std::move(entry)));
}

void TClassInfo::SetFactory(TConstructorKind kind, TObjectFactory factory) {
  FConstructorKind = kind;
  FFactory = std::move(factory);
}

// Example: the parent lists A, B and this class publishes B again and adds C; the result is A,
// this class's B, C. The parent's list and index are read here as they stand, so properties the
// parent gains afterwards do not reach this class.
void TClassInfo::Seal() {
  // The ancestor's list, extended: a property published again keeps the
  // ancestor's place. The indexes hold the own properties alone; a lookup
  // asks the ancestors in turn.
  FAll = FParent ? FParent->FAll : std::vector<const TPropInfo*>();
  // Both indexes are rebuilt from FOwn, so a second call starts afresh instead of mixing with the
  // first result.
  FPropIndex.clear();
  FPropByName.clear();
  FPropIndex.reserve(FOwn.size());
  FPropByName.reserve(FOwn.size());
  for (const auto& own : FOwn) {
    String folded = own->Name.toCaseFolded();
    const TPropInfo* inherited = nullptr;
    if (const auto twice = FPropIndex.find(QStringView(folded)); twice != FPropIndex.end()) {
      // Published twice here: the later one takes the earlier's place.
      inherited = twice->second;
      // Several spellings may lead to the earlier property, its own and those taken over from
      // ancestors, so the whole table is searched and each of them is redirected.
      for (auto& [declared, prop] : FPropByName)
        if (prop == inherited) prop = own.get();
    }
    // The walk does not stop at the first hit. The nearest ancestor's property is the one standing
    // in FAll, as that ancestor's Seal already replaced those above it, but the spellings used
    // further up are needed as well.
    for (const TClassInfo* c = FParent; c; c = c->FParent) {
      const auto found = c->FPropIndex.find(QStringView(folded));
      if (found == c->FPropIndex.end()) continue;
      // Every name the property was published under above answers here.
      if (!inherited) inherited = found->second;
      // If the parent declared Color and this class COLOR, both spellings lead to this class's
      // property. Without this entry the exact search for Color would pass this class by and
      // return the parent's.
      FPropByName.insert_or_assign(found->second->Name, own.get());
    }
    if (const auto place = std::find(FAll.begin(), FAll.end(), inherited);
        inherited && place != FAll.end())
      *place = own.get();
    else
      FAll.push_back(own.get());
    // Moves `folded` away, so it has to come after the last lookup that uses it.
    FPropIndex.insert_or_assign(std::move(folded), own.get());
    FPropByName.insert_or_assign(own->Name, own.get());
  }
  // Only own properties are numbered, as the others are shared with the ancestors. Their numbers
  // hold here too, because the parent's list is the start of this one and places are kept. The
  // cast is sound since these objects are owned, non-const, by FOwn.
  for (size_t i = 0; i < FAll.size(); ++i)
    if (FAll[i]->Owner == this) const_cast<TPropInfo*>(FAll[i])->NameIndex = int(i);
}

// ------------------------------------------------------ access by name ---

const TPropInfo* GetPropInfo(const TClassInfo* cls, const String& name) {
  return cls ? cls->FindProperty(name) : nullptr;
}

const TPropInfo* GetPropInfo(const TObject* obj, const String& name) {
  return obj ? obj->ClassType()->FindProperty(name) : nullptr;
}

// A null object ends here as an unknown property, since GetPropInfo gives null for both cases.
const TPropInfo& FindPropInfo(const TObject* obj, const String& name) {
  const TPropInfo* p = GetPropInfo(obj, name);
  if (!p) throw EPropertyError(QStringLiteral("Unknown property: '%1'").arg(name));
  return *p;
}

bool IsPublishedProp(const TObject* obj, const String& name) {
  return GetPropInfo(obj, name) != nullptr;
}

TTypeKind PropType(const TObject* obj, const String& name) {
  return FindPropInfo(obj, name).PropType->Kind;
}

// An unknown name raises through PropType instead of giving false; IsPublishedProp is the test
// that does not raise.
bool PropIsType(const TObject* obj, const String& name, TTypeKind kind) {
  return PropType(obj, name) == kind;
}

std::vector<const TPropInfo*> GetPropList(const TClassInfo* cls) {
  return cls ? cls->Properties() : std::vector<const TPropInfo*>{};
}

std::vector<const TPropInfo*> GetPropList(const TClassInfo* cls, TSet<TTypeKind> kinds) {
  std::vector<const TPropInfo*> out;
  if (!cls) return out;
  for (const TPropInfo* p : cls->Properties())
    if (kinds.Contains(p->PropType->Kind)) out.push_back(p);
  return out;
}

// The constant also answers when a function is expected but none is set. The object goes to the
// function without the checks that the getters make.
bool IsStoredProp(const TObject* obj, const TPropInfo& prop) {
  if (prop.StoredKind == pskConstant || !prop.StoredFn) return prop.StoredConstant;
  return prop.StoredFn(obj);
}

// An ordinal property without a declared default is not at its default even when it holds 0.
// Strings, objects and methods have the fixed defaults empty, null and unassigned. Floats and
// Variants fall to the last case and are reported as not default whatever they hold.
bool IsDefaultPropValue(const TObject* obj, const TPropInfo& prop) {
  switch (prop.PropType->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet:
    case tkInt64:
      return prop.HasDefault() && GetOrdProp(obj, prop) == prop.Default;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return GetStrProp(obj, prop).isEmpty();
    case tkClass:
      return GetObjectProp(obj, prop) == nullptr;
    case tkMethod:
      return !GetMethodProp(obj, prop).Assigned();
    default:
      return false;
  }
}

namespace {

// The accessors of family A a property of that family has; a property of
// another family raises.
template <class A>
const A& ReadersOf(const TPropInfo& prop) {
  const A* a = prop.Accessors<A>();
  if (!a || !a->Get) RaiseKind(prop);
  return *a;
}

// The accessors of family A of a writable property; a read-only one raises.
template <class A>
const A& WritersOf(const TPropInfo& prop) {
  const A* a = prop.Accessors<A>();
  if (!a || !a->Set) RaiseReadOnly(prop);
  return *a;
}

}  // namespace

// Both limits belong to the range. The message shows numbers with up to 15 significant digits.
void CheckValueRange(const String& name, Extended value, Extended min, Extended max) {
  // Written so that NaN is outside too.
  if (value >= min && value <= max) return;
  const auto text = [](Extended v) { return QString::number(double(v), 'g', 15); };
  throw EPropertyRangeError(name, text(value), text(min) + QStringLiteral(" to ") + text(max));
}

void CheckPropertyRange(const TPropInfo& prop, Extended value) {
  if (prop.HasRange) CheckValueRange(prop.Name, value, prop.RangeMin, prop.RangeMax);
}

Int64 GetOrdProp(const TObject* obj, const TPropInfo& prop) {
  Checked(obj, prop);
  return ReadersOf<TOrdAccessors>(prop).Get(obj);
}

// The value is stored after all checks have passed: object, kind, writable, range. A call that
// raises in one of them leaves the object as it was.
void SetOrdProp(TObject* obj, const TPropInfo& prop, Int64 value) {
  Checked(obj, prop);
  if (!IsOrdinalKind(prop.PropType->Kind)) RaiseKind(prop);
  const TOrdAccessors& a = WritersOf<TOrdAccessors>(prop);
  detail::CheckOrdinalRange(prop.PropType, value, prop.Name);
  a.Set(obj, value);
}

Extended GetFloatProp(const TObject* obj, const TPropInfo& prop) {
  Checked(obj, prop);
  return ReadersOf<TFloatAccessors>(prop).Get(obj);
}

void SetFloatProp(TObject* obj, const TPropInfo& prop, Extended value) {
  Checked(obj, prop);
  if (prop.PropType->Kind != tkFloat) RaiseKind(prop);
  WritersOf<TFloatAccessors>(prop).Set(obj, value);
}

String GetStrProp(const TObject* obj, const TPropInfo& prop) {
  Checked(obj, prop);
  return ReadersOf<TStrAccessors>(prop).Get(obj);
}

void SetStrProp(TObject* obj, const TPropInfo& prop, const String& value) {
  Checked(obj, prop);
  // Called for its exception alone: a property that is not a string raises the type error here,
  // before WritersOf would call it read-only. A property without a getter is therefore refused as
  // well. The object, method and Variant setters work the same way.
  ReadersOf<TStrAccessors>(prop);
  WritersOf<TStrAccessors>(prop).Set(obj, value);
}

TObject* GetObjectProp(const TObject* obj, const TPropInfo& prop) {
  Checked(obj, prop);
  return ReadersOf<TObjAccessors>(prop).Get(obj);
}

void SetObjectProp(TObject* obj, const TPropInfo& prop, TObject* value) {
  Checked(obj, prop);
  ReadersOf<TObjAccessors>(prop);
  WritersOf<TObjAccessors>(prop).Set(obj, value);
}

TMethod GetMethodProp(const TObject* obj, const TPropInfo& prop) {
  Checked(obj, prop);
  return ReadersOf<TMethodAccessors>(prop).Get(obj);
}

void SetMethodProp(TObject* obj, const TPropInfo& prop, const TMethod& value) {
  Checked(obj, prop);
  ReadersOf<TMethodAccessors>(prop);
  WritersOf<TMethodAccessors>(prop).Set(obj, value);
}

Variant GetVariantProp(const TObject* obj, const TPropInfo& prop) {
  Checked(obj, prop);
  return ReadersOf<TVariantAccessors>(prop).Get(obj);
}

void SetVariantProp(TObject* obj, const TPropInfo& prop, const Variant& value) {
  Checked(obj, prop);
  ReadersOf<TVariantAccessors>(prop);
  WritersOf<TVariantAccessors>(prop).Set(obj, value);
}

Variant GetPropValue(const TObject* obj, const TPropInfo& prop) {
  switch (prop.PropType->Kind) {
    case tkInteger: {
      const Int64 v = GetOrdProp(obj, prop);
      // Cardinal is of this kind too, and 3000000000 does not fit an Integer; such values go out
      // as 64-bit numbers instead of wrapping to a negative one.
      if (v >= INT32_MIN && v <= INT32_MAX) return Variant(Integer(v));
      return Variant(static_cast<long long>(v));
    }
    case tkInt64:
      return Variant(static_cast<long long>(GetOrdProp(obj, prop)));
    case tkEnumeration:
      // Boolean is recognised by the address of its record; other enumerations give the name of
      // the value as text.
      if (prop.PropType == TypeInfoBoolean()) return Variant(GetOrdProp(obj, prop) != 0);
      return Variant(GetEnumProp(obj, prop));
    case tkSet:
      return Variant(GetSetProp(obj, prop));
    case tkChar:
    case tkWChar:
      return Variant(String(QChar(char16_t(GetOrdProp(obj, prop)))));
    case tkFloat:
      if (prop.PropType == TypeInfoDateTime())
        return Variant::FromDate(double(GetFloatProp(obj, prop)));
      return Variant(GetFloatProp(obj, prop));
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return Variant(GetStrProp(obj, prop));
    case tkVariant:
      return GetVariantProp(obj, prop);
    case tkClass:
      return Variant(GetObjectProp(obj, prop));
    default:
      RaiseKind(prop);
  }
}

void SetPropValue(TObject* obj, const TPropInfo& prop, const Variant& value) {
  switch (prop.PropType->Kind) {
    case tkInteger:
    case tkInt64:
      SetOrdProp(obj, prop, value.AsInt64());
      return;
    case tkEnumeration:
      // Text is tested first, also for Boolean, and is taken as a name: "True" works, but "1" as
      // text raises, while SetPropText accepts it as a number.
      if (VarIsStr(value))
        SetEnumProp(obj, prop, value.AsString());
      else if (prop.PropType == TypeInfoBoolean())
        SetOrdProp(obj, prop, value.AsBoolean() ? 1 : 0);
      else
        SetOrdProp(obj, prop, value.AsInt64());
      return;
    case tkSet:
      // Anything but text is taken as the bit mask itself, laid out as SetBitIndex describes.
      if (VarIsStr(value))
        SetSetProp(obj, prop, value.AsString());
      else
        SetOrdProp(obj, prop, value.AsInt64());
      return;
    case tkChar:
    case tkWChar: {
      const String s = value.AsString();
      // Just the first UTF-16 unit counts, so "AB" stores A; an empty text stores the character 0.
      SetOrdProp(obj, prop, s.isEmpty() ? 0 : s.at(0).unicode());
      return;
    }
    case tkFloat:
      SetFloatProp(obj, prop, value.AsDouble());
      return;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      SetStrProp(obj, prop, value.AsString());
      return;
    case tkVariant:
      SetVariantProp(obj, prop, value);
      return;
    case tkClass:
      // Null and Empty clear the reference.
      SetObjectProp(obj, prop, VarIsNullOrEmpty(value) ? nullptr : value.AsObject());
      return;
    default:
      RaiseKind(prop);
  }
}

Variant GetPropValue(const TObject* obj, const String& name) {
  return GetPropValue(obj, FindPropInfo(obj, name));
}

void SetPropValue(TObject* obj, const String& name, const Variant& value) {
  SetPropValue(obj, FindPropInfo(obj, name), value);
}

// A value outside the type's range gives an empty text, not an error.
String GetEnumProp(const TObject* obj, const TPropInfo& prop) {
  if (prop.PropType->Kind != tkEnumeration) RaiseKind(prop);
  return GetEnumName(prop.PropType, GetOrdProp(obj, prop));
}

void SetEnumProp(TObject* obj, const TPropInfo& prop, const String& value) {
  if (prop.PropType->Kind != tkEnumeration) RaiseKind(prop);
  const Int64 v = GetEnumValue(prop.PropType, value);
  if (v < 0) throw EPropertyConvertError(QStringLiteral("Invalid property element: %1").arg(value));
  SetOrdProp(obj, prop, v);
}

String GetSetProp(const TObject* obj, const TPropInfo& prop, bool brackets) {
  if (prop.PropType->Kind != tkSet) RaiseKind(prop);
  return SetToString(prop.PropType, GetOrdProp(obj, prop), brackets);
}

// The text is converted completely before the property is written, so an unknown element leaves
// the old set in place.
void SetSetProp(TObject* obj, const TPropInfo& prop, const String& value) {
  if (prop.PropType->Kind != tkSet) RaiseKind(prop);
  SetOrdProp(obj, prop, StringToSet(prop.PropType, value));
}

// This and the following forms find the property by name and pass it on. The lookup comes first,
// so an unknown name raises before anything is read or written, and a null object raises as an
// unknown property.
Int64 GetOrdProp(const TObject* obj, const String& name) {
  return GetOrdProp(obj, FindPropInfo(obj, name));
}
void SetOrdProp(TObject* obj, const String& name, Int64 value) {
  SetOrdProp(obj, FindPropInfo(obj, name), value);
}
Extended GetFloatProp(const TObject* obj, const String& name) {
  return GetFloatProp(obj, FindPropInfo(obj, name));
}
void SetFloatProp(TObject* obj, const String& name, Extended value) {
  SetFloatProp(obj, FindPropInfo(obj, name), value);
}
String GetStrProp(const TObject* obj, const String& name) {
  return GetStrProp(obj, FindPropInfo(obj, name));
}
void SetStrProp(TObject* obj, const String& name, const String& value) {
  SetStrProp(obj, FindPropInfo(obj, name), value);
}
TObject* GetObjectProp(const TObject* obj, const String& name) {
  return GetObjectProp(obj, FindPropInfo(obj, name));
}
void SetObjectProp(TObject* obj, const String& name, TObject* value) {
  SetObjectProp(obj, FindPropInfo(obj, name), value);
}
TMethod GetMethodProp(const TObject* obj, const String& name) {
  return GetMethodProp(obj, FindPropInfo(obj, name));
}
void SetMethodProp(TObject* obj, const String& name, const TMethod& value) {
  SetMethodProp(obj, FindPropInfo(obj, name), value);
}
String GetEnumProp(const TObject* obj, const String& name) {
  return GetEnumProp(obj, FindPropInfo(obj, name));
}
void SetEnumProp(TObject* obj, const String& name, const String& value) {
  SetEnumProp(obj, FindPropInfo(obj, name), value);
}
String GetSetProp(const TObject* obj, const String& name, bool brackets) {
  return GetSetProp(obj, FindPropInfo(obj, name), brackets);
}
void SetSetProp(TObject* obj, const String& name, const String& value) {
  SetSetProp(obj, FindPropInfo(obj, name), value);
}

// ---------------------------------------------------------- as text ---

namespace {

// Floats are read with either decimal separator, as texts written on
// machines with another locale must read back.
Extended ParseFloat(const String& text) {
  Extended v = 0;
  if (TryStrToFloat(text, v)) return v;
  // Works on a copy, so the program's settings stay as they are. With a comma as the current
  // separator this attempt takes a point, and with another separator a comma. The thousand
  // separator is cleared because it might be the very character that now separates the decimals.
  TFormatSettings other = FormatSettings();
  other.DecimalSeparator =
      other.DecimalSeparator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
  other.ThousandSeparator = QChar();
  if (TryStrToFloat(text, v, other)) return v;
  return StrToFloat(text);  // raises the conversion error
}

}  // namespace

String GetPropText(const TObject* obj, const TPropInfo& prop) {
  switch (prop.PropType->Kind) {
    case tkEnumeration:
      return GetEnumProp(obj, prop);
    case tkSet:
      return GetSetProp(obj, prop);
    case tkChar:
    case tkWChar:
      return String(QChar(char16_t(GetOrdProp(obj, prop))));
    case tkInteger:
    case tkInt64:
      return QString::number(GetOrdProp(obj, prop));
    case tkFloat:
      return FloatToStr(GetFloatProp(obj, prop));
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return GetStrProp(obj, prop);
    case tkClass: {
      const TObject* o = GetObjectProp(obj, prop);
      // Only a TPersistent has a name path; a null reference and an object of another class both
      // give an empty text.
      const auto* p = dynamic_cast<const TPersistent*>(o);
      return p ? p->GetNamePath() : String();
    }
    case tkMethod:
      return GetMethodProp(obj, prop).Name;
    default:
      RaiseKind(prop);
  }
}

// Not the full reverse of GetPropText: object and method properties can be written as text there
// but raise here.
void SetPropText(TObject* obj, const TPropInfo& prop, const String& text) {
  switch (prop.PropType->Kind) {
    case tkEnumeration: {
      bool isNumber = false;
      // A number is tried before a name, so "1" sets a Boolean to True; SetOrdProp still checks it
      // against the range. Blanks around the text are ignored.
      const Int64 n = text.trimmed().toLongLong(&isNumber);
      if (isNumber)
        SetOrdProp(obj, prop, n);
      else
        SetEnumProp(obj, prop, text.trimmed());
      return;
    }
    case tkSet:
      SetSetProp(obj, prop, text);
      return;
    case tkChar:
    case tkWChar:
      // The text is not trimmed, so a single blank is stored as a blank.
      SetOrdProp(obj, prop, text.isEmpty() ? 0 : text.at(0).unicode());
      return;
    case tkInteger:
    case tkInt64:
      SetOrdProp(obj, prop, StrToInt64(text));
      return;
    case tkFloat:
      SetFloatProp(obj, prop, ParseFloat(text));
      return;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      SetStrProp(obj, prop, text);
      return;
    default:
      RaiseKind(prop);
  }
}

// ---------------------------------------------------- enums and sets ---

String GetEnumName(const TTypeInfo* type, Int64 value) {
  if (!type) return String();
  if (type->Kind == tkEnumeration) {
    const TTypeInfo* base = type->BaseType ? type->BaseType : type;
    const Int64 i = value - base->MinValue;
    if (value < type->MinValue || value > type->MaxValue || i < 0 ||
        i >= Int64(base->EnumNames.size()))
      return String();
    return base->EnumNames[size_t(i)];
  }
  return QString::number(value);
}

Int64 GetEnumValue(const TTypeInfo* type, const String& name) {
  if (!type || type->Kind != tkEnumeration) return -1;
  const TTypeInfo* base = type->BaseType ? type->BaseType : type;
  // Goes from the highest value down, so when two names differ only in case the higher value is
  // found. Values for which the base has no name are passed over.
  for (Int64 v = type->MaxValue; v >= type->MinValue; --v) {
    const Int64 i = v - base->MinValue;
    if (i < 0 || i >= Int64(base->EnumNames.size())) continue;
    // Case folding keeps every code unit one code unit, so only names of
    // the same length can match; most are skipped without a comparison.
    const String& candidate = base->EnumNames[size_t(i)];
    if (candidate.size() == name.size() && candidate.compare(name, Qt::CaseInsensitive) == 0)
      return v;
  }
  return -1;
}

// Bits are counted from the start of the byte that holds the lowest element. With a lowest element
// of 10, element 12 gets bit 12 - 10 + 2 = 4, its place in the byte that begins at 8. The result
// can lie outside 0 to 63, so the callers test it before they shift.
int SetBitIndex(const TTypeInfo* elementType, Int64 element) {
  const Int64 lo = elementType->MinValue;
  return int(element - lo + (lo % 8));
}

// Elements come out in ascending order: for three elements from 0, the mask 5 gives the first and
// the third. An element whose bit lies outside 0 to 63 is left out. The mask is shifted unsigned,
// so a set top bit does not spread.
String SetToString(const TTypeInfo* setType, Int64 bits, bool brackets) {
  const TTypeInfo* el = setType->BaseType;
  QStringList names;
  for (Int64 v = el->MinValue; v <= el->MaxValue; ++v) {
    const int bit = SetBitIndex(el, v);
    if (bit >= 0 && bit < 64 && (UInt64(bits) >> bit) & 1U) names << GetEnumName(el, v);
  }
  String s = names.join(QStringLiteral(", "));
  return brackets ? QLatin1Char('[') + s + QLatin1Char(']') : s;
}

// The brackets are optional, and a closing one is removed just when there was an opening one. With
// elements counted from 0, naming the second and third gives 2 + 4 = 6. Naming an element twice
// changes nothing, as bits are combined with OR.
Int64 StringToSet(const TTypeInfo* setType, const String& text) {
  const TTypeInfo* el = setType->BaseType;
  String t = text.trimmed();
  if (t.startsWith(QLatin1Char('['))) {
    t.remove(0, 1);
    if (t.endsWith(QLatin1Char(']'))) t.chop(1);
  }
  UInt64 bits = 0;
  for (const String& part : t.split(QLatin1Char(','))) {
    const String name = part.trimmed();
    // Splitting an empty text still gives one empty part; skipping it makes "[]" the empty set.
    if (name.isEmpty()) continue;
    Int64 v = -1;
    if (el->Kind == tkEnumeration) {
      v = GetEnumValue(el, name);
    } else {
      bool ok = false;
      v = name.toLongLong(&ok);
      // An unreadable or out-of-range number becomes -1, the same mark GetEnumValue uses for an
      // unknown name, so one test below serves both kinds.
      if (!ok || v < el->MinValue || v > el->MaxValue) v = -1;
    }
    if (v < 0)
      throw EPropertyConvertError(QStringLiteral("Invalid property element: %1").arg(name));
    const int bit = SetBitIndex(el, v);
    // Shifting a 64-bit value by 64 or more, or by a negative count, is undefined, so such an
    // element is refused before the shift.
    if (bit < 0 || bit >= 64)
      throw EPropertyConvertError(QStringLiteral("Invalid property element: %1").arg(name));
    bits |= UInt64(1) << bit;
  }
  return Int64(bits);
}

}  // namespace rtl
