// The settings store a report names by its IniFile: a key under
// "\Software\" lives in the per-user registry, any other name is an INI
// file of that name.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/rtl/custominifile.h"

namespace rpt {

using rtl::String;

// The sections of a registry key: section S is the key's subkey S (of the
// current user), its values the section's keys. Kept in the registry's own
// file, so what it writes the registry reads.
class TrptRegistryIniFile : public rtl::TCustomIniFile {
  RTL_CLASS(TrptRegistryIniFile)
 public:
  // `key` as "\Software\Company\Program", below `root` (the current
  // user's by default; HKEY_LOCAL_MACHINE is 0x80000002).
  explicit TrptRegistryIniFile(const String& key, std::uintptr_t root = 0x80000001u);
  ~TrptRegistryIniFile() override;

  // The key.
  const String& FileName() const override { return FKey; }
  String ReadString(const String& section, const String& ident,
                    const String& defaultValue) const override;
  void WriteString(const String& section, const String& ident, const String& value) override;
  bool SectionExists(const String& section) const override;
  bool ValueExists(const String& section, const String& ident) const override;
  void DeleteKey(const String& section, const String& ident) override;
  void EraseSection(const String& section) override;
  // The key's subkeys that hold values, by their path below the key.
  void ReadSections(rtl::TStrings& strings) const override;
  void ReadSection(const String& section, rtl::TStrings& strings) const override;

 private:
  String Section(const String& section) const { return FPrefix + section; }
  String FKey;
  String FPrefix;
  std::unique_ptr<rtl::TIniFile> FFile;
};

// The store named by `iniFile`: the registry for a name beginning with
// "\Software\", else the INI file of that name. Opening a file that cannot
// be read raises the file's error.
std::unique_ptr<rtl::TCustomIniFile> rptCreateIniFile(const String& iniFile);

}  // namespace rpt
