/*
 * Surrounds the designer window's script editor with a tool bar, a dock site and event handlers,
 * all created in the constructor and owned by the window rather than by this object. The handlers
 * reach back into this page, the window F and its debugger, so the destructor detaches those of
 * the editor, the language list and the dock site. The script itself lives in F.Code() and the
 * language in the report; ApplyScriptLanguage brings the editor, the dialogs and the language list
 * into line with the report. Replacing the script, by a new language or a loaded file, also drops
 * its breakpoints.
 */
#include "report/designer/window/codepage.h"

#include <QFileInfo>
#include <algorithm>
#include <functional>

#include "platform/rtl/fileutils.h"
#include "platform/rtl/format.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/combobox.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/tabset.h"
#include "platform/ui/toolbar.h"
#include "report/designer/codeeditor/scriptcode.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/debugger/breakpointsform.h"
#include "report/designer/debugger/debuggerstrings.h"
#include "report/designer/debugger/watchform.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/scriptdebugger.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/model/messageboxes.h"
#include "report/script/languageregistry.h"

namespace rpt {

namespace {

// The dock site below the editor is never higher than this.
constexpr int kCodeDockMaxHeight = 268;

// The script dialogs' filter entry and default extension per language.
struct ScriptFileKind {
  // Compared without regard to case in FileKindOf.
  const char* Language;
  // File dialogs count their filter entries from 1.
  int FilterIndex;
  // Written without the dot, as SetDefaultExt takes it.
  const char* Extension;
};
constexpr ScriptFileKind kScriptFileKinds[] = {{"PascalScript", 1, "pas"},
                                               {"R++Everaz", 2, "cpp"},
                                               {"JScript", 3, "js"},
                                               {"ZudivIdurev", 4, "vb"}};

// For example "jscript" finds the third entry and gives filter 3 with "js". A language not in the
// table gives filter 5 and no default extension.
ScriptFileKind FileKindOf(const String& language) {
  for (const ScriptFileKind& kind : kScriptFileKinds)
    if (language.compare(QLatin1String(kind.Language), Qt::CaseInsensitive) == 0) return kind;
  return {"", 5, ""};
}

// The section the breakpoints of a report file are kept under.
String BreakPointSection(const String& fileName) {
  // Only the name counts, not the folder, so a report file moved elsewhere still leads to the same
  // section.
  return QStringLiteral("Form5.TrptDesignerForm\\BreakPoints\\") + rtl::ExtractFileName(fileName);
}

}  // namespace

// The window's code panel, editor, debugger and status bar must exist before this runs. The
// debugger texts are added first because the tool bar reads its captions from them.
TrptCodePage::TrptCodePage(TrptDesignerForm& form) : F(form) {
  rptAddDebuggerStrings();
  CreateToolBar();
  CreateDockSite();
  ConnectEditor();
  // The status bar's position panel, when the bar has no panels yet.
  if (F.StatusBar->Panels()->Count() == 0) {
    // Three panels are made because the caret position is written to the second one, index 1.
    const int widths[] = {75, 230, 50};
    for (int w : widths) F.StatusBar->Panels()->Add()->SetWidth(w);
  }
}

TrptCodePage::~TrptCodePage() {
  // The controls are freed with the window, after this page: their events
  // must not reach it any more.
  if (CodeDockSite) CodeDockSite->OnResize = nullptr;
  if (LangCB) LangCB->OnChange = nullptr;
  if (TrptSyntaxMemo* code = F.CodeWindow) {
    code->OnChangeText = nullptr;
    code->OnChangePos = nullptr;
    code->OnCodeCompletion = nullptr;
  }
}

void TrptCodePage::CreateToolBar() {
  CodeTB = new ui::TToolBar(&F);
  CodeTB->SetName(QStringLiteral("CodeTB"));
  CodeTB->SetParent(F.CodePanel);
  CodeTB->SetAlign(ui::alTop);
  // The buttons show their words: where the page is too narrow for them
  // they go on in further rows, and the bar is as high as its rows.
  CodeTB->SetWrapable(true);
  CodeTB->SetAutoSize(true);
  LangL = new ui::TLabel(&F);
  LangL->SetName(QStringLiteral("LangL"));
  LangL->SetCaption(rptDebuggerStr("dsLanguage"));
  LangL->SetParent(CodeTB);
  LangCB = new ui::TComboBox(&F);
  LangCB->SetName(QStringLiteral("LangCB"));
  // A plain drop-down list lets the user pick only a registered language, never type a name.
  LangCB->SetStyle(ui::csDropDownList);
  LangCB->SetWidth(110);
  LangCB->SetParent(CodeTB);
  rtl::TStringList languages;
  sc::GetLanguageNames(languages);
  for (int i = 0; i < languages.Count(); ++i) LangCB->AddItem(languages[i]);
  LangCB->OnChange = [this](rtl::TObject* sender) { LangCBClick(sender); };
  auto button = [this](const char* name, const char* text,
                       const std::function<void(rtl::TObject*)>& click) {
    auto* b = new ui::TToolButton(&F);
    b->SetName(QString::fromLatin1(name));
    b->SetCaption(rptDebuggerStr(text));
    b->SetHint(rptDebuggerStr(text));
    b->SetShowHint(true);
    b->SetParent(CodeTB);
    // The handler keeps its own copy of click; the parameter is a reference that ends with this
    // call, long before a button is pressed.
    b->OnClick = [click](rtl::TObject* sender) { click(sender); };
    return b;
  };
  // The handlers below hold a reference to the debugger itself, so it must live for as long as the
  // buttons can be clicked.
  TrptScriptDebugger& debugger = F.Debugger();
  OpenScriptB =
      button("OpenScriptB", "dsOpenScript", [this](rtl::TObject* s) { OpenScriptBClick(s); });
  SaveScriptB =
      button("SaveScriptB", "dsSaveScript", [this](rtl::TObject* s) { SaveScriptBClick(s); });
  RunScriptB = button("RunScriptB", "dsRunScript",
                      [&debugger](rtl::TObject* s) { debugger.RunScriptBClick(s); });
  RunToCursorB = button("RunToCursorB", "dsRunToCursor",
                        [&debugger](rtl::TObject* s) { debugger.RunToCursorBClick(s); });
  // Run, Step and Step Over share one debugger handler; the sender passed on tells it which button
  // was pressed.
  StepScriptB = button("StepScriptB", "dsStepScript",
                       [&debugger](rtl::TObject* s) { debugger.RunScriptBClick(s); });
  StepOverB = button("StepOverB", "dsStepOver",
                     [&debugger](rtl::TObject* s) { debugger.RunScriptBClick(s); });
  StopScriptB = button("StopScriptB", "dsStopScript",
                       [&debugger](rtl::TObject* s) { debugger.StopScriptBClick(s); });
  EvaluateB = button("EvaluateB", "dsEvaluate",
                     [&debugger](rtl::TObject* s) { debugger.EvaluateBClick(s); });
  BreakPointB = button("BreakPointB", "dsBreakPoint",
                       [&debugger](rtl::TObject* s) { debugger.BreakPointBClick(s); });
  // Lays the bar out again now that all its buttons are in, so that its rows and height take them
  // into account.
  CodeTB->Realign();

  OpenScriptDialog = new ui::TOpenDialog(&F);
  OpenScriptDialog->SetName(QStringLiteral("OpenScriptDialog"));
  OpenScriptDialog->SetFilter(rptDebuggerStr("2472"));
  SaveScriptDialog = new ui::TSaveDialog(&F);
  SaveScriptDialog->SetName(QStringLiteral("SaveScriptDialog"));
  SaveScriptDialog->SetFilter(rptDebuggerStr("2473"));
  SaveScriptDialog->SetOverwritePrompt(true);
}

void TrptCodePage::CreateDockSite() {
  // The watch and breakpoint lists dock below the editor.
  CodeDockSite = new ui::TPanel(&F);
  CodeDockSite->SetName(QStringLiteral("CodeDockSite"));
  CodeDockSite->SetCaption(String());
  CodeDockSite->SetParent(F.CodePanel);
  CodeDockSite->SetAlign(ui::alBottom);
  CodeDockSite->SetHeight(std::min(150, kCodeDockMaxHeight));
  FWatchList = new TrptWatchForm(&F);
  FWatchList->SetName(QStringLiteral("WatchForm"));
  FWatchList->SetBorderStyle(ui::bsNone);
  FWatchList->SetParent(CodeDockSite);
  // The watch list fills whatever the breakpoint list, aligned to the right, leaves free.
  FWatchList->SetAlign(ui::alClient);
  FWatchList->Show();
  FBreakPoints = new TrptBreakPointsForm(&F);
  FBreakPoints->SetName(QStringLiteral("BreakPointsForm"));
  FBreakPoints->SetBorderStyle(ui::bsNone);
  FBreakPoints->SetParent(CodeDockSite);
  FBreakPoints->SetAlign(ui::alRight);
  FBreakPoints->SetWidth(300);
  // The breakpoint list works on this editor, so the editor has to exist before the dock site is
  // built.
  FBreakPoints->SetSynMemo(F.CodeWindow);
  FBreakPoints->Show();
  // The breakpoint list is 300 pixels wide where the watch list keeps room
  // for its tabs beside it, narrower (down to 120) where it does not.
  CodeDockSite->OnResize = [this](rtl::TObject*) {
    // With a client width of 500 and tabs 250 wide, room is 242 and the list gets 242. At 700 room
    // is 442 and the width stays at 300; at 300 room is 42 and the width is held at 120.
    const int room = CodeDockSite->ClientWidth() - FWatchList->ListTB->TabsWidth() - 8;
    const int width = std::clamp(room, 120, 300);
    // The width is set only when it differs, which spares a new layout at resizes that change
    // nothing.
    if (FBreakPoints->Width() != width) FBreakPoints->SetWidth(width);
  };
}

void TrptCodePage::ConnectEditor() {
  TrptSyntaxMemo* code = F.CodeWindow;
  code->OnChangeText = [this](rtl::TObject*) {
    // Text changes that arrive while the window has a current page do not mark the report as
    // modified.
    if (F.Page()) return;
    // Typing takes no snapshot; the editor undoes it itself.
    F.TrptCustomDesigner::SetModified(true);
    // While the script is stopped in the debugger, typing still marks the report as modified but
    // leaves Save and Undo disabled.
    const bool stopped = F.Debugger().FScriptStopped;
    F.SaveCmd->SetEnabled(F.CheckOp(drDontSaveReport) && !stopped);
    F.UndoCmd->SetEnabled(!stopped);
  };
  code->OnChangePos = [this](rtl::TObject*) {
    const QPoint pos = F.CodeWindow->GetPos();
    // The line comes before the column: a caret at x 5 and y 12 shows as "12; 5".
    FCoord1 = rtl::Format(QStringLiteral("%d; %d"), {pos.y(), pos.x()});
    FCoord2.clear();
    FCoord3.clear();
    // The text goes to index 1, so a bar with fewer than two panels is left alone.
    if (F.StatusBar->Panels()->Count() > 1) F.StatusBar->Panels()->Items(1)->SetText(FCoord1);
    F.StatusBar->Invalidate();
  };
  code->OnCodeCompletion = [this](const String& expression, TrptCompletionList* list) {
    AddCompletionNames(expression, list);
  };
}

bool TrptCodePage::CodeModified() const { return F.CodeWindow->Modified(); }

void TrptCodePage::SetCodeModified(bool value) { F.CodeWindow->SetModified(value); }

// Offers the report's named objects under their class names, then the fixed names a script can
// use. Engine, PreviewPages and Outline are added only when the report has such an object at that
// moment, since the class name is read from the object itself.
void TrptCodePage::AddCompletionNames(const String&, TrptCompletionList* list) {
  TrptReport* report = F.Report();
  if (!report || !list) return;
  for (TrptComponent* obj : report->AllObjects())
    if (!obj->Name().isEmpty()) list->AddVariable(obj->Name(), obj->ClassName(), 0, -1);
  list->AddVariable(QStringLiteral("Report"), report->ClassName(), 0, -1);
  if (TrptCustomEngine* engine = report->Engine())
    list->AddVariable(QStringLiteral("Engine"), engine->ClassName(), 0, -1);
  if (TrptCustomPreviewPages* pages = report->PreviewPages()) {
    if (pages->Outline())
      list->AddVariable(QStringLiteral("Outline"), pages->Outline()->ClassName(), 0, -1);
    list->AddVariable(QStringLiteral("PreviewPages"), pages->ClassName(), 0, -1);
  }
}

// ------------------------------------------------------- script language --

namespace {

// The code was replaced: its breakpoints named lines of the old code.
void ForgetBreakPoints(TrptSyntaxMemo* code, TrptBreakPointsForm* list) {
  // The editor is cleared before the list is updated, so that the list does not show the old
  // breakpoints again. The list may be null; the editor may not.
  code->ClearBreakPoints();
  code->Invalidate();
  if (list) list->UpdateList();
}

}  // namespace

void TrptCodePage::LangCBClick(rtl::TObject*) {
  TrptReport* report = F.Report();
  if (!report) return;
  const String chosen = LangCB->SelectedText();
  if (chosen.isEmpty()) return;
  // The list box already shows the new language when this runs, while the report still has the old
  // one. Any answer but Yes therefore sets the box back from the report and changes nothing else.
  if (rptAskConfirm(rptDebuggerStr("dsClearScript"), rptMbYesNo | rptMbIconQuestion) != rptIdYes) {
    LangCB->SetItemIndex(LangCB->IndexOf(report->ScriptLanguage()));
    return;
  }
  // The report must have the new language before ApplyScriptLanguage runs, because that method
  // reads it from the report and not from the list box.
  report->SetScriptLanguage(chosen);
  rtl::TStringList empty;
  FillEmptyScript(empty, chosen);
  F.Code()->Assign(empty);
  ForgetBreakPoints(F.CodeWindow, FBreakPoints);
  ApplyScriptLanguage();
  F.SetModified(true);
  // The user can type at once, provided the editor can take the focus at this moment.
  if (F.CodeWindow->CanFocus()) F.CodeWindow->SetFocus();
}

void TrptCodePage::ApplyScriptLanguage() {
  TrptReport* report = F.Report();
  if (!report) return;
  const String language = report->ScriptLanguage();
  String syntax = language;
  // Takes over the spelling used in the language list, so a report that says "pascalscript" gets
  // "PascalScript" if the list has it that way. A name not in the list is passed on unchanged.
  for (const String& name : LangCB->Items())
    if (name.compare(language, Qt::CaseInsensitive) == 0) syntax = name;
  F.CodeWindow->SetSyntax(syntax);
  const ScriptFileKind kind = FileKindOf(language);
  for (ui::TFileDialog* dialog : {static_cast<ui::TFileDialog*>(OpenScriptDialog),
                                  static_cast<ui::TFileDialog*>(SaveScriptDialog)}) {
    // Both dialogs get the same entry and extension; for PascalScript these are filter 1 and
    // "pas".
    dialog->SetFilterIndex(kind.FilterIndex);
    dialog->SetDefaultExt(QString::fromLatin1(kind.Extension));
  }
  LangCB->SetItemIndex(LangCB->IndexOf(syntax));
}

// ----------------------------------------------------------- script files --

void TrptCodePage::OpenScriptBClick(rtl::TObject*) {
  // The stopped state is tested first, so the dialog does not even open while the debugger holds
  // the script: its current line belongs to the text that would be replaced.
  if (F.Debugger().FScriptStopped || !OpenScriptDialog->Execute()) return;
  // The file is read into a list of its own first. If reading fails, the script in the editor and
  // its breakpoints are still untouched.
  rtl::TStringList text;
  try {
    text.LoadFromFile(OpenScriptDialog->FileName());
  } catch (const rtl::Exception& e) {
    rptShowError(e.Message());
    return;
  }
  F.Code()->Assign(text);
  ForgetBreakPoints(F.CodeWindow, FBreakPoints);
  F.SetModified(true);
}

void TrptCodePage::SaveScriptBClick(rtl::TObject*) {
  if (!SaveScriptDialog->Execute()) return;
  try {
    F.Code()->SaveToFile(SaveScriptDialog->FileName());
  } catch (const rtl::Exception& e) {
    // Nothing is lost: the script stays in the editor.
    rptShowError(e.Message());
  }
}

// ------------------------------------------------------------ breakpoints --

void TrptCodePage::SaveBreakPoints() {
  TrptReport* report = F.Report();
  // A report that has no file yet has no name to build a section from, so nothing is written.
  if (!F.CodeWindow || !report || report->FileName().isEmpty()) return;
  try {
    // The section follows the file name the report has now; breakpoints saved after a rename go
    // under the new name.
    F.CodeWindow->SavePBToIni(report->IniFile(), BreakPointSection(report->FileName()));
  } catch (const rtl::Exception&) {
    // A store that cannot be written loses the breakpoints, not the report.
  }
}

void TrptCodePage::LoadBreakPoints() {
  if (!F.CodeWindow) return;
  TrptReport* report = F.Report();
  if (!report || report->FileName().isEmpty()) {
    // Without a file there is nothing to read, and breakpoints left from an earlier report must
    // not stay on this script.
    F.CodeWindow->ClearBreakPoints();
  } else {
    try {
      F.CodeWindow->LoadPBFromIni(report->IniFile(), BreakPointSection(report->FileName()));
    } catch (const rtl::Exception&) {
      // A failed read may have set some breakpoints already, so the editor is emptied rather than
      // left with part of them.
      F.CodeWindow->ClearBreakPoints();
    }
  }
  // Comes after all three outcomes, so the list matches the editor whether the breakpoints were
  // read or cleared.
  if (FBreakPoints) FBreakPoints->UpdateList();
  F.Debugger().UpdateWatches();
}

}  // namespace rpt
