// A stand-in for the vendor's libftd2xx.so, so the tests can load a library
// of that name at run time and check that every call is passed through.
// One device "FV000001"; it echoes what is written and records the settings.
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using Status = ULONG;

// The caller passes its own array of the vendor's node type, so field order, widths and padding
// must match that type, or the caller reads the wrong bytes as the serial number.
struct Node {
  ULONG Flags, Type, ID;
  DWORD LocId;
  char SerialNumber[16];
  char Description[64];
  void* ftHandle;
};

int device;  // its address is the handle
bool isOpen = false;
std::string echo;
ULONG baud = 0;
ULONG purged = 0;

// Yields the vendor's codes, 0 for success and 1 for an invalid handle, so callers test it as a
// truth value. The right address is not enough: the handle goes stale on close.
Status check(void* h) { return h == &device && isOpen ? 0 : 1; }

}  // namespace

extern "C" {

Status FT_CreateDeviceInfoList(DWORD* n) {
  *n = 1;
  return 0;
}
Status FT_GetDeviceInfoList(Node* nodes, DWORD* n) {
  std::memset(nodes, 0, sizeof *nodes);
  nodes->Type = 8;
  nodes->ID = 0x04036014;
  std::strcpy(nodes->SerialNumber, "FV000001");
  std::strcpy(nodes->Description, "Stand-in");
  nodes->ftHandle = isOpen ? &device : nullptr;
  *n = 1;
  return 0;
}
Status FT_OpenEx(void* arg, DWORD flags, void** h) {
  const char* name = static_cast<const char*>(arg);
  // The flag picks the one name compared, so the serial number passed with flag 2 is not found.
  // The name is judged before the open state: a wrong name gives 2 even while the device is open,
  // a right one then gives 3.
  bool match = (flags == 1 && !std::strcmp(name, "FV000001")) ||
               (flags == 2 && !std::strcmp(name, "Stand-in"));
  if (!match) {
    return 2;
  }
  if (isOpen) {
    return 3;
  }
  isOpen = true;
  *h = &device;
  return 0;
}
Status FT_Close(void* h) {
  Status s = check(h);
  if (!s) {
    isOpen = false;
  }
  return s;
}
Status FT_ResetDevice(void* h) { return check(h); }
Status FT_CyclePort(void* h) { return check(h); }
Status FT_SetLatencyTimer(void* h, unsigned char) { return check(h); }
Status FT_SetBaudRate(void* h, ULONG b) {
  baud = b;
  return check(h);
}
Status FT_SetDataCharacteristics(void* h, unsigned char, unsigned char, unsigned char) {
  return check(h);
}
Status FT_SetFlowControl(void* h, unsigned short, unsigned char, unsigned char) { return check(h); }
Status FT_SetTimeouts(void* h, ULONG, ULONG) { return check(h); }
Status FT_SetUSBParameters(void* h, ULONG, ULONG) { return check(h); }
Status FT_Purge(void* h, ULONG mask) {
  purged = mask;
  // Bit 0 is the receive side: mask 3 empties the echo, mask 2 leaves it.
  if (mask & 1) {
    echo.clear();
  }
  return check(h);
}
// Hands over what is there without waiting, whatever time-outs were set: asking for 4096 bytes
// after writing "echo" gets 4.
Status FT_Read(void* h, void* buffer, DWORD n, DWORD* got) {
  if (check(h)) {
    return check(h);
  }
  *got = static_cast<DWORD>(std::min<std::size_t>(n, echo.size()));
  std::memcpy(buffer, echo.data(), *got);
  // Dropped only after the copy; a shorter read leaves the rest for the next.
  echo.erase(0, *got);
  return 0;
}
Status FT_Write(void* h, void* buffer, DWORD n, DWORD* put) {
  if (check(h)) {
    return check(h);
  }
  echo.append(static_cast<const char*>(buffer), n);
  *put = n;
  return 0;
}
Status FT_GetStatus(void* h, DWORD* rx, DWORD* tx, DWORD* events) {
  *rx = static_cast<DWORD>(echo.size());
  *tx = 0;
  *events = baud == 300 ? 2 : 0;  // lets the test see a modem-status event
  return check(h);
}
// The upper half of the last baud rate comes back in the status: 0x00010000 gives 0x00010090. That
// shows 32-bit values passing through uncut in both directions.
Status FT_GetModemStatus(void* h, ULONG* status) {
  *status = 0x90 | (baud & 0xFFFF0000u);
  return check(h);
}
Status FT_SetDtr(void* h) { return check(h); }
Status FT_ClrDtr(void* h) { return check(h); }
Status FT_SetRts(void* h) { return check(h); }
Status FT_ClrRts(void* h) { return check(h); }
Status FT_GetDeviceInfo(void* h, ULONG* type, DWORD* id, char* serial, char* description, void*) {
  if (check(h)) {
    return check(h);
  }
  *type = 8;
  *id = 0x04036014;
  std::strcpy(serial, "FV000001");
  std::strcpy(description, "Stand-in");
  return 0;
}
Status FT_SetEventNotification(void* h, DWORD, void*) { return check(h); }
}
