// Every kind of report run under its one guard: preparing, exporting to
// PDF, printing into a file, opening prepared pages, and the scripts a run
// evaluates in each language. Past a small memory budget each ends with the
// one message that names the object it was doing, writes no file and leaves
// an earlier one as it was; a stop ends each within a second; an allocation
// failure anywhere inside a run ends it with the same message.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/heapwarmup.h"
#include "platform/rtl/runlimits.h"
#include "platform/rtl/streams.h"
#include "report/export/pdf/pdfexport.h"
#include "report/model/printers.h"
#include "report/model/utils.h"
#include "tests/fixtures/files.h"
#include "tests/report/engine/enginetesting.h"
#include "tests/report/engine/manymemostemplate.h"

using namespace rpt;

namespace {

constexpr qint64 kMiB = qint64(1) << 20;
// Small enough that each run below passes it within a second or two, large
// enough for what the sanitizers' heap adds to any run.
constexpr qint64 kBudget = 48 * kMiB;
// Repeats of a 15-character phrase in the text whose layout is stopped: a
// layout that takes many seconds unstopped.
constexpr int kHugeTextRepeats = 400000;
const QString kOutOfMemory =
    QStringLiteral("The report needs more memory than it may take (at most 48 MiB)");

// A template of one page holding the data band "Rows" of `rows` rows with
// the text object "Cell", in `language` with `script`; the band calls
// RowsOnBeforePrint when `bandEvent`. `endless` makes the page grow without
// end.
QByteArray Template(int rows, bool endless = false, const char* language = "PascalScript",
                    const QString& script = QString(), bool bandEvent = false) {
  QString xml = QStringLiteral(
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport "
                    "ScriptLanguage=\"%1\" ScriptText.Text=\"%2\">\n")
                    .arg(QString::fromLatin1(language),
                         rptXMLEncode(script.isEmpty() ? QStringLiteral("begin\r\nend.") : script));
  xml +=
      QStringLiteral("<TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\"%1>\n")
          .arg(endless ? QStringLiteral(" EndlessHeight=\"1\"") : QString());
  xml +=
      QStringLiteral("<TrptMasterData Name=\"Rows\" Top=\"20\" Height=\"20\" RowCount=\"%1\"%2>\n")
          .arg(rows)
          .arg(bandEvent ? QStringLiteral(" OnBeforePrint=\"RowsOnBeforePrint\"") : QString());
  xml += QStringLiteral(
      "<TrptMemoView Name=\"Cell\" Width=\"600\" Height=\"18\" Text=\"Row [Line] of the run's "
      "report, a line of text long enough to fill the row\"/>\n"
      "</TrptMasterData>\n</TrptReportPage>\n</TrptReport>\n");
  return xml.toUtf8();
}

// A band event keeping ever more texts of a thousand characters, in each
// language: a script's memory counts against the run's budget.
struct TScriptBomb {
  const char* Language;
  const char* Script;
};
const TScriptBomb kScriptBombs[] = {
    {"PascalScript",
     "var s: String; i: Integer; l: TStringList;\r\n"
     "procedure RowsOnBeforePrint(Sender: TObject);\r\nbegin\r\n"
     "  s := 'x'; i := 0;\r\n  while i < 10 do begin s := s + s; i := i + 1; end;\r\n"
     "  l := TStringList.Create;\r\n  while True do l.Add(s + IntToStr(i));\r\nend;\r\n"
     "begin\r\nend."},
    {"R++Everaz",
     "string s; int i; TStringList l;\r\nvoid RowsOnBeforePrint(TObject Sender)\r\n{\r\n"
     "  s = \"x\"; i = 0;\r\n  while (i < 10) { s = s + s; i = i + 1; }\r\n"
     "  l = new TStringList;\r\n  while (True) l.Add(s + IntToStr(i));\r\n}\r\n{\r\n}"},
    {"ZudivIdurev",
     "Dim s, i, l\r\nSub RowsOnBeforePrint(Sender)\r\n  s = \"x\"\r\n  i = 0\r\n"
     "  While i < 10\r\n    s = s & s\r\n    i = i + 1\r\n  Wend\r\n"
     "  l = New TStringList\r\n  While True\r\n    l.Add(s & IntToStr(i))\r\n  Wend\r\nEnd Sub"},
    {"JScript",
     "var s, i, l;\r\nfunction RowsOnBeforePrint(Sender) {\r\n"
     "  s = \"x\"; i = 0;\r\n  while (i < 10) { s += s; i = i + 1; }\r\n"
     "  l = new TStringList;\r\n  while (True) { l.Add(s + IntToStr(i)); }\r\n}"},
};

// The budget every run of a test takes.
class TBudget {
 public:
  explicit TBudget(qint64 bytes) : FOld(rtl::SetRunBudget(bytes)) {}
  ~TBudget() { rtl::SetRunBudget(FOld); }
  TBudget(const TBudget&) = delete;
  TBudget& operator=(const TBudget&) = delete;

 private:
  qint64 FOld;
};

class RunGuard : public testsupport::EngineTest {
 protected:
  void Load(const QByteArray& xml) {
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("run.re3"));
    testsupport::WriteAll(path, xml);
    ASSERT_TRUE(report->LoadFromFile(path)) << Errors();
    report->EngineOptions()->DestroyForms = false;
  }
  // The run's message, once, naming one of the template's objects.
  void ExpectOutOfMemory(const QString& message) {
    EXPECT_TRUE(message.startsWith(kOutOfMemory)) << message.toStdString();
    bool named =
        message.contains(QRegularExpression(QStringLiteral("it stopped at Page \\d+ of \\d+\\.$")));
    for (const char* name : {"Page1", "Rows", "Cell"})
      named = named || message.endsWith(QStringLiteral("it stopped at %1.").arg(name));
    EXPECT_TRUE(named) << message.toStdString();
    EXPECT_EQ(message.count(kOutOfMemory), 1) << message.toStdString();
  }
  // A file standing where a run is to write, as an earlier run left it.
  QString EarlierFile(const char* name) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    testsupport::WriteAll(path, QByteArray("the last good file"));
    return path;
  }
  void ExpectEarlierFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(file.readAll(), QByteArray("the last good file"));
    file.close();
    // Beside the template, nothing: no partial file, no file of its own.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    QFile::remove(path);
  }
  // A run that prints many pages, prepared in full.
  void PrepareManyPages() {
    Load(Template(3000));
    ASSERT_TRUE(Prepare()) << Errors();
  }
  bool ExportPDF(const QString& path) {
    TrptPDFExport filter(nullptr);
    filter.SetShowDialog(false);
    filter.SetShowProgress(false);
    return report->Export(&filter, path);
  }
  bool PrintInto(const QString& path) {
    // Whatever printer an earlier test left chosen, or none: the first.
    GetPrinterList()->SetPrinterIndex(0);
    report->PrintOptions()->ShowDialog = false;
    report->PrintOptions()->PrnOutFileName = path;
    return report->Print();
  }
  QTemporaryDir dir;
};

// One kind of run, started on what its test set up; answers whether it
// finished.
struct TRunKind {
  const char* Name;
  std::function<void(RunGuard&)> Before;
  std::function<bool(RunGuard&)> Run;
};

// Past the budget each run ends with the one message naming the object it
// was doing; nothing is written and the earlier file stays.
TEST_F(RunGuard, EachKindOfRunEndsPastTheBudgetWithOneMessage) {
  struct TCase {
    const char* Name;
    std::function<void()> Before;
    std::function<bool()> Run;
    std::function<QString()> Message;
  };
  QString target;
  QString shown;
  std::vector<std::string> kept;
  const std::function<QString()> errors = [&] { return report->Errors().Text().trimmed(); };
  const TCase cases[] = {
      {"preparing a page that grows without end", [&] { Load(Template(1000000, true)); },
       [&] { return Prepare(); }, errors},
      {"exporting to PDF through a filter that keeps memory for each object",
       [&] {
         PrepareManyPages();
         target = EarlierFile("run.pdf");
       },
       [&] {
         struct TKeeping : TrptPDFExport {
           using TrptPDFExport::TrptPDFExport;
           std::vector<std::string> Kept;
           void ExportObject(TrptComponent* obj) override {
             Kept.emplace_back(std::size_t(kMiB / 4), 'x');
             TrptPDFExport::ExportObject(obj);
           }
         } keeping(nullptr);
         keeping.SetShowDialog(false);
         keeping.SetShowProgress(false);
         return report->Export(&keeping, target);
       },
       errors},
      {"printing into a file whose host keeps memory for each page",
       [&] {
         PrepareManyPages();
         target = EarlierFile("run-print.pdf");
         report->OnPrintPage = [&kept](TrptComponent*, int) {
           kept.emplace_back(std::size_t(4 * kMiB), 'x');
         };
       },
       [&] {
         try {
           return PrintInto(target);
         } catch (const rtl::ERunOutOfMemory& e) {
           shown = e.Message();
           return false;
         }
       },
       [&] { return shown; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    target.clear();
    shown.clear();
    c.Before();
    const TBudget budget(kBudget);
    EXPECT_FALSE(c.Run());
    ExpectOutOfMemory(c.Message());
    if (!target.isEmpty()) ExpectEarlierFile(target);
    TearDown();
    SetUp();
  }
}

// A page of many objects is printed band by band and object by object,
// each freed once drawn: it prints within a budget that the same page
// rebuilt whole goes past.
TEST_F(RunGuard, APageOfManyObjectsPrintsWithinABudgetItsWholeRebuildPasses) {
  // 25 rows of 600 text objects: 15,000 on one page.
  Load(testsupport::ManyMemosTemplate(600));
  ASSERT_TRUE(Prepare()) << Errors();
  ASSERT_EQ(pages->Count(), 1);
  const QString target = dir.filePath(QStringLiteral("many.pdf"));
  const TBudget budget(kBudget);
  EXPECT_TRUE(PrintInto(target)) << Errors();
  EXPECT_GT(QFileInfo(target).size(), 0);

  pages->ClearPageCache();
  rtl::ReturnFreeHeap();
  const rtl::TRunGuard guard({}, {});
  try {
    pages->Page(0);
    ADD_FAILURE() << "the whole page was rebuilt within the budget";
  } catch (const rtl::ERunOutOfMemory& e) {
    EXPECT_TRUE(e.Message().startsWith(kOutOfMemory)) << e.Message().toStdString();
  }
}

// A stop asked for from another thread (a watchdog's) while one huge text
// is laid out, where no window is served, ends the run within a second; the
// layout is sound again for the next run.
TEST_F(RunGuard, AStopFromAnotherThreadEndsTheLayoutOfOneHugeTextWithinASecond) {
  const QString text = QStringLiteral("grain moisture ").repeated(kHugeTextRepeats);
  Load(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport>\n"
                      "<TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n"
                      "<TrptMasterData Name=\"Rows\" Top=\"20\" Height=\"20\" RowCount=\"1\" "
                      "Stretched=\"True\" AllowSplit=\"True\">\n"
                      "<TrptMemoView Name=\"Cell\" Width=\"600\" Height=\"18\" "
                      "StretchMode=\"smActualHeight\" Text=\"%1\"/>\n"
                      "</TrptMasterData>\n</TrptReportPage>\n</TrptReport>\n")
           .arg(text)
           .toUtf8());
  std::atomic<bool> laying{false};
  report->OnBeforePrint = [&](TrptComponent* c) {
    if (c->Name() == QStringLiteral("Cell")) laying = true;
  };
  using Clock = std::chrono::steady_clock;
  Clock::time_point stoppedAt{};
  bool prepared = true;
  {
    rtl::TRunGuard watched({}, {});
    std::thread watchdog([&] {
      const Clock::time_point deadline = Clock::now() + std::chrono::minutes(2);
      while (!laying && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      stoppedAt = Clock::now();
      watched.Stop();
    });
    prepared = Prepare();
    const Clock::time_point ended = Clock::now();
    watchdog.join();
    ASSERT_TRUE(laying.load());
    EXPECT_FALSE(prepared) << "the layout ended before the stop";
    EXPECT_LT(std::chrono::duration<double>(ended - stoppedAt).count(), 1.0);
  }
  report->OnBeforePrint = nullptr;
  Load(Template(3));
  EXPECT_TRUE(Prepare()) << Errors();
}

// The scripts and expressions a run evaluates count against its budget in
// every language: the run ends with its message, which the script's own
// except parts do not catch, and the script's memory is given back.
TEST_F(RunGuard, AScriptHoldingMoreThanTheRunMayEndsTheRun) {
  for (const TScriptBomb& bomb : kScriptBombs) {
    SCOPED_TRACE(bomb.Language);
    Load(Template(1, false, bomb.Language, QString::fromLatin1(bomb.Script), true));
    const TBudget budget(kBudget);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Prepare());
    EXPECT_LT(clock.elapsed(), 30000);
    ExpectOutOfMemory(report->Errors().Text().trimmed());
  }
}

// Opening prepared pages is a run of its own: past the budget it ends with
// the message and leaves no pages.
TEST_F(RunGuard, OpeningPreparedPagesEndsPastTheBudget) {
  PrepareManyPages();
  rtl::TMemoryStream stream;
  pages->SaveToStream(stream);
  const auto reader = std::make_unique<TrptReport>(nullptr);
  auto* opened = dynamic_cast<TrptPreviewPages*>(reader->PreviewPages());
  stream.SetPosition(0);
  const TBudget budget(stream.Size() / 4);
  try {
    opened->LoadFromStream(stream);
    ADD_FAILURE() << "the budget was not enforced";
  } catch (const rtl::ERunOutOfMemory& e) {
    EXPECT_TRUE(e.Message().startsWith(
        QStringLiteral("The report needs more memory than it may take (at most")))
        << e.Message().toStdString();
  }
  EXPECT_EQ(opened->Count(), 0);
}

// A stop asked for while a run goes on (the preview's Cancel, the progress
// window's) ends it within a second, writing nothing.
TEST_F(RunGuard, AStopEndsEachKindOfRunWithinASecond) {
  QString target;
  rtl::TMemoryStream prepared;
  const TRunKind kinds[] = {
      {"preparing a page that grows without end", [&](RunGuard&) { Load(Template(1000000, true)); },
       [&](RunGuard&) { return Prepare(); }},
      {"a band event's endless script",
       [&](RunGuard&) {
         Load(Template(1, false, "PascalScript",
                       QStringLiteral("procedure RowsOnBeforePrint(Sender: TObject);\r\nbegin\r\n"
                                      "  while True do;\r\nend;\r\nbegin\r\nend."),
                       true));
       },
       [&](RunGuard&) { return Prepare(); }},
      {"exporting to PDF",
       [&](RunGuard&) {
         PrepareManyPages();
         target = EarlierFile("run.pdf");
       },
       [&](RunGuard&) { return ExportPDF(target); }},
      {"printing into a file",
       [&](RunGuard&) {
         PrepareManyPages();
         target = EarlierFile("run-print.pdf");
       },
       [&](RunGuard&) { return PrintInto(target); }},
      {"opening prepared pages",
       [&](RunGuard&) {
         PrepareManyPages();
         pages->SaveToStream(prepared);
         prepared.SetPosition(0);
       },
       [&](RunGuard&) {
         try {
           pages->LoadFromStream(prepared);
         } catch (const rtl::EAbort&) {
           return false;
         }
         return true;
       }},
  };
  for (const TRunKind& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    target.clear();
    kind.Before(*this);
    QElapsedTimer sinceStop;
    // The first time the run lets the windows answer.
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [&] {
      sinceStop.start();
      report->SetTerminated(true);
    });
    stop.start(0);
    EXPECT_FALSE(kind.Run(*this));
    ASSERT_TRUE(sinceStop.isValid()) << "the run ended before the stop";
    EXPECT_LT(sinceStop.elapsed(), 1000);
    if (!target.isEmpty()) ExpectEarlierFile(target);
    TearDown();
    SetUp();
  }
}

// An allocation that fails anywhere inside a run ends it with the run's
// message naming the object, never with the library's own words, and the
// program goes on: the next run of the same report finishes.
TEST_F(RunGuard, AnAllocationFailureInsideARunEndsItWithTheMessage) {
  Load(Template(20));
  int calls = 0;
  report->OnBeforePrint = [&](TrptComponent* component) {
    if (component->Name() == QStringLiteral("Cell") && ++calls == 5) throw std::bad_alloc();
  };
  EXPECT_FALSE(Prepare());
  const QString message = report->Errors().Text().trimmed();
  EXPECT_TRUE(
      message.startsWith(QStringLiteral("The report needs more memory than it may take (at most")))
      << message.toStdString();
  EXPECT_TRUE(message.endsWith(QStringLiteral("it stopped at Cell."))) << message.toStdString();
  EXPECT_FALSE(message.contains(QStringLiteral("bad_alloc")));
  EXPECT_EQ(pages->Count(), 0);

  report->OnBeforePrint = nullptr;
  EXPECT_TRUE(Prepare()) << Errors();
  EXPECT_GT(pages->Count(), 0);

  // The same in an export: no file, the earlier one stays.
  const QString target = EarlierFile("run.pdf");
  struct TFailing : TrptPDFExport {
    using TrptPDFExport::TrptPDFExport;
    int Objects = 0;
    void ExportObject(TrptComponent* obj) override {
      if (++Objects == 30) throw std::bad_alloc();
      TrptPDFExport::ExportObject(obj);
    }
  } failing(nullptr);
  failing.SetShowDialog(false);
  failing.SetShowProgress(false);
  const bool exported = report->Export(&failing, target);
  EXPECT_FALSE(exported);
  const QString exportMessage = report->Errors().Text().trimmed();
  EXPECT_TRUE(exportMessage.startsWith(
      QStringLiteral("The report needs more memory than it may take (at most")))
      << exportMessage.toStdString();
  EXPECT_FALSE(exportMessage.contains(QStringLiteral("bad_alloc")));
  ExpectEarlierFile(target);
}

}  // namespace
