#include "platform/d2xx/ftdilibrary.h"

#include "platform/rtl/loadedlibrary.h"

namespace d2xx::detail {

namespace {

// The file name the library was built against (its SONAME), which the
// headers above belong to.
constexpr const char* kFtdiLibraryName = KORVI_LIBFTDI1_SONAME;

}  // namespace

const TFtdiLibrary* FtdiLibrary(std::string* why) {
  // The entry points of libusb, which it links, are found through it too.
  return rtl::LoadedEntries<TFtdiLibrary>(
      kFtdiLibraryName,
      [](rtl::TLoadedLibrary& library, TFtdiLibrary& entries) {
#define KORVI_FTDI_BIND(name) library.Bind(entries.name, #name);
        KORVI_FTDI_ENTRIES(KORVI_FTDI_BIND)
#undef KORVI_FTDI_BIND
      },
      why);
}

}  // namespace d2xx::detail
