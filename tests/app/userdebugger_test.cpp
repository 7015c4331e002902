// The user debugs a script through the program: from the preview's "Show
// template" the designer's code page (Ctrl+E); the script language
// switched by typing its first letter into the language box (Yes to the
// question), a handler typed that sets the title's text from a function
// of the script, a breakpoint set with F5 on the line that calls it, "Run
// Script": the run's preview starts and holds at that line with the line
// marked; F7 traces into the function, F8 steps over the rest of it to the
// handler's next line; a variable evaluated there in the Evaluate window
// (Ctrl+F7); F9 runs on; the run's preview shows the text, and closing it
// returns to the code page with the undo count as it was.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/memo.h"
#include "platform/ui/toolbar.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/debugger/evaluateform.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/window/codepage.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/scriptdebugger.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/model/memoview.h"
#include "report/preview/preview.h"
#include "tests/app/usersession.h"

namespace {

using namespace apptest;
using rpt::TrptDesignerForm;
using rpt::TrptMemoView;

using UserDebugsTheScript = UserSession;

// The box on top when it is a message box whose text has `part`.

rpt::TrptEvaluateForm* EvaluateWindow() { return Shown<rpt::TrptEvaluateForm>(); }

TEST_F(UserDebugsTheScript, DebugsATypedHandlerAndComesBack) {
  const char* const handler[] = {"function Twice(n)",
                                 "{",
                                 "return n * 2;",
                                 "}",
                                 "function Memo1OnBeforePrint(Sender)",
                                 "{",
                                 "var s;",
                                 "s = \"Debugged \" + IntToStr(Twice(21));",
                                 "Memo1.Text = s + \" JS \" + (2*4);",
                                 "}"};
  constexpr int kBreakLine = 8;
  constexpr int kTwiceLine = 3;
  QString question, value, shown, language;
  int undoBefore = -1, undoAfter = -2, heldLine = -1, tracedLine = -1, steppedLine = -1;
  bool marked = false, backOnCode = false;
  auto code = [] { return OpenDesigner()->CodeWindow->Widget(); };
  auto runPreview = []() -> rpt::TrptPreview* {
    TrptDesignerForm* d = OpenDesigner();
    return d ? dynamic_cast<rpt::TrptPreview*>(d->Report()->Preview()) : nullptr;
  };
  auto held = [] { return OpenDesigner() && OpenDesigner()->Debugger().FScriptStopped; };
  std::vector<UserStep> session = ToTheDesigner(1);
  session.insert(
      session.end(),
      {
          {"the designer", [] { return OpenDesigner() && OpenDesigner()->Workspace; },
           [] {
             TrptDesignerForm* d = OpenDesigner();
             Keys(Surface(d), Qt::Key_E, Qt::ControlModifier);
             QTest::keyClick(d->CodePage().LangCB->Widget(), 'J');
           }},
          {"the language's question", [] { return ModalBox("clear all code") != nullptr; },
           [&] {
             QMessageBox* box = ModalBox("clear all code");
             question = box->text();
             ClickOn(box->button(QMessageBox::Yes));
           }},
          {"the empty program",
           [] {
             TrptDesignerForm* d = OpenDesigner();
             return d && !d->Page() &&
                    d->CodePage().LangCB->SelectedText() == QStringLiteral("JScript") &&
                    !qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
           },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             language = d->Report()->ScriptLanguage();
             Keys(code(), Qt::Key_Home, Qt::ControlModifier);
             for (const char* line : handler) {
               QTest::keyClicks(code(), QString::fromLatin1(line));
               Keys(code(), Qt::Key_Return);
             }
             // The title's event names the handler (the inspector's events tab
             // does this for the user).
             auto* title =
                 dynamic_cast<TrptMemoView*>(d->Report()->FindObject(QStringLiteral("Memo1")));
             ASSERT_NE(title, nullptr);
             title->SetOnBeforePrint(QStringLiteral("Memo1OnBeforePrint"));
             Keys(code(), Qt::Key_Home, Qt::ControlModifier);
             for (int i = 1; i < kBreakLine; ++i) Keys(code(), Qt::Key_Down);
             Keys(code(), Qt::Key_F5);
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_breakpoint.png"));
             undoBefore = d->Document().UndoBuffer().UndoCount();
             ClickOn(d->CodePage().RunScriptB->Widget());
           }},
          {"held at the breakpoint", held,
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             heldLine = d->CodeWindow->ActiveLine();
             marked = d->CodeWindow->GetRunLine(kBreakLine);
             d->Widget()->grab().save(QStringLiteral("pictures/app_designer_held.png"));
             Keys(code(), Qt::Key_F7);
           }},
          {"traced into the function", held,
           [&] {
             tracedLine = OpenDesigner()->Debugger().FStoppedLine;
             Keys(code(), Qt::Key_F8);
           }},
          {"stepped over the rest of it", held,
           [&] {
             steppedLine = OpenDesigner()->Debugger().FStoppedLine;
             Keys(code(), Qt::Key_F7, Qt::ControlModifier);
           }},
          {"the Evaluate window", [] { return EvaluateWindow() != nullptr; },
           [&] {
             rpt::TrptEvaluateForm* e = EvaluateWindow();
             QTest::keyClicks(e->ExpressionE->Widget(), QStringLiteral("s"));
             Keys(e->ExpressionE->Widget(), Qt::Key_Return);
             value = e->ResultM->Text().trimmed();
             Keys(e->ExpressionE->Widget(), Qt::Key_Escape);
           }},
          {"evaluated", [&] { return held() && !EvaluateWindow(); },
           [&] { Keys(code(), Qt::Key_F9); }},
          {"the run's preview",
           [&] {
             // F9 runs on (each time the handler holds).
             if (held()) Keys(code(), Qt::Key_F9);
             rpt::TrptPreview* p = runPreview();
             return p && !held() && !p->Running() && p->PageCount() > 0;
           },
           [&] {
             rpt::TrptPreview* p = runPreview();
             if (TrptMemoView* m =
                     FindMemo(p->Report()->PreviewPages()->GetPage(0), QStringLiteral("Debugged")))
               shown = m->Text().trimmed();
             Keys(p->Widget(), Qt::Key_Escape);
           }},
          {"back in the designer",
           [] { return OpenDesigner() && !OpenDesigner()->Debugger().FScriptRunning; },
           [&] {
             TrptDesignerForm* d = OpenDesigner();
             undoAfter = d->Document().UndoBuffer().UndoCount();
             backOnCode = d->Page() == nullptr;
             Keys(code(), Qt::Key_X, Qt::AltModifier);
           }},
          ChangesNotKept(),
      });
  AppendSteps(session, FromTheDesigner());
  UserSteps steps(std::move(session));
  const auto stop = [] {
    if (TrptDesignerForm* d = OpenDesigner(); d && d->Debugger().FScriptRunning)
      d->Debugger().StopScriptBClick(nullptr);
  };
  if (!Run(steps, stop)) return;
  EXPECT_EQ(question, QStringLiteral("This will clear all code. Do you want to continue?"));
  EXPECT_EQ(language, QStringLiteral("JScript"));
  EXPECT_EQ(heldLine, kBreakLine);
  EXPECT_EQ(tracedLine, kTwiceLine);
  EXPECT_EQ(steppedLine, kBreakLine + 1);
  EXPECT_TRUE(marked);
  EXPECT_EQ(value, QStringLiteral("'Debugged 42'"));
  // JScript's + joins the text with the number.
  EXPECT_EQ(shown, QStringLiteral("Debugged 42 JS 8"));
  EXPECT_TRUE(backOnCode);
  EXPECT_EQ(undoAfter, undoBefore);
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
