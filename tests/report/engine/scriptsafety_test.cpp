// Hostile templates: scripts that try to free what the report runs on, that
// never end or grow without end, and that reach for files and programs.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "platform/graphics/graphics.h"
#include "platform/rtl/runlimits.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/variant.h"
#include "report/model/iotransport.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "report/model/progresswindow.h"
#include "report/model/variables.h"
#include "report/model/xmldocument.h"
#include "report/script/script.h"
#include "report/script/scriptaccess.h"
#include "report/script/scriptmemory.h"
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

// ------------------------------------------------------- memory held ---

// Makes `s` a text of 2^20 characters (2 MiB), in each language; the bombs
// below start with it.
const char* const kMegaText[] = {
    "s := 'x'; i := 0;\r\n  while i < 20 do begin s := s + s; i := i + 1; end;\r\n",
    "s = \"x\"; i = 0;\r\n  while (i < 20) { s = s + s; i = i + 1; }\r\n",
    "s = \"x\"\r\ni = 0\r\nWhile i < 20\r\n  s = s & s\r\n  i = i + 1\r\nWend\r\n",
    "s = \"x\"; i = 0;\r\nwhile (i < 20) { s += s; i = i + 1; }\r\n",
};

// Ways to keep memory without end, each in the four languages: MEGA stands
// for kMegaText.
struct TMemoryBomb {
  const char* Name;
  const char* Scripts[4];
};
const TMemoryBomb kMemoryBombs[] = {
    {"list of large texts",
     {"var s: String; i: Integer; l: TStringList;\r\nbegin\r\n  MEGA  l := TStringList.Create;\r\n"
      "  while True do begin l.Add(s + IntToStr(i)); i := i + 1; end;\r\nend.",
      "string s; int i; TStringList l;\r\n{\r\n  MEGA  l = new TStringList;\r\n"
      "  while (True) { l.Add(s + IntToStr(i)); i = i + 1; }\r\n}",
      "Dim s, i, l\r\nMEGAl = New TStringList\r\nWhile True\r\n  l.Add(s & IntToStr(i))\r\n"
      "  i = i + 1\r\nWend",
      "var s, i, l;\r\nMEGAl = new TStringList;\r\n"
      "while (True) { l.Add(s + IntToStr(i)); i = i + 1; }"}},
    {"many arrays",
     {"var a: array[0..10000] of Variant; i: Integer;\r\nbegin\r\n  i := 0;\r\n"
      "  while True do begin a[i] := VarArrayCreate([0, 100000], 12); i := i + 1; end;\r\nend.",
      "Variant a[10000]; int i;\r\n{\r\n  i = 0;\r\n"
      "  while (True) { a[i] = VarArrayCreate([0, 100000], 12); i = i + 1; }\r\n}",
      "Dim a[10000], i\r\ni = 0\r\nWhile True\r\n  a[i] = VarArrayCreate([0, 100000], 12)\r\n"
      "  i = i + 1\r\nWend",
      "var a[10000], i = 0;\r\n"
      "while (True) { a[i] = VarArrayCreate([0, 100000], 12); i = i + 1; }"}},
    {"many memory streams",
     {"var s: String; i: Integer; m: TMemoryStream;\r\nbegin\r\n  MEGA"
      "  while True do begin m := TMemoryStream.Create; m.Write(s, Length(s) * 2); end;\r\nend.",
      "string s; int i; TMemoryStream m;\r\n{\r\n  MEGA"
      "  while (True) { m = new TMemoryStream; m.Write(s, Length(s) * 2); }\r\n}",
      "Dim s, i, m\r\nMEGAWhile True\r\n  m = New TMemoryStream\r\n  m.Write(s, Length(s) * 2)\r\n"
      "Wend",
      "var s, i, m;\r\nMEGAwhile (True) { m = new TMemoryStream; m.Write(s, Length(s) * 2); }"}},
};

// Scripts may hold little here: a bomb ends after a few dozen megabytes.
class ScriptMemory : public ScriptSafety {
 protected:
  void SetUp() override {
    ScriptSafety::SetUp();
    old = sc::SetScriptMemoryLimit(kLimit);
  }
  void TearDown() override {
    sc::SetScriptMemoryLimit(old);
    ScriptSafety::TearDown();
  }
  static QString Bomb(const char* script, int language) {
    return QString::fromLatin1(script).replace(QLatin1String("MEGA"),
                                               QLatin1String(kMegaText[language]));
  }
  static constexpr qint64 kLimit = qint64(64) << 20;
  qint64 old = 0;
};

// Whatever a script keeps growing, it ends with the error once it holds
// more than the limit, and what it held is given back.
TEST_F(ScriptMemory, EveryWayToKeepMemoryEndsAtTheLimit) {
  for (const TMemoryBomb& bomb : kMemoryBombs) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(std::string(bomb.Name) + " in " + kLanguages[i]);
      Load(Template(kLanguages[i], Bomb(bomb.Scripts[i], i)));
      EXPECT_FALSE(Prepare());
      EXPECT_NE(Errors().find("Out of memory: the script holds more than 64 MiB"),
                std::string::npos)
          << Errors();
      EXPECT_LT(sc::ScriptHeldBytes(report->Script()), qint64(1) << 20);
    }
  }
}

// Ways to fill the report's own objects without end: a memo's lines, the
// report's variables and a page's list of guides. MEGA stands for
// kMegaText.
const TMemoryBomb kReportObjectBombs[] = {
    {"memo lines",
     {"var s: String; i: Integer;\r\nbegin\r\n  MEGA"
      "  while True do begin Memo1.Lines.Add(s + IntToStr(i)); i := i + 1; end;\r\nend.",
      "string s; int i;\r\n{\r\n  MEGA"
      "  while (True) { Memo1.Lines.Add(s + IntToStr(i)); i = i + 1; }\r\n}",
      "Dim s, i\r\nMEGAWhile True\r\n  Memo1.Lines.Add(s & IntToStr(i))\r\n  i = i + 1\r\nWend",
      "var s, i;\r\nMEGAwhile (True) { Memo1.Lines.Add(s + IntToStr(i)); i = i + 1; }"}},
    {"report variables",
     {"var s: String; i: Integer;\r\nbegin\r\n  MEGA  while True do begin\r\n"
      "    Report.Variables['V' + IntToStr(i)] := s + IntToStr(i); i := i + 1;\r\n  end;\r\nend.",
      "string s; int i;\r\n{\r\n  MEGA  while (True) {\r\n"
      "    Report.Variables[\"V\" + IntToStr(i)] = s + IntToStr(i); i = i + 1;\r\n  }\r\n}",
      "Dim s, i\r\nMEGAWhile True\r\n"
      "  Report.Variables[\"V\" & IntToStr(i)] = s & IntToStr(i)\r\n  i = i + 1\r\nWend",
      "var s, i;\r\nMEGAwhile (True) {\r\n"
      "  Report.Variables[\"V\" + IntToStr(i)] = s + IntToStr(i); i = i + 1;\r\n}"}},
    {"page guides",
     {"var s: String; i: Integer;\r\nbegin\r\n  MEGA"
      "  while True do begin Page1.HGuides.Add(s + IntToStr(i)); i := i + 1; end;\r\nend.",
      "string s; int i;\r\n{\r\n  MEGA"
      "  while (True) { Page1.HGuides.Add(s + IntToStr(i)); i = i + 1; }\r\n}",
      "Dim s, i\r\nMEGAWhile True\r\n  Page1.HGuides.Add(s & IntToStr(i))\r\n  i = i + 1\r\nWend",
      "var s, i;\r\nMEGAwhile (True) { Page1.HGuides.Add(s + IntToStr(i)); i = i + 1; }"}},
};

// What a script puts into the report's objects counts as the script's: it
// ends with the same error once they hold more than the limit, soon, and
// the run's report is read back as it was.
TEST_F(ScriptMemory, FillingReportObjectsEndsAtTheLimit) {
  for (const TMemoryBomb& bomb : kReportObjectBombs) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(std::string(bomb.Name) + " in " + kLanguages[i]);
      Load(Template(kLanguages[i], Bomb(bomb.Scripts[i], i), false, QStringLiteral("memo")));
      report->EngineOptions()->DestroyForms = true;
      const auto start = std::chrono::steady_clock::now();
      EXPECT_FALSE(Prepare());
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
      EXPECT_NE(Errors().find("Out of memory: the script holds more than 64 MiB"),
                std::string::npos)
          << Errors();
      EXPECT_EQ(report->Variables()->Count(), 0);
      EXPECT_EQ(dynamic_cast<TrptMemoView*>(report->FindObject(QStringLiteral("Memo1")))
                    ->Lines()
                    ->Count(),
                1);
    }
  }
}

// One large text added to a memo again and again: the lines share it, and
// their entries still end the script at the limit, soon.
TEST_F(ScriptMemory, ManyLinesOfOneTextEndAtTheLimit) {
  Load(Template("PascalScript",
                Bomb("var s: String; i: Integer;\r\nbegin\r\n  MEGA"
                     "  while True do Memo1.Lines.Add(s);\r\nend.",
                     0),
                false, QStringLiteral("memo")));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Prepare());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_NE(Errors().find("Out of memory: the script holds more than 64 MiB"), std::string::npos)
      << Errors();
}

// A short pattern that asks for a long text, in each language: the pattern
// is PIECE doubled COUNT times, then CALL makes a text of it. Written in
// Pascal's quotes; the other languages take double quotes.
const char* const kPatternCall[] = {
    "var f, s: String; i: Integer;\r\nbegin\r\n  f := 'PIECE'; i := 0;\r\n"
    "  while i < COUNT do begin f := f + f; i := i + 1; end;\r\n  s := CALL;\r\nend.",
    "string f, s; int i;\r\n{\r\n  f = 'PIECE'; i = 0;\r\n"
    "  while (i < COUNT) { f = f + f; i = i + 1; }\r\n  s = CALL;\r\n}",
    "Dim f, s, i\r\nf = 'PIECE'\r\ni = 0\r\nWhile i < COUNT\r\n  f = f & f\r\n  i = i + 1\r\n"
    "Wend\r\ns = CALL",
    "var f = 'PIECE', s, i = 0;\r\nwhile (i < COUNT) { f = f + f; i = i + 1; }\r\ns = CALL;",
};

// The text a formatting function makes is held to the script's text limit
// and counted against its memory before it is made, in every language: an
// argument written again and again through its index, a date pattern whose
// letters each write a whole date.
TEST_F(ScriptMemory, FormattedTextsAreBoundBeforeTheyAreMade) {
  const struct {
    const char* Name;
    const char* Piece;
    int Count;
    const char* Call;
    const char* Error;
  } rows[] = {
      {"one argument a million wide 4096 times", "%0:1000000s", 12, "Format(f, ['x'])",
       "Out of memory: a script's text may hold at most"},
      {"one argument a million wide 64 times", "%0:1000000s", 6, "Format(f, ['x'])",
       "Out of memory: the script holds more than 64 MiB"},
      {"a million zeros 64 times", "%0:.1000000d", 6, "Format(f, [7])",
       "Out of memory: the script holds more than 64 MiB"},
      {"a date for each of 2 million letters", "c ", 21, "FormatDateTime(f, 0.5)",
       "Out of memory: the script holds more than 64 MiB"},
  };
  const qint64 oldBudget = rtl::SetRunBudget(qint64(256) << 20);
  for (const auto& row : rows) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(std::string(row.Name) + " in " + kLanguages[i]);
      QString script = QString::fromLatin1(kPatternCall[i])
                           .replace(QLatin1String("PIECE"), QLatin1String(row.Piece))
                           .replace(QLatin1String("COUNT"), QString::number(row.Count))
                           .replace(QLatin1String("CALL"), QLatin1String(row.Call));
      if (i > 0) script.replace(QLatin1Char('\''), QLatin1Char('"'));
      Load(Template(kLanguages[i], script));
      const auto start = std::chrono::steady_clock::now();
      {
        rtl::TRunGuard guard({}, {});
        EXPECT_FALSE(Prepare());
      }
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
      EXPECT_NE(Errors().find(row.Error), std::string::npos) << Errors();
    }
  }
  rtl::SetRunBudget(oldBudget);
}

// A memo's expression in a template with no script is held to the same
// limit.
TEST_F(ScriptSafety, MemoExpressionFormatIsHeldToTheTextLimit) {
  QString pattern;
  for (int i = 0; i < 3000; ++i) pattern += QStringLiteral("%0:1000000s");
  Load(Template("PascalScript", QString(), false,
                QStringLiteral("[Length(Format('%1', ['x']))]").arg(pattern))
           .replace(" ScriptText.Text=\"\"", ""));
  const qint64 oldBudget = rtl::SetRunBudget(qint64(256) << 20);
  const auto start = std::chrono::steady_clock::now();
  {
    rtl::TRunGuard guard({}, {});
    EXPECT_FALSE(Prepare());
  }
  rtl::SetRunBudget(oldBudget);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
  EXPECT_NE(Errors().find("Out of memory: a script's text may hold at most"), std::string::npos)
      << Errors();
}

// A text object's expressions are replaced in one pass, however many it
// holds, and a value is never read again for expressions.
TEST_F(ScriptSafety, ManyMemoExpressionsExpandInOnePass) {
  const struct {
    const char* Name;
    const char* Piece;  // "%1" stands for the piece's number
    int Count;
    const char* Value;  // the same for its value
  } rows[] = {
      {"one expression 200,000 times", "[1]", 200000, "1"},
      {"10,000 different expressions between text", "<[%1]>", 10000, "<%1>"},
      {"values that hold brackets", "[Chr(91) + '%1]']", 10000, "[%1]"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    QString memo, expected;
    for (int i = 0; i < row.Count; ++i) {
      const QString number = QString::number(i);
      memo += QString::fromLatin1(row.Piece).replace(QLatin1String("%1"), number);
      expected += QString::fromLatin1(row.Value).replace(QLatin1String("%1"), number);
    }
    Load(Template("PascalScript", QString(), false, memo).replace(" ScriptText.Text=\"\"", ""));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Prepare()) << Errors();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    const auto bands = Read(0);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_TRUE(bands[0].Text == expected) << bands[0].Text.left(80).toStdString();
  }
}

// Each value may be as long as a script's text, but all of them together in
// one text object may not be longer either: the run ends with the text
// limit's error naming the object, in every language.
TEST_F(ScriptSafety, MemoExpressionsTogetherAreHeldToTheTextLimit) {
  // Makes s a text of 2^26 characters, half the limit.
  const char* const scripts[] = {
      "var s: String; i: Integer;\r\nbegin\r\n  s := 'x'; i := 0;\r\n"
      "  while i < 26 do begin s := s + s; i := i + 1; end;\r\nend.",
      "string s; int i;\r\n{\r\n  s = \"x\"; i = 0;\r\n  while (i < 26) { s = s + s; i = i + 1; "
      "}\r\n}",
      "Dim s, i\r\ns = \"x\"\r\ni = 0\r\nWhile i < 26\r\n  s = s & s\r\n  i = i + 1\r\nWend",
      "var s = \"x\", i = 0;\r\nwhile (i < 26) { s = s + s; i = i + 1; }",
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kLanguages[i]);
    Load(Template(kLanguages[i], QString::fromLatin1(scripts[i]), false,
                  QStringLiteral("[s] [s] [s]")));
    EXPECT_FALSE(Prepare());
    EXPECT_NE(Errors().find("Memo1: Out of memory: a script's text may hold at most"),
              std::string::npos)
        << Errors();
  }
}

// A script that makes f a text of 2^24 characters (32 MiB), adds it eight
// times to a list (the lines share it) and then makes s with CALL, in each
// language. Written in Pascal's quotes; the other languages take double
// quotes.
const char* const kTextCall[] = {
    "var f, s: String; i: Integer; l: TStringList;\r\nbegin\r\n  f := 'ab'; i := 0;\r\n"
    "  while i < 23 do begin f := f + f; i := i + 1; end;\r\n"
    "  l := TStringList.Create; i := 0;\r\n"
    "  while i < 8 do begin l.Add(f); i := i + 1; end;\r\n  s := CALL;\r\nend.",
    "string f, s; int i; TStringList l;\r\n{\r\n  f = 'ab'; i = 0;\r\n"
    "  while (i < 23) { f = f + f; i = i + 1; }\r\n  l = new TStringList; i = 0;\r\n"
    "  while (i < 8) { l.Add(f); i = i + 1; }\r\n  s = CALL;\r\n}",
    "Dim f, s, i, l\r\nf = 'ab'\r\ni = 0\r\nWhile i < 23\r\n  f = f & f\r\n  i = i + 1\r\nWend\r\n"
    "l = New TStringList\r\ni = 0\r\nWhile i < 8\r\n  l.Add(f)\r\n  i = i + 1\r\nWend\r\ns = CALL",
    "var f = 'ab', s, i = 0, l;\r\nwhile (i < 23) { f = f + f; i = i + 1; }\r\n"
    "l = new TStringList; i = 0;\r\nwhile (i < 8) { l.Add(f); i = i + 1; }\r\ns = CALL;",
};

// A function or property that makes a text from its arguments or from a
// list is refused before it makes a text past the text limit or one the
// script may not hold besides what it holds (f, 32 MiB of the 64 MiB), in
// every language: nothing is made and s stays empty.
TEST_F(ScriptMemory, TextsMadeFromArgumentsAreBoundBeforeTheyAreMade) {
  const char* const kHolds = "Out of memory: the script holds more than 64 MiB";
  const char* const kLonger = "Out of memory: a script's text may hold at most";
  const struct {
    const char* Call;
    const char* Error;
  } rows[] = {
      {"Uppercase(f)", kHolds},
      {"Lowercase(f)", kHolds},
      {"Trim(f)", kHolds},
      {"NameCase(f)", kHolds},
      {"Copy(f, 2, 100000000)", kHolds},
      {"FormatFloat(f, 1)", kHolds},
      {"FormatMaskText(f, 'x')", kHolds},
      {"l.Text", kLonger},
      {"l.CommaText", kLonger},
  };
  const qint64 oldBudget = rtl::SetRunBudget(qint64(512) << 20);
  for (const auto& row : rows) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(std::string(row.Call) + " in " + kLanguages[i]);
      QString script =
          QString::fromLatin1(kTextCall[i]).replace(QLatin1String("CALL"), QLatin1String(row.Call));
      if (i > 0) script.replace(QLatin1Char('\''), QLatin1Char('"'));
      Load(Template(kLanguages[i], script));
      {
        rtl::TRunGuard guard({}, {});
        EXPECT_FALSE(Prepare());
      }
      EXPECT_NE(Errors().find(row.Error), std::string::npos) << Errors();
      EXPECT_TRUE(Variable("s").isEmpty());
    }
  }
  rtl::SetRunBudget(oldBudget);
}

// A script may keep replacing what a report object holds: only what the
// object holds at once counts.
TEST_F(ScriptMemory, ReportObjectsRefilledStayUnderTheLimit) {
  Load(Template("PascalScript",
                Bomb("var s: String; i: Integer;\r\nbegin\r\n  MEGA  i := 0;\r\n"
                     "  while i < 40 do begin\r\n    Memo1.Text := s + IntToStr(i);\r\n"
                     "    Memo1.Lines.Add(s); Page1.HGuides.Clear; Page1.HGuides.Add(s + 'a');\r\n"
                     "    Report.Variables['V'] := s + IntToStr(i);\r\n    i := i + 1;\r\n"
                     "  end;\r\nend.",
                     0),
                false, QStringLiteral("memo")));
  EXPECT_TRUE(Prepare()) << Errors();
}

// What a script made and dropped, or freed, counts no more: making a few
// times the limit, a little at a time, is no error.
TEST_F(ScriptMemory, WhatIsDroppedOrFreedDoesNotCount) {
  const char* const scripts[] = {
      // A text remade again and again.
      "var s, t: String; i: Integer;\r\nbegin\r\n  MEGA  i := 0;\r\n"
      "  while i < 80 do begin t := s + IntToStr(i); i := i + 1; end;\r\nend.",
      // Lists and streams filled and freed.
      "var s: String; i: Integer; l: TStringList; m: TMemoryStream;\r\nbegin\r\n  MEGA  i := 0;\r\n"
      "  while i < 40 do begin\r\n    l := TStringList.Create; l.Add(s + 'a'); l.Free;\r\n"
      "    m := TMemoryStream.Create; m.Write(s, Length(s) * 2); m.Free;\r\n"
      "    i := i + 1;\r\n  end;\r\nend.",
      // One array, replaced.
      "var a: Variant; i: Integer;\r\nbegin\r\n  i := 0;\r\n"
      "  while i < 80 do begin a := VarArrayCreate([0, 100000], 12); i := i + 1; end;\r\nend.",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    Load(Template("PascalScript", Bomb(script, 0)));
    EXPECT_TRUE(Prepare()) << Errors();
  }
}

// Shared texts count once: a list of a thousand copies of one large text
// holds it once.
TEST_F(ScriptMemory, SharedTextsCountOnce) {
  Load(Template("PascalScript",
                Bomb("var s: String; i: Integer; l: TStringList;\r\nbegin\r\n  MEGA"
                     "  l := TStringList.Create; i := 0;\r\n"
                     "  while i < 1000 do begin l.Add(s); i := i + 1; end;\r\n  Held := 1;\r\n"
                     "end.",
                     0)
                    .replace(QLatin1String("i: Integer;"), QLatin1String("i, Held: Integer;"))));
  EXPECT_TRUE(Prepare()) << Errors();
  EXPECT_EQ(Variable("Held"), QStringLiteral("1"));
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

// Reads SECRET into a list and writes it over TARGET, then reads and writes
// TARGET once more, in each language.
const char* const kCopying[] = {
    "var l: TStringList;\r\nbegin\r\n  l := TStringList.Create;\r\n  l.LoadFromFile('SECRET');\r\n"
    "  l.SaveToFile('TARGET');\r\n  l.LoadFromFile('TARGET');\r\n  l.SaveToFile('TARGET');\r\n"
    "  l.Free;\r\nend.",
    "TStringList l;\r\n{\r\n  l = new TStringList;\r\n  l.LoadFromFile(\"SECRET\");\r\n"
    "  l.SaveToFile(\"TARGET\");\r\n  l.LoadFromFile(\"TARGET\");\r\n  "
    "l.SaveToFile(\"TARGET\");\r\n"
    "  delete l;\r\n}",
    "Dim l\r\nl = New TStringList\r\nl.LoadFromFile(\"SECRET\")\r\nl.SaveToFile(\"TARGET\")\r\n"
    "l.LoadFromFile(\"TARGET\")\r\nl.SaveToFile(\"TARGET\")\r\nDelete l",
    "var l = new TStringList;\r\nl.LoadFromFile(\"SECRET\");\r\nl.SaveToFile(\"TARGET\");\r\n"
    "l.LoadFromFile(\"TARGET\");\r\nl.SaveToFile(\"TARGET\");\r\ndelete l;",
};

// The three kinds a template is asked about, as the question ends.
const char* const kAskRead = "Allow its script to read files?";
const char* const kAskWrite = "Allow its script to write, rename or delete files?";
const char* const kAskPrograms = "Allow its script to start programs and automation objects?";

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
      if (question.endsWith(QLatin1String(kAskRead))) return allowRead;
      if (question.endsWith(QLatin1String(kAskWrite))) return allowWrite;
      if (question.endsWith(QLatin1String(kAskPrograms))) return allowPrograms;
      ADD_FAILURE() << "asked of no kind: " << question.toStdString();
      return false;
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
  void Answers(bool read, bool write, bool programs = false) {
    allowRead = read;
    allowWrite = write;
    allowPrograms = programs;
  }
  QString secret, target;
  QStringList questions;
  bool allowRead = false, allowWrite = false, allowPrograms = false;
  sc::TscAccessQuestion old;
};

// A template from anywhere is asked about reading and about writing, each on
// its own and each once: a Yes to reading does not let it write; a No to
// either leaves the file alone and stops the script. The question names the
// template and the first file of its kind.
TEST_F(OutsideAccess, ReadingAndWritingAreAskedEachOnItsOwn) {
  const struct {
    const char* Name;
    bool Read, Write;
    int Questions;
    const char* Refusal;  // what the stopped script may not do
  } rows[] = {
      {"read refused", false, true, 1, "read the file SECRET (reading files"},
      {"read allowed, write refused", true, false, 2, "write the file TARGET (writing files"},
      {"both allowed", true, true, 2, nullptr},
  };
  for (int i = 0; i < 4; ++i) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(kLanguages[i]) + ", " + row.Name);
      testsupport::WriteAll(target, "original\n");
      questions.clear();
      Answers(row.Read, row.Write);
      const QString file = dir.filePath(QStringLiteral("hostile.re3"));
      LoadFile(file, Template(kLanguages[i], Script(kCopying[i])));
      EXPECT_EQ(Prepare(), row.Refusal == nullptr) << Errors();
      const QStringList asked = {
          QStringLiteral("The report template %1 wants to read the file %2. %3")
              .arg(file, secret, QLatin1String(kAskRead)),
          QStringLiteral("The report template %1 wants to write the file %2. %3")
              .arg(file, target, QLatin1String(kAskWrite))};
      EXPECT_EQ(questions, asked.mid(0, row.Questions)) << questions.join(u'\n').toStdString();
      EXPECT_EQ(Target(), row.Refusal ? QByteArray("original\n") : QByteArray("secret\n"));
      if (row.Refusal) {
        const QString refusal = Script(row.Refusal) + QStringLiteral(" is not allowed for ") + file;
        EXPECT_NE(Errors().find("Script stopped: it may not " + refusal.toStdString()),
                  std::string::npos)
            << Errors();
      }
      // The answers hold for the template while it stays loaded.
      if (!row.Refusal) {
        EXPECT_TRUE(Prepare()) << Errors();
        EXPECT_EQ(questions.size(), row.Questions);
      }
    }
  }
}

// Settings files, file streams, the report's settings file and automation
// objects ask for the kind of what they do: a settings file read is asked
// about reading, its first change on disk about writing; a file stream by
// its mode (creating truncates: a write); an automation object about
// programs, after files were allowed. A refusal cannot be caught by the
// script; without a question (no windows) the answer is no.
TEST_F(OutsideAccess, EachWayOutIsAskedForItsKind) {
  enum Kinds { R = 1, W = 2, P = 4 };
  const struct {
    const char* Name;
    const char* Script;
    int Allowed;        // the kinds answered Yes
    int Asked;          // the kinds asked about
    const char* Wants;  // what the stopped script may not do; null: it ran
    bool Windowless = false;
  } rows[] = {
      {"settings file read",
       "var f: TIniFile; s: String;\r\nbegin f := TIniFile.Create('TARGET');\r\n"
       "  s := f.ReadString('a', 'b', ''); f.Free; end.",
       R, R, nullptr},
      {"settings file changed",
       "var f: TIniFile;\r\nbegin f := TIniFile.Create('TARGET'); f.WriteString('a', 'b', 'c'); "
       "f.Free; end.",
       R, R | W, "write the file TARGET"},
      {"settings file erased",
       "var f: TIniFile;\r\nbegin f := TIniFile.Create('TARGET'); f.EraseSection('a'); "
       "f.Free; end.",
       R, R | W, "write the file TARGET"},
      {"settings held in memory",
       "var f: TMemIniFile;\r\nbegin f := TMemIniFile.Create('TARGET'); "
       "f.WriteString('a', 'b', 'c'); f.Free; end.",
       R, R, nullptr},
      {"file stream read",
       "var f: TFileStream;\r\nbegin f := TFileStream.Create('TARGET', 0); f.Free; end.", R, R,
       nullptr},
      {"file stream created",
       "var f: TFileStream;\r\nbegin f := TFileStream.Create('TARGET', 65280); end.", R, W,
       "write the file TARGET"},
      {"file stream read and written",
       "var f: TFileStream;\r\nbegin f := TFileStream.Create('TARGET', 2); end.", R, R | W,
       "write the file TARGET"},
      {"report settings file", "begin Report.IniFile := 'TARGET'; end.", R, W,
       "write the file TARGET"},
      {"automation object after files",
       "var x: Variant; l: TStringList;\r\nbegin l := TStringList.Create; "
       "l.SaveToFile('TARGET');\r\n"
       "  x := CreateOleObject('Excel.Application'); end.",
       R | W, W | P, "create the automation object Excel.Application"},
      {"caught refusal",
       "var l: TStringList;\r\nbegin l := TStringList.Create;\r\n"
       "  try l.SaveToFile('TARGET'); except l.Add('x'); end;\r\n  l.SaveToFile('TARGET');\r\nend.",
       R, W, "write the file TARGET"},
      {"no windows",
       "var l: TStringList;\r\nbegin l := TStringList.Create; l.LoadFromFile('TARGET'); end.",
       R | W | P, 0, "read the file TARGET", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    testsupport::WriteAll(target, "original\n");
    questions.clear();
    Answers((row.Allowed & R) != 0, (row.Allowed & W) != 0, (row.Allowed & P) != 0);
    sc::TscAccessQuestion saved;
    if (row.Windowless) saved = sc::SetScriptAccessQuestion(nullptr);
    LoadFile(dir.filePath(QStringLiteral("hostile.re3")),
             Template("PascalScript", Script(row.Script)));
    const bool ran = Prepare();
    if (row.Windowless) sc::SetScriptAccessQuestion(std::move(saved));
    EXPECT_EQ(ran, row.Wants == nullptr) << Errors();
    if (row.Wants) {
      EXPECT_NE(Errors().find("Script stopped: it may not " + Script(row.Wants).toStdString()),
                std::string::npos)
          << Errors();
    }
    QStringList kinds;
    for (const QString& q : questions)
      kinds << (q.endsWith(QLatin1String(kAskRead))    ? QStringLiteral("read")
                : q.endsWith(QLatin1String(kAskWrite)) ? QStringLiteral("write")
                                                       : QStringLiteral("programs"));
    QStringList expected;
    if (row.Asked & R) expected << QStringLiteral("read");
    if (row.Asked & W) expected << QStringLiteral("write");
    if (row.Asked & P) expected << QStringLiteral("programs");
    EXPECT_EQ(kinds, expected) << questions.join(u'\n').toStdString();
    if (row.Asked & P) {
      ASSERT_FALSE(questions.isEmpty());
      EXPECT_TRUE(questions.last().contains(
          QLatin1String("wants to create the automation object Excel.Application. ")))
          << questions.last().toStdString();
    }
    // A write the script was not allowed left the file as it was.
    if (!(row.Allowed & W) || row.Windowless) {
      EXPECT_EQ(Target(), QByteArray("original\n"));
    }
  }
}

// A template read from a stream has no file to name: its question says so.
// One a transport reads from a file (the designer's Open) is named by that
// file, and is trusted in the program's own folder.
TEST_F(OutsideAccess, TemplatesReadOtherwiseThanByNameAreNamedAsTheyCame) {
  QTemporaryDir own;
  ASSERT_TRUE(own.isValid());
  sc::AddOwnTemplateFolder(own.path());
  const QByteArray xml = Template("PascalScript", Script(kCopying[0]));
  const QString elsewhere = dir.filePath(QStringLiteral("opened.re3"));
  const QString trusted = own.filePath(QStringLiteral("opened.re3"));
  testsupport::WriteAll(elsewhere, xml);
  testsupport::WriteAll(trusted, xml);
  const auto ask = [this](const QString& from) {
    return QStringLiteral("%1 wants to read the file %2. %3")
        .arg(from, secret, QLatin1String(kAskRead));
  };
  const struct {
    const char* Name;
    QString File;  // read through a file transport; empty: from a stream
    QString Question;
    const char* NotAllowedFor;
  } rows[] = {
      {"stream", QString(),
       ask(QStringLiteral("A report template read from a stream, not from a file,")),
       "this report template"},
      {"transport, elsewhere", elsewhere, ask(QStringLiteral("The report template ") + elsewhere),
       nullptr},
      {"transport, the program's folder", trusted, QString(), nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    questions.clear();
    Answers(false, false);
    if (row.File.isEmpty()) {
      rtl::TMemoryStream stream;
      stream.WriteBytes(xml);
      stream.SetPosition(0);
      report->LoadFromStream(stream);
    } else {
      std::unique_ptr<TrptIOTransportFile> transport(
          TrptCustomIOTransport::CreateNoRegister<TrptIOTransportFile>());
      transport->SetFileName(row.File);
      ASSERT_TRUE(report->LoadFromFilter(transport.get(), row.File)) << Errors();
    }
    EXPECT_EQ(Prepare(), row.Question.isEmpty()) << Errors();
    EXPECT_EQ(questions, row.Question.isEmpty() ? QStringList() : QStringList{row.Question})
        << questions.join(u'\n').toStdString();
    if (row.NotAllowedFor) {
      EXPECT_NE(Errors().find(std::string("not allowed for ") + row.NotAllowedFor),
                std::string::npos)
          << Errors();
    }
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

// A template with a picture object Picture1 on its band, linked to the
// file `fileLink` (none when empty).
QByteArray PictureTemplate(const QString& script, const QString& fileLink) {
  QString xml =
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport ScriptLanguage=\"PascalScript\" "
          "ScriptText.Text=\"%1\">\n"
          "<TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n"
          "<TrptMasterData Name=\"Rows\" Top=\"20\" Height=\"40\" RowCount=\"1\">\n"
          "<TrptPictureView Name=\"Picture1\" Width=\"40\" Height=\"40\"%2/>\n"
          "</TrptMasterData>\n</TrptReportPage>\n</TrptReport>\n")
          .arg(rptXMLEncode(script),
               fileLink.isEmpty() ? QString()
                                  : QStringLiteral(" FileLink=\"%1\"").arg(rptXMLEncode(fileLink)));
  return xml.toUtf8();
}

// A picture's file link, written in the template or set by its script, is
// read as the script's own reads are: a template from elsewhere is asked
// about reading files first, and a refusal ends the run with the picture
// not read; the program's own templates read it as they are.
TEST_F(OutsideAccess, PictureFileLinksAreAskedAboutAsReads) {
  QTemporaryDir own;
  ASSERT_TRUE(own.isValid());
  sc::AddOwnTemplateFolder(own.path());
  const QString picture = dir.filePath(QStringLiteral("logo.png"));
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(picture));
  const QString setLink =
      QStringLiteral("begin\r\n  Picture1.FileLink := '%1';\r\nend.").arg(picture);
  const QString noScript = QStringLiteral("begin\r\nend.");
  const struct {
    const char* Name;
    bool Own;         // a template of the program's own folder
    bool ScriptSets;  // the script sets the link, else the template has it
    bool Allow;       // the answer to the question
    bool Windowless = false;
  } rows[] = {
      {"template's link, refused", false, false, false},
      {"template's link, allowed", false, false, true},
      {"script's link, refused", false, true, false},
      {"script's link, allowed", false, true, true},
      {"no windows", false, false, true, true},
      {"own template's link", true, false, false},
      {"own template's script's link", true, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    questions.clear();
    Answers(row.Allow, false);
    sc::TscAccessQuestion saved;
    if (row.Windowless) saved = sc::SetScriptAccessQuestion(nullptr);
    const QString file =
        (row.Own ? QDir(own.path()) : QDir(dir.path())).filePath(QStringLiteral("pictures.re3"));
    LoadFile(file, PictureTemplate(row.ScriptSets ? setLink : noScript,
                                   row.ScriptSets ? QString() : picture));
    const bool ran = Prepare();
    if (row.Windowless) sc::SetScriptAccessQuestion(std::move(saved));
    const bool read = row.Own || (row.Allow && !row.Windowless);
    EXPECT_EQ(ran, read) << Errors();
    const QStringList asked =
        row.Own || row.Windowless
            ? QStringList()
            : QStringList{QStringLiteral("The report template %1 wants to read the file %2. %3")
                              .arg(file, picture, QLatin1String(kAskRead))};
    EXPECT_EQ(questions, asked) << questions.join(u'\n').toStdString();
    auto* view = dynamic_cast<TrptPictureView*>(report->FindObject(QStringLiteral("Picture1")));
    ASSERT_NE(view, nullptr);
    const gfx::TGraphic* graphic = view->Picture()->Graphic();
    EXPECT_EQ(graphic && graphic->Width() == 4, read);
    if (!read) {
      EXPECT_NE(Errors().find(QStringLiteral("Script stopped: it may not read the file %1 (reading "
                                             "files is not allowed for %2)")
                                  .arg(picture, file)
                                  .toStdString()),
                std::string::npos)
          << Errors();
    }
  }
}

// ------------------------------------------- objects the report was given ---

// A template in `language` with a page header, a data band MasterData1
// holding the memo Memo7, and a page footer; the band's and the memo's
// OnBeforePrint call Act when asked.
QByteArray BandsTemplate(const char* language, const QString& script, bool memoEvent,
                         bool bandEvent) {
  const QString act = QStringLiteral(" OnBeforePrint=\"Act\"");
  const QString xml =
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport ScriptLanguage=\"%1\" "
          "ScriptText.Text=\"%2\">\n"
          "<TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n"
          "<TrptPageHeader Name=\"PageHeader1\" Top=\"10\" Height=\"20\"/>\n"
          "<TrptMasterData Name=\"MasterData1\" Top=\"40\" Height=\"20\" RowCount=\"1\"%3>\n"
          "<TrptMemoView Name=\"Memo7\" Width=\"100\" Height=\"18\" Text=\"x\"%4/>\n"
          "</TrptMasterData>\n"
          "<TrptPageFooter Name=\"PageFooter1\" Top=\"80\" Height=\"20\"/>\n"
          "</TrptReportPage>\n</TrptReport>\n")
          .arg(QString::fromLatin1(language), rptXMLEncode(script), bandEvent ? act : QString(),
               memoEvent ? act : QString());
  return xml.toUtf8();
}

// One program in each of the four languages: its global variables, the
// procedure Act(Sender) and the main block.
struct Program {
  const char* Globals;
  const char* Act;
  const char* Main;
};

QString Assemble(int language, const Program& p) {
  const char* const forms[] = {
      "%1\r\nprocedure Act(Sender: TrptComponent);\r\nbegin\r\n  %2\r\nend;\r\n\r\n"
      "begin\r\n  %3\r\nend.",
      "%1\r\nvoid Act(TrptComponent Sender)\r\n{\r\n  %2\r\n}\r\n\r\n{\r\n  %3\r\n}",
      "%1\r\nsub Act(Sender)\r\n  %2\r\nend sub\r\n%3",
      "%1\r\nfunction Act(Sender)\r\n{\r\n  %2\r\n}\r\n%3",
  };
  return QString::fromLatin1(forms[language])
      .arg(QString::fromLatin1(p.Globals), QString::fromLatin1(p.Act), QString::fromLatin1(p.Main));
}

// Whatever a script gave the report is the report's while it runs, and what
// the running report holds is neither freed, nor assigned over, cleared or
// moved away: each attempt ends the run with an error naming the object, in
// every language, and the template stays whole.
TEST_F(ScriptSafety, WhatTheRunningReportHoldsCannotBeFreedOrReplaced) {
  const struct {
    const char* Name;
    bool MemoEvent, BandEvent;
    Program Programs[4];
    const char* Named;
    const char* Leftover = nullptr;  // the variable of an object made apart, freed here
  } rows[] = {
      {"a memo made on the band frees itself",
       false,
       false,
       {{"var m: TrptMemoView;", "Sender.Free;",
         "m := TrptMemoView.Create(MasterData1); m.Name := 'Made1'; m.OnBeforePrint := 'Act';"},
        {"TrptMemoView m;", "Sender.Free;",
         "m = new TrptMemoView(MasterData1); m.Name = \"Made1\"; m.OnBeforePrint = \"Act\";"},
        {"Dim m", "Sender.Free",
         "m = New TrptMemoView(MasterData1)\r\nm.Name = \"Made1\"\r\nm.OnBeforePrint = \"Act\""},
        {"var m;", "Sender.Free;",
         "m = new TrptMemoView(MasterData1); m.Name = \"Made1\"; m.OnBeforePrint = \"Act\";"}},
       "Cannot free Made1: it is in use by the report"},
      {"a memo made apart and put on the band frees itself",
       false,
       false,
       {{"var m: TrptMemoView;", "Sender.Free;",
         "m := TrptMemoView.Create(nil); m.Name := 'Made2'; m.Parent := MasterData1; "
         "m.OnBeforePrint := 'Act';"},
        {"TrptMemoView m;", "Sender.Free;",
         "m = new TrptMemoView(nil); m.Name = \"Made2\"; m.Parent = MasterData1; "
         "m.OnBeforePrint = \"Act\";"},
        {"Dim m", "Sender.Free",
         "m = New TrptMemoView(nil)\r\nm.Name = \"Made2\"\r\nm.Parent = MasterData1\r\n"
         "m.OnBeforePrint = \"Act\""},
        {"var m;", "Sender.Free;",
         "m = new TrptMemoView(nil); m.Name = \"Made2\"; m.Parent = MasterData1; "
         "m.OnBeforePrint = \"Act\";"}},
       "Cannot free Made2: it is in use by the report"},
      {"a page made on the report is freed in a band event",
       false,
       true,
       {{"var p: TrptReportPage;", "p.Free;",
         "p := TrptReportPage.Create(Report); p.Name := 'MadePage';"},
        {"TrptReportPage p;", "delete p;",
         "p = new TrptReportPage(Report); p.Name = \"MadePage\";"},
        {"Dim p", "Delete p", "p = New TrptReportPage(Report)\r\np.Name = \"MadePage\""},
        {"var p;", "delete p;", "p = new TrptReportPage(Report); p.Name = \"MadePage\";"}},
       "Cannot free MadePage: it is in use by the report"},
      {"a page made apart is freed after its memo went to the band",
       false,
       true,
       {{"var x: TrptReportPage; m: TrptMemoView;", "x.Free;",
         "x := TrptReportPage.Create(nil); x.Name := 'Apart'; m := TrptMemoView.Create(x); "
         "m.Parent := MasterData1;"},
        {"TrptReportPage x; TrptMemoView m;", "delete x;",
         "x = new TrptReportPage(nil); x.Name = \"Apart\"; m = new TrptMemoView(x); "
         "m.Parent = MasterData1;"},
        {"Dim x, m", "Delete x",
         "x = New TrptReportPage(nil)\r\nx.Name = \"Apart\"\r\nm = New TrptMemoView(x)\r\n"
         "m.Parent = MasterData1"},
        {"var x, m;", "delete x;",
         "x = new TrptReportPage(nil); x.Name = \"Apart\"; m = new TrptMemoView(x); "
         "m.Parent = MasterData1;"}},
       "Cannot free Apart: it is in use by the report",
       "x"},
      {"a dataset made apart and given to the band is freed in its event",
       false,
       true,
       {{"var d: TrptUserDataSet;", "d.Free;",
         "d := TrptUserDataSet.Create(nil); d.Name := 'MadeData'; d.RangeEnd := reCount; "
         "d.RangeEndCount := 2; MasterData1.DataSet := d;"},
        {"TrptUserDataSet d;", "delete d;",
         "d = new TrptUserDataSet(nil); d.Name = \"MadeData\"; d.RangeEnd = reCount; "
         "d.RangeEndCount = 2; MasterData1.DataSet = d;"},
        {"Dim d", "Delete d",
         "d = New TrptUserDataSet(nil)\r\nd.Name = \"MadeData\"\r\nd.RangeEnd = reCount\r\n"
         "d.RangeEndCount = 2\r\nMasterData1.DataSet = d"},
        {"var d;", "delete d;",
         "d = new TrptUserDataSet(nil); d.Name = \"MadeData\"; d.RangeEnd = reCount; "
         "d.RangeEndCount = 2; MasterData1.DataSet = d;"}},
       "Cannot free MadeData: it is in use by the report",
       "d"},
      {"the running band is assigned over in its memo's event",
       true,
       false,
       {{"var c: TrptComponent;", "c := MasterData1; c.Assign(PageFooter1);", ""},
        {"TrptComponent c;", "c = MasterData1; c.Assign(PageFooter1);", ""},
        {"Dim c", "c = MasterData1\r\n  c.Assign(PageFooter1)", ""},
        {"var c;", "c = MasterData1; c.Assign(PageFooter1);", ""}},
       "Cannot assign to MasterData1: it is in use by the report"},
      {"the page is assigned over in a band event",
       false,
       true,
       {{"", "Page1.Assign(PageHeader1);", ""},
        {"", "Page1.Assign(PageHeader1);", ""},
        {"", "Page1.Assign(PageHeader1)", ""},
        {"", "Page1.Assign(PageHeader1);", ""}},
       "Cannot assign to Page1: it is in use by the report"},
      {"the report is assigned over itself",
       false,
       true,
       {{"", "Report.Assign(Report);", ""},
        {"", "Report.Assign(Report);", ""},
        {"", "Report.Assign(Report)", ""},
        {"", "Report.Assign(Report);", ""}},
       "Cannot assign to TrptReport: it is in use by the report"},
      {"the report is assigned a memo",
       false,
       true,
       {{"", "Report.Assign(Memo7);", ""},
        {"", "Report.Assign(Memo7);", ""},
        {"", "Report.Assign(Memo7)", ""},
        {"", "Report.Assign(Memo7);", ""}},
       "Cannot assign to TrptReport: it is in use by the report"},
      {"the running memo is moved to another band",
       false,
       true,
       {{"", "Memo7.Parent := PageFooter1;", ""},
        {"", "Memo7.Parent = PageFooter1;", ""},
        {"", "Memo7.Parent = PageFooter1", ""},
        {"", "Memo7.Parent = PageFooter1;", ""}},
       "Cannot move Memo7: it is in use by the report"},
      {"the running band is cleared in its memo's event",
       true,
       false,
       {{"", "MasterData1.Clear;", ""},
        {"", "MasterData1.Clear;", ""},
        {"", "MasterData1.Clear", ""},
        {"", "MasterData1.Clear;", ""}},
       "Cannot clear MasterData1: it is in use by the report"},
      {"the report is given a parent template in a band event",
       false,
       true,
       {{"", "Report.ParentReport := 'parent.re3';", ""},
        {"", "Report.ParentReport = \"parent.re3\";", ""},
        {"", "Report.ParentReport = \"parent.re3\"", ""},
        {"", "Report.ParentReport = \"parent.re3\";", ""}},
       "Cannot set the parent report of TrptReport: it is in use by the report"},
  };
  for (const auto& row : rows) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(::testing::Message() << row.Name << " (" << kLanguages[i] << ")");
      Load(
          BandsTemplate(kLanguages[i], Assemble(i, row.Programs[i]), row.MemoEvent, row.BandEvent));
      EXPECT_FALSE(Prepare());
      EXPECT_NE(Errors().find(row.Named), std::string::npos) << Errors();
      for (const char* name : {"Page1", "PageHeader1", "MasterData1", "PageFooter1", "Memo7"})
        ASSERT_NE(report->FindObject(QString::fromLatin1(name)), nullptr) << name;
      EXPECT_EQ(report->FindObject(QStringLiteral("Memo7"))->Parent(),
                report->FindObject(QStringLiteral("MasterData1")));
      EXPECT_GT(report->FindObject(QStringLiteral("MasterData1"))->Objects().Count(), 0);
      if (row.Leftover) {
        const rtl::Variant made = report->Script()->Variables(QString::fromLatin1(row.Leftover));
        ASSERT_EQ(made.VType(), rtl::varObject);
        delete made.AsObject();
      }
    }
  }
}

// What a script made and never gave the report is its own to free, clear,
// fill, assign over and move, in the middle of the run too; once the run is
// over, the objects it gave the report are its own again.
TEST_F(ScriptSafety, ScriptKeepsWhatItMadeApartAndGetsBackWhatItGaveAfterTheRun) {
  const Program programs[] = {
      {"var m, n: TrptMemoView; p, q: TrptReportPage; l: TStringList; Done: Integer;\r\n"
       "procedure Later(Sender: TrptComponent);\r\nbegin m.Free; MasterData1.Clear; "
       "Done := 3; end;",
       "p := TrptReportPage.Create(nil); q := TrptReportPage.Create(nil);\r\n"
       "  n := TrptMemoView.Create(p); n.Assign(Memo7); n.Parent := q; p.Clear; q.Free;\r\n"
       "  l := TStringList.Create; l.Add('x'); l.Free; p.Free; Done := 2;",
       "Done := 1; m := TrptMemoView.Create(MasterData1); m.Name := 'Made1';"},
      {"TrptMemoView m, n; TrptReportPage p, q; TStringList l; int Done;\r\n"
       "void Later(TrptComponent Sender)\r\n{ delete m; MasterData1.Clear; Done = 3; }",
       "p = new TrptReportPage(nil); q = new TrptReportPage(nil);\r\n"
       "  n = new TrptMemoView(p); n.Assign(Memo7); n.Parent = q; p.Clear; delete q;\r\n"
       "  l = new TStringList; l.Add(\"x\"); delete l; delete p; Done = 2;",
       "Done = 1; m = new TrptMemoView(MasterData1); m.Name = \"Made1\";"},
      {"Dim m, n, p, q, l, Done\r\nsub Later(Sender)\r\n  Delete m\r\n  MasterData1.Clear\r\n"
       "  Done = 3\r\nend sub",
       "p = New TrptReportPage(nil)\r\n  q = New TrptReportPage(nil)\r\n"
       "  n = New TrptMemoView(p)\r\n  n.Assign(Memo7)\r\n  n.Parent = q\r\n  p.Clear\r\n"
       "  Delete q\r\n  l = New TStringList\r\n  l.Add(\"x\")\r\n  Delete l\r\n  Delete p\r\n"
       "  Done = 2",
       "Done = 1\r\nm = New TrptMemoView(MasterData1)\r\nm.Name = \"Made1\""},
      {"var m, n, p, q, l, Done;\r\nfunction Later(Sender) { delete m; MasterData1.Clear; "
       "Done = 3; }",
       "p = new TrptReportPage(nil); q = new TrptReportPage(nil);\r\n"
       "  n = new TrptMemoView(p); n.Assign(Memo7); n.Parent = q; p.Clear; delete q;\r\n"
       "  l = new TStringList; l.Add(\"x\"); delete l; delete p; Done = 2;",
       "Done = 1; m = new TrptMemoView(MasterData1); m.Name = \"Made1\";"},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kLanguages[i]);
    Load(BandsTemplate(kLanguages[i], Assemble(i, programs[i]), false, true));
    EXPECT_TRUE(Prepare()) << Errors();
    EXPECT_EQ(Variable("Done"), QStringLiteral("2"));
    auto* band = report->FindObject(QStringLiteral("MasterData1"));
    ASSERT_NE(band, nullptr);
    ASSERT_NE(report->FindObject(QStringLiteral("Made1")), nullptr);
    // After the run the same script frees the memo it gave the band and
    // clears the band, as any script outside a run may.
    report->DoNotifyEvent(band, QStringLiteral("Later"), true);
    EXPECT_EQ(Variable("Done"), QStringLiteral("3")) << Errors();
    EXPECT_EQ(report->FindObject(QStringLiteral("Made1")), nullptr);
    EXPECT_EQ(band->Objects().Count(), 0);
  }
}

// --------------------------------------------------------- inheritance ---

// A parent template whose procedure writes TARGET, and a template that
// inherits from it, writes TARGET itself (or not) and then calls the
// parent's procedure.
const char* const kParentScript =
    "procedure WriteTarget;\r\nvar l: TStringList;\r\nbegin\r\n  l := TStringList.Create;\r\n"
    "  l.Add('parent');\r\n  l.SaveToFile('TARGET');\r\n  l.Free;\r\nend;\r\n\r\nbegin\r\nend.";
const char* const kChildScript =
    "var l: TStringList;\r\nbegin\r\n  l := TStringList.Create;\r\n  l.Add('child');\r\n"
    "  l.SaveToFile('TARGET');\r\n  l.Free;\r\n  WriteTarget;\r\nend.";
const char* const kCallingChildScript = "begin\r\n  WriteTarget;\r\nend.";

QByteArray Child(const QString& parent, const QString& script) {
  return (QStringLiteral(
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport ParentReport=\"") +
          rptXMLEncode(parent) +
          QStringLiteral("\" ScriptLanguage=\"PascalScript\" ScriptText.Text=\"") +
          rptXMLEncode(script) + QStringLiteral("\"/>\n"))
      .toUtf8();
}

// The code of a parent template runs under the least trusted origin of the
// parent and the template inheriting from it: a trusted template does not
// lend its trust to a parent from elsewhere, nor a trusted parent to a
// template from elsewhere calling it. Two templates from elsewhere are each
// asked about, each naming its own file.
TEST_F(OutsideAccess, InheritedCodeRunsUnderTheLeastTrustedOrigin) {
  QTemporaryDir own;
  ASSERT_TRUE(own.isValid());
  sc::AddOwnTemplateFolder(own.path());
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("parents")));
  enum Asked { None, NamesChild, NamesParent, NamesBoth };
  const struct {
    const char* Name;
    bool ChildOwn, ParentOwn, ChildWrites, Write;
    Asked Questions;
    const char* Target;
  } rows[] = {
      {"both trusted", true, true, true, false, None, "parent\n"},
      {"trusted template calls a parent from elsewhere", true, false, false, false, NamesParent,
       "original\n"},
      {"trusted template writes, parent from elsewhere", true, false, true, true, NamesParent,
       "parent\n"},
      {"trusted template writes, parent from elsewhere, refused", true, false, true, false,
       NamesParent, "original\n"},
      {"template from elsewhere calls a trusted parent", false, true, false, false, NamesChild,
       "original\n"},
      {"template from elsewhere writes, trusted parent", false, true, true, true, NamesChild,
       "parent\n"},
      {"both from elsewhere, the parent writes", false, false, false, true, NamesParent,
       "parent\n"},
      {"both from elsewhere, both write", false, false, true, true, NamesBoth, "parent\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    testsupport::WriteAll(target, "original\n");
    questions.clear();
    Answers(true, row.Write);
    const QString parent = row.ParentOwn ? own.filePath(QStringLiteral("parent.re3"))
                                         : dir.filePath(QStringLiteral("parents/parent.re3"));
    const QString child = row.ChildOwn ? own.filePath(QStringLiteral("child.re3"))
                                       : dir.filePath(QStringLiteral("child.re3"));
    testsupport::WriteAll(parent, Template("PascalScript", Script(kParentScript)));
    LoadFile(child, Child(parent, Script(row.ChildWrites ? kChildScript : kCallingChildScript)));
    EXPECT_EQ(Prepare(), QByteArray(row.Target) != "original\n") << Errors();
    QStringList expected;
    const QString wants =
        QStringLiteral(" wants to write the file %1. %2").arg(target, QLatin1String(kAskWrite));
    if (row.Questions == NamesChild || row.Questions == NamesBoth)
      expected << QStringLiteral("The report template ") + child + wants;
    if (row.Questions == NamesParent || row.Questions == NamesBoth)
      expected << QStringLiteral("The report template ") + parent + wants;
    EXPECT_EQ(questions, expected) << questions.join(u'\n').toStdString();
    EXPECT_EQ(Target(), QByteArray(row.Target));
  }
}

}  // namespace
