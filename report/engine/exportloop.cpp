#include "report/engine/exportloop.h"

#include <memory>

#include "platform/graphics/graphics.h"
#include "platform/rtl/cachedcast.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/runlimits.h"
#include "platform/rtl/stringlist.h"
#include "report/engine/previewlink.h"
#include "report/engine/previewpages.h"
#include "report/engine/printloop.h"
#include "report/engine/report.h"
#include "report/engine/reportrunguard.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/exportdestination.h"
#include "report/model/exportfilter.h"
#include "report/model/iotransport.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/options.h"
#include "report/model/pictureview.h"
#include "report/model/registration.h"
#include "report/model/reportinuse.h"
#include "report/model/reportpage.h"
#include "report/model/utils.h"

namespace rpt {

namespace {

// Pixels per millimetre at 96 dots per inch.
constexpr Extended kPixelsPerMm = 3.77953L;

class TrptExportRun {
 public:
  TrptExportRun(TrptPreviewPages* pages, TrptCustomExportFilter* filter,
                TrptExportDestination* destination)
      : FPages(pages), FReport(pages->Report()), FFilter(filter), FDestination(destination) {
    FBitmap.SetSize(1, 1);
  }

  rtl::TStringList PageList;
  // False when the filter could not start.
  bool Run();

 private:
  void ExportPage(int index);
  void ExportBackground(TrptReportPage* page);
  void ExportObject(TrptComponent* obj);
  void ProcessMessages();

  TrptPreviewPages* FPages;
  TrptReport* FReport;
  TrptCustomExportFilter* FFilter;
  TrptExportDestination* FDestination;
  // Auto-width text objects are measured on it.
  gfx::TBitmap FBitmap;
};

void TrptExportRun::ProcessMessages() { FReport->ServeWindows(); }

bool TrptExportRun::Run() {
  if (FFilter->OnBeginExport) FFilter->OnBeginExport(FFilter);
  bool started = false;
  auto abort = [&] {
    FFilter->AbortExport();
    FDestination->Abort();
  };
  try {
    started = FFilter->DoStart();
  } catch (...) {
    abort();
    throw;
  }
  if (!started) {
    abort();
    return false;
  }
  TrptPreviewFreeze freeze(FReport);
  bool progress = FFilter->ShowProgress();
  if (progress) FReport->InternalOnProgressStart(ptExporting);
  // A run that does not get through its finish leaves nothing: the filter
  // drops what it wrote rather than finishing a part of the pages.
  try {
    for (int i = 0; i < FPages->Count(); ++i) {
      ExportPage(i);
      ProcessMessages();
    }
    // A want of memory that something on the way caught and went on from
    // ends the export here, before its file is finished.
    rtl::RunCheckpointNow();
    if (progress) {
      progress = false;
      FReport->InternalOnProgressStop(ptExporting);
    }
    FFilter->Finish();
    // The file takes what the filter wrote before the filter's after-finish
    // step (which may open it).
    FDestination->Finish(FFilter);
  } catch (...) {
    if (progress) FReport->InternalOnProgressStop(ptExporting);
    abort();
    throw;
  }
  FFilter->AfterFinish();
  return true;
}

void TrptExportRun::ExportPage(int index) {
  if (PageList.Count() > 0 && PageList.IndexOf(rtl::IntToStr(rtl::Integer(index + 1))) < 0) return;
  if (index < 0 || index >= FPages->Count()) return;
  // Named in a message where no object of it is being exported.
  const String doingPage = FPages->DoingPageName(index);
  const rtl::TRunDoing doing(doingPage);
  // The page is walked object by object: a page of many objects is never
  // held whole, and an object is freed once the filter has it.
  const bool suppress = FFilter->SuppressPageHeadersFooters();
  const bool first = index == 0, last = index == FPages->Count() - 1;
  TrptReportPage* walked = nullptr;
  TrptPreviewPages::PageWalk walk;
  walk.Start = [&](TrptReportPage* page) {
    walked = page;
    if (FFilter->ShowProgress()) FReport->InternalOnProgress(ptExporting, index + 1);
    FFilter->StartPage(page, index);
    const bool mirrored = page->MirrorMargins && index % 2 == 1;
    page->SetLeft((mirrored ? page->RightMargin() : page->LeftMargin()) * kPixelsPerMm);
    page->SetTop(page->TopMargin() * kPixelsPerMm);
    ExportBackground(page);
  };
  walk.Object = [&](TrptComponent* obj) {
    if (suppress && obj->Parent() == walked &&
        ((!first && rtl::CachedCast<TrptPageHeader>(obj)) ||
         (!last && rtl::CachedCast<TrptPageFooter>(obj))))
      return false;
    ExportObject(obj);
    return true;
  };
  walk.Finish = [&](TrptReportPage* page) { FFilter->FinishPage(page, index); };
  // A page that is not finished ends the run with the filter aborted.
  FPages->WalkPage(index, walk);
}

void TrptExportRun::ExportBackground(TrptReportPage* page) {
  auto background = std::make_unique<TrptPictureView>(nullptr);
  background->SetName(QStringLiteral("_pagebackground"));
  background->SetColor(page->Color());
  background->SetFrame(page->Frame());
  background->SetPicture(page->BackPicture());
  background->SetStretched(true);
  background->SetKeepAspectRatio(false);
  background->SetBounds(page->Left(), page->Top(),
                        page->Width() - (page->LeftMargin() + page->RightMargin()) * kPixelsPerMm,
                        page->Height() - (page->TopMargin() + page->BottomMargin()) * kPixelsPerMm);
  ExportObject(background.get());
}

void TrptExportRun::ExportObject(TrptComponent* obj) {
  const rtl::TRunDoing doing(obj);
  rtl::RunCheckpoint();
  if (FFilter->DataOnly() && !rtl::CachedCast<TrptDataBand>(obj->Parent())) return;
  auto* view = rtl::CachedCast<TrptView>(obj);
  if (view && !view->Visibility().Contains(vsExport)) return;
  if (auto* memo = rtl::CachedCast<TrptCustomMemoView>(obj)) {
    memo->FTotalPages = FPages->Count();
    memo->FCopyNo = 1;
    memo->ExtractMacros();
    if (memo->AutoWidth()) memo->Draw(FBitmap.Canvas(), 1, 1, 0, 0);
  }
  FFilter->ExportObject(obj);
  if (FReport->Terminated()) throw EExportTerminated(QStringLiteral("Export stopped"));
}

}  // namespace

bool rptExportPreparedPages(TrptPreviewPages* pages, TrptCustomExportFilter* filter,
                            const String& fileName) {
  pages->CopyNo = 0;
  if (!filter) return false;
  TrptReport* report = pages->Report();
  const TrptReportInUse inUse(report);
  filter->SetCreationTime(rtl::Now());
  filter->SetReport(report);
  filter->SetDefaultIOTransport(nullptr);
  if (filter->OnBeforeExport) filter->OnBeforeExport(filter);
  if (filter->ShowDialog() && filter->ShowModal() != rptModalOk) return false;

  // The run's one destination: from here on the filter's FileName is the
  // run's file, and the filter's own name is left as it was. The filter
  // writes into the destination's stream; this loop finishes or drops it.
  TrptExportDestination destination(fileName.isEmpty() ? filter->FileName() : fileName);
  filter->SetDestination(&destination);
  TrptCustomIOTransport* transport = filter->IOTransport();
  if (!transport) transport = filter->DefaultIOTransport();
  auto close = [&] {
    filter->SetDestination(nullptr);
    destination.Abort();
    transport->CloseFilter();
    if (transport == filter->PeekDefaultIOTransport()) filter->SetDefaultIOTransport(nullptr);
  };
  transport->InitFromExport(filter);
  if (!transport->OpenFilter()) {
    close();
    return false;
  }
  // The file the transport settled on (a file dialog may have asked for it).
  destination.SetTransport(transport);
  destination.SetFileName(transport->FileName());
  if (filter->CurPage())
    filter->SetPageNumbers(report->Preview() ? rtl::IntToStr(pages->CurPreviewPage + 1)
                                             : QStringLiteral("1"));
  // The file this run writes; a caller's stream is no file.
  const String target = filter->Stream() ? String() : destination.FileName();
  bool result = true;
  bool stopped = false;
  String error;
  report->SetTerminated(false);
  TrptExportRun run(pages, filter, &destination);
  {
    TrptRunGuard guard(report);
    try {
      result = guard.Run([&] {
        return rptExpandPrintRange(filter->PageNumbers(), pages->Count(), run.PageList) &&
               run.Run();
      });
    } catch (const EExportTerminated&) {
      // Stopped by the user: not an error, but not a finished export.
      result = false;
      stopped = true;
    } catch (const rtl::EAbort&) {
      result = false;
      stopped = true;
    } catch (const rtl::Exception& e) {
      result = false;
      error = e.Message();
    } catch (const std::exception& e) {
      result = false;
      error = QString::fromUtf8(e.what());
    }
    // Whatever caught the want of memory on its way, the export tells it.
    if (guard.OutOfMemory()) {
      result = false;
      stopped = false;
      error = guard.OutOfMemoryMessage();
    }
    close();
  }
  if (stopped && !target.isEmpty() && report->SilentMode() != simSilent)
    rptShowInfo(rptResourceText("clExportStopped").arg(target));
  if (!error.isEmpty()) {
    // The message tells this export's failure, not those of earlier runs.
    report->Errors().Add(error);
    rptReportError(report, rptResourceText("clErrors") + QStringLiteral("\r\n") + error);
  }
  return result;
}

}  // namespace rpt
