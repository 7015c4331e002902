// The start-up inventory of the system, the classification of the system
// release, and the program file behind a window.
//
// On Linux:
// - the processor count and page size come from the kernel (sysconf); the
//   allocation granularity is the page size (mmap's unit);
// - the program behaves as the NT platform (platform id 2) at version 10.0,
//   a workstation without service pack, as `IsWinVersionAtLeast` answers,
//   so the release is `wvWin10`;
// - the kernel version is the running Linux kernel's release (uname):
//   major version in the high 16 bits, minor version in the low 16 bits;
// - the registry reads of the version 6.2 rules go to the program's
//   file-backed registry (HKLM "SOFTWARE\Microsoft\Windows NT\CurrentVersion");
// - a window handle is a native window id (Qt's WId) of one of this
//   program's windows; its process is this program and its image name the
//   file /proc/<pid>/exe links to. Windows of other programs cannot be traced
//   to their process here and count as invalid handles. There are no
//   libraries to load for this, so their errors do not arise.
#pragma once

#include <bitset>
#include <cstdint>

#include "platform/rtl/ustring.h"

namespace support {

using rtl::Cardinal;
using rtl::Integer;
using rtl::String;
using rtl::Word;

// System releases, as `ClassifyWindowsVersion` tells them apart (20 and 23
// are never produced).
enum TWindowsRelease : int {
  wvUnknown = 0,
  wvWin95 = 1,
  wvWin95OSR2 = 2,
  wvWin98 = 3,
  wvWin98SE = 4,
  wvWinME = 5,
  wvWinNT31 = 6,
  wvWinNT35 = 7,
  wvWinNT351 = 8,
  wvWinNT4 = 9,
  wvWin2000 = 10,
  wvWinXP = 11,
  wvWin2003 = 12,
  wvWinXP64 = 13,
  wvWin2003R2 = 14,
  wvWinVista = 15,
  wvWinServer2008 = 16,
  wvWin7 = 17,
  wvWinServer2008R2 = 18,
  wvWin8 = 19,
  wvWin8RT = 20,
  wvWinServer2012 = 21,
  wvWin81 = 22,
  wvWin81RT = 23,
  wvWinServer2012R2 = 24,
  wvWin10 = 25,
  wvWinServer2016 = 26,
};

// What the system reports about its version (the classification's input).
struct TSystemVersionReport {
  Cardinal PlatformId = 2;  // 1: the 9x family, 2: NT
  Cardinal MajorVersion = 10;
  Cardinal MinorVersion = 0;
  String ServicePack;       // the service-pack text
  bool Workstation = true;  // the version query succeeded with product type 1
  bool ServerR2 = false;    // system metric 89 (SM_SERVERR2) non-zero
  Word NativeArchitecture = 0;
  Cardinal KernelVersion = 0;  // see the header comment
};

// The report of the running system (see the header comment).
TSystemVersionReport SystemVersionReport();

// The release of the reported version (reading the registry for 6.2).
TWindowsRelease ClassifyWindowsVersion(const TSystemVersionReport& report);
// The major and minor version: the reported ones, except for 6.2, where the
// registry's "CurrentMajorVersionNumber" / "CurrentMinorVersionNumber", else
// the parts of its "CurrentVersion" text, give them.
Integer WindowsMajorVersionNumber(const TSystemVersionReport& report);
Integer WindowsMinorVersionNumber(const TSystemVersionReport& report);
Integer WindowsMajorVersionNumber();
Integer WindowsMinorVersionNumber();

// The start-up inventory; written once by `InitSystemInformation`.
struct TSystemInformation {
  Cardinal ProcessorCount = 0;
  Cardinal AllocationGranularity = 0;
  Cardinal PageSize = 0;
  bool IsWinNT = false;
  Cardinal KernelVersion = 0;  // 0 off the NT platform
  TWindowsRelease Release = wvUnknown;
  // One flag per release value; at most one of 1..26 is set, none for 0.
  std::bitset<27> ReleaseFlags;
  bool IsWinNT3 = false;  // releases 6, 7, 8
};

// Takes the inventory (runs at program start; may run again).
void InitSystemInformation();
const TSystemInformation& SystemInformation();
// The inventory of a report (what `InitSystemInformation` stores).
TSystemInformation MakeSystemInformation(const TSystemVersionReport& report);

// A native window id of one of this program's windows.
using HWND = std::uintptr_t;

// The full file name of the program that owns `window`. A zero or unknown
// window raises `EUclError` "The window with handle %d is not valid"; a
// process whose file cannot be read raises `EUclError`
// "The process with ID %d is not valid".
String WindowProcessImageName(HWND window);
// The same for a process id (the second half of the above).
String ProcessImageName(std::int64_t processId);

}  // namespace support
