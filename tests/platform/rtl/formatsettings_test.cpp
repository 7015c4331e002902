/*
 * Checks how TFormatSettings::Create turns a QLocale into separators, names and date, time and
 * currency patterns, and how TFormatSettingsOverride swaps the process-wide settings for a scope.
 * The locale tests pass explicit settings to the converters to see the patterns at work, and
 * several read the text back to the same value. The override test instead calls FloatToStr without
 * settings, which then follows whatever FormatSettings() holds at that moment.
 */
#include "platform/rtl/formatsettings.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <string>

#include "platform/rtl/convert.h"
#include "platform/rtl/datetime.h"

using namespace rtl;

namespace {

std::string S(const String& s) { return s.toStdString(); }
String Q(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TEST(FormatSettingsFromLocale, German) {
  const TFormatSettings fs = TFormatSettings::Create(QLocale(QStringLiteral("de_DE")));
  EXPECT_EQ(fs.DecimalSeparator, u',');
  EXPECT_EQ(fs.ThousandSeparator, u'.');
  EXPECT_EQ(fs.ListSeparator, u';');
  EXPECT_EQ(fs.DateSeparator, u'.');
  EXPECT_EQ(fs.TimeSeparator, u':');
  // The slash is a placeholder that DateSeparator replaces on output, so this pattern gives
  // 05.03.21 below.
  EXPECT_EQ(S(fs.ShortDateFormat), "dd/mm/yy");
  EXPECT_EQ(S(fs.ShortTimeFormat), "hh:nn");
  EXPECT_EQ(S(fs.LongTimeFormat), "hh:nn:ss");
  EXPECT_EQ(S(fs.LongMonthNames[0]), "Januar");
  // Day names start at Sunday with index 0, so index 5 in the Russian test is Friday.
  EXPECT_EQ(S(fs.LongDayNames[0]), "Sonntag");
  EXPECT_EQ(S(fs.CurrencyString), "\xe2\x82\xac");
  EXPECT_EQ(fs.CurrencyFormat, 3);  // "1 €"
  EXPECT_EQ(fs.NegCurrFormat, 8);   // "-1 €"
  EXPECT_EQ(fs.CurrencyDecimals, 2);
  const TDateTime v = EncodeDateTime(2021, 3, 5, 21, 7, 5, 0);
  EXPECT_EQ(S(DateToStr(v, fs)), "05.03.21");
  EXPECT_EQ(S(FormatDateTime(Q("dddddd"), v, fs)), "Freitag, 5. M\xc3\xa4rz 2021");
  EXPECT_EQ(S(FloatToStr(1234.5, fs)), "1234,5");
  // The short date has a two-digit year, so this also needs 21 to be read as 2021.
  EXPECT_EQ(StrToDate(DateToStr(v, fs), fs), EncodeDate(2021, 3, 5));
}

TEST(FormatSettingsFromLocale, AmericanTwelveHourClock) {
  const TFormatSettings fs = TFormatSettings::Create(QLocale(QStringLiteral("en_US")));
  EXPECT_EQ(fs.DecimalSeparator, u'.');
  EXPECT_EQ(fs.ListSeparator, u',');
  EXPECT_EQ(S(fs.ShortDateFormat), "m/d/yy");
  EXPECT_EQ(S(fs.ShortTimeFormat), "h:nn ampm");
  EXPECT_EQ(S(fs.LongTimeFormat), "h:nn:ss ampm");
  EXPECT_EQ(fs.CurrencyFormat, 0);
  const TDateTime v = EncodeDateTime(2021, 3, 5, 21, 7, 5, 0);
  EXPECT_EQ(S(DateToStr(v, fs)), "3/5/21");
  EXPECT_EQ(S(TimeToStr(v, fs)), "9:07:05 PM");
  // Date and time are one floating-point count of days; 1e-9 of a day is under 0.1 ms.
  EXPECT_NEAR(StrToDateTime(DateTimeToStr(v, fs), fs), v, 1e-9);
}

TEST(FormatSettingsFromLocale, PolishNamesAndSeparators) {
  const TFormatSettings fs = TFormatSettings::Create(QLocale(QStringLiteral("pl_PL")));
  EXPECT_EQ(fs.DecimalSeparator, u',');
  EXPECT_EQ(fs.DateSeparator, u'.');
  EXPECT_EQ(S(fs.LongMonthNames[0]), "stycze\xc5\x84");
  // The thousand separator comes from fs, so the test fixes its place in the number but not which
  // character the locale uses.
  EXPECT_EQ(S(FormatFloat(Q("#,##0.00"), 1234.5, fs)),
            S(String(QStringLiteral("1")) + fs.ThousandSeparator + QStringLiteral("234,50")));
}

TEST(FormatSettingsFromLocale, TimeZoneMarkersAreDropped) {
  const TFormatSettings fs = TFormatSettings::Create(QLocale(QStringLiteral("es_ES")));
  EXPECT_EQ(S(fs.LongTimeFormat), "h:nn:ss");
  const TFormatSettings ru = TFormatSettings::Create(QLocale(QStringLiteral("ru_RU")));
  // Literal letters of a long date stay quoted literals.
  EXPECT_EQ(S(FormatDateTime(ru.LongDateFormat, EncodeDate(2021, 3, 5), ru)).substr(0, 2),
            S(ru.LongDayNames[5]).substr(0, 2));
  EXPECT_NE(FormatDateTime(ru.LongDateFormat, EncodeDate(2021, 3, 5), ru).indexOf(Q("2021")), -1);
}

TEST(FormatSettingsFromLocale, NoPreferenceGivesReadableIsoDates) {
  const TFormatSettings fs = TFormatSettings::Create(QLocale::c());
  EXPECT_EQ(fs.DecimalSeparator, u'.');
  const TDateTime v = EncodeDate(2021, 3, 5);
  EXPECT_EQ(S(DateToStr(v, fs)), "2021-03-05");
  EXPECT_EQ(StrToDate(Q("2021-03-05"), fs), v);
}

TEST(FormatSettingsOverride, ReplacesAndRestoresTheProcessSettings) {
  // A copy, so later changes to the process settings do not reach it.
  const TFormatSettings before = FormatSettings();
  {
    TFormatSettingsOverride comma(u',', u'.');
    EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
    EXPECT_EQ(S(FloatToStr(0.5)), "0,5");
    {
      TFormatSettingsOverride point(TFormatSettings::Invariant());
      EXPECT_EQ(S(FloatToStr(0.5)), "0.5");
    }
    // The inner override has put back the outer one's settings, not the original ones.
    EXPECT_EQ(S(FloatToStr(0.5)), "0,5");
    FormatSettings().ShortDateFormat = Q("yyyy");  // changes inside the scope are undone too
  }
  EXPECT_EQ(FormatSettings().DecimalSeparator, before.DecimalSeparator);
  EXPECT_EQ(FormatSettings().ShortDateFormat, before.ShortDateFormat);
}

TEST(FormatSettingsOverride, ProcessSettingsComeFromTheUserLocale) {
  const TFormatSettings fromLocale = TFormatSettings::Create();
  // Holds only while no override is alive and nothing else has changed the process settings.
  EXPECT_EQ(FormatSettings().DecimalSeparator, fromLocale.DecimalSeparator);
  EXPECT_EQ(FormatSettings().ShortDateFormat, fromLocale.ShortDateFormat);
  EXPECT_EQ(FormatSettings().LongMonthNames[11], fromLocale.LongMonthNames[11]);
}

TEST(FormatSettingsFromLocale, EachLocaleReadsBackItsOwnTexts) {
  // Locales whose patterns carry direction marks (ar), words around the
  // numbers (bg, fr_CA, ja, ko), a marker before the hour (zh_HK, ko) or a
  // word before the time (nn).
  const TDateTime v = EncodeDateTime(2021, 3, 5, 21, 7, 5, 0);
  for (const char* name : {"ar_EG", "bg_BG", "fr_CA", "fr_CH", "ja_JP", "ko_KR", "zh_HK", "nn_NO",
                           "sq_AL", "ru_RU", "pl_PL", "es_ES", "hu_HU", "de_CH"}) {
    const TFormatSettings fs = TFormatSettings::Create(QLocale(QString::fromLatin1(name)));
    const String text = DateTimeToStr(v, fs);
    TDateTime back = 0;
    // An EXPECT, not an ASSERT, so a locale that fails here does not hide the rest.
    EXPECT_TRUE(TryStrToDateTime(text, back, fs)) << name << ": " << S(text);
    EXPECT_NEAR(back, v, 1e-9) << name << ": " << S(text);
    EXPECT_EQ(StrToDate(DateToStr(v, fs), fs), EncodeDate(2021, 3, 5)) << name;
    EXPECT_EQ(text.indexOf(QChar(0x200F)), -1) << name;
  }
  const TFormatSettings zh = TFormatSettings::Create(QLocale(QStringLiteral("zh_HK")));
  EXPECT_NE(TimeToStr(v, zh).indexOf(QStringLiteral("9:07:05")), -1) << S(TimeToStr(v, zh));
  // 21:07:05 must show as 9 on the twelve-hour clock; a 21 in the text would be the unconverted
  // hour.
  EXPECT_EQ(TimeToStr(v, zh).indexOf(QStringLiteral("21")), -1) << S(TimeToStr(v, zh));
}
