#include "platform/automation/xlsxlibrary.h"

#include <dlfcn.h>

#include <QString>
#include <type_traits>

#include "platform/rtl/exceptions.h"

namespace automation {

namespace {

// The file name the library was built against (its SONAME), which the
// header above belongs to.
constexpr const char* kXlsxLibraryName = KORVI_XLSXWRITER_SONAME;

TXlsxLibrary LoadXlsxLibrary() {
  // Kept loaded for the life of the process, like any library it links.
  void* library = dlopen(kXlsxLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    throw rtl::EFCreateError(QStringLiteral("Cannot load the workbook writer library %1: %2")
                                 .arg(QLatin1String(kXlsxLibraryName),
                                      QString::fromLocal8Bit(why ? why : "unknown error")));
  }
  TXlsxLibrary xlsx;
  const auto bind = [library](auto& entry, const char* name) {
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
    if (!entry)
      throw rtl::EFCreateError(
          QStringLiteral("The workbook writer library %1 lacks the entry point %2")
              .arg(QLatin1String(kXlsxLibraryName), QLatin1String(name)));
  };
#define KORVI_XLSX_BIND(name) bind(xlsx.name, #name);
  KORVI_XLSX_ENTRIES(KORVI_XLSX_BIND)
#undef KORVI_XLSX_BIND
  return xlsx;
}

}  // namespace

const TXlsxLibrary& Xlsx() {
  // A failed load throws out of the initialisation, and the next call tries
  // again.
  static const TXlsxLibrary xlsx = LoadXlsxLibrary();
  return xlsx;
}

}  // namespace automation
