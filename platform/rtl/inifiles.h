// An INI file held in memory as a whole (`TIniFile`, custominifile.h, is the
// one written at every change).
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

#include "platform/rtl/custominifile.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace rtl {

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

}  // namespace rtl
