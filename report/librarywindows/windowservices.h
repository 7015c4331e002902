// The library's small questions and notices shown in windows: a script's
// ShowMessage, the printer errors, the font checksum warning of the PDF
// export and the question asked when an inherited template repeats object
// names. Without them the first three go to the log (the checksum warning
// then stops the export) and a clash always cancels the inheriting.
#pragma once

namespace rpt {

// ShowMessage of every script shows its text in a message box with OK.
void rptInstallScriptMessageBox();
// Printer errors ("Printer selected is not valid") in the library's error
// box.
void rptInstallPrinterErrorBox();
// A font table whose checksum is wrong is named in a Yes/No warning box;
// the export goes on whatever the answer.
void rptInstallFontChecksumBox();
// The "Inherit error" window: OK goes on (deleting or renaming the
// duplicates, as chosen), Cancel stops.
void rptInstallInheritErrorWindow();

}  // namespace rpt
