// How a report tells its collected errors: by the engine option SilentMode
// a message box, nothing, or an exception to the caller. One routine serves
// the whole library: the message boxes' rptReportError.
#pragma once

#include "report/model/messageboxes.h"
