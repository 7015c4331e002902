/*
 * Makes the check box, the gradient and the chart known to the rest of the library: as classes for
 * templates, as palette entries, as description texts and as script types. A flag lets the
 * registration run once, and a finalizer takes the palette entries and script modules out and
 * clears the flag. The order counts: the report's script bindings go in before the modules added
 * here, because those name TrptView as an ancestor.
 */
#include "report/objects/addonobjects.h"

#include "platform/rtl/classregistry.h"
#include "report/engine/reportbindings.h"
#include "report/model/registration.h"
#include "report/model/registries.h"
#include "report/model/resources.h"
#include "report/objects/chartbindings.h"
#include "report/objects/chartview.h"
#include "report/objects/checkboxview.h"
#include "report/objects/gradientview.h"
#include "report/script/modules.h"
#include "report/script/script.h"

namespace rpt {

namespace {

// The check box's and the gradient's enumerations and classes for scripts;
// their published properties reach scripts through the class information.
class TViewFunctions : public sc::TscRTTIModule {
 public:
  explicit TViewFunctions(sc::TscScript* s) : sc::TscRTTIModule(s) {
    s->AddEnum(QStringLiteral("TrptCheckStyle"),
               QStringLiteral("csCross, csCheck, csLineCross, csPlus"));
    s->AddEnum(QStringLiteral("TrptUncheckStyle"),
               QStringLiteral("usEmpty, usCross, usLineCross, usMinus"));
    s->AddEnum(QStringLiteral("TrptGradientStyle"),
               QStringLiteral("gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, "
                              "gsHorizCenter"));
    s->AddClass(TrptCheckBoxView::StaticClass(), QStringLiteral("TrptView"));
    s->AddClass(TrptGradientView::StaticClass(), QStringLiteral("TrptView"));
  }
};

// A named function, so that the same address can be given to AddRTTIModuleClass and later to
// RemoveRTTIModuleClass.
sc::TscRTTIModule* MakeViewFunctions(sc::TscScript* script) { return new TViewFunctions(script); }

const char kAddOnStrings[] = R"xml(<?xml version="1.1" encoding="utf-8"?>
<Resources CodePage="1252">
<StrRes Name="obChBox" Text="CheckBox object"/>
<StrRes Name="obGrad" Text="Gradient object"/>
<StrRes Name="obChart" Text="Chart object"/>
</Resources>)xml";

bool& Registered() {
  static bool registered = false;
  return registered;
}

void UnregisterAddOnObjects() {
  GetObjectRegistry().Unregister(TrptCheckBoxView::StaticClass());
  GetObjectRegistry().Unregister(TrptGradientView::StaticClass());
  GetObjectRegistry().Unregister(TrptChartView::StaticClass());
  rptRemoveChartBindings();
  sc::RemoveRTTIModuleClass(MakeViewFunctions);
  // With the flag cleared, a later rptRegisterAddOnObjects goes through the whole registration
  // again instead of returning early.
  Registered() = false;
}

}  // namespace

void rptRegisterAddOnObjects() {
  TrptResources* table = rptGetResources();
  // Stands ahead of the flag check, so the texts are offered to the resource table on every call,
  // even when the objects are already registered.
  table->AddXMLOnce(QStringLiteral("obChBox"), QByteArray(kAddOnStrings));
  if (Registered()) return;
  Registered() = true;
  rtl::RegisterClasses({TrptCheckBoxView::StaticClass(), TrptGradientView::StaticClass(),
                        TrptChartView::StaticClass()});
  GetObjectRegistry().RegisterObject1(TrptCheckBoxView::StaticClass(), nullptr, String(), String(),
                                      0, 24, TrptObjectCategories{});
  GetObjectRegistry().RegisterObject1(TrptGradientView::StaticClass(), nullptr, String(), String(),
                                      0, 50, TrptObjectCategories{});
  // The chart: picture 25 of the object pictures; its hint is the class's
  // description and its empty category set makes it a report-page object.
  GetObjectRegistry().RegisterObject1(TrptChartView::StaticClass(), nullptr, String(), String(), 0,
                                      25, TrptObjectCategories{});
  // After the report classes, whose TrptView the objects descend from.
  rptRegisterReportBindings();
  sc::AddRTTIModuleClass(MakeViewFunctions);
  rptAddChartBindings();
  // Reached only when the flag was clear, so one finalizer is added for each time the objects are
  // registered.
  rptAddFinalizer(UnregisterAddOnObjects);
}

}  // namespace rpt
