// The printers of the system's print service (CUPS): their names, the
// default printer, and what each one offers (papers with their printable
// areas, paper sources, two-sided printing, resolution) as its driver
// describes it.
//
// The print service is the one libcups finds: $CUPS_SERVER, the user's
// client.conf, else the local service. No service means no printers.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/printing/devicemode.h"

namespace prn {

// The names of the installed printers, in the service's order.
std::vector<String> EnumPrinters();
// Where the printer of that name is reached (its device's address, else
// its location as the service describes it); empty when unknown.
String PrinterPort(const String& name);
// The name of the user's default printer ($LPDEST, $PRINTER, the user's
// own choice, else the service's default); empty when there is none.
String DefaultPrinterName();

class TPrinterDevice {
 public:
  // The printer of that name; nullptr when the service does not know it.
  static std::unique_ptr<TPrinterDevice> Open(const String& name);
  // A device the print service does not know, whose jobs can only be
  // written into files: every sheet a job asks for as a custom size with
  // `margin` millimetres of unprintable edge all round, at `dpi` dots per
  // inch.
  static std::unique_ptr<TPrinterDevice> ForFiles(const String& name, int dpi, double margin);
  ~TPrinterDevice();
  TPrinterDevice(const TPrinterDevice&) = delete;
  TPrinterDevice& operator=(const TPrinterDevice&) = delete;

  const String& Name() const { return FName; }
  // Papers and sources in the driver's order; the automatic source is not
  // listed among the sources.
  const std::vector<TPaperInfo>& Papers() const { return FPapers; }
  const std::vector<TBinInfo>& Bins() const { return FBins; }
  bool CanDuplex() const { return FCanDuplex; }
  // The driver's defaults: paper, orientation, source, two-sided mode.
  const TDeviceMode& DefaultMode() const { return FDefaultMode; }

  const TPaperInfo* FindPaper(int number) const;
  const TBinInfo* FindBin(int number) const;
  // The sheet of a device mode: a listed paper, or for DMPAPER_USER (and
  // any unlisted number) the mode's own length and width with the
  // driver's least margins. Turned for landscape.
  TDeviceCaps Caps(const TDeviceMode& mode) const;
  // The paper a custom size is printed on, with its margins: the mode's
  // sizes in millimetres, portrait.
  TPaperInfo SheetOf(const TDeviceMode& mode) const;

  // How the service is asked for a job in this device mode: media, paper
  // source, sides and copies, as name=value pairs.
  std::vector<std::pair<String, String>> JobOptions(const TDeviceMode& mode) const;

 private:
  TPrinterDevice() = default;
  void ReadDriver(const char* ppdFile);
  void AddFallbackPapers();

  String FName;
  std::vector<TPaperInfo> FPapers;
  std::vector<TBinInfo> FBins;
  TDeviceMode FDefaultMode;
  bool FCanDuplex = false;
  int FDpiX = 300;
  int FDpiY = 300;
  // Least margins of custom sizes, millimetres: left, top, right, bottom.
  double FCustomMargins[4] = {0, 0, 0, 0};
};

// The printer's properties dialog: shows the device mode for the user to
// change; true when confirmed. Installed by the window layer; without one
// the dialog counts as cancelled.
using TPropertiesDialog = std::function<bool(const TPrinterDevice& printer, TDeviceMode& mode)>;
TPropertiesDialog SetPropertiesDialog(TPropertiesDialog dialog);
bool ShowPropertiesDialog(const TPrinterDevice& printer, TDeviceMode& mode);

}  // namespace prn
