// Print jobs. A document job draws its sheets through a canvas at the
// printer's resolution; the sheets become one PDF document that goes to the
// print service (or into a file) when the job ends, so a job that is
// aborted never reaches the printer. A raw job hands the printer bytes in
// its own language, untouched by any driver.
#pragma once

#include <memory>

#include "platform/graphics/canvas.h"
#include "platform/printing/printerdevice.h"

namespace prn {

// The canvas of a printer: measures at the printer's resolution between
// jobs and draws on the current sheet during one. Its origin is the
// corner of the sheet's printable area.
class TPrinterCanvas : public gfx::TQtCanvas {
  RTL_CLASS(TPrinterCanvas)
 public:
  TPrinterCanvas();
  void SetResolution(int dpiX, int dpiY);
  int PixelsPerInchX() const override { return FDpiX; }
  int PixelsPerInchY() const override { return FDpiY; }
  bool IsPrinter() const override { return true; }

 private:
  int FDpiX = 300;
  int FDpiY = 300;
};

class TPrintJob {
 public:
  // A job named `title` on `printer`; with a non-empty `fileName` the
  // document is written to that file as PDF instead. Sheets are drawn on
  // `canvas`, which the job attaches to each sheet in turn.
  TPrintJob(const TPrinterDevice& printer, const String& title, const String& fileName,
            TPrinterCanvas& canvas);
  ~TPrintJob();
  TPrintJob(const TPrintJob&) = delete;
  TPrintJob& operator=(const TPrintJob&) = delete;

  // Starts a sheet with the paper and orientation of `mode`. The first
  // sheet's mode also gives the job's paper source, sides and copies.
  // False (with Error set) when the document cannot be made.
  bool StartPage(const TDeviceMode& mode);
  void EndPage();
  // Finishes the document and hands it on. True when the print service
  // accepted the job (or the file was written); false with Error set
  // otherwise, and always after Abort.
  bool EndDoc();
  // Drops the document: nothing is printed.
  void Abort();
  bool Aborted() const { return FAborted; }
  // The service's number of the job handed on; 0 before.
  int JobId() const { return FJobId; }
  const String& Error() const { return FError; }

 private:
  struct Impl;
  std::unique_ptr<Impl> D;
  const TPrinterDevice& FPrinter;
  TPrinterCanvas& FCanvas;
  String FTitle;
  String FFileName;
  TDeviceMode FFirstMode;
  bool FPageOpen = false;
  bool FAborted = false;
  bool FEnded = false;
  int FSheets = 0;
  int FJobId = 0;
  String FError;
};

// Bytes in the printer's own language, sent as they are.
class TRawJob {
 public:
  TRawJob() = default;
  ~TRawJob();
  TRawJob(const TRawJob&) = delete;
  TRawJob& operator=(const TRawJob&) = delete;

  // Opens a job named `title` on the printer; false with Error set when the
  // service refuses it.
  bool Start(const String& printer, const String& title);
  bool Write(const QByteArray& bytes);
  // Closes the job; true when the service accepted it.
  bool End();
  int JobId() const { return FJobId; }
  const String& Error() const { return FError; }

 private:
  QByteArray FPrinter;
  int FJobId = 0;
  bool FOpen = false;
  String FError;
};

}  // namespace prn
