/*
 * Turns bytes into hexadecimal text and back, high digit first, with one digit lookup that accepts
 * both cases when reading.
 */
#include "support/hextext.h"

#include "platform/rtl/exceptions.h"

namespace support {

namespace {

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  // Marks a character that is no digit; HexTextToBytes turns it into the exception.
  return -1;
}

}  // namespace

void BytesToHexText(const void* buf, Integer count, String& result) {
  static const char digits[] = "0123456789ABCDEF";
  const auto* bytes = static_cast<const unsigned char*>(buf);
  // A negative count reserves nothing extra, and the loop then adds nothing.
  result.reserve(result.size() + 2 * qMax(count, 0));
  for (Integer i = 0; i < count; ++i) {
    result += QLatin1Char(digits[bytes[i] >> 4]);
    result += QLatin1Char(digits[bytes[i] & 0x0F]);
  }
}

Integer HexTextToBytes(const String& text, void* buf, Integer bufSize) {
  // "ABC" becomes "0ABC" and gives the bytes 0A and BC.
  const String t = text.size() % 2 ? QStringLiteral("0") + text : text;
  const Integer count = qMin<Integer>(qMax(bufSize, 0), Integer(t.size() / 2));
  auto* bytes = static_cast<unsigned char*>(buf);
  for (Integer i = 0; i < count; ++i) {
    const int hi = HexDigit(t[2 * i]);
    const int lo = HexDigit(t[2 * i + 1]);
    if (hi < 0 || lo < 0)
      throw rtl::EConvertError(
          QStringLiteral("'$%1' is not a valid integer value").arg(t.mid(2 * i, 2)));
    // Pairs before a bad one are already stored when the exception leaves.
    bytes[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  return count;
}

}  // namespace support
