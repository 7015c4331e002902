/*
 * Records text-output calls as owned objects in call order. The wide and the 8-bit call differ in
 * how their characters become a String; position, options, rectangle and widths then take the same
 * path through the base constructor, which copies them, so an item doesn't depend on the caller's
 * buffers.
 */
#include "report/model/vectorcanvas.h"

#include <algorithm>
#include <numeric>

#include "platform/rtl/codepage.h"

namespace rpt {

namespace {

// Qt's fromUtf16 takes a negative size as "read up to the terminating zero", so a negative count
// must become 0 first.
int Clamp(int count) { return std::max(count, 0); }

}  // namespace

TVector_ExtTextOut::TVector_ExtTextOut(std::int32_t x, std::int32_t y, std::int32_t options,
                                       const TVectorRect& rect, String str, const std::int32_t* dx)
    : FX(x), FY(y), FOptions(options), FRect(rect), FStr(std::move(str)) {
  // Reads as many widths as the stored text has characters; a null `str` with a count of 5
  // therefore copies none.
  if (dx) FDx.assign(dx, dx + FStr.size());
}

TVector_ExtTextOut::~TVector_ExtTextOut() = default;

std::int64_t TVector_ExtTextOut::TextLength() const {
  // The 64-bit start value makes the additions 64-bit: two widths of 2000000000 would overflow a
  // 32-bit sum.
  return std::accumulate(FDx.begin(), FDx.end(), std::int64_t(0));
}

String TVector_ExtTextOut::AsString() const {
  String dx;
  for (std::int32_t w : FDx) dx += QLatin1Char(' ') + QString::number(w);
  // The last arg call fills text and widths together, so a "%9" within the recorded text is not
  // taken for a place marker.
  return QStringLiteral(
             "ExtTextOutW\r\n  X, Y, Options: %1, %2, %3\r\n  Rect: %4 %5 %6 %7\r\n"
             "  Text: %8\r\n  Dx:%9")
      .arg(FX)
      .arg(FY)
      .arg(FOptions)
      .arg(FRect.Left)
      .arg(FRect.Top)
      .arg(FRect.Right)
      .arg(FRect.Bottom)
      .arg(FStr, dx);
}

TVector_ExtTextOutW::TVector_ExtTextOutW(std::int32_t x, std::int32_t y, std::int32_t options,
                                         const TVectorRect& rect, const char16_t* str, int count,
                                         const std::int32_t* dx)
    : TVector_ExtTextOut(x, y, options, rect, str ? String::fromUtf16(str, Clamp(count)) : String(),
                         dx) {}

TVector_ExtTextOutA::TVector_ExtTextOutA(std::int32_t x, std::int32_t y, std::int32_t options,
                                         const TVectorRect& rect, const char* str, int count,
                                         const std::int32_t* dx)
    : TVector_ExtTextOut(x, y, options, rect,
                         str ? rtl::AnsiToString(rtl::AnsiString(str, Clamp(count))) : String(),
                         dx) {}

TVectorCanvas::TVectorCanvas() = default;
TVectorCanvas::~TVectorCanvas() = default;

void TVectorCanvas::ExtTextOutW(std::int32_t x, std::int32_t y, std::int32_t options,
                                const TVectorRect& rect, const char16_t* str, int count,
                                const std::int32_t* dx) {
  FItems.push_back(std::make_unique<TVector_ExtTextOutW>(x, y, options, rect, str, count, dx));
}

void TVectorCanvas::ExtTextOutA(std::int32_t x, std::int32_t y, std::int32_t options,
                                const TVectorRect& rect, const char* str, int count,
                                const std::int32_t* dx) {
  FItems.push_back(std::make_unique<TVector_ExtTextOutA>(x, y, options, rect, str, count, dx));
}

}  // namespace rpt
