/*
 * Keeps dates and times as one double, whole days from 1899-12-30 plus the time as a fraction, and
 * converts it to and from calendar parts, Qt types and text. Month, day and time arithmetic passes
 * through Stamp, a day number with milliseconds, because the fraction of a negative value still
 * counts forward from midnight and plain sums on such doubles go wrong. Formatting decodes the
 * value once into DateParts and walks a pattern, which may pull in other patterns from the
 * settings. Reading moves a Scanner over the text, for a date, a time or both, and fails if text
 * is left over.
 */
#include "platform/rtl/datetime.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/limitedformat.h"

namespace rtl {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
Int64 DaysFromCivil(Int64 y, unsigned m, unsigned d) {
  // Years start in March here, which puts the leap day at the end of the year; January and
  // February belong to the year before. 1970-01-01 becomes year 1969, day 306.
  y -= m <= 2;
  const Int64 era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March to July have 31, 30, 31, 30 and 31 days, 153 in all, and the pattern repeats. With mp as
  // the month counted from March = 0, (153 * mp + 2) / 5 gives the days before it: January has mp
  // 10, which gives 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day count from 0000-03-01 to 1970-01-01. For 1970-01-01 itself the sum is 4 *
  // 146097 + 135080 = 719468, which leaves 0.
  return era * 146097 + static_cast<Int64>(doe) - 719468;
}

void CivilFromDays(Int64 z, Int64& y, unsigned& m, unsigned& d) {
  // Inverse of DaysFromCivil with the same March year. Day -25569 becomes 693899, era 4 and day
  // 109511 of it, then year 299 of the era, day 304, mp 9, and so 1899-12-30.
  z += 719468;
  const Int64 era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far so that a plain division by 365 finds the year. The last
  // term keeps the era's final day, 146096, in year 399 instead of 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<Int64>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// Day 0 of TDateTime counted from 1970-01-01, which is -25569. Added to a TDateTime day number, it
// gives the count CivilFromDays expects.
const Int64 kEpoch = DaysFromCivil(1899, 12, 30);
// 0001-01-01 and 9999-12-31 as day numbers of TDateTime.
const Int64 kMinDay = DaysFromCivil(1, 1, 1) - DaysFromCivil(1899, 12, 30);
const Int64 kMaxDay = DaysFromCivil(9999, 12, 31) - DaysFromCivil(1899, 12, 30);

// A value as a calendar day number and the milliseconds into that day.
struct Stamp {
  Int64 day = 0;
  // Counts forward from midnight, 0 to 86399999, for negative days too.
  Int64 msec = 0;
};

// Splits a TDateTime. The whole part is the day and the size of the fraction is the time, whatever
// the sign: -1.25 is day -1 with 21600000 ms, 1899-12-29 06:00. Returns false and leaves stamp
// alone for NaN, infinity and days outside 0001-01-01 to 9999-12-31.
bool ToStamp(TDateTime value, Stamp& stamp) {
  // The cast to Int64 below is undefined for huge values, so the range is tested first. The spare
  // day on either side lets through times on the two end days; the exact test follows after
  // rounding.
  if (!std::isfinite(value) || value < kMinDay - 1 || value > kMaxDay + 1) {
    return false;
  }
  const double day = std::trunc(value);
  Int64 msec = static_cast<Int64>(std::nearbyint(std::fabs(value - day) * MSecsPerDay));
  Int64 d = static_cast<Int64>(day);
  if (msec >= MSecsPerDay) {  // rounded up into the next day
    msec -= MSecsPerDay;
    d += 1;
  }
  if (d < kMinDay || d > kMaxDay) {
    return false;
  }
  stamp.day = d;
  stamp.msec = msec;
  return true;
}

// Puts the time on the side away from zero: day -1 with 21600000 ms gives -1.25, where a plain sum
// would give -0.75, which is 18:00 on day 0.
TDateTime FromStamp(Int64 day, Int64 msec) {
  const double time = static_cast<double>(msec) / MSecsPerDay;
  return day < 0 ? static_cast<double>(day) - time : static_cast<double>(day) + time;
}

// Milliseconds on a straight line, for arithmetic across the day boundary.
bool ToLinear(TDateTime value, Int64& linear) {
  Stamp s;
  if (!ToStamp(value, s)) {
    return false;
  }
  // On this line -1.25 is -86400000 + 21600000 = -64800000, so later moments have larger numbers
  // before 1899-12-30 as well.
  linear = s.day * MSecsPerDay + s.msec;
  return true;
}

TDateTime FromLinear(Int64 linear) {
  Int64 day = linear / MSecsPerDay;
  Int64 msec = linear % MSecsPerDay;
  // C++ division rounds toward zero. For -64800000 it gives day 0 and remainder -64800000; the
  // correction turns that into day -1 and 21600000 ms.
  if (msec < 0) {
    msec += MSecsPerDay;
    day -= 1;
  }
  return FromStamp(day, msec);
}

[[noreturn]] void DateEncodeError() {
  throw EConvertError(QStringLiteral("Invalid argument to date encode"));
}

[[noreturn]] void TimeEncodeError() {
  throw EConvertError(QStringLiteral("Invalid argument to time encode"));
}

TDateTime AddMSecs(TDateTime value, Int64 msecs) {
  Int64 linear = 0;
  // Values ToStamp refuses get plain addition instead of an error. For others the detour matters
  // before day 0: -1.25 plus twelve hours is -1.75, while adding 0.5 would give -0.75, a day too
  // late.
  if (!ToLinear(value, linear)) {
    return value + static_cast<double>(msecs) / MSecsPerDay;
  }
  return FromLinear(linear + msecs);
}

}  // namespace

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

Word DaysInAMonth(Word year, Word month) {
  static const Word kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) {
    return 0;
  }
  return kDays[month - 1] + ((month == 2 && IsLeapYear(year)) ? 1 : 0);
}

Word DaysInMonth(Word year, Word month) { return DaysInAMonth(year, month); }

// Leaves date unchanged on failure. 2000-01-01 gives 10957 - (-25569) = 36526.
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInAMonth(year, month)) {
    return false;
  }
  date = static_cast<double>(DaysFromCivil(year, month, day) - kEpoch);
  return true;
}

bool IsValidDate(Word year, Word month, Word day) {
  TDateTime unused = 0;
  return TryEncodeDate(year, month, day, unused);
}

bool IsValidTime(Word hour, Word min, Word sec, Word msec) {
  TDateTime unused = 0;
  return TryEncodeTime(hour, min, sec, msec, unused);
}

TDateTime EncodeDate(Word year, Word month, Word day) {
  TDateTime d = 0;
  if (!TryEncodeDate(year, month, day, d)) {
    DateEncodeError();
  }
  return d;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
  if (hour > 23 || min > 59 || sec > 59 || msec > 999) {
    return false;
  }
  time = static_cast<double>(((hour * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
  TDateTime t = 0;
  if (!TryEncodeTime(hour, min, sec, msec, t)) {
    TimeEncodeError();
  }
  return t;
}

// Takes the whole part of date and the fraction of time and drops the rest. Before day 0 the time
// is subtracted, the same rule as in FromStamp: -1 and 0.25 give -1.25.
TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  const double day = std::trunc(date);
  const double t = std::fabs(time - std::trunc(time));
  return day < 0 ? day - t : day + t;
}

bool TryEncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec,
                       TDateTime& value) {
  TDateTime d = 0;
  TDateTime t = 0;
  if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, min, sec, msec, t)) {
    return false;
  }
  value = ComposeDateTime(d, t);
  return true;
}

TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec,
                         Word msec) {
  const TDateTime d = EncodeDate(year, month, day);
  return ComposeDateTime(d, EncodeTime(hour, min, sec, msec));
}

// The result tells whether the year is a leap year, not whether decoding worked; a value out of
// range shows as zero in the parts, dow included. Otherwise dow runs from 1 for Sunday to 7 for
// Saturday: day 1 gives (1 + 13) % 7 + 1 = 1, and day -1 gives (-1 + 13) % 7 + 1 = 6, a Friday.
bool DecodeDateFully(TDateTime date, Word& year, Word& month, Word& day, Word& dow) {
  Stamp s;
  if (!ToStamp(date, s)) {
    year = month = day = dow = 0;
    return false;
  }
  Int64 y = 0;
  unsigned m = 0;
  unsigned d = 0;
  CivilFromDays(s.day + kEpoch, y, m, d);
  year = static_cast<Word>(y);
  month = static_cast<Word>(m);
  day = static_cast<Word>(d);
  // 1899-12-30 was a Saturday (7).
  dow = static_cast<Word>(((s.day % 7) + 7 + 6) % 7 + 1);
  return IsLeapYear(year);
}

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
  Word dow = 0;
  DecodeDateFully(date, year, month, day, dow);
}

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
  Stamp s;
  if (!ToStamp(time, s)) {
    hour = min = sec = msec = 0;
    return;
  }
  Int64 ms = s.msec;
  msec = static_cast<Word>(ms % 1000);
  ms /= 1000;
  sec = static_cast<Word>(ms % 60);
  ms /= 60;
  min = static_cast<Word>(ms % 60);
  hour = static_cast<Word>(ms / 60);
}

void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min,
                    Word& sec, Word& msec) {
  // Both calls round through ToStamp in the same way, so a time that rounds up to 24:00 shows as
  // 00:00 with the date already moved to the next day.
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, min, sec, msec);
}

TDateTime Now() { return QDateTimeToDateTime(QDateTime::currentDateTime()); }

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
  const TDateTime now = Now();
  return now - std::trunc(now);
}

int DayOfWeek(TDateTime value) {
  Word y, m, d, dow;
  DecodeDateFully(value, y, m, d, dow);
  return dow;
}

// Renumbers to Monday 1 through Sunday 7; 0 still stands for a value out of range.
int DayOfTheWeek(TDateTime value) {
  const int dow = DayOfWeek(value);
  return dow == 0 ? 0 : dow == 1 ? 7 : dow - 1;
}

Word YearOf(TDateTime value) {
  Word y, m, d;
  DecodeDate(value, y, m, d);
  return y;
}

Word MonthOf(TDateTime value) {
  Word y, m, d;
  DecodeDate(value, y, m, d);
  return m;
}

Word DayOf(TDateTime value) {
  Word y, m, d;
  DecodeDate(value, y, m, d);
  return d;
}

Word HourOf(TDateTime value) {
  Word h, n, s, z;
  DecodeTime(value, h, n, s, z);
  return h;
}

Word MinuteOf(TDateTime value) {
  Word h, n, s, z;
  DecodeTime(value, h, n, s, z);
  return n;
}

Word SecondOf(TDateTime value) {
  Word h, n, s, z;
  DecodeTime(value, h, n, s, z);
  return s;
}

Word MilliSecondOf(TDateTime value) {
  Word h, n, s, z;
  DecodeTime(value, h, n, s, z);
  return z;
}

// Keeps the time and, when the target month is shorter, takes its last day: 2024-01-31 plus one
// month is 2024-02-29. Unlike the functions built on AddMSecs it raises EConvertError for a value
// or result outside years 1 to 9999.
TDateTime IncMonth(TDateTime value, int months) {
  Stamp s;
  if (!ToStamp(value, s)) {
    DateEncodeError();
  }
  Word y, m, d;
  DecodeDate(FromStamp(s.day, 0), y, m, d);
  // Months counted from year 0, so one division carries over years: 2024-01 is 24288, and one
  // month less, 24287, splits into 2023 and month 11 + 1. A negative total leaves year below 1 and
  // is refused before month is used.
  Int64 total = static_cast<Int64>(y) * 12 + (m - 1) + months;
  const Int64 year = total / 12;
  const Word month = static_cast<Word>(total % 12 + 1);
  if (year < 1 || year > 9999) {
    DateEncodeError();
  }
  const Word maxDay = DaysInAMonth(static_cast<Word>(year), month);
  const TDateTime date = EncodeDate(static_cast<Word>(year), month, d > maxDay ? maxDay : d);
  return FromStamp(static_cast<Int64>(date), s.msec);
}

TDateTime IncYear(TDateTime value, int years) { return IncMonth(value, years * 12); }

TDateTime IncDay(TDateTime value, Int64 days) { return AddMSecs(value, days * MSecsPerDay); }

TDateTime IncHour(TDateTime value, Int64 hours) { return AddMSecs(value, hours * 3600000); }

TDateTime IncMinute(TDateTime value, Int64 minutes) { return AddMSecs(value, minutes * 60000); }

TDateTime IncSecond(TDateTime value, Int64 seconds) { return AddMSecs(value, seconds * 1000); }

TDateTime IncMilliSecond(TDateTime value, Int64 msecs) { return AddMSecs(value, msecs); }

// Uses the rounded stamp, so a time less than half a millisecond short of midnight counts as the
// next day, in step with DecodeDate.
TDateTime DateOf(TDateTime value) {
  Stamp s;
  if (!ToStamp(value, s)) {
    return std::trunc(value);
  }
  return static_cast<double>(s.day);
}

// Positive before day 0 too: -1.25 gives 0.25. A value out of range gives 0, the same as midnight.
TDateTime TimeOf(TDateTime value) {
  Stamp s;
  if (!ToStamp(value, s)) {
    return 0;
  }
  return static_cast<double>(s.msec) / MSecsPerDay;
}

TDateTime StartOfTheDay(TDateTime value) { return DateOf(value); }

TDateTime EndOfTheDay(TDateTime value) {
  return FromStamp(static_cast<Int64>(DateOf(value)), MSecsPerDay - 1);
}

int CompareDate(TDateTime a, TDateTime b) {
  const double da = DateOf(a);
  const double db = DateOf(b);
  return da < db ? -1 : da > db ? 1 : 0;
}

int CompareDateTime(TDateTime a, TDateTime b) {
  Int64 la = 0;
  Int64 lb = 0;
  // Comparison is by whole milliseconds on the straight line. The raw doubles would order times
  // within a negative day backwards: -1.75 is 18:00 and -1.25 is 06:00 of the same day. They serve
  // only when a value is out of range.
  if (!ToLinear(a, la) || !ToLinear(b, lb)) {
    return a < b ? -1 : a > b ? 1 : 0;
  }
  return la < lb ? -1 : la > lb ? 1 : 0;
}

bool SameDate(TDateTime a, TDateTime b) { return CompareDate(a, b) == 0; }

bool SameDateTime(TDateTime a, TDateTime b) { return CompareDateTime(a, b) == 0; }

Int64 MilliSecondsBetween(TDateTime a, TDateTime b) {
  Int64 la = 0;
  Int64 lb = 0;
  if (!ToLinear(a, la) || !ToLinear(b, lb)) {
    return 0;
  }
  return la > lb ? la - lb : lb - la;
}

// Counts full 24-hour spans, not changes of date: 23:00 to 01:00 the next day is 0.
Int64 DaysBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / MSecsPerDay; }

Int64 HoursBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / 3600000; }

Int64 MinutesBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / 60000; }

Int64 SecondsBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / 1000; }

Int64 DateTimeToUnix(TDateTime value) {
  Int64 linear = 0;
  if (!ToLinear(value, linear)) {
    return 0;
  }
  // The value is taken as it stands, with no time zone shift. Adding 999 before the division
  // rounds negatives down: -1 ms gives -1, and so does -1000 ms.
  const Int64 ms = linear - static_cast<Int64>(UnixDateDelta) * MSecsPerDay;
  // Whole seconds, rounded toward minus infinity.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

TDateTime UnixToDateTime(Int64 seconds) {
  constexpr Int64 kLimit = 400000000000LL;  // beyond year 9999 either way
  // Tested before the multiplication by 1000, which could overflow Int64. Past the limit the
  // answer is the last or first day number, without a time.
  if (seconds > kLimit || seconds < -kLimit) {
    return static_cast<double>(seconds > 0 ? kMaxDay : kMinDay);
  }
  return FromLinear(static_cast<Int64>(UnixDateDelta) * MSecsPerDay + seconds * 1000);
}

// ---------------------------------------------------------------------------

QDateTime DateTimeToQDateTime(TDateTime value) {
  Stamp s;
  if (!ToStamp(value, s)) {
    return QDateTime();
  }
  // 2415019 is the Julian day number of 1899-12-30. The constructor takes the parts as local time.
  return QDateTime(QDate::fromJulianDay(s.day + 2415019),
                   QTime::fromMSecsSinceStartOfDay(static_cast<int>(s.msec)));
}

TDateTime QDateTimeToDateTime(const QDateTime& value) {
  if (!value.isValid()) {
    return 0;
  }
  // A value in UTC or another zone is turned into local clock time first, because a TDateTime
  // carries no zone.
  const QDateTime local = value.toLocalTime();
  return FromStamp(local.date().toJulianDay() - 2415019, local.time().msecsSinceStartOfDay());
}

QDate DateTimeToQDate(TDateTime value) {
  Stamp s;
  if (!ToStamp(value, s)) {
    return QDate();
  }
  return QDate::fromJulianDay(s.day + 2415019);
}

TDateTime QDateToDateTime(const QDate& value) {
  if (!value.isValid()) {
    return 0;
  }
  return static_cast<double>(value.toJulianDay() - 2415019);
}

QTime DateTimeToQTime(TDateTime value) {
  Stamp s;
  if (!ToStamp(value, s)) {
    return QTime();
  }
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(s.msec));
}

TDateTime QTimeToDateTime(const QTime& value) {
  if (!value.isValid()) {
    return 0;
  }
  return static_cast<double>(value.msecsSinceStartOfDay()) / MSecsPerDay;
}

// ---------------------------------------------------------------------------
// Formatting

namespace {

// The upper case of a pattern character; ASCII without a call into Qt's
// tables (a letter beyond ASCII may still turn into an ASCII one there).
QChar UpperOf(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80) {
    return QChar(u >= u'a' && u <= u'z' ? char16_t(u - 32) : u);
  }
  return c.toUpper();
}

// Appends a part of a date or time (never negative) with leading zeros up to
// `minDigits`, without a string of its own.
void AppendNumber(String& out, int value, int minDigits) {
  char16_t digits[12];
  int n = 0;
  auto rest = static_cast<unsigned>(value);
  do {
    digits[n++] = char16_t(u'0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  while (n < minDigits) {
    digits[n++] = u'0';
  }
  std::reverse(digits, digits + n);
  out.append(reinterpret_cast<const QChar*>(digits), n);
}

bool StartsWithNoCase(const String& s, int i, const char* word) {
  return QStringView(s).mid(i).startsWith(QLatin1String(word), Qt::CaseInsensitive);
}

struct DateParts {
  Word year = 0, month = 0, day = 0, dow = 0;
  Word hour = 0, min = 0, sec = 0, msec = 0;
  bool hasTime = false;
};

// Characters a text held to a limit grows by between two looks at its length.
constexpr qsizetype kLengthCheckStep = 64 * 1024;

// Walks the pattern from left to right and appends to out. A run of one pattern letter is a single
// field whose length picks its form. "c", "t" and runs of five or more "d" call this function
// again with a pattern from fs, so depth limits how far they nest. Nested calls get no length
// check.
void AppendFormatted(String& out, const String& format, const DateParts& p,
                     const TFormatSettings& fs, int depth, TTextLengthCheck check = nullptr) {
  if (depth > 2) {
    return;  // settings whose patterns name each other
  }
  const int n = format.size();
  QChar lastToken;
  bool use12Hour = false;
  bool markerBeforeHour = false;  // an am/pm marker since the last hour
  qsizetype checkedTo = 0;
  int i = 0;
  while (i < n) {
    // The length is looked at after 64 K more characters rather than at each step; text from a
    // nested call is counted once that call is back.
    if (check && out.size() - checkedTo >= kLengthCheckStep) {
      check(out.size());
      checkedTo = out.size();
    }
    const QChar start = format[i];
    const QChar upper = UpperOf(start);
    QChar token = upper;
    if (token >= u'A' && token <= u'Z') {
      // An "m" with the hour as the last letter before it means minutes: in "h:mm mm" the first
      // run is minutes and the second, coming after N, is the month.
      if (token == u'M' && lastToken == u'H') {
        token = u'N';
      }
      lastToken = token;
    }
    int count = 1;
    auto countRun = [&] {
      count = 1;
      // Compares with the letter in the pattern, not with token, since an "m" read as minutes has
      // token N.
      while (i + count < n && UpperOf(format[i + count]) == upper) {
        ++count;
      }
    };
    switch (token.unicode()) {
      case u'"':
      case u'\'': {
        // Without a closing quote the rest of the pattern is literal. A quoted part leaves
        // lastToken alone, so "h 'x' mm" still gives minutes.
        const int end = format.indexOf(start, i + 1);
        if (end < 0) {
          out += format.mid(i + 1);
          i = n;
        } else {
          out += format.mid(i + 1, end - i - 1);
          i = end + 1;
        }
      }
        continue;
      case u'/':
        out += fs.DateSeparator;
        break;
      case u':':
        out += fs.TimeSeparator;
        break;
      case u'C':
        countRun();
        AppendFormatted(out, fs.ShortDateFormat, p, fs, depth + 1);
        if (p.hasTime) {
          out += u' ';
          AppendFormatted(out, fs.LongTimeFormat, p, fs, depth + 1);
        }
        i += count;
        continue;
      case u'Y':
        countRun();
        // One or two letters give the year without its century, 2005 as "05"; more give four
        // digits, year 24 as "0024".
        if (count <= 2) {
          AppendNumber(out, p.year % 100, 2);
        } else {
          AppendNumber(out, p.year, 4);
        }
        i += count;
        continue;
      case u'M':
        countRun();
        if (count == 1) {
          AppendNumber(out, p.month, 1);
        } else if (count == 2) {
          AppendNumber(out, p.month, 2);
        } else if (p.month >= 1 && p.month <= 12) {
          // The range test above keeps month 0, from a value out of range, from indexing before
          // the array; no name is written then.
          out += count == 3 ? fs.ShortMonthNames[p.month - 1] : fs.LongMonthNames[p.month - 1];
        }
        i += count;
        continue;
      case u'D':
        countRun();
        switch (count) {
          case 1:
            AppendNumber(out, p.day, 1);
            break;
          case 2:
            AppendNumber(out, p.day, 2);
            break;
          case 3:
            if (p.dow >= 1) {
              out += fs.ShortDayNames[p.dow - 1];
            }
            break;
          case 4:
            if (p.dow >= 1) {
              out += fs.LongDayNames[p.dow - 1];
            }
            break;
          case 5:
            AppendFormatted(out, fs.ShortDateFormat, p, fs, depth + 1);
            break;
          default:
            AppendFormatted(out, fs.LongDateFormat, p, fs, depth + 1);
            break;
        }
        i += count;
        continue;
      case u'H': {
        countRun();
        // A 12-hour clock when an am/pm marker follows before the next hour,
        // or stood before this hour ("ampm h:nn" of some locales).
        use12Hour = false;
        bool quoted = false;
        QChar quote;
        // Looks ahead past quoted text. An "a" ends the search, marker or not, and so does the
        // next hour, which looks for a marker of its own.
        for (int j = i + count; j < n; ++j) {
          const QChar c = format[j];
          if (quoted) {
            if (c == quote) {
              quoted = false;
            }
            continue;
          }
          if (c == u'"' || c == u'\'') {
            quoted = true;
            quote = c;
          } else if (c == u'a' || c == u'A') {
            use12Hour = StartsWithNoCase(format, j, "am/pm") ||
                        StartsWithNoCase(format, j, "a/p") || StartsWithNoCase(format, j, "ampm");
            break;
          } else if (c == u'h' || c == u'H') {
            break;
          }
        }
        if (markerBeforeHour) {
          use12Hour = true;
        }
        markerBeforeHour = false;
        int hour = p.hour;
        if (use12Hour) {
          hour %= 12;
          if (hour == 0) {
            hour = 12;
          }
        }
        AppendNumber(out, hour, count >= 2 ? 2 : 1);
        i += count;
        continue;
      }
      case u'N':
        countRun();
        AppendNumber(out, p.min, count >= 2 ? 2 : 1);
        i += count;
        continue;
      case u'S':
        countRun();
        AppendNumber(out, p.sec, count >= 2 ? 2 : 1);
        i += count;
        continue;
      case u'Z':
        countRun();
        AppendNumber(out, p.msec, count >= 3 ? 3 : 1);
        i += count;
        continue;
      case u'T':
        countRun();
        AppendFormatted(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, fs, depth + 1);
        i += count;
        continue;
      case u'A': {
        const bool pm = p.hour >= 12;
        if (StartsWithNoCase(format, i, "am/pm")) {
          // The word is cut from the pattern itself and keeps its letter case: "AM/PM" gives "PM"
          // from offset 3.
          const String word = format.mid(pm ? i + 3 : i, 2);
          out += word;
          i += 5;
          markerBeforeHour = true;
        } else if (StartsWithNoCase(format, i, "a/p")) {
          out += format[pm ? i + 2 : i];
          i += 3;
          markerBeforeHour = true;
        } else if (StartsWithNoCase(format, i, "ampm")) {
          out += pm ? fs.TimePMString : fs.TimeAMString;
          i += 4;
          markerBeforeHour = true;
        } else {
          out += start;
          ++i;
        }
        continue;
      }
      default:
        out += start;
        break;
    }
    // Reached after the cases that end in break, which use up one character; the others have moved
    // i themselves and continue.
    ++i;
  }
}

DateParts PartsOf(TDateTime value) {
  DateParts p;
  DecodeDateFully(value, p.year, p.month, p.day, p.dow);
  DecodeTime(value, p.hour, p.min, p.sec, p.msec);
  p.hasTime = p.hour != 0 || p.min != 0 || p.sec != 0 || p.msec != 0;
  return p;
}

}  // namespace

String FormatDateTime(const String& format, TDateTime value) {
  return FormatDateTime(format, value, FormatSettings());
}

String FormatDateTime(const String& format, TDateTime value, const TFormatSettings& settings) {
  String out;
  out.reserve(32);
  AppendFormatted(out, format.isEmpty() ? QStringLiteral("c") : format, PartsOf(value), settings,
                  0);
  return out;
}

String FormatDateTime(const String& format, TDateTime value, TTextLengthCheck check) {
  String out;
  AppendFormatted(out, format.isEmpty() ? QStringLiteral("c") : format, PartsOf(value),
                  FormatSettings(), 0, check);
  // Looks at the final length too, since the loop may end before its next step of 64 K. The check
  // is called without a null test, so one has to be passed.
  check(out.size());
  return out;
}

String DateToStr(TDateTime value) { return DateToStr(value, FormatSettings()); }

String DateToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(settings.ShortDateFormat, value, settings);
}

String TimeToStr(TDateTime value) { return TimeToStr(value, FormatSettings()); }

String TimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(settings.LongTimeFormat, value, settings);
}

String DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings()); }

String DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(QStringLiteral("c"), value, settings);
}

// ---------------------------------------------------------------------------
// Reading

namespace {

// Cursor over a text that skips blanks before reading. A failed read may have moved pos, so
// ScanDate and ScanTime remember where they began and go back. It keeps references: the text and
// the settings must outlive it.
class Scanner {
 public:
  Scanner(const String& text, const TFormatSettings& fs) : s(text), fs(fs) {}

  void Blanks() {
    while (pos < s.size() && s[pos] == u' ') {
      ++pos;
    }
  }
  bool AtEnd() {
    Blanks();
    return pos >= s.size();
  }
  // Up to four digits (larger numbers cannot be a date or time part).
  bool Number(int& value, int& length) {
    Blanks();
    const int begin = pos;
    value = 0;
    // Stops once value reaches 1000; a further digit then makes the number fail, so "12345" is
    // refused while "0005" reads as 5 with length 4.
    while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9' && value < 1000) {
      value = value * 10 + (s[pos].unicode() - u'0');
      ++pos;
    }
    length = pos - begin;
    if (length == 0) {
      return false;
    }
    if (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9') {
      return false;
    }
    return true;
  }
  // The separator itself, or a run of the pattern's own text ("21 h 07").
  bool Separator(QChar c, const String& literals) {
    Blanks();
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    if (pos < s.size() && literals.contains(s[pos])) {
      SkipAny(literals);
      return true;
    }
    return false;
  }
  void SkipAny(const String& chars) {
    while (pos < s.size() && (s[pos] == u' ' || chars.contains(s[pos]))) {
      ++pos;
    }
  }
  bool Char(QChar c) {
    Blanks();
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  bool Word(const String& word) {
    Blanks();
    // An empty word would match at any place, for example an am/pm text left empty in the
    // settings.
    if (word.isEmpty()) {
      return false;
    }
    if (QStringView(s).mid(pos).startsWith(word, Qt::CaseInsensitive)) {
      pos += word.size();
      return true;
    }
    return false;
  }

  const String& s;
  const TFormatSettings& fs;
  int pos = 0;
};

// The characters a pattern writes as they stand, apart from blanks, digits
// and the separators: what a date or time text may carry around its numbers.
String LiteralChars(const String& format) {
  String chars;
  QChar quote;
  for (QChar c : format) {
    if (quote != QChar()) {
      if (c == quote) {
        quote = QChar();
      } else if (!c.isSpace() && !c.isDigit()) {
        // Letters count inside quotes but not outside, where they are pattern fields: "h 'h' mm"
        // gives "h", and "d. m. yyyy" gives two dots.
        chars += c;
      }
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (!c.isLetterOrNumber() && !c.isSpace() && c != u'/' && c != u':') {
      chars += c;
    }
  }
  return chars;
}

enum DateOrder { doMDY, doDMY, doYMD };

// The first day, month or year letter outside quotes decides; "e" counts as a year. "dd/mm/yyyy"
// is doDMY, and a pattern with none of them is doMDY.
DateOrder OrderOf(const String& format) {
  QChar quote;
  for (QChar c : format) {
    if (quote != QChar()) {
      if (c == quote) {
        quote = QChar();
      }
      continue;
    }
    if (c == u'"' || c == u'\'') {
      quote = c;
      continue;
    }
    const QChar u = c.toUpper();
    if (u == u'E' || u == u'Y') {
      return doYMD;
    }
    if (u == u'M') {
      return doMDY;
    }
    if (u == u'D') {
      return doDMY;
    }
  }
  return doMDY;
}

int CurrentYear() { return QDate::currentDate().year(); }

// Reads two or three numbers; with two, the year is the current one. On failure pos is back at the
// start, which lets TryStrToDateTime try the same text as a time.
bool ScanDate(Scanner& sc, TDateTime& date) {
  const DateOrder order = OrderOf(sc.fs.ShortDateFormat);
  const int begin = sc.pos;
  int n1, l1, n2, l2, n3, l3;
  const String literals = LiteralChars(sc.fs.ShortDateFormat);
  if (!(sc.Number(n1, l1) && sc.Separator(sc.fs.DateSeparator, literals) && sc.Number(n2, l2))) {
    sc.pos = begin;
    return false;
  }
  int y, m, d;
  if (sc.Separator(sc.fs.DateSeparator, literals)) {
    if (!sc.Number(n3, l3)) {
      sc.pos = begin;
      return false;
    }
    int yearLength;
    if (order == doYMD || (l1 > 2 && l3 <= 2)) {  // a four-digit year first reads as Y-M-D
      y = n1;
      yearLength = l1;
      m = n2;
      d = n3;
    } else if (order == doDMY) {
      y = n3;
      yearLength = l3;
      m = n2;
      d = n1;
    } else {
      y = n3;
      yearLength = l3;
      m = n1;
      d = n2;
    }
    // The count of digits decides, so "0024" stays year 24. With 2024 as current year and a window
    // of 50, base is 1974: "80" becomes 1980, while "24" becomes 1924, lies before base and moves
    // to 2024.
    if (yearLength <= 2) {
      const int window = sc.fs.TwoDigitYearCenturyWindow;
      const int base = CurrentYear() - window;
      y += base / 100 * 100;
      if (window > 0 && y < base) {
        y += 100;
      }
    }
  } else {
    y = CurrentYear();
    if (order == doDMY) {
      d = n1;
      m = n2;
    } else {
      m = n1;
      d = n2;
    }
  }
  // A trailing separator or text ("2024. 03. 05.", "5.03.21 г.").
  sc.SkipAny(literals + sc.fs.DateSeparator);
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31 ||
      !TryEncodeDate(static_cast<rtl::Word>(y), static_cast<rtl::Word>(m),
                     static_cast<rtl::Word>(d), date)) {
    sc.pos = begin;
    return false;
  }
  return true;
}

// Leaves baseHour as it was when there is no marker. The settings' texts are tried before the
// English ones.
bool ScanAmPm(Scanner& sc, int& baseHour) {
  if (sc.Word(sc.fs.TimeAMString) || sc.Word(QStringLiteral("AM"))) {
    baseHour = 0;
    return true;
  }
  if (sc.Word(sc.fs.TimePMString) || sc.Word(QStringLiteral("PM"))) {
    baseHour = 12;
    return true;
  }
  return false;
}

bool ScanTime(Scanner& sc, TDateTime& time) {
  const int begin = sc.pos;
  const String literals = LiteralChars(sc.fs.LongTimeFormat) + LiteralChars(sc.fs.ShortTimeFormat);
  // -1 means a 24-hour clock until a marker is found, before the number or after it.
  int baseHour = -1;
  sc.SkipAny(literals);  // "kl. 21:07"
  ScanAmPm(sc, baseHour);
  sc.SkipAny(literals);
  int hour, min = 0, sec = 0, msec = 0, length;
  if (!sc.Number(hour, length)) {
    sc.pos = begin;
    return false;
  }
  if (sc.Separator(sc.fs.TimeSeparator, literals)) {
    if (!sc.Number(min, length)) {
      sc.pos = begin;
      return false;
    }
    if (sc.Separator(sc.fs.TimeSeparator, literals)) {
      if (!sc.Number(sec, length)) {
        sc.pos = begin;
        return false;
      }
      // The digits after the separator are a count of milliseconds: "05.250" gives 250. A
      // separator without digits fails.
      if (sc.Char(sc.fs.DecimalSeparator) && !sc.Number(msec, length)) {
        sc.pos = begin;
        return false;
      }
    }
  }
  if (baseHour < 0) {
    ScanAmPm(sc, baseHour);
  }
  sc.SkipAny(literals);  // "21 h 07 min 05 s"
  if (baseHour >= 0) {
    // A 12-hour clock has no 0 and nothing above 12. 12 counts as 0 before baseHour is added: 12
    // AM is 0 and 12 PM is 12.
    if (hour == 0 || hour > 12) {
      sc.pos = begin;
      return false;
    }
    if (hour == 12) {
      hour = 0;
    }
    hour += baseHour;
  }
  if (hour > 23 || min > 59 || sec > 59 || msec > 999 ||
      !TryEncodeTime(static_cast<rtl::Word>(hour), static_cast<rtl::Word>(min),
                     static_cast<rtl::Word>(sec), static_cast<rtl::Word>(msec), time)) {
    sc.pos = begin;
    return false;
  }
  return true;
}

[[noreturn]] void InvalidText(const char* what, const String& text) {
  // Both arguments go in with one call, so a "%2" inside text is not taken for the second place.
  throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

}  // namespace

bool TryStrToDate(const String& text, TDateTime& value) {
  return TryStrToDate(text, value, FormatSettings());
}

bool TryStrToDate(const String& text, TDateTime& value, const TFormatSettings& settings) {
  Scanner sc(text, settings);
  TDateTime d = 0;
  // The whole text must be used up; value is written only on success.
  if (!ScanDate(sc, d) || !sc.AtEnd()) {
    return false;
  }
  value = d;
  return true;
}

TDateTime StrToDate(const String& text) { return StrToDate(text, FormatSettings()); }

TDateTime StrToDate(const String& text, const TFormatSettings& settings) {
  TDateTime d = 0;
  if (!TryStrToDate(text, d, settings)) {
    InvalidText("date", text);
  }
  return d;
}

TDateTime StrToDateDef(const String& text, TDateTime defaultValue) {
  TDateTime d = 0;
  return TryStrToDate(text, d) ? d : defaultValue;
}

bool TryStrToTime(const String& text, TDateTime& value) {
  return TryStrToTime(text, value, FormatSettings());
}

bool TryStrToTime(const String& text, TDateTime& value, const TFormatSettings& settings) {
  Scanner sc(text, settings);
  TDateTime t = 0;
  if (!ScanTime(sc, t) || !sc.AtEnd()) {
    return false;
  }
  value = t;
  return true;
}

TDateTime StrToTime(const String& text) { return StrToTime(text, FormatSettings()); }

TDateTime StrToTime(const String& text, const TFormatSettings& settings) {
  TDateTime t = 0;
  if (!TryStrToTime(text, t, settings)) {
    InvalidText("time", text);
  }
  return t;
}

TDateTime StrToTimeDef(const String& text, TDateTime defaultValue) {
  TDateTime t = 0;
  return TryStrToTime(text, t) ? t : defaultValue;
}

bool TryStrToDateTime(const String& text, TDateTime& value) {
  return TryStrToDateTime(text, value, FormatSettings());
}

bool TryStrToDateTime(const String& text, TDateTime& value, const TFormatSettings& settings) {
  Scanner sc(text, settings);
  TDateTime d = 0;
  TDateTime t = 0;
  if (!ScanDate(sc, d)) {
    // A time alone.
    if (!ScanTime(sc, t) || !sc.AtEnd()) {
      return false;
    }
    value = t;
    return true;
  }
  // A date alone is enough and leaves t at 0, midnight.
  if (!sc.AtEnd() && (!ScanTime(sc, t) || !sc.AtEnd())) {
    return false;
  }
  value = ComposeDateTime(d, t);
  return true;
}

TDateTime StrToDateTime(const String& text) { return StrToDateTime(text, FormatSettings()); }

TDateTime StrToDateTime(const String& text, const TFormatSettings& settings) {
  TDateTime v = 0;
  if (!TryStrToDateTime(text, v, settings)) {
    InvalidText("date and time", text);
  }
  return v;
}

TDateTime StrToDateTimeDef(const String& text, TDateTime defaultValue) {
  TDateTime v = 0;
  return TryStrToDateTime(text, v) ? v : defaultValue;
}

}  // namespace rtl
