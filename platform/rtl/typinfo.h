// Run-time type information of published properties and classes.
//
// A class publishes properties through its DescribeClass function (see
// published.h). Each property has a name, a type (kind, name, bounds, enumeration
// names), read and write access, an optional index, an optional ordinal default
// and a stored rule. Property lists run in declaration order with inherited
// properties first; a descendant that publishes a property again replaces the
// ancestor's entry in place.
#pragma once

#include <functional>
#include <memory>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/namehash.h"

namespace rtl {

class Variant;

enum TTypeKind {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray,
  tkUString,
  tkClassRef,
  tkPointer,
  tkProcedure
};
enum TOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };
enum TMethodKind { mkProcedure, mkFunction };
enum TParamFlag { pfVar, pfConst, pfArray, pfAddress, pfReference, pfOut };

struct TParamInfo {
  TSet<TParamFlag> Flags;
  String Name;
  String TypeName;
};

class TTypeInfo {
 public:
  TTypeKind Kind = tkUnknown;
  String Name;
  String UnitName;
  // Ordinal kinds (integer, char, enumeration, set element) and Int64.
  TOrdType OrdType = otSLong;
  Int64 MinValue = 0;
  Int64 MaxValue = 0;
  // Enumerations: the names of MinValue..MaxValue.
  std::vector<String> EnumNames;
  // Enumerations: the base enumeration (itself when none); sets: the element type.
  const TTypeInfo* BaseType = nullptr;
  TFloatType FloatType = ftDouble;
  int MaxLength = 0;                      // short strings only
  const TClassInfo* ClassType = nullptr;  // tkClass
  // tkMethod
  TMethodKind MethodKind = mkProcedure;
  std::vector<TParamInfo> Params;
  String ResultType;
  // A named alias (TCaption, TColor): the type it renames; every other field
  // is copied from that type, so the alias reads and writes the same way.
  const TTypeInfo* AliasOf = nullptr;
};

// The type information of the built-in types.
const TTypeInfo* TypeInfoInteger();
const TTypeInfo* TypeInfoCardinal();
const TTypeInfo* TypeInfoSmallInt();
const TTypeInfo* TypeInfoWord();
const TTypeInfo* TypeInfoByte();
const TTypeInfo* TypeInfoShortInt();
const TTypeInfo* TypeInfoInt64();
const TTypeInfo* TypeInfoUInt64();
const TTypeInfo* TypeInfoBoolean();
const TTypeInfo* TypeInfoWideChar();
const TTypeInfo* TypeInfoSingle();
const TTypeInfo* TypeInfoDouble();
const TTypeInfo* TypeInfoExtended();
const TTypeInfo* TypeInfoDateTime();
const TTypeInfo* TypeInfoString();
const TTypeInfo* TypeInfoAnsiString();
const TTypeInfo* TypeInfoVariant();

// Builds and keeps (for the life of the program) the type information of an
// enumeration whose members are `names` in order, numbered from 0.
const TTypeInfo* MakeEnumTypeInfo(const char* name, std::initializer_list<const char*> names);
// A set over `elementType` (an enumeration or a small integer range).
const TTypeInfo* MakeSetTypeInfo(const String& name, const TTypeInfo* elementType);
// A type of its own name over `base` ("TCaption" over string, "TColor" over
// Integer): same kind, bounds and names, so values behave as the base's, while
// property editors and scripts tell it apart by name. The unit name defaults
// to the base's.
const TTypeInfo* MakeAliasTypeInfo(const String& name, const TTypeInfo* base,
                                   const String& unitName = String());
// A class-reference type ("TComponentClass") whose values are `cls` or its
// descendants.
const TTypeInfo* MakeClassRefTypeInfo(const String& name, const TClassInfo* cls);
// An event (method pointer) type with its parameters.
const TTypeInfo* MakeMethodTypeInfo(const String& name, std::vector<TParamInfo> params,
                                    const String& resultType = String());

// A method pointer as seen through the type information: the object whose
// published method is bound and that method's name. Data == nullptr means none.
struct TMethod {
  TObject* Data = nullptr;
  String Name;
  bool Assigned() const { return Data != nullptr && !Name.isEmpty(); }
  bool operator==(const TMethod&) const = default;
};

// How a read, write or stored entry is provided.
enum TPropSpecKind { pskNone, pskStaticMethod, pskVirtualMethod, pskField, pskConstant };

// Value meaning "no index" and "no default", as in the stored records.
constexpr Int64 NoIndex = Int64(0x80000000);
constexpr Int64 NoDefault = Int64(0x80000000);

// A property's accessors of one kind family: the getter and, for a
// writable property, the setter.
template <class V, class Arg = V>
struct TPropAccessors {
  std::function<V(const TObject*)> Get;
  std::function<void(TObject*, Arg)> Set;
};
// Ordinal: integer, char, wide char, enumeration, set (bits), Int64.
using TOrdAccessors = TPropAccessors<Int64>;
using TFloatAccessors = TPropAccessors<Extended>;
using TStrAccessors = TPropAccessors<String, const String&>;
using TObjAccessors = TPropAccessors<TObject*>;
using TMethodAccessors = TPropAccessors<TMethod, const TMethod&>;
using TVariantAccessors = TPropAccessors<Variant, const Variant&>;

class TPropInfo {
 public:
  String Name;
  const TTypeInfo* PropType = nullptr;
  const TClassInfo* Owner = nullptr;  // the class that publishes it
  Int64 Index = NoIndex;
  Int64 Default = NoDefault;
  int NameIndex = 0;  // position in the class's full property list
  TPropSpecKind ReaderKind = pskNone;
  TPropSpecKind WriterKind = pskNone;
  TPropSpecKind StoredKind = pskConstant;
  bool StoredConstant = true;  // when StoredKind == pskConstant
  // The values a template, a script or the user may set (HasRange): what
  // the program's own code sets is not checked.
  bool HasRange = false;
  Extended RangeMin = 0;
  Extended RangeMax = 0;

  bool HasDefault() const { return Default != NoDefault; }
  bool HasIndex() const { return Index != NoIndex; }
  bool Readable() const { return ReaderKind != pskNone; }
  bool Writable() const { return WriterKind != pskNone; }

  std::function<bool(const TObject*)> StoredFn;  // when StoredKind is a method or field

  // The accessors of family A (TOrdAccessors, TStrAccessors, ...): nullptr
  // unless they are the property's. A property keeps only the accessors of
  // the family of its type (thousands of properties are described).
  template <class A>
  const A* Accessors() const {
    return std::get_if<A>(&FAccessors);
  }
  // The property's accessors, of family A from now on, empty.
  template <class A>
  A& MakeAccessors() {
    return FAccessors.template emplace<A>();
  }

 private:
  std::variant<std::monostate, TOrdAccessors, TFloatAccessors, TStrAccessors, TObjAccessors,
               TMethodAccessors, TVariantAccessors>
      FAccessors;
};

// A published method: a name and an invoker kept type-erased; event
// properties bind to it by name (see TEvent in published.h).
class TMethodEntry {
 public:
  String Name;
  std::shared_ptr<void> Invoker;  // std::function<Sig'> with the object first
  const std::type_info* Signature = nullptr;
  std::shared_ptr<void> MemberPointer;  // the member function pointer itself
  const std::type_info* MemberType = nullptr;
};

using TObjectFactory = std::function<TObject*(TObject* arg)>;

enum TConstructorKind { ckNone, ckDefault, ckComponent, ckCollectionItem };

class TClassInfo {
 public:
  TClassInfo(const String& name, const TClassInfo* parent);
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;

  const String& ClassName() const { return FName; }
  const TClassInfo* ClassParent() const { return FParent; }
  const String& UnitName() const { return FUnitName; }
  bool InheritsFrom(const TClassInfo* ancestor) const;
  const TTypeInfo* TypeInfo() const { return &FTypeInfo; }

  // Published properties: own ones in declaration order, and the full list
  // (inherited first).
  const std::vector<std::unique_ptr<TPropInfo>>& OwnProperties() const { return FOwn; }
  const std::vector<const TPropInfo*>& Properties() const { return FAll; }
  // Case-insensitive lookup; nullptr when absent. Once sealed, the class's
  // index of its own properties answers, then each ancestor's in turn.
  const TPropInfo* FindProperty(QStringView name) const;
  const TPropInfo* FindProperty(const String& name) const {
    return FindProperty(QStringView(name));
  }

  // Published methods of this class and its ancestors, by name ignoring case.
  const TMethodEntry* FindMethod(const String& name) const;
  // The name of this class's own published method whose member pointer has
  // type `memberType` and satisfies `same`; empty when none.
  String MethodNameOf(const std::type_info& memberType,
                      const std::function<bool(const void*)>& same) const;

  TConstructorKind ConstructorKind() const { return FConstructorKind; }
  // Creates an instance: `arg` is the owner (components), the collection
  // (collection items), or ignored. Raises EInvalidOperation for a class
  // without a public constructor of those forms (abstract classes).
  TObject* CreateInstance(TObject* arg = nullptr) const;

  // Used while building; see published.h.
  void SetUnitName(const String& name) { FUnitName = name; }
  TPropInfo& AddProperty(std::unique_ptr<TPropInfo> prop);
  void AddMethod(TMethodEntry entry);
  void SetFactory(TConstructorKind kind, TObjectFactory factory);
  void Seal();

 private:
  String FName;
  const TClassInfo* FParent;
  String FUnitName;
  TTypeInfo FTypeInfo;
  std::vector<std::unique_ptr<TPropInfo>> FOwn;
  std::vector<const TPropInfo*> FAll;
  TNameMap<const TPropInfo*> FPropIndex;   // own ones by case-folded name (Seal)
  TNameMap<const TPropInfo*> FPropByName;  // and by the names they answer to
  std::vector<std::unique_ptr<TMethodEntry>> FMethods;
  TConstructorKind FConstructorKind = ckNone;
  TObjectFactory FFactory;
};

// ---- Access by name (raise EPropertyError when the property is missing) ----

const TPropInfo* GetPropInfo(const TClassInfo* cls, const String& name);
const TPropInfo* GetPropInfo(const TObject* obj, const String& name);
// Like GetPropInfo, but raises EPropertyError "Unknown property: '%s'" when absent.
const TPropInfo& FindPropInfo(const TObject* obj, const String& name);
bool IsPublishedProp(const TObject* obj, const String& name);
TTypeKind PropType(const TObject* obj, const String& name);
bool PropIsType(const TObject* obj, const String& name, TTypeKind kind);
std::vector<const TPropInfo*> GetPropList(const TClassInfo* cls);
// Properties whose kind is in `kinds`, in list order.
std::vector<const TPropInfo*> GetPropList(const TClassInfo* cls, TSet<TTypeKind> kinds);

// The stored rule of a property for this instance.
bool IsStoredProp(const TObject* obj, const TPropInfo& prop);
// True when the property holds its declared default (ordinal kinds with a
// default), an empty text (strings), or nil (objects and methods).
bool IsDefaultPropValue(const TObject* obj, const TPropInfo& prop);

// Raises EPropertyRangeError when the property has a range and `value` is
// outside it (or is not a number). Readers of templates and scripts call it
// before they set a value from outside.
void CheckPropertyRange(const TPropInfo& prop, Extended value);
// The same for a value named `name` and the range `min` to `max`.
void CheckValueRange(const String& name, Extended value, Extended min, Extended max);

Int64 GetOrdProp(const TObject* obj, const TPropInfo& prop);
void SetOrdProp(TObject* obj, const TPropInfo& prop, Int64 value);
Extended GetFloatProp(const TObject* obj, const TPropInfo& prop);
void SetFloatProp(TObject* obj, const TPropInfo& prop, Extended value);
String GetStrProp(const TObject* obj, const TPropInfo& prop);
void SetStrProp(TObject* obj, const TPropInfo& prop, const String& value);
TObject* GetObjectProp(const TObject* obj, const TPropInfo& prop);
void SetObjectProp(TObject* obj, const TPropInfo& prop, TObject* value);
TMethod GetMethodProp(const TObject* obj, const TPropInfo& prop);
void SetMethodProp(TObject* obj, const TPropInfo& prop, const TMethod& value);
Variant GetVariantProp(const TObject* obj, const TPropInfo& prop);
void SetVariantProp(TObject* obj, const TPropInfo& prop, const Variant& value);
String GetEnumProp(const TObject* obj, const TPropInfo& prop);
void SetEnumProp(TObject* obj, const TPropInfo& prop, const String& value);
String GetSetProp(const TObject* obj, const TPropInfo& prop, bool brackets = false);
void SetSetProp(TObject* obj, const TPropInfo& prop, const String& value);

Int64 GetOrdProp(const TObject* obj, const String& name);
void SetOrdProp(TObject* obj, const String& name, Int64 value);
Extended GetFloatProp(const TObject* obj, const String& name);
void SetFloatProp(TObject* obj, const String& name, Extended value);
String GetStrProp(const TObject* obj, const String& name);
void SetStrProp(TObject* obj, const String& name, const String& value);
TObject* GetObjectProp(const TObject* obj, const String& name);
void SetObjectProp(TObject* obj, const String& name, TObject* value);
TMethod GetMethodProp(const TObject* obj, const String& name);
void SetMethodProp(TObject* obj, const String& name, const TMethod& value);
String GetEnumProp(const TObject* obj, const String& name);
void SetEnumProp(TObject* obj, const String& name, const String& value);
String GetSetProp(const TObject* obj, const String& name, bool brackets = false);
void SetSetProp(TObject* obj, const String& name, const String& value);

// Any property as a Variant: ordinals as integers, Booleans as Booleans,
// enumerations and sets as their text, floats as doubles (TDateTime as a
// date), strings as strings, objects as object references. Setting converts
// the Variant by the property's kind; a method property raises EPropertyError.
Variant GetPropValue(const TObject* obj, const String& name);
void SetPropValue(TObject* obj, const String& name, const Variant& value);
Variant GetPropValue(const TObject* obj, const TPropInfo& prop);
void SetPropValue(TObject* obj, const TPropInfo& prop, const Variant& value);

// Any property as text: ordinals as numbers, enumerations by name, sets as
// "a, b" element names, floats with the process format settings, objects as
// their name path (or empty), methods by method name.
String GetPropText(const TObject* obj, const TPropInfo& prop);
void SetPropText(TObject* obj, const TPropInfo& prop, const String& text);

// ---- Enumerations and sets ----

// The name of an enumeration value; empty when out of range.
String GetEnumName(const TTypeInfo* type, Int64 value);
// The value of a name (ignoring case); -1 when absent.
Int64 GetEnumValue(const TTypeInfo* type, const String& name);
// Set bits (element V at bit V - MinValue + MinValue mod 8) to "a, b" text.
String SetToString(const TTypeInfo* setType, Int64 bits, bool brackets = false);
// Parses "[a, b]" or "a,b"; raises EPropertyConvertError for an unknown name.
Int64 StringToSet(const TTypeInfo* setType, const String& text);
int SetBitIndex(const TTypeInfo* elementType, Int64 element);

}  // namespace rtl

// Declares, in a header and in the enumeration's namespace, the type
// information of an enumeration numbered from 0 (RTL_DEFINE_ENUM in
// published.h defines it in a source file).
#define RTL_ENUM(E) const ::rtl::TTypeInfo* RtlTypeInfo(E*)
// Declares, in the namespace of the set's element enumeration and after
// `using TFontStyles = rtl::TSet<TFontStyle>;`, the type information of a
// set under its own name, so properties of that set type carry
// "TFontStyles" rather than "set of TFontStyle" (RTL_DEFINE_SET defines it).
#define RTL_SET(S) const ::rtl::TTypeInfo* RtlTypeInfo(S*)
