// The toolkit's own words in the language of the program: the file
// dialogs, the standard buttons of message boxes (Yes, No, Cancel), the
// edit menus of text fields. They come from the toolkit's translation
// files in the system's folder of toolkit translations ("qtbase_pl.qm";
// Debian ships them in qt6-translations-l10n).
#pragma once

#include <QString>

namespace ui {

// Puts the toolkit's translation of the language with ISO 639-1 code
// `isoCode` ("pl") in force in place of the one before, and returns whether
// one was found. English, an empty code and a language whose file is not
// installed bring the toolkit's built-in English back.
bool SetToolkitLanguage(const QString& isoCode);

// The code of the translation in force, empty for the built-in English.
QString ToolkitLanguage();

// The folder the translation files are read from.
QString ToolkitTranslationsFolder();

}  // namespace ui
