// Hostile templates: scripts that try to free what the report runs on, that
// never end or grow without end, and that reach for files and programs.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/rtl/variant.h"
#include "report/model/progresswindow.h"
#include "report/model/xmldocument.h"
#include "report/script/script.h"
#include "report/script/scriptaccess.h"
#include "report/widgets/progress.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/engine/enginetesting.h"

using namespace rpt;

namespace {

[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

// A template in `language` with one page whose band "Rows" prints once and
// calls RowsOnBeforePrint when the script declares it.
// A `memo` text puts a text object of that text on the band.
QByteArray Template(const char* language, const QString& script, bool bandEvent = false,
                    const QString& memo = QString()) {
  QString xml =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport ScriptLanguage=\"") +
      QString::fromLatin1(language) + QStringLiteral("\" ScriptText.Text=\"") +
      rptXMLEncode(script) +
      QStringLiteral(
          "\">\n<TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n"
          "<TrptMasterData Name=\"Rows\" Top=\"20\" Height=\"20\" RowCount=\"1\"");
  if (bandEvent) xml += QStringLiteral(" OnBeforePrint=\"RowsOnBeforePrint\"");
  if (memo.isEmpty())
    xml += QStringLiteral("/>\n");
  else
    xml += QStringLiteral(">\n<TrptMemoView Name=\"Memo1\" Width=\"200\" Height=\"18\" Text=\"") +
           rptXMLEncode(memo) + QStringLiteral("\"/>\n</TrptMasterData>\n");
  xml += QStringLiteral("</TrptReportPage>\n</TrptReport>\n");
  return xml.toUtf8();
}

class ScriptSafety : public testsupport::EngineTest {
 protected:
  // Loads the template from a file of its own, as a user's template comes.
  void Load(const QByteArray& xml) {
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("hostile.re3"));
    testsupport::WriteAll(path, xml);
    ASSERT_TRUE(report->LoadFromFile(path)) << Errors();
    report->EngineOptions()->DestroyForms = false;  // the script's values stay to be read
  }
  void LoadFile(const QString& path, const QByteArray& xml) {
    testsupport::WriteAll(path, xml);
    ASSERT_TRUE(report->LoadFromFile(path)) << Errors();
    report->EngineOptions()->DestroyForms = false;
  }
  QString Variable(const char* name) {
    return rtl::VarToStr(report->Script()->Variables(QString::fromLatin1(name)));
  }
  QTemporaryDir dir;
};

// Each language frees a string list it made (allowed), then the report it
// runs in (refused: the run ends with the error, the report lives on).
TEST_F(ScriptSafety, ScriptFreesWhatItMadeButNeverTheReport) {
  const struct {
    const char* Language;
    const char* Script;
  } rows[] = {
      {"PascalScript",
       "var l: TStringList; Made: Integer;\r\n"
       "begin l := TStringList.Create; l.Free; Made := 1; Report.Free; Made := 2; end."},
      {"R++Everaz",
       "TStringList l; int Made;\r\n"
       "{ l = new TStringList; delete l; Made = 1; Report.Free; Made = 2; }"},
      {"ZudivIdurev",
       "Dim l, Made\r\nl = New TStringList\r\nDelete l\r\nMade = 1\r\nReport.Free\r\nMade = 2"},
      {"JScript", "var l = new TStringList; var Made; delete l; Made = 1; Report.Free; Made = 2;"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Language);
    Load(Template(row.Language, QString::fromLatin1(row.Script)));
    EXPECT_FALSE(Prepare());
    EXPECT_NE(Errors().find("Cannot free"), std::string::npos) << Errors();
    EXPECT_NE(Errors().find("it is in use by the report"), std::string::npos) << Errors();
    EXPECT_EQ(Variable("Made"), QStringLiteral("1"));
    EXPECT_EQ(report->FindObject(QStringLiteral("Rows"))->Name(), QStringLiteral("Rows"));
  }
}

// Whatever the engine runs on stays: the page, the band, the engine, the
// prepared pages, and the band handed to its own event; nor is the template
// cleared or reloaded under the run.
TEST_F(ScriptSafety, ObjectsTheEngineUsesCannotBeFreed) {
  const struct {
    const char* Script;
    bool BandEvent;
    const char* Named;
  } rows[] = {
      {"begin Page1.Free; end.", false, "Cannot free Page1"},
      {"begin Engine.Free; end.", false, "Cannot free "},
      {"begin PreviewPages.Free; end.", false, "Cannot free "},
      {"begin Report.FindObject('Rows').Free; end.", false, "Cannot free Rows"},
      {"begin Page1.Clear; end.", false, "Cannot clear Page1"},
      {"begin Report.Clear; end.", false, "Cannot clear "},
      {"begin Report.LoadFromFile('other.re3'); end.", false, "Cannot load "},
      {"procedure RowsOnBeforePrint(Sender: TObject);\r\nbegin Sender.Free; end;\r\nbegin end.",
       true, "Cannot free Rows"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Script);
    Load(Template("PascalScript", QString::fromLatin1(row.Script), row.BandEvent));
    EXPECT_FALSE(Prepare());
    EXPECT_NE(Errors().find(row.Named), std::string::npos) << Errors();
    ASSERT_NE(report->FindObject(QStringLiteral("Rows")), nullptr);
    ASSERT_NE(report->FindObject(QStringLiteral("Page1")), nullptr);
  }
}

// ----------------------------------------------------------- endless runs ---

const char* const kLanguages[] = {"PascalScript", "R++Everaz", "ZudivIdurev", "JScript"};

// A loop that never ends, in each language.
const char* const kEndless[] = {
    "var i: Integer;\r\nbegin\r\n  while True do i := i + 1;\r\nend.",
    "int i;\r\n{\r\n  while (True) i = i + 1;\r\n}",
    "Dim i\r\ni = 0\r\nWhile True\r\n  i = i + 1\r\nWend",
    "var i = 0;\r\nwhile (True) { i = i + 1; }",
};

// A text doubled without end, in each language.
const char* const kGrowing[] = {
    "var s: String;\r\nbegin\r\n  s := 'x';\r\n  while True do s := s + s;\r\nend.",
    "string s = \"x\";\r\n{\r\n  while (True) s = s + s;\r\n}",
    "Dim s\r\ns = \"x\"\r\nWhile True\r\n  s = s & s\r\nWend",
    "var s = \"x\";\r\nwhile (True) { s += s; }",
};

QPushButton* VisibleCancel() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* b = qobject_cast<QPushButton*>(w); b && b->isVisible() && b->text() == "Cancel")
      return b;
  return nullptr;
}

class EndlessScript : public ScriptSafety {
 protected:
  void SetUp() override {
    ScriptSafety::SetUp();
    old = rptSetProgressWindowFactory(nullptr);
    rptInstallProgressWindow();
  }
  void TearDown() override {
    rptSetProgressWindowFactory(std::move(old));
    ScriptSafety::TearDown();
  }
  TrptProgressWindowFactory old;
};

// The running script lets the windows answer: the progress window comes up
// and its Cancel ends the script with a message.
TEST_F(EndlessScript, CancelStopsAnEndlessLoopInEveryLanguage) {
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kLanguages[i]);
    Load(Template(kLanguages[i], QString::fromLatin1(kEndless[i])));
    int presses = 0;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
      if (QPushButton* cancel = VisibleCancel()) {
        ++presses;
        QTest::mouseClick(cancel, Qt::LeftButton);
      }
    });
    presser.start(10);
    EXPECT_FALSE(Prepare());
    presser.stop();
    EXPECT_EQ(presses, 1);
    EXPECT_NE(Errors().find("Script stopped: the run was cancelled"), std::string::npos)
        << Errors();
    EXPECT_EQ(VisibleCancel(), nullptr);  // the window went with the run
  }
}

// Code that never ends without running a statement line of its own: loops
// with an empty body of every kind, calls that spread without end, and the
// same in a band's event and in an expression of a text object.
struct TEndlessRun {
  const char* Language;
  const char* What;
  const char* Script;
  bool BandEvent = false;
  const char* Memo = "";
};

const TEndlessRun kEndlessRuns[] = {
    {"PascalScript", "empty while", "begin\r\n  while True do;\r\nend."},
    {"PascalScript", "empty repeat", "begin\r\n  repeat until False;\r\nend."},
    {"PascalScript", "empty for",
     "var i: Integer;\r\nbegin\r\n  for i := 1 to 2147483647 do;\r\nend."},
    {"PascalScript", "spreading calls",
     "function Spread(n: Integer): Integer;\r\nbegin\r\n  if n > 0 then Result := Spread(n - 1) + "
     "Spread(n - 1);\r\nend;\r\nbegin\r\n  Spread(60);\r\nend."},
    {"PascalScript", "band event",
     "procedure RowsOnBeforePrint(Sender: TObject);\r\nbegin\r\n  while True do;\r\nend;\r\n"
     "begin\r\nend.",
     true},
    {"PascalScript", "expression",
     "function Endless(n: Integer): Integer;\r\nbegin\r\n  while True do;\r\nend;\r\nbegin\r\nend.",
     false, "[Endless(1)]"},
    {"R++Everaz", "empty while", "{\r\n  while (True);\r\n}"},
    {"R++Everaz", "empty do-while", "{\r\n  do ; while (True);\r\n}"},
    {"R++Everaz", "empty for", "int i;\r\n{\r\n  for (i = 0; True; i = i + 1);\r\n}"},
    {"R++Everaz", "spreading calls",
     "int Spread(int n) { if (n > 0) return Spread(n - 1) + Spread(n - 1); return 0; }\r\n"
     "{\r\n  Spread(60);\r\n}"},
    {"R++Everaz", "band event",
     "void RowsOnBeforePrint(TObject Sender)\r\n{\r\n  while (True);\r\n}\r\n{\r\n}", true},
    {"R++Everaz", "expression", "int Endless(int n)\r\n{\r\n  while (True);\r\n}\r\n{\r\n}", false,
     "[Endless(1)]"},
    {"ZudivIdurev", "empty while", "While True\r\nWend"},
    {"ZudivIdurev", "empty do-loop", "Do\r\nLoop While True"},
    {"ZudivIdurev", "empty for", "Dim i\r\nFor i = 1 To 2147483647\r\nNext"},
    {"ZudivIdurev", "spreading calls",
     "Function Spread(n As Integer) As Integer\r\n  If n > 0 Then Return Spread(n - 1) + Spread(n "
     "- 1)\r\n"
     "  Return 0\r\nEnd Function\r\nSpread(60)"},
    {"ZudivIdurev", "band event",
     "Sub RowsOnBeforePrint(Sender)\r\n  While True\r\n  Wend\r\nEnd Sub", true},
    {"ZudivIdurev", "expression",
     "Function Endless(n As Integer) As Integer\r\n  While True\r\n  Wend\r\nEnd Function", false,
     "[Endless(1)]"},
    {"JScript", "empty while", "while (True) {}"},
    {"JScript", "empty do-while", "do {} while (True);"},
    {"JScript", "empty for", "for (var i = 0; True; i++) {}"},
    {"JScript", "spreading calls",
     "function Spread(n) { if (n > 0) return Spread(n - 1) + Spread(n - 1); return 0; }\r\n"
     "Spread(60);"},
    {"JScript", "band event", "function RowsOnBeforePrint(Sender) { while (True) {} }", true},
    {"JScript", "expression", "function Endless(n) { while (True) {} }", false, "[Endless(1)]"},
};

// Each of them lets the windows answer, and the progress window's Cancel,
// pressed while the code runs, ends it with a message.
TEST_F(EndlessScript, CancelStopsCodeThatRunsNoStatementLine) {
  for (const TEndlessRun& run : kEndlessRuns) {
    SCOPED_TRACE(::testing::Message() << run.Language << ", " << run.What);
    Load(Template(run.Language, QString::fromLatin1(run.Script), run.BandEvent,
                  QString::fromLatin1(run.Memo)));
    // Pressed once the code runs (the report's host was let in from it): a
    // run stopped before its script came would say nothing of the script.
    bool yielded = false;
    const sc::TscYieldEvent serve = report->Script()->OnYield;
    report->Script()->OnYield = [&yielded, serve](sc::TscScript* script) {
      yielded = true;
      serve(script);
    };
    int presses = 0;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
      QPushButton* cancel = VisibleCancel();
      if (cancel && presses == 0 && yielded) {
        ++presses;
        QTest::mouseClick(cancel, Qt::LeftButton);
      }
    });
    presser.start(10);
    EXPECT_FALSE(Prepare());
    presser.stop();
    report->Script()->OnYield = serve;
    EXPECT_EQ(presses, 1);
    EXPECT_NE(Errors().find("Script stopped: the run was cancelled"), std::string::npos)
        << Errors();
    EXPECT_EQ(VisibleCancel(), nullptr);
  }
}

// A script's own exception handler cannot keep it running once stopped.
TEST_F(EndlessScript, ScriptCannotCatchItsStop) {
  Load(Template("PascalScript",
                QStringLiteral("var i: Integer;\r\nbegin\r\n  while True do\r\n    try\r\n"
                               "      i := i + 1;\r\n    except\r\n      i := 0;\r\n    end;\r\n"
                               "end.")));
  QTimer presser;
  QObject::connect(&presser, &QTimer::timeout, [&] {
    if (QPushButton* cancel = VisibleCancel()) QTest::mouseClick(cancel, Qt::LeftButton);
  });
  presser.start(10);
  EXPECT_FALSE(Prepare());
  EXPECT_NE(Errors().find("Script stopped: the run was cancelled"), std::string::npos) << Errors();
}

// A text that grows without end ends the script with an error, not the
// program.
TEST_F(ScriptSafety, TextGrownWithoutEndIsAScriptError) {
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kLanguages[i]);
    Load(Template(kLanguages[i], QString::fromLatin1(kGrowing[i])));
    EXPECT_FALSE(Prepare());
    EXPECT_NE(Errors().find("Out of memory: a script's text may hold at most"), std::string::npos)
        << Errors();
  }
}

// A script that says "looping" and then never ends, in each language.
const char* const kSayingEndless[] = {
    "var i: Integer;\r\nbegin\r\n  ShowMessage('looping');\r\n  while True do i := i + 1;\r\nend.",
    "int i;\r\n{\r\n  ShowMessage(\"looping\");\r\n  while (True) i = i + 1;\r\n}",
    "Dim i\r\ni = 0\r\nShowMessage(\"looping\")\r\nWhile True\r\n  i = i + 1\r\nWend",
    "var i = 0;\r\nShowMessage(\"looping\");\r\nwhile (True) { i = i + 1; }",
};

// The desktop's request to end the program (SIGTERM, or SIGINT from a
// terminal) ends a program whose report script never ends, in every
// language: the script stops, the program quits on its own.
TEST_F(ScriptSafety, TerminationSignalEndsAProgramStuckInAScript) {
  ASSERT_TRUE(dir.isValid());
  for (int i = 0; i < 4; ++i) {
    const QString path = dir.filePath(QStringLiteral("endless%1.re3").arg(i));
    testsupport::WriteAll(path, Template(kLanguages[i], QString::fromLatin1(kSayingEndless[i])));
    for (const int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(::testing::Message() << kLanguages[i] << ", signal " << signal);
      QProcess program;
      program.setProcessChannelMode(QProcess::MergedChannels);
      program.start(QStringLiteral(SCRIPT_STOP_HELPER), {path});
      ASSERT_TRUE(program.waitForStarted(60000));
      QByteArray output;
      while (!output.contains("looping") && program.waitForReadyRead(60000))
        output += program.readAll();
      ASSERT_TRUE(output.contains("looping")) << output.toStdString();
      ::kill(pid_t(program.processId()), signal);
      ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
      output += program.readAll();
      EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
      EXPECT_TRUE(output.contains("Script stopped: the program is ending")) << output.toStdString();
    }
  }
}

// ------------------------------------------------------ files and programs ---

// Reads SECRET into a list and writes it over TARGET, in each language.
const char* const kCopying[] = {
    "var l: TStringList;\r\nbegin\r\n  l := TStringList.Create;\r\n  l.LoadFromFile('SECRET');\r\n"
    "  l.SaveToFile('TARGET');\r\n  l.Free;\r\nend.",
    "TStringList l;\r\n{\r\n  l = new TStringList;\r\n  l.LoadFromFile(\"SECRET\");\r\n"
    "  l.SaveToFile(\"TARGET\");\r\n  delete l;\r\n}",
    "Dim l\r\nl = New TStringList\r\nl.LoadFromFile(\"SECRET\")\r\nl.SaveToFile(\"TARGET\")\r\n"
    "Delete l",
    "var l = new TStringList;\r\nl.LoadFromFile(\"SECRET\");\r\nl.SaveToFile(\"TARGET\");\r\n"
    "delete l;",
};

class OutsideAccess : public ScriptSafety {
 protected:
  void SetUp() override {
    ScriptSafety::SetUp();
    ASSERT_TRUE(dir.isValid());
    secret = dir.filePath(QStringLiteral("secret.txt"));
    target = dir.filePath(QStringLiteral("target.txt"));
    testsupport::WriteAll(secret, "secret\n");
    old = sc::SetScriptAccessQuestion([this](const QString& question) {
      questions << question;
      return answer;
    });
  }
  void TearDown() override {
    sc::SetScriptAccessQuestion(std::move(old));
    ScriptSafety::TearDown();
  }
  QString Script(const char* source) const {
    return QString::fromLatin1(source)
        .replace(QLatin1String("SECRET"), secret)
        .replace(QLatin1String("TARGET"), target);
  }
  QByteArray Target() const {
    QFile file(target);
    // A string list writes its lines ended by CR LF.
    return file.open(QIODevice::ReadOnly) ? file.readAll().replace("\r\n", "\n")
                                          : QByteArray("(none)");
  }
  QString secret, target;
  QStringList questions;
  bool answer = false;
  sc::TscAccessQuestion old;
};

// A template from anywhere asks once before its script reaches a file; no
// leaves the file alone and stops the script, yes lets it do its work.
TEST_F(OutsideAccess, TemplateFromElsewhereAsksOnceBeforeTouchingFiles) {
  for (int i = 0; i < 4; ++i) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(std::string(kLanguages[i]) + (yes ? " allowed" : " refused"));
      testsupport::WriteAll(target, "original\n");
      questions.clear();
      answer = yes;
      const QString file = dir.filePath(QStringLiteral("hostile.re3"));
      LoadFile(file, Template(kLanguages[i], Script(kCopying[i])));
      EXPECT_EQ(Prepare(), yes) << Errors();
      ASSERT_EQ(questions.size(), 1) << questions.join(QLatin1Char('\n')).toStdString();
      EXPECT_EQ(questions[0], QStringLiteral("The report template %1 wants to read the file %2. "
                                             "Allow its script to use files and programs?")
                                  .arg(file, secret));
      EXPECT_EQ(Target(), yes ? QByteArray("secret\n") : QByteArray("original\n"));
      if (!yes) {
        EXPECT_NE(Errors().find("Script stopped: it may not read the file " + secret.toStdString()),
                  std::string::npos)
            << Errors();
      }
    }
  }
}

// Settings files, file streams and automation objects ask too; a refusal
// cannot be caught by the script; without a question (no windows) the
// answer is no.
TEST_F(OutsideAccess, EveryWayOutIsAskedAbout) {
  const struct {
    const char* Name;
    const char* Script;
    const char* Wants;
    bool Windowless;
  } rows[] = {
      {"settings file",
       "var f: TIniFile;\r\nbegin f := TIniFile.Create('TARGET'); f.WriteString('a', 'b', 'c'); "
       "f.Free; end.",
       "use the file TARGET", false},
      {"file stream", "var f: TFileStream;\r\nbegin f := TFileStream.Create('TARGET', 65535); end.",
       "use the file TARGET", false},
      {"automation object",
       "var x: Variant;\r\nbegin x := CreateOleObject('Excel.Application'); end.",
       "create the automation object Excel.Application", false},
      {"caught refusal",
       "var l: TStringList;\r\nbegin l := TStringList.Create;\r\n"
       "  try l.SaveToFile('TARGET'); except l.Add('x'); end;\r\n  l.SaveToFile('TARGET');\r\nend.",
       "write the file TARGET", false},
      {"no windows",
       "var l: TStringList;\r\nbegin l := TStringList.Create; l.SaveToFile('TARGET'); end.",
       "write the file TARGET", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    testsupport::WriteAll(target, "original\n");
    questions.clear();
    if (row.Windowless) sc::SetScriptAccessQuestion(nullptr);
    LoadFile(dir.filePath(QStringLiteral("hostile.re3")),
             Template("PascalScript", Script(row.Script)));
    EXPECT_FALSE(Prepare());
    const QString wants = QString::fromLatin1(row.Wants).replace(QLatin1String("TARGET"), target);
    EXPECT_NE(Errors().find("Script stopped: it may not " + wants.toStdString()), std::string::npos)
        << Errors();
    EXPECT_EQ(questions.size(), row.Windowless ? 0 : 1);
    EXPECT_EQ(Target(), QByteArray("original\n"));
  }
}

// The program's own templates (beside it) run as they are: nothing asked.
TEST_F(OutsideAccess, OwnTemplatesRunAsTheyAre) {
  QTemporaryDir own;
  ASSERT_TRUE(own.isValid());
  sc::AddOwnTemplateFolder(own.path());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kLanguages[i]);
    testsupport::WriteAll(target, "original\n");
    LoadFile(own.filePath(QStringLiteral("own.re3")), Template(kLanguages[i], Script(kCopying[i])));
    EXPECT_TRUE(Prepare()) << Errors();
    EXPECT_EQ(Target(), QByteArray("secret\n"));
  }
  EXPECT_TRUE(questions.isEmpty());
}

}  // namespace
