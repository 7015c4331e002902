/*
 * Keeps objects by text key in hashed buckets of linked entries. Adding puts the entry at the head
 * of its bucket, so of two entries with the same key the newer is found and removed first, and the
 * older then shows again.
 */
#include "devicelink/chipregistry.h"

#include <memory>

namespace devicelink {

namespace {

thashitem* findItem(const tchipregistry& registry, const rtl::String& key) {
  for (tlinklist* l = registry.buckets[ChipRegistryHash(key)]; l; l = l->next) {
    auto* item = static_cast<thashitem*>(l);
    if (item->s == key) {
      return item;
    }
  }
  return nullptr;
}

}  // namespace

tchipregistry::~tchipregistry() {
  for (thashitem*& head : buckets) {
    while (head) {
      std::unique_ptr<thashitem> item(head);
      // The head moves on before the entry is freed at the end of this pass.
      head = static_cast<thashitem*>(item->next);
    }
  }
}

std::uint32_t ChipRegistryHash(const rtl::String& key) {
  std::uint32_t h = 0;
  for (QChar c : key) {
    // For key "12": 0x31, then 0x32 xor 0xC40 = 0xC72, and the fold leaves bucket 3186.
    h = (c.unicode() & 0xFFu) ^ (h << 6);
  }
  return (h ^ (h >> 16)) & (ChipRegistryBuckets - 1);
}

void ChipRegistryAdd(tchipregistry& registry, const rtl::String& key, void* object) {
  auto item = std::make_unique<thashitem>();
  item->hash = ChipRegistryHash(key);
  item->s = key;
  item->p = object;
  thashitem*& head = registry.buckets[item->hash];
  item->next = head;
  if (head) {
    head->prev = item.get();
  }
  head = item.release();  // owned by the registry until removed
}

void ChipRegistryRemove(tchipregistry& registry, const rtl::String& key) {
  thashitem* item = findItem(registry, key);
  if (!item) {
    return;
  }
  std::unique_ptr<thashitem> owned(item);
  // An entry without a predecessor is the bucket's head, so the bucket itself must move on to the
  // next entry.
  if (item->prev) {
    item->prev->next = item->next;
  } else {
    registry.buckets[item->hash] = static_cast<thashitem*>(item->next);
  }
  if (item->next) {
    item->next->prev = item->prev;
  }
}

void* ChipRegistryFind(const tchipregistry& registry, const rtl::String& key) {
  thashitem* item = findItem(registry, key);
  return item ? item->p : nullptr;
}

rtl::String ChipRegistryKey(const void* object) {
  return rtl::String::number(reinterpret_cast<std::uintptr_t>(object));
}

}  // namespace devicelink
