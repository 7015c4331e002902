// Where the designer window meets its settings dialogs: the View menu's
// "Options..." (the designer's own settings) and the Report menu's
// "Options..." (the settings kept in the report).
#include "platform/ui/actnlist.h"
#include "platform/ui/menus.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/options/optionseditor.h"
#include "report/designer/options/reporteditor.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"

namespace rpt {

namespace {
// These names are lookup keys. The second is both given to the new item and searched for, which
// keeps a repeated call from adding a second entry.
const char* const kViewMenu = "ViewMenu";
const char* const kOptionsItem = "DesignerOptionsMI";
}  // namespace

void TrptDesignerForm::CreateOptionsCommands() {
  auto* view = dynamic_cast<ui::TMenuItem*>(FindComponent(QString::fromLatin1(kViewMenu)));
  if (view && !FindComponent(QString::fromLatin1(kOptionsItem))) {
    auto* item = new ui::TMenuItem(this);
    item->SetName(QString::fromLatin1(kOptionsItem));
    item->SetCaption(QStringLiteral("Options..."));
    item->SetOnClick([this](rtl::TObject* sender) { DesignerOptionsClick(sender); });
    view->Add(item);
  }
  // Outside the test above, so the report command gets its handler even when the View menu is
  // missing.
  ReportOptionsCmd->SetOnExecute([this](rtl::TObject* sender) { ReportOptionsCmdExecute(sender); });
}

bool TrptDesignerForm::DesignerOptionsClick(rtl::TObject*) {
  TrptDesignerPreferences prefs = CurrentPreferences();
  const TrptGridType grid = Workspace ? Workspace->GridType() : gt1cm;
  // With no surface, gt1cm stands in and leaves the units enabled.
  const bool unitsEnabled = grid != gtDialog && grid != gtChar;
  const bool startupVisible = ConnectionsMI->Visible();
  // The callback restores the window's state at once and reads the preferences again, so the
  // dialog gets the restored values instead of the copy taken above.
  const bool ok = rptEditDesignerOptions(this, prefs, unitsEnabled, startupVisible, [this] {
    RestoreState(true, false);
    return CurrentPreferences();
  });
  if (!ok) return false;
  ApplyPreferences(prefs);
  if (Workspace) Workspace->Invalidate();
  if (CodeWindow) CodeWindow->Invalidate();
  return true;
}

bool TrptDesignerForm::ReportOptionsCmdExecute(rtl::TObject*) {
  // A refused operation ends here, before the dialog opens; a dialog that returns false likewise
  // leaves the report's modified state alone.
  if (!CheckOp(drDontChangeReportOptions)) return false;
  if (!rptEditReportOptions(this, Document().TemplatePath,
                            [this](rtl::TStrings* list) { Document().GetTemplateList(list); }))
    return false;
  RefreshFormatBars();
  SetModified(true);
  return true;
}

}  // namespace rpt
