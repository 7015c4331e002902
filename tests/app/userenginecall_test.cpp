// A user's moisture template whose whole script is `Engine.NewPage();`, in
// JScript: "Report" runs it before the engine has a page, and an error box
// over the preview says the call needs one; the preview, left without
// pages, is closed and the program goes on: the template put right shows
// its pages. Then in the designer the user writes the same script into
// the code page and presses Ctrl+P: the designer's Preview ends with the
// same box, its window without pages is closed, and the designer is still
// there.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>

#include "platform/ui/combobox.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/window/codepage.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/preview/preview.h"
#include "tests/app/usersession.h"

namespace {

using namespace apptest;
using rpt::TrptDesignerForm;

using UserCallsTheEngineOutsideAPage = UserSession;

// Looked for with contains in both boxes' texts, so any words the program puts around this
// sentence do not matter.
const char kNeedsAPage[] =
    "Engine.NewPage can be called only while a page of the report is being prepared";

// The main window's preview on top, its run over, or none.
rpt::TrptPreviewForm* FailedRunPreview() {
  // Steps may ask before the main window exists; the answer is then none.
  if (!app::VudeZezADIzor) return nullptr;
  auto* control = dynamic_cast<ui::TControl*>(app::VudeZezADIzor->rptReport1->Preview());
  // The report's preview is a control inside the window, so the window is reached through the
  // control's parent. A failed cast gives none.
  auto* preview = control ? dynamic_cast<rpt::TrptPreviewForm*>(control->Parent()) : nullptr;
  // While the error box is open it is the active modal widget, so the preview counts only after
  // that box has closed and the run is over.
  return preview && preview->Visible() && !preview->Preview()->Running() &&
                 QApplication::activeModalWidget() == preview->Widget()
             ? preview
             : nullptr;
}

TEST_F(UserCallsTheEngineOutsideAPage, TheProgramAndTheDesignerShowTheErrorAndGoOn) {
  const QString moisture = dir.filePath(QStringLiteral("KorvQMrep_enH.re3"));
  const QString original = dir.filePath(QStringLiteral("original.re3"));
  // The untouched template is kept aside: the broken one is made from it, and it is put back
  // later.
  ASSERT_TRUE(QFile::copy(moisture, original));
  QStringList told;
  // Both empty-page counts are expected to be 0, so they start at -1: a step that never stored its
  // count cannot pass as a preview without pages.
  int pagesAfter = 0, emptyPages = -1, designerEmptyPages = -1;
  bool designerAfter = false;
  // Looked up at each call, since no designer is open yet when the steps are put together.
  auto code = [] { return OpenDesigner()->CodeWindow->Widget(); };

  std::vector<UserStep> session = ToTheReport(1, [&] {
    // Loaded from the copy and saved over the moisture template, so the script is the change that
    // "Report" meets.
    rpt::TrptReport report(nullptr);
    ASSERT_TRUE(report.LoadFromFile(original, true));
    report.SetScriptLanguage(QStringLiteral("JScript"));
    report.ScriptText()->SetText(QStringLiteral("Engine.NewPage();"));
    report.SaveToFile(moisture);
  });
  AppendSteps(session,
              {
                  {"the run's error box", [] { return ModalBox() != nullptr; },
                   [&] {
                     // The text is read before the click on OK closes the box.
                     told << ModalBox()->text();
                     ClickOn(ModalBox()->button(QMessageBox::Ok));
                   }},
                  {"the preview of the failed run", [] { return FailedRunPreview() != nullptr; },
                   [&] {
                     // Counted while the preview is still there; the Escape that follows closes
                     // it.
                     emptyPages = FailedRunPreview()->Preview()->PageCount();
                     Keys(FailedRunPreview()->Preview()->Widget(), Qt::Key_Escape);
                   }},
                  {"the main window again", [] { return Idle() && !Main()->rptReport1->Preview(); },
                   [&] {
                     // QFile::copy does not overwrite an existing file, so the template with the
                     // script has to go first.
                     ASSERT_TRUE(QFile::remove(moisture));
                     ASSERT_TRUE(QFile::copy(original, moisture));
                     ClickOn(Main()->btnRaport->Widget());
                   }},
                  {"the preview",
                   [] {
                     // The preview may be ready before its designer button can be used, so the
                     // click waits for both.
                     rpt::TrptPreviewForm* p = ReadyPreview();
                     return p && p->DesignerB->Visible() && p->DesignerB->Enabled();
                   },
                   [&] {
                     pagesAfter = ReadyPreview()->Preview()->PageCount();
                     ClickOn(ReadyPreview()->DesignerB->Widget(), Qt::RightButton);
                   }},
                  ShowTemplateFromEditMenu(),
                  {"the designer", [] { return OpenDesigner() && OpenDesigner()->Workspace; },
                   [] {
                     TrptDesignerForm* d = OpenDesigner();
                     Keys(Surface(d), Qt::Key_E, Qt::ControlModifier);
                     // The letter J picks JScript in the language box, which brings the question
                     // about clearing the code.
                     QTest::keyClick(d->CodePage().LangCB->Widget(), 'J');
                   }},
                  {"the language's question", [] { return ModalBox("clear all code") != nullptr; },
                   [] { ClickOn(ModalBox("clear all code")->button(QMessageBox::Yes)); }},
                  {"the empty program",
                   [] {
                     // Typing waits until the code page is shown (no report page is current), the
                     // language has changed and the question is gone.
                     TrptDesignerForm* d = OpenDesigner();
                     return d && !d->Page() &&
                            d->CodePage().LangCB->SelectedText() == QStringLiteral("JScript") &&
                            !qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                   },
                   [&] {
                     // The old code was cleared with the language, so what is typed from the start
                     // is the whole script.
                     Keys(code(), Qt::Key_Home, Qt::ControlModifier);
                     QTest::keyClicks(code(), QStringLiteral("Engine.NewPage();"));
                     Keys(code(), Qt::Key_P, Qt::ControlModifier);
                   }},
                  {"the Preview's error box", [] { return ModalBox() != nullptr; },
                   [&] {
                     told << ModalBox()->text();
                     ClickOn(ModalBox()->button(QMessageBox::Ok));
                   }},
                  {"the Preview's window without pages",
                   [] {
                     TrptDesignerForm* d = OpenDesigner();
                     // This is the preview of the designer's own report, not of the main window's,
                     // so FailedRunPreview cannot find it.
                     auto* p =
                         d ? dynamic_cast<rpt::TrptPreview*>(d->Report()->Preview()) : nullptr;
                     return p && !p->Running() &&
                            !qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                   },
                   [&] {
                     auto* p = dynamic_cast<rpt::TrptPreview*>(OpenDesigner()->Report()->Preview());
                     designerEmptyPages = p->PageCount();
                     Keys(p->Widget(), Qt::Key_Escape);
                   }},
                  {"the designer again", [] { return DesignerOnTop(); },
                   [&] {
                     // Reached only with the designer on top again, which shows that it outlived
                     // the failed Preview.
                     designerAfter = true;
                     Keys(code(), Qt::Key_X, Qt::AltModifier);
                   }},
                  ChangesNotKept(),
              });
  AppendSteps(session, FromTheDesigner());
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;

  // One text from "Report" and one from the designer. Without this count the loop below would pass
  // on an empty list.
  ASSERT_EQ(told.size(), 2);
  for (const QString& text : told) EXPECT_TRUE(text.contains(kNeedsAPage)) << text.toStdString();
  EXPECT_EQ(emptyPages, 0);
  EXPECT_EQ(designerEmptyPages, 0);
  EXPECT_GT(pagesAfter, 0);
  EXPECT_TRUE(designerAfter);
}

}  // namespace
