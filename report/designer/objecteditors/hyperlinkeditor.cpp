/*
 * Edits the hyperlink of a report view in a modal window with six kinds of link, each with its own
 * radio button and panel. DoShow selects the kind of the present link and fills that kind's
 * fields, ShowKind brings up the matching panel, and DoClose builds a new link from the checked
 * kind's fields alone. What was typed on the other panels is dropped. Detail reports take their
 * variable names from the chosen file, while detail pages take them from the report open in the
 * designer.
 */
#include "report/designer/objecteditors/hyperlinkeditor.h"

#include <memory>

#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/keys.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/customdesigner.h"
#include "report/designer/objecteditors/editorfields.h"
#include "report/designer/objecteditors/objecteditorstrings.h"
#include "report/engine/report.h"
#include "report/model/hyperlink.h"
#include "report/model/memoview.h"
#include "report/model/page.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/model/variables.h"
#include "report/model/view.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

namespace {

// The report's variable names, without categories (names beginning with a
// blank) and empty names.
void VariableNames(const TrptReport& report, QStringList& names) {
  const TrptVariables* variables = report.Variables();
  // A report without a variable list adds nothing. Names are appended, so the caller passes in an
  // empty list.
  if (!variables) return;
  for (int i = 0; i < variables->Count(); ++i) {
    const String name = variables->Items(i)->Name();
    // A leading blank marks a category, so " Customer" is skipped and "Customer" is kept.
    if (!name.isEmpty() && !name.startsWith(QLatin1Char(' '))) names << name;
  }
}

}  // namespace

RTL_CLASS_INFO(TrptHyperlinkEditorForm, TrptBaseForm)
void TrptHyperlinkEditorForm::DescribeClass(rtl::TClassBuilder<TrptHyperlinkEditorForm>& c) {
  using F = TrptHyperlinkEditorForm;
  c.Property("KindGB", &F::KindGB);
  c.Property("URLRB", &F::URLRB);
  c.Property("PageNumberRB", &F::PageNumberRB);
  c.Property("AnchorRB", &F::AnchorRB);
  c.Property("ReportRB", &F::ReportRB);
  c.Property("ReportPageRB", &F::ReportPageRB);
  c.Property("CustomRB", &F::CustomRB);
  c.Property("PropertiesGB", &F::PropertiesGB);
  c.Property("URLP", &F::URLP);
  c.Property("URLValueL", &F::URLValueL);
  c.Property("URLValueE", &F::URLValueE);
  c.Property("URLExprL", &F::URLExprL);
  c.Property("URLExprE", &F::URLExprE);
  c.Property("URLExprB", &F::URLExprB);
  c.Property("PageNumberP", &F::PageNumberP);
  c.Property("PageNumberValueL", &F::PageNumberValueL);
  c.Property("PageNumberValueE", &F::PageNumberValueE);
  c.Property("PageNumberExprL", &F::PageNumberExprL);
  c.Property("PageNumberExprE", &F::PageNumberExprE);
  c.Property("PageNumberExprB", &F::PageNumberExprB);
  c.Property("AnchorP", &F::AnchorP);
  c.Property("AnchorValueL", &F::AnchorValueL);
  c.Property("AnchorValueE", &F::AnchorValueE);
  c.Property("AnchorExprL", &F::AnchorExprL);
  c.Property("AnchorExprE", &F::AnchorExprE);
  c.Property("AnchorExprB", &F::AnchorExprB);
  c.Property("ReportP", &F::ReportP);
  c.Property("ReportNameL", &F::ReportNameL);
  c.Property("ReportNameE", &F::ReportNameE);
  c.Property("ReportNameB", &F::ReportNameB);
  c.Property("ReportVarL", &F::ReportVarL);
  c.Property("ReportVarCB", &F::ReportVarCB);
  c.Property("ReportValueL", &F::ReportValueL);
  c.Property("ReportValueE", &F::ReportValueE);
  c.Property("ReportExprL", &F::ReportExprL);
  c.Property("ReportExprE", &F::ReportExprE);
  c.Property("ReportExprB", &F::ReportExprB);
  c.Property("ReportPageP", &F::ReportPageP);
  c.Property("ReportPageL", &F::ReportPageL);
  c.Property("ReportPageCB", &F::ReportPageCB);
  c.Property("ReportPageVarL", &F::ReportPageVarL);
  c.Property("ReportPageParamCB", &F::ReportPageParamCB);
  c.Property("ReportPageValueL", &F::ReportPageValueL);
  c.Property("ReportPageValueE", &F::ReportPageValueE);
  c.Property("ReportPageExprL", &F::ReportPageExprL);
  c.Property("ReportPageExprE", &F::ReportPageExprE);
  c.Property("ReportPageExprB", &F::ReportPageExprB);
  c.Property("CustomP", &F::CustomP);
  c.Property("CustomValueL", &F::CustomValueL);
  c.Property("CustomValueE", &F::CustomValueE);
  c.Property("CustomExprL", &F::CustomExprL);
  c.Property("CustomExprE", &F::CustomExprE);
  c.Property("CustomExprB", &F::CustomExprB);
  c.Property("WhatL", &F::WhatL);
  c.Property("ExplanationL", &F::ExplanationL);
  c.Property("ModifyAppearanceCB", &F::ModifyAppearanceCB);
  c.Property("OKB", &F::OKB);
  c.Property("CancelB", &F::CancelB);
  c.Method("KindClick", &F::KindClick);
  c.Method("ExprBClick", &F::ExprBClick);
  c.Method("ReportNameBClick", &F::ReportNameBClick);
}

// The three calls depend on each other: UpdateResouces uses the registered strings and
// dereferences controls that are null until InitLibraryForm has set them.
TrptHyperlinkEditorForm::TrptHyperlinkEditorForm(rtl::TComponent* owner) : TrptBaseForm(owner) {
  rptAddObjectEditorStrings();
  InitLibraryForm(this, QStringLiteral("TrptHyperlinkEditorForm"));
  UpdateResouces();
}

TrptHyperlinkEditorForm::~TrptHyperlinkEditorForm() = default;

void TrptHyperlinkEditorForm::UpdateResouces() {
  // Pairs each control with its text key. The detail report and detail page panels share 6216 to
  // 6218 for their variable, value and expression labels, so changing one of those texts changes
  // both panels. ExplanationL is absent because ShowKind sets it according to the kind.
  const struct {
    ui::TControl* Control;
    const char* Text;
  } captions[] = {
      {KindGB, "6201"},
      {URLRB, "6202"},
      {PageNumberRB, "6203"},
      {AnchorRB, "6204"},
      {ReportRB, "6205"},
      {ReportPageRB, "6206"},
      {CustomRB, "6207"},
      {PropertiesGB, "6208"},
      {URLValueL, "6209"},
      {URLExprL, "6210"},
      {PageNumberValueL, "6211"},
      {PageNumberExprL, "6212"},
      {AnchorValueL, "6213"},
      {AnchorExprL, "6214"},
      {ReportNameL, "6215"},
      {ReportVarL, "6216"},
      {ReportValueL, "6217"},
      {ReportExprL, "6218"},
      {ReportPageL, "6219"},
      {ReportPageVarL, "6216"},
      {ReportPageValueL, "6217"},
      {ReportPageExprL, "6218"},
      {CustomValueL, "6220"},
      {CustomExprL, "6221"},
      {WhatL, "6222"},
      {ModifyAppearanceCB, "6229"},
      {OKB, "1"},
      {CancelB, "2"},
  };
  SetCaption(rptObjectEditorStr("6200"));
  for (const auto& c : captions) c.Control->SetCaption(rptObjectEditorStr(c.Text));
}

// Offers the variables of the report in the given file. An empty name gives an empty list without
// trying to load anything.
void TrptHyperlinkEditorForm::FillReportVariables(const String& fileName) {
  QStringList names;
  if (!fileName.isEmpty()) {
    try {
      // A temporary report, gone at the end of the block; only the collected names outlive it.
      TrptReport report(nullptr);
      if (report.LoadFromFile(fileName)) VariableNames(report, names);
    } catch (const rtl::Exception&) {
      names.clear();  // a file that does not load gives no variables
    }
  }
  // The text is saved around SetItems and put back, so a variable name that the new list does not
  // contain still stays in the field.
  const String keep = ReportVarCB->Text();
  ReportVarCB->SetItems(names);
  ReportVarCB->SetText(keep);
}

void TrptHyperlinkEditorForm::DoShow() {
  TrptBaseForm::DoShow();
  // Without a designer both lists stay empty, but the link can still be edited.
  TrptReport* report = FDesigner ? FDesigner->Report() : nullptr;
  QStringList variables, pages;
  if (report) {
    VariableNames(*report, variables);
    for (int i = 0; i < report->PagesCount(); ++i) {
      auto* page = dynamic_cast<TrptReportPage*>(report->Pages(i));
      // The page being designed is left out, so a detail page link cannot be pointed at the page
      // now open. Pages that are not report pages are skipped as well.
      if (page && page != FDesigner->Page()) pages << page->Name();
    }
  }
  ReportPageParamCB->SetItems(variables);
  ReportPageCB->SetItems(pages);
  TrptHyperlink* link = View ? View->Hyperlink() : nullptr;
  // A view without a link starts as an empty URL link, and ShowKind must still run so that only
  // that panel is visible.
  if (!link) {
    URLRB->SetChecked(true);
    ShowKind();
    return;
  }
  const String value = link->Value(), expr = link->Expression();
  // Only the fields of the link's own kind are filled; the other panels keep what the form was
  // loaded with.
  switch (link->Kind()) {
    case hkURL:
      URLRB->SetChecked(true);
      URLValueE->SetText(value);
      URLExprE->SetText(expr);
      break;
    case hkPageNumber:
      PageNumberRB->SetChecked(true);
      PageNumberValueE->SetText(value);
      PageNumberExprE->SetText(expr);
      break;
    case hkAnchor:
      AnchorRB->SetChecked(true);
      AnchorValueE->SetText(value);
      AnchorExprE->SetText(expr);
      break;
    case hkDetailReport:
      ReportRB->SetChecked(true);
      ReportNameE->SetText(link->DetailReport());
      // The list is filled before the stored variable is set, so the link's own variable is what
      // finally stands in the field.
      FillReportVariables(link->DetailReport());
      ReportVarCB->SetText(link->ReportVariable());
      ReportValueE->SetText(value);
      ReportExprE->SetText(expr);
      break;
    case hkDetailPage:
      ReportPageRB->SetChecked(true);
      // IndexOf gives -1 for a page that is not listed, for example the page now open, and then no
      // page is selected.
      ReportPageCB->SetItemIndex(ReportPageCB->IndexOf(link->DetailPage()));
      ReportPageParamCB->SetText(link->ReportVariable());
      ReportPageValueE->SetText(value);
      ReportPageExprE->SetText(expr);
      break;
    case hkCustom:
      CustomRB->SetChecked(true);
      CustomValueE->SetText(value);
      CustomExprE->SetText(expr);
      break;
  }
  ShowKind();
}

// Shows the panel of the checked radio button, hides the other five and changes the explanation to
// match. It reads the buttons rather than the link, so DoShow has to check one before calling it.
void TrptHyperlinkEditorForm::ShowKind() {
  const struct {
    ui::TRadioButton* Button;
    ui::TPanel* Panel;
    const char* Explanation;
  } kinds[] = {{URLRB, URLP, "6223"},
               {PageNumberRB, PageNumberP, "6224"},
               {AnchorRB, AnchorP, "6225"},
               {ReportRB, ReportP, "6226"},
               {ReportPageRB, ReportPageP, "6227"},
               {CustomRB, CustomP, "6228"}};
  for (const auto& k : kinds) {
    k.Panel->SetVisible(k.Button->Checked());
    if (k.Button->Checked()) ExplanationL->SetCaption(rptObjectEditorStr(k.Explanation));
  }
}

void TrptHyperlinkEditorForm::KindClick(rtl::TObject*) { ShowKind(); }

// One handler serves all six expression buttons. The sender is looked up in the table to find the
// edit beside it, so a new expression button needs a row here too.
void TrptHyperlinkEditorForm::ExprBClick(rtl::TObject* sender) {
  const struct {
    ui::TButton* Button;
    ui::TEdit* Edit;
  } fields[] = {
      {URLExprB, URLExprE},       {PageNumberExprB, PageNumberExprE}, {AnchorExprB, AnchorExprE},
      {ReportExprB, ReportExprE}, {ReportPageExprB, ReportPageExprE}, {CustomExprB, CustomExprE}};
  if (!FDesigner) return;
  for (const auto& f : fields) {
    if (f.Button != sender) continue;
    const String expr = FDesigner->InsertExpression(f.Edit->Text());
    // With an empty result the edit keeps its text.
    if (!expr.isEmpty()) f.Edit->SetText(expr);
  }
}

void TrptHyperlinkEditorForm::ReportNameBClick(rtl::TObject*) {
  ui::TOpenDialog dialog(nullptr);
  dialog.SetFilter(rptObjectEditorStr("2471"));
  // A cancelled dialog leaves both the file name and the variable as they were.
  if (!dialog.Execute()) return;
  ReportNameE->SetText(dialog.FileName());
  // Emptied before the refill, because FillReportVariables restores whatever text it finds and
  // would carry over the previous report's variable.
  ReportVarCB->SetText(String());
  FillReportVariables(dialog.FileName());
}

void TrptHyperlinkEditorForm::DoClose(ui::TCloseAction& action) {
  TrptBaseForm::DoClose(action);
  // Anything but OK leaves the view untouched, and so does a window opened without a view.
  if (ModalResult() != ui::mrOk || !View) return;
  // Read first: a page number that cannot be one changes nothing.
  if (PageNumberRB->Checked() && !PageNumberValueE->Text().trimmed().isEmpty()) {
    // Used for the check alone; the link stores the text as typed. "12" passes, while "0" and
    // "2.5" are refused and keep the window open. An empty field is not checked, so a link may
    // rely on its expression only.
    rtl::Extended number = 0;
    if (!rptReadNumber(PageNumberValueE, PageNumberRB->Caption(), 1, 1e9, number, true)) {
      action = ui::caNone;
      return;
    }
  }
  // Built up separately and given to the view in one step, once every field is set.
  TrptHyperlink link;
  // Covers the three parts common to all kinds; the two detail kinds add their target and variable
  // afterwards.
  auto store = [&link](TrptHyperlinkKind kind, ui::TEdit* value, ui::TEdit* expr) {
    link.SetKind(kind);
    link.SetValue(value->Text());
    link.SetExpression(expr->Text());
  };
  // Only remembered here and hidden after the link has been set. It stays null for the other
  // kinds, without a designer's report, or when the name finds no page.
  TrptPage* hiddenPage = nullptr;
  if (URLRB->Checked()) {
    store(hkURL, URLValueE, URLExprE);
  } else if (PageNumberRB->Checked()) {
    store(hkPageNumber, PageNumberValueE, PageNumberExprE);
  } else if (AnchorRB->Checked()) {
    store(hkAnchor, AnchorValueE, AnchorExprE);
  } else if (ReportRB->Checked()) {
    store(hkDetailReport, ReportValueE, ReportExprE);
    link.SetDetailReport(ReportNameE->Text());
    link.SetReportVariable(ReportVarCB->Text());
  } else if (ReportPageRB->Checked()) {
    store(hkDetailPage, ReportPageValueE, ReportPageExprE);
    link.SetDetailPage(ReportPageCB->SelectedText());
    link.SetReportVariable(ReportPageParamCB->Text());
    TrptReport* report = FDesigner ? FDesigner->Report() : nullptr;
    if (report && !link.DetailPage().isEmpty())
      hiddenPage = dynamic_cast<TrptPage*>(report->FindObject(link.DetailPage()));
  } else {
    store(hkCustom, CustomValueE, CustomExprE);
  }
  // The window has no control for the values separator, so it is carried over from the present
  // link; otherwise OK would replace it with the new link's default.
  if (TrptHyperlink* current = View->Hyperlink())
    link.SetValuesSeparator(current->ValuesSeparator());
  View->SetHyperlink(&link);
  // The page a click opens is no longer printed in the main run.
  if (hiddenPage) hiddenPage->SetVisible(false);
  // Applies to any kind of link. Clearing the box does not take back a cursor, colour or underline
  // set earlier.
  if (ModifyAppearanceCB->Checked()) {
    View->SetCursor(std::int16_t(ui::crHandPoint));
    // The cursor is set for every view, but the colour and underline only for memo views, whose
    // font is used here.
    if (auto* memo = dynamic_cast<TrptCustomMemoView*>(View)) {
      memo->Font()->SetColor(gfx::TColor(0x800000));
      // The style is read, extended and written back, so bold or italic text stays that way and
      // just gains the underline.
      gfx::TFontStyles style = memo->Font()->Style();
      style.Include(gfx::fsUnderline);
      memo->Font()->SetStyle(style);
    }
  }
}

bool rptEditHyperlink(TrptCustomDesigner* designer, TrptView* view) {
  std::unique_ptr<TrptHyperlinkEditorForm, ui::TFormDeleter> form(
      new TrptHyperlinkEditorForm(rptEditorOwner(designer)));
  // The view and designer go in before ShowModal, because DoShow reads both to fill the lists and
  // choose the panel.
  form->View = view;
  form->FDesigner = designer;
  return form->ShowModal() == ui::mrOk;
}

}  // namespace rpt
