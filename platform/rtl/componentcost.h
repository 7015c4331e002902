// What owning, naming and freeing components costs, counted rather than
// timed: the entries of owned-component and free-notification lists the
// components walked on the calling thread so far.
#pragma once

#include <cstdint>

namespace rtl {

std::uint64_t ComponentListEntriesWalked();

}  // namespace rtl
