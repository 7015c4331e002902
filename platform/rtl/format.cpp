#include "platform/rtl/format.h"

#include <cstdint>

#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"

namespace rtl {

namespace {

[[noreturn]] void InvalidFormat(const String& format) {
  throw EConvertError(
      QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

[[noreturn]] void ArgumentMissing(const String& format) {
  throw EConvertError(QStringLiteral("No argument for format '%1'").arg(format));
}

// Widths and precisions beyond this are taken as a broken format rather
// than a request for megabytes of padding.
constexpr Int64 kMaxWidth = 1000000;

bool IsInteger(const TVarRec& arg) {
  return arg.kind() == TVarRec::vtInteger || arg.kind() == TVarRec::vtInt64;
}

String PadDigits(String digits, int minDigits) {
  while (digits.size() < minDigits) {
    digits.prepend(u'0');
  }
  return digits;
}

}  // namespace

String Format(const String& format, TVarRecs args) {
  return Format(format, args.begin(), static_cast<int>(args.size()), FormatSettings());
}

String Format(const String& format, TVarRecs args, const TFormatSettings& settings) {
  return Format(format, args.begin(), static_cast<int>(args.size()), settings);
}

String Format(const String& format, const std::vector<TVarRec>& args) {
  return Format(format, args.data(), static_cast<int>(args.size()), FormatSettings());
}

String Format(const String& format, const TVarRec* args, int count, const TFormatSettings& fs) {
  String out;
  const int n = format.size();
  int next = 0;  // the argument an unindexed specifier takes
  auto takeArg = [&]() -> const TVarRec& {
    if (next < 0 || next >= count) {
      ArgumentMissing(format);
    }
    return args[next++];
  };
  // Reads a number or "*" (an integer argument); -1 when there is neither.
  auto readNumber = [&](int& i) -> int {
    if (i < n && format[i] == u'*') {
      ++i;
      const TVarRec& arg = takeArg();
      if (!IsInteger(arg)) {
        InvalidFormat(format);
      }
      const Int64 v = arg.asInt64();
      if (v > kMaxWidth) {
        InvalidFormat(format);
      }
      return v < 0 ? 0 : static_cast<int>(v);
    }
    if (i >= n || !format[i].isDigit() || format[i].unicode() > u'9') {
      return -1;
    }
    Int64 v = 0;
    while (i < n && format[i] >= u'0' && format[i] <= u'9') {
      v = v * 10 + (format[i].unicode() - u'0');
      if (v > kMaxWidth) {
        InvalidFormat(format);
      }
      ++i;
    }
    return static_cast<int>(v);
  };

  int i = 0;
  while (i < n) {
    const QChar c = format[i];
    if (c != u'%') {
      out += c;
      ++i;
      continue;
    }
    ++i;
    if (i >= n) {
      InvalidFormat(format);
    }
    if (format[i] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    // [index:]
    {
      int j = i;
      if (j < n && format[j] >= u'0' && format[j] <= u'9') {
        Int64 index = 0;
        while (j < n && format[j] >= u'0' && format[j] <= u'9') {
          index = index * 10 + (format[j].unicode() - u'0');
          if (index > 0x7FFFFFF) {
            InvalidFormat(format);
          }
          ++j;
        }
        if (j < n && format[j] == u':') {
          next = static_cast<int>(index);
          i = j + 1;
        }
      } else if (j + 1 < n && format[j] == u'*' && format[j + 1] == u':') {
        i = j;
        next = readNumber(i);
        ++i;  // ':'
      }
    }
    bool left = false;
    if (i < n && format[i] == u'-') {
      left = true;
      ++i;
    }
    const int width = readNumber(i);
    int precision = -1;
    if (i < n && format[i] == u'.') {
      ++i;
      precision = readNumber(i);
      if (precision < 0) {
        precision = 0;
      }
    }
    if (i >= n) {
      InvalidFormat(format);
    }
    const char16_t type = format[i].toUpper().unicode();
    ++i;
    const TVarRec& arg = takeArg();
    String text;
    switch (type) {
      case u'D': {
        if (!IsInteger(arg)) {
          InvalidFormat(format);
        }
        const Int64 v = arg.asInt64();
        const UInt64 magnitude = v < 0 ? 0ULL - static_cast<UInt64>(v) : static_cast<UInt64>(v);
        text = PadDigits(QString::number(magnitude), precision);
        if (v < 0) {
          text.prepend(u'-');
        }
        break;
      }
      case u'U': {
        if (!IsInteger(arg)) {
          InvalidFormat(format);
        }
        const UInt64 v = arg.kind() == TVarRec::vtInteger
                             ? static_cast<UInt64>(static_cast<std::uint32_t>(arg.asInt64()))
                             : static_cast<UInt64>(arg.asInt64());
        text = PadDigits(QString::number(v), precision);
        break;
      }
      case u'X': {
        if (!IsInteger(arg)) {
          InvalidFormat(format);
        }
        const UInt64 v = arg.kind() == TVarRec::vtInteger
                             ? static_cast<UInt64>(static_cast<std::uint32_t>(arg.asInt64()))
                             : static_cast<UInt64>(arg.asInt64());
        text = PadDigits(QString::number(v, 16).toUpper(), precision);
        break;
      }
      case u'E':
      case u'F':
      case u'G':
      case u'N':
      case u'M': {
        if (arg.kind() != TVarRec::vtExtended) {
          InvalidFormat(format);
        }
        const Extended v = arg.asExtended();
        switch (type) {
          case u'E':
            text = FloatToStrF(v, ffExponent, precision < 0 ? 15 : qMin(precision, 18), 3, fs);
            break;
          case u'F':
            text = FloatToStrF(v, ffFixed, 18, precision < 0 ? 2 : precision, fs);
            break;
          case u'G':
            text = FloatToStrF(v, ffGeneral, precision < 0 ? 15 : qMin(precision, 18), 0, fs);
            break;
          case u'N':
            text = FloatToStrF(v, ffNumber, 18, precision < 0 ? 2 : precision, fs);
            break;
          default:
            text =
                FloatToStrF(v, ffCurrency, 18, precision < 0 ? fs.CurrencyDecimals : precision, fs);
            break;
        }
        break;
      }
      case u'P': {
        if (arg.kind() != TVarRec::vtPointer) {
          InvalidFormat(format);
        }
        text = PadDigits(
            QString::number(static_cast<UInt64>(reinterpret_cast<std::uintptr_t>(arg.asPointer())),
                            16)
                .toUpper(),
            16);
        break;
      }
      case u'S': {
        if (arg.kind() != TVarRec::vtString && arg.kind() != TVarRec::vtChar) {
          InvalidFormat(format);
        }
        text = arg.asString();
        if (precision >= 0 && precision < text.size()) {
          text.truncate(precision);
        }
        break;
      }
      default:
        InvalidFormat(format);
    }
    if (width > text.size()) {
      const String pad(width - text.size(), u' ');
      text = left ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

}  // namespace rtl
