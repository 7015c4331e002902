// The designer window's code page: its tool bar with the script language
// and the debugger's buttons, the switch to another language, script
// files, the caret position in the status bar, the report's objects in the
// completion list, and the breakpoints kept per report file.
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
  // Compared without regard to case by FileKindOf, so "jscript" finds the JScript row.
  const char* Language;
  // Counted from 1, and tied to the order of the entries in the filter texts 2472 and 2473.
  // Reordering those texts means renumbering here.
  int FilterIndex;
  // Written without the dot, as the dialogs' default extension takes it.
  const char* Extension;
};
constexpr ScriptFileKind kScriptFileKinds[] = {{"PascalScript", 1, "pas"},
                                               {"R++Everaz", 2, "cpp"},
                                               {"JScript", 3, "js"},
                                               {"ZudivIdurev", 4, "vb"}};

// Has a result for any name, so callers need no test: "jscript" gives index 3 and "js", while a
// language without a row gives index 5 and no default extension.
ScriptFileKind FileKindOf(const String& language) {
  for (const ScriptFileKind& kind : kScriptFileKinds)
    if (language.compare(QLatin1String(kind.Language), Qt::CaseInsensitive) == 0) return kind;
  return {"", 5, ""};
}

// The section the breakpoints of a report file are kept under.
String BreakPointSection(const String& fileName) {
  // The folder is left out of the key, so a report moved elsewhere keeps its breakpoints, and two
  // reports with the same file name share one section. Saving and loading both build the key here
  // and so cannot drift apart.
  return QStringLiteral("Form5.TrptDesignerForm\\BreakPoints\\") + rtl::ExtractFileName(fileName);
}

}  // namespace

// Needs CodePanel, CodeWindow and StatusBar to exist. What it creates is owned by the form, so the
// fields are plain pointers that nobody deletes here. The names given are the keys by which
// LoadCaptions finds the controls later.
void TrptDesignerForm::CreateCodePage() {
  // Has to come first, since the captions below are fetched from these strings.
  rptAddDebuggerStrings();
  CodeTB = new ui::TToolBar(this);
  CodeTB->SetName(QStringLiteral("CodeTB"));
  CodeTB->SetParent(CodePanel);
  CodeTB->SetAlign(ui::alTop);
  // The buttons show their words: where the page is too narrow for them
  // they go on in further rows, and the bar is as high as its rows.
  CodeTB->SetWrapable(true);
  CodeTB->SetAutoSize(true);
  LangL = new ui::TLabel(this);
  LangL->SetName(QStringLiteral("LangL"));
  LangL->SetCaption(rptDebuggerStr("dsLanguage"));
  LangL->SetParent(CodeTB);
  LangCB = new ui::TComboBox(this);
  LangCB->SetName(QStringLiteral("LangCB"));
  // Nothing can be typed into a list of this style, so LangCBClick gets a listed language or an
  // empty text.
  LangCB->SetStyle(ui::csDropDownList);
  LangCB->SetWidth(110);
  LangCB->SetParent(CodeTB);
  rtl::TStringList languages;
  // The languages come from the registry, not from kScriptFileKinds; one without a row there can
  // still be chosen and gets the fallback file kind.
  sc::GetLanguageNames(languages);
  for (int i = 0; i < languages.Count(); ++i) LangCB->AddItem(languages[i]);
  LangCB->OnChange = [this](rtl::TObject* sender) { LangCBClick(sender); };
  auto button = [this](const char* name, const char* text,
                       std::function<void(rtl::TObject*)> click) {
    auto* b = new ui::TToolButton(this);
    b->SetName(QString::fromLatin1(name));
    b->SetCaption(rptDebuggerStr(text));
    b->SetHint(rptDebuggerStr(text));
    b->SetShowHint(true);
    b->SetParent(CodeTB);
    b->OnClick = [click](rtl::TObject* sender) { click(sender); };
    return b;
  };
  OpenScriptB =
      button("OpenScriptB", "dsOpenScript", [this](rtl::TObject* s) { OpenScriptBClick(s); });
  SaveScriptB =
      button("SaveScriptB", "dsSaveScript", [this](rtl::TObject* s) { SaveScriptBClick(s); });
  // FDebugger is read at the click through the captured form, not now, so it need not exist yet
  // while the page is built.
  RunScriptB = button("RunScriptB", "dsRunScript",
                      [this](rtl::TObject* s) { FDebugger->RunScriptBClick(s); });
  RunToCursorB = button("RunToCursorB", "dsRunToCursor",
                        [this](rtl::TObject* s) { FDebugger->RunToCursorBClick(s); });
  // Run, step and step over share RunScriptBClick, which compares the sender with the buttons'
  // fields. The sender must therefore be passed on, and each field must hold its own button.
  StepScriptB = button("StepScriptB", "dsStepScript",
                       [this](rtl::TObject* s) { FDebugger->RunScriptBClick(s); });
  StepOverB =
      button("StepOverB", "dsStepOver", [this](rtl::TObject* s) { FDebugger->RunScriptBClick(s); });
  StopScriptB = button("StopScriptB", "dsStopScript",
                       [this](rtl::TObject* s) { FDebugger->StopScriptBClick(s); });
  EvaluateB =
      button("EvaluateB", "dsEvaluate", [this](rtl::TObject* s) { FDebugger->EvaluateBClick(s); });
  BreakPointB = button("BreakPointB", "dsBreakPoint",
                       [this](rtl::TObject* s) { FDebugger->BreakPointBClick(s); });
  CodeTB->Realign();

  OpenScriptDialog = new ui::TOpenDialog(this);
  OpenScriptDialog->SetName(QStringLiteral("OpenScriptDialog"));
  OpenScriptDialog->SetFilter(rptDebuggerStr("2472"));
  SaveScriptDialog = new ui::TSaveDialog(this);
  SaveScriptDialog->SetName(QStringLiteral("SaveScriptDialog"));
  SaveScriptDialog->SetFilter(rptDebuggerStr("2473"));
  // SaveScriptBClick makes no check for an existing file; this prompt is the one that asks.
  SaveScriptDialog->SetOverwritePrompt(true);

  // The watch and breakpoint lists dock below the editor.
  CodeDockSite = new ui::TPanel(this);
  CodeDockSite->SetName(QStringLiteral("CodeDockSite"));
  CodeDockSite->SetCaption(String());
  CodeDockSite->SetParent(CodePanel);
  CodeDockSite->SetAlign(ui::alBottom);
  // Gives 150 today; the limit takes hold once the first number is raised above 268.
  CodeDockSite->SetHeight(std::min(150, kCodeDockMaxHeight));
  // Both lists are forms used as child controls: they lose their border and get the dock site as
  // parent before they are shown. The breakpoint list takes the right edge and the watch list
  // fills what remains.
  FWatchList = new TrptWatchForm(this);
  FWatchList->SetName(QStringLiteral("WatchForm"));
  FWatchList->SetBorderStyle(ui::bsNone);
  FWatchList->SetParent(CodeDockSite);
  FWatchList->SetAlign(ui::alClient);
  FWatchList->Show();
  FBreakPoints = new TrptBreakPointsForm(this);
  FBreakPoints->SetName(QStringLiteral("BreakPointsForm"));
  FBreakPoints->SetBorderStyle(ui::bsNone);
  FBreakPoints->SetParent(CodeDockSite);
  FBreakPoints->SetAlign(ui::alRight);
  FBreakPoints->SetWidth(300);
  FBreakPoints->SetSynMemo(CodeWindow);
  FBreakPoints->Show();
  // The breakpoint list is 300 pixels wide where the watch list keeps room
  // for its tabs beside it, narrower (down to 120) where it does not.
  CodeDockSite->OnResize = [this](rtl::TObject*) {
    // With tabs 250 wide, a site of 700 leaves 442 and the list gets 300; a site of 500 leaves
    // 242, which it gets; a site of 300 leaves 42, raised to 120.
    const int room = CodeDockSite->ClientWidth() - FWatchList->ListTB->TabsWidth() - 8;
    const int width = std::clamp(room, 120, 300);
    // Setting an unchanged width would only start another layout from within a resize.
    if (FBreakPoints->Width() != width) FBreakPoints->SetWidth(width);
  };

  // The editor's events.
  CodeWindow->OnChangeText = [this](rtl::TObject*) {
    // Page() is null while the code page is in front. A text change behind a report page is not
    // typing and must not mark the report as modified.
    if (Page()) return;
    // Typing takes no snapshot; the editor undoes it itself.
    TrptCustomDesigner::SetModified(true);
    // While a script is held the debugger has switched these commands off. Without the test, the
    // first key typed would turn them on again.
    SaveCmd->SetEnabled(CheckOp(drDontSaveReport) && !FDebugger->FScriptStopped);
    UndoCmd->SetEnabled(!FDebugger->FScriptStopped);
  };
  CodeWindow->OnChangePos = [this](rtl::TObject*) {
    const QPoint pos = CodeWindow->GetPos();
    // The point holds the column in x and the line in y, and the line is shown first: x 7 and y 12
    // give "12; 7".
    FCoord1 = rtl::Format(QStringLiteral("%d; %d"), {pos.y(), pos.x()});
    FCoord2.clear();
    FCoord3.clear();
    if (StatusBar->Panels()->Count() > 1) StatusBar->Panels()->Items(1)->SetText(FCoord1);
    StatusBar->Invalidate();
  };
  CodeWindow->OnCodeCompletion = [this](const String& expression, TrptCompletionList* list) {
    AddCompletionNames(expression, list);
  };
  // The status bar's position panel, when the bar has no panels yet.
  if (StatusBar->Panels()->Count() == 0) {
    // Three panels, so that the position set above through Items(1) lands in the one 230 wide. A
    // bar that already has panels keeps them.
    const int widths[] = {75, 230, 50};
    for (int w : widths) StatusBar->Panels()->Add()->SetWidth(w);
  }
}

// The expression typed so far is not looked at: the same names are added whatever it is. Each is
// added with its class name as the type.
void TrptDesignerForm::AddCompletionNames(const String&, TrptCompletionList* list) {
  TrptReport* report = Report();
  if (!report || !list) return;
  // An object without a name cannot be addressed from the script, so it is left out.
  for (TrptComponent* obj : report->AllObjects())
    if (!obj->Name().isEmpty()) list->AddVariable(obj->Name(), obj->ClassName(), 0, -1);
  list->AddVariable(QStringLiteral("Report"), report->ClassName(), 0, -1);
  if (TrptCustomEngine* engine = report->Engine())
    list->AddVariable(QStringLiteral("Engine"), engine->ClassName(), 0, -1);
  // The outline is reached through the preview pages, so without them neither name is offered.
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
  // The editor holds the breakpoints and the list shows them, so the list is updated after the
  // clearing.
  code->ClearBreakPoints();
  code->Invalidate();
  if (list) list->UpdateList();
}

}  // namespace

// A confirmed choice discards the code, even when the language picked is the one already set. The
// report's language is changed before ApplyScriptLanguage, which reads it back from there.
void TrptDesignerForm::LangCBClick(rtl::TObject*) {
  TrptReport* report = Report();
  if (!report) return;
  const String chosen = LangCB->SelectedText();
  if (chosen.isEmpty()) return;
  if (rptAskConfirm(rptDebuggerStr("dsClearScript"), rptMbYesNo | rptMbIconQuestion) != rptIdYes) {
    // The list already shows the new choice when the question comes, so a refusal has to set it
    // back to the report's language.
    LangCB->SetItemIndex(LangCB->IndexOf(report->ScriptLanguage()));
    return;
  }
  report->SetScriptLanguage(chosen);
  rtl::TStringList empty;
  FillEmptyScript(empty, chosen);
  Code()->Assign(empty);
  ForgetBreakPoints(CodeWindow, FBreakPoints);
  ApplyScriptLanguage();
  // Calls the form's own SetModified, unlike typing, which goes to the base class to avoid a
  // snapshot.
  SetModified(true);
  if (CodeWindow->CanFocus()) CodeWindow->SetFocus();
}

// Carries the report's language to the editor, both file dialogs and the list. It changes nothing
// in the report itself and can be repeated.
void TrptDesignerForm::ApplyScriptLanguage() {
  TrptReport* report = Report();
  if (!report) return;
  const String language = report->ScriptLanguage();
  // The report may spell the name in another case than the list: "pascalscript" becomes
  // "PascalScript", which the lookup at the end then finds. A language missing from the list keeps
  // the report's spelling.
  String syntax = language;
  for (const String& name : LangCB->Items())
    if (name.compare(language, Qt::CaseInsensitive) == 0) syntax = name;
  CodeWindow->SetSyntax(syntax);
  const ScriptFileKind kind = FileKindOf(language);
  for (ui::TFileDialog* dialog : {static_cast<ui::TFileDialog*>(OpenScriptDialog),
                                  static_cast<ui::TFileDialog*>(SaveScriptDialog)}) {
    dialog->SetFilterIndex(kind.FilterIndex);
    dialog->SetDefaultExt(QString::fromLatin1(kind.Extension));
  }
  LangCB->SetItemIndex(LangCB->IndexOf(syntax));
}

// ----------------------------------------------------------- script files --

void TrptDesignerForm::OpenScriptBClick(rtl::TObject*) {
  // The held script still runs by the lines of its old text, so the dialog does not even open
  // then.
  if (FDebugger->FScriptStopped || !OpenScriptDialog->Execute()) return;
  rtl::TStringList text;
  try {
    // Read into a list of its own first; a file that fails to load leaves the editor's code and
    // breakpoints as they were.
    text.LoadFromFile(OpenScriptDialog->FileName());
  } catch (const rtl::Exception& e) {
    rptShowError(e.Message());
    return;
  }
  Code()->Assign(text);
  ForgetBreakPoints(CodeWindow, FBreakPoints);
  SetModified(true);
}

void TrptDesignerForm::SaveScriptBClick(rtl::TObject*) {
  // Writing a copy changes neither the report nor the code, so it is allowed while a script is
  // held and leaves the modified mark alone.
  if (!SaveScriptDialog->Execute()) return;
  try {
    Code()->SaveToFile(SaveScriptDialog->FileName());
  } catch (const rtl::Exception& e) {
    // Nothing is lost: the script stays in the editor.
    rptShowError(e.Message());
  }
}

// ------------------------------------------------------------ breakpoints --

void TrptDesignerForm::SaveBreakPoints() {
  TrptReport* report = Report();
  // A report not yet saved has no file name to build the section from, so its breakpoints are not
  // kept.
  if (!CodeWindow || !report || report->FileName().isEmpty()) return;
  try {
    CodeWindow->SavePBToIni(report->IniFile(), BreakPointSection(report->FileName()));
  } catch (const rtl::Exception&) {
    // A store that cannot be written loses the breakpoints, not the report.
  }
}

void TrptDesignerForm::LoadBreakPoints() {
  if (!CodeWindow) return;
  TrptReport* report = Report();
  // Without a file there is nothing to load, but the editor may still hold the breakpoints of the
  // report before this one.
  if (!report || report->FileName().isEmpty()) {
    CodeWindow->ClearBreakPoints();
  } else {
    try {
      CodeWindow->LoadPBFromIni(report->IniFile(), BreakPointSection(report->FileName()));
    } catch (const rtl::Exception&) {
      // A load that breaks off may have set some breakpoints already; none are kept then.
      CodeWindow->ClearBreakPoints();
    }
  }
  // Runs after loading and clearing alike, so the lists never show the former report's state.
  // UpdateWatches also hands both lists the current report's script.
  if (FBreakPoints) FBreakPoints->UpdateList();
  FDebugger->UpdateWatches();
}

}  // namespace rpt
