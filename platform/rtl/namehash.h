// Lookup tables keyed by names (published properties, registered classes,
// element names). The hash is a plain FNV-1a over the code units: Qt's
// seeded string hash costs about ten times as much on the short names these
// tables hold, and a template or a prepared page looks one up for every
// attribute it reads. Tables accept a view for a key, so a name cut out of
// a longer text is looked up without a copy.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <cstddef>
#include <unordered_map>

#include "platform/rtl/ustring.h"

namespace rtl {

namespace detail {
inline std::size_t NameUnit(QChar c) { return c.unicode(); }
inline std::size_t NameUnit(char c) { return static_cast<unsigned char>(c); }
}  // namespace detail

// Hash and equality of names seen through `View` (QStringView, QByteArrayView).
template <class View>
struct TNameViewHash {
  using is_transparent = void;
  std::size_t operator()(View name) const noexcept {
    std::size_t h = 14695981039346656037ull;
    for (const auto c : name) {
      h ^= detail::NameUnit(c);
      h *= 1099511628211ull;
    }
    return h;
  }
};

template <class View>
struct TNameViewEqual {
  using is_transparent = void;
  bool operator()(View a, View b) const noexcept { return a == b; }
};

template <class T>
using TNameMap =
    std::unordered_map<String, T, TNameViewHash<QStringView>, TNameViewEqual<QStringView>>;
// Names still in bytes (element names as a file holds them).
template <class T>
using TByteNameMap = std::unordered_map<QByteArray, T, TNameViewHash<QByteArrayView>,
                                        TNameViewEqual<QByteArrayView>>;

}  // namespace rtl
