// What the report benchmarks measure of their own process: seconds and the
// peak resident memory.
#pragma once

#include <sys/resource.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>

namespace rpt::bench {

// The process's peak resident memory from now on: the kernel forgets the
// peak so far.
inline void ResetPeakResident() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// A field of the kernel's status of the process in MiB (`field` with its
// colon, "VmRSS:"), or -1 where the status cannot be read.
inline double StatusMiB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith(field))
        return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
  return -1;
}

// The resident memory now, in MiB.
inline double ResidentMiB() { return std::max(0.0, StatusMiB("VmRSS:")); }

// The peak resident memory in MiB since the last reset (or the start).
inline double PeakResidentMiB() {
  if (const double peak = StatusMiB("VmHWM:"); peak >= 0) return peak;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024;
}

// Seconds since `timer` started.
inline double Seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

}  // namespace rpt::bench
