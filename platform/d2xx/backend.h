// The back-end interface behind the FT_* calls. Each back-end lists its
// devices and opens them; an open device answers the per-handle calls.
// A device guards itself: the calls may come from two threads at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/d2xx/ftd2xx.h"

namespace d2xx::detail {

class Device {
 public:
  virtual ~Device() = default;

  // Called once, by FT_Close, before the device is dropped.
  virtual FT_STATUS Close() = 0;
  virtual FT_STATUS ResetDevice() = 0;
  virtual FT_STATUS CyclePort() = 0;
  virtual FT_STATUS SetLatencyTimer(UCHAR latency) = 0;
  virtual FT_STATUS SetBaudRate(ULONG baud) = 0;
  virtual FT_STATUS SetDataCharacteristics(UCHAR bits, UCHAR stop, UCHAR parity) = 0;
  virtual FT_STATUS SetFlowControl(USHORT flow, UCHAR xon, UCHAR xoff) = 0;
  virtual FT_STATUS SetTimeouts(ULONG readTimeout, ULONG writeTimeout) = 0;
  virtual FT_STATUS SetUSBParameters(ULONG inSize, ULONG outSize) = 0;
  virtual FT_STATUS Purge(ULONG mask) = 0;
  virtual FT_STATUS Read(void* buffer, DWORD toRead, DWORD* read) = 0;
  virtual FT_STATUS Write(const void* buffer, DWORD toWrite, DWORD* written) = 0;
  virtual FT_STATUS GetStatus(DWORD* rx, DWORD* tx, DWORD* events) = 0;
  virtual FT_STATUS GetModemStatus(ULONG* status) = 0;
  virtual FT_STATUS SetDtr(bool on) = 0;
  virtual FT_STATUS SetRts(bool on) = 0;
  virtual FT_STATUS GetDeviceInfo(FT_DEVICE* type, DWORD* id, char* serial, char* description) = 0;
  // `event` was made by CreateEvent; signal it through SignalEvent, which
  // ignores events closed in the meantime.
  virtual FT_STATUS SetEventNotification(DWORD mask, HANDLE event) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string Name() const = 0;
  // Fills `nodes` with the attached devices; ftHandle is left null.
  virtual FT_STATUS Enumerate(std::vector<FT_DEVICE_LIST_INFO_NODE>& nodes) = 0;
  virtual FT_STATUS Open(const std::string& key, DWORD flags, std::unique_ptr<Device>& device) = 0;
  // What the last call found, for BackendStatus().
  std::string note;
  // Set by Enumerate when `note` tells why it could not look for devices.
  bool fault = false;
};

std::unique_ptr<Backend> MakeVendorBackend();  // null when libftd2xx cannot be loaded
std::unique_ptr<Backend> MakeFtdiBackend();
// `spec` is "" for the demo meter or the path of a meter file.
std::unique_ptr<Backend> MakeSimBackend(const std::string& spec);

// Signals an event object made by CreateEvent when it still exists.
void SignalEvent(HANDLE event);

// Copies `text` into a fixed field, cut to size - 1 and zero-terminated.
void CopyField(char* field, std::size_t size, const std::string& text);

}  // namespace d2xx::detail
