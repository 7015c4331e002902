// String routines of the runtime library.
//
// Positions are 1-based and counted in UTF-16 code units, as everywhere in the
// program's text code. Routines clamp out-of-range positions and counts the
// way the original runtime does instead of raising.
//
// Two families of case handling:
// - `UpperCase`, `LowerCase`, `CompareText`, `SameText` touch ASCII letters
//   only (a-z, A-Z);
// - the `Ansi...` routines and the `...Text` helpers (`StartsText`,
//   `ContainsText`, `StringReplace` with `rfIgnoreCase`, ...) use full Unicode
//   simple case mapping, one code point to one code point, so a text never
//   changes its length by changing case (German sharp s stays one letter).
//   Two texts are equal ignoring case when their `AnsiFoldCase` forms are
//   equal; this is the one folding rule of the program.
#pragma once

#include <QStringView>
#include <QVarLengthArray>
#include <concepts>
#include <type_traits>

#include "platform/rtl/ustring.h"

class QLocale;

namespace rtl {

// Line break of the text files the program writes (carriage return, line feed).
inline const String sLineBreak = QStringLiteral("\r\n");

// Number of UTF-16 code units.
Integer Length(const String& s);

// Substring from `index` (1-based) of at most `count` units. `index` below 1 is
// taken as 1 (the count is not shortened); an index past the end or a count of
// 0 or less gives an empty text.
String Copy(const String& s, Integer index, Integer count);
// Rest of the text from `index` on.
String Copy(const String& s, Integer index);

// 1-based position of the first `sub` in `s`; 0 when absent or `sub` is empty.
Integer Pos(const String& sub, const String& s);
// Like `Pos`, searching from `offset` on; 0 when `offset` < 1 or past the end.
Integer PosEx(const String& sub, const String& s, Integer offset = 1);
// Same as `Pos` (the original's multi-byte aware search).
Integer AnsiPos(const String& sub, const String& s);

// Removes `count` units from `index` on; nothing when `index` < 1, `index` is
// past the end or `count` <= 0; a count past the end removes the rest.
void Delete(String& s, Integer index, Integer count);
// Inserts `sub` into `s` before position `index`; `index` < 1 inserts at the
// start, past the end appends.
void Insert(const String& sub, String& s, Integer index);

// Remove every leading / trailing character up to U+0020 (blanks and control
// characters, NUL included).
String Trim(const String& s);
String TrimLeft(const String& s);
String TrimRight(const String& s);

// ASCII-only case mapping.
String UpperCase(const String& s);
String LowerCase(const String& s);
Char UpCase(Char c);

// Unicode simple case mapping (length-preserving).
String AnsiUpperCase(const String& s);
String AnsiLowerCase(const String& s);
Char AnsiUpperChar(Char c);
Char AnsiLowerChar(Char c);
// The folding applied by every case-insensitive routine: each code point is
// mapped to its lower case and that to upper case. Length-preserving, so a
// position in the folded text is the same position in the original.
String AnsiFoldCase(const String& s);

// The rule a `TFoldedName` folds by.
enum class TNameFold {
  Ansi,        // `AnsiFoldCase`: ASCII letters to upper case
  CaseFolded,  // `QString::toCaseFolded`: ASCII letters to lower case
};

// A name folded for one lookup, made on the stack while it is short: names
// are looked up on every template attribute and every script identifier,
// and nearly all of them are short ASCII. An ASCII name has its letters
// moved to the other case in place; a name with any unit outside ASCII is
// folded by the whole rule. A name longer than the stack buffer folds the
// same way into a buffer on the heap.
class TFoldedName {
 public:
  TFoldedName(QStringView name, TNameFold fold) : FUnits(name.size()) {
    const char16_t* in = name.utf16();
    const qsizetype n = name.size();
    char16_t* out = FUnits.data();
    // The first letter of the case folded away, and the step to the other.
    const char16_t first = fold == TNameFold::Ansi ? u'a' : u'A';
    const char16_t step = fold == TNameFold::Ansi ? char16_t(u'A' - u'a') : char16_t(u'a' - u'A');
    for (qsizetype i = 0; i < n; ++i) {
      const char16_t u = in[i];
      if (u >= 0x80) {
        FoldBeyondAscii(name, fold);
        return;
      }
      out[i] = char16_t(u - first) < 26 ? char16_t(u + step) : u;
    }
  }
  QStringView View() const { return QStringView(FUnits.constData(), FUnits.size()); }

 private:
  void FoldBeyondAscii(QStringView name, TNameFold fold);

  QVarLengthArray<char16_t, 128> FUnits;
};

// Ordinal comparison of UTF-16 code units: the difference of the first
// differing units, or of the lengths; 0 when equal.
Integer CompareStr(const String& a, const String& b);
bool SameStr(const String& a, const String& b);
// Ordinal comparison after mapping ASCII a-z to upper case.
Integer CompareText(const String& a, const String& b);
bool SameText(const String& a, const String& b);

// Locale-aware comparisons (collation of the current default QLocale, lower
// case before upper case). They give 0 only for texts that are equal
// (`AnsiCompareStr`) or equal under `AnsiFoldCase` (`AnsiCompareText`); texts
// that collate alike but differ are ordered by code units, so both are total
// orders usable for sorting. Result: negative, 0 or positive. Each thread
// makes its collators once, and again after SetDefaultLocale.
Integer AnsiCompareStr(const String& a, const String& b);
Integer AnsiCompareText(const String& a, const String& b);
bool AnsiSameStr(const String& a, const String& b);
bool AnsiSameText(const String& a, const String& b);
// A text that many others are compared with by AnsiCompareText (the key of
// a sorted list's search): folded once.
class TAnsiTextKey {
 public:
  explicit TAnsiTextKey(const String& text) : FFolded(text, TNameFold::Ansi) {}
  // AnsiCompareText(text, the key's text).
  Integer CompareFrom(const String& text) const;

 private:
  TFoldedName FFolded;
};
// Makes `locale` the default QLocale, which the comparisons follow from then
// on; the program changes the default locale only here. As
// QLocale::setDefault, call it while no other thread compares or formats.
void SetDefaultLocale(const QLocale& locale);

// Flags of `StringReplace`.
using TReplaceFlags = unsigned;
inline constexpr TReplaceFlags rfReplaceAll = 1u << 0;
inline constexpr TReplaceFlags rfIgnoreCase = 1u << 1;

// Replaces the first (or, with `rfReplaceAll`, every) occurrence of
// `oldPattern`, scanning left to right without overlaps; `rfIgnoreCase`
// compares through `AnsiFoldCase`. An empty pattern leaves `s` unchanged.
String StringReplace(const String& s, const String& oldPattern, const String& newPattern,
                     TReplaceFlags flags = 0);

// `count` copies of `c` / of `s`; empty for `count` <= 0.
String StringOfChar(Char c, Integer count);
String DupeString(const String& s, Integer count);

// `s` between single quotes, every inner single quote doubled.
String QuotedStr(const String& s);
// `s` between `quote` characters, every inner `quote` doubled.
String AnsiQuotedStr(const String& s, Char quote);
// Reads a quoted text starting at `index` (1-based) of `s`: when `s[index]` is
// `quote`, returns the text up to the closing quote with doubled quotes made
// single and moves `index` behind the closing quote (to the end when it is
// missing); otherwise returns an empty text and leaves `index` unchanged.
String AnsiExtractQuotedStr(const String& s, Integer& index, Char quote);
// The unquoted text of `s` when it is a quoted text; `s` itself when it does
// not start and end with `quote` and no complete quoted text was read.
String AnsiDequotedStr(const String& s, Char quote);

// 1-based position of the last character of `s` that occurs in `delimiters`;
// 0 when none.
Integer LastDelimiter(const String& delimiters, const String& s);
// True when position `index` of `s` exists and holds one of `delimiters`.
bool IsDelimiter(const String& delimiters, const String& s, Integer index);

// Upper-case hexadecimal text of at least `digits` digits (zero padded).
// Negative values are shown in two's complement of their type's width.
String IntToHexBits(UInt64 bits, Integer digits);
template <std::integral T>
requires(!std::same_as<T, bool>) String IntToHex(T value, Integer digits) {
  using U = std::make_unsigned_t<T>;
  return IntToHexBits(static_cast<UInt64>(static_cast<U>(value)), digits);
}

// Prefix, suffix and containment tests; an empty `subText` always matches.
// The ...Text forms ignore case (`AnsiFoldCase`). Argument order as in the
// original: Starts/Ends take the part first, Contains takes the whole first.
bool StartsStr(const String& subText, const String& text);
bool StartsText(const String& subText, const String& text);
bool EndsStr(const String& subText, const String& text);
bool EndsText(const String& subText, const String& text);
bool ContainsStr(const String& text, const String& subText);
bool ContainsText(const String& text, const String& subText);

// The first / last `count` units (all of `s` when longer, empty for count <= 0)
// and `Copy` under its other name.
String LeftStr(const String& s, Integer count);
String RightStr(const String& s, Integer count);
String MidStr(const String& s, Integer start, Integer count);
// Code units in reverse order; surrogate pairs are kept in order.
String ReverseString(const String& s);

// Breaks `line` into lines of at most `maxCol` units where possible: a break
// (`breakStr`) is inserted after the last of `breakChars` that still fits.
// No break is made inside text between single or double quotes; a `breakStr`
// already in the text starts a new line; a word longer than `maxCol` stays
// whole. No character of `line` is dropped.
String WrapText(const String& line, const String& breakStr, const String& breakChars,
                Integer maxCol);
// Blank, hyphen and tab as break characters, `sLineBreak` as break.
String WrapText(const String& line, Integer maxCol = 45);

enum class TTextLineBreakStyle { tlbsLF, tlbsCRLF };
// Makes every line break of `s` one of `style`: CR LF, LF CR, a lone CR and a
// lone LF each count as one break.
String AdjustLineBreaks(const String& s, TTextLineBreakStyle style = TTextLineBreakStyle::tlbsCRLF);

}  // namespace rtl
