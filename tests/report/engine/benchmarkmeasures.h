// What the report benchmarks measure of their own process: seconds and the
// peak resident memory.
#pragma once

#include <sys/resource.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

namespace rpt::bench {

// The process's peak resident memory from now on: the kernel forgets the
// peak so far.
inline void ResetPeakResident() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

// The peak resident memory in MiB since the last reset (or the start).
inline double PeakResidentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:"))
        return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024;
}

// Seconds since `timer` started.
inline double Seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

}  // namespace rpt::bench
