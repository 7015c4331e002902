// The password of a template as it is stored: obfuscated, not encrypted.
// Anyone with the file can recover it; it only keeps the text from being
// read at a glance.
//
// Every UTF-16 code unit from U+0020 up, surrogates excepted, moves down by
// 10 within that set (wrapping from its bottom to its top); control
// characters and surrogate halves stay as they are. The stored text
// therefore holds no new control characters or lone surrogates, and every
// code unit comes back as it was. Printable ASCII from "*" up is lowered by
// exactly 10.
#pragma once

#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

String rptHidePassword(const String& password);
String rptRevealPassword(const String& stored);

}  // namespace rpt
