/*
 * Holds one database value as a kind plus the member that kind uses, and converts it on request.
 * Integers and Booleans share FInt, floats and date-times share FFloat, texts use FText and binary
 * data FBytes. The To functions switch on the kind, so the same stored value can be read as
 * several types. Null reads as zero, false or an empty result, and as a null variant from
 * ToVariant; a value with no such form ends in DatabaseError.
 */
#include "platform/db/value.h"

#include <cmath>

#include "platform/db/errors.h"
#include "platform/rtl/convert.h"

namespace db {

namespace {

// Quotes the text as stored, untrimmed. Both values go into one arg call, so a "%2" inside the
// text is not taken for a placeholder.
[[noreturn]] void ConvertError(const rtl::String& text, const char* what) {
  DatabaseError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

}  // namespace

DbValue DbValue::FromInt(std::int64_t v) {
  DbValue r;
  r.FKind = Kind::Integer;
  r.FInt = v;
  return r;
}
DbValue DbValue::FromFloat(double v) {
  DbValue r;
  r.FKind = Kind::Float;
  r.FFloat = v;
  return r;
}
DbValue DbValue::FromDateTime(TDateTime v) {
  DbValue r;
  r.FKind = Kind::DateTime;
  r.FFloat = v;
  return r;
}
DbValue DbValue::FromBool(bool v) {
  DbValue r;
  r.FKind = Kind::Boolean;
  r.FInt = v ? 1 : 0;
  return r;
}
DbValue DbValue::FromString(const rtl::String& v) {
  DbValue r;
  r.FKind = Kind::String;
  r.FText = v;
  return r;
}
DbValue DbValue::FromBytes(const QByteArray& v) {
  DbValue r;
  r.FKind = Kind::Bytes;
  r.FBytes = v;
  return r;
}

std::int64_t DbValue::ToInt64() const {
  switch (FKind) {
    case Kind::Null:
      return 0;
    case Kind::Integer:
    case Kind::Boolean:
      return FInt;
    case Kind::Float:
    case Kind::DateTime:
      // llround has no defined result for NaN, infinity or a value past 64 bits, so these raise
      // first. The limit 9.2e18 lies just under 2^63, about 9.223e18.
      if (!std::isfinite(FFloat) || std::fabs(FFloat) > 9.2e18) {
        DatabaseError(QStringLiteral("Value out of range"));
      }
      // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
      return std::llround(FFloat);
    case Kind::String: {
      rtl::Int64 v = 0;
      if (!rtl::TryStrToInt64(FText.trimmed(), v)) {
        ConvertError(FText, "integer value");
      }
      return v;
    }
    case Kind::Bytes:
      break;
  }
  DatabaseError(QStringLiteral("Binary data cannot be read as a number"));
}

double DbValue::ToDouble() const {
  switch (FKind) {
    case Kind::Null:
      return 0;
    case Kind::Integer:
    case Kind::Boolean:
      // Whole numbers beyond 2^53 may lose their last digits here.
      return static_cast<double>(FInt);
    case Kind::Float:
    case Kind::DateTime:
      return FFloat;
    case Kind::String: {
      double v = 0;
      if (!rtl::TryStrToFloat(FText.trimmed(), v)) {
        ConvertError(FText, "floating point value");
      }
      return v;
    }
    case Kind::Bytes:
      break;
  }
  DatabaseError(QStringLiteral("Binary data cannot be read as a number"));
}

TDateTime DbValue::ToDateTime() const {
  switch (FKind) {
    case Kind::Null:
      return 0;
    case Kind::String: {
      TDateTime v = 0;
      if (!rtl::TryStrToDateTime(FText.trimmed(), v)) {
        ConvertError(FText, "date and time");
      }
      return v;
    }
    case Kind::Bytes:
      DatabaseError(QStringLiteral("Binary data cannot be read as a date"));
    default:
      return ToDouble();
  }
}

bool DbValue::ToBool() const {
  switch (FKind) {
    case Kind::Null:
      return false;
    case Kind::String: {
      const QString t = FText.trimmed();
      // After trimming, only true and false in either case, 1 and 0 are accepted. The text "2"
      // raises, although the Integer 2 counts as true below.
      if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")) {
        return true;
      }
      if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) {
        return false;
      }
      ConvertError(FText, "Boolean value");
    }
    default:
      return ToDouble() != 0;
  }
}

rtl::String DbValue::ToString() const {
  switch (FKind) {
    case Kind::Null:
      return {};
    case Kind::Integer:
      return QString::number(FInt);
    case Kind::Boolean:
      return FInt ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Float:
      return rtl::FloatToStr(FFloat);
    case Kind::DateTime:
      return rtl::DateTimeToStr(FFloat);
    case Kind::String:
      return FText;
    case Kind::Bytes:
      return QString::fromLatin1(FBytes);
  }
  return {};
}

QByteArray DbValue::ToBytes() const {
  // Returned before ToString is involved, because that route would encode the data again: the byte
  // E9 would become the two UTF-8 bytes C3 A9.
  if (FKind == Kind::Bytes) {
    return FBytes;
  }
  if (FKind == Kind::Null) {
    return {};
  }
  return ToString().toUtf8();
}

DbValue DbValue::FromVariant(const rtl::Variant& v) {
  const rtl::TVarType t = v.VType();
  if (t == rtl::varEmpty || t == rtl::varNull) {
    return {};
  }
  if (v.IsArray()) {
    DatabaseError(QStringLiteral("An array cannot be stored in a field or parameter"));
  }
  switch (t) {
    case rtl::varSmallint:
    case rtl::varInteger:
    case rtl::varShortInt:
    case rtl::varByte:
    case rtl::varWord:
    case rtl::varLongWord:
    case rtl::varInt64:
      return FromInt(v.AsInt64());
    case rtl::varSingle:
    case rtl::varDouble:
    case rtl::varCurrency:
      // Currency becomes a double as well, so ToVariant later gives it back as a floating point
      // variant.
      return FromFloat(v.AsDouble());
    case rtl::varDate:
      return FromDateTime(v.AsDateTime());
    case rtl::varBoolean:
      return FromBool(v.AsBoolean());
    case rtl::varString:
    case rtl::varUString:
    case rtl::varOleStr:
      return FromString(v.AsString());
    default:
      break;
  }
  DatabaseError(QStringLiteral("A variant of type %1 cannot be stored in a field or parameter")
                    .arg(rtl::VarTypeAsText(t)));
}

rtl::Variant DbValue::ToVariant() const {
  switch (FKind) {
    case Kind::Null:
      return rtl::Variant::FromNull();
    case Kind::Integer:
      // 2147483647 still goes out as int, 2147483648 as long long.
      if (FInt >= INT32_MIN && FInt <= INT32_MAX) {
        return rtl::Variant(static_cast<int>(FInt));
      }
      return rtl::Variant(static_cast<long long>(FInt));
    case Kind::Float:
      return rtl::Variant(FFloat);
    case Kind::DateTime:
      return rtl::Variant::FromDate(FFloat);
    case Kind::Boolean:
      return rtl::Variant(FInt != 0);
    case Kind::String:
      return rtl::Variant(FText);
    case Kind::Bytes:
      return rtl::Variant(FBytes);
  }
  return {};
}

bool DbValue::operator==(const DbValue& o) const {
  // Kinds must match before values are compared: Integer 1 differs from Float 1.0 and from Boolean
  // true. Null equals Null, unlike in SQL, and a NaN does not equal itself.
  if (FKind != o.FKind) {
    return false;
  }
  switch (FKind) {
    case Kind::Null:
      return true;
    case Kind::Integer:
    case Kind::Boolean:
      return FInt == o.FInt;
    case Kind::Float:
    case Kind::DateTime:
      return FFloat == o.FFloat;
    case Kind::String:
      return FText == o.FText;
    case Kind::Bytes:
      return FBytes == o.FBytes;
  }
  return false;
}

}  // namespace db
