// Rounding and small arithmetic helpers with the runtime library's rules.
#pragma once

#include "platform/rtl/ustring.h"

namespace rtl {

// Nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2).
// NaN or a value outside Int64 raises EInvalidOp.
Int64 Round(Extended value);
// Round as an Integer, for the drawing code's pixel and twip values.
inline Integer RoundInt(Extended value) { return Integer(Round(value)); }
// Integer part toward zero; NaN or out of range raises EInvalidOp.
Int64 Trunc(Extended value);
// Fractional part with the sign of the value.
Extended Frac(Extended value);
// Integer part toward zero as a floating-point value.
Extended Int(Extended value);
// Smallest integer not below / largest not above the value; out of range raises EInvalidOp.
Integer Ceil(Extended value);
Integer Floor(Extended value);

// a * b / c rounded to the nearest integer, halves away from zero; -1 when c
// is 0 or the result does not fit 32 bits.
Integer MulDiv(Integer a, Integer b, Integer c);

// Equal within epsilon; epsilon 0 picks a tolerance relative to the values.
bool SameValue(double a, double b, double epsilon = 0);
bool SameValue(Extended a, Extended b, Extended epsilon = 0);
bool IsZero(double value, double epsilon = 0);
bool IsZero(Extended value, Extended epsilon = 0);

inline Integer Min(Integer a, Integer b) { return a < b ? a : b; }
inline Int64 Min(Int64 a, Int64 b) { return a < b ? a : b; }
inline double Min(double a, double b) { return a < b ? a : b; }
inline Extended Min(Extended a, Extended b) { return a < b ? a : b; }
inline Integer Max(Integer a, Integer b) { return a > b ? a : b; }
inline Int64 Max(Int64 a, Int64 b) { return a > b ? a : b; }
inline double Max(double a, double b) { return a > b ? a : b; }
inline Extended Max(Extended a, Extended b) { return a > b ? a : b; }

// base ** exponent; 0 ** 0 is 1; a result that is not a number (a negative
// base with a fractional exponent) raises EInvalidOp.
Extended Power(Extended base, Extended exponent);
Extended IntPower(Extended base, int exponent);

}  // namespace rtl
