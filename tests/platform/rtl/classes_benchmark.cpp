// Creating and freeing many components under one owner (a prepared report
// holds tens of thousands): the work must grow in step with the count. The
// work is counted as the list entries the components walk, which a busy
// machine does not change; the times are printed beside their aim.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/rtl/classes.h"
#include "platform/rtl/componentcost.h"

using namespace rtl;

namespace {

struct Cost {
  double CreateMs = 1e9;
  double FreeMs = 1e9;
  std::uint64_t CreateWalked = 0;
  std::uint64_t FreeWalked = 0;
};

// The best time of three rounds; the entries walked are those of the last.
Cost Measure(int count, bool freeOneByOne) {
  Cost best;
  for (int round = 0; round < 3; ++round) {
    QElapsedTimer timer;
    timer.start();
    const std::uint64_t atStart = ComponentListEntriesWalked();
    auto* owner = new TComponent(nullptr);
    std::vector<TComponent*> made;
    made.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
      auto* c = new TComponent(owner);
      c->SetName(QStringLiteral("Obj%1").arg(i));
      made.push_back(c);
    }
    const double created = double(timer.nsecsElapsed()) / 1e6;
    const std::uint64_t afterCreating = ComponentListEntriesWalked();
    timer.restart();
    if (freeOneByOne) {
      for (auto it = made.rbegin(); it != made.rend(); ++it) delete *it;
    }
    delete owner;
    const double freed = double(timer.nsecsElapsed()) / 1e6;
    best.CreateMs = std::min(best.CreateMs, created);
    best.FreeMs = std::min(best.FreeMs, freed);
    best.CreateWalked = afterCreating - atStart;
    best.FreeWalked = ComponentListEntriesWalked() - afterCreating;
  }
  return best;
}

TEST(ComponentBenchmark, CreatingAndFreedUnderOneOwnerIsLinear) {
  constexpr int kSmall = 20000, kLarge = 200000;
  for (bool oneByOne : {false, true}) {
    SCOPED_TRACE(oneByOne ? "freed one by one" : "freed with the owner");
    const Cost small = Measure(kSmall, oneByOne);
    const Cost large = Measure(kLarge, oneByOne);
    std::printf(
        "%s: 20,000 create %.1f ms free %.1f ms; 200,000 create %.1f ms free %.1f ms "
        "(aim: ten times the components in about ten times the time, both under 10 s)\n",
        oneByOne ? "freed one by one" : "freed with the owner", small.CreateMs, small.FreeMs,
        large.CreateMs, large.FreeMs);
    std::printf(
        "list entries walked: 20,000 create %llu free %llu; 200,000 create %llu free %llu\n",
        static_cast<unsigned long long>(small.CreateWalked),
        static_cast<unsigned long long>(small.FreeWalked),
        static_cast<unsigned long long>(large.CreateWalked),
        static_cast<unsigned long long>(large.FreeWalked));
    // A few entries a component at either count. Telling every component of
    // the owner about each one that comes or goes would walk some 200
    // million entries for 20,000 components, 20 billion for 200,000.
    for (const auto& [count, cost] : {std::pair{kSmall, small}, std::pair{kLarge, large}}) {
      EXPECT_LE(cost.CreateWalked, 4u * count) << count;
      EXPECT_LE(cost.FreeWalked, 4u * count) << count;
    }
  }
}

}  // namespace
