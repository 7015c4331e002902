// The texts of the wizards and the new-item dialog, added to the library's
// string table once per process.
#pragma once

namespace rpt {

void rptAddWizardStrings();

}  // namespace rpt
