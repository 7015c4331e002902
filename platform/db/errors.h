// Errors of the database layer.
#pragma once

#include "platform/rtl/exceptions.h"

namespace db {

// Misuse of a dataset, a field or a parameter (wrong state, unknown name,
// a value that does not convert).
RTL_DECLARE_EXCEPTION(EDatabaseError, rtl::Exception);

// An error reported by the database engine or its client library; the
// message is the engine's own.
class EFDDBEngineException : public EDatabaseError {
 public:
  EFDDBEngineException(const rtl::String& message, int errorCode, int sqlCode)
      : EDatabaseError(message), FErrorCode(errorCode), FSqlCode(sqlCode) {}
  // The engine's error number (isc code) and SQL code; 0 when not from the engine.
  int ErrorCode() const { return FErrorCode; }
  int SqlCode() const { return FSqlCode; }

 private:
  int FErrorCode;
  int FSqlCode;
};

[[noreturn]] void DatabaseError(const rtl::String& message);

}  // namespace db
