// The designer window's pages: the switch between the code page, report
// pages, dialog pages and the data page, and re-reading the report and a
// page's objects; the tab strip over them is in pagetabs.cpp.
#include <QApplication>
#include <cmath>

#include "platform/rtl/rtlmath.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/scrollbox.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/codepage.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/objectpalette.h"
#include "report/designer/window/pagetabs.h"
#include "report/designer/window/scriptdebugger.h"
#include "report/designer/window/surfacelink.h"
#include "report/engine/report.h"
#include "report/model/datapage.h"
#include "report/model/dialogpage.h"
#include "report/model/dmppage.h"
#include "report/model/picturecache.h"
#include "report/model/pictureview.h"
#include "report/model/reportpage.h"
#include "report/script/script.h"
#include "report/widgets/dialogform.h"
#include "report/widgets/reportdialogs.h"

namespace rpt {

// ------------------------------------------------------------- the report --

void TrptDesignerForm::ReloadReport() {
  TrptReport* report = Report();
  if (!report) return;
  Document().EnsurePages();
  FUpdatingControls = true;
  Code()->Assign(*report->ScriptText());
  FCodePage->ApplyScriptLanguage();
  FUpdatingControls = false;
  // Cleared after the text is assigned, so that loading a script does not count as an edit when
  // the code page is left.
  FCodePage->SetCodeModified(false);
  Document().BandPlaces.Read(report);
  ReloadPages(-2);
  Document().AddRecentFile(report->FileName());
  FileChanged();
  // History and modified state are reset after the pages are loaded, so the loading steps above
  // leave neither behind.
  Document().ResetHistory();
  SetModified(false);
  FCodePage->LoadBreakPoints();
}

void TrptDesignerForm::ReloadPages(int index) {
  TrptReport* report = Report();
  if (!report) return;
  CodeWindow->SetScript(report->Script());
  if (report->Script()) report->Script()->AddRTTI();
  // The dialog form is released before the tabs are rebuilt, because FDialogForm may belong to a
  // page that is no longer there.
  AttachDialogForm(false);
  for (int i = 0; i < report->PagesCount(); ++i) report->Pages(i)->FIsDesigning = true;
  FPageTabs->Reload(index);
}

void TrptDesignerForm::Lock() {
  TrptCustomDesigner::Lock();
  // The inspector lets go of its rows before the objects go.
  InspectorSetObjects();
  AttachDialogForm(false);
  Workspace->DisableUpdate();
}

// --------------------------------------------------------- switching pages --

void TrptDesignerForm::SetPage(TrptPage* value) {
  // A null value stands for the code page. The base call comes first, so Page() already gives the
  // new page in everything below, including the release of the old page's dialog form.
  TrptCustomDesigner::SetPage(value);
  FPalette->UpdatePaletteForPage();
  TrptReport* report = Report();
  FPageTabs->Select(value);
  AttachDialogForm(false);
  ScrollBoxPanel->SetVisible(value != nullptr);
  CodePanel->SetVisible(value == nullptr);
  RefreshToolbarStates();
  // The code page needs no units, surface or object list, so Units keeps its value while the
  // script is shown.
  if (!value) {
    if (Visible() && CodeWindow->CanFocus()) CodeWindow->SetFocus();
    return;
  }
  // Tested before TrptReportPage, so a page matching both types is measured in characters.
  if (dynamic_cast<TrptDMPPage*>(value)) {
    if (Units != duChars) FRememberedUnits = Units;
    Units = duChars;
  } else if (dynamic_cast<TrptReportPage*>(value)) {
    if (Units == duChars || Units == duPixels) Units = FRememberedUnits;
  } else if (dynamic_cast<TrptDialogPage*>(value) || dynamic_cast<TrptDataPage*>(value)) {
    // Pixels and characters are not remembered here. Going from a report page in centimetres to a
    // dialog page and then to a data page still leaves centimetres to return to.
    if (Units != duChars && Units != duPixels) FRememberedUnits = Units;
    Units = duPixels;
  } else {
    report->Errors().Add(QStringLiteral("Page object is not page"));
    return;
  }
  if (dynamic_cast<TrptDialogPage*>(value)) {
    // If the window is not a TrptDialogForm, the cast gives null and AttachDialogForm returns
    // without doing anything.
    FDialogForm =
        dynamic_cast<TrptDialogForm*>(rptDialogPageWindow(static_cast<TrptDialogPage*>(value)));
    AttachDialogForm(true);
  }
  FSurfaceLink->ShowPage(value);
  UpdatePageDimensions();
  if (Visible() && !FDialogForm && ScrollBox1->CanFocus()) ScrollBox1->SetFocus();
  SelectionChanged(this);
  ReloadObjects(true);
  // Must follow UpdatePageDimensions, which scrolls report and data pages back to zero and would
  // undo the restored position.
  FPageTabs->RestorePagePosition();
}

// Sizes the surface for report and data pages. Other pages match neither branch; a dialog page
// gets its size from its form in AttachDialogForm.
void TrptDesignerForm::UpdatePageDimensions() {
  if (auto* page = dynamic_cast<TrptReportPage*>(Page())) {
    ScrollBox1->SetHorzPosition(0);
    ScrollBox1->SetVertPosition(0);
    // Millimetres to pixels at 96 per inch: a paper width of 210 gives 793.7, rounded to 794.
    auto px = [](Extended mm) { return int(rtl::Round(mm * 96 / 25.4L)); };
    Workspace->SetOrigin({10, 10});
    // LargeDesignHeight makes the design area eight times as high: 297 mm becomes 2376 mm, or 8980
    // pixels. The rectangle carries the four margin widths, not edge coordinates.
    Workspace->SetPageDimensions(px(page->PaperWidth()),
                                 px(page->PaperHeight() * (page->LargeDesignHeight ? 8 : 1)),
                                 gfx::Rect(px(page->LeftMargin()), px(page->TopMargin()),
                                           px(page->RightMargin()), px(page->BottomMargin())));
  } else if (auto* data = dynamic_cast<TrptDataPage*>(Page())) {
    ScrollBox1->SetHorzPosition(0);
    ScrollBox1->SetVertPosition(0);
    Workspace->SetOrigin({0, 0});
    Workspace->SetPageDimensions(int(rtl::Round(data->Width())), int(rtl::Round(data->Height())),
                                 gfx::TRect{});
  }
}

// Puts the current dialog form into the scroll box or takes it out again. Without a form it does
// nothing, so callers may detach repeatedly.
void TrptDesignerForm::AttachDialogForm(bool attach) {
  if (!FDialogForm) return;
  if (attach) {
    auto* page = dynamic_cast<TrptDialogPage*>(Page());
    FDialogForm->SetParent(ScrollBox1);
    if (page) {
      // Page sizes count at 96 per inch and are scaled to the form's own PPI: at 144 the scale is
      // 1.5, and a width of 200 becomes 300.
      const double scale = FDialogForm->CurrentFormPPI() / 96.0;
      FDialogForm->SetBounds(int(std::lround(double(page->Left()) * scale)),
                             int(std::lround(double(page->Top()) * scale)),
                             int(std::lround(double(page->Width()) * scale)),
                             int(std::lround(double(page->Height()) * scale)));
    }
    // Set after SetBounds, so the initial placing does not reach this handler. It divides by the
    // same scale, turning a form width of 300 at 144 PPI back into 200.
    FDialogForm->OnModify = [this](rtl::TObject*) {
      auto* page = dynamic_cast<TrptDialogPage*>(Page());
      if (!page || !FDialogForm) return;
      const Extended scale = FDialogForm->CurrentFormPPI() / 96.0L;
      page->SetLeft(FDialogForm->Left() / scale);
      page->SetTop(FDialogForm->Top() / scale);
      page->SetWidth(FDialogForm->Width() / scale);
      page->SetHeight(FDialogForm->Height() / scale);
      SetModified(true);
    };
    FDialogForm->Show();
    return;
  }
  // The handler goes first: Page() may already be another page, and hiding or reparenting the form
  // must not write bounds into it.
  FDialogForm->OnModify = nullptr;
  FDialogForm->Hide();
  // The surface leaves the form before the form may go with its page.
  if (Workspace && Workspace->Parent() == FDialogForm) Workspace->SetParent(nullptr);
  FDialogForm->SetParent(nullptr);
  // Only the pointer is dropped; the form is not deleted here.
  FDialogForm = nullptr;
}

// ------------------------------------------------------- a page's objects --

void TrptDesignerForm::ReloadObjects(bool resetSelection) {
  // Objects are collected even when no page is shown; the surface and both trees are then
  // refreshed from the new list, and the selection is announced last, only if it was reset.
  Document().CollectObjects(resetSelection);
  TrptPage* page = Page();
  if (!page || !Report()) return;
  FSurfaceLink->ShowPage(page);
  UpdateDataTree();
  ReportTreeReload();
  if (resetSelection) SelectionChanged(this);
}

}  // namespace rpt
