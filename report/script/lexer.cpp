/*
 * Reads tokens straight from a text held with one #0 appended. The word, number, string and
 * line-end readers first call SkipSpaces, which passes blanks and comments and stores the token's
 * start in FLastPosition, and then advance FPosition over the characters that fit. A reader that
 * finds nothing returns an empty result, so the caller can try another kind at the same place.
 * UseY must be set before SetText, which builds the line table for GetXY and GetPlainPosition.
 * Keywords are held both as written and folded, so CaseSensitive may be set after they are added.
 */
#include "report/script/lexer.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <charconv>

#include "platform/rtl/strutils.h"

namespace sc {

namespace {

constexpr char32_t kMaxCode = 0x10FFFF;

bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

int HexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

bool IsPunctuation(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 33 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) ||
         (u >= 123 && u <= 126);
}

bool IsLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// Codes past the last code point read as the replacement character.
String CodeToText(char32_t code) {
  if (code > kMaxCode) code = 0xFFFD;
  return String::fromUcs4(&code, 1);
}

// The result stops at kMaxCode + 1, which is 0x110000, so a long run of digits cannot wrap around
// to a valid code: 0x110000 * 16 + 15 still fits in 32 bits and is cut back again. CodeToText
// turns it into the replacement character.
char32_t Accumulate(char32_t code, int base, int digit) {
  const char32_t next = code * char32_t(base) + char32_t(digit);
  return next > kMaxCode ? kMaxCode + 1 : next;
}

// The folded form (rtl::AnsiFoldCase) of each ASCII character, or 0 where
// it is not one ASCII character; taken from the folding itself once.
const std::array<char16_t, 128>& LexerAsciiFolding() {
  static const std::array<char16_t, 128> table = [] {
    std::array<char16_t, 128> t{};
    for (char16_t c = 0; c < 128; ++c) {
      const String folded = rtl::AnsiFoldCase(String(QChar(c)));
      if (folded.size() == 1 && folded.at(0).unicode() < 128) t[c] = folded.at(0).unicode();
    }
    return t;
  }();
  return table;
}

// Equal ignoring case as rtl::AnsiSameText says, the text being compared
// in place: ASCII characters fold by the table, and a text with any other
// character that differs is compared through the folding itself.
bool LexerSameText(QStringView text, const String& word) {
  if (text.size() != word.size()) return false;
  const std::array<char16_t, 128>& fold = LexerAsciiFolding();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t a = text[i].unicode();
    const char16_t b = word.at(i).unicode();
    if (a == b) continue;
    if (a >= 128 || b >= 128 || fold[a] == 0 || fold[b] == 0)
      return rtl::AnsiSameText(text.toString(), word);
    if (fold[a] != fold[b]) return false;
  }
  return true;
}

// The one-character texts of the ASCII punctuation GetChar returns, made
// once and shared.
const String& LexerPunctuationText(char16_t c) {
  static const std::array<String, 128> texts = [] {
    std::array<String, 128> t;
    for (char16_t u = 0; u < 128; ++u)
      if (IsPunctuation(QChar(u))) t[u] = String(QChar(u));
    return t;
  }();
  return texts[c];
}

}  // namespace

TscParser::TscParser() {
  Clear();
  // Puts the closing #0 in place, so At(1) is valid before any script is set.
  SetText(String());
}

void TscParser::Clear() {
  FKeywords.clear();
  FFoldedKeywords.clear();
  SpecStrChar = false;
  CommentLine1 = QStringLiteral("//");
  CommentLine2.clear();
  SetCommentBlock1(QStringLiteral("{,}"));
  SetCommentBlock2(QStringLiteral("(*,*)"));
  HexSequence = QStringLiteral("$");
  ConstructCharset(
      QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz"));
  SkipChar.clear();
  SkipEOL = true;
  StringQuotes = QStringLiteral("'");
  CaseSensitive = false;
}

String TscParser::Text() const { return FText.left(FSize); }

void TscParser::SetText(const String& text) {
  FText = text + QChar(0);
  FSize = int(text.size());
  FPosition = 1;
  FLastPosition = 1;
  FYList.clear();
  if (!UseY) return;
  FYList.reserve(size_t(text.count(QLatin1Char('\n'))) + 1);
  // Each entry is the 0-based index of a line's first character, so a 1-based position minus the
  // entry is a 1-based column. "ab", a line feed and "cd" give the entries 0 and 3.
  FYList.push_back(0);
  for (int i = 0; i < FSize; ++i)
    if (text.at(i) == QLatin1Char('\n')) FYList.push_back(i + 1);
}

void TscParser::SetPosition(int position) {
  FPosition = std::clamp(position, 1, FSize + 1);
  FLastPosition = FPosition;
}

void TscParser::ConstructCharset(const String& chars) {
  FIdentifierCharset.reset();
  // A character above 255 counts by its low byte, so U+0141 would add "A" (0x41).
  for (const QChar c : chars) FIdentifierCharset.set(c.unicode() & 0xFF);
}

// Splits at the first comma: "(*,*)" gives "(*" and "*)". Without a comma the closer is empty and
// the comment runs to the end of the text; an empty opener never matches.
void TscParser::SetCommentBlock1(const String& value) {
  FCommentBlock1 = value;
  const qsizetype comma = value.indexOf(QLatin1Char(','));
  FCommentBlock11 = comma < 0 ? value : value.left(comma);
  FCommentBlock12 = comma < 0 ? String() : value.mid(comma + 1);
}

void TscParser::SetCommentBlock2(const String& value) {
  FCommentBlock2 = value;
  const qsizetype comma = value.indexOf(QLatin1Char(','));
  FCommentBlock21 = comma < 0 ? value : value.left(comma);
  FCommentBlock22 = comma < 0 ? String() : value.mid(comma + 1);
}

void TscParser::SetKeywords(const QStringList& keywords) {
  FKeywords.clear();
  FFoldedKeywords.clear();
  for (const String& k : keywords) AddKeyword(k);
}

void TscParser::AddKeyword(const String& keyword) {
  FKeywords.insert(keyword);
  FFoldedKeywords.insert(rtl::AnsiFoldCase(keyword));
}

bool TscParser::IsKeyWord(QStringView s) const {
  if (CaseSensitive) return FKeywords.contains(String::fromRawData(s.data(), s.size()));
  // An ASCII word is folded into a buffer here instead of a new text.
  constexpr qsizetype kLongest = 32;
  if (s.size() <= kLongest) {
    const std::array<char16_t, 128>& fold = LexerAsciiFolding();
    std::array<QChar, kLongest> folded;
    qsizetype i = 0;
    for (; i < s.size(); ++i) {
      const char16_t c = s.at(i).unicode();
      if (c >= 128 || fold[c] == 0) break;
      folded[size_t(i)] = QChar(fold[c]);
    }
    // The loop gets to the end only if each character has an ASCII fold; otherwise the full
    // folding below decides.
    if (i == s.size()) return FFoldedKeywords.contains(String::fromRawData(folded.data(), i));
  }
  return FFoldedKeywords.contains(rtl::AnsiFoldCase(s.toString()));
}

// The length test keeps a match from reaching into the closing #0, and an empty text never
// matches, which is how an unset comment opener stays off.
bool TscParser::TextAt(int position, const String& s) const {
  // Nearly every position differs in its first character.
  return !s.isEmpty() && position + int(s.size()) - 1 <= FSize && At(position) == s.at(0) &&
         QStringView(FText).mid(position - 1, s.size()) == s;
}

bool TscParser::CommentLineAt(int position, const String& opener) const {
  if (opener.isEmpty() || !IsIdentChar(opener.at(0))) return TextAt(position, opener);
  // An opener written as a word (such as "rem") opens a remark only as a
  // whole word, in any case unless the language is case sensitive: a name
  // that merely begins with it stays a name.
  const int end = position + int(opener.size());
  if (end - 1 > FSize) return false;
  const QStringView text = QStringView(FText).mid(position - 1, opener.size());
  const bool same = CaseSensitive ? text == opener : LexerSameText(text, opener);
  return same && (end > FSize || !IsIdentChar(At(end)));
}

bool TscParser::IsIdentStart(QChar c) const {
  // The first test also keeps bitset::test in range, as it throws from 256 up. Digits in the set
  // may continue a name but not start it: "a1" is a word, "1a" is not.
  return c.unicode() >= 127 || (FIdentifierCharset.test(c.unicode()) && !IsDigit(c));
}

bool TscParser::IsIdentChar(QChar c) const {
  return c.unicode() >= 127 || FIdentifierCharset.test(c.unicode());
}

void TscParser::SkipComment(const String& closer) {
  // The search starts just past the opener, so "(*)" does not close itself. For "{x}" the closer
  // is found at index 2 and reading goes on at position 4.
  const qsizetype at = closer.isEmpty() ? -1 : FText.indexOf(closer, FPosition - 1);
  if (at < 0 || at >= FSize)
    FPosition = FSize + 1;  // an unclosed comment runs to the end
  else
    FPosition = int(at) + 1 + int(closer.size());
}

void TscParser::SkipSpaces() {
  // After a continuation character the next line end is skipped as well.
  bool continued = false;
  for (;;) {
    while (FPosition <= FSize) {
      const QChar c = At(FPosition);
      // Codes up to 32 are blanks, line feeds included, so with SkipEOL off it is the carriage
      // return alone that stops the scan and is left for GetEOL.
      if (c.unicode() > 32 || (c == QLatin1Char('\r') && !SkipEOL)) break;
      ++FPosition;
    }
    if (FPosition > FSize) break;
    if (!SkipChar.isEmpty() && At(FPosition) == SkipChar.at(0)) {
      ++FPosition;
      continued = true;
      continue;
    }
    if (FPosition < FSize) {
      if (CommentLineAt(FPosition, CommentLine1) || CommentLineAt(FPosition, CommentLine2)) {
        // A comment after code on its line leaves the line end for the
        // grammar when line ends matter; a whole-line comment takes it.
        const bool afterCode = FPosition > 1 && At(FPosition - 1) != QLatin1Char('\n');
        const bool keepLineEnd = !SkipEOL && afterCode;
        // The line feed is left for the blank loop on the next pass. With keepLineEnd the scan
        // stops earlier, at the carriage return, which that loop does not skip.
        while (FPosition <= FSize && At(FPosition) != QLatin1Char('\n') &&
               !(keepLineEnd && At(FPosition) == QLatin1Char('\r')))
          ++FPosition;
        continue;
      }
      if (TextAt(FPosition, FCommentBlock11)) {
        FPosition += int(FCommentBlock11.size());
        SkipComment(FCommentBlock12);
        continue;
      }
      if (TextAt(FPosition, FCommentBlock21)) {
        FPosition += int(FCommentBlock21.size());
        SkipComment(FCommentBlock22);
        continue;
      }
    }
    // The flag survives comments between the continuation character and the line end, and lapses
    // at the first other character. With SkipEOL on, the blank loop has already taken the line
    // ends.
    if (continued) {
      continued = false;
      if (IsLineEnd(At(FPosition))) {
        while (FPosition <= FSize && IsLineEnd(At(FPosition))) ++FPosition;
        continue;
      }
    }
    break;
  }
  FLastPosition = FPosition;
}

bool TscParser::GetEOL() {
  // With SkipEOL on, this call passes the line ends itself and the answer is false.
  SkipSpaces();
  if (FPosition > FSize || !IsLineEnd(At(FPosition))) return false;
  while (FPosition <= FSize && IsLineEnd(At(FPosition))) ++FPosition;
  return true;
}

QStringView TscParser::ReadWord() {
  SkipSpaces();
  if (FPosition > FSize || !IsIdentStart(At(FPosition))) return {};
  while (FPosition <= FSize && IsIdentChar(At(FPosition))) ++FPosition;
  return QStringView(FText).mid(FLastPosition - 1, FPosition - FLastPosition);
}

QStringView TscParser::ReadIdent() {
  const QStringView word = ReadWord();
  if (!word.isEmpty() && IsKeyWord(word)) {
    // A keyword is handed back by returning to its first character, so a following ReadWord can
    // still read it.
    FPosition = FLastPosition;
    return {};
  }
  return word;
}

String TscParser::GetChar() {
  if (FPosition > FSize || !IsPunctuation(At(FPosition))) return String();
  return LexerPunctuationText(At(FPosition++).unicode());
}

QStringView TscParser::ReadChar() {
  if (FPosition > FSize || !IsPunctuation(At(FPosition))) return {};
  return LexerPunctuationText(At(FPosition++).unicode());
}

// Returns the position after the last digit, or 0 for no number, which is no valid position. A
// prefix counts only with a hexadecimal digit after it: with the prefix "0x", "0x1F" at position 1
// returns 5, while "0xZ" falls through to the decimal branch and reads just the "0".
int TscParser::ReadUnsignedInteger(int position, bool* hex) const {
  *hex = false;
  const int prefix = int(HexSequence.size());
  if (TextAt(position, HexSequence) && position + prefix <= FSize &&
      HexValue(At(position + prefix)) >= 0) {
    int p = position + prefix;
    while (p <= FSize && HexValue(At(p)) >= 0) ++p;
    *hex = true;
    return p;
  }
  if (position > FSize || !IsDigit(At(position))) return 0;
  int p = position;
  while (p <= FSize && IsDigit(At(p))) ++p;
  return p;
}

String TscParser::GetNumber() {
  SkipSpaces();
  bool hex = false;
  int p = ReadUnsignedInteger(FPosition, &hex);
  if (p == 0) return String();
  // A fraction needs a digit after the point, so "1..5" reads 1.
  if (p < FSize && At(p) == QLatin1Char('.') && IsDigit(At(p + 1))) {
    p += 2;
    while (p <= FSize && IsDigit(At(p))) ++p;
  }
  // An incomplete exponent is not part of the number.
  if (p <= FSize && (At(p) == QLatin1Char('e') || At(p) == QLatin1Char('E'))) {
    // q runs ahead and p follows only once an exponent digit is found: "2e+5" is read whole, while
    // "2e+" gives "2" and leaves the rest unread.
    int q = p + 1;
    if (q <= FSize && (At(q) == QLatin1Char('+') || At(q) == QLatin1Char('-'))) ++q;
    if (q <= FSize && IsDigit(At(q))) {
      while (q <= FSize && IsDigit(At(q))) ++q;
      p = q;
    }
  }
  String number = FText.mid(FPosition - 1, p - FPosition);
  FPosition = p;
  if (!HexSequence.isEmpty() && HexSequence != QLatin1String("$"))
    number.replace(HexSequence, QStringLiteral("$"));
  return number;
}

// FPosition must be at the opening quote and StringQuotes must not be empty. The text is collected
// in part, and out and FPosition change only after the closing quote, so a failed part leaves both
// as they were.
bool TscParser::ReadQuotedPart(String& out) {
  const QChar quote = StringQuotes.at(0);
  String part;
  int p = FPosition + 1;
  for (;;) {
    if (p > FSize) return false;  // no closing quote
    QChar c = At(p);
    if (c == quote) {
      // Without escapes a doubled quote stands for one: 'it''s' gives it's.
      if (!SpecStrChar && p < FSize && At(p + 1) == quote) {
        part += quote;
        p += 2;
        continue;
      }
      ++p;
      break;
    }
    // A line end, or another control character except tab, breaks the literal, so a quoted part
    // cannot run over a line.
    if (c.unicode() < 32 && c != QLatin1Char('\t')) return false;
    if (SpecStrChar && c == QLatin1Char('\\')) {
      if (++p > FSize) return false;
      c = At(p);
      if (c.unicode() < 32 && c != QLatin1Char('\t')) return false;
      ++p;
      if (c == QLatin1Char('n')) {
        part += QLatin1Char('\n');
      } else if (c == QLatin1Char('r')) {
        part += QLatin1Char('\r');
      } else if (c == QLatin1Char('x')) {
        char32_t code = 0;
        bool digits = false;
        // Takes as many hexadecimal digits as follow, so \x41 gives "A" but \x41B is the one code
        // 0x41B. With no digit after it, \x adds nothing.
        while (p <= FSize && HexValue(At(p)) >= 0) {
          code = Accumulate(code, 16, HexValue(At(p++)));
          digits = true;
        }
        if (digits) part += CodeToText(code);
      } else {
        part += c;
      }
      continue;
    }
    part += c;
    ++p;
  }
  out += part;
  FPosition = p;
  return true;
}

bool TscParser::ReadCodePart(String& out) {
  bool hex = false;
  const int end = ReadUnsignedInteger(FPosition + 1, &hex);
  if (end == 0) return false;
  // For "#$41" at position 1, end is 5 and p starts at 3, which gives 0x41, "A"; "#65" gives the
  // same letter.
  int p = FPosition + 1 + (hex ? int(HexSequence.size()) : 0);
  char32_t code = 0;
  for (; p < end; ++p) code = Accumulate(code, hex ? 16 : 10, HexValue(At(p)));
  out += CodeToText(code);
  FPosition = end;
  return true;
}

String TscParser::GetString() {
  SkipSpaces();
  String content;
  bool any = false;
  // Parts must touch: 'ab'#67'd' gives 'abCd', and a blank ends the literal. A part that fails
  // ends it too, keeping what was read before it.
  while (FPosition <= FSize) {
    const QChar c = At(FPosition);
    const bool read = (!StringQuotes.isEmpty() && c == StringQuotes.at(0))
                          ? ReadQuotedPart(content)
                          : (c == QLatin1Char('#') && ReadCodePart(content));
    if (!read) break;
    any = true;
  }
  if (!any) return String();
  // An empty literal still returns two apostrophes, which sets it apart from the empty text for no
  // literal. Apostrophes inside the content are not doubled again.
  return QLatin1Char('\'') + content + QLatin1Char('\'');
}

String TscParser::GetFRString() {
  int p = FPosition;
  // The caller has already read the "<", hence depth 1. Both bracket kinds share the count: in
  // "a[1]>" it goes to 2, 1 and 0, and the result is "a[1]".
  int depth = 1;
  while (p <= FSize) {
    const QChar c = At(p);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // p is 1-based and indexOf 0-based, so the search starts just after the quote, and close + 2
      // is the position after the closing one. Brackets inside quotes are thus not counted.
      const qsizetype close = FText.indexOf(c, p);
      p = (close < 0 || close >= FSize) ? FSize + 1 : int(close) + 2;
      continue;
    }
    if (c == QLatin1Char('<') || c == QLatin1Char('[')) ++depth;
    if (c == QLatin1Char('>') || c == QLatin1Char(']')) --depth;
    if (depth == 0) break;
    ++p;
  }
  const String text = FText.mid(FPosition - 1, p - FPosition);
  FPosition = p;
  return text;
}

QPoint TscParser::GetXY() const {
  if (FYList.empty()) return QPoint(FPosition, 1);
  const auto after = std::lower_bound(FYList.begin(), FYList.end(), FPosition);
  const auto start = after - 1;  // entry 0 is 0, below every position
  return QPoint(FPosition - *start, int(start - FYList.begin()) + 1);
}

String TscParser::XYText(QPoint xy) {
  // Written into a buffer and made into one text.
  std::array<char, 32> buffer;
  char* end = std::to_chars(buffer.data(), buffer.data() + 15, xy.y()).ptr;
  *end++ = ':';
  end = std::to_chars(end, buffer.data() + buffer.size(), xy.x()).ptr;
  return String::fromLatin1(buffer.data(), end - buffer.data());
}

int TscParser::GetPlainPosition(QPoint point) const {
  if (point.y() < 1 || point.y() > int(FYList.size())) return -1;
  return FYList[size_t(point.y() - 1)] + point.x();
}

}  // namespace sc
