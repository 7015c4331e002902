#include "platform/d2xx/ftdilibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace d2xx::detail {

namespace {

// The file name the library was built against (its SONAME), which the
// headers above belong to.
constexpr const char* kFtdiLibraryName = KORVI_LIBFTDI1_SONAME;

struct TFtdiLoad {
  TFtdiLibrary entries;
  std::string error;  // empty once loaded
};

TFtdiLoad LoadFtdiLibrary() {
  TFtdiLoad load;
  // Kept loaded for the life of the process, like any library it links.
  // Its entry points and those of libusb, which it links, are found
  // through its handle.
  void* library = dlopen(kFtdiLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    load.error =
        std::string("cannot load ") + kFtdiLibraryName + ": " + (why ? why : "unknown error");
    return load;
  }
  const auto bind = [&](auto& entry, const char* name) {
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
    if (!entry && load.error.empty())
      load.error = std::string(kFtdiLibraryName) + " lacks the entry point " + name;
  };
#define KORVI_FTDI_BIND(name) bind(load.entries.name, #name);
  KORVI_FTDI_ENTRIES(KORVI_FTDI_BIND)
#undef KORVI_FTDI_BIND
  return load;
}

}  // namespace

const TFtdiLibrary* FtdiLibrary(std::string* why) {
  static const TFtdiLoad load = LoadFtdiLibrary();
  if (!load.error.empty()) {
    if (why) *why = load.error;
    return nullptr;
  }
  return &load.entries;
}

}  // namespace d2xx::detail
