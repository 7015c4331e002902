// Date and time values: `TDateTime` counts days since 1899-12-30 00:00; the
// fraction is the time of day. Before that day the integer part counts days
// backwards and the fraction still adds time forwards within the day:
// -1.25 is 1899-12-29 06:00.
#pragma once

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/ustring.h"

class QDate;
class QDateTime;
class QTime;

namespace rtl {

using TDateTime = double;
using TDate = double;
using TTime = double;

constexpr int HoursPerDay = 24;
constexpr int MinsPerHour = 60;
constexpr int SecsPerMin = 60;
constexpr int MSecsPerSec = 1000;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = 24 * 60 * 60;
constexpr int MSecsPerDay = SecsPerDay * 1000;
// One unit of time as a TDateTime span.
constexpr double OneHour = 1.0 / HoursPerDay;
constexpr double OneMinute = 1.0 / MinsPerDay;
constexpr double OneSecond = 1.0 / SecsPerDay;
constexpr double OneMillisecond = 1.0 / MSecsPerDay;
// 1970-01-01 00:00 as a TDateTime.
constexpr double UnixDateDelta = 25569;
// Days from 0001-01-01 to 1899-12-30.
constexpr int DateDelta = 693594;

bool IsLeapYear(Word year);
// Days of the month (28..31); 0 for a month outside 1..12.
Word DaysInMonth(Word year, Word month);
Word DaysInAMonth(Word year, Word month);

// Years 1..9999. Invalid parts: EConvertError "Invalid argument to date encode".
TDateTime EncodeDate(Word year, Word month, Word day);
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date);
bool IsValidDate(Word year, Word month, Word day);
bool IsValidTime(Word hour, Word min, Word sec, Word msec);
// Hour 0..23, Min 0..59, Sec 0..59, MSec 0..999.
// Invalid parts: EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time);
TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec);
bool TryEncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec,
                       TDateTime& value);
// Values outside years 1..9999 (or not finite) decode to all zeros.
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day);
// Also returns the day of the week (1 = Sunday) and whether the year is a leap year.
bool DecodeDateFully(TDateTime date, Word& year, Word& month, Word& day, Word& dow);
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec);
void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min,
                    Word& sec, Word& msec);
// Date plus time of day, following the rule for values before 1899-12-30.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

TDateTime Now();
TDateTime Date();
TDateTime Time();

// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);
// 1 = Monday .. 7 = Sunday.
int DayOfTheWeek(TDateTime value);

Word YearOf(TDateTime value);
Word MonthOf(TDateTime value);
Word DayOf(TDateTime value);
Word HourOf(TDateTime value);
Word MinuteOf(TDateTime value);
Word SecondOf(TDateTime value);
Word MilliSecondOf(TDateTime value);

// Adds months keeping the day, clipped to the last day of the target month.
TDateTime IncMonth(TDateTime value, int months = 1);
TDateTime IncYear(TDateTime value, int years = 1);
TDateTime IncDay(TDateTime value, Int64 days = 1);
TDateTime IncHour(TDateTime value, Int64 hours = 1);
TDateTime IncMinute(TDateTime value, Int64 minutes = 1);
TDateTime IncSecond(TDateTime value, Int64 seconds = 1);
TDateTime IncMilliSecond(TDateTime value, Int64 msecs = 1);

TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
TDateTime StartOfTheDay(TDateTime value);
// 23:59:59.999 of the day.
TDateTime EndOfTheDay(TDateTime value);
// Compare by calendar day / by the whole value: -1, 0 or 1.
int CompareDate(TDateTime a, TDateTime b);
int CompareDateTime(TDateTime a, TDateTime b);
bool SameDate(TDateTime a, TDateTime b);
bool SameDateTime(TDateTime a, TDateTime b);
// Whole days between two values (always 0 or more).
Int64 DaysBetween(TDateTime a, TDateTime b);
// Whole hours, minutes, seconds, milliseconds between two values (0 or more).
Int64 HoursBetween(TDateTime a, TDateTime b);
Int64 MinutesBetween(TDateTime a, TDateTime b);
Int64 SecondsBetween(TDateTime a, TDateTime b);
Int64 MilliSecondsBetween(TDateTime a, TDateTime b);

// Seconds since 1970-01-01 00:00, without any time zone shift.
Int64 DateTimeToUnix(TDateTime value);
TDateTime UnixToDateTime(Int64 seconds);

// Tokens (any letter case): c, d, dd, ddd, dddd, ddddd, dddddd, m, mm, mmm,
// mmmm (m after h/hh is the minute), yy, yyyy, h, hh, n, nn, s, ss, z, zzz,
// t, tt, am/pm, a/p, ampm (12-hour clock for the h before them), "/" date
// separator, ":" time separator, "..." and '...' literals. Empty format: "c".
String FormatDateTime(const String& format, TDateTime value);
String FormatDateTime(const String& format, TDateTime value, const TFormatSettings& settings);
String DateToStr(TDateTime value);
String DateToStr(TDateTime value, const TFormatSettings& settings);
String TimeToStr(TDateTime value);
String TimeToStr(TDateTime value, const TFormatSettings& settings);
String DateTimeToStr(TDateTime value);
String DateTimeToStr(TDateTime value, const TFormatSettings& settings);

// Read in the order of ShortDateFormat (day, month, year) with the settings'
// date separator; a missing year is the current one; two-digit years follow
// TwoDigitYearCenturyWindow. Times: h[:n[:s[.z]]] with optional AM/PM.
// Failures raise EConvertError "'<text>' is not a valid date" (time, date and time).
TDateTime StrToDate(const String& text);
TDateTime StrToDate(const String& text, const TFormatSettings& settings);
TDateTime StrToDateDef(const String& text, TDateTime defaultValue);
bool TryStrToDate(const String& text, TDateTime& value);
bool TryStrToDate(const String& text, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToTime(const String& text);
TDateTime StrToTime(const String& text, const TFormatSettings& settings);
TDateTime StrToTimeDef(const String& text, TDateTime defaultValue);
bool TryStrToTime(const String& text, TDateTime& value);
bool TryStrToTime(const String& text, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToDateTime(const String& text);
TDateTime StrToDateTime(const String& text, const TFormatSettings& settings);
TDateTime StrToDateTimeDef(const String& text, TDateTime defaultValue);
bool TryStrToDateTime(const String& text, TDateTime& value);
bool TryStrToDateTime(const String& text, TDateTime& value, const TFormatSettings& settings);

// Qt values are local time. An invalid QDateTime/QDate converts to 0.
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateTimeToDateTime(const QDateTime& value);
QDate DateTimeToQDate(TDateTime value);
TDateTime QDateToDateTime(const QDate& value);
QTime DateTimeToQTime(TDateTime value);
TDateTime QTimeToDateTime(const QTime& value);

}  // namespace rtl
