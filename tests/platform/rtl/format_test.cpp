/*
 * Checks the text that Format and FormatDateTime produce, and the conversion errors Format raises,
 * against exact expected strings. Tests on the fixture run with the process format settings pinned
 * to the invariant ones, so separators do not depend on the user's locale; the plain tests pin or
 * pass their own. The checked overloads take a callback that sees a length and may throw to refuse
 * it, and gAsked keeps the last length it saw. The random test looks for crashes and unexpected
 * exceptions, not for particular results.
 */
#include "platform/rtl/format.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <limits>
#include <string>

#include "platform/rtl/convert.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/limitedformat.h"

using namespace rtl;

namespace {

std::string S(const String& s) { return s.toStdString(); }
String Q(const char* s) { return QString::fromUtf8(s); }

class FormatTest : public ::testing::Test {
 protected:
  TFormatSettingsOverride pin{TFormatSettings::Invariant()};
};

// Success comes back as the text "no error", so a format wrongly accepted shows up as a plain
// string mismatch. Exceptions other than EConvertError pass through and fail the test.
std::string ErrorOf(const char* format, TVarRecs args) {
  try {
    Format(Q(format), args);
  } catch (const EConvertError& e) {
    return S(e.Message());
  }
  return "no error";
}

}  // namespace

TEST_F(FormatTest, IntegerSpecifiers) {
  EXPECT_EQ(S(Format(Q("%d"), {42})), "42");
  EXPECT_EQ(S(Format(Q("[%5d]"), {42})), "[   42]");
  EXPECT_EQ(S(Format(Q("[%-5d]"), {42})), "[42   ]");
  // Precision is a minimum count of digits and the sign comes on top: 42 is filled to 0042, then
  // the minus goes in front.
  EXPECT_EQ(S(Format(Q("%.4d"), {-42})), "-0042");
  EXPECT_EQ(S(Format(Q("%D"), {7})), "7");
  // The lowest Int64 has no positive counterpart, so simply negating it before printing would
  // overflow.
  EXPECT_EQ(S(Format(Q("%d"), {std::numeric_limits<Int64>::min()})), "-9223372036854775808");
  EXPECT_EQ(S(Format(Q("%u"), {-1})), "4294967295");
  EXPECT_EQ(S(Format(Q("%x"), {255})), "FF");
  EXPECT_EQ(S(Format(Q("%.4x"), {255})), "00FF");
  // Hex digits follow the argument's own width: -1 as a 32-bit int gives eight Fs, as Int64
  // sixteen.
  EXPECT_EQ(S(Format(Q("%x"), {-1})), "FFFFFFFF");
  EXPECT_EQ(S(Format(Q("%x"), {Int64(-1)})), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(S(Format(Q("[%*d]"), {5, 42})), "[   42]");
  // Each star takes the next argument: width 6, precision 3, then the value 7, which becomes 007
  // and is padded on the right.
  EXPECT_EQ(S(Format(Q("[%-*.*d]"), {6, 3, 7})), "[007   ]");
}

TEST_F(FormatTest, TextAndIndexes) {
  EXPECT_EQ(S(Format(Q("%s and %s"), {"a", Q("b")})), "a and b");
  EXPECT_EQ(S(Format(Q("%1:s %0:s"), {"a", "b"})), "b a");
  // An explicit index also moves the position for later specifiers: after %0:s the plain %s takes
  // argument 1, and the last one goes back to 0.
  EXPECT_EQ(S(Format(Q("%0:s %s %0:s"), {"a", "b"})), "a b a");
  EXPECT_EQ(S(Format(Q("%.2s|%3s|%-3s|"), {"abc", "x", "y"})), "ab|  x|y  |");
  EXPECT_EQ(S(Format(Q("%s%s"), {QChar(u'z'), 'q'})), "zq");
  EXPECT_EQ(S(Format(Q("100%% of %s"), {"zł"})), "100% of zł");
  EXPECT_EQ(S(Format(Q("no specifiers"), {})), "no specifiers");
  EXPECT_EQ(S(Format(Q("Unable to parse path : \"%s\" to Nodes"), {"a\\b"})),
            "Unable to parse path : \"a\\b\" to Nodes");
  EXPECT_EQ(S(Format(Q("%p"), {nullptr})), "0000000000000000");
  const std::vector<TVarRec> built{TVarRec(1), TVarRec(Q("two"))};  // arguments made at run time
  EXPECT_EQ(S(Format(Q("%d-%s"), built)), "1-two");
  const qsizetype count = 3;
  EXPECT_EQ(S(Format(Q("%s|%d|%d|%u|%s"), {QLatin1String("l"), 5LL, count, 7U, u"w"})),
            "l|5|3|7|w");
}

TEST_F(FormatTest, FloatSpecifiers) {
  EXPECT_EQ(S(Format(Q("%2.2f"), {1234.5})), "1234.50");
  EXPECT_EQ(S(Format(Q("%f"), {1.0})), "1.00");
  // A half rounds away from zero, where C's printf would commonly give 2.
  EXPECT_EQ(S(Format(Q("%.0f"), {2.5})), "3");
  // A value that rounds to zero loses its minus sign.
  EXPECT_EQ(S(Format(Q("%.1f"), {-0.04})), "0.0");
  EXPECT_EQ(S(Format(Q("[%8.3f]"), {3.14159})), "[   3.142]");
  EXPECT_EQ(S(Format(Q("%e"), {1234.5})), "1.23450000000000E+003");
  // For %e the precision counts significant digits, not decimals: three of them give 1.23.
  EXPECT_EQ(S(Format(Q("%.3e"), {-0.000123})), "-1.23E-004");
  EXPECT_EQ(S(Format(Q("%g"), {0.5})), "0.5");
  EXPECT_EQ(S(Format(Q("%g"), {1e20})), "1E20");
  EXPECT_EQ(S(Format(Q("%n"), {1234567.891})), "1,234,567.89");
  EXPECT_EQ(S(Format(Q("%.0n"), {1234.5f})), "1,235");
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.CurrencyString = Q("$");
  fs.CurrencyDecimals = 2;
  EXPECT_EQ(S(Format(Q("%m"), {1234.5}, fs)), "$1,234.50");
}

TEST(Format, FloatsUseTheProcessDecimalSeparator) {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u' ';
  TFormatSettingsOverride pin(fs);
  EXPECT_EQ(S(Format(Q("%2.2f"), {1234.5})), "1234,50");
  EXPECT_EQ(S(Format(Q("%n"), {1234.5})), "1 234,50");
}

// Argument kinds are not converted into each other: an integer is refused for %f and a text for a
// star width. The message quotes the whole format text, not just the failing specifier.
TEST_F(FormatTest, WrongArgumentsRaiseConversionErrors) {
  EXPECT_EQ(ErrorOf("%d", {1.5}), "Format '%d' invalid or incompatible with argument");
  EXPECT_EQ(ErrorOf("x=%f", {1}), "Format 'x=%f' invalid or incompatible with argument");
  EXPECT_EQ(ErrorOf("%s", {1}), "Format '%s' invalid or incompatible with argument");
  EXPECT_EQ(ErrorOf("%d", {true}), "Format '%d' invalid or incompatible with argument");
  EXPECT_EQ(ErrorOf("%s", {false}), "Format '%s' invalid or incompatible with argument");
  EXPECT_EQ(ErrorOf("%q", {1}), "Format '%q' invalid or incompatible with argument");
  EXPECT_EQ(ErrorOf("abc%", {1}), "Format 'abc%' invalid or incompatible with argument");
  EXPECT_EQ(ErrorOf("%5.", {1}), "Format '%5.' invalid or incompatible with argument");
  EXPECT_EQ(ErrorOf("%*d", {"5", 1}), "Format '%*d' invalid or incompatible with argument");
  EXPECT_EQ(ErrorOf("%p", {1}), "Format '%p' invalid or incompatible with argument");
  EXPECT_EQ(ErrorOf("%d", {}), "No argument for format '%d'");
  EXPECT_EQ(ErrorOf("%s %s", {"a"}), "No argument for format '%s %s'");
  EXPECT_EQ(ErrorOf("%5:s", {"a"}), "No argument for format '%5:s'");
  // The index does not fit in 32 bits and counts as a malformed format, unlike index 5 above,
  // which is well formed but has no argument.
  EXPECT_EQ(ErrorOf("%99999999999:s", {"a"}),
            "Format '%99999999999:s' invalid or incompatible with argument");
  EXPECT_EQ(ErrorOf("%999999999d", {1}),
            "Format '%999999999d' invalid or incompatible with argument");
  EXPECT_EQ(ErrorOf("%*d", {2000000000, 1}), "Format '%*d' invalid or incompatible with argument");
}

// A length the check is asked for and the text made, or the check's refusal
// before anything is made.
qint64 gAsked = -1;
void NoteUpToAMillion(qint64 length) {
  // Stored before the throw, so a test can read the length that was refused.
  gAsked = length;
  if (length > 1000000) throw EOutOfMemory(QStringLiteral("too long"));
}

// The checked Format asks for the exact length it then makes, and a text
// that may not be made is refused before it is: one argument written a
// million wide three thousand times takes no memory.
TEST_F(FormatTest, CheckedFormatAsksForTheLengthItMakes) {
  // In the third row -42 gets five digits, -00042, then two blanks to reach 8; 10 becomes 00A and
  // three blanks to reach 6. With the bar that makes 15 characters, the length the check must be
  // asked for.
  const struct {
    const char* Name;
    const char* Format;
    std::vector<TVarRec> Args;
    const char* Text;
  } rows[] = {
      {"an index written again", "%0:4s|%0:-3s|%0:s", {"ab"}, "  ab|ab |ab"},
      {"width from an argument", "[%*d]", {6, -42}, "[   -42]"},
      {"zeros then blanks", "%8.5d|%-6.3x", {-42, 10}, "  -00042|00A   "},
      {"precision cuts a text", "%.1s%%%s", {"abc", QChar(u'z')}, "a%z"},
      {"floats and plain text", "x=%5.1f;", {2.25}, "x=  2.3;"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    // Reset for each row, so a Format that never called the check could not pass on the previous
    // row's length.
    gAsked = -1;
    const String text = Format(Q(row.Format), row.Args, NoteUpToAMillion);
    EXPECT_EQ(S(text), row.Text);
    EXPECT_EQ(gAsked, text.size());
  }
  String repeated;
  for (int i = 0; i < 3000; ++i) repeated += QStringLiteral("%0:1000000s");
  EXPECT_THROW(Format(repeated, {TVarRec("x")}, NoteUpToAMillion), EOutOfMemory);
  // The sum is 3,000,000,000, more than a 32-bit int holds, hence the qint64 on the first factor.
  EXPECT_EQ(gAsked, qint64(3000) * 1000000);
}

// A date pattern of many letters is refused once its text grows past the
// check's limit, not when it is whole.
TEST_F(FormatTest, CheckedFormatDateTimeStopsGrowingAtTheLimit) {
  gAsked = -1;
  EXPECT_EQ(S(FormatDateTime(Q("yyyy-mm-dd"), EncodeDate(2024, 2, 29), NoteUpToAMillion)),
            "2024-02-29");
  EXPECT_EQ(gAsked, 10);
  const String pattern = QStringLiteral("c ").repeated(1000000);
  EXPECT_THROW(FormatDateTime(pattern, 0.5, NoteUpToAMillion), EOutOfMemory);
  // The last length asked for may pass the limit by less than 100,000, so the check has to be
  // called while the text grows, not once at the end.
  EXPECT_LT(gAsked, 1000000 + 100000);
}

TEST_F(FormatTest, TemplateTextNeverCrashes) {
  // Text from templates and scripts reaches Format; printf-style traps must be harmless.
  for (const char* format : {"%n%n%n%n", "%s%s%s%s%s", "%*.*s", "%-", "%.", "%:", "%0:", "%%%",
                             "%1$s", "%ls", "%hhd", "%'d", "%#x", "%+d", "% d"}) {
    try {
      Format(Q(format), {"a", 1});
    } catch (const EConvertError&) {
    }
  }
  SUCCEED();
}

TEST(RandomInput, ParsersAndFormattersNeverCrash) {
  // Texts built from the characters the routines treat specially.
  const String alphabet = QStringLiteral("0123456789 .,;:/-+eE$xX#%*'\"dmyhnszctapAPM\u00e9\u20ac");
  quint32 seed = 12345;
  auto next = [&seed] {
    // A linear congruential step that wraps in 32 bits; the low byte is dropped because the low
    // bits of such a generator repeat quickly. The fixed seed makes a failure repeatable.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  const TFormatSettings settings[] = {TFormatSettings::Invariant(),
                                      TFormatSettings::Create(QLocale(QStringLiteral("de_DE")))};
  for (int round = 0; round < 4000; ++round) {
    String text;
    const int length = static_cast<int>(next() % 12);
    for (int i = 0; i < length; ++i) {
      text += alphabet[static_cast<int>(next() % alphabet.size())];
    }
    const TFormatSettings& fs = settings[round % 2];
    const double value = (static_cast<double>(next() % 2000001) - 1000000) / 8.0;
    Extended e = 0;
    Int64 i64 = 0;
    TDateTime d = 0;
    bool b = false;
    // The Try functions and the two formatters run outside the try block, so throwing on bad text
    // would fail the test; only Format may raise EConvertError.
    TryStrToFloat(text, e, fs);
    TryStrToInt64(text, i64);
    TryStrToBool(text, b);
    TryStrToDate(text, d, fs);
    TryStrToTime(text, d, fs);
    TryStrToDateTime(text, d, fs);
    FormatFloat(text, value, fs);
    FormatDateTime(text, value / 10, fs);
    try {
      Format(text, {value, 7, text}, fs);
    } catch (const EConvertError&) {
    }
  }
  SUCCEED();
}
