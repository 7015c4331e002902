// The event signalling of a device that cannot signal by itself, over a
// stand-in for the chip (bytes received, modem lines, read failures) and
// the real event objects a wait is made on.
#include "platform/d2xx/eventpump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace d2xx;
using d2xx::detail::EventPump;
using namespace std::chrono_literals;

namespace {

// What the chip has done, as the device would read it.
struct Chip {
  std::atomic<std::uint64_t> received{0};
  std::atomic<ULONG> modem{0x30};
  std::atomic<bool> ok{true};
  std::atomic<int> polls{0};
  std::atomic<int> modemReads{0};

  EventPump::Poll Poll() {
    return [this](bool withModem) {
      ++polls;
      modemReads += withModem;
      return EventPump::Sample{ok, received, withModem ? modem.load() : 0};
    };
  }
};

class Pump : public ::testing::Test {
 protected:
  void SetUp() override { event = CreateEvent(false, false); }
  void TearDown() override {
    pump.reset();
    CloseHandle(event);
  }
  // Lets the pump take its first look.
  void Settle() {
    const int seen = chip.polls;
    while (chip.polls < seen + 2) std::this_thread::sleep_for(1ms);
  }
  // Whether the event gets signalled; the limit only keeps a pump that
  // never signals from holding the run up.
  bool Signalled() { return WaitForSingleObject(event, 60000) == WAIT_OBJECT_0; }

  Chip chip;
  HANDLE event = nullptr;
  std::unique_ptr<EventPump> pump = std::make_unique<EventPump>(chip.Poll());
};

// Bytes coming in end a wait; nothing new leaves it to its time-out.
TEST_F(Pump, ArrivingBytesEndTheWait) {
  chip.received = 5;  // before anyone asked: no signal
  pump->Notify(FT_EVENT_RXCHAR, event);
  Settle();
  EXPECT_EQ(WaitForSingleObject(event, 30), WAIT_TIMEOUT);
  std::thread sender([this] {
    std::this_thread::sleep_for(50ms);
    chip.received += 3;
  });
  EXPECT_TRUE(Signalled());
  sender.join();
  EXPECT_EQ(WaitForSingleObject(event, 30), WAIT_TIMEOUT);
  EXPECT_EQ(chip.modemReads, 0);  // the modem lines were not asked about
  EXPECT_EQ(pump->TakeEvents(), 0u);
}

TEST_F(Pump, ModemChangesAreSignalledAndTold) {
  pump->Notify(FT_EVENT_RXCHAR | FT_EVENT_MODEM_STATUS, event);
  Settle();
  EXPECT_EQ(WaitForSingleObject(event, 30), WAIT_TIMEOUT);
  EXPECT_EQ(pump->TakeEvents(), 0u);
  chip.modem = 0x10;
  EXPECT_TRUE(Signalled());
  EXPECT_EQ(pump->TakeEvents(), FT_EVENT_MODEM_STATUS);
  EXPECT_EQ(pump->TakeEvents(), 0u);
  // Only the modem lines asked about: bytes do not signal.
  pump->Notify(FT_EVENT_MODEM_STATUS, event);
  Settle();
  chip.received += 10;
  EXPECT_EQ(WaitForSingleObject(event, 50), WAIT_TIMEOUT);
}

// A device that cannot be read wakes the waiter once, who then meets the
// failure in the status; again after it read once more.
TEST_F(Pump, ReadFailuresWakeTheWaiterOnce) {
  pump->Notify(FT_EVENT_RXCHAR, event);
  Settle();
  chip.ok = false;
  EXPECT_TRUE(Signalled());
  EXPECT_EQ(WaitForSingleObject(event, 50), WAIT_TIMEOUT);
  chip.ok = true;
  Settle();
  chip.ok = false;
  EXPECT_TRUE(Signalled());
}

// Asking for nothing stops the thread: no more looks, no more signals, also
// when the pump goes.
TEST_F(Pump, StoppingEndsTheLooks) {
  pump->Notify(FT_EVENT_RXCHAR, event);
  Settle();
  pump->Notify(0, nullptr);
  const int polls = chip.polls;
  chip.received += 4;
  EXPECT_EQ(WaitForSingleObject(event, 50), WAIT_TIMEOUT);
  EXPECT_EQ(chip.polls, polls);
  // Started again, it signals again.
  pump->Notify(FT_EVENT_RXCHAR, event);
  Settle();
  chip.received += 4;
  EXPECT_TRUE(Signalled());
  pump.reset();
  const int last = chip.polls;
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(chip.polls, last);
}

}  // namespace
