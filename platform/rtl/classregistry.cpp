/*
 * Maps class names to class descriptors for the whole process and creates components from them.
 * Add fills an exact-spelling map, an upper-case map and a registration-order list together;
 * GetClass tries the exact map first, then the other. One mutex guards all three, and FindClass
 * and CreateComponent reach them through GetClass, so no lock is held while a component is
 * constructed.
 */
#include "platform/rtl/classregistry.h"

#include <algorithm>
#include <mutex>

#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/namehash.h"
#include "platform/rtl/typinfo.h"

namespace rtl {

namespace {

struct Registry {
  std::mutex lock;
  TNameMap<const TClassInfo*> byName;   // key: upper-case name
  TNameMap<const TClassInfo*> asAdded;  // key: the name as registered
  std::vector<const TClassInfo*> order;
};

Registry& Reg() {
  static Registry r;
  return r;
}

String Key(const String& name) { return name.toUpper(); }

// The caller must hold r.lock; the mutex is not recursive, so taking it again here would deadlock.
void Add(Registry& r, const String& name, const TClassInfo* cls) {
  const String key = Key(name);
  const auto it = r.byName.find(key);
  if (it != r.byName.end()) {
    if (it->second != cls)
      throw EFilerError(QStringLiteral("A class named %1 already exists").arg(name));
    // Same class in another spelling: after "TFoo", adding "TFOO" finds the same upper-case key
    // and records just the new exact spelling.
    r.asAdded.emplace(name, cls);
    return;
  }
  r.byName.emplace(key, cls);
  r.asAdded.emplace(name, cls);
  // An alias brings a known class here under a new key, so the search keeps it in the list once.
  if (std::find(r.order.begin(), r.order.end(), cls) == r.order.end()) r.order.push_back(cls);
}

}  // namespace

void RegisterClass(const TClassInfo* cls) {
  if (!cls) return;
  Registry& r = Reg();
  std::lock_guard guard(r.lock);
  Add(r, cls->ClassName(), cls);
}

void RegisterClasses(std::initializer_list<const TClassInfo*> classes) {
  // The lock is taken per class, so a name clash midway leaves the earlier classes registered.
  for (const TClassInfo* c : classes) RegisterClass(c);
}

void UnRegisterClass(const TClassInfo* cls) {
  Registry& r = Reg();
  std::lock_guard guard(r.lock);
  // Matching by class, not by name, removes its aliases too.
  for (TNameMap<const TClassInfo*>* names : {&r.byName, &r.asAdded})
    std::erase_if(*names, [cls](const auto& entry) { return entry.second == cls; });
  r.order.erase(std::remove(r.order.begin(), r.order.end(), cls), r.order.end());
}

void RegisterClassAlias(const TClassInfo* cls, const String& alias) {
  Registry& r = Reg();
  std::lock_guard guard(r.lock);
  Add(r, alias, cls);
}

const TClassInfo* GetClass(const String& name) {
  Registry& r = Reg();
  std::lock_guard guard(r.lock);
  // Classes are mostly asked for as registered: no upper-casing for those.
  if (const auto it = r.asAdded.find(name); it != r.asAdded.end()) return it->second;
  const auto it = r.byName.find(Key(name));
  return it != r.byName.end() ? it->second : nullptr;
}

const TClassInfo* FindClass(const String& name) {
  const TClassInfo* cls = GetClass(name);
  if (!cls) throw EClassNotFound(ClassNotFoundMessage(name));
  return cls;
}

String ClassNotFoundMessage(const String& name) {
  return QStringLiteral("Class %1 not found").arg(name);
}

std::vector<const TClassInfo*> RegisteredClasses() {
  Registry& r = Reg();
  std::lock_guard guard(r.lock);
  return r.order;
}

TComponent* CreateComponent(const String& className, TComponent* owner) {
  const TClassInfo* cls = FindClass(className);
  if (!cls->InheritsFrom(TComponent::StaticClass()) || cls->ConstructorKind() != ckComponent)
    throw EInvalidCast(QStringLiteral("Class %1 is not a component class").arg(className));
  return static_cast<TComponent*>(cls->CreateInstance(owner));
}

}  // namespace rtl
