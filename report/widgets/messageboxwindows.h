// The report library's message boxes shown as the program's own modal
// boxes: once installed, every error, question and information the library
// reports appears in a box and answers with the button the user pressed.
#pragma once

namespace rpt {

// Installs the box for the library's messages (replacing any other).
void rptInstallMessageBoxes();

}  // namespace rpt
