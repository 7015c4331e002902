// The objects scripts made themselves. A script holds references to many
// objects it did not make (the report, its pages and objects, datasets, the
// engine, the application's own objects); freeing one of those would pull it
// from under whoever uses it, the running script included. A script may free
// only what one of its constructors made.
#pragma once

#include <functional>

#include "platform/rtl/classes.h"

namespace sc {

class TscScript;

// Notes `object` as made by a script's constructor, for the main script of
// the code running on this thread (scriptaccess.h).
void RememberScriptObject(rtl::TObject* object);
// Frees `object` when a script made it; otherwise raises EInvalidOperation
// ("Cannot free <name>: it is in use by the report") and leaves it alone.
void FreeScriptObject(rtl::TObject* object);

// Calls `visit` for each object `script` made that is still there. `visit`
// must neither make nor free objects.
void ForEachObjectMadeBy(const TscScript* script, const std::function<void(rtl::TObject*)>& visit);
// Frees what `script` made and left, when its values are gone, and forgets
// the rest. Components and collection items stay: one made by a script may
// have been given to the report or a collection, which then frees it. A value
// still naming a freed object reads as a freed object, never as memory.
void FreeObjectsMadeBy(const TscScript* script);

}  // namespace sc
