/*
 * Builds the designer window, keeps its parts in step with the report being edited, and takes it
 * down again. The constructor loads the form, and FormCreate then makes the helper objects and
 * connects the commands; FormShow fills the window from the report. Changes arrive through
 * SetModified and selections through SelectionChanged, which refresh the other parts and skip the
 * one the event came from. Command states are worked out in RefreshToolbarStates, with a stopped
 * script having the last word. Closing runs through CloseQuery and then DoClose, which detaches
 * the report before the form is freed.
 */
#include "report/designer/window/designerform.h"

#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/application.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/tabset.h"
#include "report/designer/charteditor/chartregistration.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/compeditors/standardeditors.h"
#include "report/designer/document/designerclipboard.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/objecteditors/objecteditors.h"
#include "report/designer/options/optionsstrings.h"
#include "report/designer/propeditors/designereditors.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/trees/reporttree.h"
#include "report/designer/window/codepage.h"
#include "report/designer/window/designerlanguages.h"
#include "report/designer/window/designerlayout.h"
#include "report/designer/window/designersearch.h"
#include "report/designer/window/extratools.h"
#include "report/designer/window/objectpalette.h"
#include "report/designer/window/pagepopup.h"
#include "report/designer/window/pagetabs.h"
#include "report/designer/window/scriptdebugger.h"
#include "report/designer/window/surfacelink.h"
#include "report/designer/wizards/stdwizards.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dmppage.h"
#include "report/model/iotransport.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/picturecache.h"
#include "report/model/reportpage.h"
#include "report/widgets/libraryforms.h"

namespace rpt {

RTL_CLASS_INFO(TrptDesignerForm, TrptCustomDesigner)
void TrptDesignerForm::DescribeClass(rtl::TClassBuilder<TrptDesignerForm>& c) {
  using F = TrptDesignerForm;
  // Binds each member to a published name. FormCreate uses these components right after
  // InitLibraryForm without creating them, so a member used there must be registered here under
  // the name its form description has.
  c.Property("ActionList1", &F::ActionList1);
  c.Property("NewReportCmd", &F::NewReportCmd);
  c.Property("NewItemCmd", &F::NewItemCmd);
  c.Property("OpenCmd", &F::OpenCmd);
  c.Property("SaveCmd", &F::SaveCmd);
  c.Property("SaveAsCmd", &F::SaveAsCmd);
  c.Property("ExitCmd", &F::ExitCmd);
  c.Property("UndoCmd", &F::UndoCmd);
  c.Property("RedoCmd", &F::RedoCmd);
  c.Property("CutCmd", &F::CutCmd);
  c.Property("CopyCmd", &F::CopyCmd);
  c.Property("PasteCmd", &F::PasteCmd);
  c.Property("DeleteCmd", &F::DeleteCmd);
  c.Property("SelectAllCmd", &F::SelectAllCmd);
  c.Property("SelectAllOfTypeCmd", &F::SelectAllOfTypeCmd);
  c.Property("EditCmd", &F::EditCmd);
  c.Property("BringToFrontCmd", &F::BringToFrontCmd);
  c.Property("SendToBackCmd", &F::SendToBackCmd);
  c.Property("GroupCmd", &F::GroupCmd);
  c.Property("UngroupCmd", &F::UngroupCmd);
  c.Property("FindCmd", &F::FindCmd);
  c.Property("ReplaceCmd", &F::ReplaceCmd);
  c.Property("FindNextCmd", &F::FindNextCmd);
  c.Property("NewPageCmd", &F::NewPageCmd);
  c.Property("NewDialogCmd", &F::NewDialogCmd);
  c.Property("DeletePageCmd", &F::DeletePageCmd);
  c.Property("PageSettingsCmd", &F::PageSettingsCmd);
  c.Property("PreviewCmd", &F::PreviewCmd);
  c.Property("VariablesCmd", &F::VariablesCmd);
  c.Property("ReportOptionsCmd", &F::ReportOptionsCmd);
  c.Property("ReportStylesCmd", &F::ReportStylesCmd);
  c.Property("ReportDataCmd", &F::ReportDataCmd);
  c.Property("EdConfigCmd", &F::EdConfigCmd);
  c.Property("HelpContentsCmd", &F::HelpContentsCmd);
  c.Property("AboutCmd", &F::AboutCmd);
  c.Property("TabOrderMI", &F::TabOrderMI);
  c.Property("SelectAllOfTypeOnPageMI", &F::SelectAllOfTypeOnPageMI);
  c.Property("MainMenu1", &F::MainMenu1);
  c.Property("FileMenu", &F::FileMenu);
  c.Property("OpenMI", &F::OpenMI);
  c.Property("SaveAsMI", &F::SaveAsMI);
  c.Property("SepMI11", &F::SepMI11);
  c.Property("SepMI4", &F::SepMI4);
  c.Property("ConnectionsMI", &F::ConnectionsMI);
  c.Property("PagePopup", &F::PagePopup);
  c.Property("TabPopup", &F::TabPopup);
  c.Property("TabPanel", &F::TabPanel);
  c.Property("LeftDockSite1", &F::LeftDockSite1);
  c.Property("RightDockSite", &F::RightDockSite);
  c.Property("CodePanel", &F::CodePanel);
  c.Property("ScrollBoxPanel", &F::ScrollBoxPanel);
  c.Property("ScrollBox1", &F::ScrollBox1);
  c.Property("StatusBar", &F::StatusBar);
  c.Property("Timer1", &F::Timer1);
  // Event handlers are published by name as well, so renaming one means changing its string too.
  c.Method("FormShow", &F::FormShow);
  c.Method("FormKeyDown", &F::FormKeyDown);
  c.Method("Timer1Timer", &F::Timer1Timer);
}

TrptDesignerForm::TrptDesignerForm(rtl::TComponent* owner, TrptReport* report, bool previewDesigner)
    : TrptCustomDesigner(owner, report, previewDesigner) {
  // The texts are registered before the form is loaded, so that lookups such as rptDesignerStr can
  // find them from the start.
  rptAddDesignerStrings();
  rptAddOptionsStrings();
  InitLibraryForm(this, QStringLiteral("TrptDesignerForm"));
  FormCreate();
}

TrptDesignerForm::~TrptDesignerForm() {
  // From here on SetModified returns at once and no longer touches parts that are being freed.
  FDestroying = true;
  // Marks the form and every part it owns as going: controls realigned while
  // the form's components are freed must not read the designer any more.
  Destroying();
  // The view is freed among the form's components, before some of the
  // controls whose events it handles; controls realigned while the form is
  // freed must not call it any more.
  if (View) {
    if (Workspace) {
      Workspace->OnNotifyPosition = nullptr;
      Workspace->OnTopLeftChanged = nullptr;
      Workspace->OnMouseEnter = nullptr;
    }
    if (ScrollBox1) ScrollBox1->OnResize = nullptr;
  }
  // The tool-bar area is freed after this form's own part is gone; its rows
  // still change size on the way and must not fit the bars of a gone form.
  for (ui::TControlBar* dock : {DockTop, DockBottom})
    if (dock) {
      dock->OnResize = nullptr;
      dock->OnBandMove = nullptr;
    }
  if (FPreviewComp) {
    // The preview designer's own component goes first, then the one saved by
    // InstallPreviewComponent becomes current again.
    FPreviewComp.reset();
    rptSetDesignerComp(FOldDesignerComp);
  }
}

// ---------------------------------------------------------------- creation --

void TrptDesignerForm::FormCreate() {
  // The helpers come first because the commands connected below, and the later steps, call into
  // them. None of them is recreated during the form's life.
  FDebugger = std::make_unique<TrptScriptDebugger>(*this);
  FPalette = std::make_unique<TrptObjectPalette>(*this);
  FExtraTools = std::make_unique<TrptExtraTools>(*this);
  FLayout = std::make_unique<TrptDesignerLayout>(*this);
  FLanguages = std::make_unique<TrptDesignerLanguages>(*this);
  TrptDesigner* comp = rptDesignerComp();
  if (comp) {
    // The component keeps the extension without its dot.
    if (comp->TemplatesExt.size() > 1 && comp->TemplatesExt.startsWith(QLatin1Char('.')))
      comp->TemplatesExt.remove(0, 1);
    // ".abc" has become "abc" by now. A lone "." is left as it is, because only texts longer than
    // one character are trimmed.
    Document().TemplateExt = comp->TemplatesExt;
  }
  ConnectClipboardCommands();
  ConnectFileCommands();
  ConnectEditCommands();
  FSearch = std::make_unique<TrptDesignerSearch>(*this);
  FSearch->ConnectCommands();
  ConnectReportCommands();
  CreateParts();
  CreateToolBars();
  FExtraTools->BuildExtraToolsBar();
  FPopup = std::make_unique<TrptPagePopup>(*this);
  FPopup->Build();
  Scale = 1;
  ScrollBoxPanel->SetAlign(ui::alClient);
  CodePanel->SetAlign(ui::alClient);
  if (Report()) Report()->SelectPrinter();
  FFilterList = std::make_unique<rtl::TStringList>();
  // Must be filled before BuildTransportMenus, which stores list indices in the menu items. The
  // open handler was connected earlier but reads the list only when it runs.
  FillIOTransportList(*FFilterList, fvDesigner);
  BuildTransportMenus();
  PreviewCmd->SetOnExecute([this](rtl::TObject* sender) { FDebugger->PreviewCmdExecute(sender); });
  CreateOptionsCommands();
  // Comes last, so the steps above, such as reading the template extension, still work with the
  // application's own component.
  if (IsPreviewDesigner()) InstallPreviewComponent();
}

// The preview designer edits one prepared page: its own component restricts
// every command that would change the report's page list or leave the page.
void TrptDesignerForm::InstallPreviewComponent() {
  // Read before the new component is created, because the destructor has to put exactly this one
  // back.
  FOldDesignerComp = rptDesignerComp();
  FPreviewComp = std::make_unique<TrptDesigner>(nullptr);
  FPreviewComp->Restrictions = TrptDesignerRestrictions{
      drDontDeletePage,    drDontCreatePage,    drDontCreateReport,       drDontLoadReport,
      drDontPreviewReport, drDontEditVariables, drDontChangeReportOptions};
  // The two sets are united: if the application's component forbids saving, the preview designer
  // forbids it as well.
  if (FOldDesignerComp)
    FPreviewComp->Restrictions = FPreviewComp->Restrictions + FOldDesignerComp->Restrictions;
}

TrptPreferencesTypes TrptDesignerForm::DefaultPreferences() const {
  return {rpPtFormPos,     rpPtFormSize,     rpPtFormDockInfo,
          rpPtFormDockPos, rpPtFormDockSize, rpPtFormCustom};
}

// ----------------------------------------------------------------- showing --

void TrptDesignerForm::FormShow(rtl::TObject*) {
  // Restrictions and captions are settled before ReloadReport fills the window, so the parts it
  // refreshes already have them.
  SetRestrictionStates();
  LoadCaptions();
  FLanguages->BuildMenu();
  FExtraTools->ShowIfUsed();
  ReloadReport();
  TrptDesigner* comp = rptDesignerComp();
  ConnectionsMI->SetVisible(comp && comp->Standalone);
  MainMenu1->UpdateItems();
  Document().TemplatePath = comp ? comp->TemplateDir : String();
  if (comp) comp->OnShow(this);
  // Tested after OnShow has run, so a template path set by its handler counts. The application
  // folder is used only if the path is still empty.
  if (Document().TemplatePath.isEmpty() && Report())
    Document().TemplatePath = Report()->GetApplicationFolder();
  // The timer starts only once the window is filled; DoClose stops it again.
  Timer1->SetEnabled(true);
}

// Sets the commands that depend on a restriction alone. SaveCmd is not among them, since it also
// depends on the modified state and is set in SetModified and RefreshToolbarStates.
void TrptDesignerForm::SetRestrictionStates() {
  struct Guard {
    ui::TAction* Action;
    TrptDesignerRestriction Op;
  };
  const Guard guards[] = {{OpenCmd, drDontLoadReport},
                          {SaveAsCmd, drDontSaveReport},
                          {NewReportCmd, drDontCreateReport},
                          {NewItemCmd, drDontCreateReport},
                          {NewPageCmd, drDontCreatePage},
                          {NewDialogCmd, drDontCreatePage},
                          {DeletePageCmd, drDontDeletePage},
                          {PageSettingsCmd, drDontChangePageOptions},
                          {PreviewCmd, drDontPreviewReport},
                          {VariablesCmd, drDontEditVariables},
                          {ReportOptionsCmd, drDontChangeReportOptions},
                          {ReportStylesCmd, drDontChangeReportOptions},
                          {ReportDataCmd, drDontEditReportData}};
  // CheckOp gives true for an allowed operation, so its answer serves directly as the enabled
  // state.
  for (const Guard& g : guards) g.Action->SetEnabled(CheckOp(g.Op));
}

void TrptDesignerForm::WndProc(ui::TMessage& message) {
  // The message is posted when the form is created, so the start-up screen appears only when
  // messages are next processed, not in the middle of creation. It is consumed here and not handed
  // to the base class.
  if (message.Msg == WM_DESIGNER_STARTUP) {
    TrptDesigner* comp = rptDesignerComp();
    if (ShowStartup && comp) comp->OnShowStartupScreen(this);
    return;
  }
  TrptCustomDesigner::WndProc(message);
}

// True means the operation is allowed, although the restriction names say "Dont". Without a
// designer component nothing is restricted.
bool TrptDesignerForm::CheckOp(TrptDesignerRestriction op) const {
  TrptDesigner* comp = rptDesignerComp();
  return !comp || comp->CheckOp(op);
}

// ------------------------------------------------------- the modified state --

void TrptDesignerForm::SetModified(bool value) {
  // Controls can still report changes while the form is being freed, when the parts refreshed
  // below may already be gone.
  if (FDestroying) return;
  TrptCustomDesigner::SetModified(value);
  // Runs whatever the value is, so a call with false reaches the document's change record too.
  Document().RecordChange();
  SaveCmd->SetEnabled(value && CheckOp(drDontSaveReport));
  // FModifiedBy names the part that made the change. The tests from here on use it to skip a part
  // that already shows the change; when it is null, every part is refreshed.
  if (FModifiedBy != this) RefreshToolbarStates();
  if (FModifiedBy && FModifiedBy == Inspector && SelectedObjects().Count() > 0 &&
      SelectedObjects().Items(0) == Page() && Report()) {
    // A page renamed in the inspector shows its new name on its tab.
    FLockSelectionChanged = true;
    // Reloading the tabs can change the selection. While the lock is set, SelectionChanged returns
    // at once, so the inspector that is reporting the change is not refilled underneath it.
    ReloadPages(Report()->Objects().IndexOf(Page()));
    FLockSelectionChanged = false;
  }
  if (!FModifiedBy || FModifiedBy != Workspace) FSurfaceLink->Changed();
  if (!FModifiedBy || FModifiedBy != Inspector) UpdateInspector();
  ReportTreeReload();
  // The origin holds for one call only. Left set, it would make the next change skip the wrong
  // part.
  FModifiedBy = nullptr;
}

// These are the code editor's live lines, not the report's own script text; CloseQuery copies them
// into the report.
rtl::TStrings* TrptDesignerForm::Code() { return CodeWindow->Lines(); }

// ------------------------------------------------------ the selection fan-out

void TrptDesignerForm::SelectionChanged(rtl::TObject* sender) {
  if (FLockSelectionChanged) return;
  // The tree is not updated when the selection came from it, unless the selection is empty and the
  // tree has to drop its mark.
  if (sender != ReportTree || SelectedObjects().Count() == 0) {
    ReportTreeUpdateSelection();
  } else if (Page() && Report()) {
    auto* first = dynamic_cast<TrptComponent*>(SelectedObjects().Items(0));
    // Needs an object that lies on a page other than the shown one. The report itself is left out.
    if (first && first != Report() && first->Page() && first->Page() != Page()) {
      // The report tree chose an object of another page: show that page.
      auto* page = dynamic_cast<TrptPage*>(first->Page());
      if (page) {
        SetPage(page);
        // Rebuilds the selection after the page switch so that it holds the chosen object. Of
        // several objects picked in the tree, only the first stays selected.
        SelectedObjects().Clear();
        SelectedObjects().Add(first);
        ReportTreeUpdateSelection();
      }
    }
  }
  // The sender already shows the new selection, so it is neither repainted nor refilled.
  if (sender != Workspace) Workspace->Repaint();
  if (sender != Inspector) InspectorSetObjects();
  DataTreeUpdateSelection();
  RefreshToolbarStates();
}

// ---------------------------------------------------------- command states --

namespace {

// The status bar's object panel: the name of the one selected object, with
// what it shows: a data field's dataset and field, a memo's text (its first
// 128 characters), a data band's dataset, a group header's condition.
String ObjectPanelText(TrptReport* report, const TrptSelectedObjectsList& selection) {
  // With no object or several selected, the cast is not tried and the panel stays empty.
  auto* object =
      selection.Count() == 1 ? dynamic_cast<TrptComponent*>(selection.Items(0)) : nullptr;
  if (!object) return String();
  String text = object->Name();
  const String separator = QStringLiteral(": ");
  // The order of the tests decides the text. A memo bound to a data field counts as a field and
  // shows, for example, Memo1: Customers."City" instead of its text.
  if (auto* view = dynamic_cast<TrptView*>(object); view && view->IsDataField()) {
    const String alias = report ? report->GetAlias(view->DataSet()) : String();
    text += separator + alias + QStringLiteral(".\"") + view->DataField() + QStringLiteral("\"");
  } else if (auto* memo = dynamic_cast<TrptCustomMemoView*>(object)) {
    String lines = memo->Text();
    while (lines.endsWith(QLatin1Char('\n')) || lines.endsWith(QLatin1Char('\r'))) lines.chop(1);
    // The trailing line ends were removed before the cut, so they take up none of the 128
    // characters.
    text += separator + lines.left(128);
  } else if (auto* band = dynamic_cast<TrptDataBand*>(object); band && band->DataSet()) {
    // A data band without a dataset fails this test and, like any other kind of object, shows its
    // name alone.
    text += separator + (report ? report->GetAlias(band->DataSet()) : String());
  } else if (auto* group = dynamic_cast<TrptGroupHeader*>(object)) {
    text += separator + group->Condition;
  }
  return text;
}

}  // namespace

// The page can itself be in the selection. When it is the only entry the answer is false, so Cut
// and Copy have nothing to work on.
bool TrptDesignerForm::ObjectsSelected() {
  for (int i = 0; i < SelectedObjects().Count(); ++i)
    if (SelectedObjects().Items(i) != Page()) return true;
  return false;
}

void TrptDesignerForm::RefreshToolbarStates() {
  // Setting the controls can fire their change events and lead back here. The flag turns such a
  // nested call away until the outer one has finished.
  if (FUpdatingControls) return;
  FUpdatingControls = true;
  RefreshFormatBars();
  const bool codePage = !Page();
  const int undoSteps = Document().UndoSteps();
  // On the code page Undo belongs to the editor, so a changed script enables it even when the
  // document has no undo steps.
  UndoCmd->SetEnabled(undoSteps > 0 || (codePage && FCodePage->CodeModified()));
  // Redo is not offered on the code page, and its handler does nothing there either.
  RedoCmd->SetEnabled(Document().RedoSteps() > 0 && !codePage);
  // The number of steps is part of the caption: three steps give the text followed by " (3)".
  UndoCmd->SetCaption(rptDesignerStr("2405") + QStringLiteral(" (") + String::number(undoSteps) +
                      QStringLiteral(")"));
  RedoCmd->SetCaption(rptDesignerStr("2406") + QStringLiteral(" (") +
                      String::number(Document().RedoSteps()) + QStringLiteral(")"));
  // The page itself is neither cut nor copied.
  const bool selected = ObjectsSelected();
  // On the code page both commands go to the editor and stay enabled, whether or not text is
  // selected.
  CutCmd->SetEnabled(selected || codePage);
  CopyCmd->SetEnabled(selected || codePage);
  PasteCmd->SetEnabled(codePage || Document().Clipboard().PasteAvailable());
  // The same rule as in SetModified; a change to one has to be made in the other too.
  SaveCmd->SetEnabled(Modified() && CheckOp(drDontSaveReport));
  RefreshEditCommandStates();
  RefreshReportCommandStates();
  if (StatusBar && StatusBar->Panels()->Count() > 2)
    StatusBar->Panels()->Items(2)->SetText(ObjectPanelText(Report(), SelectedObjects()));
  // The position panel follows the selection too (an undone change or a
  // new object leaves no pointer move to tell it).
  if (Workspace && Page() && Workspace->Mode() == TrptDesignMode1::dmNone)
    Workspace->NotifySelectionPosition();
  // Repeated at the end because the steps after RefreshEditCommandStates may have enabled commands
  // again.
  if (FDebugger->FScriptStopped) FDebugger->SetEditingCommandsEnabled(false);
  FUpdatingControls = false;
}

void TrptDesignerForm::Timer1Timer(rtl::TObject*) {
  // Polled on a timer because the clipboard can change without any event reaching this window.
  PasteCmd->SetEnabled(!Page() || Document().Clipboard().PasteAvailable());
  // The line above may just have enabled Paste, so a stopped script has to switch it off again.
  if (FDebugger->FScriptStopped) FDebugger->SetEditingCommandsEnabled(false);
}

// ---------------------------------------------------------------- closing --

bool TrptDesignerForm::CloseQuery() {
  // Committed first, so that an edit still open in the inspector counts when Modified is read
  // below.
  InspectorCommitEdit();
  // The window cannot be closed while the script runs.
  if (FDebugger->FScriptRunning) return false;
  // The editor's text goes into the report before any question is asked, so a save started from
  // here writes the current script.
  if (Report()) Report()->ScriptText()->Assign(*Code());
  TrptDesigner* comp = rptDesignerComp();
  // The question comes only if there are changes, the component does not switch it off, and saving
  // is allowed. Otherwise the window closes without asking.
  const bool ask = Modified() && (!comp || comp->CloseQuery) && CheckOp(drDontSaveReport);
  if (ask) {
    const int answer = Document().AskSaveChanges();
    if (IsPreviewDesigner()) {
      // The page stays changed in the report whatever is answered.
      if (answer == rptIdNo) SetModified(false);
      if (answer == rptIdCancel) return false;
    } else {
      // After "Yes", closing goes on only if the save succeeded. A refused or failed save,
      // including one that threw, keeps the window open with its changes.
      if (answer == rptIdYes) {
        bool saved = false;
        try {
          saved = Document().SaveFile(false, true);
        } catch (const rtl::Exception& e) {
          rptShowError(e.Message());
        }
        if (!saved) return false;
      }
      // The report's owner sees whether to keep the edited report.
      SetModified(answer != rptIdNo);
      // Cancel is tested after the modified state has been set, so the report still counts as
      // modified when the user goes on editing.
      if (answer == rptIdCancel) return false;
    }
  }
  return TrptCustomDesigner::CloseQuery();
}

void TrptDesignerForm::DoClose(ui::TCloseAction& action) {
  TrptCustomDesigner::DoClose(action);
  // The base class can refuse to close. Nothing may be taken down before this test, or the window
  // would stay open half dismantled.
  if (action == ui::caNone) return;
  if (FHostPanel) ReturnControls();
  Timer1->SetEnabled(false);
  FCodePage->SaveBreakPoints();
  AttachDialogForm(false);
  // The lists refer to the report's objects, so they are emptied before the report is detached.
  Objects().Clear();
  SelectedObjects().Clear();
  if (Report()) {
    // Hands over the state CloseQuery settled: false after "No", true after a successful "Yes" as
    // well.
    Report()->SetModified(Modified());
    Report()->SetDesigner(nullptr);
  }
  // A modeless designer is created without an owner, so the form has to free itself on closing.
  action = ui::caFree;
}

// ------------------------------------------------------------ undo and redo --

// --------------------------------------------------------------- clipboard --

// ------------------------------------------------------------ installation --

void rptInstallDesignerWindow() {
  // Registers the editors and wizards, then installs the function that opens a designer for a
  // report. That function returns the form when it is modeless and null when it was modal, since
  // the form is gone by then. It needs a report, as it uses the pointer without a null test.
  rptRegisterDesignerPropertyEditors();
  rptRegisterStandardEditors();
  rptRegisterStdWizards();
  rptRegisterObjectEditors();
  rptRegisterChartEditors();
  rptInstallPanelDesigner();
  rptSetDesignerShower(
      [](TrptReport* report, bool modal, bool mdiChild, bool previewPage) -> rtl::TComponent* {
        auto* form = new TrptDesignerForm(nullptr, report, previewPage);
        report->SetDesigner(form);
        if (mdiChild) form->SetFormStyle(ui::fsMDIChild);
        // Posted before the window is shown because ShowModal does not return until it closes. The
        // message waits in the queue until messages are processed.
        form->PostMessage(WM_DESIGNER_STARTUP);
        if (!modal) {
          form->Show();
          return form;
        }
        std::unique_ptr<TrptDesignerForm, ui::TFormDeleter> owned(form);
        owned->ShowModal();
        // The form is freed before the remaining messages are processed, and the report's designer
        // is cleared last so that it keeps no pointer to the freed form.
        owned.reset();
        if (ui::Application) ui::Application->ProcessMessages();
        report->SetDesigner(nullptr);
        return nullptr;
      });
}

void TrptDesignerForm::ConnectClipboardCommands() {
  UndoCmd->SetOnExecute([this](rtl::TObject*) {
    if (!Page()) {
      CodeWindow->Undo();
      return;
    }
    if (Document().UndoSteps() == 0) return;
    // The scroll position is kept around the undo, so the view stays where it was even if the
    // pages are rebuilt.
    FPageTabs->SavePagePosition();
    Document().Undo();
    FPageTabs->RestorePagePosition();
    if (!Modified()) SaveCmd->SetEnabled(CheckOp(drDontSaveReport));
    RefreshToolbarStates();
  });
  RedoCmd->SetOnExecute([this](rtl::TObject*) {
    if (!Page() || Document().RedoSteps() == 0) return;
    FPageTabs->SavePagePosition();
    Document().Redo();
    FPageTabs->RestorePagePosition();
    RefreshToolbarStates();
  });
  CutCmd->SetOnExecute([this](rtl::TObject*) {
    if (!Page()) {
      CodeWindow->CutToClipboard();
      return;
    }
    // With only the page selected, Cut does nothing; Copy has the same test.
    if (!ObjectsSelected()) return;
    // The copy must come before the deletion, because it takes the objects from the current
    // selection.
    Document().Clipboard().Copy();
    FSurfaceLink->DeleteSelection();
    InspectorSetObjects();
    SetModified(true);
  });
  CopyCmd->SetOnExecute([this](rtl::TObject*) {
    if (!Page()) {
      CodeWindow->CopyToClipboard();
      return;
    }
    if (!ObjectsSelected()) return;
    Document().Clipboard().Copy();
    // Paste becomes available at once instead of at the next timer tick.
    PasteCmd->SetEnabled(Document().Clipboard().PasteAvailable());
  });
  PasteCmd->SetOnExecute([this](rtl::TObject*) {
    if (!Page()) {
      CodeWindow->PasteFromClipboard();
      return;
    }
    const bool pasted = Document().Clipboard().Paste();
    // The selection is read after Paste, when its first entry tells whether objects were made: a
    // null entry or a page means none were.
    auto* first = SelectedObjects().Count() > 0
                      ? dynamic_cast<TrptComponent*>(SelectedObjects().Items(0))
                      : nullptr;
    // A text of the designer's that made no object (refused, or failed and
    // taken back) changed nothing: the page alone is selected.
    const bool madeNothing = pasted && (!first || dynamic_cast<TrptPage*>(first));
    // Only the first pasted object is reported to the component, even if several were pasted.
    if (pasted && !madeNothing)
      if (TrptDesigner* comp = rptDesignerComp()) comp->OnInsertObject(first);
    Workspace->BringToFront();
    InspectorSetObjects();
    UpdateInspector();
    // Returns before SetModified, so a paste that made nothing neither marks the report as changed
    // nor records a change.
    if (madeNothing) return;
    // Pasted objects follow the pointer; the drop reports the change.
    if (!pasted || !Workspace->Page())
      SetModified(true);
    else
      Workspace->SimulateMove();
  });
}

}  // namespace rpt
