// The objects scripts made themselves. A script holds references to many
// objects it did not make (the report, its pages and objects, datasets, the
// engine, the application's own objects); freeing one of those would pull it
// from under whoever uses it, the running script included. A script may free
// only what one of its constructors made.
#pragma once

#include "platform/rtl/classes.h"

namespace sc {

// Notes `object` as made by a script's constructor.
void RememberScriptObject(rtl::TObject* object);
// Frees `object` when a script made it; otherwise raises EInvalidOperation
// ("Cannot free <name>: it is in use by the report") and leaves it alone.
void FreeScriptObject(rtl::TObject* object);

}  // namespace sc
