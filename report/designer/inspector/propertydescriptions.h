// The one-line descriptions of properties the inspector shows under its
// grid, and the inspector's own captions, added to the report library's
// string table (a language table loaded later replaces them by name).
#pragma once

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace rpt {

// Adds the texts unless they are there already.
void rptAddPropertyDescriptions();

// The description of property `name` of `object`: the wording of the
// object's class or of its nearest ancestor that words it ("prop" + name +
// "." + class name), else the plain "prop" + name text, else that key.
rtl::String rptPropertyDescription(const rtl::TObject* object, const rtl::String& name);

}  // namespace rpt
