#include "report/model/registration.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/rtl/classregistry.h"
#include "report/model/dmpobjects.h"
#include "report/model/frames.h"
#include "report/model/highlight.h"
#include "report/model/lineview.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "report/model/resources.h"
#include "report/model/shapeview.h"
#include "report/model/subreport.h"
#include "report/model/variables.h"

namespace rpt {

namespace {

std::unique_ptr<TrptVariables>& SharedVariables() {
  static std::unique_ptr<TrptVariables> variables;
  return variables;
}

std::vector<void (*)()>& Finalizers() {
  static std::vector<void (*)()> finalizers;
  return finalizers;
}

}  // namespace

void rptRegisterClasses() {
  // The template classes of the library register here, in this order, as
  // they are added: TrptChild, TrptColumnFooter, TrptColumnHeader,
  // TrptCustomMemoView, TrptMasterData, TrptDetailData, TrptSubdetailData,
  // TrptDataBand4, TrptDataBand5, TrptDataBand6, TrptDialogPage, TrptFooter,
  // TrptFrame, TrptGroupFooter, TrptGroupHeader, TrptHeader, TrptHighlight,
  // TrptLineView, TrptMemoView, TrptOverlay, TrptPageFooter, TrptPageHeader,
  // TrptPictureView, TrptReport, TrptReportPage, TrptReportSummary,
  // TrptReportTitle, TrptShapeView, TrptSubreport, TrptSysMemoView,
  // TrptStyleItem, TrptNullBand, TrptCustomLineView, TrptDataPage.
  rtl::RegisterClasses({TrptCustomMemoView::StaticClass(), TrptFrame::StaticClass(),
                        TrptHighlight::StaticClass(), TrptLineView::StaticClass(),
                        TrptMemoView::StaticClass(), TrptPictureView::StaticClass(),
                        TrptShapeView::StaticClass(), TrptSubreport::StaticClass(),
                        TrptSysMemoView::StaticClass(), TrptCustomLineView::StaticClass()});
}

void rptInitialize() {
  rptRegisterClasses();
  rptRegisterDMPObjects();
  if (!SharedVariables()) SharedVariables() = std::make_unique<TrptVariables>();
}

void rptAddFinalizer(void (*finalizer)()) {
  std::vector<void (*)()>& list = Finalizers();
  if (finalizer && std::find(list.begin(), list.end(), finalizer) == list.end())
    list.push_back(finalizer);
}

void rptFinalize() {
  std::vector<void (*)()>& list = Finalizers();
  while (!list.empty()) {
    void (*finalizer)() = list.back();
    list.pop_back();
    finalizer();
  }
  SharedVariables().reset();
  rptFreeResources();
}

std::recursive_mutex& rptLoadingLock() {
  static std::recursive_mutex lock;
  return lock;
}

TrptVariables* rptSharedVariables() { return SharedVariables().get(); }

String rptResourceText(const char* name) { return rptGetResources()->Get(QString::fromUtf8(name)); }

}  // namespace rpt
