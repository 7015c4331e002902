#include "support/uclsynch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QUuid>
#include <cerrno>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "support/uclerrors.h"

using namespace support;

namespace {

// A name no other test run uses.
String UniqueName() {
  return QStringLiteral("Local\\korvi test ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Removes what a process that died holding a named object left behind.
void RemoveLeftOvers(const String& name) {
  const String id = name.section(QLatin1Char(' '), -1);
  for (const QString& f : QDir(QStringLiteral("/dev/shm")).entryList(QDir::Files))
    if (f.contains(id)) QFile::remove(QStringLiteral("/dev/shm/") + f);
}

// Runs `f` on another thread and gives its result.
template <class F>
auto OnOtherThread(F f) {
  return std::async(std::launch::async, f).get();
}

TEST(UclMutex, OwnershipIsPerThreadAndRecursive) {
  TUclMutex m(nullptr, false, String());
  EXPECT_FALSE(m.Existed());
  EXPECT_TRUE(m.Name().isEmpty());
  EXPECT_EQ(m.WaitFor(0), wrSignaled);
  EXPECT_TRUE(m.Acquire(0));  // the owner may take it again
  EXPECT_EQ(OnOtherThread([&] { return m.WaitFor(0); }), wrTimeout);
  EXPECT_FALSE(OnOtherThread([&] { return m.Release(); }));  // not the owner
  EXPECT_TRUE(m.Release());
  EXPECT_EQ(OnOtherThread([&] { return m.WaitFor(0); }), wrTimeout);  // still held once
  EXPECT_TRUE(m.Release());
  EXPECT_FALSE(m.Release());
  EXPECT_TRUE(OnOtherThread([&] { return m.Acquire(0) && m.Release(); }));
}

TEST(UclMutex, TimedWaitGivesUpAfterItsTimeAndSucceedsWhenReleased) {
  TUclMutex m(nullptr, true, String());  // initially owned by this thread
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(OnOtherThread([&] { return m.WaitFor(80); }), wrTimeout);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(70));

  std::promise<void> waiting;
  auto waiter = std::async(std::launch::async, [&] {
    waiting.set_value();
    const TUclWaitResult r = m.WaitFor(60000);
    const bool released = m.Release();
    return r == wrSignaled && released;
  });
  waiting.get_future().wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_TRUE(m.Release());
  EXPECT_TRUE(waiter.get());
  EXPECT_EQ(m.WaitForever(), wrSignaled);
  EXPECT_TRUE(m.Release());
}

TEST(UclMutex, AThreadEndingWhileHoldingItLeavesItAbandoned) {
  TUclMutex m(nullptr, false, String());
  std::thread([&] { EXPECT_TRUE(m.Acquire(0)); }).join();
  EXPECT_EQ(m.WaitFor(0), wrAbandoned);  // and now this thread owns it
  EXPECT_EQ(OnOtherThread([&] { return m.WaitFor(0); }), wrTimeout);
  EXPECT_TRUE(m.Release());
  EXPECT_EQ(m.WaitFor(0), wrSignaled);
  EXPECT_TRUE(m.Release());
}

TEST(UclMutex, NamedMutexIsSharedByEveryHandleOfTheName) {
  const String name = UniqueName();
  TUclMutex first(nullptr, true, name);
  EXPECT_FALSE(first.Existed());
  EXPECT_EQ(first.Name(), name);
  {
    TUclMutex brief(nullptr, false, name);
    EXPECT_TRUE(brief.Existed());
  }
  // Closing another handle of the name leaves this thread's ownership alone.
  EXPECT_EQ(OnOtherThread([&] { return first.WaitFor(0); }), wrTimeout);
  {
    TUclMutex second(nullptr, true, name);  // existing: initial ownership ignored
    EXPECT_TRUE(second.Existed());
    EXPECT_EQ(OnOtherThread([&] { return second.WaitFor(0); }), wrTimeout);
    auto opened = TUclMutex::Open(0, false, name);
    EXPECT_TRUE(opened->Existed());
    EXPECT_TRUE(second.Release());  // same object, same owner thread
    EXPECT_TRUE(OnOtherThread([&] { return opened->Acquire(100) && opened->Release(); }));
  }
  // An attached handle reaches the same object and keeps it alive.
  auto attached = TUclDispatcherObject::Attach(first.Handle());
  EXPECT_TRUE(attached->Existed());
  EXPECT_EQ(attached->WaitFor(0), wrSignaled);
  EXPECT_TRUE(first.Release());
}

TEST(UclMutex, NameGoesWithItsLastHandle) {
  const String name = UniqueName();
  { TUclMutex m(nullptr, false, name); }
  try {
    TUclMutex::Open(0, false, name);
    FAIL() << "opened a mutex whose handles are all closed";
  } catch (const EUclMutexError& e) {
    EXPECT_EQ(e.LastError(), std::uint32_t(ENOENT));
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral("Failed to open mutex")))
        << e.Message().toStdString();
  }
  TUclMutex again(nullptr, false, name);
  EXPECT_FALSE(again.Existed());
  EXPECT_THROW(TUclMutex::Open(0, false, String()), EUclMutexError);
}

TEST(UclMutex, AnotherProcessSeesTheNamedMutexAndItsDeathAbandonsIt) {
  const String name = UniqueName();
  TUclMutex mine(nullptr, false, name);
  int pipeFd[2];
  ASSERT_EQ(pipe(pipeFd), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child: opens the same name, holds the mutex and ends without releasing.
    int code = 1;
    try {
      TUclMutex theirs(nullptr, false, name);
      code = theirs.Existed() && theirs.Acquire(0) ? 0 : 2;
      char c = 'x';
      if (write(pipeFd[1], &c, 1) != 1) code = 3;
      _exit(code);  // handle left open: the mutex stays held by a dead owner
    } catch (...) {
    }
    _exit(code);
  }
  close(pipeFd[1]);
  char c = 0;
  ASSERT_EQ(read(pipeFd[0], &c, 1), 1);
  close(pipeFd[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(mine.WaitFor(0), wrAbandoned);
  EXPECT_TRUE(mine.Release());
  EXPECT_EQ(mine.WaitFor(0), wrSignaled);
  EXPECT_TRUE(mine.Release());
  RemoveLeftOvers(name);  // the child never closed its handle
}

TEST(UclDispatcherObject, SignalAndWaitReleasesTheOtherAndWaitsOnThis) {
  TUclMutex a(nullptr, true, String());
  TUclMutex b(nullptr, false, String());
  EXPECT_EQ(b.SignalAndWait(a, 0, false), wrSignaled);  // a released, b taken
  EXPECT_TRUE(OnOtherThread([&] { return a.Acquire(0) && a.Release(); }));
  EXPECT_EQ(OnOtherThread([&] { return b.WaitFor(0); }), wrTimeout);
  // Signalling a mutex this thread does not own fails the whole call.
  EXPECT_EQ(b.SignalAndWait(a, 0, true), wrError);
  EXPECT_TRUE(b.Release());
  TUclDispatcherObject none;
  EXPECT_EQ(none.WaitFor(0), wrError);
}

TEST(UclCriticalSection, CreateAndEnterInstallsOneSectionForAllThreads) {
  std::atomic<TUclCriticalSection*> cs{nullptr};
  std::atomic<int> inside{0};
  std::atomic<int> most{0};
  std::vector<std::thread> threads;
  std::promise<void> go;
  std::shared_future<void> start = go.get_future().share();
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      start.wait();
      TUclCriticalSection::CreateAndEnter(cs);
      const int now = ++inside;
      int seen = most.load();
      while (now > seen && !most.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      --inside;
      cs.load()->Enter();  // recursive
      cs.load()->Leave();
      cs.load()->Leave();
    });
  }
  go.set_value();
  for (auto& t : threads) t.join();
  EXPECT_EQ(most.load(), 1);
  ASSERT_NE(cs.load(), nullptr);
  delete cs.load();  // the one object; the sanitizers see no other
}

}  // namespace
