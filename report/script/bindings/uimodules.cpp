/*
 * Registers the script modules for graphics, forms and dialogs, in that order and once per
 * process, however many callers or threads ask for it.
 */
#include "report/script/bindings/uimodules.h"

#include <mutex>

#include "report/script/bindings/dialogsrtti.h"
#include "report/script/bindings/formsrtti.h"
#include "report/script/bindings/graphicsrtti.h"
#include "report/script/modules.h"

namespace sc {

void RegisterScriptUiModules() {
  static std::once_flag once;
  std::call_once(once, [] {
    AddRTTIModuleClass(&graphicsrtti::TFunctions::Make);
    AddRTTIModuleClass(&formsrtti::TFunctions::Make);
    AddRTTIModuleClass(&dialogsrtti::TFunctions::Make);
  });
}

}  // namespace sc
