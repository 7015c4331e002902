// A shared library the program opens when a feature first needs it, so that
// a start which never uses the feature does not load it. It stays open for
// the life of the process, like a library the program links, and its entry
// points are looked up by name.
#pragma once

#include <dlfcn.h>

#include <string>

namespace rtl {

class TLoadedLibrary {
 public:
  // Opens `fileName` (a library's SONAME, found as the loader finds the
  // libraries the program links).
  explicit TLoadedLibrary(const char* fileName)
      : FFileName(fileName), FHandle(dlopen(fileName, RTLD_NOW | RTLD_LOCAL)) {
    if (!FHandle) {
      const char* why = dlerror();
      FOpenError = why ? why : "unknown error";
    }
  }

  // Sets `entry` to the entry point `name`, or to null when the library did
  // not open or lacks it; the first one missing is kept.
  template <typename F>
  void Bind(F& entry, const char* name) {
    entry = FHandle ? reinterpret_cast<F>(dlsym(FHandle, name)) : nullptr;
    if (!entry && FHandle && FMissingEntry.empty()) FMissingEntry = name;
  }

  bool Opened() const { return FHandle != nullptr; }
  const std::string& FileName() const { return FFileName; }
  // The loader's words when the library did not open.
  const std::string& OpenError() const { return FOpenError; }
  // The first entry point asked for and not found.
  const std::string& MissingEntry() const { return FMissingEntry; }
  // What went wrong, naming the library; empty when it opened and every
  // entry point asked for was found.
  std::string Failure() const {
    if (!FHandle) return "cannot load " + FFileName + ": " + FOpenError;
    if (!FMissingEntry.empty()) return FFileName + " lacks the entry point " + FMissingEntry;
    return {};
  }

 private:
  std::string FFileName;
  void* FHandle;
  std::string FOpenError, FMissingEntry;
};

// The entry points `Entries` of the library `fileName`, opened and bound by
// `bindAll(library, entries)` on the first call (once for the life of the
// process; threads calling together wait for one load); null when the
// library or an entry point is missing, and then `why`, when given, names
// the library and what is missing. One `Entries` type per library.
template <typename Entries>
const Entries* LoadedEntries(const char* fileName, void (*bindAll)(TLoadedLibrary&, Entries&),
                             std::string* why) {
  struct TLoad {
    Entries entries;
    std::string error;  // empty once loaded
  };
  static const TLoad load = [&] {
    TLoad made;
    TLoadedLibrary library(fileName);
    bindAll(library, made.entries);
    made.error = library.Failure();
    return made;
  }();
  if (!load.error.empty()) {
    if (why) *why = load.error;
    return nullptr;
  }
  return &load.entries;
}

}  // namespace rtl
