#include "report/export/pdf/pdfops.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/graphics/color.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/streams.h"

namespace rpt {

namespace {

constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// Writes the decimal digits of `value` at `out`; returns their count.
int WriteDigits(char* out, std::uint64_t value) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  return n;
}

// The exact formatting of the double's binary value, for what the short
// way below cannot be sure of.
int FormatExactly(char* out, double value, int decimals, bool trim) {
  char buffer[400];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                     std::chars_format::fixed, std::clamp(decimals, 0, 30));
  if (written.ec != std::errc()) {
    // Not a number that fits: written as the longer formatter would.
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, value);
    const int length = shortest.ec == std::errc() ? int(shortest.ptr - buffer) : 0;
    std::memcpy(out, buffer, std::size_t(length));
    return length;
  }
  const char* begin = buffer;
  const char* end = written.ptr;
  if (trim && std::memchr(buffer, '.', std::size_t(end - buffer))) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  // A negative value that rounds to zero is written as zero.
  if (*begin == '-' && std::all_of(begin + 1, end, [](char c) { return c == '0' || c == '.'; }))
    ++begin;
  const auto length = int(end - begin);
  std::memcpy(out, begin, std::size_t(length));
  return length;
}

}  // namespace

int FormatFixed(char* out, double value, int decimals, bool trim) {
  // The scaled value is rounded to whole units; the product carries an
  // error of half a unit in its last place (under 2^-11 below 2^42), so
  // away from a half the rounding is the exact value's rounding. Near a
  // half, and for what is out of these bounds, the exact digits decide.
  if (decimals < 0 || decimals > 6 || !std::isfinite(value)) {
    return FormatExactly(out, value, decimals, trim);
  }
  const double scaled = value * double(kPowersOfTen[decimals]);
  if (!(std::abs(scaled) < 4.0e12)) return FormatExactly(out, value, decimals, trim);
  const double whole = std::floor(scaled);
  const double part = scaled - whole;
  if (std::abs(part - 0.5) < 0.01) return FormatExactly(out, value, decimals, trim);
  const double rounded = part > 0.5 ? whole + 1 : whole;
  const std::uint64_t units = std::uint64_t(std::abs(rounded));
  int n = 0;
  if (rounded < 0) out[n++] = '-';
  const std::uint64_t scale = kPowersOfTen[decimals];
  n += WriteDigits(out + n, units / scale);
  if (decimals == 0) return n;
  std::uint64_t fraction = units % scale;
  int digits = decimals;
  if (trim) {
    if (fraction == 0) return n;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --digits;
    }
  }
  out[n++] = '.';
  for (int i = digits - 1; i >= 0; --i) {
    out[n + i] = char('0' + fraction % 10);
    fraction /= 10;
  }
  return n + digits;
}

TrptPDFOps& TrptPDFOps::Add(const String& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x80) return AddBytes(rtl::StringToAnsi(text));
  const std::size_t at = FBytes.size();
  FBytes.resize(at + std::size_t(text.size()));
  char* out = FBytes.data() + at;
  for (const QChar c : text) *out++ = char(c.unicode());
  return *this;
}

TrptPDFOps& TrptPDFOps::AddBytes(const rtl::RawByteString& bytes) {
  FBytes.append(bytes.constData(), std::size_t(bytes.size()));
  return *this;
}

TrptPDFOps& TrptPDFOps::Number(double value, int decimals) {
  char buffer[400];
  return Add(std::string_view(buffer, std::size_t(FormatFixed(buffer, value, decimals, true))));
}

TrptPDFOps& TrptPDFOps::Fixed2(double value) {
  char buffer[400];
  return Add(std::string_view(buffer, std::size_t(FormatFixed(buffer, value, 2, false))));
}

TrptPDFOps& TrptPDFOps::Point(double x, double y) { return Number(x).Add(' ').Number(y); }

TrptPDFOps& TrptPDFOps::Rect(double left, double top, double right, double bottom) {
  return Number(left)
      .Add(' ')
      .Number(bottom)
      .Add(' ')
      .Number(right - left)
      .Add(' ')
      .Number(top - bottom);
}

TrptPDFOps& TrptPDFOps::Color(gfx::TColor color) {
  if (color == gfx::clNone) return Add(std::string_view("0 0 0"));
  // The 256 component values, each written once.
  static const std::array<std::string, 256> kComponents = [] {
    std::array<std::string, 256> texts;
    for (int i = 0; i < 256; ++i) {
      char buffer[400];
      texts[std::size_t(i)].assign(buffer, std::size_t(FormatFixed(buffer, i / 255.0, 3, true)));
    }
    return texts;
  }();
  const gfx::TColor rgb = gfx::ColorToRGB(color);
  return Add(kComponents[std::size_t(rgb & 0xFF)])
      .Add(' ')
      .Add(kComponents[std::size_t((rgb >> 8) & 0xFF)])
      .Add(' ')
      .Add(kComponents[std::size_t((rgb >> 16) & 0xFF)]);
}

TrptPDFOps& TrptPDFOps::Int(int value) {
  char buffer[16];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  return Add(std::string_view(buffer, std::size_t(written.ptr - buffer)));
}

TrptPDFOps& TrptPDFOps::Hex4(unsigned value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const char digits[4] = {kDigits[(value >> 12) & 0xF], kDigits[(value >> 8) & 0xF],
                          kDigits[(value >> 4) & 0xF], kDigits[value & 0xF]};
  return Add(std::string_view(digits, 4));
}

void TrptPDFOps::WriteTo(rtl::TStream& stream) {
  if (!FBytes.empty()) stream.WriteBuffer(FBytes.data(), rtl::Int64(FBytes.size()));
  FBytes.clear();
}

}  // namespace rpt
