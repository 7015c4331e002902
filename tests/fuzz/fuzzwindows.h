// What the fuzz targets that read window descriptions or fill controls
// share: the application object, made once, offscreen unless told otherwise,
// with the controls' classes registered.
#pragma once

#include <QByteArray>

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
    ui::RegisterControls();
    return true;
  }();
  (void)started;
}

}  // namespace fuzzsupport
