#include "platform/rtl/convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace rtl {

namespace {

// ---------------------------------------------------------------------------
// Integers

// Parses the whole text; `bits` is 32 or 64. Hexadecimal numbers may fill
// every bit of the type and are then taken as two's complement.
bool ParseInteger(const String& text, int bits, Int64& result) {
  const int n = text.size();
  int i = 0;
  while (i < n && text[i] == u' ') {
    ++i;
  }
  bool negative = false;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) {
    negative = text[i] == u'-';
    ++i;
  }
  bool hex = false;
  if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i >= n) {
    return false;
  }
  const UInt64 limit =
      hex ? (bits == 32 ? 0xFFFFFFFFULL : ~0ULL)
          : (bits == 32 ? 2147483647ULL : 9223372036854775807ULL) + (negative ? 1 : 0);
  const unsigned base = hex ? 16 : 10;
  UInt64 value = 0;
  for (; i < n; ++i) {
    const char16_t c = text[i].unicode();
    unsigned digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (hex && c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else if (hex && c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else {
      return false;
    }
    if (value > (limit - digit) / base) {
      return false;
    }
    value = value * base + digit;
  }
  if (hex && bits == 32) {
    value =
        static_cast<UInt64>(static_cast<Int64>(static_cast<Integer>(static_cast<Cardinal>(value))));
  }
  // Two's complement negation in unsigned arithmetic, then reinterpretation.
  if (negative) {
    value = 0ULL - value;
  }
  result = static_cast<Int64>(value);
  return true;
}

[[noreturn]] void InvalidInteger(const String& text) {
  throw EConvertError(InvalidIntegerMessage(text));
}

[[noreturn]] void InvalidFloat(const String& text) {
  throw EConvertError(InvalidFloatMessage(text));
}

// ---------------------------------------------------------------------------
// Decimal digits of a floating-point value

// value = 0.D1D2D3... x 10^Exponent; no digits for zero.
struct FloatRec {
  int Exponent = 0;
  bool Negative = false;
  std::string Digits;
};

// Values that a double holds exactly carry 15 meaningful digits; anything
// computed in extended precision carries 18.
int MeaningfulDigits(Extended value) {
  return static_cast<Extended>(static_cast<double>(value)) == value ? 15 : 18;
}

// Keeps `count` digits rounding half away from zero; count may be 0 or less.
void RoundDigits(FloatRec& rec, int count) {
  if (count >= static_cast<int>(rec.Digits.size())) {
    return;
  }
  if (count < 0) {
    rec.Digits.clear();
    return;
  }
  const bool up = rec.Digits[count] >= '5';
  rec.Digits.resize(count);
  if (up) {
    int i = count - 1;
    while (i >= 0 && rec.Digits[i] == '9') {
      rec.Digits[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++rec.Digits[i];
    } else {
      rec.Digits.insert(rec.Digits.begin(), '1');
      ++rec.Exponent;
    }
  }
  while (!rec.Digits.empty() && rec.Digits.back() == '0') {
    rec.Digits.pop_back();
  }
  if (rec.Digits.empty()) {
    rec.Exponent = 0;
  }
}

// Digits of a finite value rounded to at most `precision` significant digits
// and at most `decimals` digits after the decimal point (decimals < 0: no limit).
FloatRec FloatToDecimal(Extended value, int precision, int decimals) {
  FloatRec rec;
  rec.Negative = std::signbit(value);
  const Extended magnitude = std::fabs(value);
  if (magnitude == 0) {
    rec.Negative = false;
    return rec;
  }
  // 18 significant digits, exactly rounded. A value that a double holds
  // exactly gives the same digits through the double, which is much faster.
  char buffer[64];
  const double narrow = static_cast<double>(magnitude);
  const auto r =
      static_cast<Extended>(narrow) == magnitude
          ? std::to_chars(buffer, buffer + sizeof buffer, narrow, std::chars_format::scientific, 17)
          : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                          17);
  // The digits gathered without the point and the trailing zeros, then kept
  // at once.
  const char* e = std::find(buffer, r.ptr, 'e');
  char digits[sizeof buffer];
  size_t count = 0;
  for (const char* c = buffer; c != e; ++c) {
    if (*c != '.') {
      digits[count++] = *c;
    }
  }
  while (count > 0 && digits[count - 1] == '0') {
    --count;
  }
  rec.Digits.assign(digits, count);
  int exponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exponent);
  rec.Exponent = exponent + 1;
  RoundDigits(rec, MeaningfulDigits(value));
  int keep = precision;
  if (decimals >= 0 && rec.Exponent + decimals < keep) {
    keep = rec.Exponent + decimals;
  }
  if (keep < 0) {
    rec.Digits.clear();
  } else {
    RoundDigits(rec, keep);
  }
  if (rec.Digits.empty()) {
    rec.Exponent = 0;
    rec.Negative = false;
  }
  return rec;
}

String SpecialText(Extended value) {
  if (std::isnan(value)) {
    return QStringLiteral("NAN");
  }
  return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

char DigitAt(const FloatRec& rec, int index) {
  return index >= 0 && index < static_cast<int>(rec.Digits.size()) ? rec.Digits[index] : '0';
}

String ExponentText(int exponent, int minDigits, bool alwaysSign) {
  String out;
  if (exponent < 0) {
    out += u'-';
  } else if (alwaysSign) {
    out += u'+';
  }
  String digits = QString::number(exponent < 0 ? -exponent : exponent);
  while (digits.size() < minDigits) {
    digits.prepend(u'0');
  }
  return out + digits;
}

// Inserts the thousands separator into a run of digits.
String GroupDigits(const String& digits, QChar separator) {
  String out;
  const int n = digits.size();
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) {
      out += separator;
    }
    out += digits[i];
  }
  return out;
}

// "ddd.ddd" of a rounded record with exactly `decimals` decimals.
String FixedText(const FloatRec& rec, int decimals, bool group, const TFormatSettings& fs) {
  String out;
  out.reserve(qMax(rec.Exponent, 1) + 1 + qMax(decimals, 0));
  for (int i = 0; i < rec.Exponent; ++i) {
    out += QChar::fromLatin1(DigitAt(rec, i));
  }
  if (out.isEmpty()) {
    out += u'0';
  }
  if (group && fs.ThousandSeparator != QChar()) {
    out = GroupDigits(out, fs.ThousandSeparator);
  }
  if (decimals <= 0) {
    return out;
  }
  out += fs.DecimalSeparator;
  for (int i = 0; i < decimals; ++i) {
    out += QChar::fromLatin1(DigitAt(rec, rec.Exponent + i));
  }
  return out;
}

String ExponentFormat(const FloatRec& rec, int precision, int digits, bool alwaysSign,
                      bool trimZeros, const TFormatSettings& fs) {
  String out;
  if (rec.Negative) {
    out += u'-';
  }
  out += QChar::fromLatin1(DigitAt(rec, 0));
  int count = precision;
  if (trimZeros) {
    count = qMax(1, static_cast<int>(rec.Digits.size()));
  }
  if (count > 1) {
    out += fs.DecimalSeparator;
    for (int i = 1; i < count; ++i) {
      out += QChar::fromLatin1(DigitAt(rec, i));
    }
  }
  out += u'E';
  out += ExponentText(rec.Digits.empty() ? 0 : rec.Exponent - 1, digits, alwaysSign);
  return out;
}

String CurrencyText(const String& number, bool negative, const TFormatSettings& fs) {
  const String& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1:
        return number + c;
      case 2:
        return c + u' ' + number;
      case 3:
        return number + u' ' + c;
      default:
        return c + number;
    }
  }
  switch (fs.NegCurrFormat) {
    case 0:
      return u'(' + c + number + u')';
    case 2:
      return c + u'-' + number;
    case 3:
      return c + number + u'-';
    case 4:
      return u'(' + number + c + u')';
    case 5:
      return u'-' + number + c;
    case 6:
      return number + u'-' + c;
    case 7:
      return number + c + u'-';
    case 8:
      return u'-' + number + u' ' + c;
    case 9:
      return u'-' + c + u' ' + number;
    case 10:
      return number + u' ' + c + u'-';
    case 11:
      return c + u' ' + number + u'-';
    case 12:
      return c + u' ' + u'-' + number;
    case 13:
      return number + u'-' + u' ' + c;
    case 14:
      return u'(' + c + u' ' + number + u')';
    case 15:
      return u'(' + number + u' ' + c + u')';
    default:
      return u'-' + c + number;
  }
}

// ---------------------------------------------------------------------------
// FormatFloat patterns

std::vector<String> SplitSections(const String& format) {
  std::vector<String> sections(1);
  QChar quote;
  for (QChar c : format) {
    if (quote != QChar()) {
      if (c == quote) {
        quote = QChar();
      }
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

struct PatternInfo {
  int intPlaceholders = 0;   // "0" and "#" before the decimal point
  int intMinDigits = 0;      // placeholders from the first "0" up to the point
  int fracPlaceholders = 0;  // placeholders after the point
  int fracMinDigits = 0;     // up to the last "0" after the point
  bool hasPoint = false;
  bool thousands = false;
  bool scientific = false;
  // Only "0" and "#" placeholders with at most one point: the digits are
  // written as they are, without walking the pattern.
  bool plain = false;
};

// One piece of a section, as both the reading and the writing of a section
// take it.
struct PatternPiece {
  enum Kind { Digit, Point, Thousands, Exponent, Text } kind = Text;
  QChar digit;                // Digit: "0" or "#"
  int exponentDigits = 0;     // Exponent: the up to four zeros after its sign
  bool exponentSign = false;  // Exponent: "+" (a sign either way) or "-"
  QStringView text;  // Text: a quoted text's contents or one character; Exponent: its letter
};

// Calls `visit` with each piece of `s` in order. Every "0" and "#" is a digit
// placeholder wherever it stands, except the up to four zeros right after an
// "E+", "E-", "e+" or "e-", which give the exponent's least number of digits;
// only the first "." is the point, later ones are dropped; a quote left open
// quotes the rest of the section.
template <typename Visit>
void WalkPattern(const String& s, Visit&& visit) {
  PatternPiece piece;
  bool pointSeen = false;
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    piece.kind = PatternPiece::Text;
    if (c == u'"' || c == u'\'') {
      int end = s.indexOf(c, i + 1);
      if (end < 0) {
        end = s.size();
      }
      piece.text = QStringView(s).mid(i + 1, end - i - 1);
      i = end;
    } else if (c == u'0' || c == u'#') {
      piece.kind = PatternPiece::Digit;
      piece.digit = c;
    } else if (c == u'.') {
      if (pointSeen) {
        continue;
      }
      pointSeen = true;
      piece.kind = PatternPiece::Point;
    } else if (c == u',') {
      piece.kind = PatternPiece::Thousands;
    } else if ((c == u'E' || c == u'e') && i + 1 < s.size() &&
               (s[i + 1] == u'+' || s[i + 1] == u'-')) {
      piece.kind = PatternPiece::Exponent;
      piece.text = QStringView(s).mid(i, 1);
      piece.exponentSign = s[i + 1] == u'+';
      piece.exponentDigits = 0;
      i += 2;
      while (i < s.size() && s[i] == u'0' && piece.exponentDigits < 4) {
        ++piece.exponentDigits;
        ++i;
      }
      --i;
    } else {
      piece.text = QStringView(s).mid(i, 1);
    }
    visit(std::as_const(piece));
  }
}

PatternInfo AnalysePattern(const String& s) {
  PatternInfo info;
  int firstZero = -1;
  WalkPattern(s, [&](const PatternPiece& piece) {
    switch (piece.kind) {
      case PatternPiece::Digit:
        if (!info.hasPoint) {
          if (piece.digit == u'0' && firstZero < 0) {
            firstZero = info.intPlaceholders;
          }
          ++info.intPlaceholders;
        } else {
          ++info.fracPlaceholders;
          if (piece.digit == u'0') {
            info.fracMinDigits = info.fracPlaceholders;
          }
        }
        break;
      case PatternPiece::Point:
        info.hasPoint = true;
        break;
      case PatternPiece::Thousands:
        info.thousands = true;
        break;
      case PatternPiece::Exponent:
        info.scientific = true;
        break;
      case PatternPiece::Text:
        break;
    }
  });
  if (firstZero >= 0) {
    info.intMinDigits = info.intPlaceholders - firstZero;
  }
  info.plain = !s.isEmpty() && s.count(u'.') <= 1 && std::all_of(s.begin(), s.end(), [](QChar c) {
    return c == u'0' || c == u'#' || c == u'.';
  });
  return info;
}

// ApplyPattern's text for a plain pattern (see PatternInfo): the integer
// digits padded with zeros to the pattern's minimum, then the point and the
// fraction digits without the zeros past the minimum, if any are left; the
// sign first when `negative`.
String PlainPatternText(const PatternInfo& info, const FloatRec& rec, bool negative,
                        const TFormatSettings& fs) {
  const int intLen = std::max(rec.Exponent, 0);
  const int padding = std::max(info.intMinDigits - intLen, 0);
  int fracLen = info.fracPlaceholders;
  while (fracLen > info.fracMinDigits && DigitAt(rec, rec.Exponent + fracLen - 1) == '0') {
    --fracLen;
  }
  String out((negative ? 1 : 0) + padding + intLen + (fracLen > 0 ? fracLen + 1 : 0),
             Qt::Uninitialized);
  QChar* p = out.data();
  if (negative) {
    *p++ = u'-';
  }
  for (int i = 0; i < padding; ++i) {
    *p++ = u'0';
  }
  for (int i = 0; i < intLen; ++i) {
    *p++ = QChar::fromLatin1(DigitAt(rec, i));
  }
  if (fracLen > 0) {
    *p++ = fs.DecimalSeparator;
    for (int i = 0; i < fracLen; ++i) {
      *p++ = QChar::fromLatin1(DigitAt(rec, rec.Exponent + i));
    }
  }
  return out;
}

// Writes a value, already known to be non-negative in the section's sense,
// through one section. `rec` holds its rounded digits.
String ApplyPattern(const String& s, const PatternInfo& info, const FloatRec& rec,
                    const TFormatSettings& fs) {
  // Integer and fraction digits, exponent.
  String intDigits;
  String fracDigits;
  intDigits.reserve(std::max(rec.Exponent, info.intPlaceholders) + 1);
  fracDigits.reserve(info.fracPlaceholders);
  int exponent = 0;
  if (info.scientific) {
    const int intCount = info.intPlaceholders;
    for (int i = 0; i < intCount; ++i) {
      intDigits += QChar::fromLatin1(DigitAt(rec, i));
    }
    for (int i = 0; i < info.fracPlaceholders; ++i) {
      fracDigits += QChar::fromLatin1(DigitAt(rec, intCount + i));
    }
    exponent = rec.Digits.empty() ? 0 : rec.Exponent - intCount;
    // No leading zeros beyond what the pattern asks for.
    while (intDigits.size() > info.intMinDigits && intDigits.startsWith(u'0')) {
      intDigits.remove(0, 1);
    }
  } else {
    for (int i = 0; i < rec.Exponent; ++i) {
      intDigits += QChar::fromLatin1(DigitAt(rec, i));
    }
    for (int i = 0; i < info.fracPlaceholders; ++i) {
      fracDigits += QChar::fromLatin1(DigitAt(rec, rec.Exponent + i));
    }
  }
  while (intDigits.size() < info.intMinDigits) {
    intDigits.prepend(u'0');
  }
  while (fracDigits.size() > info.fracMinDigits && fracDigits.endsWith(u'0')) {
    fracDigits.chop(1);
  }

  const bool group = info.thousands && !info.scientific && fs.ThousandSeparator != QChar();
  const int intLen = intDigits.size();
  auto intDigitText = [&](int from, int to) {  // digits [from, to) with grouping
    String out;
    out.reserve(to - from + (group ? (to - from) / 3 + 1 : 0));
    for (int j = from; j < to; ++j) {
      if (group && j > 0 && (intLen - j) % 3 == 0) {
        out += fs.ThousandSeparator;
      }
      out += intDigits[j];
    }
    return out;
  };

  String out;
  out.reserve(s.size() + intLen + fracDigits.size() + 8);
  int intIndex = 0;   // placeholders of the integer part seen
  int fracIndex = 0;  // placeholders of the fraction seen
  bool pointSeen = false;
  // A pattern without integer placeholders writes the integer digits where
  // its point or exponent stands.
  bool intWritten = info.intPlaceholders > 0 || intLen == 0;
  auto writeIntDigitsHere = [&] {
    if (!intWritten) {
      out += intDigitText(0, intLen);
      intWritten = true;
    }
  };
  WalkPattern(s, [&](const PatternPiece& piece) {
    switch (piece.kind) {
      case PatternPiece::Digit:
        if (!pointSeen && intIndex < info.intPlaceholders) {
          // Digits align to the right of the integer placeholders; the first
          // one also takes every digit the pattern has no room for.
          const int offset = info.intPlaceholders - intLen;  // > 0: leading ones stay empty
          const int digit = intIndex - offset;
          if (intIndex == 0 && digit > 0) {
            out += intDigitText(0, std::min(digit + 1, intLen));
          } else if (digit >= 0 && digit < intLen) {
            out += intDigitText(digit, digit + 1);
          }
          ++intIndex;
        } else if (pointSeen && fracIndex < fracDigits.size()) {
          out += fracDigits[fracIndex++];
        }
        break;
      case PatternPiece::Point:
        writeIntDigitsHere();
        pointSeen = true;
        if (!fracDigits.isEmpty()) {
          out += fs.DecimalSeparator;
        }
        break;
      case PatternPiece::Thousands:
        break;  // grouping only
      case PatternPiece::Exponent:
        writeIntDigitsHere();
        out += piece.text;
        out += ExponentText(exponent, piece.exponentDigits, piece.exponentSign);
        break;
      case PatternPiece::Text:
        out += piece.text;
        break;
    }
  });
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------

namespace {

// The decimal digits of a whole number with its sign, written here: the
// general number formatting does much more than a whole number needs, and
// scripts turn numbers into text at every step.
String WholeNumberText(Int64 value) {
  char16_t digits[24];
  qsizetype at = qsizetype(std::size(digits));
  quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
  do {
    digits[--at] = char16_t(u'0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) digits[--at] = u'-';
  return String(reinterpret_cast<const QChar*>(digits + at), qsizetype(std::size(digits)) - at);
}

}  // namespace

String IntToStr(Integer value) { return WholeNumberText(value); }

String IntToStr(Int64 value) { return WholeNumberText(value); }

bool TryStrToInt(const String& text, Integer& value) {
  Int64 v = 0;
  if (!ParseInteger(text, 32, v)) {
    return false;
  }
  value = static_cast<Integer>(v);
  return true;
}

bool TryStrToInt64(const String& text, Int64& value) { return ParseInteger(text, 64, value); }

Integer StrToInt(const String& text) {
  Integer v = 0;
  if (!TryStrToInt(text, v)) {
    InvalidInteger(text);
  }
  return v;
}

String InvalidIntegerMessage(const String& text) {
  return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

String InvalidFloatMessage(const String& text) {
  return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

Int64 StrToInt64(const String& text) {
  Int64 v = 0;
  if (!TryStrToInt64(text, v)) {
    InvalidInteger(text);
  }
  return v;
}

Integer StrToIntDef(const String& text, Integer defaultValue) {
  Integer v = 0;
  return TryStrToInt(text, v) ? v : defaultValue;
}

Int64 StrToInt64Def(const String& text, Int64 defaultValue) {
  Int64 v = 0;
  return TryStrToInt64(text, v) ? v : defaultValue;
}

// ---------------------------------------------------------------------------

String FloatToStr(Extended value) { return FloatToStr(value, FormatSettings()); }

String FloatToStr(Extended value, const TFormatSettings& settings) {
  // A whole number below 10^15 has at most 15 digits, which the general
  // format writes as they are (no separator, no exponent, no fraction);
  // most values written to templates are such numbers.
  if (std::fabs(value) < 1e15L && value == std::trunc(value)) {
    char digits[24];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value)).ptr;
    return QString::fromLatin1(digits, end - digits);
  }
  return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

String FloatToStrF(Extended value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings());
}

String FloatToStrF(Extended value, TFloatFormat format, int precision, int digits,
                   const TFormatSettings& fs) {
  if (!std::isfinite(value)) {
    return SpecialText(value);
  }
  precision = qBound(1, precision, 18);
  switch (format) {
    case ffGeneral: {
      const FloatRec rec = FloatToDecimal(value, precision, -1);
      if (rec.Digits.empty()) {
        return QStringLiteral("0");
      }
      if (rec.Exponent > precision || rec.Exponent < -3) {
        return ExponentFormat(rec, precision, qBound(0, digits, 4), false, true, fs);
      }
      const int decimals = qMax(0, static_cast<int>(rec.Digits.size()) - rec.Exponent);
      return (rec.Negative ? QStringLiteral("-") : String()) + FixedText(rec, decimals, false, fs);
    }
    case ffExponent: {
      const FloatRec rec = FloatToDecimal(value, precision, -1);
      return ExponentFormat(rec, precision, qBound(0, digits, 4), true, false, fs);
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      digits = qBound(0, digits, 18);
      const FloatRec rec = FloatToDecimal(value, precision, digits);
      if (rec.Exponent > precision) {
        return ExponentFormat(FloatToDecimal(value, precision, -1), precision, 0, true, false, fs);
      }
      const String number = FixedText(rec, digits, format != ffFixed, fs);
      if (format == ffCurrency) {
        return CurrencyText(number, rec.Negative, fs);
      }
      return (rec.Negative ? QStringLiteral("-") : String()) + number;
    }
  }
  return String();
}

double DecimalOfSingle(float value) {
  if (!std::isfinite(value)) return value;
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  double decimal = value;
  std::from_chars(digits, end, decimal);
  return decimal;
}

String FormatFloat(const String& format, Extended value) {
  return FormatFloat(format, value, FormatSettings());
}

String FormatFloat(const String& format, Extended value, const TFormatSettings& fs) {
  if (!std::isfinite(value)) {
    return SpecialText(value);
  }
  if (format.isEmpty()) {
    return FloatToStr(value, fs);
  }
  // A script or a report formats many values with one pattern: the
  // pattern last read on this thread is kept read.
  struct ReadPattern {
    String Format;
    std::vector<String> Sections;
    std::vector<PatternInfo> Infos;
  };
  thread_local ReadPattern last;
  if (last.Sections.empty() || last.Format != format) {
    last.Format.clear();  // set again once the rest is complete
    last.Sections = SplitSections(format);
    last.Infos.clear();
    for (const String& section : last.Sections) last.Infos.push_back(AnalysePattern(section));
    last.Format = format;
  }
  const std::vector<String>& sections = last.Sections;
  auto pick = [&](int wanted) -> int {
    // Sections 2 and 3 fall back to the first when missing or empty.
    if (wanted < static_cast<int>(sections.size()) && !sections[wanted].isEmpty()) {
      return wanted;
    }
    return 0;
  };
  int index = value < 0 ? pick(1) : value == 0 ? pick(2) : 0;
  auto round = [&](int section, PatternInfo& info) {
    info = last.Infos[size_t(section)];
    if (info.scientific) {
      return FloatToDecimal(value, qBound(1, info.intPlaceholders + info.fracPlaceholders, 18), -1);
    }
    return FloatToDecimal(value, 18, info.fracPlaceholders);
  };
  PatternInfo info;
  FloatRec rec = round(index, info);
  if (rec.Digits.empty() && value != 0) {
    // Rounds to zero: written as zero, without a sign.
    index = pick(2);
    rec = round(index, info);
    rec.Digits.clear();
    rec.Exponent = 0;
  }
  if (!info.scientific && rec.Exponent > 18) {
    return FloatToStrF(value, ffGeneral, 15, 0, fs);
  }
  const bool negative = rec.Negative;
  rec.Negative = false;
  if (info.plain) {
    // The negative section writes its own sign.
    return PlainPatternText(info, rec, negative && index == 0, fs);
  }
  String body = ApplyPattern(sections[index], info, rec, fs);
  // The negative section writes its own sign.
  if (negative && index == 0) {
    return u'-' + body;
  }
  return body;
}

// ---------------------------------------------------------------------------

bool TryStrToFloat(const String& text, Extended& value) {
  return TryStrToFloat(text, value, FormatSettings());
}

bool TryStrToFloat(const String& text, double& value) {
  return TryStrToFloat(text, value, FormatSettings());
}

bool TryStrToFloat(const String& text, double& value, const TFormatSettings& settings) {
  Extended v = 0;
  if (!TryStrToFloat(text, v, settings)) {
    return false;
  }
  value = static_cast<double>(v);
  return true;
}

bool TryStrToFloat(const String& text, Extended& value, const TFormatSettings& fs) {
  const int n = text.size();
  int i = 0;
  while (i < n && text[i] == u' ') {
    ++i;
  }
  int end = n;
  while (end > i && text[end - 1] == u' ') {
    --end;
  }
  std::string ascii;
  if (i < end && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') {
      ascii += '-';
    }
    ++i;
  }
  int digits = 0;
  while (i < end && text[i] >= u'0' && text[i] <= u'9') {
    ascii += static_cast<char>(text[i].unicode());
    ++digits;
    ++i;
  }
  if (i < end && text[i] == fs.DecimalSeparator) {
    ascii += '.';
    ++i;
    while (i < end && text[i] >= u'0' && text[i] <= u'9') {
      ascii += static_cast<char>(text[i].unicode());
      ++digits;
      ++i;
    }
  }
  if (digits == 0) {
    return false;
  }
  bool negativeExponent = false;
  if (i < end && (text[i] == u'e' || text[i] == u'E')) {
    ascii += 'e';
    ++i;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
      negativeExponent = text[i] == u'-';
      ascii += static_cast<char>(text[i].unicode());
      ++i;
    }
    int expDigits = 0;
    while (i < end && text[i] >= u'0' && text[i] <= u'9') {
      ascii += static_cast<char>(text[i].unicode());
      ++expDigits;
      ++i;
    }
    if (expDigits == 0) {
      return false;
    }
  }
  if (i != end) {
    return false;
  }
  Extended parsed = 0;
  const char* first = ascii.data();
  if (!ascii.empty() && ascii[0] == '-') {
    ++first;  // from_chars takes no sign of its own here
  }
  const auto r = std::from_chars(first, ascii.data() + ascii.size(), parsed);
  if (r.ec == std::errc::result_out_of_range) {
    if (!negativeExponent) {
      return false;  // overflow
    }
    parsed = 0;  // underflow: as near zero as it gets
  } else if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size()) {
    return false;
  }
  value = ascii[0] == '-' ? -parsed : parsed;
  return true;
}

Extended StrToFloat(const String& text) { return StrToFloat(text, FormatSettings()); }

Extended StrToFloat(const String& text, const TFormatSettings& settings) {
  Extended v = 0;
  if (!TryStrToFloat(text, v, settings)) {
    InvalidFloat(text);
  }
  return v;
}

Extended StrToFloatDef(const String& text, Extended defaultValue) {
  return StrToFloatDef(text, defaultValue, FormatSettings());
}

Extended StrToFloatDef(const String& text, Extended defaultValue, const TFormatSettings& settings) {
  Extended v = 0;
  return TryStrToFloat(text, v, settings) ? v : defaultValue;
}

String CurrToStr(Extended value) {
  if (!std::isfinite(value)) {
    return SpecialText(value);
  }
  return FloatToStr(std::nearbyint(value * 10000) / 10000);
}

// ---------------------------------------------------------------------------

String BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
  }
  return value ? QStringLiteral("-1") : QStringLiteral("0");
}

bool TryStrToBool(const String& text, bool& value) {
  Extended number = 0;
  if (TryStrToFloat(text, number)) {
    value = number != 0;
    return true;
  }
  const String trimmed = text.trimmed();
  if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
    value = true;
    return true;
  }
  if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
    value = false;
    return true;
  }
  return false;
}

bool StrToBool(const String& text) {
  bool v = false;
  if (!TryStrToBool(text, v)) {
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
  }
  return v;
}

bool StrToBoolDef(const String& text, bool defaultValue) {
  bool v = false;
  return TryStrToBool(text, v) ? v : defaultValue;
}

}  // namespace rtl
