// The print service's client library (libcups), loaded when the program
// first asks for a printer or prints: a start that does neither does not
// load it, nor the encryption, Kerberos and service-discovery libraries it
// brings with it.
#pragma once

#include <cups/cups.h>
#include <cups/ppd.h>

namespace prn {

// The entry points this program calls, named as in the library without
// its prefix. (The driver-description reader is marked deprecated by the
// library; printerdevice.cpp says why it is used.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
struct TCupsLibrary {
  decltype(&::cupsAddOption) AddOption = nullptr;
  decltype(&::cupsCancelJob2) CancelJob2 = nullptr;
  decltype(&::cupsCreateJob) CreateJob = nullptr;
  decltype(&::cupsFinishDocument) FinishDocument = nullptr;
  decltype(&::cupsFreeDests) FreeDests = nullptr;
  decltype(&::cupsFreeOptions) FreeOptions = nullptr;
  decltype(&::cupsGetDefault2) GetDefault2 = nullptr;
  decltype(&::cupsGetDest) GetDest = nullptr;
  decltype(&::cupsGetDests2) GetDests2 = nullptr;
  decltype(&::cupsGetOption) GetOption = nullptr;
  decltype(&::cupsGetPPD2) GetPPD2 = nullptr;
  decltype(&::cupsLastErrorString) LastErrorString = nullptr;
  decltype(&::cupsPrintFile2) PrintFile2 = nullptr;
  decltype(&::cupsStartDocument) StartDocument = nullptr;
  decltype(&::cupsWriteRequestData) WriteRequestData = nullptr;
  decltype(&::ppdClose) PpdClose = nullptr;
  decltype(&::ppdFindAttr) PpdFindAttr = nullptr;
  decltype(&::ppdFindChoice) PpdFindChoice = nullptr;
  decltype(&::ppdFindOption) PpdFindOption = nullptr;
  decltype(&::ppdMarkDefaults) PpdMarkDefaults = nullptr;
  decltype(&::ppdOpenFile) PpdOpenFile = nullptr;
};
#pragma GCC diagnostic pop

// Loads the library on the first call (once, for the life of the process;
// threads calling together wait for one load) and returns its entry points.
// Raises rtl::Exception naming the library when it or an entry point is
// missing.
const TCupsLibrary& Cups();

}  // namespace prn
