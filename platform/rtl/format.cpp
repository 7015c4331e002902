/*
 * Expands templates such as "%-8.3d" against an array of arguments, in two passes over the same
 * template. WalkFormat parses the text and turns each specifier into a Piece, which Emit lays out
 * on a sink; the first sink only adds up lengths, the second builds the string. Between the passes
 * an optional check receives the total length. Broken templates and missing or unsuitable
 * arguments raise EConvertError, and they do so in the measuring pass, before any text is made.
 */
#include "platform/rtl/format.h"

#include <cstdint>
#include <utility>

#include "platform/rtl/convert.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/limitedformat.h"
#include "platform/rtl/runlimits.h"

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

// What one specifier writes: `sign`, `zeros` zeros, `body`, padded with
// blanks to `width` on the left or (`left`) on the right.
struct Piece {
  // Kept apart from the body so that the zeros land between them: -42 with precision 5 is written
  // "-00042". Being a view, it must refer to text that outlives the piece, as a literal does.
  QStringView sign;
  qsizetype zeros = 0;
  String body;
  qsizetype width = 0;
  bool left = false;
};

// Counts the characters the text will have.
struct MeasureSink {
  // 64 bits wide, because many specifiers of up to a million characters each could exceed an int.
  qint64 length = 0;
  void Text(QStringView text) { length += text.size(); }
  void Fill(QChar, qint64 count) { length += count; }
};

// Writes the text, given its length beforehand.
struct MakeSink {
  String out;
  void Text(QStringView text) { out.append(text); }
  void Fill(QChar c, qint64 count) {
    if (count > 0) out.append(String(qsizetype(count), c));
  }
};

// The width covers sign, zeros and body together. With width 8, "-00042" has length 6 and gets two
// blanks, before it or, when left is set, after it. A width below the length cuts nothing.
template <typename Sink>
void Emit(Sink& sink, const Piece& piece) {
  const qint64 length = piece.sign.size() + piece.zeros + piece.body.size();
  const qint64 blanks = piece.width > length ? piece.width - length : 0;
  if (!piece.left) sink.Fill(u' ', blanks);
  sink.Text(piece.sign);
  sink.Fill(u'0', piece.zeros);
  sink.Text(piece.body);
  if (piece.left) sink.Fill(u' ', blanks);
}

// Digits padded with zeros to `precision` in all.
void SetDigits(Piece& piece, String digits, int precision) {
  // Counted before the move below empties `digits`. A precision of -1 (none given) or one shorter
  // than the number adds no zeros, and digits are never cut.
  piece.zeros = precision > digits.size() ? precision - digits.size() : 0;
  piece.body = std::move(digits);
}

// Reads the format once, handing what it writes to `sink`: both passes of
// Format read it alike, so the first knows the length the second makes.
template <typename Sink>
void WalkFormat(const String& format, const TVarRec* args, int count, const TFormatSettings& fs,
                Sink& sink) {
  const int n = format.size();
  int next = 0;  // the argument an unindexed specifier takes
  auto takeArg = [&]() -> const TVarRec& {
    // An explicit index is stored in `next` without a range test, so it is tested here, on use.
    // The increment below makes later specifiers go on from it: "%1:s %s" takes arguments 1 and 2.
    if (next < 0 || next >= count) {
      ArgumentMissing(format);
    }
    return args[next++];
  };
  // Reads a number or "*" (an integer argument); -1 when there is neither.
  auto readNumber = [&](int& i) -> int {
    // Each "*" uses up an argument ahead of the value, so "%*.*f" takes width, precision and
    // number in that order.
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
      // A negative argument becomes 0 and does not mean left alignment; -1 stays reserved for "no
      // number".
      return v < 0 ? 0 : static_cast<int>(v);
    }
    // isDigit also accepts digits of other scripts; the second test keeps to 0-9, which the
    // arithmetic below relies on.
    if (i >= n || !format[i].isDigit() || format[i].unicode() > u'9') {
      return -1;
    }
    Int64 v = 0;
    while (i < n && format[i] >= u'0' && format[i] <= u'9') {
      v = v * 10 + (format[i].unicode() - u'0');
      // Tested after every digit, so `v` never gets beyond 10000009 and cannot overflow, however
      // long the number is.
      if (v > kMaxWidth) {
        InvalidFormat(format);
      }
      ++i;
    }
    return static_cast<int>(v);
  };

  int i = 0;
  while (i < n) {
    if (format[i] != u'%') {
      const int from = i;
      while (i < n && format[i] != u'%') {
        ++i;
      }
      sink.Text(QStringView(format).mid(from, i - from));
      continue;
    }
    // Each specifier may write up to a million characters.
    RunCheckpoint();
    ++i;
    if (i >= n) {
      InvalidFormat(format);
    }
    if (format[i] == u'%') {
      sink.Text(u"%");
      ++i;
      continue;
    }
    // [index:]
    {
      // Digits here may be an index or a width, so `j` looks ahead. Only a following ':' moves
      // `i`; for "%10d" it stays put and the digits are read again as the width.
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
        // The index itself comes from an argument, and the assignment overrides the step takeArg
        // made: "%*:s" with 2, "a", "b" writes "b".
        next = readNumber(i);
        ++i;  // ':'
      }
    }
    Piece piece;
    if (i < n && format[i] == u'-') {
      piece.left = true;
      ++i;
    }
    // Without a width this is -1, which is below any length, so Emit adds no blanks.
    piece.width = readNumber(i);
    int precision = -1;
    if (i < n && format[i] == u'.') {
      ++i;
      precision = readNumber(i);
      // A lone '.' means precision 0, unlike a missing one, which stays -1 and lets each type
      // choose its default.
      if (precision < 0) {
        precision = 0;
      }
    }
    if (i >= n) {
      InvalidFormat(format);
    }
    const char16_t type = format[i].toUpper().unicode();
    ++i;
    // Taken after any "*" arguments and before the type is looked at, so an unknown letter with no
    // argument left is reported as a missing argument.
    const TVarRec& arg = takeArg();
    switch (type) {
      case u'D': {
        if (!IsInteger(arg)) {
          InvalidFormat(format);
        }
        const Int64 v = arg.asInt64();
        // Negated as unsigned because the lowest Int64 has no positive counterpart: it gives
        // 9223372036854775808 without overflow.
        const UInt64 magnitude = v < 0 ? 0ULL - static_cast<UInt64>(v) : static_cast<UInt64>(v);
        SetDigits(piece, QString::number(magnitude), precision);
        if (v < 0) {
          piece.sign = u"-";
        }
        break;
      }
      case u'U': {
        if (!IsInteger(arg)) {
          InvalidFormat(format);
        }
        // A 32-bit argument is cut to 32 bits before widening, or its sign would spread: -1 gives
        // 4294967295, and as vtInt64 18446744073709551615.
        const UInt64 v = arg.kind() == TVarRec::vtInteger
                             ? static_cast<UInt64>(static_cast<std::uint32_t>(arg.asInt64()))
                             : static_cast<UInt64>(arg.asInt64());
        SetDigits(piece, QString::number(v), precision);
        break;
      }
      case u'X': {
        if (!IsInteger(arg)) {
          InvalidFormat(format);
        }
        // Same narrowing as for 'U': -1 gives FFFFFFFF as vtInteger and sixteen F's as vtInt64.
        const UInt64 v = arg.kind() == TVarRec::vtInteger
                             ? static_cast<UInt64>(static_cast<std::uint32_t>(arg.asInt64()))
                             : static_cast<UInt64>(arg.asInt64());
        SetDigits(piece, QString::number(v, 16).toUpper(), precision);
        break;
      }
      case u'E':
      case u'F':
      case u'G':
      case u'N':
      case u'M': {
        // Integers are not converted, so "%f" with an integer argument raises the error.
        if (arg.kind() != TVarRec::vtExtended) {
          InvalidFormat(format);
        }
        const Extended v = arg.asExtended();
        switch (type) {
          case u'E':
            // For E and G the precision goes in as the third argument, 15 by default and at most
            // 18. F, N and M fix that argument at 18 and pass the precision as the fourth.
            piece.body =
                FloatToStrF(v, ffExponent, precision < 0 ? 15 : qMin(precision, 18), 3, fs);
            break;
          case u'F':
            piece.body = FloatToStrF(v, ffFixed, 18, precision < 0 ? 2 : precision, fs);
            break;
          case u'G':
            piece.body = FloatToStrF(v, ffGeneral, precision < 0 ? 15 : qMin(precision, 18), 0, fs);
            break;
          case u'N':
            piece.body = FloatToStrF(v, ffNumber, 18, precision < 0 ? 2 : precision, fs);
            break;
          default:
            piece.body =
                FloatToStrF(v, ffCurrency, 18, precision < 0 ? fs.CurrencyDecimals : precision, fs);
            break;
        }
        break;
      }
      case u'P': {
        if (arg.kind() != TVarRec::vtPointer) {
          InvalidFormat(format);
        }
        // Written with at least 16 hex digits; a precision in the format is ignored.
        SetDigits(piece,
                  QString::number(
                      static_cast<UInt64>(reinterpret_cast<std::uintptr_t>(arg.asPointer())), 16)
                      .toUpper(),
                  16);
        break;
      }
      case u'S': {
        if (arg.kind() != TVarRec::vtString && arg.kind() != TVarRec::vtChar) {
          InvalidFormat(format);
        }
        piece.body = arg.asString();  // shared, not copied
        // Here the precision is a maximum length: "%.3s" with "abcdef" gives "abc", and a larger
        // one changes nothing.
        if (precision >= 0 && precision < piece.body.size()) {
          piece.body.truncate(precision);
        }
        break;
      }
      default:
        InvalidFormat(format);
    }
    Emit(sink, piece);
  }
}

// Measures the whole text, asks `check` (when given) for its length, then
// makes it at once in its full size.
String FormatMeasured(const String& format, const TVarRec* args, int count,
                      const TFormatSettings& fs, TTextLengthCheck check) {
  MeasureSink measure;
  WalkFormat(format, args, count, fs, measure);
  if (check) {
    // Runs before the result is reserved, so a check that throws keeps the memory from being
    // taken.
    check(measure.length);
  }
  MakeSink make;
  make.out.reserve(qsizetype(measure.length));
  // Must get the same arguments and settings as the measuring pass, or the reserved length would
  // not match the text.
  WalkFormat(format, args, count, fs, make);
  // `out` is a member, not a local variable, so it would be copied without the explicit move.
  return std::move(make.out);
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

String Format(const String& format, const std::vector<TVarRec>& args, TTextLengthCheck check) {
  return FormatMeasured(format, args.data(), static_cast<int>(args.size()), FormatSettings(),
                        check);
}

// Passes no check, so the overloads that lead here have no limit on the length beyond those of the
// single specifiers.
String Format(const String& format, const TVarRec* args, int count, const TFormatSettings& fs) {
  return FormatMeasured(format, args, count, fs, nullptr);
}

}  // namespace rtl
