/*
 * Holds one value of a run-time chosen type and gives it conversions, arithmetic, logic,
 * comparison and arrays. A type tag selects the conversion rule, while a separate payload tag says
 * which shared storage member is alive and must be destroyed. Operators settle Null first, reject
 * operands that cannot be calculated with, normalise the rest and build a new value of the
 * narrowest suitable type. Arrays share their storage between copies until one is written, so each
 * write has to go through the unsharing step. Conversions that cannot be done raise exceptions
 * instead of returning a default.
 */
#include "platform/rtl/variant.h"

#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include "platform/rtl/codepage.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/objecthandle.h"
#include "platform/rtl/strutils.h"

namespace rtl {

// ---------------------------------------------------------------- helpers

namespace {

// Currency is kept as a whole number of ten-thousandths, so 1.25 is stored as 12500 and sums stay
// exact.
constexpr Int64 kCurrencyScale = 10000;
// Guard against absurd array sizes coming from scripts.
constexpr Int64 kMaxArrayElements = Int64(1) << 26;

// Groups the type codes that behave alike, so the switches below decide by group and look at the
// exact code only where it matters, as with varSingle against varDouble.
enum class Kind {
  Empty,
  Null,
  Int,
  Int64K,
  UInt64K,
  Float,
  Currency,
  Date,
  Bool,
  Str,
  Object,
  Array,
  Other
};

Kind KindOf(TVarType t) {
  // An array's code is the flag combined with its element type, which matches no case below, so
  // the flag has to be tested first.
  if (t & varArray) return Kind::Array;
  switch (t) {
    case varEmpty:
      return Kind::Empty;
    case varNull:
      return Kind::Null;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
      return Kind::Int;
    case varInt64:
      return Kind::Int64K;
    case varUInt64:
      return Kind::UInt64K;
    case varSingle:
    case varDouble:
      return Kind::Float;
    case varCurrency:
      return Kind::Currency;
    case varDate:
      return Kind::Date;
    case varBoolean:
      return Kind::Bool;
    case varOleStr:
    case varString:
    case varUString:
      return Kind::Str;
    case varObject:
    case varClass:
    case varDispatch:
      return Kind::Object;  // a reference: compared by identity, never a number
    default:
      // varVariant, varError, varUnknown and varAny end up here together with unlisted codes;
      // operators reject this group.
      return Kind::Other;
  }
}

// Being noreturn lets callers end a switch case or a whole function with this call and no return
// value. The same holds for the four helpers after it.
[[noreturn]] void CastError(TVarType from, TVarType to) {
  throw EVariantTypeCastError(
      QStringLiteral("Could not convert variant of type (%1) into type (%2)")
          .arg(VarTypeAsText(from), VarTypeAsText(to)));
}

[[noreturn]] void InvalidVariantOp() {
  throw EVariantInvalidOpError(QStringLiteral("Invalid variant operation"));
}

[[noreturn]] void OverflowError() {
  throw EVariantOverflowError(QStringLiteral("Variant overflow"));
}

[[noreturn]] void BadIndex() {
  throw EVariantBadIndexError(QStringLiteral("Variant or safe array index out of bounds"));
}

[[noreturn]] void ArrayCreateError() {
  throw EVariantError(QStringLiteral("Error creating variant or safe array"));
}

// Halves to even, as the runtime's Round; false when out of the Int64 range.
bool RoundToInt64(long double x, Int64& out) {
  // NaN and infinities are refused before the range test, and `out` keeps its old value whenever
  // the result is false.
  if (!std::isfinite(x)) return false;
  // 2.5 becomes 2 and 3.5 becomes 4.
  const long double r = std::nearbyint(x);  // default rounding mode: to nearest, ties to even
  // The bounds are not symmetric: -2^63 is a valid Int64, but 2^63 is one past the largest, hence
  // `>=` at the top. Casting an out-of-range value would be undefined, so the test must come
  // before the cast.
  if (r < -9223372036854775808.0L || r >= 9223372036854775808.0L) return false;
  out = static_cast<Int64>(r);
  return true;
}

// A finite floating-point result, or the platform's floating-point error.
double CheckFloat(long double x) {
  if (std::isnan(x)) throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
  // A long double may be finite and still exceed what a double can hold, so the magnitude is
  // tested before narrowing.
  if (!std::isfinite(x) || std::fabs(x) > std::numeric_limits<double>::max()) {
    throw EOverflow(QStringLiteral("Floating point overflow"));
  }
  return static_cast<double>(x);
}

bool FitsInt32(Int64 v) {
  return v >= std::numeric_limits<Integer>::min() && v <= std::numeric_limits<Integer>::max();
}

// `small` says that the operands allow a 32-bit result. A value that does not fit is widened
// instead of cut: 2147483647 + 1 gives 2147483648 as varInt64. With `small` false even 5 comes
// back as varInt64.
Variant IntResult(Int64 v, bool small) {
  if (small && FitsInt32(v)) return Variant(static_cast<int>(v));
  return Variant(static_cast<long>(v));
}

// Expects a text value. On other kinds it would fall into AsString and format them, or raise for
// Null, so callers check for Kind::Str first.
String TextOf(const Variant& v) {
  return v.VType() == varString ? AnsiToString(v.AsAnsiString()) : v.AsString();
}

// The number a text stands for (integer, then floating point).
bool TextToNumber(const String& text, long double& out) {
  // `out` is written only on success. The integer reading goes first, and the floating-point one
  // is a fallback for texts such as "2.5".
  Int64 i = 0;
  if (TryStrToInt64(text, i)) {
    out = static_cast<long double>(i);
    return true;
  }
  Extended e = 0;
  if (TryStrToFloat(text, e)) {
    out = e;
    return true;
  }
  return false;
}

// A number operand of an arithmetic operation.
struct Num {
  // Tells which of the three fields below is in use. The defaults describe the integer 0, which is
  // what an Empty operand becomes.
  enum Type { Int, Int64K, UInt64K, Float, Currency, Date } type = Int;
  Int64 i = 0;        // Int, Int64K, Currency (ten-thousandths)
  UInt64 u = 0;       // UInt64K
  long double f = 0;  // Float, Date
  // The operand as a plain number whatever its type; Currency units are scaled back here, so 15000
  // reads as 1.5.
  long double Value() const {
    switch (type) {
      case Int:
      case Int64K:
        return static_cast<long double>(i);
      case UInt64K:
        return static_cast<long double>(u);
      case Currency:
        return static_cast<long double>(i) / kCurrencyScale;
      default:
        return f;
    }
  }
};

// Converts an operand for arithmetic; `other` decides how a text is read.
Num ToNum(const Variant& v, const Variant& other) {
  Num n;
  switch (KindOf(v.VType())) {
    case Kind::Empty:
      // Empty counts as the 32-bit integer 0, so Empty + 5 is the Integer 5.
      return n;
    case Kind::Int:
      n.i = v.AsInt64();
      return n;
    case Kind::Int64K:
      n.type = Num::Int64K;
      n.i = v.AsInt64();
      return n;
    case Kind::UInt64K: {
      const UInt64 u = v.AsUInt64();
      // An unsigned value that fits is treated as Int64 and stays in exact integer arithmetic.
      // Larger ones keep their own type, which sends the operation through floating point.
      if (u <= UInt64(std::numeric_limits<Int64>::max())) {
        n.type = Num::Int64K;
        n.i = Int64(u);
      } else {
        n.type = Num::UInt64K;
        n.u = u;
      }
      return n;
    }
    case Kind::Float:
      n.type = Num::Float;
      n.f = v.AsDouble();
      return n;
    case Kind::Currency:
      n.type = Num::Currency;
      n.i = v.AsCurrencyUnits();
      return n;
    case Kind::Date:
      n.type = Num::Date;
      n.f = v.AsDouble();
      return n;
    case Kind::Bool:
      // True is -1, all bits set, in arithmetic and bitwise work. The type stays Int, so True + 1
      // gives the Integer 0.
      n.i = v.AsBoolean() ? -1 : 0;
      return n;
    case Kind::Str: {
      const String text = TextOf(v);
      long double x = 0;
      // A text operand becomes a Float even when it reads as a whole number, so "12" * 2 gives the
      // Double 24.
      if (TextToNumber(text, x)) {
        n.type = Num::Float;
        n.f = x;
        return n;
      }
      // Next to a date, a text that is no number gets a second chance as a date. It is passed on
      // as a plain Float; the other operand is what marks the result as a date.
      if (other.VType() == varDate) {
        TDateTime d = 0;
        if (TryStrToDateTime(text, d)) {
          n.type = Num::Float;
          n.f = d;
          return n;
        }
        CastError(v.VType(), varDate);
      }
      CastError(v.VType(), varDouble);
    }
    // Null also lands here, so callers must return Null before they convert operands.
    default:
      InvalidVariantOp();
  }
}

// Integer operand of div, mod, shifts and bitwise operations.
Int64 ToInt(const Variant& v) {
  // Text is read in order as an integer, as a floating-point number rounded to even, and as a
  // Boolean: "7" gives 7, "2.5" gives 2 and a true text gives -1. A number out of the Int64 range
  // raises overflow, not the conversion error.
  if (KindOf(v.VType()) == Kind::Str) {
    const String text = TextOf(v);
    Int64 i = 0;
    if (TryStrToInt64(text, i)) return i;
    long double x = 0;
    if (TextToNumber(text, x)) {
      if (!RoundToInt64(x, i)) OverflowError();
      return i;
    }
    bool b = false;
    if (TryStrToBool(text, b)) return b ? -1 : 0;
    CastError(v.VType(), varInt64);
  }
  switch (KindOf(v.VType())) {
    case Kind::Object:
    case Kind::Array:
    case Kind::Other:
      InvalidVariantOp();
    default:
      // Null is not stopped above; AsInt64 raises the conversion error for it, so operators test
      // for Null earlier.
      return v.AsInt64();
  }
}

bool IsSmallInt(const Variant& v) {
  switch (KindOf(v.VType())) {
    case Kind::Empty:
    case Kind::Int:
    case Kind::Bool:
      return true;
    case Kind::Float:
    case Kind::Currency:
    case Kind::Date:
      return true;
    case Kind::Str:
      return true;
    default:
      return false;
  }
}

enum class Arith { Add, Sub, Mul, Div };

Variant FloatResult(long double x, bool date) {
  // The range check comes before the tag is applied, so a date result passes the same overflow
  // test as a plain number.
  const double d = CheckFloat(x);
  return date ? Variant::FromDate(d) : Variant(d);
}

Variant Arithmetic(const Variant& a, const Variant& b, Arith op) {
  // Each conversion sees the other operand because a text is read differently beside a date.
  const Num x = ToNum(a, b);
  const Num y = ToNum(b, a);
  // Division is settled before the type rules below, as its result is a Double for each operand
  // type: 1 / 2 gives 0.5, and a date divided by a number loses its date type. A zero divisor
  // raises even when the dividend is zero.
  if (op == Arith::Div) {
    const long double divisor = y.Value();
    if (divisor == 0) throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    return Variant(CheckFloat(x.Value() / divisor));
  }
  const bool anyDate = x.type == Num::Date || y.type == Num::Date;
  // An unsigned value above the Int64 range counts as floating point here, since the integer path
  // below reads only `i`.
  const bool anyFloat = x.type == Num::Float || y.type == Num::Float || x.type == Num::UInt64K ||
                        y.type == Num::UInt64K;
  if (anyDate || anyFloat) {
    long double r = 0;
    switch (op) {
      case Arith::Add:
        r = x.Value() + y.Value();
        break;
      case Arith::Sub:
        r = x.Value() - y.Value();
        break;
      default:
        r = x.Value() * y.Value();
        break;
    }
    // A date moved by a number stays a date; the difference of two dates and
    // products are plain numbers.
    bool date = anyDate && op != Arith::Mul;
    // A date minus a date is a number of days, so it must not be tagged as a date again.
    if (op == Arith::Sub && x.type == Num::Date && y.type == Num::Date) date = false;
    return FloatResult(r, date);
  }
  // Dates, floats and large unsigned values have left by now, so an operand that is not Currency
  // is an integer held in `i`.
  if (x.type == Num::Currency || y.type == Num::Currency) {
    Int64 r = 0;
    bool overflow = false;
    if (op == Arith::Mul) {
      // Units times a plain integer, or units times units scaled back.
      if (x.type == Num::Currency && y.type == Num::Currency) {
        // Both factors carry the scale, so one scale is divided out: 1.5 * 2.5 is 15000 * 25000 /
        // 10000 = 37500 units, or 3.75. Rounding is half to even.
        const long double p = static_cast<long double>(x.i) * y.i / kCurrencyScale;
        overflow = !RoundToInt64(p, r);
      } else {
        // Only one factor is scaled here, so the product is already in units: 1.5 * 2 is 15000 * 2
        // = 30000, or 3.0.
        const Int64 units = x.type == Num::Currency ? x.i : y.i;
        const Int64 factor = x.type == Num::Currency ? y.i : x.i;
        overflow = __builtin_mul_overflow(units, factor, &r);
      }
    } else {
      const Int64 xu = x.type == Num::Currency ? x.i : 0;
      const Int64 yu = y.type == Num::Currency ? y.i : 0;
      Int64 xs = xu, ys = yu;
      // A plain integer is brought to units before adding: 1.5 + 2 becomes 15000 + 20000 = 35000,
      // or 3.5. This scaling can overflow by itself, which is why the sum is attempted only when
      // both steps succeeded.
      if (x.type != Num::Currency) overflow |= __builtin_mul_overflow(x.i, kCurrencyScale, &xs);
      if (y.type != Num::Currency) overflow |= __builtin_mul_overflow(y.i, kCurrencyScale, &ys);
      if (!overflow) {
        overflow = op == Arith::Add ? __builtin_add_overflow(xs, ys, &r)
                                    : __builtin_sub_overflow(xs, ys, &r);
      }
    }
    if (!overflow) return Variant::FromCurrencyUnits(r);
    // A result too large for Currency is worked out again from the unscaled values and returned as
    // a Double instead of raising.
    long double f = 0;
    switch (op) {
      case Arith::Add:
        f = x.Value() + y.Value();
        break;
      case Arith::Sub:
        f = x.Value() - y.Value();
        break;
      default:
        f = x.Value() * y.Value();
        break;
    }
    return Variant(CheckFloat(f));
  }
  // Integers: 32-bit while both operands and the result fit, then 64-bit,
  // then floating point.
  const bool small = x.type == Num::Int && y.type == Num::Int;
  Int64 r = 0;
  bool overflow = false;
  switch (op) {
    case Arith::Add:
      overflow = __builtin_add_overflow(x.i, y.i, &r);
      break;
    case Arith::Sub:
      overflow = __builtin_sub_overflow(x.i, y.i, &r);
      break;
    default:
      overflow = __builtin_mul_overflow(x.i, y.i, &r);
      break;
  }
  if (!overflow) return IntResult(r, small);
  // `r` holds a wrapped value after an overflow and must not be used; the result is calculated
  // again in floating point.
  long double f = 0;
  switch (op) {
    case Arith::Add:
      f = x.Value() + y.Value();
      break;
    case Arith::Sub:
      f = x.Value() - y.Value();
      break;
    default:
      f = x.Value() * y.Value();
      break;
  }
  return Variant(CheckFloat(f));
}

// True when either operand makes the operation invalid; Null is handled by
// the callers.
void CheckOperands(const Variant& a, const Variant& b) {
  // Returns nothing: it raises for an array, a reference or a type outside the known groups, and
  // passes all other values, Null among them.
  for (const Variant* v : {&a, &b}) {
    switch (KindOf(v->VType())) {
      case Kind::Array:
      case Kind::Object:
      case Kind::Other:
        InvalidVariantOp();
      default:
        break;
    }
  }
}

// Lets each binary operator answer Null as soon as one side is Null. The arithmetic, div, mod and
// shift operators do this before checking the other operand.
bool IsNullOperand(const Variant& a, const Variant& b) { return a.IsNull() || b.IsNull(); }

// A Boolean operand of a logical operation, when it is one.
bool LogicBool(const Variant& v, bool otherIsBool, bool& value) {
  // A false result sends the caller to bitwise work instead. `value` carries a meaning only when
  // the result is true.
  switch (KindOf(v.VType())) {
    case Kind::Bool:
      value = v.AsBoolean();
      return true;
    case Kind::Str: {
      const String text = TextOf(v);
      Int64 i = 0;
      if (!otherIsBool && TryStrToInt64(text, i)) return false;
      if (TryStrToBool(text, value)) return true;
      return false;
    }
    default:
      return false;
  }
}

enum class Logic { And, Or, Xor };

Variant Logical(const Variant& a, const Variant& b, Logic op) {
  if (IsNullOperand(a, b)) {
    // The Null side is replaced by an Empty value, which passes the check, so an array or
    // reference on the other side still raises. Null combined with any accepted value, even False,
    // gives Null.
    CheckOperands(a.IsNull() ? Variant() : a, b.IsNull() ? Variant() : b);
    return Null();
  }
  CheckOperands(a, b);
  const bool aBool = a.VType() == varBoolean, bBool = b.VType() == varBoolean;
  bool x = false, y = false;
  // Logic on Booleans needs at least one real Boolean and a partner that reads as one. Otherwise
  // the operands are combined bit by bit, so True and 6 is -1 & 6 = 6.
  if ((aBool || bBool) && LogicBool(a, bBool, x) && LogicBool(b, aBool, y)) {
    switch (op) {
      case Logic::And:
        return Variant(x && y);
      case Logic::Or:
        return Variant(x || y);
      default:
        return Variant(x != y);
    }
  }
  const Int64 i = ToInt(a), j = ToInt(b);
  // When both operands fit in 32 bits, so does each of the three results, because sign extension
  // fills the upper bits alike. A declared 64-bit operand keeps the result in 64 bits whatever its
  // value.
  const bool small = a.VType() != varInt64 && a.VType() != varUInt64 && b.VType() != varInt64 &&
                     b.VType() != varUInt64 && FitsInt32(i) && FitsInt32(j);
  Int64 r = 0;
  switch (op) {
    case Logic::And:
      r = i & j;
      break;
    case Logic::Or:
      r = i | j;
      break;
    default:
      r = i ^ j;
      break;
  }
  return IntResult(r, small);
}

int Sign(long double x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

TVariantRelationship FromSign(int s) {
  return s < 0 ? vrLessThan : (s > 0 ? vrGreaterThan : vrEqual);
}

String VarTypeName(TVarType t) {
  switch (t) {
    case varEmpty:
      return QStringLiteral("Empty");
    case varNull:
      return QStringLiteral("Null");
    case varSmallint:
      return QStringLiteral("Smallint");
    case varInteger:
      return QStringLiteral("Integer");
    case varSingle:
      return QStringLiteral("Single");
    case varDouble:
      return QStringLiteral("Double");
    case varCurrency:
      return QStringLiteral("Currency");
    case varDate:
      return QStringLiteral("Date");
    case varOleStr:
      return QStringLiteral("OleStr");
    case varDispatch:
      return QStringLiteral("Dispatch");
    case varError:
      return QStringLiteral("Error");
    case varBoolean:
      return QStringLiteral("Boolean");
    case varVariant:
      return QStringLiteral("Variant");
    case varUnknown:
      return QStringLiteral("Unknown");
    case varShortInt:
      return QStringLiteral("ShortInt");
    case varByte:
      return QStringLiteral("Byte");
    case varWord:
      return QStringLiteral("Word");
    case varLongWord:
      return QStringLiteral("LongWord");
    case varInt64:
      return QStringLiteral("Int64");
    case varUInt64:
      return QStringLiteral("UInt64");
    case varObject:
      return QStringLiteral("Object");
    case varClass:
      return QStringLiteral("Class");
    case varString:
      return QStringLiteral("String");
    case varAny:
      return QStringLiteral("Any");
    case varUString:
      return QStringLiteral("UnicodeString");
    default:
      // A code without a name is shown as a dollar sign and at least four upper-case hex digits,
      // so 0x1ab reads "$01AB".
      return QStringLiteral("$%1").arg(t, 4, 16, QLatin1Char('0')).toUpper();
  }
}

}  // namespace

// ---------------------------------------------------------------- arrays

struct Variant::ArrayData {
  // Type that each item is converted to when stored; varVariant means items keep their own types.
  TVarType ElementType = varVariant;
  std::vector<std::pair<Integer, Integer>> Bounds;  // (low, high) per dimension
  std::vector<Variant> Items;                       // first index varies fastest
};

// ---------------------------------------------------------------- construction

Variant::Variant(unsigned value) : FType(varLongWord) { FInt = value; }
Variant::Variant(long value) : FType(varInt64) { FInt = value; }
Variant::Variant(unsigned long value) : FType(varUInt64) { FUInt = value; }
Variant::Variant(long long value) : FType(varInt64) { FInt = value; }
Variant::Variant(unsigned long long value) : FType(varUInt64) { FUInt = value; }
Variant::Variant(float value) : FType(varSingle) { FSingle = value; }
Variant::Variant(long double value) : FType(varDouble) { FDouble = static_cast<double>(value); }
// The storage members share memory and have no automatic lifetime, so the text is built in place.
// The payload tag must name it, or Release would not destroy it.
Variant::Variant(const String& value) : FType(varUString), FPayload(Payload::Text) {
  new (&FString) String(value);
}
Variant::Variant(String&& value) noexcept : FType(varUString), FPayload(Payload::Text) {
  new (&FString) String(std::move(value));
}
Variant::Variant(const char* utf8) : FType(varUString), FPayload(Payload::Text) {
  new (&FString) String(QString::fromUtf8(utf8));
}
Variant::Variant(const char16_t* value) : FType(varUString), FPayload(Payload::Text) {
  new (&FString) String(QString::fromUtf16(value));
}
Variant::Variant(QChar value) : FType(varUString), FPayload(Payload::Text) {
  new (&FString) String(value);
}
Variant::Variant(const AnsiString& value) : FType(varString), FPayload(Payload::Bytes) {
  new (&FAnsi) AnsiString(value);
}
// Keeps a handle, not the pointer, so that AsObject can tell a freed object from a live one.
Variant::Variant(TObject* value) : FType(varObject) { FHandle = HandleOfObject(value); }
Variant::Variant(const TClassInfo* value) : FType(varClass) { FClass = value; }
Variant::Variant(std::shared_ptr<IDispatchObject> value) {
  // A null pointer builds no shared pointer, so a value tagged varDispatch made here holds an
  // object.
  if (!value) return;
  FType = varDispatch;
  FPayload = Payload::Dispatch;
  new (&FDispatch) std::shared_ptr<IDispatchObject>(std::move(value));
}

Variant& Variant::AssignCopy(const Variant& other) {
  if (this != &other) {
    // In `v = element of v`, releasing first would destroy the source before it was read. Copying
    // first also leaves this value unchanged if the copy throws.
    Variant copy(other);  // a value that holds `other` inside stays valid while copied
    Release();
    MoveFrom(copy);
  }
  return *this;
}

// Destroys exactly the member the payload tag names, then resets to an Empty scalar. Because of
// the reset a second call does nothing, and CopyFrom or MoveFrom can build into the storage.
void Variant::Release() noexcept {
  switch (FPayload) {
    case Payload::Text:
      FString.~String();
      break;
    case Payload::Bytes:
      FAnsi.~AnsiString();
      break;
    case Payload::Array:
      FArray.~shared_ptr();
      break;
    case Payload::Dispatch:
      FDispatch.~shared_ptr();
      break;
    case Payload::Scalar:
      break;
  }
  FPayload = Payload::Scalar;
  FType = varEmpty;
  FUInt = 0;
}

// Both expect this value released (a blank scalar).
void Variant::CopyFrom(const Variant& other) {
  switch (other.FPayload) {
    case Payload::Text:
      new (&FString) String(other.FString);
      break;
    case Payload::Bytes:
      new (&FAnsi) AnsiString(other.FAnsi);
      break;
    case Payload::Array:
      // Copies just the pointer, so copying an array costs the same at any size; MutableArray
      // separates the two before a write.
      new (&FArray) std::shared_ptr<ArrayData>(other.FArray);
      break;
    case Payload::Dispatch:
      new (&FDispatch) std::shared_ptr<IDispatchObject>(other.FDispatch);
      break;
    case Payload::Scalar:
      FUInt = other.FUInt;  // copies every scalar member's bits
      break;
  }
  // The tags are set after the member has been built, so an exception while building leaves a
  // blank scalar that Release can handle.
  FType = other.FType;
  FPayload = other.FPayload;
}

void Variant::MoveFrom(Variant& other) noexcept {
  switch (other.FPayload) {
    case Payload::Text:
      new (&FString) String(std::move(other.FString));
      break;
    case Payload::Bytes:
      new (&FAnsi) AnsiString(std::move(other.FAnsi));
      break;
    case Payload::Array:
      new (&FArray) std::shared_ptr<ArrayData>(std::move(other.FArray));
      break;
    case Payload::Dispatch:
      new (&FDispatch) std::shared_ptr<IDispatchObject>(std::move(other.FDispatch));
      break;
    case Payload::Scalar:
      FUInt = other.FUInt;
      break;
  }
  FType = other.FType;
  FPayload = other.FPayload;
  // A moved-from text or pointer is still a live object and has to be destroyed; this also leaves
  // the source Empty.
  other.Release();
}

void Variant::Clear() { *this = Variant(); }

Variant Variant::FromSmallint(std::int16_t value) {
  // The small integer types all read the same integer field, so building an Integer and changing
  // its tag is enough. The parameter type already limits the range.
  Variant v(int{value});
  v.FType = varSmallint;
  return v;
}

Variant Variant::FromShortInt(std::int8_t value) {
  Variant v(int{value});
  v.FType = varShortInt;
  return v;
}

Variant Variant::FromByte(Byte value) {
  Variant v(int{value});
  v.FType = varByte;
  return v;
}

Variant Variant::FromWord(Word value) {
  Variant v(int{value});
  v.FType = varWord;
  return v;
}

Variant Variant::FromDate(double value) {
  Variant v(value);
  v.FType = varDate;
  return v;
}

Variant Variant::FromCurrency(long double value) {
  Int64 units = 0;
  // Scales to units and rounds half to even: 1.25 becomes 12500. A value that is out of range or
  // not finite raises overflow.
  if (!RoundToInt64(value * kCurrencyScale, units)) OverflowError();
  return FromCurrencyUnits(units);
}

Variant Variant::FromCurrencyUnits(Int64 tenThousandths) {
  Variant v;
  v.FType = varCurrency;
  v.FInt = tenThousandths;
  return v;
}

// ---------------------------------------------------------------- conversions

Int64 Variant::AsInt64() const {
  switch (KindOf(FType)) {
    case Kind::Empty:
      return 0;
    case Kind::Int:
    case Kind::Int64K:
      return FInt;
    case Kind::UInt64K:
      // Compared as unsigned, since a value above the Int64 maximum would turn negative if cast
      // first.
      if (FUInt > UInt64(std::numeric_limits<Int64>::max())) OverflowError();
      return Int64(FUInt);
    case Kind::Float:
    case Kind::Date: {
      Int64 r = 0;
      if (!RoundToInt64(AsDouble(), r)) OverflowError();
      return r;
    }
    case Kind::Currency: {
      Int64 r = 0;
      // The result flag can be ignored: an Int64 divided by 10000 always fits. 25000 units are 2.5
      // and give 2.
      RoundToInt64(static_cast<long double>(FInt) / kCurrencyScale, r);
      return r;
    }
    case Kind::Bool:
      return FBool ? -1 : 0;
    case Kind::Str: {
      const String text = TextOf(*this);
      Int64 i = 0;
      // Same reading order as ToInt: integer, number, Boolean. Other texts raise the conversion
      // error.
      if (TryStrToInt64(text, i)) return i;
      long double x = 0;
      if (TextToNumber(text, x)) {
        if (!RoundToInt64(x, i)) OverflowError();
        return i;
      }
      bool b = false;
      if (TryStrToBool(text, b)) return b ? -1 : 0;
      CastError(FType, varInt64);
    }
    default:
      CastError(FType, varInt64);
  }
}

Integer Variant::IntegerOfOther() const {
  // These kinds and unreadable texts are caught here so that the error names Integer as the
  // target; AsInt64 would name Int64.
  if (KindOf(FType) == Kind::Null || KindOf(FType) == Kind::Array ||
      KindOf(FType) == Kind::Object || KindOf(FType) == Kind::Other) {
    CastError(FType, varInteger);
  }
  if (KindOf(FType) == Kind::Str) {
    const String text = TextOf(*this);
    Int64 i = 0;
    long double x = 0;
    bool b = false;
    if (!TryStrToInt64(text, i) && !TextToNumber(text, x) && !TryStrToBool(text, b)) {
      CastError(FType, varInteger);
    }
  }
  const Int64 v = AsInt64();
  // Raises instead of cutting: 3000000000 is a valid Int64 but no Integer.
  if (!FitsInt32(v)) OverflowError();
  return static_cast<Integer>(v);
}

UInt64 Variant::AsUInt64() const {
  // The full unsigned range is open only to a value already stored as varUInt64. Others pass
  // through Int64 and are limited to 0 to 9223372036854775807.
  if (FType == varUInt64) return FUInt;
  const Int64 v = AsInt64();
  if (v < 0) OverflowError();
  return UInt64(v);
}

double Variant::DoubleOfOther() const {
  switch (KindOf(FType)) {
    case Kind::Empty:
      return 0;
    case Kind::Int:
    case Kind::Int64K:
      // Integers beyond 2^53 may lose their lowest digits here; AsExtended avoids the step through
      // double.
      return static_cast<double>(FInt);
    case Kind::UInt64K:
      return static_cast<double>(FUInt);
    case Kind::Float:
      // Single and Double live in different fields, so the exact type decides which one is read.
      return FType == varSingle ? double(FSingle) : FDouble;
    case Kind::Date:
      return FDouble;
    case Kind::Currency:
      return static_cast<double>(static_cast<long double>(FInt) / kCurrencyScale);
    case Kind::Bool:
      return FBool ? -1 : 0;
    case Kind::Str: {
      long double x = 0;
      if (TextToNumber(TextOf(*this), x)) return CheckFloat(x);
      CastError(FType, varDouble);
    }
    default:
      CastError(FType, varDouble);
  }
}

Extended Variant::AsExtended() const {
  // Currency, 64-bit integers and texts go straight to long double, which keeps digits a double
  // could drop. The remaining types lose nothing by going through AsDouble.
  if (FType == varCurrency) return static_cast<long double>(FInt) / kCurrencyScale;
  if (FType == varInt64) return static_cast<long double>(FInt);
  if (FType == varUInt64) return static_cast<long double>(FUInt);
  if (KindOf(FType) == Kind::Str) {
    long double x = 0;
    if (TextToNumber(TextOf(*this), x)) return x;
    CastError(FType, varDouble);
  }
  return AsDouble();
}

bool Variant::BooleanOfOther() const {
  switch (KindOf(FType)) {
    case Kind::Empty:
      return false;
    case Kind::Int:
    case Kind::Int64K:
    case Kind::Currency:
      // Currency is tested in raw units, so even 0.0001, one unit, counts as True.
      return FInt != 0;
    case Kind::UInt64K:
      return FUInt != 0;
    case Kind::Float:
    case Kind::Date:
      return AsDouble() != 0;
    case Kind::Bool:
      return FBool;
    case Kind::Str: {
      bool b = false;
      // Only the Boolean reading is tried for a text, with no separate attempt to read it as a
      // number.
      if (TryStrToBool(TextOf(*this), b)) return b;
      CastError(FType, varBoolean);
    }
    default:
      CastError(FType, varBoolean);
  }
}

String Variant::AsString() const {
  switch (KindOf(FType)) {
    case Kind::Empty:
      return String();
    case Kind::Int:
    case Kind::Int64K:
      return QString::number(FInt);
    case Kind::UInt64K:
      return QString::number(FUInt);
    case Kind::Float:
      // A Single is formatted from its own field with 7 significant digits, so digits that appear
      // only after widening to double are not shown.
      if (FType == varSingle) return FloatToStrF(FSingle, ffGeneral, 7, 0);
      return FloatToStr(FDouble);
    case Kind::Currency:
      return CurrToStr(static_cast<long double>(FInt) / kCurrencyScale);
    case Kind::Date:
      return DateTimeToStr(FDouble);
    case Kind::Bool:
      return FBool ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Str:
      return FType == varString ? AnsiToString(FAnsi) : FString;
    // Null raises here as well; VarToStr and VarToStrDef are the routes that accept it.
    default:
      CastError(FType, varUString);
  }
}

AnsiString Variant::AsAnsiString() const {
  // Stored bytes are returned as they are, without a round trip through UTF-16 that could change
  // them.
  if (FType == varString) return FAnsi;
  return StringToAnsi(AsString());
}

double Variant::AsDateTime() const {
  switch (KindOf(FType)) {
    case Kind::Str: {
      const String text = TextOf(*this);
      TDateTime d = 0;
      // The date reading comes first here, while ToNum tries the number first. A text that is only
      // a number is then used as the date value itself.
      if (TryStrToDateTime(text, d)) return d;
      long double x = 0;
      if (TextToNumber(text, x)) return CheckFloat(x);
      CastError(FType, varDate);
    }
    case Kind::Null:
    case Kind::Array:
    case Kind::Object:
    case Kind::Other:
      CastError(FType, varDate);
    default:
      return AsDouble();
  }
}

Int64 Variant::AsCurrencyUnits() const {
  if (FType == varCurrency) return FInt;
  // Whole values are scaled in integer arithmetic, which is exact and reports overflow: 3 gives
  // 30000, and True gives -10000.
  if (KindOf(FType) == Kind::Int || KindOf(FType) == Kind::Int64K || FType == varBoolean ||
      FType == varEmpty) {
    Int64 r = 0;
    if (__builtin_mul_overflow(AsInt64(), kCurrencyScale, &r)) OverflowError();
    return r;
  }
  switch (KindOf(FType)) {
    case Kind::Null:
    case Kind::Array:
    case Kind::Object:
    case Kind::Other:
      CastError(FType, varCurrency);
    default:
      break;
  }
  Int64 r = 0;
  // Fractions, dates, texts and unsigned 64-bit values are scaled in long double and rounded half
  // to even, so 2.5 gives 25000.
  if (!RoundToInt64(AsExtended() * kCurrencyScale, r)) OverflowError();
  return r;
}

namespace {

// True when `v` holds a reference of kind `type`, false when it is nil
// (Empty, Null, integer 0); any other value raises the conversion error.
bool HoldsReference(const Variant& v, TVarType type) {
  switch (KindOf(v.VType())) {
    case Kind::Object:
      // The three reference types do not convert into each other: a class reference asked for as
      // an object raises.
      if (v.VType() != type) CastError(v.VType(), type);
      return true;
    case Kind::Empty:
    case Kind::Null:
      return false;
    case Kind::Int:
    case Kind::Int64K:
      if (v.AsInt64() == 0) return false;
      [[fallthrough]];
    default:
      CastError(v.VType(), type);
  }
}

}  // namespace

TObject* Variant::AsObject() const {
  // The kind test must come first, because the handle field has a meaning only for varObject. Nil
  // gives a null pointer, while a handle whose object is gone raises.
  if (!HoldsReference(*this, varObject) || FHandle == 0) return nullptr;
  TObject* object = ObjectOfHandle(FHandle);
  if (!object)
    throw EVariantFreedObjectError(
        QStringLiteral("The object this value refers to has been freed"));
  return object;
}

const TClassInfo* Variant::AsClass() const {
  return HoldsReference(*this, varClass) ? FClass : nullptr;
}

std::shared_ptr<IDispatchObject> Variant::AsDispatch() const {
  return HoldsReference(*this, varDispatch) ? FDispatch : nullptr;
}

// (kind, identity) of a reference; (Empty, 0) for nil (Empty, integer 0);
// nothing for any other value.
std::optional<std::pair<TVarType, UInt64>> Variant::Reference() const {
  using Ref = std::pair<TVarType, UInt64>;
  // The kind is part of the identity, so an object handle and a class pointer with the same
  // numeric value never compare equal. Null gives nothing, not nil.
  switch (FType) {
    case varObject:
      if (FHandle != 0) return Ref(varObject, FHandle);
      break;
    case varClass:
      if (FClass) return Ref(varClass, UInt64(reinterpret_cast<std::uintptr_t>(FClass)));
      break;
    case varDispatch:
      return Ref(varDispatch, UInt64(reinterpret_cast<std::uintptr_t>(FDispatch.get())));
    case varEmpty:
      break;
    default:
      if ((KindOf(FType) == Kind::Int || KindOf(FType) == Kind::Int64K) && FInt == 0) break;
      return std::nullopt;
  }
  return Ref(varEmpty, 0);
}

EDispatchError::EDispatchError(const String& message, Cardinal code, const String& source,
                               const String& description, const String& helpFile)
    : EVariantError(message),
      FCode(code),
      FSource(source),
      FDescription(description),
      FHelpFile(helpFile) {}

// ---------------------------------------------------------------- arrays

namespace {

// The value new elements of an array of `type` start with: Empty for
// variants, the empty text for strings, zero (False, nil) otherwise.
Variant BlankElement(TVarType type) {
  if (type == varVariant) return Variant();
  // Starting from the integer 0, as below, would give the text "0".
  if (KindOf(type) == Kind::Str) return VarAsType(Variant(String()), type);
  // Integer 0 also converts to a nil reference, so this one line serves numbers, Booleans, dates
  // and references.
  return VarAsType(Variant(0), type);
}

}  // namespace

Variant VarArrayCreate(const std::vector<Integer>& bounds, TVarType elementType) {
  // Bounds come as low, high pairs, one pair per dimension, so an odd or empty list is refused.
  if (bounds.empty() || bounds.size() % 2 != 0) ArrayCreateError();
  elementType &= varTypeMask;
  switch (KindOf(elementType)) {
    case Kind::Empty:
    case Kind::Null:
    case Kind::Other:
      // varVariant falls into the Other group but is a valid element type, hence the exception.
      if (elementType != varVariant) ArrayCreateError();
      break;
    default:
      break;
  }
  auto data = std::make_shared<Variant::ArrayData>();
  data->ElementType = elementType;
  Int64 total = 1;
  for (size_t i = 0; i < bounds.size(); i += 2) {
    // Worked out in Int64 because the bounds may span the whole Integer range. A high bound one
    // below the low one gives an empty dimension; anything lower is refused.
    const Int64 length = Int64(bounds[i + 1]) - bounds[i] + 1;
    if (length < 0) ArrayCreateError();
    total *= length;
    // Checked after each dimension, not once at the end: `total` is at most 2^26 and a length at
    // most 2^32 before each product, so the multiplication cannot overflow. Bounds {1, 3, 0, 1}
    // give 3 * 2 = 6 items.
    if (total > kMaxArrayElements) ArrayCreateError();
    data->Bounds.emplace_back(bounds[i], bounds[i + 1]);
  }
  const Variant blank = BlankElement(elementType);
  data->Items.assign(size_t(total), blank);
  Variant v;
  new (&v.FArray) std::shared_ptr<Variant::ArrayData>(std::move(data));
  // Both tags must follow the in-place construction above, or the destructor would treat the
  // shared pointer as a plain scalar.
  v.FType = varArray | elementType;
  v.FPayload = Variant::Payload::Array;
  return v;
}

Variant VarArrayOf(const std::vector<Variant>& values) {
  // Bounds run from 0 to n - 1; an empty list gives 0 to -1, a valid array with no items.
  Variant v = VarArrayCreate({0, Integer(values.size()) - 1}, varVariant);
  v.FArray->Items = values;
  return v;
}

// Returns 0 for a value that is no array, which makes the two bound queries below raise for any
// dimension. Dimensions are counted from 1.
int Variant::DimCount() const { return IsArray() && FArray ? int(FArray->Bounds.size()) : 0; }

Integer Variant::LowBound(int dim) const {
  if (dim < 1 || dim > DimCount()) BadIndex();
  return FArray->Bounds[size_t(dim - 1)].first;
}

Integer Variant::HighBound(int dim) const {
  if (dim < 1 || dim > DimCount()) BadIndex();
  return FArray->Bounds[size_t(dim - 1)].second;
}

TVarType Variant::ElementType() const { return IsArray() ? FArray->ElementType : varEmpty; }

// Checks the indices and turns them into a position in Items. With bounds 1..3 and 0..1, index {2,
// 1} gives (2 - 1) * 1 + (1 - 0) * 3 = 4. The stride grows by each dimension's length, which is
// what makes the first index vary fastest.
size_t Variant::FlatIndex(const std::vector<Integer>& indices) const {
  if (!IsArray() || !FArray) InvalidVariantOp();
  if (indices.size() != FArray->Bounds.size()) BadIndex();
  size_t flat = 0, stride = 1;
  for (size_t k = 0; k < indices.size(); ++k) {
    const auto [low, high] = FArray->Bounds[k];
    if (indices[k] < low || indices[k] > high) BadIndex();
    flat += size_t(Int64(indices[k]) - low) * stride;
    stride *= size_t(Int64(high) - low + 1);
  }
  return flat;
}

Variant Variant::GetElement(const std::vector<Integer>& indices) const {
  return FArray->Items[FlatIndex(indices)];
}

Variant Variant::GetElement(std::initializer_list<Integer> indices) const {
  return GetElement(std::vector<Integer>(indices));
}

namespace {

// Running total of items duplicated by MutableArray, kept separately for each thread.
thread_local std::uint64_t arrayElementsCopied = 0;

}  // namespace

std::uint64_t VarArrayElementsCopied() { return arrayElementsCopied; }

// Gives storage that belongs to this value alone, duplicating it when other values share it.
// Writers must go through here, or the change would show in every copy. Nested arrays inside the
// items stay shared until they are written themselves.
Variant::ArrayData& Variant::MutableArray() {
  if (FArray.use_count() > 1) {
    arrayElementsCopied += FArray->Items.size();
    FArray = std::make_shared<ArrayData>(*FArray);
  }
  return *FArray;
}

void Variant::PutElement(const std::vector<Integer>& indices, const Variant& value) {
  // Confirms that this is an array before the element type is read from its storage.
  const size_t flat = FlatIndex(indices);
  const TVarType type = FArray->ElementType;
  // Converted and copied before the storage is unshared, so a failed conversion changes nothing.
  // In `a[0] = a` this copy also raises the share count, so MutableArray duplicates the storage
  // and the array never comes to contain itself.
  Variant stored = type == varVariant ? value : VarAsType(value, type);
  MutableArray().Items[flat] = std::move(stored);
}

void Variant::PutElement(std::initializer_list<Integer> indices, const Variant& value) {
  PutElement(std::vector<Integer>(indices), value);
}

void Variant::Redim(Integer highBound) {
  if (!IsArray() || !FArray) InvalidVariantOp();
  // Unshared first, so other values holding the same array keep their old size.
  ArrayData& data = MutableArray();
  // Only the last dimension can change. Its index varies slowest, so growing or shrinking happens
  // at the end of Items and kept elements stay in place: 1..3 by 0..1 redimensioned to a high
  // bound of 2 goes from 6 to 9 items.
  const Int64 length = Int64(highBound) - data.Bounds.back().first + 1;
  if (length < 0) BadIndex();
  Int64 others = 1;
  for (size_t k = 0; k + 1 < data.Bounds.size(); ++k) {
    others *= Int64(data.Bounds[k].second) - data.Bounds[k].first + 1;
  }
  if (others * length > kMaxArrayElements) ArrayCreateError();
  const Variant blank = BlankElement(data.ElementType);
  data.Items.resize(size_t(others * length), blank);
  // Set after the resize, so a failed allocation does not leave bounds that promise more items
  // than exist.
  data.Bounds.back().second = highBound;
}

int VarArrayDimCount(const Variant& v) { return v.DimCount(); }
Integer VarArrayLowBound(const Variant& v, int dim) { return v.LowBound(dim); }
Integer VarArrayHighBound(const Variant& v, int dim) { return v.HighBound(dim); }
void VarArrayRedim(Variant& v, Integer highBound) { v.Redim(highBound); }

std::size_t TextHeldBytes(const String& text, std::unordered_set<const void*>& seen) {
  // Texts shorter than this count each time they are met: looking them up
  // would cost more than the bytes they could be counted twice for.
  constexpr qsizetype kSharedText = 256;
  // Copies of a text share one buffer, so the buffer address identifies it. A short text satisfies
  // the first test and never enters `seen`; a long one counts on its first meeting only, so 300
  // characters shared by two values add 600 bytes once.
  if (text.size() < kSharedText || seen.insert(text.constData()).second)
    return std::size_t(text.size()) * sizeof(QChar);
  return 0;
}

// Adds up payload bytes, counting shared storage once. The caller's `seen` set carries over
// between calls, so several values can be totalled without counting their common parts twice.
std::size_t VarHeldBytes(const Variant& v, std::unordered_set<const void*>& seen) {
  std::size_t bytes = 0;
  // Arrays nest as deep as a script nests them: walked without recursion.
  std::vector<const Variant*> pending{&v};
  while (!pending.empty()) {
    const Variant* value = pending.back();
    pending.pop_back();
    switch (value->FPayload) {
      case Variant::Payload::Text:
        bytes += TextHeldBytes(value->FString, seen);
        break;
      case Variant::Payload::Bytes:
        if (seen.insert(value->FAnsi.constData()).second) bytes += std::size_t(value->FAnsi.size());
        break;
      case Variant::Payload::Array:
        // Marking the storage as seen before its items are queued also keeps an array reachable by
        // several paths from being walked again.
        if (value->FArray && seen.insert(value->FArray.get()).second) {
          // Covers the items themselves, scalars included, so only items with a payload of their
          // own need to be queued.
          bytes += value->FArray->Items.size() * sizeof(Variant);
          for (const Variant& item : value->FArray->Items)
            if (item.FPayload != Variant::Payload::Scalar) pending.push_back(&item);
        }
        break;
      default:
        break;
    }
  }
  return bytes;
}

// ---------------------------------------------------------------- free functions

TVarType VarType(const Variant& v) { return v.VType(); }
bool VarIsNull(const Variant& v) { return v.IsNull(); }
bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
bool VarIsNullOrEmpty(const Variant& v) { return v.IsNull() || v.IsEmpty(); }
bool VarIsStr(const Variant& v) { return KindOf(v.VType()) == Kind::Str; }
bool VarIsArray(const Variant& v) { return v.IsArray(); }

bool VarIsOrdinal(const Variant& v) {
  switch (KindOf(v.VType())) {
    case Kind::Int:
    case Kind::Int64K:
    case Kind::UInt64K:
    case Kind::Bool:
      return true;
    default:
      return false;
  }
}

// Currency and Date count as floating point here, and a Boolean as ordinal, so VarIsNumeric
// accepts all three. Empty and number-like texts are not numeric.
bool VarIsFloat(const Variant& v) {
  switch (KindOf(v.VType())) {
    case Kind::Float:
    case Kind::Currency:
    case Kind::Date:
      return true;
    default:
      return false;
  }
}

bool VarIsNumeric(const Variant& v) { return VarIsOrdinal(v) || VarIsFloat(v); }

String VarToStrDef(const Variant& v, const String& defaultValue) {
  // Only Null takes the default; Empty becomes the empty text through AsString.
  return v.IsNull() ? defaultValue : v.AsString();
}

String VarToStr(const Variant& v) { return VarToStrDef(v, String()); }

TVarRec VarToVarRec(const Variant& v) {
  switch (KindOf(v.VType())) {
    case Kind::Empty:
    case Kind::Null:
      return TVarRec(String());
    case Kind::Int:
      // A LongWord can exceed the Integer range, so it travels as a 64-bit value; AsInteger would
      // raise for 4294967295.
      if (v.VType() == varLongWord) return TVarRec(static_cast<long long>(v.AsInt64()));
      return TVarRec(v.AsInteger());
    case Kind::Int64K:
      return TVarRec(static_cast<long long>(v.AsInt64()));
    case Kind::UInt64K:
      return TVarRec(static_cast<unsigned long long>(v.AsUInt64()));
    case Kind::Float:
    case Kind::Currency:
    case Kind::Date:
      return TVarRec(v.AsExtended());
    case Kind::Bool:
      return TVarRec(v.AsBoolean());
    case Kind::Str:
      // Byte strings are cut to 255 bytes before decoding; the other text types are passed at full
      // length.
      if (v.VType() == varString) return TVarRec(AnsiToString(v.AsAnsiString().left(255)));
      return TVarRec(v.AsString());
    default:
      CastError(v.VType(), varVariant);
  }
}

double VarToDateTime(const Variant& v) { return v.AsDateTime(); }

Variant VarFromDateTime(double value) { return Variant::FromDate(value); }

String VarTypeAsText(TVarType type) {
  if (type & varArray) return QStringLiteral("Array ") + VarTypeName(type & varTypeMask);
  return VarTypeName(type);
}

Variant VarAsType(const Variant& v, TVarType type) {
  // The early returns are in a fixed order: Null and arrays may still become Empty, Null or a
  // plain variant, and any other target raises for them below.
  if (type == v.VType() && !v.IsArray()) return v;
  if (type == varEmpty) return Variant();
  if (type == varNull) return Null();
  if (type == varVariant) return v;
  if (v.IsNull() || v.IsArray()) CastError(v.VType(), type);
  // Rounds first and checks the range afterwards: 2.5 to Byte gives 2, while 300 raises overflow
  // instead of wrapping to 44.
  auto ranged = [&](Int64 low, Int64 high) {
    const Int64 i = v.AsInt64();
    if (i < low || i > high) OverflowError();
    return i;
  };
  switch (type) {
    case varSmallint:
      return Variant::FromSmallint(std::int16_t(ranged(-32768, 32767)));
    case varShortInt:
      return Variant::FromShortInt(std::int8_t(ranged(-128, 127)));
    case varByte:
      return Variant::FromByte(Byte(ranged(0, 255)));
    case varWord:
      return Variant::FromWord(Word(ranged(0, 65535)));
    case varInteger:
      return Variant(int(v.AsInteger()));
    case varLongWord:
      return Variant(unsigned(ranged(0, 4294967295LL)));
    case varInt64:
      return Variant(long(v.AsInt64()));
    case varUInt64:
      return Variant(static_cast<unsigned long>(v.AsUInt64()));
    case varSingle: {
      const double d = v.AsDouble();
      // Tested before the cast, because converting a double outside the float range is undefined.
      if (std::fabs(d) > std::numeric_limits<float>::max()) OverflowError();
      return Variant(float(d));
    }
    case varDouble:
      return Variant(v.AsDouble());
    case varCurrency:
      return Variant::FromCurrencyUnits(v.AsCurrencyUnits());
    case varDate:
      return Variant::FromDate(v.AsDateTime());
    case varBoolean:
      return Variant(v.AsBoolean());
    case varUString:
      return Variant(v.AsString());
    case varOleStr: {
      Variant r(v.AsString());
      // The text is stored the same way as for varUString; only the tag differs.
      r.FType = varOleStr;
      return r;
    }
    case varString:
      return Variant(v.AsAnsiString());
    case varObject:
      return Variant(v.AsObject());
    case varClass:
      return Variant(v.AsClass());
    case varDispatch:
      return Variant(v.AsDispatch());
    default:
      CastError(v.VType(), type);
  }
}

// ---------------------------------------------------------------- operators

Variant operator+(const Variant& a, const Variant& b) {
  if (IsNullOperand(a, b)) return Null();
  CheckOperands(a, b);
  const Kind ka = KindOf(a.VType()), kb = KindOf(b.VType());
  const bool aText = ka == Kind::Str || ka == Kind::Empty;
  const bool bText = kb == Kind::Str || kb == Kind::Empty;
  // Joins when both sides are text or Empty and at least one is text: "2" + "3" gives "23", but
  // "2" + 3 is arithmetic and gives 5. Empty + Empty goes on to arithmetic and gives 0.
  if (aText && bText && (ka == Kind::Str || kb == Kind::Str)) {
    if (a.VType() == varString && b.VType() == varString) {
      // Two byte strings are joined as bytes and stay varString; any mix with UTF-16 text gives
      // UTF-16.
      return Variant(a.AsAnsiString() + b.AsAnsiString());
    }
    return Variant(a.AsString() + b.AsString());
  }
  return Arithmetic(a, b, Arith::Add);
}

Variant operator-(const Variant& a, const Variant& b) {
  if (IsNullOperand(a, b)) return Null();
  CheckOperands(a, b);
  return Arithmetic(a, b, Arith::Sub);
}

Variant operator*(const Variant& a, const Variant& b) {
  if (IsNullOperand(a, b)) return Null();
  CheckOperands(a, b);
  return Arithmetic(a, b, Arith::Mul);
}

Variant operator/(const Variant& a, const Variant& b) {
  if (IsNullOperand(a, b)) return Null();
  CheckOperands(a, b);
  return Arithmetic(a, b, Arith::Div);
}

Variant VarIntDiv(const Variant& a, const Variant& b) {
  if (IsNullOperand(a, b)) return Null();
  CheckOperands(a, b);
  const Int64 x = ToInt(a), y = ToInt(b);
  if (y == 0) throw EDivByZero(QStringLiteral("Division by zero"));
  // The one quotient that does not fit in Int64; the plain division would be undefined.
  if (x == std::numeric_limits<Int64>::min() && y == -1) {
    throw EIntOverflow(QStringLiteral("Integer overflow"));
  }
  // The quotient is cut towards zero, so -7 div 2 is -3.
  return IntResult(x / y, IsSmallInt(a) && IsSmallInt(b));
}

Variant VarMod(const Variant& a, const Variant& b) {
  if (IsNullOperand(a, b)) return Null();
  CheckOperands(a, b);
  const Int64 x = ToInt(a), y = ToInt(b);
  if (y == 0) throw EDivByZero(QStringLiteral("Division by zero"));
  // The remainder by -1 is always 0. Answering directly avoids the smallest Int64 % -1, which is
  // undefined.
  if (y == -1) return IntResult(0, IsSmallInt(a) && IsSmallInt(b));
  // The remainder takes the sign of the dividend: -7 mod 2 is -1.
  return IntResult(x % y, IsSmallInt(a) && IsSmallInt(b));
}

Variant operator%(const Variant& a, const Variant& b) { return VarMod(a, b); }

Variant VarAnd(const Variant& a, const Variant& b) { return Logical(a, b, Logic::And); }
Variant VarOr(const Variant& a, const Variant& b) { return Logical(a, b, Logic::Or); }
Variant VarXor(const Variant& a, const Variant& b) { return Logical(a, b, Logic::Xor); }

Variant VarShl(const Variant& a, const Variant& b) {
  if (IsNullOperand(a, b)) return Null();
  CheckOperands(a, b);
  const Int64 x = ToInt(a);
  const Int64 n = ToInt(b);
  // Only the left operand chooses the width. The shift count is taken modulo that width, so an
  // Integer 1 shifted left by 33 gives 2. The unsigned cast keeps shifts of negative values well
  // defined.
  if (a.VType() == varInt64 || a.VType() == varUInt64 || !FitsInt32(x)) {
    return Variant(long(UInt64(x) << (n & 63)));
  }
  return Variant(int(std::uint32_t(x) << (n & 31)));
}

Variant VarShr(const Variant& a, const Variant& b) {
  if (IsNullOperand(a, b)) return Null();
  CheckOperands(a, b);
  const Int64 x = ToInt(a);
  const Int64 n = ToInt(b);
  if (a.VType() == varInt64 || a.VType() == varUInt64 || !FitsInt32(x)) {
    return Variant(long(UInt64(x) >> (n & 63)));
  }
  // Shifts in zeros, not copies of the sign bit: -1 shifted right by 28 gives 15.
  return Variant(int(std::uint32_t(x) >> (n & 31)));
}

Variant VarNot(const Variant& a) {
  switch (KindOf(a.VType())) {
    case Kind::Null:
      return Null();
    case Kind::Bool:
      return Variant(!a.AsBoolean());
    case Kind::Empty:
      // Same as the complement of integer 0.
      return Variant(-1);
    case Kind::Int64K:
      return Variant(long(~a.AsInt64()));
    case Kind::UInt64K:
      return Variant(static_cast<unsigned long>(~a.AsUInt64()));
    case Kind::Str: {
      bool b = false;
      Int64 i = 0;
      const String text = TextOf(a);
      // A text that reads as an integer is complemented bit by bit even if it could also be read
      // as a Boolean, so "5" gives -6. Only a purely Boolean text is negated logically.
      if (!TryStrToInt64(text, i) && TryStrToBool(text, b)) return Variant(!b);
      return IntResult(~ToInt(a), true);
    }
    case Kind::Array:
    case Kind::Object:
    case Kind::Other:
      InvalidVariantOp();
    default:
      return IntResult(~ToInt(a), true);
  }
}

Variant VarNeg(const Variant& a) {
  switch (KindOf(a.VType())) {
    case Kind::Null:
      return Null();
    case Kind::Empty:
      return Variant(0);
    case Kind::Int:
    case Kind::Bool:
      // Works in Int64, so negating the Integer -2147483648 gives 2147483648 as varInt64. Smaller
      // types such as Byte come back as Integer, and True becomes 1.
      return IntResult(-a.AsInt64(), true);
    case Kind::Int64K: {
      const Int64 x = a.AsInt64();
      // The smallest Int64 has no positive counterpart, so the result becomes a Double.
      if (x == std::numeric_limits<Int64>::min()) return Variant(-static_cast<double>(x));
      return Variant(long(-x));
    }
    case Kind::UInt64K:
      return Variant(CheckFloat(-static_cast<long double>(a.AsUInt64())));
    case Kind::Float:
      if (a.VType() == varSingle) return Variant(-float(a.AsDouble()));
      return Variant(-a.AsDouble());
    case Kind::Date:
      return Variant::FromDate(-a.AsDouble());
    case Kind::Currency: {
      const Int64 u = a.AsCurrencyUnits();
      // Raises here instead of moving to Double as the Int64 case does.
      if (u == std::numeric_limits<Int64>::min()) OverflowError();
      return Variant::FromCurrencyUnits(-u);
    }
    case Kind::Str:
      return Variant(-a.AsDouble());
    default:
      InvalidVariantOp();
  }
}

Variant operator-(const Variant& a) { return VarNeg(a); }

// ---------------------------------------------------------------- comparison

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
  const Kind ka = KindOf(a.VType()), kb = KindOf(b.VType());
  if (ka == Kind::Array || kb == Kind::Array || ka == Kind::Other || kb == Kind::Other) {
    InvalidVariantOp();
  }
  // Null equals Null and sorts below every other value that passed the test above.
  if (ka == Kind::Null || kb == Kind::Null) {
    if (ka == kb) return vrEqual;
    return ka == Kind::Null ? vrLessThan : vrGreaterThan;
  }
  if (ka == Kind::Object || kb == Kind::Object) {
    // References compare by identity without being resolved, so a freed
    // object's reference still equals itself and differs from nil.
    const auto ra = a.Reference(), rb = b.Reference();
    // A reference against any value that is neither a reference nor nil is just unequal; nothing
    // raises. Order is not defined, so `<` and `>` are both false.
    return ra && rb && *ra == *rb ? vrEqual : vrNotEqual;
  }
  const bool aText = ka == Kind::Str, bText = kb == Kind::Str;
  // Empty beside a text acts as the empty text; beside a number it is 0, through ToNum.
  if ((aText && (bText || kb == Kind::Empty)) || (bText && ka == Kind::Empty)) {
    const String x = ka == Kind::Empty ? String() : TextOf(a);
    const String y = kb == Kind::Empty ? String() : TextOf(b);
    return FromSign(AnsiCompareStr(x, y));
  }
  if (ka == Kind::Bool && kb == Kind::Bool) {
    // Two Booleans compare as 0 and 1, so False is below True. Against a number True is -1
    // instead, so True equals -1 and is below 0.
    return FromSign(int(a.AsBoolean()) - int(b.AsBoolean()));
  }
  if ((ka == Kind::Bool && bText) || (kb == Kind::Bool && aText)) {
    // The text is read as a Boolean here, and one that cannot be read raises.
    const bool x = a.AsBoolean(), y = b.AsBoolean();
    return FromSign(int(x) - int(y));
  }
  // Numbers (texts read as numbers). Integers compare exactly.
  const Num x = ToNum(a, b);
  const Num y = ToNum(b, a);
  auto integral = [](const Num& n) { return n.type == Num::Int || n.type == Num::Int64K; };
  if (integral(x) && integral(y)) return FromSign(x.i < y.i ? -1 : (x.i > y.i ? 1 : 0));
  if (x.type == Num::Currency && y.type == Num::Currency) {
    return FromSign(x.i < y.i ? -1 : (x.i > y.i ? 1 : 0));
  }
  if (x.type == Num::UInt64K && y.type == Num::UInt64K) {
    return FromSign(x.u < y.u ? -1 : (x.u > y.u ? 1 : 0));
  }
  // Mixed types are compared by their difference in long double. A text beside a number gets here
  // as a Float, so "10" is greater than 9.
  return FromSign(Sign(x.Value() - y.Value()));
}

bool operator==(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrEqual; }
bool operator<(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrLessThan; }
bool operator>(const Variant& a, const Variant& b) {
  return VarCompareValue(a, b) == vrGreaterThan;
}
bool operator<=(const Variant& a, const Variant& b) {
  // Tests the accepted results one by one. The shorter form `not greater` would also accept
  // vrNotEqual, the answer for two different references.
  const TVariantRelationship r = VarCompareValue(a, b);
  return r == vrLessThan || r == vrEqual;
}
bool operator>=(const Variant& a, const Variant& b) {
  const TVariantRelationship r = VarCompareValue(a, b);
  return r == vrGreaterThan || r == vrEqual;
}

}  // namespace rtl
