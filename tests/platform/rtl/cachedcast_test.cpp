// CachedCast gives what dynamic_cast gives, for classes with one base and
// with several (where the target sits at a distance from the pointer), the
// first time and from its table, up and across the class tree.
#include "platform/rtl/cachedcast.h"

#include <gtest/gtest.h>

namespace {

struct Base {
  virtual ~Base() = default;
  int B = 0;
};
struct Mixin {
  virtual ~Mixin() = default;
  int M = 0;
};
struct Single : Base {};
struct Double : Base, Mixin {};
struct Deeper : Double {};
struct Other : Mixin {};

template <class T, class S>
void ExpectSameAsDynamicCast(S* p) {
  for (int round = 0; round < 2; ++round) EXPECT_EQ(rtl::CachedCast<T>(p), dynamic_cast<T*>(p));
}

TEST(CachedCast, AnswersAsDynamicCastForEachClass) {
  Single single;
  Double twice;
  Deeper deeper;
  Other other;
  Base* bases[] = {&single, &twice, &deeper, nullptr};
  for (int pass = 0; pass < 2; ++pass) {
    for (Base* b : bases) {
      ExpectSameAsDynamicCast<Mixin>(b);
      ExpectSameAsDynamicCast<Double>(b);
      ExpectSameAsDynamicCast<const Deeper>(static_cast<const Base*>(b));
    }
    Mixin* mixins[] = {&twice, &deeper, &other};
    for (Mixin* m : mixins) {
      ExpectSameAsDynamicCast<Base>(m);
      ExpectSameAsDynamicCast<Deeper>(m);
    }
  }
  // The distance is taken for the object at hand, not the first one seen.
  Deeper another;
  EXPECT_EQ(rtl::CachedCast<Mixin>(static_cast<Base*>(&another)), static_cast<Mixin*>(&another));
}

}  // namespace
