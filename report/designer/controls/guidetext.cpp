/*
 * Converts guide positions to text and back, with a parser that reports bad text as false instead
 * of throwing.
 */
#include "report/designer/controls/guidetext.h"

#include <cmath>

#include "platform/rtl/exceptions.h"
#include "report/model/utils.h"

namespace rpt {

rtl::String rptGuideText(rtl::Extended value, int decimals) {
  const rtl::Extended rounded = rptRound8(value);
  if (rounded == std::trunc(rounded)) return rptFloatToFixedStr(rounded, 0, QLatin1Char('.'));
  rtl::String text = rptFloatToFixedStr(rounded, decimals, QLatin1Char('.'));
  // At 8 places 1.5 becomes "1.50000000" and is cut to "1.5"; at 2 places it stays "1.50".
  if (decimals != 2) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  return text;
}

bool rptTryParseFloat(const rtl::String& text, rtl::Extended& value) {
  try {
    value = rptParseFloat(text);
    return true;
  } catch (const rtl::Exception&) {
    return false;
  }
}

}  // namespace rpt
