// The standard cursors by their names ("crHourGlass" for -11), as editors
// and window descriptions write them.
#pragma once

#include <functional>

#include "platform/ui/controls.h"

namespace ui {

// The cursor numbers that have a name but no constant beside the shapes the
// controls use.
constexpr TCursor crNone = -1, crUpArrow = -10, crSQLWait = -17, crNo = -18, crAppStart = -19,
                  crHelp = -20;

// The name of a standard cursor; false for any other number.
bool CursorToIdent(TCursor cursor, String& ident);
// The number of a standard cursor's name (case-insensitive); false when the
// name is none of them.
bool IdentToCursor(const String& ident, TCursor& cursor);
// The cursor's name, or its number in decimal when it has none.
String CursorToString(TCursor cursor);
// A cursor's name or a number (decimal or "$" hexadecimal); a text that is
// neither raises the conversion error.
TCursor StringToCursor(const String& text);
// Calls `add` with every standard cursor's name, from crDefault down.
void GetCursorValues(const std::function<void(const String&)>& add);

}  // namespace ui
