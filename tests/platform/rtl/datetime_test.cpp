/*
 * Checks a date library whose values are doubles: the whole part counts days from 1899-12-30 and
 * the fraction is the time of day. The tests build values from calendar parts and take them apart
 * again, then move on to arithmetic, text in both directions and Qt types. Text depends on format
 * settings, so those tests either run under DottedFixture, which installs one fixed set for the
 * test, or pass their settings explicitly. Failing input is checked in three forms: a false
 * result, a fallback value or an EConvertError.
 */
#include "platform/rtl/datetime.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <cmath>
#include <string>

#include "platform/rtl/exceptions.h"

using namespace rtl;

namespace {

std::string S(const String& s) { return s.toStdString(); }
String Q(const char* s) { return QString::fromUtf8(s); }

struct Parts {
  Word y, m, d, h, n, s, z;
};

Parts Decode(TDateTime v) {
  Parts p{};
  DecodeDateTime(v, p.y, p.m, p.d, p.h, p.n, p.s, p.z);
  return p;
}

// Day-month-year with "." and a 24-hour clock, English names.
TFormatSettings DottedSettings() {
  TFormatSettings fs = TFormatSettings::Invariant();
  // The "/" in a date pattern stands for DateSeparator, not for itself, so with "." below, 5 March
  // 2021 prints as 05.03.2021.
  fs.ShortDateFormat = Q("dd/mm/yyyy");
  fs.LongDateFormat = Q("dddd, d mmmm yyyy");
  fs.DateSeparator = u'.';
  // The short pattern has no seconds and the long one has, which lets the "t" and "tt" tokens be
  // told apart: 09:07 against 09:07:05.
  fs.ShortTimeFormat = Q("hh:nn");
  fs.LongTimeFormat = Q("hh:nn:ss");
  fs.TimeSeparator = u':';
  return fs;
}

class DottedFixture : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so the settings are in place before the
  // body starts and this member lives exactly as long as that test.
  TFormatSettingsOverride pin{DottedSettings()};
};

}  // namespace

TEST(DateEncode, DayNumbersSince18991230) {
  // The row for 1900-03-01 pins February 1900 at 28 days: 1900-01-01 is 2, adding 31 gives 33 for
  // 1 February, and adding 28 gives 61. The first and last rows of the supported years, 1 and
  // 9999, give the limits the next test walks between.
  struct Case {
    Word y, m, d;
    double value;
  } cases[] = {
      {1899, 12, 30, 0},    {1899, 12, 31, 1},    {1900, 1, 1, 2},    {1899, 12, 29, -1},
      {2000, 1, 1, 36526},  {2021, 1, 15, 44211}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
      {2024, 2, 29, 45351}, {1900, 3, 1, 61},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.value) << c.y << "-" << c.m << "-" << c.d;
    const Parts p = Decode(c.value);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.m, c.m);
    EXPECT_EQ(p.d, c.d);
  }
}

TEST(DateEncode, RoundTripsOverTheWholeRange) {
  // The step of 997 samples about 3,660 days and drifts through months, weekdays and leap years.
  // Whole days of this size are exact in a double, so equality needs no tolerance.
  for (double day = -693593; day <= 2958465; day += 997) {
    const Parts p = Decode(day);
    ASSERT_EQ(EncodeDate(p.y, p.m, p.d), day) << day;
  }
}

TEST(DateEncode, LeapYearsAndInvalidDates) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DaysInMonth(2023, 12), 31);
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
  // Each row breaks one rule: a day past the month's end, a month or day of zero, month 13, or a
  // year outside 1 to 9999. 1900-02-29 is there because a century year not divisible by 400 has no
  // leap day.
  const Word bad[][3] = {{2023, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {0, 1, 1},
                         {10000, 1, 1}, {2024, 4, 31}, {2024, 1, 0}, {1900, 2, 29}};
  for (const auto& b : bad) {
    // The marker value shows that a failed attempt leaves the caller's variable as it was.
    TDateTime v = 123;
    EXPECT_FALSE(TryEncodeDate(b[0], b[1], b[2], v));
    EXPECT_EQ(v, 123);
    try {
      EncodeDate(b[0], b[1], b[2]);
      // ADD_FAILURE records the failure and carries on, so the other rows still run; FAIL would
      // return from the test.
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(S(e.Message()), "Invalid argument to date encode");
    }
  }
}

TEST(TimeEncode, FractionsOfADay) {
  // A quarter and a half are exact in binary and can be compared for equality. 23:59:59.999 is
  // not, hence the tolerance below.
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_NEAR(EncodeTime(23, 59, 59, 999), 1 - 1.0 / MSecsPerDay, 1e-15);
  const Word bad[][4] = {{24, 0, 0, 0}, {12, 60, 0, 0}, {12, 0, 60, 0}, {12, 0, 0, 1000}};
  for (const auto& t : bad) {
    try {
      EncodeTime(t[0], t[1], t[2], t[3]);
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(S(e.Message()), "Invalid argument to time encode");
    }
  }
  // Every second of a day decodes to itself.
  for (int sec = 0; sec < SecsPerDay; sec += 7) {
    const Word h = static_cast<Word>(sec / 3600), n = static_cast<Word>(sec / 60 % 60),
               s = static_cast<Word>(sec % 60);
    const Parts p = Decode(EncodeDateTime(2021, 1, 15, h, n, s, 45));
    ASSERT_EQ(p.h, h);
    ASSERT_EQ(p.n, n);
    ASSERT_EQ(p.s, s);
    ASSERT_EQ(p.z, 45);
    ASSERT_EQ(p.d, 15);
  }
}

TEST(TimeEncode, RoundingIntoTheNextDayCarriesTheDate) {
  // The value is 1e-10 of a day, about 8.6 microseconds, short of midnight. To the nearest
  // millisecond that is 24:00, which must become 00:00 of the next day, here the leap day, and not
  // hour 24 of the 28th.
  const Parts p = Decode(EncodeDate(2024, 2, 28) + 0.9999999999);
  EXPECT_EQ(p.m, 2);
  EXPECT_EQ(p.d, 29);
  EXPECT_EQ(p.h, 0);
  EXPECT_EQ(p.z, 0);
}

TEST(DateTimeValues, BeforeTheEpochTheTimeRunsForward) {
  // Below zero the whole part and the fraction are read separately: -1 is 1899-12-29 and .25 is
  // 06:00 on that day. Treating the number as a plain offset would give 18:00 on the 28th.
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  const Parts p = Decode(-1.25);
  EXPECT_EQ(p.y, 1899);
  EXPECT_EQ(p.d, 29);
  EXPECT_EQ(p.h, 6);
  // Between -1 and 0 the day is still 1899-12-30.
  EXPECT_EQ(Decode(-0.5).d, 30);
  // The sign has no effect on the time, so -0.5 and 0.5 both mean noon of the same day.
  EXPECT_EQ(Decode(-0.5).h, 12);
  // Arithmetic crosses the epoch in calendar terms.
  const Parts q = Decode(IncHour(0.5, -13));
  // Noon less 13 hours is 23:00 on the 29th, stored as -1 - 23/24, about -1.958. Plain addition
  // would give 0.5 - 13/24, about -0.042, which decodes as 01:00 on the 30th.
  EXPECT_EQ(q.d, 29);
  EXPECT_EQ(q.h, 23);
  EXPECT_NEAR(IncHour(0.5, -13), -1 - 23.0 / 24, 1e-12);
  EXPECT_EQ(CompareDateTime(-1.25, -1.75), -1);  // 06:00 before 18:00 of the same day
  EXPECT_EQ(CompareDateTime(-1.75, 0), -1);
  EXPECT_EQ(TimeOf(-1.25), 0.25);
  EXPECT_EQ(DateOf(-1.25), -1);
}

TEST(DateTimeValues, OutOfRangeDecodesToZerosWithoutCrashing) {
  // 3e6 lies past the last day, 2958465, and -7e5 before the first, -693593. The other values are
  // not finite or far too large for an integer day count.
  for (double v : {1e300, -1e300, double(NAN), double(INFINITY), 3e6, -7e5}) {
    const Parts p = Decode(v);
    EXPECT_EQ(p.y, 0) << v;
    EXPECT_EQ(p.h, 0) << v;
    // The name tokens matter here: a month or weekday of 0 has no entry in the name lists, and
    // formatting still must not throw.
    EXPECT_NO_THROW(FormatDateTime(Q("c dddd mmmm"), v));
    EXPECT_EQ(DayOfWeek(v), 0);
  }
}

TEST(DateTimeValues, CalendarHelpers) {
  EXPECT_EQ(DayOfWeek(EncodeDate(2021, 1, 15)), 6);  // Friday
  EXPECT_EQ(DayOfWeek(0), 7);                        // 1899-12-30 was a Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);   // Sunday
  // The two routines number the week differently: DayOfWeek gives Sunday 1 and Saturday 7, while
  // DayOfTheWeek ends the week with Sunday as 7.
  EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 3, 3)), 7);
  const TDateTime v = EncodeDateTime(2023, 12, 15, 10, 30, 5, 250);
  EXPECT_EQ(YearOf(v), 2023);
  EXPECT_EQ(MonthOf(v), 12);
  EXPECT_EQ(DayOf(v), 15);
  EXPECT_EQ(HourOf(v), 10);
  EXPECT_EQ(MinuteOf(v), 30);
  EXPECT_EQ(SecondOf(v), 5);
  EXPECT_EQ(MilliSecondOf(v), 250);
  // When the target month is shorter, the day is cut to its last one instead of running over into
  // the next month. The same holds going backwards and for IncYear from a leap day.
  EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31), 1), EncodeDate(2024, 2, 29));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 31), -1), EncodeDate(2024, 2, 29));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 15), -13), EncodeDate(2022, 12, 15));
  EXPECT_NEAR(IncMonth(v, 1), EncodeDateTime(2024, 1, 15, 10, 30, 5, 250), 1e-9);
  EXPECT_EQ(IncYear(EncodeDate(2024, 2, 29)), EncodeDate(2025, 2, 28));
  // The result would fall in year 10000, outside the encodable range, so it raises an error and is
  // not clamped.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
  EXPECT_NEAR(IncDay(v, 20), EncodeDateTime(2024, 1, 4, 10, 30, 5, 250), 1e-9);
  EXPECT_NEAR(IncMinute(v, 30), EncodeDateTime(2023, 12, 15, 11, 0, 5, 250), 1e-9);
  EXPECT_NEAR(IncSecond(v, -6), EncodeDateTime(2023, 12, 15, 10, 29, 59, 250), 1e-9);
  EXPECT_NEAR(IncMilliSecond(v, 750), EncodeDateTime(2023, 12, 15, 10, 30, 6, 0), 1e-9);
  EXPECT_EQ(DateOf(v), EncodeDate(2023, 12, 15));
  EXPECT_EQ(StartOfTheDay(v), EncodeDate(2023, 12, 15));
  EXPECT_NEAR(TimeOf(v), EncodeTime(10, 30, 5, 250), 1e-12);
  const Parts end = Decode(EndOfTheDay(v));
  EXPECT_EQ(end.d, 15);
  EXPECT_EQ(end.h, 23);
  EXPECT_EQ(end.z, 999);
  EXPECT_TRUE(SameDate(v, EncodeDate(2023, 12, 15)));
  EXPECT_FALSE(SameDateTime(v, EncodeDate(2023, 12, 15)));
  EXPECT_EQ(CompareDate(v, EncodeDate(2023, 12, 16)), -1);
  // Only full units count and the order of the arguments does not matter: from noon on the 1st to
  // midnight on the 5th is 3.5 days, giving 3.
  EXPECT_EQ(DaysBetween(EncodeDate(2024, 3, 5), EncodeDate(2024, 3, 1) + 0.5), 3);
  EXPECT_EQ(HoursBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 1) + 1.5), 36);
  // Subtracting the stored numbers would give 1.75 days, or 42 hours. The real gap is 18 hours to
  // midnight plus 12 more, so 30.
  EXPECT_EQ(MinutesBetween(-1.25, 0.5), 30 * 60);  // 06:00 the day before to 12:00
  EXPECT_EQ(SecondsBetween(v, IncSecond(v, -90)), 90);
  EXPECT_EQ(MilliSecondsBetween(v, v + OneMillisecond * 3), 3);
  EXPECT_NEAR(IncHour(v, 1) - v, OneHour, 1e-9);
  EXPECT_TRUE(IsValidDate(2024, 2, 29));
  EXPECT_FALSE(IsValidDate(2023, 2, 29));
  EXPECT_FALSE(IsValidTime(23, 60, 0, 0));
  EXPECT_EQ(DateTimeToUnix(EncodeDate(1970, 1, 1)), 0);
  // Day 44211 is 18642 days after 1970-01-01, which makes 1610668800 seconds; 11:16:20 adds 40580.
  EXPECT_EQ(DateTimeToUnix(EncodeDateTime(2021, 1, 15, 11, 16, 20, 0)), 1610709380);
  // Half a second before 1970 gives -1, so the fraction is not simply cut off towards zero.
  EXPECT_EQ(DateTimeToUnix(EncodeDateTime(1969, 12, 31, 23, 59, 59, 500)), -1);
  EXPECT_EQ(UnixToDateTime(86400), EncodeDate(1970, 1, 2));
  EXPECT_NEAR(UnixToDateTime(-3600), EncodeDateTime(1969, 12, 31, 23, 0, 0, 0), 1e-12);
}

// ---- FormatDateTime ----

TEST_F(DottedFixture, FormatDateTimeTokens) {
  // Day, month, hour, minute and second are all below ten, so padded and unpadded tokens give
  // different text.
  const TDateTime v = EncodeDateTime(2021, 3, 5, 9, 7, 5, 45);  // a Friday
  const TDateTime evening = EncodeDateTime(2021, 3, 5, 21, 7, 5, 0);
  // Rules held by the rows: tokens ignore case, "m" means the minute after an hour token, and a
  // marker such as "am/pm" switches the hour to a 12-hour clock, with 00:30 shown as 12. Quoted
  // text is copied, even when the quote is never closed. An empty format acts like "c", and "c"
  // leaves out the time at midnight.
  struct Case {
    const char* format;
    TDateTime value;
    const char* text;
  } cases[] = {
      {"d", v, "5"},
      {"dd", v, "05"},
      {"ddd", v, "Fri"},
      {"dddd", v, "Friday"},
      {"ddddd", v, "05.03.2021"},
      {"dddddd", v, "Friday, 5 March 2021"},
      {"m", v, "3"},
      {"mm", v, "03"},
      {"mmm", v, "Mar"},
      {"mmmm", v, "March"},
      {"yy", v, "21"},
      {"yyyy", v, "2021"},
      {"h", v, "9"},
      {"hh", v, "09"},
      {"n", v, "7"},
      {"nn", v, "07"},
      {"s", v, "5"},
      {"ss", v, "05"},
      {"z", v, "45"},
      {"zzz", v, "045"},
      {"t", v, "09:07"},
      {"tt", v, "09:07:05"},
      {"hh:mm", v, "09:07"},  // m after h is the minute
      {"h:nn am/pm", v, "9:07 am"},
      {"h:nn AM/PM", evening, "9:07 PM"},
      {"h a/p", v, "9 a"},
      {"h A/P", evening, "9 P"},
      {"h ampm", evening, "9 PM"},
      {"hh ampm", EncodeTime(0, 30, 0, 0), "12 AM"},
      {"hh", evening, "21"},
      {"c", v, "05.03.2021 09:07:05"},
      {"c", EncodeDate(2021, 3, 5), "05.03.2021"},
      {"", v, "05.03.2021 09:07:05"},
      {"yyyy/mm/dd", v, "2021.03.05"},
      {"\"Date:\" dd", v, "Date: 05"},
      {"'h' h", v, "h 9"},
      {"dd-mm-yyyy", v, "05-03-2021"},
      {"DD/MM/YYYY HH:NN", v, "05.03.2021 09:07"},
      {"yyyy", EncodeDate(5, 1, 1), "0005"},
      {"ddd mmm", EncodeDate(2024, 3, 3), "Sun Mar"},
      {"'unclosed", v, "unclosed"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(S(FormatDateTime(Q(c.format), c.value)), c.text) << c.format;
  }
}

TEST_F(DottedFixture, StandardTexts) {
  const TDateTime v = EncodeDateTime(2021, 3, 5, 9, 7, 5, 0);
  EXPECT_EQ(S(DateToStr(v)), "05.03.2021");
  EXPECT_EQ(S(TimeToStr(v)), "09:07:05");
  EXPECT_EQ(S(DateTimeToStr(v)), "05.03.2021 09:07:05");
  EXPECT_EQ(S(DateTimeToStr(EncodeDate(2021, 3, 5))), "05.03.2021");
}

TEST(FormatDateTime, SettingsThatNameEachOtherDoNotRecurseForever) {
  TFormatSettings fs = DottedSettings();
  // "c" expands to the short date and long time patterns, and here these contain "c", "ddddd" and
  // "tt", which lead back to themselves. The value 1.5 has a time part, so "c" does not skip the
  // time pattern.
  fs.ShortDateFormat = Q("c ddddd");
  fs.LongTimeFormat = Q("tt");
  EXPECT_NO_THROW(FormatDateTime(Q("c"), 1.5, fs));
}

// ---- reading dates and times ----

TEST_F(DottedFixture, StrToDateFollowsTheShortDateOrder) {
  // A date without a year, such as "5.3", takes the current one, so the expected value must come
  // from the clock as well.
  const int year = QDate::currentDate().year();
  // Day comes before month because ShortDateFormat says so, yet "2021.03.05" is read year first.
  // Outer spaces and one trailing separator are accepted.
  struct Case {
    const char* text;
    TDateTime value;
  } cases[] = {
      {"05.03.2021", EncodeDate(2021, 3, 5)}, {"5.3.2021", EncodeDate(2021, 3, 5)},
      {" 5.3.2021 ", EncodeDate(2021, 3, 5)}, {"5.3", EncodeDate(static_cast<Word>(year), 3, 5)},
      {"5.3.2021.", EncodeDate(2021, 3, 5)},  {"2021.03.05", EncodeDate(2021, 3, 5)},
      {"29.2.2024", EncodeDate(2024, 2, 29)},
  };
  for (const auto& c : cases) {
    TDateTime v = -1;
    EXPECT_TRUE(TryStrToDate(Q(c.text), v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  // Refused are impossible dates, another separator, an empty field, a year of five digits and a
  // time left over after the date.
  for (const char* text : {"31.02.2021", "5-3-2021", "abc", "", "5.3.2021 10:00", "5..2021",
                           "5.13.2021", "0.3.2021", "99999.3.2021", "5.3.20211"}) {
    TDateTime v = -1;
    EXPECT_FALSE(TryStrToDate(Q(text), v)) << text;
    EXPECT_EQ(StrToDateDef(Q(text), 7), 7) << text;
  }
  try {
    StrToDate(Q("abc"));
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(S(e.Message()), "'abc' is not a valid date");
  }
}

TEST(StrToDate, TwoDigitYearsFollowTheCenturyWindow) {
  TFormatSettings fs = DottedSettings();
  const int year = QDate::currentDate().year();
  fs.TwoDigitYearCenturyWindow = 50;
  const int base = year - 50;
  for (int yy : {0, 21, 49, 50, 80, 99}) {
    // A two-digit year becomes the one year in base to base + 99 that ends in those digits. With a
    // current year of 2024 base is 1974: 80 gives 1980, while 21 gives 1921, which is below base
    // and moves to 2021.
    int expected = base / 100 * 100 + yy;
    if (expected < base) {
      expected += 100;
    }
    // Padding to two digits with "0" turns 0 into "1.6.00", so the text really holds a two-digit
    // year.
    const String text = QStringLiteral("1.6.%1").arg(yy, 2, 10, QChar(u'0'));
    EXPECT_EQ(YearOf(StrToDate(text, fs)), expected) << yy;
  }
  // A window of 0 turns the sliding range off, and the year falls in the current century.
  fs.TwoDigitYearCenturyWindow = 0;
  EXPECT_EQ(YearOf(StrToDate(Q("1.6.05"), fs)), year / 100 * 100 + 5);
}

TEST(StrToDate, MonthFirstOrder) {
  TFormatSettings fs = TFormatSettings::Invariant();  // mm/dd/yyyy
  EXPECT_EQ(StrToDate(Q("3/5/2021"), fs), EncodeDate(2021, 3, 5));
  // The 13 is not reinterpreted as a day; the order of the pattern is binding.
  EXPECT_THROW(StrToDate(Q("13/5/2021"), fs), EConvertError);
}

TEST_F(DottedFixture, StrToTimeReadsClockTimes) {
  // The marker may stand before or after the time, 12 AM is hour 0 and 12 PM stays 12, and a lone
  // number is an hour.
  struct Case {
    const char* text;
    TDateTime value;
  } cases[] = {
      {"9:07", EncodeTime(9, 7, 0, 0)},          {"09:07:05", EncodeTime(9, 7, 5, 0)},
      {"09:07:05.045", EncodeTime(9, 7, 5, 45)}, {"9 PM", EncodeTime(21, 0, 0, 0)},
      {"12:30 AM", EncodeTime(0, 30, 0, 0)},     {"12 PM", EncodeTime(12, 0, 0, 0)},
      {"pm 3:15", EncodeTime(15, 15, 0, 0)},     {"17", EncodeTime(17, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    TDateTime v = -1;
    EXPECT_TRUE(TryStrToTime(Q(c.text), v)) << c.text;
    EXPECT_NEAR(v, c.value, 1e-12) << c.text;
  }
  // With a marker the hour must be 1 to 12, so "13 PM" and "0 AM" fail although 13 and 0 are valid
  // hours on a 24-hour clock.
  for (const char* text :
       {"13 PM", "0 AM", "25:00", "9:60", "9:07:60", "abc", "", "9:", "9::07", "9:07 xx"}) {
    TDateTime v = -1;
    EXPECT_FALSE(TryStrToTime(Q(text), v)) << text;
  }
  try {
    StrToTime(Q("abc"));
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(S(e.Message()), "'abc' is not a valid time");
  }
}

TEST_F(DottedFixture, StrToDateTimeAndRoundTrips) {
  EXPECT_NEAR(StrToDateTime(Q("05.03.2021 09:07:05")), EncodeDateTime(2021, 3, 5, 9, 7, 5, 0),
              1e-9);
  EXPECT_EQ(StrToDateTime(Q("05.03.2021")), EncodeDate(2021, 3, 5));
  // A text with no date yields just the fraction, which as a full value lies on day 0.
  EXPECT_NEAR(StrToDateTime(Q("09:07")), EncodeTime(9, 7, 0, 0), 1e-12);
  EXPECT_NEAR(StrToDateTime(Q("29.12.1899 06:00")), -1.25, 1e-12);
  EXPECT_THROW(StrToDateTime(Q("05.03.2021 xx")), EConvertError);
  try {
    StrToDateTime(Q("x"));
  } catch (const EConvertError& e) {
    EXPECT_EQ(S(e.Message()), "'x' is not a valid date and time");
  }
  // The samples have no milliseconds because the long time pattern prints whole seconds. The one
  // from 1850 is negative and checks that its time survives the trip through text.
  for (TDateTime v : {EncodeDateTime(2021, 1, 15, 11, 16, 20, 0), EncodeDate(1999, 12, 31),
                      EncodeDateTime(1850, 6, 1, 23, 59, 59, 0)}) {
    EXPECT_NEAR(StrToDateTime(DateTimeToStr(v)), v, 1e-9) << S(DateTimeToStr(v));
  }
  EXPECT_EQ(StrToDateTimeDef(Q("nope"), 3), 3);
  EXPECT_EQ(StrToTimeDef(Q("nope"), 3), 3);
}

// ---- Qt values ----

TEST(QtConversion, RoundTripsAndInvalidValues) {
  const QDateTime q(QDate(2021, 1, 15), QTime(11, 16, 20, 45));
  const TDateTime v = QDateTimeToDateTime(q);
  EXPECT_NEAR(v, EncodeDateTime(2021, 1, 15, 11, 16, 20, 45), 1e-10);
  // Exact equality holds only if the 45 milliseconds are rounded, not cut, on the way back.
  EXPECT_EQ(DateTimeToQDateTime(v), q);
  EXPECT_EQ(DateTimeToQDate(-1.25), QDate(1899, 12, 29));
  EXPECT_EQ(DateTimeToQTime(-1.25), QTime(6, 0));
  EXPECT_EQ(QDateToDateTime(QDate(1899, 12, 30)), 0);
  EXPECT_EQ(QTimeToDateTime(QTime(18, 0)), 0.75);
  // An invalid Qt value becomes 0, which is also 1899-12-30, so the two cannot be told apart
  // afterwards.
  EXPECT_EQ(QDateTimeToDateTime(QDateTime()), 0);
  EXPECT_EQ(QDateToDateTime(QDate()), 0);
  EXPECT_FALSE(DateTimeToQDateTime(1e300).isValid());
  const double now = Now();
  const double qtNow = QDateTimeToDateTime(QDateTime::currentDateTime());
  // The clock is read twice, so the readings may differ; up to five seconds are allowed.
  EXPECT_NEAR(now, qtNow, 1.0 / SecsPerDay * 5);
  EXPECT_EQ(Date(), std::trunc(qtNow));
  EXPECT_GE(Time(), 0);
  EXPECT_LT(Time(), 1);
}

TEST(StrToTime, WordsOfThePatternMayStandBetweenTheNumbers) {
  TFormatSettings fs = DottedSettings();
  // The quoted parts are literal words. Formatting writes them out, and reading then accepts them
  // between the numbers in place of TimeSeparator, which itself stays valid.
  fs.LongTimeFormat = Q("hh' h 'nn' min 'ss' s'");
  EXPECT_EQ(S(TimeToStr(EncodeTime(21, 7, 5, 0), fs)), "21 h 07 min 05 s");
  EXPECT_NEAR(StrToTime(Q("21 h 07 min 05 s"), fs), EncodeTime(21, 7, 5, 0), 1e-12);
  EXPECT_NEAR(StrToTime(Q("21:07"), fs), EncodeTime(21, 7, 0, 0), 1e-12);
  // Words that are not the pattern's own still fail.
  EXPECT_THROW(StrToTime(Q("21 x 07"), fs), EConvertError);
  EXPECT_THROW(StrToDateTime(Q("05.03.2021 21 h 07 zz"), fs), EConvertError);
}

TEST(FormatDateTime, AMarkerBeforeTheHourMeansATwelveHourClock) {
  const TFormatSettings fs = DottedSettings();
  // With "h:nn am/pm" the formatter can find the marker by looking ahead from the hour. Here it
  // has already gone by when "h" is reached, so the search must cover the pattern before it too.
  EXPECT_EQ(S(FormatDateTime(Q("ampm h:nn"), EncodeTime(21, 7, 0, 0), fs)), "PM 9:07");
  EXPECT_NEAR(StrToTime(Q("PM 9:07"), fs), EncodeTime(21, 7, 0, 0), 1e-12);
}
