// Settings storages with sections and typed keys: the interface the
// program's windows save their state through, and the INI file on disk
// behind it.
#pragma once

#include <memory>

#include "platform/rtl/ustring.h"

namespace rtl {

class TMemIniFile;

// Keys are read with a default for a missing section or key. Integers and
// Booleans are stored as decimal text (true as "1", false as "0"; any
// non-zero number reads as true); floats in the process format settings.
// A stored text that is no number of the kind asked for reads as the
// default.
class TCustomIniFile {
 public:
  virtual ~TCustomIniFile();

  virtual String ReadString(const String& section, const String& ident,
                            const String& defaultValue) const = 0;
  virtual void WriteString(const String& section, const String& ident, const String& value) = 0;
  virtual bool SectionExists(const String& section) const = 0;
  virtual bool ValueExists(const String& section, const String& ident) const = 0;
  virtual void DeleteKey(const String& section, const String& ident) = 0;
  virtual void EraseSection(const String& section) = 0;

  int ReadInteger(const String& section, const String& ident, int defaultValue) const;
  void WriteInteger(const String& section, const String& ident, int value);
  bool ReadBool(const String& section, const String& ident, bool defaultValue) const;
  void WriteBool(const String& section, const String& ident, bool value);
  double ReadFloat(const String& section, const String& ident, double defaultValue) const;
  void WriteFloat(const String& section, const String& ident, double value);
};

// An INI file on disk: read when made, and every change written back at
// once (raising EFCreateError or EWriteError when the file cannot be
// written).
class TIniFile : public TCustomIniFile {
 public:
  explicit TIniFile(const String& fileName);
  ~TIniFile() override;

  const String& FileName() const;
  String ReadString(const String& section, const String& ident,
                    const String& defaultValue) const override;
  void WriteString(const String& section, const String& ident, const String& value) override;
  bool SectionExists(const String& section) const override;
  bool ValueExists(const String& section, const String& ident) const override;
  void DeleteKey(const String& section, const String& ident) override;
  void EraseSection(const String& section) override;

 private:
  std::unique_ptr<TMemIniFile> FFile;
};

}  // namespace rtl
