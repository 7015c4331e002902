#include "report/model/registration.h"

#include "report/model/parentform.h"

#include <memory>

#include "platform/rtl/classregistry.h"
#include "report/model/resources.h"
#include "report/model/variables.h"

namespace rpt {

namespace {

std::unique_ptr<TrptVariables>& SharedVariables() {
  static std::unique_ptr<TrptVariables> variables;
  return variables;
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

void rptFinalize() {
  rptFreeHiddenParentForm();
  SharedVariables().reset();
  rptFreeResources();
}

std::recursive_mutex& rptLoadingLock() {
  static std::recursive_mutex lock;
  return lock;
}

TrptVariables* rptSharedVariables() { return SharedVariables().get(); }

String rptResourceText(const char* name) {
  return rptGetResources()->Get(QString::fromUtf8(name));
}

}  // namespace rpt
