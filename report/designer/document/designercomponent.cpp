/*
 * Holds the designer's settings component and the single process-wide pointer through which the
 * rest of the designer finds it. Constructing a component makes it current, destroying the current
 * one leaves none, and rptSetDesignerComp can override the choice. The pointer does not own the
 * component. DescribeClass registers the settings and event hooks by name.
 */
#include "report/designer/document/designercomponent.h"

#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "report/model/reportpage.h"

namespace rpt {

namespace {

// Returns a reference to the static pointer, so callers assign through it as well as read it.
TrptDesigner*& Current() {
  static TrptDesigner* current = nullptr;
  return current;
}

}  // namespace

// The names stand in the order of the enumerators in the header; a new restriction needs its name
// at the same position in this list.
RTL_DEFINE_ENUM(TrptDesignerRestriction, "drDontInsertObject", "drDontDeletePage",
                "drDontCreatePage", "drDontChangePageOptions", "drDontCreateReport",
                "drDontLoadReport", "drDontSaveReport", "drDontPreviewReport",
                "drDontEditVariables", "drDontChangeReportOptions", "drDontEditReportData",
                "drDontShowRecentFiles", "drDontEditReportScript", "drDontEditInternalDatasets")
RTL_DEFINE_SET(TrptDesignerRestrictions)

RTL_CLASS_INFO(TrptDesigner, rtl::TComponent)
void TrptDesigner::DescribeClass(rtl::TClassBuilder<TrptDesigner>& c) {
  using D = TrptDesigner;
  // The values passed to Default repeat the member initialisers in the header, so change the two
  // together.
  c.Property("CloseQuery", &D::CloseQuery).Default(true);
  c.Property("DefaultScriptLanguage", &D::DefaultScriptLanguage);
  c.Property("DefaultFont", &D::DefaultFont, &D::SetDefaultFont);
  c.Property("DefaultLeftMargin", &D::DefaultLeftMargin);
  c.Property("DefaultRightMargin", &D::DefaultRightMargin);
  c.Property("DefaultTopMargin", &D::DefaultTopMargin);
  c.Property("DefaultBottomMargin", &D::DefaultBottomMargin);
  c.Property("DefaultPaperSize", &D::DefaultPaperSize).Default(9);
  c.Property("DefaultOrientation", &D::DefaultOrientation).Default(poPortrait);
  c.Property("Gradient", &D::Gradient).Default(false);
  c.Property("GradientStart", &D::GradientStart).Type(gfx::TypeInfoColor());
  c.Property("GradientEnd", &D::GradientEnd).Type(gfx::TypeInfoColor());
  c.Property("OpenDir", &D::OpenDir);
  c.Property("SaveDir", &D::SaveDir);
  c.Property("TemplatesExt", &D::TemplatesExt);
  c.Property("TemplateDir", &D::TemplateDir);
  c.Property("Standalone", &D::Standalone).Default(false);
  c.Property("Restrictions", &D::Restrictions);
  c.Property("RTLLanguage", &D::RTLLanguage).Default(false);
  c.Property("MemoParentFont", &D::MemoParentFont).Default(false);
  c.Property("OnLoadReport", &D::OnLoadReport);
  c.Property("OnLoadRecentReport", &D::OnLoadRecentReport);
  c.Property("OnSaveReport", &D::OnSaveReport);
  c.Property("OnShow", &D::OnShow);
  c.Property("OnInsertObject", &D::OnInsertObject);
  c.Property("OnGetTemplateList", &D::OnGetTemplateList);
  c.Property("OnShowStartupScreen", &D::OnShowStartupScreen);
}

TrptDesigner::TrptDesigner(rtl::TComponent* owner)
    : rtl::TComponent(owner), FDefaultFont(std::make_unique<gfx::TFont>()) {
  FDefaultFont->SetName(QStringLiteral("Arial"));
  FDefaultFont->SetSize(10);
  Current() = this;
}

TrptDesigner::~TrptDesigner() {
  // With A made before B, freeing A leaves B current, whereas freeing B leaves no component: A
  // does not come back.
  if (Current() == this) Current() = nullptr;
}

void TrptDesigner::SetDefaultFont(gfx::TFont* value) {
  // Null is ignored and keeps the present font; otherwise the contents are copied and the caller
  // keeps its own object.
  if (value) FDefaultFont->Assign(value);
}

TrptDesigner* rptDesignerComp() { return Current(); }

// The previous component is neither freed nor remembered.
void rptSetDesignerComp(TrptDesigner* value) { Current() = value; }

}  // namespace rpt
