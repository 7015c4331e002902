// The languages built into the script engine, in the order they are offered.
#pragma once

#include <utility>
#include <vector>

#include "platform/rtl/ustring.h"

namespace sc {

// Each language's name and its grammar text.
std::vector<std::pair<rtl::String, rtl::String>> BuiltInLanguages();

}  // namespace sc
