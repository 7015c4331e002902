// The objects scripts made themselves, and the objects a running report
// holds. A script holds references to many objects it did not make (the
// report, its pages and objects, datasets, the engine, the application's own
// objects); freeing one of those would pull it from under whoever uses it,
// the running script included. A script may free only what one of its
// constructors made, and, while a report runs, only what that report does not
// hold: an object the script made and then gave to the report (a memo made
// on a band, a page made on the report) is the report's as long as it runs.
// Clearing, reloading, assigning over or moving an object the running report
// holds is refused the same way.
#pragma once

#include <functional>

#include "platform/rtl/classes.h"

namespace sc {

class TscScript;

// Whether a running report holds `object`; installed by the report library.
using TscInUseQuestion = bool (*)(const rtl::TObject* object);
// Installs the question (nullptr: nothing is ever in use); returns the old one.
TscInUseQuestion SetInUseQuestion(TscInUseQuestion question);

// Notes `object` as made by a script's constructor, for the main script of
// the code running on this thread (scriptaccess.h).
void RememberScriptObject(rtl::TObject* object);
// Frees `object` when a script made it and no running report holds it;
// otherwise raises EInvalidOperation ("Cannot free <name>: it is in use by
// the report") and leaves it alone.
void FreeScriptObject(rtl::TObject* object);
// Raises EInvalidOperation ("Cannot <action> <name>: it is in use by the
// report") when a running report holds `object`; `action` is a verb such as
// "clear", "load" or "assign to".
void CheckNotInUse(const rtl::TObject* object, const char* action);

// Calls `visit` for each object `script` made that is still there. `visit`
// must neither make nor free objects.
void ForEachObjectMadeBy(const TscScript* script, const std::function<void(rtl::TObject*)>& visit);
// Frees what `script` made and left, when its values are gone, and forgets
// the rest. Components and collection items stay: one made by a script may
// have been given to the report or a collection, which then frees it. A value
// still naming a freed object reads as a freed object, never as memory.
void FreeObjectsMadeBy(const TscScript* script);

}  // namespace sc
