// The script engine's replaceable message texts: 17 named texts the engine
// uses when it reports compile and run errors. They start with English
// defaults; the report library's string table overwrites each of them after
// every table load, so a language table translates them too.
#pragma once

#include <QStringList>

#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

// The 17 message names, in the engine's order ("SLangNotFound" first,
// "SEventError" last).
const QStringList& rptScriptMessageNames();
// The current text of a message (names compared exactly); empty for a name
// that is not one of the 17.
String rptScriptMessage(const String& name);
// Replaces a message as a whole text; false (nothing changed) for a name that
// is not one of the 17.
bool rptSetScriptMessage(const String& name, const String& text);
// Puts every message back to its English default.
void rptResetScriptMessages();

}  // namespace rpt
