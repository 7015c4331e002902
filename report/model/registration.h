// Process-wide state of the report library: the classes a template may
// name, the loading lock, the shared variables, and the texts of the
// object model's own messages.
//
// Call rptInitialize() once at program start (the program and the tests do
// it explicitly, so nothing depends on static initialisers of a static
// library) and rptFinalize() at its end.
#pragma once

#include <mutex>

#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::String;

// Registers the report classes with the class registry, creates the shared
// variables. Safe to call more than once.
void rptInitialize();
// Runs the finalizers (the latest added first), then frees the shared
// variables and the string table.
void rptFinalize();
// Adds `finalizer` to what rptFinalize runs, once however often it is
// added: how the layers above the object model (the hidden parent form of
// the windows) end with the library.
void rptAddFinalizer(void (*finalizer)());
// The registration step alone: every report class that exists in the
// library, in the library's order.
void rptRegisterClasses();

// Serialises template reads of reports that ask for thread safety.
std::recursive_mutex& rptLoadingLock();
// Variables every report sees after its own; nullptr before rptInitialize.
TrptVariables* rptSharedVariables();

// The text of one of the library's messages by resource name
// ("xrCantFindClass", "prDupl", "clCantRen") from the string table
// (rptGetResources); the name itself when unknown.
String rptResourceText(const char* name);

}  // namespace rpt
