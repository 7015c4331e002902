// The application object the window tests of one test program share: made
// once, with the controls registered and the error box writing its messages
// into Errors() instead of showing itself. GoogleTest frees it after the last
// test, while Qt's own globals still exist.
#pragma once

#include <QStringList>

#include "platform/ui/application.h"

namespace testsupport {

ui::TApplication* App();
QStringList& Errors();

}  // namespace testsupport
