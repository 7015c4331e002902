/*
 * Builds the exception's text from an error code, the system's description of it and the caller's
 * message; the codes are errno values, looked up with strerror.
 */
#include "support/uclerrors.h"

#include <cerrno>
#include <cstring>

namespace support {

String SysErrorMessage(std::uint32_t code) {
  return QString::fromLocal8Bit(std::strerror(int(code)));
}

namespace {

String Win32Message(std::uint32_t code, const String& message) {
  return QStringLiteral("Win32 error: %1 (%2)\r\n%3")
      .arg(SysErrorMessage(code))
      .arg(code)
      .arg(message);
}

}  // namespace

// Reads errno before the message is built, so calls made while building it can't change the stored
// code.
EUclWin32Error::EUclWin32Error(const String& message)
    : EUclWin32Error(std::uint32_t(errno), message) {}

EUclWin32Error::EUclWin32Error(std::uint32_t code, const String& message)
    : EUclError(Win32Message(code, message)),
      FLastError(code),
      FLastErrorMsg(SysErrorMessage(code)) {}

}  // namespace support
