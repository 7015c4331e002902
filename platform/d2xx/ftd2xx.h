// The FTDI D2XX interface the device link is written against: handles,
// status codes, the device list node and the FT_* calls, plus the small
// event object the driver signals.
//
// Behind these calls stands one of three back-ends, chosen by the
// environment variable KORVI_METER each time the devices are listed or one
// is opened:
//   unset            the vendor's libftd2xx when it can be loaded, else libftdi1
//   "ftd2xx"         the vendor's libftd2xx (loaded at run time)
//   "libftdi1"       real FTDI devices through libftdi1 and libusb
//   "sim"            the built-in demo meter
//   "sim:PATH"       simulated meters described by the file PATH (see simmeter.h)
// A handle keeps the back-end it was opened with until it is closed.
#pragma once

#include <cstdint>
#include <string>

namespace d2xx {

using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using WORD = std::uint16_t;
using USHORT = std::uint16_t;
using UCHAR = std::uint8_t;
using LPDWORD = DWORD*;
using PVOID = void*;
using LPVOID = void*;
using PCHAR = char*;
using FT_HANDLE = void*;
using FT_STATUS = ULONG;
using FT_DEVICE = ULONG;
using HANDLE = void*;

// Status codes.
inline constexpr FT_STATUS FT_OK = 0;
inline constexpr FT_STATUS FT_INVALID_HANDLE = 1;
inline constexpr FT_STATUS FT_DEVICE_NOT_FOUND = 2;
inline constexpr FT_STATUS FT_DEVICE_NOT_OPENED = 3;
inline constexpr FT_STATUS FT_IO_ERROR = 4;
inline constexpr FT_STATUS FT_INSUFFICIENT_RESOURCES = 5;
inline constexpr FT_STATUS FT_INVALID_PARAMETER = 6;
inline constexpr FT_STATUS FT_INVALID_BAUD_RATE = 7;
inline constexpr FT_STATUS FT_INVALID_ARGS = 16;
inline constexpr FT_STATUS FT_NOT_SUPPORTED = 17;
inline constexpr FT_STATUS FT_OTHER_ERROR = 18;

// FT_OpenEx flags.
inline constexpr DWORD FT_OPEN_BY_SERIAL_NUMBER = 1;
inline constexpr DWORD FT_OPEN_BY_DESCRIPTION = 2;

// Device types.
inline constexpr FT_DEVICE FT_DEVICE_BM = 0;
inline constexpr FT_DEVICE FT_DEVICE_AM = 1;
inline constexpr FT_DEVICE FT_DEVICE_100AX = 2;
inline constexpr FT_DEVICE FT_DEVICE_UNKNOWN = 3;
inline constexpr FT_DEVICE FT_DEVICE_2232C = 4;
inline constexpr FT_DEVICE FT_DEVICE_232R = 5;
inline constexpr FT_DEVICE FT_DEVICE_2232H = 6;
inline constexpr FT_DEVICE FT_DEVICE_4232H = 7;
inline constexpr FT_DEVICE FT_DEVICE_232H = 8;
inline constexpr FT_DEVICE FT_DEVICE_X_SERIES = 9;

// Line characteristics.
inline constexpr UCHAR FT_BITS_8 = 8;
inline constexpr UCHAR FT_BITS_7 = 7;
inline constexpr UCHAR FT_STOP_BITS_1 = 0;
inline constexpr UCHAR FT_STOP_BITS_2 = 2;
inline constexpr UCHAR FT_PARITY_NONE = 0;
inline constexpr UCHAR FT_PARITY_ODD = 1;
inline constexpr UCHAR FT_PARITY_EVEN = 2;
inline constexpr UCHAR FT_PARITY_MARK = 3;
inline constexpr UCHAR FT_PARITY_SPACE = 4;

// Flow control, purge masks, events and modem-status bits.
inline constexpr ULONG FT_FLOW_NONE = 0x0000;
inline constexpr ULONG FT_FLOW_RTS_CTS = 0x0100;
inline constexpr ULONG FT_FLOW_DTR_DSR = 0x0200;
inline constexpr ULONG FT_FLOW_XON_XOFF = 0x0400;
inline constexpr ULONG FT_PURGE_RX = 1;
inline constexpr ULONG FT_PURGE_TX = 2;
inline constexpr ULONG FT_EVENT_RXCHAR = 1;
inline constexpr ULONG FT_EVENT_MODEM_STATUS = 2;
inline constexpr ULONG FT_MODEM_STATUS_CTS = 0x10;
inline constexpr ULONG FT_MODEM_STATUS_DSR = 0x20;
inline constexpr ULONG FT_MODEM_STATUS_RI = 0x40;
inline constexpr ULONG FT_MODEM_STATUS_DCD = 0x80;

// Flags of a device list node.
inline constexpr ULONG FT_FLAGS_OPENED = 1;

// One entry of the device list; entries are laid out one after the other.
struct FT_DEVICE_LIST_INFO_NODE {
  ULONG Flags;
  ULONG Type;
  ULONG ID;  // vendor id in the high 16 bits, product id in the low 16 bits
  DWORD LocId;
  char SerialNumber[16];  // zero-terminated
  char Description[64];   // zero-terminated
  FT_HANDLE ftHandle;
};

FT_STATUS FT_CreateDeviceInfoList(LPDWORD lpdwNumDevs);
// Copies the list made by the last FT_CreateDeviceInfoList: the caller's
// array must hold as many nodes as that call counted.
FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* pDest, LPDWORD lpdwNumDevs);
// pArg1 is a zero-terminated serial number or description, per Flags.
FT_STATUS FT_OpenEx(PVOID pArg1, DWORD Flags, FT_HANDLE* pHandle);
FT_STATUS FT_Close(FT_HANDLE ftHandle);
FT_STATUS FT_ResetDevice(FT_HANDLE ftHandle);
FT_STATUS FT_CyclePort(FT_HANDLE ftHandle);
FT_STATUS FT_SetLatencyTimer(FT_HANDLE ftHandle, UCHAR ucLatency);
FT_STATUS FT_SetBaudRate(FT_HANDLE ftHandle, ULONG BaudRate);
FT_STATUS FT_SetDataCharacteristics(FT_HANDLE ftHandle, UCHAR WordLength, UCHAR StopBits,
                                    UCHAR Parity);
FT_STATUS FT_SetFlowControl(FT_HANDLE ftHandle, USHORT FlowControl, UCHAR XonChar, UCHAR XoffChar);
FT_STATUS FT_SetTimeouts(FT_HANDLE ftHandle, ULONG ReadTimeout, ULONG WriteTimeout);
FT_STATUS FT_SetUSBParameters(FT_HANDLE ftHandle, ULONG ulInTransferSize, ULONG ulOutTransferSize);
FT_STATUS FT_Purge(FT_HANDLE ftHandle, ULONG Mask);
// Waits at most the read time-out for missing bytes; returns FT_OK with a
// short count when they do not come.
FT_STATUS FT_Read(FT_HANDLE ftHandle, LPVOID lpBuffer, DWORD dwBytesToRead,
                  LPDWORD lpBytesReturned);
FT_STATUS FT_Write(FT_HANDLE ftHandle, LPVOID lpBuffer, DWORD dwBytesToWrite,
                   LPDWORD lpBytesWritten);
FT_STATUS FT_GetQueueStatus(FT_HANDLE ftHandle, DWORD* dwRxBytes);
FT_STATUS FT_GetStatus(FT_HANDLE ftHandle, DWORD* dwRxBytes, DWORD* dwTxBytes, DWORD* dwEventDWord);
FT_STATUS FT_GetModemStatus(FT_HANDLE ftHandle, ULONG* pModemStatus);
FT_STATUS FT_SetDtr(FT_HANDLE ftHandle);
FT_STATUS FT_ClrDtr(FT_HANDLE ftHandle);
FT_STATUS FT_SetRts(FT_HANDLE ftHandle);
FT_STATUS FT_ClrRts(FT_HANDLE ftHandle);
// SerialNumber needs 16 bytes and Description 64 (both zero-terminated);
// either may be null. Dummy is unused.
FT_STATUS FT_GetDeviceInfo(FT_HANDLE ftHandle, FT_DEVICE* lpftDevice, LPDWORD lpdwID,
                           PCHAR SerialNumber, PCHAR Description, LPVOID Dummy);
// Asks the driver to signal the event object `Param` (made by CreateEvent)
// on the events in Mask; Mask 0 stops the signalling (do so before freeing
// the event object).
FT_STATUS FT_SetEventNotification(FT_HANDLE ftHandle, DWORD Mask, PVOID Param);

// Event objects, as the driver signals them.
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
// Makes an unnamed event object; an auto-reset event wakes one wait and
// returns to the non-signalled state.
HANDLE CreateEvent(bool manualReset, bool initialState);
bool SetEvent(HANDLE event);
bool ResetEvent(HANDLE event);
DWORD WaitForSingleObject(HANDLE event, DWORD milliseconds);
// Frees the event object; unknown or null handles are ignored.
bool CloseHandle(HANDLE event);

// Name of the back-end the last listing or opening used and what it found,
// e.g. "libftdi1: no FTDI device found", for messages and logs.
std::string BackendStatus();
// Why the last listing could not look for devices (no back-end for the
// KORVI_METER value, a meter file that cannot be read, USB that cannot be
// listed...), in the words of BackendStatus(); empty when it looked, also
// when it found nothing.
std::string ListingProblem();

}  // namespace d2xx
