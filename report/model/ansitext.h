// Conversion of tag names and old-format text between bytes in the process
// ANSI code page and UTF-16, with a fast path for plain ASCII.
#pragma once

#include "platform/rtl/ustring.h"

namespace rpt {

rtl::String AnsiBytesToString(const char* data, qsizetype length);
rtl::AnsiString StringToAnsiBytes(const rtl::String& text);

}  // namespace rpt
