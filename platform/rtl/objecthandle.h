// Handles of objects for values that may outlive what they refer to (script
// variables, Variants). A handle names one object; once that object is freed
// the handle resolves to nothing, also when a new object takes the same
// memory, so a stale reference is an error to report rather than a use of
// freed memory.
//
// A handle is a slot number (low 32 bits) and the slot's generation (high 32
// bits); 0 names no object. An object gets its slot the first time it is
// asked for one and gives it back when it is freed. Safe to use from any
// thread.
#pragma once

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"

namespace rtl {

using TObjectHandle = UInt64;

// The handle of `object` (the same one each time); 0 for nullptr.
TObjectHandle HandleOfObject(TObject* object);
// The object the handle names; nullptr for 0 or when that object was freed.
TObject* ObjectOfHandle(TObjectHandle handle);

namespace detail {
// Called by ~TObject for an object that was given a handle.
void ReleaseObjectHandle(TObject* object);
}  // namespace detail

}  // namespace rtl
