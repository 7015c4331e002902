// The script debugger of the designer window over the program's moisture
// template, in each script language: a breakpoint holds the preview run at
// its line with the line marked, a condition that is false lets it pass, a
// step holds at the next line (F7 inside a procedure the line calls, F8
// after the call), a variable and a bad expression are evaluated while
// held, Stop ends the run and closes its preview; the report comes back
// as it was after every run, and while a run is held no command that
// changes the report can be used.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

#include "platform/graphics/color.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/application.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "platform/ui/toolbar.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/debugger/evaluateform.h"
#include "report/designer/debugger/watchform.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/window/codepage.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/scriptdebugger.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/librarywindows/librarywindows.h"
#include "report/model/memoview.h"
#include "report/preview/preview.h"
#include "report/script/script.h"
#include "report/script/scriptaccess.h"
#include "tests/report/designer/window/fixture.h"

namespace designertest {
namespace {

using namespace rpt;

QString Template() {
  return QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + QStringLiteral("/KorvQMrep_enH.re3");
}

// The handler of the title memo in one language: it sets a global n to 41
// (line 5), adds one (line 6) and writes the answer into the memo (line 7).
struct Language {
  const char* Name;
  const char* Script;
  // "n equals 0" in the language: false where the run stands at line 6.
  const char* NIsZero;
};

const Language kLanguages[] = {
    {"PascalScript",
     "var n: Integer;\n\nprocedure Memo1OnBeforePrint(Sender: TrptComponent);\nbegin\n"
     "  n := 41;\n  n := n + 1;\n  Memo1.Text := 'Answer ' + IntToStr(n);\nend;\n\nbegin\nend.",
     "n = 0"},
    {"R++Everaz",
     "int n;\n\nvoid Memo1OnBeforePrint(TrptComponent Sender)\n{\n"
     "  n = 41;\n  n = n + 1;\n  Memo1.Text = \"Answer \" + IntToStr(n);\n}\n\n{\n}",
     "n == 0"},
    {"ZudivIdurev",
     "Dim n\n\nsub Memo1OnBeforePrint(Sender)\n  n = 0\n"
     "  n = 41\n  n = n + 1\n  Memo1.Text = \"Answer \" + IntToStr(n)\nend sub",
     "n = 0"},
    {"JScript",
     "var n;\n\nfunction Memo1OnBeforePrint(Sender)\n{\n"
     "  n = 41;\n  n = n + 1;\n  Memo1.Text = \"Answer \" + IntToStr(n);\n}",
     "n == 0"},
};
constexpr int kSetLine = 5;
constexpr int kAddLine = 6;

// Steps taken while the designer's run goes on: each waits until its
// condition holds, then acts. A session that does not end in time is
// stopped, and fails.
class Session {
 public:
  struct Step {
    std::function<bool()> Ready;
    std::function<void()> Act;
  };
  explicit Session(std::deque<Step> steps) : FSteps(std::move(steps)) {
    FClock.start();
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
    FTimer.start(20);
  }
  bool Done() const { return FSteps.empty(); }
  std::function<void()> OnTimeout;

 private:
  void Tick() {
    if (FSteps.empty()) {
      FTimer.stop();
      return;
    }
    if (FClock.elapsed() > 60000) {
      ADD_FAILURE() << "the session got stuck with " << FSteps.size() << " steps left";
      FSteps.clear();
      if (OnTimeout) OnTimeout();
      return;
    }
    if (!FSteps.front().Ready()) return;
    Step step = std::move(FSteps.front());
    FSteps.pop_front();
    step.Act();
  }
  std::deque<Step> FSteps;
  QTimer FTimer;
  QElapsedTimer FClock;
};

class DesignerDebugTest : public DesignerTest {
 public:
  void SetUp() override {
    // The preview the runs show (its message boxes are the fixture's).
    rptStartLibraryWindows();
    DesignerTest::SetUp();
    ASSERT_TRUE(QFileInfo::exists(Template()));
    ASSERT_TRUE(Report->LoadFromFile(Template(), true));
    AddProgramDataSets(*Report);
    TitleMemo = dynamic_cast<TrptMemoView*>(Report->FindObject(QStringLiteral("Memo1")));
    ASSERT_NE(TitleMemo, nullptr);
    TitleText = TitleMemo->Text();
  }

  // Opens the designer over the report with the language's script and the
  // title memo's handler.
  void Open(const Language& lang) {
    Report->SetScriptLanguage(QString::fromLatin1(lang.Name));
    Report->ScriptText()->SetText(QString::fromLatin1(lang.Script));
    TitleMemo = dynamic_cast<TrptMemoView*>(Report->FindObject(QStringLiteral("Memo1")));
    TitleMemo->SetOnBeforePrint(QStringLiteral("Memo1OnBeforePrint"));
    Form = DesignModeless();
    ASSERT_NE(Form, nullptr);
    Form->SwitchToCodeWindow();
  }

  TrptPreview* RunPreview() const { return dynamic_cast<TrptPreview*>(Report->Preview()); }
  bool HeldAt(int line) const {
    return Form->Debugger().FScriptStopped && Form->Debugger().FStoppedLine == line &&
           Form->CodeWindow->ActiveLine() == line;
  }
  bool PreviewDone() const {
    TrptPreview* p = RunPreview();
    return p && !p->Running() && !Form->Debugger().FScriptStopped &&
           !Report->PreparationPending() && Report->PreviewPages()->Count() > 0;
  }
  void ClosePreview() const {
    if (TrptPreview* p = RunPreview()) p->ParentForm()->Close();
  }
  // The memo texts of the first prepared page of the run.
  QStringList PreparedTexts() const {
    QStringList texts;
    TrptCustomPreviewPages* pages = Report->PreviewPages();
    if (!pages || pages->Count() == 0) return texts;
    for (TrptComponent* band : pages->GetPage(0)->Objects().List())
      for (TrptComponent* c : band->Objects().List())
        if (auto* m = dynamic_cast<TrptCustomMemoView*>(c)) texts << m->Text().trimmed();
    return texts;
  }
  String Evaluate(const char* expression) const {
    return rptEvaluateText(Report->Script(), QString::fromLatin1(expression));
  }
  // Runs `act` (which starts the run) with the session's steps; on timeout
  // the run is stopped.
  void RunWith(std::deque<Session::Step> steps, const std::function<void()>& act) {
    Session session(std::move(steps));
    session.OnTimeout = [this] {
      Form->Debugger().StopScriptBClick(nullptr);
      ClosePreview();
    };
    act();
    EXPECT_TRUE(QTest::qWaitFor([&] { return session.Done(); }, 60000));
  }
  // Runs the script until it holds on the set line, calls `whileHeld` there
  // and runs on (past any later hold there too) until the preview shows,
  // which it then closes.
  void RunHeldOnceAtTheSetLine(const std::function<void()>& whileHeld) {
    RunWith({{[this] { return HeldAt(kSetLine); },
              [&] {
                whileHeld();
                Form->Debugger().RunScriptBClick(Form->CodePage().RunScriptB);
              }},
             {[this] {
                if (HeldAt(kSetLine)) Form->Debugger().RunScriptBClick(Form->CodePage().RunScriptB);
                return PreviewDone();
              },
              [this] { ClosePreview(); }}},
            [this] { Form->Debugger().RunScriptBClick(Form->CodePage().RunScriptB); });
  }
  // What every run leaves: no run, the report as it was.
  void ExpectRestored(int undoCount, bool modified) const {
    EXPECT_FALSE(Form->Debugger().FScriptRunning);
    EXPECT_FALSE(Form->Debugger().FScriptStopped);
    EXPECT_EQ(Form->CodeWindow->ActiveLine(), -1);
    EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), undoCount);
    EXPECT_EQ(Form->Modified(), modified);
    auto* memo = dynamic_cast<TrptMemoView*>(Report->FindObject(QStringLiteral("Memo1")));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Text(), TitleText);
    EXPECT_FALSE(bool(Report->Script()->OnRunLine));
  }

  TrptDesignerForm* Form = nullptr;
  TrptMemoView* TitleMemo = nullptr;
  QString TitleText;
};

TEST_F(DesignerDebugTest, SessionsInEachLanguage) {
  for (const Language& lang : kLanguages) {
    SCOPED_TRACE(lang.Name);
    Open(lang);
    if (!Form) return;
    const int undoCount = Form->Document().UndoBuffer().UndoCount();
    const bool modified = Form->Modified();
    TrptSyntaxMemo* code = Form->CodeWindow;

    // A breakpoint holds the run at its line, marked; the variable is read
    // there and after a step; a bad expression gives its error; the watch
    // list shows the value; Run goes on and the preview shows the text.
    code->ClearBreakPoints();
    code->AddBreakPoint(kSetLine, String(), String());
    ASSERT_TRUE(code->IsBreakPoint(kSetLine));
    String atStep, bad, watch;
    bool editingOff = false, editingBack = false;
    QStringList prepared;
    Form->CodePage().FWatchList->Watches().push_back({QStringLiteral("n"), true});
    RunWith({{[&] { return HeldAt(kSetLine); },
              [&] {
                editingOff = !Form->SaveAsCmd->Enabled() && !Form->NewPageCmd->Enabled() &&
                             !Form->UndoCmd->Enabled() && Form->PreviewCmd->Enabled();
                EXPECT_TRUE(code->GetRunLine(kSetLine));
                EXPECT_FALSE(code->GetRunLine(2));
                Form->Debugger().RunScriptBClick(Form->CodePage().StepScriptB);
              }},
             {[&] { return HeldAt(kAddLine); },
              [&] {
                atStep = Evaluate("n");
                bad = Evaluate("n +");
                watch = Form->CodePage().FWatchList->WatchLBCB->Items(0);
                Form->Debugger().RunScriptBClick(Form->CodePage().RunScriptB);
              }},
             {[&] {
                // The title's handler may run more than once; each goes on.
                if (HeldAt(kSetLine)) Form->Debugger().RunScriptBClick(Form->CodePage().RunScriptB);
                return PreviewDone();
              },
              [&] {
                editingBack = Form->SaveAsCmd->Enabled() && Form->NewPageCmd->Enabled();
                prepared = PreparedTexts();
                ClosePreview();
              }}},
            [&] { Form->Debugger().RunScriptBClick(Form->CodePage().RunScriptB); });
    EXPECT_TRUE(editingOff) << "commands that change the report are off while held";
    EXPECT_TRUE(editingBack);
    EXPECT_EQ(atStep, QStringLiteral("41"));
    EXPECT_FALSE(bad.isEmpty());
    EXPECT_NE(bad, QStringLiteral("41"));
    EXPECT_EQ(watch, QStringLiteral("n: 41"));
    EXPECT_TRUE(prepared.contains(QStringLiteral("Answer 42")))
        << prepared.join(u'|').toStdString();
    ExpectRestored(undoCount, modified);
    // Not running: the watch cannot be read.
    Form->Debugger().UpdateWatches();
    EXPECT_EQ(Form->CodePage().FWatchList->WatchLBCB->Items(0),
              QStringLiteral("n: not accessible"));
    Form->CodePage().FWatchList->Watches().clear();

    // A breakpoint whose condition is false lets the run pass.
    code->ClearBreakPoints();
    code->AddBreakPoint(kAddLine, QString::fromLatin1(lang.NIsZero), String());
    int holds = 0;
    RunWith({{[&] {
                if (Form->Debugger().FScriptStopped) {
                  ++holds;
                  Form->Debugger().RunScriptBClick(Form->CodePage().RunScriptB);
                }
                return PreviewDone();
              },
              [&] {
                prepared = PreparedTexts();
                ClosePreview();
              }}},
            [&] { Form->Debugger().RunScriptBClick(Form->CodePage().RunScriptB); });
    EXPECT_EQ(holds, 0);
    EXPECT_TRUE(prepared.contains(QStringLiteral("Answer 42")))
        << prepared.join(u'|').toStdString();
    ExpectRestored(undoCount, modified);

    // Stop while held ends the run and its preview closes by itself.
    code->ClearBreakPoints();
    code->AddBreakPoint(kAddLine, String(), String());
    bool closed = false;
    RunWith({{[&] { return HeldAt(kAddLine); },
              [&] { Form->Debugger().StopScriptBClick(Form->CodePage().StopScriptB); }},
             {[&] { return !Form->Debugger().FScriptRunning; }, [&] { closed = true; }}},
            [&] { Form->Debugger().RunScriptBClick(Form->CodePage().RunScriptB); });
    EXPECT_TRUE(closed);
    EXPECT_EQ(Report->Preview(), nullptr);
    ExpectRestored(undoCount, modified);

    Form->Free();
    Settle();
    Form = nullptr;
  }
}

// While a run is held, every command that changes the report stays off for
// as long as the hold lasts (the designer's timer and its refreshes after a
// change of the code or the caret turn none of them on again), reading and
// the debugger's own commands stay on, and after the run they are back.
TEST_F(DesignerDebugTest, WhileHeldNoCommandThatChangesTheReportCanBeUsed) {
  Open(kLanguages[0]);
  ASSERT_NE(Form, nullptr);
  TrptSyntaxMemo* code = Form->CodeWindow;
  code->ClearBreakPoints();
  code->AddBreakPoint(kSetLine, String(), String());
  struct Command {
    const char* Name;
    ui::TAction* Action;
  };
  const Command changing[] = {{"New report", Form->NewReportCmd},
                              {"New item", Form->NewItemCmd},
                              {"Open", Form->OpenCmd},
                              {"Save", Form->SaveCmd},
                              {"Save as", Form->SaveAsCmd},
                              {"Undo", Form->UndoCmd},
                              {"Redo", Form->RedoCmd},
                              {"Cut", Form->CutCmd},
                              {"Paste", Form->PasteCmd},
                              {"Delete", Form->DeleteCmd},
                              {"Select all", Form->SelectAllCmd},
                              {"Edit", Form->EditCmd},
                              {"Bring to front", Form->BringToFrontCmd},
                              {"Send to back", Form->SendToBackCmd},
                              {"Group", Form->GroupCmd},
                              {"Ungroup", Form->UngroupCmd},
                              {"Replace", Form->ReplaceCmd},
                              {"New page", Form->NewPageCmd},
                              {"New dialog", Form->NewDialogCmd},
                              {"Delete page", Form->DeletePageCmd},
                              {"Page settings", Form->PageSettingsCmd},
                              {"Variables", Form->VariablesCmd},
                              {"Report options", Form->ReportOptionsCmd},
                              {"Styles", Form->ReportStylesCmd},
                              {"Report data", Form->ReportDataCmd}};
  const Command reading[] = {
      {"Copy", Form->CopyCmd}, {"Find", Form->FindCmd}, {"Preview (runs on)", Form->PreviewCmd}};
  QStringList onWhileHeld, offWhileHeld, offAfter;
  bool controlsOff = false;
  RunHeldOnceAtTheSetLine([&] {
    // The caret moved, the code typed into and the typing taken
    // back, and the designer's timer given time to tick.
    QTest::keyClick(code->Widget(), Qt::Key_Down);
    QTest::keyClick(code->Widget(), Qt::Key_End);
    QTest::keyClick(code->Widget(), Qt::Key_Space);
    QTest::keyClick(code->Widget(), Qt::Key_Backspace);
    QTest::qWait(1500);
    for (const Command& c : changing)
      if (c.Action->Enabled()) onWhileHeld << QString::fromLatin1(c.Name);
    for (const Command& c : reading)
      if (!c.Action->Enabled()) offWhileHeld << QString::fromLatin1(c.Name);
    controlsOff = !Form->Inspector->Enabled() && !Form->CodePage().LangCB->Enabled() &&
                  !Form->CodePage().OpenScriptB->Enabled() &&
                  Form->CodePage().EvaluateB->Enabled() && Form->CodePage().StepScriptB->Enabled();
  });
  EXPECT_TRUE(onWhileHeld.isEmpty()) << onWhileHeld.join(u", ").toStdString();
  EXPECT_TRUE(offWhileHeld.isEmpty()) << offWhileHeld.join(u", ").toStdString();
  EXPECT_TRUE(controlsOff);
  for (ui::TAction* a : {Form->SaveAsCmd, Form->NewPageCmd, Form->PasteCmd, Form->ReplaceCmd})
    EXPECT_TRUE(a->Enabled()) << a->Name().toStdString();
  EXPECT_TRUE(Form->CodePage().LangCB->Enabled());
  EXPECT_FALSE(Form->Debugger().FScriptRunning);
}

TEST_F(DesignerDebugTest, StepAndRunToCursorWithoutBreakpoints) {
  Open(kLanguages[0]);
  ASSERT_NE(Form, nullptr);
  TrptSyntaxMemo* code = Form->CodeWindow;
  code->ClearBreakPoints();
  // Run with no breakpoints goes through without holding.
  int holds = 0;
  RunWith({{[&] {
              if (Form->Debugger().FScriptStopped) {
                ++holds;
                Form->Debugger().RunScriptBClick(Form->CodePage().RunScriptB);
              }
              return PreviewDone();
            },
            [&] { ClosePreview(); }}},
          [&] { Form->Debugger().RunScriptBClick(Form->CodePage().RunScriptB); });
  EXPECT_EQ(holds, 0);
  // Step with no breakpoints holds at the first line that runs; run to the
  // cursor from there holds once at the caret's line, whose temporary
  // breakpoint is gone afterwards.
  std::vector<int> lines;
  RunWith({{[&] { return Form->Debugger().FScriptStopped; },
            [&] {
              lines.push_back(Form->Debugger().FStoppedLine);
              code->SetPos(3, 7);
              Form->Debugger().RunToCursorBClick(Form->CodePage().RunToCursorB);
            }},
           {[&] { return Form->Debugger().FScriptStopped; },
            [&] {
              lines.push_back(Form->Debugger().FStoppedLine);
              EXPECT_FALSE(code->IsBreakPoint(7));
              Form->Debugger().RunScriptBClick(Form->CodePage().RunScriptB);
            }},
           {[&] { return PreviewDone(); }, [&] { ClosePreview(); }}},
          [&] { Form->Debugger().RunScriptBClick(Form->CodePage().StepScriptB); });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(code->GetRunLine(lines[0])) << lines[0];
  EXPECT_LE(lines[0], kSetLine);
  EXPECT_EQ(lines[1], 7);
  EXPECT_EQ(code->BreakPoints().Count(), 0);
}

// A handler that calls a procedure of the script, in one language: the
// handler sets n to 41 and calls AddOne, which adds one; then the memo
// gets the answer.
struct CallingScript {
  const char* Language;
  const char* Script;
  int Call;             // the handler's line that calls AddOne
  int Inner;            // AddOne's line
  int After;            // the handler's line after the call
  int AfterInner;       // where a step from AddOne's line comes to
  const char* NIsZero;  // false from the call on
};

const CallingScript kCallingScripts[] = {
    {"PascalScript",
     "var n: Integer;\n\nprocedure AddOne;\nbegin\n  n := n + 1;\nend;\n\n"
     "procedure Memo1OnBeforePrint(Sender: TrptComponent);\nbegin\n  n := 41;\n  AddOne;\n"
     "  Memo1.Text := 'Answer ' + IntToStr(n);\nend;\n\nbegin\nend.",
     11, 5, 12, 12, "n = 0"},
    {"R++Everaz",
     "int n;\n\nvoid AddOne()\n{\n  n = n + 1;\n}\n\n"
     "void Memo1OnBeforePrint(TrptComponent Sender)\n{\n  n = 41;\n  AddOne();\n"
     "  Memo1.Text = \"Answer \" + IntToStr(n);\n}\n\n{\n}",
     11, 5, 12, 12, "n == 0"},
    {"ZudivIdurev",
     "Dim n\n\nsub AddOne\n  n = n + 1\nend sub\n\nsub Memo1OnBeforePrint(Sender)\n"
     "  n = 41\n  AddOne\n  Memo1.Text = \"Answer \" + IntToStr(n)\nend sub",
     9, 4, 10, 5, "n = 0"},  // a step from AddOne's line holds at its end
    {"JScript",
     "var n;\n\nfunction AddOne()\n{\n  n = n + 1;\n}\n\n"
     "function Memo1OnBeforePrint(Sender)\n{\n  n = 41;\n  AddOne();\n"
     "  Memo1.Text = \"Answer \" + IntToStr(n);\n}",
     11, 5, 12, 12, "n == 0"},
};

// F7 traces into the procedure a line calls: the run holds at the
// procedure's line; F8 steps over it: the run holds at the line after the
// call, with the call done, unless a breakpoint inside the procedure holds
// it first; a step holds at the line it comes to even when that line's
// breakpoint has a false condition. In each script language, with the
// keys typed into the code editor.
TEST_F(DesignerDebugTest, TraceIntoEntersACalledProcedureAndStepOverRunsItAsOneStep) {
  for (const CallingScript& script : kCallingScripts) {
    SCOPED_TRACE(script.Language);
    Open({script.Language, script.Script, ""});
    if (!Form) return;
    const int undoCount = Form->Document().UndoBuffer().UndoCount();
    const bool modified = Form->Modified();
    TrptSyntaxMemo* code = Form->CodeWindow;
    struct Case {
      const char* Name;
      std::vector<int> BreakPoints;
      int FalseConditionAt;       // a breakpoint whose condition is false (0: none)
      std::vector<Qt::Key> Keys;  // pressed at the holds in turn, then F9
      std::vector<int> Held;      // the lines held at
      QStringList Values;         // n at each of them
    };
    const Case cases[] = {
        {"trace into, then step over the procedure's last line",
         {script.Call},
         0,
         {Qt::Key_F7, Qt::Key_F8},
         {script.Call, script.Inner, script.AfterInner},
         {"41", "41", "42"}},
        {"step over the call",
         {script.Call},
         0,
         {Qt::Key_F8},
         {script.Call, script.After},
         {"41", "42"}},
        {"step over the call into a breakpoint inside it",
         {script.Call, script.Inner},
         0,
         {Qt::Key_F8, Qt::Key_F8},
         {script.Call, script.Inner, script.AfterInner},
         {"41", "41", "42"}},
        {"step onto a line whose breakpoint's condition is false",
         {script.Call},
         script.After,
         {Qt::Key_F8},
         {script.Call, script.After},
         {"41", "42"}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      code->ClearBreakPoints();
      for (int line : c.BreakPoints) code->AddBreakPoint(line, String(), String());
      if (c.FalseConditionAt > 0)
        code->AddBreakPoint(c.FalseConditionAt, QString::fromLatin1(script.NIsZero), String());
      std::vector<int> held;
      QStringList values, prepared;
      RunWith({{[&] {
                  // The title's handler may run more than once; after the
                  // first one's holds each goes on.
                  if (Form->Debugger().FScriptStopped) {
                    const bool first = held.size() <= c.Keys.size();
                    if (first) {
                      held.push_back(Form->Debugger().FStoppedLine);
                      values << Evaluate("n");
                    }
                    const Qt::Key key = first && held.size() <= c.Keys.size()
                                            ? c.Keys[held.size() - 1]
                                            : Qt::Key_F9;
                    QTest::keyClick(code->Widget(), key);
                  }
                  return PreviewDone();
                },
                [&] {
                  prepared = PreparedTexts();
                  ClosePreview();
                }}},
              [&] { Form->Debugger().RunScriptBClick(Form->CodePage().RunScriptB); });
      EXPECT_EQ(held, c.Held);
      EXPECT_EQ(values, c.Values);
      EXPECT_TRUE(prepared.contains(QStringLiteral("Answer 42")))
          << prepared.join(u'|').toStdString();
      ExpectRestored(undoCount, modified);
    }
    Form->Free();
    Settle();
    Form = nullptr;
  }
}

// The report's expressions run as script code of their own: a step from
// the handler's last line goes on to the next line of the script, never to
// a line of an expression (the title's text becomes one, "[n + 0]": a sum,
// which runs as code, where a bare name would only be looked up).
TEST_F(DesignerDebugTest, StepsNeverHoldInTheReportsExpressions) {
  Open({"PascalScript",
        "var n: Integer;\n\nprocedure Memo1OnBeforePrint(Sender: TrptComponent);\nbegin\n"
        "  n := 41;\n  n := n + 1;\n  Memo1.Text := '[n + 0]';\nend;\n\nbegin\nend.",
        ""});
  ASSERT_NE(Form, nullptr);
  const int undoCount = Form->Document().UndoBuffer().UndoCount();
  const bool modified = Form->Modified();
  TrptSyntaxMemo* code = Form->CodeWindow;
  code->ClearBreakPoints();
  code->AddBreakPoint(7, String(), String());
  std::vector<int> held;
  QStringList prepared;
  RunWith({{[&] {
              if (Form->Debugger().FScriptStopped) {
                held.push_back(Form->Debugger().FStoppedLine);
                // The first hold traces on; each later one runs on.
                QTest::keyClick(code->Widget(), held.size() == 1 ? Qt::Key_F7 : Qt::Key_F9);
              }
              return PreviewDone();
            },
            [&] {
              prepared = PreparedTexts();
              ClosePreview();
            }}},
          [&] { Form->Debugger().RunScriptBClick(Form->CodePage().RunScriptB); });
  ASSERT_FALSE(held.empty());
  EXPECT_EQ(held.front(), 7);
  for (int line : held) EXPECT_TRUE(line >= kSetLine && line <= 7) << "held at line " << line;
  EXPECT_TRUE(prepared.contains(QStringLiteral("42"))) << prepared.join(u'|').toStdString();
  ExpectRestored(undoCount, modified);
}

// While a run is held the code page shows it: an enabled breakpoint is a
// red circle in the gutter, a disabled one a grey circle, a line without
// one has neither; the held line is drawn in the block colour across the
// editor, the other lines on the editor's colour.
TEST_F(DesignerDebugTest, TheHeldCodePageDrawsBreakpointsAndTheHeldLine) {
  Open(kLanguages[0]);
  ASSERT_NE(Form, nullptr);
  TrptSyntaxMemo* code = Form->CodeWindow;
  code->ClearBreakPoints();
  code->AddBreakPoint(kSetLine, String(), String());
  code->AddBreakPoint(7, String(), String());
  auto* disabled = static_cast<TrptBreakPoint*>(
      code->BreakPoints().Objects(code->BreakPoints().IndexOf(QStringLiteral("7"))));
  disabled->SetEnabled(false);
  QImage picture;
  RunHeldOnceAtTheSetLine([&] { picture = code->Widget()->grab().toImage(); });
  ASSERT_FALSE(picture.isNull());
  QDir().mkpath(QStringLiteral("pictures"));
  EXPECT_TRUE(picture.save(QStringLiteral("pictures/designer_debugger_held.png")));

  auto rgb = [](gfx::TColor c) {
    const gfx::TColor v = gfx::ColorToRGB(c);
    return QColor(gfx::GetRValue(v), gfx::GetGValue(v), gfx::GetBValue(v));
  };
  const QColor red(0xFF, 0, 0), grey(0x80, 0x80, 0x80), face = rgb(gfx::clBtnFace);
  const QColor block = rgb(code->BlockColor()), paper = rgb(code->Color());
  ASSERT_NE(block, paper);
  struct Case {
    int Line;
    QColor Gutter;      // inside the breakpoint circle, clear of the dots
    QColor Background;  // a few columns past the end of the line's text
  };
  const Case cases[] = {
      {kSetLine, red, block},
      {7, grey, paper},
      {kAddLine, face, paper},
      {2, face, paper},
  };
  const QStringList lines = QString::fromLatin1(kLanguages[0].Script).split(u'\n');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    const int y = (c.Line - 1 - code->Offset().y()) * code->CharHeight();
    EXPECT_EQ(picture.pixelColor(11, y + 9).name(), c.Gutter.name());
    const int column = int(lines.at(c.Line - 1).size()) + 3 - code->Offset().x();
    const int x = code->GutterWidth() + column * code->CharWidth();
    ASSERT_LT(x, picture.width());
    EXPECT_EQ(picture.pixelColor(x, y + code->CharHeight() / 2).name(), c.Background.name());
  }
}

// The debugger's keys typed into the code editor reach the window: F5
// toggles the caret line's breakpoint, F9 runs to it and runs on, F7 steps,
// F4 runs to the caret and Ctrl+F2 stops the run.
TEST_F(DesignerDebugTest, TheDebuggerKeysWorkInTheCodeEditor) {
  Open(kLanguages[0]);
  ASSERT_NE(Form, nullptr);
  TrptSyntaxMemo* code = Form->CodeWindow;
  QWidget* keys = code->Widget();
  code->ClearBreakPoints();
  code->SetPos(1, kSetLine);
  QTest::keyClick(keys, Qt::Key_F5);
  EXPECT_TRUE(code->IsBreakPoint(kSetLine)) << "F5 sets a breakpoint on the caret's line";
  QTest::keyClick(keys, Qt::Key_F5);
  EXPECT_FALSE(code->IsBreakPoint(kSetLine)) << "and F5 again removes it";
  QTest::keyClick(keys, Qt::Key_F5);
  ASSERT_TRUE(code->IsBreakPoint(kSetLine));

  std::vector<int> held;
  RunWith({{[&] { return HeldAt(kSetLine); },
            [&] {
              held.push_back(Form->Debugger().FStoppedLine);
              QTest::keyClick(keys, Qt::Key_F7);
            }},
           {[&] { return HeldAt(kAddLine); },
            [&] {
              held.push_back(Form->Debugger().FStoppedLine);
              QTest::keyClick(keys, Qt::Key_F9);
            }},
           {[&] {
              // The title's handler may run more than once; each goes on.
              if (HeldAt(kSetLine)) QTest::keyClick(keys, Qt::Key_F9);
              return PreviewDone();
            },
            [&] { ClosePreview(); }}},
          [&] { QTest::keyClick(keys, Qt::Key_F9); });
  EXPECT_EQ(held, (std::vector<int>{kSetLine, kAddLine}));
  EXPECT_FALSE(Form->Debugger().FScriptRunning);

  // F4 holds at the caret's line; Ctrl+F2 ends the run and its preview.
  code->ClearBreakPoints();
  code->SetPos(3, 7);
  int cursorLine = -1;
  RunWith({{[&] { return Form->Debugger().FScriptStopped; },
            [&] {
              cursorLine = Form->Debugger().FStoppedLine;
              QTest::keyClick(keys, Qt::Key_F2, Qt::ControlModifier);
            }},
           {[&] { return !Form->Debugger().FScriptRunning; }, [] {}}},
          [&] { QTest::keyClick(keys, Qt::Key_F4); });
  EXPECT_EQ(cursorLine, 7);
  EXPECT_FALSE(Form->Debugger().FScriptRunning);
  EXPECT_EQ(Report->Preview(), nullptr);
}

// The designer's Preview runs the program's own template (a copy beside
// the program) as it is: its script reads a file without a question. The
// same template anywhere else is asked about, the question naming its file;
// a No stops the script and says so.
TEST_F(DesignerDebugTest, PreviewAsksOnlyOfTemplatesNotTheProgramsOwn) {
  QTemporaryDir own, elsewhere;
  ASSERT_TRUE(own.isValid() && elsewhere.isValid());
  sc::AddOwnTemplateFolder(own.path());
  const QString secret = elsewhere.filePath(QStringLiteral("secret.txt"));
  {
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("from the file\n");
  }
  QStringList questions;
  sc::TscAccessQuestion old = sc::SetScriptAccessQuestion([&](const QString& question) {
    questions << question;
    return false;
  });
  const QString script =
      QStringLiteral(
          "procedure Memo1OnBeforePrint(Sender: TrptComponent);\nvar l: TStringList;\nbegin\n"
          "  l := TStringList.Create;\n  l.LoadFromFile('%1');\n  Memo1.Text := l.Strings[0];\n"
          "  l.Free;\nend;\n\nbegin\nend.")
          .arg(secret);
  const struct {
    const char* Name;
    QString Folder;
    bool Trusted;
  } rows[] = {{"the program's own", own.path(), true}, {"from elsewhere", elsewhere.path(), false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    questions.clear();
    Messages.clear();
    const QString copy = row.Folder + QStringLiteral("/KorvQMrep_enH.re3");
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(Template(), copy));
    ASSERT_TRUE(Report->LoadFromFile(copy, true));
    AddProgramDataSets(*Report);
    Report->ScriptText()->SetText(script);
    TitleMemo = dynamic_cast<TrptMemoView*>(Report->FindObject(QStringLiteral("Memo1")));
    ASSERT_NE(TitleMemo, nullptr);
    TitleMemo->SetOnBeforePrint(QStringLiteral("Memo1OnBeforePrint"));
    Form = DesignModeless();
    ASSERT_NE(Form, nullptr);
    QStringList shown;
    // The stopped run shows its preview too, without pages.
    RunWith({{[&] {
                return row.Trusted ? PreviewDone()
                                   : !questions.isEmpty() && RunPreview() &&
                                         !RunPreview()->Running() && !Report->PreparationPending();
              },
              [&] {
                shown = PreparedTexts();
                ClosePreview();
              }}},
            [this] { Form->PreviewCmd->Execute(); });
    if (row.Trusted) {
      EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
      EXPECT_TRUE(shown.contains(QStringLiteral("from the file")))
          << shown.join(u'|').toStdString();
    } else {
      EXPECT_EQ(questions, QStringList{QStringLiteral("The report template %1 wants to read the "
                                                      "file %2. Allow its script to read files?")
                                           .arg(copy, secret)});
      EXPECT_TRUE(Messages.join(u'\n').contains(
          QStringLiteral("Script stopped: it may not read the file %1").arg(secret)))
          << Messages.join(u'\n').toStdString() << Report->Errors().Text().toStdString();
    }
    Form->Free();
    Settle();
    Form = nullptr;
  }
  sc::SetScriptAccessQuestion(std::move(old));
}

}  // namespace
}  // namespace designertest
