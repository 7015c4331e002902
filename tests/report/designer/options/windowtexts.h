// What the language tests of the report library's and the designer's windows
// share: the six language tables and the look at a window drawn in one of
// them.
#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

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

// The texts a window shows (captions, labels, titles, tabs, menus, list
// entries, hints and the status bar), each under the place it is shown: the
// path of object names (or class and position) from the window down.
using ShownTexts = QMap<QString, QString>;
ShownTexts TextsShown(QWidget* window);

// The texts of `shown` that are the very words `english` shows in their
// place, for a language other than English: words of English left
// untranslated. Not counted: texts with no word of two small letters (numbers,
// units, field names), names (of objects, properties, script languages,
// fonts and files), and words the language's own table holds (German
// "Export" is English too).
QStringList EnglishLeftovers(const ShownTexts& english, const ShownTexts& shown,
                             const char* language);

// The texts of a language table file, by name, decoded as the table
// decodes them (the file's XML version is one Qt's reader refuses, so its
// one-line rows are read as text).
QHash<QString, QString> ReadTable(const char* language);

// Shows a window and looks at every page of its page controls: every
// caption fits its control and is in sight as wide as it needs (no parent
// cuts it off), no label runs into its neighbours, a label that wraps shows
// all its lines, every group title fits its box, every tab of a tab strip
// shows whole, panels' captions and status bar texts fit their places and
// no menu is pushed off the menu bar (test failures otherwise); a picture
// of each page is saved as pictures/<name>_<language>_<page>.png. Every
// language after English is looked at for English words left in it
// (EnglishLeftovers against the texts the window showed in English, which
// is therefore measured first).
void MeasureWindow(ui::TCustomForm* form, const char* name, const char* language);

}  // namespace windowtexts
