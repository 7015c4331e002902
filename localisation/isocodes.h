// The ISO 639-1 two-letter language codes with English names, each entry
// "code - Name", in alphabetical order of the names.
#pragma once

#include <QStringList>

#include "platform/rtl/ustring.h"

namespace localisation {

inline constexpr int ISOCodeCount = 186;

// Entry `index` (0..ISOCodeCount-1), empty outside.
rtl::String ISOCodeEntry(int index);
// All entries in order, as the editor's code list shows them.
QStringList ISOCodeEntries();
// English name of a code ("de" gives "German"); the first entry wins for a
// code listed twice; empty for an unknown code.
rtl::String LanguageNameOfCode(const rtl::String& code);

}  // namespace localisation
