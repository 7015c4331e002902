// tftdichip against the simulated meter: listing, opening, the meter's line
// set-up, each command's answer, and the wrapper's own errors.
#include "devicelink/tftdichip.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/d2xx/simmeter.h"
#include "platform/rtl/exceptions.h"

using namespace devicelink;

namespace {

// One "key;value" pair to a line, with a line "device" starting the next entry, so this describes
// two devices. Several tests rely on the first answering at once, which its pace line asks for.
const char* kMeters =
    "serial;PP000001\ndescription;Meter One\npace;instant\ndemo\n"
    "device\nserial;FT000002\ndescription;Cable\n";

// Every test gets a meter file in a directory of its own, and the environment variable leads the
// wrapper to it. A test that needs other devices writes a second file and sets the variable again
// before it opens or lists anything.
class TftdichipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("meters.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kMeters);
    f.close();
    path = ("sim:" + dir.filePath("meters.txt")).toStdString();
    setenv("KORVI_METER", path.c_str(), 1);
    // A pace set in the environment the tests are run from must not take part in them.
    unsetenv("KORVI_METER_PACE");
    // Parsed from the same text as the file, so meter.Answer() gives the bytes the wrapper should
    // deliver. Tests that switch to another file cannot use it for their expected answers.
    meter = d2xx::sim::ParseMeterFile(kMeters).front();
  }
  void TearDown() override { unsetenv("KORVI_METER"); }

  // The download's line set-up.
  void setUpLine(tftdichip& chip) {
    // In a helper an ASSERT leaves only the helper, not the test. When opening fails the set-up
    // steps are skipped, and the calling test still goes on.
    ASSERT_TRUE(chip.openDeviceBySerial("PP000001"));
    EXPECT_TRUE(chip.resetDevice());
    EXPECT_TRUE(chip.setBaudRate(fBaud115200));
    EXPECT_TRUE(chip.setDataCharacteristics(fBits8, fStopBits1, fParityNone));
    EXPECT_TRUE(chip.setLatencyTimer(2));
    EXPECT_TRUE(chip.setUSBParameters(16, 16));
    EXPECT_TRUE(chip.setFlowControl(fFlowNone, 0, 0));
    // These short time-outs also bound each read that asks for more than the device has, as
    // transact does.
    EXPECT_TRUE(chip.setTimeouts(5, 5));
  }

  // One request and its answer, polling the receive queue until the meter
  // falls silent.
  QByteArray transact(tftdichip& chip, const QByteArray& request) {
    // Drops whatever an earlier command left behind, so the answer holds only bytes that came
    // after this request.
    EXPECT_TRUE(chip.purgeQueue(fReceiveQueue));
    std::int32_t n = 0, last = -1, written = 0;
    EXPECT_TRUE(chip.write(request.constData(), request.size(), written));
    EXPECT_EQ(written, request.size());
    // Ends after three readings in a row that equal the one before. Since last starts at -1, the
    // first reading never counts, so even a silent meter is polled four times, about 20 ms. An
    // answer that grows sets the count back to 0.
    for (int stable = 0; stable < 3;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_TRUE(chip.getReceiveQueueStatus(n));
      stable = n == last ? stable + 1 : 0;
      last = n;
    }
    // Asks for five bytes more than were seen, so bytes that came late would show up in the
    // comparison. For a 17-byte answer it asks for 22, gets 17 when the time-out ends the read,
    // and is cut to that.
    QByteArray answer(n + 5, '\0');
    std::int32_t got = 0;
    EXPECT_TRUE(chip.read(answer.data(), n + 5, got));
    answer.resize(got);
    return answer;
  }

  static QByteArray bytes(const std::string& s) {
    // The length is passed along because an answer is binary and may contain zero bytes, at which
    // a plain C string would end.
    return QByteArray(s.data(), qsizetype(s.size()));
  }

  // Fails both when nothing is thrown and when the text differs. Only rtl::Exception is caught
  // here; any other type goes on to the test framework.
  void expectRaises(const std::function<void()>& f, const char* message) {
    try {
      f();
      ADD_FAILURE() << "no exception, expected " << message;
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(message));
    }
  }

  // Removed with its files when the fixture is destroyed, so each test starts without the files of
  // another.
  QTemporaryDir dir;
  std::string path;
  d2xx::sim::Meter meter;
};

}  // namespace

TEST_F(TftdichipTest, ListsDevicesWithSerialsAndDescriptions) {
  tftdichip chip;
  std::uint32_t count = 0;
  pftdiDeviceList list;
  ASSERT_TRUE(chip.createDeviceInfoList(count, list));
  ASSERT_EQ(count, 2u);
  ASSERT_TRUE(list);
  EXPECT_STREQ(list[0].SerialNumber, "PP000001");
  EXPECT_STREQ(list[0].Description, "Meter One");
  EXPECT_STREQ(list[1].SerialNumber, "FT000002");
  EXPECT_STREQ(list[1].Description, "Cable");
  chip.destroyDeviceInfoList(list);
  // Destroying the list also clears the caller's pointer.
  EXPECT_FALSE(list);

  EXPECT_TRUE(chip.isPresentBySerial("PP000001"));
  EXPECT_TRUE(chip.isPresentByDescription("Cable"));
  EXPECT_FALSE(chip.isPresentBySerial("PP000003"));
  // Asking whether a device is present does not leave it open.
  EXPECT_FALSE(chip.fconnected);
}

TEST_F(TftdichipTest, NoDeviceGivesAnEmptyList) {
  QFile f(dir.filePath("broken.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("nonsense\n");
  f.close();
  std::string broken = ("sim:" + dir.filePath("broken.txt")).toStdString();
  setenv("KORVI_METER", broken.c_str(), 1);
  tftdichip chip;
  std::uint32_t count = 5;
  // The count of 5 and the filled list are there to be overwritten: a listing without devices
  // succeeds and has to reset both.
  pftdiDeviceList list = std::make_unique<ftdiDeviceNode[]>(1);
  ASSERT_TRUE(chip.createDeviceInfoList(count, list));
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(list);
  EXPECT_FALSE(chip.openDeviceBySerial("PP000001"));
  EXPECT_FALSE(chip.fconnected);

  // A failed listing leaves the caller's outputs as they were.
  setenv("KORVI_METER", "no-such-back-end", 1);
  // Set back to 5, since the listing before left 0 and an untouched value could not be told from a
  // reset one.
  count = 5;
  EXPECT_FALSE(chip.createDeviceInfoList(count, list));
  EXPECT_EQ(count, 5u);
}

TEST_F(TftdichipTest, OpensBySerialOrDescriptionAndReportsTheDevice) {
  tftdichip chip;
  // A serial that is not there gives false, not an exception, and the object can be used for the
  // next attempt.
  EXPECT_FALSE(chip.openDeviceBySerial("PP999999"));
  EXPECT_FALSE(chip.fconnected);
  ASSERT_TRUE(chip.openDeviceByDescription("Meter One"));
  EXPECT_TRUE(chip.fconnected);
  fDevice device = fDeviceUnknown;
  std::uint16_t pid = 0, vid = 0;
  rtl::AnsiString serial, description;
  ASSERT_TRUE(chip.getDeviceInfo(device, pid, vid, serial, description));
  EXPECT_EQ(device, fDevice232R);
  EXPECT_EQ(vid, 0x0403);
  EXPECT_EQ(pid, 0x6001);
  EXPECT_EQ(serial, "PP000001");
  EXPECT_EQ(description, "Meter One");
  EXPECT_TRUE(chip.getCTS());
  EXPECT_FALSE(chip.getRI());
  chip.closeDevice();
  EXPECT_FALSE(chip.fconnected);

  // After closing, the device reports nothing and says so.
  ASSERT_FALSE(chip.getDeviceInfo(device, pid, vid, serial, description));
  EXPECT_EQ(device, fDeviceUnknown);
  EXPECT_TRUE(serial.isEmpty());
  EXPECT_EQ(vid, 0);
  // The same object can open a device again after closing.
  ASSERT_TRUE(chip.openDeviceBySerial("PP000001"));
}

TEST_F(TftdichipTest, DeviceTypesOutsideTheListAreUnknown) {
  QFile f(dir.filePath("types.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "serial;PP000000\ntype;0\ndevice\nserial;PP000004\ntype;4\n"
      "device\nserial;PP000003\ntype;3\ndevice\nserial;PP000006\ntype;6\n");
  f.close();
  std::string types = ("sim:" + dir.filePath("types.txt")).toStdString();
  setenv("KORVI_METER", types.c_str(), 1);
  const struct {
    const char* serial;
    fDevice device;
  } cases[] = {{"PP000000", fDevice232BM},
               {"PP000004", fDevice2232C},
               {"PP000003", fDeviceUnknown},
               {"PP000006", fDeviceUnknown}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    tftdichip chip;
    ASSERT_TRUE(chip.openDeviceBySerial(c.serial));
    // Starts as a known type, so fDeviceUnknown in the last two cases must have been written by
    // the call.
    fDevice device = fDevice232R;
    std::uint16_t pid = 0, vid = 0;
    rtl::AnsiString serial, description;
    // A type outside the list is no failure: the call succeeds and still gives the serial number.
    ASSERT_TRUE(chip.getDeviceInfo(device, pid, vid, serial, description));
    EXPECT_EQ(device, c.device);
    EXPECT_EQ(serial, c.serial);
  }
}

TEST_F(TftdichipTest, ExchangesEachCommandOnTheMetersLine) {
  tftdichip chip;
  setUpLine(chip);
  // Compares with the simulator's own answer; the checks on the next request then pin its length
  // and its first letters, which this comparison alone would not.
  EXPECT_EQ(transact(chip, QByteArray("I\r")), bytes(meter.Answer("I")));
  QByteArray id = transact(chip, QByteArray("I\r"));
  ASSERT_EQ(id.size(), 17);
  EXPECT_TRUE(id.startsWith("RUVOV"));
  EXPECT_EQ(transact(chip, QByteArray("H\r")), bytes(meter.Answer("H")));
  EXPECT_EQ(transact(chip, QByteArray("L\r")), bytes(meter.Answer("L")));
  for (const d2xx::sim::Probe& p : meter.probes) {
    QByteArray m("M");
    // The probe's number is sent as one raw byte, not as digits, between the M and the carriage
    // return.
    m.append(char(p.number)).append('\r');
    QByteArray log = transact(chip, m);
    EXPECT_EQ(log, bytes(meter.Answer(std::string("M") + char(p.number))));
    // The records have nine bytes each and one byte ends the log, so three records would make 28,
    // and 28 % 9 is 1. An empty log, with the end byte alone, fits as well.
    EXPECT_EQ(log.size() % 9, 1);  // records and the end byte
  }
  EXPECT_TRUE(chip.dataHasBeenSent);
  std::int32_t waiting = -1;
  EXPECT_TRUE(chip.getSendQueueStatus(waiting));
  EXPECT_EQ(waiting, 0);
}

TEST_F(TftdichipTest, FaultyMeterAnswersComeThroughUnchanged) {
  QFile f(dir.filePath("faulty.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("serial;PP000001\npace;instant\ndemo\nanswer;I;RUVOX123\nnoend;H\nsilent;L\n");
  f.close();
  std::string faulty = ("sim:" + dir.filePath("faulty.txt")).toStdString();
  setenv("KORVI_METER", faulty.c_str(), 1);
  tftdichip chip;
  setUpLine(chip);
  EXPECT_EQ(transact(chip, "I\r"), QByteArray("RUVOX123"));
  QByteArray history = transact(chip, "H\r");
  EXPECT_FALSE(history.isEmpty());
  EXPECT_NE(history.back(), '*');
  EXPECT_TRUE(transact(chip, "L\r").isEmpty());
}

TEST_F(TftdichipTest, ReadsAndWritesAtTheEdges) {
  tftdichip chip;
  setUpLine(chip);
  std::int32_t n = -1;
  char buffer[64];
  EXPECT_TRUE(chip.write(buffer, 0, n));  // nothing to send
  EXPECT_EQ(n, 0);
  // A negative length is refused with false and does not raise, while a length of 0 just above is
  // a success.
  EXPECT_FALSE(chip.write(buffer, -1, n));
  EXPECT_FALSE(chip.read(buffer, -5, n));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(transact(chip, "?\r").isEmpty());  // unknown command: silence
  // Reading past what the device has: what there is, within the time-out.
  ASSERT_TRUE(chip.write("I\r", 2, n));
  // Asks for 64 bytes with 17 there. A read cut short by the time-out still counts as a success,
  // even with no bytes at all as in the next one, so callers have to look at n.
  ASSERT_TRUE(chip.read(buffer, sizeof buffer, n));
  EXPECT_EQ(n, 17);
  ASSERT_TRUE(chip.read(buffer, sizeof buffer, n));
  EXPECT_EQ(n, 0);
  // Purging the receive queue drops an answer not yet read.
  ASSERT_TRUE(chip.write("I\r", 2, n));
  // No wait is needed after the write, because this meter's pace makes the answer ready at once.
  EXPECT_TRUE(chip.getReceiveQueueStatus(n));
  EXPECT_EQ(n, 17);
  // The two queues are purged separately: clearing the send queue leaves the 17 bytes waiting.
  EXPECT_TRUE(chip.purgeQueue(fSendQueue));
  EXPECT_TRUE(chip.getReceiveQueueStatus(n));
  EXPECT_EQ(n, 17);
  EXPECT_TRUE(chip.purgeQueue(fReceiveQueue));
  EXPECT_TRUE(chip.getReceiveQueueStatus(n));
  EXPECT_EQ(n, 0);
}

TEST_F(TftdichipTest, EventObjectsClassifyTheDriverStatus) {
  tftdichip chip;
  setUpLine(chip);
  d2xx::HANDLE event = nullptr;
  ASSERT_TRUE(chip.createEventObject(fEventAny, event));
  ASSERT_NE(event, nullptr);
  // Nothing has been sent yet, so the wait has to run out.
  EXPECT_EQ(chip.waitForEventObject(event, 1), fEventTimedOut);
  std::int32_t n = 0;
  ASSERT_TRUE(chip.write("I\r", 2, n));
  EXPECT_EQ(chip.waitForEventObject(event, 100), fEventRXChar);
  // Closing also sets the caller's handle to null, so the null checked after the refused creation
  // below was there before it as well.
  chip.closeEventObject(event);
  EXPECT_EQ(event, nullptr);
  chip.closeDevice();
  // A closed device refuses the notification and fails its status.
  EXPECT_FALSE(chip.createEventObject(fEventRXChar, event));
  EXPECT_EQ(event, nullptr);
  // With the device closed the wait reports an error instead of a time-out.
  EXPECT_EQ(chip.waitForEventObject(event, 1), fEventError);
}

TEST_F(TftdichipTest, WrapperErrorsCarryTheirMessages) {
  tftdichip chip;
  expectRaises([&] { chip.closeDevice(); }, "tftdichip.closeDevice: Not open");
  ASSERT_TRUE(chip.openDeviceBySerial("PP000001"));
  // Kept to show that the two refused openings do not replace the handle.
  d2xx::FT_HANDLE first = chip.fhandle;
  expectRaises([&] { chip.openDeviceBySerial("FT000002"); },
               "tftdichip.openDeviceBySerial: Already open");
  expectRaises([&] { chip.openDeviceByDescription("Cable"); },
               "tftdichip.openDeviceByDescription: Already open");
  EXPECT_EQ(chip.fhandle, first);  // the first device stays open
  EXPECT_TRUE(chip.fconnected);
  EXPECT_TRUE(chip.isPresentBySerial("FT000002"));

  // Values outside the enumerations, made by casts. The first two line-setting cases also carry a
  // bad parity, 7, yet the message names the word length or the stop bits: the arguments are
  // checked in that order and the first bad one is reported.
  const struct {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[&] { chip.setBaudRate(fBaudRate(14)); }, "tftdichip.setBaudRate: Invalid baud rate"},
      {[&] { chip.setBaudRate(fBaudRate(-1)); }, "tftdichip.setBaudRate: Invalid baud rate"},
      {[&] { chip.setDataCharacteristics(fWordLength(2), fStopBits1, fParity(7)); },
       "tftdichip.setDataCharacteristics: Invalid wordLength"},
      {[&] { chip.setDataCharacteristics(fBits8, fStopBits(2), fParity(7)); },
       "tftdichip.setDataCharacteristics: Invalid stopBits"},
      {[&] { chip.setDataCharacteristics(fBits8, fStopBits2, fParity(5)); },
       "tftdichip.setDataCharacteristics: Invalid parity"},
      {[&] { chip.setFlowControl(fFlowControl(4), 0, 0); },
       "tftdichip.setFlowControl: Invalid flowcontrol"},
      {[&] { chip.purgeQueue(fQueue(3)); }, "tftdichip.purgeQueue: Invalid queue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    expectRaises(c.call, c.message);
  }
  // Valid values still go through after the refused ones, so a refusal leaves the device usable.
  EXPECT_TRUE(chip.setBaudRate(fBaud921600));
  EXPECT_TRUE(chip.setDataCharacteristics(fBits7, fStopBits2, fParitySpace));
  EXPECT_TRUE(chip.setFlowControl(fFlowXONXOFF, 0x11, 0x13));

  chip.closeDevice();
  // Closed: the driver's status decides, and the modem-line reads raise.
  EXPECT_FALSE(chip.setBaudRate(fBaud115200));
  EXPECT_FALSE(chip.resetDevice());
  std::int32_t n = 0;
  EXPECT_FALSE(chip.write("I\r", 2, n));
  EXPECT_FALSE(chip.getReceiveQueueStatus(n));
  const struct {
    std::function<void()> call;
    const char* message;
  } modem[] = {
      {[&] { chip.getCTS(); }, "tftdichip.getCTS: Error"},
      {[&] { chip.getDSR(); }, "tftdichip.getDSR: Error"},
      {[&] { chip.getRI(); }, "tftdichip.getRI: Error"},
      {[&] { chip.getDCD(); }, "tftdichip.getDCD: Error"},
  };
  for (const auto& c : modem) {
    expectRaises(c.call, c.message);
  }
  expectRaises([&] { chip.closeDevice(); }, "tftdichip.closeDevice: Not open");
}

TEST_F(TftdichipTest, FreeingTheWrapperClosesItsDevice) {
  {
    auto chip = std::make_unique<tftdichip>();
    ASSERT_TRUE(chip->openDeviceBySerial("PP000001"));
    tftdichip other;
    // A device can be held by one wrapper at a time, and the second attempt fails without an
    // exception.
    EXPECT_FALSE(other.openDeviceBySerial("PP000001"));  // open elsewhere
  }
  // Made after the block, when the first wrapper has been destroyed without a call to closeDevice.
  // The opening succeeds only if its destructor let the device go.
  tftdichip next;
  EXPECT_TRUE(next.openDeviceBySerial("PP000001"));
  // Stopping events that were never started says so.
  EXPECT_TRUE(next.setupCommEvents(nullptr, nullptr, nullptr));
  // The set-up with three null handlers returns true but starts nothing, so there is nothing to
  // stop.
  EXPECT_FALSE(next.stopCommEvents());
}
