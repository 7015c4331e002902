#include "platform/rtl/custominifile.h"

#include "platform/rtl/convert.h"
#include "platform/rtl/inifiles.h"

namespace rtl {

TCustomIniFile::~TCustomIniFile() = default;

int TCustomIniFile::ReadInteger(const String& section, const String& ident,
                                int defaultValue) const {
  const String text = ReadString(section, ident, String());
  return text.isEmpty() ? defaultValue : StrToIntDef(text, defaultValue);
}

void TCustomIniFile::WriteInteger(const String& section, const String& ident, int value) {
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
  const String text = ReadString(section, ident, String());
  double value = 0;
  return !text.isEmpty() && TryStrToFloat(text, value) ? value : defaultValue;
}

void TCustomIniFile::WriteFloat(const String& section, const String& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

TIniFile::TIniFile(const String& fileName) : FFile(std::make_unique<TMemIniFile>(fileName)) {}
TIniFile::~TIniFile() = default;

const String& TIniFile::FileName() const { return FFile->FileName(); }

String TIniFile::ReadString(const String& section, const String& ident,
                            const String& defaultValue) const {
  return FFile->ReadString(section, ident, defaultValue);
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value) {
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

}  // namespace rtl
