/*
 * Drives print output for reports. An installed printer works through its device and a device
 * mode, while the virtual printer works from a built-in paper table and writes to a file. Both
 * share one base that owns the canvas, the numbered paper and bin lists, and the current job. A
 * job runs as Init, then SetViewParams or SetPrintParams, BeginDoc, BeginPage and EndPage per
 * sheet, and EndDoc; errors are kept in FLastError rather than thrown. The printer list fills
 * itself from the system, falls back to the virtual printer when there is none, and initialises a
 * printer when it is selected.
 */
#include "report/model/printers.h"

#include <QtDebug>
#include <algorithm>
#include <cmath>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "report/model/resources.h"
#include "report/model/utils.h"

namespace rpt {

const char* const rptDefaultDocumentTitle = "Ruri Duveve Document";

namespace {

// Rows are found by Typ, so gaps in the numbers do no harm. The row order is also the order in
// which the virtual printer lists its papers.
struct TPaperInfo {
  int Typ;
  int X;  // tenths of a millimetre, portrait
  int Y;
  const char* Name;  // with its size, as the user is shown it
};

// The standard papers by their numbers; 48 and 49 have no paper. Four rows
// (4, 35, 39, 46) give the height below the width, as the papers are fed.
constexpr TPaperInfo PaperInfo[] = {
    {1, 2159, 2794, "Letter, 8 1/2 x 11 in"},
    {2, 2159, 2794, "Letter Small, 8 1/2 x 11 in"},
    {3, 2794, 4318, "Tabloid, 11 x 17 in"},
    {4, 4318, 2794, "Ledger, 17 x 11 in"},
    {5, 2159, 3556, "Legal, 8 1/2 x 14 in"},
    {6, 1397, 2159, "Statement, 5 1/2 x 8 1/2 in"},
    {7, 1842, 2667, "Executive, 7 1/4 x 10 1/2 in"},
    {8, 2970, 4200, "A3, 297 x 420 mm"},
    {9, 2100, 2970, "A4, 210 x 297 mm"},
    {10, 2100, 2970, "A4 Small, 210 x 297 mm"},
    {11, 1480, 2100, "A5, 148 x 210 mm"},
    {12, 2500, 3540, "B4 (JIS), 250 x 354 mm"},
    {13, 1820, 2570, "B5 (JIS), 182 x 257 mm"},
    {14, 2159, 3302, "Folio, 8 1/2 x 13 in"},
    {15, 2150, 2750, "Quarto, 215 x 275 mm"},
    {16, 2540, 3556, "10 x 14 in"},
    {17, 2794, 4318, "11 x 17 in"},
    {18, 2159, 2794, "Note, 8 1/2 x 11 in"},
    {19, 984, 2254, "Envelope #9, 3 7/8 x 8 7/8 in"},
    {20, 1048, 2413, "Envelope #10, 4 1/8 x 9 1/2 in"},
    {21, 1143, 2635, "Envelope #11, 4 1/2 x 10 3/8 in"},
    {22, 1207, 2794, "Envelope #12, 4 3/4 x 11 in"},
    {23, 1270, 2921, "Envelope #14, 5 x 11 1/2 in"},
    {24, 4318, 5588, "C size sheet, 17 x 22 in"},
    {25, 5588, 8636, "D size sheet, 22 x 34 in"},
    {26, 8636, 11176, "E size sheet, 34 x 44 in"},
    {27, 1100, 2200, "Envelope DL, 110 x 220 mm"},
    {28, 1620, 2290, "Envelope C5, 162 x 229 mm"},
    {29, 3240, 4580, "Envelope C3, 324 x 458 mm"},
    {30, 2290, 3240, "Envelope C4, 229 x 324 mm"},
    {31, 1140, 1620, "Envelope C6, 114 x 162 mm"},
    {32, 1140, 2290, "Envelope C65, 114 x 229 mm"},
    {33, 2500, 3530, "Envelope B4, 250 x 353 mm"},
    {34, 1760, 2500, "Envelope B5, 176 x 250 mm"},
    {35, 1760, 1250, "Envelope B6, 176 x 125 mm"},
    {36, 1100, 2300, "Envelope, 110 x 230 mm"},
    {37, 984, 1905, "Envelope Monarch, 3 7/8 x 7 1/2 in"},
    {38, 920, 1651, "Envelope 6 3/4, 3 5/8 x 6 1/2 in"},
    {39, 3778, 2794, "US Std Fanfold, 14 7/8 x 11 in"},
    {40, 2159, 3048, "German Std Fanfold, 8 1/2 x 12 in"},
    {41, 2159, 3302, "German Legal Fanfold, 8 1/2 x 13 in"},
    {42, 2500, 3530, "B4 (ISO), 250 x 353 mm"},
    {43, 1000, 1480, "Japanese Postcard, 100 x 148 mm"},
    {44, 2286, 2794, "9 x 11 in"},
    {45, 2540, 2794, "10 x 11 in"},
    {46, 3810, 2794, "15 x 11 in"},
    {47, 2200, 2200, "Envelope Invite, 220 x 220 mm"},
    {50, 2355, 3048, "Letter Extra, 9.27 x 12 in"},
    {51, 2355, 3810, "Legal Extra, 9.27 x 15 in"},
    {52, 2969, 4572, "Tabloid Extra, 11.69 x 18 in"},
    {53, 2354, 3223, "A4 Extra, 235 x 322 mm"},
    {54, 2101, 2794, "Letter Transverse, 8.27 x 11 in"},
    {55, 2100, 2970, "A4 Transverse, 210 x 297 mm"},
    {56, 2355, 3048, "Letter Extra Transverse, 9.27 x 12 in"},
    {57, 2270, 3560, "Super A, 227 x 356 mm"},
    {58, 3050, 4870, "Super B, 305 x 487 mm"},
    {59, 2159, 3223, "Letter Plus, 8 1/2 x 12.69 in"},
    {60, 2100, 3300, "A4 Plus, 210 x 330 mm"},
    {61, 1480, 2100, "A5 Transverse, 148 x 210 mm"},
    {62, 1820, 2570, "B5 (JIS) Transverse, 182 x 257 mm"},
    {63, 3220, 4450, "A3 Extra, 322 x 445 mm"},
    {64, 1740, 2350, "A5 Extra, 174 x 235 mm"},
    {65, 2010, 2760, "B5 (ISO) Extra, 201 x 276 mm"},
    {66, 4200, 5940, "A2, 420 x 594 mm"},
    {67, 2970, 4200, "A3 Transverse, 297 x 420 mm"},
    {68, 3220, 4450, "A3 Extra Transverse, 322 x 445 mm"},
};

// The handler lives in a function-local static, so it exists from the first use, whatever the
// order in which other globals are set up.
TrptPrinterErrorHandler& PrinterErrorHandler() {
  static TrptPrinterErrorHandler handler;
  return handler;
}

// With no handler set, the message goes to the Qt log, so printing code never has to check for
// one.
void ShowPrinterError(const String& message) {
  if (const TrptPrinterErrorHandler& handler = PrinterErrorHandler())
    handler(message);
  else
    qWarning().noquote() << message;
}

String Res(const char* name) { return rptGetResources()->Get(QLatin1String(name)); }

// Device pixels to whole millimetres: 4960 pixels at 600 dpi are 209.97 mm, which gives 210. The
// caller must rule out a dpi of zero first.
Extended WholeMm(int pixels, int dpi) { return std::round(Extended(pixels) / dpi * 25.4L); }

// The print service's orientation and duplex numbers.
int ModeOrientation(TPrinterOrientation o) {
  return o == poLandscape ? prn::DMORIENT_LANDSCAPE : prn::DMORIENT_PORTRAIT;
}

}  // namespace

// ---------------------------------------------------------------- canvas

RTL_CLASS_INFO(TrptPrinterCanvas, prn::TPrinterCanvas)
void TrptPrinterCanvas::DescribeClass(rtl::TClassBuilder<TrptPrinterCanvas>&) {}

// Each font change is routed to Changing, so a font assigned with another resolution is brought to
// the printer's before it is used.
TrptPrinterCanvas::TrptPrinterCanvas(TrptCustomPrinter* printer) : FPrinter(printer) {
  Font()->OnChange = [this](gfx::TGraphicsObject*) { Changing(); };
}

// Gives the font the printer's resolution but keeps its size. The size is read before
// PixelsPerInch changes and set again afterwards. Should these assignments fire OnChange again,
// the nested call finds the resolution already equal and returns, so there is no endless loop.
// Without a printer, or before its resolution is known, the font is left alone.
void TrptPrinterCanvas::Changing() {
  const int dpi = FPrinter ? FPrinter->DPI().Y : 0;
  gfx::TFont* font = Font();
  if (dpi <= 0 || font->PixelsPerInch == dpi) return;
  const int size = font->Size();
  font->PixelsPerInch = dpi;
  font->SetSize(size);
}

// ---------------------------------------------------------------- printer base

TrptCustomPrinter::TrptCustomPrinter(const String& name, const String& port)
    : FBins(std::make_unique<rtl::TStringList>()),
      FCanvas(std::make_unique<TrptPrinterCanvas>(this)),
      FName(name),
      FPapers(std::make_unique<rtl::TStringList>()),
      FPort(port) {
  // The automatic bin and the custom paper go in first and stay at index 0. The name lookups fall
  // back to that entry, and SetViewParams takes a paper count above 1 to mean that real papers are
  // listed.
  AddNumbered(*FBins, Res("prDefault"), prn::DMBIN_AUTO);
  AddNumbered(*FPapers, Res("prCustom"), prn::DMPAPER_USER);
}

TrptCustomPrinter::~TrptCustomPrinter() = default;

// The number itself is stored in the object slot of the list, cast to a pointer. It points to
// nothing, so it must not be dereferenced or freed; NumberAt turns it back.
void TrptCustomPrinter::AddNumbered(rtl::TStrings& list, const String& name, int number) {
  list.AddObject(name, reinterpret_cast<rtl::TObject*>(quintptr(number)));
}

int TrptCustomPrinter::NumberAt(const rtl::TStrings& list, int index) {
  return int(reinterpret_cast<quintptr>(list.Objects(index)));
}

// Finds the printer's paper for a size in millimetres, in either orientation, and returns 0 when
// none fits. Sizes come from the built-in table, so a paper that the driver numbers outside it is
// passed over. With the half-millimetre tolerance, 216 x 279 still matches Letter at 215.9 x
// 279.4. When several papers share a size, the first in the printer's list wins.
int TrptCustomPrinter::PaperOfSize(Extended width, Extended height) const {
  constexpr Extended tolerance = 0.5L;
  auto near = [](Extended a, Extended b) { return std::fabs(double(a - b)) <= tolerance; };
  for (int i = 0; i < FPapers->Count(); ++i) {
    const int number = NumberAt(*FPapers, i);
    Extended w = 0, h = 0;
    if (number == prn::DMPAPER_USER || !PaperSizeLookup(number, w, h)) continue;
    if ((near(w, width) && near(h, height)) || (near(w, height) && near(h, width))) return number;
  }
  return 0;
}

// The job draws through FCanvas, which it takes by reference, so the canvas must outlive the job.
void TrptCustomPrinter::StartJob(const prn::TPrinterDevice& device) {
  const String title = FTitle.isEmpty() ? QLatin1String(rptDefaultDocumentTitle) : FTitle;
  FJob = std::make_unique<prn::TPrintJob>(device, title, FFileName, *FCanvas);
}

// Does nothing when BeginDoc opened no job, so callers may run their page loop regardless.
// FPageStarted remembers whether the page really began, and EndJobPage ends only such a page.
void TrptCustomPrinter::StartJobPage(const prn::TDeviceMode& mode) {
  if (!FJob) return;
  FPageStarted = FJob->StartPage(mode);
  if (!FPageStarted) FLastError = FJob->Error();
}

void TrptCustomPrinter::EndJobPage() {
  if (FJob && FPageStarted) FJob->EndPage();
  FPageStarted = false;
}

// Closes the job and returns true only when it was completed. An error recorded earlier, such as
// one from a page start, is kept because it is nearer the cause; `noJob` is the message used when
// no job was ever opened. The printing state is reset on every path, so a new job can follow.
bool TrptCustomPrinter::EndJob(const String& noJob) {
  bool done = false;
  if (FJob) {
    done = FJob->EndDoc();
    if (!done && FLastError.isEmpty())
      FLastError = FJob->Aborted() ? QStringLiteral("The print job was cancelled") : FJob->Error();
    FJob.reset();
  } else if (FLastError.isEmpty()) {
    FLastError = noJob;
  }
  FPageStarted = false;
  FPrinting = false;
  return done;
}

// The job object is kept after the abort, so that EndJob can still ask it whether it was
// cancelled. Without a job this does nothing, which lets the destructors call it freely.
void TrptCustomPrinter::AbortJob() {
  if (FJob) FJob->Abort();
}

int TrptCustomPrinter::BinIndex(int bin) const {
  for (int i = 0; i < FBins->Count(); ++i)
    if (NumberAt(*FBins, i) == bin) return i;
  return -1;
}

int TrptCustomPrinter::PaperIndex(int paper) const {
  for (int i = 0; i < FPapers->Count(); ++i)
    if (NumberAt(*FPapers, i) == paper) return i;
  return -1;
}

// Tries the stored name first, then the shown title without regard to case. An unknown name gives
// the entry at index 0, the automatic bin.
int TrptCustomPrinter::BinNameToNumber(const String& bin) const {
  int i = FBins->IndexOf(bin);
  for (int k = 0; i < 0 && k < FBins->Count(); ++k)
    if (BinTitle(k).compare(bin, Qt::CaseInsensitive) == 0) i = k;
  return NumberAt(*FBins, i < 0 ? 0 : i);
}

// Works like BinNameToNumber, with the custom paper as the fallback. The search by title is what
// finds the virtual printer's papers, since they are stored without a name.
int TrptCustomPrinter::PaperNameToNumber(const String& paper) const {
  int i = FPapers->IndexOf(paper);
  for (int k = 0; i < 0 && k < FPapers->Count(); ++k)
    if (PaperTitle(k).compare(paper, Qt::CaseInsensitive) == 0) i = k;
  return NumberAt(*FPapers, i < 0 ? 0 : i);
}

int TrptCustomPrinter::PaperNumberAt(int index) const {
  return index >= 0 && index < FPapers->Count() ? NumberAt(*FPapers, index) : 0;
}

String TrptCustomPrinter::PaperTitle(int index) const {
  if (index < 0 || index >= FPapers->Count()) return String();
  const int number = NumberAt(*FPapers, index);
  // The custom paper is named when the list is made, in the language of
  // that moment.
  if (number == prn::DMPAPER_USER) return Res("prCustom");
  // An empty stored name means a built-in paper, whose name is looked up on each call and so
  // follows the language in force.
  const String name = FPapers->Get(index);
  return name.isEmpty() ? rptStandardPaperName(number) : name;
}

String TrptCustomPrinter::BinTitle(int index) const {
  if (index < 0 || index >= FBins->Count()) return String();
  if (NumberAt(*FBins, index) == prn::DMBIN_AUTO) return Res("prDefault");
  return FBins->Get(index);
}

// ---------------------------------------------------------------- installed printer

TrptPrinter::TrptPrinter(const String& name, const String& port) : TrptCustomPrinter(name, port) {}

TrptPrinter::~TrptPrinter() { AbortJob(); }

// Runs its work once. A failed start leaves FInitialized false, so a later call tries again; the
// papers and bins are added only after the capabilities were read, so a retry does not list them
// twice.
void TrptPrinter::Init() {
  if (FInitialized) return;
  FDevice = prn::TPrinterDevice::Open(FName);
  if (!FDevice) return;
  FMode = FDevice->DefaultMode();
  FHasMode = true;
  if (!UpdateDeviceCaps()) {
    FDevice.reset();
    FHasMode = false;
    return;
  }
  FDefPaper = FMode.PaperSize;
  FDefBin = FMode.DefaultSource;
  FDefDuplex = FMode.Duplex;
  FPaper = FDefPaper;
  // The default size is the one UpdateDeviceCaps has just measured for the default mode, so it
  // must be copied before any other paper is set.
  FDefPaperWidth = FPaperWidth;
  FDefPaperHeight = FPaperHeight;
  FDefOrientation = FMode.Orientation == prn::DMORIENT_PORTRAIT ? poPortrait : poLandscape;
  FOrientation = FDefOrientation;
  for (const prn::TPaperInfo& p : FDevice->Papers())
    if (p.Number != prn::DMPAPER_USER) AddNumbered(*FPapers, p.Name, p.Number);
  for (const prn::TBinInfo& b : FDevice->Bins())
    if (b.Number != prn::DMBIN_AUTO) AddNumbered(*FBins, b.Name, b.Number);
  // In FBin and FDuplex, -1 means that the user has chosen nothing in the properties dialog.
  FBin = -1;
  FDuplex = -1;
  FInitialized = true;
}

// Reads resolution, paper size and margins for the current FMode, so it has to run after each
// change to the mode. It returns false without a device or when the driver reports a zero
// resolution, which would otherwise be divided by below.
bool TrptPrinter::UpdateDeviceCaps() {
  if (!FDevice) return false;
  const prn::TDeviceCaps caps = FDevice->Caps(FMode);
  FDPI = gfx::TPoint{caps.LogPixelsX, caps.LogPixelsY};
  if (caps.LogPixelsX == 0 || caps.LogPixelsY == 0) {
    ShowPrinterError(Res("prNotValid"));
    return false;
  }
  FCanvas->SetResolution(caps.LogPixelsX, caps.LogPixelsY);
  // Changing reads the printer's DPI, so FDPI must be set before this call.
  FCanvas->Changing();
  FPaperHeight = WholeMm(caps.PhysicalHeight, caps.LogPixelsY);
  FPaperWidth = WholeMm(caps.PhysicalWidth, caps.LogPixelsX);
  FLeftMargin = WholeMm(caps.PhysicalOffsetX, caps.LogPixelsX);
  FTopMargin = WholeMm(caps.PhysicalOffsetY, caps.LogPixelsY);
  // The right margin is what the printable width and left offset leave of the sheet. At 600 dpi, a
  // sheet of 4960 pixels with 4760 printable and an offset of 100 gives 210 - 202 - 4 = 4 mm.
  FRightMargin = FPaperWidth - WholeMm(caps.HorzRes, caps.LogPixelsX) - FLeftMargin;
  FBottomMargin = FPaperHeight - WholeMm(caps.VertRes, caps.LogPixelsY) - FTopMargin;
  return true;
}

void TrptPrinter::SetViewParams(int paperSize, Extended paperWidth, Extended paperHeight,
                                TPrinterOrientation orientation) {
  if (!FHasMode) return;
  // A paper this printer does not list is treated as a custom size. The value -1 is let through,
  // since the call below passes it when the printer has no standard paper.
  if (paperSize != prn::DMPAPER_USER && paperSize != -1 && PaperIndex(paperSize) == -1)
    paperSize = prn::DMPAPER_USER;
  if (paperSize != prn::DMPAPER_USER) {
    FMode.Fields = prn::DM_ORIENTATION | prn::DM_PAPERSIZE;
    FMode.PaperSize = paperSize == -1 ? prn::DMPAPER_USER : paperSize;
    FMode.Orientation = ModeOrientation(orientation);
    if (!UpdateDeviceCaps()) return;
  } else {
    // A custom size is shown on a standard paper of the printer: A4 when
    // it has it, else its first paper; the size is then the one asked for.
    int standard = -1;
    if (PaperIndex(prn::DMPAPER_A4) != -1)
      standard = prn::DMPAPER_A4;
    else if (FPapers->Count() > 1)
      for (int i = 0; i < FPapers->Count() && standard == -1; ++i)
        if (NumberAt(*FPapers, i) != prn::DMPAPER_USER) standard = NumberAt(*FPapers, i);
    // The nested call receives a listed paper or -1, never the custom number, so it goes no
    // deeper. It supplies the resolution and margins; the size it sets is then replaced by the
    // requested one, and FPaper by the custom number at the end.
    SetViewParams(standard, paperWidth, paperHeight, orientation);
    FPaperWidth = paperWidth;
    FPaperHeight = paperHeight;
  }
  FPaper = paperSize;
  FOrientation = orientation;
}

// Prepares FMode for the job; BeginPage hands this mode to each page, so the call must come before
// the pages it is meant for.
void TrptPrinter::SetPrintParams(int paperSize, Extended paperWidth, Extended paperHeight,
                                 TPrinterOrientation orientation, int bin, int duplex, int copies) {
  if (!FHasMode) return;
  FMode.Fields |= prn::DM_ORIENTATION | prn::DM_PAPERSIZE | prn::DM_COPIES | prn::DM_DEFAULTSOURCE |
                  prn::DM_COLLATE;
  if (paperSize != prn::DMPAPER_USER && PaperIndex(paperSize) == -1) paperSize = prn::DMPAPER_USER;
  if (paperSize == prn::DMPAPER_USER) {
    FMode.Fields |= prn::DM_PAPERLENGTH | prn::DM_PAPERWIDTH;
    const bool landscape = orientation == poLandscape;
    // Length and width go out in tenths of a millimetre and describe the upright sheet, so
    // landscape swaps them. A landscape page 297 wide and 210 high gives a length of 2970 and a
    // width of 2100.
    FMode.PaperLength = int(std::lround(10 * (landscape ? paperWidth : paperHeight)));
    FMode.PaperWidth = int(std::lround(10 * (landscape ? paperHeight : paperWidth)));
  } else {
    FMode.PaperLength = 0;
    FMode.PaperWidth = 0;
  }
  FMode.PaperSize = paperSize;
  FMode.Orientation = ModeOrientation(orientation);
  FMode.Copies = copies;
  FMode.Collate = 0;
  // A bin named by the caller wins. Only the automatic bin gives way, first to the bin picked in
  // the dialog and then to the printer's default.
  if (bin == prn::DMBIN_AUTO) bin = FBin != -1 ? FBin : FDefBin;
  FMode.DefaultSource = bin;
  // The report's duplex setting is one below the device number, so adding 1 converts it;
  // rptDuplexNone takes the printer's default instead. A choice made in the dialog overrides both,
  // and a result of 4 is sent as simplex.
  int d = duplex != rptDuplexNone ? duplex + 1 : FDefDuplex;
  if (FDuplex != -1) d = FDuplex;
  if (d == 4) d = prn::DMDUP_SIMPLEX;
  if (d != prn::DMDUP_SIMPLEX) FMode.Fields |= prn::DM_DUPLEX;
  FMode.Duplex = d;
  if (UpdateDeviceCaps()) {
    FPaper = paperSize;
    FOrientation = orientation;
  }
}

// Without a device no job is opened: the page calls then do nothing, and EndDoc returns false with
// its message in FLastError.
void TrptPrinter::BeginDoc() {
  FPrinting = true;
  FLastError.clear();
  if (FDevice) StartJob(*FDevice);
}

void TrptPrinter::BeginPage() { StartJobPage(FMode); }

void TrptPrinter::EndPage() { EndJobPage(); }

// Clears the dialog's choices and puts the default bin and duplex back into the mode, so they do
// not carry over into the next job.
bool TrptPrinter::EndDoc() {
  const bool done = EndJob(Res("prNotValid"));
  FBin = -1;
  FDuplex = -1;
  FMode.Fields |= prn::DM_DEFAULTSOURCE | prn::DM_DUPLEX;
  FMode.DefaultSource = FDefBin;
  FMode.Duplex = FDefDuplex;
  return done;
}

// EndDoc must follow the abort: it records the cancellation, drops the job and resets the printing
// state.
void TrptPrinter::Abort() {
  AbortJob();
  EndDoc();
}

// Starts a raw job, which is separate from the canvas job and its pages. The job object is kept
// even when the start fails, and the recorded error makes EndRAWDoc return false.
void TrptPrinter::BeginRAWDoc() {
  FLastError.clear();
  FRawJob = std::make_unique<prn::TRawJob>();
  const String title = FTitle.isEmpty() ? QLatin1String(rptDefaultDocumentTitle) : FTitle;
  if (!FRawJob->Start(FName, title)) FLastError = FRawJob->Error();
}

void TrptPrinter::WriteRAWDoc(const rtl::AnsiString& buf) {
  if (FRawJob && !FRawJob->Write(buf) && FLastError.isEmpty()) FLastError = FRawJob->Error();
}

bool TrptPrinter::EndRAWDoc() {
  if (!FRawJob) return false;
  // End is called first so that the job is closed even after a failed write; an error recorded
  // earlier still makes the result false.
  const bool done = FRawJob->End() && FLastError.isEmpty();
  if (!done && FLastError.isEmpty()) FLastError = FRawJob->Error();
  FRawJob.reset();
  return done;
}

// Works on a copy of the mode, so cancelling the dialog changes nothing. The chosen bin also
// becomes the default and thus outlasts the job, while a changed duplex is held in FDuplex only
// until EndDoc.
void TrptPrinter::PropertiesDlg() {
  if (!FDevice) return;
  prn::TDeviceMode mode = FMode;
  if (!prn::ShowPropertiesDialog(*FDevice, mode)) return;
  FBin = FDefBin = mode.DefaultSource;
  if (mode.Duplex != FMode.Duplex) FDuplex = mode.Duplex;
  FMode = mode;
  UpdateDeviceCaps();
}

// ---------------------------------------------------------------- virtual printer

namespace {

// The virtual printer's unprintable edge, millimetres, all round.
constexpr Extended VirtualMargin = 4;

}  // namespace

TrptVirtualPrinter::TrptVirtualPrinter(const String& name, const String& port)
    : TrptCustomPrinter(name, port) {}

TrptVirtualPrinter::~TrptVirtualPrinter() { AbortJob(); }

void TrptVirtualPrinter::Init() {
  if (FInitialized) return;
  FDPI = gfx::TPoint{600, 600};
  FCanvas->SetResolution(600, 600);
  FDefPaper = prn::DMPAPER_A4;
  FDefOrientation = poPortrait;
  FDefPaperWidth = 210;
  FDefPaperHeight = 297;
  // Papers are added with an empty name, and PaperTitle finds the name when it is asked for.
  for (const TPaperInfo& p : PaperInfo) AddNumbered(*FPapers, String(), p.Typ);
  FBin = -1;
  FDuplex = -1;
  FInitialized = true;
}

void TrptVirtualPrinter::SetViewParams(int paperSize, Extended paperWidth, Extended paperHeight,
                                       TPrinterOrientation orientation) {
  Extended w = 0, h = 0;
  // Table sizes are turned for landscape, so A4 becomes 297 wide and 210 high. A custom size is
  // taken as given, already in the page's orientation, and a number missing from the table is
  // handled as custom.
  if (paperSize != prn::DMPAPER_USER && PaperSizeLookup(paperSize, w, h)) {
    FPaperWidth = orientation == poLandscape ? h : w;
    FPaperHeight = orientation == poLandscape ? w : h;
  } else {
    paperSize = prn::DMPAPER_USER;
    FPaperWidth = paperWidth;
    FPaperHeight = paperHeight;
  }
  FLeftMargin = FTopMargin = FRightMargin = FBottomMargin = VirtualMargin;
  FPaper = paperSize;
  FOrientation = orientation;
}

void TrptVirtualPrinter::SetPrintParams(int paperSize, Extended paperWidth, Extended paperHeight,
                                        TPrinterOrientation orientation, int bin, int duplex,
                                        int copies) {
  SetViewParams(paperSize, paperWidth, paperHeight, orientation);
  FBin = bin;
}

void TrptVirtualPrinter::BeginDoc() {
  FPrinting = true;
  FLastError.clear();
  // The virtual printer prints only to a file. With no file name there is no job, and EndDoc
  // reports that. The file device is made on first use with the resolution set by Init and is kept
  // for later jobs.
  if (FFileName.isEmpty()) return;
  if (!FFileDevice) FFileDevice = prn::TPrinterDevice::ForFiles(FName, FDPI.X, VirtualMargin);
  StartJob(*FFileDevice);
}

// Each sheet has the size of the page it carries.
void TrptVirtualPrinter::BeginPage() {
  const bool landscape = FOrientation == poLandscape;
  prn::TDeviceMode mode;
  mode.Fields = prn::DM_ORIENTATION | prn::DM_PAPERSIZE | prn::DM_PAPERLENGTH | prn::DM_PAPERWIDTH;
  mode.PaperSize = prn::DMPAPER_USER;
  mode.Orientation = ModeOrientation(FOrientation);
  // Turns the page size back to the upright sheet the mode expects: landscape A4, held as 297 x
  // 210, is sent as width 2100 and length 2970 with the orientation given apart.
  mode.PaperWidth = int(std::lround(10 * (landscape ? FPaperHeight : FPaperWidth)));
  mode.PaperLength = int(std::lround(10 * (landscape ? FPaperWidth : FPaperHeight)));
  StartJobPage(mode);
}

void TrptVirtualPrinter::EndPage() { EndJobPage(); }

bool TrptVirtualPrinter::EndDoc() { return EndJob(Res("clNoPrinters")); }

void TrptVirtualPrinter::Abort() {
  AbortJob();
  EndDoc();
}

// ---------------------------------------------------------------- printer list

TrptPrinters::TrptPrinters() : FPrinters(std::make_unique<rtl::TStringList>()) { FillPrinters(); }

TrptPrinters::~TrptPrinters() { Clear(); }

// FPrinterList owns the printers and FPrinters holds their names at the same indexes, so both are
// emptied together. Pointers obtained from GetItem are no longer valid after this.
void TrptPrinters::Clear() {
  FPrinterList.clear();
  FPrinters->Clear();
  FPrinterIndex = -1;
}

// Rebuilds the list sorted by name without regard to case, then selects the system's default
// printer, or the first one when the default is not found. With no installed printer, a single
// virtual one is added, so the list is never left empty.
void TrptPrinters::FillPrinters() {
  Clear();
  std::vector<String> names = prn::EnumPrinters();
  std::stable_sort(names.begin(), names.end(), [](const String& a, const String& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  for (const String& name : names) {
    FPrinterList.push_back(std::make_unique<TrptPrinter>(name, prn::PrinterPort(name)));
    FPrinters->Add(name);
  }
  if (!FPrinterList.empty()) {
    FHasPhysicalPrinters = true;
    const int def = IndexOf(prn::DefaultPrinterName().trimmed());
    SetPrinterIndex(def == -1 ? 0 : def);
  } else {
    const String name = Res("prVirtual");
    FPrinterList.push_back(std::make_unique<TrptVirtualPrinter>(name, String()));
    FPrinters->Add(name);
    FHasPhysicalPrinters = false;
    SetPrinterIndex(0);
  }
}

int TrptPrinters::IndexOf(const String& name) const {
  for (int i = 0; i < Count(); ++i)
    if (FPrinterList[size_t(i)]->Name().compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TrptCustomPrinter* TrptPrinters::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FPrinterList[size_t(index)].get();
}

// Selecting a printer initialises it, so opening each device can wait until it is needed. The
// value -1 asks for the default printer; if that is not in the list, the index stays -1 and
// nothing is initialised.
void TrptPrinters::SetPrinterIndex(int value) {
  if (value == -1) value = IndexOf(prn::DefaultPrinterName().trimmed());
  FPrinterIndex = value;
  if (TrptCustomPrinter* printer = GetItem(value)) printer->Init();
}

namespace {

std::unique_ptr<TrptPrinters>& GlobalPrinterList() {
  static std::unique_ptr<TrptPrinters> list;
  return list;
}

}  // namespace

// The list is built on the first call, which queries the system's printers. The caller does not
// own the pointer.
TrptPrinters* GetPrinterList() {
  std::unique_ptr<TrptPrinters>& list = GlobalPrinterList();
  if (!list) list = std::make_unique<TrptPrinters>();
  return list.get();
}

// Installs another list and hands the former one to the caller, who then owns it and can put it
// back later. After passing null, the next GetPrinterList builds a new list.
std::unique_ptr<TrptPrinters> rptReplacePrinterList(std::unique_ptr<TrptPrinters> list) {
  std::swap(list, GlobalPrinterList());
  return list;
}

// Gives the size in millimetres as the table holds it, so 2159 becomes 215.9. For an unknown
// number such as 48 it returns false and leaves both outputs untouched.
bool PaperSizeLookup(int paperSize, Extended& width, Extended& height) {
  for (const TPaperInfo& p : PaperInfo)
    if (p.Typ == paperSize) {
      width = p.X / 10.0L;
      height = p.Y / 10.0L;
      return true;
    }
  return false;
}

String rptStandardPaperName(int paperSize) {
  for (const TPaperInfo& p : PaperInfo)
    if (p.Typ == paperSize) {
      // The language in force names the paper "pp<number>" (a table
      // without the name gives the name back); English is built in.
      const String key = QStringLiteral("pp") + String::number(paperSize);
      const String named = rptGetResources()->Get(key);
      return named != key ? named : QString::fromLatin1(p.Name);
    }
  return String();
}

// Built once, in table order; the returned reference stays valid, so callers need not copy it.
const std::vector<int>& rptStandardPaperNumbers() {
  static const std::vector<int> numbers = [] {
    std::vector<int> n;
    for (const TPaperInfo& p : PaperInfo) n.push_back(p.Typ);
    return n;
  }();
  return numbers;
}

// Returns the previous handler so that a caller can restore it. An empty handler sends messages
// back to the log.
TrptPrinterErrorHandler rptSetPrinterErrorHandler(TrptPrinterErrorHandler handler) {
  TrptPrinterErrorHandler old = std::move(PrinterErrorHandler());
  PrinterErrorHandler() = std::move(handler);
  return old;
}

// ---------------------------------------------------------------- option checks

bool rptCheckCopies(const String& text, int& copies, String& message) {
  // Spaces around the number are accepted, so " 3 " gives 3, while "0", "2x" or a number too large
  // for an int fails. On failure `copies` keeps its value and only `message` is set.
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok || n < 1) {
    message = Res("prBadCopies").arg(text.trimmed());
    return false;
  }
  copies = n;
  return true;
}

// An empty text passes. Otherwise the text is expanded to single pages and each one is checked. A
// `lastPage` of 0 or less means the page count is unknown, and then only the lower bound is tested
// by the loop.
bool rptCheckPageRange(const String& text, int lastPage, String& message) {
  if (text.trimmed().isEmpty()) return true;
  rtl::TStringList pages;
  try {
    rptExpandPageList(text, pages, lastPage);
  } catch (const rtl::Exception&) {
    message = Res("prBadPageRange").arg(text.trimmed());
    return false;
  }
  // A text that expands to no page must be refused here, since the loop below would accept an
  // empty list.
  if (pages.Count() == 0) {
    message = Res("prBadPageRange").arg(text.trimmed());
    return false;
  }
  for (int i = 0; i < pages.Count(); ++i) {
    const int page = pages[i].toInt();
    // The first page out of range is the one named in the message: with pages 2 and 9 and a last
    // page of 5, that is 9.
    if (page < 1 || (lastPage > 0 && page > lastPage)) {
      message = Res("prPageOutOfRange").arg(page).arg(lastPage);
      return false;
    }
  }
  return true;
}

}  // namespace rpt
