// The application object the window tests share, and the error box
// replaced by a list of messages.
#pragma once

#include "platform/ui/application.h"

#include <QStringList>

namespace uitest {

// Makes (once) the application object, registers the controls and routes
// the error box into Errors().
ui::TApplication* App();
QStringList& Errors();

}  // namespace uitest
