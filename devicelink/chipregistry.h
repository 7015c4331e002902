// The registry of wrappers whose event thread runs: a hash table of 16,384
// buckets, each a doubly linked list of entries, keyed by text. A message
// from an event thread names its wrapper by address; the notification
// window acts only when that address is still registered, so a message that
// outlives its wrapper does nothing.
#pragma once

#include <array>
#include <cstdint>

#include "platform/rtl/ustring.h"

namespace devicelink {

// Links of a doubly linked list entry; null at the ends.
class tlinklist {
 public:
  virtual ~tlinklist() = default;
  tlinklist* next = nullptr;
  tlinklist* prev = nullptr;
};

// One registry entry: its bucket, its key and the registered object.
class thashitem : public tlinklist {
 public:
  std::uint32_t hash = 0;
  rtl::String s;
  void* p = nullptr;
};

inline constexpr std::uint32_t ChipRegistryBuckets = 16384;

// The bucket heads, all empty when made; owns its entries.
class tchipregistry {
 public:
  tchipregistry() = default;
  ~tchipregistry();
  tchipregistry(const tchipregistry&) = delete;
  tchipregistry& operator=(const tchipregistry&) = delete;

  std::array<thashitem*, ChipRegistryBuckets> buckets{};
};

// Bucket index 0 to 16,383 of a key: h := low byte of each UTF-16 unit xor
// (h shl 6) in 32 bits, folded as (h xor (h shr 16)) and 0x3FFF.
std::uint32_t ChipRegistryHash(const rtl::String& key);
// Enters `object` under `key` at the head of its bucket.
void ChipRegistryAdd(tchipregistry& registry, const rtl::String& key, void* object);
// Unlinks and frees the first entry with exactly this key; an unknown key
// changes nothing.
void ChipRegistryRemove(tchipregistry& registry, const rtl::String& key);
// The object of the first entry with exactly this key (case-sensitive), or null.
void* ChipRegistryFind(const tchipregistry& registry, const rtl::String& key);

// The key of an object: the decimal text of its address.
rtl::String ChipRegistryKey(const void* object);

}  // namespace devicelink
