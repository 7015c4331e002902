// Names kept in order over many blocks: every lookup, position and visit
// agrees with an ordered map of the same names after adding and removing in
// random order.
#include "report/model/sortednames.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

int CompareIgnoringCase(const rtl::String& a, const rtl::String& b) {
  return a.compare(b, Qt::CaseInsensitive);
}

struct TIgnoringCase {
  bool operator()(const rtl::String& a, const rtl::String& b) const {
    return CompareIgnoringCase(a, b) < 0;
  }
};

TEST(SortedNames, AgreesWithAnOrderedMapOverManyBlocks) {
  rpt::TrptSortedNames<int> names(&CompareIgnoringCase);
  std::map<rtl::String, int, TIgnoringCase> expected;
  std::mt19937 random(11);
  // Adds and removes several thousand names, some in other letter case.
  for (int step = 0; step < 20000; ++step) {
    const int n = int(random() % 6000);
    const rtl::String name =
        (random() % 2 ? QStringLiteral("Memo") : QStringLiteral("MEMO")) + QString::number(n);
    if (random() % 4 == 0) {
      EXPECT_EQ(names.Remove(name), expected.erase(name) == 1) << step;
    } else {
      EXPECT_EQ(names.Add(name, step), expected.emplace(name, step).second) << step;
    }
  }
  ASSERT_EQ(names.Count(), int(expected.size()));
  ASSERT_GT(names.Count(), 1000);

  // Every name is found with its first value, at its place in the order.
  int rank = 0;
  for (const auto& [name, value] : expected) {
    bool found = false;
    EXPECT_EQ(names.Rank(name.toLower(), found), rank);
    EXPECT_TRUE(found);
    const int* kept = names.Find(name.toUpper());
    ASSERT_NE(kept, nullptr) << name.toStdString();
    EXPECT_EQ(*kept, value);
    ++rank;
  }
  // Absent names: not found, placed where they would go.
  for (const rtl::String& name : {QStringLiteral("A"), QStringLiteral("Memo"),
                                  QStringLiteral("Memo5999x"), QStringLiteral("Zeta")}) {
    bool found = true;
    const int place = names.Rank(name, found);
    EXPECT_FALSE(found);
    EXPECT_EQ(names.Find(name), nullptr);
    EXPECT_EQ(place, int(std::distance(expected.begin(), expected.lower_bound(name))));
  }
  std::vector<rtl::String> visited;
  names.ForEach([&](const rtl::String& name, int) { visited.push_back(name); });
  std::vector<rtl::String> inOrder;
  for (const auto& entry : expected) inOrder.push_back(entry.first);
  EXPECT_EQ(visited, inOrder);

  // Emptied name by name, then cleared: nothing is left.
  for (const rtl::String& name : inOrder) EXPECT_TRUE(names.Remove(name));
  EXPECT_EQ(names.Count(), 0);
  EXPECT_TRUE(names.Add(QStringLiteral("One"), 1));
  names.Clear();
  EXPECT_EQ(names.Find(QStringLiteral("One")), nullptr);
  EXPECT_EQ(names.Count(), 0);
}

}  // namespace
