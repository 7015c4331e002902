// The settings store: a tree of folders and named values addressed by paths
// of "\"-separated segments, with typed reads and writes, lists, collections
// and published properties.
//
// Values are typed on access, not in the medium: a missing value reads as
// the caller's default; a value that does not convert raises the conversion
// error (rtl::EConvertError) unless the option DefaultIfReadConvertError is
// on; writes and deletes on a read-only store are skipped.
//
// TUxCustomAppStorage never touches a medium itself: a back end overrides the
// Raw... primitives (see uxappinistorage.h for the INI-file back end).
// Sub-storages graft other stores into the tree at given root paths.
//
// Paths: `ConcatPaths` joins pieces and normalises them: a piece beginning
// with "\" is absolute (earlier pieces are dropped), runs of "\" are one
// separator, "." is dropped, a run of k dots removes the k - 1 segments
// before it; the result has no leading or trailing "\".
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/event.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/rtlfwd.h"
#include "support/uxclexceptions.h"

namespace support {

using rtl::Extended;
using rtl::Int64;
using rtl::Integer;
using rtl::String;
using rtl::TDateTime;

class TUxTranslateString;
class TUxCustomAppStorage;

RTL_DECLARE_EXCEPTION(EUXCLAppStorageError, EUXCLException);

// ---------------------------------------------------------------- events ---

using TUxAppStoragePropTranslateEvent =
    rtl::TEvent<void(rtl::TObject* Sender, rtl::TPersistent* Instance, String& Name, bool Reading)>;
using TUxAppStorageCryptEvent = rtl::TEvent<void(String& Value)>;
using TUxAppStorageErrorEvent = rtl::TEvent<void(rtl::TObject* Sender, const String& Value)>;
// Creates the object of item `Index` of an object list whose item lives at
// `Path`; nullptr for none. The caller owns the object.
using TUxAppStorageObjectListItemCreateEvent =
    std::function<rtl::TPersistent*(TUxCustomAppStorage* Sender, const String& Path, int Index)>;
// Reads or writes item `Index` of `List` (any list object) at `Path`.
using TUxAppStorageListItemEvent =
    std::function<void(TUxCustomAppStorage* Sender, const String& Path, void* List, int Index,
                       const String& ItemName)>;
// Deletes items `First`..`Last` of a list stored at `Path`.
using TUxAppStorageListDeleteEvent =
    std::function<void(TUxCustomAppStorage* Sender, const String& Path, void* List, int First,
                       int Last, const String& ItemName)>;

// An owned list of persistent objects, as object lists are read and written.
using TUxPersistentList = std::vector<std::unique_ptr<rtl::TPersistent>>;

enum TUxAppStorageEnumOption {
  aeoFolders,
  aeoValues,
  aeoReportListAsValue,
  aeoReportRelative,
  aeoRecursive
};
using TUxAppStorageEnumOptions = rtl::TSet<TUxAppStorageEnumOption>;

// Flags carried (as the object pointer value) by the entries of GetStoredValues.
constexpr std::intptr_t aeoStoredFolder = 1;
constexpr std::intptr_t aeoStoredValue = 2;

// An object that reads and writes itself from and to a store.
class IStorageSelfHandler {
 public:
  virtual ~IStorageSelfHandler() = default;
  virtual void ReadFromStorage(TUxCustomAppStorage& Storage, const String& BasePath) = 0;
  virtual void WriteToStorage(TUxCustomAppStorage& Storage, const String& BasePath) = 0;
};
// Marker: an IStorageSelfHandler whose published properties are stored too.
class IStoragePublishedProps {
 public:
  virtual ~IStoragePublishedProps() = default;
};

// --------------------------------------------------------------- options ---

class TUxCustomAppStorageOptions : public rtl::TPersistent {
  RTL_CLASS(TUxCustomAppStorageOptions)
 public:
  TUxCustomAppStorageOptions();
  void Assign(rtl::TPersistent* Source) override;

  bool BooleanAsString() const { return FBooleanAsString; }
  const String& BooleanStringTrueValues() const { return FBooleanStringTrueValues; }
  const String& BooleanStringFalseValues() const { return FBooleanStringFalseValues; }
  bool EnumerationAsString() const { return FEnumAsStr; }
  bool TypedIntegerAsString() const { return FIntAsStr; }
  bool SetAsString() const { return FSetAsStr; }
  bool DateTimeAsString() const { return FDateTimeAsString; }
  bool FloatAsString() const { return FFloatAsString; }
  bool DefaultIfReadConvertError() const { return FDefaultIfReadConvertError; }
  bool DefaultIfValueNotExists() const { return FDefaultIfValueNotExists; }
  bool StoreDefaultValues() const { return FStoreDefaultValues; }
  bool StoreStringListAsSingleString() const { return FStoreStringListAsSingleString; }
  bool UseOldItemNameFormat() const { return FUseOldItemNameFormat; }
  bool UseTranslateStringEngineDateTimeFormats() const {
    return FUseTranslateStringEngineDateTimeFormats;
  }

  virtual void SetBooleanAsString(bool Value);
  virtual void SetBooleanStringTrueValues(const String& Value);
  virtual void SetBooleanStringFalseValues(const String& Value);
  virtual void SetEnumerationAsString(bool Value);
  virtual void SetTypedIntegerAsString(bool Value);
  virtual void SetSetAsString(bool Value);
  virtual void SetDateTimeAsString(bool Value);
  virtual void SetFloatAsString(bool Value);
  virtual void SetDefaultIfReadConvertError(bool Value);
  virtual void SetDefaultIfValueNotExists(bool Value);
  // True when the upper-cased `Value` is one of the comma-separated words of
  // `List` (upper-cased; commas and blanks separate, double quotes group).
  virtual bool IsValueListString(const String& Value, const String& List) const;
  virtual void SetStoreStringListAsSingleString(bool Value);
  virtual void SetUseOldItemNameFormat(bool Value);
  virtual void SetStoreDefaultValues(bool Value);
  void SetUseTranslateStringEngineDateTimeFormats(bool Value) {
    FUseTranslateStringEngineDateTimeFormats = Value;
  }

  // The first word of each list, trimmed.
  String DefaultTrueString() const;
  String DefaultFalseString() const;
  bool IsValueTrueString(const String& Value) const;
  bool IsValueFalseString(const String& Value) const;

 private:
  bool FBooleanAsString = true;
  String FBooleanStringTrueValues;
  String FBooleanStringFalseValues;
  bool FEnumAsStr = true;
  bool FIntAsStr = true;
  bool FSetAsStr = false;
  bool FDateTimeAsString = true;
  bool FFloatAsString = false;
  bool FDefaultIfReadConvertError = false;
  bool FDefaultIfValueNotExists = true;
  bool FStoreDefaultValues = true;
  bool FStoreStringListAsSingleString = false;
  bool FUseOldItemNameFormat = true;
  bool FUseTranslateStringEngineDateTimeFormats = false;
};

// Publishes the options.
class TUxAppStorageOptions : public TUxCustomAppStorageOptions {
  RTL_CLASS(TUxAppStorageOptions)
};

// ----------------------------------------------------------- sub-storages ---

class TUxAppSubStorage : public rtl::TCollectionItem {
  RTL_CLASS(TUxAppSubStorage)
 public:
  explicit TUxAppSubStorage(rtl::TCollection* Collection);
  ~TUxAppSubStorage() override;

  const String& RootPath() const { return FRootPath; }
  // Stored normalised; raises EUXCLAppStorageError "'%s' is not a unique
  // root path" when the root equals or lies below another item's root.
  void SetRootPath(const String& Value);
  TUxCustomAppStorage* AppStorage() const { return FAppStorage; }
  // Raises EUXCLAppStorageError "Circular reference of storages" for the
  // owning store or a store that holds it among its sub-storages.
  void SetAppStorage(TUxCustomAppStorage* Value);
  String DisplayName() const override;

 private:
  TUxCustomAppStorage* OwnerStore() const;
  String FRootPath;
  TUxCustomAppStorage* FAppStorage = nullptr;
};

class TUxAppSubStorages : public rtl::TOwnedCollection {
  RTL_CLASS(TUxAppSubStorages)
 public:
  explicit TUxAppSubStorages(TUxCustomAppStorage* AOwner);

  TUxAppSubStorage* Items(int Index) const { return ItemAs<TUxAppSubStorage>(Index); }
  TUxCustomAppStorage* Storage() const { return FStorage; }
  // The item whose root is the longest case-insensitive prefix of `APath`
  // followed by "\"; nullptr when none. `Ignore` is left out of the search.
  TUxAppSubStorage* MatchFor(const String& APath, const TUxAppSubStorage* Ignore = nullptr) const;
  // Creates an item with both settings (freed again when one raises).
  TUxAppSubStorage* Add(const String& RootPath, TUxCustomAppStorage* AppStorage);
  void Delete(int Index);
  void Delete(const String& RootPath, bool IncludeSubPaths = false);
  void Delete(TUxCustomAppStorage* AppStorage);

 private:
  TUxCustomAppStorage* FStorage;
};

// -------------------------------------------------------------- storage ---

class TUxCustomAppStorage : public rtl::TComponent {
  RTL_CLASS(TUxCustomAppStorage)
 public:
  explicit TUxCustomAppStorage(rtl::TComponent* AOwner);
  // Flushes when FlushOnDestroy (a back end's destructor must call
  // `DestroyFlush` first, while its own state still exists).
  ~TUxCustomAppStorage() override;

  void Loaded() override;

  // ---- paths ----
  static String NormalizePathPieces(const QStringList& Pieces);
  static String ConcatPaths(const QStringList& Paths);
  static String ConcatPaths(std::initializer_list<String> Paths);
  // The path normalised against the current Path (no leading "\"); a
  // path beginning with "\" ignores the current Path.
  String AbsolutePath(const String& P) const;
  void ResolvePath(const String& InPath, TUxCustomAppStorage*& TargetStore, String& TargetPath);
  bool IsFolder(const String& Path, bool ListIsValue = true);
  bool PathExists(const String& Path);
  bool ValueStored(const String& Path);
  bool ListStored(const String& Path, const String& ItemName = QStringLiteral("Item"));
  void DeleteValue(const String& Path);
  void DeleteSubTree(const String& Path);

  // ---- typed values ----
  Integer ReadInteger(const String& Path, Integer Default = 0);
  void WriteInteger(const String& Path, Integer Value);
  Extended ReadFloat(const String& Path, Extended Default = 0);
  void WriteFloat(const String& Path, Extended Value);
  String ReadString(const String& Path, const String& Default = String());
  void WriteString(const String& Path, const String& Value);
  String ReadWideString(const String& Path, const String& Default = String());
  void WriteWideString(const String& Path, const String& Value);
  TDateTime ReadDateTime(const String& Path, TDateTime Default = 0);
  void WriteDateTime(const String& Path, TDateTime Value);
  bool ReadBoolean(const String& Path, bool Default = false);
  void WriteBoolean(const String& Path, bool Value);
  int ReadBinary(const String& Path, void* Buf, int BufSize);
  void WriteBinary(const String& Path, const void* Buf, int BufSize);
  // Ordinal types (integers, characters, enumerations, Boolean).
  void ReadEnumeration(const String& Path, const rtl::TTypeInfo* TypeInfo, Int64 Default,
                       Int64& Value);
  void WriteEnumeration(const String& Path, const rtl::TTypeInfo* TypeInfo, Int64 Value);
  // Sets, as the type information holds them (see ucltypeinfo.h).
  void ReadSet(const String& Path, const rtl::TTypeInfo* ATypeInfo, Int64 Default, Int64& Value);
  void WriteSet(const String& Path, const rtl::TTypeInfo* ATypeInfo, Int64 Value);
  void SetXMLProperty(const String& Path, const String& Name, const String& Value);

  // ---- lists ----
  int ReadList(const String& Path, void* List, const TUxAppStorageListItemEvent& OnReadItem,
               const String& ItemName = QStringLiteral("Item"));
  void WriteList(const String& Path, void* List, int ItemCount,
                 const TUxAppStorageListItemEvent& OnWriteItem,
                 const TUxAppStorageListDeleteEvent& OnDeleteItems = nullptr,
                 const String& ItemName = QStringLiteral("Item"));
  int ReadStringList(const String& Path, rtl::TStrings& SL, bool ClearFirst = true,
                     const String& ItemName = QStringLiteral("Item"));
  void WriteStringList(const String& Path, rtl::TStrings& SL,
                       const String& ItemName = QStringLiteral("Item"));
  int ReadWideStringList(const String& Path, rtl::TStrings& SL, bool ClearFirst = true,
                         const String& ItemName = QStringLiteral("Item"));
  void WriteWideStringList(const String& Path, rtl::TStrings& SL,
                           const String& ItemName = QStringLiteral("Item"));
  // A null ItemCreator uses the default creator (the class named by the
  // string value "Classname" of the item, from the class registry).
  int ReadObjectList(const String& Path, TUxPersistentList& List,
                     const TUxAppStorageObjectListItemCreateEvent& ItemCreator = nullptr,
                     bool ClearFirst = true, const String& ItemName = QStringLiteral("Item"));
  void WriteObjectList(const String& Path, TUxPersistentList& List,
                       const String& ItemName = QStringLiteral("Item"));
  // The objects created are put into SL; an SL that owns its objects frees them.
  int ReadStringObjectList(const String& Path, rtl::TStrings& SL,
                           const TUxAppStorageObjectListItemCreateEvent& ItemCreator = nullptr,
                           bool ClearFirst = true, const String& ItemName = QStringLiteral("Item"));
  void WriteStringObjectList(const String& Path, rtl::TStrings& SL,
                             const String& ItemName = QStringLiteral("Item"));
  int ReadCollection(const String& Path, rtl::TCollection& List, bool ClearFirst = true,
                     const String& ItemName = QStringLiteral("Item"));
  void WriteCollection(const String& Path, rtl::TCollection& List,
                       const String& ItemName = QStringLiteral("Item"));

  // ---- published properties ----
  void ReadProperty(const String& Path, rtl::TPersistent* PersObj, const String& PropName,
                    bool Recursive = true, bool ClearFirst = true,
                    const QStringList& IgnoreProperties = QStringList());
  void WriteProperty(const String& Path, rtl::TPersistent* PersObj, const String& PropName,
                     bool Recursive = true, const QStringList& IgnoreProperties = QStringList());
  void ReadPersistent(const String& Path, rtl::TPersistent* PersObj, bool Recursive = true,
                      bool ClearFirst = true, const QStringList& IgnoreProperties = QStringList());
  void WritePersistent(const String& Path, rtl::TPersistent* PersObj, bool Recursive = true,
                       const QStringList& IgnoreProperties = QStringList());
  String TranslatePropertyName(rtl::TPersistent* Instance, const String& AName, bool Reading);
  // Fills Strings with what is stored under Path; each entry's object is
  // aeoStoredFolder, aeoStoredValue or both (as an integer in the pointer).
  void GetStoredValues(const String& Path, rtl::TStrings& Strings,
                       TUxAppStorageEnumOptions Options = {aeoFolders, aeoValues,
                                                           aeoReportListAsValue});

  // ---- update and persistence ----
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount != 0; }
  virtual void Flush() {}
  virtual void Reload() {}
  void ReloadIfNeeded();
  void FlushIfNeeded();
  void CheckDeletePathByVersion(const String& Path, Integer VersionNumber, bool DeleteIfNotEqual,
                                bool WriteVersionNumber,
                                const String& VersionName = QStringLiteral("Version"));
  void EnablePropertyValueCrypt() { ++FCryptEnabledStatus; }
  void DisablePropertyValueCrypt() { --FCryptEnabledStatus; }
  bool IsPropertyValueCryptEnabled() const { return FCryptEnabledStatus > 0; }
  // Runs `Proc` holding the cross-process mutex named after `FileName`;
  // raises "<name>: Mutex Timeout" when the mutex cannot be had.
  static void SynchronizedCall(const String& FileName, const std::function<void()>& Proc);

  // ---- properties ----
  bool AutoFlush() const { return FAutoFlush; }
  void SetAutoFlush(bool Value) { FAutoFlush = Value; }
  bool AutoReload() const { return FAutoReload; }
  void SetAutoReload(bool Value) { FAutoReload = Value; }
  bool FlushOnDestroy() const { return FFlushOnDestroy; }
  virtual void SetFlushOnDestroy(bool Value) { FFlushOnDestroy = Value; }
  bool SynchronizeFlushReload() const { return FSynchronizeFlushReload; }
  void SetSynchronizeFlushReload(bool Value) { FSynchronizeFlushReload = Value; }
  // The flag, or (outside design) the medium being read-only.
  bool ReadOnly() const;
  bool ReadOnlyFlag() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  const String& Path() const { return FCurPath; }
  void SetPath(const String& Value);
  TUxCustomAppStorageOptions* StorageOptions() const { return FStorageOptions.get(); }
  void SetStorageOptions(TUxCustomAppStorageOptions* Value);
  TUxAppSubStorages* SubStorages() const { return FSubStorages.get(); }
  void SetSubStorages(TUxAppSubStorages*) {}
  TUxTranslateString* TranslateStringEngine() const { return FTranslateStringEngine; }
  void SetTranslateStringEngine(TUxTranslateString* Value);
  TUxTranslateString* ActiveTranslateStringEngine() const;

  TUxAppStorageErrorEvent OnError;
  TUxAppStoragePropTranslateEvent OnTranslatePropertyName;
  TUxAppStorageCryptEvent OnEncryptPropertyValue;
  TUxAppStorageCryptEvent OnDecryptPropertyValue;

  // ---- naming ----
  String GetCharName(rtl::Char Ch) const;
  String GetIntName(Int64 Value) const;
  String ItemNameIndexPath(const String& ItemName, int Index) const;

  // Passes an error message to OnError.
  void DoError(const String& Value);
  // Where a value lives, for messages: the path here; a file back end names
  // its file and key.
  virtual String DescribeValuePath(const String& Path) const { return Path; }
  // Raises the conversion error `e` of the value at Path again, naming
  // where the value lives.
  [[noreturn]] void RaiseConvertError(const String& Path, const rtl::Exception& e) const;

 protected:
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;
  // Back ends call this first in their destructor.
  void DestroyFlush();
  // (Re)creates the options object of StorageOptionsClass; each back-end
  // constructor calls it.
  void CreateStorageOptions();

  virtual const rtl::TClassInfo* StorageOptionsClass() const;
  virtual void SplitValuePath(const String& Path, String& Key, String& ValueName) const;

  // Back-end primitives, on absolute paths.
  virtual void RawListFolders(const String& Path, rtl::TStrings& Strings,
                              bool ReportListAsValue) = 0;
  virtual void RawListValues(const String& Path, rtl::TStrings& Strings,
                             bool ReportListAsValue) = 0;
  virtual bool RawIsFolder(const String& Path, bool ListIsValue) = 0;
  virtual bool RawPathExists(const String& Path) = 0;
  virtual bool RawValueStored(const String& Path) = 0;
  virtual bool RawListStored(const String& Path, const String& ItemName);
  virtual void RawDeleteValue(const String& Path) = 0;
  virtual void RawDeleteSubTree(const String& Path) = 0;
  virtual Integer RawReadInteger(const String& Path, Integer Default) = 0;
  virtual void RawWriteInteger(const String& Path, Integer Value) = 0;
  virtual Extended RawReadFloat(const String& Path, Extended Default) = 0;
  virtual void RawWriteFloat(const String& Path, Extended Value) = 0;
  virtual String RawReadString(const String& Path, const String& Default) = 0;
  virtual void RawWriteString(const String& Path, const String& Value) = 0;
  virtual String RawReadWideString(const String& Path, const String& Default);
  virtual void RawWriteWideString(const String& Path, const String& Value);
  virtual int RawReadBinary(const String& Path, void* Buf, int BufSize) = 0;
  virtual void RawWriteBinary(const String& Path, const void* Buf, int BufSize) = 0;
  virtual TDateTime RawReadDateTime(const String& Path, TDateTime Default);
  virtual void RawWriteDateTime(const String& Path, TDateTime Value);
  virtual bool RawReadBoolean(const String& Path, bool Default);
  virtual void RawWriteBoolean(const String& Path, bool Value);

  // The typed layer, on resolved paths of this store.
  virtual Integer ReadIntegerValue(const String& Path, Integer Default);
  virtual void WriteIntegerValue(const String& Path, Integer Value);
  virtual Extended ReadFloatValue(const String& Path, Extended Default);
  virtual void WriteFloatValue(const String& Path, Extended Value);
  virtual String ReadStringValue(const String& Path, const String& Default);
  virtual void WriteStringValue(const String& Path, const String& Value);
  virtual int ReadBinaryValue(const String& Path, void* Buf, int BufSize);
  virtual void WriteBinaryValue(const String& Path, const void* Buf, int BufSize);
  virtual TDateTime ReadDateTimeValue(const String& Path, TDateTime Default);
  virtual void WriteDateTimeValue(const String& Path, TDateTime Value);
  virtual bool ReadBooleanValue(const String& Path, bool Default);
  virtual void WriteBooleanValue(const String& Path, bool Value);
  virtual void ReadEnumerationValue(const String& Path, const rtl::TTypeInfo* TypeInfo,
                                    Int64 Default, Int64& Value);
  virtual void WriteEnumerationValue(const String& Path, const rtl::TTypeInfo* TypeInfo,
                                     Int64 Value);
  virtual void ReadSetValue(const String& Path, const rtl::TTypeInfo* ATypeInfo, Int64 Default,
                            Int64& Value);
  virtual void WriteSetValue(const String& Path, const rtl::TTypeInfo* ATypeInfo, Int64 Value);

  virtual bool IsPhysicallyReadOnly() const { return false; }
  virtual TDateTime TextToDateTime(const String& Text);
  virtual String DateTimeToText(TDateTime Value);
  virtual void RawSetXMLProperty(const String& Path, const String& Name, const String& Value);
  virtual void SetXMLPropertyValue(const String& Path, const String& Name, const String& Value);
  virtual int ReadListCount(const String& Path, const String& ItemName);
  virtual void WriteListCount(const String& Path, int Count, const String& ItemName);
  virtual bool ReloadNeeded() const;
  virtual bool FlushNeeded() const;

  String Encrypt(const String& Value);
  String Decrypt(const String& Value);
  // Format settings of the date-time text (see UseTranslateStringEngineDateTimeFormats).
  const rtl::TFormatSettings& CurrentFormatSettings();

  int UpdateCount() const { return FUpdateCount; }

 private:
  friend class TUxAppSubStorage;
  friend class TUxAppSubStorages;
  void CollectStoredValues(const String& PrefixPath, const String& SearchPath,
                           rtl::TStrings& Strings, TUxAppStorageEnumOptions Options);
  void ReadObjectListItem(const String& Path, TUxPersistentList& List, int Index);
  void ReadStringObjectListItem(const String& Path, rtl::TStrings& SL, int Index,
                                const String& ItemName);
  rtl::TPersistent* CreateListItem(const String& Path, int Index);
  bool ContainsStorage(const TUxCustomAppStorage* Store) const;

  rtl::TFormatSettings CachedFormatSettings;
  String FCurPath;
  std::unique_ptr<TUxCustomAppStorageOptions> FStorageOptions;
  std::unique_ptr<TUxAppSubStorages> FSubStorages;
  Integer FCryptEnabledStatus = 0;
  bool FAutoFlush = false;
  Integer FUpdateCount = 0;
  bool FAutoReload = false;
  TUxAppStorageObjectListItemCreateEvent FCurrentInstanceCreateEvent;
  std::unique_ptr<TUxTranslateString> FInternalTranslateStringEngine;
  bool FReadOnly = false;
  TUxTranslateString* FTranslateStringEngine = nullptr;
  bool FSynchronizeFlushReload = false;
  bool FFlushOnDestroy = true;
  bool FDestroyFlushed = false;
};

// BeginUpdate .. EndUpdate on a store for a scope, also when an exception
// leaves it.
class TUxAppStorageUpdate {
 public:
  explicit TUxAppStorageUpdate(TUxCustomAppStorage* store) : FStore(store) {
    FStore->BeginUpdate();
  }
  ~TUxAppStorageUpdate() { FStore->EndUpdate(); }
  TUxAppStorageUpdate(const TUxAppStorageUpdate&) = delete;
  TUxAppStorageUpdate& operator=(const TUxAppStorageUpdate&) = delete;

 private:
  TUxCustomAppStorage* FStore;
};

// ------------------------------------------------------ property engines ---

class TUxAppStoragePropertyBaseEngine {
 public:
  virtual ~TUxAppStoragePropertyBaseEngine() = default;
  virtual bool Supports(rtl::TObject* AObject, rtl::TObject* AProperty);
  virtual void ReadProperty(TUxCustomAppStorage& AStorage, const String& APath,
                            rtl::TObject* AObject, rtl::TObject* AProperty, bool Recursive,
                            bool ClearFirst, const QStringList& IgnoreProperties);
  virtual void WriteProperty(TUxCustomAppStorage& AStorage, const String& APath,
                             rtl::TObject* AObject, rtl::TObject* AProperty, bool Recursive,
                             const QStringList& IgnoreProperties);
};

using TUxAppStoragePropertyEngineFactory =
    std::function<std::unique_ptr<TUxAppStoragePropertyBaseEngine>()>;

class TUxAppStoragePropertyEngineList {
 public:
  // Creates an engine with `Factory` and appends it; `Id` names its class.
  void RegisterEngine(const std::type_info& Id, const TUxAppStoragePropertyEngineFactory& Factory);
  // Frees and removes the first engine registered under `Id`.
  void UnregisterEngine(const std::type_info& Id);
  TUxAppStoragePropertyBaseEngine* GetEngine(rtl::TObject* AObject, rtl::TObject* AProperty) const;
  bool ReadProperty(TUxCustomAppStorage& AStorage, const String& APath, rtl::TObject* AObject,
                    rtl::TObject* AProperty, bool Recursive, bool ClearFirst,
                    const QStringList& IgnoreProperties);
  bool WriteProperty(TUxCustomAppStorage& AStorage, const String& APath, rtl::TObject* AObject,
                     rtl::TObject* AProperty, bool Recursive, const QStringList& IgnoreProperties);
  int Count() const { return int(FEngines.size()); }

 private:
  std::vector<std::pair<const std::type_info*, std::unique_ptr<TUxAppStoragePropertyBaseEngine>>>
      FEngines;
};

// The process-wide engine list, created on first use.
TUxAppStoragePropertyEngineList& PropertyEngineRegistry();

}  // namespace support
