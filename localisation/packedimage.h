// The printable text form in which the program keeps its two built-in
// pictures (the "> Add <" and "> Edit <" entries of the language lists).
#pragma once

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace localisation {

// Decodes packed picture text into `stream` (emptied first; its position
// ends at 0). Only the low 8 bits of each character count. A character
// below the blank is skipped; a command cut short by the end of the text
// ends the decoding with what was written so far.
//
// The text is a sequence of items, each giving one byte that is written at
// the output position, after which the position advances (to the next
// placeholder byte, equal to the marker M that starts at 95, or the end):
//   blank         the byte 32
//   "&"           the byte 0
//   "'" to "7"    with the next character n: (n + 16 * c + 88) mod 256
//   "8" and above the character itself
//   "!" to "%"    a repeat command: a count, then one of the items above
//                 as the byte B; "!" writes B count times before the item
//                 itself, the others ("\"" to "%", stride k = 1 to 4) lay
//                 B out count times at every (k + 1)th free slot after the
//                 output position, leaving placeholders in between.
// A count character d of 40 or above counts d - 39; a lower one is
// followed by d - 32 base-88 digits (character - 39, "&" as 0, most
// significant first) and counts 87 + their number.
void DecodePackedImage(rtl::TMemoryStream& stream, const rtl::String& text);

}  // namespace localisation
