/*
 * Text helpers on top of the rtl string routines, plus a search in NUL-terminated wide text and
 * bit access in word arrays. The searches in `String` values return positions counted from 1, with
 * 0 for not found, and the cutting helpers rely on that 0 to choose their fallback.
 * `CopyCharsIntoString` instead counts from 0, as do the bit numbers. Nothing is kept between
 * calls.
 */
#include "support/uclstrings.h"

#include <algorithm>

#include "platform/rtl/stringlist.h"
#include "support/uclerrors.h"

namespace support {

// The position is found in the folded copy but used as an index into `s`, so it relies on folding
// that keeps the number of characters.
Integer StrPosNoCase(const String& subStr, const String& s) {
  return rtl::Pos(rtl::AnsiFoldCase(subStr), rtl::AnsiFoldCase(s));
}

Integer StrFindNoCase(const String& subStr, const String& s, Integer from) {
  if (subStr.isEmpty() || s.isEmpty()) {
    return 0;
  }
  // Starts below 1 are raised to 1, and the hit in the cut-off tail is shifted back to `s`:
  // finding "b" in "abcB" from 3 searches "cB", gets 2 and returns 2 + 3 - 1 = 4.
  from = std::max(from, 1);
  const Integer p = StrPosNoCase(subStr, rtl::Copy(s, from));
  return p == 0 ? 0 : p + from - 1;
}

Integer StrFindFrom(const String& subStr, const String& s, Integer from) {
  if (from > s.size()) {
    return 0;
  }
  return rtl::PosEx(subStr, s, from);
}

void StrReplaceText(String& s, const String& search, const String& replace,
                    TStrReplaceOptions options) {
  // An empty search text is accepted only when `s` is empty too; `s` then simply becomes
  // `replace`.
  if (search.isEmpty()) {
    if (!s.isEmpty()) {
      throw EUclStringError(QStringLiteral("Search string cannot be blank"));
    }
    s = replace;
    return;
  }
  if (s.isEmpty()) {
    return;
  }
  s = rtl::StringReplace(s, search, replace, options & (rfReplaceAll | rfIgnoreCase));
}

String StrToUpper(const String& s) { return rtl::AnsiUpperCase(s); }

void StrMakeUpper(String& s) { ApplyCaseMap(s, TCaseMap::cmUpper); }

// Maps character by character in place, so the length never changes. In `cmReflect` characters
// that are neither upper nor lower case, such as digits, stay as they are.
void ApplyCaseMap(String& text, TCaseMap map) {
  for (QChar& c : text) {  // non-const iteration detaches the text first
    switch (map) {
      case TCaseMap::cmLower:
        c = rtl::AnsiLowerChar(c);
        break;
      case TCaseMap::cmUpper:
        c = rtl::AnsiUpperChar(c);
        break;
      case TCaseMap::cmReflect:
        if (WideCharIsUpper(c)) {
          c = rtl::AnsiLowerChar(c);
        } else if (WideCharIsLower(c)) {
          c = rtl::AnsiUpperChar(c);
        }
        break;
    }
  }
}

Char WideCharToUpper(Char c) { return rtl::AnsiUpperChar(c); }

bool WideCharIsUpper(Char c) { return c.isUpper(); }

bool WideCharIsLower(Char c) { return c.isLower(); }

String StrWithPrefix(const String& prefix, const String& text) {
  return text.startsWith(prefix) ? text : prefix + text;
}

String StrWithSuffix(const String& suffix, const String& text) {
  return text.endsWith(suffix) ? text : text + suffix;
}

// Removes the prefix once, matching case exactly: "ab" taken from "ababc" leaves "abc".
String StrWithoutPrefix(const String& prefix, const String& text) {
  return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

// Cuts at the first separator, ignoring case: "key=value" with "=" has p = 4 and gives "key",
// while `StrAfterText` copies from 5 and gives "value". Without a separator, or with an empty one,
// this returns all of `s` and `StrAfterText` returns an empty text.
String StrBeforeText(const String& separator, const String& s) {
  const Integer p = StrFindNoCase(separator, s, 1);
  return p == 0 ? s : rtl::Copy(s, 1, p - 1);
}

String StrAfterText(const String& separator, const String& s) {
  const Integer p = StrFindNoCase(separator, s, 1);
  return p == 0 ? String() : rtl::Copy(s, p + Integer(separator.size()));
}

String StrFirstChars(const String& s, Integer count) { return rtl::Copy(s, 1, count); }

String StrFromIndex(const String& s, Integer n) { return rtl::Copy(s, n); }

// Works one way only: `from` becomes `to`, but a `to` already in the text is not turned into
// `from`.
String StrSwapChar(const String& s, Char from, Char to) {
  String result = s;
  result.replace(from, to);
  return result;
}

void StrCutAtNul(String& s) {
  const auto p = s.indexOf(QChar(u'\0'));
  if (p >= 0) {
    s.truncate(p);
  }
}

Integer CharFirstIndex(const String& s, Char c, Integer index) {
  if (index <= 0 || index > s.size()) {
    return 0;
  }
  const auto p = s.indexOf(c, index - 1);
  return p < 0 ? 0 : Integer(p) + 1;
}

Integer CharLastIndex(const String& s, Char c, Integer index) {
  if (index <= 0 || index > s.size()) {
    return 0;
  }
  // `index` is a lower bound, not the place to search back from: in "abca" the last 'a' from index
  // 2 is 4, but 'b' from index 3 gives 0 because its position 2 lies before the bound.
  const auto p = s.lastIndexOf(c);
  return p < index - 1 ? 0 : Integer(p) + 1;
}

void SplitToStrings(const String& s, const String& separator, rtl::TStrings& list,
                    bool allowEmpty) {
  list.BeginUpdate();
  try {
    list.Clear();
    String rest = s;
    Integer p = rtl::Pos(separator, rest);
    while (p > 0) {
      const String piece = rtl::Copy(rest, 1, p - 1);
      if (allowEmpty || !piece.isEmpty()) {
        list.Add(piece);
      }
      rest = rtl::Copy(rest, p + Integer(separator.size()));
      p = rtl::Pos(separator, rest);
    }
    // What follows the last separator is a piece as well: "a," gives "a" and an empty piece, and
    // an empty `s` gives one empty piece, both only with `allowEmpty`.
    if (allowEmpty || !rest.isEmpty()) {
      list.Add(rest);
    }
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

void CopyCharsIntoString(const String& source, Integer fromIndex, String& dest, Integer toIndex,
                         Integer count) {
  if (fromIndex < 0 || toIndex < 0 || count <= 0) {
    return;
  }
  // Clips the count to what both texts hold, so `dest` never grows: 5 characters from index 3 of a
  // 5-character source to index 8 of a 10-character target become min(5, 2, 2) = 2.
  const qsizetype n =
      std::min<qsizetype>({qsizetype(count), source.size() - fromIndex, dest.size() - toIndex});
  if (n <= 0) {
    return;
  }
  QChar* out = dest.data();  // makes the text unique
  std::copy_n(source.constData() + fromIndex, n, out + toIndex);
}

// An empty `sub` gives nullptr here, unlike `wcsstr`, which returns the text itself.
const char16_t* WideTextPos(const char16_t* text, const char16_t* sub) {
  if (text == nullptr || sub == nullptr || *text == 0 || *sub == 0) {
    return nullptr;
  }
  for (; *text != 0; ++text) {
    const char16_t* t = text;
    const char16_t* u = sub;
    while (*u != 0 && *t == *u) {
      ++t;
      ++u;
    }
    if (*u == 0) {
      return text;
    }
    if (*t == 0) {
      return nullptr;  // the rest of the text is shorter than `sub`
    }
  }
  return nullptr;
}

// Bit 37 is bit 5 of word 1. Numbers outside the array are ignored; the test for negatives is
// needed because -1 / 32 is 0 and would pass the size check.
void SetBitInArray(std::span<std::uint32_t> words, Integer n) {
  if (n >= 0 && std::size_t(n / 32) < words.size()) {
    words[std::size_t(n / 32)] |= std::uint32_t(1) << (n % 32);
  }
}

bool TestBitInArray(std::span<const std::uint32_t> words, Integer n) {
  return n >= 0 && std::size_t(n / 32) < words.size() &&
         (words[std::size_t(n / 32)] & (std::uint32_t(1) << (n % 32))) != 0;
}

}  // namespace support
