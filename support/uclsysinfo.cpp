/*
 * Turns a raw version report into a Windows release value and gathers it, with page size and
 * processor count, into one process-wide record. Classification goes by platform, then by major
 * and minor number; a report of 6.2 is checked against the registry, since several releases can
 * stand behind it. The record is filled on first request or by an explicit initialisation, and a
 * mutex guards the filling. Separately, process ids and window handles are resolved to executable
 * paths through `/proc`, raising `EUclError` when that fails.
 */
#include "support/uclsysinfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>
#include <QWindow>
#include <mutex>

#include "platform/rtl/convert.h"
#include "platform/rtl/format.h"
#include "support/uclerrors.h"
#include "support/uclfileutils.h"
#include "support/uclregistry.h"

namespace support {

namespace {

const QString kCurrentVersionKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");

// Windows 8.1 and later answer 6.2 to programs that do not declare support for them, so this pair
// alone does not settle the release and sends callers to the registry.
bool IsReported62(const TSystemVersionReport& r) {
  return r.MajorVersion == 6 && r.MinorVersion == 2;
}

// The two halves of the registry's "CurrentVersion" text.
Integer CurrentVersionPart(const TSystemVersionReport& r, bool major) {
  // The report's own numbers stand in at two levels: as the whole text when the value is missing,
  // and per half when that half is not a number. "6.3" gives 6 and 3; "10" without a dot gives
  // major 10 and the reported minor.
  const String fallback =
      QString::number(r.MajorVersion) + QLatin1Char('.') + QString::number(r.MinorVersion);
  const String text = ReadRegistryTextOr(HKEY_LOCAL_MACHINE, kCurrentVersionKey,
                                         QStringLiteral("CurrentVersion"), fallback);
  const auto dot = text.indexOf(QLatin1Char('.'));
  const String part =
      major ? (dot < 0 ? text : text.left(dot)) : (dot < 0 ? String() : text.mid(dot + 1));
  return rtl::StrToIntDef(part.trimmed(), Integer(major ? r.MajorVersion : r.MinorVersion));
}

Integer VersionNumber(const TSystemVersionReport& r, bool major) {
  if (!IsReported62(r)) return Integer(major ? r.MajorVersion : r.MinorVersion);
  const Integer n = ReadRegistryIntegerOr(HKEY_LOCAL_MACHINE, kCurrentVersionKey,
                                          major ? QStringLiteral("CurrentMajorVersionNumber")
                                                : QStringLiteral("CurrentMinorVersionNumber"),
                                          -1);
  // -1 marks a missing numeric value; only then is the older "CurrentVersion" text split instead.
  return n != -1 ? n : CurrentVersionPart(r, major);
}

TWindowsRelease Classify9x(const TSystemVersionReport& r) {
  const String sp = r.ServicePack.trimmed();
  if (r.MinorVersion <= 9)
    return sp == QLatin1String("B") || sp == QLatin1String("C") ? wvWin95OSR2 : wvWin95;
  if (r.MinorVersion >= 10 && r.MinorVersion <= 89) {
    // Packed as `KernelVersionOfRelease` does it, major in the high word: 0x0004005A is 4 and 90,
    // the minor number that also means wvWinME below.
    if (r.KernelVersion == 0x0004005A) return wvWinME;
    return sp == QLatin1String("A") || sp == QLatin1String("B") ? wvWin98SE : wvWin98;
  }
  if (r.MinorVersion == 90) return wvWinME;
  return wvUnknown;
}

TWindowsRelease ClassifyNT(const TSystemVersionReport& r) {
  const bool ws = r.Workstation;
  switch (r.MajorVersion) {
    case 3:
      if (r.MinorVersion == 1) return wvWinNT31;
      if (r.MinorVersion == 5) return wvWinNT35;
      if (r.MinorVersion == 51) return wvWinNT351;
      return wvUnknown;
    case 4:
      return wvWinNT4;
    case 5:
      if (r.MinorVersion == 0) return wvWin2000;
      if (r.MinorVersion == 1) return wvWinXP;
      if (r.MinorVersion == 2) {
        // The order matters: an R2 server is named before the architecture is looked at, and a
        // non-zero architecture counts only for a workstation.
        if (r.ServerR2) return wvWin2003R2;
        if (r.NativeArchitecture != 0 && ws) return wvWinXP64;
        return wvWin2003;
      }
      return wvUnknown;
    case 6: {
      int minor = int(r.MinorVersion);
      if (r.MinorVersion == 2) {
        const String product = ReadRegistryTextOr(HKEY_LOCAL_MACHINE, kCurrentVersionKey,
                                                  QStringLiteral("ProductName"), String());
        // The longer names must be tested first, because "Windows 8.1 Pro" also begins with
        // "Windows 8", and the 2012 R2 names with the 2012 one.
        if (product.startsWith(QLatin1String("Windows 8.1")) ||
            product.startsWith(QLatin1String("Windows Server 2012 R2"))) {
          minor = 3;
        } else if (product.startsWith(QLatin1String("Windows 8")) ||
                   product.startsWith(QLatin1String("Windows Server 2012"))) {
          minor = 2;
        } else {
          // The product name did not decide, so the major number does: 6 selects case 4 below, 10
          // falls to wvUnknown, and any other value keeps minor 2.
          const Integer major = WindowsMajorVersionNumber(r);
          if (major == 6) {
            minor = 4;
          } else if (major == 10) {
            minor = -1;  // only the rule for version 10 below may name it
          }
        }
      }
      switch (minor) {
        case 0:
          return ws ? wvWinVista : wvWinServer2008;
        case 1:
          return ws ? wvWin7 : wvWinServer2008R2;
        case 2:
          return ws ? wvWin8 : wvWinServer2012;
        case 3:
          return ws ? wvWin81 : wvWinServer2012R2;
        case 4:
          return ws ? wvWin10 : wvWinServer2016;
        default:
          return wvUnknown;
      }
    }
    default:
      return wvUnknown;
  }
}

// Packs the first two numbers of a kernel release into one value, major in the high 16 bits:
// "5.15.0-91-generic" becomes 0x0005000F. Each part is read up to its first non-digit; a missing
// or non-numeric part counts as 0, and the mask keeps a large minor out of the major half.
Cardinal KernelVersionOfRelease(const char* release) {
  const QList<QByteArray> parts = QByteArray(release).split('.');
  const auto number = [&](int i) {
    if (i >= parts.size()) return 0u;
    QByteArray digits;
    for (char c : parts[i]) {
      if (c < '0' || c > '9') break;
      digits.append(c);
    }
    return digits.toUInt() & 0xFFFFu;
  };
  return (number(0) << 16) | number(1);
}

std::mutex gInventoryLock;
bool gInventoryTaken = false;
TSystemInformation gInventory;

}  // namespace

// Fills in only the kernel version and the architecture; the other fields keep the defaults of the
// report type. If `uname` fails, the kernel version keeps its default too.
TSystemVersionReport SystemVersionReport() {
  TSystemVersionReport r;
  utsname names{};
  if (::uname(&names) == 0) r.KernelVersion = KernelVersionOfRelease(names.release);
  TNativeSystemInfo info;
  NativeSystemInfo(info);
  r.NativeArchitecture = info.ProcessorArchitecture;
  return r;
}

Integer WindowsMajorVersionNumber(const TSystemVersionReport& report) {
  return VersionNumber(report, true);
}

Integer WindowsMinorVersionNumber(const TSystemVersionReport& report) {
  return VersionNumber(report, false);
}

Integer WindowsMajorVersionNumber() { return WindowsMajorVersionNumber(SystemVersionReport()); }

Integer WindowsMinorVersionNumber() { return WindowsMinorVersionNumber(SystemVersionReport()); }

TWindowsRelease ClassifyWindowsVersion(const TSystemVersionReport& report) {
  if (report.PlatformId == 1) return Classify9x(report);
  if (report.PlatformId != 2) return wvUnknown;
  TWindowsRelease release = ClassifyNT(report);
  // Version 10 reports itself in several ways; whatever the route, major 10
  // with minor 0 is Windows 10 or Server 2016.
  const bool effectiveMajor10 = report.MajorVersion == 10 ||
                                (IsReported62(report) && WindowsMajorVersionNumber(report) == 10);
  // Only an undecided release is refined here. A 6.2 report whose registry major is 10 arrives as
  // wvUnknown through minor -1, and a plain 10.0 report through the default case of `ClassifyNT`.
  if (release == wvUnknown && effectiveMajor10 && WindowsMinorVersionNumber(report) == 0)
    release = report.Workstation ? wvWin10 : wvWinServer2016;
  return release;
}

TSystemInformation MakeSystemInformation(const TSystemVersionReport& report) {
  TSystemInformation s;
  const long page = ::sysconf(_SC_PAGESIZE);
  const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
  // `sysconf` returns -1 on failure, which must not be cast to a huge unsigned value; 0 then means
  // unknown.
  s.PageSize = page > 0 ? Cardinal(page) : 0;
  s.AllocationGranularity = s.PageSize;
  s.ProcessorCount = cpus > 0 ? Cardinal(cpus) : 0;
  s.IsWinNT = report.PlatformId == 2;
  s.KernelVersion = s.IsWinNT ? report.KernelVersion : 0;
  s.Release = ClassifyWindowsVersion(report);
  if (s.Release != wvUnknown) s.ReleaseFlags.set(std::size_t(s.Release));
  s.IsWinNT3 = s.Release == wvWinNT31 || s.Release == wvWinNT35 || s.Release == wvWinNT351;
  // NT 3.51 carries two flags, its own and that of 3.5, so a test for wvWinNT35 in the flags holds
  // for both while `Release` stays exact.
  if (s.Release == wvWinNT351) s.ReleaseFlags.set(std::size_t(wvWinNT35));
  return s;
}

void InitSystemInformation() {
  // Collected before locking, so the mutex is held just for the copy and not during registry
  // reads. A repeated call replaces the stored record.
  TSystemInformation s = MakeSystemInformation(SystemVersionReport());
  const std::lock_guard<std::mutex> lock(gInventoryLock);
  gInventory = s;
  gInventoryTaken = true;
}

const TSystemInformation& SystemInformation() {
  {
    // The inner block releases the lock before `InitSystemInformation` takes it; the mutex is not
    // recursive, so holding it across that call would deadlock.
    const std::lock_guard<std::mutex> lock(gInventoryLock);
    if (gInventoryTaken) return gInventory;
  }
  InitSystemInformation();
  return gInventory;
}

String ProcessImageName(std::int64_t processId) {
  const String link = QStringLiteral("/proc/%1/exe").arg(processId);
  // Ids of 0 or below are never looked up. An empty target raises below, which also covers an
  // existing process whose link the caller may not read.
  const String target = processId > 0 ? QFile::symLinkTarget(link) : String();
  if (target.isEmpty())
    throw EUclError(rtl::Format(QStringLiteral("The process with ID %d is not valid"),
                                {rtl::Int64(processId)}));
  return target;
}

String WindowProcessImageName(HWND window) {
  bool ours = false;
  if (window != 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // `handle()` is checked first because `winId()` would create a native window for a `QWindow`
    // that has none yet. Only this application's windows can match, which is why the result is the
    // path of the current process.
    for (QWindow* w : QGuiApplication::allWindows())
      if (w->handle() != nullptr && w->winId() == window) ours = true;
  }
  if (!ours)
    throw EUclError(rtl::Format(QStringLiteral("The window with handle %d is not valid"),
                                {rtl::Int64(window)}));
  return ProcessImageName(::getpid());
}

}  // namespace support
