/*
 * Builds a text object's editing window and runs it from show to close. On show it creates fresh
 * format and highlight windows, moves their controls onto two tabs and loads the object's text
 * into the memo. The insert buttons put their result at the memo's selection, and a switch to the
 * format tab passes the unsaved text on. On closing, the shown format is checked first, then the
 * text is captured, and last the hosted controls go back with the modal result. The caller
 * receives the text; this code does not write it into the object.
 */
#include "report/designer/texteditors/memoeditor.h"

#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/keys.h"
#include "platform/ui/memo.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/customdesigner.h"
#include "report/designer/editors/highlighteditor.h"
#include "report/designer/texteditors/formateditor.h"
#include "report/designer/texteditors/sysmemoeditor.h"
#include "report/designer/texteditors/textchecks.h"
#include "report/designer/texteditors/textstrings.h"
#include "report/model/memoview.h"

namespace rpt {

RTL_CLASS_INFO(TrptMemoEditorForm, TrptBaseLoadSavePrefForm)
void TrptMemoEditorForm::DescribeClass(rtl::TClassBuilder<TrptMemoEditorForm>&) {}

// Each control has this form as owner, which frees it, while SetParent decides where it appears.
// UpdateResouces dereferences the controls it captions, so it has to run after they are created.
TrptMemoEditorForm::TrptMemoEditorForm(rtl::TComponent* owner) : TrptBaseLoadSavePrefForm(owner) {
  rptAddTextEditorStrings();
  SetName(QStringLiteral("rptMemoEditorForm"));
  // Null when the owner is no designer; ExprBClick then does nothing and DoShow leaves the memo's
  // font alone.
  FDesigner = dynamic_cast<TrptCustomDesigner*>(owner);
  SetPosition(ui::poScreenCenter);
  // As wide as the highlight page's groups it hosts need (their own window
  // is 524 wide) with the page control's frame around them.
  SetClientWidth(540);
  SetClientHeight(400);

  auto* bottom = new ui::TPanel(this);
  bottom->SetName(QStringLiteral("BottomPanel"));
  bottom->SetParent(this);
  bottom->SetAlign(ui::alBottom);
  bottom->SetHeight(34);
  bottom->SetBevelOuter(ui::bvNone);
  OkB = new ui::TButton(this);
  OkB->SetName(QStringLiteral("OkB"));
  OkB->SetParent(bottom);
  OkB->SetBounds(274, 4, 75, 25);
  OkB->SetModalResult(ui::mrOk);
  CancelB = new ui::TButton(this);
  CancelB->SetName(QStringLiteral("CancelB"));
  CancelB->SetParent(bottom);
  CancelB->SetBounds(359, 4, 75, 25);
  CancelB->SetModalResult(ui::mrCancel);

  PageControl = new ui::TPageControl(this);
  PageControl->SetName(QStringLiteral("PageControl"));
  PageControl->SetParent(this);
  PageControl->SetAlign(ui::alClient);
  TextTS = new ui::TTabSheet(this);
  TextTS->SetName(QStringLiteral("TextTS"));
  TextTS->SetPageControl(PageControl);
  FormatTS = new ui::TTabSheet(this);
  FormatTS->SetName(QStringLiteral("FormatTS"));
  FormatTS->SetPageControl(PageControl);
  HighlightTS = new ui::TTabSheet(this);
  HighlightTS->SetName(QStringLiteral("HighlightTS"));
  HighlightTS->SetPageControl(PageControl);
  PageControl->OnChange = [this](rtl::TObject*) { PageControlChange(); };

  ToolPanel = new ui::TPanel(this);
  ToolPanel->SetName(QStringLiteral("ToolPanel"));
  ToolPanel->SetParent(TextTS);
  ToolPanel->SetAlign(ui::alTop);
  ToolPanel->SetHeight(30);
  ToolPanel->SetBevelOuter(ui::bvNone);
  ExprB = new ui::TButton(this);
  ExprB->SetName(QStringLiteral("ExprB"));
  ExprB->SetParent(ToolPanel);
  ExprB->SetBounds(2, 3, 130, 24);
  ExprB->OnClick = [this](rtl::TObject*) { ExprBClick(); };
  AggregateB = new ui::TButton(this);
  AggregateB->SetName(QStringLiteral("AggregateB"));
  AggregateB->SetParent(ToolPanel);
  AggregateB->SetBounds(136, 3, 130, 24);
  AggregateB->OnClick = [this](rtl::TObject*) { AggregateBClick(); };
  WordWrapB = new ui::TCheckBox(this);
  WordWrapB->SetName(QStringLiteral("WordWrapB"));
  WordWrapB->SetParent(ToolPanel);
  WordWrapB->SetBounds(276, 5, 150, 20);
  WordWrapB->OnClick = [this](rtl::TObject*) { WordWrapBClick(); };
  Memo = new ui::TMemo(this);
  Memo->SetName(QStringLiteral("Memo"));
  Memo->SetParent(TextTS);
  Memo->SetAlign(ui::alClient);
  Memo->SetScrollBars(ui::ssBoth);
  Memo->SetWordWrap(false);
  Memo->SetWantReturns(true);
  // The key comes by reference so that MemoKeyDown can set it to 0 and keep the memo from handling
  // it too.
  Memo->OnKeyDown = [this](rtl::TObject*, rtl::Word& key, ui::TShiftState shift) {
    MemoKeyDown(key, shift);
  };
  UpdateResouces();
  EnsureCreated();
}

TrptMemoEditorForm::~TrptMemoEditorForm() = default;

void TrptMemoEditorForm::UpdateResouces() {
  SetCaption(rptTextEditorStr("3900"));
  ExprB->SetCaption(rptTextEditorStr("3901"));
  ExprB->SetHint(rptTextEditorStr("3901"));
  AggregateB->SetCaption(rptTextEditorStr("3902"));
  AggregateB->SetHint(rptTextEditorStr("3902"));
  WordWrapB->SetCaption(rptTextEditorStr("3904"));
  TextTS->SetCaption(rptTextEditorStr("3905"));
  FormatTS->SetCaption(rptTextEditorStr("3906"));
  HighlightTS->SetCaption(rptTextEditorStr("3907"));
  OkB->SetCaption(rptGetStr(QStringLiteral("1")));
  CancelB->SetCaption(rptGetStr(QStringLiteral("2")));
}

void TrptMemoEditorForm::DoShow() {
  // A repeated show replaces the window left from the previous one; on the first show the pointer
  // is null and the delete has no effect.
  delete FFormat;
  FFormat = new TrptFormatEditorForm(this);
  // The object goes in before HostControls, because hosting runs the show step, which copies the
  // object's formats.
  FFormat->SetMemo(FMemoView);
  FFormat->HostControls(FormatTS);
  delete FHighlight;
  FHighlight = new TrptHighlightEditorForm(this);
  FHighlight->FMemoView = FMemoView;
  FHighlight->FDesigner = FDesigner;
  FHighlight->HostControls(HighlightTS);
  WordWrapBClick();
  // The designer's memo font is used only when the object's own font is not asked for and a name
  // is set; a size of 0 or less keeps the current size.
  if (FDesigner && !FDesigner->UseObjectFont && !FDesigner->MemoFontName.isEmpty()) {
    Memo->Font()->SetName(FDesigner->MemoFontName);
    if (FDesigner->MemoFontSize > 0) Memo->Font()->SetSize(FDesigner->MemoFontSize);
  }
  String text = FMemoView ? FMemoView->Text() : String();
  // The object's last line ends with a line break the control shows as an
  // empty line of its own.
  if (text.endsWith(QLatin1String("\r\n"))) text.chop(2);
  // Just one break is cut: "A\r\n\r\n" loads as "A\r\n", so a blank last line written by the user
  // survives.
  Memo->SetText(text);
  PageControl->SetActivePage(TextTS);
  TrptBaseLoadSavePrefForm::DoShow();
  if (Memo->CanFocus()) Memo->SetFocus();
  Memo->SetSelStart(0);
}

void TrptMemoEditorForm::PageControlChange() {
  if (PageControl->ActivePage() != FormatTS || !FFormat) return;
  // The memo's present text replaces the object's text for the scan, so expressions typed since
  // the window opened are listed too.
  FFormat->SetMemoText(Memo->Lines()->Text());
  FFormat->ShowStep();
}

void TrptMemoEditorForm::ExprBClick() {
  if (!FDesigner) return;
  String expr = FDesigner->InsertExpression(String());
  if (expr.isEmpty()) return;
  // The delimiters added below make the angle brackets of a lone field needless: <Orders."Total">
  // becomes Orders."Total" and is inserted as [Orders."Total"] with the default delimiters.
  expr = rptBareFieldReference(expr);
  String open, close;
  rptSplitDelimiters(FMemoView ? FMemoView->ExpressionDelimiters() : String(), open, close);
  Memo->SetSelText(open + expr + close);
}

void TrptMemoEditorForm::AggregateBClick() {
  String text;
  // The owner is passed, not this form, because the system-text window casts its owner to the
  // designer. The text comes back with its square brackets already on, so none are added here.
  if (rptEditSysMemo(Owner(), text, true)) Memo->SetSelText(text);
}

void TrptMemoEditorForm::WordWrapBClick() {
  Memo->SetWordWrap(WordWrapB->Checked());
  Memo->SetScrollBars(WordWrapB->Checked() ? ui::ssVertical : ui::ssBoth);
}

void TrptMemoEditorForm::MemoKeyDown(rtl::Word& key, ui::TShiftState shift) {
  // The shift state must equal Ctrl alone, so Ctrl+Shift+Enter does not match. A plain Enter falls
  // through with its key intact and starts a new line.
  if (key == ui::VK_RETURN && shift == ui::TShiftState{ui::ssCtrl}) {
    key = 0;
    SetModalResult(ui::mrOk);
  } else if (key == ui::VK_ESCAPE) {
    key = 0;
    SetModalResult(ui::mrCancel);
  } else if (key == 'A' && shift == ui::TShiftState{ui::ssCtrl}) {
    key = 0;
    Memo->SelectAll();
  }
}

// The order matters: everything that can refuse the close is asked before the highlight controls
// are moved, so a refused close leaves that tab filled.
bool TrptMemoEditorForm::CloseQuery() {
  if (!TrptBaseLoadSavePrefForm::CloseQuery()) return false;
  const int result = ModalResult();
  // A format that cannot be stored keeps the window open on its tab.
  if (result == ui::mrOk && FFormat && !FFormat->CheckShownFormat()) {
    PageControl->SetActivePage(FormatTS);
    return false;
  }
  // Captured on Cancel as well, but rptShowMemoEditor hands it on only after OK.
  FText = Memo->Lines()->Text();
  // With an OK result this writes the working formats into the object; with another result it only
  // takes the controls back.
  if (FFormat && !FFormat->UnhostControls(result)) return false;
  if (FHighlight) {
    FHighlight->UnhostControls(result);
    // Its controls go back to their own window, which frees them.
    FHighlight->ConditionsGB->SetParent(FHighlight);
    FHighlight->StyleGB->SetParent(FHighlight);
  }
  return true;
}

// Returns false for a null object without opening a window. On Cancel `text` keeps the caller's
// value, and the form is released on every path by its deleter.
bool rptShowMemoEditor(rtl::TComponent* designer, TrptCustomMemoView* memo, String& text) {
  if (!memo) return false;
  std::unique_ptr<TrptMemoEditorForm, ui::TFormDeleter> form(new TrptMemoEditorForm(designer));
  form->SetMemoView(memo);
  if (form->ShowModal() != ui::mrOk) return false;
  text = form->Text();
  return true;
}

}  // namespace rpt
