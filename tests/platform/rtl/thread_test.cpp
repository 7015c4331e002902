// Threads: calls synchronised with the main thread (served while it waits,
// by CheckSynchronize and by the event loop), queued calls, and a thread
// that suspends itself until resumed.
#include "platform/rtl/thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/rtl/exceptions.h"

using namespace rtl;

namespace {

// A thread whose Execute is a function of the test.
class TWorker : public TThread {
 public:
  explicit TWorker(std::function<void(TWorker&)> body, bool suspended = false)
      : TThread(suspended), FBody(std::move(body)) {
    AfterConstruction();
  }
  ~TWorker() override {
    Terminate();
    WaitFor();
  }
  using TThread::Suspend;

 protected:
  void Execute() override { FBody(*this); }

 private:
  std::function<void(TWorker&)> FBody;
};

TEST(Thread, SynchronisedCallsRunOnTheMainThreadWhileItWaits) {
  const auto main = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn;
  int sum = 0;
  String error;
  TWorker worker([&](TWorker& self) {
    for (int i = 1; i <= 50; ++i) {
      self.Synchronize([&, i] {
        ranOn.push_back(std::this_thread::get_id());
        sum += i;
      });
    }
    try {
      self.Synchronize([] { throw EConvertError(QStringLiteral("bad value")); });
    } catch (const EConvertError& e) {
      error = e.Message();  // raised again in the thread that asked
    }
  });
  worker.WaitFor();  // serves the calls: no deadlock
  EXPECT_EQ(sum, 50 * 51 / 2);
  EXPECT_EQ(ranOn, std::vector<std::thread::id>(50, main));
  EXPECT_EQ(error, "bad value");
  EXPECT_EQ(worker.FatalException(), nullptr);
  EXPECT_TRUE(TThread::IsMainThread());
}

TEST(Thread, QueuedCallsRunInOrderWhenTheMainThreadServes) {
  std::vector<int> order;
  {
    TWorker worker([&](TWorker& self) {
      for (int i = 0; i < 5; ++i) TThread::Queue(nullptr, [&order, i] { order.push_back(i); });
    });
    while (!worker.Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(order.empty());  // nothing runs until the main thread serves
    EXPECT_TRUE(CheckSynchronize());
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(CheckSynchronize());

  // Calls queued for a thread that is freed first are dropped with it.
  bool ran = false;
  {
    TWorker worker([&](TWorker& self) { TThread::Queue(&self, [&ran] { ran = true; }); });
    while (!worker.Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(CheckSynchronize());
  EXPECT_FALSE(ran);

  // An exception of a queued call reaches whoever serves it.
  {
    TWorker worker(
        [](TWorker&) { TThread::Queue(nullptr, [] { throw EAbort(QStringLiteral("stop")); }); });
    while (!worker.Finished()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_THROW(CheckSynchronize(), EAbort);
}

TEST(Thread, TheEventLoopServesSynchronisedCalls) {
  int argc = 1;
  char name[] = "thread_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  bool served = false;
  std::vector<String> handled;
  SetSynchronizeExceptionHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const Exception& ex) {
      handled.push_back(ex.Message());
    }
  });
  TWorker worker([&](TWorker& self) {
    TThread::Queue(nullptr, [] { throw EConvertError(QStringLiteral("queued")); });
    self.Synchronize([&] { served = true; });
    TThread::Queue(nullptr, [&app] { app.quit(); });
  });
  QTimer::singleShot(10000, &app, [&app] { app.exit(1); });  // never hang the suite
  EXPECT_EQ(app.exec(), 0);
  EXPECT_TRUE(served);
  EXPECT_EQ(handled, std::vector<String>{"queued"});
  SetSynchronizeExceptionHandler(nullptr);
}

TEST(Thread, SuspendsItselfUntilResumed) {
  std::atomic<int> passes{0};
  TWorker worker(
      [&](TWorker& self) {
        while (!self.Terminated()) {
          ++passes;
          self.Suspend();
        }
      },
      /*suspended=*/true);
  EXPECT_TRUE(worker.Suspended());
  EXPECT_EQ(passes.load(), 0);
  auto waitSuspended = [&] {
    while (!worker.Suspended()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  worker.Resume();  // starts it
  waitSuspended();
  EXPECT_EQ(passes.load(), 1);
  worker.Resume();
  waitSuspended();
  EXPECT_EQ(passes.load(), 2);
  worker.Suspend();  // from another thread: does nothing
  EXPECT_TRUE(worker.Suspended());
  worker.Terminate();  // wakes it so that it can end
  worker.WaitFor();
  EXPECT_TRUE(worker.Finished());
  EXPECT_EQ(passes.load(), 2);
}

TEST(Thread, FreeingASuspendedThreadEndsIt) {
  bool ended = false;
  {
    TWorker worker([&](TWorker& self) {
      self.Suspend();
      ended = true;
    });
    while (!worker.Suspended()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(ended);
}

}  // namespace
