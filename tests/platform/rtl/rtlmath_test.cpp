/*
 * Checks rounding, truncation, scaled integer division, tolerant comparison and powers, mostly by
 * comparing one call with one expected value. The tests share no state, so their order does not
 * matter. Input outside a function's domain or range is expected to raise EInvalidOp, while MulDiv
 * reports it by answering -1.
 */
#include "platform/rtl/rtlmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/exceptions.h"

using namespace rtl;

// Only exact halves follow the even rule: 2.5 gives 2 and 3.5 gives 4, but 2.5001 gives 3. The sum
// 1e15 + 0.5 is still exact in a double, so it is a true tie.
TEST(Round, HalvesGoToTheEvenNeighbour) {
  struct Case {
    Extended value;
    Int64 rounded;
  } cases[] = {{0.5, 0},    {1.5, 2},      {2.5, 2},   {-2.5, -2},
               {-0.5, 0},   {3.5, 4},      {-1.5, -2}, {2.4999, 2},
               {2.5001, 3}, {-2.5001, -3}, {0, 0},     {1e15 + 0.5, 1000000000000000},
               {-7.0, -7}};
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.value), c.rounded) << static_cast<double>(c.value);
  }
}

TEST(Round, NotANumberOrOutOfRangeRaises) {
  for (Extended v : {static_cast<Extended>(NAN), static_cast<Extended>(INFINITY), 1e30L, -1e19L}) {
    EXPECT_THROW(Round(v), EInvalidOp);
    EXPECT_THROW(Trunc(v), EInvalidOp);
  }
  // 3e9 would fit an Int64, so this pins the narrower 32-bit range of Ceil, which ends at
  // 2147483647.
  EXPECT_THROW(Ceil(3e9L), EInvalidOp);
  EXPECT_THROW(Floor(static_cast<Extended>(NAN)), EInvalidOp);
  // The lowest Int64 is itself a valid result, so a range check must include that end.
  EXPECT_EQ(Round(-9223372036854775808.0L), std::numeric_limits<Int64>::min());
}

TEST(Truncation, TowardZeroAndFractions) {
  EXPECT_EQ(Trunc(2.7L), 2);
  EXPECT_EQ(Trunc(-2.7L), -2);
  EXPECT_EQ(Frac(-2.75L), -0.75L);
  EXPECT_EQ(Frac(2.75L), 0.75L);
  EXPECT_EQ(Int(-2.7L), -2.0L);
  EXPECT_EQ(Ceil(-0.5L), 0);
  EXPECT_EQ(Ceil(1.2L), 2);
  EXPECT_EQ(Ceil(2.0L), 2);
  EXPECT_EQ(Floor(-0.5L), -1);
  EXPECT_EQ(Floor(1.9L), 1);
}

// 10 * 3 / 4 is 7.5 and gives 8, with the sign applied symmetrically. The product may exceed 32
// bits as long as the quotient fits: 2147483647 squared is accepted, while 2000000000 * 2 / 1 is
// not and gives -1, as does a zero divisor.
TEST(MulDiv, RoundsHalvesAwayFromZero) {
  struct Case {
    Integer a, b, c, result;
  } cases[] = {
      {10, 3, 4, 8},          {-10, 3, 4, -8},
      {10, -3, 4, -8},        {10, 3, -4, -8},
      {-10, -3, -4, -8},      {3, 1, 2, 2},
      {5, 1, 2, 3},           {-3, 1, 2, -2},
      {1, 1, 3, 0},           {2, 1, 3, 1},
      {7, 5, 0, -1},          {0, 0, 0, -1},
      {2000000000, 2, 1, -1}, {2147483647, 2147483647, 2147483647, 2147483647},
      {127, 255, 255, 127},   {255, 100, 256, 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
  }
}

TEST(Comparisons, SameValueIsZeroMinMax) {
  // In doubles 0.1 + 0.2 is not exactly 0.3, so this passes only with a default tolerance.
  EXPECT_TRUE(SameValue(0.1 + 0.2, 0.3));
  EXPECT_FALSE(SameValue(1.0, 1.0001));
  EXPECT_TRUE(SameValue(1.0, 1.0001, 0.001));
  EXPECT_TRUE(SameValue(0.1L + 0.2L, 0.3L));
  EXPECT_TRUE(IsZero(1e-13));
  EXPECT_FALSE(IsZero(1e-6));
  EXPECT_EQ(Max(3, 5), 5);
  EXPECT_EQ(Min(-1.5, 2.0), -1.5);
  EXPECT_EQ(Max(Int64(1) << 40, Int64(3)), Int64(1) << 40);
}

TEST(Power, Cases) {
  EXPECT_EQ(Power(2, 10), 1024);
  EXPECT_EQ(Power(0, 0), 1);
  EXPECT_EQ(Power(0, 3), 0);
  EXPECT_EQ(Power(-2, 3), -8);
  EXPECT_NEAR(static_cast<double>(Power(2, 0.5)), std::sqrt(2.0), 1e-15);
  // A negative base is accepted with a whole exponent, as in -2 to the 3rd above, but a fractional
  // one raises.
  EXPECT_THROW(Power(-8, 1.0L / 3), EInvalidOp);
  EXPECT_EQ(IntPower(2, -2), 0.25L);
  EXPECT_EQ(IntPower(10, 0), 1);
}
