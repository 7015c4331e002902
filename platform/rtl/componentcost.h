// What owning, naming and freeing components and collection items costs,
// counted rather than timed: the entries of the lists they walked on the
// calling thread so far.
#pragma once

#include <cstdint>

namespace rtl {

// Entries of owned-component and free-notification lists.
std::uint64_t ComponentListEntriesWalked();
// Entries of collections looked at for an item that leaves one.
std::uint64_t CollectionEntriesWalked();

}  // namespace rtl
