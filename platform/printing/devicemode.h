// The settings a print job is made with (a device mode) and the sizes a
// printer reports for them. Paper, bin and duplex numbers are the ones the
// report library stores in its templates.
#pragma once

#include "platform/rtl/ustring.h"

namespace prn {

using rtl::String;

// Which fields of a device mode are set.
constexpr unsigned DM_ORIENTATION = 0x1;
constexpr unsigned DM_PAPERSIZE = 0x2;
constexpr unsigned DM_PAPERLENGTH = 0x4;
constexpr unsigned DM_PAPERWIDTH = 0x8;
constexpr unsigned DM_COPIES = 0x100;
constexpr unsigned DM_DEFAULTSOURCE = 0x200;
constexpr unsigned DM_DUPLEX = 0x1000;
constexpr unsigned DM_COLLATE = 0x8000;

constexpr int DMORIENT_PORTRAIT = 1;
constexpr int DMORIENT_LANDSCAPE = 2;

// Paper numbers: the standard papers (1 letter, 9 A4, 11 A5, ...) and
// custom sizes; papers of a printer that have no standard number get
// numbers above DMPAPER_USER.
constexpr int DMPAPER_A4 = 9;
constexpr int DMPAPER_USER = 256;

// Paper sources: the automatic choice, the printer's own sources above
// DMBIN_USER when they have no standard number.
constexpr int DMBIN_UPPER = 1;
constexpr int DMBIN_LOWER = 2;
constexpr int DMBIN_MIDDLE = 3;
constexpr int DMBIN_MANUAL = 4;
constexpr int DMBIN_ENVELOPE = 5;
constexpr int DMBIN_ENVMANUAL = 6;
constexpr int DMBIN_AUTO = 7;
constexpr int DMBIN_TRACTOR = 8;
constexpr int DMBIN_SMALLFMT = 9;
constexpr int DMBIN_LARGEFMT = 10;
constexpr int DMBIN_LARGECAPACITY = 11;
constexpr int DMBIN_CASSETTE = 14;
constexpr int DMBIN_FORMSOURCE = 15;
constexpr int DMBIN_USER = 256;

constexpr int DMDUP_SIMPLEX = 1;
constexpr int DMDUP_VERTICAL = 2;    // long edge
constexpr int DMDUP_HORIZONTAL = 3;  // short edge

// The settings of a job. Lengths are tenths of a millimetre and apply to
// custom papers only.
struct TDeviceMode {
  unsigned Fields = 0;
  int PaperSize = DMPAPER_A4;
  int Orientation = DMORIENT_PORTRAIT;
  int PaperLength = 0;
  int PaperWidth = 0;
  int Copies = 1;
  int DefaultSource = DMBIN_AUTO;
  int Duplex = DMDUP_SIMPLEX;
  int Collate = 0;
};

// One paper a printer offers. Sizes and unprintable margins in
// millimetres, portrait.
struct TPaperInfo {
  int Number = 0;
  String Name;  // as the printer's driver shows it
  String Key;   // as the print service names it
  double Width = 0;
  double Height = 0;
  double LeftMargin = 0;
  double TopMargin = 0;
  double RightMargin = 0;
  double BottomMargin = 0;
};

// One paper source of a printer.
struct TBinInfo {
  int Number = 0;
  String Name;
  String Key;
};

// What a printer reports for a device mode, in device pixels: the
// resolution, the whole sheet, the printable area's offset from the
// sheet's corner and its size.
struct TDeviceCaps {
  int LogPixelsX = 0;
  int LogPixelsY = 0;
  int PhysicalWidth = 0;
  int PhysicalHeight = 0;
  int PhysicalOffsetX = 0;
  int PhysicalOffsetY = 0;
  int HorzRes = 0;
  int VertRes = 0;
};

}  // namespace prn
