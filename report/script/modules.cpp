/*
 * Holds the list of module makers and the global script in one engine object guarded by a mutex.
 * Static registrations call in while the program starts and ends, so the object is made on first
 * use and never destroyed. Shutdown is final: later requests for the list or the script give null,
 * and adding or removing a module does nothing.
 */
#include "report/script/modules.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "report/script/bindings/classesrtti.h"
#include "report/script/bindings/inirtti.h"
#include "report/script/script.h"
#include "report/script/sysfunctions.h"

namespace sc {

namespace {

struct Engine {
  std::mutex Lock;
  std::unique_ptr<std::vector<TscRTTIModuleClass>> Modules;
  std::unique_ptr<TscScript> GlobalScript;
  bool ModulesShutDown = false;
  bool GlobalShutDown = false;
};

Engine& TheEngine() {
  static Engine* engine = new Engine;  // outlives every static registration
  return *engine;
}

// The caller must hold e.Lock. The first call puts the three built-in makers in front, whichever
// unit registers first.
std::vector<TscRTTIModuleClass>* ModulesLocked(Engine& e) {
  if (!e.Modules && !e.ModulesShutDown)
    e.Modules = std::make_unique<std::vector<TscRTTIModuleClass>>(std::vector<TscRTTIModuleClass>{
        &TscSysFunctions::Make, &classesrtti::TFunctions::Make, &inirtti::TFunctions::Make});
  return e.Modules.get();
}

}  // namespace

const std::vector<TscRTTIModuleClass>* GetRTTIModuleClasses() {
  Engine& e = TheEngine();
  std::lock_guard guard(e.Lock);
  return ModulesLocked(e);
}

void AddRTTIModuleClass(TscRTTIModuleClass module) {
  Engine& e = TheEngine();
  std::lock_guard guard(e.Lock);
  if (auto* list = ModulesLocked(e)) list->push_back(module);
}

void RemoveRTTIModuleClass(TscRTTIModuleClass module) {
  Engine& e = TheEngine();
  std::lock_guard guard(e.Lock);
  if (!e.Modules) return;
  auto& list = *e.Modules;
  // A module that was added more than once loses all its entries in a single call.
  list.erase(std::remove(list.begin(), list.end(), module), list.end());
}

TscScript* GetGlobalScript() {
  Engine& e = TheEngine();
  {
    std::lock_guard guard(e.Lock);
    if (e.GlobalScript || e.GlobalShutDown) return e.GlobalScript.get();
    e.GlobalScript = std::make_unique<TscScript>(nullptr);
  }
  // Runs with the lock released: the mutex is not recursive, so a call from AddRTTI to
  // GetRTTIModuleClasses would deadlock under it.
  e.GlobalScript->AddRTTI();
  return e.GlobalScript.get();
}

bool GlobalScriptExists() {
  Engine& e = TheEngine();
  std::lock_guard guard(e.Lock);
  return e.GlobalScript != nullptr;
}

void ShutdownScriptEngine() {
  Engine& e = TheEngine();
  // Declared outside the block, so the script is destroyed after the lock is released.
  std::unique_ptr<TscScript> script;
  {
    std::lock_guard guard(e.Lock);
    script = std::move(e.GlobalScript);
    e.Modules.reset();
    e.ModulesShutDown = true;
    e.GlobalShutDown = true;
  }
}

TscRTTIModuleRegistration::TscRTTIModuleRegistration(TscRTTIModuleClass module) : Module(module) {
  AddRTTIModuleClass(module);
}

TscRTTIModuleRegistration::~TscRTTIModuleRegistration() { RemoveRTTIModuleClass(Module); }

}  // namespace sc
