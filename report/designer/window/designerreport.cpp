// The designer window's report and page commands: a new report with its
// default bands, the defaults of a new report from the settings component,
// new and deleted pages, and the report-wide dialogs. A new report is built
// apart and replaces the edited one only once it is complete.
#include "platform/rtl/stringlist.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "report/designer/codeeditor/scriptcode.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/objecteditors/pageeditor.h"
#include "report/designer/reportdialogs/about.h"
#include "report/designer/reportdialogs/connections.h"
#include "report/designer/reportdialogs/regeditors.h"
#include "report/designer/reportdialogs/reportdata.h"
#include "report/designer/reportdialogs/styleeditor.h"
#include "report/designer/reportdialogs/taborder.h"
#include "report/designer/reportdialogs/vareditor.h"
#include "report/designer/surface/designerworkspace.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/objectpalette.h"
#include "report/designer/window/scriptdebugger.h"
#include "report/designer/wizards/newitem.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/datapage.h"
#include "report/model/dialogcomponent.h"
#include "report/model/dialogpage.h"
#include "report/model/dmppage.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/model/styles.h"
#include "report/model/subreport.h"
#include "report/model/utils.h"
#include "report/widgets/helpcommand.h"

namespace rpt {

// ------------------------------------------------------- replacing the report

bool TrptDesignerForm::QueryReplaceReport() { return Document().QuerySaveBeforeReplace(true); }

// The palette goes back to its select tool before the base class takes the new report over, so an
// insert tool picked for the old report is not carried into the new one.
void TrptDesignerForm::ReplaceReport(TrptReport* built) {
  FPalette->PressSelectTool();
  TrptCustomDesigner::ReplaceReport(built);
}

// Changes only the report it is given, so it serves a report still being built as well as the
// edited one; SetReportDefaults adds the editor's part. Without a settings component the language
// is PascalScript and the page keeps its own margins, paper and orientation.
void TrptDesignerForm::ApplyReportDefaults(TrptReport* report) {
  TrptDesigner* comp = rptDesignerComp();
  report->SetScriptLanguage(comp ? comp->DefaultScriptLanguage : QStringLiteral("PascalScript"));
  rtl::TStringList script;
  // The language has to be set before this: the empty script is written in the language read back
  // from the report.
  FillEmptyScript(script, report->ScriptLanguage());
  report->ScriptText()->Assign(script);
  // Page 0 is the data page, so page 1 is the first one to print. A report with no second page, or
  // with a dialog page there, gets only the script.
  if (comp && report->PagesCount() > 1)
    if (auto* page = dynamic_cast<TrptReportPage*>(report->Pages(1))) {
      page->SetLeftMargin(comp->DefaultLeftMargin);
      page->SetRightMargin(comp->DefaultRightMargin);
      page->SetTopMargin(comp->DefaultTopMargin);
      page->SetBottomMargin(comp->DefaultBottomMargin);
      page->SetPaperSize(comp->DefaultPaperSize);
      page->SetOrientation(comp->DefaultOrientation);
    }
}

void TrptDesignerForm::SetReportDefaults() {
  TrptReport* report = Report();
  if (!report) return;
  ApplyReportDefaults(report);
  // The flag is up while the editor is filled, so code that checks it can tell this from the
  // user's typing.
  FUpdatingControls = true;
  Code()->Assign(*report->ScriptText());
  CodeWindow->SetSyntax(report->ScriptLanguage());
  FUpdatingControls = false;
}

// ------------------------------------------------------------- new report --

void TrptDesignerForm::BuildDefaultReport(TrptReport* report) const {
  // The order counts: the data page made first is page 0 and the report page is page 1, where
  // ApplyReportDefaults looks for it.
  auto* data = new TrptDataPage(report);
  data->SetName(QStringLiteral("Data"));
  auto* page = new TrptReportPage(report);
  page->SetName(QStringLiteral("Page1"));
  page->SetDefaults();
  // Comes after SetDefaults, so the component's values win over the page's own, and before the
  // memo is placed, which needs the final margins. The cast is needed because the called method is
  // not const.
  const_cast<TrptDesignerForm*>(this)->ApplyReportDefaults(report);

  // The band height is the palette's; the caption height is the surface's, or 0 when there is no
  // surface.
  const Extended h = FPalette->BandSize();
  const Extended b = Workspace ? Workspace->BandHeader() : 0;
  auto band = [&](TrptBand* band, const char* name, Extended top) {
    band->SetName(QString::fromLatin1(name));
    band->SetTop(top);
    band->SetHeight(h);
    return band;
  };
  // Each top leaves one band height free below the band before, plus the caption. With b = 20 and
  // h = 40 the tops are 20, 120 and 220: the title ends at 60, and the next caption starts at 100.
  band(new TrptReportTitle(page), "ReportTitle1", b);
  band(new TrptMasterData(page), "MasterData1", 2 * b + 2 * h);
  TrptBand* footer = band(new TrptPageFooter(page), "PageFooter1", 3 * b + 4 * h);
  auto* memo = new TrptMemoView(footer);
  memo->SetName(QStringLiteral("Memo1"));
  // A box 20 mm wide and 5 mm high against the right margin. Paper of 210 mm with margins of 10 mm
  // gives a left edge of 210 - 10 - 10 - 20 = 170 mm.
  memo->SetBounds((page->PaperWidth() - page->LeftMargin() - page->RightMargin() - 20) * rp01cm, 0,
                  2 * rp1cm, 5 * rp01cm);
  memo->SetHAlign(haRight);
  memo->SetText(QStringLiteral("[Page#]"));
}

// ------------------------------------------------------------------ pages --

void TrptDesignerForm::RefreshReportCommandStates() {
  DeletePageCmd->SetEnabled(Document().CanDeletePage());
  // The cast gives null for the code page as well, where Page() is null, so the page settings are
  // off there.
  const bool reportPage = dynamic_cast<TrptReportPage*>(Page()) != nullptr;
  PageSettingsCmd->SetEnabled(reportPage && CheckOp(drDontChangePageOptions));
  // Comes after the two commands above are set, so that a stopped script has the last word on
  // them.
  if (FDebugger->FScriptStopped) FDebugger->SetEditingCommandsEnabled(false);
  TabOrderMI->SetVisible(dynamic_cast<TrptDialogPage*>(Page()) != nullptr);
}

// --------------------------------------------------------- report dialogs --

void TrptDesignerForm::ConnectReportCommands() {
  NewReportCmd->SetOnExecute([this](rtl::TObject*) {
    if (!CheckOp(drDontCreateReport) || !Report()) return;
    // Asked before anything is built: a refusal leaves the edited report as it was.
    if (!QueryReplaceReport()) return;
    std::unique_ptr<TrptReport> built = CreateWorkReport();
    BuildDefaultReport(built.get());
    // Only the plain pointer is passed on; `built` still owns its report and destroys it when the
    // handler ends.
    ReplaceReport(built.get());
  });
  NewPageCmd->SetOnExecute([this](rtl::TObject*) {
    // The report counts as modified only when the document says a page was really made; the dialog
    // and delete commands below keep the same rule.
    if (Document().NewPage()) SetModified(true);
  });
  NewDialogCmd->SetOnExecute([this](rtl::TObject*) {
    if (Document().NewDialogPage()) SetModified(true);
  });
  DeletePageCmd->SetOnExecute([this](rtl::TObject*) {
    if (Document().DeletePage()) SetModified(true);
  });
  // The page editor over the shown report page. A page printed by a
  // subreport takes its size and margins from the page that holds the
  // subreport, so it is refused there.
  PageSettingsCmd->SetOnExecute([this](rtl::TObject*) {
    auto* page = dynamic_cast<TrptReportPage*>(Page());
    if (!page || !CheckOp(drDontChangePageOptions) || rptIsSubreportPage(page)) return;
    if (!rptEditPage(this)) return;
    SetModified(true);
    // The page's size may have changed, so the surface is measured anew before it is repainted.
    UpdatePageDimensions();
    if (Workspace) Workspace->Invalidate();
  });
  VariablesCmd->SetOnExecute([this](rtl::TObject*) {
    if (!CheckOp(drDontEditVariables) || !Report()) return;
    std::unique_ptr<TrptVarEditorForm, ui::TFormDeleter> form(
        new TrptVarEditorForm(this, Report()));
    // Leaving by any other way than OK skips both the modified mark and the refill of the data
    // tree.
    if (form->ShowModal() != ui::mrOk) return;
    SetModified(true);
    UpdateDataTree();
  });
  NewItemCmd->SetOnExecute([this](rtl::TObject*) {
    if (!CheckOp(drDontCreateReport) || !Report()) return;
    rtl::TStringList templates;
    Document().GetTemplateList(&templates);
    std::unique_ptr<TrptNewItemForm, ui::TFormDeleter> form(
        new TrptNewItemForm(this, this, templates));
    form->ShowModal();
    // Runs however the dialog was closed, after it has left the screen but while the form still
    // exists.
    form->CarryOut();
  });
  ReportStylesCmd->SetOnExecute([this](rtl::TObject*) {
    if (!CheckOp(drDontChangeReportOptions) || !Report()) return;
    std::unique_ptr<TrptStyleEditorForm, ui::TFormDeleter> form(
        new TrptStyleEditorForm(this, Report()));
    if (TrptDesigner* comp = rptDesignerComp()) {
      form->OpenDir = comp->OpenDir;
      form->SaveDir = comp->SaveDir;
    }
    if (form->ShowModal() != ui::mrOk) return;
    // The edited styles are applied to the report first, so the format bars refreshed below show
    // the resulting look.
    Report()->Styles()->Apply();
    SetModified(true);
    RefreshFormatBars();
  });
  ReportDataCmd->SetOnExecute([this](rtl::TObject*) {
    if (!CheckOp(drDontEditReportData) || !Report()) return;
    // Without a settings component the dialog is told that the designer does not stand alone.
    TrptDesigner* comp = rptDesignerComp();
    std::unique_ptr<TrptReportDataForm, ui::TFormDeleter> form(
        new TrptReportDataForm(this, Report(), comp && comp->Standalone));
    if (form->ShowModal() != ui::mrOk) return;
    SetModified(true);
    UpdateDataTree();
  });
  ConnectionsMI->SetOnClick([this](rtl::TObject*) {
    std::unique_ptr<TrptConnEditorForm, ui::TFormDeleter> form(
        new TrptConnEditorForm(nullptr, Report()));
    form->ShowModal();
  });
  EdConfigCmd->SetOnExecute([this](rtl::TObject*) {
    std::unique_ptr<TrptRegEditorsDialog, ui::TFormDeleter> form(new TrptRegEditorsDialog(this));
    form->ShowModal();
    // The dialog is destroyed first, so the surface builds its list of in-place editors from what
    // the dialog left behind.
    form.reset();
    if (Workspace) Workspace->CreateInPlaceEditorsList();
  });
  // The help of what is being edited: the script, a dialog page, the
  // non-visual components as a whole, or the designer.
  HelpContentsCmd->SetOnExecute([this](rtl::TObject*) {
    TrptPage* page = Page();
    if (!page) {
      rptShowHelp(CodeWindow);
    } else if (dynamic_cast<TrptDialogPage*>(page)) {
      rptShowHelp(page);
    } else if (SelectedObjects().Count() > 0 &&
               dynamic_cast<TrptDialogComponent*>(SelectedObjects().Items(0))) {
      // An object of the shared base class is passed instead of the selected one, so that every
      // such component leads to the same help.
      TrptDialogComponent standIn(nullptr);
      rptShowHelp(&standIn);
    } else {
      rptShowHelp(this);
    }
  });
  AboutCmd->SetOnExecute([this](rtl::TObject*) {
    std::unique_ptr<TrptAboutForm, ui::TFormDeleter> form(new TrptAboutForm(this));
    form->ShowModal();
  });
  TabOrderMI->SetOnClick([this](rtl::TObject*) {
    std::unique_ptr<TrptTabOrderEditorForm, ui::TFormDeleter> form(
        new TrptTabOrderEditorForm(this, this));
    if (form->ShowModal() == ui::mrOk) SetModified(true);
    // The form goes before the objects are loaded again, and the reload happens after a cancelled
    // dialog too.
    form.reset();
    ReloadObjects(true);
  });
}

}  // namespace rpt
