/*
 * Converts text between ANSI bytes and UTF-16, going through the code page only when a scan finds
 * a character outside ASCII.
 */
#include "report/model/ansitext.h"

#include "platform/rtl/codepage.h"

namespace rpt {

namespace {

bool IsAscii(const char* data, qsizetype length) {
  // The unsigned cast matters where char is signed: byte 0xE9 would be negative there and pass as
  // ASCII.
  for (qsizetype i = 0; i < length; ++i)
    if (static_cast<unsigned char>(data[i]) >= 0x80) return false;
  return true;
}

bool IsAscii(const rtl::String& text) {
  for (const QChar c : text)
    if (c.unicode() >= 0x80) return false;
  return true;
}

}  // namespace

rtl::String AnsiBytesToString(const char* data, qsizetype length) {
  if (IsAscii(data, length)) return rtl::String::fromLatin1(data, length);
  return rtl::AnsiToString(rtl::AnsiString(data, length));
}

rtl::AnsiString StringToAnsiBytes(const rtl::String& text) {
  if (IsAscii(text)) return text.toLatin1();
  return rtl::StringToAnsi(text);
}

}  // namespace rpt
