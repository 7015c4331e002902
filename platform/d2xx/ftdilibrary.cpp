#include "platform/d2xx/ftdilibrary.h"

#include "platform/rtl/loadedlibrary.h"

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
  // The entry points of libusb, which it links, are found through it too.
  rtl::TLoadedLibrary library(kFtdiLibraryName);
#define KORVI_FTDI_BIND(name) library.Bind(load.entries.name, #name);
  KORVI_FTDI_ENTRIES(KORVI_FTDI_BIND)
#undef KORVI_FTDI_BIND
  load.error = library.Failure();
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
