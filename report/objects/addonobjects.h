// The add-on report objects (check box, gradient, chart): their classes
// for templates, their palette entries, their description texts and the
// script modules that declare their types.
#pragma once

namespace rpt {

// Registers the add-on objects once; rptFinalize takes them out of the
// palette registry and the script module list again. A program or test
// that loads templates with these objects calls it after rptInitialize.
void rptRegisterAddOnObjects();

}  // namespace rpt
