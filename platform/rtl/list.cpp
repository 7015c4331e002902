/*
 * Keeps the references in a vector; each access by position passes through CheckIndex before the
 * vector is touched, so a bad index raises EListError and leaves the list unchanged.
 */
#include "platform/rtl/list.h"

#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"

namespace rtl {

RTL_CLASS_INFO(TList, TObject)

void TList::DescribeClass(TClassBuilder<TList>&) {}

// `limit` is itself allowed: Insert passes Count() so that it can append, the others Count() - 1.
// On an empty list that is -1, which rejects each index.
void TList::CheckIndex(int index, int limit) const {
  if (index < 0 || index > limit)
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

TObject* TList::Items(int index) const {
  CheckIndex(index, Count() - 1);
  return FItems[size_t(index)];
}

void TList::SetItems(int index, TObject* item) {
  CheckIndex(index, Count() - 1);
  FItems[size_t(index)] = item;
}

int TList::Add(TObject* item) {
  FItems.push_back(item);
  return Count() - 1;
}

void TList::Insert(int index, TObject* item) {
  CheckIndex(index, Count());
  FItems.insert(FItems.begin() + index, item);
}

void TList::Delete(int index) {
  CheckIndex(index, Count() - 1);
  FItems.erase(FItems.begin() + index);
}

int TList::Remove(TObject* item) {
  const int index = IndexOf(item);
  if (index >= 0) Delete(index);
  return index;
}

int TList::IndexOf(TObject* item) const {
  const auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : int(it - FItems.begin());
}

}  // namespace rtl
