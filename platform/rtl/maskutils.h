// Edit masks: "mask;save;blank", e.g. "!99/99/0000;1;_".
//
// Mask characters: 0 digit, 9 optional digit, # optional digit or sign,
// L letter, l optional letter, A letter or digit, a optional letter or digit,
// C any character, c optional character; "/" and ":" stand for the date and
// time separators, "_" for a blank; "\" makes the next character literal;
// "!", ">", "<" are directives (a "!" puts blanks of a short value in front).
// The second field "0" means values carry no literal characters; the third is
// the character shown for a missing one in an editor.
#pragma once

#include "platform/rtl/formatsettings.h"
#include "platform/rtl/ustring.h"

namespace rtl {

// The value laid out in the mask: literal characters inserted (or matched,
// when the mask saves literals) and missing characters shown as blanks.
String FormatMaskText(const String& editMask, const String& value);
String FormatMaskText(const String& editMask, const String& value, const TFormatSettings& settings);

}  // namespace rtl
