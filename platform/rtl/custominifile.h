// Settings storages with sections and typed keys: the interface the
// program's windows save their state through and scripts read and write
// (TMemIniFile, inifiles.h, holds one in memory), and the INI file on disk
// behind it.
#pragma once

#include <memory>

#include "platform/rtl/classes.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace rtl {

// Keys are read with a default for a missing section or key. Integers and
// Booleans are stored as decimal text (true as "1", false as "0"; any
// non-zero number reads as true; hexadecimal "0x"/"$" text reads too);
// floats, dates and times in the process format settings; binary values as
// hexadecimal text. A stored text that is no value of the kind asked for
// reads as the default.
class TCustomIniFile : public TObject {
  RTL_CLASS(TCustomIniFile)
 public:
  ~TCustomIniFile() override;

  virtual const String& FileName() const = 0;
  virtual String ReadString(const String& section, const String& ident,
                            const String& defaultValue) const = 0;
  virtual void WriteString(const String& section, const String& ident, const String& value) = 0;
  virtual bool SectionExists(const String& section) const = 0;
  virtual bool ValueExists(const String& section, const String& ident) const = 0;
  virtual void DeleteKey(const String& section, const String& ident) = 0;
  virtual void EraseSection(const String& section) = 0;
  // Section names, or the keys of one section, in order.
  virtual void ReadSections(TStrings& strings) const = 0;
  virtual void ReadSection(const String& section, TStrings& strings) const = 0;
  // "key=value" lines of the section.
  void ReadSectionValues(const String& section, TStrings& strings) const;

  int ReadInteger(const String& section, const String& ident, int defaultValue) const;
  void WriteInteger(const String& section, const String& ident, int value);
  bool ReadBool(const String& section, const String& ident, bool defaultValue) const;
  void WriteBool(const String& section, const String& ident, bool value);
  double ReadFloat(const String& section, const String& ident, double defaultValue) const;
  void WriteFloat(const String& section, const String& ident, double value);
  double ReadDate(const String& section, const String& ident, double defaultValue) const;
  void WriteDate(const String& section, const String& ident, double value);
  double ReadDateTime(const String& section, const String& ident, double defaultValue) const;
  void WriteDateTime(const String& section, const String& ident, double value);
  double ReadTime(const String& section, const String& ident, double defaultValue) const;
  void WriteTime(const String& section, const String& ident, double value);
  // Reading appends the bytes at the stream's position and returns their
  // count (0 for a missing value or text that is not hexadecimal).
  int ReadBinaryStream(const String& section, const String& ident, TStream& value) const;
  // Writes the stream from its position to its end.
  void WriteBinaryStream(const String& section, const String& ident, TStream& value);
};

// An INI file on disk: read when made, and every change written back at
// once (raising EFCreateError or EWriteError when the file cannot be
// written).
class TIniFile : public TCustomIniFile {
  RTL_CLASS(TIniFile)
 public:
  explicit TIniFile(const String& fileName);
  ~TIniFile() override;

  const String& FileName() const override;
  String ReadString(const String& section, const String& ident,
                    const String& defaultValue) const override;
  void WriteString(const String& section, const String& ident, const String& value) override;
  bool SectionExists(const String& section) const override;
  bool ValueExists(const String& section, const String& ident) const override;
  void DeleteKey(const String& section, const String& ident) override;
  void EraseSection(const String& section) override;
  void ReadSections(TStrings& strings) const override;
  void ReadSection(const String& section, TStrings& strings) const override;

  // The whole file as INI text, and replacing it (written at once).
  String Text() const;
  void SetText(const String& text);

 private:
  std::unique_ptr<TMemIniFile> FFile;
};

}  // namespace rtl
