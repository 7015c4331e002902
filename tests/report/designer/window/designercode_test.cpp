// The designer window's code page over the program's moisture template:
// the language switch with its question, script files, the caret position
// in the status bar, the report's objects in the completion list, the
// breakpoints kept per report file across loads, and the Preview command,
// which returns to the page it left with the report as it was (also when
// the designer was opened over a preview that shows the report).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/rtl/stringlist.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/application.h"
#include "platform/ui/combobox.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/scrollbox.h"
#include "platform/ui/statusbar.h"
#include "report/designer/codeeditor/completion.h"
#include "report/designer/codeeditor/scriptcode.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/debugger/breakpointsform.h"
#include "report/designer/document/undobuffer.h"
#include "report/designer/window/codepage.h"
#include "report/designer/window/designerform.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/librarywindows/librarywindows.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "report/preview/preview.h"
#include "report/script/script.h"
#include "tests/report/designer/window/fixture.h"

namespace designertest {
namespace {

using namespace rpt;

// Takes the folder from the environment at each call, so the tests need KORVI_BIN_DIR set to the
// folder that holds the template; unset, the path would begin at the root.
QString Template() {
  return QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")) + QStringLiteral("/KorvQMrep_enH.re3");
}

// The title memo's handler changes the memo while the report runs.
const char* const kChangingScript =
    "procedure Memo1OnBeforePrint(Sender: TrptComponent);\nbegin\n"
    "  Memo1.Text := 'Changed by the run';\nend;\n\nbegin\nend.";

// The file dialogs answered with a file (or cancelled with none).
class FileAnswer {
 public:
  // The hook keeps a pointer to this object, so the object has to stay where it was built for as
  // long as the hook is set.
  explicit FileAnswer(QString file) : FFile(std::move(file)) {
    FOld = ui::SetFileDialogHook([this](ui::TFileDialog& dialog) {
      // Noted before the answer is given, so a cancelled dialog leaves its filter index and
      // extension in Seen as well.
      Seen.push_back({dialog.FilterIndex(), dialog.DefaultExt()});
      if (FFile.isEmpty()) return false;
      dialog.SetFileName(FFile);
      return true;
    });
  }
  // Puts back the hook found at construction. Objects of this class that overlap must therefore
  // end in reverse order, which nested scopes give.
  ~FileAnswer() { ui::SetFileDialogHook(std::move(FOld)); }
  std::vector<std::pair<int, QString>> Seen;

 private:
  QString FFile;
  ui::TFileDialogHook FOld;
};

// Each test gets the template loaded with the program's data sets, and opens the designer itself
// through Open, so that it can first change the script or handlers the window starts with.
class DesignerCodeTest : public DesignerTest {
 public:
  void SetUp() override {
    // The preview the runs show (its message boxes are the fixture's).
    rptStartLibraryWindows();
    // The base set-up comes before the first use of Report below. A fatal failure in any of these
    // steps makes the test framework skip the test's body.
    DesignerTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(Report->LoadFromFile(Template(), true));
    AddProgramDataSets(*Report);
    // Settings kept under this name land in the test's temporary folder, which is removed with the
    // fixture.
    Report->SetIniFile(Dir.filePath(QStringLiteral("prefs.ini")));
  }
  void Open() {
    Form = DesignModeless();
    ASSERT_NE(Form, nullptr);
  }
  // Looks the memo up by name at each call instead of keeping a pointer, so after a load or a
  // preview run the caller gets the object the report holds now, or null when there is none.
  TrptMemoView* TitleMemo() const {
    return dynamic_cast<TrptMemoView*>(Report->FindObject(QStringLiteral("Memo1")));
  }
  // Runs the Preview command; the run's preview is closed once it shows
  // its pages (or after a minute, failing).
  void PreviewAndClose() {
    // The timer is started before the command, so a tick can close the preview even if Execute
    // does not return until that has happened.
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    bool shown = false;
    QObject::connect(timer, &QTimer::timeout, [&, timer, clock] {
      auto* preview = dynamic_cast<TrptPreview*>(Report->Preview());
      // The preview the designer was opened over does not count as the run's. A preview that is
      // still running, or has no pages yet, is not ready either.
      const bool ready = preview && !preview->Running() && preview != FOpenPreview &&
                         !Report->PreparationPending() && Report->PreviewPages()->Count() > 0;
      // Polled every 20 ms. After 60000 ms the tick goes on with shown left false, so a run that
      // never gets ready fails the test instead of waiting for ever.
      if (!ready && clock->elapsed() < 60000) return;
      shown = ready;
      timer->stop();
      // The timer is inside its own signal here, so its deletion is left to the event loop. The
      // clock can go at once, as the stopped timer brings no further tick that would read it.
      timer->deleteLater();
      delete clock;
      // After a timeout there may be no preview, or just the one opened earlier, which has to stay
      // open.
      if (preview && preview != FOpenPreview) preview->ParentForm()->Close();
    });
    timer->start(20);
    Form->PreviewCmd->Execute();
    Settle();
    EXPECT_TRUE(shown);
  }

  QTemporaryDir Dir;
  TrptDesignerForm* Form = nullptr;
  // Set by the test that opens the designer over a preview; null in the others, where the
  // comparisons with it then exclude nothing.
  TrptPreview* FOpenPreview = nullptr;
};

TEST_F(DesignerCodeTest, LanguageSwitchAsksAndStartsAnEmptyProgram) {
  Open();
  const QStringList script = Form->Code()->Text().split(QLatin1Char('\n'));
  struct Row {
    const char* Name;
    const char* Language;
    int Reply;
    const char* Extension;
    int FilterIndex;
  };
  // The rows share one report and run in order, each starting from the language the one before
  // left. The refusal comes first and keeps Pascal, so its save dialog still offers "pas" and
  // filter 1 although Basic was picked.
  const Row rows[] = {
      {"No keeps the script and the language", "ZudivIdurev", rptIdNo, "pas", 1},
      {"Yes to Basic", "ZudivIdurev", rptIdYes, "vb", 4},
      {"Yes to C++", "R++Everaz", rptIdYes, "cpp", 2},
      {"Yes to JavaScript", "JScript", rptIdYes, "js", 3},
      {"Yes to Pascal", "PascalScript", rptIdYes, "pas", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const QString before = Report->ScriptLanguage();
    const QString code = Form->Code()->Text();
    // Cleared for each row, so that the count of one below means this switch asked exactly once.
    // The answer must be set before Select, which brings up the question.
    Messages.clear();
    Answer = row.Reply;
    Form->CodePage().LangCB->Select(
        Form->CodePage().LangCB->IndexOf(QString::fromLatin1(row.Language)));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], QStringLiteral("This will clear all code. Do you want to continue?"));
    if (row.Reply == rptIdNo) {
      EXPECT_EQ(Report->ScriptLanguage(), before);
      EXPECT_EQ(Form->CodePage().LangCB->SelectedText(), before);
      EXPECT_EQ(Form->Code()->Text(), code);
    } else {
      EXPECT_EQ(Report->ScriptLanguage(), QString::fromLatin1(row.Language));
      rtl::TStringList empty;
      FillEmptyScript(empty, QString::fromLatin1(row.Language));
      // A language whose empty program has no lines is compared as a single blank line, which is
      // what the editor's text is expected to hold then.
      if (empty.Count() == 0) empty.Add(String());
      EXPECT_EQ(Form->Code()->Text(), empty.Text());
      EXPECT_TRUE(Form->Modified());
      EXPECT_EQ(Form->CodeWindow->Syntax(), QString::fromLatin1(row.Language));
    }
    // A cancelled save is enough to see which filter and extension the dialog proposes for the
    // report's language, and writes no file. The hook is put back at the end of each pass.
    FileAnswer cancel{QString()};
    Form->CodePage().SaveScriptBClick(nullptr);
    ASSERT_EQ(cancel.Seen.size(), 1u);
    EXPECT_EQ(cancel.Seen[0].first, row.FilterIndex);
    EXPECT_EQ(cancel.Seen[0].second, QString::fromLatin1(row.Extension));
  }
  (void)script;
}

TEST_F(DesignerCodeTest, ScriptFilesCaretAndCompletion) {
  Open();
  Form->SwitchToCodeWindow();
  const QString saved = Dir.filePath(QStringLiteral("script.pas"));
  {
    FileAnswer answer(saved);
    Form->CodePage().SaveScriptBClick(nullptr);
  }
  // Reading the file back into a string list compares the lines as text, whatever line ends were
  // written.
  rtl::TStringList written;
  written.LoadFromFile(saved);
  EXPECT_EQ(written.Text(), Form->Code()->Text());

  const QString other = Dir.filePath(QStringLiteral("other.pas"));
  {
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("begin\n  ShowMessage('from a file');\nend.\n");
  }
  // Cleared so that the check after the load shows that opening a script file marks the report
  // changed by itself.
  Form->SetModified(false);
  {
    FileAnswer answer(other);
    Form->CodePage().OpenScriptBClick(nullptr);
  }
  EXPECT_EQ(Form->Code()->Get(1), QStringLiteral("  ShowMessage('from a file');"));
  EXPECT_TRUE(Form->Modified());
  // A file that cannot be read is told; the script stays.
  {
    FileAnswer answer(Dir.filePath(QStringLiteral("missing.pas")));
    Messages.clear();
    Form->CodePage().OpenScriptBClick(nullptr);
  }
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_EQ(Form->Code()->Get(1), QStringLiteral("  ShowMessage('from a file');"));

  Form->CodeWindow->SetPos(4, 2);
  EXPECT_EQ(Form->CodePage().FCoord1, QStringLiteral("2; 4"));
  EXPECT_TRUE(Form->CodePage().FCoord2.isEmpty());
  EXPECT_EQ(Form->StatusBar->Panels()->Items(1)->Text(), QStringLiteral("2; 4"));

  TrptCompletionList list;
  Form->CodePage().AddCompletionNames(String(), &list);
  struct Name {
    const char* Text;
    QString Type;
  };
  // The expected types of the last three come from the objects themselves, so the check follows
  // whichever classes the report really uses.
  const Name names[] = {{"Memo1", QStringLiteral("TrptMemoView")},
                        {"Report", Report->ClassName()},
                        {"Engine", Report->Engine()->ClassName()},
                        {"PreviewPages", Report->PreviewPages()->ClassName()}};
  for (const Name& n : names) {
    SCOPED_TRACE(n.Text);
    TrptCompletionItem* item = list.Find(QString::fromLatin1(n.Text));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Type(), n.Type);
  }
}

TEST_F(DesignerCodeTest, BreakpointsStayWithTheirReportFile) {
  const QString a = Dir.filePath(QStringLiteral("a.re3"));
  const QString b = Dir.filePath(QStringLiteral("b.re3"));
  ASSERT_TRUE(QFile::copy(Template(), a));
  ASSERT_TRUE(QFile::copy(Template(), b));
  Report->ScriptText()->SetText(
      QStringLiteral("var x: Integer;\nbegin\n  x := 1;\n  x := 2;\nend."));
  Report->SaveToFile(a);
  Report->SaveToFile(b);
  Open();
  Form->Document().LoadFile(a, false);
  TrptSyntaxMemo* code = Form->CodeWindow;
  code->AddBreakPoint(3, QStringLiteral("x > 0"), String());
  code->AddBreakPoint(4, String(), String());
  // The list is keyed by the line number written as text, and the object stored beside the key is
  // the breakpoint.
  static_cast<TrptBreakPoint*>(
      code->BreakPoints().Objects(code->BreakPoints().IndexOf(QStringLiteral("4"))))
      ->SetEnabled(false);
  Form->Document().LoadFile(b, false);
  EXPECT_EQ(code->BreakPoints().Count(), 0);
  code->AddBreakPoint(4, String(), String());
  Form->Document().LoadFile(a, false);
  ASSERT_EQ(code->BreakPoints().Count(), 2);
  EXPECT_EQ(code->GetBreakPointCondition(3), QStringLiteral("x > 0"));
  EXPECT_TRUE(code->IsActiveBreakPoint(3));
  EXPECT_TRUE(code->IsBreakPoint(4));
  EXPECT_FALSE(code->IsActiveBreakPoint(4));
  Form->Document().LoadFile(b, false);
  ASSERT_EQ(code->BreakPoints().Count(), 1);
  EXPECT_TRUE(code->IsActiveBreakPoint(4));
}

// Breakpoints name lines of the code: code replaced by a language switch or
// by a script file takes them away, from the editor and from the list; a
// switch refused keeps them.
TEST_F(DesignerCodeTest, ReplacedCodeTakesItsBreakpointsAway) {
  Report->ScriptText()->SetText(
      QStringLiteral("var x: Integer;\nbegin\n  x := 1;\n  x := 2;\nend."));
  Open();
  TrptSyntaxMemo* code = Form->CodeWindow;
  const QString file = Dir.filePath(QStringLiteral("other.pas"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("begin\n  x := 3;\n  x := 4;\nend.\n");
  }
  struct Row {
    const char* Name;
    std::function<void()> Replace;
    bool Kept;
  };
  const Row rows[] = {
      {"a switch refused",
       [this] {
         Answer = rptIdNo;
         Form->CodePage().LangCB->Select(
             Form->CodePage().LangCB->IndexOf(QStringLiteral("JScript")));
       },
       true},
      {"a script file",
       [this, &file] {
         FileAnswer answer(file);
         Form->CodePage().OpenScriptBClick(nullptr);
       },
       false},
      {"a language switch",
       [this] {
         Answer = rptIdYes;
         Form->CodePage().LangCB->Select(
             Form->CodePage().LangCB->IndexOf(QStringLiteral("JScript")));
       },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    code->AddBreakPoint(3, String(), String());
    // The breakpoint was added through the editor, so the list is refreshed by hand here. After
    // Replace it is not, which makes the command itself answer for the list being up to date.
    Form->CodePage().FBreakPoints->UpdateList();
    ASSERT_NE(Form->CodePage().FBreakPoints->RowBreakPoint(1), nullptr);
    row.Replace();
    EXPECT_EQ(code->IsBreakPoint(3), row.Kept);
    EXPECT_EQ(Form->CodePage().FBreakPoints->RowBreakPoint(1) != nullptr, row.Kept);
    // The refused switch leaves its breakpoint behind; the next row has to start with none.
    if (row.Kept) code->ClearBreakPoints();
  }
}

TEST_F(DesignerCodeTest, PreviewReturnsToThePageWithTheReportAsItWas) {
  Report->ScriptText()->SetText(QString::fromLatin1(kChangingScript));
  TitleMemo()->SetOnBeforePrint(QStringLiteral("Memo1OnBeforePrint"));
  // Read before the run, whose handler sets this memo to 'Changed by the run'. If the run's
  // changes stayed in the report, the comparison afterwards would fail.
  const QString title = TitleMemo()->Text();
  Open();
  struct Row {
    const char* Name;
    bool CodePage;
  };
  for (const Row row : {Row{"from a page", false}, Row{"from the code page", true}}) {
    SCOPED_TRACE(row.Name);
    QString pageName;
    if (row.CodePage) {
      Form->SwitchToCodeWindow();
    } else {
      auto* page = dynamic_cast<TrptPage*>(Report->Pages(1));
      // The page is remembered by name, not by pointer, so the check holds even if the report's
      // objects are created anew when it is restored.
      pageName = page->Name();
      Form->SetPage(page);
      Form->ScrollBox1->SetVertPosition(40);
    }
    // Reads the position the scroll box really took, which need not be the 40 asked for.
    const int vert = Form->ScrollBox1->VertPosition();
    const int undo = Form->Document().UndoBuffer().UndoCount();
    const bool modified = Form->Modified();
    PreviewAndClose();
    EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), undo);
    EXPECT_EQ(Form->Modified(), modified);
    ASSERT_NE(TitleMemo(), nullptr);
    EXPECT_EQ(TitleMemo()->Text(), title);
    if (row.CodePage) {
      // No current page means that the code window is showing.
      EXPECT_EQ(Form->Page(), nullptr);
    } else {
      ASSERT_NE(Form->Page(), nullptr);
      EXPECT_EQ(Form->Page()->Name(), pageName);
      EXPECT_EQ(Form->ScrollBox1->VertPosition(), vert);
    }
  }
}

TEST_F(DesignerCodeTest, ScriptThatDoesNotCompileStopsPreviewAtTheError) {
  Report->ScriptText()->SetText(QStringLiteral("begin\n  x := ;\nend."));
  Open();
  // Starts from a page, so that the null page after the command proves the switch to the code
  // window. The command is run directly, without PreviewAndClose, because no preview is expected
  // to open.
  Form->SetPage(dynamic_cast<TrptPage*>(Report->Pages(1)));
  const int undo = Form->Document().UndoBuffer().UndoCount();
  Form->PreviewCmd->Execute();
  EXPECT_EQ(Form->Page(), nullptr);
  EXPECT_EQ(Report->Preview(), nullptr);
  EXPECT_FALSE(Form->CodeWindow->Message().isEmpty());
  EXPECT_EQ(Form->CodeWindow->Message(), Report->Script()->ErrorMsg());
  // The faulty assignment is the script's second line, and the caret's lines count from 1.
  EXPECT_EQ(Form->CodeWindow->GetPos().y(), 2);
  EXPECT_EQ(Form->Document().UndoBuffer().UndoCount(), undo);
}

TEST_F(DesignerCodeTest, PreviewKeepsThePreviewTheDesignerWasOpenedOver) {
  // The report shown in a preview of its own, as "Show template" finds it.
  Report->PreviewOptions()->Modal = false;
  Report->ShowReport();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Report->Preview() != nullptr; }, 60000));
  // Must be set before PreviewAndClose, which would otherwise take this preview for the run's own
  // and close it.
  FOpenPreview = dynamic_cast<TrptPreview*>(Report->Preview());
  ASSERT_NE(FOpenPreview, nullptr);
  // Kept to compare by identity later: after the designer's run the report must hold this very
  // pages object again, with as many pages as before.
  TrptCustomPreviewPages* pages = Report->PreviewPages();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return !Report->PreparationPending() && !FOpenPreview->Running() && pages->Count() > 0;
      },
      60000));
  const int count = pages->Count();
  ASSERT_GT(count, 0) << Report->Errors().Text().toStdString();
  Open();
  PreviewAndClose();
  EXPECT_EQ(Report->Preview(), FOpenPreview);
  EXPECT_EQ(Report->PreviewPages(), pages);
  EXPECT_EQ(pages->Count(), count);
  // The designer goes first and the preview it was opened over is closed after it. Form is cleared
  // because it would otherwise point to the freed window.
  Form->Free();
  Settle();
  Form = nullptr;
  FOpenPreview->ParentForm()->Close();
  Settle();
}

}  // namespace
}  // namespace designertest
