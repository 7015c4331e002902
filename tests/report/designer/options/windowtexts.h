// What the language tests of the report library's and the designer's windows
// share: the six language tables and the look at a window drawn in one of
// them.
#pragma once

#include <QString>

namespace ui {
class TCustomForm;
}

namespace windowtexts {

struct Language {
  const char* File;
  const char* OK;     // the text of resource "1"
  const char* Print;  // the text of resource "101"
};

inline const Language kLanguages[] = {
    {"english", "OK", "Print"},   {"polish", "OK", "Drukuj"},         {"german", "OK", "Drucken"},
    {"french", "OK", "Imprimer"}, {"spanish", "Aceptar", "Imprimir"}, {"russian", "ОК", "Печать"},
};

// The built table of a language ("polish": <bin>/polish.rrc).
QString TableFile(const char* language);

// Shows a window and looks at every page of its page controls: every
// caption fits its control and is in sight as wide as it needs (no parent
// cuts it off), no label runs into its neighbours, a label that wraps shows
// all its lines, every group title fits its box, every tab of a tab strip
// shows whole, panels' captions and status bar texts fit their places and
// no menu is pushed off the menu bar (test failures otherwise); a picture
// of each page is saved as pictures/<name>_<language>_<page>.png.
void MeasureWindow(ui::TCustomForm* form, const char* name, const char* language);

}  // namespace windowtexts
