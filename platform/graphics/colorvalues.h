// The names of the named colours, for lists that offer them.
#pragma once

#include <functional>

#include "platform/rtl/ustring.h"

namespace gfx {

// Calls `proc` with each colour name ("clBlack", ...), in the order
// ColorToString knows them.
void GetColorValues(const std::function<void(const rtl::String& name)>& proc);

}  // namespace gfx
