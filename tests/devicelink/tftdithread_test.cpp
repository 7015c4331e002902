// The event thread and the registry of started wrappers: the registry's
// hash and buckets, and real threads on simulated meters whose messages
// reach the handlers on the user-interface thread through the message loop.
#include "devicelink/tftdithread.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "devicelink/chipregistry.h"
#include "devicelink/tftdichip.h"
#include "platform/rtl/exceptions.h"
#include "tests/fixtures/testapp.h"

using namespace devicelink;
using namespace std::chrono_literals;

namespace {

TEST(ChipRegistryTest, HashOfKeys) {
  struct Case {
    QString key;
    std::uint32_t bucket;
  } cases[] = {
      {"", 0},
      {"1", 49},
      {"A", 65},
      {"AB", 4098},                  // 'B' xor ('A' shl 6)
      {QString(QChar(0x0141)), 65},  // only the low byte of a unit counts
      {"12345678", 6447},
      {"140737488355328", 2415},  // bits shifted past 32 are dropped
      {"100000", 15603},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChipRegistryHash(c.key), c.bucket) << c.key.toStdString();
  }
  int x = 0;
  EXPECT_EQ(ChipRegistryKey(&x), QString::number(reinterpret_cast<quintptr>(&x)));
}

TEST(ChipRegistryTest, EntriesSharingABucketAreFoundAndRemovedIndependently) {
  auto registry = std::make_unique<tchipregistry>();
  int first = 0, second = 0, other = 0;
  // "100000" and "100400" share bucket 15603.
  ChipRegistryAdd(*registry, "100000", &first);
  ChipRegistryAdd(*registry, "100400", &second);
  ChipRegistryAdd(*registry, "1", &other);
  EXPECT_EQ(ChipRegistryFind(*registry, "100000"), &first);
  EXPECT_EQ(ChipRegistryFind(*registry, "100400"), &second);
  EXPECT_EQ(ChipRegistryFind(*registry, "1"), &other);
  EXPECT_EQ(ChipRegistryFind(*registry, "100001"), nullptr);

  thashitem* head = registry->buckets[15603];
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->s, "100400");  // the latest entry heads its bucket
  EXPECT_EQ(head->hash, 15603u);
  ASSERT_NE(head->next, nullptr);
  EXPECT_EQ(head->next->prev, head);

  ChipRegistryRemove(*registry, "100000");  // the first one in, at the tail
  head = registry->buckets[15603];
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->s, "100400");
  EXPECT_EQ(head->next, nullptr);
  EXPECT_EQ(head->prev, nullptr);
  EXPECT_EQ(ChipRegistryFind(*registry, "100000"), nullptr);
  EXPECT_EQ(ChipRegistryFind(*registry, "100400"), &second);

  ChipRegistryRemove(*registry, "100000");  // not registered: nothing changes
  ChipRegistryRemove(*registry, "100400");
  EXPECT_EQ(registry->buckets[15603], nullptr);

  // The same key twice: each removal takes the latest entry.
  ChipRegistryAdd(*registry, "7", &first);
  ChipRegistryAdd(*registry, "7", &second);
  EXPECT_EQ(ChipRegistryFind(*registry, "7"), &second);
  ChipRegistryRemove(*registry, "7");
  EXPECT_EQ(ChipRegistryFind(*registry, "7"), &first);
  // Entries left behind are freed with the registry (checked by the sanitizers).
}

const char* kMeters =
    "serial;PP000001\ndescription;Meter One\npace;instant\nidentity;OV000001;2.07\n"
    "device\nserial;PP000002\ndescription;Meter Two\npace;instant\n";

class EventThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::App();
    testsupport::Errors().clear();
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("meters.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kMeters);
    f.close();
    path = ("sim:" + dir.filePath("meters.txt")).toStdString();
    setenv("KORVI_METER", path.c_str(), 1);
    unsetenv("KORVI_METER_PACE");
    ui = std::this_thread::get_id();
  }
  void TearDown() override { unsetenv("KORVI_METER"); }

  void setUpLine(tftdichip& chip, const char* serial) {
    ASSERT_TRUE(chip.openDeviceBySerial(serial));
    ASSERT_TRUE(chip.setBaudRate(fBaud115200));
    ASSERT_TRUE(chip.setDataCharacteristics(fBits8, fStopBits1, fParityNone));
    ASSERT_TRUE(chip.setTimeouts(5, 5));
  }

  static void send(tftdichip& chip, const char* command) {
    std::int32_t written = 0;
    ASSERT_TRUE(chip.write(command, std::int32_t(std::strlen(command)), written));
  }

  // Runs the message loop until `done`; the minute only keeps a run that
  // never gets there from hanging.
  static bool pumpUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      testsupport::App()->ProcessMessages();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  static void pumpFor(std::chrono::milliseconds span) {
    auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      testsupport::App()->ProcessMessages();
      std::this_thread::sleep_for(1ms);
    }
  }

  static bool registered(tftdichip& chip) {
    return ChipRegistryFind(*ChipRegistry(), ChipRegistryKey(&chip)) == &chip;
  }

  QTemporaryDir dir;
  std::string path;
  std::thread::id ui;
};

TEST_F(EventThreadTest, ReceivedBytesAndTheEmptiedSendQueueReachTheHandlersOnTheUiThread) {
  ASSERT_NE(NotifyWindow(), nullptr);
  ASSERT_NE(ChipRegistry(), nullptr);
  tftdichip chip;
  setUpLine(chip, "PP000001");
  QByteArray received;
  int emptied = 0;
  bool elsewhere = false;
  chip.setupCommEvents(
      [&](tftdichip* c, std::int32_t n) {
        elsewhere = elsewhere || std::this_thread::get_id() != ui || c != &chip;
        EXPECT_GT(n, 0);
        QByteArray part(n, '\0');
        std::int32_t got = 0;
        EXPECT_TRUE(c->read(part.data(), n, got));
        received += part.left(got);
      },
      [&](tftdichip* c) {
        elsewhere = elsewhere || std::this_thread::get_id() != ui || c != &chip;
        ++emptied;
      },
      nullptr);
  ASSERT_TRUE(chip.startCommEvents());
  EXPECT_NE(chip.thread, nullptr);
  EXPECT_TRUE(registered(chip));

  send(chip, "I\r");
  ASSERT_TRUE(pumpUntil([&] { return received.contains("OV000001") && emptied > 0; }))
      << received.toStdString() << " / " << emptied;
  EXPECT_FALSE(elsewhere);
  EXPECT_FALSE(chip.dataHasBeenSent);

  // One write, one report of its emptied queue.
  pumpFor(50ms);
  EXPECT_EQ(emptied, 1);

  // A command the meter does not answer still empties the send queue.
  QByteArray before = received;
  send(chip, "Z\r");
  ASSERT_TRUE(pumpUntil([&] { return emptied == 2; }));
  EXPECT_EQ(received, before);
  EXPECT_TRUE(chip.stopCommEvents());
}

TEST_F(EventThreadTest, StartStopAndRestart) {
  tftdichip chip;
  setUpLine(chip, "PP000001");
  int first = 0, second = 0;
  chip.setupCommEvents([&](tftdichip* c, std::int32_t) { ++first, c->purgeQueue(fReceiveQueue); },
                       nullptr, nullptr);
  EXPECT_FALSE(chip.stopCommEvents());  // none runs
  EXPECT_TRUE(chip.startCommEvents());
  tftdithread* running = chip.thread;
  EXPECT_FALSE(chip.startCommEvents());
  EXPECT_EQ(chip.thread, running);

  // Handlers set later decide which one runs.
  chip.setupCommEvents([&](tftdichip* c, std::int32_t) { ++second, c->purgeQueue(fReceiveQueue); },
                       nullptr, nullptr);
  send(chip, "I\r");
  ASSERT_TRUE(pumpUntil([&] { return second > 0; }));
  EXPECT_EQ(first, 0);

  EXPECT_TRUE(chip.stopCommEvents());
  EXPECT_EQ(chip.thread, nullptr);
  EXPECT_FALSE(registered(chip));
  EXPECT_FALSE(chip.stopCommEvents());
  pumpFor(30ms);  // messages posted before the stop do nothing
  int seen = second;
  send(chip, "I\r");
  pumpFor(50ms);
  EXPECT_EQ(second, seen);
  EXPECT_TRUE(chip.purgeQueue(fReceiveQueue));

  ASSERT_TRUE(chip.startCommEvents());
  send(chip, "I\r");
  ASSERT_TRUE(pumpUntil([&] { return second > seen; }));

  // Closing the device stops the thread before the handle goes.
  chip.closeDevice();
  EXPECT_EQ(chip.thread, nullptr);
  EXPECT_FALSE(registered(chip));
}

TEST_F(EventThreadTest, FailedStatusReadsReportErrorsAtTheThreadsPace) {
  tftdichip chip;  // no device: every status read fails, no event can be made
  int errors = 0;
  chip.setupCommEvents(nullptr, nullptr, [&](tftdichip*) {
    ++errors;
    throw rtl::Exception("handler failed");
  });
  ASSERT_TRUE(chip.startCommEvents());
  pumpFor(200ms);
  EXPECT_TRUE(chip.stopCommEvents());
  pumpFor(20ms);
  // About one pass in 10 ms, not a flood.
  EXPECT_GT(errors, 2);
  EXPECT_LT(errors, 60);
  // Each handler's exception went to the error box; the loop went on.
  EXPECT_EQ(testsupport::Errors().size(), errors);
  ASSERT_FALSE(testsupport::Errors().isEmpty());
  EXPECT_EQ(testsupport::Errors().first().toStdString(), "handler failed.");  // as the box shows it
}

TEST_F(EventThreadTest, AMessageForAFreedWrapperDoesNothing) {
  auto gone = std::make_unique<tftdichip>();
  tftdichip kept;
  setUpLine(*gone, "PP000001");
  setUpLine(kept, "PP000002");
  int goneCalls = 0, keptCalls = 0;
  gone->setupCommEvents([&](tftdichip*, std::int32_t) { ++goneCalls; }, nullptr, nullptr);
  kept.setupCommEvents([&](tftdichip*, std::int32_t) { ++keptCalls; }, nullptr, nullptr);
  ASSERT_TRUE(gone->startCommEvents());
  ASSERT_TRUE(kept.startCommEvents());
  send(*gone, "I\r");
  send(kept, "I\r");
  // Bytes stay unread, so both threads post on every pass while nothing is
  // handled; then one wrapper is freed with its messages still queued.
  std::this_thread::sleep_for(60ms);
  const auto goneAddress = reinterpret_cast<std::intptr_t>(gone.get());
  gone.reset();
  ASSERT_TRUE(pumpUntil([&] { return keptCalls > 0; }));
  pumpFor(30ms);
  EXPECT_EQ(goneCalls, 0);

  // Straight to the window procedure: an unknown wrapper, a foreign window.
  EXPECT_EQ(NotifyWindowProc(NotifyWindow(), FTDIMSG_RECEIVEDATA, 0, goneAddress), 0);
  int calls = keptCalls;
  const auto keptAddress = reinterpret_cast<std::intptr_t>(&kept);
  EXPECT_EQ(NotifyWindowProc(nullptr, FTDIMSG_RECEIVEDATA, 0, keptAddress), 0);
  EXPECT_EQ(keptCalls, calls);
  EXPECT_EQ(NotifyWindowProc(NotifyWindow(), FTDIMSG_RECEIVEDATA, 0, keptAddress), 0);
  EXPECT_EQ(keptCalls, calls + 1);
  EXPECT_TRUE(kept.stopCommEvents());
}

}  // namespace
