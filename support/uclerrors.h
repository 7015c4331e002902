// The support library's exceptions. `EUclWin32Error` carries the calling
// thread's last system error (errno here) and its text.
#pragma once

#include <cstdint>

#include "platform/rtl/exceptions.h"

namespace support {

using rtl::String;

RTL_DECLARE_EXCEPTION(EUclError, rtl::Exception);
RTL_DECLARE_EXCEPTION(EUclInternalError, EUclError);
RTL_DECLARE_EXCEPTION(EUclStringError, EUclError);
RTL_DECLARE_EXCEPTION(EUclRegistryError, EUclError);
RTL_DECLARE_EXCEPTION(EUclFileVersionInfoError, EUclError);
RTL_DECLARE_EXCEPTION(EUclFileUtilsError, EUclError);
RTL_DECLARE_EXCEPTION(EUclRTTIError, EUclError);

class EUclWin32Error : public EUclError {
 public:
  // Takes the last error at construction: "Win32 error: <text> (<code>)",
  // a line break and `message`.
  explicit EUclWin32Error(const String& message);
  // The same with `code` in place of the last error.
  EUclWin32Error(std::uint32_t code, const String& message);

  std::uint32_t LastError() const { return FLastError; }
  const String& LastErrorMsg() const { return FLastErrorMsg; }

 private:
  std::uint32_t FLastError;
  String FLastErrorMsg;
};

RTL_DECLARE_EXCEPTION(EUclMutexError, EUclWin32Error);

// The system's text for an error code.
String SysErrorMessage(std::uint32_t code);

}  // namespace support
