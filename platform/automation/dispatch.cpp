/*
 * Gives objects members that are called by name, and keeps a process-wide table of factories that
 * create such objects by class name. An object adds its properties and methods first; Invoke then
 * looks the name up, checks the kind of access and the arguments, and runs the stored function.
 * Failures of the lookup or the checks, and rtl exceptions from the member, reach the caller as
 * EDispatchError. Creation consults the table only, not the registry keys written alongside it.
 */
#include "platform/automation/dispatch.h"

#include <map>
#include <mutex>

#include "platform/registry/registry.h"
#include "platform/rtl/strutils.h"

namespace automation {

String DispatchErrorText(rtl::Cardinal code) {
  switch (code) {
    case DISP_E_MEMBERNOTFOUND:
      return QStringLiteral("Member not found.");
    case DISP_E_UNKNOWNNAME:
      return QStringLiteral("Unknown name.");
    case DISP_E_EXCEPTION:
      return QStringLiteral("Exception occurred.");
    case DISP_E_BADPARAMCOUNT:
      return QStringLiteral("Invalid number of parameters.");
    case CO_E_CLASSSTRING:
      return QStringLiteral("Invalid class string.");
    default:
      return QStringLiteral("Unspecified error.");
  }
}

void TDispatchObject::AddProperty(const String& name, Getter get, Setter set) {
  // The empty call function marks the member as a property for Invoke. An empty getter or setter
  // makes that access fail as "Member not found.".
  FMembers.push_back(Member{name, std::move(get), std::move(set), nullptr, 0});
}

// A negative `argCount` turns off the argument count check in Invoke.
void TDispatchObject::AddMethod(const String& name, int argCount, Method call) {
  FMembers.push_back(Member{name, nullptr, nullptr, std::move(call), argCount});
}

const TDispatchObject::Member* TDispatchObject::Find(const String& name) const {
  // With two members of the same name, the one added first is found.
  for (const Member& m : FMembers)
    if (rtl::AnsiSameText(m.Name, name)) return &m;
  return nullptr;
}

void TDispatchObject::Fail(rtl::Cardinal code, const String& name,
                           const String& description) const {
  throw rtl::EDispatchError(DispatchErrorText(code) + QLatin1Char(' ') + name, code,
                            description.isEmpty() ? String() : FSource, description);
}

Variant TDispatchObject::Invoke(const String& name, unsigned kinds,
                                const std::vector<Variant>& args, bool wantResult) {
  const Member* m = Find(name);
  if (!m) Fail(DISP_E_UNKNOWNNAME, name);
  const bool put = (kinds & (rtl::dispPropertyPut | rtl::dispPropertyPutRef)) != 0;
  try {
    if (put) {
      // An assignment takes exactly one argument, the new value, so properties with an index
      // cannot be set.
      if (!m->Set || args.size() != 1) Fail(DISP_E_MEMBERNOTFOUND, name);
      m->Set(args.back());
      return Variant();
    }
    Variant result;
    if (m->Call) {
      if (m->ArgCount >= 0 && int(args.size()) != m->ArgCount) Fail(DISP_E_BADPARAMCOUNT, name);
      result = m->Call(args);
    } else {
      if (!m->Get || !args.empty()) Fail(DISP_E_MEMBERNOTFOUND, name);
      result = m->Get();
    }
    // The member has run by now even when no result is wanted; only its value is dropped.
    return wantResult ? result : Variant();
  } catch (const rtl::EDispatchError&) {
    // Errors raised by Fail inside this try block pass here too and keep their own code instead of
    // being reported as DISP_E_EXCEPTION. Exceptions not derived from rtl::Exception match neither
    // handler and leave unchanged.
    throw;
  } catch (const rtl::Exception& e) {
    Fail(DISP_E_EXCEPTION, name, e.Message());
  }
}

namespace {

struct Registry {
  std::mutex Lock;
  std::map<String, TDispatchFactory> Classes;  // by folded name
};

Registry& TheRegistry() {
  // Built on first use, so classes can be registered from static initialisers of other source
  // files in whatever order these run.
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterAutomationClass(const String& name, TDispatchFactory factory) {
  {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.Lock);
    // Registering a name again, in whatever case, replaces the earlier factory.
    r.Classes[rtl::AnsiFoldCase(name)] = std::move(factory);
  }
  reg::RegisterProcessKey(reg::HKEY_CLASSES_ROOT, name + QStringLiteral("\\CurVer"),
                          {{QStringLiteral("@"), name}});
}

void UnregisterAutomationClass(const String& name) {
  {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.Lock);
    r.Classes.erase(rtl::AnsiFoldCase(name));
  }
  reg::UnregisterProcessKey(reg::HKEY_CLASSES_ROOT, name);
}

std::shared_ptr<rtl::IDispatchObject> CreateAutomationObject(const String& name) {
  // The factory is copied under the lock and called after its release. std::mutex is not
  // recursive, so a factory that itself creates or registers a class would otherwise block.
  TDispatchFactory factory;
  {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.Lock);
    auto it = r.Classes.find(rtl::AnsiFoldCase(name));
    if (it != r.Classes.end()) factory = it->second;
  }
  // Reached for an unregistered name and also for one registered with an empty factory.
  if (!factory)
    throw rtl::EDispatchError(
        QStringLiteral("%1 %2").arg(DispatchErrorText(CO_E_CLASSSTRING), name), CO_E_CLASSSTRING);
  return factory();
}

}  // namespace automation
