// The value a field, a parameter or a stored row holds.
#pragma once

#include <cstdint>

#include "platform/rtl/datetime.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"

namespace db {

using rtl::TDateTime;

class DbValue {
 public:
  enum class Kind : std::uint8_t { Null, Integer, Float, DateTime, Boolean, String, Bytes };

  DbValue() = default;
  static DbValue FromInt(std::int64_t v);
  static DbValue FromFloat(double v);
  static DbValue FromDateTime(TDateTime v);
  static DbValue FromBool(bool v);
  static DbValue FromString(const rtl::String& v);
  static DbValue FromBytes(const QByteArray& v);

  Kind kind() const { return FKind; }
  bool IsNull() const { return FKind == Kind::Null; }

  // Conversions raise `EDatabaseError` for a text that is not a number or
  // date, and for a value that has no such form.
  std::int64_t ToInt64() const;
  double ToDouble() const;
  TDateTime ToDateTime() const;
  bool ToBool() const;
  rtl::String ToString() const;
  QByteArray ToBytes() const;

  bool operator==(const DbValue& other) const;

  // Variants: Null and Empty are Null; numbers, dates, Booleans and texts
  // keep their kind. Arrays and objects raise `EDatabaseError`.
  static DbValue FromVariant(const rtl::Variant& v);
  rtl::Variant ToVariant() const;

 private:
  Kind FKind = Kind::Null;
  std::int64_t FInt = 0;
  double FFloat = 0;
  rtl::String FText;
  QByteArray FBytes;
};

}  // namespace db
