// The designer's settings component: a host program drops one on a window
// to give the report designer its defaults, restrictions and hooks. The
// designer reads the last one made; without one every default applies and
// nothing is restricted.
#pragma once

#include <memory>

#include "platform/graphics/color.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/event.h"
#include "platform/rtl/rtlfwd.h"
#include "report/model/modelfwd.h"
#include "report/model/printers.h"

namespace rtl {}

namespace rpt {

using rtl::Extended;
using rtl::String;

class TrptReport;

// What the user of the designer may not do.
enum TrptDesignerRestriction {
  drDontInsertObject,
  drDontDeletePage,
  drDontCreatePage,
  drDontChangePageOptions,
  drDontCreateReport,
  drDontLoadReport,
  drDontSaveReport,
  drDontPreviewReport,
  drDontEditVariables,
  drDontChangeReportOptions,
  drDontEditReportData,
  drDontShowRecentFiles,
  drDontEditReportScript,
  drDontEditInternalDatasets
};
RTL_ENUM(TrptDesignerRestriction);
using TrptDesignerRestrictions = rtl::TSet<TrptDesignerRestriction>;
RTL_SET(TrptDesignerRestrictions);

using TrptLoadReportEvent = rtl::TEvent<bool(TrptReport* Report)>;
using TrptLoadRecentReportEvent = rtl::TEvent<bool(TrptReport* Report, const String& FileName)>;
using TrptSaveReportEvent = rtl::TEvent<bool(TrptReport* Report, bool SaveAs)>;
using TrptInsertObjectEvent = rtl::TEvent<void(TrptComponent* Object)>;
using TrptTemplateListEvent = rtl::TEvent<void(rtl::TStrings* List)>;
using TrptDesignerNotifyEvent = rtl::TEvent<void(rtl::TObject* Sender)>;

class TrptDesigner : public rtl::TComponent {
  RTL_CLASS(TrptDesigner)
 public:
  // Becomes the designer's component.
  explicit TrptDesigner(rtl::TComponent* owner);
  // The designer has no component afterwards, unless another one was made
  // after this one.
  ~TrptDesigner() override;

  // Whether an operation is allowed.
  bool CheckOp(TrptDesignerRestriction op) const { return !Restrictions.Contains(op); }

  gfx::TFont* DefaultFont() const { return FDefaultFont.get(); }
  // Copies the font.
  void SetDefaultFont(gfx::TFont* value);

  bool CloseQuery = true;
  String DefaultScriptLanguage = QStringLiteral("PascalScript");
  Extended DefaultLeftMargin = 10;
  Extended DefaultRightMargin = 10;
  Extended DefaultTopMargin = 10;
  Extended DefaultBottomMargin = 10;
  int DefaultPaperSize = 9;
  TPrinterOrientation DefaultOrientation = poPortrait;
  bool Gradient = false;
  gfx::TColor GradientStart = gfx::clWindow;
  gfx::TColor GradientEnd = 11982554;
  String OpenDir;
  String SaveDir;
  String TemplatesExt = QStringLiteral("re3");
  String TemplateDir;
  bool Standalone = false;
  TrptDesignerRestrictions Restrictions;
  bool RTLLanguage = false;
  bool MemoParentFont = false;

  // Replaces the open dialog: true when the report was loaded.
  TrptLoadReportEvent OnLoadReport;
  // Replaces loading a named file: true when the report was loaded.
  TrptLoadRecentReportEvent OnLoadRecentReport;
  // Replaces saving: true when the report was saved.
  TrptSaveReportEvent OnSaveReport;
  // At the end of the designer window's show.
  TrptDesignerNotifyEvent OnShow;
  // After an object was inserted or pasted.
  TrptInsertObjectEvent OnInsertObject;
  // Replaces the search for templates.
  TrptTemplateListEvent OnGetTemplateList;
  // Once after the window opened, when the start-up screen is asked for.
  TrptDesignerNotifyEvent OnShowStartupScreen;

 private:
  std::unique_ptr<gfx::TFont> FDefaultFont;
};

// The designer's component: the last one made and not yet freed, or none.
TrptDesigner* rptDesignerComp();
// Makes `value` the designer's component (none: no component).
void rptSetDesignerComp(TrptDesigner* value);

}  // namespace rpt
