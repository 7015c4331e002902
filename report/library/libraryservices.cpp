#include "report/library/libraryservices.h"

#include <mutex>
#include <set>

namespace rpt {

void rptInstallServices(const TrptLibraryServices& services) {
  static std::mutex lock;
  static std::set<void (*)()> installed;
  std::lock_guard guard(lock);
  for (const TrptLibraryService& service : services)
    if (installed.insert(service.Install).second) service.Install();
}

}  // namespace rpt
