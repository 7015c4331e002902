// Where the report library's windows are described: window descriptions
// built into the library (resource ":/report/forms/<class>.form"), so the
// windows need no files beside the program.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/ui/uifwd.h"

namespace rpt {

// The built-in description of window class `className`.
rtl::String LibraryFormFile(const rtl::String& className);
// Loads the built-in description into `form` and runs its OnCreate.
void InitLibraryForm(ui::TCustomForm* form, const rtl::String& className);

}  // namespace rpt
