// What the fuzz targets that read window descriptions or fill controls
// share: the application object, made once, offscreen unless told otherwise,
// with the controls' classes registered.
#pragma once

#include <QByteArray>

#include "platform/graphics/fonts.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"

namespace fuzzsupport {

inline void StartWindows() {
  static const bool started = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "korvi_fuzzer";
    static char* argv[] = {name, nullptr};
    new ui::TApplication(argc, argv);
    // The application lives to the process's end, so nothing ends its font
    // preparation before the exit, which would take the toolkit's fonts
    // from under it: it is waited for here, once.
    gfx::FinishFontPreparation();
    ui::RegisterControls();
    return true;
  }();
  (void)started;
}

}  // namespace fuzzsupport
