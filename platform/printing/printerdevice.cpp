/*
 * Turns what CUPS and a queue's PPD file say into papers, bins and capabilities, and a device mode
 * back into job options. Open checks that the queue exists, has ReadDriver fill the device, then
 * makes sure there is a paper and that the default is one of them; ForFiles builds a device
 * without a driver. Caps and JobOptions then only read the device, with SheetOf settling custom
 * sizes. The two dialog functions share one process-wide slot.
 */
#include "platform/printing/printerdevice.h"

#include <unistd.h>

#include <QPageSize>
#include <QSizeF>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "platform/printing/cupslibrary.h"
#include "platform/rtl/identmap.h"

// The driver descriptions (PPD files) are what CUPS queues are made of;
// libcups marks their reader as deprecated in favour of IPP attributes that
// it builds from the same files.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace prn {

namespace {

// A point is 1/72 inch and an inch 25.4 mm: 612 points, the width of Letter, come to 215.9 mm.
constexpr double MmPerPoint = 25.4 / 72.0;

String FromLocal(const char* s) { return s ? String::fromUtf8(s) : String(); }

// The destinations of the service; freed with the object.
struct TDests {
  cups_dest_t* Items = nullptr;
  int Count = 0;
  TDests() { Count = Cups().GetDests2(CUPS_HTTP_DEFAULT, &Items); }
  ~TDests() { Cups().FreeDests(Count, Items); }
  TDests(const TDests&) = delete;
  TDests& operator=(const TDests&) = delete;
};

// The standard number of a paper of that size (points), 0 when it has none.
int StandardPaperNumber(double widthPt, double heightPt) {
  // Fuzzy matching accepts a size a few points off, so a driver's rounded 595 x 842 is still A4.
  const QPageSize size(QSizeF(widthPt, heightPt), QPageSize::Point, QString(),
                       QPageSize::FuzzyMatch);
  if (size.id() == QPageSize::Custom) return 0;
  const int number = size.windowsId();
  // Numbers from DMPAPER_USER on are kept for custom sizes and for those ReadDriver gives out, so
  // a standard size must lie below.
  return number > 0 && number < DMPAPER_USER ? number : 0;
}

// Paper sources known by their names; the others get numbers of their own.
constexpr auto BinNames = rtl::IdentMap<int>({
    {DMBIN_UPPER, "upper"},
    {DMBIN_UPPER, "tray1"},
    {DMBIN_LOWER, "lower"},
    {DMBIN_LOWER, "tray2"},
    {DMBIN_MIDDLE, "middle"},
    {DMBIN_MANUAL, "manual"},
    {DMBIN_MANUAL, "manualfeed"},
    {DMBIN_ENVELOPE, "envelope"},
    {DMBIN_ENVMANUAL, "envmanual"},
    {DMBIN_ENVMANUAL, "manualenvelope"},
    {DMBIN_AUTO, "auto"},
    {DMBIN_AUTO, "default"},
    {DMBIN_AUTO, "autoselect"},
    {DMBIN_TRACTOR, "tractor"},
    {DMBIN_SMALLFMT, "smallformat"},
    {DMBIN_LARGEFMT, "largeformat"},
    {DMBIN_LARGECAPACITY, "largecapacity"},
    {DMBIN_CASSETTE, "cassette"},
    {DMBIN_FORMSOURCE, "formsource"},
});

int KnownBinNumber(const String& key) {
  int number = 0;
  rtl::IdentToValue(BinNames, key, number);
  return number;
}

// "300dpi", "600x300dpi" -> x, y; false for anything else.
bool ParseResolution(const char* text, int& x, int& y) {
  // x and y change only on success. On "300dpi" the first scan stops after one number, for want of
  // the x, and the second sets both to 300.
  int a = 0, b = 0;
  if (std::sscanf(text, "%dx%ddpi", &a, &b) == 2 && a > 0 && b > 0) {
    x = a;
    y = b;
    return true;
  }
  if (std::sscanf(text, "%ddpi", &a) == 1 && a > 0) {
    x = y = a;
    return true;
  }
  return false;
}

TPropertiesDialog& PropertiesDialogSlot() {
  static TPropertiesDialog dialog;
  return dialog;
}

}  // namespace

std::vector<String> EnumPrinters() {
  TDests dests;
  std::vector<String> names;
  // An entry with an instance is a named set of options for a queue, not another queue, so it is
  // left out.
  for (int i = 0; i < dests.Count; ++i)
    if (!dests.Items[i].instance) names.push_back(FromLocal(dests.Items[i].name));
  return names;
}

String PrinterPort(const String& name) {
  TDests dests;
  const QByteArray wanted = name.toLocal8Bit();
  cups_dest_t* dest = Cups().GetDest(wanted.constData(), nullptr, dests.Count, dests.Items);
  if (!dest) return String();
  for (const char* option : {"device-uri", "printer-location"}) {
    const char* value = Cups().GetOption(option, dest->num_options, dest->options);
    if (value && *value) return FromLocal(value);
  }
  return String();
}

String DefaultPrinterName() {
  TDests dests;
  for (int i = 0; i < dests.Count; ++i)
    if (dests.Items[i].is_default) return FromLocal(dests.Items[i].name);
  return FromLocal(Cups().GetDefault2(CUPS_HTTP_DEFAULT));
}

std::unique_ptr<TPrinterDevice> TPrinterDevice::Open(const String& name) {
  const QByteArray n = name.toUtf8();
  {
    TDests dests;
    if (name.isEmpty() || !Cups().GetDest(n.constData(), nullptr, dests.Count, dests.Items))
      return nullptr;
  }
  std::unique_ptr<TPrinterDevice> device(new TPrinterDevice);
  device->FName = name;
  // A queue without a driver description (a raw queue) prints what it is
  // given: it gets the common papers without margins.
  if (const char* ppd = Cups().GetPPD2(CUPS_HTTP_DEFAULT, n.constData())) {
    // CUPS hands over the name of a temporary copy that is the caller's to delete, so it is read
    // in full before the unlink.
    device->ReadDriver(ppd);
    unlink(ppd);
  }
  // This also covers a driver file that does not open or lists no usable size. The front() below
  // needs a list that is not empty.
  if (device->FPapers.empty()) device->AddFallbackPapers();
  if (!device->FindPaper(device->FDefaultMode.PaperSize))
    device->FDefaultMode.PaperSize = device->FPapers.front().Number;
  return device;
}

std::unique_ptr<TPrinterDevice> TPrinterDevice::ForFiles(const String& name, int dpi,
                                                         double margin) {
  std::unique_ptr<TPrinterDevice> device(new TPrinterDevice);
  device->FName = name;
  device->FDpiX = device->FDpiY = dpi;
  for (double& m : device->FCustomMargins) m = margin;
  // No paper is listed, so SheetOf takes the lengths: 2100 and 2970 tenths give 210 x 297 mm, with
  // the custom margins set above.
  device->FDefaultMode.PaperSize = DMPAPER_USER;
  device->FDefaultMode.PaperWidth = 2100;
  device->FDefaultMode.PaperLength = 2970;
  return device;
}

TPrinterDevice::~TPrinterDevice() = default;

// Whatever is kept is copied out of ppd, as its strings and arrays are gone after PpdClose.
void TPrinterDevice::ReadDriver(const char* ppdFile) {
  ppd_file_t* ppd = Cups().PpdOpenFile(ppdFile);
  if (!ppd) return;
  // Sets the marked flags that the paper loop reads, so it has to come first.
  Cups().PpdMarkDefaults(ppd);

  // Papers, each with a standard number when it has one; a number is given
  // once, later papers of the same size get numbers of their own.
  std::set<int> used;
  // Own numbers begin one past DMPAPER_USER, which SheetOf gives to a custom size and no listed
  // paper may bear.
  int nextOwn = DMPAPER_USER + 1;
  ppd_option_t* pageSize = Cups().PpdFindOption(ppd, "PageSize");
  for (int i = 0; i < ppd->num_sizes; ++i) {
    const ppd_size_t& s = ppd->sizes[i];
    if (std::strcmp(s.name, "Custom") == 0 || s.width <= 0 || s.length <= 0) continue;
    TPaperInfo p;
    p.Key = FromLocal(s.name);
    p.Name = p.Key;
    if (pageSize)
      if (ppd_choice_t* c = Cups().PpdFindChoice(pageSize, s.name)) p.Name = FromLocal(c->text);
    p.Number = StandardPaperNumber(s.width, s.length);
    if (p.Number != 0 && used.count(p.Number)) {
      // Two names for one size: the number goes to the paper that bears
      // the standard name ("Letter" rather than "AnsiA").
      const String standard = QPageSize::key(QPageSize::id(p.Number));
      auto holder = std::find_if(FPapers.begin(), FPapers.end(),
                                 [&](const TPaperInfo& q) { return q.Number == p.Number; });
      // If AnsiA came first and took 1, Letter now takes it over and AnsiA moves to 257. If Letter
      // came first, AnsiA is cleared to 0 and gets 257 below.
      if (p.Key == standard && holder != FPapers.end() && holder->Key != standard) {
        // A default that pointed at the old holder follows it, and must do so before nextOwn moves
        // on.
        if (FDefaultMode.PaperSize == holder->Number) FDefaultMode.PaperSize = nextOwn;
        holder->Number = nextOwn++;
      } else {
        p.Number = 0;
      }
    }
    if (p.Number == 0) p.Number = nextOwn++;
    used.insert(p.Number);
    p.Width = s.width * MmPerPoint;
    p.Height = s.length * MmPerPoint;
    // Driver coordinates count from the lower left corner, so right and top are positions, not
    // margins: on a sheet 612 points wide a right edge of 594 leaves 18 points, 6.35 mm.
    p.LeftMargin = s.left * MmPerPoint;
    p.BottomMargin = s.bottom * MmPerPoint;
    p.RightMargin = (s.width - s.right) * MmPerPoint;
    p.TopMargin = (s.length - s.top) * MmPerPoint;
    if (s.marked) FDefaultMode.PaperSize = p.Number;
    FPapers.push_back(p);
  }
  if (ppd->variable_sizes) {
    // The file orders these margins left, bottom, right, top, while SheetOf reads FCustomMargins
    // as left, top, right, bottom; hence the crossed indexes.
    FCustomMargins[0] = ppd->custom_margins[0] * MmPerPoint;
    FCustomMargins[1] = ppd->custom_margins[3] * MmPerPoint;
    FCustomMargins[2] = ppd->custom_margins[2] * MmPerPoint;
    FCustomMargins[3] = ppd->custom_margins[1] * MmPerPoint;
  }

  if (ppd_option_t* slot = Cups().PpdFindOption(ppd, "InputSlot")) {
    int nextBin = DMBIN_USER;
    for (int i = 0; i < slot->num_choices; ++i) {
      TBinInfo b;
      b.Key = FromLocal(slot->choices[i].choice);
      b.Name = FromLocal(slot->choices[i].text);
      b.Number = KnownBinNumber(b.Key);
      // With upper already listed as 1, tray1 would be 1 as well; it gets a number from 256 on, so
      // that FindBin still leads to the right key.
      if (b.Number == 0 || FindBin(b.Number)) b.Number = nextBin++;
      if (std::strcmp(slot->choices[i].choice, slot->defchoice) == 0)
        FDefaultMode.DefaultSource = b.Number;
      // The automatic source is not listed, so JobOptions finds no bin for it and sends no
      // InputSlot, leaving the choice to the queue.
      if (b.Number != DMBIN_AUTO) FBins.push_back(b);
    }
  }

  if (ppd_option_t* duplex = Cups().PpdFindOption(ppd, "Duplex")) {
    FCanDuplex = Cups().PpdFindChoice(duplex, "DuplexNoTumble") ||
                 Cups().PpdFindChoice(duplex, "DuplexTumble");
    if (std::strcmp(duplex->defchoice, "DuplexNoTumble") == 0)
      FDefaultMode.Duplex = DMDUP_VERTICAL;
    else if (std::strcmp(duplex->defchoice, "DuplexTumble") == 0)
      FDefaultMode.Duplex = DMDUP_HORIZONTAL;
  }

  if (ppd_option_t* res = Cups().PpdFindOption(ppd, "Resolution"))
    ParseResolution(res->defchoice, FDpiX, FDpiY);
  else if (ppd_attr_t* attr = Cups().PpdFindAttr(ppd, "DefaultResolution", nullptr))
    if (attr->value) ParseResolution(attr->value, FDpiX, FDpiY);

  Cups().PpdClose(ppd);
}

void TPrinterDevice::AddFallbackPapers() {
  struct TCommon {
    int Number;
    const char* Key;
    double W, H;
  };
  // These are the standard paper numbers, so the default mode's A4 (9) is found among them.
  // Margins stay 0.
  static constexpr TCommon Common[] = {
      {9, "A4", 210, 297},         {11, "A5", 148, 210},       {8, "A3", 297, 420},
      {1, "Letter", 215.9, 279.4}, {5, "Legal", 215.9, 355.6},
  };
  for (const TCommon& c : Common) {
    TPaperInfo p;
    p.Number = c.Number;
    p.Key = p.Name = QLatin1String(c.Key);
    p.Width = c.W;
    p.Height = c.H;
    FPapers.push_back(p);
  }
}

const TPaperInfo* TPrinterDevice::FindPaper(int number) const {
  for (const TPaperInfo& p : FPapers)
    if (p.Number == number) return &p;
  return nullptr;
}

const TBinInfo* TPrinterDevice::FindBin(int number) const {
  for (const TBinInfo& b : FBins)
    if (b.Number == number) return &b;
  return nullptr;
}

// A listed paper wins over any lengths in the mode. For other numbers the lengths count; if either
// is not positive, both are replaced by the default paper's size, or by 210 x 297 mm.
TPaperInfo TPrinterDevice::SheetOf(const TDeviceMode& mode) const {
  if (const TPaperInfo* p = FindPaper(mode.PaperSize)) return *p;
  TPaperInfo p;
  p.Number = DMPAPER_USER;
  p.Width = mode.PaperWidth / 10.0;
  p.Height = mode.PaperLength / 10.0;
  if (p.Width <= 0 || p.Height <= 0) {
    const TPaperInfo* def = FindPaper(FDefaultMode.PaperSize);
    p.Width = def ? def->Width : 210;
    p.Height = def ? def->Height : 297;
  }
  p.LeftMargin = FCustomMargins[0];
  p.TopMargin = FCustomMargins[1];
  p.RightMargin = FCustomMargins[2];
  p.BottomMargin = FCustomMargins[3];
  return p;
}

TDeviceCaps TPrinterDevice::Caps(const TDeviceMode& mode) const {
  TPaperInfo p = SheetOf(mode);
  if (mode.Orientation == DMORIENT_LANDSCAPE) {
    // The sheet turned a quarter counter-clockwise: its left edge is the
    // portrait sheet's bottom edge.
    std::swap(p.Width, p.Height);
    // Each margin is both read and overwritten, so the turn works from a copy.
    const TPaperInfo q = p;
    p.LeftMargin = q.BottomMargin;
    p.TopMargin = q.LeftMargin;
    p.RightMargin = q.TopMargin;
    p.BottomMargin = q.RightMargin;
  }
  auto dotsX = [&](double mm) { return int(std::lround(mm * FDpiX / 25.4)); };
  auto dotsY = [&](double mm) { return int(std::lround(mm * FDpiY / 25.4)); };
  TDeviceCaps c;
  c.LogPixelsX = FDpiX;
  c.LogPixelsY = FDpiY;
  c.PhysicalWidth = dotsX(p.Width);
  c.PhysicalHeight = dotsY(p.Height);
  c.PhysicalOffsetX = dotsX(p.LeftMargin);
  c.PhysicalOffsetY = dotsY(p.TopMargin);
  // The margins are subtracted as whole dots, so the parts add up to the sheet exactly: at 300
  // dpi, 210 mm is 2480 dots and 5 mm is 59, which leaves 2480 - 59 - 59 = 2362.
  c.HorzRes = c.PhysicalWidth - c.PhysicalOffsetX - dotsX(p.RightMargin);
  c.VertRes = c.PhysicalHeight - c.PhysicalOffsetY - dotsY(p.BottomMargin);
  return c;
}

std::vector<std::pair<String, String>> TPrinterDevice::JobOptions(const TDeviceMode& mode) const {
  std::vector<std::pair<String, String>> options;
  if (const TPaperInfo* p = FindPaper(mode.PaperSize)) {
    options.emplace_back(QStringLiteral("media"), p->Key);
  } else {
    const TPaperInfo sheet = SheetOf(mode);
    // SheetOf has already replaced missing lengths; 1005 and 2000 tenths give
    // Custom.100.5x200.0mm.
    options.emplace_back(
        QStringLiteral("media"),
        QStringLiteral("Custom.%1x%2mm").arg(sheet.Width, 0, 'f', 1).arg(sheet.Height, 0, 'f', 1));
  }
  if (const TBinInfo* b = FindBin(mode.DefaultSource))
    options.emplace_back(QStringLiteral("InputSlot"), b->Key);
  // Where the driver offers duplex, one-sided is sent explicitly too, so a two-sided default of
  // the queue does not apply.
  if (FCanDuplex) {
    const char* sides = mode.Duplex == DMDUP_VERTICAL     ? "two-sided-long-edge"
                        : mode.Duplex == DMDUP_HORIZONTAL ? "two-sided-short-edge"
                                                          : "one-sided";
    options.emplace_back(QStringLiteral("sides"), QLatin1String(sides));
  }
  if (mode.Copies > 1) {
    options.emplace_back(QStringLiteral("copies"), QString::number(mode.Copies));
    options.emplace_back(QStringLiteral("collate"),
                         mode.Collate ? QStringLiteral("true") : QStringLiteral("false"));
  }
  return options;
}

TPropertiesDialog SetPropertiesDialog(TPropertiesDialog dialog) {
  // The former dialog goes back to the caller, who can install it again later.
  TPropertiesDialog old = std::move(PropertiesDialogSlot());
  PropertiesDialogSlot() = std::move(dialog);
  return old;
}

bool ShowPropertiesDialog(const TPrinterDevice& printer, TDeviceMode& mode) {
  const TPropertiesDialog& dialog = PropertiesDialogSlot();
  // With no dialog installed the answer is false and mode stays as it was.
  return dialog && dialog(printer, mode);
}

}  // namespace prn
