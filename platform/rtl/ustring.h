// Text types of the runtime library.
//
// `String` is UTF-16 text; positions in the routines that take or return one
// are 1-based (see strutils.h). `AnsiString` holds bytes in the process ANSI
// code page (see codepage.h); `RawByteString` holds bytes of no stated encoding.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace rtl {

using String = QString;
using UnicodeString = QString;
using WideString = QString;
using Char = QChar;
using WideChar = QChar;
using AnsiString = QByteArray;
using RawByteString = QByteArray;
using TBytes = QByteArray;

using Byte = std::uint8_t;
using Word = std::uint16_t;
using Cardinal = std::uint32_t;
using Integer = std::int32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using Extended = long double;

}  // namespace rtl
