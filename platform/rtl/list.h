// `TList`: an ordered list of object references that owns none of them, as
// the runtime classes offer it to scripts (Add, Insert, Delete, Remove,
// IndexOf, Clear, Count and Items).
#pragma once

#include <vector>

#include "platform/rtl/classes.h"

namespace rtl {

class TList : public TObject {
  RTL_CLASS(TList)
 public:
  TList() = default;

  int Count() const { return int(FItems.size()); }
  // Raises EListError "List index out of bounds (%d)" outside 0..Count-1.
  TObject* Items(int index) const;
  void SetItems(int index, TObject* item);
  // Appends; returns the new item's index.
  int Add(TObject* item);
  // Inserts before `index` (0..Count).
  void Insert(int index, TObject* item);
  void Delete(int index);
  // Removes the first occurrence; returns its former index, -1 when absent.
  int Remove(TObject* item);
  // The first index of `item`; -1 when absent.
  int IndexOf(TObject* item) const;
  void Clear() { FItems.clear(); }

 private:
  void CheckIndex(int index, int limit) const;

  std::vector<TObject*> FItems;
};

}  // namespace rtl
