/*
 * Builds typed settings access on top of plain text keys. The typed readers and writers of
 * TCustomIniFile turn numbers, Booleans, dates and bytes into text and go through the virtual
 * ReadString and WriteString, so a storage class supplies text alone. TIniFile is such a class: it
 * hands its calls to an in-memory TMemIniFile and follows a change with UpdateFile, which puts it
 * on disk. Typed readers pass an empty text as default, so a missing key and an empty one give the
 * same result.
 */
#include "platform/rtl/custominifile.h"

#include <cctype>

#include "platform/rtl/convert.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"

namespace rtl {

RTL_CLASS_INFO(TCustomIniFile, TObject)
void TCustomIniFile::DescribeClass(TClassBuilder<TCustomIniFile>&) {}

TCustomIniFile::~TCustomIniFile() = default;

// Text starting with 0x is rewritten before conversion: "0x1F" becomes "$1F" and reads as 31. An
// empty text skips the conversion; other text that is no integer falls to the default inside
// StrToIntDef.
int TCustomIniFile::ReadInteger(const String& section, const String& ident,
                                int defaultValue) const {
  String text = ReadString(section, ident, String());
  if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    text = QLatin1Char('$') + text.mid(2);
  return text.isEmpty() ? defaultValue : StrToIntDef(text, defaultValue);
}

void TCustomIniFile::WriteInteger(const String& section, const String& ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

// Goes through the number, so "2" reads as true while the word "True" is no integer and gives the
// default.
bool TCustomIniFile::ReadBool(const String& section, const String& ident, bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& section, const String& ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const String& section, const String& ident,
                                 double defaultValue) const {
  const String text = ReadString(section, ident, String());
  double value = 0;
  return !text.isEmpty() && TryStrToFloat(text, value) ? value : defaultValue;
}

// FloatToStr keeps 15 significant digits, so a double can lose its last bits: 0.1 + 0.2 is stored
// as 0.3. ReadFloat needs the same decimal separator in the process settings to read the text
// back.
void TCustomIniFile::WriteFloat(const String& section, const String& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

void TCustomIniFile::ReadSectionValues(const String& section, TStrings& strings) const {
  // The keys go into a list of their own first; the values are then looked up one by one.
  TStringList keys;
  ReadSection(section, keys);
  strings.BeginUpdate();
  strings.Clear();
  for (int i = 0; i < keys.Count(); ++i)
    strings.Add(keys.Strings(i) + QLatin1Char('=') +
                ReadString(section, keys.Strings(i), String()));
  strings.EndUpdate();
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
  // QByteArray::fromHex skips characters that are not hex digits, so bad text must be refused
  // before the stream is touched. "4A6F" writes two bytes; an empty text passes both tests and
  // writes none.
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

RTL_CLASS_INFO(TIniFile, TCustomIniFile)
void TIniFile::DescribeClass(TClassBuilder<TIniFile>&) {}

TIniFile::TIniFile(const String& fileName) : FFile(std::make_unique<TMemIniFile>(fileName)) {}
// Must stay in this file, where inifiles.h has made TMemIniFile a complete type that unique_ptr
// can delete.
TIniFile::~TIniFile() = default;

const String& TIniFile::FileName() const { return FFile->FileName(); }

String TIniFile::ReadString(const String& section, const String& ident,
                            const String& defaultValue) const {
  return FFile->ReadString(section, ident, defaultValue);
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value) {
  // Memory changes first, then the file, so when UpdateFile raises, ReadString already returns the
  // new value.
  FFile->WriteString(section, ident, value);
  FFile->UpdateFile();
}

bool TIniFile::SectionExists(const String& section) const { return FFile->SectionExists(section); }

bool TIniFile::ValueExists(const String& section, const String& ident) const {
  return FFile->ValueExists(section, ident);
}

void TIniFile::DeleteKey(const String& section, const String& ident) {
  FFile->DeleteKey(section, ident);
  FFile->UpdateFile();
}

void TIniFile::EraseSection(const String& section) {
  FFile->EraseSection(section);
  FFile->UpdateFile();
}

void TIniFile::ReadSections(TStrings& strings) const { FFile->ReadSections(strings); }

void TIniFile::ReadSection(const String& section, TStrings& strings) const {
  FFile->ReadSection(section, strings);
}

String TIniFile::Text() const { return FFile->Text(); }

void TIniFile::SetText(const String& text) {
  FFile->SetText(text);
  FFile->UpdateFile();
}

}  // namespace rtl
