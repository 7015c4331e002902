// The FT_* calls against the simulated meter, and the libftdi1 back-end as
// far as it goes without hardware.
#include "platform/d2xx/ftd2xx.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/d2xx/simmeter.h"

using namespace d2xx;
namespace fs = std::filesystem;

namespace {

class MeterFile {
 public:
  explicit MeterFile(const std::string& text) {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("korvi-d2xx-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".txt");
    std::ofstream(path_) << text;
  }
  ~MeterFile() { fs::remove(path_); }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

// Each test names its back-end; the pace comes from the meter file.
class D2xxSim : public ::testing::Test {
 protected:
  void use(const std::string& meter) { setenv("KORVI_METER", meter.c_str(), 1); }
  void SetUp() override { unsetenv("KORVI_METER_PACE"); }
  void TearDown() override {
    if (h) {
      FT_Close(h);
    }
    unsetenv("KORVI_METER");
  }

  FT_HANDLE open(const char* serial) {
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(FT_OpenEx(const_cast<char*>(serial), FT_OPEN_BY_SERIAL_NUMBER, &handle), FT_OK);
    return handle;
  }

  // The meter's line: 115200 baud, 8 data bits, one stop bit, no parity.
  void configure(FT_HANDLE handle) {
    ASSERT_EQ(FT_SetBaudRate(handle, 115200), FT_OK);
    ASSERT_EQ(FT_SetDataCharacteristics(handle, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE), FT_OK);
  }

  std::string command(FT_HANDLE handle, const std::string& bytes, DWORD want = 4096) {
    DWORD written = 0;
    EXPECT_EQ(FT_Write(handle, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                       &written),
              FT_OK);
    EXPECT_EQ(written, bytes.size());
    std::string answer(want, '\0');
    DWORD got = 0;
    EXPECT_EQ(FT_Read(handle, answer.data(), want, &got), FT_OK);
    answer.resize(got);
    return answer;
  }

  FT_HANDLE h = nullptr;
};

const char* kTwoDevices =
    "serial;PP000001\ndescription;Meter One\npace;instant\ndemo\n"
    "device\nserial;FT000002\ndescription;Cable\n";

}  // namespace

TEST_F(D2xxSim, ListsTheSimulatedDevices) {
  MeterFile file(kTwoDevices);
  use("sim:" + file.path());
  DWORD count = 0;
  ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
  ASSERT_EQ(count, 2u);
  FT_DEVICE_LIST_INFO_NODE nodes[2];
  ASSERT_EQ(FT_GetDeviceInfoList(nodes, &count), FT_OK);
  EXPECT_STREQ(nodes[0].SerialNumber, "PP000001");
  EXPECT_STREQ(nodes[0].Description, "Meter One");
  EXPECT_STREQ(nodes[1].SerialNumber, "FT000002");
  EXPECT_EQ(nodes[0].Type, FT_DEVICE_232R);
  EXPECT_EQ(nodes[0].ID, 0x04036001u);
  EXPECT_EQ(nodes[0].Flags, 0u);

  h = open("PP000001");
  ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
  ASSERT_EQ(FT_GetDeviceInfoList(nodes, &count), FT_OK);
  EXPECT_EQ(nodes[0].Flags, FT_FLAGS_OPENED);
  EXPECT_NE(BackendStatus().find("2 simulated"), std::string::npos) << BackendStatus();
}

TEST_F(D2xxSim, OpensOnceByExactSerialOrDescription) {
  MeterFile file(kTwoDevices);
  use("sim:" + file.path());
  FT_HANDLE other = nullptr;
  EXPECT_EQ(FT_OpenEx(const_cast<char*>("PP00000"), FT_OPEN_BY_SERIAL_NUMBER, &other),
            FT_DEVICE_NOT_FOUND);
  EXPECT_EQ(FT_OpenEx(const_cast<char*>("Meter One"), FT_OPEN_BY_SERIAL_NUMBER, &other),
            FT_DEVICE_NOT_FOUND);
  EXPECT_EQ(other, nullptr);
  ASSERT_EQ(FT_OpenEx(const_cast<char*>("Meter One"), FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
  // A device is open once at a time, whichever way it is named.
  EXPECT_EQ(FT_OpenEx(const_cast<char*>("PP000001"), FT_OPEN_BY_SERIAL_NUMBER, &other),
            FT_DEVICE_NOT_OPENED);
  FT_DEVICE type = 0;
  DWORD id = 0;
  char serial[16], description[64];
  ASSERT_EQ(FT_GetDeviceInfo(h, &type, &id, serial, description, nullptr), FT_OK);
  EXPECT_STREQ(serial, "PP000001");
  EXPECT_STREQ(description, "Meter One");

  FT_HANDLE stale = h;
  ASSERT_EQ(FT_Close(h), FT_OK);
  h = nullptr;
  // A closed handle answers every call with an error, never touches memory.
  DWORD n = 0;
  char buffer[4];
  EXPECT_EQ(FT_Close(stale), FT_INVALID_HANDLE);
  EXPECT_EQ(FT_Read(stale, buffer, 4, &n), FT_INVALID_HANDLE);
  EXPECT_EQ(FT_Write(stale, buffer, 4, &n), FT_INVALID_HANDLE);
  EXPECT_EQ(FT_SetBaudRate(stale, 115200), FT_INVALID_HANDLE);
  EXPECT_EQ(FT_GetQueueStatus(stale, &n), FT_INVALID_HANDLE);
  EXPECT_EQ(FT_SetBaudRate(nullptr, 115200), FT_INVALID_HANDLE);
  h = open("PP000001");
  EXPECT_NE(h, stale);
}

TEST_F(D2xxSim, AnswersEachCommandWithTheMeterBytes) {
  MeterFile file(kTwoDevices);
  use("sim:" + file.path());
  sim::Meter meter = sim::ParseMeterFile(kTwoDevices).front();
  h = open("PP000001");
  configure(h);
  ASSERT_EQ(FT_SetTimeouts(h, 5, 5), FT_OK);
  EXPECT_EQ(command(h, "I\r"), meter.Answer("I"));
  EXPECT_EQ(command(h, "H\r"), meter.Answer("H"));
  EXPECT_EQ(command(h, "L\r"), meter.Answer("L"));
  for (int probe : {1, 2, 3, 13}) {
    EXPECT_EQ(command(h, std::string("M") + static_cast<char>(probe) + "\r"),
              meter.Answer(std::string("M") + static_cast<char>(probe)));
  }
  // A command written in pieces is answered once it is whole.
  EXPECT_EQ(command(h, "H"), "");
  EXPECT_EQ(command(h, "\r"), meter.Answer("H"));
}

TEST_F(D2xxSim, BadInputBehavesLikeTheLine) {
  MeterFile file(kTwoDevices);
  use("sim:" + file.path());
  sim::Meter meter = sim::ParseMeterFile(kTwoDevices).front();
  h = open("PP000001");
  ASSERT_EQ(FT_SetTimeouts(h, 5, 5), FT_OK);
  // Not yet at the meter's baud rate: it hears noise and keeps quiet.
  EXPECT_EQ(command(h, "I\r"), "");
  configure(h);
  DWORD n = 99;
  EXPECT_EQ(FT_Write(h, nullptr, 0, &n), FT_OK);  // zero-length write
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(FT_Write(h, nullptr, 3, &n), FT_INVALID_PARAMETER);
  EXPECT_EQ(command(h, "X\r"), "");                  // unknown command
  EXPECT_EQ(command(h, "\r\r"), "");                 // empty lines
  EXPECT_EQ(command(h, "MZZ\r"), "");                // probe log command without its end
  EXPECT_EQ(command(h, std::string(300, 'Q')), "");  // a long line without end is dropped
  EXPECT_EQ(command(h, "I\r"), meter.Answer("I"));
  // Reading more than the device has gives what there is after the time-out.
  EXPECT_EQ(command(h, "I\r", 1000), meter.Answer("I"));
  // A read with nothing to read and no time-out returns at once.
  ASSERT_EQ(FT_SetTimeouts(h, 0, 0), FT_OK);
  char b[8];
  EXPECT_EQ(FT_Read(h, b, 8, &n), FT_OK);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(FT_Read(h, nullptr, 8, &n), FT_INVALID_PARAMETER);
  // Bad line settings are refused.
  EXPECT_EQ(FT_SetBaudRate(h, 0), FT_INVALID_BAUD_RATE);
  EXPECT_EQ(FT_SetDataCharacteristics(h, 9, 0, 0), FT_INVALID_PARAMETER);
  EXPECT_EQ(FT_SetFlowControl(h, 0x0300, 0, 0), FT_INVALID_PARAMETER);
  EXPECT_EQ(FT_Purge(h, 4), FT_INVALID_PARAMETER);
}

TEST_F(D2xxSim, AnswersArriveAtTheLinePace) {
  // 400 records: 5201 bytes, some 450 ms on the line, so the checks below
  // keep wide margins on a busy machine.
  std::string text = "serial;PP000001\n";
  for (int i = 0; i < 400; ++i) {
    text += "H;2024-08-02 07:41:10;14.2;18.5;0;1\n";
  }
  MeterFile file(text);
  use("sim:" + file.path());
  const std::string history = sim::ParseMeterFile(text).front().Answer("H");
  const auto lineTime = std::chrono::microseconds(history.size() * 10 * 1000000 / 115200);
  h = open("PP000001");
  configure(h);
  DWORD written = 0, waiting = 0;
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(FT_Write(h, const_cast<char*>("H\r"), 2, &written), FT_OK);
  // 10 bits a byte at 115200 baud: the whole answer needs its time on the
  // line, however busy the machine (the read ends once it has all of it).
  std::string got(history.size(), '\0');
  DWORD n = 0;
  ASSERT_EQ(FT_SetTimeouts(h, 60000, 0), FT_OK);
  ASSERT_EQ(FT_Read(h, got.data(), static_cast<DWORD>(got.size()), &n), FT_OK);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(got.substr(0, n), history);
  EXPECT_GE(took, lineTime - std::chrono::milliseconds(1));

  // Purging drops what has arrived; what is still on the line comes after.
  ASSERT_EQ(FT_Write(h, const_cast<char*>("H\r"), 2, &written), FT_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(FT_Purge(h, FT_PURGE_RX), FT_OK);
  ASSERT_EQ(FT_GetQueueStatus(h, &waiting), FT_OK);
  EXPECT_LT(waiting, history.size() / 2);
  // Asking for more than will come: the read ends at its time-out.
  ASSERT_EQ(FT_SetTimeouts(h, 1000, 0), FT_OK);
  ASSERT_EQ(FT_Read(h, got.data(), static_cast<DWORD>(got.size()), &n), FT_OK);
  EXPECT_GT(n, 0u);
  EXPECT_LT(n, history.size());
  EXPECT_EQ(got.substr(0, n), history.substr(history.size() - n));
  EXPECT_EQ(got[n - 1], '*');
}

// A meter that never falls silent: its answer keeps coming at the line's
// pace, purged or not, until the next command.
TEST_F(D2xxSim, EndlessAnswerKeepsComingUntilTheNextCommand) {
  MeterFile file("serial;PP000001\npace;instant\nendless;H\n");
  use("sim:" + file.path());
  h = open("PP000001");
  configure(h);
  DWORD written = 0, first = 0, second = 0;
  ASSERT_EQ(FT_Write(h, const_cast<char*>("H\r"), 2, &written), FT_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ASSERT_EQ(FT_GetQueueStatus(h, &first), FT_OK);
  EXPECT_GT(first, 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ASSERT_EQ(FT_Purge(h, FT_PURGE_RX), FT_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ASSERT_EQ(FT_GetQueueStatus(h, &second), FT_OK);
  EXPECT_GT(second, 0u);
  std::string answer(64, '\0');
  ASSERT_EQ(FT_Read(h, answer.data(), 1, &written), FT_OK);
  EXPECT_EQ(answer[0], '*');  // the empty history, again and again
  // What came before the command stays ahead of its answer.
  const std::string got = command(h, "I\r");
  ASSERT_GE(got.size(), 17u);
  EXPECT_EQ(got.substr(got.size() - 17, 5), "RUVOV");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(FT_GetQueueStatus(h, &second), FT_OK);
  EXPECT_EQ(second, 0u);
}

TEST_F(D2xxSim, SignalsTheEventWhenAnAnswerComes) {
  use("sim");
  setenv("KORVI_METER_PACE", "instant", 1);
  h = open(sim::DemoMeter().serial.c_str());
  configure(h);
  HANDLE event = CreateEvent(false, false);
  ASSERT_NE(event, nullptr);
  ASSERT_EQ(FT_SetEventNotification(h, FT_EVENT_RXCHAR, event), FT_OK);
  EXPECT_EQ(WaitForSingleObject(event, 1), WAIT_TIMEOUT);
  DWORD written = 0;
  ASSERT_EQ(FT_Write(h, const_cast<char*>("I\r"), 2, &written), FT_OK);
  EXPECT_EQ(WaitForSingleObject(event, 1000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(event, 1), WAIT_TIMEOUT);  // auto-reset
  DWORD rx = 0, tx = 9, events = 9;
  ASSERT_EQ(FT_GetStatus(h, &rx, &tx, &events), FT_OK);
  EXPECT_EQ(rx, 17u);
  EXPECT_EQ(tx, 0u);
  EXPECT_TRUE(CloseHandle(event));
  EXPECT_FALSE(CloseHandle(event));
  EXPECT_EQ(WaitForSingleObject(event, 1), WAIT_FAILED);
  // The device may still signal the closed event: nothing happens.
  ASSERT_EQ(FT_Write(h, const_cast<char*>("I\r"), 2, &written), FT_OK);
}

// A choice or file that gives no meter lists none and says why, both in
// the status and as the listing's problem; a listing that looked has none.
TEST_F(D2xxSim, BadChoiceOrFileListsNoMeter) {
  use("bogus");
  DWORD count = 7;
  EXPECT_NE(FT_CreateDeviceInfoList(&count), FT_OK);
  EXPECT_NE(BackendStatus().find("KORVI_METER"), std::string::npos) << BackendStatus();
  EXPECT_EQ(ListingProblem(), BackendStatus());

  MeterFile bad("H;2021-13-40 11:16:20;1;1;0;0\n");
  const struct {
    std::string meter, reason;
  } cases[] = {
      {"sim:" + bad.path(), "line 1"},
      {"sim:/nonexistent/meter.txt", "cannot be read"},
      {"sim:" + fs::temp_directory_path().string(), "folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meter);
    use(c.meter);
    count = 7;
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_NE(BackendStatus().find(c.reason), std::string::npos) << BackendStatus();
    // The file is named once, by the back-end's name.
    const std::string path = c.meter.substr(4);
    const std::size_t first = BackendStatus().find(path);
    EXPECT_EQ(BackendStatus().find(path, first + 1), std::string::npos) << BackendStatus();
    EXPECT_EQ(ListingProblem(), BackendStatus());
  }

  MeterFile none("device\nserial;FT000002\n");
  use("sim:" + none.path());
  ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(ListingProblem(), "");
}

// No FTDI device is attached where the tests run: the real back-ends list
// nothing and say so, and opening finds nothing.
TEST_F(D2xxSim, RealBackEndsListNothingCleanly) {
  for (const char* choice : {"libftdi1", ""}) {
    SCOPED_TRACE(choice);
    if (*choice) {
      use(choice);
    } else {
      unsetenv("KORVI_METER");
    }
    DWORD count = 99;
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_OK) << BackendStatus();
    if (count != 0) {
      GTEST_SKIP() << "an FTDI device is attached: " << BackendStatus();
    }
    std::string status = BackendStatus();
    EXPECT_TRUE(status.rfind("libftdi1: ", 0) == 0 || status.rfind("ftd2xx: ", 0) == 0) << status;
    EXPECT_NE(status.find("no"), std::string::npos) << status;
    FT_DEVICE_LIST_INFO_NODE node;
    EXPECT_EQ(FT_GetDeviceInfoList(&node, &count), FT_OK);
    EXPECT_EQ(count, 0u);
    FT_HANDLE none = nullptr;
    EXPECT_EQ(FT_OpenEx(const_cast<char*>("PP000001"), FT_OPEN_BY_SERIAL_NUMBER, &none),
              FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(none, nullptr);
  }
}

// The event thread polls the status and waits on the event while the
// user-interface thread exchanges commands on the same handle.
TEST_F(D2xxSim, TwoThreadsShareAHandle) {
  use("sim");
  setenv("KORVI_METER_PACE", "real", 1);
  sim::Meter meter = sim::DemoMeter();
  h = open(meter.serial.c_str());
  configure(h);
  ASSERT_EQ(FT_SetTimeouts(h, 200, 0), FT_OK);
  HANDLE event = CreateEvent(false, false);
  ASSERT_EQ(FT_SetEventNotification(h, FT_EVENT_RXCHAR, event), FT_OK);
  std::atomic<bool> stop{false};
  std::atomic<int> polls{0}, failures{0};
  std::thread poller([&] {
    while (!stop) {
      WaitForSingleObject(event, 1);
      DWORD rx = 0, tx = 0, events = 0;
      if (FT_GetStatus(h, &rx, &tx, &events) != FT_OK) {
        ++failures;
      }
      ++polls;
    }
  });
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(command(h, "L\r", static_cast<DWORD>(meter.Answer("L").size())), meter.Answer("L"));
    EXPECT_EQ(command(h, "I\r", 17), meter.Answer("I"));
  }
  stop = true;
  poller.join();
  CloseHandle(event);
  EXPECT_GT(polls.load(), 0);
  EXPECT_EQ(failures.load(), 0);
}

// The vendor's library, when present, is loaded by name at run time and
// every call goes through it. A stand-in of that name is loaded first, so
// the back-end's own load finds it. Kept last: from here on the stand-in
// is what an unset KORVI_METER finds too.
TEST_F(D2xxSim, VendorLibraryIsLoadedAndPassedThrough) {
  void* standin = dlopen(KORVI_FTD2XX_STANDIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(standin, nullptr) << dlerror();
  use("ftd2xx");
  DWORD count = 0;
  ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_OK) << BackendStatus();
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(BackendStatus(), "ftd2xx: 1 FTDI device(s)");
  FT_DEVICE_LIST_INFO_NODE node;
  ASSERT_EQ(FT_GetDeviceInfoList(&node, &count), FT_OK);
  EXPECT_STREQ(node.SerialNumber, "FV000001");
  EXPECT_EQ(node.Type, FT_DEVICE_232H);
  EXPECT_EQ(FT_OpenEx(const_cast<char*>("PP000001"), FT_OPEN_BY_SERIAL_NUMBER, &h),
            FT_DEVICE_NOT_FOUND);
  ASSERT_EQ(FT_OpenEx(const_cast<char*>("Stand-in"), FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
  FT_HANDLE second = nullptr;
  EXPECT_EQ(FT_OpenEx(const_cast<char*>("FV000001"), FT_OPEN_BY_SERIAL_NUMBER, &second),
            FT_DEVICE_NOT_OPENED);

  EXPECT_EQ(command(h, "echo"), "echo");
  ULONG modem = 0;
  ASSERT_EQ(FT_SetBaudRate(h, 0x00010000u), FT_OK);
  ASSERT_EQ(FT_GetModemStatus(h, &modem), FT_OK);
  EXPECT_EQ(modem, 0x00010090u);
  FT_DEVICE type = 0;
  DWORD id = 0;
  char serial[16], description[64];
  ASSERT_EQ(FT_GetDeviceInfo(h, &type, &id, serial, description, nullptr), FT_OK);
  EXPECT_EQ(type, FT_DEVICE_232H);
  EXPECT_EQ(id, 0x04036014u);
  EXPECT_STREQ(description, "Stand-in");
  ASSERT_EQ(FT_SetBaudRate(h, 300), FT_OK);
  DWORD rx = 0, tx = 0, events = 0;
  ASSERT_EQ(FT_GetStatus(h, &rx, &tx, &events), FT_OK);
  EXPECT_EQ(events, FT_EVENT_MODEM_STATUS);
  for (FT_STATUS s : {FT_ResetDevice(h), FT_CyclePort(h), FT_SetLatencyTimer(h, 2),
                      FT_SetDataCharacteristics(h, 8, 0, 0), FT_SetFlowControl(h, 0, 0, 0),
                      FT_SetTimeouts(h, 5, 5), FT_SetUSBParameters(h, 16, 16), FT_Purge(h, 3),
                      FT_SetDtr(h), FT_ClrDtr(h), FT_SetRts(h), FT_ClrRts(h)}) {
    EXPECT_EQ(s, FT_OK);
  }
  ASSERT_EQ(FT_Close(h), FT_OK);
  h = nullptr;
  EXPECT_EQ(FT_OpenEx(const_cast<char*>("FV000001"), FT_OPEN_BY_SERIAL_NUMBER, &h), FT_OK);
  // The back-end keeps the library loaded; this only drops the test's own reference.
  dlclose(standin);
}
