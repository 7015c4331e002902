// The guard of a long piece of work: a stop asked for ends the work at its
// next checkpoint, memory grown past the budget ends it with a message that
// names what was being done, and guards nest.
#include "platform/rtl/runlimits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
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

// Once out of memory the work stays so: code that caught the message and
// went on meets it again at its next checkpoint, and a guard put in under
// it starts so; the outer guard's clean-up is not stopped by it.
TEST(RunLimits, OutOfMemoryStaysUntilTheGuardGoes) {
  rtl::TRunGuard outer({}, {});
  {
    rtl::TRunGuard inner({}, {});
    rtl::TComponent memo(nullptr);
    memo.SetName(QStringLiteral("Memo3"));
    QString first;
    try {
      rtl::TRunDoing doing(&memo);
      rtl::RaiseRunOutOfMemory();
    } catch (const rtl::ERunOutOfMemory& e) {
      first = e.Message();
    }
    EXPECT_TRUE(first.contains(QStringLiteral("Memo3"))) << first.toStdString();
    EXPECT_EQ(inner.OutOfMemoryMessage(), first);
    try {
      rtl::RunCheckpointNow();
      ADD_FAILURE() << "the want of memory was forgotten";
    } catch (const rtl::ERunOutOfMemory& e) {
      EXPECT_EQ(e.Message(), first);
    }
    rtl::TRunGuard nested({}, {});
    EXPECT_EQ(nested.OutOfMemoryMessage(), first);
  }
  EXPECT_TRUE(outer.OutOfMemoryMessage().isEmpty());
  EXPECT_NO_THROW(rtl::RunCheckpointNow());
}

// An allocation failure caught at the work's edge, after the objects it
// passed through are left, names the innermost of them; an object started
// since forgets it.
TEST(RunLimits, AnAllocationFailureCaughtAtTheEdgeNamesWhereItCameFrom) {
  rtl::TRunGuard guard({}, {});
  rtl::TComponent band(nullptr), memo(nullptr);
  band.SetName(QStringLiteral("MasterData1"));
  memo.SetName(QStringLiteral("Memo9"));
  auto edge = [](const std::function<void()>& work) -> QString {
    try {
      try {
        work();
      } catch (const std::bad_alloc&) {
        rtl::RaiseRunOutOfMemory();
      }
    } catch (const rtl::ERunOutOfMemory& e) {
      return e.Message();
    }
    return QString();
  };
  const QString message = edge([&] {
    rtl::TRunDoing onBand(&band);
    rtl::TRunDoing onMemo(&memo);
    throw std::bad_alloc();
  });
  EXPECT_TRUE(message.endsWith(QStringLiteral("it stopped at Memo9."))) << message.toStdString();
}

// While a piece of work that a window's event could reach again is half
// done, checkpoints measure and stop but serve no window.
TEST(RunLimits, NoWindowIsServedWhileServingIsHeldOff) {
  int served = 0;
  bool stop = false;
  rtl::TRunGuard guard([&] { ++served; }, [&] { return stop; });
  {
    const rtl::TRunNoServing noServing;
    RunCheckpointsFor(std::chrono::milliseconds(40));
    EXPECT_EQ(served, 0);
    stop = true;
    EXPECT_THROW(RunCheckpointsFor(std::chrono::seconds(5)), rtl::EAbort);
    stop = false;
  }
  RunCheckpointsFor(std::chrono::milliseconds(40));
  EXPECT_GE(served, 1);
}

TEST(RunLimits, TheDefaultBudgetIsAtMostTwoGibibytes) {
  const qint64 budget = rtl::DefaultRunBudget();
  EXPECT_GT(budget, 0);
  EXPECT_LE(budget, qint64(2) << 30);
}

}  // namespace
