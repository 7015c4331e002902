// libFuzzer target for the display formats of text objects: the input's
// first line is a pattern, applied to numbers (FormatFloat), to dates and
// times (FormatDateTime) and through a text object's display format of
// every kind (numeric with its own separators, date and time, boolean,
// text). Each either gives a text or raises the library's exceptions; the
// text grows no faster than the pattern (a numeric conversion of the
// printf kind may pad to its width, which has its own bound).
//
// One text object serves every input.

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/rtl/convert.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"
#include "report/model/displayformat.h"
#include "report/model/memoview.h"
#include "report/model/registration.h"
#include "tests/fuzz/fuzzallocator.h"
#include "tests/fuzz/fuzzfinding.h"

KORVI_FUZZ_SHORT_STACKS_ONLY()

namespace {

using fuzzsupport::Finding;

// Numbers of every kind a field or an expression gives: zero and its sign,
// fractions that round up, the edges of the double's range and the values
// with no digits.
const double kNumbers[] = {0.0,
                           -0.0,
                           1.0,
                           -0.5,
                           0.05,
                           9.995,
                           -1234567.891,
                           22.8000001907349,
                           1e15,
                           -9.87654321e-7,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::lowest(),
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};

// Moments from before the calendar's first day to past its last, with and
// without a time of day.
const double kMoments[] = {
    0.0, -1.25, 1.5, 44211.4696759259, 73050.999988426, -693593.0, 2958465.99999999, 1e9, -1e9};

// The longest text a pattern of `length` characters may give, beyond what
// printf-kind padding adds: a date token of one character gives a whole
// date and time.
qsizetype Longest(qsizetype length) { return 32 * length + 1024; }

void CheckLength(const rtl::String& text, qsizetype length, qsizetype padding, const char* what) {
  if (text.size() > Longest(length) + padding)
    Finding("%s: a pattern of %lld characters gave %lld", what, static_cast<long long>(length),
            static_cast<long long>(text.size()));
}

rpt::TrptMemoView& MemoUnderTest() {
  static rpt::TrptMemoView* const memo = [] {
    rpt::rptInitialize();
    return new rpt::TrptMemoView(nullptr);
  }();
  return *memo;
}

// The memo's display format of `kind` with the pattern formats `value`.
void FormatData(rpt::TrptFormatKind kind, const rtl::String& pattern, const rtl::Variant& value) {
  rpt::TrptMemoView& memo = MemoUnderTest();
  rpt::TrptFormat* format = memo.DisplayFormat();
  format->SetKind(kind);
  format->SetFormatStr(pattern);
  // A printf-kind conversion pads to at most a million characters.
  const qsizetype padding = kind == rpt::fkNumeric ? 1000000 : 0;
  CheckLength(memo.FormatData(value), pattern.size(), padding, "a display format");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  MemoUnderTest();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype end = input.indexOf('\n');
  if (end >= 0) input.truncate(end);
  if (input.endsWith('\r')) input.chop(1);
  const rtl::String pattern = rtl::String::fromUtf8(input);

  // Separators of the text object's own: one differing from the system's,
  // one equal to it.
  rpt::TrptFormat* format = MemoUnderTest().DisplayFormat();
  format->SetDecimalSeparator(QStringLiteral(","));
  format->SetThousandSeparator(QStringLiteral("."));

  for (const double number : kNumbers) {
    try {
      CheckLength(rtl::FormatFloat(pattern, number), pattern.size(), 0, "FormatFloat");
    } catch (const rtl::Exception&) {
    }
    FormatData(rpt::fkNumeric, pattern, rtl::Variant(number));
    FormatData(rpt::fkText, pattern, rtl::Variant(number));
  }
  // Whole numbers take the printf kind's integer conversions.
  for (const long long number : {42LL, -9223372036854775807LL - 1})
    FormatData(rpt::fkNumeric, pattern, rtl::Variant(number));
  for (const double moment : kMoments) {
    try {
      CheckLength(rtl::FormatDateTime(pattern, moment), pattern.size(), 0, "FormatDateTime");
    } catch (const rtl::Exception&) {
    }
    FormatData(rpt::fkDateTime, pattern, rtl::Variant(moment));
  }
  for (const rtl::Variant& value :
       {rtl::Variant(true), rtl::Variant(false), rtl::Variant(QStringLiteral("True"))})
    FormatData(rpt::fkBoolean, pattern, value);
  return 0;
}
