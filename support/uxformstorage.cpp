/*
 * Keeps a form's placement, named values and chosen component properties in a settings store
 * across runs. Once the owner form is loaded, hooks on its events restore before the first show
 * and save on an allowed close, or on destruction when no save has followed the last restore.
 * RestoreFormPlacement and SaveFormPlacement open an update on the store, deal with the version
 * number, and call LoadPlacement or StorePlacement, which TUxFormStorage extends with an owner's
 * own data, listed properties and stored values. Keys hang below FAppStoragePath, so its name
 * placeholder has to be replaced before anything is read or written. FRestored and FSaved tell the
 * steps what has already happened.
 */
#include "support/uxformstorage.h"

#include <QWidget>
#include <algorithm>
#include <map>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "support/uclstrings.h"
#include "support/uxclexceptions.h"
#include "support/uxwndprochook.h"

namespace support {

RTL_DEFINE_ENUM(TPlacementOption, "fpState", "fpSize", "fpLocation", "fpActiveControl");
RTL_DEFINE_SET(TPlacementOptions)
RTL_DEFINE_ENUM(TUxFormPlacementVersionCheck, "fpvcNocheck", "fpvcCheckGreaterEqual",
                "fpvcCheckEqual");

namespace {

// Placeholder for the owner's name in a storage path; ResolveAppStoragePath looks for it without
// regard to case.
const String FormNameMacro = QStringLiteral("%FORM_NAME%");

String Concat(const String& A, const String& B) { return TUxCustomAppStorage::ConcatPaths({A, B}); }

// Runs `Fn`; an exception goes to the application's exception handler.
template <class F>
void Guarded(rtl::TObject* Sender, F&& Fn) {
  // The form's event hooks run through here, so a failing save or restore is reported without
  // breaking off the form's own show, close or destroy.
  try {
    Fn();
  } catch (...) {
    ui::HandleCurrentException(Sender);
  }
}

}  // namespace

// ============================================================= TUxIniLink ===

RTL_CLASS_INFO(TUxIniLink, rtl::TPersistent)
void TUxIniLink::DescribeClass(rtl::TClassBuilder<TUxIniLink>&) {}

// The handlers are emptied before the link leaves its storage, so nothing can be called on an
// object that is half gone.
TUxIniLink::~TUxIniLink() {
  OnSave = {};
  OnLoad = {};
  SetStorage(nullptr);
}

// RemoveLink clears FStorage and AddLink sets it. Leaving the old placement first keeps a link in
// at most one list; the equality test at the top keeps it from being listed twice in the same one.
void TUxIniLink::SetStorage(TUxFormPlacement* Value) {
  if (FStorage == Value) return;
  if (FStorage) FStorage->RemoveLink(this);
  if (Value) Value->AddLink(this);  // sets FStorage
}

// ======================================================= TUxWinMinMaxInfo ===

RTL_CLASS_INFO(TUxWinMinMaxInfo, rtl::TPersistent)
void TUxWinMinMaxInfo::DescribeClass(rtl::TClassBuilder<TUxWinMinMaxInfo>& c) {
  using T = TUxWinMinMaxInfo;
  // The position in this table is the index handed to GetValue and SetValue, so MinTrackHeight is
  // index 6. Reordering the names would attach streamed values to other limits.
  static const char* const names[8] = {"MaxPosLeft",     "MaxPosTop",      "MaxSizeHeight",
                                       "MaxSizeWidth",   "MaxTrackHeight", "MaxTrackWidth",
                                       "MinTrackHeight", "MinTrackWidth"};
  for (int i = 0; i < 8; ++i)
    c.PropertyFn<int>(
         names[i], [i](const T& o) { return o.GetValue(i); },
         [i](T& o, const int& v) { o.SetValue(i, v); })
        .Default(0);
}

// Copies the values together and tells the owner once, where separate SetValue calls would reapply
// the window limits for each value. Equal contents cause no notice at all.
void TUxWinMinMaxInfo::Assign(rtl::TPersistent* Source) {
  if (auto* other = dynamic_cast<TUxWinMinMaxInfo*>(Source)) {
    if (std::equal(std::begin(FValues), std::end(FValues), std::begin(other->FValues))) return;
    std::copy(std::begin(other->FValues), std::end(other->FValues), std::begin(FValues));
    if (FOwner) FOwner->MinMaxInfoChanged();
    return;
  }
  rtl::TPersistent::Assign(Source);
}

// Zero stands for "not set" in every slot, so a single nonzero value makes the information count
// as changed from its default.
bool TUxWinMinMaxInfo::DefaultMinMaxInfo() const {
  return std::all_of(std::begin(FValues), std::end(FValues), [](int v) { return v == 0; });
}

// Index is not checked and must lie between 0 and 7, as the property table supplies it. An
// unchanged value returns early and spares the owner a fresh pass over the window.
void TUxWinMinMaxInfo::SetValue(int Index, int Value) {
  if (FValues[Index] == Value) return;
  FValues[Index] = Value;
  if (FOwner) FOwner->MinMaxInfoChanged();
}

// ======================================================= TUxFormPlacement ===

RTL_CLASS_INFO(TUxFormPlacement, rtl::TComponent)
void TUxFormPlacement::DescribeClass(rtl::TClassBuilder<TUxFormPlacement>& c) {
  using T = TUxFormPlacement;
  c.Property("Active", &T::Active, &T::SetActive).Default(true);
  c.Property("AppStorage", &T::AppStorage, &T::SetAppStorage);
  c.Property("AppStoragePath", &T::AppStoragePath, &T::SetAppStoragePath);
  c.Property("MinMaxInfo", &T::MinMaxInfo, &T::SetMinMaxInfo);
  c.Property("Options", &T::Options, &T::SetOptions);
  c.Property("PreventResize", &T::PreventResize, &T::SetPreventResize).Default(false);
  c.Property("Version", &T::Version, &T::SetVersion).Default(0);
  c.Property("VersionCheck", &T::VersionCheck, &T::SetVersionCheck).Default(fpvcCheckGreaterEqual);
  c.Property("BeforeSavePlacement", &T::BeforeSavePlacement);
  c.Property("AfterSavePlacement", &T::AfterSavePlacement);
  c.Property("OnSavePlacement", &T::OnSavePlacement);
  c.Property("BeforeRestorePlacement", &T::BeforeRestorePlacement);
  c.Property("AfterRestorePlacement", &T::AfterRestorePlacement);
  c.Property("OnRestorePlacement", &T::OnRestorePlacement);
}

// Only a form as owner gets the state, size and location options, since another owner has no
// placement to keep. The message hook is bound here but gets no control until UpdateWindowHook
// finds limits or resize prevention in force.
TUxFormPlacement::TUxFormPlacement(rtl::TComponent* AOwner)
    : rtl::TComponent(AOwner),
      FAppStoragePath(FormNameMacro),
      FWinMinMaxInfo(std::make_unique<TUxWinMinMaxInfo>(this)),
      FWinHook(std::make_unique<TUxWindowHook>(nullptr)) {
  if (Form()) FOptions = {fpState, fpSize, fpLocation};
  TUxHookMessageEvent hook;
  hook.Bind(this, &TUxFormPlacement::PlacementMessageHook);
  FWinHook->SetAfterMessage(hook);
}

TUxFormPlacement::~TUxFormPlacement() {
  // Each RemoveLink call shortens FLinks and clears the link's FStorage, so the loop ends, and
  // links that live longer hold no pointer to this object.
  Destroying();
  while (!FLinks.empty()) RemoveLink(FLinks.back());
  if (!IsDesigning()) {
    FWinHook->SetActive(false);
    FWinHook->SetControl(nullptr);
    UnhookFormEvents();
  }
}

// Null when the owner is not a form; the placement steps then do nothing, while stored values and
// links still work.
ui::TCustomForm* TUxFormPlacement::Form() const { return dynamic_cast<ui::TCustomForm*>(Owner()); }

void TUxFormPlacement::Loaded() {
  // Read before the inherited call, because that call ends the loading state. The path is resolved
  // only now, when the owner's name has been streamed in, and before the hooks can start a
  // restore.
  const bool wasLoading = IsLoading();
  rtl::TComponent::Loaded();
  if (IsDesigning()) return;
  ResolveAppStoragePath();
  if (wasLoading) HookFormEvents();
  UpdateWindowHook();
}

// A store that is destroyed first is forgotten here; later reads then give their defaults and
// writes do nothing.
void TUxFormPlacement::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  rtl::TComponent::Notification(AComponent, Operation);
  if (Operation == rtl::opRemove && AComponent == FAppStorage) FAppStorage = nullptr;
}

void TUxFormPlacement::SetAppStorage(TUxCustomAppStorage* Value) {
  // SwapComponentReference needs a reference to a plain component pointer, so a local one stands
  // in for the typed field, which is set afterwards. The swap also asks for the free notification
  // that Notification relies on.
  rtl::TComponent* ref = FAppStorage;
  SwapComponentReference(this, Value, ref);
  FAppStorage = Value;
}

// A path that is not empty ends in a backslash: "Main" becomes "Main\". During design and loading
// the placeholder is left in, so a streamed form keeps it instead of one fixed name.
void TUxFormPlacement::SetAppStoragePath(const String& Value) {
  FAppStoragePath = Value;
  if (!FAppStoragePath.isEmpty() && !FAppStoragePath.endsWith(QLatin1Char('\\')))
    FAppStoragePath += QLatin1Char('\\');
  if (!IsDesigning() && !IsLoading()) ResolveAppStoragePath();
}

// StrFindNoCase gives a 1-based position, so 0 means that there is no placeholder. The replacement
// changes the field itself, so a path once resolved does not follow a later renaming of the owner.
void TUxFormPlacement::ResolveAppStoragePath() {
  if (!Owner() || StrFindNoCase(FormNameMacro, FAppStoragePath) == 0) return;
  // A form gives its name; another owner (there are no frames here) the
  // dotted chain of owner names down to it.
  String name;
  if (Form()) {
    name = Owner()->Name();
  } else {
    // Names are put in front while walking up: an owner Data inside Main gives "Data", then
    // "Main.Data". The walk stops at the first owner without a name.
    for (rtl::TComponent* c = Owner(); c; c = c->Owner()) {
      if (c->Name().isEmpty()) break;
      name = name.isEmpty() ? c->Name() : c->Name() + QLatin1Char('.') + name;
    }
  }
  StrReplaceText(FAppStoragePath, FormNameMacro, name, rtl::TReplaceFlags{rfIgnoreCase});
}

// ---- the form's hooks ----

void TUxFormPlacement::HookFormEvents() {
  // A filled FFormHooks means that the hooks are in place; adding them again would save and
  // restore twice for each event. The returned ids are kept because UnhookFormEvents needs them.
  ui::TCustomForm* form = Form();
  if (!form || !FFormHooks.empty()) return;
  FFormHooks.push_back(
      form->AddHook(ui::fhBeforeFirstShow, [this](ui::TCustomForm*) { FormBeforeFirstShow(); }));
  FFormHooks.push_back(
      form->AddHook(ui::fhCloseAllowed, [this](ui::TCustomForm*) { FormCloseAllowed(); }));
  FFormHooks.push_back(form->AddHook(ui::fhDestroy, [this](ui::TCustomForm*) { FormDestroy(); }));
  // Remembers whether the window has a maximise button, so that ApplyPreventResize can give it
  // back when prevention is switched off.
  FDefMaximize = form->Widget() && (form->Widget()->windowFlags() & Qt::WindowMaximizeButtonHint);
  if (FPreventResize) ApplyPreventResize();
}

void TUxFormPlacement::UnhookFormEvents() {
  if (ui::TCustomForm* form = Form())
    for (int id : FFormHooks) form->RemoveHook(id);
  FFormHooks.clear();
}

void TUxFormPlacement::FormBeforeFirstShow() {
  // A restore that the program already ran itself is not repeated, as it would undo changes made
  // since.
  if (IsActive() && !FRestored) Guarded(this, [this] { RestoreFormPlacement(); });
}

void TUxFormPlacement::FormCloseAllowed() {
  ui::TCustomForm* form = Form();
  // FSaved is not asked here: a form can be closed, shown again and closed once more, and each
  // allowed close should store the latest state.
  if (IsActive() && form && form->Widget()) Guarded(this, [this] { SaveFormPlacement(); });
}

void TUxFormPlacement::FormDestroy() {
  // Covers a form destroyed without an allowed close. FSaved is cleared by each restore from a
  // store and set by each completed save, so a state already written is not written again.
  if (!IsActive() || FSaved) return;
  FDestroying = true;
  Guarded(this, [this] { SaveFormPlacement(); });
  FDestroying = false;
}

// ---- saving and restoring ----

void TUxFormPlacement::SaveFormPlacement() {
  if (!FAppStorage) return;
  // A store not read yet is read now: it reads nothing while updating, and
  // one never read writes nothing back.
  FAppStorage->ReloadIfNeeded();
  TUxAppStorageUpdate update(FAppStorage);
  ResolveAppStoragePath();
  BeforeSavePlacement(this);
  // The number that RestoreFormPlacement compares; without a version check it is not needed and
  // not written.
  if (FVersionCheck != fpvcNocheck) WriteInteger(QStringLiteral("FormVersion"), FVersion);
  FireSavePlacement();
  StorePlacement();
  AfterSavePlacement(this);
  // Reached only when nothing above threw. After a failed save the flag stays false, and
  // FormDestroy tries once more.
  FSaved = true;
}

void TUxFormPlacement::RestoreFormPlacement() {
  // Starts empty on each run; LoadPlacement fills it with the values that could not be read. They
  // are reported in one exception at the very end, after the store's update has closed. A direct
  // caller receives that exception, while a restore before the first show hands it to the
  // application's handler.
  FSkippedValues.clear();
  if (FAppStorage) {
    ResolveAppStoragePath();
    FAppStorage->ReloadIfNeeded();
    TUxAppStorageUpdate update(FAppStorage);
    FSaved = false;
    // A missing version counts as 0. With FVersion 3, a stored 2 fails both checks, 3 passes both,
    // and 4 passes only the greater-or-equal one. With FVersion 0, an empty store passes too, and
    // the readers fall back on their defaults.
    const Integer stored = ReadInteger(QStringLiteral("FormVersion"), 0);
    const bool load = FVersionCheck == fpvcNocheck ||
                      (FVersionCheck == fpvcCheckGreaterEqual && stored >= FVersion) ||
                      (FVersionCheck == fpvcCheckEqual && stored == FVersion);
    // Marked restored whether or not the version matched, so the next
    // close saves.
    struct TMark {
      bool& Restored;
      ~TMark() { Restored = true; }
    } mark{FRestored};
    if (load) {
      BeforeRestorePlacement(this);
      LoadPlacement();
      // Set already here, so that the handlers called below find the form marked as restored; the
      // mark above covers a load that throws or is skipped.
      FRestored = true;
      FireRestorePlacement();
      ui::TCustomForm* form = Form();
      if (FOptions.Contains(fpActiveControl) && form) {
        const String name =
            FAppStorage->ReadString(Concat(FAppStoragePath, QStringLiteral("ActiveControl")));
        // An empty name, one that no longer exists on the form, or one of a component that is not
        // a window control all end in null, and the focus stays where it is. CanFocus then rules
        // out controls that cannot take the focus now.
        auto* control =
            dynamic_cast<ui::TWinControl*>(name.isEmpty() ? nullptr : form->FindComponent(name));
        if (control && control->CanFocus()) form->SetActiveControl(control);
      }
      AfterRestorePlacement(this);
    }
  }
  ApplyMaximizedPosition();
  // Everything else was restored; the values skipped are told together.
  if (!FSkippedValues.isEmpty())
    throw rtl::EConvertError(
        QStringLiteral("These settings could not be read and keep their previous values:\n") +
        FSkippedValues.join(QLatin1Char('\n')));
}

void TUxFormPlacement::StorePlacement() {
  ui::TCustomForm* form = Form();
  if (form) {
    WriteFormPlacement(form, FAppStorage, FAppStoragePath, FOptions);
    if (FOptions.Contains(fpActiveControl) && form->ActiveControl())
      FAppStorage->WriteString(FAppStoragePath + QStringLiteral("ActiveControl"),
                               form->ActiveControl()->Name());
  }
  // The handlers may attach or detach links, which changes FLinks; walking a copy keeps the loop's
  // iterators valid.
  const std::vector<TUxIniLink*> links = FLinks;
  for (TUxIniLink* link : links) link->NotifySave();
}

void TUxFormPlacement::LoadPlacement() {
  if (ui::TCustomForm* form = Form())
    ReadFormPlacement(form, FAppStorage, FAppStoragePath, FOptions, &FSkippedValues);
  // Copied for the same reason as in StorePlacement.
  const std::vector<TUxIniLink*> links = FLinks;
  for (TUxIniLink* link : links) link->NotifyLoad();
}

// ---- typed values under the form's folder ----

#define PLACEMENT_READ(Type, Name)                                                                \
  Type TUxFormPlacement::Read##Name(const String& Ident, Type Default) {                          \
    if (!FAppStorage || Ident.isEmpty()) return Default;                                          \
    return FAppStorage->Read##Name(                                                               \
        Concat(FAppStoragePath, FAppStorage->TranslatePropertyName(this, Ident, true)), Default); \
  }                                                                                               \
  void TUxFormPlacement::Write##Name(const String& Ident, Type AValue) {                          \
    if (!FAppStorage || Ident.isEmpty()) return;                                                  \
    FAppStorage->Write##Name(                                                                     \
        Concat(FAppStoragePath, FAppStorage->TranslatePropertyName(this, Ident, false)), AValue); \
  }

// Ident is relative to the form's folder. The last argument of TranslatePropertyName is true for
// reading and false for writing, and each reader and writer has to keep to that.
String TUxFormPlacement::ReadString(const String& Ident, const String& Default) {
  if (!FAppStorage || Ident.isEmpty()) return Default;
  return FAppStorage->ReadString(
      Concat(FAppStoragePath, FAppStorage->TranslatePropertyName(this, Ident, true)), Default);
}
void TUxFormPlacement::WriteString(const String& Ident, const String& AValue) {
  if (!FAppStorage || Ident.isEmpty()) return;
  FAppStorage->WriteString(
      Concat(FAppStoragePath, FAppStorage->TranslatePropertyName(this, Ident, false)), AValue);
}
// Each use defines a pair, here ReadBoolean and WriteBoolean, with the same guards and key
// building as ReadString and WriteString. The second argument must match the ending of the store's
// own method names.
PLACEMENT_READ(bool, Boolean)
PLACEMENT_READ(Extended, Float)
PLACEMENT_READ(Integer, Integer)
PLACEMENT_READ(TDateTime, DateTime)
#undef PLACEMENT_READ

void TUxFormPlacement::DeleteValue(const String& Ident) {
  if (!FAppStorage || Ident.isEmpty()) return;
  // The name is translated as for writing, so the key removed is the one that the Write methods
  // use.
  FAppStorage->DeleteValue(
      Concat(FAppStoragePath, FAppStorage->TranslatePropertyName(this, Ident, false)));
}

void TUxFormPlacement::EraseSections() {
  // Removes the whole subtree, so values put below the form's path by links, stored values and
  // stored properties go with the placement.
  if (FAppStorage) FAppStorage->DeleteSubTree(FAppStoragePath);
}

// ---- links ----

void TUxFormPlacement::AddLink(TUxIniLink* ALink) {
  // Does not look for an earlier entry or an earlier placement; TUxIniLink::SetStorage detaches
  // the link first.
  FLinks.push_back(ALink);
  ALink->FStorage = this;
}

// Clears the link's back pointer as well as the entry, so both sides agree at once. The
// destructor's loop depends on the entry really going.
void TUxFormPlacement::RemoveLink(TUxIniLink* ALink) {
  ALink->FStorage = nullptr;
  FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), ALink), FLinks.end());
}

// ---- size limits and resize prevention ----

void TUxFormPlacement::SetPreventResize(bool Value) {
  // Without a form there is no window to fix, so the property keeps its value.
  if (!Form() || FPreventResize == Value) return;
  FPreventResize = Value;
  ApplyMaximizedPosition();
  ApplyPreventResize();
}

void TUxFormPlacement::MinMaxInfoChanged() {
  ApplyMaximizedPosition();
  // While loading, limits arrive one by one; Loaded calls UpdateWindowHook once when all are
  // known.
  if (!IsLoading()) UpdateWindowHook();
}

void TUxFormPlacement::UpdateWindowHook() {
  ui::TCustomForm* form = Form();
  // The hook stays attached only while limits or resize prevention need it. ApplySizeLimits runs
  // in both cases, because dropping the last limit also has to reach the window.
  if (form && (HasMinMaxLimits() || FPreventResize)) {
    FWinHook->SetControl(form);
    FWinHook->SetActive(true);
  } else {
    FWinHook->SetActive(false);
    FWinHook->SetControl(nullptr);
  }
  ApplySizeLimits();
}

// The maximised window's position belongs to the desktop on this platform:
// nothing to put right.
void TUxFormPlacement::ApplyMaximizedPosition() {}

void TUxFormPlacement::ApplyPreventResize() {
  ui::TCustomForm* form = Form();
  if (!form || IsDesigning()) return;
  QWidget* w = form->Widget();
  if (FPreventResize && w) FDefMaximize = w->windowFlags() & Qt::WindowMaximizeButtonHint;
  const bool saveActive = FActive;
  // Held at false during the flag change, since hiding and showing the window again can reach the
  // form's event hooks. The earlier value is put back below.
  FActive = false;
  if (w) {
    // The button goes while resizing is prevented, and it stays away from windows that had none
    // before and from dialogs, even when prevention ends.
    const bool noMaximize = FPreventResize || !FDefMaximize || form->BorderStyle() == ui::bsDialog;
    // Qt hides a visible window when its flags change, so the state is noted first and the window
    // shown again afterwards.
    const bool shown = w->isVisible();
    w->setWindowFlag(Qt::WindowMaximizeButtonHint, !noMaximize);
    if (shown) w->show();
  }
  FActive = saveActive;
  if (!IsLoading()) UpdateWindowHook();
}

void TUxFormPlacement::ApplySizeLimits() {
  ui::TCustomForm* form = Form();
  QWidget* w = form ? form->Widget() : nullptr;
  if (!w || IsDesigning()) return;
  // A window whose sizes were never limited keeps what it has.
  if (!FPreventResize && !HasMinMaxLimits() && !FSizeLimited) return;
  // Never reset: a later call without limits must still run, to bring the minimum back to 0 and
  // the maximum to QWIDGETSIZE_MAX.
  FSizeLimited = true;
  // Prevention takes precedence over the separate limits. Equal minimum and maximum leave no room:
  // a form of 640 x 480 gets both set to 640 x 480.
  if (FPreventResize) {
    w->setMinimumSize(form->Width(), form->Height());
    w->setMaximumSize(form->Width(), form->Height());
    return;
  }
  const TUxWinMinMaxInfo& i = *FWinMinMaxInfo;
  // A maximum of 0 means no limit in that direction: MaxTrackWidth 800 with MaxTrackHeight 0 caps
  // only the width. A minimum of 0 can be passed on as it is.
  w->setMinimumSize(i.MinTrackWidth(), i.MinTrackHeight());
  w->setMaximumSize(i.MaxTrackWidth() > 0 ? i.MaxTrackWidth() : QWIDGETSIZE_MAX,
                    i.MaxTrackHeight() > 0 ? i.MaxTrackHeight() : QWIDGETSIZE_MAX);
}

// Bound as the after-message handler, so Msg.Result already holds the answer to the hit test.
// Results 10 to 17 become 0; 9 or 18 would pass unchanged.
void TUxFormPlacement::PlacementMessageHook(rtl::TObject*, ui::TMessage& Msg, bool&) {
  // Without resizable borders there is nothing to hit.
  if (FPreventResize && Form() && Msg.Msg == ui::WM_NCHITTEST && Msg.Result >= 10 &&
      Msg.Result <= 17)
    Msg.Result = 0;
}

// ========================================================= TUxStoredValue ===

RTL_CLASS_INFO(TUxStoredValue, rtl::TCollectionItem)
void TUxStoredValue::DescribeClass(rtl::TClassBuilder<TUxStoredValue>& c) {
  using T = TUxStoredValue;
  c.Property("Name", &T::Name, &T::SetName);
  c.Property("Value", &T::Value, &T::SetValue).Stored(&T::IsValueStored);
  c.Property("KeyString", &T::KeyString, &T::SetKeyString);
  c.Property("OnSave", &T::OnSave);
  c.Property("OnRestore", &T::OnRestore);
}

TUxStoredValue::TUxStoredValue(rtl::TCollection* Collection) : rtl::TCollectionItem(Collection) {}

// Null for an item outside a TUxStoredValues collection, so callers have to test it.
TUxStoredValues* TUxStoredValue::StoredValues() const {
  return dynamic_cast<TUxStoredValues*>(Collection());
}

void TUxStoredValue::Assign(rtl::TPersistent* Source) {
  if (auto* other = dynamic_cast<TUxStoredValue*>(Source)) {
    if (other->FValue.IsEmpty())
      Clear();
    else
      FValue = other->FValue;
    // Goes through SetName for its duplicate test. If another item of this collection has the
    // name, that raises after FValue was replaced and before the key is copied.
    SetName(other->FName);
    FKeyString = other->FKeyString;
    return;
  }
  rtl::TCollectionItem::Assign(Source);
}

String TUxStoredValue::DisplayName() const {
  return FName.isEmpty() ? rtl::TCollectionItem::DisplayName() : FName;
}

// Names are unique without regard to case, because IndexOf finds them that way: "Left" and "LEFT"
// collide. An item may still change the case of its own name, since the match found is then the
// item itself.
void TUxStoredValue::SetName(const String& Value) {
  if (TUxStoredValues* values = StoredValues()) {
    const int i = values->IndexOf(Value);
    if (i >= 0 && values->Items(i) != this)
      throw EUXCLException(QStringLiteral("String list does not allow duplicates"));
  }
  FName = Value;
}

namespace {
// Null when the item has no suitable collection or the collection has no form storage; Save and
// Restore then do nothing.
TUxFormStorage* StorageOf(const TUxStoredValue* V) {
  TUxStoredValues* values = V->StoredValues();
  return values ? values->Storage() : nullptr;
}
}  // namespace

void TUxStoredValue::Save() {
  TUxFormStorage* storage = StorageOf(this);
  if (!storage || !storage->AppStorage()) return;
  // Relative to the form's folder, which the storage's own Read and Write methods put in front.
  const String path = Concat(StoredValues()->Path(), FName);
  // A copy, so that an OnSave handler can change what is written while the value in memory stays
  // as it is.
  rtl::Variant v = FValue;
  OnSave(this, v);
  // With a key, every type is written as protected text, so the type switch below does not apply.
  if (!FKeyString.isEmpty()) {
    storage->WriteString(path, EncryptValueText(FKeyString, v.AsString()));
    return;
  }
  // The type is taken after OnSave has run, so a handler that changes it also changes the form of
  // storage. Kinds not listed are written as text.
  switch (v.VType() & rtl::varTypeMask) {
    case rtl::varSmallint:
    case rtl::varInteger:
    case rtl::varShortInt:
    case rtl::varByte:
    case rtl::varWord:
    case rtl::varLongWord:
      storage->WriteInteger(path, v.AsInteger());
      break;
    case rtl::varSingle:
    case rtl::varDouble:
    case rtl::varCurrency:
      storage->WriteFloat(path, v.AsExtended());
      break;
    case rtl::varDate:
      storage->WriteDateTime(path, v.AsDateTime());
      break;
    case rtl::varBoolean:
      storage->WriteBoolean(path, v.AsBoolean());
      break;
    default:
      storage->WriteString(path, v.AsString());
  }
}

void TUxStoredValue::Restore() {
  TUxFormStorage* storage = StorageOf(this);
  if (!storage || !storage->AppStorage()) return;
  const String path = Concat(StoredValues()->Path(), FName);
  rtl::Variant v;
  if (!FKeyString.isEmpty()) {
    // The default is encrypted as well, because whatever ReadString gives is decrypted. With key
    // "A" (0x41), the value "B" (0x42) becomes "03"; if nothing is stored, decrypting that gives
    // "B" again and the value survives.
    const String def = EncryptValueText(FKeyString, FValue.AsString());
    v = DecryptValueText(FKeyString, storage->ReadString(path, def));
  } else {
    // The type of the current value picks the reader, so a value needs a start value of the right
    // type to come back as a number, date or boolean. One that was never set is read as text.
    switch (FValue.VType() & rtl::varTypeMask) {
      case rtl::varSmallint:
      case rtl::varInteger:
      case rtl::varShortInt:
      case rtl::varByte:
      case rtl::varWord:
      case rtl::varLongWord:
        v = storage->ReadInteger(path, FValue.AsInteger());
        break;
      case rtl::varSingle:
      case rtl::varDouble:
      case rtl::varCurrency:
        v = double(storage->ReadFloat(path, FValue.AsExtended()));
        break;
      case rtl::varDate:
        // Built as a date variant, so that the next Save takes the date branch again.
        v = rtl::Variant::FromDate(storage->ReadDateTime(path, FValue.AsDateTime()));
        break;
      case rtl::varBoolean:
        v = storage->ReadBoolean(path, FValue.AsBoolean());
        break;
      default:
        v = storage->ReadString(path, FValue.AsString());
    }
  }
  // The handler sees the value before it is kept and can replace it; if it throws, FValue stays as
  // it was.
  OnRestore(this, v);
  FValue = v;
}

// ======================================================== TUxStoredValues ===

RTL_CLASS_INFO(TUxStoredValues, rtl::TOwnedCollection)
void TUxStoredValues::DescribeClass(rtl::TClassBuilder<TUxStoredValues>&) {}

TUxStoredValues::TUxStoredValues(rtl::TPersistent* AOwner)
    : rtl::TOwnedCollection(AOwner, TUxStoredValue::StaticClass()) {}

// A linear search without regard to case. SetName relies on it to keep names unique, and the
// lookups by name build on it.
int TUxStoredValues::IndexOf(const String& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (rtl::AnsiSameText(Items(i)->Name(), Name)) return i;
  return -1;
}

TUxStoredValue* TUxStoredValues::GetValue(const String& Name) const {
  const int i = IndexOf(Name);
  return i < 0 ? nullptr : Items(i);
}

// Changes only an item that exists; an unknown name is ignored, whereas SetStoredValue adds one.
void TUxStoredValues::SetValue(const String& Name, TUxStoredValue* StoredValue) {
  if (TUxStoredValue* item = GetValue(Name)) item->Assign(StoredValue);
}

rtl::Variant TUxStoredValues::GetStoredValue(const String& Name) const {
  const TUxStoredValue* item = GetValue(Name);
  // An unknown name gives an empty variant, which GetDefaultStoredValue turns into its default.
  return item ? item->Value() : rtl::Variant();
}

void TUxStoredValues::SetStoredValue(const String& Name, const rtl::Variant& AValue) {
  TUxStoredValue* item = GetValue(Name);
  if (!item) {
    // The cast holds because the collection was constructed with TUxStoredValue as its item class.
    item = static_cast<TUxStoredValue*>(Add());
    item->SetName(Name);
  }
  item->SetValue(AValue);
}

void TUxStoredValues::SaveValues() {
  for (int i = 0; i < Count(); ++i) Items(i)->Save();
}

void TUxStoredValues::RestoreValues() {
  for (int i = 0; i < Count(); ++i) Items(i)->Restore();
}

// =============================================== TUxFormStorageStringList ===

RTL_CLASS_INFO(TUxFormStorageStringList, rtl::TStringList)
void TUxFormStorageStringList::DescribeClass(rtl::TClassBuilder<TUxFormStorageStringList>&) {}

void TUxFormStorageStringList::Assign(const rtl::TStrings& Source) {
  // The texts alone say nothing about components, so the list is linked to them right away, and
  // entries naming no component of the owner are dropped. During loading those components may not
  // exist yet; TUxFormStorage::Loaded does the linking then.
  rtl::TStringList::Assign(Source);
  if (FFormStorage && !FFormStorage->IsLoading() && FFormStorage->Owner())
    SyncStoredList(FFormStorage->Owner(), *this, true);
}

void TUxFormStorageStringList::DefineProperties(rtl::TFiler* Filer) {
  // Rebuilds the texts from the linked components before streaming, so a component renamed since
  // is written under its present name. During loading nothing is linked yet, and this step would
  // empty the list.
  if (FFormStorage && !FFormStorage->IsLoading() && FFormStorage->Owner())
    SyncStoredList(FFormStorage->Owner(), *this, false);
  rtl::TStringList::DefineProperties(Filer);
}

// ========================================================= TUxFormStorage ===

RTL_CLASS_INFO(TUxFormStorage, TUxFormPlacement)
void TUxFormStorage::DescribeClass(rtl::TClassBuilder<TUxFormStorage>& c) {
  using T = TUxFormStorage;
  c.Property("StoredProps", &T::StoredProps, &T::SetStoredProps);
  c.Property("StoredValues", &T::StoredValues, &T::SetStoredValues);
  c.Property("StoredPropsPath", &T::StoredPropsPath, &T::SetStoredPropsPath);
  c.Property("StoredValuesPath", &T::StoredValuesPath, &T::SetStoredValuesPath);
}

TUxFormStorage::TUxFormStorage(rtl::TComponent* AOwner)
    : TUxFormPlacement(AOwner),
      FStoredProps(std::make_unique<TUxFormStorageStringList>(this)),
      FStoredValues(std::make_unique<TUxStoredValues>(this)) {
  // StorageOf finds the form storage through this pointer; without it no stored value would be
  // saved or restored.
  FStoredValues->SetStorage(this);
}

TUxFormStorage::~TUxFormStorage() = default;

void TUxFormStorage::Loaded() {
  TUxFormPlacement::Loaded();
  if (!IsDesigning() && Owner()) {
    // Names can be matched only after the owner's components are loaded, and SetNotification needs
    // the component pointers that this call puts into the list.
    SyncStoredList(Owner(), *FStoredProps, true);
    SetNotification();
  }
}

void TUxFormStorage::SetStoredProps(TUxFormStorageStringList* Value) {
  // Copies the contents and keeps the list object, which holds the back pointer to this storage. A
  // null argument changes nothing.
  if (Value) FStoredProps->Assign(*Value);
}

void TUxFormStorage::SetStoredValues(TUxStoredValues* Value) {
  if (Value) FStoredValues->Assign(Value);
}

void TUxFormStorage::SetNotification() {
  // Asks each listed component to announce its end, so that Notification can drop entries before
  // their pointers go stale.
  for (int i = FStoredProps->Count() - 1; i >= 0; --i)
    if (auto* c = dynamic_cast<rtl::TComponent*>(FStoredProps->Objects(i)))
      c->FreeNotification(this);
}

void TUxFormStorage::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  TUxFormPlacement::Notification(AComponent, Operation);
  if (Operation != rtl::opRemove || !FStoredProps) return;
  // Several entries may name one component, such as Edit1.Text and Edit1.Color, so the search goes
  // on after a hit. Running backwards keeps the remaining indices right after a deletion.
  for (int i = FStoredProps->Count() - 1; i >= 0; --i)
    if (FStoredProps->Objects(i) == AComponent) FStoredProps->Delete(i);
}

rtl::Variant TUxFormStorage::GetStoredValue(const String& Name) const {
  return FStoredValues->GetStoredValue(Name);
}

void TUxFormStorage::SetStoredValue(const String& Name, const rtl::Variant& AValue) {
  FStoredValues->SetStoredValue(Name, AValue);
}

rtl::Variant TUxFormStorage::GetDefaultStoredValue(const String& Name,
                                                   const rtl::Variant& DefValue) const {
  const rtl::Variant v = GetStoredValue(Name);
  // Empty and null both count as missing; a stored 0 or false is a real value and is returned.
  return v.IsEmpty() || v.IsNull() ? DefValue : v;
}

void TUxFormStorage::SetDefaultStoredValue(const String& Name, const rtl::Variant& DefValue,
                                           const rtl::Variant& AValue) {
  SetStoredValue(Name, AValue.IsEmpty() || AValue.IsNull() ? DefValue : AValue);
}

void TUxFormStorage::StorePlacement() {
  // A form that was never shown has nothing worth keeping.
  if (!FRestored) return;
  // Placement and links come first, then the owner's own data, the listed properties and the
  // stored values; LoadPlacement keeps the same order.
  TUxFormPlacement::StorePlacement();
  if (auto* handler = dynamic_cast<IStorageSelfHandler*>(Owner()))
    handler->WriteToStorage(*AppStorage(), AppStoragePath());
  StoreStoredProps();
  FStoredValues->SaveValues();
}

void TUxFormStorage::LoadPlacement() {
  TUxFormPlacement::LoadPlacement();
  // Set before the remaining parts load, because StorePlacement refuses to write while it is
  // false, even if one of them fails.
  FRestored = true;
  if (auto* handler = dynamic_cast<IStorageSelfHandler*>(Owner()))
    handler->ReadFromStorage(*AppStorage(), AppStoragePath());
  // Caught here so that a failure among the properties does not keep the stored values below from
  // being restored.
  try {
    LoadStoredProps();
  } catch (const rtl::Exception&) {
    // A property that cannot be read keeps its value.
  }
  FStoredValues->RestoreValues();
}

void TUxFormStorage::StoreStoredProps() {
  // A short-lived helper does the work. Without a store its path stays unset, and its property
  // methods return without touching anything.
  TUxPropertyStorage props;
  props.SetAppStorage(AppStorage());
  if (AppStorage()) props.SetAppStoragePath(Concat(AppStoragePath(), FStoredPropsPath));
  props.StoreObjectsProps(Owner(), *FStoredProps);
}

void TUxFormStorage::LoadStoredProps() {
  TUxPropertyStorage props;
  props.SetAppStorage(AppStorage());
  if (AppStorage()) props.SetAppStoragePath(Concat(AppStoragePath(), FStoredPropsPath));
  props.LoadObjectsProps(Owner(), *FStoredProps);
}

// ======================================================== TUxPropInfoList ===

TUxPropInfoList::TUxPropInfoList(rtl::TObject* AObject, rtl::TSet<rtl::TTypeKind> Filter) {
  // A null object leaves the list empty, which later lookups treat as having no such property.
  if (!AObject) return;
  for (const rtl::TPropInfo* p : AObject->ClassType()->Properties())
    if (p->PropType && Filter.Contains(p->PropType->Kind)) FList.push_back(p);
}

// Both the type and the name must agree, so Intersect keeps a Width of the same type in both lists
// but drops one whose type differs.
bool TUxPropInfoList::Contains(const rtl::TPropInfo* P) const {
  return std::any_of(FList.begin(), FList.end(), [P](const rtl::TPropInfo* q) {
    return q->PropType == P->PropType && rtl::AnsiSameText(q->Name, P->Name);
  });
}

const rtl::TPropInfo* TUxPropInfoList::Find(const String& AName) const {
  for (const rtl::TPropInfo* p : FList)
    if (rtl::AnsiSameText(p->Name, AName)) return p;
  return nullptr;
}

void TUxPropInfoList::Delete(int Index) { FList.erase(FList.begin() + Index); }

void TUxPropInfoList::Intersect(const TUxPropInfoList& List) {
  // Runs backwards, because Delete moves the later entries down by one.
  for (int i = Count() - 1; i >= 0; --i)
    if (!List.Contains(FList[size_t(i)])) Delete(i);
}

// ===================================================== TUxPropertyStorage ===

bool ParseStoredItem(const String& Item, String& CompName, String& PropName) {
  // Splits at the first dot: "Edit1.Font.Size" gives "Edit1" and "Font.Size". Without a dot the
  // output strings stay untouched; with an empty half, as in "Edit1.", they are filled but the
  // result is false.
  const qsizetype dot = Item.indexOf(QLatin1Char('.'));
  if (dot < 0) return false;
  CompName = rtl::Trim(Item.left(dot));
  PropName = rtl::Trim(Item.mid(dot + 1));
  return !CompName.isEmpty() && !PropName.isEmpty();
}

void SyncStoredList(rtl::TComponent* AComponent, rtl::TStrings& List, bool FromForm) {
  if (!AComponent) return;
  // With FromForm, names are turned into component pointers; otherwise the pointers are turned
  // back into names. Entries that cannot be parsed or matched are deleted, hence the backward
  // loop.
  for (int i = List.Count() - 1; i >= 0; --i) {
    String compName, propName;
    if (!ParseStoredItem(List[i], compName, propName)) {
      List.Delete(i);
      continue;
    }
    if (FromForm) {
      rtl::TComponent* c = AComponent->FindComponent(compName);
      if (c)
        List.PutObject(i, c);
      else
        List.Delete(i);
    } else if (auto* c = dynamic_cast<rtl::TComponent*>(List.Objects(i))) {
      // The pointer wins over the old text: after Edit1 is renamed to NameEdit, "Edit1.Text"
      // becomes "NameEdit.Text".
      List.Put(i, c->Name() + QLatin1Char('.') + propName);
    } else {
      List.Delete(i);
    }
  }
}

void TUxPropertyStorage::StoreObjectsProps(rtl::TComponent* AComponent, rtl::TStrings& StoredList) {
  MoveObjectsProps(AComponent, StoredList, true);
}

void TUxPropertyStorage::LoadObjectsProps(rtl::TComponent* AComponent, rtl::TStrings& StoredList) {
  MoveObjectsProps(AComponent, StoredList, false);
}

void TUxPropertyStorage::MoveObjectsProps(rtl::TComponent* AComponent, rtl::TStrings& StoredList,
                                          bool Store) {
  // Works from the pointers held in the list, so the list must have been linked with FromForm set
  // beforehand; entries without a component are deleted from the caller's list here.
  SyncStoredList(AComponent, StoredList, false);
  // The properties of each component named, by upper-case name.
  std::map<String, std::unique_ptr<TUxPropInfoList>> lists;
  rtl::TSet<rtl::TTypeKind> kinds;
  // Takes every kind from tkUnknown to tkProcedure except methods, so event handlers are neither
  // stored nor loaded.
  for (int k = rtl::tkUnknown; k <= rtl::tkProcedure; ++k)
    if (k != rtl::tkMethod) kinds.Include(rtl::TTypeKind(k));
  try {
    for (int i = 0; i < StoredList.Count(); ++i) {
      auto* c = dynamic_cast<rtl::TComponent*>(StoredList.Objects(i));
      if (!c) continue;
      // Entries for the same component share one property list, which is therefore built once
      // however many of its properties are named.
      auto& list = lists[c->Name().toUpper()];
      if (!list) list = std::make_unique<TUxPropInfoList>(c, kinds);
    }
  } catch (const rtl::Exception&) {
    return;
  }
  // Clears the two pointers on every way out, exceptions included, so the helper keeps no
  // reference to the form or its components.
  struct TRestore {
    TUxPropertyStorage* Self;
    ~TRestore() {
      Self->FOwner = nullptr;
      Self->FObject = nullptr;
    }
  } restore{this};
  // LoadAnyProperty starts its search for referenced components at this one.
  FOwner = AComponent;
  for (int i = 0; i < StoredList.Count(); ++i) {
    String compName, propName;
    auto* c = dynamic_cast<rtl::TComponent*>(StoredList.Objects(i));
    if (!c || !ParseStoredItem(StoredList[i], compName, propName)) continue;
    FObject = c;
    const auto it = lists.find(c->Name().toUpper());
    if (it == lists.end()) continue;
    FPrefix = c->Name() + QLatin1Char('_');
    const rtl::TPropInfo* prop = it->second->Find(propName);
    if (!prop) continue;
    if (Store)
      StoreAnyProperty(prop);
    else
      LoadAnyProperty(prop);
  }
}

namespace {
// Gives the component that a class property holds at the moment; null for other kinds and for a
// class property holding no component.
rtl::TComponent* HeldComponent(rtl::TPersistent* Object, const rtl::TPropInfo* PropInfo) {
  if (PropInfo->PropType->Kind != rtl::tkClass) return nullptr;
  return dynamic_cast<rtl::TComponent*>(rtl::GetObjectProp(Object, *PropInfo));
}
}  // namespace

void TUxPropertyStorage::StoreAnyProperty(const rtl::TPropInfo* PropInfo) {
  // Properties that cannot be written are left out of storing too, since their value could never
  // be put back.
  if (!PropInfo || !PropInfo->PropType || !PropInfo->Writable() || !FObject || !FAppStorage) return;
  const String path = Concat(FAppStoragePath, FAppStorage->TranslatePropertyName(
                                                  FObject, ItemKeyName(PropInfo->Name), false));
  // A reference to a component is stored as its name only; writing it as an ordinary property
  // would be about the other component's contents rather than which one is meant.
  if (rtl::TComponent* c = HeldComponent(FObject, PropInfo))
    FAppStorage->WriteString(path, c->Name());
  else
    FAppStorage->WriteProperty(path, FObject, PropInfo->Name, true);
}

void TUxPropertyStorage::LoadAnyProperty(const rtl::TPropInfo* PropInfo) {
  if (!PropInfo || !PropInfo->PropType || !PropInfo->Writable() || !FObject || !FAppStorage) return;
  try {
    const String path = Concat(FAppStoragePath, FAppStorage->TranslatePropertyName(
                                                    FObject, ItemKeyName(PropInfo->Name), true));
    if (HeldComponent(FObject, PropInfo)) {
      const String name = FAppStorage->ReadString(path);
      // Looks among the components of FOwner first and then of each owner above it, so the nearest
      // one with that name wins. If none is found, the property keeps its present reference.
      for (rtl::TComponent* owner = FOwner; owner; owner = owner->Owner()) {
        for (int i = 0; i < owner->ComponentCount(); ++i) {
          if (owner->Components(i)->Name() == name) {
            rtl::SetObjectProp(FObject, *PropInfo, owner->Components(i));
            return;
          }
        }
      }
      return;
    }
    // A property may lie in the store as a single value or as a folder of values, so both are
    // tried. When neither exists, nothing is read and the present value stays.
    if (FAppStorage->ValueStored(path) || FAppStorage->IsFolder(path))
      FAppStorage->ReadProperty(path, FObject, PropInfo->Name, true, true);
  } catch (const rtl::Exception&) {
    // The property keeps its value.
  }
}

void TUxPropertyStorage::StoreProperties(rtl::TStrings& PropList) {
  if (!FObject) return;
  // A name for which no property information is found does no harm, as StoreAnyProperty returns on
  // null.
  for (int i = 0; i < PropList.Count(); ++i)
    StoreAnyProperty(rtl::GetPropInfo(FObject, rtl::Trim(PropList[i])));
}

void TUxPropertyStorage::LoadProperties(rtl::TStrings& PropList) {
  if (!FObject) return;
  for (int i = 0; i < PropList.Count(); ++i)
    LoadAnyProperty(rtl::GetPropInfo(FObject, rtl::Trim(PropList[i])));
}

String TUxPropertyStorage::ReadStorageString(const String& Path, const String& Item,
                                             const String& Default) {
  if (!FAppStorage) return Default;
  // Path is used as given, without FAppStoragePath in front, and the name is translated without an
  // object.
  return FAppStorage->ReadString(
      Concat(Path, FAppStorage->TranslatePropertyName(nullptr, Item, true)), Default);
}

void TUxPropertyStorage::WriteStorageString(const String& Path, const String& Item,
                                            const String& Value) {
  if (!FAppStorage) return;
  FAppStorage->WriteString(Concat(Path, FAppStorage->TranslatePropertyName(nullptr, Item, false)),
                           Value);
}

void TUxPropertyStorage::EraseStorageSection(const String& Path) {
  // Path is again taken as it is, and everything below it goes.
  if (FAppStorage) FAppStorage->DeleteSubTree(Path);
}

std::unique_ptr<TUxPropertyStorage> TUxPropertyStorage::CloneStorage() const {
  auto clone = std::make_unique<TUxPropertyStorage>();
  // Only the store and the path are carried over; the clone has to be given its own object before
  // it can move properties.
  clone->SetAppStorage(FAppStorage);
  clone->SetAppStoragePath(FAppStoragePath);
  return clone;
}

void RegisterFormStorageClasses() {
  // Registered by class so that streaming can create these objects from the class names in form
  // data.
  rtl::RegisterClasses({TUxFormPlacement::StaticClass(), TUxFormStorage::StaticClass(),
                        TUxStoredValue::StaticClass()});
}

}  // namespace support
