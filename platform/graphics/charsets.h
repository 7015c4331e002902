// Character sets of fonts by their classic names ("RUSSIAN_CHARSET" for
// 204), as editors and window descriptions write them.
#pragma once

#include <functional>

#include "platform/rtl/ustring.h"

namespace gfx {

using rtl::String;

// The name of a known character set number; false for any other number.
bool CharsetToIdent(int charset, String& ident);
// The number of a character set name (case-insensitive); false when the
// name is not one of them.
bool IdentToCharset(const String& ident, int& charset);
// Calls `add` with every character set name, in the order of their numbers.
void GetCharsetValues(const std::function<void(const String&)>& add);

}  // namespace gfx
