// The client side of automation: creating a registered program's automation
// object by its program name, and calling its members by name.
//
// A program name resolves as the system resolves it: the registry
// (platform/registry) must list the name under HKEY_CLASSES_ROOT, and a
// server for it must be registered in this process (RegisterAutomationClass,
// which lists the name; the user's registry file can remove it).
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/automation/dispatch.h"

namespace automation {

// A new object of the program registered as `progId` ("Excel.Application").
// EDispatchError with CO_E_CLASSSTRING ("Invalid class string.") when the
// registry does not list the name or no server for it is registered.
std::shared_ptr<rtl::IDispatchObject> CreateOleObject(const String& progId);

// An argument left out of a call (the member takes its default).
inline Variant EmptyParam() { return Variant(); }

// A reference to an automation object whose members are called by name.
// Every failed call raises EDispatchError; when the object said why, the
// message is the member's name and that ("SaveAs: Cannot create file ...").
class TOleRef {
 public:
  TOleRef() = default;
  explicit TOleRef(std::shared_ptr<rtl::IDispatchObject> object) : FObject(std::move(object)) {}
  // The object a call returned; raises when the value is no object.
  static TOleRef FromVariant(const Variant& value, const String& member);

  explicit operator bool() const { return bool(FObject); }
  const std::shared_ptr<rtl::IDispatchObject>& Object() const { return FObject; }
  void Clear() { FObject.reset(); }

  // Reads a property or calls a method and returns its value.
  Variant Get(const String& name, const std::vector<Variant>& args = {}) const;
  // The object a property or method returns.
  TOleRef Obj(const String& name, const std::vector<Variant>& args = {}) const;
  // Writes a property.
  void Set(const String& name, const Variant& value) const;
  // Calls a method, dropping its value.
  void Call(const String& name, const std::vector<Variant>& args = {}) const;

 private:
  Variant Invoke(const String& name, unsigned kinds, const std::vector<Variant>& args,
                 bool wantResult) const;
  std::shared_ptr<rtl::IDispatchObject> FObject;
};

}  // namespace automation
