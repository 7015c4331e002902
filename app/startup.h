// What the program finds out at start: its folder, the interface language's
// number, and which spreadsheet programs are registered.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/ui/uifwd.h"
#include "report/library/libraryservices.h"

namespace app {

using rtl::String;

// The folder of the program file, with a trailing "/". $KORVI_PROGRAM_DIR
// replaces it when set (the tests run the window against a folder of their
// own).
String ProgramFolder();

// The language number of an ISO code: 0 "en", 1 "pl", 2 "de", 3 "fr",
// 4 "es", 5 "ru"; 0 for any other code.
int LanguageNumberOfISOCode(const String& isoCode);
// The ISO code of a language number; "en" for a number outside 0 to 5.
String LanguageCode(int number);

// The spreadsheet programs whose document classes the registry lists.
struct TSpreadsheetPrograms {
  bool Excel = false;       // "Excel.Application\CurVer" under HKEY_CLASSES_ROOT; the
                            // program's own server lists it (RunProgram registers it)
  bool OpenOffice = false;  // "soffice.StarCalcDocument\CurVer"; the desktop lists it
                            // when a program that opens .ods files is installed
};
TSpreadsheetPrograms DetectSpreadsheetPrograms();

class TFormEditName;
class TWykresForm;
class TProgresForm;
class TPytForm;
class TInfoForm;
class TFormKontakt;

// Creates the program's main window, owned by `app`, and checks the
// descriptions of its six other windows (name entry, chart, progress,
// question, message and contact), which are made when first asked for (the
// functions below); a damaged description raises here, as the loading of
// that window would. Every translated window's client serves the main
// window's engine.
void CreateProgramWindows(ui::TApplication* app);

// The program's other windows. Each is made, owned by the application
// CreateProgramWindows was given, the first time it is asked for while the
// main window made there lives, and kept in its global (below, and
// WykresForm); otherwise the global as it is (nullptr, or a window a test
// put there).
TFormEditName* NameEntryWindow();
TWykresForm* ChartWindow();
TProgresForm* ProgressWindow();
TPytForm* QuestionWindow();
TInfoForm* MessageWindow();
TFormKontakt* ContactWindow();

// The report library with its windows (preview, dialogs, message boxes and
// the rest), the spreadsheet server its export drives and the report
// designer's window, started once, and told the program's folder (each
// call); the services the library installed. The program's main window
// starts it after its first paint, before its start-up looks for the
// spreadsheet programs and takes input; tests of the program's windows start
// it before making them.
const rpt::TrptLibraryServices& StartReportLibrary();

// What the start-up prepares ahead as the process starts, before the
// application object is made: fontconfig's configuration, read on a thread
// of its own (the application object would begin it otherwise); the heap
// the start-up uses up to the main window's first paint (the window's pixel
// buffer among it), written ahead on another; and the toolkit's painter
// held to one thread until the main window's start-up is done. Called
// first in main().
void StartEarlyPreparation();

// The whole program over `app`: creates the windows (the main window starts
// the report library after its first paint), runs the message loop until
// the main window closes (SIGTERM and SIGINT close it too), then frees the
// windows (settings written, database closed). An error that stops the start
// (a damaged window description, say) is shown in one error box and the
// windows made so far are freed. Returns the exit code: 0, or 1 after a
// failed start. When another copy of the program runs on the same database,
// that copy's window is brought forward and this one only says so (in that
// copy's language) and returns 0.
int RunProgram(ui::TApplication* app);

// The windows the functions above made (the main and chart windows have
// their own: VudeZezADIzor, WykresForm).
extern ui::TForm* FormEditName;
extern ui::TForm* ProgresForm;
extern ui::TForm* PytForm;
extern ui::TForm* InfoForm;
extern ui::TForm* FormKontakt;

}  // namespace app
