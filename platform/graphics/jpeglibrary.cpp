#include "platform/graphics/jpeglibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace gfx {

namespace {

// The file name the library was built against (its SONAME), which the
// header above belongs to.
constexpr const char* kJpegLibraryName = KORVI_LIBJPEG_SONAME;

struct TJpegLoad {
  TJpegLibrary entries;
  std::string error;  // empty once loaded
};

TJpegLoad LoadJpegLibrary() {
  TJpegLoad load;
  // Kept loaded for the life of the process, like any library it links.
  void* library = dlopen(kJpegLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    load.error =
        std::string("cannot load ") + kJpegLibraryName + ": " + (why ? why : "unknown error");
    return load;
  }
  const auto bind = [&](auto& entry, const char* name) {
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
    if (!entry && load.error.empty())
      load.error = std::string(kJpegLibraryName) + " lacks the entry point " + name;
  };
#define KORVI_JPEG_BIND(name) bind(load.entries.name, #name);
  KORVI_JPEG_ENTRIES(KORVI_JPEG_BIND)
#undef KORVI_JPEG_BIND
  return load;
}

}  // namespace

const TJpegLibrary* JpegLibrary(std::string* why) {
  static const TJpegLoad load = LoadJpegLibrary();
  if (!load.error.empty()) {
    if (why) *why = load.error;
    return nullptr;
  }
  return &load.entries;
}

}  // namespace gfx
