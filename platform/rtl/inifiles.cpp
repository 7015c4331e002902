/*
 * Keeps INI content parsed as a vector of sections, each with a vector of keys, and beside each
 * vector a hash from folded name to position. The vectors hold the order written out; the hashes
 * serve lookups and must follow each insertion or removal. Loading runs from Reload through
 * SetText into AddSection and WriteString, so file text and direct writes merge by the same rules.
 * Edits stay in memory until UpdateFile writes what Text and Bytes produce.
 */
#include "platform/rtl/inifiles.h"

#include <QFile>

#include "platform/rtl/codepage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/safefilestream.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"

namespace rtl {

// --------------------------------------------------------- in memory ---

RTL_CLASS_INFO(TMemIniFile, TCustomIniFile)
void TMemIniFile::DescribeClass(TClassBuilder<TMemIniFile>&) {}

// FEncoding needs its value here because Reload returns early, without setting it, when there is
// no file to read. The virtual WriteString that SetText calls is this class's own during
// construction, even for a derived object.
TMemIniFile::TMemIniFile(const String& fileName) : FFileName(fileName), FEncoding(CP_ACP) {
  Reload();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Rename(const String& fileName, bool reload) {
  FFileName = fileName;
  if (reload) Reload();
}

// Resets the byte-order mark choice too, so a SetWriteBOM meant to differ from it has to come
// afterwards.
void TMemIniFile::SetEncoding(int codePage) {
  FEncoding = codePage;
  FWriteBOM = !GetPreamble(codePage).isEmpty();
}

const TMemIniFile::Section* TMemIniFile::FindSection(const String& name) const {
  auto it = FIndex.constFind(AnsiFoldCase(name));
  return it == FIndex.constEnd() ? nullptr : &FSections[*it];
}

TMemIniFile::Section* TMemIniFile::FindSection(const String& name) {
  auto it = FIndex.constFind(AnsiFoldCase(name));
  return it == FIndex.constEnd() ? nullptr : &FSections[*it];
}

TMemIniFile::Section& TMemIniFile::AddSection(const String& name) {
  if (Section* s = FindSection(name)) return *s;
  // Taken before push_back, the size is the position the new section will get: with two sections
  // stored, the third is indexed as 2.
  FIndex.insert(AnsiFoldCase(name), int(FSections.size()));
  FSections.push_back(Section{name, {}, {}});
  return FSections.back();
}

// Removing a key moves the later ones down, so their stored positions go stale: with a, b, c,
// deleting b moves c from 2 to 1.
void TMemIniFile::Reindex(Section& s) {
  s.Index.clear();
  for (int i = 0; i < int(s.Keys.size()); ++i) s.Index.insert(AnsiFoldCase(s.Keys[i].Name), i);
}

bool TMemIniFile::SectionExists(const String& section) const {
  return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(const String& section, const String& ident) const {
  const Section* s = FindSection(section);
  return s && s->Index.contains(AnsiFoldCase(ident));
}

String TMemIniFile::ReadString(const String& section, const String& ident,
                               const String& defaultValue) const {
  const Section* s = FindSection(section);
  if (!s) return defaultValue;
  auto it = s->Index.constFind(AnsiFoldCase(ident));
  return it == s->Index.constEnd() ? defaultValue : s->Keys[*it].Value;
}

void TMemIniFile::WriteString(const String& section, const String& ident, const String& value) {
  Section& s = AddSection(section);
  const String folded = AnsiFoldCase(ident);
  auto it = s.Index.constFind(folded);
  if (it != s.Index.constEnd()) {
    s.Keys[*it].Value = value;
    return;
  }
  s.Index.insert(folded, int(s.Keys.size()));
  s.Keys.push_back(Key{ident, value});
}

// A section emptied this way stays and is still written as its bare heading.
void TMemIniFile::DeleteKey(const String& section, const String& ident) {
  Section* s = FindSection(section);
  if (!s) return;
  auto it = s->Index.constFind(AnsiFoldCase(ident));
  if (it == s->Index.constEnd()) return;
  s->Keys.erase(s->Keys.begin() + *it);
  Reindex(*s);
}

void TMemIniFile::EraseSection(const String& section) {
  auto it = FIndex.constFind(AnsiFoldCase(section));
  if (it == FIndex.constEnd()) return;
  FSections.erase(FSections.begin() + *it);
  FIndex.clear();
  // Only section positions shift; each section carries its own key index along unchanged.
  for (int i = 0; i < int(FSections.size()); ++i) FIndex.insert(AnsiFoldCase(FSections[i].Name), i);
}

// Leaves file name, encoding and mark alone, which lets Reload set the encoding before SetText
// calls this.
void TMemIniFile::Clear() {
  FSections.clear();
  FIndex.clear();
}

QStringList TMemIniFile::Sections() const {
  QStringList result;
  for (const Section& s : FSections) result.append(s.Name);
  return result;
}

QStringList TMemIniFile::SectionKeys(const String& section) const {
  QStringList result;
  if (const Section* s = FindSection(section))
    for (const Key& k : s->Keys) result.append(k.Name);
  return result;
}

void TMemIniFile::ReadSections(TStrings& strings) const {
  strings.BeginUpdate();
  strings.Clear();
  for (const Section& s : FSections) strings.Add(s.Name);
  strings.EndUpdate();
}

void TMemIniFile::ReadSection(const String& section, TStrings& strings) const {
  strings.BeginUpdate();
  strings.Clear();
  if (const Section* s = FindSection(section))
    for (const Key& k : s->Keys) strings.Add(k.Name);
  strings.EndUpdate();
}

// A key read without "=" comes out with one: flag becomes flag=. Comments and lines ahead of the
// first section were not stored, so a load followed by a save drops them.
String TMemIniFile::Text() const {
  String text;
  for (const Section& s : FSections) {
    text += QLatin1Char('[') + s.Name + QStringLiteral("]\r\n");
    for (const Key& k : s.Keys)
      text += k.Name + QLatin1Char('=') + k.Value + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
  }
  return text;
}

void TMemIniFile::SetText(const String& text) {
  Clear();
  String current;
  // Tells "no section yet" from a section opened by "[]", as `current` is empty in both cases.
  bool inSection = false;
  // Lines end with CR LF, LF or CR.
  const String normalised = String(text)
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QStringList lines = normalised.split(QLatin1Char('\n'));
  for (const String& raw : lines) {
    const String line = Trim(raw);
    if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
    // A line such as "[a" lacks the closing bracket and falls through to become a key.
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      current = AddSection(Trim(line.mid(1, line.size() - 2))).Name;
      inSection = true;
      continue;
    }
    if (!inSection) continue;
    // a=b=c gives key a with value b=c; =x gives a key with an empty name.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    const String name = eq < 0 ? line : Trim(line.left(eq));
    const String value = eq < 0 ? String() : Trim(line.mid(eq + 1));
    WriteString(current, name, value);
  }
}

void TMemIniFile::GetStrings(TStrings& strings) const {
  strings.BeginUpdate();
  strings.Clear();
  for (const Section& s : FSections) {
    strings.Add(QLatin1Char('[') + s.Name + QLatin1Char(']'));
    for (const Key& k : s.Keys) strings.Add(k.Name + QLatin1Char('=') + k.Value);
    strings.Add(String());
  }
  strings.EndUpdate();
}

void TMemIniFile::SetStrings(const TStrings& strings) {
  // An entry that itself holds a line break is parsed as several lines.
  SetText(strings.ToStringList().join(QLatin1Char('\n')));
}

void TMemIniFile::Reload() {
  Clear();
  if (FFileName.isEmpty()) return;
  QFile file(FFileName);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  TTextEncoding found;
  const String text = DecodeText(bytes, TEncodingDetection::BomOnly, &found);
  FEncoding = found.PreambleSize > 0 ? found.CodePage : CP_ACP;
  FWriteBOM = found.PreambleSize > 0;
  SetText(text);
}

QByteArray TMemIniFile::Bytes() const {
  const String text = Text();
  // FWriteBOM counts only in the last return. The fallback asks for the mark regardless, since
  // Reload would otherwise take the bytes for ANSI text, and it leaves FEncoding as it is, so a
  // later save tries the code page again.
  if (GetPreamble(FEncoding).isEmpty() && FEncoding != CP_UTF8) {
    // Never lose characters: text the 8-bit code page cannot hold goes out as UTF-8.
    try {
      return StringToBytesStrict(text, FEncoding);
    } catch (const EEncodingError&) {
      return EncodeText(text, CP_UTF8, true);
    }
  }
  return EncodeText(text, FEncoding, FWriteBOM);
}

void TMemIniFile::UpdateFile() {
  // Encoded before the stream is opened, so a failure while encoding comes before the file is
  // involved.
  const QByteArray bytes = Bytes();
  // Written beside and put in place whole: a program stopped meanwhile
  // leaves the earlier file.
  TSafeFileStream file(FFileName);
  file.WriteBytes(bytes);
  file.Commit();
}

}  // namespace rtl
