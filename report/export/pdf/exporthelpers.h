// Small pieces every PDF writer shares: numbers as PDF text and the rotation
// of rotated text.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

// Fixed notation with `decimals` decimals and "." as separator, trailing
// zeros and a trailing point removed: 1.500 -> "1.5", 2.000 -> "2".
String NumberText(double value, int decimals = 3);
// "x y", each with three decimals at most.
String PointText(double x, double y);
// The character at position i of a UTF-16 text (a surrogate pair's whole).
char32_t CodePointAt(const String& text, int i);
// True when the text's first "<" ... ">" pair holds a tag the text layout
// draws: B, I, U, SUB, SUP, STRIKE, NOWRAP (any case) or "FONT COLOR ...".
bool HasSupportedTag(const String& text);
// True when every bit of `bits` is set in `value`.
inline bool AllBits(std::uint32_t value, std::uint32_t bits) { return (value & bits) == bits; }
// The sum of the values (0 for none).
int ArraySum(const std::vector<int>& values);

// The rotation of a point about a centre, and its PDF "cm" operands.
class TRotation2D {
 public:
  void Init(double centerX, double centerY, double radian);
  // The point that the rotation maps onto (x, y).
  void Turn(double x, double y, double& turnedX, double& turnedY) const;
  String Turn2Str(double x, double y) const;
  // "cos sin -sin cos e f", four decimals each, zeros kept.
  const String& Matrix() const { return FMatrix; }

 private:
  double FCenterX = 0, FCenterY = 0;
  String FMatrix;
  double Sinus = 0, Cosinus = 1, E = 0, F = 0;
};

}  // namespace rpt
