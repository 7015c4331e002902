#include "platform/rtl/exceptions.h"

namespace rtl {

Exception::Exception(const String& message) : FMessage(message), FUtf8(message.toStdString()) {}

Exception::~Exception() = default;

void Exception::SetMessage(const String& message) {
  FMessage = message;
  FUtf8 = message.toStdString();
}

void Abort() { throw EAbort(QStringLiteral("Operation aborted")); }

}  // namespace rtl
