// The text a guide position is kept in: a page's guide lists and the
// rulers write it, always with "." as the decimal separator whatever the
// user's locale, so a template reads the same everywhere.
#pragma once

#include "platform/rtl/ustring.h"

namespace rpt {

// `decimals` places when the value has a fraction (trailing zeros dropped
// unless `decimals` is 2, which keeps both), else the whole number.
rtl::String rptGuideText(rtl::Extended value, int decimals = 8);
// The guide's value; false for a text that is no number ("," or "."
// accepted).
bool rptTryParseFloat(const rtl::String& text, rtl::Extended& value);

}  // namespace rpt
