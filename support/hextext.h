// Bytes as hexadecimal text and back, as the settings file keeps binary
// blocks and floating-point values.
#pragma once

#include "platform/rtl/ustring.h"

namespace support {

using rtl::Integer;
using rtl::String;

// Appends two upper-case hexadecimal digits per byte of `buf` to `result`.
void BytesToHexText(const void* buf, Integer count, String& result);
// Fills `buf` from the pairs of digits in `text` (a text of odd length gets a
// "0" in front first): min(bufSize, half the length) bytes. A pair that is
// not hexadecimal raises rtl::EConvertError. Returns the count filled.
Integer HexTextToBytes(const String& text, void* buf, Integer bufSize);

}  // namespace support
