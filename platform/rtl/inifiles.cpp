#include "platform/rtl/inifiles.h"

#include <QFile>
#include <cctype>

#include "platform/rtl/codepage.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"

namespace rtl {

// ------------------------------------------------------- typed values ---

RTL_CLASS_INFO(TCustomIniFile, TObject)
void TCustomIniFile::DescribeClass(TClassBuilder<TCustomIniFile>&) {}

void TCustomIniFile::ReadSectionValues(const String& section, TStrings& strings) const {
  TStringList keys;
  ReadSection(section, keys);
  strings.BeginUpdate();
  strings.Clear();
  for (int i = 0; i < keys.Count(); ++i)
    strings.Add(keys.Strings(i) + QLatin1Char('=') +
                ReadString(section, keys.Strings(i), String()));
  strings.EndUpdate();
}

Integer TCustomIniFile::ReadInteger(const String& section, const String& ident,
                                    Integer defaultValue) const {
  String text = ReadString(section, ident, String());
  if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    text = QLatin1Char('$') + text.mid(2);
  return StrToIntDef(text, defaultValue);
}

void TCustomIniFile::WriteInteger(const String& section, const String& ident, Integer value) {
  WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const String& section, const String& ident, bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& section, const String& ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const String& section, const String& ident,
                                 double defaultValue) const {
  double value;
  return TryStrToFloat(ReadString(section, ident, String()), value) ? value : defaultValue;
}

void TCustomIniFile::WriteFloat(const String& section, const String& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

double TCustomIniFile::ReadDate(const String& section, const String& ident,
                                double defaultValue) const {
  TDateTime value;
  return TryStrToDate(ReadString(section, ident, String()), value) ? value : defaultValue;
}

void TCustomIniFile::WriteDate(const String& section, const String& ident, double value) {
  WriteString(section, ident, DateToStr(value));
}

double TCustomIniFile::ReadDateTime(const String& section, const String& ident,
                                    double defaultValue) const {
  TDateTime value;
  return TryStrToDateTime(ReadString(section, ident, String()), value) ? value : defaultValue;
}

void TCustomIniFile::WriteDateTime(const String& section, const String& ident, double value) {
  WriteString(section, ident, DateTimeToStr(value));
}

double TCustomIniFile::ReadTime(const String& section, const String& ident,
                                double defaultValue) const {
  TDateTime value;
  return TryStrToTime(ReadString(section, ident, String()), value) ? value : defaultValue;
}

void TCustomIniFile::WriteTime(const String& section, const String& ident, double value) {
  WriteString(section, ident, TimeToStr(value));
}

int TCustomIniFile::ReadBinaryStream(const String& section, const String& ident,
                                     TStream& value) const {
  const QByteArray text = ReadString(section, ident, String()).toLatin1();
  if (text.size() % 2 != 0) return 0;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
  const QByteArray bytes = QByteArray::fromHex(text);
  value.WriteBytes(bytes);
  return int(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const String& section, const String& ident, TStream& value) {
  WriteString(section, ident, String::fromLatin1(value.ReadAll().toHex().toUpper()));
}

// --------------------------------------------------------- in memory ---

RTL_CLASS_INFO(TMemIniFile, TCustomIniFile)
void TMemIniFile::DescribeClass(TClassBuilder<TMemIniFile>&) {}

TMemIniFile::TMemIniFile(const String& fileName) : FFileName(fileName), FEncoding(CP_ACP) {
  Reload();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Rename(const String& fileName, bool reload) {
  FFileName = fileName;
  if (reload) Reload();
}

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
  FIndex.insert(AnsiFoldCase(name), int(FSections.size()));
  FSections.push_back(Section{name, {}, {}});
  return FSections.back();
}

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
  for (int i = 0; i < int(FSections.size()); ++i) FIndex.insert(AnsiFoldCase(FSections[i].Name), i);
}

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
  bool inSection = false;
  // Lines end with CR LF, LF or CR.
  const String normalised = String(text)
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QStringList lines = normalised.split(QLatin1Char('\n'));
  for (const String& raw : lines) {
    const String line = Trim(raw);
    if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      current = AddSection(Trim(line.mid(1, line.size() - 2))).Name;
      inSection = true;
      continue;
    }
    if (!inSection) continue;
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
  const QByteArray bytes = Bytes();
  QFile file(FFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFCreateError(
        QStringLiteral("Cannot create file \"%1\". %2").arg(FFileName, file.errorString()));
  if (file.write(bytes) != bytes.size() || !file.flush())
    throw EWriteError(
        QStringLiteral("Error writing file \"%1\". %2").arg(FFileName, file.errorString()));
}

// ------------------------------------------------------------ on disk ---

RTL_CLASS_INFO(TIniFile, TCustomIniFile)
void TIniFile::DescribeClass(TClassBuilder<TIniFile>&) {}

TIniFile::TIniFile(const String& fileName) : FFile(fileName) {}

TIniFile::~TIniFile() = default;

const TMemIniFile& TIniFile::Current() const {
  FFile.Reload();
  return FFile;
}

template <class Change>
void TIniFile::Update(Change change) {
  FFile.Reload();
  change(FFile);
  FFile.UpdateFile();
}

bool TIniFile::SectionExists(const String& section) const {
  return Current().SectionExists(section);
}

bool TIniFile::ValueExists(const String& section, const String& ident) const {
  return Current().ValueExists(section, ident);
}

String TIniFile::ReadString(const String& section, const String& ident,
                            const String& defaultValue) const {
  return Current().ReadString(section, ident, defaultValue);
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value) {
  Update([&](TMemIniFile& f) { f.WriteString(section, ident, value); });
}

void TIniFile::DeleteKey(const String& section, const String& ident) {
  Update([&](TMemIniFile& f) { f.DeleteKey(section, ident); });
}

void TIniFile::EraseSection(const String& section) {
  Update([&](TMemIniFile& f) { f.EraseSection(section); });
}

void TIniFile::ReadSections(TStrings& strings) const { Current().ReadSections(strings); }

void TIniFile::ReadSection(const String& section, TStrings& strings) const {
  Current().ReadSection(section, strings);
}

String TIniFile::Text() const { return Current().Text(); }

void TIniFile::SetText(const String& text) {
  Update([&](TMemIniFile& f) { f.SetText(text); });
}

}  // namespace rtl
