// The application object the program's tests share, with the report library
// started as the program starts it (app::StartReportLibrary); the error box
// writes into Errors() instead of showing itself.
#pragma once

#include <QStringList>

#include "platform/ui/application.h"

namespace apptest {

ui::TApplication* App();
QStringList& Errors();

}  // namespace apptest
