// Quick answers to the database engine's search for ICU libraries.
//
// On its first attach the embedded engine looks for an ICU library by
// trying one versioned name after another ("libicuuc.so.4_19",
// "libicuuc.so.419", ... down to the installed version), several hundred
// dlopen calls. Each failed call searches the library path and maps and
// unmaps the loader's cache; on some machines that adds more than half a
// second to the start of the program. The process already has an ICU loaded
// (the toolkit links it), so a name that does not exist beside that ICU is
// answered "not found" at the cost of one stat instead of a search; every
// other call goes to the system's dlopen unchanged.
//
// Linked into executables (not a static library member), so that this
// dlopen is the one the engine's plug-in binds to.
#include "platform/db/icuprobe/icuprobe.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <string>

namespace {

std::atomic<long> answeredWithoutSearch{0};

using DlopenFunction = void* (*)(const char*, int);

DlopenFunction SystemDlopen() {
  static const auto next = reinterpret_cast<DlopenFunction>(dlsym(RTLD_NEXT, "dlopen"));
  return next;
}

// The folder of the ICU library loaded in this process ("" when none is).
const std::string& LoadedIcuFolder() {
  static const std::string folder = [] {
    std::string found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
          const char* name = info->dlpi_name;
          const char* slash = name ? std::strrchr(name, '/') : nullptr;
          if (slash && std::strncmp(slash + 1, "libicuuc.so.", 12) == 0) {
            static_cast<std::string*>(data)->assign(name, size_t(slash - name));
            return 1;
          }
          return 0;
        },
        &found);
    return found;
  }();
  return folder;
}

bool IsIcuLibraryName(const char* file) {
  return file && !std::strchr(file, '/') &&
         (std::strncmp(file, "libicuuc.so.", 12) == 0 ||
          std::strncmp(file, "libicui18n.so.", 14) == 0);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void* dlopen(const char* file, int mode) {
  const DlopenFunction system = SystemDlopen();
  if (IsIcuLibraryName(file)) {
    const std::string& folder = LoadedIcuFolder();
    struct stat info {};
    if (!folder.empty() && stat((folder + '/' + file).c_str(), &info) != 0) {
      answeredWithoutSearch.fetch_add(1, std::memory_order_relaxed);
      return nullptr;
    }
  }
  return system ? system(file, mode) : nullptr;
}

namespace db {

long IcuProbesAnsweredWithoutSearch() { return answeredWithoutSearch.load(); }

}  // namespace db
