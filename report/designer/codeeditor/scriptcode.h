// Script text written on the user's behalf, the same way in every script
// language: one descriptor per language (the words that open and close
// handlers, blocks, the main program and block comments) and one parameter
// list per event type and language, both kept in the report library's
// resource table; and the routines that list, find and insert event
// handlers in a script's lines (indexes 0-based).
#pragma once

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

// Adds (or replaces) the four language descriptors and the eleven event
// signatures in the resource table.
void RegisterScriptCodeResources();
// The attribute's value in the language's descriptor; empty when the
// language has none or the attribute is not in it.
String GetLanguageAttribute(const String& language, const String& attrName);
// The parameter list of handlers of `eventType` (the event type's name) in
// `language`; empty when there is none.
String GetEventParameters(const String& eventType, const String& language);
// Clears `list` and adds the names of the handlers in `code` whose
// parameter list is the event type's.
void ListEventHandlers(const rtl::TStrings& code, const String& language, const String& eventType,
                       rtl::TStrings& list);
// The heading line of handler `name`, or -1.
int FindEventHandlerLine(const rtl::TStrings& code, const String& language, const String& name);
// The line before which a new handler goes, or -1.
int FindMainBlockLine(const rtl::TStrings& code, const String& language);
// Inserts an empty handler of `eventType` named `name`; returns the index
// of its closing line, or -1 when no place was found.
int InsertEventHandler(rtl::TStrings& code, const String& language, const String& eventType,
                       const String& name);
// Replaces `code` by the language's empty script.
void FillEmptyScript(rtl::TStrings& code, const String& language);

}  // namespace rpt
