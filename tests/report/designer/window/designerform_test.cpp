// The designer window over a real report: opening it modal and modeless,
// the modified protocol with its undo snapshots, the question when it
// closes, restrictions with and without a settings component, and the
// preview-page mode.
#include "report/designer/window/designerform.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <vector>

#include "platform/rtl/custominifile.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/menus.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/tabset.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/trees/reporttree.h"
#include "report/designer/window/pagetabs.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/window/fixture.h"

using namespace rpt;

namespace {

using designertest::DesignerTest;

// Returns null both when no object has that name and when the object found is not a memo. After an
// undo or redo the tests look Memo1 up again through this function instead of relying on the
// fixture's Memo pointer still being the report's memo.
TrptMemoView* FindMemo(TrptReport* report, const char* name) {
  return dynamic_cast<TrptMemoView*>(report->FindObject(QString::fromLatin1(name)));
}

// The checks run inside the callback, while the window is open. Were the callback not run, they
// would be skipped in silence, so `seen` proves that it did.
TEST_F(DesignerTest, OpensModallyOnThePageWithOneSnapshotAndHandsTheReportBack) {
  bool seen = false;
  DesignModal([&](TrptDesignerForm* designer) {
    seen = true;
    EXPECT_EQ(Report->Designer(), designer);
    EXPECT_EQ(designer->PageTabs().Strip()->Tabs()->Text(),
              QStringLiteral("Code\r\nData\r\nPage1\r\n"));
    // Tabs count from zero with Code first: Code is 0, Data 1 and Page1 2.
    EXPECT_EQ(designer->PageTabs().Strip()->TabIndex(), 2);
    EXPECT_EQ(designer->Page(), Page1);
    // The count includes the snapshot taken on opening, which is the state to go back to and not a
    // step of its own. The number in the caption is therefore one less: one snapshot gives "Undo
    // (0)" and a disabled command.
    EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), 1);
    EXPECT_FALSE(designer->UndoCmd->Enabled());
    EXPECT_EQ(designer->UndoCmd->Caption(), QStringLiteral("Undo (0)"));
    EXPECT_FALSE(designer->SaveCmd->Enabled());
    EXPECT_EQ(designer->Caption(), QStringLiteral("RuriDuveve - Untitled.re3"));
    // The page is the selection, and every object of the page is listed.
    ASSERT_EQ(designer->SelectedObjects().Count(), 1);
    EXPECT_EQ(designer->SelectedObjects().Items(0), Page1);
    EXPECT_GE(designer->Objects().IndexOf(Memo), 0);
    // QPixmap::save does not create folders, so the folder, relative to the working directory, has
    // to exist first.
    QDir().mkpath(QStringLiteral("pictures"));
    EXPECT_TRUE(
        designer->Widget()->grab().save(QStringLiteral("pictures/report_designer_window.png")));
    // Nothing was marked as modified, so the window closes without a question; the empty Messages
    // after the modal run depends on that.
    designer->Close();
  });
  EXPECT_TRUE(seen);
  EXPECT_EQ(Report->Designer(), nullptr);
  EXPECT_FALSE(Report->Modified());
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
}

// The window's end shows in Report->Designer() becoming null, which is read after Settle() and not
// straight after Close().
TEST_F(DesignerTest, OpensModelessAndFreesItselfWhenClosed) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  EXPECT_TRUE(designer->Visible());
  // A second request while it is open does nothing.
  Report->DesignReport(false);
  EXPECT_EQ(Report->Designer(), designer);
  designer->Close();
  Settle();
  EXPECT_EQ(Report->Designer(), nullptr);
  EXPECT_TRUE(Messages.isEmpty());
}

// The status bar's last panel names the one selected object with what it
// shows; with none or several selected it is empty.
TEST_F(DesignerTest, TheStatusBarNamesTheSelectedObjectWithItsText) {
  // The text is set before the window opens, so it belongs to the opening state and closing asks
  // nothing.
  Memo->SetText(QStringLiteral("Moisture [Value]"));
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  // The loop below reads panel 2, so a bar with fewer than three panels has to end the test here.
  ASSERT_GT(designer->StatusBar->Panels()->Count(), 2);
  struct Row {
    const char* Name;
    std::vector<rtl::TObject*> Selected;
    QString Expected;
  };
  // A memo shows its name, a colon and its text, without the line break that Text() puts at the
  // end of a memo's text. A band has no text to show, so its name stands alone.
  const Row rows[] = {
      {"a memo", {Memo}, QStringLiteral("Memo1: Moisture [Value]")},
      {"a band", {Title}, Title->Name()},
      {"two objects", {Memo, Title}, QString()},
      {"nothing", {}, QString()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    designer->SelectedObjects().Clear();
    for (rtl::TObject* o : row.Selected) designer->SelectedObjects().Add(o);
    // The list was changed directly, so the window has to be told. The null sender means that none
    // of its own panels made the choice.
    designer->SelectionChanged(nullptr);
    EXPECT_EQ(designer->StatusBar->Panels()->Items(2)->Text(), row.Expected);
  }
  designer->Close();
  Settle();
}

TEST_F(DesignerTest, EveryChangeTakesASnapshotThatUndoAndRedoRestore) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  // The object is changed first and SetModified(true) called after it, because that call takes the
  // snapshot. In the reverse order the snapshot would hold the old text.
  Memo->SetText(QStringLiteral("Temperature"));
  designer->SetModified(true);
  EXPECT_TRUE(Report->Modified());
  // One snapshot from opening and one from this change, hence one step to undo.
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), 2);
  EXPECT_TRUE(designer->UndoCmd->Enabled());
  EXPECT_EQ(designer->UndoCmd->Caption(), QStringLiteral("Undo (1)"));
  EXPECT_TRUE(designer->SaveCmd->Enabled());
  EXPECT_FALSE(designer->RedoCmd->Enabled());

  designer->UndoCmd->Execute();
  TrptMemoView* memo = FindMemo(Report.get(), "Memo1");
  ASSERT_NE(memo, nullptr);
  // The fixture's own text is back. Text() ends every line with a line break, the last one too, so
  // the expected strings carry one that SetText was not given.
  EXPECT_EQ(memo->Text(), QStringLiteral("Grain moisture\r\n"));
  EXPECT_EQ(designer->Page()->Name(), QStringLiteral("Page1"));
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), 1);
  EXPECT_FALSE(designer->UndoCmd->Enabled());
  EXPECT_TRUE(designer->RedoCmd->Enabled());
  EXPECT_EQ(designer->RedoCmd->Caption(), QStringLiteral("Redo (1)"));

  designer->RedoCmd->Execute();
  memo = FindMemo(Report.get(), "Memo1");
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Text(), QStringLiteral("Temperature\r\n"));
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), 2);
  EXPECT_EQ(designer->Document().UndoBuffer().RedoCount(), 0);

  // Undo, then a new change: the redo list is emptied.
  designer->UndoCmd->Execute();
  // The memo is looked up once more, since the undo just before may have put another object in its
  // place.
  FindMemo(Report.get(), "Memo1")->SetText(QStringLiteral("Probe"));
  designer->SetModified(true);
  EXPECT_EQ(designer->Document().UndoBuffer().RedoCount(), 0);
  EXPECT_FALSE(designer->RedoCmd->Enabled());
  // The report counts as modified here, so Close() asks. The answer has to be set before the call.
  Answer = rptIdNo;
  designer->Close();
  Settle();
}

TEST_F(DesignerTest, ScriptTypedInTheEditorGoesIntoTheNextSnapshot) {
  Report->ScriptText()->SetText(QStringLiteral("begin\r\n  // moisture\r\nend."));
  // Read back instead of compared with the literal, because Text() adds a line break after the
  // last line.
  const QString before = Report->ScriptText()->Text();
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  // Typing reaches only the editor's lines: the count stays at 1 until SetModified(true), which
  // copies the script into the report and takes the snapshot.
  designer->CodeWindow->Lines()->SetText(QStringLiteral("begin\r\n  ShowMessage('x');\r\nend."));
  EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), 1);
  designer->SetModified(true);
  EXPECT_EQ(Report->ScriptText()->Get(1), QStringLiteral("  ShowMessage('x');"));
  designer->UndoCmd->Execute();
  // Undo has to restore both copies, the editor's and the report's. If the editor kept the newer
  // text, the next change would write it into the report again.
  EXPECT_EQ(designer->Code()->Text(), before);
  EXPECT_EQ(Report->ScriptText()->Text(), before);
  Answer = rptIdNo;
  designer->Close();
  Settle();
}

// What the owner of the report sees after each answer to the question.
TEST_F(DesignerTest, TheCloseQuestionDecidesWhatTheOwnerSees) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // `closes` tells whether the window goes away, `reportModified` what Report->Modified() says
  // afterwards, and `saved` whether the file exists. After "Yes" the report still counts as
  // modified although it was saved, so the owner learns that it changed; after "No" the flag is
  // cleared.
  struct Case {
    const char* name;
    int answer;
    bool closes;
    bool reportModified;
    bool saved;
  };
  const Case cases[] = {
      {"No", rptIdNo, true, false, false},
      {"Yes", rptIdYes, true, true, true},
      {"Cancel", rptIdCancel, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each answer gets a fresh fixture, paired with the TearDown() at the end of the loop body, so
    // no report or text carries over to the next case.
    SetUp();
    const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".re3"));
    // With a file name already set, "Yes" saves without asking for one. The file is named after
    // the case, so a file written by one case cannot satisfy the check of another, and the
    // question names it, as in "Save changes to Yes.re3?".
    Report->SetFileName(file);
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    Memo->SetText(QStringLiteral("changed"));
    designer->SetModified(true);
    Answer = c.answer;
    Messages.clear();
    designer->Close();
    Settle();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Save changes to %1.re3?").arg(c.name)});
    EXPECT_EQ(Report->Designer() == nullptr, c.closes);
    EXPECT_EQ(QFileInfo::exists(file), c.saved);
    // After "Cancel" the window is still open with its change. It is closed here with "No", which
    // also clears the report's modified flag, before the fixture is torn down.
    if (!c.closes) {
      EXPECT_TRUE(designer->Visible());
      Answer = rptIdNo;
      designer->Close();
      Settle();
      ASSERT_EQ(Report->Designer(), nullptr);
      EXPECT_FALSE(Report->Modified());
    } else {
      EXPECT_EQ(Report->Modified(), c.reportModified);
    }
    TearDown();
  }
}

TEST_F(DesignerTest, WithoutChangesOrWithCloseQueryOffNothingIsAsked) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  designer->Close();
  Settle();
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_FALSE(Report->Modified());

  // Constructing the component is enough for the designer to use it; nothing hands it over. It is
  // created between the two windows so that the first one runs without it.
  TrptDesigner component(nullptr);
  component.CloseQuery = false;
  designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  designer->SetModified(true);
  designer->Close();
  Settle();
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_EQ(Report->Designer(), nullptr);
  // With CloseQuery off the window closes unasked and the flag stays set, unlike after the answer
  // "No", which clears it.
  EXPECT_TRUE(Report->Modified());
}

TEST_F(DesignerTest, NothingIsRestrictedWithoutAComponent) {
  // A component left over from elsewhere would bring its own restrictions and extension, and the
  // checks below would say nothing about the defaults.
  ASSERT_EQ(rptDesignerComp(), nullptr);
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  // The loop runs over the enumerators by value, so it covers just those between these two. A
  // restriction added before the first or after the last needs the bounds moved.
  for (int op = drDontInsertObject; op <= drDontEditInternalDatasets; ++op)
    EXPECT_TRUE(designer->CheckOp(TrptDesignerRestriction(op))) << op;
  EXPECT_EQ(designer->Document().TemplateExt, QStringLiteral("re3"));
  EXPECT_TRUE(designer->OpenCmd->Enabled());
  EXPECT_TRUE(designer->NewPageCmd->Enabled());
  designer->Close();
  Settle();
}

TEST_F(DesignerTest, TheComponentsRestrictionsDisableCommandsAndTheSaveQuestion) {
  TrptDesigner component(nullptr);
  component.Restrictions = {drDontLoadReport, drDontSaveReport, drDontCreatePage};
  // A second page, so that only the restrictions decide about deleting.
  (new TrptReportPage(Report.get()))->SetName(QStringLiteral("Page2"));
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  // CheckOp answers whether the operation is allowed: false for a restriction that is set, true
  // for one that is not.
  EXPECT_FALSE(designer->CheckOp(drDontLoadReport));
  EXPECT_TRUE(designer->CheckOp(drDontDeletePage));
  EXPECT_FALSE(designer->OpenCmd->Enabled());
  EXPECT_FALSE(designer->SaveAsCmd->Enabled());
  EXPECT_FALSE(designer->NewPageCmd->Enabled());
  // Forbidding new pages covers dialog pages too.
  EXPECT_FALSE(designer->NewDialogCmd->Enabled());
  EXPECT_TRUE(designer->DeletePageCmd->Enabled());
  designer->SetModified(true);
  // A change normally enables Save; here the restriction outweighs it. As saving is not allowed,
  // closing does not offer it either, and Messages stays empty.
  EXPECT_FALSE(designer->SaveCmd->Enabled());
  designer->Close();
  Settle();
  EXPECT_TRUE(Messages.isEmpty());
  EXPECT_EQ(Report->Designer(), nullptr);
}

// Only a dot with something after it is removed: ".re3" becomes "re3", while a lone "." stays.
// Opening the window also writes the result back into the component's own TemplatesExt.
TEST_F(DesignerTest, TheTemplateExtensionLosesItsDot) {
  struct Case {
    const char* ext;
    const char* expected;
  };
  for (const Case& c : {Case{".re3", "re3"}, Case{".", "."}, Case{"rpt", "rpt"}}) {
    TrptDesigner component(nullptr);
    component.TemplatesExt = QString::fromLatin1(c.ext);
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->Document().TemplateExt, QString::fromLatin1(c.expected)) << c.ext;
    EXPECT_EQ(component.TemplatesExt, QString::fromLatin1(c.expected)) << c.ext;
    designer->Close();
    Settle();
  }
}

TEST_F(DesignerTest, ThePreviewDesignerRestrictsThePageAndRestoresTheHostsComponent) {
  TrptDesigner host(nullptr);
  host.Restrictions = {drDontEditReportData};
  bool seen = false;
  // The result tells the caller whether the page was changed; here it is true after the answer
  // "Yes".
  const bool changed = DesignPreviewModal([&](TrptDesignerForm* designer) {
    seen = true;
    EXPECT_TRUE(designer->IsPreviewDesigner());
    // The page is no file: the window is titled as the preview.
    EXPECT_EQ(designer->Caption(), QStringLiteral("RuriDuveve - Preview"));
    // While the preview page is edited, another component stands in for the host's. That is why
    // commands the host never restricted are disabled below, and why the host's component has to
    // be current again once the call returns.
    EXPECT_NE(rptDesignerComp(), &host);
    for (ui::TAction* action :
         {designer->NewReportCmd, designer->OpenCmd, designer->NewPageCmd, designer->DeletePageCmd,
          designer->PreviewCmd, designer->VariablesCmd, designer->ReportOptionsCmd,
          designer->ReportDataCmd})
      EXPECT_FALSE(action->Enabled()) << action->Caption().toStdString();
    EXPECT_TRUE(designer->PageSettingsCmd->Enabled());
    // The page's snapshot, not the report's.
    Memo->SetText(QStringLiteral("changed"));
    designer->SetModified(true);
    // As with a whole report, one snapshot from opening and one from the change.
    EXPECT_EQ(designer->Document().UndoBuffer().UndoCount(), 2);
    // The tabs stay.
    designer->PageTabs().Strip()->SetTabIndex(2);
    Answer = rptIdYes;
    designer->Close();
  });
  EXPECT_TRUE(seen);
  EXPECT_TRUE(changed);
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Save changes to preview page?")});
  EXPECT_EQ(rptDesignerComp(), &host);
}

TEST_F(DesignerTest, ThePreviewDesignerUndoesThePage) {
  DesignPreviewModal([&](TrptDesignerForm* designer) {
    Memo->SetText(QStringLiteral("changed"));
    designer->SetModified(true);
    designer->UndoCmd->Execute();
    auto* memo = FindMemo(Report.get(), "Memo1");
    // An ASSERT would return from the lambda before Close() is reached, so a missing memo is only
    // noted and the callback goes on.
    EXPECT_NE(memo, nullptr);
    if (memo) {
      EXPECT_EQ(memo->Text(), QStringLiteral("Grain moisture\r\n"));
    }
    EXPECT_EQ(designer->Page()->Name(), QStringLiteral("Page1"));
    // The undone page has to return to its old place among the report's objects, index 1 behind
    // the data page, and not to the end of the list.
    EXPECT_EQ(Report->Objects().IndexOf(designer->Page()), 1);
    Answer = rptIdNo;
    designer->Close();
  });
  EXPECT_FALSE(Report->Modified());
}

TEST_F(DesignerTest, APageRenamedInTheInspectorShowsItsNewNameOnItsTab) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  Page1->SetName(QStringLiteral("Results"));
  // Stands in for an edit made in the inspector: SetModified(true) looks at who made the change,
  // renames the tab and then resets the field to null, so the next change does not count as the
  // inspector's.
  designer->FModifiedBy = designer->Inspector;
  designer->SetModified(true);
  EXPECT_EQ(designer->PageTabs().Strip()->Tabs()->Get(2), QStringLiteral("Results"));
  EXPECT_EQ(designer->Page(), Page1);
  EXPECT_EQ(designer->FModifiedBy, nullptr);
  Answer = rptIdNo;
  designer->Close();
  Settle();
}

TEST_F(DesignerTest, TheReportTreeChoosingAnObjectOfAnotherPageShowsThatPage) {
  auto* page2 = new TrptReportPage(Report.get());
  page2->SetName(QStringLiteral("Page2"));
  auto* other = new TrptMemoView(page2);
  other->SetName(QStringLiteral("Other"));
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  designer->SelectedObjects().Clear();
  designer->SelectedObjects().Add(other);
  // The sender decides: a choice made in the report tree switches to the page that owns the
  // object.
  designer->SelectionChanged(designer->ReportTree);
  EXPECT_EQ(designer->Page(), page2);
  // Page2 follows Code, Data and Page1, so its tab is 3.
  EXPECT_EQ(designer->PageTabs().Strip()->TabIndex(), 3);
  // The switch must keep the object chosen in the tree, whereas opening the window selects the
  // page itself.
  ASSERT_EQ(designer->SelectedObjects().Count(), 1);
  EXPECT_EQ(designer->SelectedObjects().Items(0), other);
  // From elsewhere, or locked, the page stays.
  designer->SelectedObjects().Clear();
  designer->SelectedObjects().Add(Memo);
  designer->SelectionChanged(designer->Inspector);
  EXPECT_EQ(designer->Page(), page2);
  designer->Close();
  Settle();
}

TEST_F(DesignerTest, ConnectionsShowOnlyForAStandaloneHost) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  EXPECT_FALSE(designer->ConnectionsMI->Visible());
  designer->Close();
  Settle();
  // The component is created only after the first window has closed, so the same test sees the
  // menu item hidden without it and shown with it.
  TrptDesigner component(nullptr);
  component.Standalone = true;
  designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  EXPECT_TRUE(designer->ConnectionsMI->Visible());
  designer->Close();
  Settle();
}

TEST_F(DesignerTest, TheStartupHookRunsOnceWhenAskedFor) {
  TrptDesigner component(nullptr);
  int calls = 0;
  component.OnShowStartupScreen = [&](rtl::TObject*) { ++calls; };
  // The stored preference is switched off before the window opens, so that neither a default nor
  // an earlier value can run the hook and spoil the count.
  Report->GetIniFile()->WriteBool(QStringLiteral("Form5.TrptDesignerForm"),
                                  QStringLiteral("ShowStartup"), false);
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  EXPECT_EQ(calls, 0);  // the preference is off
  designer->ShowStartup = true;
  // The message is delivered directly, so the hook has already run when the count is read on the
  // next line.
  designer->Perform(WM_DESIGNER_STARTUP);
  EXPECT_EQ(calls, 1);
  designer->Close();
  Settle();
}

}  // namespace
