// Creating and freeing many components under one owner (a prepared report
// holds tens of thousands): the time must grow in step with the count.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "platform/rtl/classes.h"

using namespace rtl;

namespace {

struct Times {
  double Create = 1e9;
  double Free = 1e9;
};

// The best of three rounds, so that a busy machine does not decide the ratio.
Times Measure(int count, bool freeOneByOne) {
  Times best;
  for (int round = 0; round < 3; ++round) {
    QElapsedTimer timer;
    timer.start();
    auto* owner = new TComponent(nullptr);
    std::vector<TComponent*> made;
    made.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
      auto* c = new TComponent(owner);
      c->SetName(QStringLiteral("Obj%1").arg(i));
      made.push_back(c);
    }
    const double created = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    if (freeOneByOne) {
      for (auto it = made.rbegin(); it != made.rend(); ++it) delete *it;
    }
    delete owner;
    const double freed = double(timer.nsecsElapsed()) / 1e6;
    best.Create = std::min(best.Create, created);
    best.Free = std::min(best.Free, freed);
  }
  return best;
}

TEST(ComponentBenchmark, CreatingAndFreedUnderOneOwnerIsLinear) {
  for (bool oneByOne : {false, true}) {
    const Times small = Measure(20000, oneByOne);
    const Times large = Measure(200000, oneByOne);
    std::printf("%s: 20,000 create %.1f ms free %.1f ms; 200,000 create %.1f ms free %.1f ms\n",
                oneByOne ? "freed one by one" : "freed with the owner", small.Create, small.Free,
                large.Create, large.Free);
    // Ten times the objects: ten times the time when linear, a hundred when
    // quadratic; 60 leaves room for caches, fresh memory and a busy machine.
    // Quadratic notices took 1.4 s to create 20,000 and over two minutes
    // for 200,000, far beyond the bound on the whole.
    EXPECT_LT(large.Create, 60 * std::max(small.Create, 1.0));
    EXPECT_LT(large.Free, 60 * std::max(small.Free, 1.0));
    EXPECT_LT(large.Create + large.Free, 10000.0);
  }
}

}  // namespace
