#include "report/export/pdf/pdfops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/streams.h"
#include "report/export/pdf/exporthelpers.h"
#include "report/export/pdf/pdfobjects.h"

namespace rpt {
namespace {

// The digits of the double's exact binary value rounded to `decimals`, as
// the writer formatted every number before it took a shorter way.
std::string ExactDigits(double value, int decimals, bool trim) {
  char buffer[400];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  const char* begin = buffer;
  const char* end = written.ptr;
  if (trim && std::memchr(buffer, '.', std::size_t(end - buffer))) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  if (*begin == '-' && std::all_of(begin + 1, end, [](char c) { return c == '0' || c == '.'; }))
    ++begin;
  return std::string(begin, end);
}

std::string Formatted(double value, int decimals, bool trim) {
  char buffer[400];
  return std::string(buffer, std::size_t(FormatFixed(buffer, value, decimals, trim)));
}

// Values where a short way of rounding goes wrong: halves of the last
// decimal and their neighbours, zeros of both signs, values that round to
// a negative zero, the bounds of the short way, very large and very small
// values, and what is no number.
std::vector<double> HardValues() {
  std::vector<double> values = {0.0,
                                -0.0,
                                0.0005,
                                -0.0005,
                                0.0015,
                                1.0005,
                                2.5,
                                -2.5,
                                0.125,
                                -0.125,
                                0.5,
                                1.5,
                                -0.4,
                                -0.0004,
                                1e-300,
                                -1e-300,
                                4e9,
                                3.99e12,
                                4e12,
                                -4e12,
                                1e15,
                                1e300,
                                -1e300,
                                0.1,
                                0.7,
                                595.2756,
                                841.8898,
                                9.9,
                                123456.789012,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::denorm_min()};
  for (int k = -3000; k <= 3000; ++k) {
    const double half = (k + 0.5) / 1000;
    values.push_back(half);
    values.push_back(std::nextafter(half, 1e9));
    values.push_back(std::nextafter(half, -1e9));
    values.push_back((k + 0.5) / 100);
    values.push_back(k * 0.75 + 0.05 * k);
  }
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> page(-2000, 2000);
  std::uniform_int_distribution<int> exponent(-12, 14);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(page(random));
    values.push_back(page(random) * std::pow(10.0, exponent(random)));
  }
  return values;
}

TEST(PdfNumbers, FixedNotationIsTheExactValueRounded) {
  for (const double value : HardValues())
    for (int decimals = 0; decimals <= 8; ++decimals)
      for (const bool trim : {true, false}) {
        ASSERT_EQ(Formatted(value, decimals, trim), ExactDigits(value, decimals, trim))
            << "value " << value << " (" << std::hexfloat << value << std::defaultfloat << "), "
            << decimals << " decimals, trim " << trim;
      }
  EXPECT_EQ(NumberText(1.2345), "1.234");  // the double is below the half
  EXPECT_EQ(NumberText(-0.0004), "0");
  EXPECT_EQ(NumberText(100, 0), "100");
  EXPECT_EQ(Formatted(-0.001, 2, false), "0.00");
  EXPECT_EQ(Formatted(2, 2, false), "2.00");
}

TEST(PdfNumbers, NoNumberIsWrittenAsBefore) {
  for (const double value : {std::nan(""), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()})
    EXPECT_EQ(Formatted(value, 3, true), ExactDigits(value, 3, true)) << value;
}

// The byte builder writes what the string writers write.
TEST(PdfOps, OperandsMatchTheStringWriters) {
  const double coordinates[][4] = {
      {0, 0, 0, 0}, {10.25, 841.89, 200.5, 800.0005}, {-3.1256, 2.5, -0.0001, 1e6}};
  for (const auto& c : coordinates) {
    TrptPDFOps ops;
    ops.Rect(c[0], c[1], c[2], c[3]).Add(' ').Point(c[0], c[1]);
    EXPECT_EQ(QString::fromLatin1(ops.Bytes()),
              RectToPDF(c[0], c[1], c[2], c[3]) + QLatin1Char(' ') + PointText(c[0], c[1]));
  }
  for (int component = 0; component < 256; ++component) {
    for (const gfx::TColor color : {gfx::TColor(component), gfx::TColor(component << 8),
                                    gfx::TColor(component << 16 | 0x7F)}) {
      TrptPDFOps ops;
      ops.Color(color);
      ASSERT_EQ(QString::fromLatin1(ops.Bytes()), RGBToPDF(color)) << color;
    }
  }
  TrptPDFOps ops;
  ops.Color(gfx::clNone)
      .Add(' ')
      .Int(-120)
      .Add(' ')
      .Int(0)
      .Add(' ')
      .Hex4(0x3A7)
      .Add(' ')
      .Hex4(0xFFFF);
  EXPECT_EQ(ops.Bytes(), "0 0 0 -120 0 03A7 FFFF");
}

// Gathered lines reach the stream as Put would have written them, text
// outside ASCII in the system code page, and the builder starts empty again.
TEST(PdfOps, GatheredLinesAreWrittenOnceAsPutWritesThem) {
  const QString lines[] = {QStringLiteral("BT"), QString::fromUtf8("(Größe) Tj"), QString()};
  rtl::TBytesStream expected;
  TrptPDFOps ops;
  for (const QString& line : lines) {
    PutLn(expected, line);
    ops.Add(line).EndLine();
  }
  rtl::TBytesStream written;
  ops.WriteTo(written);
  EXPECT_TRUE(ops.Empty());
  ops.WriteTo(written);  // nothing more
  EXPECT_EQ(written.Bytes(), expected.Bytes());
}

}  // namespace
}  // namespace rpt
