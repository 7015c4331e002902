#include "platform/rtl/strutils.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <atomic>
#include <memory>

namespace rtl {

namespace {

Integer ToInteger(qsizetype n) { return static_cast<Integer>(n); }

// Calls `put(i, unit)` for every UTF-16 unit of `s` that mapping each code
// point through `map` changes, keeping a code point whose image would need
// another number of UTF-16 units.
template <typename Map, typename Put>
void ForEachMappedUnit(QStringView s, Map map, Put put) {
  const QChar* in = s.data();
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = in[i];
    if (c.isHighSurrogate() && i + 1 < n && in[i + 1].isLowSurrogate()) {
      const char32_t cp = QChar::surrogateToUcs4(c, in[i + 1]);
      const char32_t m = map(cp);
      if (m != cp && QChar::requiresSurrogates(m)) {
        put(i, QChar::highSurrogate(m));
        put(i + 1, QChar::lowSurrogate(m));
      }
      ++i;
    } else {
      const char32_t m = map(static_cast<char32_t>(c.unicode()));
      if (m != c.unicode() && !QChar::requiresSurrogates(m)) {
        put(i, static_cast<char16_t>(m));
      }
    }
  }
}

// Maps every code point of `s` through `map` (see ForEachMappedUnit). A
// text the map leaves as it is (a name already in the wanted case) is
// shared, not copied.
template <typename Map>
String MapCodePoints(const String& s, Map map) {
  String result;
  QChar* d = nullptr;
  ForEachMappedUnit(s, map, [&](qsizetype i, char16_t unit) {
    if (!d) {
      result = s;
      d = result.data();
    }
    d[i] = QChar(unit);
  });
  return d ? result : s;
}

char32_t UpperCp(char32_t cp) { return QChar::toUpper(cp); }
char32_t LowerCp(char32_t cp) { return QChar::toLower(cp); }
char32_t FoldCp(char32_t cp) {
  const char32_t lower = QChar::toLower(cp);
  const char32_t upper = QChar::toUpper(lower);
  // Keep the fold length-preserving: a code point whose images change plane
  // folds to itself.
  if (QChar::requiresSurrogates(upper) != QChar::requiresSurrogates(cp)) {
    return cp;
  }
  return upper;
}

Integer OrdinalCompare(QStringView a, QStringView b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const int d = int(a[i].unicode()) - int(b[i].unicode());
    if (d != 0) {
      return d;
    }
  }
  return ToInteger(a.size() - b.size());
}

// Counts the changes of the default locale (SetDefaultLocale); starts
// at 1, so that a thread's first comparison makes its collators.
std::atomic<unsigned> gDefaultLocaleChanges{1};

// Collators of the default locale, one pair per thread (QCollator objects
// must not be shared between threads), made again after the default locale
// changed.
struct Collators {
  unsigned localeChanges = 0;
  // The default locale is the C locale, whose collation compares code
  // units (ignoring case: after mapping each to its case-folded form).
  bool cLocale = false;
  std::unique_ptr<QCollator> caseSensitive;
  std::unique_ptr<QCollator> caseInsensitive;
};

Collators& CurrentCollators() {
  thread_local Collators collators;
  const unsigned changes = gDefaultLocaleChanges.load(std::memory_order_acquire);
  if (collators.localeChanges != changes) [[unlikely]] {
    const QLocale locale;
    collators.caseSensitive = std::make_unique<QCollator>(locale);
    collators.caseSensitive->setCaseSensitivity(Qt::CaseSensitive);
    collators.caseInsensitive = std::make_unique<QCollator>(locale);
    collators.caseInsensitive->setCaseSensitivity(Qt::CaseInsensitive);
    collators.cLocale = locale.language() == QLocale::C;
    collators.localeChanges = changes;
  }
  return collators;
}

int Sign(int v) { return (v > 0) - (v < 0); }

bool IsTrimmed(QChar c) { return c.unicode() <= 0x20; }

}  // namespace

Integer Length(const String& s) { return ToInteger(s.size()); }

String Copy(const String& s, Integer index, Integer count) {
  const qsizetype len = s.size();
  qsizetype start = index < 1 ? 0 : qsizetype(index) - 1;
  if (start >= len || count <= 0) {
    return String();
  }
  const qsizetype n = std::min<qsizetype>(count, len - start);
  return s.mid(start, n);
}

String Copy(const String& s, Integer index) {
  const qsizetype start = index < 1 ? 0 : qsizetype(index) - 1;
  if (start >= s.size()) {
    return String();
  }
  return s.mid(start);
}

Integer Pos(const String& sub, const String& s) { return PosEx(sub, s, 1); }

Integer PosEx(const String& sub, const String& s, Integer offset) {
  if (sub.isEmpty() || offset < 1 || offset > s.size()) {
    return 0;
  }
  const qsizetype found = s.indexOf(sub, offset - 1, Qt::CaseSensitive);
  return found < 0 ? 0 : ToInteger(found + 1);
}

Integer AnsiPos(const String& sub, const String& s) { return Pos(sub, s); }

void Delete(String& s, Integer index, Integer count) {
  if (index < 1 || index > s.size() || count <= 0) {
    return;
  }
  const qsizetype start = qsizetype(index) - 1;
  s.remove(start, std::min<qsizetype>(count, s.size() - start));
}

void Insert(const String& sub, String& s, Integer index) {
  qsizetype at = index < 1 ? 0 : qsizetype(index) - 1;
  if (at > s.size()) {
    at = s.size();
  }
  s.insert(at, sub);
}

String Trim(const String& s) {
  qsizetype first = 0;
  qsizetype last = s.size();
  while (first < last && IsTrimmed(s[first])) {
    ++first;
  }
  while (last > first && IsTrimmed(s[last - 1])) {
    --last;
  }
  return s.mid(first, last - first);
}

String TrimLeft(const String& s) {
  qsizetype first = 0;
  while (first < s.size() && IsTrimmed(s[first])) {
    ++first;
  }
  return s.mid(first);
}

String TrimRight(const String& s) {
  qsizetype last = s.size();
  while (last > 0 && IsTrimmed(s[last - 1])) {
    --last;
  }
  return s.left(last);
}

Char UpCase(Char c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') ? Char(char16_t(u - 32)) : c;
}

String UpperCase(const String& s) {
  String r = s;
  for (QChar& c : r) {
    c = UpCase(c);
  }
  return r;
}

String LowerCase(const String& s) {
  String r = s;
  for (QChar& c : r) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z') {
      c = QChar(char16_t(u + 32));
    }
  }
  return r;
}

String AnsiUpperCase(const String& s) { return MapCodePoints(s, UpperCp); }
String AnsiLowerCase(const String& s) { return MapCodePoints(s, LowerCp); }
String AnsiFoldCase(const String& s) { return MapCodePoints(s, FoldCp); }

void TFoldedName::FoldBeyondAscii(QStringView name, TNameFold fold) {
  if (fold == TNameFold::Ansi) {
    FUnits.resize(name.size());
    std::copy(name.utf16(), name.utf16() + name.size(), FUnits.data());
    ForEachMappedUnit(name, FoldCp, [this](qsizetype i, char16_t unit) { FUnits[i] = unit; });
    return;
  }
  const String folded = name.toString().toCaseFolded();
  FUnits.resize(folded.size());
  std::copy(folded.utf16(), folded.utf16() + folded.size(), FUnits.data());
}

Char AnsiUpperChar(Char c) {
  const char32_t m = QChar::toUpper(char32_t(c.unicode()));
  return QChar::requiresSurrogates(m) ? c : Char(char16_t(m));
}

Char AnsiLowerChar(Char c) {
  const char32_t m = QChar::toLower(char32_t(c.unicode()));
  return QChar::requiresSurrogates(m) ? c : Char(char16_t(m));
}

Integer CompareStr(const String& a, const String& b) { return OrdinalCompare(a, b); }
bool SameStr(const String& a, const String& b) { return a == b; }

Integer CompareText(const String& a, const String& b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const int d = int(UpCase(a[i]).unicode()) - int(UpCase(b[i]).unicode());
    if (d != 0) {
      return d;
    }
  }
  return ToInteger(a.size() - b.size());
}

bool SameText(const String& a, const String& b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

void SetDefaultLocale(const QLocale& locale) {
  QLocale::setDefault(locale);
  gDefaultLocaleChanges.fetch_add(1, std::memory_order_release);
}

Integer AnsiCompareStr(const String& a, const String& b) {
  if (a == b) {
    return 0;
  }
  const int r = CurrentCollators().caseSensitive->compare(a, b);
  return r != 0 ? Sign(r) : Sign(OrdinalCompare(a, b));
}

namespace {

// The C locale's collation ignoring case, worked out here when it needs
// no more than ASCII: the first units that differ, mapped to lower case as
// case folding maps ASCII, or else the lengths. False when the first
// difference involves a unit outside ASCII, which the collator answers.
bool CompareAsciiIgnoringCaseInC(QStringView a, QStringView b, int& result) {
  const qsizetype n = std::min(a.size(), b.size());
  const char16_t* x = a.utf16();
  const char16_t* y = b.utf16();
  for (qsizetype i = 0; i < n; ++i) {
    char16_t p = x[i];
    char16_t q = y[i];
    if (p == q) continue;
    if (p >= 0x80 || q >= 0x80) return false;
    if (p >= u'A' && p <= u'Z') p = char16_t(p + (u'a' - u'A'));
    if (q >= u'A' && q <= u'Z') q = char16_t(q + (u'a' - u'A'));
    if (p != q) {
      result = p < q ? -1 : 1;
      return true;
    }
  }
  result = a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
  return true;
}

// AnsiCompareText of two folded texts: 0 only when they are equal, which
// are the texts AnsiSameText finds equal.
Integer CompareFoldedTexts(QStringView a, QStringView b) {
  Collators& collators = CurrentCollators();
  int r = 0;
  if (!collators.cLocale || !CompareAsciiIgnoringCaseInC(a, b, r))
    r = collators.caseInsensitive->compare(a, b);
  return r != 0 ? Sign(r) : Sign(OrdinalCompare(a, b));
}

}  // namespace

Integer AnsiCompareText(const String& a, const String& b) {
  return CompareFoldedTexts(TFoldedName(a, TNameFold::Ansi).View(),
                            TFoldedName(b, TNameFold::Ansi).View());
}

Integer TAnsiTextKey::CompareFrom(const String& text) const {
  return CompareFoldedTexts(TFoldedName(text, TNameFold::Ansi).View(), FFolded.View());
}

bool AnsiSameStr(const String& a, const String& b) { return a == b; }
bool AnsiSameText(const String& a, const String& b) {
  // Folding keeps the length, so texts of two lengths never match. Names
  // looked up in lists are mostly ASCII: their characters are compared in
  // place, and only a difference outside ASCII folds the two texts.
  const qsizetype n = a.size();
  if (n != b.size()) {
    return false;
  }
  const QChar* x = a.constData();
  const QChar* y = b.constData();
  for (qsizetype i = 0; i < n; ++i) {
    char16_t p = x[i].unicode();
    char16_t q = y[i].unicode();
    if (p == q) {
      continue;
    }
    if (p >= 0x80 || q >= 0x80) {
      return AnsiFoldCase(a) == AnsiFoldCase(b);
    }
    if (p >= u'a' && p <= u'z') p = char16_t(p - 32);
    if (q >= u'a' && q <= u'z') q = char16_t(q - 32);
    if (p != q) {
      return false;
    }
  }
  return true;
}

String StringReplace(const String& s, const String& oldPattern, const String& newPattern,
                     TReplaceFlags flags) {
  if (oldPattern.isEmpty() || s.isEmpty()) {
    return s;
  }
  const bool ignoreCase = (flags & rfIgnoreCase) != 0;
  const String searchIn = ignoreCase ? AnsiFoldCase(s) : s;
  const String pattern = ignoreCase ? AnsiFoldCase(oldPattern) : oldPattern;
  String result;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = searchIn.indexOf(pattern, from, Qt::CaseSensitive);
    if (at < 0) {
      break;
    }
    result += QStringView(s).mid(from, at - from);
    result += newPattern;
    from = at + pattern.size();
    if ((flags & rfReplaceAll) == 0) {
      break;
    }
  }
  if (from == 0) {
    return s;
  }
  result += QStringView(s).mid(from);
  return result;
}

String StringOfChar(Char c, Integer count) {
  return count <= 0 ? String() : String(qsizetype(count), c);
}

String DupeString(const String& s, Integer count) {
  return count <= 0 ? String() : s.repeated(count);
}

String QuotedStr(const String& s) { return AnsiQuotedStr(s, QLatin1Char('\'')); }

String AnsiQuotedStr(const String& s, Char quote) {
  String r;
  r.reserve(s.size() + 2);
  r += quote;
  for (const QChar c : s) {
    r += c;
    if (c == quote) {
      r += c;
    }
  }
  r += quote;
  return r;
}

String AnsiExtractQuotedStr(const String& s, Integer& index, Char quote) {
  if (index < 1 || index > s.size() || s[index - 1] != quote) {
    return String();
  }
  String r;
  qsizetype i = index;  // 0-based position behind the opening quote
  const qsizetype n = s.size();
  while (i < n) {
    if (s[i] == quote) {
      if (i + 1 < n && s[i + 1] == quote) {
        r += quote;
        i += 2;
        continue;
      }
      ++i;  // behind the closing quote
      index = ToInteger(i + 1);
      return r;
    }
    r += s[i++];
  }
  index = ToInteger(n + 1);
  return r;
}

String AnsiDequotedStr(const String& s, Char quote) {
  Integer index = 1;
  String r = AnsiExtractQuotedStr(s, index, quote);
  const bool atEnd = index > s.size();
  if ((r.isEmpty() || atEnd) && !s.isEmpty() && (s.front() != quote || s.back() != quote)) {
    return s;
  }
  // A lone quote opens and never closes: it is not a quoted text either.
  if (s.size() == 1) {
    return s;
  }
  return r;
}

Integer LastDelimiter(const String& delimiters, const String& s) {
  for (qsizetype i = s.size(); i > 0; --i) {
    if (delimiters.contains(s[i - 1])) {
      return ToInteger(i);
    }
  }
  return 0;
}

bool IsDelimiter(const String& delimiters, const String& s, Integer index) {
  if (index < 1 || index > s.size()) {
    return false;
  }
  return delimiters.contains(s[index - 1]);
}

String IntToHexBits(UInt64 bits, Integer digits) {
  String r = QString::number(bits, 16).toUpper();
  if (digits > r.size()) {
    r.prepend(String(qsizetype(digits) - r.size(), QLatin1Char('0')));
  }
  return r;
}

bool StartsStr(const String& subText, const String& text) {
  return text.startsWith(subText, Qt::CaseSensitive);
}

bool StartsText(const String& subText, const String& text) {
  if (subText.size() > text.size()) {
    return false;
  }
  return AnsiFoldCase(subText) == AnsiFoldCase(text.left(subText.size()));
}

bool EndsStr(const String& subText, const String& text) {
  return text.endsWith(subText, Qt::CaseSensitive);
}

bool EndsText(const String& subText, const String& text) {
  if (subText.size() > text.size()) {
    return false;
  }
  return AnsiFoldCase(subText) == AnsiFoldCase(text.right(subText.size()));
}

bool ContainsStr(const String& text, const String& subText) {
  return text.contains(subText, Qt::CaseSensitive);
}

bool ContainsText(const String& text, const String& subText) {
  return AnsiFoldCase(text).contains(AnsiFoldCase(subText), Qt::CaseSensitive);
}

String LeftStr(const String& s, Integer count) { return count <= 0 ? String() : s.left(count); }

String RightStr(const String& s, Integer count) { return count <= 0 ? String() : s.right(count); }

String MidStr(const String& s, Integer start, Integer count) { return Copy(s, start, count); }

String ReverseString(const String& s) {
  String r;
  r.reserve(s.size());
  for (qsizetype i = s.size(); i > 0; --i) {
    const QChar c = s[i - 1];
    if (c.isLowSurrogate() && i > 1 && s[i - 2].isHighSurrogate()) {
      r += s[i - 2];
      r += c;
      --i;
    } else {
      r += c;
    }
  }
  return r;
}

String WrapText(const String& line, const String& breakStr, const String& breakChars,
                Integer maxCol) {
  const qsizetype n = line.size();
  const qsizetype breakLen = breakStr.size();
  String result;
  qsizetype lineStart = 0;  // start of the current output line in `line`
  qsizetype breakAt = -1;   // last break character of the current line
  QChar quote;              // open quote character, or null
  qsizetype i = 0;
  while (i < n) {
    const QChar c = line[i];
    if (quote.isNull() && breakLen > 0 && QStringView(line).mid(i).startsWith(breakStr)) {
      // A break already in the text ends the line as it stands.
      i += breakLen;
      result += QStringView(line).mid(lineStart, i - lineStart);
      lineStart = i;
      breakAt = -1;
      continue;
    }
    if (!quote.isNull()) {
      if (c == quote) {
        quote = QChar();
      }
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else if (breakChars.contains(c)) {
      breakAt = i;
    }
    ++i;
    if (quote.isNull() && i - lineStart > maxCol && breakAt >= lineStart && i < n) {
      // Break after the last break character that fits; the characters
      // after it begin the next line.
      const qsizetype cut = breakAt + 1;
      if (cut < n) {
        result += QStringView(line).mid(lineStart, cut - lineStart);
        result += breakStr;
        lineStart = cut;
      }
      breakAt = -1;
      // Rescan from the cut so a break character between it and `i` counts.
      i = cut;
    }
  }
  result += QStringView(line).mid(lineStart);
  return result;
}

String WrapText(const String& line, Integer maxCol) {
  return WrapText(line, sLineBreak, QStringLiteral(" -\t"), maxCol);
}

String AdjustLineBreaks(const String& s, TTextLineBreakStyle style) {
  const QLatin1String brk(style == TTextLineBreakStyle::tlbsCRLF ? "\r\n" : "\n");
  String r;
  r.reserve(s.size() + s.size() / 16);
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = s[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      const QChar other = c == QLatin1Char('\r') ? QLatin1Char('\n') : QLatin1Char('\r');
      if (i + 1 < n && s[i + 1] == other) {
        ++i;
      }
      r += brk;
    } else {
      r += c;
    }
  }
  return r;
}

}  // namespace rtl
