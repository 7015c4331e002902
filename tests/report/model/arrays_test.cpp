/*
 * Checks the growable array of long double values and the list that pairs such values with
 * objects. The array cases cover capacity growth, the filling of new slots, index checks and
 * sorting through a caller's comparison. The list cases follow objects as their values are
 * inserted, sorted and deleted, and count when they are freed. Each case builds its own arrays, so
 * the cases can run in any order.
 */
#include "report/model/arrays.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/classes.h"

using namespace rpt;

TEST(ExtArray, GrowsInTheDocumentedSteps) {
  TrptExtArray a;
  std::vector<int> capacities;
  for (int i = 0; i < 100; ++i) {
    a.Append(i);
    if (capacities.empty() || capacities.back() != a.Capacity()) capacities.push_back(a.Capacity());
  }
  // Growth is by 4 up to 12, by 16 up to 76, then by a quarter rounded down: 76 + 19 = 95, 95 + 23
  // = 118.
  EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
  EXPECT_EQ(a.Count(), 100);
  EXPECT_EQ(a.Items(99), 99);
  a.Clear();
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Capacity(), 0);
}

TEST(ExtArray, FillOfNewCapacity) {
  TrptExtArray nan(false);
  nan.Append(1);
  // One value gives a capacity of 4, so this reads slots 1 to 3, which lie past Count.
  for (int i = 1; i < nan.Capacity(); ++i) EXPECT_TRUE(std::isnan(double(nan.Items(i))));
  TrptExtArray zero(true);
  zero.SetCount(5);
  // SetCount takes exactly the room asked for, not the next growth step.
  EXPECT_EQ(zero.Capacity(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(zero.Items(i), 0);
}

TEST(ExtArray, InsertDeleteAndBounds) {
  TrptExtArray a;
  for (int v : {10, 20, 30}) a.Append(v);
  a.Insert(1, 15);
  // The insert made 10, 15, 20, 30; this drops the 30, so index 3 is now Count.
  a.Delete(3);
  EXPECT_EQ(a.Count(), 3);
  EXPECT_EQ(a.Items(0), 10);
  EXPECT_EQ(a.Items(1), 15);
  EXPECT_EQ(a.Items(2), 20);
  for (int bad : {-1, 3}) {
    try {
      a.Insert(bad, 1);  // Count itself is no place to insert at
      ADD_FAILURE();
    } catch (const ErptAssertionFailed& e) {
      EXPECT_TRUE(e.Message().startsWith("Index out of bounds"));
    }
    EXPECT_THROW(a.Delete(bad), ErptAssertionFailed);
  }
  TrptExtArray empty;
  EXPECT_THROW(empty.Insert(0, 1), ErptAssertionFailed);
  TrptExtArrayBase* abstract = nullptr;
  // Bare leaves item access to the base class, which has no element type and must throw.
  struct Bare : TrptExtArrayBase {
    bool GetZero() const override { return true; }
    void SetZero(bool) override {}
    void* ElementAddr(int) override { return nullptr; }
    void SetCapacity(int v) override { FCapacity = v; }
  } bare;
  abstract = &bare;
  EXPECT_THROW(abstract->Items(0), ErptAbstractError);
}

TEST(ExtArray, SortWithCallersComparison) {
  TrptExtArray a;
  const long double values[] = {5, 3, 9, 1, 7, 3, 8, 2, 6, 4, 0};
  for (long double v : values) a.Append(v);
  auto cmp = [](const void* x, const void* y) {
    const long double a = *static_cast<const long double*>(x);
    const long double b = *static_cast<const long double*>(y);
    return a < b ? -1 : a > b ? 1 : 0;
  };
  // Both bounds are inclusive: indexes 2 to 8 are sorted, while 5, 3 in front and 4, 0 behind keep
  // their places.
  a.Sort(cmp, 2, 8);  // only the middle part
  const long double expected[] = {5, 3, 1, 2, 3, 6, 7, 8, 9, 4, 0};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(a.Items(i), expected[i]) << i;
  a.Sort(cmp, 0, a.Count() - 1);
  for (int i = 1; i < a.Count(); ++i) EXPECT_LE(a.Items(i - 1), a.Items(i));
}

namespace {

// Counts its destructions in the caller's variable, which must outlive the object.
struct Tracked : rtl::TObject {
  explicit Tracked(int& counter) : FCounter(counter) {}
  ~Tracked() override { ++FCounter; }
  int& FCounter;
};

}  // namespace

TEST(ExtendedObjectList, ObjectsFollowTheirValues) {
  int freed = 0;
  TrptExtendedObjectList list(true);
  auto* a = new Tracked(freed);  // owned by the list (FreeObjects)
  auto* b = new Tracked(freed);
  auto* c = new Tracked(freed);
  list.InsertObject(0, 30, c);  // on an empty list: appended
  list.AppendObject(10, a);
  // The list held 30, 10, so the new value goes between them and the order is c, b, a until it is
  // sorted.
  list.InsertObject(1, 20, b);
  EXPECT_EQ(list.Objects(0), c);
  EXPECT_EQ(list.Objects(1), b);
  EXPECT_EQ(list.Objects(2), a);
  list.SortList();
  EXPECT_EQ(list.Items(0), 10);
  EXPECT_EQ(list.Objects(0), a);
  EXPECT_EQ(list.Objects(2), c);
  list.Delete(0);  // the deleted object is not freed
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(list.Objects(0), b);
  delete a;
  EXPECT_EQ(freed, 1);
  // Clear frees the two objects still in the list, b and c, which brings the count from 1 to 3.
  list.Clear();
  EXPECT_EQ(freed, 3);
}

TEST(ExtendedObjectList, SortListComparesToHundredths) {
  TrptExtendedObjectList list;
  // 1.004 and 0.996 both round to 1.00, so either may come first and the checks below accept both
  // orders.
  for (long double v : {1.004L, 0.5L, 0.996L, 0.2L}) list.Append(v);
  list.SortList();
  EXPECT_EQ(list.Items(0), 0.2L);
  EXPECT_EQ(list.Items(1), 0.5L);
  EXPECT_NEAR(double(list.Items(2)), 1.0, 0.005);  // 1.004 and 0.996 are equal here
  EXPECT_NEAR(double(list.Items(3)), 1.0, 0.005);
  TrptExtendedObjectList empty;
  empty.SortList();
}
