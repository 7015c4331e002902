/*
 * Moves each eligible character a fixed distance around a ring of code units that leaves out the
 * surrogates, hiding and revealing being the same walk in opposite directions.
 */
#include "report/engine/templatepassword.h"

namespace rpt {

namespace {

constexpr int kShift = 10;
constexpr char16_t kFirst = 0x20;
constexpr char16_t kSurrogateFirst = 0xD800;
constexpr char16_t kSurrogateLast = 0xDFFF;
// The moved code units, counted without the surrogates.
constexpr int kBelowSurrogates = kSurrogateFirst - kFirst;
// 55264 below the surrogates plus 8192 above them, 63456 in all.
constexpr int kCount = kBelowSurrogates + (0xFFFF - kSurrogateLast);

bool Moves(char16_t c) { return c >= kFirst && (c < kSurrogateFirst || c > kSurrogateLast); }

int IndexOf(char16_t c) {
  return c < kSurrogateFirst ? c - kFirst : kBelowSurrogates + (c - kSurrogateLast - 1);
}

char16_t CodeOf(int index) {
  return index < kBelowSurrogates ? char16_t(kFirst + index)
                                  : char16_t(kSurrogateLast + 1 + (index - kBelowSurrogates));
}

String Shift(const String& text, int by) {
  String out = text;
  for (QChar& ch : out) {
    const char16_t c = ch.unicode();
    if (!Moves(c)) continue;
    // The remainder of a negative number is negative, so kCount is added before the second one.
    // Hiding "!" (index 1) gives -9, then 63447, which is U+FFF7.
    ch = QChar(CodeOf(((IndexOf(c) + by) % kCount + kCount) % kCount));
  }
  return out;
}

}  // namespace

String rptHidePassword(const String& password) { return Shift(password, -kShift); }
String rptRevealPassword(const String& stored) { return Shift(stored, kShift); }

}  // namespace rpt
