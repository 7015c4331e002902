// How a fuzz target reports a finding: what is wrong with the input's
// outcome goes to standard error, then abort(), which libFuzzer takes for a
// crash and keeps the input of (the plain replay driver ends the same way).
// A step that must succeed for any input that got that far (reading back
// what was written, say) runs through MustSucceed: an exception from it
// would otherwise leave the target through std::terminate with its message
// lost.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

#include "platform/rtl/exceptions.h"

namespace fuzzsupport {

// Prints the printf-style message and a line feed, then aborts.
[[noreturn]] inline void Finding(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void Finding(const char* format, ...) {
  std::fputs("fuzz finding: ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::abort();
}

// A finding saying `what` unless `ok`.
inline void Check(bool ok, const char* what) {
  if (!ok) Finding("%s", what);
}

// Runs `step` and answers what it answers; an exception from it is a
// finding naming `what` and the exception's message.
template <class F>
decltype(auto) MustSucceed(const char* what, F&& step) {
  try {
    return std::forward<F>(step)();
  } catch (const rtl::Exception& e) {
    Finding("%s: %s", what, qPrintable(e.Message()));
  } catch (const std::exception& e) {
    Finding("%s: %s", what, e.what());
  } catch (...) {
    Finding("%s: an exception of no known kind", what);
  }
}

// Drops the toolkit's warnings and notes, which readers of bad input give
// by the thousand and which would slow the target to the speed of its
// error output; a fatal message is a finding.
inline void QuietToolkitMessages() {
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) Finding("%s", qPrintable(text));
  });
}

}  // namespace fuzzsupport
