/*
 * Gives collection items a number and a name made from it, by which FindByName finds the matching
 * item in another collection. The number is chosen by scanning the collection the item is about to
 * join.
 */
#include "report/model/collections.h"

#include <algorithm>

#include "platform/rtl/published.h"

namespace rpt {

RTL_CLASS_INFO(TrptCollectionItem, rtl::TCollectionItem)
void TrptCollectionItem::DescribeClass(rtl::TClassBuilder<TrptCollectionItem>&) {}

RTL_CLASS_INFO(TrptCollection, rtl::TCollection)
void TrptCollection::DescribeClass(rtl::TClassBuilder<TrptCollection>&) {}

TrptCollectionItem::TrptCollectionItem(rtl::TCollection* collection)
    : TrptCollectionItem(collection, false) {}

// The unique index is taken before the item joins the collection.
TrptCollectionItem::TrptCollectionItem(rtl::TCollection* collection, bool uniqueNameStored)
    : TrptCollectionItem(collection, uniqueNameStored,
                         uniqueNameStored && collection ? NextUniqueIndex(collection) : 0) {}

TrptCollectionItem::TrptCollectionItem(rtl::TCollection* collection, bool uniqueNameStored,
                                       int uniqueIndex)
    : rtl::TCollectionItem(collection),
      UniqueIndex(uniqueIndex),
      FUniqueNameStored(uniqueNameStored) {}

// The smallest and the largest index in use (the largest at least 1): when
// some index is below 2, the largest plus one; otherwise 1 is free.
int TrptCollectionItem::NextUniqueIndex(const rtl::TCollection* collection) {
  // Indexes 1, 2 and 5 give 6, while 3 and 4 give 1, since nothing below 2 is in use. A single
  // item with index 0 gives 2, because the largest counts as at least 1.
  if (collection->Count() == 0) return 1;
  int smallest = 0;
  int largest = 1;
  bool first = true;
  for (int i = 0; i < collection->Count(); ++i) {
    const auto* item = dynamic_cast<const TrptCollectionItem*>(collection->Items(i));
    if (!item) continue;
    smallest = first ? item->UniqueIndex : std::min(smallest, item->UniqueIndex);
    largest = std::max(largest, item->UniqueIndex);
    first = false;
  }
  // Items of other classes are skipped; when there are no others, numbering starts at 1.
  if (first) return 1;
  return smallest < 2 ? largest + 1 : 1;
}

String TrptCollectionItem::InheritedName() const {
  return QStringLiteral("rptUIN") + String::number(UniqueIndex);
}

// The base name is derived from UniqueIndex, so there is nothing to store; classes with names of
// their own override both methods.
void TrptCollectionItem::SetInheritedName(const String&) {}

TrptCollection::TrptCollection(const rtl::TClassInfo* itemClass) : rtl::TCollection(itemClass) {}

TrptCollectionItem* TrptCollection::FindByName(const String& name) const {
  for (int i = 0; i < Count(); ++i) {
    auto* item = dynamic_cast<TrptCollectionItem*>(Items(i));
    if (item && item->InheritedName() == name) return item;
  }
  return nullptr;
}

void TrptCollection::SerializeProperties(rtl::TFiler*, TrptCollection*, rtl::TComponent*) {}

void TrptCollection::DeserializeProperties(const String&, rtl::TFiler*, TrptCollection*) {}

}  // namespace rpt
