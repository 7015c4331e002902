/*
 * Adds the graphics, forms and dialogs modules in that order, with std::call_once keeping repeated
 * or concurrent calls from adding them twice.
 */
#include "report/scriptui/uimodules.h"

#include <mutex>

#include "report/script/modules.h"
#include "report/scriptui/dialogsrtti.h"
#include "report/scriptui/formsrtti.h"
#include "report/scriptui/graphicsrtti.h"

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
