// Code pages: the process ANSI code page and conversion between byte strings
// and UTF-16 text (through the C library's iconv).
//
// The ANSI code page is chosen once per process from the user's locale, the
// way the original platform chooses it: Polish, Czech, Slovak, Hungarian,
// Slovenian, Croatian, Romanian, Albanian and Bosnian give 1250; Russian,
// Ukrainian, Bulgarian, Belarusian, Macedonian and (Cyrillic) Serbian 1251;
// Greek 1253, Turkish 1254, Hebrew 1255, Arabic and Persian 1256, the Baltic
// languages 1257, Vietnamese 1258, Thai 874, Japanese 932, Chinese 936 or
// 950, Korean 949; anything else, "C" and "POSIX" included, 1252. The locale
// is the first set of LC_ALL, LC_CTYPE and LANG. The environment variable
// KORVI_ANSI_CODEPAGE (a number such as 1250, optionally written "CP1250")
// overrides the locale; an unusable value is reported with a warning and
// ignored. Tests set the code page with `SetAnsiCodePage`.
//
// Decoding (bytes to text):
// - the lenient routines never fail: a byte that the single-byte code page
//   leaves undefined becomes the character of the same number when it lies in
//   0x80-0x9F (the C1 control, as the original platform's tables map them,
//   e.g. 0x81 in 1252 or 0x98 in 1251) and U+FFFD otherwise; an invalid or
//   truncated sequence of a multi-byte encoding (UTF-8, double-byte code
//   pages) becomes one U+FFFD per byte that cannot start a character; an odd
//   last byte of UTF-16 becomes U+FFFD;
// - the ...Strict routines raise `EEncodingError` instead, naming the offset.
// Encoding (text to bytes):
// - the lenient routines write '?' for a character the code page cannot
//   represent (a surrogate pair counts as one character), as the original
//   platform does; to UTF-8 an unpaired surrogate becomes U+FFFD (EF BF BD);
//   to UTF-16 it is written unchanged;
// - the ...Strict routines raise `EEncodingError` for any of these.
// Unknown or unsupported code page numbers raise `EEncodingError` in both.
#pragma once

#include "platform/rtl/ustring.h"

namespace rtl {

// Code page numbers with a meaning beyond one table.
inline constexpr int CP_ACP = 0;      // the process ANSI code page
inline constexpr int CP_OEMCP = 1;    // the process OEM (console) code page
inline constexpr int CP_MACCP = 2;    // the process Macintosh code page
inline constexpr int CP_SYMBOL = 42;  // symbol fonts: bytes 0x20-0xFF <-> U+F020-U+F0FF
inline constexpr int CP_UTF16LE = 1200;
inline constexpr int CP_UTF16BE = 1201;
inline constexpr int CP_UTF8 = 65001;

// The process ANSI code page (1250, 1251, 1252, ...).
int AnsiCodePage();
// Replaces the process ANSI code page and returns the previous one. 0 goes
// back to the choice from the environment and locale. Raises `EEncodingError`
// for a code page that is not supported or not byte-oriented (UTF-16).
int SetAnsiCodePage(int codePage);
// The ANSI code page the original platform uses for a locale name such as
// "pl_PL.UTF-8", "ru_RU", "de" or "C".
int AnsiCodePageForLocale(const String& localeName);
// The OEM and Macintosh code pages that go with the ANSI code page and the
// locale (for example 852 and 10029 with 1250).
int OemCodePage();
int MacCodePage();

// True when conversions to and from `codePage` are available here
// (CP_ACP, CP_OEMCP and CP_MACCP included).
bool IsCodePageSupported(int codePage);
// True for code pages of one byte per character.
bool IsSingleByteCodePage(int codePage);
// True when `b` starts a two-byte character in the ANSI code page (only for
// the double-byte code pages 932, 936, 949, 950 and 1361).
bool IsDBCSLeadByte(Byte b);

// The code page of a font character set (0 ANSI_CHARSET gives 1252, 1 the
// process ANSI code page, 2 symbol, 77 Macintosh, 128 Shift-JIS, 129 Hangul,
// 130 Johab, 134 GB2312, 136 Big5, 161 Greek, 162 Turkish, 163 Vietnamese,
// 177 Hebrew, 178 Arabic, 186 Baltic, 204 Russian, 222 Thai, 238 Eastern
// Europe, 255 OEM). Raises `EOSError` for any other value.
int CharsetToCodePage(int charset);

// Bytes in `codePage` to text, and back (see the header comment for invalid
// input).
String BytesToString(const QByteArray& bytes, int codePage);
String BytesToStringStrict(const QByteArray& bytes, int codePage);
QByteArray StringToBytes(const String& text, int codePage);
QByteArray StringToBytesStrict(const String& text, int codePage);

// The same in the process ANSI code page.
String AnsiToString(const AnsiString& bytes);
AnsiString StringToAnsi(const String& text);

// UTF-8 without byte-order mark.
RawByteString UTF8Encode(const String& text);
String UTF8Decode(const RawByteString& bytes);

// Encoding of a text file's bytes: the code page and the length of the
// byte-order mark found at its start (0 when none).
struct TTextEncoding {
  int CodePage = CP_ACP;
  int PreambleSize = 0;
  bool operator==(const TTextEncoding&) const = default;
};

enum class TEncodingDetection {
  // The platform's rule for text files: a byte-order mark selects UTF-8,
  // UTF-16 LE or UTF-16 BE; a file without one is in the ANSI code page (so
  // UTF-8 without a mark is read as ANSI).
  BomOnly,
  // As BomOnly, but bytes without a mark that hold non-ASCII bytes and are
  // entirely valid UTF-8 are taken as UTF-8.
  BomOrUtf8,
};

// Detects the encoding of a text file's content. The code page of a file in
// the ANSI code page is reported as the current `AnsiCodePage()`.
TTextEncoding DetectTextEncoding(const QByteArray& bytes,
                                 TEncodingDetection rule = TEncodingDetection::BomOnly);
// Detects the encoding and decodes the text after the byte-order mark
// (leniently); `found`, when given, receives the encoding.
String DecodeText(const QByteArray& bytes, TEncodingDetection rule = TEncodingDetection::BomOnly,
                  TTextEncoding* found = nullptr);
// The byte-order mark of `codePage` (UTF-8, UTF-16 LE / BE), empty for others.
QByteArray GetPreamble(int codePage);
// `text` in `codePage` (leniently), with the byte-order mark in front when
// `withPreamble` is set and the code page has one.
QByteArray EncodeText(const String& text, int codePage, bool withPreamble);

}  // namespace rtl
