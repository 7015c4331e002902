// The designer window's pages: the tab strip built from the report, the
// switch between the code page, report pages, dialog pages and the data
// page, re-reading the report and a page's objects, remembered scroll
// positions and moving tabs.
#include <QApplication>
#include <QRegularExpression>
#include <cmath>
#include <cstdlib>

#include "platform/rtl/rtlmath.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/dragdrop.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/tabset.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/objectpalette.h"
#include "report/designer/window/scriptdebugger.h"
#include "report/designer/window/surfacelink.h"
#include "report/engine/report.h"
#include "report/model/datapage.h"
#include "report/model/dialogpage.h"
#include "report/model/dmppage.h"
#include "report/model/picturecache.h"
#include "report/model/pictureview.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"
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
  ApplyScriptLanguage();
  FUpdatingControls = false;
  SetCodeModified(false);
  Document().BandPlaces.Read(report);
  ReloadPages(-2);
  Document().AddRecentFile(report->FileName());
  FileChanged();
  Document().ResetHistory();
  SetModified(false);
  LoadBreakPoints();
}

String TrptDesignerForm::TabCaption(int pageIndex) const {
  TrptReport* report = Report();
  TrptComponent* page = report->Pages(pageIndex);
  if (dynamic_cast<TrptReportPage*>(page))
    for (TrptComponent* obj : report->AllObjects())
      if (auto* sub = dynamic_cast<TrptSubreport*>(obj); sub && sub->SubPage() == page)
        return sub->Name();
  if (dynamic_cast<TrptDataPage*>(page)) return rptDesignerStr("dsData");
  // A page named as the designer names new pages ("Page1") is shown in the
  // language in force; the name templates and scripts use stays.
  static const QRegularExpression kPageName(QStringLiteral("^Page([0-9]+)$"));
  if (const QRegularExpressionMatch m = kPageName.match(page->Name()); m.hasMatch())
    return rptDesignerStr("dsPage") + m.captured(1);
  if (!page->Name().isEmpty()) return page->Name();
  return rptDesignerStr("dsPage") + String::number(pageIndex + 1);
}

void TrptDesignerForm::CaptionTabs() {
  TrptReport* report = Report();
  rtl::TStrings* tabs = FTabs->Tabs();
  if (!report || tabs->Count() != report->PagesCount() + 1) return;
  tabs->Put(0, rptDesignerStr("dsCode"));
  for (int i = 0; i < report->PagesCount(); ++i) tabs->Put(i + 1, TabCaption(i));
}

void TrptDesignerForm::ReloadPages(int index) {
  TrptReport* report = Report();
  if (!report) return;
  ConnectTabEvents(false);
  CodeWindow->SetScript(report->Script());
  if (report->Script()) report->Script()->AddRTTI();
  AttachDialogForm(false);
  rtl::TStrings* tabs = FTabs->Tabs();
  tabs->BeginUpdate();
  tabs->Clear();
  tabs->Add(rptDesignerStr("dsCode"));
  for (int i = 0; i < report->PagesCount(); ++i) {
    tabs->Add(TabCaption(i));
    report->Pages(i)->FIsDesigning = true;
  }
  tabs->EndUpdate();
  SetPage(Document().PageAt(index));
  ConnectTabEvents(true);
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
  TrptCustomDesigner::SetPage(value);
  FPalette->UpdatePaletteForPage();
  TrptReport* report = Report();
  FTabs->SetTabIndex(value && report ? report->Objects().IndexOf(value) + 1 : 0);
  AttachDialogForm(false);
  ScrollBoxPanel->SetVisible(value != nullptr);
  CodePanel->SetVisible(value == nullptr);
  RefreshToolbarStates();
  if (!value) {
    if (Visible() && CodeWindow->CanFocus()) CodeWindow->SetFocus();
    return;
  }
  if (dynamic_cast<TrptDMPPage*>(value)) {
    if (Units != duChars) FRememberedUnits = Units;
    Units = duChars;
  } else if (dynamic_cast<TrptReportPage*>(value)) {
    if (Units == duChars || Units == duPixels) Units = FRememberedUnits;
  } else if (dynamic_cast<TrptDialogPage*>(value) || dynamic_cast<TrptDataPage*>(value)) {
    if (Units != duChars && Units != duPixels) FRememberedUnits = Units;
    Units = duPixels;
  } else {
    report->Errors().Add(QStringLiteral("Page object is not page"));
    return;
  }
  if (dynamic_cast<TrptDialogPage*>(value)) {
    FDialogForm =
        dynamic_cast<TrptDialogForm*>(rptDialogPageWindow(static_cast<TrptDialogPage*>(value)));
    AttachDialogForm(true);
  }
  FSurfaceLink->ShowPage(value);
  UpdatePageDimensions();
  if (Visible() && !FDialogForm && ScrollBox1->CanFocus()) ScrollBox1->SetFocus();
  SelectionChanged(this);
  ReloadObjects(true);
  RestorePagePosition();
}

void TrptDesignerForm::UpdatePageDimensions() {
  if (auto* page = dynamic_cast<TrptReportPage*>(Page())) {
    ScrollBox1->SetHorzPosition(0);
    ScrollBox1->SetVertPosition(0);
    auto px = [](Extended mm) { return int(rtl::Round(mm * 96 / 25.4L)); };
    Workspace->SetOrigin({10, 10});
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

void TrptDesignerForm::AttachDialogForm(bool attach) {
  if (!FDialogForm) return;
  if (attach) {
    auto* page = dynamic_cast<TrptDialogPage*>(Page());
    FDialogForm->SetParent(ScrollBox1);
    if (page) {
      const double scale = FDialogForm->CurrentFormPPI() / 96.0;
      FDialogForm->SetBounds(int(std::lround(double(page->Left()) * scale)),
                             int(std::lround(double(page->Top()) * scale)),
                             int(std::lround(double(page->Width()) * scale)),
                             int(std::lround(double(page->Height()) * scale)));
    }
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
  FDialogForm->OnModify = nullptr;
  FDialogForm->Hide();
  // The surface leaves the form before the form may go with its page.
  if (Workspace && Workspace->Parent() == FDialogForm) Workspace->SetParent(nullptr);
  FDialogForm->SetParent(nullptr);
  FDialogForm = nullptr;
}

// ------------------------------------------------------- a page's objects --

void TrptDesignerForm::ReloadObjects(bool resetSelection) {
  Document().CollectObjects(resetSelection);
  TrptPage* page = Page();
  if (!page || !Report()) return;
  FSurfaceLink->ShowPage(page);
  UpdateDataTree();
  ReportTreeReload();
  if (resetSelection) SelectionChanged(this);
}

// ------------------------------------------------------------- tab events --

void TrptDesignerForm::ConnectTabEvents(bool connect) {
  FTabEventsConnected = connect;
  if (!connect) {
    FTabs->OnChange = nullptr;
    FTabs->OnClick = nullptr;
    FTabs->OnMouseDown = nullptr;
    FTabs->OnMouseMove = nullptr;
    FTabs->OnMouseUp = nullptr;
    return;
  }
  FTabs->OnChange = [this](rtl::TObject*, int newTab, bool& allow) { TabChanging(newTab, allow); };
  FTabs->OnClick = [this](rtl::TObject*) { TabChange(); };
  FTabs->OnMouseDown = [this](rtl::TObject*, ui::TMouseButton button, ui::TShiftState, int x,
                              int y) { TabMouseDown(button, x, y); };
  FTabs->OnMouseMove = [this](rtl::TObject*, ui::TShiftState, int x, int y) { TabMouseMove(x, y); };
  FTabs->OnMouseUp = [this](rtl::TObject*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    TabMouseUp(button, x, y);
  };
}

void TrptDesignerForm::TabChanging(int, bool& allowChange) {
  if (IsPreviewDesigner() || FDebugger->FScriptRunning) {
    allowChange = false;
    return;
  }
  if (FTabs->TabIndex() == 0 && CodeModified()) {
    SetModified(true);
    SetCodeModified(false);
  }
  SavePagePosition();
}

void TrptDesignerForm::TabChange() {
  TrptReport* report = Report();
  int tab = FTabs->TabIndex();
  if (tab == 0 && !CheckOp(drDontEditReportScript)) tab = 1;
  if (tab == 1 && !CheckOp(drDontEditInternalDatasets)) tab = 2;
  if (!report) return;
  tab = std::min(tab, report->PagesCount());
  SetPage(tab == 0 ? nullptr : dynamic_cast<TrptPage*>(report->Pages(tab - 1)));
}

void TrptDesignerForm::PopupTabMenu(int x, int y) {
  const gfx::TPoint at = FTabs->ClientToScreen({x, y});
  TabPopup->Popup(at.X, at.Y);
}

void TrptDesignerForm::TabMouseDown(ui::TMouseButton button, int x, int y) {
  if (button == ui::mbRight) {
    PopupTabMenu(x, y);
    return;
  }
  // The tab pressed becomes the current one and is the one dragged; a
  // click without a move past the drag threshold only chooses it.
  FTabDragging = true;
  FTabDragMoved = false;
  FTabDragStart = gfx::TPoint{x, y};
  FTabDragSource = FTabs->ItemAtPos(x, y);
}

void TrptDesignerForm::TabMouseMove(int x, int y) {
  if (!FTabDragging || FTabDragMoved) return;
  const int threshold = ui::TDragManager::Instance().DragThreshold();
  FTabDragMoved =
      std::abs(x - FTabDragStart.X) >= threshold || std::abs(y - FTabDragStart.Y) >= threshold;
}

void TrptDesignerForm::TabMouseUp(ui::TMouseButton button, int x, int y) {
  const bool dragging = FTabDragging && FTabDragMoved;
  FTabDragging = false;
  if (button == ui::mbRight) {
    PopupTabMenu(x, y);
    return;
  }
  if (!dragging) return;
  const int target = FTabs->ItemAtPos(x, y);
  if (target >= 0 && target != FTabDragSource) MoveTab(FTabDragSource, target);
}

void TrptDesignerForm::MoveTab(int source, int target) {
  if (!Document().MovePage(source - 1, target - 1)) return;
  ConnectTabEvents(false);
  FTabs->Tabs()->Move(source, target);
  FTabs->SetTabIndex(target);
  ConnectTabEvents(true);
  SetModified(true);
}

// ------------------------------------------------------ scroll positions --

void TrptDesignerForm::SavePagePosition() {
  const int tab = FTabs->TabIndex();
  if (tab < 1 || tab > 254) return;
  FPagePositions->Put(tab, String::number(ScrollBox1->HorzPosition()) + QLatin1Char(':') +
                               String::number(ScrollBox1->VertPosition()));
}

void TrptDesignerForm::RestorePagePosition() {
  const int tab = FTabs->TabIndex();
  if (tab < 1 || tab > 254) return;
  const QStringList parts = FPagePositions->Get(tab).split(QLatin1Char(':'));
  const int horz = parts.size() == 2 ? parts[0].toInt() : 0;
  const int vert = parts.size() == 2 ? parts[1].toInt() : 0;
  ScrollBox1->SetVertPosition(vert);
  ScrollBox1->SetHorzPosition(horz);
}

}  // namespace rpt
