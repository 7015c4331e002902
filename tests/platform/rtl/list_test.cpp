// TList: object references kept in order, none owned.
#include "platform/rtl/list.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/typinfo.h"

using namespace rtl;

namespace {

// Copies the references out so one comparison covers count, order and duplicates.
std::vector<TObject*> Items(const TList& list) {
  std::vector<TObject*> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Items(i));
  return out;
}

}  // namespace

TEST(List, KeepsReferencesInOrder) {
  TObject a, b, c;
  TList list;
  EXPECT_EQ(list.Add(&a), 0);
  EXPECT_EQ(list.Add(&c), 1);
  list.Insert(1, &b);
  list.Insert(3, &a);  // at the end; duplicates are kept
  EXPECT_EQ(Items(list), (std::vector<TObject*>{&a, &b, &c, &a}));
  EXPECT_EQ(list.IndexOf(&a), 0);
  EXPECT_EQ(list.Remove(&a), 0);  // the first occurrence
  EXPECT_EQ(Items(list), (std::vector<TObject*>{&b, &c, &a}));
  EXPECT_EQ(list.Remove(nullptr), -1);
  // Takes out c, the middle of b, c, a; SetItems then replaces b by null, which is a valid item.
  list.Delete(1);
  list.SetItems(0, nullptr);
  EXPECT_EQ(Items(list), (std::vector<TObject*>{nullptr, &a}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOf(&a), -1);
  EXPECT_EQ(TList::StaticClass()->ClassName(), "TList");
  // The created instance belongs to the caller, who must delete it.
  delete TList::StaticClass()->CreateInstance();
}

TEST(List, IndexesOutOfRangeRaise) {
  TObject a;
  TList list;
  list.Add(&a);
  // With one item the valid index is 0, yet Insert also accepts 1, the end, so its first refused
  // index is 2.
  const std::function<void()> bad[] = {
      [&] { list.Items(1); },  [&] { list.Items(-1); },     [&] { list.SetItems(1, &a); },
      [&] { list.Delete(1); }, [&] { list.Insert(2, &a); }, [&] { list.Insert(-1, &a); },
  };
  for (const auto& call : bad) EXPECT_THROW(call(), EListError);
  // A refused call must leave the count unchanged.
  EXPECT_EQ(list.Count(), 1);
}
