// The services a start of the report library installs, each with the test
// that it is in place, so that a program and its tests can be shown to run
// the same library.
#pragma once

#include <vector>

namespace rpt {

struct TrptLibraryService {
  // What the service is, in a few words ("engine", "message boxes").
  const char* Name;
  void (*Install)();
  // Whether the service is installed in this process now.
  bool (*Installed)();
};
using TrptLibraryServices = std::vector<TrptLibraryService>;

// Installs the services in order: each the first time, and again when it is
// no longer in place (a test put its hook back empty) or the library ended
// (rptFinalize) since. A service a test double stands in for stays as it
// is. Starts are serialised; any fixture may start as often as it wants.
void rptInstallServices(const TrptLibraryServices& services);

// Whether a hook whose setter hands back the previous one is set: puts
// nothing in, looks at what came back and puts it back.
template <class Hook>
bool rptHookIsSet(Hook (*setter)(Hook)) {
  Hook previous = setter(Hook());
  const bool set = bool(previous);
  setter(std::move(previous));
  return set;
}

}  // namespace rpt
