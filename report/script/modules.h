// The binding modules every script receives (`TscScript::AddRTTI`) and the
// shared global script the designer's code completion reads. Each binding
// unit appends its module to the list at start-up and removes it at
// shutdown.
#pragma once

#include <vector>

namespace sc {

class TscRTTIModule;
class TscScript;

// Makes a module for a script; the module registers its declarations there.
using TscRTTIModuleClass = TscRTTIModule* (*)(TscScript* script);

// The module list, built-in functions first; null after ShutdownScriptEngine.
const std::vector<TscRTTIModuleClass>* GetRTTIModuleClasses();
void AddRTTIModuleClass(TscRTTIModuleClass module);
void RemoveRTTIModuleClass(TscRTTIModuleClass module);

// The global script with every module, made on first use; null after
// ShutdownScriptEngine.
TscScript* GetGlobalScript();
bool GlobalScriptExists();
// Frees the global script and the list; neither is made again.
void ShutdownScriptEngine();

// Appends a module class for the life of a static object (one per binding
// unit).
struct TscRTTIModuleRegistration {
  explicit TscRTTIModuleRegistration(TscRTTIModuleClass module);
  ~TscRTTIModuleRegistration();
  TscRTTIModuleClass Module;
};

}  // namespace sc
