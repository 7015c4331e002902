// The one-line descriptions of properties the inspector shows under its
// grid, and the inspector's own captions, added to the report library's
// string table (a language table loaded later replaces them by name).
#pragma once

namespace rpt {

// Adds the texts unless they are there already.
void rptAddPropertyDescriptions();

}  // namespace rpt
