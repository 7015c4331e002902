// Lookup tables keyed by names (published properties, registered classes).
// The hash is a plain FNV-1a over the UTF-16 code units: Qt's seeded string
// hash costs about ten times as much on the short names these tables hold,
// and a template or a prepared page looks one up for every attribute it
// reads. Tables accept a QStringView for a key, so a name cut out of a
// longer text is looked up without a copy.
#pragma once

#include <QStringView>
#include <cstddef>
#include <unordered_map>

#include "platform/rtl/ustring.h"

namespace rtl {

struct TNameHash {
  using is_transparent = void;
  std::size_t operator()(QStringView name) const noexcept {
    std::size_t h = 14695981039346656037ull;
    for (const QChar c : name) {
      h ^= c.unicode();
      h *= 1099511628211ull;
    }
    return h;
  }
};

struct TNameEqual {
  using is_transparent = void;
  bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};

template <class T>
using TNameMap = std::unordered_map<String, T, TNameHash, TNameEqual>;

}  // namespace rtl
