// An index of the names of a list's entries kept beside the list: where the
// first entry of each name stands and how many entries have it, so that a
// name is found, or checked to be free, without a walk of the list. The
// list a script fills with a million named values or a template with a
// hundred thousand styles would otherwise be searched whole for each one.
//
// The list tells the index of its changes. Entries added or removed at the
// end (as loading, filling and clearing do) and renames that leave the first
// entry of a name in place are taken in at once; any other change has the
// index built again at the next lookup. It is built only when a name is
// first looked up in a list longer than a few entries: a short list is
// searched as it stands.
#pragma once

#include <QStringView>
#include <cstdint>
#include <functional>

#include "platform/rtl/namehash.h"
#include "platform/rtl/ustring.h"

namespace rtl {

// How the index matches names.
enum class TNameMatch {
  Exact,       // code unit for code unit
  IgnoreCase,  // equal under AnsiFoldCase, as AnsiSameText finds them
  CaseFolded,  // equal under QString::toCaseFolded
};

class TListNameIndex {
 public:
  // The entries of the list.
  using TCount = std::function<int()>;
  // The name of entry `index` into `name`; false when the entry has none (it
  // is never found).
  using TNameAt = std::function<bool(int index, QStringView& name)>;

  TListNameIndex(TCount count, TNameAt nameAt, TNameMatch match);

  // The first entry named `name`; -1 when none.
  int IndexOf(QStringView name) const;
  // How many entries are named `name`.
  int CountOf(QStringView name) const;
  TNameMatch Match() const { return FMatch; }
  void SetMatch(TNameMatch match);

  // Entry `index` joined the list.
  void Inserted(int index);
  // Entry `index` is about to leave the list (it still has its name).
  void Removing(int index);
  // Entry `index` now has the name it has; before it had `oldName`, or none.
  void Renamed(int index, bool hadName, QStringView oldName);
  // The list changed otherwise (cleared, sorted, entries moved).
  void Forget();

 private:
  struct Entry {
    int First;
    int Count;
  };
  // Lists up to this long are searched rather than indexed.
  static constexpr int kSearchedLength = 16;

  template <class Use>
  decltype(auto) WithKey(QStringView name, Use use) const;
  bool Build() const;
  static void Join(TNameMap<Entry>& entries, const String& key, int index);
  // Entry `index` leaves the name `key`; false when the index must go.
  bool Leave(QStringView key, int index) const;

  TCount FCount;
  TNameAt FNameAt;
  TNameMatch FMatch;
  mutable TNameMap<Entry> FEntries;
  mutable bool FValid = false;
};

// The entries the name indexes of the calling thread looked at so far, in
// building and in searching short lists: what finding names costed,
// counted rather than timed.
std::uint64_t ListNameEntriesLooked();

}  // namespace rtl
