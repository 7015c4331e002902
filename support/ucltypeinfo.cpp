/*
 * Turns run-time type descriptions into readable reports and Pascal-like declarations, and moves
 * property values between objects and text. `TypeInfoObjectFor` picks a wrapper by the kind of the
 * type; the wrapper then writes to an `IUclInfoWriter` or reads and sets a property by name. Class
 * wrappers hand out property wrappers, and a property wrapper in turn looks up the wrapper of its
 * own type and passes loading and saving on to it. Sets share one bit layout for both directions,
 * so the text of a set can be read back. The wrappers keep plain pointers to the type
 * descriptions, which must therefore outlive them. Kinds without a text form end in an
 * `EUclRTTIError`.
 */
#include "support/ucltypeinfo.h"

#include "platform/rtl/convert.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "support/uclerrors.h"
#include "support/uclstrings.h"

namespace support {

using rtl::TTypeInfo;

namespace {

// Texts of the reports.
const char* const RsName = "Name: ";
const char* const RsTypeKind = "Type kind: ";
const char* const RsTypeInfoAt = "Type info: ";
const char* const RsOrdinalType = "Ordinal type: ";
const char* const RsMinValue = "Min value: ";
const char* const RsMaxValue = "Max value: ";
const char* const RsUnitName = "Unit name: ";
const char* const RsNames = "Names: ";
const char* const RsBasedOn = "Based on: ";
const char* const RsFloatType = "Float type: ";
const char* const RsMaxLength = "Max length: ";
const char* const RsClassName = "Class name: ";
const char* const RsParent = "Parent: ";
const char* const RsPropCount = "Property count: ";
const char* const RsMethodKind = "Method kind: ";
const char* const RsParamCount = "Parameter count: ";
const char* const RsType = "Type: ";
const char* const RsFlags = "Flags: ";
const char* const RsReturnType = "Return type: ";
// This word and the next four label the bracketed facts in the class report.
// `TUclClassTypeInfo::DeclarationTo` spells its keywords itself, so a change here leaves
// declarations as they are.
const char* const RsIndex = "index";
const char* const RsDefault = "default";
const char* const RsRead = "read";
const char* const RsWrite = "write";
const char* const RsStored = "stored";
const char* const RsStaticMethod = "static method";
const char* const RsVirtualMethod = "virtual method";
const char* const RsField = "field";

// Decodes byte by byte as Latin-1, so the constants above must not hold UTF-8 sequences.
String S(const char* text) { return QString::fromLatin1(text); }

// The names of the type information's own enumerations.
const TTypeInfo* TypeKindInfo() {
  // Built once, on first use, and kept for the life of the program. Names are looked up by number,
  // so their order must follow the values of the kind enumeration; the other tables below depend
  // on their order in the same way.
  static const TTypeInfo* t = rtl::MakeEnumTypeInfo(
      "TTypeKind",
      {"tkUnknown", "tkInteger",  "tkChar",    "tkEnumeration", "tkFloat",   "tkString",
       "tkSet",     "tkClass",    "tkMethod",  "tkWChar",       "tkLString", "tkWString",
       "tkVariant", "tkArray",    "tkRecord",  "tkInterface",   "tkInt64",   "tkDynArray",
       "tkUString", "tkClassRef", "tkPointer", "tkProcedure"});
  return t;
}
const TTypeInfo* OrdTypeInfo() {
  static const TTypeInfo* t = rtl::MakeEnumTypeInfo(
      "TOrdType", {"otSByte", "otUByte", "otSWord", "otUWord", "otSLong", "otULong"});
  return t;
}
const TTypeInfo* FloatTypeInfo() {
  static const TTypeInfo* t = rtl::MakeEnumTypeInfo(
      "TFloatType", {"ftSingle", "ftDouble", "ftExtended", "ftComp", "ftCurr"});
  return t;
}
const TTypeInfo* MethodKindInfo() {
  static const TTypeInfo* t = rtl::MakeEnumTypeInfo("TMethodKind", {"mkProcedure", "mkFunction"});
  return t;
}
const TTypeInfo* ParamFlagsInfo() {
  // A set description over an enumeration, the form `RequireSet` demands. It lets `SetToText`
  // spell out a parameter's flag bits: the value 10 has bits 1 and 3 set and names pfConst and
  // pfAddress.
  static const TTypeInfo* t = rtl::MakeSetTypeInfo(
      QStringLiteral("TParamFlags"),
      rtl::MakeEnumTypeInfo("TParamFlag",
                            {"pfVar", "pfConst", "pfArray", "pfAddress", "pfReference", "pfOut"}));
  return t;
}

// Zero-filled upper-case hexadecimal, two digits for each byte of a pointer. Where pointers have 8
// bytes, 0x1A becomes 000000000000001A. There is no prefix; the callers that want a "$" put it in
// their own pattern.
String PtrText(std::uintptr_t p) {
  return QStringLiteral("%1")
      .arg(quint64(p), int(sizeof(void*) * 2), 16, QLatin1Char('0'))
      .toUpper();
}
String PtrText(const void* p) { return PtrText(reinterpret_cast<std::uintptr_t>(p)); }

String BoolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Indents the following lines for its lifetime.
class TIndent {
 public:
  // Raising the level here and lowering it in the destructor keeps the two calls paired even when
  // a write throws. The writer is held by reference and must outlive this object.
  explicit TIndent(IUclInfoWriter& dest) : FDest(dest) { FDest.IncreaseIndent(); }
  ~TIndent() { FDest.DecreaseIndent(); }
  // A copy would lower the indentation a second time.
  TIndent(const TIndent&) = delete;
  TIndent& operator=(const TIndent&) = delete;

 private:
  IUclInfoWriter& FDest;
};

// Marked as not returning so that functions with a result, such as `SaveValueToString`, can end in
// this call without a return statement. Both names are filled in by one `arg` call, so a "%1"
// inside a name is not replaced again.
[[noreturn]] void RaiseNoStringValue(const String& propName, const String& typeName) {
  throw EUclRTTIError(
      QStringLiteral("The property %1 of type %2 has no string value").arg(propName, typeName));
}

[[noreturn]] void RaiseUnknownIdentifier(const String& name) {
  throw EUclRTTIError(QStringLiteral("Unknown identifier '%1'.").arg(name));
}

// "Name = " for a named type, nothing for an anonymous one.
String Head(const TUclTypeInfo& t) {
  // The head ends right before the type text, so callers can append the declaration body directly
  // in both cases.
  return t.IsAnonymous() ? String() : t.Name() + QStringLiteral(" = ");
}

String OrdTypeName(rtl::TOrdType t) { return rtl::GetEnumName(OrdTypeInfo(), t); }

String SpecKindName(rtl::TPropSpecKind k) {
  switch (k) {
    case rtl::pskStaticMethod:
      return S(RsStaticMethod);
    case rtl::pskVirtualMethod:
      return S(RsVirtualMethod);
    case rtl::pskField:
      return S(RsField);
    default:
      // Other kinds have no wording. Callers test `IsAccessKind` first and so do not print an
      // empty name.
      return String();
  }
}

// True for the kinds that come with an address worth printing. A constant is left out here; the
// stored facts handle it on a separate branch.
bool IsAccessKind(rtl::TPropSpecKind k) {
  return k == rtl::pskStaticMethod || k == rtl::pskVirtualMethod || k == rtl::pskField;
}

// The element bits of a set type: B = MinValue mod 8, N elements.
struct TSetLayout {
  Int64 Min;
  Int64 Max;
  Int64 B;
  // The first element sits at bit B, not at bit 0. For a base range 10..20, B is 10 mod 8 = 2, so
  // element 10 is bit 2 and element 13 is bit 13 - 10 + 2 = 5.
  Int64 BitOf(Int64 element) const { return element - Min + B; }
};

TSetLayout LayoutOf(const TTypeInfo* setType) {
  // The range comes from the element type. The fallback to the type itself is not reached from the
  // set methods below, since `RequireSet` has already turned away sets without a base type.
  const TTypeInfo* el = setType->BaseType ? setType->BaseType : setType;
  return TSetLayout{el->MinValue, el->MaxValue, el->MinValue % 8};
}

// Hands the same pointer back so that the check can stand inside an expression, ahead of any use
// of the type. Null, another kind and a set without a base type all raise.
const TTypeInfo* RequireSet(const TTypeInfo* t) {
  if (!t || t->Kind != rtl::tkSet || !t->BaseType)
    throw EUclRTTIError(
        QStringLiteral("Type %1 is not a set").arg(t ? t->Name : QStringLiteral("nil")));
  return t;
}

}  // namespace

// ------------------------------------------------------------- factory ---

IUclTypeInfo TypeInfoObjectFor(const TTypeInfo* TypeInfo) {
  // Null in, null out: callers use this for types that have no base or property type and test the
  // result.
  if (!TypeInfo) return nullptr;
  // Each call makes a new wrapper, so two wrappers of one type are different objects; compare the
  // type descriptions instead. The casts in `Parent` and in the `BaseType` methods depend on which
  // class is made for which kind, so keep them in step with this switch.
  switch (TypeInfo->Kind) {
    case rtl::tkInteger:
    case rtl::tkChar:
    case rtl::tkWChar:
      return std::make_shared<TUclOrdinalRangeTypeInfo>(TypeInfo);
    case rtl::tkEnumeration:
      return std::make_shared<TUclEnumerationTypeInfo>(TypeInfo);
    case rtl::tkSet:
      return std::make_shared<TUclSetTypeInfo>(TypeInfo);
    case rtl::tkFloat:
      return std::make_shared<TUclFloatTypeInfo>(TypeInfo);
    case rtl::tkString:
    case rtl::tkLString:
    case rtl::tkWString:
    case rtl::tkUString:
      return std::make_shared<TUclStringTypeInfo>(TypeInfo);
    case rtl::tkClass:
      return std::make_shared<TUclClassTypeInfo>(TypeInfo);
    case rtl::tkMethod:
      return std::make_shared<TUclEventTypeInfo>(TypeInfo);
    case rtl::tkInt64:
      return std::make_shared<TUclInt64TypeInfo>(TypeInfo);
    default:
      // Kinds without a class of their own still get a report, but their declaration is a "not
      // supported" remark and loading or saving a value raises.
      return std::make_shared<TUclTypeInfo>(TypeInfo);
  }
}

// ------------------------------------------------------------ any type ---

TUclTypeInfo::TUclTypeInfo(const TTypeInfo* ATypeInfo)
    : FTypeInfo(ATypeInfo), FTypeData(ATypeInfo) {}

TUclTypeInfo::~TUclTypeInfo() = default;

// Anonymity is read off the name alone: a leading dot marks it. Declarations use this to drop the
// "Name = " part, and sets use it to decide whether to spell out their base type.
bool TUclTypeInfo::IsAnonymous() const { return Name().startsWith(QLatin1Char('.')); }

void TUclTypeInfo::WriteTo(IUclInfoWriter& Dest) const {
  Dest.WriteLine(S(RsName) + Name());
  // Goes through `OrdinalValueName` so that a kind outside the table still yields a readable line.
  Dest.WriteLine(S(RsTypeKind) + OrdinalValueName(TypeKindInfo(), TypeKind()));
  Dest.WriteLine(S(RsTypeInfoAt) + PtrText(FTypeInfo));
}

// Fallback for kinds that do not override it. The text is a comment in the declaration's language,
// and `WriteText` leaves the line open.
void TUclTypeInfo::DeclarationTo(IUclInfoWriter& Dest) const {
  Dest.WriteText(QStringLiteral("// Declaration for '%1' not supported.").arg(Name()));
}

// Default for types without a text form; derived classes override this and `LoadValueFromString`
// as a pair.
String TUclTypeInfo::SaveValueToString(const rtl::TObject*, const String& PropName) const {
  RaiseNoStringValue(PropName, Name());
}

void TUclTypeInfo::LoadValueFromString(rtl::TObject*, const String& PropName, const String&) const {
  RaiseNoStringValue(PropName, Name());
}

// ------------------------------------------------------------- ordinals ---

void TUclOrdinalTypeInfo::WriteTo(IUclInfoWriter& Dest) const {
  TUclTypeInfo::WriteTo(Dest);
  Dest.WriteLine(S(RsOrdinalType) + OrdTypeName(OrdinalType()));
}

void TUclOrdinalRangeTypeInfo::WriteTo(IUclInfoWriter& Dest) const {
  TUclOrdinalTypeInfo::WriteTo(Dest);
  Dest.WriteLine(S(RsMinValue) + rtl::IntToStr(MinValue()));
  Dest.WriteLine(S(RsMaxValue) + rtl::IntToStr(MaxValue()));
}

void TUclOrdinalRangeTypeInfo::DeclarationTo(IUclInfoWriter& Dest) const {
  const bool isChar = TypeKind() == rtl::tkChar || TypeKind() == rtl::tkWChar;
  // Characters from 32 to 126 are quoted, other codes are written as "#n", and plain integers stay
  // numbers. A character range 0..65 thus reads #0..'A'.
  auto bound = [isChar](Int64 v) {
    if (!isChar) return rtl::IntToStr(v);
    if (v >= 32 && v <= 126) return QStringLiteral("'%1'").arg(QChar(char16_t(v)));
    return QStringLiteral("#%1").arg(v);
  };
  Dest.WriteLine(Name() + QStringLiteral(" = ") + bound(MinValue()) + QStringLiteral("..") +
                 bound(MaxValue()) + QStringLiteral("; // ") + OrdTypeName(OrdinalType()));
}

String TUclOrdinalRangeTypeInfo::SaveValueToString(const rtl::TObject* AnObj,
                                                   const String& PropName) const {
  // Character properties come through here too and are saved as their code, so 'A' becomes 65.
  // `LoadValueFromString` expects the same number, not the character.
  return rtl::IntToStr(rtl::GetOrdProp(AnObj, PropName));
}

void TUclOrdinalRangeTypeInfo::LoadValueFromString(rtl::TObject* AnObj, const String& PropName,
                                                   const String& Value) const {
  rtl::SetOrdProp(AnObj, PropName, rtl::StrToInt64(Value));
}

// --------------------------------------------------------- enumerations ---

IUclEnumerationTypeInfo TUclEnumerationTypeInfo::BaseType() const {
  const TTypeInfo* base = FTypeData->BaseType;
  // A type that is its own base, or has none, answers with itself. `shared_from_this` needs the
  // wrapper to be owned by a shared pointer, as those from `TypeInfoObjectFor` are; on a wrapper
  // built on the stack this call throws.
  if (!base || base == FTypeInfo)
    return std::static_pointer_cast<TUclEnumerationTypeInfo>(
        std::const_pointer_cast<TUclTypeInfo>(shared_from_this()));
  // The result is null if the base turns out not to be an enumeration.
  return std::dynamic_pointer_cast<TUclEnumerationTypeInfo>(TypeInfoObjectFor(base));
}

String TUclEnumerationTypeInfo::Names(Int64 I) const {
  // The names belong to the base enumeration, so a subrange looks them up there and counts from
  // the base's minimum. For the subrange 2..3 of (a, b, c, d), value 2 gives index 2 - 0 = 2 and
  // the name c.
  const TTypeInfo* base = FTypeData->BaseType ? FTypeData->BaseType : FTypeData;
  const Int64 i = I - base->MinValue;
  // Values without a name give an empty text instead of an error.
  if (i < 0 || i >= Int64(base->EnumNames.size())) return String();
  return base->EnumNames[std::size_t(i)];
}

Int64 TUclEnumerationTypeInfo::IndexOfName(const String& Name) const {
  // Compares without regard to case and runs from the top down, so the highest value wins if a
  // name occurs twice. Names of the base enumeration outside this type's own range are not found.
  // The result is the ordinal value, not a position in the list.
  for (Int64 v = MaxValue(); v >= MinValue(); --v)
    if (rtl::AnsiSameText(Names(v), Name)) return v;
  // Callers take a negative result as "unknown"; `SetAsList` turns it into an error.
  return -1;
}

void TUclEnumerationTypeInfo::WriteTo(IUclInfoWriter& Dest) const {
  TUclOrdinalRangeTypeInfo::WriteTo(Dest);
  Dest.WriteLine(S(RsUnitName) + UnitName());
  QStringList names;
  for (Int64 v = MinValue(); v <= MaxValue(); ++v) names << Names(v);
  Dest.WriteLine(S(RsNames) + QLatin1Char('(') + names.join(QStringLiteral(", ")) +
                 QLatin1Char(')'));
}

void TUclEnumerationTypeInfo::DeclarationTo(IUclInfoWriter& Dest) const {
  const TTypeInfo* base = FTypeData->BaseType;
  String text = Head(*this);
  // A subrange is shown by its two end names, "b .. d"; an enumeration that is its own base lists
  // all of its names in parentheses.
  if (base && base != FTypeInfo) {
    text += Names(MinValue()) + QStringLiteral(" .. ") + Names(MaxValue());
  } else {
    QStringList names;
    for (Int64 v = MinValue(); v <= MaxValue(); ++v) names << Names(v);
    text += QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
  }
  // An anonymous enumeration stays on the open line, without semicolon or remark, because
  // `TUclSetTypeInfo::DeclarationTo` places it in the middle of its own line, as in "set of (a,
  // b)".
  if (IsAnonymous()) {
    Dest.WriteText(text);
  } else {
    Dest.WriteLine(text + QStringLiteral("; // ") + OrdTypeName(OrdinalType()));
  }
}

String TUclEnumerationTypeInfo::SaveValueToString(const rtl::TObject* AnObj,
                                                  const String& PropName) const {
  return Names(rtl::GetOrdProp(AnObj, PropName));
}

void TUclEnumerationTypeInfo::LoadValueFromString(rtl::TObject* AnObj, const String& PropName,
                                                  const String& Value) const {
  rtl::SetEnumProp(AnObj, PropName, Value);
}

// ----------------------------------------------------------------- sets ---

IUclOrdinalTypeInfo TUclSetTypeInfo::BaseType() const {
  // Null when the base type is missing or its wrapper is not an ordinal one.
  return std::dynamic_pointer_cast<TUclOrdinalTypeInfo>(TypeInfoObjectFor(FTypeData->BaseType));
}

// Walks the element range from low to high and gathers runs of neighbouring elements. With
// elements starting at 0, the value 11 (bits 0, 1 and 3) gives "0 .. 1" and "3" with ranges, and
// "0", "1", "3" without. The entries are added to what `Strings` already holds.
void TUclSetTypeInfo::GetAsList(Int64 Value, bool WantRanges, rtl::TStrings& Strings) const {
  const TSetLayout L = LayoutOf(RequireSet(FTypeInfo));
  const IUclEnumerationTypeInfo names =
      std::dynamic_pointer_cast<TUclEnumerationTypeInfo>(BaseType());
  // Sets over an enumeration show names; sets over integers or characters show numbers, since the
  // cast above gives null for them.
  auto text = [&names](Int64 v) { return names ? names->Names(v) : rtl::IntToStr(v); };
  auto isSet = [&](Int64 v) {
    const Int64 bit = L.BitOf(v);
    // Bits outside 0..63 count as not set. Testing the range first also keeps the shift valid, as
    // shifting a 64-bit value by 64 or more is undefined.
    return bit >= 0 && bit < 64 && ((rtl::UInt64(Value) >> bit) & 1U) != 0;
  };
  Strings.BeginUpdate();
  try {
    Int64 v = L.Min;
    while (v <= L.Max) {
      if (!isSet(v)) {
        ++v;
        continue;
      }
      Int64 last = v;
      while (last < L.Max && isSet(last + 1)) ++last;
      // Two neighbours are enough for a range; a single element has last equal to v and is written
      // alone.
      if (WantRanges && last > v) {
        Strings.Add(text(v) + QStringLiteral(" .. ") + text(last));
      } else {
        for (Int64 e = v; e <= last; ++e) Strings.Add(text(e));
      }
      // A run that reaches the top element ends the walk here, before v is moved past the maximum.
      if (last == L.Max) break;
      v = last + 1;
    }
  } catch (...) {
    // Every `BeginUpdate` needs its `EndUpdate`, also when adding an entry throws; the error is
    // then passed on unchanged.
    Strings.EndUpdate();
    throw;
  }
  Strings.EndUpdate();
}

// The reverse of `GetAsList`: each entry is an element or a range "a .. b", by name for
// enumerations and by number otherwise. The listed elements replace the old ones; they are not
// added to them.
void TUclSetTypeInfo::SetAsList(Int64& Value, const rtl::TStrings& Strings) const {
  const TSetLayout L = LayoutOf(RequireSet(FTypeInfo));
  const IUclEnumerationTypeInfo names =
      std::dynamic_pointer_cast<TUclEnumerationTypeInfo>(BaseType());
  auto element = [&](const String& part) -> Int64 {
    Int64 v;
    if (names) {
      // Tested for below zero at once, since -1 means the name was not found and is not an
      // element.
      v = names->IndexOfName(part);
      if (v < 0) RaiseUnknownIdentifier(part);
    } else {
      v = rtl::StrToInt64(part);
    }
    // An element outside the type (or past the 64 bits a set holds) would
    // land in bits of something else.
    if (v < L.Min || v > L.Max || L.BitOf(v) >= 64) RaiseUnknownIdentifier(part);
    return v;
  };
  // Clear the bytes holding element bits; fill a copy so that an error
  // leaves `Value` as it was.
  rtl::UInt64 bits = rtl::UInt64(Value);
  // Whole bytes, rounded up, from bit 0 through the last element bit. For the range 10..20, B is 2
  // and there are 11 elements, so (2 + 11 + 7) / 8 = 2 bytes are cleared. Bits in those bytes that
  // belong to no element are cleared as well, while higher bytes keep their content.
  const Int64 bytes = (L.B + (L.Max - L.Min + 1) + 7) / 8;
  // The second limit stops at the 8 bytes of the value, however wide the base range is; without it
  // the shift would reach 64.
  for (Int64 i = 0; i < bytes && i < 8; ++i) bits &= ~(rtl::UInt64(0xFF) << (8 * i));
  for (int i = 0; i < Strings.Count(); ++i) {
    const String entry = rtl::Trim(Strings[i]);
    // Blank entries are passed over, so an empty list gives the empty set.
    if (entry.isEmpty()) continue;
    Int64 lo, hi;
    // Finds the " .. " that `GetAsList` writes as well as a tight "a..b", because both ends are
    // trimmed afterwards.
    const auto dots = entry.indexOf(QStringLiteral(".."));
    if (dots >= 0) {
      lo = element(rtl::Trim(entry.left(dots)));
      hi = element(rtl::Trim(entry.mid(dots + 2)));
    } else {
      lo = hi = element(entry);
    }
    // Both ends have passed the range check, so each shift stays within 0..63. A range written
    // backwards, such as 5..3, sets nothing.
    for (Int64 v = lo; v <= hi; ++v) bits |= rtl::UInt64(1) << L.BitOf(v);
  }
  Value = Int64(bits);
}

void TUclSetTypeInfo::WriteTo(IUclInfoWriter& Dest) const {
  TUclOrdinalTypeInfo::WriteTo(Dest);
  Dest.WriteLine(S(RsBasedOn));
  // Stays in force to the end of the method, so the whole report of the base type is indented
  // below its heading.
  TIndent indent(Dest);
  if (const IUclTypeInfo base = TypeInfoObjectFor(FTypeData->BaseType)) base->WriteTo(Dest);
}

void TUclSetTypeInfo::DeclarationTo(IUclInfoWriter& Dest) const {
  Dest.WriteText(Head(*this) + QStringLiteral("set of "));
  const IUclTypeInfo base = TypeInfoObjectFor(FTypeData->BaseType);
  if (base && !base->IsAnonymous()) {
    Dest.WriteText(base->Name());
  } else if (base && base->TypeKind() == rtl::tkEnumeration) {
    base->DeclarationTo(Dest);
  } else {
    Dest.WriteText(QStringLiteral("???"));
  }
  // An anonymous set leaves the line open and unterminated, like an anonymous enumeration.
  if (IsAnonymous()) return;
  Dest.WriteLine(QStringLiteral("; // ") + OrdTypeName(OrdinalType()));
}

String TUclSetTypeInfo::SaveValueToString(const rtl::TObject* AnObj, const String& PropName) const {
  // The last argument asks for the text without the surrounding brackets.
  return rtl::GetSetProp(AnObj, PropName, false);
}

void TUclSetTypeInfo::LoadValueFromString(rtl::TObject* AnObj, const String& PropName,
                                          const String& Value) const {
  rtl::SetSetProp(AnObj, PropName, Value);
}

// --------------------------------------------------------------- floats ---

void TUclFloatTypeInfo::WriteTo(IUclInfoWriter& Dest) const {
  TUclTypeInfo::WriteTo(Dest);
  Dest.WriteLine(S(RsFloatType) + rtl::GetEnumName(FloatTypeInfo(), FloatType()));
}

void TUclFloatTypeInfo::DeclarationTo(IUclInfoWriter& Dest) const {
  // Cutting two characters removes the "ft" prefix of the enumeration name, so ftDouble is
  // declared as "type Double;".
  Dest.WriteLine(Head(*this) + QStringLiteral("type ") +
                 rtl::GetEnumName(FloatTypeInfo(), FloatType()).mid(2) + QLatin1Char(';'));
}

String TUclFloatTypeInfo::SaveValueToString(const rtl::TObject* AnObj,
                                            const String& PropName) const {
  return rtl::FloatToStr(rtl::GetFloatProp(AnObj, PropName));
}

void TUclFloatTypeInfo::LoadValueFromString(rtl::TObject* AnObj, const String& PropName,
                                            const String& Value) const {
  rtl::SetFloatProp(AnObj, PropName, rtl::StrToFloat(Value));
}

// -------------------------------------------------------------- strings ---

int TUclStringTypeInfo::MaxLength() const {
  // The length is meaningful for the short string kind alone; the other string kinds report 0.
  return TypeKind() == rtl::tkString ? FTypeData->MaxLength : 0;
}

void TUclStringTypeInfo::WriteTo(IUclInfoWriter& Dest) const {
  TUclTypeInfo::WriteTo(Dest);
  if (TypeKind() == rtl::tkString) Dest.WriteLine(S(RsMaxLength) + rtl::IntToStr(MaxLength()));
}

void TUclStringTypeInfo::DeclarationTo(IUclInfoWriter& Dest) const {
  String kind;
  switch (TypeKind()) {
    case rtl::tkUString:
      kind = QStringLiteral("UnicodeString");
      break;
    case rtl::tkLString:
      kind = QStringLiteral("AnsiString");
      break;
    case rtl::tkWString:
      kind = QStringLiteral("WideString");
      break;
    // With wrappers from the factory this is the short string, the one remaining kind of the four,
    // whose declaration needs its length.
    default:
      kind = QStringLiteral("string[%1]").arg(MaxLength());
      break;
  }
  Dest.WriteLine(Head(*this) + kind + QLatin1Char(';'));
}

String TUclStringTypeInfo::SaveValueToString(const rtl::TObject* AnObj,
                                             const String& PropName) const {
  return rtl::GetStrProp(AnObj, PropName);
}

void TUclStringTypeInfo::LoadValueFromString(rtl::TObject* AnObj, const String& PropName,
                                             const String& Value) const {
  rtl::SetStrProp(AnObj, PropName, Value);
}

// -------------------------------------------------------------- classes ---

IUclClassTypeInfo TUclClassTypeInfo::Parent() const {
  const rtl::TClassInfo* parent = ClassRef()->ClassParent();
  if (!parent) return nullptr;
  // The unchecked cast holds because the factory makes this very class for a class type; the
  // parent's type description must therefore be of that kind.
  return std::static_pointer_cast<TUclClassTypeInfo>(TypeInfoObjectFor(parent->TypeInfo()));
}

int TUclClassTypeInfo::TotalPropertyCount() const { return int(ClassRef()->Properties().size()); }

int TUclClassTypeInfo::PropertyCount() const { return int(ClassRef()->OwnProperties().size()); }

// Own properties come first, then those of the parent, and so on up the chain. With 3 own
// properties, index 5 becomes index 5 - 3 = 2 in the parent. A negative index, or one past the
// last ancestor's properties, gives null.
IUclPropInfo TUclClassTypeInfo::Properties(int PropIdx) const {
  if (PropIdx < 0) return nullptr;
  // The wrapper gets a plain pointer to a property that the class description owns, so it must not
  // be used after that description is gone.
  if (PropIdx < PropertyCount())
    return std::make_shared<TUclPropInfo>(ClassRef()->OwnProperties()[std::size_t(PropIdx)].get());
  const IUclClassTypeInfo parent = Parent();
  return parent ? parent->Properties(PropIdx - PropertyCount()) : nullptr;
}

IUclPropInfo TUclClassTypeInfo::PropNames(const String& Name) const {
  const rtl::TPropInfo* p = ClassRef()->FindProperty(Name);
  // Null for an unknown name, so callers must test the result.
  return p ? std::make_shared<TUclPropInfo>(p) : nullptr;
}

void TUclClassTypeInfo::WriteTo(IUclInfoWriter& Dest) const {
  TUclTypeInfo::WriteTo(Dest);
  const rtl::TClassInfo* parent = ClassRef()->ClassParent();
  Dest.WriteLine(S(RsClassName) + ClassRef()->ClassName());
  Dest.WriteLine(S(RsParent) + (parent ? parent->ClassName() : String()));
  Dest.WriteLine(S(RsUnitName) + UnitName());
  // The number of own properties stands first and the number from the full property list in
  // parentheses; the lines below cover the own ones.
  Dest.WriteLine(S(RsPropCount) + rtl::IntToStr(PropertyCount()) + QStringLiteral(" (") +
                 rtl::IntToStr(TotalPropertyCount()) + QLatin1Char(')'));
  TIndent props(Dest);
  for (int i = 0; i < PropertyCount(); ++i) {
    // Never null here: the index stays below `PropertyCount`, which also keeps `Properties` from
    // moving on to the parent.
    const IUclPropInfo p = Properties(i);
    Dest.WriteLine(p->Name() + QStringLiteral(": ") + p->PropInfo()->PropType->Name);
    // Second level of indentation, set anew for each property and dropped at the end of the loop
    // body, so the next property name returns to the first level.
    TIndent facts(Dest);
    if (p->HasIndex()) Dest.WriteLine(QStringLiteral("[%1 %2]").arg(S(RsIndex)).arg(p->Index()));
    if (p->HasDefault())
      Dest.WriteLine(QStringLiteral("[%1 %2]").arg(S(RsDefault)).arg(p->Default()));
    // Properties without a getter print no read line; the write and stored facts follow the same
    // rule. The number after "$" is an address in this process and changes from run to run.
    if (IsAccessKind(p->ReaderType()))
      Dest.WriteLine(QStringLiteral("[%1 %2 $%3]")
                         .arg(S(RsRead), SpecKindName(p->ReaderType()), PtrText(p->ReaderValue())));
    if (IsAccessKind(p->WriterType()))
      Dest.WriteLine(
          QStringLiteral("[%1 %2 $%3]")
              .arg(S(RsWrite), SpecKindName(p->WriterType()), PtrText(p->WriterValue())));
    if (IsAccessKind(p->StoredType()))
      Dest.WriteLine(
          QStringLiteral("[%1=%2 $%3]")
              .arg(S(RsStored), SpecKindName(p->StoredType()), PtrText(p->StoredValue())));
    else if (p->StoredType() == rtl::pskConstant)
      Dest.WriteLine(QStringLiteral("[%1=%2]").arg(S(RsStored), BoolText(p->StoredValue() != 0)));
  }
}

void TUclClassTypeInfo::DeclarationTo(IUclInfoWriter& Dest) const {
  const rtl::TClassInfo* parent = ClassRef()->ClassParent();
  // The root class is not named as parent: a class directly below it is declared as plain "class",
  // the same as one without a parent.
  if (parent && parent != rtl::TObject::StaticClass()) {
    Dest.WriteLine(Name() + QStringLiteral(" = class(") + parent->ClassName() +
                   QStringLiteral(") // unit ") + UnitName());
  } else {
    Dest.WriteLine(Name() + QStringLiteral(" = class // unit ") + UnitName());
  }
  if (PropertyCount() > 0) {
    Dest.WriteLine(QStringLiteral("published"));
    TIndent indent(Dest);
    for (int i = 0; i < PropertyCount(); ++i) {
      const IUclPropInfo p = Properties(i);
      String line = QStringLiteral("property ") + p->Name() + QStringLiteral(": ") +
                    p->PropInfo()->PropType->Name;
      if (p->HasIndex()) line += QStringLiteral(" index %1").arg(p->Index());
      if (IsAccessKind(p->ReaderType()))
        line += QStringLiteral(" read [%1 $%2]")
                    .arg(SpecKindName(p->ReaderType()), PtrText(p->ReaderValue()));
      if (IsAccessKind(p->WriterType()))
        line += QStringLiteral(" write [%1 $%2]")
                    .arg(SpecKindName(p->WriterType()), PtrText(p->WriterValue()));
      if (IsAccessKind(p->StoredType()))
        line += QStringLiteral(" stored = [%1 $%2]")
                    .arg(SpecKindName(p->StoredType()), PtrText(p->StoredValue()));
      else if (p->StoredType() == rtl::pskConstant)
        line += QStringLiteral(" stored = ") + BoolText(p->StoredValue() != 0);
      // The default comes last in the declaration, after the stored part, whereas the report above
      // lists it right after the index.
      if (p->HasDefault()) line += QStringLiteral(" default %1").arg(p->Default());
      Dest.WriteLine(line + QLatin1Char(';'));
    }
  }
  Dest.WriteLine(QStringLiteral("end;"));
}

String TUclClassTypeInfo::SaveValueToString(const rtl::TObject* AnObj,
                                            const String& PropName) const {
  // Handles paths into sub-objects, such as "Font.Size": the part before the first dot must be a
  // class property of the object, and the rest is saved by the wrapper of its type against the
  // sub-object. A class property has no text itself, so a name without a dot, or with a leading
  // dot, raises.
  const auto dot = PropName.indexOf(QLatin1Char('.'));
  if (AnObj && dot > 0) {
    const rtl::TPropInfo* p = rtl::GetPropInfo(AnObj, PropName.left(dot));
    if (p && p->PropType->Kind == rtl::tkClass) {
      // May be null when the property holds no object; then no inner property is looked up and the
      // call ends in the error below.
      const rtl::TObject* sub = rtl::GetObjectProp(AnObj, *p);
      const String rest = PropName.mid(dot + 1);
      // Looks up the first name of the remaining path alone, but passes the whole rest on. For
      // "A.B.C" the type of B is found and receives "B.C", so each level takes off one name.
      const rtl::TPropInfo* inner =
          sub ? rtl::GetPropInfo(sub, rest.section(QLatin1Char('.'), 0, 0)) : nullptr;
      const IUclTypeInfo type = inner ? TypeInfoObjectFor(inner->PropType) : nullptr;
      if (type && type->HasStringValue()) return type->SaveValueToString(sub, rest);
    }
  }
  RaiseNoStringValue(PropName, Name());
}

void TUclClassTypeInfo::LoadValueFromString(rtl::TObject* AnObj, const String& PropName,
                                            const String& Value) const {
  // Resolves the path in the same steps as `SaveValueToString`; keep the two alike, or a path that
  // can be saved could not be loaded.
  const auto dot = PropName.indexOf(QLatin1Char('.'));
  if (AnObj && dot > 0) {
    const rtl::TPropInfo* p = rtl::GetPropInfo(AnObj, PropName.left(dot));
    if (p && p->PropType->Kind == rtl::tkClass) {
      rtl::TObject* sub = rtl::GetObjectProp(AnObj, *p);
      const String rest = PropName.mid(dot + 1);
      const rtl::TPropInfo* inner =
          sub ? rtl::GetPropInfo(sub, rest.section(QLatin1Char('.'), 0, 0)) : nullptr;
      const IUclTypeInfo type = inner ? TypeInfoObjectFor(inner->PropType) : nullptr;
      if (type && type->HasStringValue()) {
        type->LoadValueFromString(sub, rest, Value);
        return;
      }
    }
  }
  // Reached from each failed step of the path. The error names the path as it arrived at this
  // level, together with this class.
  RaiseNoStringValue(PropName, Name());
}

// --------------------------------------------------------------- events ---

IUclEventParamInfo TUclEventTypeInfo::Parameters(int ParamIdx) const {
  if (ParamIdx < 0 || ParamIdx >= ParameterCount()) return nullptr;
  // Points into the parameter list of the type description, so the wrapper is valid as long as
  // that list is unchanged.
  return std::make_shared<TUclEventParamInfo>(&FTypeData->Params[std::size_t(ParamIdx)]);
}

void TUclEventTypeInfo::WriteTo(IUclInfoWriter& Dest) const {
  TUclTypeInfo::WriteTo(Dest);
  Dest.WriteLine(S(RsMethodKind) + rtl::GetEnumName(MethodKindInfo(), MethodKind()));
  Dest.WriteLine(S(RsParamCount) + rtl::IntToStr(ParameterCount()));
  {
    // Ends with the enclosing block, so that the return type below is back at the level of the
    // other facts.
    TIndent indent(Dest);
    for (int i = 0; i < ParameterCount(); ++i) {
      const IUclEventParamInfo p = Parameters(i);
      // A blank line separates one parameter from the next, with none before the first.
      if (i > 0) Dest.WriteLine(String());
      Dest.WriteLine(S(RsName) + p->Name());
      Dest.WriteLine(S(RsType) + p->TypeName());
      // Flags are shown as a bracketed set of names; a parameter without flags gives "[]".
      Dest.WriteLine(S(RsFlags) + SetToText(ParamFlagsInfo(), Int64(p->Flags().Bits()), true));
    }
  }
  if (MethodKind() == rtl::mkFunction) Dest.WriteLine(S(RsReturnType) + ResultTypeName());
}

void TUclEventTypeInfo::DeclarationTo(IUclInfoWriter& Dest) const {
  String text = Head(*this) + (MethodKind() == rtl::mkFunction ? QStringLiteral("function")
                                                               : QStringLiteral("procedure"));
  if (ParameterCount() > 0) {
    QStringList params;
    for (int i = 0; i < ParameterCount(); ++i) {
      const IUclEventParamInfo p = Parameters(i);
      String s;
      // At most one modifier is written; if several flags are set, var goes before const and const
      // before out.
      if (p->Flags().Contains(rtl::pfVar))
        s += QStringLiteral("var ");
      else if (p->Flags().Contains(rtl::pfConst))
        s += QStringLiteral("const ");
      else if (p->Flags().Contains(rtl::pfOut))
        s += QStringLiteral("out ");
      s += p->Name();
      // An untyped parameter has an empty type name and is declared by modifier and name alone, as
      // in "var Buffer".
      if (!p->TypeName().isEmpty()) {
        s += QStringLiteral(": ");
        if (p->Flags().Contains(rtl::pfArray)) {
          s += QStringLiteral("array of ");
          // An open array of TVarRec is how "array of const" is described internally, so it is
          // turned back into that spelling.
          s += p->TypeName().compare(QStringLiteral("TVarRec"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("const")
                   : p->TypeName();
        } else {
          s += p->TypeName();
        }
      }
      params << s;
    }
    text += QLatin1Char('(') + params.join(QStringLiteral("; ")) + QLatin1Char(')');
  }
  if (MethodKind() == rtl::mkFunction) text += QStringLiteral(": ") + ResultTypeName();
  // The suffix marks a method pointer, which carries an object along with the code address.
  Dest.WriteLine(text + QStringLiteral(" of object;"));
}

// ---------------------------------------------------------------- Int64 ---

void TUclInt64TypeInfo::WriteTo(IUclInfoWriter& Dest) const {
  TUclTypeInfo::WriteTo(Dest);
  Dest.WriteLine(S(RsMinValue) + rtl::IntToStr(MinValue()));
  Dest.WriteLine(S(RsMaxValue) + rtl::IntToStr(MaxValue()));
}

void TUclInt64TypeInfo::DeclarationTo(IUclInfoWriter& Dest) const {
  // An anonymous type shows its bounds without a name in front, as `Head` is empty then.
  Dest.WriteLine(Head(*this) + rtl::IntToStr(MinValue()) + QStringLiteral(" .. ") +
                 rtl::IntToStr(MaxValue()) + QLatin1Char(';'));
}

String TUclInt64TypeInfo::SaveValueToString(const rtl::TObject* AnObj,
                                            const String& PropName) const {
  return rtl::IntToStr(rtl::GetOrdProp(AnObj, PropName));
}

void TUclInt64TypeInfo::LoadValueFromString(rtl::TObject* AnObj, const String& PropName,
                                            const String& Value) const {
  rtl::SetOrdProp(AnObj, PropName, rtl::StrToInt64(Value));
}

// ------------------------------------------------------------ properties ---

namespace {

// Where the property's getter (or setter) lies, 0 without one.
template <bool Setter, class... A>
std::uintptr_t AccessorAddress(const rtl::TPropInfo& p) {
  std::uintptr_t found = 0;
  const auto address = [&](const auto* a) {
    // Skips accessor groups the property does not have, and everything after the first hit, so the
    // order of the template arguments decides.
    if (!a || found) return;
    if constexpr (Setter) {
      // This is the address of the accessor member inside the property description, not of the
      // code it leads to. It identifies the accessor in a report and must not be called.
      if (a->Set) found = reinterpret_cast<std::uintptr_t>(&a->Set);
    } else {
      if (a->Get) found = reinterpret_cast<std::uintptr_t>(&a->Get);
    }
  };
  (address(p.Accessors<A>()), ...);
  return found;
}

}  // namespace

std::uintptr_t TUclPropInfo::ReaderValue() const {
  return AccessorAddress<false, rtl::TOrdAccessors, rtl::TFloatAccessors, rtl::TStrAccessors,
                         rtl::TObjAccessors, rtl::TMethodAccessors, rtl::TVariantAccessors>(
      *FPropInfo);
}

std::uintptr_t TUclPropInfo::WriterValue() const {
  return AccessorAddress<true, rtl::TOrdAccessors, rtl::TFloatAccessors, rtl::TStrAccessors,
                         rtl::TObjAccessors, rtl::TMethodAccessors, rtl::TVariantAccessors>(
      *FPropInfo);
}

std::uintptr_t TUclPropInfo::StoredValue() const {
  // Two meanings share one result: for a constant it is 1 or 0, otherwise an address. Check
  // `StoredType` before reading it, as the class report does when it prints True or False for a
  // constant.
  if (FPropInfo->StoredKind == rtl::pskConstant || !FPropInfo->StoredFn)
    return FPropInfo->StoredConstant ? 1 : 0;
  return reinterpret_cast<std::uintptr_t>(&FPropInfo->StoredFn);
}

bool TUclPropInfo::IsStored(const rtl::TObject* AInstance) const {
  return rtl::IsStoredProp(AInstance, *FPropInfo);
}

String TUclPropInfo::SaveValueToString(const rtl::TObject* AnObj) const {
  const IUclTypeInfo type = PropType();
  // Checked before the call so that the error names the property and its type; the type name is
  // left empty if the property has no type.
  if (!type || !type->HasStringValue())
    RaiseNoStringValue(Name(), FPropInfo->PropType ? FPropInfo->PropType->Name : String());
  return type->SaveValueToString(AnObj, Name());
}

void TUclPropInfo::LoadValueFromString(rtl::TObject* AnObj, const String& Value) const {
  const IUclTypeInfo type = PropType();
  if (!type || !type->HasStringValue())
    RaiseNoStringValue(Name(), FPropInfo->PropType ? FPropInfo->PropType->Name : String());
  // Passes the plain property name, so the type's wrapper finds the property on the same object
  // again by name.
  type->LoadValueFromString(AnObj, Name(), Value);
}

// ------------------------------------------------------- free routines ---

String OrdinalValueName(const TTypeInfo* EnumType, Int64 Value) {
  // Without a type there is nothing to name, and the result is empty.
  if (!EnumType) return String();
  auto name = [EnumType](Int64 v) {
    return EnumType->Kind == rtl::tkEnumeration ? rtl::GetEnumName(EnumType, v) : rtl::IntToStr(v);
  };
  // Both bounds are valid values. For the method kinds, 1 gives mkFunction, while 5 gives "Value
  // ordinal=5 out of range mkProcedure..mkFunction."
  if (Value >= EnumType->MinValue && Value <= EnumType->MaxValue) return name(Value);
  return QStringLiteral("Value %1 out of range %2..%3.")
      .arg(QStringLiteral("ordinal=") + rtl::IntToStr(Value), name(EnumType->MinValue),
           name(EnumType->MaxValue));
}

String SetToText(const TTypeInfo* TypeInfo, Int64 Value, bool Brackets, bool WantRanges) {
  // The check runs before the wrapper is built. Living on the stack is fine here, because
  // `GetAsList` does not call `shared_from_this` on this object.
  const TUclSetTypeInfo info(RequireSet(TypeInfo));
  rtl::TStringList list;
  info.GetAsList(Value, WantRanges, list);
  QStringList parts;
  for (int i = 0; i < list.Count(); ++i) parts << list[i];
  const String text = parts.join(QStringLiteral(", "));
  // The empty set becomes "[]" with brackets and an empty text without them.
  return Brackets ? QLatin1Char('[') + text + QLatin1Char(']') : text;
}

void TextToSet(const TTypeInfo* TypeInfo, Int64& Value, const String& Text) {
  const TUclSetTypeInfo info(RequireSet(TypeInfo));
  rtl::TStringList list;
  // The commas separate the entries; ranges stay whole and are taken apart in `SetAsList`.
  SplitToStrings(Text, QStringLiteral(","), list, true);
  // Brackets are optional, but an opening one must be matched by a closing one at the very end,
  // since the last character of the last entry is removed along with it.
  if (list.Count() > 0 && !list[0].isEmpty() && list[0].startsWith(QLatin1Char('['))) {
    list.Put(0, list[0].mid(1));
    // First and last may be the same entry: "[a]" becomes "a]" and then "a", while "[]" becomes an
    // empty entry that `SetAsList` skips. The last entry is therefore read again after the first
    // has been changed.
    const int last = list.Count() - 1;
    list.Put(last, list[last].left(list[last].size() - 1));
  }
  // An unknown element raises from here and leaves `Value` untouched.
  info.SetAsList(Value, list);
}

}  // namespace support
