// `CachedCast<T>(p)`: dynamic_cast<T*>(p) whose answer for each class of
// object is worked out once. Where the same few questions are asked of the
// same few classes over and over (the report engine asks them of every
// object of every row), a cast through a class with more than one base
// costs a walk of the class tree each time; this costs a look at the
// object's class and a short table.
//
// For a given most-derived class, the distance from a pointer of the static
// type S to the T inside the same object is fixed (or there is no T), so
// each call site keeps, per class seen, that distance. Entries are written
// once under a lock and never change, so readers need no lock; after
// kCachedCastClasses classes a call site falls back to dynamic_cast.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <type_traits>
#include <typeinfo>

namespace rtl {

constexpr int kCachedCastClasses = 16;

class TCastTable {
 public:
  // The remembered distance for the class: true when found (`offset` is
  // kNoTarget when the object has no T).
  bool Find(const std::type_info* type, std::ptrdiff_t& offset) const {
    for (const Entry& e : FEntries) {
      const std::type_info* t = e.Type.load(std::memory_order_acquire);
      if (t == type) {
        offset = e.Offset;
        return true;
      }
      if (!t) return false;
    }
    return false;
  }
  void Remember(const std::type_info* type, std::ptrdiff_t offset) {
    std::lock_guard guard(FLock);
    for (Entry& e : FEntries) {
      const std::type_info* t = e.Type.load(std::memory_order_relaxed);
      if (t == type) return;
      if (!t) {
        e.Offset = offset;
        e.Type.store(type, std::memory_order_release);
        return;
      }
    }
  }
  static constexpr std::ptrdiff_t kNoTarget = PTRDIFF_MIN;

 private:
  struct Entry {
    std::atomic<const std::type_info*> Type{nullptr};
    std::ptrdiff_t Offset = 0;
  };
  Entry FEntries[kCachedCastClasses];
  std::mutex FLock;
};

template <class T, class S>
T* CachedCast(S* p) {
  if (!p) return nullptr;
  static TCastTable table;
  const std::type_info* type = &typeid(*p);
  std::ptrdiff_t offset = 0;
  if (table.Find(type, offset)) {
    if (offset == TCastTable::kNoTarget) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(const_cast<std::remove_cv_t<S>*>(p)) +
                                offset);
  }
  T* target = dynamic_cast<T*>(p);
  table.Remember(type,
                 target ? reinterpret_cast<const char*>(target) - reinterpret_cast<const char*>(p)
                        : TCastTable::kNoTarget);
  return target;
}

}  // namespace rtl
