#include "platform/rtl/listnameindex.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/runlimits.h"
#include "platform/rtl/strutils.h"

namespace rtl {

namespace {

thread_local std::uint64_t entriesLooked = 0;

}  // namespace

std::uint64_t ListNameEntriesLooked() { return entriesLooked; }

TListNameIndex::TListNameIndex(TCount count, TNameAt nameAt, TNameMatch match)
    : FCount(std::move(count)), FNameAt(std::move(nameAt)), FMatch(match) {}

// Calls `use` with the form of `name` the index keeps.
template <class Use>
decltype(auto) TListNameIndex::WithKey(QStringView name, Use use) const {
  if (FMatch == TNameMatch::Exact) return use(name);
  const TFoldedName folded(
      name, FMatch == TNameMatch::IgnoreCase ? TNameFold::Ansi : TNameFold::CaseFolded);
  return use(folded.View());
}

int TListNameIndex::IndexOf(QStringView name) const {
  if (!Build()) {
    return WithKey(name, [&](QStringView key) {
      const int n = FCount();
      QStringView entry;
      for (int i = 0; i < n; ++i) {
        ++entriesLooked;
        if (FNameAt(i, entry) && WithKey(entry, [&](QStringView k) { return k == key; })) return i;
      }
      return -1;
    });
  }
  return WithKey(name, [&](QStringView key) {
    const auto it = FEntries.find(key);
    return it == FEntries.end() ? -1 : it->second.First;
  });
}

int TListNameIndex::CountOf(QStringView name) const {
  if (!Build()) {
    return WithKey(name, [&](QStringView key) {
      const int n = FCount();
      int found = 0;
      QStringView entry;
      for (int i = 0; i < n; ++i) {
        ++entriesLooked;
        if (FNameAt(i, entry) && WithKey(entry, [&](QStringView k) { return k == key; })) ++found;
      }
      return found;
    });
  }
  return WithKey(name, [&](QStringView key) {
    const auto it = FEntries.find(key);
    return it == FEntries.end() ? 0 : it->second.Count;
  });
}

void TListNameIndex::SetMatch(TNameMatch match) {
  if (match == FMatch) return;
  Forget();
  FMatch = match;
}

// Builds the index of a list long enough to want one; false for a short
// list without one, which is searched instead.
bool TListNameIndex::Build() const {
  if (FValid) return true;
  const int n = FCount();
  if (n <= kSearchedLength) return false;
  // Built aside, so a build the run stops leaves no half of it.
  TNameMap<Entry> entries;
  entries.reserve(size_t(n));
  QStringView name;
  for (int i = 0; i < n; ++i) {
    RunCheckpoint();
    ++entriesLooked;
    if (FNameAt(i, name)) WithKey(name, [&](QStringView key) { Join(entries, key.toString(), i); });
  }
  FEntries.swap(entries);
  FValid = true;
  return true;
}

void TListNameIndex::Join(TNameMap<Entry>& entries, const String& key, int index) {
  Entry& entry = entries.try_emplace(key, Entry{index, 0}).first->second;
  entry.First = std::min(entry.First, index);
  ++entry.Count;
}

bool TListNameIndex::Leave(QStringView key, int index) const {
  const auto it = FEntries.find(key);
  if (it == FEntries.end()) return false;
  // Which entry of the name comes first now is not known here.
  if (it->second.First == index && it->second.Count > 1) return false;
  if (--it->second.Count == 0) FEntries.erase(it);
  return true;
}

void TListNameIndex::Inserted(int index) {
  if (!FValid) return;
  if (index != FCount() - 1) {
    Forget();
    return;
  }
  QStringView name;
  if (FNameAt(index, name))
    WithKey(name, [&](QStringView key) { Join(FEntries, key.toString(), index); });
}

void TListNameIndex::Removing(int index) {
  if (!FValid) return;
  QStringView name;
  if (index != FCount() - 1 ||
      (FNameAt(index, name) && !WithKey(name, [&](QStringView key) { return Leave(key, index); })))
    Forget();
}

void TListNameIndex::Renamed(int index, bool hadName, QStringView oldName) {
  if (!FValid) return;
  const auto keep = [](QStringView key) { return key.toString(); };
  QStringView name;
  const bool hasName = FNameAt(index, name);
  const String key = hasName ? WithKey(name, keep) : String();
  const String old = hadName ? WithKey(oldName, keep) : String();
  if (hadName && hasName && old == key) return;
  if (hadName && !Leave(old, index)) {
    Forget();
    return;
  }
  if (hasName) Join(FEntries, key, index);
}

void TListNameIndex::Forget() {
  // A new table rather than a cleared one: clearing walks every bucket the
  // table ever had, and a list that once was long gives the room back.
  if (FValid || !FEntries.empty()) TNameMap<Entry>().swap(FEntries);
  FValid = false;
}

}  // namespace rtl
