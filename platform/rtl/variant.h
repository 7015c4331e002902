// `Variant`: a value of one of several kinds (empty, null, integers of
// several widths, floating point, currency, date, Boolean, strings, an object
// reference, arrays of variants) with the conversion and operator rules that
// scripts and report expressions rely on:
//
// - string + string concatenates; any other arithmetic with a string converts
//   the string to a number (EVariantTypeCastError when it is not one);
// - "/" always gives a floating-point value; div and mod work on integers;
//   dividing by zero raises (EZeroDivide for "/", EDivByZero for div/mod),
//   a floating-point result is never NaN or infinite (EOverflow, EInvalidOp);
// - Null in any arithmetic or logical operation gives Null; Empty acts as 0
//   (or as the empty string next to a string);
// - integer results that leave the 32-bit range become 64-bit integers, and
//   64-bit results that overflow become doubles;
// - Boolean True is -1 as a number; and/or/xor of two Booleans are logical,
//   otherwise bitwise on integers;
// - comparisons: Null equals only Null and is less than every other value;
//   strings compare with AnsiCompareStr (case matters); a string compared
//   with a number is converted to a number.
//
// An object reference is held as a handle (see objecthandle.h): once the
// object is freed, using the value raises EVariantFreedObjectError instead of
// touching freed memory. An automation object (`IDispatchObject`) is shared by
// every Variant that holds it and called by member name at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace rtl {

class Variant;

RTL_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);   // "Could not convert variant ..."
RTL_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);   // "Variant overflow"
RTL_DECLARE_EXCEPTION(EVariantInvalidOpError, EVariantError);  // "Invalid variant operation"
RTL_DECLARE_EXCEPTION(EVariantBadIndexError, EVariantError);   // array index out of bounds
// An object reference whose object has been freed.
RTL_DECLARE_EXCEPTION(EVariantFreedObjectError, EVariantError);

// A failed late-bound call: a status code and what the object said about it.
class EDispatchError : public EVariantError {
 public:
  EDispatchError(const String& message, Cardinal code, const String& source = String(),
                 const String& description = String(), const String& helpFile = String());
  Cardinal Code() const { return FCode; }
  const String& Source() const { return FSource; }
  const String& Description() const { return FDescription; }
  const String& HelpFile() const { return FHelpFile; }

 private:
  Cardinal FCode;
  String FSource;
  String FDescription;
  String FHelpFile;
};

// What a late-bound call does, as flags. A call that wants a value is
// dispMethod | dispPropertyGet, so a method and a property read look alike to
// the caller; a write is dispPropertyPut, or dispPropertyPutRef when the value
// written is itself an automation object.
enum TDispatchKind : unsigned {
  dispMethod = 1,
  dispPropertyGet = 2,
  dispPropertyPut = 4,
  dispPropertyPutRef = 8
};

// An automation object: its members are found by name when called.
class IDispatchObject {
 public:
  virtual ~IDispatchObject() = default;
  // Calls, reads or writes member `name` (found ignoring case) with the
  // positional `args`; a write takes the value written as the last argument.
  // With `wantResult` false the caller drops the result. Raises
  // EDispatchError for an unknown member or a failed call.
  virtual Variant Invoke(const String& name, unsigned kinds, const std::vector<Variant>& args,
                         bool wantResult) = 0;
};

using TVarType = Word;

constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;
constexpr TVarType varDispatch = 0x0009;
constexpr TVarType varError = 0x000A;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;
constexpr TVarType varUnknown = 0x000D;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varUInt64 = 0x0015;
constexpr TVarType varStrArg = 0x0048;
// A reference to a host object (not owned); scripts use it for objects.
constexpr TVarType varObject = 0x0049;
// A class reference (a class name used as a value: TStringList, TButton).
constexpr TVarType varClass = 0x004A;
constexpr TVarType varString = 0x0100;  // byte string (AnsiString)
constexpr TVarType varAny = 0x0101;
constexpr TVarType varUString = 0x0102;  // UTF-16 string (String)
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;
constexpr TVarType varByRef = 0x4000;

// Result of VarCompareValue.
enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

class Variant {
 public:
  Variant() noexcept {}  // Empty
  Variant(bool value) noexcept : FType(varBoolean) { FBool = value; }
  Variant(int value) noexcept : FType(varInteger) { FInt = value; }  // varInteger
  Variant(unsigned value);                                           // varLongWord
  Variant(long value);                                               // varInt64
  Variant(unsigned long value);                                      // varUInt64
  Variant(long long value);                                          // varInt64
  Variant(unsigned long long value);                                 // varUInt64
  Variant(float value);                                              // varSingle
  Variant(double value) noexcept : FType(varDouble) { FDouble = value; }
  Variant(long double value);        // varDouble
  Variant(const String& value);      // varUString
  Variant(String&& value) noexcept;  // varUString
  Variant(const char* utf8);         // varUString
  Variant(const char16_t* value);    // varUString
  Variant(QChar value);              // one-character varUString
  Variant(const AnsiString& value);  // varString
  Variant(TObject* value);           // varObject
  Variant(const TClassInfo* value);  // varClass
  // varDispatch (Empty for nullptr).
  Variant(std::shared_ptr<IDispatchObject> value);

  // Values without a payload to own (numbers, Booleans, dates, object and
  // class references) are copied, moved and dropped here, inline, and so are
  // moves and drops of texts; arrays and automation objects, and copies of
  // texts, go through the out-of-line members.
  Variant(const Variant& other) {
    if (other.FPayload == Payload::Scalar) {
      FUInt = other.FUInt;
      FType = other.FType;
    } else {
      CopyFrom(other);
    }
  }
  // The moved-from value is left Empty.
  Variant(Variant&& other) noexcept { Take(other); }
  Variant& operator=(const Variant& other) {
    if (FPayload == Payload::Scalar && other.FPayload == Payload::Scalar) {
      FUInt = other.FUInt;
      FType = other.FType;
      return *this;
    }
    return AssignCopy(other);
  }
  Variant& operator=(Variant&& other) noexcept {
    if (this != &other) {
      Drop();
      Take(other);
    }
    return *this;
  }
  ~Variant() { Drop(); }

  // Values of the kinds that have no C++ type of their own.
  static Variant FromNull() noexcept {
    Variant v;
    v.FType = varNull;
    return v;
  }
  static Variant FromSmallint(std::int16_t value);
  static Variant FromShortInt(std::int8_t value);
  static Variant FromByte(Byte value);
  static Variant FromWord(Word value);
  static Variant FromDate(double value);
  // Currency keeps four decimals (rounded half to even).
  static Variant FromCurrency(long double value);
  static Variant FromCurrencyUnits(Int64 tenThousandths);

  TVarType VType() const { return FType; }
  // The text of a varUString value, to change in place; null for any other
  // type.
  String* MutableText() { return FType == varUString ? &FString : nullptr; }
  // The same to read, without a copy of the text.
  const String* Text() const { return FType == varUString ? &FString : nullptr; }
  bool IsEmpty() const { return FType == varEmpty; }
  bool IsNull() const { return FType == varNull; }
  bool IsArray() const { return (FType & varArray) != 0; }
  void Clear();

  // Conversions; they raise EVariantTypeCastError "Could not convert variant
  // of type (A) into type (B)" for Null, arrays, objects and texts that are
  // not numbers, and EVariantOverflowError for values out of range.
  Integer AsInteger() const { return FType == varInteger ? Integer(FInt) : IntegerOfOther(); }
  Int64 AsInt64() const;
  UInt64 AsUInt64() const;
  double AsDouble() const { return FType == varDouble ? FDouble : DoubleOfOther(); }
  Extended AsExtended() const;
  bool AsBoolean() const { return FType == varBoolean ? FBool : BooleanOfOther(); }
  // Text form: integers in decimal, floats and dates in the process format,
  // Booleans "True"/"False", Empty "".
  String AsString() const;
  AnsiString AsAnsiString() const;
  double AsDateTime() const;
  Int64 AsCurrencyUnits() const;  // currency in ten-thousandths
  // The object reference; Empty, Null and integer 0 give nullptr.
  TObject* AsObject() const;
  // The class reference; Empty, Null and integer 0 give nullptr.
  const TClassInfo* AsClass() const;
  // The automation object; Empty, Null and integer 0 give nullptr.
  std::shared_ptr<IDispatchObject> AsDispatch() const;

  // ---- arrays (any number of dimensions; elements are variants)
  int DimCount() const;
  Integer LowBound(int dim) const;  // dim is 1-based
  Integer HighBound(int dim) const;
  // The element type given to VarArrayCreate (varVariant for VarArrayOf).
  TVarType ElementType() const;
  Variant GetElement(std::initializer_list<Integer> indices) const;
  Variant GetElement(const std::vector<Integer>& indices) const;
  void PutElement(std::initializer_list<Integer> indices, const Variant& value);
  void PutElement(const std::vector<Integer>& indices, const Variant& value);
  // 1-D shorthands.
  Variant operator[](Integer index) const { return GetElement({index}); }
  void Put(Integer index, const Variant& value) { PutElement({index}, value); }
  // Changes the high bound of the last dimension, keeping the elements.
  void Redim(Integer highBound);

 private:
  friend Variant VarArrayCreate(const std::vector<Integer>& bounds, TVarType elementType);
  // The elements copied so far on the calling thread because an array that
  // two values shared was written (each value then has its own): what writing
  // arrays cost, counted rather than timed.
  std::uint64_t VarArrayElementsCopied();
  friend Variant VarArrayOf(const std::vector<Variant>& values);
  friend Variant VarAsType(const Variant& v, TVarType type);
  friend std::size_t VarHeldBytes(const Variant& v, std::unordered_set<const void*>& seen);
  struct ArrayData;
  // Which union member holds the value, kept beside the type so that the
  // copies, moves and drops of the common kinds ask one question.
  enum class Payload : std::uint8_t { Scalar, Text, Bytes, Array, Dispatch };
  Variant& AssignCopy(const Variant& other);
  // Takes `other`'s value into this blank value and leaves `other` Empty.
  void Take(Variant& other) noexcept {
    if (other.FPayload == Payload::Scalar) {
      FUInt = other.FUInt;
    } else if (other.FPayload == Payload::Text) {
      new (&FString) String(std::move(other.FString));
      other.FString.~String();
      FPayload = Payload::Text;
      other.FPayload = Payload::Scalar;
    } else {
      MoveFrom(other);
      return;
    }
    FType = other.FType;
    other.FType = varEmpty;
    other.FUInt = 0;
  }
  // Ends the value's life; the value is then a blank scalar.
  void Drop() noexcept {
    if (FPayload == Payload::Scalar) return;
    if (FPayload == Payload::Text) {
      FString.~String();
      FPayload = Payload::Scalar;
      FType = varEmpty;
      FUInt = 0;
    } else {
      Release();
    }
  }
  Integer IntegerOfOther() const;
  double DoubleOfOther() const;
  bool BooleanOfOther() const;
  // Ends the current member's life; the value is then a blank scalar.
  void Release() noexcept;
  void CopyFrom(const Variant& other);
  void MoveFrom(Variant& other) noexcept;
  ArrayData& MutableArray();
  std::optional<std::pair<TVarType, UInt64>> Reference() const;
  friend TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
  size_t FlatIndex(const std::vector<Integer>& indices) const;

  TVarType FType = varEmpty;
  // Which union member below is alive; Scalar for every type whose value is
  // all in the scalar members.
  Payload FPayload = Payload::Scalar;
  // One member at a time, chosen by FPayload.
  union {
    Int64 FInt = 0;
    UInt64 FUInt;
    double FDouble;
    float FSingle;
    bool FBool;
    UInt64 FHandle;  // varObject: see objecthandle.h; 0 is nil
    const TClassInfo* FClass;
    String FString;                              // varUString, varOleStr
    AnsiString FAnsi;                            // varString
    std::shared_ptr<ArrayData> FArray;           // shared until written (copy on write)
    std::shared_ptr<IDispatchObject> FDispatch;  // varDispatch
  };
};

// The layout scripts copy by the thousand: a type tag and one payload.
static_assert(sizeof(Variant) <= 32, "Variant grew");

// Null and Empty values.
inline Variant Null() noexcept { return Variant::FromNull(); }
inline Variant Unassigned() noexcept { return Variant(); }

TVarType VarType(const Variant& v);
bool VarIsNull(const Variant& v);
bool VarIsEmpty(const Variant& v);
bool VarIsNullOrEmpty(const Variant& v);
bool VarIsStr(const Variant& v);
// Ordinal: the integer kinds and Boolean. Float: single, double, currency
// and date. Numeric: either.
bool VarIsOrdinal(const Variant& v);
bool VarIsFloat(const Variant& v);
bool VarIsNumeric(const Variant& v);
bool VarIsArray(const Variant& v);
// The value as one typed argument of Format: integers as integers (64-bit
// ones as 64-bit), floating-point, currency and date values as floating
// point, Booleans as Booleans, texts as texts (a byte string cut to 255
// characters), Empty and Null as the empty text. Arrays, objects and other
// kinds raise EVariantTypeCastError. Include format.h to use the result.
TVarRec VarToVarRec(const Variant& v);
// The text form; Null gives "" (VarToStrDef: the default).
String VarToStr(const Variant& v);
String VarToStrDef(const Variant& v, const String& defaultValue);
// Converts to the given type (varEmpty and varNull give Empty and Null).
Variant VarAsType(const Variant& v, TVarType type);
// The type's name as in conversion messages ("Integer", "UnicodeString",
// "Double", ...; an array is "Array " + element type name).
String VarTypeAsText(TVarType type);
double VarToDateTime(const Variant& v);
Variant VarFromDateTime(double value);

// Arrays. Bounds are (low, high) pairs, one pair per dimension; elements of a
// typed array are converted to its type when stored.
Variant VarArrayCreate(const std::vector<Integer>& bounds, TVarType elementType);
// The elements copied so far on the calling thread because an array that
// two values shared was written (each value then has its own): what writing
// arrays cost, counted rather than timed.
std::uint64_t VarArrayElementsCopied();
Variant VarArrayOf(const std::vector<Variant>& values);
int VarArrayDimCount(const Variant& v);
Integer VarArrayLowBound(const Variant& v, int dim);
Integer VarArrayHighBound(const Variant& v, int dim);
void VarArrayRedim(Variant& v, Integer highBound);
// The bytes a value keeps beyond itself: a text's characters, an array's
// elements and what they keep in turn. Storage that values share (a text
// copied, an array not written since it was copied) counts once among all
// the values measured with the same `seen`.
std::size_t VarHeldBytes(const Variant& v, std::unordered_set<const void*>& seen);
// The same for a text.
std::size_t TextHeldBytes(const String& text, std::unordered_set<const void*>& seen);

// Operators with the rules described at the top of this file.
Variant operator+(const Variant& a, const Variant& b);
Variant operator-(const Variant& a, const Variant& b);
Variant operator*(const Variant& a, const Variant& b);
Variant operator/(const Variant& a, const Variant& b);
Variant operator%(const Variant& a, const Variant& b);  // mod
Variant operator-(const Variant& a);
Variant VarIntDiv(const Variant& a, const Variant& b);  // div
Variant VarMod(const Variant& a, const Variant& b);
Variant VarAnd(const Variant& a, const Variant& b);
Variant VarOr(const Variant& a, const Variant& b);
Variant VarXor(const Variant& a, const Variant& b);
Variant VarShl(const Variant& a, const Variant& b);
Variant VarShr(const Variant& a, const Variant& b);
Variant VarNot(const Variant& a);
Variant VarNeg(const Variant& a);

// Comparisons. Null equals Null only and is less than anything else; arrays
// cannot be compared (EVariantInvalidOpError).
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
bool operator==(const Variant& a, const Variant& b);
bool operator<(const Variant& a, const Variant& b);
bool operator>(const Variant& a, const Variant& b);
bool operator<=(const Variant& a, const Variant& b);
bool operator>=(const Variant& a, const Variant& b);

}  // namespace rtl
