#include "platform/graphics/jpeglibrary.h"

#include "platform/rtl/loadedlibrary.h"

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
  rtl::TLoadedLibrary library(kJpegLibraryName);
#define KORVI_JPEG_BIND(name) library.Bind(load.entries.name, #name);
  KORVI_JPEG_ENTRIES(KORVI_JPEG_BIND)
#undef KORVI_JPEG_BIND
  load.error = library.Failure();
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
