// The application object the window tests share, and the error box
// replaced by a list of messages.
#pragma once

#include <QStringList>

#include "platform/ui/application.h"

namespace uitest {

// Makes (once) the application object, registers the controls and routes
// the error box into Errors().
ui::TApplication* App();
QStringList& Errors();

}  // namespace uitest
