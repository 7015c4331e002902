#include "report/library/libraryservices.h"

#include <mutex>
#include <set>

#include "report/model/registration.h"

namespace rpt {

namespace {

// Recursive: an installer may start the library itself.
std::recursive_mutex& InstallLock() {
  static std::recursive_mutex lock;
  return lock;
}

// The installers run since the library last ended.
std::set<void (*)()>& InstalledSinceStart() {
  static std::set<void (*)()> installed;
  return installed;
}

void ForgetInstalled() {
  std::lock_guard guard(InstallLock());
  InstalledSinceStart().clear();
}

}  // namespace

void rptInstallServices(const TrptLibraryServices& services) {
  std::lock_guard guard(InstallLock());
  // The library's end (rptFinalize) takes out part of what was installed;
  // a start after it installs everything again.
  if (InstalledSinceStart().empty()) rptAddFinalizer(&ForgetInstalled);
  for (const TrptLibraryService& service : services)
    if (InstalledSinceStart().insert(service.Install).second || !service.Installed())
      service.Install();
}

}  // namespace rpt
