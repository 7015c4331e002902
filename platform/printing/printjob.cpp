/*
 * Turns the pages drawn on a canvas into one PDF and hands it to the print service or to a file,
 * and streams raw bytes to the service without a PDF. A document job makes its file, PDF writer
 * and painter at the first sheet; later sheets add pages to the same writer, and the canvas is
 * lent the painter only while a sheet is open. Ending the document closes painter and writer
 * before the file is passed on, while aborting discards both. A raw job goes through Start, Write
 * and End in that order, with an open flag telling whether the service is still waiting for data.
 */
#include "platform/printing/printjob.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <optional>

#include "platform/printing/cupslibrary.h"
#include "platform/rtl/published.h"

namespace prn {

namespace {

String LastServiceError() { return String::fromUtf8(Cups().LastErrorString()); }

// The service's options of a job, freed with the object.
struct TOptions {
  int Count = 0;
  cups_option_t* Items = nullptr;
  explicit TOptions(const std::vector<std::pair<String, String>>& pairs) {
    // AddOption returns the new count and may move the array, so Count and Items are both carried
    // from one call to the next.
    for (const auto& [name, value] : pairs)
      Count =
          Cups().AddOption(name.toUtf8().constData(), value.toUtf8().constData(), Count, &Items);
  }
  ~TOptions() {
    if (Items) Cups().FreeOptions(Count, Items);
  }
  // A copy would free the same option array twice.
  TOptions(const TOptions&) = delete;
  TOptions& operator=(const TOptions&) = delete;
};

// The sheet of a device mode as a page of the document, with the printable
// area as its margins.
QPageLayout LayoutOf(const TPrinterDevice& printer, const TDeviceMode& mode) {
  const TPaperInfo sheet = printer.SheetOf(mode);
  const TDeviceCaps caps = printer.Caps(mode);
  // Millimetres per dot: at 300 dpi this is 25.4 / 300 = 0.0847, so an offset of 50 dots becomes a
  // margin of 4.23 mm. The right and bottom margins are what remains of the sheet after the offset
  // and the printable area.
  const double mmX = 25.4 / caps.LogPixelsX, mmY = 25.4 / caps.LogPixelsY;
  const QMarginsF margins(caps.PhysicalOffsetX * mmX, caps.PhysicalOffsetY * mmY,
                          (caps.PhysicalWidth - caps.PhysicalOffsetX - caps.HorzRes) * mmX,
                          (caps.PhysicalHeight - caps.PhysicalOffsetY - caps.VertRes) * mmY);
  // The size stays portrait here and the layout's orientation turns it, whereas the margins come
  // from caps that are already turned for landscape.
  const QPageSize size(QSizeF(sheet.Width, sheet.Height), QPageSize::Millimeter, sheet.Key,
                       QPageSize::ExactMatch);
  QPageLayout layout(
      size, mode.Orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait,
      QMarginsF(), QPageLayout::Millimeter);
  layout.setMargins(margins);
  return layout;
}

}  // namespace

RTL_CLASS_INFO(TPrinterCanvas, gfx::TQtCanvas)
void TPrinterCanvas::DescribeClass(rtl::TClassBuilder<TPrinterCanvas>&) {}

TPrinterCanvas::TPrinterCanvas() : gfx::TQtCanvas(static_cast<QPainter*>(nullptr), gfx::TRect{}) {}

void TPrinterCanvas::SetResolution(int dpiX, int dpiY) {
  FDpiX = dpiX;
  FDpiY = dpiY;
}

// Members are destroyed in reverse order: the painter goes before the writer it draws on, and the
// writer before the file it writes to. Keep the declarations in this order.
struct TPrintJob::Impl {
  std::optional<QTemporaryFile> Temp;
  // A document going into a file is written beside it and takes its place
  // only once whole: a job that fails or is aborted leaves the file as an
  // earlier job wrote it.
  std::optional<QSaveFile> Target;
  std::optional<QPdfWriter> Writer;
  QPainter Painter;
};

// Printer and canvas are kept by reference and must outlive the job. No file is made before the
// first StartPage.
TPrintJob::TPrintJob(const TPrinterDevice& printer, const String& title, const String& fileName,
                     TPrinterCanvas& canvas)
    : D(std::make_unique<Impl>()),
      FPrinter(printer),
      FCanvas(canvas),
      FTitle(title),
      FFileName(fileName) {}

// A job left without EndDoc is dropped, which also takes the painter away from the canvas before
// the painter dies.
TPrintJob::~TPrintJob() {
  if (!FEnded) Abort();
}

bool TPrintJob::StartPage(const TDeviceMode& mode) {
  if (FAborted || FEnded) return false;
  // Callers may go straight from one sheet to the next without calling EndPage.
  if (FPageOpen) EndPage();
  const TDeviceCaps caps = FPrinter.Caps(mode);
  const QPageLayout layout = LayoutOf(FPrinter, mode);
  if (FSheets == 0) {
    FFirstMode = mode;
    if (FFileName.isEmpty()) {
      D->Temp.emplace(QDir::tempPath() + QStringLiteral("/korvi-print-XXXXXX.pdf"));
      if (!D->Temp->open()) {
        FError = QStringLiteral("Cannot make a temporary file for printing: %1")
                     .arg(D->Temp->errorString());
        return false;
      }
      // The unique name exists only once the temporary file has been opened, so the writer is made
      // after that.
      D->Writer.emplace(D->Temp->fileName());
    } else {
      D->Target.emplace(FFileName);
      if (!D->Target->open(QIODevice::WriteOnly)) {
        FError = QStringLiteral("Cannot write \"%1\": %2").arg(FFileName, D->Target->errorString());
        D->Target.reset();
        return false;
      }
      D->Writer.emplace(&*D->Target);
    }
    // These settings come before begin(), which starts the first page with them. For later sheets
    // the layout is likewise set before newPage().
    D->Writer->setResolution(caps.LogPixelsY);
    D->Writer->setTitle(FTitle);
    D->Writer->setPageLayout(layout);
    if (!D->Painter.begin(&*D->Writer)) {
      FError = QStringLiteral("Cannot write \"%1\"")
                   .arg(FFileName.isEmpty() ? D->Temp->fileName() : FFileName);
      D->Writer.reset();
      return false;
    }
  } else {
    D->Writer->setPageLayout(layout);
    D->Writer->newPage();
  }
  // Counted only when the sheet can be drawn on. After a failed first sheet the count is still 0,
  // so another StartPage sets the document up afresh and EndDoc stops before it touches the
  // writer.
  ++FSheets;
  FPageOpen = true;
  FCanvas.SetResolution(caps.LogPixelsX, caps.LogPixelsY);
  FCanvas.SetPainter(&D->Painter, gfx::TRect{0, 0, caps.HorzRes, caps.VertRes});
  return true;
}

// Only detaches the canvas; the PDF page itself is closed by the next newPage() or by the
// painter's end.
void TPrintJob::EndPage() {
  if (!FPageOpen) return;
  FPageOpen = false;
  FCanvas.SetPainter(nullptr, gfx::TRect{});
}

bool TPrintJob::EndDoc() {
  // A repeated call sends nothing again and answers from the recorded state.
  if (FEnded) return !FAborted && FError.isEmpty();
  EndPage();
  FEnded = true;
  if (FAborted) return false;
  if (FSheets == 0) {
    FError = QStringLiteral("The document has no pages");
    return false;
  }
  // Ending the painter completes the PDF and dropping the writer lets go of the file; both must
  // happen before the file is committed or read by the service.
  D->Painter.end();
  D->Writer.reset();
  if (!FFileName.isEmpty()) {
    if (D->Target->commit()) return true;
    FError = QStringLiteral("Cannot write \"%1\": %2").arg(FFileName, D->Target->errorString());
    return false;
  }
  const TOptions options(FPrinter.JobOptions(FFirstMode));
  const QByteArray file = D->Temp->fileName().toUtf8();
  FJobId =
      Cups().PrintFile2(CUPS_HTTP_DEFAULT, FPrinter.Name().toUtf8().constData(), file.constData(),
                        FTitle.toUtf8().constData(), options.Count, options.Items);
  // Deletes the file, which had to exist until PrintFile2 had sent it.
  D->Temp.reset();
  if (FJobId == 0) {
    FError = LastServiceError();
    return false;
  }
  return true;
}

// Takes things down from the painter to the file, since closing the painter and writer may still
// write. A job already handed to the service is not recalled.
void TPrintJob::Abort() {
  EndPage();
  FAborted = true;
  FEnded = true;
  if (D->Painter.isActive()) D->Painter.end();
  D->Writer.reset();
  D->Temp.reset();
  if (D->Target) D->Target->cancelWriting();
  D->Target.reset();
}

TRawJob::~TRawJob() {
  // Still open means End was never called: the pending request is finished first, then the job is
  // cancelled instead of staying queued with partial data.
  if (FOpen) {
    Cups().FinishDocument(CUPS_HTTP_DEFAULT, FPrinter.constData());
    Cups().CancelJob2(CUPS_HTTP_DEFAULT, FPrinter.constData(), FJobId, 0);
  }
}

bool TRawJob::Start(const String& printer, const String& title) {
  FPrinter = printer.toUtf8();
  const QByteArray t = title.toUtf8();
  FJobId = Cups().CreateJob(CUPS_HTTP_DEFAULT, FPrinter.constData(), t.constData(), 0, nullptr);
  if (FJobId == 0) {
    FError = LastServiceError();
    return false;
  }
  if (Cups().StartDocument(CUPS_HTTP_DEFAULT, FPrinter.constData(), FJobId, t.constData(),
                           CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
    // The error text is fetched before CancelJob2, whose own result would replace it.
    FError = LastServiceError();
    Cups().CancelJob2(CUPS_HTTP_DEFAULT, FPrinter.constData(), FJobId, 0);
    return false;
  }
  FOpen = true;
  return true;
}

// After a failed write the job stays open, so End or the destructor still has to close it.
bool TRawJob::Write(const QByteArray& bytes) {
  if (!FOpen) return false;
  if (bytes.isEmpty()) return true;
  if (Cups().WriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) !=
      HTTP_STATUS_CONTINUE) {
    FError = LastServiceError();
    return false;
  }
  return true;
}

bool TRawJob::End() {
  if (!FOpen) return false;
  // Cleared before the outcome is known, so the destructor does not finish and cancel the job a
  // second time.
  FOpen = false;
  // The statuses up to this one are the successful ones, including those where the service ignored
  // or replaced some attributes.
  if (Cups().FinishDocument(CUPS_HTTP_DEFAULT, FPrinter.constData()) > IPP_STATUS_OK_CONFLICTING) {
    FError = LastServiceError();
    return false;
  }
  return true;
}

}  // namespace prn
