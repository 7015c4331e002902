// The exception family of the runtime library: every error the program
// raises on purpose is an `Exception` carrying a message.
#pragma once

#include <exception>
#include <string>

#include "platform/rtl/ustring.h"

namespace rtl {

class Exception : public std::exception {
 public:
  explicit Exception(const String& message);
  ~Exception() override;

  const String& Message() const { return FMessage; }
  void SetMessage(const String& message);
  const char* what() const noexcept override { return FUtf8.c_str(); }

  // Help context of the platform's exceptions; kept for callers that set it.
  int HelpContext = 0;

 private:
  String FMessage;
  std::string FUtf8;
};

// Declares an exception class deriving from `Base` with the base's constructor.
#define RTL_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {              \
    using BaseType = Base;                \
                                          \
   public:                                \
    using BaseType::BaseType;             \
  }

RTL_DECLARE_EXCEPTION(EAbort, Exception);         // silent: never shown in an error box
RTL_DECLARE_EXCEPTION(EConvertError, Exception);  // a text or value that cannot be converted
RTL_DECLARE_EXCEPTION(EArgumentException, Exception);
RTL_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException);
RTL_DECLARE_EXCEPTION(EInvalidOperation, Exception);
RTL_DECLARE_EXCEPTION(EInvalidCast, Exception);
RTL_DECLARE_EXCEPTION(EInvalidPointer, Exception);
RTL_DECLARE_EXCEPTION(EOutOfMemory, Exception);
RTL_DECLARE_EXCEPTION(EIntError, Exception);
RTL_DECLARE_EXCEPTION(EDivByZero, EIntError);
RTL_DECLARE_EXCEPTION(ERangeError, EIntError);
RTL_DECLARE_EXCEPTION(EIntOverflow, EIntError);
RTL_DECLARE_EXCEPTION(EMathError, Exception);
RTL_DECLARE_EXCEPTION(EZeroDivide, EMathError);
RTL_DECLARE_EXCEPTION(EOverflow, EMathError);
RTL_DECLARE_EXCEPTION(EInvalidOp, EMathError);
RTL_DECLARE_EXCEPTION(EInOutError, Exception);
RTL_DECLARE_EXCEPTION(EOSError, Exception);
RTL_DECLARE_EXCEPTION(EEncodingError, Exception);  // bytes not valid in their encoding
RTL_DECLARE_EXCEPTION(EVariantError, Exception);
RTL_DECLARE_EXCEPTION(EStreamError, Exception);
RTL_DECLARE_EXCEPTION(EFCreateError, EStreamError);
RTL_DECLARE_EXCEPTION(EFOpenError, EStreamError);
RTL_DECLARE_EXCEPTION(EReadError, EStreamError);
RTL_DECLARE_EXCEPTION(EWriteError, EStreamError);
RTL_DECLARE_EXCEPTION(EFilerError, EStreamError);
RTL_DECLARE_EXCEPTION(EClassNotFound, EFilerError);
RTL_DECLARE_EXCEPTION(EListError, Exception);
RTL_DECLARE_EXCEPTION(EStringListError, Exception);
RTL_DECLARE_EXCEPTION(EComponentError, Exception);
RTL_DECLARE_EXCEPTION(EPropertyError, Exception);
RTL_DECLARE_EXCEPTION(EPropertyConvertError, Exception);
RTL_DECLARE_EXCEPTION(EPropReadOnly, EPropertyError);
RTL_DECLARE_EXCEPTION(EPropWriteOnly, EPropertyError);

// A number outside the range a published property accepts: the property's
// name, the value and the range are kept apart, so that a reader can name
// the object and the source it was reading.
class EPropertyRangeError : public ERangeError {
 public:
  EPropertyRangeError(const String& propName, const String& valueText, const String& rangeText);
  // The same error said again with `message` (the reader's words around it).
  EPropertyRangeError(const EPropertyRangeError& inner, const String& message);

  const String& PropName() const { return FPropName; }
  const String& ValueText() const { return FValueText; }
  const String& RangeText() const { return FRangeText; }
  // Said again by a reader that named where the value was read.
  bool Placed() const { return FPlaced; }

 private:
  String FPropName;
  String FValueText;
  String FRangeText;
  bool FPlaced = false;
};

// Raises `EAbort`: ends the current operation without a message.
[[noreturn]] void Abort();

}  // namespace rtl
