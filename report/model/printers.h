// The report library's printers: one object per installed printer with its
// papers, paper sources, resolution, physical margins and device mode, the
// document and raw operations the print loop drives, a table of the
// standard paper sizes, and a virtual printer that stands in when the
// system has no printer, so that pages can be laid out on any machine.
//
// One global list (`GetPrinterList`) lives from its first use to the end
// of the program. Everything here runs on the user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/printing/devicemode.h"
#include "platform/printing/printjob.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace rpt {

using rtl::Extended;
using rtl::String;

enum TPrinterOrientation { poPortrait, poLandscape };

// Duplex modes of a page or a print run, as SetPrintParams takes them.
constexpr int rptDuplexNone = 0;
constexpr int rptDuplexVertical = 1;
constexpr int rptDuplexHorizontal = 2;
constexpr int rptDuplexSimplex = 3;

// The name a job without a title is spooled under.
extern const char* const rptDefaultDocumentTitle;

// The canvas on a printer: point sizes of its fonts give printer pixels.
class TrptPrinterCanvas : public prn::TPrinterCanvas {
  RTL_CLASS(TrptPrinterCanvas)
 public:
  explicit TrptPrinterCanvas(TrptCustomPrinter* printer = nullptr);
  TrptCustomPrinter* Printer() const { return FPrinter; }
  // A font whose resolution is not the printer's keeps its point size and
  // takes the printer's vertical resolution.
  void Changing();

 private:
  TrptCustomPrinter* FPrinter;
};

class TrptCustomPrinter : public rtl::TObject {
 public:
  TrptCustomPrinter(const String& name, const String& port);
  ~TrptCustomPrinter() override;

  // Reads the printer's defaults, papers and sources once; later calls do
  // nothing while Initialized.
  virtual void Init() = 0;
  virtual void Abort() = 0;
  virtual void BeginDoc() = 0;
  virtual void BeginPage() = 0;
  virtual void BeginRAWDoc() = 0;
  // Ends the document. True when the job went to the printer (or its
  // file); false when it was aborted or refused (`LastError` says why).
  virtual bool EndDoc() = 0;
  virtual void EndPage() = 0;
  virtual bool EndRAWDoc() = 0;
  virtual void WriteRAWDoc(const rtl::AnsiString& buf) = 0;
  // Makes the printer report the size and margins of a page.
  virtual void SetViewParams(int paperSize, Extended paperWidth, Extended paperHeight,
                             TPrinterOrientation orientation) = 0;
  // The settings of the next sheets of a job.
  virtual void SetPrintParams(int paperSize, Extended paperWidth, Extended paperHeight,
                              TPrinterOrientation orientation, int bin, int duplex, int copies) = 0;
  // The printer's properties dialog; a cancelled dialog changes nothing.
  virtual void PropertiesDlg() = 0;

  // Position of the bin or paper numbered so in Bins or Papers; -1 when absent.
  int BinIndex(int bin) const;
  int PaperIndex(int paper) const;
  // Number of the bin or paper of that name or title (ignoring case); the
  // first entry's number when absent.
  int BinNameToNumber(const String& bin) const;
  int PaperNameToNumber(const String& paper) const;
  // The number of the paper at position `index` of Papers; 0 past the list.
  int PaperNumberAt(int index) const;
  // The name the user is shown for the paper at position `index` of
  // Papers: the printer's own, or for a paper the printer lists without a
  // name (the virtual printer's) the standard paper's name; the custom paper
  // in the language in force.
  String PaperTitle(int index) const;
  // The name the user is shown for the bin at position `index` of Bins: the
  // printer's own; the default bin in the language in force.
  String BinTitle(int index) const;
  // Number of the printer's standard paper of `width` x `height`
  // millimetres, upright or turned, within half a millimetre (a size read
  // back from pixels or inches); 0 when it has none of that size.
  int PaperOfSize(Extended width, Extended height) const;

  int Bin() const { return FBin; }
  void SetBin(int value) { FBin = value; }
  int Duplex() const { return FDuplex; }
  void SetDuplex(int value) { FDuplex = value; }
  rtl::TStrings* Bins() const { return FBins.get(); }
  TrptPrinterCanvas* Canvas() const { return FCanvas.get(); }
  TPrinterOrientation DefOrientation() const { return FDefOrientation; }
  int DefPaper() const { return FDefPaper; }
  Extended DefPaperHeight() const { return FDefPaperHeight; }
  Extended DefPaperWidth() const { return FDefPaperWidth; }
  int DefDuplex() const { return FDefDuplex; }
  int DefBin() const { return FDefBin; }
  gfx::TPoint DPI() const { return FDPI; }
  const String& FileName() const { return FFileName; }
  void SetFileName(const String& value) { FFileName = value; }
  bool Initialized() const { return FInitialized; }
  const String& Name() const { return FName; }
  int Paper() const { return FPaper; }
  rtl::TStrings* Papers() const { return FPapers.get(); }
  Extended PaperHeight() const { return FPaperHeight; }
  Extended PaperWidth() const { return FPaperWidth; }
  Extended LeftMargin() const { return FLeftMargin; }
  Extended TopMargin() const { return FTopMargin; }
  Extended RightMargin() const { return FRightMargin; }
  Extended BottomMargin() const { return FBottomMargin; }
  TPrinterOrientation Orientation() const { return FOrientation; }
  const String& Port() const { return FPort; }
  bool Printing() const { return FPrinting; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& value) { FTitle = value; }
  // Why the last job failed; empty after a job that went through.
  const String& LastError() const { return FLastError; }

 protected:
  // Appends an entry with its number as the line's object.
  static void AddNumbered(rtl::TStrings& list, const String& name, int number);
  static int NumberAt(const rtl::TStrings& list, int index);

  // The document job of BeginDoc on `device`, named by Title, into
  // FileName when one is set; a sheet per page in the device mode given.
  void StartJob(const prn::TPrinterDevice& device);
  void StartJobPage(const prn::TDeviceMode& mode);
  void EndJobPage();
  // Ends the job (none: LastError says `noJob`); true when it went through,
  // LastError otherwise. Printing ends either way.
  bool EndJob(const String& noJob);
  void AbortJob();

  int FBin = -1;
  int FDuplex = -1;
  std::unique_ptr<rtl::TStringList> FBins;
  std::unique_ptr<TrptPrinterCanvas> FCanvas;
  TPrinterOrientation FDefOrientation = poPortrait;
  int FDefPaper = 0;
  Extended FDefPaperHeight = 0;
  Extended FDefPaperWidth = 0;
  int FDefDuplex = 0;
  int FDefBin = 0;
  gfx::TPoint FDPI;
  String FFileName;
  bool FInitialized = false;
  String FName;
  int FPaper = 0;
  std::unique_ptr<rtl::TStringList> FPapers;
  Extended FPaperHeight = 0;
  Extended FPaperWidth = 0;
  Extended FLeftMargin = 0;
  Extended FTopMargin = 0;
  Extended FRightMargin = 0;
  Extended FBottomMargin = 0;
  TPrinterOrientation FOrientation = poPortrait;
  String FPort;
  bool FPrinting = false;
  String FTitle;
  String FLastError;

 private:
  std::unique_ptr<prn::TPrintJob> FJob;
  bool FPageStarted = false;
};

// An installed printer of the system's print service.
class TrptPrinter : public TrptCustomPrinter {
 public:
  TrptPrinter(const String& name, const String& port);
  ~TrptPrinter() override;

  void Init() override;
  void Abort() override;
  void BeginDoc() override;
  void BeginPage() override;
  void BeginRAWDoc() override;
  bool EndDoc() override;
  void EndPage() override;
  bool EndRAWDoc() override;
  void WriteRAWDoc(const rtl::AnsiString& buf) override;
  void SetViewParams(int paperSize, Extended paperWidth, Extended paperHeight,
                     TPrinterOrientation orientation) override;
  void SetPrintParams(int paperSize, Extended paperWidth, Extended paperHeight,
                      TPrinterOrientation orientation, int bin, int duplex, int copies) override;
  void PropertiesDlg() override;

  // The device mode the next sheets are made with.
  const prn::TDeviceMode& DeviceMode() const { return FMode; }

 private:
  // Reads resolution, sheet size and margins for the device mode; false
  // (after telling the user) when the printer reports no resolution.
  bool UpdateDeviceCaps();

  std::unique_ptr<prn::TPrinterDevice> FDevice;
  std::unique_ptr<prn::TRawJob> FRawJob;
  prn::TDeviceMode FMode;
  bool FHasMode = false;
};

// The stand-in for a system without printers: A4 portrait at 600 pixels
// per inch, every standard paper, 4 mm margins. It prints into a file only
// (as PDF, when FileName is set); without a file a job ends refused, "No
// printers installed on your system".
class TrptVirtualPrinter : public TrptCustomPrinter {
 public:
  TrptVirtualPrinter(const String& name, const String& port);
  ~TrptVirtualPrinter() override;

  void Init() override;
  void Abort() override;
  void BeginDoc() override;
  void BeginPage() override;
  void BeginRAWDoc() override {}
  bool EndDoc() override;
  void EndPage() override;
  bool EndRAWDoc() override { return false; }
  void WriteRAWDoc(const rtl::AnsiString&) override {}
  void SetViewParams(int paperSize, Extended paperWidth, Extended paperHeight,
                     TPrinterOrientation orientation) override;
  void SetPrintParams(int paperSize, Extended paperWidth, Extended paperHeight,
                      TPrinterOrientation orientation, int bin, int duplex, int copies) override;
  void PropertiesDlg() override {}

 private:
  std::unique_ptr<prn::TPrinterDevice> FFileDevice;
};

class TrptPrinters : public rtl::TObject {
 public:
  TrptPrinters();
  ~TrptPrinters() override;

  // Frees every printer and empties the names.
  void Clear();
  // Lists the installed printers again (sorted by name, ignoring case) and
  // selects the default one; the virtual printer when there is none.
  void FillPrinters();
  // First printer of that name (ignoring case); -1 when none.
  int IndexOf(const String& name) const;
  // nullptr for a negative index.
  TrptCustomPrinter* GetItem(int index) const;
  int Count() const { return int(FPrinterList.size()); }

  bool HasPhysicalPrinters() const { return FHasPhysicalPrinters; }
  rtl::TStrings* Printers() const { return FPrinters.get(); }
  int PrinterIndex() const { return FPrinterIndex; }
  // -1 selects the default printer (-1 again when no printer has its
  // name); the selected printer is initialised.
  void SetPrinterIndex(int value);
  // The selected printer; nullptr when the index is -1.
  TrptCustomPrinter* Printer() const { return GetItem(FPrinterIndex); }

 private:
  bool FHasPhysicalPrinters = false;
  std::unique_ptr<rtl::TStringList> FPrinters;
  int FPrinterIndex = -1;
  std::vector<std::unique_ptr<TrptCustomPrinter>> FPrinterList;
};

// The global printer list, made on first use.
TrptPrinters* GetPrinterList();
// Puts `list` in the global list's place and hands back the list it
// replaces (none when the global list was not made yet); an empty `list`
// makes the next GetPrinterList list the installed printers anew. For a
// test that needs another set of printers than the machine's.
std::unique_ptr<TrptPrinters> rptReplacePrinterList(std::unique_ptr<TrptPrinters> list);

// Width and height in millimetres (portrait) of a standard paper; false
// for a number the table does not hold.
bool PaperSizeLookup(int paperSize, Extended& width, Extended& height);
// The table's paper numbers in order.
const std::vector<int>& rptStandardPaperNumbers();
// The name of a standard paper by its number, with its size ("A4, 210 x
// 297 mm"); empty for a number that names none.
String rptStandardPaperName(int paperSize);

// Where printer errors are shown (a message box of the window layer);
// without a handler they go to the log. Returns the previous handler.
using TrptPrinterErrorHandler = std::function<void(const String& message)>;
TrptPrinterErrorHandler rptSetPrinterErrorHandler(TrptPrinterErrorHandler handler);

// Checks of the print options typed by the user. The number of copies:
// a whole number from 1 up; the page range: numbers and ranges such as
// "1,3,5-12" within 1..lastPage. False with a message to show otherwise;
// never raises.
bool rptCheckCopies(const String& text, int& copies, String& message);
bool rptCheckPageRange(const String& text, int lastPage, String& message);

}  // namespace rpt
