/*
 * Converts between bytes in a numbered code page and UTF-16 text, and works out the default ANSI,
 * OEM and Mac code pages. The conversions end in Decode or Encode, which resolve placeholder pages
 * and then take one of three routes: hand-written UTF-16, a 256-entry table for single-byte pages,
 * or an iconv stream for the rest. Tables are shared by the process, while iconv handles belong to
 * one thread. Strict calls raise EEncodingError at the first bad byte or character, where the
 * others carry on. The ANSI page is the override if one is set, else a choice made once from the
 * environment.
 */
#include "platform/rtl/codepage.h"

#include <iconv.h>

#include <QHash>
#include <QtGlobal>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/rtl/exceptions.h"

namespace rtl {

namespace {

static_assert(std::endian::native == std::endian::little,
              "UTF-16 text is handed to iconv as UTF-16LE in place");

constexpr char16_t kReplacement = 0xFFFD;

// A row makes a page known to Converter. The singleByte flag picks the route: true goes through a
// SingleByteTable, false streams the text through iconv.
struct CodePageInfo {
  int number;
  const char* iconvName;
  bool singleByte;
};

// The code pages converted here and their names in the C library's iconv.
constexpr CodePageInfo kCodePages[] = {
    {437, "CP437", true},          {737, "CP737", true},
    {775, "CP775", true},          {850, "CP850", true},
    {852, "CP852", true},          {855, "CP855", true},
    {857, "CP857", true},          {860, "CP860", true},
    {861, "CP861", true},          {862, "CP862", true},
    {863, "CP863", true},          {865, "CP865", true},
    {866, "CP866", true},          {869, "CP869", true},
    {874, "CP874", true},          {932, "CP932", false},
    {936, "CP936", false},         {949, "CP949", false},
    {950, "CP950", false},         {1250, "CP1250", true},
    {1251, "CP1251", true},        {1252, "CP1252", true},
    {1253, "CP1253", true},        {1254, "CP1254", true},
    {1255, "CP1255", true},        {1256, "CP1256", true},
    {1257, "CP1257", true},        {1258, "CP1258", true},
    {1361, "JOHAB", false},        {10000, "MACINTOSH", true},
    {10007, "MAC-CYRILLIC", true}, {10029, "MAC-CENTRALEUROPE", true},
    {12000, "UTF-32LE", false},    {12001, "UTF-32BE", false},
    {20127, "ASCII", true},        {20866, "KOI8-R", true},
    {20932, "EUC-JP", false},      {21866, "KOI8-U", true},
    {28591, "ISO-8859-1", true},   {28592, "ISO-8859-2", true},
    {28593, "ISO-8859-3", true},   {28594, "ISO-8859-4", true},
    {28595, "ISO-8859-5", true},   {28596, "ISO-8859-6", true},
    {28597, "ISO-8859-7", true},   {28598, "ISO-8859-8", true},
    {28599, "ISO-8859-9", true},   {28603, "ISO-8859-13", true},
    {28605, "ISO-8859-15", true},  {50220, "ISO-2022-JP", false},
    {51949, "EUC-KR", false},      {54936, "GB18030", false},
    {65001, "UTF-8", false},
};

// Returns null for a page without a row. UTF-16 and CP_SYMBOL have none, so callers deal with
// those before they ask for a converter.
const CodePageInfo* FindCodePage(int cp) {
  for (const CodePageInfo& info : kCodePages) {
    if (info.number == cp) {
      return &info;
    }
  }
  return nullptr;
}

[[noreturn]] void RaiseUnsupported(int cp) {
  throw EEncodingError(QStringLiteral("Code page %1 is not supported").arg(cp));
}

// ---------------------------------------------------------------------------
// Process code pages

struct LocaleChoice {
  QString language;   // lower case, e.g. "pl"
  QString territory;  // upper case, e.g. "PL"
  int ansiCodePage = 1252;
};

// The first non-empty variable wins, in the order POSIX gives them: LC_ALL overrides LC_CTYPE,
// which overrides LANG. A variable set to nothing counts as unset.
QString LocaleFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const QByteArray value = qgetenv(var);
    if (!value.isEmpty()) {
      return QString::fromLocal8Bit(value);
    }
  }
  return QString();
}

// Splits "sr_RS.UTF-8@latin" into "sr", "RS" and "latin" and drops the codeset. `modifier` is
// written only when there is an '@', so callers pass it in empty.
void SplitLocale(const QString& name, QString& language, QString& territory, QString& modifier) {
  QString rest = name;
  const qsizetype at = rest.indexOf(QLatin1Char('@'));
  if (at >= 0) {
    modifier = rest.mid(at + 1).toLower();
    rest.truncate(at);
  }
  // The codeset must go before the search for a separator: in "pl.UTF-8" the hyphen would
  // otherwise be taken for the one between language and territory, as in "pt-BR".
  const qsizetype dot = rest.indexOf(QLatin1Char('.'));
  if (dot >= 0) {
    rest.truncate(dot);
  }
  qsizetype sep = rest.indexOf(QLatin1Char('_'));
  if (sep < 0) {
    sep = rest.indexOf(QLatin1Char('-'));
  }
  language = (sep < 0 ? rest : rest.left(sep)).toLower();
  territory = sep < 0 ? QString() : rest.mid(sep + 1).toUpper();
}

// Accepts "1250" as well as "cp1250". Text that is no number gives -1, which UsableAsAnsi turns
// down.
int ParseCodePageSetting(const QByteArray& raw) {
  QByteArray text = raw.trimmed();
  if (text.size() > 2 && qstrnicmp(text.constData(), "CP", 2) == 0) {
    text = text.mid(2);
  }
  bool ok = false;
  const int cp = text.toInt(&ok);
  return ok ? cp : -1;
}

// The lower bound shuts out the placeholders CP_ACP, CP_OEMCP and CP_MACCP. They resolve through
// AnsiCodePage, which would lead back into DefaultChoice while its static is still being
// initialised. It also keeps out 0, which means "no override" in gAnsiOverride.
bool UsableAsAnsi(int cp) {
  return cp > 2 && cp != CP_UTF16LE && cp != CP_UTF16BE && cp != 12000 && cp != 12001 &&
         IsCodePageSupported(cp);
}

// Worked out on first use and then fixed, so later changes to the environment have no effect. The
// static's initialisation is thread-safe.
const LocaleChoice& DefaultChoice() {
  static const LocaleChoice choice = [] {
    LocaleChoice c;
    QString modifier;
    const QString locale = LocaleFromEnvironment();
    SplitLocale(locale, c.language, c.territory, modifier);
    c.ansiCodePage = AnsiCodePageForLocale(locale);
    // The setting beats the locale's page. An unusable value is only warned about, and the page
    // from the locale stays.
    const QByteArray setting = qgetenv("KORVI_ANSI_CODEPAGE");
    if (!setting.isEmpty()) {
      const int cp = ParseCodePageSetting(setting);
      if (UsableAsAnsi(cp)) {
        c.ansiCodePage = cp;
      } else {
        qWarning("KORVI_ANSI_CODEPAGE=%s is not a usable ANSI code page; using %d",
                 setting.constData(), c.ansiCodePage);
      }
    }
    return c;
  }();
  return choice;
}

// 0 means no override: AnsiCodePage then falls back to DefaultChoice.
std::atomic<int> gAnsiOverride{0};

// Turns the three placeholder numbers into real pages at the time of the call, so a conversion
// follows the ANSI page in force at that moment. Other numbers pass through unchecked; an unknown
// one is turned down later, in Converter.
int ResolveCodePage(int cp) {
  switch (cp) {
    case CP_ACP:
      return AnsiCodePage();
    case CP_OEMCP:
      return OemCodePage();
    case CP_MACCP:
      return MacCodePage();
    default:
      return cp;
  }
}

// ---------------------------------------------------------------------------
// iconv converters, opened once per thread and code page

struct IconvCache {
  // Keyed by code page and direction, true meaning towards UTF-16, because an iconv handle
  // converts one way only.
  std::map<std::pair<int, bool>, iconv_t> converters;
  ~IconvCache() {
    for (auto& entry : converters) {
      iconv_close(entry.second);
    }
  }
};

// Gives the calling thread's own handle, since an iconv handle carries conversion state and cannot
// be used by two threads at once. The cache keeps ownership, so callers must not close it. A page
// that is not listed, or that iconv cannot open, raises EEncodingError; nothing is cached then,
// and the next call tries again.
iconv_t Converter(int cp, bool toUnicode) {
  thread_local IconvCache cache;
  const auto key = std::make_pair(cp, toUnicode);
  auto it = cache.converters.find(key);
  if (it == cache.converters.end()) {
    const CodePageInfo* info = FindCodePage(cp);
    if (info == nullptr) {
      RaiseUnsupported(cp);
    }
    iconv_t cd = toUnicode ? iconv_open("UTF-16LE", info->iconvName)
                           : iconv_open(info->iconvName, "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
      RaiseUnsupported(cp);
    }
    it = cache.converters.emplace(key, cd).first;
  }
  // The previous user may have left the handle in the middle of a shift state, for instance by
  // raising on a bad byte. Without the reset, that state would leak into the next text.
  iconv(it->second, nullptr, nullptr, nullptr, nullptr);  // initial state
  return it->second;
}

// ---------------------------------------------------------------------------
// Single-byte code pages work through a table of their 256 bytes, built once
// from iconv (so combining code pages such as 1258 map byte for byte as on
// the original platform), Windows-1252's from its own.

struct SingleByteTable {
  std::array<char16_t, 256> toUnicode{};
  // Tells a real mapping from a filler in toUnicode; strict decoding raises where this is false.
  std::array<bool, 256> defined{};
  QHash<char16_t, Byte> fromUnicode;
};

// Moves bytes from 0x20 up into the private use area at U+F000 and leaves control codes alone:
// 0x41 becomes U+F041, 0x0A stays U+000A. Every byte counts as defined, so strict decoding cannot
// fail on this page.
std::unique_ptr<SingleByteTable> BuildSymbolTable() {
  auto t = std::make_unique<SingleByteTable>();
  for (int b = 0; b < 256; ++b) {
    t->toUnicode[b] = b < 0x20 ? char16_t(b) : char16_t(0xF000 + b);
    t->defined[b] = true;
    t->fromUnicode.insert(t->toUnicode[b], Byte(b));
  }
  return t;
}

// Windows-1252, the usual ANSI code page, is Latin-1 but for 0x80-0x9F;
// known here, it needs no converter module loaded (0: not defined, as
// iconv has it).
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Byte `b` of code page `cp` as one UTF-16 unit, or false when it is not
// defined (or decodes to more than one unit).
bool DecodeSingleByte(int cp, int b, char16_t& unit) {
  if (cp == 1252) {
    unit = b >= 0x80 && b <= 0x9F ? kWindows1252High[b - 0x80] : char16_t(b);
    // A 0 in the table marks an undefined byte, but byte 0 itself is a valid NUL.
    return unit != 0 || b == 0;
  }
  iconv_t cd = Converter(cp, true);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in = char(b);
  char* inp = &in;
  size_t inLeft = 1;
  char16_t out[4] = {};
  char* outp = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof(out);
  bool ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1);
  // Flush a character held back for composition.
  ok = ok && iconv(cd, nullptr, nullptr, &outp, &outLeft) != size_t(-1);
  const size_t units = (sizeof(out) - outLeft) / 2;
  unit = out[0];
  // Exactly one unit is required, as a table slot holds no more.
  return ok && units == 1;
}

// Decodes each of the 256 bytes once, then derives the reverse map from the result, so both
// directions agree on the defined characters.
std::unique_ptr<SingleByteTable> BuildTable(int cp) {
  auto t = std::make_unique<SingleByteTable>();
  for (int b = 0; b < 256; ++b) {
    char16_t unit = 0;
    if (DecodeSingleByte(cp, b, unit)) {
      t->toUnicode[b] = unit;
      t->defined[b] = true;
    } else {
      // An undefined byte in 0x80-0x9F keeps its own value and so survives a lenient round trip:
      // 0x81 in 1252 becomes U+0081 and is written back as 0x81. Elsewhere it becomes U+FFFD,
      // which gets no reverse entry.
      t->toUnicode[b] = (b >= 0x80 && b <= 0x9F) ? char16_t(b) : kReplacement;
    }
  }
  // Defined characters first, so they win over the C1 fallbacks.
  for (int pass = 0; pass < 2; ++pass) {
    for (int b = 0; b < 256; ++b) {
      const bool wanted = pass == 0 ? t->defined[b] : !t->defined[b];
      // When two bytes decode to the same character, the lower byte is the one used for encoding.
      if (wanted && t->toUnicode[b] != kReplacement && !t->fromUnicode.contains(t->toUnicode[b])) {
        t->fromUnicode.insert(t->toUnicode[b], Byte(b));
      }
    }
  }
  return t;
}

// The returned reference stays valid after the lock is released: entries are never removed, and
// each table sits in its own heap block. If building throws, nothing has been stored yet and a
// later call builds again.
const SingleByteTable& TableFor(int cp) {
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<SingleByteTable>> tables;
  std::lock_guard lock(mutex);
  auto it = tables.find(cp);
  if (it == tables.end()) {
    it = tables.emplace(cp, cp == CP_SYMBOL ? BuildSymbolTable() : BuildTable(cp)).first;
  }
  return *it->second;
}

bool UsesTable(int cp) {
  if (cp == CP_SYMBOL) {
    return true;
  }
  const CodePageInfo* info = FindCodePage(cp);
  return info != nullptr && info->singleByte;
}

// `offset` must lie inside `bytes`, since the byte there is read for the message. It is reported
// counting from zero.
[[noreturn]] void RaiseInvalidByte(const QByteArray& bytes, qsizetype offset, int cp) {
  throw EEncodingError(QStringLiteral("Invalid byte 0x%1 at offset %2 in code page %3")
                           .arg(uint(Byte(bytes[offset])), 2, 16, QLatin1Char('0'))
                           .arg(offset)
                           .arg(cp));
}

// The position is reported in UTF-16 units counting from one, unlike the byte offset above. A
// surrogate pair is named as one character, so D83D DE00 reads U+1F600; a lone surrogate gets its
// own message, as no code page could hold it.
[[noreturn]] void RaiseUnencodable(const String& text, qsizetype index, int cp) {
  const QChar c = text[index];
  if (c.isSurrogate() &&
      !(c.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())) {
    throw EEncodingError(
        QStringLiteral("Unpaired surrogate U+%1 at position %2")
            .arg(QStringLiteral("%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0')).toUpper())
            .arg(index + 1));
  }
  const char32_t cp32 =
      c.isHighSurrogate() ? QChar::surrogateToUcs4(c, text[index + 1]) : char32_t(c.unicode());
  throw EEncodingError(
      QStringLiteral("Character U+%1 at position %2 cannot be represented in code page %3")
          .arg(QStringLiteral("%1").arg(uint(cp32), 4, 16, QLatin1Char('0')).toUpper())
          .arg(index + 1)
          .arg(cp));
}

// Number of UTF-16 units of the character at `index`.
qsizetype CharUnits(const String& text, qsizetype index) {
  return (text[index].isHighSurrogate() && index + 1 < text.size() &&
          text[index + 1].isLowSurrogate())
             ? 2
             : 1;
}

// ---------------------------------------------------------------------------
// UTF-16, by hand

String DecodeUtf16(const QByteArray& bytes, bool bigEndian, bool strict, int cp) {
  const qsizetype n = bytes.size();
  if (strict && (n % 2) != 0) {
    RaiseInvalidByte(bytes, n - 1, cp);
  }
  // An odd last byte gets a unit of its own: 5 bytes make 3 units, two decoded and the last one
  // U+FFFD. Strict mode has already raised by then.
  String out(n / 2 + (n % 2), Qt::Uninitialized);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
  QChar* d = out.data();
  for (qsizetype i = 0; i + 1 < n; i += 2) {
    const char16_t u =
        bigEndian ? char16_t((b[i] << 8) | b[i + 1]) : char16_t(b[i] | (b[i + 1] << 8));
    d[i / 2] = QChar(u);
  }
  if (n % 2) {
    d[n / 2] = QChar(kReplacement);
  }
  // Pairing is checked in strict mode only; otherwise lone surrogates stay in the text as they
  // are.
  if (strict) {
    for (qsizetype i = 0; i < out.size(); ++i) {
      const QChar c = out[i];
      if (c.isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate()) {
        ++i;
      } else if (c.isSurrogate()) {
        // Each unit came from two bytes, so unit 3 is reported at byte offset 6.
        RaiseInvalidByte(bytes, i * 2, cp);
      }
    }
  }
  return out;
}

QByteArray EncodeUtf16(const String& text, bool bigEndian, bool strict, int cp) {
  if (strict) {
    for (qsizetype i = 0; i < text.size(); i += CharUnits(text, i)) {
      // A surrogate for which CharUnits gives 1 has no partner. Lenient mode skips this check and
      // writes it out unchanged.
      if (text[i].isSurrogate() && CharUnits(text, i) == 1) {
        RaiseUnencodable(text, i, cp);
      }
    }
  }
  QByteArray out(text.size() * 2, Qt::Uninitialized);
  auto* d = reinterpret_cast<unsigned char*>(out.data());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    // The low byte goes first for little-endian and second for big-endian: U+20AC becomes AC 20 or
    // 20 AC.
    d[2 * i + (bigEndian ? 1 : 0)] = static_cast<unsigned char>(u & 0xFF);
    d[2 * i + (bigEndian ? 0 : 1)] = static_cast<unsigned char>(u >> 8);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Conversions

String Decode(const QByteArray& bytes, int codePage, bool strict) {
  const int cp = ResolveCodePage(codePage);
  if (cp == CP_UTF16LE || cp == CP_UTF16BE) {
    return DecodeUtf16(bytes, cp == CP_UTF16BE, strict, cp);
  }
  if (UsesTable(cp)) {
    const SingleByteTable& table = TableFor(cp);
    String out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      const Byte b = Byte(bytes[i]);
      if (strict && !table.defined[b]) {
        RaiseInvalidByte(bytes, i, cp);
      }
      d[i] = QChar(table.toUnicode[b]);
    }
    return out;
  }
  // Fetched before the test for empty input, so that an unsupported page raises even when there is
  // nothing to convert.
  iconv_t cd = Converter(cp, true);
  if (bytes.isEmpty()) {
    return String();
  }
  // Every byte gives at most two UTF-16 units (four-byte sequences give a
  // surrogate pair); grown on demand anyway.
  String out(bytes.size() * 2 + 4, Qt::Uninitialized);
  char* inp = const_cast<char*>(bytes.constData());
  size_t inLeft = size_t(bytes.size());
  qsizetype written = 0;  // bytes written to `out`
  // Computed afresh on each use, because growing `out` may move its buffer.
  auto outPtr = [&] { return reinterpret_cast<char*>(out.data()) + written; };
  auto outLeft = [&] { return size_t(out.size() * 2 - written); };
  bool flushed = false;
  // Runs until the input is used up and a final call without input has flushed what the converter
  // still holds. Full output and bad input are both handled by another round, which resumes at
  // `inp`.
  while (!flushed) {
    char* outp = outPtr();
    size_t left = outLeft();
    size_t r;
    if (inLeft > 0) {
      r = iconv(cd, &inp, &inLeft, &outp, &left);
    } else {
      r = iconv(cd, nullptr, nullptr, &outp, &left);
      flushed = r != size_t(-1);
    }
    written = outp - reinterpret_cast<char*>(out.data());
    if (r != size_t(-1)) {
      continue;
    }
    if (errno == E2BIG) {
      // iconv has already moved `inp` past what it converted, so the next round goes on from there
      // with more room and nothing is converted twice.
      out.resize(out.size() * 2);
      flushed = false;
      continue;
    }
    // EILSEQ or EINVAL: an invalid or truncated sequence at `inp`.
    if (inLeft == 0) {
      break;  // a failed flush: nothing left to replace
    }
    if (strict) {
      RaiseInvalidByte(bytes, inp - bytes.constData(), cp);
    }
    if (outLeft() < 2) {
      out.resize(out.size() * 2);
    }
    // One U+FFFD stands for one byte, and conversion resumes at the very next byte. In UTF-8, E2
    // 82 41 gives U+FFFD for E2, U+FFFD for the stray 82, and then "A".
    out.data()[written / 2] = QChar(kReplacement);
    written += 2;
    ++inp;
    --inLeft;
  }
  // The buffer was allocated larger than needed and uninitialised, so it must be cut to the part
  // written, counted here in units rather than bytes.
  out.resize(written / 2);
  return out;
}

// Mirrors Decode: the same three routes, with '?' as the usual replacement.
QByteArray Encode(const String& text, int codePage, bool strict) {
  const int cp = ResolveCodePage(codePage);
  if (cp == CP_UTF16LE || cp == CP_UTF16BE) {
    return EncodeUtf16(text, cp == CP_UTF16BE, strict, cp);
  }
  if (UsesTable(cp)) {
    const SingleByteTable& table = TableFor(cp);
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
      const qsizetype units = CharUnits(text, i);
      // Table entries are single units, so a surrogate pair cannot match. It is skipped as a whole
      // below and yields one '?', not two.
      const auto it = units == 1 ? table.fromUnicode.constFind(text[i].unicode())
                                 : table.fromUnicode.constEnd();
      if (it != table.fromUnicode.constEnd()) {
        out.append(char(it.value()));
      } else {
        if (strict) {
          RaiseUnencodable(text, i, cp);
        }
        out.append('?');
      }
      i += units;
    }
    return out;
  }
  iconv_t cd = Converter(cp, false);
  if (text.isEmpty()) {
    return QByteArray();
  }
  // A first guess at the size; the loop doubles it whenever iconv reports E2BIG.
  QByteArray out(text.size() * 4 + 16, Qt::Uninitialized);
  const char* begin = reinterpret_cast<const char*>(text.utf16());
  char* inp = const_cast<char*>(begin);
  size_t inLeft = size_t(text.size()) * 2;
  qsizetype written = 0;
  bool flushed = false;
  while (!flushed) {
    char* outp = out.data() + written;
    size_t left = size_t(out.size() - written);
    size_t r;
    if (inLeft > 0) {
      r = iconv(cd, &inp, &inLeft, &outp, &left);
    } else {
      r = iconv(cd, nullptr, nullptr, &outp, &left);
      flushed = r != size_t(-1);
    }
    written = outp - out.data();
    if (r != size_t(-1)) {
      continue;
    }
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      flushed = false;
      continue;
    }
    if (inLeft == 0) {
      break;
    }
    // iconv leaves `inp` at the start of the character it could not convert, so half the byte
    // distance is that character's index in the text.
    const qsizetype index = (inp - begin) / 2;
    if (strict) {
      RaiseUnencodable(text, index, cp);
    }
    const qsizetype units = CharUnits(text, index);
    // The replacement goes through the converter too, so shift states of
    // stateful encodings stay right.
    const char16_t replacement[1] = {
        (cp == CP_UTF8 && text[index].isSurrogate() && units == 1) ? kReplacement : u'?'};
    char* rin = const_cast<char*>(reinterpret_cast<const char*>(replacement));
    size_t rinLeft = 2;
    // Repeats only for lack of room. Any other error ends the loop with the replacement still
    // unread, which rinLeft shows.
    for (;;) {
      outp = out.data() + written;
      left = size_t(out.size() - written);
      if (iconv(cd, &rin, &rinLeft, &outp, &left) != size_t(-1)) {
        break;
      }
      if (errno != E2BIG) {
        break;
      }
      written = outp - out.data();
      out.resize(out.size() * 2);
    }
    written = outp - out.data();
    // The converter did not take the replacement, so a plain '?' byte is written in its place.
    if (rinLeft != 0) {
      if (out.size() - written < 1) {
        out.resize(out.size() * 2);
      }
      out[written++] = '?';
    }
    // Steps over the whole character, both halves of a pair, so the second half is not met again
    // as a lone surrogate.
    inp += units * 2;
    inLeft -= size_t(units) * 2;
  }
  out.resize(written);
  return out;
}

// Checks the whole text by the strict UTF-8 rules. `hasNonAscii` tells plain ASCII, which is valid
// too, from text that really uses UTF-8; it is meaningful only when the result is true.
bool IsValidUtf8(const QByteArray& bytes, bool& hasNonAscii) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  hasNonAscii = false;
  for (qsizetype i = 0; i < n;) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    hasNonAscii = true;
    int len;
    char32_t cp;
    // C0 and C1 could only start overlong forms, and anything above F4 would exceed U+10FFFF, so
    // they fall through to the rejection.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) {
      return false;
    }
    for (int k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) {
        return false;
      }
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Rejects what the lead byte alone cannot rule out: overlong forms such as E0 80 80, values
    // above U+10FFFF such as F4 90 80 80, and encoded surrogates such as ED A0 80.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += len;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------

int AnsiCodePage() {
  // Relaxed order is enough, as the number stands alone and no other data is published with it.
  const int cp = gAnsiOverride.load(std::memory_order_relaxed);
  return cp != 0 ? cp : DefaultChoice().ansiCodePage;
}

// Passing 0 drops the override and goes back to the environment's choice. The result is the page
// that was in effect, not the raw override, so it is never 0.
int SetAnsiCodePage(int codePage) {
  if (codePage != 0 && !UsableAsAnsi(codePage)) {
    throw EEncodingError(QStringLiteral("Code page %1 cannot be the ANSI code page").arg(codePage));
  }
  const int previous = AnsiCodePage();
  gAnsiOverride.store(codePage, std::memory_order_relaxed);
  return previous;
}

int AnsiCodePageForLocale(const String& localeName) {
  QString language, territory, modifier;
  SplitLocale(localeName, language, territory, modifier);
  static const QHash<QString, int> byLanguage = {
      {QStringLiteral("pl"), 1250}, {QStringLiteral("cs"), 1250}, {QStringLiteral("sk"), 1250},
      {QStringLiteral("hu"), 1250}, {QStringLiteral("sl"), 1250}, {QStringLiteral("hr"), 1250},
      {QStringLiteral("ro"), 1250}, {QStringLiteral("sq"), 1250}, {QStringLiteral("bs"), 1250},
      {QStringLiteral("ru"), 1251}, {QStringLiteral("uk"), 1251}, {QStringLiteral("bg"), 1251},
      {QStringLiteral("be"), 1251}, {QStringLiteral("mk"), 1251}, {QStringLiteral("el"), 1253},
      {QStringLiteral("tr"), 1254}, {QStringLiteral("he"), 1255}, {QStringLiteral("ar"), 1256},
      {QStringLiteral("fa"), 1256}, {QStringLiteral("ur"), 1256}, {QStringLiteral("et"), 1257},
      {QStringLiteral("lv"), 1257}, {QStringLiteral("lt"), 1257}, {QStringLiteral("vi"), 1258},
      {QStringLiteral("th"), 874},  {QStringLiteral("ja"), 932},  {QStringLiteral("ko"), 949},
  };
  // Serbian is written in two scripts: "sr_RS@latin" gives 1250, plain "sr_RS" gives 1251.
  if (language == QLatin1String("sr")) {
    return modifier == QLatin1String("latin") ? 1250 : 1251;
  }
  // Chinese depends on the territory: "zh_TW" gives 950 for traditional characters, while "zh_CN"
  // or a bare "zh" gives 936.
  if (language == QLatin1String("zh")) {
    return (territory == QLatin1String("TW") || territory == QLatin1String("HK") ||
            territory == QLatin1String("MO"))
               ? 950
               : 936;
  }
  // An empty, unknown or "C" locale ends up at 1252.
  return byLanguage.value(language, 1252);
}

// Derived from the ANSI page in force, so an override changes this page too.
int OemCodePage() {
  switch (AnsiCodePage()) {
    case 1250:
      return 852;
    case 1251:
      return 866;
    case 1253:
      return 737;
    case 1254:
      return 857;
    case 1255:
      return 862;
    case 1256:
      return 720;
    case 1257:
      return 775;
    case 1252: {
      // English and the plain C locale use the US console code page, the
      // other western languages the multilingual one.
      const QString& language = DefaultChoice().language;
      const bool us = language.isEmpty() || language == QLatin1String("en") ||
                      language == QLatin1String("c") || language == QLatin1String("posix");
      return us ? 437 : 850;
    }
    default:
      // The remaining pages, such as 932, serve as both ANSI and OEM page.
      return AnsiCodePage();
  }
}

int MacCodePage() {
  switch (AnsiCodePage()) {
    case 1250:
      return 10029;
    case 1251:
      return 10007;
    default:
      return 10000;
  }
}

bool IsCodePageSupported(int codePage) {
  int cp = codePage;
  try {
    cp = ResolveCodePage(codePage);
  } catch (const EEncodingError&) {
    return false;
  }
  // These need no iconv: UTF-16 is converted by hand and the symbol table is computed.
  if (cp == CP_UTF16LE || cp == CP_UTF16BE || cp == CP_SYMBOL) {
    return true;
  }
  if (FindCodePage(cp) == nullptr) {
    return false;
  }
  // A row in the list does not prove that the installed iconv has the page, so both directions are
  // opened. The handles stay in this thread's cache for later conversions.
  try {
    Converter(cp, true);
    Converter(cp, false);
  } catch (const EEncodingError&) {
    return false;
  }
  return true;
}

// An unsupported page gives false here rather than an exception.
bool IsSingleByteCodePage(int codePage) {
  const int cp = ResolveCodePage(codePage);
  return UsesTable(cp);
}

// Answers for the current ANSI page only. Many of these values can also be the second byte of a
// character, so the caller has to walk the text from a character boundary.
bool IsDBCSLeadByte(Byte b) {
  switch (AnsiCodePage()) {
    case 932:
      return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
      return b >= 0x81 && b <= 0xFE;
    case 1361:
      return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
    default:
      return false;
  }
}

int CharsetToCodePage(int charset) {
  // Charset 0 is fixed at 1252, while 1, 77 and 255 follow the current ANSI page. An unknown
  // charset raises EOSError, not the EEncodingError used for code pages.
  switch (charset) {
    case 0:
      return 1252;
    case 1:
      return AnsiCodePage();
    case 2:
      return CP_SYMBOL;
    case 77:
      return MacCodePage();
    case 128:
      return 932;
    case 129:
      return 949;
    case 130:
      return 1361;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    case 255:
      return OemCodePage();
    default:
      throw EOSError(QStringLiteral("Character set %1 is not known").arg(charset));
  }
}

String BytesToString(const QByteArray& bytes, int codePage) {
  return Decode(bytes, codePage, false);
}

String BytesToStringStrict(const QByteArray& bytes, int codePage) {
  return Decode(bytes, codePage, true);
}

QByteArray StringToBytes(const String& text, int codePage) { return Encode(text, codePage, false); }

QByteArray StringToBytesStrict(const String& text, int codePage) {
  return Encode(text, codePage, true);
}

// CP_ACP is resolved on each call, so the same bytes may read differently after SetAnsiCodePage.
String AnsiToString(const AnsiString& bytes) { return Decode(bytes, CP_ACP, false); }
AnsiString StringToAnsi(const String& text) { return Encode(text, CP_ACP, false); }

RawByteString UTF8Encode(const String& text) { return Encode(text, CP_UTF8, false); }
String UTF8Decode(const RawByteString& bytes) { return Decode(bytes, CP_UTF8, false); }

// A byte order mark decides under any rule, and its length is returned so that the caller can skip
// it. Without one, the content is examined only for BomOrUtf8.
TTextEncoding DetectTextEncoding(const QByteArray& bytes, TEncodingDetection rule) {
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    return {CP_UTF8, 3};
  }
  if (bytes.startsWith("\xFF\xFE")) {
    return {CP_UTF16LE, 2};
  }
  if (bytes.startsWith("\xFE\xFF")) {
    return {CP_UTF16BE, 2};
  }
  if (rule == TEncodingDetection::BomOrUtf8) {
    bool hasNonAscii = false;
    // Pure ASCII falls through to the ANSI page. The bytes C5 82 pass as UTF-8, whereas a lone B3
    // is invalid and counts as ANSI text.
    if (IsValidUtf8(bytes, hasNonAscii) && hasNonAscii) {
      return {CP_UTF8, 0};
    }
  }
  return {AnsiCodePage(), 0};
}

String DecodeText(const QByteArray& bytes, TEncodingDetection rule, TTextEncoding* found) {
  const TTextEncoding encoding = DetectTextEncoding(bytes, rule);
  if (found != nullptr) {
    *found = encoding;
  }
  // The mark is cut off first, or it would show up as U+FEFF at the start of the text.
  return Decode(bytes.mid(encoding.PreambleSize), encoding.CodePage, false);
}

// Compares the number as given, without resolving placeholders, so CP_ACP gets an empty preamble
// whatever the ANSI page is.
QByteArray GetPreamble(int codePage) {
  switch (codePage) {
    case CP_UTF8:
      return QByteArray("\xEF\xBB\xBF", 3);
    case CP_UTF16LE:
      return QByteArray("\xFF\xFE", 2);
    case CP_UTF16BE:
      return QByteArray("\xFE\xFF", 2);
    default:
      return QByteArray();
  }
}

QByteArray EncodeText(const String& text, int codePage, bool withPreamble) {
  QByteArray out = withPreamble ? GetPreamble(codePage) : QByteArray();
  out += Encode(text, codePage, false);
  return out;
}

}  // namespace rtl
