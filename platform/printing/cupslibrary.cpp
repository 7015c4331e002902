#include "platform/printing/cupslibrary.h"

#include <dlfcn.h>

#include <QString>

#include "platform/rtl/exceptions.h"

namespace prn {

namespace {

constexpr const char* kCupsLibraryName = "libcups.so.2";

template <typename F>
void BindCupsEntry(void* library, F& entry, const char* name) {
  entry = reinterpret_cast<F>(dlsym(library, name));
  if (!entry)
    throw rtl::Exception(QStringLiteral("The print service library %1 lacks the entry point %2")
                             .arg(QLatin1String(kCupsLibraryName), QLatin1String(name)));
}

TCupsLibrary LoadCupsLibrary() {
  // Kept loaded for the life of the process, like any library it links.
  void* library = dlopen(kCupsLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    throw rtl::Exception(QStringLiteral("Cannot load the print service library %1: %2")
                             .arg(QLatin1String(kCupsLibraryName),
                                  QString::fromLocal8Bit(why ? why : "unknown error")));
  }
  TCupsLibrary cups;
  BindCupsEntry(library, cups.AddOption, "cupsAddOption");
  BindCupsEntry(library, cups.CancelJob2, "cupsCancelJob2");
  BindCupsEntry(library, cups.CreateJob, "cupsCreateJob");
  BindCupsEntry(library, cups.FinishDocument, "cupsFinishDocument");
  BindCupsEntry(library, cups.FreeDests, "cupsFreeDests");
  BindCupsEntry(library, cups.FreeOptions, "cupsFreeOptions");
  BindCupsEntry(library, cups.GetDefault2, "cupsGetDefault2");
  BindCupsEntry(library, cups.GetDest, "cupsGetDest");
  BindCupsEntry(library, cups.GetDests2, "cupsGetDests2");
  BindCupsEntry(library, cups.GetOption, "cupsGetOption");
  BindCupsEntry(library, cups.GetPPD2, "cupsGetPPD2");
  BindCupsEntry(library, cups.LastErrorString, "cupsLastErrorString");
  BindCupsEntry(library, cups.PrintFile2, "cupsPrintFile2");
  BindCupsEntry(library, cups.StartDocument, "cupsStartDocument");
  BindCupsEntry(library, cups.WriteRequestData, "cupsWriteRequestData");
  BindCupsEntry(library, cups.PpdClose, "ppdClose");
  BindCupsEntry(library, cups.PpdFindAttr, "ppdFindAttr");
  BindCupsEntry(library, cups.PpdFindChoice, "ppdFindChoice");
  BindCupsEntry(library, cups.PpdFindOption, "ppdFindOption");
  BindCupsEntry(library, cups.PpdMarkDefaults, "ppdMarkDefaults");
  BindCupsEntry(library, cups.PpdOpenFile, "ppdOpenFile");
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
