// The guard of a long piece of work: a stop asked for ends the work at its
// next checkpoint, memory grown past the budget ends it with a message that
// names what was being done, and guards nest.
#include "platform/rtl/runlimits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/rtl/classes.h"

namespace {

// Runs checkpoints until one raises or `limit` of time passed.
void RunCheckpointsFor(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) rtl::RunCheckpoint();
}

TEST(RunLimits, CheckpointsOutsideAGuardDoNothing) {
  EXPECT_EQ(rtl::TRunGuard::Current(), nullptr);
  EXPECT_NO_THROW(RunCheckpointsFor(std::chrono::milliseconds(30)));
  EXPECT_NO_THROW(rtl::RunCheckpointNow());
  EXPECT_EQ(rtl::RunDoingName(), QString());
}

TEST(RunLimits, AStopEndsTheWorkAndTheWindowsAreServedMeanwhile) {
  int served = 0;
  bool stop = false;
  rtl::TRunGuard guard([&] { ++served; }, [&] { return stop; });
  // The windows are served again and again while the work goes on (each
  // serving some milliseconds after the last: a busy machine may take long).
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (served < 3 && std::chrono::steady_clock::now() < end) rtl::RunCheckpoint();
  EXPECT_GE(served, 3);
  // A stop asked for is seen at the very next serving: the work does not
  // go on for another round of the windows.
  stop = true;
  const int servedBeforeStop = served;
  EXPECT_THROW(RunCheckpointsFor(std::chrono::seconds(10)), rtl::EAbort);
  EXPECT_EQ(served, servedBeforeStop + 1);
}

TEST(RunLimits, AStopAskedOfTheGuardOrOfAnOuterOneEndsAnInnerRun) {
  rtl::TRunGuard outer({}, {});
  {
    rtl::TRunGuard inner({}, {});
    EXPECT_EQ(rtl::TRunGuard::Current(), &inner);
    EXPECT_EQ(inner.Budget(), outer.Budget());
    outer.Stop();
    EXPECT_THROW(rtl::RunCheckpointNow(), rtl::EAbort);
  }
  EXPECT_EQ(rtl::TRunGuard::Current(), &outer);
}

TEST(RunLimits, GrowingPastTheBudgetEndsTheWorkNamingTheObject) {
  constexpr qint64 kMiB = qint64(1) << 20;
  const qint64 before = rtl::SetRunBudget(32 * kMiB);
  rtl::TComponent memo(nullptr);
  memo.SetName(QStringLiteral("Memo7"));
  std::vector<std::unique_ptr<char[]>> kept;
  try {
    rtl::TRunGuard guard({}, {});
    EXPECT_EQ(guard.Budget(), 32 * kMiB);
    rtl::TRunDoing doing(&memo);
    for (int i = 0; i < 256; ++i) {  // 256 MiB at most: the budget ends it long before
      kept.emplace_back(new char[kMiB]);
      std::memset(kept.back().get(), 1, kMiB);
      rtl::RunCheckpointNow();
    }
    ADD_FAILURE() << "the budget was not enforced";
  } catch (const rtl::ERunOutOfMemory& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("32 MiB"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Memo7"))) << e.Message().toStdString();
    EXPECT_LT(kept.size(), 200u);
  }
  rtl::SetRunBudget(before);
}

TEST(RunLimits, TheObjectBeingDoneNestsAndComesBack) {
  rtl::TRunGuard guard({}, {});
  rtl::TComponent band(nullptr);
  band.SetName(QStringLiteral("MasterData1"));
  const QString page = QStringLiteral("page 3");
  rtl::TRunDoing onPage(page);
  EXPECT_EQ(rtl::RunDoingName(), page);
  {
    rtl::TRunDoing onBand(&band);
    EXPECT_EQ(rtl::RunDoingName(), QStringLiteral("MasterData1"));
  }
  EXPECT_EQ(rtl::RunDoingName(), page);
}

TEST(RunLimits, TheDefaultBudgetIsAtMostTwoGibibytes) {
  const qint64 budget = rtl::DefaultRunBudget();
  EXPECT_GT(budget, 0);
  EXPECT_LE(budget, qint64(2) << 30);
}

}  // namespace
