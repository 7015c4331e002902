// The settings store kept in an INI text file: loaded into memory as a
// whole, read and changed there, written back as a whole.
//
// Paths map onto the file as section and key: the absolute path is split at
// its last "\": the part before is the section (Form1\Grid1 is the section
// named "Form1\Grid1"), the last segment the key. A value without a folder
// goes to DefaultSection; without one it raises EUXCLAppStorageError
// "TUxAppIniFileStorage.ReadValue: Section undefined".
//
// Value texts: integers in decimal; floats (FloatAsString off) as the 80-bit
// extended value's 20 upper-case hexadecimal digits in memory order; strings
// as they are; booleans TRUE/FALSE; date-times as locale text; binary blocks
// as two hexadecimal digits per byte.
//
// File location (`Location`): flExeFile the program's folder, flUserFolder
// the user's settings folder (`AppDataFolder`: $XDG_CONFIG_HOME, normally
// ~/.config), flTemp the temporary folder, flWindows the system-wide
// configuration folder, flCustom the file name as given (or as
// OnGetFileName makes it). The program's own file is
// `ProgramSettingsFileName` in the user's settings folder.
//
// Errors while writing the file go to OnError, never raised; a read-only
// file (its owner's write permission is off) makes the store read-only:
// writes and deletes are skipped and nothing is flushed.
//
// Loading and writing: the file is read on the first access (or by Loaded
// after a window description created the store) and written by Flush and
// by the destructor (FlushOnDestroy). A store whose content was never loaded
// writes nothing, so it cannot wipe the file; a store without a file name
// keeps its content in memory only.
//
// Made in code, the program's store is
//   auto* s = new TUxAppIniFileStorage(form);  // owned by the form
//   s->BeginLoading();
//   s->SetFileName(ProgramSettingsFileName);
//   s->SetLocation(flUserFolder);
//   s->Loaded();                               // reads ~/.config/Korvi.cfp
#pragma once

#include <memory>

#include "platform/rtl/rtlfwd.h"
#include "support/uxappstorage.h"

namespace support {

enum TUxAppFileStorageBackupType { afsbtNone, afsbtCreateBefore, afsbtRenameAfter };
RTL_ENUM(TUxAppFileStorageBackupType);

enum TUxAppFileStorageBackupHistoryType {
  afsbhtNone,
  afsbhtAllways,
  afsbht1Minute,
  afsbht15Minute,
  afsbht1Hour,
  afsbht4Hour,
  afsbht12Hour,
  afsbht1Day,
  afsbht3Day,
  afsbht1Week,
  afsbht1Month
};
RTL_ENUM(TUxAppFileStorageBackupHistoryType);

enum TFileLocation { flCustom, flWindows, flTemp, flExeFile, flUserFolder };
RTL_ENUM(TFileLocation);

using TUxAppStorageGetFileNameEvent = rtl::TEvent<void(rtl::TObject* Sender, String& FileName)>;

class TUxAppFileStorageOptions : public TUxAppStorageOptions {
  RTL_CLASS(TUxAppFileStorageOptions)
 public:
  void Assign(rtl::TPersistent* Source) override;

  Integer BackupHistoryCount() const { return FBackupHistoryCount; }
  void SetBackupHistoryCount(Integer Value) { FBackupHistoryCount = Value; }
  TUxAppFileStorageBackupHistoryType BackupHistoryType() const { return FBackupHistoryType; }
  void SetBackupHistoryType(TUxAppFileStorageBackupHistoryType Value) {
    FBackupHistoryType = Value;
  }
  TUxAppFileStorageBackupType BackupType() const { return FBackupType; }
  void SetBackupType(TUxAppFileStorageBackupType Value) { FBackupType = Value; }
  bool BackupKeepFileAfterFlush() const { return FBackupKeepFileAfterFlush; }
  void SetBackupKeepFileAfterFlush(bool Value) { FBackupKeepFileAfterFlush = Value; }

 private:
  Integer FBackupHistoryCount = 0;
  TUxAppFileStorageBackupHistoryType FBackupHistoryType = afsbhtNone;
  TUxAppFileStorageBackupType FBackupType = afsbtNone;
  bool FBackupKeepFileAfterFlush = false;
};

class TUxAppIniStorageOptions : public TUxAppFileStorageOptions {
  RTL_CLASS(TUxAppIniStorageOptions)
 public:
  TUxAppIniStorageOptions();
  void Assign(rtl::TPersistent* Source) override;

  bool ReplaceCRLF() const { return FReplaceCRLF; }
  virtual void SetReplaceCRLF(bool Value) { FReplaceCRLF = Value; }
  bool PreserveLeadingTrailingBlanks() const { return FPreserveLeadingTrailingBlanks; }
  virtual void SetPreserveLeadingTrailingBlanks(bool Value) {
    FPreserveLeadingTrailingBlanks = Value;
  }

 private:
  bool FReplaceCRLF = false;
  bool FPreserveLeadingTrailingBlanks = false;
};

// The file-backed base: file name and folder, load on demand, reload when
// the file changed, flush with optional backups.
class TUxCustomAppMemoryFileStorage : public TUxCustomAppStorage {
  RTL_CLASS(TUxCustomAppMemoryFileStorage)
 public:
  explicit TUxCustomAppMemoryFileStorage(rtl::TComponent* AOwner);

  const String& FullFileName() const { return FFullFileName; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value);
  TFileLocation Location() const { return FLocation; }
  void SetLocation(TFileLocation Value);
  const TUxAppStorageGetFileNameEvent& OnGetFileName() const { return FOnGetFileName; }
  void SetOnGetFileName(const TUxAppStorageGetFileNameEvent& Value);
  TUxAppFileStorageOptions* StorageOptions() const {
    return static_cast<TUxAppFileStorageOptions*>(TUxCustomAppStorage::StorageOptions());
  }

  void Flush() override;
  void Reload() override;

  virtual String AsString() = 0;
  virtual void SetAsString(const String& Value) = 0;

 protected:
  const rtl::TClassInfo* StorageOptionsClass() const override;
  bool ReloadNeeded() const override;
  bool IsPhysicallyReadOnly() const override { return FPhysicalReadOnly; }
  virtual String DefaultExtension() const { return String(); }
  virtual String CustomFileName();
  virtual void ClearContent() = 0;
  virtual void WriteContentToFile() = 0;
  virtual void ReadContentFromFile() = 0;
  // Points the file at another name without flushing or reloading.
  void SwitchFileName(const String& FullName) { FFullFileName = FullName; }

 private:
  String ComputeFullFileName();
  void RecomputeFullFileName();
  void DoFlush();

  String FFullFileName;
  String FFileName;
  TFileLocation FLocation = flExeFile;
  TUxAppStorageGetFileNameEvent FOnGetFileName;
  bool FPhysicalReadOnly = false;
  bool FFileLoaded = false;
  TDateTime FFileAge = -1.0;
};

class TUxCustomAppIniStorage : public TUxCustomAppMemoryFileStorage {
  RTL_CLASS(TUxCustomAppIniStorage)
 public:
  explicit TUxCustomAppIniStorage(rtl::TComponent* AOwner);
  ~TUxCustomAppIniStorage() override;

  TUxAppIniStorageOptions* StorageOptions() const {
    return static_cast<TUxAppIniStorageOptions*>(TUxCustomAppStorage::StorageOptions());
  }
  rtl::TMemIniFile& IniFile() const { return *FIniFile; }
  int Encoding() const;
  void SetEncoding(int CodePage);
  const String& DefaultSection() const { return FDefaultSection; }
  void SetDefaultSection(const String& Value) { FDefaultSection = Value; }

  String AsString() override;
  void SetAsString(const String& Value) override;

  virtual String IniReadValue(const String& Section, const String& Key);
  virtual void IniWriteValue(const String& Section, const String& Key, const String& Value);
  virtual void IniDeleteValue(const String& Section, const String& Key);

 protected:
  const rtl::TClassInfo* StorageOptionsClass() const override;
  void SplitValuePath(const String& Path, String& Key, String& ValueName) const override;
  String DefaultExtension() const override { return QStringLiteral("ini"); }
  // "<file>, [<section>] <key>".
  String DescribeValuePath(const String& Path) const override;

  void RawListFolders(const String& Path, rtl::TStrings& Strings, bool ReportListAsValue) override;
  void RawListValues(const String& Path, rtl::TStrings& Strings, bool ReportListAsValue) override;
  bool RawIsFolder(const String& Path, bool ListIsValue) override;
  bool RawPathExists(const String& Path) override;
  bool RawValueStored(const String& Path) override;
  void RawDeleteValue(const String& Path) override;
  void RawDeleteSubTree(const String& Path) override;
  Integer RawReadInteger(const String& Path, Integer Default) override;
  void RawWriteInteger(const String& Path, Integer Value) override;
  Extended RawReadFloat(const String& Path, Extended Default) override;
  void RawWriteFloat(const String& Path, Extended Value) override;
  String RawReadString(const String& Path, const String& Default) override;
  void RawWriteString(const String& Path, const String& Value) override;
  int RawReadBinary(const String& Path, void* Buf, int BufSize) override;
  void RawWriteBinary(const String& Path, const void* Buf, int BufSize) override;

  // The section name of a folder: DefaultSection for an empty name (raises
  // "Section undefined" without one) and in front of a name beginning with
  // "."; without a default section such a name stands as it is.
  String ResolveSectionName(const String& Section) const;
  void SectionAndKey(const String& Path, String& Section, String& Key);

 private:
  std::unique_ptr<rtl::TMemIniFile> FIniFile;
  String FDefaultSection;
};

class TUxAppIniFileStorage : public TUxCustomAppIniStorage {
  RTL_CLASS(TUxAppIniFileStorage)
 public:
  explicit TUxAppIniFileStorage(rtl::TComponent* AOwner);
  ~TUxAppIniFileStorage() override;

 protected:
  void ClearContent() override;
  void WriteContentToFile() override;
  void ReadContentFromFile() override;
};

// Registers the INI-file store and its option and sub-storage classes, so
// window descriptions can create it; safe to call more than once.
void RegisterAppStorageClasses();

// The name of this program's per-user settings file.
inline constexpr const char* ProgramSettingsFileName = "Korvi.cfp";

// The 80-bit extended form of `Value` (10 bytes: eight mantissa bytes least
// significant first, then sign and exponent) and back.
void ExtendedToBytes(Extended Value, unsigned char (&Bytes)[10]);
Extended BytesToExtended(const unsigned char (&Bytes)[10]);

}  // namespace support
