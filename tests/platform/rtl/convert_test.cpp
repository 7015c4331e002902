/*
 * Checks how integers, floating point values, booleans and currency amounts turn into text and how
 * the first three are read back, including the pattern language of FormatFloat. Results depend on
 * separators held in settings shared by the process, so tests that rely on them pin these with
 * TFormatSettingsOverride, locally or through PointFixture, or pass settings explicitly. Tables of
 * text and value drive much of the work. Two tests need no table of results: one sends a pattern
 * down two routes and compares, the other reads the digits back as a number.
 */
#include "platform/rtl/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/rtl/exceptions.h"

using namespace rtl;
using namespace Qt::StringLiterals;

namespace {

std::string S(const String& s) { return s.toStdString(); }
String Q(const char* s) { return QString::fromUtf8(s); }

// Pins the number separators: "." and "," (point) or "," and "." (comma).
TFormatSettings PointSettings() { return TFormatSettings::Invariant(); }
TFormatSettings CommaSettings() {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  return fs;
}

class PointFixture : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the override begins and ends with the test and
  // reaches the calls that take no settings.
  TFormatSettingsOverride pin{PointSettings()};
};

}  // namespace

// ---- integers ----

TEST(StrToInt, AcceptsSignsBlanksAndHexPrefixes) {
  // Blanks are allowed in front, and the sign comes before the hex prefix. A hex number may fill
  // all 32 bits and is taken as a bit pattern, so $FFFFFFFF is -1, while decimal text has to stay
  // within the signed range.
  struct Case {
    const char* text;
    Int64 value;
  } cases[] = {
      {"42", 42},
      {"  -17", -17},
      {"+5", 5},
      {"$FF", 255},
      {"0x1A", 26},
      {"0X1a", 26},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$7FFFFFFF", 2147483647},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483648LL},
      {"007", 7},
  };
  for (const auto& c : cases) {
    Integer v = 0;
    EXPECT_TRUE(TryStrToInt(Q(c.text), v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(StrToInt(Q(c.text)), c.value) << c.text;
  }
}

TEST(StrToInt, RejectsWhatIsNotAWholeInteger) {
  // A blank is refused after the number though accepted before it. $100000000 needs 33 bits. The
  // last text is a full-width digit one, which isn't taken for an ASCII digit.
  for (const char* text : {"", " ", "12 ", "1.0", "2147483648", "-2147483649", "$", "0x", "abc",
                           "12a", "--1", "$100000000", "1e3", "\xef\xbc\x91"}) {
    Integer v = 7;
    EXPECT_FALSE(TryStrToInt(Q(text), v)) << text;
    EXPECT_EQ(v, 7) << "a failed conversion leaves the variable alone: " << text;
    EXPECT_EQ(StrToIntDef(Q(text), -3), -3) << text;
  }
  try {
    StrToInt(Q("12a"));
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(S(e.Message()), "'12a' is not a valid integer value");
  }
}

TEST(StrToInt64, CoversTheWholeRange) {
  EXPECT_EQ(StrToInt64(Q("9223372036854775807")), std::numeric_limits<Int64>::max());
  EXPECT_EQ(StrToInt64(Q("-9223372036854775808")), std::numeric_limits<Int64>::min());
  EXPECT_EQ(StrToInt64(Q("$FFFFFFFFFFFFFFFF")), -1);
  EXPECT_EQ(StrToInt64(Q("$FFFFFFFF")), 4294967295LL);
  EXPECT_THROW(StrToInt64(Q("9223372036854775808")), EConvertError);
  EXPECT_EQ(StrToInt64Def(Q("x"), 9), 9);
  EXPECT_EQ(S(IntToStr(std::numeric_limits<Int64>::min())), "-9223372036854775808");
  EXPECT_EQ(S(IntToStr(Integer(-5))), "-5");
  EXPECT_EQ(S(IntToStr(4294967295U)), "4294967295");
  EXPECT_EQ(S(IntToStr(static_cast<long long>(-7))), "-7");
  EXPECT_EQ(S(IntToStr(static_cast<unsigned long long>(-1))), "18446744073709551615");
}

// ---- FloatToStr ----

TEST_F(PointFixture, FloatToStrWritesFifteenSignificantDigits) {
  // Rounding to 15 digits hides binary noise: 0.1 + 0.2 gives 0.3, but a float widened to double
  // shows its error within those digits (14.3000001907349). 1E15 would need 16 digits before the
  // point and 0.00001 lies below 0.0001, so both change to exponent form. Minus zero has no sign.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {0.1, "0.1"},
      {1234.5, "1234.5"},
      {-1234.5, "-1234.5"},
      {100, "100"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.1 + 0.2, "0.3"},
      {123456789012345.0, "123456789012345"},
      {-999999999999999.0, "-999999999999999"},
      {-0.0, "0"},
      {-7, "-7"},
      {1e15, "1E15"},
      {-1e15, "-1E15"},
      {1.5e20, "1.5E20"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {-1.5e-7, "-1.5E-7"},
      {1e100, "1E100"},
      {static_cast<double>(14.3f), "14.3000001907349"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(S(FloatToStr(c.value)), c.text) << c.value;
  }
  EXPECT_EQ(S(FloatToStr(std::numeric_limits<double>::quiet_NaN())), "NAN");
  EXPECT_EQ(S(FloatToStr(-std::numeric_limits<double>::infinity())), "-INF");
}

TEST(FloatToStr, FollowsTheProcessDecimalSeparator) {
  {
    TFormatSettingsOverride pin(CommaSettings());
    EXPECT_EQ(S(FloatToStr(1234.5)), "1234,5");
    EXPECT_EQ(S(FloatToStr(1.5e-7)), "1,5E-7");
  }
  {
    TFormatSettingsOverride pin(PointSettings());
    EXPECT_EQ(S(FloatToStr(1234.5)), "1234.5");
  }
  // The explicit-settings overload ignores the process object.
  TFormatSettingsOverride pin(CommaSettings());
  EXPECT_EQ(S(FloatToStr(0.25, PointSettings())), "0.25");
}

TEST_F(PointFixture, FloatToStrFFormats) {
  EXPECT_EQ(S(FloatToStrF(1234.5678, ffFixed, 15, 2)), "1234.57");
  EXPECT_EQ(S(FloatToStrF(-0.004, ffFixed, 15, 2)), "0.00");
  EXPECT_EQ(S(FloatToStrF(1234567.891, ffNumber, 15, 2)), "1,234,567.89");
  EXPECT_EQ(S(FloatToStrF(-1234.5, ffNumber, 15, 0)), "-1,235");
  // Four significant digits give 1.235 and the exponent is padded to two; the next call asks for 0
  // and gets E-4.
  EXPECT_EQ(S(FloatToStrF(1234.5678, ffExponent, 4, 2)), "1.235E+03");
  EXPECT_EQ(S(FloatToStrF(0.000123, ffExponent, 3, 0)), "1.23E-4");
  EXPECT_EQ(S(FloatToStrF(1234.5678, ffGeneral, 6, 0)), "1234.57");
  // The number has 21 digits before the point, more than the precision of 15, so it falls back to
  // exponent form with 15 digits.
  EXPECT_EQ(S(FloatToStrF(1e20, ffFixed, 15, 2)), "1.00000000000000E+20");
  TFormatSettings fs = PointSettings();
  fs.CurrencyString = Q("$");
  // Format 0 puts the symbol straight before the number, and 3 puts it after the number with a
  // blank. For negative amounts, 1 gives -$1,234.50 and 8 gives -2.50 zł, with the sign in front
  // both times.
  fs.CurrencyFormat = 0;
  fs.NegCurrFormat = 1;
  EXPECT_EQ(S(FloatToStrF(1234.5, ffCurrency, 15, 2, fs)), "$1,234.50");
  EXPECT_EQ(S(FloatToStrF(-1234.5, ffCurrency, 15, 2, fs)), "-$1,234.50");
  fs.CurrencyString = Q("zł");
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  EXPECT_EQ(S(FloatToStrF(-2.5, ffCurrency, 15, 2, fs)), "-2.50 zł");
}

// ---- FormatFloat ----

TEST_F(PointFixture, FormatFloatPatterns) {
  // A 0 writes a digit in any case, a # leaves it out when it isn't needed. Sections stand for
  // positive, negative and zero values, and the choice looks at the rounded value: 0.001 under
  // "0.00;(0.00);'zero'" rounds to 0.00 and so gives "zero".
  struct Case {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"#.0", 0.5, ".5"},
      {"#.0", 14.25, "14.3"},
      {"0.0", 0.5, "0.5"},
      {"0.00", 0.125, "0.13"},  // halves away from zero on the decimal digits
      {"0.00", -0.125, "-0.13"},
      {"0.00", 2.675, "2.68"},  // the value as written, not its binary neighbour
      {"0.00", 1.0, "1.00"},
      {"0.##", 1.0, "1"},
      {"0.##", 1.5, "1.5"},
      {"0.#", 3.25, "3.3"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", 999.5, "1,000"},
      {"#,##0", -1234567, "-1,234,567"},
      {"#,##0.00", 12.5, "12.50"},
      {"00000", 42, "00042"},
      {"0", 12345, "12345"},
      {"#", 0, ""},
      {"0", 0, "0"},
      {"0", -0.4, "0"},  // rounds to zero: no sign
      {"0.0", -0.01, "0.0"},
      {"00-00", 1234, "12-34"},
      {"\"Total: \"0", 5, "Total: 5"},
      {"#.0'%'", 14.3, "14.3%"},
      {"#.0'%'", static_cast<double>(14.3f), "14.3%"},
      {"#.0'\xc2\xb0"
       "C'",
       -2.5,
       "-2.5\xc2\xb0"
       "C"},
      {"0.#\xc2\xb0"
       "C",
       21,
       "21\xc2\xb0"
       "C"},
      {"0.#'%'", 12.34, "12.3%"},
      {"0.00;(0.00);'zero'", 5, "5.00"},
      {"0.00;(0.00);'zero'", -5, "(5.00)"},
      {"0.00;(0.00);'zero'", 0, "zero"},
      {"0.00;(0.00);'zero'", 0.001, "zero"},
      {"0.0;;'z'", -1.5, "-1.5"},  // empty negative section: the first with a sign
      {"0.0;-0.0", 0, "0.0"},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.00E-00", 12345, "1.23E04"},
      {"0.00E+00", 0.00012345, "1.23E-04"},
      {"0.00E-00", 0.00012345, "1.23E-04"},
      {"00.0E+0", 12345, "12.3E+3"},
      {"0.00E+00", 0, "0.00E+00"},
      {"0.00", 1e20, "1E20"},
      {"", 1.5, "1.5"},
      {"'a;b' 0", 3, "a;b 3"},
      // Every "0" and "#" is a digit placeholder wherever it stands, after an
      // exponent too; only the up to four zeros right after "E+" or "E-" are the
      // exponent's.
      {"0E+0 ########", 123, "1E-6 23000000"},
      {"0E+0 ########", 0, "0E+0 00000000"},
      {"#E+ ################", 12.5, "1E-15 2500000000000000"},
      {"#E+ ################", -12.5, "-1E-15 2500000000000000"},
      {"0.0E+00 0", 1234.5, "1.2E+03 3"},  // the fraction goes on past the exponent
      {"0E+0.0", 1234.5, "1E+3.2"},        // the point past the exponent
      {"0E+00000", 5, "5E-00010"},         // a fifth zero is a placeholder
      {".00E+00", 12345, ".12E+05"},       // no integer placeholders
      {"#.##E-00", 0.000125, "1.25E-04"},
      {"#E-0", 12345, "1E4"},
      {"0E+0 E+00", 5, "5E+0 E+00"},            // each exponent writes the exponent
      {"0.00E+00 '0#'", 12345, "1.23E+04 0#"},  // quoted placeholders are text
      {"0E+0 'abc", 5, "5E+0 abc"},             // a quote left open runs to the end
      {"'x'0'y'.0'z'E+0'w'0", 98.76, "x9y.8zE+1w8"},
      {"0.0E+0;(0.0E-0)", -12345, "(1.2E4)"},
      {"0.0E+0;(0.0E-0);'none'", 0, "none"},
      {"0.0E+0;(0.0E-0);'none'", 0.0000001, "1.0E-7"},
      {"#;(#E+0 #)", -1234, "(1E+2 2)"},
  };
  // In the exponent rows the placeholders before the point set the scale, even those after the E.
  // "0E+0 ########" has 1 + 8 = 9 of them, so 123 is written as 123000000 with exponent -6: "1E-6
  // 23000000". In "0.0E+00 0" the fraction has two places, and 1234.5 becomes 1.23 with exponent
  // 3, its last digit after the exponent.
  for (const auto& c : cases) {
    EXPECT_EQ(S(FormatFloat(Q(c.format), c.value)), c.text) << c.format << " of " << c.value;
  }
}

// A pattern of placeholders and a point alone is written without walking
// it; an empty quoted text after each section sends the same pattern the
// general way, which must give the same text for every value: signs, values
// rounding to zero or up to a new digit, tiny and huge values, several
// sections.
TEST(FormatFloat, PlainPatternsWriteAsTheGeneralWay) {
  for (const TFormatSettings& fs : {PointSettings(), CommaSettings()}) {
    for (const char* format :
         {"0", "#", "0.0", "#.0", "0.00", "0.##", "#.##", "00000", ".00", ".", "#0.0#", "#.#0",
          "0.000000000000000000000", "##0.0;0.0", "0.0;0.00;#", "0;;0.0"}) {
      QStringList sections = Q(format).split(u';');
      // An empty section must stay empty, because emptiness has a meaning of its own, such as
      // using the first section instead. "0;;0.0" becomes "0'';;0.0''".
      for (QString& section : sections)
        if (!section.isEmpty()) section += QStringLiteral("''");
      const String general = sections.join(u';');
      for (double v :
           {0.0,  -0.0,    0.5,    -0.5,  0.05, -0.04,          0.001, 0.999,  9.95,   -9.96,
            12.5, -12.345, 999.95, 2.675, 1e15, -123456789.125, 1e18,  1.5e19, 1e-300, -1e300}) {
        EXPECT_EQ(S(FormatFloat(Q(format), v, fs)), S(FormatFloat(general, v, fs)))
            << format << " of " << v;
      }
    }
  }
}

TEST(FormatFloat, UsesTheProcessSeparators) {
  TFormatSettingsOverride pin(CommaSettings());
  EXPECT_EQ(S(FormatFloat(Q("#,##0.00"), 1234567.891)), "1.234.567,89");
  EXPECT_EQ(S(FormatFloat(Q("#.0"), 0.5)), ",5");
  EXPECT_EQ(S(FormatFloat(Q("0.00"), 2.5)), "2,50");
}

// Patterns with placeholders, points, separators, texts and an exponent in
// every order: the digits written, read in order with the point and the
// exponent, are the value rounded at the last placeholder.
TEST_F(PointFixture, FormatFloatDigitsReadBackAsTheValue) {
  const QStringList pieces = {u"0"_s, u"#"_s, u"."_s, u","_s, u"'x'"_s};
  // Starts with one empty sequence and grows while the loop below runs over it, so the loop goes
  // by index: push_back may move the elements. Lengths 0 to 4 over five pieces make 1 + 5 + 25 +
  // 125 + 625 = 781 sequences.
  std::vector<QStringList> sequences = {{}};
  for (size_t from = 0; from < sequences.size(); ++from)
    if (sequences[from].size() < 4)
      for (const QString& piece : pieces) sequences.push_back(sequences[from] + QStringList{piece});
  for (const QStringList& sequence : sequences) {
    const QString base = sequence.join(QString());
    if (!base.contains(u'0') && !base.contains(u'#')) continue;
    // -1 means no exponent; the other values insert it at every gap, both ends included.
    for (qsizetype at = -1; at <= sequence.size(); ++at) {
      // The exponent is followed by a text so that its digits end there.
      const QString format = at < 0 ? base
                                    : sequence.mid(0, at).join(QString()) + u"E+0'x'"_s +
                                          sequence.mid(at).join(QString());
      int fracPlaceholders = 0;
      bool point = false;
      // Counts the placeholders after the first point. Quoted text is jumped over, and at an E the
      // index skips the "+0", whose zero belongs to the exponent.
      for (int i = 0; i < format.size(); ++i) {
        if (format[i] == u'\'')
          i = format.indexOf(u'\'', i + 1);
        else if (format[i] == u'E')
          i += 2;
        else if (format[i] == u'.')
          point = true;
        else if (format[i] == u'0' || format[i] == u'#')
          fracPlaceholders += point ? 1 : 0;
      }
      for (double value : {0.0, 7.0, 1234.5678, -0.0125, 98765432.1}) {
        const QString text = FormatFloat(format, value);
        QString mantissa;
        int exponent = 0;
        // Collects sign, digits and point in the order written, including those after the
        // exponent; the x texts and thousand separators fall away.
        for (int i = 0; i < text.size(); ++i) {
          if (text[i] == u'E') {
            const int end = text.indexOf(u'x', i);
            exponent = text.mid(i + 1, end - i - 1).toInt();
            i = end;
          } else if (text[i].isDigit() || text[i] == u'.' || text[i] == u'-') {
            mantissa += text[i];
          }
        }
        // A lone # writes nothing for zero, so a digit is added to make the text readable as a
        // number.
        if (mantissa.isEmpty() || mantissa == u"."_s || mantissa == u"-"_s) mantissa += u'0';
        const double written = mantissa.toDouble() * std::pow(10.0, exponent);
        // One unit of the last placeholder. "0.0E+0" writes 1234.5678 as 1.2E+3, so the step is
        // 10^(3-1) = 100 and the error of 34.57 stays under half of it. The relative term below
        // allows for rounding in the double arithmetic.
        const double step = std::pow(10.0, exponent - fracPlaceholders);
        EXPECT_LE(std::fabs(written - value), step / 2 + std::fabs(value) * 1e-12)
            << S(format) << " of " << value << " gives " << S(text);
      }
    }
  }
}

TEST_F(PointFixture, FormatFloatSurvivesOddPatterns) {
  for (const char* format : {"'", "\"", ";", ";;;", "E+", "0E", ".", ",", "#.#.#", "0.0E+00000000",
                             "''0", "%", "\xef\xbf\xbf"}) {
    for (double v : {0.0, -1.0, 1e300, -1e-300, 123.456}) {
      EXPECT_NO_THROW(FormatFloat(Q(format), v)) << format;
    }
  }
}

// ---- StrToFloat ----

TEST_F(PointFixture, StrToFloatReadsThePlatformSyntax) {
  // Blanks are allowed on both sides here, and either side of the point may be empty. An exponent
  // too small for the type gives 0, whereas one too large, 1e99999 in the next test, is refused.
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1.5", 1.5}, {" -2.25 ", -2.25}, {"1e3", 1000}, {"1.5E-2", 0.015}, {"+3", 3},
      {".5", 0.5},  {"5.", 5},          {"0", 0},      {"1E+2", 100},     {"1e-99999", 0},
  };
  for (const auto& c : cases) {
    Extended v = -1;
    EXPECT_TRUE(TryStrToFloat(Q(c.text), v)) << c.text;
    EXPECT_DOUBLE_EQ(static_cast<double>(v), c.value) << c.text;
  }
  EXPECT_EQ(StrToFloat(Q("0.1")), 0.1L);  // read in extended precision
}

TEST_F(PointFixture, StrToFloatRejectsBadText) {
  // The comma is refused since the pinned separator is the point. NaN and INF are refused too,
  // although FloatToStr writes such values as text.
  for (const char* text : {"", " ", "abc", "1,5", "1.2.3", "1e", "--1", "1 000", ".", "e5",
                           "1e99999", "NaN", "INF", "0x10", "12abc"}) {
    Extended v = 7;
    EXPECT_FALSE(TryStrToFloat(Q(text), v)) << text;
    EXPECT_EQ(v, 7) << text;
    EXPECT_EQ(StrToFloatDef(Q(text), 2.5), 2.5L) << text;
  }
  try {
    StrToFloat(Q("abc"));
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(S(e.Message()), "'abc' is not a valid floating point value");
  }
}

TEST(StrToFloat, UsesTheProcessDecimalSeparator) {
  TFormatSettingsOverride pin(CommaSettings());
  EXPECT_EQ(StrToFloat(Q("1,5")), 1.5L);
  EXPECT_THROW(StrToFloat(Q("1.5")), EConvertError);
  EXPECT_THROW(StrToFloat(Q("1.234,5")), EConvertError);  // no thousands separators
  double d = 0;
  EXPECT_TRUE(TryStrToFloat(Q("-0,25"), d));
  EXPECT_EQ(d, -0.25);
}

TEST(StrToFloat, ReadsBackWhatFloatToStrWrote) {
  TFormatSettingsOverride pin(CommaSettings());
  for (double v : {0.1, -1234.5, 1e-10, 6.02214076e23, 1.0 / 3, 123456789.125}) {
    // FloatToStr keeps 15 significant digits and a double may need 17, so the value comes back
    // close rather than equal; both calls use the comma.
    const double back = static_cast<double>(StrToFloat(FloatToStr(v)));
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << v;
  }
}

// ---- Booleans ----

TEST(BoolText, BothDirections) {
  // Without the second argument true is written as -1; passing true asks for words.
  EXPECT_EQ(S(BoolToStr(true)), "-1");
  EXPECT_EQ(S(BoolToStr(false)), "0");
  EXPECT_EQ(S(BoolToStr(true, true)), "True");
  EXPECT_EQ(S(BoolToStr(false, true)), "False");
  // StrToBool also takes numbers, nonzero meaning true, and reading "2.5" depends on the decimal
  // separator.
  TFormatSettingsOverride pin(PointSettings());
  struct Case {
    const char* text;
    bool value;
  } cases[] = {{"true", true}, {"FALSE", false}, {"0", false},
               {"-1", true},   {"2.5", true},    {" True ", true}};
  for (const auto& c : cases) {
    EXPECT_EQ(StrToBool(Q(c.text)), c.value) << c.text;
  }
  EXPECT_THROW(StrToBool(Q("yes")), EConvertError);
  EXPECT_TRUE(StrToBoolDef(Q(""), true));
  try {
    StrToBool(Q("maybe"));
  } catch (const EConvertError& e) {
    EXPECT_EQ(S(e.Message()), "'maybe' is not a valid boolean value");
  }
}

TEST_F(PointFixture, CurrToStrKeepsFourDecimals) {
  // Rounds to four decimals, and trailing zeros are left out, as 10 shows.
  EXPECT_EQ(S(CurrToStr(1.23456)), "1.2346");
  EXPECT_EQ(S(CurrToStr(10)), "10");
}
