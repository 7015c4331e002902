/*
 * Brings the report library's shared state up and down. rptInitialize registers the classes, makes
 * the shared variables and hands the runtime a callback for its out-of-memory text; rptFinalize
 * runs the added finalizers, then drops the variables, the callback and the string table. The
 * variables and the finalizer list sit in function-local statics that both sides reach through
 * small accessors. Message texts are looked up by name at each call.
 */
#include "report/model/registration.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/runlimits.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/datapage.h"
#include "report/model/dbdataset.h"
#include "report/model/dialogpage.h"
#include "report/model/dmpobjects.h"
#include "report/model/dmppage.h"
#include "report/model/frames.h"
#include "report/model/highlight.h"
#include "report/model/lineview.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/model/shapeview.h"
#include "report/model/styles.h"
#include "report/model/subreport.h"
#include "report/model/variables.h"

namespace rpt {

namespace {

// Returns the owning pointer by reference, so that rptInitialize can fill it and rptFinalize empty
// it.
std::unique_ptr<TrptVariables>& SharedVariables() {
  static std::unique_ptr<TrptVariables> variables;
  return variables;
}

std::vector<void (*)()>& Finalizers() {
  static std::vector<void (*)()> finalizers;
  return finalizers;
}

// The message a run ends with past its memory budget, in the language of
// the library's texts.
rtl::String RunOutOfMemoryText(bool withObject) {
  return rptResourceText(withObject ? "clRunOutOfMemoryAt" : "clRunOutOfMemory");
}

}  // namespace

void rptRegisterClasses() {
  // The classes a template names, in the library's order; the report
  // component registers itself (after TrptPictureView) where it is built.
  rtl::RegisterClasses({
      TrptChild::StaticClass(),         TrptColumnFooter::StaticClass(),
      TrptColumnHeader::StaticClass(),  TrptCustomMemoView::StaticClass(),
      TrptMasterData::StaticClass(),    TrptDetailData::StaticClass(),
      TrptSubdetailData::StaticClass(), TrptDataBand4::StaticClass(),
      TrptDataBand5::StaticClass(),     TrptDataBand6::StaticClass(),
      TrptDialogPage::StaticClass(),    TrptFooter::StaticClass(),
      TrptFrame::StaticClass(),         TrptGroupFooter::StaticClass(),
      TrptGroupHeader::StaticClass(),   TrptHeader::StaticClass(),
      TrptHighlight::StaticClass(),     TrptLineView::StaticClass(),
      TrptMemoView::StaticClass(),      TrptOverlay::StaticClass(),
      TrptPageFooter::StaticClass(),    TrptPageHeader::StaticClass(),
      TrptPictureView::StaticClass(),   TrptReportPage::StaticClass(),
      TrptReportSummary::StaticClass(), TrptReportTitle::StaticClass(),
      TrptShapeView::StaticClass(),     TrptSubreport::StaticClass(),
      TrptSysMemoView::StaticClass(),   TrptStyleItem::StaticClass(),
      TrptNullBand::StaticClass(),      TrptCustomLineView::StaticClass(),
      TrptDataPage::StaticClass(),
  });
  // The datasets a template may hold on its data and dialog pages.
  rtl::RegisterClasses({TrptUserDataSet::StaticClass(), TrptDBDataset::StaticClass()});
}

void rptInitialize() {
  rptRegisterClasses();
  rptRegisterDMPObjects();
  rptRegisterDMPPage();
  // Made only when absent, so a repeated call keeps the variables already there; after rptFinalize
  // a fresh set is made.
  if (!SharedVariables()) SharedVariables() = std::make_unique<TrptVariables>();
  rtl::SetRunOutOfMemoryText(&RunOutOfMemoryText);
}

void rptAddFinalizer(void (*finalizer)()) {
  std::vector<void (*)()>& list = Finalizers();
  // Null is ignored, and a function already in the list keeps its place in the order.
  if (finalizer && std::find(list.begin(), list.end(), finalizer) == list.end())
    list.push_back(finalizer);
}

void rptFinalize() {
  std::vector<void (*)()>& list = Finalizers();
  while (!list.empty()) {
    void (*finalizer)() = list.back();
    // Taken off the list before it is called, so a finalizer may itself add another, which the
    // loop then picks up; iterating over the vector instead would break on such an addition.
    list.pop_back();
    finalizer();
  }
  SharedVariables().reset();
  // Withdrawn before the string table is freed, since the callback looks its text up there.
  rtl::SetRunOutOfMemoryText(nullptr);
  rptFreeResources();
}

std::recursive_mutex& rptLoadingLock() {
  // Recursive, so a thread that already holds the lock can take it again without blocking itself.
  static std::recursive_mutex lock;
  return lock;
}

TrptVariables* rptSharedVariables() { return SharedVariables().get(); }

String rptResourceText(const char* name) { return rptGetResources()->Get(QString::fromUtf8(name)); }

}  // namespace rpt
