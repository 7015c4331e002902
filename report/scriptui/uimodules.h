// The binding modules that need a display: graphics, controls and forms,
// and dialogs. A program with windows registers them once at start-up,
// after which every script's AddRTTI includes them.
#pragma once

namespace sc {

void RegisterScriptUiModules();

}  // namespace sc
