// tftdichip: one FTDI USB serial device driven through the D2XX calls.
// It lists the attached devices, opens one by serial number or description,
// sets the line, time-outs and latency, purges the queues, reports queue and
// modem-line status, reads and writes bytes, and can run an event thread
// (tftdithread) that reports received data.
//
// Operations that wrap one driver call return true exactly when the call
// returned FT_OK. Operations that check their own arguments or state raise
// rtl::Exception("tftdichip.<operation>: <reason>").
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "devicelink/ftditypes.h"
#include "platform/d2xx/ftd2xx.h"
#include "platform/rtl/ustring.h"

namespace devicelink {

class tftdithread;

class tftdichip {
 public:
  tftdichip();
  // Stops the event thread and closes the device when it is still open.
  ~tftdichip();
  tftdichip(const tftdichip&) = delete;
  tftdichip& operator=(const tftdichip&) = delete;

  // Lists the attached devices: `devicecount` nodes in `devicelist`, null
  // when there are none. On failure false, and the outputs are left as they
  // were (enumeration failed) or emptied (copying the list failed).
  bool createDeviceInfoList(std::uint32_t& devicecount, pftdiDeviceList& devicelist);
  void destroyDeviceInfoList(pftdiDeviceList& devicelist);
  // Why the last listing could not look for devices (a meter file that
  // cannot be read, with its line; USB that cannot be listed...); empty when
  // it looked, also when it found none.
  static rtl::String listingProblem();

  // Open the device so named and close it again; the object's own device is untouched.
  bool isPresentByDescription(const rtl::AnsiString& deviceDescription);
  bool isPresentBySerial(const rtl::AnsiString& deviceSerial);
  // Raise when a device is already open through this object.
  bool openDeviceByDescription(const rtl::AnsiString& deviceDescription);
  bool openDeviceBySerial(const rtl::AnsiString& deviceSerial);
  // Raises when no device is open.
  void closeDevice();

  bool resetDevice();
  bool cycleDevice();
  bool setLatencyTimer(std::uint8_t millisecs);
  // USB transfer sizes in bytes, for reading (in) and writing (out).
  bool setUSBParameters(std::uint32_t inTransferSize, std::uint32_t outTransferSize);
  bool setBaudRate(fBaudRate baudrate);
  bool setBaudRateEx(std::uint32_t baudrate);
  bool setDataCharacteristics(fWordLength wordLength, fStopBits stopBits, fParity parity);
  bool setFlowControl(fFlowControl flowcontrol, std::uint8_t xonChar, std::uint8_t xoffChar);
  bool setTimeouts(std::uint32_t readTimeout, std::uint32_t writeTimeout);  // milliseconds
  bool purgeQueue(fQueue queue);

  // Up to bytesToRead bytes into buffer, waiting at most the read time-out
  // for missing ones; bytesRead receives the count.
  bool read(void* buffer, std::int32_t bytesToRead, std::int32_t& bytesRead);
  bool write(const void* buffer, std::int32_t bytesToWrite, std::int32_t& bytesWritten);
  bool getReceiveQueueStatus(std::int32_t& bytesWaiting);
  bool getSendQueueStatus(std::int32_t& bytesWaiting);

  // Modem lines; a failing status call raises.
  bool getCTS();
  bool getDSR();
  bool getRI();
  bool getDCD();
  bool setDTR();
  bool clearDTR();
  bool setRTS();
  bool clearRTS();

  bool getDeviceInfo(fDevice& device, std::uint16_t& pid, std::uint16_t& vid,
                     rtl::AnsiString& serialnumber, rtl::AnsiString& description);

  // Driver event objects, for the event thread.
  bool createEventObject(fEvent event, d2xx::HANDLE& eventHandle);
  fEvent waitForEventObject(d2xx::HANDLE& eventhandle, std::uint32_t timeout);
  void closeEventObject(d2xx::HANDLE& eventhandle);

  // Stores the handlers; they take effect at the next startCommEvents.
  bool setupCommEvents(tftdievent_onReceiveData onReceiveData,
                       tftdievent_onSendQueueEmpty onSendQueueEmpty, tftdievent_onError onError);
  // Start and stop the event thread (see tftdithread).
  bool startCommEvents();
  bool stopCommEvents();

  d2xx::FT_HANDLE fhandle = nullptr;  // valid while fconnected
  bool fconnected = false;
  tftdievent_onReceiveData e_onReceiveData;
  tftdievent_onSendQueueEmpty e_onSendQueueEmpty;
  tftdievent_onError e_onError;
  tftdithread* thread = nullptr;  // owned; the event thread while events run
  // Set by every successful write; cleared by the event thread when it
  // reports the emptied transmit queue. Shared by the two threads.
  std::atomic<bool> dataHasBeenSent{false};

 private:
  bool openDevice(const rtl::AnsiString& name, d2xx::DWORD flags, const char* operation);
  bool modemBit(d2xx::ULONG bit, const char* operation);
};

}  // namespace devicelink
