#include "report/model/collections.h"

#include <gtest/gtest.h>

#include "platform/rtl/published.h"

using namespace rpt;

namespace {

// An item whose unique name is stored (as highlights and formats do).
class TStoredItem : public TrptCollectionItem {
  RTL_CLASS(TStoredItem)
 public:
  explicit TStoredItem(rtl::TCollection* collection) : TrptCollectionItem(collection, true) {}
};
RTL_CLASS_INFO(TStoredItem, TrptCollectionItem)
void TStoredItem::DescribeClass(rtl::TClassBuilder<TStoredItem>&) {}

// An item with a name of its own (as variables do).
class TNamedItem : public TrptCollectionItem {
  RTL_CLASS(TNamedItem)
 public:
  using TrptCollectionItem::TrptCollectionItem;
  String InheritedName() const override { return Name; }
  String Name;
};
RTL_CLASS_INFO(TNamedItem, TrptCollectionItem)
void TNamedItem::DescribeClass(rtl::TClassBuilder<TNamedItem>&) {}

}  // namespace

TEST(NamedCollection, UniqueIndicesOfNewItems) {
  TrptCollection c(TStoredItem::StaticClass());
  auto* first = static_cast<TrptCollectionItem*>(c.Add());
  EXPECT_EQ(first->UniqueIndex, 1);
  EXPECT_EQ(first->InheritedName(), "rptUIN1");
  c.Add();
  c.Add();
  EXPECT_EQ(static_cast<TrptCollectionItem*>(c.Add())->UniqueIndex, 4);  // 1, 2, 3 in use

  // All indices 2 or more: 1 is free again.
  TrptCollection high(TStoredItem::StaticClass());
  auto* a = static_cast<TrptCollectionItem*>(high.Add());
  auto* b = static_cast<TrptCollectionItem*>(high.Add());
  a->UniqueIndex = 5;
  b->UniqueIndex = 2;
  EXPECT_EQ(static_cast<TrptCollectionItem*>(high.Add())->UniqueIndex, 1);
  EXPECT_EQ(static_cast<TrptCollectionItem*>(high.Add())->UniqueIndex, 6);

  // Items that do not store their name get no index.
  TrptCollection plain(TrptCollectionItem::StaticClass());
  EXPECT_EQ(static_cast<TrptCollectionItem*>(plain.Add())->UniqueIndex, 0);
}

TEST(NamedCollection, FindByInheritedName) {
  TrptCollection c(TStoredItem::StaticClass());
  c.Add();
  auto* second = static_cast<TrptCollectionItem*>(c.Add());
  EXPECT_EQ(c.FindByName("rptUIN2"), second);
  EXPECT_EQ(c.FindByName("RPTUIN2"), nullptr);  // letter case counts
  EXPECT_EQ(c.FindByName("rptUIN9"), nullptr);

  TrptCollection named(TNamedItem::StaticClass());
  auto* v = static_cast<TNamedItem*>(named.Add());
  v->Name = "Total";
  EXPECT_EQ(named.FindByName("Total"), v);
  EXPECT_EQ(named.FindByName("total"), nullptr);
}
