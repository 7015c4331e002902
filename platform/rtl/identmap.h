// Tables that give values their names ("crHourGlass" for -11, "clRed" for
// 255): from a value to its name and from a name (case-insensitive) to its
// value. A value may stand in a table under several names; the first is the
// one it is written with, the others are read as well.
#pragma once

#include <QLatin1String>
#include <array>
#include <cstddef>
#include <functional>
#include <type_traits>

#include "platform/rtl/ustring.h"

namespace rtl {

template <typename T>
struct TIdentMapEntry {
  T Value;
  const char* Ident;
};

// A table of named values, written without its count:
// `constexpr auto kNames = rtl::IdentMap<int>({{0, "Zero"}, {1, "One"}});`
template <typename T, std::size_t N>
using TIdentMap = std::array<TIdentMapEntry<T>, N>;

template <typename T, std::size_t N>
constexpr TIdentMap<T, N> IdentMap(const TIdentMapEntry<T> (&entries)[N]) {
  return std::to_array(entries);
}

// The first name of `value` in `map`; false, and `ident` untouched, when it
// has none.
template <typename T, std::size_t N>
bool ValueToIdent(const TIdentMap<T, N>& map, std::type_identity_t<T> value, String& ident) {
  for (const TIdentMapEntry<T>& e : map)
    if (e.Value == value) {
      ident = QString::fromLatin1(e.Ident);
      return true;
    }
  return false;
}

// The value of the first entry named `ident`, in any case; false, and
// `value` untouched, when no entry has that name.
template <typename T, std::size_t N>
bool IdentToValue(const TIdentMap<T, N>& map, const String& ident, T& value) {
  for (const TIdentMapEntry<T>& e : map)
    if (ident.compare(QLatin1String(e.Ident), Qt::CaseInsensitive) == 0) {
      value = e.Value;
      return true;
    }
  return false;
}

// Calls `add` with every name of `map`, in the table's order.
template <typename T, std::size_t N>
void GetIdents(const TIdentMap<T, N>& map, const std::function<void(const String&)>& add) {
  for (const TIdentMapEntry<T>& e : map) add(QString::fromLatin1(e.Ident));
}

}  // namespace rtl
