/*
 * Turns typed reads and writes, lists, collections and whole objects into a few raw operations
 * that a concrete store supplies. A call names a path; ResolvePath makes it absolute, picks this
 * store or a sub-storage mounted on a root path, and the chosen store's options then decide the
 * text form of the value. Objects are walked property by property, each property ending in one of
 * the typed calls or in a nested walk. Reloading and flushing hang on an update count, so a batch
 * between BeginUpdate and EndUpdate touches the backing file at its edges and not at each value.
 * The same count freezes the date-time formats for the length of the batch.
 */
#include "support/uxappstorage.h"

#include <set>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/variant.h"
#include "support/uclbase64.h"
#include "support/uclerrors.h"
#include "support/uclsynch.h"
#include "support/ucltypeinfo.h"
#include "support/uxtranslatestring.h"

namespace support {

using rtl::TPersistent;
using rtl::TStrings;

namespace {

// Restores a value when the scope ends, also on error.
template <class T>
class TRestore {
 public:
  // The old value is moved into FSaved before the new one is moved in, and the destructor moves it
  // back. The referenced variable must outlive the scope object.
  TRestore(T& ref, T value) : FRef(ref), FSaved(std::move(ref)) { FRef = std::move(value); }
  ~TRestore() { FRef = std::move(FSaved); }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;

 private:
  T& FRef;
  T FSaved;
};

// Pairs BeginUpdate with EndUpdate on a list or collection, so an exception while items are being
// read cannot leave the list locked in its updating state.
template <class L>
class TListUpdateScope {
 public:
  explicit TListUpdateScope(L& l) : FList(l) { FList.BeginUpdate(); }
  ~TListUpdateScope() { FList.EndUpdate(); }
  TListUpdateScope(const TListUpdateScope&) = delete;
  TListUpdateScope& operator=(const TListUpdateScope&) = delete;

 private:
  L& FList;
};

// Joins a name to a path; an absolute path (leading "\") stays absolute, so
// the current Path is not applied to it a second time.
String Join(const String& path, const String& name) {
  // ConcatPaths strips the leading "\", so it is put back when path had one: Join("\A", "B") gives
  // "\A\B" and Join("A", "B") gives "A\B". A name that itself begins with "\" replaces path
  // altogether, by the rule in NormalizePathPieces.
  const String joined = TUxCustomAppStorage::ConcatPaths({path, name});
  return path.startsWith(QLatin1Char('\\')) ? QStringLiteral("\\") + joined : joined;
}

// Besides the plain Boolean type, a type whose base has a negative minimum counts as Boolean. An
// enumeration with negative values would therefore be stored as true or false and not by name.
bool IsBooleanType(const rtl::TTypeInfo* t) {
  if (t == rtl::TypeInfoBoolean()) return true;
  const rtl::TTypeInfo* base = t->BaseType ? t->BaseType : t;
  return base->MinValue < 0;
}

// Objects whose properties are being written or read, to stop walks that
// would go round a cycle of references.
thread_local std::set<const rtl::TObject*>* tWalking = nullptr;

// The outermost guard on a thread lends its own set to the guards nested inside it; their FSet
// members stay empty. An object is blocked only while it is still being walked, so the same object
// may be visited twice one after the other, but not from within itself.
class TWalkGuard {
 public:
  explicit TWalkGuard(const rtl::TObject* obj) : FObj(obj) {
    if (!tWalking) {
      tWalking = &FSet;
      FRoot = true;
    }
    // insert reports false when the object is already in the set; the caller then has to return
    // without walking it, and the destructor leaves the outer guard's entry alone.
    FEntered = tWalking->insert(obj).second;
  }
  ~TWalkGuard() {
    // Only the guard that made the entry removes it. The root clears the shared pointer
    // afterwards, while its FSet still exists, since members are destroyed after the destructor
    // body.
    if (FEntered) tWalking->erase(FObj);
    if (FRoot) tWalking = nullptr;
  }
  TWalkGuard(const TWalkGuard&) = delete;
  TWalkGuard& operator=(const TWalkGuard&) = delete;
  bool Entered() const { return FEntered; }

 private:
  const rtl::TObject* FObj;
  std::set<const rtl::TObject*> FSet;
  bool FRoot = false;
  bool FEntered = false;
};

}  // namespace

// ============================================================== options ===

RTL_CLASS_INFO(TUxCustomAppStorageOptions, rtl::TPersistent)
void TUxCustomAppStorageOptions::DescribeClass(rtl::TClassBuilder<TUxCustomAppStorageOptions>&) {}

// The names given here are what streamed descriptions refer to, so renaming one breaks the reading
// of descriptions that already use it.
RTL_CLASS_INFO(TUxAppStorageOptions, TUxCustomAppStorageOptions)
void TUxAppStorageOptions::DescribeClass(rtl::TClassBuilder<TUxAppStorageOptions>& c) {
  using T = TUxAppStorageOptions;
  c.Property("BooleanAsString", &T::BooleanAsString, &T::SetBooleanAsString);
  c.Property("BooleanStringTrueValues", &T::BooleanStringTrueValues,
             &T::SetBooleanStringTrueValues);
  c.Property("BooleanStringFalseValues", &T::BooleanStringFalseValues,
             &T::SetBooleanStringFalseValues);
  c.Property("EnumerationAsString", &T::EnumerationAsString, &T::SetEnumerationAsString);
  c.Property("TypedIntegerAsString", &T::TypedIntegerAsString, &T::SetTypedIntegerAsString);
  c.Property("SetAsString", &T::SetAsString, &T::SetSetAsString);
  c.Property("DateTimeAsString", &T::DateTimeAsString, &T::SetDateTimeAsString);
  c.Property("FloatAsString", &T::FloatAsString, &T::SetFloatAsString);
  c.Property("DefaultIfReadConvertError", &T::DefaultIfReadConvertError,
             &T::SetDefaultIfReadConvertError);
  c.Property("DefaultIfValueNotExists", &T::DefaultIfValueNotExists,
             &T::SetDefaultIfValueNotExists);
  c.Property("StoreDefaultValues", &T::StoreDefaultValues, &T::SetStoreDefaultValues);
  c.Property("UseOldItemNameFormat", &T::UseOldItemNameFormat, &T::SetUseOldItemNameFormat);
  c.Property("UseTranslateStringEngineDateTimeFormats", &T::UseTranslateStringEngineDateTimeFormats,
             &T::SetUseTranslateStringEngineDateTimeFormats);
}

// The first word of each list is the one written; the others are only recognised when reading.
// With these lists true is written as TRUE, while YES and Y are accepted too.
TUxCustomAppStorageOptions::TUxCustomAppStorageOptions()
    : FBooleanStringTrueValues(QStringLiteral("TRUE, YES, Y")),
      FBooleanStringFalseValues(QStringLiteral("FALSE, NO, N")) {}

// Fields are copied directly and not through the setters: SetBooleanAsString would test against
// words of this object that may not have been replaced yet. The source has already passed that
// test. A source of another class, or null, is handed on to the base class.
void TUxCustomAppStorageOptions::Assign(rtl::TPersistent* Source) {
  auto* s = dynamic_cast<TUxCustomAppStorageOptions*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FBooleanAsString = s->FBooleanAsString;
  FBooleanStringTrueValues = s->FBooleanStringTrueValues;
  FBooleanStringFalseValues = s->FBooleanStringFalseValues;
  FEnumAsStr = s->FEnumAsStr;
  FIntAsStr = s->FIntAsStr;
  FSetAsStr = s->FSetAsStr;
  FDateTimeAsString = s->FDateTimeAsString;
  FFloatAsString = s->FFloatAsString;
  FDefaultIfReadConvertError = s->FDefaultIfReadConvertError;
  FDefaultIfValueNotExists = s->FDefaultIfValueNotExists;
  FStoreDefaultValues = s->FStoreDefaultValues;
  FStoreStringListAsSingleString = s->FStoreStringListAsSingleString;
  FUseOldItemNameFormat = s->FUseOldItemNameFormat;
  FUseTranslateStringEngineDateTimeFormats = s->FUseTranslateStringEngineDateTimeFormats;
}

// Gives "TRUE" for "TRUE, YES, Y" and the whole trimmed text when there is no comma. An empty
// list, or one beginning with a comma, gives an empty word, which the Boolean setters test for.
static String FirstWord(const String& list) {
  const qsizetype comma = list.indexOf(QLatin1Char(','));
  return rtl::Trim(comma < 0 ? list : list.left(comma));
}

String TUxCustomAppStorageOptions::DefaultTrueString() const {
  return FirstWord(FBooleanStringTrueValues);
}
String TUxCustomAppStorageOptions::DefaultFalseString() const {
  return FirstWord(FBooleanStringFalseValues);
}

// Text form is switched on only if both lists supply a word to write; otherwise one of the two
// values would be stored as an empty string. A refused request leaves the option off without an
// error.
void TUxCustomAppStorageOptions::SetBooleanAsString(bool Value) {
  FBooleanAsString = Value && !DefaultTrueString().isEmpty() && !DefaultFalseString().isEmpty();
}
// Changing the words can switch the text form off but does not switch it on again: after an empty
// list, SetBooleanAsString(true) has to be called anew once both lists have words.
void TUxCustomAppStorageOptions::SetBooleanStringTrueValues(const String& Value) {
  FBooleanStringTrueValues = Value;
  if (FBooleanAsString) FBooleanAsString = !DefaultTrueString().isEmpty();
}
void TUxCustomAppStorageOptions::SetBooleanStringFalseValues(const String& Value) {
  FBooleanStringFalseValues = Value;
  if (FBooleanAsString) FBooleanAsString = !DefaultFalseString().isEmpty();
}
void TUxCustomAppStorageOptions::SetEnumerationAsString(bool Value) { FEnumAsStr = Value; }
void TUxCustomAppStorageOptions::SetTypedIntegerAsString(bool Value) { FIntAsStr = Value; }
void TUxCustomAppStorageOptions::SetSetAsString(bool Value) { FSetAsStr = Value; }
void TUxCustomAppStorageOptions::SetDateTimeAsString(bool Value) { FDateTimeAsString = Value; }
void TUxCustomAppStorageOptions::SetFloatAsString(bool Value) { FFloatAsString = Value; }
void TUxCustomAppStorageOptions::SetDefaultIfReadConvertError(bool Value) {
  FDefaultIfReadConvertError = Value;
}
void TUxCustomAppStorageOptions::SetDefaultIfValueNotExists(bool Value) {
  FDefaultIfValueNotExists = Value;
}

// Compares whole words without regard to case: "yes" matches the entry YES, "ye" does not. Value
// is not trimmed, so a blank around it prevents a match.
bool TUxCustomAppStorageOptions::IsValueListString(const String& Value, const String& List) const {
  rtl::TStringList words;
  words.SetCommaText(rtl::AnsiUpperCase(List));
  const String v = rtl::AnsiUpperCase(Value);
  for (int i = 0; i < words.Count(); ++i)
    if (words[i] == v) return true;
  return false;
}

void TUxCustomAppStorageOptions::SetStoreStringListAsSingleString(bool Value) {
  FStoreStringListAsSingleString = Value;
}
void TUxCustomAppStorageOptions::SetUseOldItemNameFormat(bool Value) {
  FUseOldItemNameFormat = Value;
}
void TUxCustomAppStorageOptions::SetStoreDefaultValues(bool Value) { FStoreDefaultValues = Value; }

bool TUxCustomAppStorageOptions::IsValueTrueString(const String& Value) const {
  return IsValueListString(Value, FBooleanStringTrueValues);
}
bool TUxCustomAppStorageOptions::IsValueFalseString(const String& Value) const {
  return IsValueListString(Value, FBooleanStringFalseValues);
}

// ========================================================= sub-storages ===

RTL_CLASS_INFO(TUxAppSubStorage, rtl::TCollectionItem)
void TUxAppSubStorage::DescribeClass(rtl::TClassBuilder<TUxAppSubStorage>& c) {
  c.Property("RootPath", &TUxAppSubStorage::RootPath, &TUxAppSubStorage::SetRootPath);
  c.Property("AppStorage", &TUxAppSubStorage::AppStorage, &TUxAppSubStorage::SetAppStorage);
}

TUxAppSubStorage::TUxAppSubStorage(rtl::TCollection* Collection) : TCollectionItem(Collection) {}
TUxAppSubStorage::~TUxAppSubStorage() = default;

// Null when the item does not belong to a TUxAppSubStorages; the setters then skip the checks that
// need an owning store.
TUxCustomAppStorage* TUxAppSubStorage::OwnerStore() const {
  auto* subs = dynamic_cast<TUxAppSubStorages*>(Collection());
  return subs ? subs->Storage() : nullptr;
}

// Stores the root in normalised form, "\Forms\" becoming "Forms". Appending "\*" makes MatchFor
// find another item whose root equals the new one or lies above it, and that is refused. A root
// above an existing one is accepted: "Forms" may follow "Forms\Grid", and MatchFor then prefers
// the longer root for paths below it. An empty root matches no path.
void TUxAppSubStorage::SetRootPath(const String& Value) {
  const String v = TUxCustomAppStorage::ConcatPaths({Value});
  if (v == FRootPath) return;
  if (auto* subs = dynamic_cast<TUxAppSubStorages*>(Collection()))
    if (subs->MatchFor(v + QStringLiteral("\\*"), this))
      throw EUXCLAppStorageError(QStringLiteral("'%1' is not a unique root path").arg(v));
  FRootPath = v;
}

// Refuses the owning store itself and any store that already reaches it through its own
// sub-storages, because BeginUpdate, EndUpdate and ContainsStorage recurse through these links and
// would not come to an end. Null detaches the item.
void TUxAppSubStorage::SetAppStorage(TUxCustomAppStorage* Value) {
  if (Value == FAppStorage) return;
  TUxCustomAppStorage* owner = OwnerStore();
  if (Value && owner && (Value == owner || Value->ContainsStorage(owner)))
    throw EUXCLAppStorageError(QStringLiteral("Circular reference of storages"));
  FAppStorage = Value;
  // The store is not owned here; the notification lets the owner's Notification remove the item
  // when that store is destroyed, so no dangling pointer remains.
  if (Value && owner) owner->FreeNotification(Value);
}

// Shows, for example, "\Forms=LayoutStore" for root Forms and a store of that name. Without a
// root, a store or a store name the base class's text is used.
String TUxAppSubStorage::DisplayName() const {
  if (!FRootPath.isEmpty() && FAppStorage && !FAppStorage->Name().isEmpty())
    return QStringLiteral("\\") + FRootPath + QLatin1Char('=') + FAppStorage->Name();
  return TCollectionItem::DisplayName();
}

RTL_CLASS_INFO(TUxAppSubStorages, rtl::TOwnedCollection)
void TUxAppSubStorages::DescribeClass(rtl::TClassBuilder<TUxAppSubStorages>&) {}

TUxAppSubStorages::TUxAppSubStorages(TUxCustomAppStorage* AOwner)
    : TOwnedCollection(AOwner, TUxAppSubStorage::StaticClass()), FStorage(AOwner) {}

// Picks the longest root lying strictly above the path, ignoring case. With roots "Forms" and
// "Forms\Grid", "\Forms\Grid\Width" goes to "Forms\Grid". The character after the root must be
// "\", so "Forms2\Width" does not match "Forms". The root path alone does not match either, which
// is why callers that mean the folder itself append "\*".
TUxAppSubStorage* TUxAppSubStorages::MatchFor(const String& APath,
                                              const TUxAppSubStorage* Ignore) const {
  const String p = TUxCustomAppStorage::ConcatPaths({APath});
  TUxAppSubStorage* best = nullptr;
  for (int i = 0; i < Count(); ++i) {
    TUxAppSubStorage* item = Items(i);
    const String& root = item->RootPath();
    if (item == Ignore || root.isEmpty()) continue;
    if (p.size() > root.size() && p[root.size()] == QLatin1Char('\\') &&
        rtl::AnsiSameText(p.left(root.size()), root) &&
        (!best || root.size() > best->RootPath().size()))
      best = item;
  }
  return best;
}

// Either setter may raise, for a root already covered or for a circular link. The item is in the
// collection by then, so it is deleted before the error goes on; otherwise a half-configured entry
// would remain.
TUxAppSubStorage* TUxAppSubStorages::Add(const String& RootPath, TUxCustomAppStorage* AppStorage) {
  auto* item = static_cast<TUxAppSubStorage*>(TCollection::Add());
  try {
    item->SetRootPath(RootPath);
    item->SetAppStorage(AppStorage);
  } catch (...) {
    delete item;  // leaves the collection as it goes
    throw;
  }
  return item;
}

void TUxAppSubStorages::Delete(int Index) { TCollection::Delete(Index); }

// With IncludeSubPaths, "A" also removes "A\B" but not "AB", because the character after the root
// is checked. An empty path does nothing, so items whose root is not set yet survive.
void TUxAppSubStorages::Delete(const String& RootPath, bool IncludeSubPaths) {
  const String r = TUxCustomAppStorage::ConcatPaths({RootPath});
  if (r.isEmpty()) return;
  // Goes from the end, since each deletion moves the later items down by one index.
  for (int i = Count() - 1; i >= 0; --i) {
    const String& root = Items(i)->RootPath();
    const bool same = rtl::AnsiSameText(root, r);
    const bool below = IncludeSubPaths && root.size() > r.size() &&
                       root[r.size()] == QLatin1Char('\\') &&
                       rtl::AnsiSameText(root.left(r.size()), r);
    if (same || below) TCollection::Delete(i);
  }
}

// Removes each mount of the store, as one store may sit under several roots. Null removes the
// items that have no store assigned.
void TUxAppSubStorages::Delete(TUxCustomAppStorage* AppStorage) {
  for (int i = Count() - 1; i >= 0; --i)
    if (Items(i)->AppStorage() == AppStorage) TCollection::Delete(i);
}

// ============================================================== storage ===

RTL_CLASS_INFO(TUxCustomAppStorage, rtl::TComponent)
void TUxCustomAppStorage::DescribeClass(rtl::TClassBuilder<TUxCustomAppStorage>&) {}

// StorageOptionsClass is virtual, but during this constructor the version of this class is called.
// A derived store with its own options class gets it only if CreateStorageOptions runs again in
// the derived constructor; its StorageOptions() cast depends on that.
TUxCustomAppStorage::TUxCustomAppStorage(rtl::TComponent* AOwner)
    : rtl::TComponent(AOwner),
      CachedFormatSettings(rtl::FormatSettings()),
      FSubStorages(std::make_unique<TUxAppSubStorages>(this)),
      FInternalTranslateStringEngine(std::make_unique<TUxTranslateString>(nullptr)) {
  CreateStorageOptions();
}

// By now the derived part is gone and Flush no longer reaches the derived version. A store with
// content to write must therefore call DestroyFlush in its own destructor; the call here then does
// nothing.
TUxCustomAppStorage::~TUxCustomAppStorage() {
  DestroyFlush();
  FInternalTranslateStringEngine.reset();
  FSubStorages.reset();
  FStorageOptions.reset();
}

// The unique_ptr holds the new object until its class is verified, so a wrong class is freed
// before the error is raised. Options set on an earlier object are lost, as the new one starts
// with its defaults.
void TUxCustomAppStorage::CreateStorageOptions() {
  const rtl::TClassInfo* cls = StorageOptionsClass();
  std::unique_ptr<rtl::TObject> obj(cls->CreateInstance(nullptr));
  if (!dynamic_cast<TUxCustomAppStorageOptions*>(obj.get()))
    throw EUXCLAppStorageError(QStringLiteral("Invalid storage options class"));
  FStorageOptions.reset(static_cast<TUxCustomAppStorageOptions*>(obj.release()));
}

// Runs once, however many destructors in the hierarchy call it; the flag is set first so that a
// failing flush is not tried again. Errors go to DoError because an exception leaving a destructor
// would end the program.
void TUxCustomAppStorage::DestroyFlush() {
  if (FDestroyFlushed) return;
  FDestroyFlushed = true;
  if (!FFlushOnDestroy) return;
  try {
    Flush();
  } catch (const rtl::Exception& e) {
    DoError(e.Message());
  } catch (const std::exception& e) {
    DoError(String::fromUtf8(e.what()));
  }
}

// If an update is already open the content is left as it is, because a reload in the middle of a
// batch would discard changes made in it.
void TUxCustomAppStorage::Loaded() {
  rtl::TComponent::Loaded();
  if (!IsUpdating()) Reload();
}

// Drops the sub-storage items that point to the component being destroyed, going backwards because
// deletion shifts the indexes.
void TUxCustomAppStorage::Notification(rtl::TComponent* AComponent, rtl::TOperation Operation) {
  rtl::TComponent::Notification(AComponent, Operation);
  if (Operation != rtl::opRemove) return;
  // The component is being destroyed: compare addresses, its class is gone.
  if (FSubStorages)
    for (int i = FSubStorages->Count() - 1; i >= 0; --i)
      if (static_cast<rtl::TComponent*>(FSubStorages->Items(i)->AppStorage()) == AComponent)
        FSubStorages->Delete(i);
  // With the assigned engine gone, ActiveTranslateStringEngine falls back to the internal one.
  if (static_cast<rtl::TComponent*>(FTranslateStringEngine) == AComponent)
    FTranslateStringEngine = nullptr;
}

const rtl::TClassInfo* TUxCustomAppStorage::StorageOptionsClass() const {
  return TUxAppStorageOptions::StaticClass();
}

// Searches the tree of mounted stores below this one. The recursion ends because SetAppStorage
// refuses links that would close a circle.
bool TUxCustomAppStorage::ContainsStorage(const TUxCustomAppStorage* Store) const {
  for (int i = 0; i < FSubStorages->Count(); ++i) {
    const TUxCustomAppStorage* s = FSubStorages->Items(i)->AppStorage();
    if (s && (s == Store || s->ContainsStorage(Store))) return true;
  }
  return false;
}

// Without an OnError handler the message is dropped; nothing is raised here.
void TUxCustomAppStorage::DoError(const String& Value) {
  if (OnError) OnError(this, Value);
}

// ---- paths ----------------------------------------------------------------

String TUxCustomAppStorage::NormalizePathPieces(const QStringList& Pieces) {
  // The last piece that begins with "\" is absolute and makes the pieces before it irrelevant:
  // {"A\B", "\C"} gives "C".
  qsizetype start = 0;
  for (qsizetype i = 0; i < Pieces.size(); ++i)
    if (Pieces[i].startsWith(QLatin1Char('\\'))) start = i;
  QStringList segments;
  for (qsizetype i = start; i < Pieces.size(); ++i) {
    for (const String& seg : Pieces[i].split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
      // A segment made up of dots moves up one level fewer than it has dots: "." stays, ".." goes
      // up one, "..." goes up two. So {"A\B", "..\C"} gives "A\C".
      bool dots = true;
      for (QChar ch : seg)
        if (ch != QLatin1Char('.')) {
          dots = false;
          break;
        }
      if (!dots) {
        segments.append(seg);
        continue;
      }
      // The number of levels is capped at what has been collected, so going above the root ends at
      // the root and is no error.
      const qsizetype drop = qMin<qsizetype>(seg.size() - 1, segments.size());
      segments.erase(segments.end() - drop, segments.end());
    }
  }
  // The result has neither a leading nor a trailing "\", and repeated separators have vanished.
  // Callers that need an absolute path put the "\" in front themselves.
  return segments.join(QLatin1Char('\\'));
}

String TUxCustomAppStorage::ConcatPaths(const QStringList& Paths) {
  return NormalizePathPieces(Paths);
}

String TUxCustomAppStorage::ConcatPaths(std::initializer_list<String> Paths) {
  return NormalizePathPieces(QStringList(Paths));
}

// Absolute in meaning but returned without the leading "\"; passing it back to a public method
// unchanged would apply the current path a second time.
String TUxCustomAppStorage::AbsolutePath(const String& P) const {
  return NormalizePathPieces({FCurPath, P});
}

// The new path replaces the old one and is not taken relative to it: a leading ".." has nothing to
// go up from and disappears.
void TUxCustomAppStorage::SetPath(const String& Value) { FCurPath = ConcatPaths({Value}); }

// Gives the store that holds the path and the path inside that store, with a leading "\". With
// root "Forms" mounted, "Forms\Main\Width" first becomes "\Forms\Main\Width"; cutting 5 + 1
// characters leaves "\Main\Width" for the mounted store. Because that path is absolute, the
// mounted store's own current path does not interfere. One level is resolved per call.
void TUxCustomAppStorage::ResolvePath(const String& InPath, TUxCustomAppStorage*& TargetStore,
                                      String& TargetPath) {
  TargetPath = QStringLiteral("\\") + NormalizePathPieces({FCurPath, InPath});
  TargetStore = this;
  TUxAppSubStorage* item = FSubStorages->MatchFor(TargetPath);
  // A mount without a store is treated as if it were not there, so the values stay in this store
  // under their full path.
  if (!item || !item->AppStorage()) return;
  TargetStore = item->AppStorage();
  TargetPath = QStringLiteral("\\") + ConcatPaths({TargetPath.mid(item->RootPath().size() + 1)});
  if (TargetPath == QStringLiteral("\\"))
    throw EUXCLAppStorageError(QStringLiteral("Invalid path"));
}

// This and the following queries resolve first and then call the raw method on the target. Raw
// methods must receive paths that are already resolved, since most of them do not look at
// sub-storages.
bool TUxCustomAppStorage::IsFolder(const String& Path, bool ListIsValue) {
  TUxCustomAppStorage* s;
  String p;
  ResolvePath(Path, s, p);
  return s->RawIsFolder(p, ListIsValue);
}

bool TUxCustomAppStorage::PathExists(const String& Path) {
  TUxCustomAppStorage* s;
  String p;
  ResolvePath(Path, s, p);
  return s->RawPathExists(p);
}

bool TUxCustomAppStorage::ValueStored(const String& Path) {
  TUxCustomAppStorage* s;
  String p;
  ResolvePath(Path, s, p);
  return s->RawValueStored(p);
}

bool TUxCustomAppStorage::ListStored(const String& Path, const String& ItemName) {
  TUxCustomAppStorage* s;
  String p;
  ResolvePath(Path, s, p);
  return s->RawListStored(p, ItemName);
}

// The target store's read-only state decides, not this one's: a writable mount inside a read-only
// store can still be changed. On a read-only target the call is skipped silently.
void TUxCustomAppStorage::DeleteValue(const String& Path) {
  TUxCustomAppStorage* s;
  String p;
  ResolvePath(Path, s, p);
  if (!s->ReadOnly()) s->RawDeleteValue(p);
}

void TUxCustomAppStorage::DeleteSubTree(const String& Path) {
  TUxCustomAppStorage* s;
  String p;
  ResolvePath(Path, s, p);
  if (!s->ReadOnly()) s->RawDeleteSubTree(p);
}

// Splits "\Form1\Width" into the key "\Form1" and the name "Width". Without a separator
// lastIndexOf gives -1, so the key is empty and mid(0) returns the whole path as the name.
void TUxCustomAppStorage::SplitValuePath(const String& Path, String& Key, String& ValueName) const {
  const qsizetype i = Path.lastIndexOf(QLatin1Char('\\'));
  Key = i < 0 ? String() : Path.left(i);
  ValueName = Path.mid(i + 1);
}

// A list is recognised by the value "Count" in its folder, the one WriteListCount writes. The item
// name plays no part in this test.
bool TUxCustomAppStorage::RawListStored(const String& Path, const String&) {
  return RawValueStored(Path.endsWith(QLatin1Char('\\')) ? Path + QStringLiteral("Count")
                                                         : Path + QStringLiteral("\\Count"));
}

// Goes through the public ReadString, which resolves the path, applies the options and decrypts.
// This differs from the other raw defaults, which work directly on a resolved path.
String TUxCustomAppStorage::RawReadWideString(const String& Path, const String& Default) {
  return ReadString(Path, Default);
}
void TUxCustomAppStorage::RawWriteWideString(const String& Path, const String& Value) {
  WriteString(Path, Value);
}
// Without a form of its own in the concrete store, a date-time is kept as a float and a Boolean as
// 0 or 1; on reading, any integer other than 0 counts as true.
TDateTime TUxCustomAppStorage::RawReadDateTime(const String& Path, TDateTime Default) {
  return TDateTime(RawReadFloat(Path, Default));
}
void TUxCustomAppStorage::RawWriteDateTime(const String& Path, TDateTime Value) {
  RawWriteFloat(Path, Value);
}
bool TUxCustomAppStorage::RawReadBoolean(const String& Path, bool Default) {
  return RawReadInteger(Path, Default ? 1 : 0) != 0;
}
void TUxCustomAppStorage::RawWriteBoolean(const String& Path, bool Value) {
  RawWriteInteger(Path, Value ? 1 : 0);
}

// While designing, only the explicit flag counts and the write protection of the backing file is
// ignored.
bool TUxCustomAppStorage::ReadOnly() const {
  if (IsDesigning()) return FReadOnly;
  return FReadOnly || IsPhysicallyReadOnly();
}

// Copies the values into the existing options object; the caller keeps its own object. Null is
// ignored, so there are always options to consult.
void TUxCustomAppStorage::SetStorageOptions(TUxCustomAppStorageOptions* Value) {
  if (Value) FStorageOptions->Assign(Value);
}

// The engine is referenced, not owned. Asking for notification lets Notification clear the pointer
// when the engine is destroyed first.
void TUxCustomAppStorage::SetTranslateStringEngine(TUxTranslateString* Value) {
  FTranslateStringEngine = Value;
  if (Value) FreeNotification(Value);
}

TUxTranslateString* TUxCustomAppStorage::ActiveTranslateStringEngine() const {
  return FTranslateStringEngine ? FTranslateStringEngine : FInternalTranslateStringEngine.get();
}

// ---- typed values -----------------------------------------------------------

#define UX_RESOLVE(PATH)   \
  TUxCustomAppStorage* s_; \
  String p_;               \
  ResolvePath(PATH, s_, p_)

Integer TUxCustomAppStorage::ReadInteger(const String& Path, Integer Default) {
  UX_RESOLVE(Path);
  return s_->ReadIntegerValue(p_, Default);
}
// Writes ask the target store whether it is read-only and otherwise give up without an error; the
// ...Value methods behind them do not check again.
void TUxCustomAppStorage::WriteInteger(const String& Path, Integer Value) {
  UX_RESOLVE(Path);
  if (!s_->ReadOnly()) s_->WriteIntegerValue(p_, Value);
}
Extended TUxCustomAppStorage::ReadFloat(const String& Path, Extended Default) {
  UX_RESOLVE(Path);
  return s_->ReadFloatValue(p_, Default);
}
void TUxCustomAppStorage::WriteFloat(const String& Path, Extended Value) {
  UX_RESOLVE(Path);
  if (!s_->ReadOnly()) s_->WriteFloatValue(p_, Value);
}
String TUxCustomAppStorage::ReadString(const String& Path, const String& Default) {
  UX_RESOLVE(Path);
  return s_->ReadStringValue(p_, Default);
}
void TUxCustomAppStorage::WriteString(const String& Path, const String& Value) {
  UX_RESOLVE(Path);
  if (!s_->ReadOnly()) s_->WriteStringValue(p_, Value);
}
// Passes the path on unresolved, because the default RawReadWideString ends in ReadString, which
// resolves it. A store that overrides the raw method receives the path as the caller gave it.
String TUxCustomAppStorage::ReadWideString(const String& Path, const String& Default) {
  return RawReadWideString(Path, Default);
}
void TUxCustomAppStorage::WriteWideString(const String& Path, const String& Value) {
  RawWriteWideString(Path, Value);
}
TDateTime TUxCustomAppStorage::ReadDateTime(const String& Path, TDateTime Default) {
  UX_RESOLVE(Path);
  return s_->ReadDateTimeValue(p_, Default);
}
void TUxCustomAppStorage::WriteDateTime(const String& Path, TDateTime Value) {
  UX_RESOLVE(Path);
  if (!s_->ReadOnly()) s_->WriteDateTimeValue(p_, Value);
}
bool TUxCustomAppStorage::ReadBoolean(const String& Path, bool Default) {
  UX_RESOLVE(Path);
  return s_->ReadBooleanValue(p_, Default);
}
void TUxCustomAppStorage::WriteBoolean(const String& Path, bool Value) {
  UX_RESOLVE(Path);
  if (!s_->ReadOnly()) s_->WriteBooleanValue(p_, Value);
}
int TUxCustomAppStorage::ReadBinary(const String& Path, void* Buf, int BufSize) {
  UX_RESOLVE(Path);
  return s_->ReadBinaryValue(p_, Buf, BufSize);
}
void TUxCustomAppStorage::WriteBinary(const String& Path, const void* Buf, int BufSize) {
  UX_RESOLVE(Path);
  if (!s_->ReadOnly()) s_->WriteBinaryValue(p_, Buf, BufSize);
}
void TUxCustomAppStorage::ReadEnumeration(const String& Path, const rtl::TTypeInfo* TypeInfo,
                                          Int64 Default, Int64& Value) {
  UX_RESOLVE(Path);
  s_->ReadEnumerationValue(p_, TypeInfo, Default, Value);
}
void TUxCustomAppStorage::WriteEnumeration(const String& Path, const rtl::TTypeInfo* TypeInfo,
                                           Int64 Value) {
  UX_RESOLVE(Path);
  if (!s_->ReadOnly()) s_->WriteEnumerationValue(p_, TypeInfo, Value);
}
void TUxCustomAppStorage::ReadSet(const String& Path, const rtl::TTypeInfo* ATypeInfo,
                                  Int64 Default, Int64& Value) {
  UX_RESOLVE(Path);
  s_->ReadSetValue(p_, ATypeInfo, Default, Value);
}
void TUxCustomAppStorage::WriteSet(const String& Path, const rtl::TTypeInfo* ATypeInfo,
                                   Int64 Value) {
  UX_RESOLVE(Path);
  if (!s_->ReadOnly()) s_->WriteSetValue(p_, ATypeInfo, Value);
}
void TUxCustomAppStorage::SetXMLProperty(const String& Path, const String& Name,
                                         const String& Value) {
  UX_RESOLVE(Path);
  if (!s_->ReadOnly()) s_->SetXMLPropertyValue(p_, Name, Value);
}

#undef UX_RESOLVE

// The read pattern: a missing value gives the default at once (when the
// option says so); a conversion error gives the default or is raised again.
#define UX_READ_PATTERN(DEFAULT, BODY)                                                       \
  do {                                                                                       \
    if (FStorageOptions->DefaultIfValueNotExists() && !RawValueStored(Path)) return DEFAULT; \
    try {                                                                                    \
      BODY                                                                                   \
    } catch (const rtl::EConvertError& e) {                                                  \
      if (FStorageOptions->DefaultIfReadConvertError()) return DEFAULT;                      \
      RaiseConvertError(Path, e);                                                            \
    }                                                                                        \
  } while (false)

// Does not return. Nested reads of one path, such as ReadEnumerationValue calling
// ReadIntegerValue, pass the same error through here twice; the prefix test keeps the location
// from being added a second time.
void TUxCustomAppStorage::RaiseConvertError(const String& Path, const rtl::Exception& e) const {
  const String where = DescribeValuePath(Path);
  if (e.Message().startsWith(where)) throw rtl::EConvertError(e.Message());
  throw rtl::EConvertError(where + QStringLiteral(": ") + e.Message());
}

// The handler's result can hold arbitrary characters, so it is converted to bytes and Base64 text
// to fit a text value. Text values pass through here, including floats, dates and Booleans in text
// form; plain integers and binary blocks do not. Without a handler, or with encryption disabled,
// the value is returned unchanged.
String TUxCustomAppStorage::Encrypt(const String& Value) {
  if (!OnEncryptPropertyValue || !IsPropertyValueCryptEnabled()) return Value;
  String v = Value;
  OnEncryptPropertyValue(v);
  return String::fromLatin1(Base64EncodeText(rtl::StringToAnsi(v)));
}

// Undoes Encrypt in reverse order: Base64 text to bytes, bytes to a string, then the handler. The
// read methods encrypt their default first because the raw read may return it and everything
// returned goes through here.
String TUxCustomAppStorage::Decrypt(const String& Value) {
  if (!OnDecryptPropertyValue || !IsPropertyValueCryptEnabled()) return Value;
  String v = rtl::AnsiToString(Base64DecodeText(Value.toLatin1()));
  OnDecryptPropertyValue(v);
  return v;
}

Integer TUxCustomAppStorage::ReadIntegerValue(const String& Path, Integer Default) {
  UX_READ_PATTERN(Default, return RawReadInteger(Path, Default););
}
void TUxCustomAppStorage::WriteIntegerValue(const String& Path, Integer Value) {
  RawWriteInteger(Path, Value);
}

// Tries the form chosen by FloatAsString first and the other form if that does not convert, so
// values written under the other setting can still be read. If both fail, the second error reaches
// the surrounding pattern, which returns the default or raises.
Extended TUxCustomAppStorage::ReadFloatValue(const String& Path, Extended Default) {
  auto textRoute = [&]() -> Extended {
    // The default travels through the same text conversion as a stored value and so comes back in
    // the precision of FloatToStr.
    const String text = Decrypt(RawReadString(Path, Encrypt(rtl::FloatToStr(Default))));
    return rtl::StrToFloat(text);
  };
  UX_READ_PATTERN(Default, {
    if (FStorageOptions->FloatAsString()) {
      try {
        return textRoute();
      } catch (const rtl::EConvertError&) {
        return RawReadFloat(Path, Default);
      }
    }
    try {
      return RawReadFloat(Path, Default);
    } catch (const rtl::EConvertError&) {
      return textRoute();
    }
  });
}
void TUxCustomAppStorage::WriteFloatValue(const String& Path, Extended Value) {
  if (FStorageOptions->FloatAsString())
    RawWriteString(Path, Encrypt(rtl::FloatToStr(Value)));
  else
    RawWriteFloat(Path, Value);
}

String TUxCustomAppStorage::ReadStringValue(const String& Path, const String& Default) {
  UX_READ_PATTERN(Default, return Decrypt(RawReadString(Path, Encrypt(Default))););
}
void TUxCustomAppStorage::WriteStringValue(const String& Path, const String& Value) {
  RawWriteString(Path, Encrypt(Value));
}

// Lies outside the read pattern: there is no default for a block, so a missing or malformed one is
// left to RawReadBinary and the number it returns.
int TUxCustomAppStorage::ReadBinaryValue(const String& Path, void* Buf, int BufSize) {
  return RawReadBinary(Path, Buf, BufSize);
}
void TUxCustomAppStorage::WriteBinaryValue(const String& Path, const void* Buf, int BufSize) {
  RawWriteBinary(Path, Buf, BufSize);
}

// Works like ReadFloatValue: the form chosen by DateTimeAsString first, then the other one, so
// that changing the option does not orphan stored dates.
TDateTime TUxCustomAppStorage::ReadDateTimeValue(const String& Path, TDateTime Default) {
  auto textRoute = [&]() -> TDateTime {
    const String text = Decrypt(RawReadString(Path, Encrypt(DateTimeToText(Default))));
    return TextToDateTime(text);
  };
  UX_READ_PATTERN(Default, {
    if (FStorageOptions->DateTimeAsString()) {
      try {
        return textRoute();
      } catch (const rtl::EConvertError&) {
        return RawReadDateTime(Path, Default);
      }
    }
    try {
      return RawReadDateTime(Path, Default);
    } catch (const rtl::EConvertError&) {
      return textRoute();
    }
  });
}
void TUxCustomAppStorage::WriteDateTimeValue(const String& Path, TDateTime Value) {
  if (FStorageOptions->DateTimeAsString())
    RawWriteString(Path, Encrypt(DateTimeToText(Value)));
  else
    RawWriteDateTime(Path, Value);
}

// In text form the true words are tried first, so a word in both lists counts as true. A text in
// neither list, or one that fails to convert, falls through to RawReadBoolean, so a stored 1 or 0
// is still understood after the option was switched on.
bool TUxCustomAppStorage::ReadBooleanValue(const String& Path, bool Default) {
  UX_READ_PATTERN(Default, {
    if (FStorageOptions->BooleanAsString()) {
      try {
        // The word for Default is passed as the raw default, so a missing value comes back as
        // Default even when DefaultIfValueNotExists is off.
        const String word =
            Default ? FStorageOptions->DefaultTrueString() : FStorageOptions->DefaultFalseString();
        const String text = Decrypt(RawReadString(Path, Encrypt(word)));
        if (FStorageOptions->IsValueTrueString(text)) return true;
        if (FStorageOptions->IsValueFalseString(text)) return false;
      } catch (const rtl::EConvertError&) {
      }
    }
    return RawReadBoolean(Path, Default);
  });
}
// Writes the first word of the list concerned; SetBooleanAsString has made sure that both first
// words exist.
void TUxCustomAppStorage::WriteBooleanValue(const String& Path, bool Value) {
  if (FStorageOptions->BooleanAsString())
    RawWriteString(Path, Encrypt(Value ? FStorageOptions->DefaultTrueString()
                                       : FStorageOptions->DefaultFalseString()));
  else
    RawWriteBoolean(Path, Value);
}

// Value holds Default from the start, so the early return for a missing value leaves a valid
// result. Enumerations are tried as Boolean, then by name, then by number, whatever
// EnumerationAsString says, so both stored forms can be read.
void TUxCustomAppStorage::ReadEnumerationValue(const String& Path, const rtl::TTypeInfo* TypeInfo,
                                               Int64 Default, Int64& Value) {
  Value = Default;
  if (FStorageOptions->DefaultIfValueNotExists() && !RawValueStored(Path)) return;
  const auto inRange = [&](Int64 v) { return v >= TypeInfo->MinValue && v <= TypeInfo->MaxValue; };
  try {
    switch (TypeInfo->Kind) {
      case rtl::tkEnumeration:
        if (IsBooleanType(TypeInfo)) {
          Value = ReadBooleanValue(Path, Default != 0) ? 1 : 0;
          return;
        }
        {
          // A default no identifier can equal.
          static const String kNone = QStringLiteral("<< no identifier, please >>");
          // A missing value returns kNone, which names no member and leads on to the numeric
          // attempt. A stored name is accepted only if its value lies in the range of this type,
          // which matters for subranges.
          const String text = ReadStringValue(Path, kNone);
          const Int64 found = rtl::GetEnumValue(TypeInfo, text);
          if (found >= 0 && inRange(found)) {
            Value = found;
            return;
          }
          // -1 stands for missing or unreadable here. For a type with the range 0 to 3, a stored 2
          // is taken, while 9 and -1 both give Default.
          const Int64 v = ReadIntegerValue(Path, -1);
          Value = (v == -1 || !inRange(v)) ? Default : v;
        }
        return;
      case rtl::tkInteger: {
        Integer v = ReadIntegerValue(Path, Integer(Value));
        // Values of unsigned 32-bit types are stored as signed integers: 4294967295 is written as
        // -1. Going through Cardinal restores 4294967295 before the range check; without it the
        // value would be rejected as negative.
        Value = TypeInfo->OrdType == rtl::otULong ? Int64(rtl::Cardinal(v)) : Int64(v);
        if (!inRange(Value)) Value = Default;
        return;
      }
      case rtl::tkChar:
      case rtl::tkWChar: {
        const Int64 v = ReadIntegerValue(Path, Integer(Value));
        Value = inRange(v) ? v : Default;
        return;
      }
      default:
        throw EUXCLAppStorageError(QStringLiteral("Invalid type"));
    }
  } catch (const rtl::EConvertError&) {
    // The helpers above apply the same option themselves; this catches what they raise when it is
    // off and passes it on.
    if (!FStorageOptions->DefaultIfReadConvertError()) throw;
    Value = Default;
  }
}

// Boolean types follow the Boolean options even if EnumerationAsString is off. Numbers are cut to
// 32 bits, which ReadEnumerationValue undoes for unsigned types.
void TUxCustomAppStorage::WriteEnumerationValue(const String& Path, const rtl::TTypeInfo* TypeInfo,
                                                Int64 Value) {
  switch (TypeInfo->Kind) {
    case rtl::tkEnumeration:
      if (IsBooleanType(TypeInfo))
        WriteBooleanValue(Path, Value != 0);
      else if (FStorageOptions->EnumerationAsString())
        WriteStringValue(Path, rtl::GetEnumName(TypeInfo, Value));
      else
        WriteIntegerValue(Path, Integer(Value));
      return;
    case rtl::tkInteger:
    case rtl::tkChar:
    case rtl::tkWChar:
      // No identifier mappings of integer types are registered here.
      WriteIntegerValue(Path, Integer(Value));
      return;
    default:
      throw EUXCLAppStorageError(QStringLiteral("Invalid type"));
  }
}

namespace {

// The member names of a set's element type, lowest first, with their values.
std::vector<std::pair<Int64, String>> SetMembers(const TUxCustomAppStorage& s,
                                                 const rtl::TTypeInfo* setType) {
  // Both reading and writing a set as a folder take their value names from here, for example Int_3
  // for an integer element. Changing a name would make folders already stored unreadable, since a
  // missing member reads as not set.
  const rtl::TTypeInfo* elem = setType->BaseType;
  std::vector<std::pair<Int64, String>> result;
  if (!elem) throw EUXCLAppStorageError(QStringLiteral("Unknown base type for given set"));
  for (Int64 v = elem->MinValue; v <= elem->MaxValue; ++v) {
    switch (elem->Kind) {
      case rtl::tkInteger:
        result.emplace_back(v, s.GetIntName(v));
        break;
      case rtl::tkChar:
      case rtl::tkWChar:
        result.emplace_back(v, s.GetCharName(QChar(char16_t(v))));
        break;
      case rtl::tkEnumeration:
        result.emplace_back(v, rtl::GetEnumName(elem, v));
        break;
      default:
        throw EUXCLAppStorageError(QStringLiteral("Unknown base type for given set"));
    }
  }
  return result;
}

}  // namespace

// What is stored decides the form, not the SetAsString option: a folder is read member by member,
// anything else as one text. Sets saved under the other setting can thus still be read.
void TUxCustomAppStorage::ReadSetValue(const String& Path, const rtl::TTypeInfo* ATypeInfo,
                                       Int64 Default, Int64& Value) {
  Value = Default;
  if (!RawIsFolder(Path, true)) {
    const String text = ReadStringValue(Path, SetToText(ATypeInfo, Default, true));
    try {
      // Parsing goes into a local value, so an error halfway leaves no partly filled set. The two
      // other error kinds are turned into EConvertError so that the outer handler can treat a bad
      // text in one place.
      Int64 v = 0;
      try {
        TextToSet(ATypeInfo, v, text);
      } catch (const EUclError& e) {
        throw rtl::EConvertError(e.Message());
      } catch (const rtl::EPropertyConvertError& e) {
        throw rtl::EConvertError(e.Message());
      }
      Value = v;
    } catch (const rtl::EConvertError&) {
      if (!FStorageOptions->DefaultIfReadConvertError()) throw;
      Value = Default;
    }
    return;
  }
  Int64 v = 0;
  const rtl::TTypeInfo* elem = ATypeInfo->BaseType;
  // Each member read as true sets its bit: indexes 0 and 2 give 1 + 4 = 5. Within a folder a
  // missing member counts as not in the set; Default is not consulted for it.
  for (const auto& [member, name] : SetMembers(*this, ATypeInfo))
    if (ReadBooleanValue(Join(Path, name), false)) v |= Int64(1) << rtl::SetBitIndex(elem, member);
  Value = v;
}

void TUxCustomAppStorage::WriteSetValue(const String& Path, const rtl::TTypeInfo* ATypeInfo,
                                        Int64 Value) {
  if (FStorageOptions->SetAsString()) {
    WriteStringValue(Path, SetToText(ATypeInfo, Value, true));
    return;
  }
  // In folder form each member is written, also those not in the set, so a member that was stored
  // as true earlier is overwritten with false.
  const rtl::TTypeInfo* elem = ATypeInfo->BaseType;
  for (const auto& [member, name] : SetMembers(*this, ATypeInfo))
    WriteBooleanValue(Join(Path, name), (Value >> rtl::SetBitIndex(elem, member)) & 1);
}

#undef UX_READ_PATTERN

// ---- date-time text -----------------------------------------------------------

const rtl::TFormatSettings& TUxCustomAppStorage::CurrentFormatSettings() {
  // While an update is open the cached formats are returned unchanged, so all dates of one batch
  // are read and written alike even if the engine or the system settings change meanwhile. Outside
  // an update the cache is rebuilt on each call.
  if (!IsUpdating()) {
    rtl::TFormatSettings fs = rtl::FormatSettings();
    if (const TUxTranslateString* engine = ActiveTranslateStringEngine()) {
      // An empty engine format keeps the system's format, while the separators are taken from the
      // engine in either case. Long and short formats are set alike, so it makes no difference
      // which one the conversion uses.
      if (!engine->DateFormat().isEmpty()) {
        fs.ShortDateFormat = engine->DateFormat();
        fs.LongDateFormat = engine->DateFormat();
      }
      if (!engine->TimeFormat().isEmpty()) {
        fs.ShortTimeFormat = engine->TimeFormat();
        fs.LongTimeFormat = engine->TimeFormat();
      }
      fs.DateSeparator = engine->DateSeparator();
      fs.TimeSeparator = engine->TimeSeparator();
    }
    CachedFormatSettings = fs;
  }
  return CachedFormatSettings;
}

// The second attempt with the plain system formats reads dates that do not fit the engine's
// formats, such as those written before UseTranslateStringEngineDateTimeFormats was switched on.
// If it fails too, its error goes to the caller.
TDateTime TUxCustomAppStorage::TextToDateTime(const String& Text) {
  if (!FStorageOptions->UseTranslateStringEngineDateTimeFormats())
    return rtl::StrToDateTime(Text, rtl::FormatSettings());
  try {
    return rtl::StrToDateTime(Text, CurrentFormatSettings());
  } catch (const rtl::EConvertError&) {
    return rtl::StrToDateTime(Text, rtl::FormatSettings());
  }
}

String TUxCustomAppStorage::DateTimeToText(TDateTime Value) {
  if (!FStorageOptions->UseTranslateStringEngineDateTimeFormats())
    return rtl::DateTimeToStr(Value, rtl::FormatSettings());
  return rtl::DateTimeToStr(Value, CurrentFormatSettings());
}

// Attributes have no meaning for a plain store, so the default ignores them; a store with such a
// notion overrides this.
void TUxCustomAppStorage::RawSetXMLProperty(const String&, const String&, const String&) {}
void TUxCustomAppStorage::SetXMLPropertyValue(const String& Path, const String& Name,
                                              const String& Value) {
  RawSetXMLProperty(Path, Name, Value);
}

// A folder without "Count" reads as an empty list, because the default is 0.
int TUxCustomAppStorage::ReadListCount(const String& Path, const String&) {
  return ReadInteger(Join(Path, QStringLiteral("Count")), 0);
}
void TUxCustomAppStorage::WriteListCount(const String& Path, int Count, const String&) {
  WriteInteger(Join(Path, QStringLiteral("Count")), Count);
}

// ---- update and persistence ---------------------------------------------------

bool TUxCustomAppStorage::ReloadNeeded() const { return FAutoReload && !IsUpdating(); }
// An open update holds the flush back; otherwise each write inside a batch would write the file.
// EndUpdate makes up for it.
bool TUxCustomAppStorage::FlushNeeded() const { return FAutoFlush && !IsUpdating(); }
void TUxCustomAppStorage::ReloadIfNeeded() {
  if (ReloadNeeded()) Reload();
}
void TUxCustomAppStorage::FlushIfNeeded() {
  if (FlushNeeded()) Flush();
}

// The order matters: the formats are cached and the content reloaded while the count is still
// unchanged, since both steps are skipped once an update is open. Nested calls therefore only
// raise the count. The mounted stores are opened as well, so a batch that reaches into them is
// held together too.
void TUxCustomAppStorage::BeginUpdate() {
  if (!IsUpdating()) CurrentFormatSettings();
  ReloadIfNeeded();
  ++FUpdateCount;
  for (int i = 0; i < FSubStorages->Count(); ++i)
    if (TUxCustomAppStorage* s = FSubStorages->Items(i)->AppStorage()) s->BeginUpdate();
}

// The count goes down before FlushIfNeeded, as FlushNeeded refuses while an update is open; only
// the outermost call flushes.
void TUxCustomAppStorage::EndUpdate() {
  for (int i = 0; i < FSubStorages->Count(); ++i)
    if (TUxCustomAppStorage* s = FSubStorages->Items(i)->AppStorage()) s->EndUpdate();
  --FUpdateCount;
  FlushIfNeeded();
  // A call without a matching BeginUpdate leaves the count at zero and not below, so the next
  // BeginUpdate opens an update as usual.
  if (FUpdateCount < 0) FUpdateCount = 0;
}

// A missing version reads as 0. With 3 stored and 5 asked for, the subtree is deleted in both
// modes; with 7 stored and 5 asked for, only when DeleteIfNotEqual is set. An empty version name
// or a read-only target does nothing.
void TUxCustomAppStorage::CheckDeletePathByVersion(const String& Path, Integer VersionNumber,
                                                   bool DeleteIfNotEqual, bool WriteVersionNumber,
                                                   const String& VersionName) {
  TUxCustomAppStorage* s;
  String p;
  ResolvePath(Path, s, p);
  if (s->ReadOnly() || VersionName.isEmpty()) return;
  // Holds the read, the deletion and the write together in one update of the target store, so a
  // flush comes after all three.
  TUxAppStorageUpdate scope(s);
  const String versionPath = Join(p, VersionName);
  const Integer stored = s->ReadInteger(versionPath, 0);
  if ((DeleteIfNotEqual && stored != VersionNumber) ||
      (!DeleteIfNotEqual && stored < VersionNumber))
    s->DeleteSubTree(p);
  // Written after the deletion because the version value lies inside the subtree just removed. The
  // comparison uses the number read beforehand.
  if (stored != VersionNumber && WriteVersionNumber) s->WriteInteger(versionPath, VersionNumber);
}

// Runs Proc while holding a mutex named after the file, so callers giving the same FileName take
// turns. The name is compared as text: two spellings of one file give two mutexes. Base64 keeps
// the mutex name in plain ASCII whatever the file name contains.
void TUxCustomAppStorage::SynchronizedCall(const String& FileName,
                                           const std::function<void()>& Proc) {
  const String name = QStringLiteral("TUxCustomAppStorage.Synchronize:") + FileName;
  TUclMutex mutex(nullptr, false, String::fromLatin1(Base64OfBytes(rtl::StringToAnsi(name))));
  const TUclWaitResult r = mutex.WaitForever();
  if (r != wrSignaled) {
    // An abandoned mutex is owned after the wait: give it back before failing.
    if (r == wrAbandoned) mutex.Release();
    throw rtl::Exception(QStringLiteral("%1: Mutex Timeout").arg(name));
  }
  // The mutex is given back on both ways out; after an exception from Proc the other waiters would
  // otherwise stay blocked.
  try {
    Proc();
  } catch (...) {
    mutex.Release();
    throw;
  }
  mutex.Release();
}

// ---- naming ---------------------------------------------------------------------

String TUxCustomAppStorage::GetCharName(rtl::Char Ch) const {
  // Codes 33 to 122 keep the character: "A" gives Char_A. Others are given by number, so a blank
  // becomes Char#32 and "{" becomes Char#123.
  const int code = Ch.unicode();
  if (code >= 33 && code <= 122) return QStringLiteral("Char_") + Ch;
  return QStringLiteral("Char#") + QString::number(code);
}

String TUxCustomAppStorage::GetIntName(Int64 Value) const {
  return QStringLiteral("Int_") + QString::number(Value);
}

// Item 3 is named "Item[3]", or "Item3" in the old format. The option must be the same when
// reading and writing, as no second spelling is tried.
String TUxCustomAppStorage::ItemNameIndexPath(const String& ItemName, int Index) const {
  if (FStorageOptions->UseOldItemNameFormat()) return ItemName + QString::number(Index);
  return ItemName + QLatin1Char('[') + QString::number(Index) + QLatin1Char(']');
}

// ============================================================== lists ===

int TUxCustomAppStorage::ReadList(const String& Path, void* List,
                                  const TUxAppStorageListItemEvent& OnReadItem,
                                  const String& ItemName) {
  // Returns the stored count, even without a handler or when the handler skips items, so it may
  // differ from the number of items added. The handler receives the path as the caller gave it and
  // must join the item name itself.
  TUxAppStorageUpdate scope(this);
  const int count = ReadListCount(Path, ItemName);
  if (OnReadItem)
    for (int i = 0; i < count; ++i) OnReadItem(this, Path, List, i, ItemName);
  return count;
}

void TUxCustomAppStorage::WriteList(const String& Path, void* List, int ItemCount,
                                    const TUxAppStorageListItemEvent& OnWriteItem,
                                    const TUxAppStorageListDeleteEvent& OnDeleteItems,
                                    const String& ItemName) {
  // The "\*" makes ResolvePath find the store that holds the items, even when the list folder is
  // itself the root of a mount. Its read-only state is the one checked, and the update is opened
  // on it.
  TUxCustomAppStorage* s;
  String p;
  ResolvePath(Path + QStringLiteral("\\*"), s, p);
  if (s->ReadOnly()) return;
  TUxAppStorageUpdate scope(s);
  // The old count has to be read before WriteListCount replaces it, as it tells which leftover
  // items to remove.
  const int old = ReadListCount(Path, ItemName);
  if (OnWriteItem)
    for (int i = 0; i < ItemCount; ++i) OnWriteItem(this, Path, List, i, ItemName);
  // When a list shrinks from 5 to 3 items, indexes 3 to 4 are deleted. Without this, stale items
  // would stay in the store beyond the new count.
  if (ItemCount < old && OnDeleteItems)
    OnDeleteItems(this, Path, List, ItemCount, old - 1, ItemName);
  WriteListCount(Path, ItemCount, ItemName);
}

namespace {

// For lists whose items are single values, such as strings.
TUxAppStorageListDeleteEvent DeleteItemValues() {
  return [](TUxCustomAppStorage* s, const String& path, void*, int first, int last,
            const String& itemName) {
    for (int i = first; i <= last; ++i)
      s->DeleteValue(Join(path, s->ItemNameIndexPath(itemName, i)));
  };
}

// For lists whose items are folders, such as objects and collection items: each leftover item is
// removed with everything below it.
TUxAppStorageListDeleteEvent DeleteItemFolders() {
  return [](TUxCustomAppStorage* s, const String& path, void*, int first, int last,
            const String& itemName) {
    for (int i = first; i <= last; ++i)
      s->DeleteSubTree(Join(path, s->ItemNameIndexPath(itemName, i)));
  };
}

}  // namespace

// Reads either form that WriteStringList produces, looking for the list form first. The list is
// cleared before the store is examined, so with ClearFirst and nothing stored it ends up empty.
// ReadWideStringList behaves differently and may leave the list untouched.
int TUxCustomAppStorage::ReadStringList(const String& Path, TStrings& SL, bool ClearFirst,
                                        const String& ItemName) {
  TUxAppStorageUpdate scope(this);
  TListUpdateScope<TStrings> listScope(SL);
  if (ClearFirst) SL.Clear();
  if (ListStored(Path, ItemName)) {
    // The list's own published properties are read before its items, so the settings apply while
    // the items are being added.
    ReadPersistent(Path, &SL, true, false);
    ReadList(
        Path, &SL,
        [&SL](TUxCustomAppStorage* s, const String& path, void*, int i, const String& name) {
          // A missing item is added as an empty string, which keeps the later strings at their
          // stored indexes.
          SL.Add(s->ReadString(Join(path, s->ItemNameIndexPath(name, i)), String()));
        },
        ItemName);
  } else if (ValueStored(Path)) {
    SL.SetText(ReadString(Path, String()));
  }
  return SL.Count();
}

void TUxCustomAppStorage::WriteStringList(const String& Path, TStrings& SL,
                                          const String& ItemName) {
  TUxAppStorageUpdate scope(this);
  if (FStorageOptions->StoreStringListAsSingleString()) {
    // An old list at this path has to go first: ReadStringList prefers the list form and would go
    // on returning the old items instead of the new text.
    if (ListStored(Path, ItemName)) DeleteSubTree(Path);
    String text;
    // Each string is followed by CR LF, the last one too. A string that contains line breaks
    // itself comes back as several lines.
    for (int i = 0; i < SL.Count(); ++i) text += SL[i] + QStringLiteral("\r\n");
    WriteString(Path, text);
    return;
  }
  WriteList(
      Path, &SL, SL.Count(),
      [&SL](TUxCustomAppStorage* s, const String& path, void*, int i, const String& name) {
        s->WriteString(Join(path, s->ItemNameIndexPath(name, i)), SL[i]);
      },
      DeleteItemValues(), ItemName);
  WritePersistent(Path, &SL, true);
}

int TUxCustomAppStorage::ReadWideStringList(const String& Path, TStrings& SL, bool ClearFirst,
                                            const String& ItemName) {
  // With DefaultIfValueNotExists on, a missing list leaves SL as it is, also when ClearFirst asks
  // for clearing.
  if (!ListStored(Path, ItemName) && FStorageOptions->DefaultIfValueNotExists()) return SL.Count();
  TListUpdateScope<TStrings> listScope(SL);
  if (ClearFirst) SL.Clear();
  ReadPersistent(Path, &SL, true, false);
  ReadList(
      Path, &SL,
      [&SL](TUxCustomAppStorage* s, const String& path, void*, int i, const String& name) {
        // Items are named "Item0", "Item1" and so on whatever UseOldItemNameFormat says. The write
        // and delete handlers of the wide list use the same fixed form, so the three have to be
        // changed together.
        SL.Add(s->ReadWideString(Join(path, name + QString::number(i)), String()));
      },
      ItemName);
  return SL.Count();
}

void TUxCustomAppStorage::WriteWideStringList(const String& Path, TStrings& SL,
                                              const String& ItemName) {
  TUxAppStorageUpdate scope(this);
  WriteList(
      Path, &SL, SL.Count(),
      [&SL](TUxCustomAppStorage* s, const String& path, void*, int i, const String& name) {
        s->WriteWideString(Join(path, name + QString::number(i)), SL[i]);
      },
      [](TUxCustomAppStorage* s, const String& path, void*, int first, int last,
         const String& name) {
        for (int i = first; i <= last; ++i) s->DeleteValue(Join(path, name + QString::number(i)));
      },
      ItemName);
  WritePersistent(Path, &SL, true);
}

// Creates the object for a list item; the caller takes ownership. A creator set by the list
// readers has the sole say, and its null is passed on. Otherwise null comes back for a missing,
// empty or unregistered class name or a class that is not persistent, and the callers go on
// without an object.
rtl::TPersistent* TUxCustomAppStorage::CreateListItem(const String& Path, int Index) {
  if (FCurrentInstanceCreateEvent) return FCurrentInstanceCreateEvent(this, Path, Index);
  // The default creator: the registered class named by the item's "Classname".
  const String className = ReadString(Join(Path, QStringLiteral("Classname")), String());
  const rtl::TClassInfo* cls = className.isEmpty() ? nullptr : rtl::GetClass(className);
  if (!cls) return nullptr;
  std::unique_ptr<rtl::TObject> obj(cls->CreateInstance(nullptr));
  if (!dynamic_cast<TPersistent*>(obj.get())) return nullptr;
  return static_cast<TPersistent*>(obj.release());
}

int TUxCustomAppStorage::ReadObjectList(const String& Path, TUxPersistentList& List,
                                        const TUxAppStorageObjectListItemCreateEvent& ItemCreator,
                                        bool ClearFirst, const String& ItemName) {
  if (!ListStored(Path, ItemName) && FStorageOptions->DefaultIfValueNotExists())
    return int(List.size());
  if (ClearFirst) List.clear();
  TUxCustomAppStorage* owner;
  String ownerPath;
  // CreateListItem is later called on the store that holds the items, so the creator must be set
  // on that store. TRestore puts the previous creator back afterwards, also on error, so that a
  // list read inside another list does not lose the outer one.
  ResolvePath(Path + QStringLiteral("\\*"), owner, ownerPath);
  TRestore<TUxAppStorageObjectListItemCreateEvent> creator(owner->FCurrentInstanceCreateEvent,
                                                           ItemCreator);
  ReadList(
      Path, &List,
      [&List](TUxCustomAppStorage* s, const String& path, void*, int i, const String& name) {
        const String itemPath = Join(path, s->ItemNameIndexPath(name, i));
        TUxCustomAppStorage* store;
        String p;
        s->ResolvePath(itemPath, store, p);
        std::unique_ptr<TPersistent> obj(store->CreateListItem(p, i));
        // An item that could not be created is left out, so the list can be shorter than the
        // stored count and its indexes can differ from the stored ones.
        if (!obj) return;
        // The object joins the list only after it has been read in full; if reading raises, the
        // unique_ptr frees it and the list does not hold a half-read item.
        s->ReadPersistent(itemPath, obj.get(), true, true);
        List.push_back(std::move(obj));
      },
      ItemName);
  return int(List.size());
}

void TUxCustomAppStorage::WriteObjectList(const String& Path, TUxPersistentList& List,
                                          const String& ItemName) {
  WriteList(
      Path, &List, int(List.size()),
      [&List](TUxCustomAppStorage* s, const String& path, void*, int i, const String& name) {
        // An empty slot writes nothing, yet the stored count includes it and the later objects
        // keep their own index.
        if (List[size_t(i)])
          s->WritePersistent(Join(path, s->ItemNameIndexPath(name, i)), List[size_t(i)].get(),
                             true);
      },
      DeleteItemFolders(), ItemName);
}

int TUxCustomAppStorage::ReadStringObjectList(
    const String& Path, TStrings& SL, const TUxAppStorageObjectListItemCreateEvent& ItemCreator,
    bool ClearFirst, const String& ItemName) {
  const bool stored = RawListStored(QStringLiteral("\\") + AbsolutePath(Path), ItemName);
  if (!stored && FStorageOptions->DefaultIfValueNotExists()) return SL.Count();
  TListUpdateScope<TStrings> listScope(SL);
  TUxCustomAppStorage* owner;
  String ownerPath;
  ResolvePath(Path + QStringLiteral("\\*"), owner, ownerPath);
  // Cuts the two characters "\*" off again: "\Main\*" becomes "\Main", the list's folder as its
  // holding store sees it. The list is then read directly on that store with this path.
  ownerPath.chop(2);
  if (ClearFirst) SL.Clear();
  ReadPersistent(Path, &SL, true, false);
  TRestore<TUxAppStorageObjectListItemCreateEvent> creator(owner->FCurrentInstanceCreateEvent,
                                                           ItemCreator);
  owner->ReadList(
      ownerPath, &SL,
      [&SL](TUxCustomAppStorage* s, const String& path, void*, int i, const String& name) {
        // Each item is a folder with its text under "Itemname" and the object in the subfolder
        // "Object"; WriteStringObjectList uses the same names.
        const String itemPath = Join(path, s->ItemNameIndexPath(name, i));
        const String text = s->ReadString(Join(itemPath, QStringLiteral("Itemname")), String());
        const String objPath = Join(itemPath, QStringLiteral("Object"));
        std::unique_ptr<TPersistent> obj(s->CreateListItem(objPath, i));
        if (obj) s->ReadPersistent(objPath, obj.get(), true, true);
        // The string is added even if no object could be created, with null in the object slot.
        // release() ends the ownership here, so the object's lifetime is from then on a matter for
        // the list and its user.
        SL.AddObject(text, obj.release());
      },
      ItemName);
  return SL.Count();
}

void TUxCustomAppStorage::WriteStringObjectList(const String& Path, TStrings& SL,
                                                const String& ItemName) {
  TUxCustomAppStorage* owner;
  String ownerPath;
  ResolvePath(Path + QStringLiteral("\\*"), owner, ownerPath);
  ownerPath.chop(2);
  owner->WriteList(
      ownerPath, &SL, SL.Count(),
      [&SL](TUxCustomAppStorage* s, const String& path, void*, int i, const String& name) {
        const String itemPath = Join(path, s->ItemNameIndexPath(name, i));
        s->WriteString(Join(itemPath, QStringLiteral("Itemname")), SL[i]);
        // An object that is missing or not persistent is passed over; its text is still stored.
        if (auto* obj = dynamic_cast<TPersistent*>(SL.Objects(i)))
          s->WritePersistent(Join(itemPath, QStringLiteral("Object")), obj, true);
      },
      DeleteItemFolders(), ItemName);
  WritePersistent(Path, &SL, true);
}

// If no list is stored and DefaultIfValueNotExists is on, the collection keeps its items, even
// when ClearFirst is set.
int TUxCustomAppStorage::ReadCollection(const String& Path, rtl::TCollection& List, bool ClearFirst,
                                        const String& ItemName) {
  if (!ListStored(Path, ItemName) && FStorageOptions->DefaultIfValueNotExists())
    return List.Count();
  TListUpdateScope<rtl::TCollection> listScope(List);
  if (ClearFirst) List.Clear();
  ReadPersistent(Path, &List, true, false);
  ReadList(
      Path, &List,
      [&List](TUxCustomAppStorage* s, const String& path, void*, int i, const String& name) {
        // The collection creates the item and owns it at once. If reading it raises, the item
        // stays in the collection with what was read so far.
        rtl::TCollectionItem* item = List.Add();
        s->ReadPersistent(Join(path, s->ItemNameIndexPath(name, i)), item, true, true);
      },
      ItemName);
  return List.Count();
}

void TUxCustomAppStorage::WriteCollection(const String& Path, rtl::TCollection& List,
                                          const String& ItemName) {
  WriteList(
      Path, &List, List.Count(),
      [&List](TUxCustomAppStorage* s, const String& path, void*, int i, const String& name) {
        s->WritePersistent(Join(path, s->ItemNameIndexPath(name, i)), List.Items(i), true);
      },
      DeleteItemFolders(), ItemName);
  // The collection's own published properties go into the same folder as its items, where
  // ReadCollection looks for them.
  WritePersistent(Path, &List, true);
}

// ============================================================ properties ===

String TUxCustomAppStorage::TranslatePropertyName(TPersistent* Instance, const String& AName,
                                                  bool Reading) {
  // The handler changes the name in place, which changes only the key in the store; the property
  // itself is still found by its original name.
  String name = AName;
  if (OnTranslatePropertyName) OnTranslatePropertyName(this, Instance, name, Reading);
  return name;
}

// Objects met again while they are still being walked are skipped, so mutual references do not
// recurse without end. IgnoreProperties is compared with the original names, without regard to
// case, and is passed down to nested objects.
void TUxCustomAppStorage::ReadPersistent(const String& Path, TPersistent* PersObj, bool Recursive,
                                         bool ClearFirst, const QStringList& IgnoreProperties) {
  if (!PersObj) return;
  TWalkGuard guard(PersObj);
  if (!guard.Entered()) return;
  auto* self = dynamic_cast<IStorageSelfHandler*>(PersObj);
  // An object that handles its own storage does so first. Its published properties follow only if
  // it also implements IStoragePublishedProps; otherwise the handler is taken to have dealt with
  // everything.
  if (self) self->ReadFromStorage(*this, Path);
  if (self && !dynamic_cast<IStoragePublishedProps*>(PersObj)) return;
  for (const rtl::TPropInfo* prop : PersObj->ClassType()->Properties()) {
    if (IgnoreProperties.contains(prop->Name, Qt::CaseInsensitive)) continue;
    ReadProperty(Join(Path, TranslatePropertyName(PersObj, prop->Name, false)), PersObj, prop->Name,
                 Recursive, ClearFirst, IgnoreProperties);
  }
}

// Mirrors ReadPersistent step by step; a change in the order, the conditions or the naming here
// has to be made there as well, or the stored object will not be read back the same way.
void TUxCustomAppStorage::WritePersistent(const String& Path, TPersistent* PersObj, bool Recursive,
                                          const QStringList& IgnoreProperties) {
  if (!PersObj) return;
  TWalkGuard guard(PersObj);
  if (!guard.Entered()) return;
  auto* self = dynamic_cast<IStorageSelfHandler*>(PersObj);
  if (self) self->WriteToStorage(*this, Path);
  if (self && !dynamic_cast<IStoragePublishedProps*>(PersObj)) return;
  for (const rtl::TPropInfo* prop : PersObj->ClassType()->Properties()) {
    if (IgnoreProperties.contains(prop->Name, Qt::CaseInsensitive)) continue;
    WriteProperty(Join(Path, TranslatePropertyName(PersObj, prop->Name, false)), PersObj,
                  prop->Name, Recursive, IgnoreProperties);
  }
}

// The current property value serves as the default, so a value missing from the store leaves the
// property as it is. Simple properties without a setter are skipped, while an object property is
// filled in place and needs none.
void TUxCustomAppStorage::ReadProperty(const String& Path, TPersistent* PersObj,
                                       const String& PropName, bool Recursive, bool ClearFirst,
                                       const QStringList& IgnoreProperties) {
  if (!PersObj) return;
  const rtl::TPropInfo* prop = rtl::GetPropInfo(PersObj, PropName);
  if (!prop || !prop->PropType || !prop->Readable()) return;
  const rtl::TTypeInfo* type = prop->PropType;
  switch (type->Kind) {
    case rtl::tkInteger:
    case rtl::tkChar:
    case rtl::tkWChar:
    case rtl::tkEnumeration: {
      if (!prop->Writable()) return;
      const Int64 cur = rtl::GetOrdProp(PersObj, *prop);
      Int64 v = cur;
      ReadEnumeration(Path, type, cur, v);
      rtl::SetOrdProp(PersObj, *prop, v);
      return;
    }
    case rtl::tkFloat: {
      if (!prop->Writable()) return;
      const Extended cur = rtl::GetFloatProp(PersObj, *prop);
      // The type is compared by identity: only the date-time type itself takes the date route, and
      // other float types are read as numbers. WriteProperty makes the same distinction.
      const Extended v = type == rtl::TypeInfoDateTime()
                             ? Extended(ReadDateTime(Path, TDateTime(cur)))
                             : ReadFloat(Path, cur);
      rtl::SetFloatProp(PersObj, *prop, v);
      return;
    }
    case rtl::tkString:
    case rtl::tkLString:
    case rtl::tkUString:
      if (prop->Writable())
        rtl::SetStrProp(PersObj, *prop, ReadString(Path, rtl::GetStrProp(PersObj, *prop)));
      return;
    case rtl::tkWString:
      if (prop->Writable())
        rtl::SetStrProp(PersObj, *prop, ReadWideString(Path, rtl::GetStrProp(PersObj, *prop)));
      return;
    case rtl::tkSet: {
      if (!prop->Writable()) return;
      const Int64 cur = rtl::GetOrdProp(PersObj, *prop);
      Int64 v = cur;
      ReadSet(Path, type, cur, v);
      rtl::SetOrdProp(PersObj, *prop, v);
      return;
    }
    case rtl::tkClass: {
      rtl::TObject* child = rtl::GetObjectProp(PersObj, *prop);
      if (!child) return;
      // A registered engine that supports the pair takes the property over entirely; the built-in
      // handling follows only if there is none. Without Recursive the engines are not asked.
      if (Recursive && PropertyEngineRegistry().ReadProperty(*this, Path, PersObj, child, Recursive,
                                                             ClearFirst, IgnoreProperties))
        return;
      // The special cases come before the general one: a string list, then a collection, then any
      // persistent object. String lists are read even without Recursive, the other two only with
      // it.
      if (auto* strings = dynamic_cast<TStrings*>(child)) {
        ReadStringList(Path, *strings, ClearFirst, QStringLiteral("Item"));
      } else if (auto* pers = dynamic_cast<TPersistent*>(child); pers && Recursive) {
        if (auto* coll = dynamic_cast<rtl::TCollection*>(pers))
          ReadCollection(Path, *coll, ClearFirst, QStringLiteral("Item"));
        else
          ReadPersistent(Path, pers, true, ClearFirst, IgnoreProperties);
      }
      return;
    }
    case rtl::tkVariant: {
      if (!prop->Writable()) return;
      // Variants are stored as text, so after reading the property holds a string variant,
      // whatever type it had before.
      const String cur = rtl::GetVariantProp(PersObj, *prop).AsString();
      rtl::SetVariantProp(PersObj, *prop, rtl::Variant(ReadString(Path, cur)));
      return;
    }
    case rtl::tkInt64: {
      if (!prop->Writable()) return;
      const Int64 cur = rtl::GetOrdProp(PersObj, *prop);
      // Stored as decimal text because the integer route carries only 32 bits. The conversion is
      // therefore checked here by hand, with the same choice between default and error as in the
      // typed reads.
      const String text = ReadString(Path, QString::number(cur));
      Int64 v = cur;
      if (!rtl::TryStrToInt64(text, v)) {
        if (!FStorageOptions->DefaultIfReadConvertError())
          RaiseConvertError(
              Path,
              rtl::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text)));
        v = cur;
      }
      rtl::SetOrdProp(PersObj, *prop, v);
      return;
    }
    default:
      return;
  }
}

void TUxCustomAppStorage::WriteProperty(const String& Path, TPersistent* PersObj,
                                        const String& PropName, bool Recursive,
                                        const QStringList& IgnoreProperties) {
  if (!PersObj) return;
  const rtl::TPropInfo* prop = rtl::GetPropInfo(PersObj, PropName);
  if (!prop || !prop->PropType || !prop->Readable()) return;
  const rtl::TTypeInfo* type = prop->PropType;
  const bool storeDefaults = FStorageOptions->StoreDefaultValues();
  const bool isClass = type->Kind == rtl::tkClass;
  // With StoreDefaultValues off, a property must be writable and marked as stored. Object
  // properties are exempt, since their content can be worth saving even when the reference itself
  // has no setter.
  if (!storeDefaults && !isClass && !(prop->Writable() && rtl::IsStoredProp(PersObj, *prop)))
    return;
  switch (type->Kind) {
    case rtl::tkInteger:
    case rtl::tkChar:
    case rtl::tkWChar:
    case rtl::tkEnumeration: {
      const Int64 v = rtl::GetOrdProp(PersObj, *prop);
      // Ordinals and sets are compared with the declared default, if there is one. The other kinds
      // have no such check here: 0 and an empty text count as their default.
      if (!storeDefaults && prop->HasDefault() && v == prop->Default) return;
      if (type->Kind == rtl::tkEnumeration || FStorageOptions->TypedIntegerAsString())
        WriteEnumeration(Path, type, v);
      else
        WriteInteger(Path, Integer(v));
      return;
    }
    case rtl::tkFloat: {
      const Extended v = rtl::GetFloatProp(PersObj, *prop);
      if (!storeDefaults && v == 0) return;
      if (type == rtl::TypeInfoDateTime())
        WriteDateTime(Path, TDateTime(v));
      else
        WriteFloat(Path, v);
      return;
    }
    case rtl::tkString:
    case rtl::tkLString:
    case rtl::tkUString:
    case rtl::tkWString: {
      const String v = rtl::GetStrProp(PersObj, *prop);
      if (!storeDefaults && v.isEmpty()) return;
      if (type->Kind == rtl::tkWString)
        WriteWideString(Path, v);
      else
        WriteString(Path, v);
      return;
    }
    case rtl::tkSet: {
      const Int64 v = rtl::GetOrdProp(PersObj, *prop);
      if (!storeDefaults && prop->HasDefault() && v == prop->Default) return;
      WriteSet(Path, type, v);
      return;
    }
    case rtl::tkVariant: {
      const String v = rtl::GetVariantProp(PersObj, *prop).AsString();
      if (!storeDefaults && v.isEmpty()) return;
      WriteString(Path, v);
      return;
    }
    case rtl::tkInt64: {
      const Int64 v = rtl::GetOrdProp(PersObj, *prop);
      if (!storeDefaults && v == 0) return;
      WriteString(Path, QString::number(v));
      return;
    }
    case rtl::tkClass: {
      rtl::TObject* child = rtl::GetObjectProp(PersObj, *prop);
      if (!child) return;
      if (Recursive && PropertyEngineRegistry().WriteProperty(*this, Path, PersObj, child,
                                                              Recursive, IgnoreProperties))
        return;
      if (auto* strings = dynamic_cast<TStrings*>(child)) {
        // Without StoreDefaultValues an empty string list writes nothing at all, not even a count
        // of 0.
        if (storeDefaults || strings->Count() > 0)
          WriteStringList(Path, *strings, QStringLiteral("Item"));
      } else if (auto* pers = dynamic_cast<TPersistent*>(child); pers && Recursive) {
        if (auto* coll = dynamic_cast<rtl::TCollection*>(pers))
          WriteCollection(Path, *coll, QStringLiteral("Item"));
        else
          WritePersistent(Path, pers, Recursive, IgnoreProperties);
      }
      return;
    }
    default:
      return;
  }
}

// ============================================================ enumeration ===

void TUxCustomAppStorage::GetStoredValues(const String& Path, TStrings& Strings,
                                          TUxAppStorageEnumOptions Options) {
  TListUpdateScope<TStrings> scope(Strings);
  Strings.Clear();
  const String s = ConcatPaths({Path});
  // Relative names start below Path, such as "Grid\Width"; otherwise each name is given in full
  // from the root of the store, without a leading "\".
  if (Options.Contains(aeoReportRelative)) {
    CollectStoredValues(String(), s, Strings, Options);
    return;
  }
  const String full = NormalizePathPieces({FCurPath, s});
  CollectStoredValues(full + QLatin1Char('\\'), s, Strings, Options);
  // The folder asked for can turn up in its own listing, because a value with an empty name is
  // reported under the folder's name. It is taken out again here.
  const int i = Strings.IndexOf(full);
  if (i >= 0) Strings.Delete(i);
}

void TUxCustomAppStorage::CollectStoredValues(const String& PrefixPath, const String& SearchPath,
                                              TStrings& Strings, TUxAppStorageEnumOptions Options) {
  const String prefix = PrefixPath == QStringLiteral("\\") ? String() : PrefixPath;
  // The Objects slot carries flag bits cast to a pointer, not an object: it must not be
  // dereferenced or freed. A name that is both a value and a folder appears once with both flags
  // combined.
  auto add = [&Strings](const String& name, std::intptr_t flag) {
    const int i = Strings.IndexOf(name);
    if (i < 0) {
      Strings.AddObject(name, reinterpret_cast<rtl::TObject*>(flag));
      return;
    }
    const auto old = reinterpret_cast<std::intptr_t>(Strings.Objects(i));
    Strings.PutObject(i, reinterpret_cast<rtl::TObject*>(old | flag));
  };
  if (Options.Contains(aeoValues)) {
    rtl::TStringList names;
    RawListValues(SearchPath, names, Options.Contains(aeoReportListAsValue));
    for (int i = 0; i < names.Count(); ++i) {
      // An empty name stands for the folder's own value and is reported as the prefix without its
      // closing "\": "A\B\" gives "A\B". With an empty prefix nothing is left, and the entry is
      // dropped.
      const String r = names[i].isEmpty()
                           ? PrefixPath.chopped(qMin<qsizetype>(1, PrefixPath.size()))
                           : prefix + names[i];
      if (!r.isEmpty()) add(r, aeoStoredValue);
    }
  }
  // Folders are listed for recursion even if they are not to be reported; aeoFolders decides
  // separately whether they enter the result.
  if (Options.Contains(aeoFolders) || Options.Contains(aeoRecursive)) {
    rtl::TStringList folders;
    RawListFolders(SearchPath, folders, false);
    for (int i = 0; i < folders.Count(); ++i) {
      const String f = folders[i];
      if (Options.Contains(aeoFolders) &&
          IsFolder(SearchPath + QLatin1Char('\\') + f, Options.Contains(aeoReportListAsValue)))
        add(prefix + f, aeoStoredFolder);
      // The prefix and the search path grow together, so names stay right at any depth: prefix
      // "A\" and folder "B" give the next prefix "A\B\".
      if (Options.Contains(aeoRecursive))
        CollectStoredValues(ConcatPaths({PrefixPath, f}) + QLatin1Char('\\'),
                            ConcatPaths({SearchPath, f}), Strings, Options);
    }
  }
}

// ====================================================== property engines ===

bool TUxAppStoragePropertyBaseEngine::Supports(rtl::TObject*, rtl::TObject*) { return false; }
// Does nothing, like its write counterpart: Supports returns false in the base class, so GetEngine
// does not choose an engine that leaves it as it is.
void TUxAppStoragePropertyBaseEngine::ReadProperty(TUxCustomAppStorage&, const String&,
                                                   rtl::TObject*, rtl::TObject*, bool, bool,
                                                   const QStringList&) {}
void TUxAppStoragePropertyBaseEngine::WriteProperty(TUxCustomAppStorage&, const String&,
                                                    rtl::TObject*, rtl::TObject*, bool,
                                                    const QStringList&) {}

// Calls the factory at once and keeps the engine for all later properties, so an engine should not
// hold state belonging to one call. Registering the same id twice adds a second entry.
void TUxAppStoragePropertyEngineList::RegisterEngine(
    const std::type_info& Id, const TUxAppStoragePropertyEngineFactory& Factory) {
  FEngines.emplace_back(&Id, Factory());
}

// Removes the first entry with this id; an id registered twice has to be removed twice. The ids
// are compared by value and not by address, as one type may have several type_info objects. The
// return follows erase at once because the iterator is no longer valid.
void TUxAppStoragePropertyEngineList::UnregisterEngine(const std::type_info& Id) {
  for (auto it = FEngines.begin(); it != FEngines.end(); ++it)
    if (*it->first == Id) {
      FEngines.erase(it);
      return;
    }
}

// The engine registered first wins when several support the same pair, so a specialised engine has
// to be registered before a general one.
TUxAppStoragePropertyBaseEngine* TUxAppStoragePropertyEngineList::GetEngine(
    rtl::TObject* AObject, rtl::TObject* AProperty) const {
  for (const auto& [id, engine] : FEngines)
    if (engine && engine->Supports(AObject, AProperty)) return engine.get();
  return nullptr;
}

// False means that no engine supports the pair and nothing was read; the storage then goes on with
// its built-in handling. An error inside an engine is raised and not reported as false.
bool TUxAppStoragePropertyEngineList::ReadProperty(TUxCustomAppStorage& AStorage,
                                                   const String& APath, rtl::TObject* AObject,
                                                   rtl::TObject* AProperty, bool Recursive,
                                                   bool ClearFirst,
                                                   const QStringList& IgnoreProperties) {
  TUxAppStoragePropertyBaseEngine* engine = GetEngine(AObject, AProperty);
  if (!engine) return false;
  engine->ReadProperty(AStorage, APath, AObject, AProperty, Recursive, ClearFirst,
                       IgnoreProperties);
  return true;
}

bool TUxAppStoragePropertyEngineList::WriteProperty(TUxCustomAppStorage& AStorage,
                                                    const String& APath, rtl::TObject* AObject,
                                                    rtl::TObject* AProperty, bool Recursive,
                                                    const QStringList& IgnoreProperties) {
  TUxAppStoragePropertyBaseEngine* engine = GetEngine(AObject, AProperty);
  if (!engine) return false;
  engine->WriteProperty(AStorage, APath, AObject, AProperty, Recursive, IgnoreProperties);
  return true;
}

// Created on first use, so engines can be registered from static initialisers of other source
// files without depending on the order in which those run.
TUxAppStoragePropertyEngineList& PropertyEngineRegistry() {
  static TUxAppStoragePropertyEngineList registry;
  return registry;
}

}  // namespace support
