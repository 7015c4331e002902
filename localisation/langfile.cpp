/*
 * Reads and writes language files, which are lines of a name, a tab and a value holding quoted
 * text and tags. Reading goes from bytes through SplitLanguageText to ParseLanguageFile, or to
 * ReadLanguageHeader when only the name, code and flag are wanted. Writing goes from
 * LanguageFileLines through EncodeLanguageFile to SaveLanguageFile. The parser walks forward
 * through header, properties, lexicons, smart-strings mark and flag, so the writer must keep that
 * order. The section marks also show that a file was not cut short. The strict path reports
 * problems as ELanguageFileError, while the header functions return empty data for a file they
 * cannot use.
 */
#include "localisation/langfile.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>

#include "platform/rtl/codepage.h"
#include "platform/rtl/strutils.h"

namespace localisation {

namespace {

// A word ending in "=" carries a value and one without it is a plain flag; FindTag tells them
// apart by that last character. The language name is written in quotes, while the other values end
// with ";".
const String kLanguageName = QStringLiteral("%LANGUAGE_NAME=");
const String kCode = QStringLiteral("%CODE=");
const String kSuperior = QStringLiteral("%SUPERIOR_LANGUAGE=");
const String kFileVer = QStringLiteral("%FILEVER=");
const String kNoTrans = QStringLiteral("%NOTRANS");
const String kComponent = QStringLiteral("%COMPONENT=");
const String kOwner = QStringLiteral("%OWNER=");
const String kItem = QStringLiteral("%ITEM=");
const String kOld = QStringLiteral("%OLD");
const String kLexiconStrings = QStringLiteral("%LEXICON_STRINGS");
const String kLexiconName = QStringLiteral("%LEXICON_NAME=");
const String kLangKit = QStringLiteral("%LANGKIT");
const String kSmartStrings = QStringLiteral("%SMART_STRINGS");
const String kFlagIcon = QStringLiteral("%FLAG_ICON");
const String kFormatVersion = QStringLiteral("QNVX1");

String SignatureLine(const String& signature) { return u'[' + signature + u']'; }

// The number is stored only when the whole name converts, so the caller's variable keeps its value
// otherwise.
bool IsIntegerName(const String& name, int* value = nullptr) {
  bool ok = false;
  int v = name.toInt(&ok);
  if (ok && value != nullptr) *value = v;
  return ok;
}

int HexDigit(QChar c) {
  ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  return -1;
}

// Where `tag` stands as a tag of `tags` (a line's tag part): at the start,
// after a tab or after the ";" that ends the tag before; a word without
// "=" (a flag such as %OLD) must end there too. -1 when it does not. A
// value holding another tag's word is thus never taken for that tag.
qsizetype FindTag(const String& tags, const String& tag) {
  // A rejected hit does not end the search. For %OLD in "%OLDER", a tab and "%OLD", the hit at 0
  // fails because "E" follows, and the one at 7 is accepted.
  for (qsizetype p = tags.indexOf(tag); p >= 0; p = tags.indexOf(tag, p + 1)) {
    const bool starts = p == 0 || tags[p - 1] == u'\t' || tags[p - 1] == u';';
    const qsizetype end = p + tag.size();
    const bool whole = tag.endsWith(u'=') || end == tags.size() || tags[end] == u'\t' ||
                       tags[end] == u';' || tags[end] == u' ';
    if (starts && whole) return p;
  }
  return -1;
}

bool HasTag(const String& tags, const String& tag) { return FindTag(tags, tag) >= 0; }

// Tag values are written with "%", ";", quotes and every control character
// (tabs and line breaks among them) as "%" and two hexadecimal digits, so no
// value can end its tag early, look like another tag or put binary data in
// the file; reading turns every such triple back.
String EscapeTagValue(const String& value) {
  String r;
  for (QChar c : value) {
    const ushort u = c.unicode();
    // "50%;" becomes "50%25%3B", and a tab becomes "%09", padded so that the reader always finds
    // two digits.
    if (u == '%' || u == ';' || u == '"' || u < 0x20 || u == 0x7F)
      r += u'%' + String::number(u, 16).toUpper().rightJustified(2, u'0');
    else
      r += c;
  }
  return r;
}

String UnescapeTagValue(const String& value) {
  String r;
  for (qsizetype i = 0; i < value.size(); ++i) {
    // A "%" without two hexadecimal digits after it is kept as it stands, as in "100% sure".
    // Decoded characters are not looked at again, so "%2541" gives "%41" and not "A".
    if (value[i] == u'%' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 &&
        HexDigit(value[i + 2]) >= 0) {
      r += QChar(char16_t(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2])));
      i += 2;
    } else {
      r += value[i];
    }
  }
  return r;
}

// The value of the tag `key` ("%NAME="), up to its ";"; empty when the
// line has no such tag or it is not ended.
String TagValue(const String& tags, const String& key) {
  const qsizetype p = FindTag(tags, key);
  if (p < 0) return String();
  const qsizetype start = p + key.size();
  // The end is looked for before unescaping, so a ";" written as "%3B" cannot end the value. In
  // "%COMPONENT=Form1;" the value starts at 11 and the ";" stands at 16, which gives "Form1".
  const qsizetype end = tags.indexOf(u';', start);
  return end < 0 ? String() : UnescapeTagValue(tags.mid(start, end - start));
}

// The bytes of a text up to the end of its last whole line, in the text's
// own encoding; empty without a line end.
QByteArray WholeLines(const QByteArray& bytes) {
  const rtl::TTextEncoding enc = rtl::DetectTextEncoding(bytes, rtl::TEncodingDetection::BomOrUtf8);
  const bool le = enc.CodePage == rtl::CP_UTF16LE, be = enc.CodePage == rtl::CP_UTF16BE;
  // In these encodings a line end is a single byte. Without one both searches give -1, and left(0)
  // returns nothing.
  if (!le && !be) return bytes.left(std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r')) + 1);
  // Starts at the last complete 16-bit unit. With a preamble of 2 and 9 bytes in all this is 2 + 6
  // - 2 = 6, so the odd byte at 8 is left out.
  for (qsizetype i = enc.PreambleSize + (bytes.size() - enc.PreambleSize) / 2 * 2 - 2;
       i >= enc.PreambleSize; i -= 2) {
    const char low = le ? bytes[i] : bytes[i + 1], high = le ? bytes[i + 1] : bytes[i];
    // Both bytes are tested because 0x0A or 0x0D can also be half of another character, such as
    // U+010A. The cut falls after the whole unit.
    if (high == 0 && (low == '\n' || low == '\r')) return bytes.left(i + 2);
  }
  return QByteArray();
}

// A keyword line: its value does not start with a text and names `tag`
// outside any quoted text.
bool IsKeyword(const String& value, const String& tag) {
  return !value.startsWith(u'"') && HasTag(TagPart(value), tag);
}

bool HasKeySeparator(const String& name) {
  return name.contains(u'@') || name.contains(u'#') || name.contains(u'[') || name.contains(u'"');
}

bool CheckSignature(const TLangFileLines& lines, const String& signature) {
  if (lines.empty()) return false;
  const TLangFileLine& l = lines[0];
  // Splitting cut the line at its first tab, so it is put together again before it is compared
  // with the signature.
  String whole = l.HasTab ? l.Name + u'\t' + l.Value : l.Name;
  return rtl::Trim(whole) == SignatureLine(signature);
}

}  // namespace

// Cuts from the first quote to the last, so words inside a translation are not taken for tags,
// even when the text itself holds quotes. This works only while no tag value holds a raw quote,
// which is why EscapeTagValue writes one as "%22". A value with fewer than two quotes is returned
// whole.
String TagPart(const String& value) {
  int first = value.indexOf(u'"');
  int last = value.lastIndexOf(u'"');
  if (first < 0 || last <= first) return value;
  return value.left(first) + value.mid(last + 1);
}

QByteArray ReadLanguageFileBytes(const String& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly))
    throw ELanguageFileError(
        QStringLiteral("Cannot open language file \"%1\": %2").arg(fileName, f.errorString()));
  if (f.size() > MaxLanguageFileSize)
    throw ELanguageFileError(
        QStringLiteral("Language file \"%1\" is too large (%2 bytes)").arg(fileName).arg(f.size()));
  // One byte more than the limit is asked for, so a file that grew after the size test, or whose
  // size was not reported, is still caught.
  QByteArray bytes = f.read(MaxLanguageFileSize + 1);
  if (bytes.size() > MaxLanguageFileSize)
    throw ELanguageFileError(QStringLiteral("Language file \"%1\" is too large").arg(fileName));
  return bytes;
}

TLangFileLines SplitLanguageText(const QByteArray& bytes) {
  if (bytes.size() > MaxLanguageFileSize)
    throw ELanguageFileError(
        QStringLiteral("Language file is too large (%1 bytes)").arg(bytes.size()));
  rtl::TTextEncoding enc = rtl::DetectTextEncoding(bytes, rtl::TEncodingDetection::BomOrUtf8);
  String text;
  try {
    QByteArray body = bytes.mid(enc.PreambleSize);
    // Malformed UTF-8 or UTF-16 raises an error here instead of being loaded with damaged
    // characters.
    if (enc.CodePage == rtl::CP_UTF8 || enc.CodePage == rtl::CP_UTF16LE ||
        enc.CodePage == rtl::CP_UTF16BE)
      text = rtl::BytesToStringStrict(body, enc.CodePage);
    else
      text = rtl::BytesToString(body, enc.CodePage);
  } catch (const rtl::EEncodingError& e) {
    throw ELanguageFileError(QStringLiteral("Language file is not valid text: ") + e.Message());
  }
  // Tab, carriage return and line feed are the only control characters a file may hold; the writer
  // escapes the others in tag values.
  for (QChar c : text) {
    ushort u = c.unicode();
    if (u < 32 && u != '\t' && u != '\r' && u != '\n')
      throw ELanguageFileError(
          QStringLiteral("Language file holds binary data (character %1)").arg(u));
  }
  // The writer ends its last line with a line break, so text without one was cut within a line.
  // Empty text passes and gives no lines.
  if (!text.isEmpty() && !text.endsWith(u'\n') && !text.endsWith(u'\r'))
    throw ELanguageFileError(
        QStringLiteral("Language file is truncated: its last line is incomplete"));
  TLangFileLines lines;
  const int n = int(text.size());
  int start = 0;
  while (start < n) {
    int end = start;
    while (end < n && text[end] != u'\r' && text[end] != u'\n') ++end;
    String line = text.mid(start, end - start);
    TLangFileLine l;
    // Only the first tab separates name from value. Later tabs stay in Value, where they separate
    // the tags.
    int tab = line.indexOf(u'\t');
    l.HasTab = tab >= 0;
    l.Name = tab >= 0 ? line.left(tab) : line;
    if (tab >= 0) l.Value = line.mid(tab + 1);
    lines.push_back(std::move(l));
    // A carriage return followed by a line feed counts as one line end, while either alone also
    // ends a line. An empty line still gives an entry.
    if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  return lines;
}

QByteArray ReadFlagLines(const TLangFileLines& lines, int firstLine) {
  QByteArray r;
  for (int i = std::max(firstLine, 0); i < int(lines.size()); ++i) {
    const TLangFileLine& l = lines[i];
    if (!l.HasTab) continue;
    const String& v = l.Value;
    // Takes two digits per byte, so "4A0F" adds 0x4A and 0x0F, and at most 256 bytes per line. A
    // bad digit ends only its own line; reading goes on with the next.
    for (int p = 0, count = 0; p + 1 < v.size() && count < 256; p += 2, ++count) {
      int hi = HexDigit(v[p]), lo = HexDigit(v[p + 1]);
      if (hi < 0 || lo < 0) break;
      r.append(char(hi * 16 + lo));
    }
  }
  return r;
}

QStringList WriteFlagLines(const QByteArray& picture) {
  QStringList r;
  // The loop ends after the first line that is not full. With 50 bytes to a line, 120 bytes give
  // lines of 50, 50 and 20, and 100 bytes give 50, 50 and an empty one. This short last line is
  // what ParseLanguageFile looks for to tell a complete flag from a cut one.
  for (qsizetype k = 0;; ++k) {
    QByteArray chunk = picture.mid(k * FlagBytesPerLine, FlagBytesPerLine);
    r.append(String::number(k) + u'\t' + String::fromLatin1(chunk.toHex().toUpper()));
    if (chunk.size() < FlagBytesPerLine) break;
  }
  return r;
}

TLangIDs ReadLanguageHeader(const TLangFileLines& lines, const String& signature,
                            QByteArray* flag) {
  TLangIDs ids;
  if (flag != nullptr) flag->clear();
  // An unsuitable file is answered with empty ids, not an exception, so that a caller can pass
  // over it.
  if (lines.size() <= 2 || !CheckSignature(lines, signature)) return ids;
  int headerLine = -1;
  for (int i = 1; i < int(lines.size()); ++i) {
    const String& v = lines[i].Value;
    // The tag must stand outside the quoted text and be followed directly by the opening quote.
    // Lines with an empty name are skipped, and the first real name wins.
    if (!HasTag(TagPart(v), kLanguageName) || !v.contains(kLanguageName + u'"')) continue;
    String name = GetQuotedText(v);
    if (name.isEmpty()) continue;
    ids.Name = name;
    ids.Code = TagValue(TagPart(v), kCode);
    NormalizeISOCode(ids.Code);
    headerLine = i;
    break;
  }
  if (headerLine < 0 || flag == nullptr) return ids;
  // The flag is looked for only after the header line, and its data begins on the line after the
  // mark.
  for (int i = headerLine + 1; i < int(lines.size()); ++i) {
    const String& v = lines[i].Value;
    if (v.size() >= 3 && IsKeyword(v, kFlagIcon)) {
      *flag = ReadFlagLines(lines, i + 1);
      break;
    }
  }
  return ids;
}

TLangIDs ReadLanguageHeaderFromFile(const String& fileName, const String& signature,
                                    QByteArray* flag) {
  // Declared outside the try block because the second attempt needs the bytes. They stay empty
  // when the file could not be read, and the result is then empty too.
  QByteArray bytes;
  try {
    bytes = ReadLanguageFileBytes(fileName);
    return ReadLanguageHeader(SplitLanguageText(bytes), signature, flag);
  } catch (const rtl::Exception&) {
  }
  try {
    // A file cut within a line fails the strict split, so it is tried again without the incomplete
    // line. Its name can thus still be shown, although loading it in full is refused.
    return ReadLanguageHeader(SplitLanguageText(WholeLines(bytes)), signature, flag);
  } catch (const rtl::Exception&) {
    // Splitting can fail before ReadLanguageHeader has had the chance to clear the flag.
    if (flag != nullptr) flag->clear();
    return {};
  }
}

TLanguageFileData ParseLanguageFile(const TLangFileLines& lines, const String& signature,
                                    const String& languageName, const String& ownTextsLexicon) {
  if (lines.empty()) throw ELanguageFileError(QStringLiteral("Language file is empty"));
  if (!CheckSignature(lines, signature))
    throw ELanguageFileError(
        QStringLiteral("Language file does not start with %1").arg(SignatureLine(signature)));
  TLanguageFileData d;
  const int n = int(lines.size());
  int i = 1;
  int afterHeader = -1;
  // Header lines: up to the one naming the requested language.
  for (; i < n; ++i) {
    const String& v = lines[i].Value;
    String tags = TagPart(v);
    if (v.startsWith(u'"') || !HasTag(tags, kLanguageName)) continue;
    String name = GetQuotedText(v);
    d.Ids.Name = name;
    d.Ids.Code = TagValue(tags, kCode);
    NormalizeISOCode(d.Ids.Code);
    String superior = TagValue(tags, kSuperior);
    // Each header line passed adds an entry, so the superiors of earlier languages are kept in
    // order while Ids is overwritten. In a file naming A, B and C, asking for B leaves two entries
    // and the ids of B.
    d.Superiors.append(superior.contains(u'"') ? String() : superior);
    afterHeader = i + 1;
    // Without a requested name the first language with a name is taken; otherwise the search goes
    // on until the name matches exactly.
    if (languageName.isEmpty() ? !name.isEmpty() : name == languageName) break;
  }
  if (afterHeader < 0 || d.Ids.Name.isEmpty())
    throw ELanguageFileError(QStringLiteral("Language file names no language"));
  // When no header matched, Ids holds the last one read, so the name has to be compared once more.
  if (!languageName.isEmpty() && d.Ids.Name != languageName)
    throw ELanguageFileError(
        QStringLiteral("Language file does not hold the language \"%1\"").arg(languageName));

  // Properties, up to the lexicon section.
  i = afterHeader;
  // Stays false when the lines run out before the mark, which shows a cut file even if every line
  // read so far was well formed.
  bool lexiconMark = false;
  for (; i < n; ++i) {
    const TLangFileLine& l = lines[i];
    if (IsKeyword(l.Value, kLexiconStrings)) {
      lexiconMark = true;
      ++i;
      break;
    }
    int id = 0;
    if (!IsIntegerName(l.Name, &id) || l.Value.size() <= 2) continue;
    // The number is stored as a Word, so one outside 0 to 65535 is dropped rather than wrapped
    // onto another property.
    if (id < 0 || id > 0xFFFF) continue;
    String tags = TagPart(l.Value);
    TFullStructLine line;
    line.PropertyID = Word(id);
    line.CompName = TagValue(tags, kComponent);
    line.OwnerName = TagValue(tags, kOwner);
    // Names with the key's separators could never match a component.
    if (line.CompName.isEmpty() || HasKeySeparator(line.CompName) ||
        HasKeySeparator(line.OwnerName))
      continue;
    line.ItemAddr = TagValue(tags, kItem);
    if (line.ItemAddr.contains(u'"')) continue;
    line.Translation = Escaped(GetQuotedText(l.Value));
    line.Changeable = 0;
    // The two marks are independent: a line with %NOTRANS and %OLD gets only StatusObsolete, and
    // one with neither gets only StatusTranslated.
    if (!HasTag(tags, kNoTrans)) line.Changeable |= StatusTranslated;
    if (HasTag(tags, kOld)) line.Changeable |= StatusObsolete;
    line.Descent = DescentLoaded;
    d.Properties.push_back(std::move(line));
  }
  if (!lexiconMark)
    throw ELanguageFileError(QStringLiteral("Language file is truncated: no lexicon section"));

  // Lexicons, up to the (unused) smart-strings section.
  String current;
  bool smartMark = false;
  for (; i < n; ++i) {
    const TLangFileLine& l = lines[i];
    if (IsKeyword(l.Value, kSmartStrings)) {
      smartMark = true;
      ++i;
      break;
    }
    int nr = 0;
    // The shortest item is one character in quotes, three in all; an empty pair of quotes is
    // passed over.
    if (!IsIntegerName(l.Name, &nr) || l.Value.size() < 3) continue;
    if (!l.Value.startsWith(u'"')) {
      String tags = TagPart(l.Value);
      // Tested before the name because the writer puts both tags on the own-text line. The
      // caller's name for that lexicon then replaces the one in the file.
      if (HasTag(tags, kLangKit)) {
        current = ownTextsLexicon;
      } else if (HasTag(tags, kLexiconName)) {
        current = TagValue(tags, kLexiconName);
        if (current.isEmpty())
          throw ELanguageFileError(QStringLiteral("Language file has a lexicon without a name"));
      } else {
        continue;
      }
      // Names differing only in case are listed once. An own-text section read with an empty
      // ownTextsLexicon is not listed, and its items are dropped below.
      if (!current.isEmpty() &&
          std::none_of(d.Lexicons.begin(), d.Lexicons.end(),
                       [&](const String& l) { return rtl::AnsiSameText(l, current); }))
        d.Lexicons.append(current);
      continue;
    }
    String text = Escaped(GetQuotedText(l.Value));
    if (nr >= 0 && nr <= 0xFFFF && !text.isEmpty() && !current.isEmpty())
      d.Items.push_back({current, nr, text});
  }
  // The mark is required although nothing is read from its section, because it proves that the
  // lexicons are complete.
  if (!smartMark)
    throw ELanguageFileError(QStringLiteral("Language file is truncated: no end of the lexicons"));

  // Flag picture.
  for (; i < n; ++i) {
    const String& v = lines[i].Value;
    if (v.size() > 2 && IsKeyword(v, kFlagIcon)) {
      d.HasFlag = true;
      // A complete flag section ends with a line of fewer than 50 bytes.
      const TLangFileLine& last = lines.back();
      // The flag is cut short when its mark is the last line, or when the last line is full: 100
      // digits for 50 bytes mean that another line should follow.
      if (&last == &lines[i] || (last.HasTab && last.Value.size() >= 2 * FlagBytesPerLine))
        throw ELanguageFileError(QStringLiteral("Language file is truncated in its flag picture"));
      d.Flag = ReadFlagLines(lines, i + 1);
      break;
    }
  }
  return d;
}

TLanguageFileData LoadLanguageFileData(const String& fileName, const String& signature,
                                       const String& languageName, const String& ownTextsLexicon) {
  try {
    return ParseLanguageFile(SplitLanguageText(ReadLanguageFileBytes(fileName)), signature,
                             languageName, ownTextsLexicon);
  } catch (const ELanguageFileError& e) {
    String m = e.Message();
    // Errors from opening the file already name it; those from splitting and parsing do not, so
    // the name is put in front.
    if (!m.contains(fileName)) m = fileName + QStringLiteral(": ") + m;
    throw ELanguageFileError(m);
  }
}

QStringList LanguageFileLines(const TLanguageFileSource& s, const String& signature) {
  QStringList r;
  r.append(SignatureLine(signature));
  String header = QStringLiteral("0\t") + kLanguageName + u'"' + s.Name + u'"';
  String code = s.Code;
  // The code is left out when NormalizeISOCode does not accept it; reading then finds an empty
  // code.
  if (NormalizeISOCode(code)) header += u'\t' + kCode + code + u';';
  if (!s.Superior.isEmpty()) header += u'\t' + kSuperior + EscapeTagValue(s.Superior) + u';';
  header += u'\t' + kFileVer + kFormatVersion + u';';
  r.append(header);
  // Structure and Lexicons may each be null. Their section marks are written all the same, since
  // the parser refuses a file without them.
  if (s.Structure != nullptr) {
    for (int i = 0; i < s.Structure->Count(); ++i) {
      TFullStructLine l = s.Structure->GetFull(i);
      String line = String::number(l.PropertyID) + u'\t';
      // An untranslated line carries %NOTRANS in place of the quoted text, and the parser derives
      // the status from that word.
      if (l.Changeable & StatusTranslated)
        line += u'"' + Escaped(l.Translation) + u'"';
      else
        line += kNoTrans;
      line += u'\t' + kComponent + EscapeTagValue(l.CompName) + u';' + u'\t' + kOwner +
              EscapeTagValue(l.OwnerName) + u';';
      // An empty item address is left out and reads back as empty, while the owner tag is written
      // even when empty.
      if (!l.ItemAddr.isEmpty()) line += u'\t' + kItem + EscapeTagValue(l.ItemAddr) + u';';
      if (l.Changeable & StatusObsolete) line += u'\t' + kOld;
      r.append(line);
    }
  }
  r.append(QStringLiteral("0\t") + kLexiconStrings);
  if (s.Lexicons != nullptr) {
    for (int li = 0; li < s.Lexicons->LexiconCount(); ++li) {
      const TIndexedItems* lex = s.Lexicons->Lexicon(li);
      QStringList items;
      for (int nr = 0; nr <= lex->MaxIndex(); ++nr) {
        String t = lex->Get(nr);
        if (lex->IsIncluded(nr) && !t.isEmpty())
          items.append(String::number(nr) + QStringLiteral("\t\"") + Escaped(t) + u'"');
      }
      // A lexicon with nothing to write gets no heading either, so it is not listed when the file
      // is read back.
      if (items.isEmpty()) continue;
      String name = s.Lexicons->LexiconName(li);
      // The own-text lexicon is recognised whatever its case, and is written in the caller's
      // spelling with the extra mark the parser looks for.
      bool own = !s.OwnTextsLexicon.isEmpty() && rtl::AnsiSameText(name, s.OwnTextsLexicon);
      String line = QStringLiteral("0\t") + kLexiconName +
                    EscapeTagValue(own ? s.OwnTextsLexicon : name) + u';';
      if (own) line += u'\t' + kLangKit;
      r.append(line);
      r.append(items);
    }
  }
  r.append(QStringLiteral("0\t") + kSmartStrings);
  // The flag has to come last, because the parser judges its completeness by the last line of the
  // file.
  if (!s.Flag.isEmpty()) {
    r.append(QStringLiteral("0\t") + kFlagIcon);
    r.append(WriteFlagLines(s.Flag));
  }
  return r;
}

QByteArray EncodeLanguageFile(const QStringList& lines, TLFEncoding encoding) {
  // The line break after the last line is required: SplitLanguageText refuses text that does not
  // end with one.
  String text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  try {
    switch (encoding) {
      case TLFEncoding::Unicode:
        // The strict conversion raises an error for text the encoding cannot hold, so a
        // translation is not saved with replaced characters.
        return rtl::GetPreamble(rtl::CP_UTF16LE) + rtl::StringToBytesStrict(text, rtl::CP_UTF16LE);
      case TLFEncoding::BigEndianUnicode:
        return rtl::GetPreamble(rtl::CP_UTF16BE) + rtl::StringToBytesStrict(text, rtl::CP_UTF16BE);
      case TLFEncoding::UTF8:
        return rtl::GetPreamble(rtl::CP_UTF8) + rtl::StringToBytesStrict(text, rtl::CP_UTF8);
      case TLFEncoding::ANSI:
        // This is the one encoding written without a preamble.
        return rtl::StringToBytesStrict(text, rtl::CP_ACP);
    }
  } catch (const rtl::EEncodingError& e) {
    throw ELanguageFileError(QStringLiteral("The language cannot be written in this encoding: ") +
                             e.Message());
  }
  throw ELanguageFileError(QStringLiteral("Unknown language file encoding"));
}

void SaveLanguageFile(const TLanguageFileSource& source, const String& signature,
                      const String& fileName, TLFEncoding encoding) {
  // Without a language name or a file name nothing is written and no error is raised.
  if (source.Name.isEmpty() || fileName.isEmpty()) return;
  // Encoding comes before the file is opened, so text that cannot be encoded leaves an existing
  // file untouched.
  QByteArray bytes = EncodeLanguageFile(LanguageFileLines(source, signature), encoding);
  // QSaveFile writes to a temporary file and replaces the real one only in commit, so a failed or
  // short write keeps the previous language file.
  QSaveFile f(fileName);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    throw ELanguageFileError(
        QStringLiteral("Cannot save language file \"%1\": %2").arg(fileName, f.errorString()));
}

}  // namespace localisation
