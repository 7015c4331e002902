/*
 * Creates automation objects by program name and passes calls on to them by member name. Get, Obj,
 * Set and Call differ in the call kinds they allow and whether they want a value; they all end in
 * TOleRef::Invoke, which rejects an empty reference and adds the member's name to the error text.
 * Obj hands the returned value to FromVariant, so a chain of calls stops at the first member that
 * gives no object.
 */
#include "platform/automation/oleobject.h"

#include "platform/registry/registry.h"

namespace automation {

std::shared_ptr<rtl::IDispatchObject> CreateOleObject(const String& progId) {
  reg::TRegistry registry(reg::KEY_READ);
  registry.SetRootKey(reg::HKEY_CLASSES_ROOT);
  if (progId.trimmed().isEmpty() || !registry.KeyExists(progId))
    throw rtl::EDispatchError(
        QStringLiteral("%1 %2").arg(DispatchErrorText(CO_E_CLASSSTRING), progId), CO_E_CLASSSTRING);
  return CreateAutomationObject(progId);
}

TOleRef TOleRef::FromVariant(const Variant& value, const String& member) {
  std::shared_ptr<rtl::IDispatchObject> object;
  if (value.VType() == rtl::varDispatch) object = value.AsDispatch();
  // Covers both a value of another type and a dispatch Variant holding a null pointer.
  if (!object)
    throw rtl::EDispatchError(
        QStringLiteral("%1 %2").arg(DispatchErrorText(DISP_E_MEMBERNOTFOUND), member),
        DISP_E_MEMBERNOTFOUND, String(), QStringLiteral("'%1' gave no object").arg(member));
  return TOleRef(std::move(object));
}

Variant TOleRef::Invoke(const String& name, unsigned kinds, const std::vector<Variant>& args,
                        bool wantResult) const {
  if (!FObject)
    throw rtl::EDispatchError(
        QStringLiteral("%1 %2").arg(DispatchErrorText(DISP_E_MEMBERNOTFOUND), name),
        DISP_E_MEMBERNOTFOUND, String(), QStringLiteral("No object to call '%1' on").arg(name));
  try {
    return FObject->Invoke(name, kinds, args, wantResult);
  } catch (const rtl::EDispatchError& e) {
    // What the object said, with the member it was said about.
    if (e.Description().isEmpty()) throw;
    // Code, source, description and help file are carried over; only the message changes.
    throw rtl::EDispatchError(QStringLiteral("%1: %2").arg(name, e.Description()), e.Code(),
                              e.Source(), e.Description(), e.HelpFile());
  }
}

Variant TOleRef::Get(const String& name, const std::vector<Variant>& args) const {
  // A caller reading by name need not know whether it is a property or a method, so both kinds are
  // offered.
  return Invoke(name, rtl::dispMethod | rtl::dispPropertyGet, args, true);
}

TOleRef TOleRef::Obj(const String& name, const std::vector<Variant>& args) const {
  return FromVariant(Get(name, args), name);
}

void TOleRef::Set(const String& name, const Variant& value) const {
  Invoke(name, value.VType() == rtl::varDispatch ? rtl::dispPropertyPutRef : rtl::dispPropertyPut,
         {value}, false);
}

void TOleRef::Call(const String& name, const std::vector<Variant>& args) const {
  Invoke(name, rtl::dispMethod, args, false);
}

}  // namespace automation
