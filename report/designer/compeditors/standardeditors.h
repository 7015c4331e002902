// The start of the designer's standard component editors: the standard
// report objects on the object palette, then the component editors of the
// classes whose editors this library holds. Editors of other classes are
// registered by the libraries that hold them.
#pragma once

namespace rpt {

// Registers once; later calls do nothing.
void rptRegisterStandardEditors();

}  // namespace rpt
