// String and character routines of the support library.
//
// Texts are UTF-16 `String`s with 1-based positions, as in the runtime
// library; an empty text stands for a missing one. The routines answer edge
// cases with 0, an empty text or the unchanged text; only `StrReplaceText`
// raises (`EUclStringError` for an empty search text in a non-empty text).
//
// Case: every case-insensitive routine here compares through the runtime's
// one folding rule (`rtl::AnsiFoldCase`), and upper / lower case mapping is
// the runtime's length-preserving simple mapping (`rtl::AnsiUpperChar`,
// `rtl::AnsiLowerChar`). Characters without a case form map to themselves;
// a surrogate half is never changed. The character classes (upper, lower,
// digit) come from the same Unicode data, one code unit at a time. Nothing
// is built at start-up: the mappings are looked up when asked for, so the
// routines are safe to call from static initialisation and from any thread.
#pragma once

#include <cstdint>
#include <span>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/ustring.h"

namespace support {

using rtl::Char;
using rtl::Integer;
using rtl::String;

// Options of `StrReplaceText`: the runtime's replace flags (bit 0 replace
// every occurrence, bit 1 ignore case).
using TStrReplaceOptions = rtl::TReplaceFlags;
using rtl::rfIgnoreCase;
using rtl::rfReplaceAll;

// Position of `subStr` in `s` from position `from` on, ignoring case;
// 0 when either text is empty or there is no such place. A `from` below 1
// counts as 1.
Integer StrFindNoCase(const String& subStr, const String& s, Integer from = 1);
// Position of `subStr` in `s`, ignoring case; 0 when absent or empty.
Integer StrPosNoCase(const String& subStr, const String& s);
// Position of the first `subStr` at or after `from` (exact comparison); 0
// when `from` lies outside `s` or there is none.
Integer StrFindFrom(const String& subStr, const String& s, Integer from);

// Replaces the first (with `rfReplaceAll` every) occurrence of `search` in
// `s` by `replace`, scanning from the left without overlaps; `rfIgnoreCase`
// compares ignoring case. An empty `search` makes an empty `s` into
// `replace` and raises `EUclStringError` "Search string cannot be blank"
// for any other `s`.
void StrReplaceText(String& s, const String& search, const String& replace,
                    TStrReplaceOptions options = 0);

// Upper-case copy of `s`, and the same in place.
String StrToUpper(const String& s);
void StrMakeUpper(String& s);

// The case maps `ApplyCaseMap` can apply: lower, upper, or reflected (the
// lower form of an upper-case character, the upper form of a lower-case one,
// anything else unchanged).
enum class TCaseMap { cmLower, cmUpper, cmReflect };
void ApplyCaseMap(String& text, TCaseMap map);

Char WideCharToUpper(Char c);
// The character's class: upper case, lower case.
bool WideCharIsUpper(Char c);
bool WideCharIsLower(Char c);

// `text` with `prefix` in front unless it already begins with it
// (case-sensitive); `text` with `suffix` appended unless it already ends
// with it; `text` without `prefix` when it begins with it.
String StrWithPrefix(const String& prefix, const String& text);
String StrWithSuffix(const String& suffix, const String& text);
String StrWithoutPrefix(const String& prefix, const String& text);

// The part of `s` before / after the first `separator` (found ignoring
// case): without a separator, `StrBeforeText` gives all of `s` and
// `StrAfterText` an empty text.
String StrBeforeText(const String& separator, const String& s);
String StrAfterText(const String& separator, const String& s);

// The first `count` characters; the characters from position `n` on.
String StrFirstChars(const String& s, Integer count);
String StrFromIndex(const String& s, Integer n);
// Copy of `s` with every `from` character replaced by `to`.
String StrSwapChar(const String& s, Char from, Char to);
// Cuts `s` before its first NUL character (unchanged without one).
void StrCutAtNul(String& s);

// First / last position at or after `index` holding `c`; 0 when `index` is
// below 1 or past the end, or there is none.
Integer CharFirstIndex(const String& s, Char c, Integer index);
Integer CharLastIndex(const String& s, Char c, Integer index);

// Clears `list` and fills it with the pieces of `s` between occurrences of
// `separator` (exact comparison); empty pieces only with `allowEmpty`. An
// empty separator gives `s` as the one piece. The list's update count is
// raised while it is filled.
void SplitToStrings(const String& s, const String& separator, rtl::TStrings& list,
                    bool allowEmpty = false);

// Copies `count` characters of `source` from index `fromIndex` into `dest`
// at index `toIndex` (both 0-based). Only what lies inside both texts is
// copied: `dest` never grows, and out-of-range parts are skipped.
void CopyCharsIntoString(const String& source, Integer fromIndex, String& dest, Integer toIndex,
                         Integer count);

// The first place of the NUL-terminated `sub` in the NUL-terminated `text`;
// nullptr when either is null or empty, or `sub` does not occur.
const char16_t* WideTextPos(const char16_t* text, const char16_t* sub);

// Bit `n` (bit n mod 32 of word n div 32) of an array of 32-bit words. A bit
// outside the array is never set and tests false.
void SetBitInArray(std::span<std::uint32_t> words, Integer n);
bool TestBitInArray(std::span<const std::uint32_t> words, Integer n);

}  // namespace support
