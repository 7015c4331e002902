// Text widths and positions that a long text may carry past the int range:
// summed in 64 bits and held at the range's end, never wrapped round.
#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/rtl/ustring.h"

class QFont;

namespace gfx {

class TCanvas;

// A coordinate or length summed in 64 bits, held to the int range.
constexpr int HeldToInt(std::int64_t v) {
  return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
}

// The advance of each character of `text` in the canvas's font (the second
// half of a surrogate pair: 0), as ExtTextOut takes them. Answers how many
// characters from the start fit the int range along the text: all but the
// rest of a text that passes it, whose advances are left unset, as they
// would stand on no device.
qsizetype TextAdvances(TCanvas& canvas, const String& text, int* advances);

// The width the toolkit lays `text` out in with `font`. A long text is
// measured in pieces short enough for the toolkit's own fixed-point sums,
// added in 64 bits and held to the int range.
int TextAdvance(const QFont& font, const String& text);

}  // namespace gfx
