// INI files: `TMemIniFile` holds one in memory as a whole and writes it when
// asked; `TIniFile` reads and writes the file on disk at every call. Both
// offer the typed reads and writes of `TCustomIniFile`.
//
// Format read: lines are trimmed (every character up to U+0020 at both ends);
// empty lines and lines beginning with ";" are skipped; "[name]" opens a
// section (the name trimmed); lines before the first section are skipped;
// inside a section "key=value" is a key (trimmed text before the first "=")
// with its value (trimmed text after it), and a line without "=" is a key
// without value. A section or key named twice is merged into the first one
// (the later value wins).
//
// Section names and keys are found ignoring case (`AnsiFoldCase`); sections
// and keys keep the order in which they were first added; writing an
// existing key replaces its value in place.
//
// Format written: for every section "[name]", then one "key=value" line per
// key, then one empty line; lines end with CR LF.
//
// Encoding: a file is decoded by its byte-order mark (UTF-8, UTF-16 LE/BE),
// else in the process ANSI code page; it is written back in the encoding
// found, with the mark it had. Without a loaded file the ANSI code page is
// used. Text that the ANSI code page cannot hold is never written lossily:
// such a file is written as UTF-8 with a byte-order mark instead.
#pragma once

#include <QHash>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

namespace rtl {

class TStream;
class TStrings;

class TCustomIniFile : public TObject {
  RTL_CLASS(TCustomIniFile)
 public:
  virtual const String& FileName() const = 0;

  virtual bool SectionExists(const String& section) const = 0;
  virtual bool ValueExists(const String& section, const String& ident) const = 0;
  virtual String ReadString(const String& section, const String& ident,
                            const String& defaultValue) const = 0;
  virtual void WriteString(const String& section, const String& ident, const String& value) = 0;
  virtual void DeleteKey(const String& section, const String& ident) = 0;
  virtual void EraseSection(const String& section) = 0;
  virtual void ReadSections(TStrings& strings) const = 0;
  virtual void ReadSection(const String& section, TStrings& strings) const = 0;
  // "key=value" lines of the section.
  void ReadSectionValues(const String& section, TStrings& strings) const;

  // Typed values are stored as text: integers in decimal (hexadecimal
  // "0x"/"$" text reads too), Booleans as 1 and 0, floating-point numbers,
  // dates and times in the process format settings. A value that is missing
  // or does not read as its type gives the default.
  Integer ReadInteger(const String& section, const String& ident, Integer defaultValue) const;
  void WriteInteger(const String& section, const String& ident, Integer value);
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
  // Binary values are hexadecimal text. Reading appends the bytes at the
  // stream's position and returns their count (0 for a missing value or
  // text that is not hexadecimal).
  int ReadBinaryStream(const String& section, const String& ident, TStream& value) const;
  // Writes the stream from its position to its end.
  void WriteBinaryStream(const String& section, const String& ident, TStream& value);
};

class TMemIniFile : public TCustomIniFile {
  RTL_CLASS(TMemIniFile)
 public:
  // Loads `fileName` when it names an existing file (an empty name: no file).
  explicit TMemIniFile(const String& fileName = String());
  ~TMemIniFile() override;

  const String& FileName() const override { return FFileName; }
  // Gives the object another file name; with `reload` the content is replaced
  // by that file's (empty when it is missing or cannot be read).
  void Rename(const String& fileName, bool reload);

  // The code page the file is written in (CP_ACP, CP_UTF8, CP_UTF16LE,
  // CP_UTF16BE or a code page number) and whether a byte-order mark goes in
  // front. Loading sets both from the file.
  int Encoding() const { return FEncoding; }
  void SetEncoding(int codePage);
  bool WriteBOM() const { return FWriteBOM; }
  void SetWriteBOM(bool value) { FWriteBOM = value; }

  bool SectionExists(const String& section) const override;
  bool ValueExists(const String& section, const String& ident) const override;
  // The value of the key; `defaultValue` when the section or key is missing.
  String ReadString(const String& section, const String& ident,
                    const String& defaultValue) const override;
  // Adds the section and the key when missing.
  void WriteString(const String& section, const String& ident, const String& value) override;
  void DeleteKey(const String& section, const String& ident) override;
  void EraseSection(const String& section) override;
  void Clear();

  // Section names in order.
  QStringList Sections() const;
  // Keys of one section in order (empty when the section is missing).
  QStringList SectionKeys(const String& section) const;
  void ReadSections(TStrings& strings) const override;
  void ReadSection(const String& section, TStrings& strings) const override;

  // The whole content as INI text (lines ending with CR LF) and back.
  String Text() const;
  void SetText(const String& text);
  void GetStrings(TStrings& strings) const;
  void SetStrings(const TStrings& strings);

  // Loads the file of `FileName()` (empty content when it is missing or
  // cannot be read).
  void Reload();
  // Writes the content to `FileName()`; raises EFCreateError when the file
  // cannot be created and EWriteError when it cannot be written in full.
  void UpdateFile();
  // The bytes `UpdateFile` writes.
  QByteArray Bytes() const;

 private:
  struct Key {
    String Name;
    String Value;
  };
  struct Section {
    String Name;
    std::vector<Key> Keys;
    QHash<String, int> Index;  // folded key -> position
  };

  const Section* FindSection(const String& name) const;
  Section* FindSection(const String& name);
  Section& AddSection(const String& name);
  static void Reindex(Section& s);

  String FFileName;
  int FEncoding;
  bool FWriteBOM = false;
  std::vector<Section> FSections;
  QHash<String, int> FIndex;  // folded section name -> position
};

// An INI file on disk: every read loads the file as it stands, every change
// is written to it at once (so two objects on one file, or another program,
// see each other's changes). A missing file reads as empty.
class TIniFile : public TCustomIniFile {
  RTL_CLASS(TIniFile)
 public:
  explicit TIniFile(const String& fileName = String());
  ~TIniFile() override;

  const String& FileName() const override { return FFile.FileName(); }
  void Rename(const String& fileName) { FFile.Rename(fileName, false); }

  bool SectionExists(const String& section) const override;
  bool ValueExists(const String& section, const String& ident) const override;
  String ReadString(const String& section, const String& ident,
                    const String& defaultValue) const override;
  void WriteString(const String& section, const String& ident, const String& value) override;
  void DeleteKey(const String& section, const String& ident) override;
  void EraseSection(const String& section) override;
  void ReadSections(TStrings& strings) const override;
  void ReadSection(const String& section, TStrings& strings) const override;

  // The whole file as INI text, and replacing it (written at once).
  String Text() const;
  void SetText(const String& text);

 private:
  // The file as it stands now.
  const TMemIniFile& Current() const;
  // Loads the file, changes it and writes it back.
  template <class Change>
  void Update(Change change);

  mutable TMemIniFile FFile;
};

}  // namespace rtl
