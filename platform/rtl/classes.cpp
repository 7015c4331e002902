/*
 * Answers class questions from registered class descriptions, and keeps components with their
 * owners and items with their collections. Ownership is recorded at both ends, as a pointer in the
 * child and an entry in the parent's list, so joining and leaving go through Insert and Remove, or
 * InsertItem and RemoveItem, which change both together. Destructors use the same paths, so a
 * dying object takes itself off the lists that name it. Components also keep mutual notification
 * lists and an upper-case name index that has to follow each rename. Collections hold back Update
 * calls while their update count is above zero.
 */
#include "platform/rtl/classes.h"

#include <algorithm>

#include "platform/rtl/componentcost.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"

namespace rtl {

// ---------------------------------------------------------------- TObject ---

TObject::~TObject() {
  // Zero means no handle was ever asked for, so such objects skip the release.
  if (FHandleSlot.load(std::memory_order_relaxed) != 0) detail::ReleaseObjectHandle(this);
}

const TClassInfo* TObject::StaticClass() {
  // Built on the first call, once even with several threads, and never freed. TObject is the root,
  // hence the null parent; Seal comes after the unit name and factory are set.
  static const TClassInfo* info = [] {
    auto* i = new TClassInfo(QStringLiteral("TObject"), nullptr);
    i->SetUnitName(QStringLiteral("System"));
    i->SetFactory(ckDefault, [](TObject*) -> TObject* { return new TObject(); });
    i->Seal();
    return i;
  }();
  return info;
}

const TClassInfo* TObject::ClassType() const { return StaticClass(); }

void TObject::DescribeClass(TClassBuilder<TObject>&) {}

String TObject::ClassName() const { return ClassType()->ClassName(); }

bool TObject::ClassNameIs(const String& name) const {
  return ClassName().compare(name, Qt::CaseInsensitive) == 0;
}

bool TObject::InheritsFrom(const TClassInfo* cls) const { return ClassType()->InheritsFrom(cls); }

const TClassInfo* TObject::ClassParent() const { return ClassType()->ClassParent(); }

// ------------------------------------------------------------ TPersistent ---

RTL_CLASS_INFO(TPersistent, TObject)
void TPersistent::DescribeClass(TClassBuilder<TPersistent>& c) { c.UnitName("Classes"); }

void TPersistent::Assign(TPersistent* source) {
  // Double dispatch: the source gets the chance to copy itself into this object. With a null
  // source, AssignTo is called with this object as its own destination, which makes the default
  // error text say "nil".
  if (source)
    source->AssignTo(this);
  else
    AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* dest) {
  const String src = ClassName();
  throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2")
                          .arg(dest == this ? QStringLiteral("nil") : src, dest->ClassName()));
}

void TPersistent::DefineProperties(TFiler*) {}

TPersistent* TPersistent::GetOwner() const { return nullptr; }

String TPersistent::GetNamePath() const {
  const TPersistent* owner = GetOwner();
  if (owner) {
    const String s = owner->GetNamePath();
    // An owner path of "Form1" and a class TFont give "Form1.TFont". An owner with an empty path
    // adds nothing, so no leading dot appears.
    if (!s.isEmpty()) return s + QLatin1Char('.') + ClassName();
  }
  return ClassName();
}

// ------------------------------------------------------------- TComponent ---

RTL_CLASS_INFO(TComponent, TPersistent)
void TComponent::DescribeClass(TClassBuilder<TComponent>& c) {
  c.Property("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
  c.Property("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

bool IsValidIdent(const String& ident) {
  if (ident.isEmpty()) return false;
  auto alpha = [](QChar ch) {
    return (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ||
           (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) || ch == QLatin1Char('_');
  };
  // Only the first character is barred from being a digit: "_1" passes and "1_" fails. Letters
  // outside ASCII fail too, which NameKey relies on.
  if (!alpha(ident.at(0))) return false;
  for (QChar ch : ident)
    if (!alpha(ch) && !(ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))) return false;
  return true;
}

namespace {

// Component names are identifiers (ASCII), so upper case is their case-free form.
String NameKey(const String& name) { return name.toUpper(); }

// One counter per thread, so counting needs no lock and a reader sees only the walks of its own
// thread.
thread_local std::uint64_t listEntriesWalked = 0;

void Walked(std::size_t entries) { listEntriesWalked += entries; }

// std::find over a component list, counting the entries it looks at.
template <class It>
It FindEntry(It first, It last, const TComponent* component) {
  for (; first != last; ++first) {
    // The matching entry is counted as well: a hit on the third entry adds 3.
    Walked(1);
    if (*first == component) break;
  }
  return first;
}

// Erases every `component` from `list`, counting the entries looked at.
void EraseEntry(std::vector<TComponent*>& list, const TComponent* component) {
  // Taken before the erase, because std::remove looks at the whole list even when the match comes
  // first.
  Walked(list.size());
  list.erase(std::remove(list.begin(), list.end(), component), list.end());
}

}  // namespace

std::uint64_t ComponentListEntriesWalked() { return listEntriesWalked; }

namespace {

thread_local std::uint64_t collectionEntriesWalked = 0;

}  // namespace

std::uint64_t CollectionEntriesWalked() { return collectionEntriesWalked; }

TComponent::TComponent(TComponent* owner) {
  // The owner's Notification runs here, before the constructors of derived classes, so it sees a
  // plain TComponent that has no name yet.
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Marks the whole owned tree first, so handlers called below can already see IsDestroying.
  // Leaving the owner comes last; when the owner itself is freeing this component, Remove has
  // already cleared FOwner and that step is skipped.
  Destroying();
  // Tell everyone who asked; each removes itself from our list in turn.
  NotifyFreeNotifies();
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= int(FComponents.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FComponents[size_t(index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  const auto& list = FOwner->FComponents;
  const auto it = FindEntry(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void TComponent::SetComponentIndex(int index) {
  if (!FOwner) return;
  auto& list = FOwner->FComponents;
  const int cur = ComponentIndex();
  if (cur < 0) return;
  // The index is the final position, counted after the removal: in A B C D, moving A to 2 leaves B
  // C D and then gives B C A D. The last position equals the shortened list's size, so inserting
  // there appends.
  index = std::clamp(index, 0, int(list.size()) - 1);
  if (index == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + index, this);
}

TComponent* TComponent::FindComponent(const String& name) const {
  // Unnamed components are never put in the index, so an empty name has no answer.
  if (name.isEmpty()) return nullptr;
  return FNameIndex.value(NameKey(name), nullptr);
}

void TComponent::IndexName(TComponent* component) {
  if (component->FName.isEmpty()) return;
  const String key = NameKey(component->FName);
  // The first holder keeps the entry. Later equal names are only counted, which tells UnindexName
  // whether a search for a successor is worthwhile.
  if (FNameIndex.contains(key))
    ++FUnindexedNames;  // an equal name is found first
  else
    FNameIndex.insert(key, component);
}

// The name is passed separately because SetName has already stored the new one by now. Example: X
// "A" is indexed and Y "a" counted, so the count is 1. Removing X erases the key, the scan finds
// Y, puts it in the index and brings the count back to 0.
void TComponent::UnindexName(TComponent* component, const String& name) {
  if (name.isEmpty()) return;
  const String key = NameKey(name);
  const auto it = FNameIndex.find(key);
  // The entry belongs to another component or is absent, so this one was among the counted names
  // and the index stays as it is.
  if (it == FNameIndex.end() || it.value() != component) {
    if (FUnindexedNames > 0) --FUnindexedNames;
    return;
  }
  FNameIndex.erase(it);
  // An owner being destroyed skips the scan, which would otherwise be repeated over the remaining
  // children as they leave.
  if (IsDestroying() || FUnindexedNames == 0) return;
  // A descendant that allows equal names keeps the next one findable.
  for (TComponent* c : FComponents) {
    Walked(1);
    if (c != component && c->FName.compare(name, Qt::CaseInsensitive) == 0) {
      FNameIndex.insert(key, c);
      --FUnindexedNames;
      break;
    }
  }
}

void TComponent::SetName(const String& name) {
  // Compared exactly, so a change of letter case alone goes on and is stored.
  if (FName == name) return;
  if (!name.isEmpty() && !IsValidIdent(name))
    throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(name));
  // Both checks can raise, so they come before any field changes. Without an owner the call still
  // lets an override object; the base version returns at once for a null component.
  if (FOwner)
    FOwner->ValidateRename(this, FName, name);
  else
    ValidateRename(nullptr, FName, name);
  const String old = FName;
  FName = name;
  if (FOwner) {
    // The old key has to go before the new one is added. In a rename from "btn" to "Btn" both keys
    // are equal, and the component would otherwise be counted as its own duplicate.
    FOwner->UnindexName(this, old);
    FOwner->IndexName(this);
  }
}

void TComponent::ValidateRename(TComponent* component, const String& curName,
                                const String& newName) {
  // Runs on the owner, whose index is searched. InsertComponent passes an empty current name so
  // that the comparison below cannot skip the check for a named newcomer.
  if (!component || newName.isEmpty()) return;
  if (curName.compare(newName, Qt::CaseInsensitive) == 0) return;
  TComponent* other = FindComponent(newName);
  if (other && other != component)
    throw EComponentError(QStringLiteral("A component named %1 already exists").arg(newName));
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->FOwner == this) return;
  // Checked before the component leaves its old owner, so a name clash leaves it where it was.
  ValidateRename(component, String(), component->FName);
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  Insert(component);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->FOwner != this) return;
  // Sent while the component is still listed and owned. One that is being destroyed skips
  // NotifyLeaving, since its destructor tells everyone on its list through NotifyFreeNotifies.
  Notification(component, opRemove);
  if (!component->IsDestroying()) component->NotifyLeaving(this);
  Remove(component);
}

void TComponent::Insert(TComponent* component) {
  FComponents.push_back(component);
  component->FOwner = this;
  IndexName(component);
}

void TComponent::Remove(TComponent* component) {
  // Components mostly leave from the end (an owner frees the last first).
  const auto it = FindEntry(FComponents.rbegin(), FComponents.rend(), component);
  // A reverse iterator's base is one place past its element, so the step forward is needed: for
  // the last of three entries, next(it).base() points at index 2.
  if (it != FComponents.rend()) FComponents.erase(std::next(it).base());
  UnindexName(component, component->FName);
  component->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // Unlinked before the delete, so the child's destructor finds no owner and does not call back
    // into this list. The loop reads the end afresh each round, because a destructor may free
    // siblings too.
    Remove(c);
    delete c;
  }
}

void TComponent::Destroying() {
  // Stops the walk when the mark is already set, as when a child's own destructor calls this again
  // after its owner marked it.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  Walked(FComponents.size());
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  // Ends the link between the two components. An override should call this version, or a component
  // that merely changes owner stays on the list.
  if (operation == opRemove && component) RemoveFreeNotification(component);
}

void TComponent::NotifyFreeNotifies() {
  // Each is taken off both lists before it is told, so a handler that frees
  // components or asks again never sees a half-walked list.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    // Without this the other component would keep a pointer to a destroyed one and use it in its
    // own destructor.
    EraseEntry(other->FFreeNotifies, this);
    other->Notification(this, opRemove);
  }
}

void TComponent::NotifyLeaving(const TComponent* owner) {
  // It stays alive under another owner: the components under its old owner
  // that keep a reference drop it, others keep theirs.
  const std::vector<TComponent*> asked = FFreeNotifies;
  for (TComponent* other : asked) {
    if (FindEntry(FFreeNotifies.begin(), FFreeNotifies.end(), other) == FFreeNotifies.end())
      continue;  // dropped by an earlier handler
    // Climbs the whole owner chain, so components nested deeper under the old owner are told too.
    // It starts at the parent, which leaves out the old owner itself: RemoveComponent has already
    // told it.
    for (const TComponent* o = other->FOwner; o; o = o->FOwner) {
      if (o == owner) {
        other->Notification(this, opRemove);
        break;
      }
    }
  }
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  // Registered both ways, whoever the owners are: removals are told only to
  // the components on these lists, never to every component of an owner.
  if (FindEntry(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
    FFreeNotifies.push_back(component);
  auto& other = component->FFreeNotifies;
  if (FindEntry(other.begin(), other.end(), this) == other.end()) other.push_back(this);
  // Set only on the component that asks, although both lists gain an entry.
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  EraseEntry(FFreeNotifies, component);
  EraseEntry(component->FFreeNotifies, this);
}

void TComponent::SetDesigning(bool value, bool setChildren) {
  if (value)
    FComponentState.Include(csDesigning);
  else
    FComponentState.Exclude(csDesigning);
  if (setChildren)
    for (TComponent* c : FComponents) c->SetDesigning(value, true);
}

void TComponent::BeginLoading() {
  FComponentState.Include(csLoading);
  FComponentState.Include(csReading);
}

void TComponent::Loaded() {
  // An override has to call this version, or IsLoading stays true.
  FComponentState.Exclude(csLoading);
  FComponentState.Exclude(csReading);
}

void TComponent::SetSubComponent(bool value) {
  if (value)
    FComponentStyle.Include(csSubComponent);
  else
    FComponentStyle.Exclude(csSubComponent);
}

void TComponent::SetChildOrder(TComponent*, int) {}

TPersistent* TComponent::GetOwner() const { return FOwner; }

// Owners are left out, so paths built on this one start at the nearest component. An unnamed
// component gives an empty path.
String TComponent::GetNamePath() const { return FName; }

// -------------------------------------------------------- TCollectionItem ---

RTL_CLASS_INFO(TCollectionItem, TPersistent)
void TCollectionItem::DescribeClass(TClassBuilder<TCollectionItem>&) {}

TCollectionItem::TCollectionItem(TCollection* collection) {
  // The item is not fully built yet: TCollection::Add announces it afterwards.
  if (collection) collection->InsertItem(this, false);
}

// Leaves the collection through RemoveItem, so the collection hears cnExtracting when the derived
// parts of the item are already gone.
TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* collection) {
  if (FCollection == collection) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (collection) collection->InsertItem(this, true);
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& items = FCollection->FItems;
  const auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : int(it - items.begin());
}

void TCollectionItem::SetIndex(int index) {
  const int cur = Index();
  // A negative index is ignored, while one past the end is cut to the last position below.
  if (cur < 0 || index < 0 || index == cur) return;
  auto& items = FCollection->FItems;
  index = std::min(index, int(items.size()) - 1);
  items.erase(items.begin() + cur);
  items.insert(items.begin() + index, this);
  FCollection->Reordered();
  Changed(true);
}

String TCollectionItem::DisplayName() const { return ClassName(); }

void TCollectionItem::SetDisplayName(const String&) { Changed(false); }

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

String TCollectionItem::GetNamePath() const {
  // The third item of a collection with the path "Grid1.Columns" gives "Grid1.Columns[2]".
  if (FCollection) return QStringLiteral("%1[%2]").arg(FCollection->GetNamePath()).arg(Index());
  return ClassName();
}

void TCollectionItem::Changed(bool all) {
  // Null stands for "anything may have changed". Inside an update nothing is sent; EndUpdate later
  // reports the whole collection.
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(all ? nullptr : this);
}

// ------------------------------------------------------------ TCollection ---

RTL_CLASS_INFO(TCollection, TPersistent)
void TCollection::DescribeClass(TClassBuilder<TCollection>&) {}

TCollection::TCollection(const TClassInfo* itemClass) : FItemClass(itemClass) {
  if (!itemClass || !itemClass->InheritsFrom(TCollectionItem::StaticClass()))
    throw EInvalidOperation(QStringLiteral("A collection needs a collection item class"));
}

TCollection::~TCollection() {
  // Each deleted item removes itself from FItems through its destructor, which is what ends the
  // loop.
  FUpdateCount = 1;  // no notifications while going
  while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= int(FItems.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FItems[size_t(index)];
}

TCollectionItem* TCollection::Add() {
  TObject* obj = FItemClass->CreateInstance(this);
  auto* item = dynamic_cast<TCollectionItem*>(obj);
  if (!item) {
    delete obj;
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  }
  if (!item->InheritsFrom(FItemClass)) {
    delete item;
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  }
  // The factory may have built the item with or without joining it to this collection. A joined
  // item entered silently from its constructor and is announced here; for the other, SetCollection
  // inserts and announces it.
  if (item->FCollection != this) {
    item->SetCollection(this);
  } else {
    Notify(item, cnAdded);
    Changed();
  }
  return item;
}

TCollectionItem* TCollection::Insert(int index) {
  // Holds back the updates from Add and SetIndex, so outside any other update one Update follows
  // at EndUpdate. A negative index leaves the new item at the end.
  BeginUpdate();
  TCollectionItem* item = nullptr;
  try {
    item = Add();
    item->SetIndex(index);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return item;
}

void TCollection::Delete(int index) {
  TCollectionItem* item = Items(index);
  // Sent while the item is still whole; cnExtracting follows from its destructor. Clear and the
  // collection's destructor send only cnExtracting.
  Notify(item, cnDeleting);
  delete item;
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  while (!FItems.empty()) delete FItems.back();
  EndUpdate();
}

void TCollection::Exchange(int index1, int index2) {
  // Called only for the range check: both indexes have to be valid before anything is swapped.
  Items(index1);
  Items(index2);
  std::swap(FItems[size_t(index1)], FItems[size_t(index2)]);
  Reordered();
  Changed();
}

TCollectionItem* TCollection::FindItemID(int id) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == id) return item;
  return nullptr;
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // Nested updates report only when the outermost one ends. A call without a matching BeginUpdate
  // leaves the count at 0 but still reports a change.
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TCollection::Assign(TPersistent* source) {
  auto* other = dynamic_cast<TCollection*>(source);
  if (!other) {
    // Reached for null and for sources that are not collections; the source may still know how to
    // assign itself.
    TPersistent::Assign(source);
    return;
  }
  BeginUpdate();
  try {
    Clear();
    // The new items are of this collection's item class, not the source's, and take fresh IDs
    // because the counter is not reset by Clear.
    for (TCollectionItem* item : other->FItems) Add()->Assign(item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TCollection::GetNamePath() const {
  const TPersistent* owner = GetOwner();
  if (!owner) return ClassName();
  const String ownerPath = owner->GetNamePath();
  const String prop = PropName();
  // An unnamed owner, or one that does not publish this collection, leaves no usable path, so the
  // class name stands in.
  if (ownerPath.isEmpty() || prop.isEmpty()) return ClassName();
  return ownerPath + QLatin1Char('.') + prop;
}

String TCollection::PropName() const {
  const TPersistent* owner = GetOwner();
  if (!owner) return String();
  for (const TPropInfo* p : owner->ClassType()->Properties()) {
    if (p->PropType->Kind != tkClass) continue;
    // Matches by identity: the getters of the owner's object properties are run in turn until one
    // returns this very collection.
    if (const TObjAccessors* a = p->Accessors<TObjAccessors>();
        a && a->Get && a->Get(owner) == this)
      return p->Name;
  }
  return String();
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* item, bool announce) {
  // Checked only for announced items. During the item's base constructor its class would still
  // read as TCollectionItem, so a valid derived item would be refused; Add checks it once it is
  // built.
  if (announce && !item->InheritsFrom(FItemClass))
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  FItems.push_back(item);
  item->FCollection = this;
  // IDs run 0, 1, 2 and are not given out again after a removal, so unlike an index an ID stays
  // with its item when others move or go.
  item->FID = FNextID++;
  if (announce) {
    Notify(item, cnAdded);
    Changed();
  }
}

// Looked for from the end: a collection cleared or freed gives up its last
// item first, so emptying one walks each entry once.
void TCollection::RemoveItem(TCollectionItem* item) {
  // Sent while the item is still listed and linked. Changed comes after both ends are cleared, so
  // Update sees the collection without it.
  Notify(item, cnExtracting);
  auto at = FItems.end();
  while (at != FItems.begin()) {
    --at;
    ++collectionEntriesWalked;
    if (*at == item) {
      FItems.erase(at);
      break;
    }
  }
  item->FCollection = nullptr;
  Changed();
}

// ------------------------------------------------------- TOwnedCollection ---

RTL_CLASS_INFO(TOwnedCollection, TCollection)
void TOwnedCollection::DescribeClass(TClassBuilder<TOwnedCollection>&) {}

// The owner is only referred to, not freed here, and has to outlive any use of GetOwner.
TOwnedCollection::TOwnedCollection(TPersistent* owner, const TClassInfo* itemClass)
    : TCollection(itemClass), FOwner(owner) {}

}  // namespace rtl
