// Conversions between numbers, Booleans and text.
//
// Every routine without a `TFormatSettings` argument uses the process-wide
// settings (FormatSettings()). Failed conversions raise `EConvertError` with
// the text in the message; the Try variants return false instead.
#pragma once

#include <type_traits>

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/ustring.h"

namespace rtl {

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// ---- integers ----
String IntToStr(Integer value);
String IntToStr(Int64 value);
// Any other integer type (unsigned, long long, qsizetype...).
template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, Integer> &&
         !std::is_same_v<T, Int64>) String IntToStr(T value) {
  return QString::number(value);
}

// Leading blanks, an optional sign, then decimal digits or a hexadecimal
// number after "$", "0x", "0X", "x" or "X". Nothing may follow the digits.
// A hexadecimal number may use all bits of the type ("$FFFFFFFF" is -1).
Integer StrToInt(const String& text);
Int64 StrToInt64(const String& text);
Integer StrToIntDef(const String& text, Integer defaultValue);
Int64 StrToInt64Def(const String& text, Int64 defaultValue);
bool TryStrToInt(const String& text, Integer& value);
bool TryStrToInt64(const String& text, Int64& value);
// The messages StrToInt64 and StrToFloat raise for a text they cannot read,
// for callers that report it without raising.
String InvalidIntegerMessage(const String& text);
String InvalidFloatMessage(const String& text);

// ---- floating point ----
// General format with 15 significant digits: "0.1", "1234.5", "1E20", "1.5E-7".
String FloatToStr(Extended value);
String FloatToStr(Extended value, const TFormatSettings& settings);
// `precision`: significant digits (1..18); `digits`: decimals for ffFixed,
// ffNumber and ffCurrency, minimum exponent digits (0..4) for ffGeneral and ffExponent.
String FloatToStrF(Extended value, TFloatFormat format, int precision, int digits);
String FloatToStrF(Extended value, TFloatFormat format, int precision, int digits,
                   const TFormatSettings& settings);
// The number a single-precision value was written as: the double nearest to
// the shortest decimal that reads back as `value` (11.2 for the single
// nearest to 11.2, which is 11.1999998092651).
double DecimalOfSingle(float value);
// Pattern formatting: "0" digit, "#" optional digit, "." decimal separator,
// "," thousands grouping, "E+"/"E-" exponent, "..." or '...' literal, up to
// three sections "positive;negative;zero". Empty pattern: FloatToStr.
String FormatFloat(const String& format, Extended value);
String FormatFloat(const String& format, Extended value, const TFormatSettings& settings);

// Blanks around, an optional sign, digits with the settings' decimal
// separator, an optional exponent ("E+12"). No thousands separators.
Extended StrToFloat(const String& text);
Extended StrToFloat(const String& text, const TFormatSettings& settings);
Extended StrToFloatDef(const String& text, Extended defaultValue);
bool TryStrToFloat(const String& text, Extended& value);
bool TryStrToFloat(const String& text, Extended& value, const TFormatSettings& settings);
bool TryStrToFloat(const String& text, double& value);
bool TryStrToFloat(const String& text, double& value, const TFormatSettings& settings);
Extended StrToFloatDef(const String& text, Extended defaultValue, const TFormatSettings& settings);

// Currency: values with four decimals, written in general format.
String CurrToStr(Extended value);

// ---- Booleans ----
// "-1"/"0", or "True"/"False" with useBoolStrs.
String BoolToStr(bool value, bool useBoolStrs = false);
// "True"/"False" (any letter case) or a number (non-zero is true).
bool StrToBool(const String& text);
bool StrToBoolDef(const String& text, bool defaultValue);
bool TryStrToBool(const String& text, bool& value);

}  // namespace rtl
