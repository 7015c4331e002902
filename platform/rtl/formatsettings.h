// Number and date format settings of the process.
//
// One `TFormatSettings` object, taken from the user's locale at first use,
// drives every number and date conversion of the runtime library
// (FloatToStr, StrToFloat, FormatFloat, Format, FormatDateTime, StrToDate...).
// `FormatSettings()` returns that object; code may change its fields.
// `TFormatSettingsOverride` replaces it for the lifetime of a scope (tests).
//
// Threads: the object is read without a lock by every conversion on every
// thread. Change it (or override it) only on the main thread before other
// threads start, or while none of them runs; a thread that needs other
// settings passes its own TFormatSettings to the routines that take one.
#pragma once

#include "platform/rtl/ustring.h"

class QLocale;

namespace rtl {

struct TFormatSettings {
  // English names and the defaults below.
  TFormatSettings();

  Char DecimalSeparator = u'.';
  Char ThousandSeparator = u',';
  Char DateSeparator = u'/';
  Char TimeSeparator = u':';
  Char ListSeparator = u',';
  // Date and time patterns in FormatDateTime's tokens ("dd/mm/yyyy", "hh:nn:ss").
  String ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  String LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
  String ShortTimeFormat = QStringLiteral("hh:nn");
  String LongTimeFormat = QStringLiteral("hh:nn:ss");
  String TimeAMString = QStringLiteral("AM");
  String TimePMString = QStringLiteral("PM");
  String CurrencyString = QStringLiteral("$");
  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
  Byte CurrencyFormat = 0;
  // 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-",
  // 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)".
  Byte NegCurrFormat = 1;
  Byte CurrencyDecimals = 2;
  String ShortMonthNames[12];  // [0] = January
  String LongMonthNames[12];
  String ShortDayNames[7];  // [0] = Sunday
  String LongDayNames[7];
  // Two-digit years read by StrToDate fall within this many years before the
  // current year and (100 - window) years after it; 0 puts them in the current century.
  Word TwoDigitYearCenturyWindow = 50;

  // Settings of the user's locale (QLocale::system()).
  static TFormatSettings Create();
  // Settings of the given locale; names in the locale's language.
  static TFormatSettings Create(const QLocale& locale);
  // Fixed settings independent of the user: "." and "," separators,
  // "mm/dd/yyyy" and "hh:nn:ss", English names.
  static TFormatSettings Invariant();
};

// The process-wide settings, built from the user's locale on first use.
TFormatSettings& FormatSettings();

// Replaces the process-wide settings until the end of the scope, then puts
// the previous ones back. Nesting is allowed.
class TFormatSettingsOverride {
 public:
  explicit TFormatSettingsOverride(const TFormatSettings& settings);
  // Keeps the current settings but pins the two number separators.
  TFormatSettingsOverride(Char decimalSeparator, Char thousandSeparator);
  ~TFormatSettingsOverride();
  TFormatSettingsOverride(const TFormatSettingsOverride&) = delete;
  TFormatSettingsOverride& operator=(const TFormatSettingsOverride&) = delete;

 private:
  TFormatSettings FSaved;
};

}  // namespace rtl
