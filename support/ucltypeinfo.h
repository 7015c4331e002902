// Descriptions of published types: one class per kind of type over the
// run-time type information (platform/rtl/typinfo.h). Each description
// reports its facts, writes a readable report of itself (`WriteTo`) and a
// declaration-like text (`DeclarationTo`) to a text sink, and converts
// property values to and from text.
//
// Descriptions are shared objects: `TypeInfoObjectFor` gives one through its
// `IUcl...` handle (a shared pointer), and it goes with its last handle.
//
// Sets are held as the type information holds them: a 64-bit value in which
// element V is bit V - MinValue + MinValue mod 8 of the element type.
//
// Interface and dynamic-array types are not published by the type
// information, so they get the plain `TUclTypeInfo`. Read, write and stored
// entries are accessor objects, not code addresses or field offsets: their
// "values" are the accessors' addresses (a stored constant gives 0 or 1).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/typinfo.h"

namespace support {

using rtl::Int64;
using rtl::String;

// The text sink of `WriteTo` and `DeclarationTo`.
class IUclInfoWriter {
 public:
  virtual ~IUclInfoWriter() = default;
  // Appends to the current line.
  virtual void WriteText(const String& S) = 0;
  // Appends and ends the line.
  virtual void WriteLine(const String& S) = 0;
  // Change the indentation of the following lines.
  virtual void IncreaseIndent() = 0;
  virtual void DecreaseIndent() = 0;
};

class TUclTypeInfo;
class TUclOrdinalTypeInfo;
class TUclOrdinalRangeTypeInfo;
class TUclEnumerationTypeInfo;
class TUclSetTypeInfo;
class TUclFloatTypeInfo;
class TUclStringTypeInfo;
class TUclClassTypeInfo;
class TUclEventTypeInfo;
class TUclInt64TypeInfo;
class TUclPropInfo;
class TUclEventParamInfo;

using IUclTypeInfo = std::shared_ptr<TUclTypeInfo>;
using IUclOrdinalTypeInfo = std::shared_ptr<TUclOrdinalTypeInfo>;
using IUclOrdinalRangeTypeInfo = std::shared_ptr<TUclOrdinalRangeTypeInfo>;
using IUclEnumerationTypeInfo = std::shared_ptr<TUclEnumerationTypeInfo>;
using IUclSetTypeInfo = std::shared_ptr<TUclSetTypeInfo>;
using IUclFloatTypeInfo = std::shared_ptr<TUclFloatTypeInfo>;
using IUclStringTypeInfo = std::shared_ptr<TUclStringTypeInfo>;
using IUclClassTypeInfo = std::shared_ptr<TUclClassTypeInfo>;
using IUclEventTypeInfo = std::shared_ptr<TUclEventTypeInfo>;
using IUclInt64TypeInfo = std::shared_ptr<TUclInt64TypeInfo>;
using IUclPropInfo = std::shared_ptr<TUclPropInfo>;
using IUclEventParamInfo = std::shared_ptr<TUclEventParamInfo>;

// The description of `TypeInfo` (nullptr for none), of the class matching its kind.
IUclTypeInfo TypeInfoObjectFor(const rtl::TTypeInfo* TypeInfo);

// Any type. Value conversion is offered by the ordinal, float, string,
// Int64 and class descriptions; the others raise EUclRTTIError.
class TUclTypeInfo : public std::enable_shared_from_this<TUclTypeInfo> {
 public:
  explicit TUclTypeInfo(const rtl::TTypeInfo* ATypeInfo);
  TUclTypeInfo(const TUclTypeInfo&) = delete;
  TUclTypeInfo& operator=(const TUclTypeInfo&) = delete;
  virtual ~TUclTypeInfo();

  const String& Name() const { return FTypeInfo->Name; }
  // The type information holds its type data in the same record.
  const rtl::TTypeInfo* TypeData() const { return FTypeData; }
  const rtl::TTypeInfo* TypeInfo() const { return FTypeInfo; }
  rtl::TTypeKind TypeKind() const { return FTypeInfo->Kind; }
  // Names beginning with "." are anonymous.
  bool IsAnonymous() const;

  virtual void WriteTo(IUclInfoWriter& Dest) const;
  virtual void DeclarationTo(IUclInfoWriter& Dest) const;

  // Whether the value conversions below are offered.
  virtual bool HasStringValue() const { return false; }
  // The property `PropName` of `AnObj` as text, and back.
  virtual String SaveValueToString(const rtl::TObject* AnObj, const String& PropName) const;
  virtual void LoadValueFromString(rtl::TObject* AnObj, const String& PropName,
                                   const String& Value) const;

 protected:
  const rtl::TTypeInfo* FTypeInfo;
  const rtl::TTypeInfo* FTypeData;
};

class TUclOrdinalTypeInfo : public TUclTypeInfo {
 public:
  using TUclTypeInfo::TUclTypeInfo;
  rtl::TOrdType OrdinalType() const { return FTypeData->OrdType; }
  void WriteTo(IUclInfoWriter& Dest) const override;
};

// Integers and characters (and the base of enumerations).
class TUclOrdinalRangeTypeInfo : public TUclOrdinalTypeInfo {
 public:
  using TUclOrdinalTypeInfo::TUclOrdinalTypeInfo;
  Int64 MinValue() const { return FTypeData->MinValue; }
  Int64 MaxValue() const { return FTypeData->MaxValue; }
  void WriteTo(IUclInfoWriter& Dest) const override;
  void DeclarationTo(IUclInfoWriter& Dest) const override;
  // The decimal ordinal value.
  bool HasStringValue() const override { return true; }
  String SaveValueToString(const rtl::TObject* AnObj, const String& PropName) const override;
  void LoadValueFromString(rtl::TObject* AnObj, const String& PropName,
                           const String& Value) const override;
};

class TUclEnumerationTypeInfo : public TUclOrdinalRangeTypeInfo {
 public:
  using TUclOrdinalRangeTypeInfo::TUclOrdinalRangeTypeInfo;
  // The base enumeration; this description when the type is its own base.
  IUclEnumerationTypeInfo BaseType() const;
  // The I-th name of the base type's names; empty outside them.
  String Names(Int64 I) const;
  const String& UnitName() const { return FTypeData->UnitName; }
  // The value named `Name` (ignoring case), -1 when none.
  Int64 IndexOfName(const String& Name) const;
  void WriteTo(IUclInfoWriter& Dest) const override;
  void DeclarationTo(IUclInfoWriter& Dest) const override;
  // The value's name.
  String SaveValueToString(const rtl::TObject* AnObj, const String& PropName) const override;
  void LoadValueFromString(rtl::TObject* AnObj, const String& PropName,
                           const String& Value) const override;
};

class TUclSetTypeInfo : public TUclOrdinalTypeInfo {
 public:
  using TUclOrdinalTypeInfo::TUclOrdinalTypeInfo;
  // The element type.
  IUclOrdinalTypeInfo BaseType() const;
  // Adds the elements of `Value` to `Strings` in order: names for
  // enumerations, else numbers; with `WantRanges` a run of two or more
  // elements is one entry "first .. last".
  void GetAsList(Int64 Value, bool WantRanges, rtl::TStrings& Strings) const;
  // Sets `Value` to the elements listed (single ones or "low..high" ranges;
  // blank entries are skipped). Raises EUclRTTIError "Unknown identifier
  // '%s'." for an unknown name and for an element outside the type; a bad
  // number raises the conversion error.
  void SetAsList(Int64& Value, const rtl::TStrings& Strings) const;
  void WriteTo(IUclInfoWriter& Dest) const override;
  void DeclarationTo(IUclInfoWriter& Dest) const override;
  // The set text without brackets.
  bool HasStringValue() const override { return true; }
  String SaveValueToString(const rtl::TObject* AnObj, const String& PropName) const override;
  void LoadValueFromString(rtl::TObject* AnObj, const String& PropName,
                           const String& Value) const override;
};

class TUclFloatTypeInfo : public TUclTypeInfo {
 public:
  using TUclTypeInfo::TUclTypeInfo;
  rtl::TFloatType FloatType() const { return FTypeData->FloatType; }
  void WriteTo(IUclInfoWriter& Dest) const override;
  void DeclarationTo(IUclInfoWriter& Dest) const override;
  // The float text in the process format settings.
  bool HasStringValue() const override { return true; }
  String SaveValueToString(const rtl::TObject* AnObj, const String& PropName) const override;
  void LoadValueFromString(rtl::TObject* AnObj, const String& PropName,
                           const String& Value) const override;
};

class TUclStringTypeInfo : public TUclTypeInfo {
 public:
  using TUclTypeInfo::TUclTypeInfo;
  // The short string's maximum length; 0 for other string kinds.
  int MaxLength() const;
  void WriteTo(IUclInfoWriter& Dest) const override;
  void DeclarationTo(IUclInfoWriter& Dest) const override;
  bool HasStringValue() const override { return true; }
  String SaveValueToString(const rtl::TObject* AnObj, const String& PropName) const override;
  void LoadValueFromString(rtl::TObject* AnObj, const String& PropName,
                           const String& Value) const override;
};

class TUclClassTypeInfo : public TUclTypeInfo {
 public:
  using TUclTypeInfo::TUclTypeInfo;
  const rtl::TClassInfo* ClassRef() const { return FTypeData->ClassType; }
  // The parent class's description; nullptr at the root.
  IUclClassTypeInfo Parent() const;
  // All published properties, inherited ones included.
  int TotalPropertyCount() const;
  // Those this class declares.
  int PropertyCount() const;
  // Indexes below PropertyCount are this class's own; higher ones continue
  // into the parent's list. nullptr past the end.
  IUclPropInfo Properties(int PropIdx) const;
  // The property of that name (ignoring case); nullptr when none.
  IUclPropInfo PropNames(const String& Name) const;
  const String& UnitName() const { return ClassRef()->UnitName(); }
  void WriteTo(IUclInfoWriter& Dest) const override;
  void DeclarationTo(IUclInfoWriter& Dest) const override;
  // `PropName` is a dotted path: its first part names an object property of
  // `AnObj`, the rest is converted on that object. Anything else raises
  // "The property %s of type %s has no string value".
  bool HasStringValue() const override { return true; }
  String SaveValueToString(const rtl::TObject* AnObj, const String& PropName) const override;
  void LoadValueFromString(rtl::TObject* AnObj, const String& PropName,
                           const String& Value) const override;
};

class TUclEventTypeInfo : public TUclTypeInfo {
 public:
  using TUclTypeInfo::TUclTypeInfo;
  rtl::TMethodKind MethodKind() const { return FTypeData->MethodKind; }
  int ParameterCount() const { return int(FTypeData->Params.size()); }
  // nullptr outside 0..ParameterCount-1.
  IUclEventParamInfo Parameters(int ParamIdx) const;
  // The result type of a function; empty for procedures.
  const String& ResultTypeName() const { return FTypeData->ResultType; }
  void WriteTo(IUclInfoWriter& Dest) const override;
  void DeclarationTo(IUclInfoWriter& Dest) const override;
};

class TUclInt64TypeInfo : public TUclTypeInfo {
 public:
  using TUclTypeInfo::TUclTypeInfo;
  Int64 MinValue() const { return FTypeData->MinValue; }
  Int64 MaxValue() const { return FTypeData->MaxValue; }
  void WriteTo(IUclInfoWriter& Dest) const override;
  void DeclarationTo(IUclInfoWriter& Dest) const override;
  bool HasStringValue() const override { return true; }
  String SaveValueToString(const rtl::TObject* AnObj, const String& PropName) const override;
  void LoadValueFromString(rtl::TObject* AnObj, const String& PropName,
                           const String& Value) const override;
};

// One published property.
class TUclPropInfo {
 public:
  explicit TUclPropInfo(const rtl::TPropInfo* APropInfo) : FPropInfo(APropInfo) {}

  const rtl::TPropInfo* PropInfo() const { return FPropInfo; }
  IUclTypeInfo PropType() const { return TypeInfoObjectFor(FPropInfo->PropType); }
  Int64 Index() const { return FPropInfo->Index; }
  Int64 Default() const { return FPropInfo->Default; }
  int NameIndex() const { return FPropInfo->NameIndex; }
  const String& Name() const { return FPropInfo->Name; }
  rtl::TPropSpecKind ReaderType() const { return FPropInfo->ReaderKind; }
  rtl::TPropSpecKind WriterType() const { return FPropInfo->WriterKind; }
  rtl::TPropSpecKind StoredType() const { return FPropInfo->StoredKind; }
  // The accessor's address; 0 without one.
  std::uintptr_t ReaderValue() const;
  std::uintptr_t WriterValue() const;
  // 0 or 1 for a constant, else the stored test's address.
  std::uintptr_t StoredValue() const;
  bool IsStored(const rtl::TObject* AInstance) const;
  bool HasDefault() const { return FPropInfo->HasDefault(); }
  bool HasIndex() const { return FPropInfo->HasIndex(); }

  // The conversions of the property's type; raise "The property %s of type
  // %s has no string value" when it offers none.
  String SaveValueToString(const rtl::TObject* AnObj) const;
  void LoadValueFromString(rtl::TObject* AnObj, const String& Value) const;

 private:
  const rtl::TPropInfo* FPropInfo;
};

// One parameter of an event type.
class TUclEventParamInfo {
 public:
  explicit TUclEventParamInfo(const rtl::TParamInfo* AParam) : FParam(AParam) {}
  rtl::TSet<rtl::TParamFlag> Flags() const { return FParam->Flags; }
  const String& Name() const { return FParam->Name; }
  const String& TypeName() const { return FParam->TypeName; }
  // Length of the name + length of the type name + 3.
  int RecSize() const { return int(FParam->Name.size() + FParam->TypeName.size() + 3); }
  const rtl::TParamInfo* Param() const { return FParam; }

 private:
  const rtl::TParamInfo* FParam;
};

// The name of `Value` of the ordinal type `EnumType` when it lies within
// the type's bounds, else "Value ordinal=<n> out of range <low>..<high>.".
String OrdinalValueName(const rtl::TTypeInfo* EnumType, Int64 Value);
// The elements of the set `Value` joined by ", ", in "[" "]" with `Brackets`.
String SetToText(const rtl::TTypeInfo* TypeInfo, Int64 Value, bool Brackets = false,
                 bool WantRanges = false);
// Reads a text of `SetToText` (with or without brackets, ranges allowed)
// into `Value`.
void TextToSet(const rtl::TTypeInfo* TypeInfo, Int64& Value, const String& Text);

}  // namespace support
