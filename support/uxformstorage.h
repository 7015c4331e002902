// Form placement and form storage.
//
// TUxFormPlacement, dropped on a form, writes the form's placement (state,
// size, position) into a settings store when the form is asked to close and
// when it is destroyed, and restores it on the form's first show, before the
// form's own OnShow. It follows the form through the form's hooks
// (fhBeforeFirstShow, fhCloseAllowed, fhDestroy), attached when the
// component has been loaded (Loaded; a placement made in code is hooked by
// BeginLoading() ... Loaded() like one made by a window description).
//
// TUxFormStorage adds named published properties of the form's components
// (StoredProps: lines "Component.Property", each holding the component as
// its object; stored under the key Component_Property) and free-standing
// named values (StoredValues).
//
// The storage path "%FORM_NAME%" is replaced by the owner form's component
// name before every save and restore, so a form's values live in the
// folder named after it.
//
// On Linux the placement's size limits and resize prevention are applied as
// the window's minimum and maximum size (the desktop draws the frame); the
// window hook stays attached for them as on other platforms.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/event.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/variant.h"
#include "platform/ui/uifwd.h"
#include "support/uxappstorage.h"
#include "support/uxclutils.h"

namespace ui {
struct TMessage;
}  // namespace ui

namespace support {

class TUxFormPlacement;
class TUxFormStorage;
class TUxWindowHook;

using TNotifyEvent = rtl::TEvent<void(rtl::TObject* Sender)>;

RTL_ENUM(TPlacementOption);
RTL_SET(TPlacementOptions);
enum TUxFormPlacementVersionCheck { fpvcNocheck, fpvcCheckGreaterEqual, fpvcCheckEqual };
RTL_ENUM(TUxFormPlacementVersionCheck);

// A client of a placement, told when to save and load its own settings.
class TUxIniLink : public rtl::TPersistent {
  RTL_CLASS(TUxIniLink)
 public:
  TUxIniLink() = default;
  // Clears the events and leaves the placement.
  ~TUxIniLink() override;

  TUxFormPlacement* Storage() const { return FStorage; }
  // Leaves the old placement and joins the new one.
  void SetStorage(TUxFormPlacement* Value);

  TNotifyEvent OnSave;
  TNotifyEvent OnLoad;

 protected:
  friend class TUxFormPlacement;
  virtual void NotifySave() { OnSave(this); }
  virtual void NotifyLoad() { OnLoad(this); }

 private:
  TUxFormPlacement* FStorage = nullptr;
};

// The window's size limits. Indexes: 0 MaxPosLeft, 1 MaxPosTop,
// 2 MaxSizeHeight, 3 MaxSizeWidth, 4 MaxTrackHeight, 5 MaxTrackWidth,
// 6 MinTrackHeight, 7 MinTrackWidth; 0 means no limit.
class TUxWinMinMaxInfo : public rtl::TPersistent {
  RTL_CLASS(TUxWinMinMaxInfo)
 public:
  TUxWinMinMaxInfo() = default;
  explicit TUxWinMinMaxInfo(TUxFormPlacement* AOwner) : FOwner(AOwner) {}

  // Copies the whole record from another info.
  void Assign(rtl::TPersistent* Source) override;
  bool DefaultMinMaxInfo() const;
  int GetValue(int Index) const { return FValues[Index]; }
  void SetValue(int Index, int Value);

  int MaxPosLeft() const { return FValues[0]; }
  int MaxPosTop() const { return FValues[1]; }
  int MaxSizeHeight() const { return FValues[2]; }
  int MaxSizeWidth() const { return FValues[3]; }
  int MaxTrackHeight() const { return FValues[4]; }
  int MaxTrackWidth() const { return FValues[5]; }
  int MinTrackHeight() const { return FValues[6]; }
  int MinTrackWidth() const { return FValues[7]; }

 private:
  TUxFormPlacement* FOwner = nullptr;
  int FValues[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

class TUxFormPlacement : public rtl::TComponent {
  RTL_CLASS(TUxFormPlacement)
 public:
  explicit TUxFormPlacement(rtl::TComponent* AOwner);
  // Leaves every link, detaches the window hook and the form's hooks.
  ~TUxFormPlacement() override;

  void Loaded() override;
  bool IsActive() const { return FActive && FAppStorage; }
  void SaveFormPlacement();
  void RestoreFormPlacement();

  // The store's typed operations under AppStoragePath; reads give Default
  // and writes do nothing without a store or with an empty Ident.
  String ReadString(const String& Ident, const String& Default = String());
  void WriteString(const String& Ident, const String& AValue);
  bool ReadBoolean(const String& Ident, bool Default);
  void WriteBoolean(const String& Ident, bool AValue);
  Extended ReadFloat(const String& Ident, Extended Default = 0);
  void WriteFloat(const String& Ident, Extended AValue);
  Integer ReadInteger(const String& Ident, Integer Default = 0);
  void WriteInteger(const String& Ident, Integer AValue);
  TDateTime ReadDateTime(const String& Ident, TDateTime Default = 0);
  void WriteDateTime(const String& Ident, TDateTime AValue);
  void DeleteValue(const String& Ident);
  // Removes the whole folder of the form.
  void EraseSections();

  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }
  TUxCustomAppStorage* AppStorage() const { return FAppStorage; }
  void SetAppStorage(TUxCustomAppStorage* Value);
  const String& AppStoragePath() const { return FAppStoragePath; }
  void SetAppStoragePath(const String& Value);
  TPlacementOptions Options() const { return FOptions; }
  void SetOptions(TPlacementOptions Value) { FOptions = Value; }
  Integer Version() const { return FVersion; }
  void SetVersion(Integer Value) { FVersion = Value; }
  TUxFormPlacementVersionCheck VersionCheck() const { return FVersionCheck; }
  void SetVersionCheck(TUxFormPlacementVersionCheck Value) { FVersionCheck = Value; }
  bool PreventResize() const { return FPreventResize; }
  void SetPreventResize(bool Value);
  TUxWinMinMaxInfo* MinMaxInfo() const { return FWinMinMaxInfo.get(); }
  void SetMinMaxInfo(TUxWinMinMaxInfo* Value) { FWinMinMaxInfo->Assign(Value); }
  bool Saved() const { return FSaved; }
  bool Restored() const { return FRestored; }
  // True while the form's hooks are attached.
  bool EventsHooked() const { return !FFormHooks.empty(); }
  // The window hook, attached to the form only with limits or PreventResize.
  TUxWindowHook* WindowHook() const { return FWinHook.get(); }

  TNotifyEvent OnSavePlacement;
  TNotifyEvent OnRestorePlacement;
  TNotifyEvent BeforeSavePlacement;
  TNotifyEvent AfterSavePlacement;
  TNotifyEvent BeforeRestorePlacement;
  TNotifyEvent AfterRestorePlacement;

  // The owner when it is a form.
  ui::TCustomForm* Form() const;
  bool HasMinMaxLimits() const { return !FWinMinMaxInfo->DefaultMinMaxInfo(); }

 protected:
  friend class TUxIniLink;
  friend class TUxWinMinMaxInfo;
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;
  virtual void StorePlacement();
  virtual void LoadPlacement();
  virtual void FireSavePlacement() { OnSavePlacement(this); }
  virtual void FireRestorePlacement() { OnRestorePlacement(this); }
  // Replaces %FORM_NAME% by the owner's name.
  void ResolveAppStoragePath();
  void MinMaxInfoChanged();
  void UpdateWindowHook();
  void ApplyMaximizedPosition();
  void ApplyPreventResize();
  void PlacementMessageHook(rtl::TObject* Sender, ui::TMessage& Msg, bool& Handled);

  bool FRestored = false;
  // The conversion errors of the stored values the last restore skipped.
  QStringList FSkippedValues;

 private:
  void HookFormEvents();
  void UnhookFormEvents();
  void FormBeforeFirstShow();
  void FormCloseAllowed();
  void FormDestroy();
  void AddLink(TUxIniLink* ALink);
  void RemoveLink(TUxIniLink* ALink);
  // Applies the limits (or the fixed size) as the window's minimum and
  // maximum size.
  void ApplySizeLimits();

  bool FActive = true;
  TUxCustomAppStorage* FAppStorage = nullptr;
  String FAppStoragePath;
  std::vector<TUxIniLink*> FLinks;
  TPlacementOptions FOptions;
  Integer FVersion = 0;
  TUxFormPlacementVersionCheck FVersionCheck = fpvcCheckGreaterEqual;
  bool FSaved = false;
  bool FDestroying = false;
  bool FPreventResize = false;
  std::unique_ptr<TUxWinMinMaxInfo> FWinMinMaxInfo;
  bool FDefMaximize = false;
  std::unique_ptr<TUxWindowHook> FWinHook;
  std::vector<int> FFormHooks;  // ids of the form's hooks
  bool FSizeLimited = false;    // the window's minimum or maximum size was set
};

// A free-standing named value of a form storage.
using TUxStoredValueEvent = rtl::TEvent<void(rtl::TObject* Sender, rtl::Variant& AValue)>;

class TUxStoredValues;

class TUxStoredValue : public rtl::TCollectionItem {
  RTL_CLASS(TUxStoredValue)
 public:
  explicit TUxStoredValue(rtl::TCollection* Collection);

  // Value, name and key string; an empty source value clears.
  void Assign(rtl::TPersistent* Source) override;
  void Clear() { FValue.Clear(); }
  void Save();
  void Restore();
  String DisplayName() const override;
  TUxStoredValues* StoredValues() const;

  const String& Name() const { return FName; }
  // Raises EUXCLException "String list does not allow duplicates" for the
  // name of another item (compared without regard to case).
  void SetName(const String& Value);
  const rtl::Variant& Value() const { return FValue; }
  void SetValue(const rtl::Variant& Value) { FValue = Value; }
  bool IsValueStored() const { return !FValue.IsEmpty(); }
  const String& KeyString() const { return FKeyString; }
  void SetKeyString(const String& Value) { FKeyString = Value; }

  TUxStoredValueEvent OnSave;
  TUxStoredValueEvent OnRestore;

 private:
  String FName;
  rtl::Variant FValue;
  String FKeyString;
};

class TUxStoredValues : public rtl::TOwnedCollection {
  RTL_CLASS(TUxStoredValues)
 public:
  explicit TUxStoredValues(rtl::TPersistent* AOwner);

  TUxStoredValue* Items(int Index) const { return ItemAs<TUxStoredValue>(Index); }
  int IndexOf(const String& Name) const;
  TUxStoredValue* GetValue(const String& Name) const;
  // Assigns onto an existing item only.
  void SetValue(const String& Name, TUxStoredValue* StoredValue);
  // Empty when absent.
  rtl::Variant GetStoredValue(const String& Name) const;
  // Adds an item when absent.
  void SetStoredValue(const String& Name, const rtl::Variant& AValue);
  void SaveValues();
  void RestoreValues();

  TUxFormStorage* Storage() const { return FStorage; }
  void SetStorage(TUxFormStorage* Value) { FStorage = Value; }
  const String& Path() const { return FPath; }
  void SetPath(const String& Value) { FPath = Value; }

 private:
  TUxFormStorage* FStorage = nullptr;
  String FPath;
};

// The stored-property lines of a form storage.
class TUxFormStorageStringList : public rtl::TStringList {
  RTL_CLASS(TUxFormStorageStringList)
 public:
  using rtl::TStringList::Assign;
  TUxFormStorageStringList() = default;
  explicit TUxFormStorageStringList(TUxFormStorage* AFormStorage) : FFormStorage(AFormStorage) {}
  // Re-attaches the components unless the form storage is loading.
  void Assign(const rtl::TStrings& Source) override;
  // Lines follow renamed components before they are written.
  void DefineProperties(rtl::TFiler* Filer) override;

  TUxFormStorage* FormStorage() const { return FFormStorage; }

 private:
  TUxFormStorage* FFormStorage = nullptr;
};

class TUxFormStorage : public TUxFormPlacement {
  RTL_CLASS(TUxFormStorage)
 public:
  explicit TUxFormStorage(rtl::TComponent* AOwner);
  ~TUxFormStorage() override;

  void Loaded() override;
  // Asks every stored component for a free notification.
  void SetNotification();
  rtl::Variant GetStoredValue(const String& Name) const;
  void SetStoredValue(const String& Name, const rtl::Variant& AValue);
  rtl::Variant GetDefaultStoredValue(const String& Name, const rtl::Variant& DefValue) const;
  void SetDefaultStoredValue(const String& Name, const rtl::Variant& DefValue,
                             const rtl::Variant& AValue);

  TUxFormStorageStringList* StoredProps() const { return FStoredProps.get(); }
  void SetStoredProps(TUxFormStorageStringList* Value);
  TUxStoredValues* StoredValues() const { return FStoredValues.get(); }
  void SetStoredValues(TUxStoredValues* Value);
  const String& StoredPropsPath() const { return FStoredPropsPath; }
  void SetStoredPropsPath(const String& Value) { FStoredPropsPath = Value; }
  const String& StoredValuesPath() const { return FStoredValues->Path(); }
  void SetStoredValuesPath(const String& Value) { FStoredValues->SetPath(Value); }

 protected:
  void Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) override;
  void StorePlacement() override;
  void LoadPlacement() override;
  virtual void StoreStoredProps();
  virtual void LoadStoredProps();

 private:
  std::unique_ptr<TUxFormStorageStringList> FStoredProps;
  std::unique_ptr<TUxStoredValues> FStoredValues;
  String FStoredPropsPath;
};

// The published properties of an object's class whose kinds are in a filter.
class TUxPropInfoList : public rtl::TObject {
 public:
  TUxPropInfoList(rtl::TObject* AObject, rtl::TSet<rtl::TTypeKind> Filter);

  // A property of the same type and name (without regard to case).
  bool Contains(const rtl::TPropInfo* P) const;
  const rtl::TPropInfo* Find(const String& AName) const;
  void Delete(int Index);
  // Drops the properties List does not contain.
  void Intersect(const TUxPropInfoList& List);
  const rtl::TPropInfo* Items(int Index) const { return FList[Index]; }
  int Count() const { return int(FList.size()); }

 private:
  std::vector<const rtl::TPropInfo*> FList;
};

// Moves published properties between objects and a store.
class TUxPropertyStorage : public rtl::TObject {
 public:
  TUxPropertyStorage() = default;

  void StoreObjectsProps(rtl::TComponent* AComponent, rtl::TStrings& StoredList);
  void LoadObjectsProps(rtl::TComponent* AComponent, rtl::TStrings& StoredList);
  // The named properties of AObject.
  void StoreProperties(rtl::TStrings& PropList);
  void LoadProperties(rtl::TStrings& PropList);
  void StoreAnyProperty(const rtl::TPropInfo* PropInfo);
  void LoadAnyProperty(const rtl::TPropInfo* PropInfo);

  virtual String ReadStorageString(const String& Path, const String& Item, const String& Default);
  virtual void WriteStorageString(const String& Path, const String& Item, const String& Value);
  virtual void EraseStorageSection(const String& Path);
  virtual String ItemKeyName(const String& PropName) const { return FPrefix + PropName; }
  // A new property storage over the same store.
  virtual std::unique_ptr<TUxPropertyStorage> CloneStorage() const;

  rtl::TPersistent* AObject() const { return FObject; }
  void SetAObject(rtl::TPersistent* Value) { FObject = Value; }
  const String& Prefix() const { return FPrefix; }
  void SetPrefix(const String& Value) { FPrefix = Value; }
  TUxCustomAppStorage* AppStorage() const { return FAppStorage; }
  void SetAppStorage(TUxCustomAppStorage* Value) { FAppStorage = Value; }
  const String& AppStoragePath() const { return FAppStoragePath; }
  void SetAppStoragePath(const String& Value) { FAppStoragePath = Value; }

 private:
  void MoveObjectsProps(rtl::TComponent* AComponent, rtl::TStrings& StoredList, bool Store);
  rtl::TPersistent* FObject = nullptr;
  rtl::TComponent* FOwner = nullptr;
  String FPrefix;
  TUxCustomAppStorage* FAppStorage = nullptr;
  String FAppStoragePath;
};

// Splits "Component.Property" at its first "." (both parts trimmed); false
// unless both are non-empty.
bool ParseStoredItem(const String& Item, String& CompName, String& PropName);
// Keeps StoredList in step with AComponent's components: FromForm attaches
// each line's component (lines naming none are dropped); otherwise each
// line is renamed after its component (lines without one are dropped).
void SyncStoredList(rtl::TComponent* AComponent, rtl::TStrings& List, bool FromForm);

// Registers the placement and storage classes for window descriptions.
void RegisterFormStorageClasses();

}  // namespace support
