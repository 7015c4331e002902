/*
 * Presents a registry key as an INI file by putting the key's full path before each section name
 * and passing the call to a TIniFile on the registry's own file. ReadSections goes the other way
 * and strips that path from the names. rptCreateIniFile chooses between this store and a plain INI
 * file.
 */
#include "report/model/reportinifile.h"

#include <QDir>
#include <QFileInfo>

#include "platform/registry/registry.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"

namespace rpt {

RTL_CLASS_INFO(TrptRegistryIniFile, rtl::TCustomIniFile)
void TrptRegistryIniFile::DescribeClass(rtl::TClassBuilder<TrptRegistryIniFile>&) {}

TrptRegistryIniFile::TrptRegistryIniFile(const String& key, std::uintptr_t root) : FKey(key) {
  // "Software\Demo\" and "\Software\Demo" both become "\Software\Demo"; FPrefix then adds the
  // root's name in front and one backslash behind. FKey keeps the spelling given.
  String path = key;
  while (path.endsWith(u'\\')) path.chop(1);
  if (!path.startsWith(u'\\')) path.prepend(u'\\');
  FPrefix = reg::RootKeyName(root) + path + u'\\';
  const String file = reg::RegistryFileName();
  QDir().mkpath(QFileInfo(file).absolutePath());
  FFile = std::make_unique<rtl::TIniFile>(file);
}

TrptRegistryIniFile::~TrptRegistryIniFile() = default;

String TrptRegistryIniFile::ReadString(const String& section, const String& ident,
                                       const String& defaultValue) const {
  return FFile->ReadString(Section(section), ident, defaultValue);
}

void TrptRegistryIniFile::WriteString(const String& section, const String& ident,
                                      const String& value) {
  FFile->WriteString(Section(section), ident, value);
}

bool TrptRegistryIniFile::SectionExists(const String& section) const {
  return FFile->SectionExists(Section(section));
}

bool TrptRegistryIniFile::ValueExists(const String& section, const String& ident) const {
  return FFile->ValueExists(Section(section), ident);
}

void TrptRegistryIniFile::DeleteKey(const String& section, const String& ident) {
  FFile->DeleteKey(Section(section), ident);
}

void TrptRegistryIniFile::EraseSection(const String& section) {
  FFile->EraseSection(Section(section));
}

void TrptRegistryIniFile::ReadSections(rtl::TStrings& strings) const {
  rtl::TStringList all;
  FFile->ReadSections(all);
  strings.Clear();
  // The prefix's closing backslash keeps out siblings such as Demo2 beside Demo, and the length
  // test drops an empty name. Deeper keys come out as paths, such as Form\Grid.
  for (int i = 0; i < all.Count(); ++i)
    if (all[i].startsWith(FPrefix, Qt::CaseInsensitive) && all[i].length() > FPrefix.length())
      strings.Add(all[i].mid(FPrefix.length()));
}

void TrptRegistryIniFile::ReadSection(const String& section, rtl::TStrings& strings) const {
  FFile->ReadSection(Section(section), strings);
}

std::unique_ptr<rtl::TCustomIniFile> rptCreateIniFile(const String& iniFile) {
  // Both backslashes count: "Software\Demo" without the leading one is opened as an INI file.
  if (iniFile.startsWith(QStringLiteral("\\Software\\"), Qt::CaseInsensitive))
    return std::make_unique<TrptRegistryIniFile>(iniFile);
  return std::make_unique<rtl::TIniFile>(iniFile);
}

}  // namespace rpt
