// Automation objects: objects whose members are called by name at run time
// (scripts reach them through Variants, rtl::IDispatchObject), the status
// codes a failed call reports, and the classes that can be created by name.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/variant.h"

namespace automation {

using rtl::String;
using rtl::Variant;

// Status codes of failed late-bound calls.
constexpr rtl::Cardinal DISP_E_MEMBERNOTFOUND = 0x80020003;
constexpr rtl::Cardinal DISP_E_UNKNOWNNAME = 0x80020006;
constexpr rtl::Cardinal DISP_E_EXCEPTION = 0x80020009;
constexpr rtl::Cardinal DISP_E_BADPARAMCOUNT = 0x8002000E;
constexpr rtl::Cardinal CO_E_CLASSSTRING = 0x800401F3;

// The system's text for a status code ("Unknown name." ...).
String DispatchErrorText(rtl::Cardinal code);

// An automation object with members declared by name (found ignoring case).
// A failing member raises any exception; a call raises EDispatchError with
// DISP_E_EXCEPTION and the exception's message as its description.
class TDispatchObject : public rtl::IDispatchObject {
 public:
  using Getter = std::function<Variant()>;
  using Setter = std::function<void(const Variant& value)>;
  using Method = std::function<Variant(const std::vector<Variant>& args)>;

  Variant Invoke(const String& name, unsigned kinds, const std::vector<Variant>& args,
                 bool wantResult) override;

 protected:
  // The source named in errors the object raises.
  explicit TDispatchObject(const String& source) : FSource(source) {}
  void AddProperty(const String& name, Getter get, Setter set = nullptr);
  // `argCount` -1: any number of arguments.
  void AddMethod(const String& name, int argCount, Method call);

 private:
  struct Member {
    String Name;
    Getter Get;
    Setter Set;
    Method Call;
    int ArgCount = -1;
  };
  const Member* Find(const String& name) const;
  [[noreturn]] void Fail(rtl::Cardinal code, const String& name,
                         const String& description = String()) const;

  String FSource;
  std::vector<Member> FMembers;
};

// Classes created by their registered name (such as "Korvi.Sheet"). A
// registered class is listed in the registry under HKEY_CLASSES_ROOT by its
// name, with its "CurVer" key, as an installed server lists itself.
using TDispatchFactory = std::function<std::shared_ptr<rtl::IDispatchObject>()>;
void RegisterAutomationClass(const String& name, TDispatchFactory factory);
void UnregisterAutomationClass(const String& name);
// A new object of the class; EDispatchError with CO_E_CLASSSTRING for a
// name that is not registered.
std::shared_ptr<rtl::IDispatchObject> CreateAutomationObject(const String& name);

}  // namespace automation
