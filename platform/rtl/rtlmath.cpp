/*
 * Rounds, compares and raises to powers in floating point, and scales integers. Conversions to an
 * integer type first round in floating point, then pass through CheckedInt64 or CheckedInteger,
 * which raise EInvalidOp instead of letting an unrepresentable value reach the cast. The
 * comparisons share a default-tolerance scheme in which epsilon 0 selects a built-in resolution.
 * No function keeps state.
 */
#include "platform/rtl/rtlmath.h"

#include <cmath>
#include <cstdlib>

#include "platform/rtl/exceptions.h"

namespace rtl {

namespace {

constexpr Extended kInt64Limit = 9223372036854775808.0L;  // 2^63

[[noreturn]] void InvalidFloatOp() {
  throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
}

Int64 CheckedInt64(Extended integral) {
  // The upper bound is exclusive because 2^63 itself does not fit. NaN fails both comparisons, so
  // the negated test rejects it too; casting either would be undefined.
  if (!(integral >= -kInt64Limit && integral < kInt64Limit)) {
    InvalidFloatOp();
  }
  return static_cast<Int64>(integral);
}

Integer CheckedInteger(Extended integral) {
  if (!(integral >= -2147483648.0L && integral <= 2147483647.0L)) {
    InvalidFloatOp();
  }
  return static_cast<Integer>(integral);
}

}  // namespace

Int64 Round(Extended value) {
  // rint rounds in the current rounding mode: to nearest, ties to even. It
  // gives what nearbyint gives without saving and restoring the exception
  // flags around it, which costs more than the rounding (the drawing code
  // rounds every coordinate).
  return CheckedInt64(std::rint(value));
}

Int64 Trunc(Extended value) { return CheckedInt64(std::trunc(value)); }

// No range check applies here: NaN passes through, and an infinity gives NaN.
Extended Frac(Extended value) { return value - std::trunc(value); }

Extended Int(Extended value) { return std::trunc(value); }

Integer Ceil(Extended value) { return CheckedInteger(std::ceil(value)); }

// The range is tested after rounding, so 2147483647.5 is accepted and gives 2147483647.
Integer Floor(Extended value) { return CheckedInteger(std::floor(value)); }

Integer MulDiv(Integer a, Integer b, Integer c) {
  if (c == 0) {
    return -1;
  }
  const Int64 product = static_cast<Int64>(a) * b;
  Int64 quotient = product / c;
  const Int64 remainder = product % c;
  // Division truncates toward zero, so a remainder of at least half the divisor moves the quotient
  // one away from zero: 7 * 1 / 2 goes from 3 to 4. The sign comes from the operands because the
  // quotient may be 0, as in -1 * 1 / 2, which gives -1.
  if (2 * std::llabs(remainder) >= std::llabs(static_cast<Int64>(c))) {
    quotient += ((product < 0) != (c < 0)) ? -1 : 1;
  }
  if (quotient < -2147483648LL || quotient > 2147483647LL) {
    return -1;
  }
  return static_cast<Integer>(quotient);
}

namespace {

template <typename T>
bool SameValueT(T a, T b, T epsilon, T resolution) {
  if (epsilon == 0) {
    const T smaller = std::fabs(a) < std::fabs(b) ? std::fabs(a) : std::fabs(b);
    // The tolerance scales with the smaller magnitude but never drops below the resolution, so
    // values near zero still compare equal. For doubles near 1000 it is about 1e-9.
    epsilon = smaller * resolution > resolution ? smaller * resolution : resolution;
  }
  if (a > b) {
    return a - b <= epsilon;
  }
  return b - a <= epsilon;
}

constexpr double kDoubleResolution = 1e-15 * 1000;
constexpr Extended kExtendedResolution = 1e-19L * 1000;

}  // namespace

bool SameValue(double a, double b, double epsilon) {
  return SameValueT(a, b, epsilon, kDoubleResolution);
}

bool SameValue(Extended a, Extended b, Extended epsilon) {
  return SameValueT(a, b, epsilon, kExtendedResolution);
}

bool IsZero(double value, double epsilon) {
  if (epsilon == 0) {
    epsilon = kDoubleResolution;
  }
  return std::fabs(value) <= epsilon;
}

bool IsZero(Extended value, Extended epsilon) {
  if (epsilon == 0) {
    epsilon = kExtendedResolution;
  }
  return std::fabs(value) <= epsilon;
}

Extended IntPower(Extended base, int exponent) {
  Extended result = 1;
  Extended factor = base;
  // Negating as unsigned keeps the lowest int from overflowing.
  unsigned long long n = exponent < 0 ? 0ULL - static_cast<unsigned long long>(exponent)
                                      : static_cast<unsigned long long>(exponent);
  while (n != 0) {
    // Squares the factor once per exponent bit: 13 (binary 1101) multiplies in powers 1, 4 and 8.
    if (n & 1) {
      result *= factor;
    }
    factor *= factor;
    n >>= 1;
  }
  return exponent < 0 ? 1 / result : result;
}

Extended Power(Extended base, Extended exponent) {
  if (exponent == 0) {
    return 1;
  }
  if (base == 0 && exponent > 0) {
    return 0;
  }
  const Extended result = std::pow(base, exponent);
  // Only a NaN produced by pow itself raises; a NaN argument propagates.
  if (std::isnan(result) && !std::isnan(base) && !std::isnan(exponent)) {
    InvalidFloatOp();
  }
  return result;
}

}  // namespace rtl
