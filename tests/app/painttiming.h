// The moments and memory figures the start-up benchmark and the minimal
// window it runs beside take the same way, so their figures compare: a
// monotonic clock both processes share, the process's memory as the system
// counts it, and the end of a window's paint.
#pragma once

#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QWidget>
#include <ctime>

namespace painttiming {

// The system's monotonic clock in milliseconds, the same in every process.
inline double MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A field of /proc/self/status in MiB ("VmRSS:", "VmHWM:").
inline double StatusMiB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

// Paints `window` for its update request `event` at once, from an event
// filter that then swallows the event, and returns the moment the paint
// ended.
inline double PaintNow(QWidget* window, QEvent* event) {
  static_cast<QObject*>(window)->event(event);
  return MonotonicMs();
}

}  // namespace painttiming
