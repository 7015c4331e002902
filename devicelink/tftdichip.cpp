/*
 * Wraps one device handle of the D2XX driver: the calls turn this program's codes into the
 * driver's values and return whether the driver accepted them, while misuse, such as an
 * out-of-range code or a second open, throws. An open call sets fhandle and fconnected together;
 * the settings, transfers and status calls use fhandle as it stands, so the open must come first.
 * setupCommEvents keeps the handlers that startCommEvents gives to the event thread, and that
 * thread is stopped before the handle is closed.
 */
#include "devicelink/tftdichip.h"

#include <cstring>

#include "platform/rtl/exceptions.h"

namespace devicelink {

using namespace d2xx;

namespace {

// The message names the public method called, as in "tftdichip.closeDevice: Not open"; shared
// helpers therefore take the operation's name from their caller.
[[noreturn]] void raise(const char* operation, const char* reason) {
  throw rtl::Exception(
      QStringLiteral("tftdichip.%1: %2").arg(QLatin1String(operation), QLatin1String(reason)));
}

bool ok(FT_STATUS status) { return status == FT_OK; }

}  // namespace

tftdichip::tftdichip() = default;

tftdichip::~tftdichip() {
  // Stopping waits for the event thread to end, so it must come before the close; without a thread
  // it does nothing.
  stopCommEvents();
  // A freed wrapper never leaves its device open: nothing else could close it.
  if (fconnected) {
    FT_Close(fhandle);
    fconnected = false;
  }
}

// Works in two steps: the driver builds its list and tells the count, then fills the nodes
// allocated here. If the first step fails, both outputs stay as they were; if the second fails,
// they are emptied.
bool tftdichip::createDeviceInfoList(std::uint32_t& devicecount, pftdiDeviceList& devicelist) {
  DWORD count = 0;
  if (!ok(FT_CreateDeviceInfoList(&count))) {
    return false;
  }
  devicecount = count;
  if (count == 0) {
    devicelist.reset();
    return true;
  }
  // One node per device, at the node's own size (it holds a pointer).
  devicelist = std::make_unique<ftdiDeviceNode[]>(count);
  DWORD listed = count;
  if (!ok(FT_GetDeviceInfoList(devicelist.get(), &listed))) {
    devicelist.reset();
    devicecount = 0;
    return false;
  }
  // The second call reports how many nodes it filled; the smaller number keeps callers inside the
  // array.
  devicecount = std::min(listed, count);
  return true;
}

void tftdichip::destroyDeviceInfoList(pftdiDeviceList& devicelist) { devicelist.reset(); }

rtl::String tftdichip::listingProblem() { return QString::fromStdString(ListingProblem()); }

bool tftdichip::isPresentByDescription(const rtl::AnsiString& deviceDescription) {
  // Presence is tested by really opening the device and closing it at once, so a device that
  // cannot be opened, for instance because it is already open, counts as absent.
  FT_HANDLE h = nullptr;
  if (!ok(FT_OpenEx(const_cast<char*>(deviceDescription.constData()), FT_OPEN_BY_DESCRIPTION,
                    &h))) {
    return false;
  }
  FT_Close(h);
  return true;
}

bool tftdichip::isPresentBySerial(const rtl::AnsiString& deviceSerial) {
  FT_HANDLE h = nullptr;
  if (!ok(FT_OpenEx(const_cast<char*>(deviceSerial.constData()), FT_OPEN_BY_SERIAL_NUMBER, &h))) {
    return false;
  }
  FT_Close(h);
  return true;
}

bool tftdichip::openDevice(const rtl::AnsiString& name, DWORD flags, const char* operation) {
  if (fconnected) {
    raise(operation, "Already open");
  }
  FT_HANDLE h = nullptr;
  if (!ok(FT_OpenEx(const_cast<char*>(name.constData()), flags, &h))) {
    return false;
  }
  // Stored only after the driver has succeeded, so a failed open leaves the wrapper closed and
  // ready for another try.
  fhandle = h;
  fconnected = true;
  return true;
}

bool tftdichip::openDeviceByDescription(const rtl::AnsiString& deviceDescription) {
  return openDevice(deviceDescription, FT_OPEN_BY_DESCRIPTION, "openDeviceByDescription");
}

bool tftdichip::openDeviceBySerial(const rtl::AnsiString& deviceSerial) {
  return openDevice(deviceSerial, FT_OPEN_BY_SERIAL_NUMBER, "openDeviceBySerial");
}

void tftdichip::closeDevice() {
  if (!fconnected) {
    raise("closeDevice", "Not open");
  }
  if (thread) {
    stopCommEvents();
  }
  FT_Close(fhandle);
  fconnected = false;
}

bool tftdichip::resetDevice() { return ok(FT_ResetDevice(fhandle)); }

bool tftdichip::cycleDevice() { return ok(FT_CyclePort(fhandle)); }

bool tftdichip::setLatencyTimer(std::uint8_t millisecs) {
  return ok(FT_SetLatencyTimer(fhandle, millisecs));
}

bool tftdichip::setUSBParameters(std::uint32_t inTransferSize, std::uint32_t outTransferSize) {
  return ok(FT_SetUSBParameters(fhandle, inTransferSize, outTransferSize));
}

bool tftdichip::setBaudRate(fBaudRate baudrate) {
  // Indexed by the fBaudRate code, so the order must match the enum: fBaud9600 is code 5, and
  // rates[5] is 9600.
  static constexpr ULONG rates[] = {300,   600,   1200,  2400,   4800,   9600,   14400,
                                    19200, 38400, 57600, 115200, 230400, 460800, 921600};
  int code = static_cast<int>(baudrate);
  if (code < 0 || code > 13) {
    raise("setBaudRate", "Invalid baud rate");
  }
  return ok(FT_SetBaudRate(fhandle, rates[code]));
}

// Takes the rate itself instead of a code, for rates outside the table; the driver decides whether
// it is possible.
bool tftdichip::setBaudRateEx(std::uint32_t baudrate) {
  return ok(FT_SetBaudRate(fhandle, baudrate));
}

bool tftdichip::setDataCharacteristics(fWordLength wordLength, fStopBits stopBits, fParity parity) {
  static constexpr UCHAR bits[] = {FT_BITS_8, FT_BITS_7};
  static constexpr UCHAR stops[] = {FT_STOP_BITS_1, FT_STOP_BITS_2};
  static constexpr UCHAR parities[] = {FT_PARITY_NONE, FT_PARITY_ODD, FT_PARITY_EVEN,
                                       FT_PARITY_MARK, FT_PARITY_SPACE};
  // All three codes are checked before the driver is called, so a bad one throws with the line
  // settings unchanged.
  int w = static_cast<int>(wordLength), s = static_cast<int>(stopBits),
      p = static_cast<int>(parity);
  if (w < 0 || w > 1) {
    raise("setDataCharacteristics", "Invalid wordLength");
  }
  if (s < 0 || s > 1) {
    raise("setDataCharacteristics", "Invalid stopBits");
  }
  if (p < 0 || p > 4) {
    raise("setDataCharacteristics", "Invalid parity");
  }
  return ok(FT_SetDataCharacteristics(fhandle, bits[w], stops[s], parities[p]));
}

bool tftdichip::setFlowControl(fFlowControl flowcontrol, std::uint8_t xonChar,
                               std::uint8_t xoffChar) {
  static constexpr USHORT flags[] = {FT_FLOW_NONE, FT_FLOW_RTS_CTS, FT_FLOW_DTR_DSR,
                                     FT_FLOW_XON_XOFF};
  int code = static_cast<int>(flowcontrol);
  if (code < 0 || code > 3) {
    raise("setFlowControl", "Invalid flowcontrol");
  }
  return ok(FT_SetFlowControl(fhandle, flags[code], xonChar, xoffChar));
}

bool tftdichip::setTimeouts(std::uint32_t readTimeout, std::uint32_t writeTimeout) {
  return ok(FT_SetTimeouts(fhandle, readTimeout, writeTimeout));
}

bool tftdichip::purgeQueue(fQueue queue) {
  // In fQueue order: send is the driver's TX, receive its RX, and fAll joins both bits.
  static constexpr ULONG masks[] = {FT_PURGE_TX, FT_PURGE_RX, FT_PURGE_RX | FT_PURGE_TX};
  int code = static_cast<int>(queue);
  if (code < 0 || code > 2) {
    raise("purgeQueue", "Invalid queue");
  }
  return ok(FT_Purge(fhandle, masks[code]));
}

bool tftdichip::read(void* buffer, std::int32_t bytesToRead, std::int32_t& bytesRead) {
  bytesRead = 0;
  // A negative count would reach the driver as a huge unsigned one.
  if (bytesToRead < 0) {
    return false;
  }
  DWORD got = 0;
  bool result = ok(FT_Read(fhandle, buffer, static_cast<DWORD>(bytesToRead), &got));
  // A read that runs into the timeout can succeed with fewer bytes than asked for, so callers have
  // to look at bytesRead as well as the result.
  bytesRead = static_cast<std::int32_t>(got);
  return result;
}

bool tftdichip::write(const void* buffer, std::int32_t bytesToWrite, std::int32_t& bytesWritten) {
  bytesWritten = 0;
  if (bytesToWrite < 0) {
    return false;
  }
  DWORD put = 0;
  bool result =
      ok(FT_Write(fhandle, const_cast<void*>(buffer), static_cast<DWORD>(bytesToWrite), &put));
  bytesWritten = static_cast<std::int32_t>(put);
  // Set by any write the driver accepts, even one of zero bytes; a failed write leaves the flag as
  // it was.
  if (result) {
    dataHasBeenSent = true;
  }
  return result;
}

bool tftdichip::getReceiveQueueStatus(std::int32_t& bytesWaiting) {
  DWORD rx = 0;
  if (!ok(FT_GetQueueStatus(fhandle, &rx))) {
    return false;
  }
  bytesWaiting = static_cast<std::int32_t>(rx);
  return true;
}

bool tftdichip::getSendQueueStatus(std::int32_t& bytesWaiting) {
  // The driver reports all three values together; only the send count is passed on, and
  // bytesWaiting is left alone on failure.
  DWORD rx = 0, tx = 0, events = 0;
  if (!ok(FT_GetStatus(fhandle, &rx, &tx, &events))) {
    return false;
  }
  bytesWaiting = static_cast<std::int32_t>(tx);
  return true;
}

bool tftdichip::modemBit(ULONG bit, const char* operation) {
  ULONG status = 0;
  if (!ok(FT_GetModemStatus(fhandle, &status))) {
    // The return value is already the state of the line, so a failed query can only be told by
    // throwing.
    raise(operation, "Error");
  }
  return (status & bit) != 0;
}

bool tftdichip::getCTS() { return modemBit(FT_MODEM_STATUS_CTS, "getCTS"); }
bool tftdichip::getDSR() { return modemBit(FT_MODEM_STATUS_DSR, "getDSR"); }
bool tftdichip::getRI() { return modemBit(FT_MODEM_STATUS_RI, "getRI"); }
bool tftdichip::getDCD() { return modemBit(FT_MODEM_STATUS_DCD, "getDCD"); }

bool tftdichip::setDTR() { return ok(FT_SetDtr(fhandle)); }
bool tftdichip::clearDTR() { return ok(FT_ClrDtr(fhandle)); }
bool tftdichip::setRTS() { return ok(FT_SetRts(fhandle)); }
bool tftdichip::clearRTS() { return ok(FT_ClrRts(fhandle)); }

bool tftdichip::getDeviceInfo(fDevice& device, std::uint16_t& pid, std::uint16_t& vid,
                              rtl::AnsiString& serialnumber, rtl::AnsiString& description) {
  FT_DEVICE type = FT_DEVICE_UNKNOWN;
  DWORD id = 0;
  char serial[17] = {};
  char desc[65] = {};
  bool result = ok(FT_GetDeviceInfo(fhandle, &type, &id, serial, desc, nullptr));
  if (!result) {
    type = FT_DEVICE_UNKNOWN;
    id = 0;
    serial[0] = desc[0] = 0;
  }
  // Ends both texts even if the driver filled the buffers completely: at most 16 and 64 characters
  // remain.
  serial[16] = desc[64] = 0;
  serialnumber = rtl::AnsiString(serial);
  description = rtl::AnsiString(desc);
  // The vendor is in the high half and the product in the low half: 0x12345678 gives vid 0x1234
  // and pid 0x5678.
  vid = static_cast<std::uint16_t>(id >> 16);
  pid = static_cast<std::uint16_t>(id & 0xFFFF);
  // For these types the driver's number equals the fDevice code. Type 3 and any type this enum
  // does not list become fDeviceUnknown.
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
      device = static_cast<fDevice>(type);
      break;
    default:
      device = fDeviceUnknown;
  }
  return result;
}

bool tftdichip::createEventObject(fEvent event, d2xx::HANDLE& eventHandle) {
  eventHandle = CreateEvent(false, false);
  // Any event other than the first two, fEventAny included, asks for both kinds.
  DWORD mask = event == fEventRXChar        ? FT_EVENT_RXCHAR
               : event == fEventModemStatus ? FT_EVENT_MODEM_STATUS
                                            : FT_EVENT_RXCHAR | FT_EVENT_MODEM_STATUS;
  if (!ok(FT_SetEventNotification(fhandle, mask, eventHandle))) {
    // After a failure the caller has no handle to close; after success it owns the handle and
    // gives it back through closeEventObject.
    CloseHandle(eventHandle);
    eventHandle = nullptr;
    return false;
  }
  return true;
}

fEvent tftdichip::waitForEventObject(d2xx::HANDLE& eventhandle, std::uint32_t timeout) {
  // The answer comes from the driver's status after the wait, not from how the wait ended. A modem
  // change goes before received bytes: with both present the result is fEventModemStatus, and the
  // bytes stay queued for a later call. fEventTimedOut means neither was found.
  WaitForSingleObject(eventhandle, timeout);
  DWORD rx = 0, tx = 0, events = 0;
  if (!ok(FT_GetStatus(fhandle, &rx, &tx, &events))) {
    return fEventError;
  }
  if (events & FT_EVENT_MODEM_STATUS) {
    return fEventModemStatus;
  }
  if (rx > 0) {
    return fEventRXChar;
  }
  return fEventTimedOut;
}

void tftdichip::closeEventObject(d2xx::HANDLE& eventhandle) {
  CloseHandle(eventhandle);
  eventhandle = nullptr;
}

bool tftdichip::setupCommEvents(tftdievent_onReceiveData onReceiveData,
                                tftdievent_onSendQueueEmpty onSendQueueEmpty,
                                tftdievent_onError onError) {
  // startCommEvents copies the handlers into the thread it makes, so handlers set while a thread
  // runs take effect only at the next start.
  e_onReceiveData = std::move(onReceiveData);
  e_onSendQueueEmpty = std::move(onSendQueueEmpty);
  e_onError = std::move(onError);
  return true;
}

}  // namespace devicelink
