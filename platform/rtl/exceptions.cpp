/*
 * Builds exceptions whose message is held as a String and as UTF-8, so that what() can return a
 * pointer the object itself owns.
 */
#include "platform/rtl/exceptions.h"

namespace rtl {

Exception::Exception(const String& message) : FMessage(message), FUtf8(message.toStdString()) {}

Exception::~Exception() = default;

// A pointer taken from what() earlier may dangle after this call.
void Exception::SetMessage(const String& message) {
  FMessage = message;
  FUtf8 = message.toStdString();
}

EPropertyRangeError::EPropertyRangeError(const String& propName, const String& valueText,
                                         const String& rangeText)
    : ERangeError(QStringLiteral("Value %1 of %2 is out of range (%3)")
                      .arg(valueText, propName, rangeText)),
      FPropName(propName),
      FValueText(valueText),
      FRangeText(rangeText) {}

// Marks the copy as placed, so a catcher can tell that it already names where the value was read.
EPropertyRangeError::EPropertyRangeError(const EPropertyRangeError& inner, const String& message)
    : ERangeError(message),
      FPropName(inner.FPropName),
      FValueText(inner.FValueText),
      FRangeText(inner.FRangeText),
      FPlaced(true) {}

void Abort() { throw EAbort(QStringLiteral("Operation aborted")); }

}  // namespace rtl
