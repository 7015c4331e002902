// The process-wide class registry: classes found by name, as templates and
// window descriptions name them, and created through their virtual constructors.
#pragma once

#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace rtl {

// Registers a class (and nothing else: ancestors register themselves).
// Registering the same class twice is harmless; another class of the same
// name raises EFilerError "A class named %s already exists".
void RegisterClass(const TClassInfo* cls);
void RegisterClasses(std::initializer_list<const TClassInfo*> classes);
void UnRegisterClass(const TClassInfo* cls);
// Registers `cls` under another name as well.
void RegisterClassAlias(const TClassInfo* cls, const String& alias);

// The registered class of that name (ignoring case); nullptr when none.
const TClassInfo* GetClass(const String& name);
// Like GetClass, but raises EClassNotFound "Class %s not found".
const TClassInfo* FindClass(const String& name);
// The message FindClass raises EClassNotFound with for `name`.
String ClassNotFoundMessage(const String& name);
std::vector<const TClassInfo*> RegisteredClasses();

// Creates a component of a registered class with `owner`; raises
// EClassNotFound for an unknown name and EInvalidCast when the class is no
// component class.
TComponent* CreateComponent(const String& className, TComponent* owner);

}  // namespace rtl
