#include "report/model/registration.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/rtl/classregistry.h"
#include "report/model/resources.h"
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
  // None of them exists in the object model's foundation yet.
  rtl::RegisterClasses(std::initializer_list<const rtl::TClassInfo*>{});
}

void rptInitialize() {
  rptRegisterClasses();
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
