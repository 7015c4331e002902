// Shows the print dialog when a report prints with its ShowDialog option.
#pragma once

namespace rpt {

// Makes printing ask the user through the print dialog. Done once, by the
// program's start-up.
void rptRegisterPrintDialog();

}  // namespace rpt
