#include "platform/automation/xlsxlibrary.h"

#include <QString>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/loadedlibrary.h"

namespace automation {

namespace {

// The file name the library was built against (its SONAME), which the
// header above belongs to.
constexpr const char* kXlsxLibraryName = KORVI_XLSXWRITER_SONAME;

TXlsxLibrary LoadXlsxLibrary() {
  rtl::TLoadedLibrary library(kXlsxLibraryName);
  if (!library.Opened())
    throw rtl::EFCreateError(QStringLiteral("Cannot load the workbook writer library %1: %2")
                                 .arg(QLatin1String(kXlsxLibraryName),
                                      QString::fromLocal8Bit(library.OpenError().c_str())));
  TXlsxLibrary xlsx;
#define KORVI_XLSX_BIND(name) library.Bind(xlsx.name, #name);
  KORVI_XLSX_ENTRIES(KORVI_XLSX_BIND)
#undef KORVI_XLSX_BIND
  if (!library.MissingEntry().empty())
    throw rtl::EFCreateError(
        QStringLiteral("The workbook writer library %1 lacks the entry point %2")
            .arg(QLatin1String(kXlsxLibraryName),
                 QString::fromLatin1(library.MissingEntry().c_str())));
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
