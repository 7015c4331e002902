/*
 * Loads the CUPS client library at run time and hands out its functions as one table. The first
 * call of Cups runs LoadCupsLibrary, which opens the library, binds each entry point and raises an
 * exception if anything is lacking. Callers therefore get a complete table or none.
 */
#include "platform/printing/cupslibrary.h"

#include <QString>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/loadedlibrary.h"

namespace prn {

namespace {

// The name with the .2 is the one the runtime package installs; the bare .so usually comes only
// with the development files.
constexpr const char* kCupsLibraryName = "libcups.so.2";

TCupsLibrary LoadCupsLibrary() {
  // The pointers returned outlive this object, so the library has to stay loaded after it is gone.
  rtl::TLoadedLibrary library(kCupsLibraryName);
  if (!library.Opened())
    throw rtl::Exception(QStringLiteral("Cannot load the print service library %1: %2")
                             .arg(QLatin1String(kCupsLibraryName),
                                  QString::fromLocal8Bit(library.OpenError().c_str())));
  TCupsLibrary cups;
  library.Bind(cups.AddOption, "cupsAddOption");
  library.Bind(cups.CancelJob2, "cupsCancelJob2");
  library.Bind(cups.CreateJob, "cupsCreateJob");
  library.Bind(cups.FinishDocument, "cupsFinishDocument");
  library.Bind(cups.FreeDests, "cupsFreeDests");
  library.Bind(cups.FreeOptions, "cupsFreeOptions");
  library.Bind(cups.GetDefault2, "cupsGetDefault2");
  library.Bind(cups.GetDest, "cupsGetDest");
  library.Bind(cups.GetDests2, "cupsGetDests2");
  library.Bind(cups.GetOption, "cupsGetOption");
  library.Bind(cups.GetPPD2, "cupsGetPPD2");
  library.Bind(cups.LastErrorString, "cupsLastErrorString");
  library.Bind(cups.PrintFile2, "cupsPrintFile2");
  library.Bind(cups.StartDocument, "cupsStartDocument");
  library.Bind(cups.WriteRequestData, "cupsWriteRequestData");
  library.Bind(cups.PpdClose, "ppdClose");
  library.Bind(cups.PpdFindAttr, "ppdFindAttr");
  library.Bind(cups.PpdFindChoice, "ppdFindChoice");
  library.Bind(cups.PpdFindOption, "ppdFindOption");
  library.Bind(cups.PpdMarkDefaults, "ppdMarkDefaults");
  library.Bind(cups.PpdOpenFile, "ppdOpenFile");
  // One check after the last Bind covers the whole table, so a new entry point must be bound above
  // it.
  if (!library.MissingEntry().empty())
    throw rtl::Exception(QStringLiteral("The print service library %1 lacks the entry point %2")
                             .arg(QLatin1String(kCupsLibraryName),
                                  QString::fromLatin1(library.MissingEntry().c_str())));
  return cups;
}

}  // namespace

const TCupsLibrary& Cups() {
  // A failed load throws out of the initialisation, and the next call tries
  // again.
  static const TCupsLibrary cups = LoadCupsLibrary();
  return cups;
}

}  // namespace prn
