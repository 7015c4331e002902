// The component model: objects with run-time class information, persistent
// objects, components with owners, names and notifications, and collections.
//
// Every class that is reached by name (templates, window descriptions, the
// settings store, scripts) declares RTL_CLASS(Name) in its body and, in its
// source file, RTL_CLASS_INFO(Name, Parent) plus a DescribeClass function that
// publishes its properties (see published.h).
#pragma once

#include <QHash>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/rtl/objecthandle.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace rtl {

template <class T>
class TClassBuilder;

// Declares the class-information members of a class; put it in the public
// part of the class body.
#define RTL_CLASS(Name)                                \
 public:                                               \
  static const ::rtl::TClassInfo* StaticClass();       \
  const ::rtl::TClassInfo* ClassType() const override; \
  static void DescribeClass(::rtl::TClassBuilder<Name>& c);

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();

  static const TClassInfo* StaticClass();
  virtual const TClassInfo* ClassType() const;
  static void DescribeClass(TClassBuilder<TObject>& c);

  String ClassName() const;
  bool ClassNameIs(const String& name) const;
  bool InheritsFrom(const TClassInfo* cls) const;
  const TClassInfo* ClassParent() const;

 private:
  friend TObjectHandle HandleOfObject(TObject* object);
  friend void detail::ReleaseObjectHandle(TObject* object);
  // The slot of this object's handle (objecthandle.h); 0 until one is asked for.
  std::atomic<std::uint32_t> FHandleSlot{0};
};

class TPersistent : public TObject {
  RTL_CLASS(TPersistent)
 public:
  // Copies the contents of `source`; the default asks the source to assign
  // itself to this object and raises EConvertError when neither knows how.
  virtual void Assign(TPersistent* source);
  // Writes and reads properties that are not published (binary form).
  virtual void DefineProperties(TFiler* filer);
  virtual TPersistent* GetOwner() const;
  // A dotted path naming this object from its owner ("Form1.Button1.Font").
  virtual String GetNamePath() const;

 protected:
  virtual void AssignTo(TPersistent* dest);
};

enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
enum TComponentStyleItem { csInheritable, csCheckPropAvail, csSubComponent, csTransient };

// A small set over an enumeration of at most 64 members.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) FBits |= Bit(e);
  }
  static constexpr TSet FromBits(UInt64 bits) {
    TSet s;
    s.FBits = bits;
    return s;
  }
  constexpr UInt64 Bits() const { return FBits; }
  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr TSet& Include(E e) {
    FBits |= Bit(e);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    FBits &= ~Bit(e);
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
  constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
  constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
  constexpr bool operator==(const TSet&) const = default;

 private:
  static constexpr UInt64 Bit(E e) { return UInt64(1) << static_cast<unsigned>(e); }
  UInt64 FBits = 0;
};

using TComponentState = TSet<TComponentStateItem>;
using TComponentStyle = TSet<TComponentStyleItem>;

class TComponent : public TPersistent {
  RTL_CLASS(TComponent)
 public:
  explicit TComponent(TComponent* owner);
  // Frees the components it owns (last first) and tells every component that
  // asked for free notification.
  ~TComponent() override;

  const String& Name() const { return FName; }
  // Raises EComponentError for an invalid identifier or a name already used
  // by another component of the same owner.
  virtual void SetName(const String& name);
  Integer Tag() const { return FTag; }
  void SetTag(Integer tag) { FTag = tag; }

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return int(FComponents.size()); }
  TComponent* Components(int index) const;
  int ComponentIndex() const;
  void SetComponentIndex(int index);
  // Owned component with this name, ignoring case; nullptr when none.
  TComponent* FindComponent(const String& name) const;
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  void DestroyComponents();

  // Asks to be told (Notification opRemove) when `component` is destroyed,
  // and, when both are under one owner, when it leaves that owner. Removals
  // are told only to the components that asked this way and to the owner
  // itself: an owner does not pass notices on to the components it owns.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  const TComponentState& ComponentState() const { return FComponentState; }
  TComponentStyle& ComponentStyle() { return FComponentStyle; }
  const TComponentStyle& ComponentStyle() const { return FComponentStyle; }
  bool IsLoading() const { return FComponentState.Contains(csLoading); }
  bool IsDestroying() const { return FComponentState.Contains(csDestroying); }
  bool IsDesigning() const { return FComponentState.Contains(csDesigning); }
  void SetDesigning(bool value, bool setChildren = true);
  void Destroying();
  // Loading brackets: BeginLoading sets csLoading and csReading; Loaded (after
  // all properties are read) clears csLoading.
  void BeginLoading();
  virtual void Loaded();
  void SetSubComponent(bool value);

  TPersistent* GetOwner() const override;
  String GetNamePath() const override;

 protected:
  virtual void Notification(TComponent* component, TOperation operation);
  virtual void ValidateRename(TComponent* component, const String& curName, const String& newName);
  virtual void SetChildOrder(TComponent* child, int order);
  TComponentState& MutableState() { return FComponentState; }

 private:
  void Insert(TComponent* component);
  void Remove(TComponent* component);
  // Tells every component on the free-notification list that this one is
  // going (opRemove), emptying the list.
  void NotifyFreeNotifies();
  // Tells the components under `owner` that asked for free notification
  // that this one leaves that owner.
  void NotifyLeaving(const TComponent* owner);
  void IndexName(TComponent* component);
  void UnindexName(TComponent* component, const String& name);

  TComponent* FOwner = nullptr;
  String FName;
  Integer FTag = 0;
  std::vector<TComponent*> FComponents;
  QHash<String, TComponent*> FNameIndex;  // owned components by upper-case name
  int FUnindexedNames = 0;  // owned components whose name another one holds in the index
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
  TComponentStyle FComponentStyle{csInheritable};
};

class TCollectionItem : public TPersistent {
  RTL_CLASS(TCollectionItem)
 public:
  // Adds itself to `collection` when one is given.
  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;

  TCollection* Collection() const { return FCollection; }
  void SetCollection(TCollection* collection);
  int ID() const { return FID; }
  int Index() const;
  // Moves the item within its collection.
  virtual void SetIndex(int index);
  virtual String DisplayName() const;
  virtual void SetDisplayName(const String& value);
  TPersistent* GetOwner() const override;
  String GetNamePath() const override;

 protected:
  // Tells the collection that this item changed (`all` = every item).
  void Changed(bool all);

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int FID = 0;
};

enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollection : public TPersistent {
  RTL_CLASS(TCollection)
 public:
  explicit TCollection(const TClassInfo* itemClass);
  ~TCollection() override;

  const TClassInfo* ItemClass() const { return FItemClass; }
  int Count() const { return int(FItems.size()); }
  TCollectionItem* Items(int index) const;
  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  void Exchange(int index1, int index2);
  TCollectionItem* FindItemID(int id) const;
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  void Assign(TPersistent* source) override;
  String GetNamePath() const override;

  template <class T>
  T* ItemAs(int index) const {
    return static_cast<T*>(Items(index));
  }

 protected:
  virtual void Update(TCollectionItem* item);
  virtual void Notify(TCollectionItem* item, TCollectionNotification action);
  // The items changed places (an item moved, two exchanged).
  virtual void Reordered() {}
  void Changed();
  // Name of the property through which the owner publishes this collection.
  String PropName() const;

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* item, bool announce);
  void RemoveItem(TCollectionItem* item);

  const TClassInfo* FItemClass;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  int FNextID = 0;
};

// A collection published by an owner; GetOwner gives that owner.
class TOwnedCollection : public TCollection {
  RTL_CLASS(TOwnedCollection)
 public:
  TOwnedCollection(TPersistent* owner, const TClassInfo* itemClass);
  TPersistent* GetOwner() const override { return FOwner; }

 private:
  TPersistent* FOwner;
};

// True for a valid identifier: a letter or "_" followed by letters, digits or "_".
bool IsValidIdent(const String& ident);

}  // namespace rtl
