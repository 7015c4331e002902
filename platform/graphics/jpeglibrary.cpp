#include "platform/graphics/jpeglibrary.h"

#include "platform/rtl/loadedlibrary.h"

namespace gfx {

namespace {

// The file name the library was built against (its SONAME), which the
// header above belongs to.
constexpr const char* kJpegLibraryName = KORVI_LIBJPEG_SONAME;

}  // namespace

const TJpegLibrary* JpegLibrary(std::string* why) {
  return rtl::LoadedEntries<TJpegLibrary>(
      kJpegLibraryName,
      [](rtl::TLoadedLibrary& library, TJpegLibrary& entries) {
#define KORVI_JPEG_BIND(name) library.Bind(entries.name, #name);
        KORVI_JPEG_ENTRIES(KORVI_JPEG_BIND)
#undef KORVI_JPEG_BIND
      },
      why);
}

}  // namespace gfx
