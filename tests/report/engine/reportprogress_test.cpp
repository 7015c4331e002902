// The report's progress window: which work shows it, what it says while a
// run goes on, and Cancel stopping a long preparation at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/messageboxes.h"
#include "report/model/progresswindow.h"
#include "report/widgets/progress.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/engine/enginetesting.h"

using namespace rpt;

namespace {

// The windows need a widget application; made before any suite makes a
// plain one.
[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

QPushButton* VisibleCancel() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* b = qobject_cast<QPushButton*>(w); b && b->isVisible() && b->text() == "Cancel")
      return b;
  return nullptr;
}

QString VisibleText(const QString& prefix) {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* l = qobject_cast<QLabel*>(w); l && l->isVisible() && l->text().startsWith(prefix))
      return l->text();
  return QString();
}

class ReportProgress : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    old = rptSetProgressWindowFactory(nullptr);
    rptInstallProgressWindow();
  }
  void TearDown() override {
    rptSetProgressWindowFactory(std::move(old));
    EngineTest::TearDown();
  }
  TrptProgressWindowFactory old;
};

TEST_F(ReportProgress, WindowShowsForRunsPrintsAndExportsNoPreviewShows) {
  const struct Row {
    const char* Name;
    bool OldStyle;
    bool ShowProgress;
    TrptProgressType Type;
    bool Shown;
  } rows[] = {
      {"run without a preview (for an export)", false, true, ptRunning, true},
      {"old-style run", true, true, ptRunning, true},
      {"export", false, true, ptExporting, true},
      {"print", false, true, ptPrinting, true},
      {"progress off", true, false, ptExporting, false},
  };
  for (const Row& r : rows) {
    report->SetOldStyleProgress(r.OldStyle);
    report->SetShowProgress(r.ShowProgress);
    report->InternalOnProgressStart(r.Type);
    report->InternalOnProgress(r.Type, 7);
    EXPECT_EQ(VisibleCancel() != nullptr, r.Shown) << r.Name;
    report->InternalOnProgressStop(r.Type);
    EXPECT_EQ(VisibleCancel(), nullptr) << r.Name;
  }
  report->SetShowProgress(true);
  for (auto [type, text] :
       {std::pair{ptExporting, "Exporting page 4"}, std::pair{ptPrinting, "Printing page 4"}}) {
    report->InternalOnProgressStart(type);
    report->InternalOnProgress(type, 4);
    EXPECT_EQ(VisibleText(QString::fromUtf8(text).left(8)), text);
    report->InternalOnProgressStop(type);
  }
}

TEST_F(ReportProgress, CancelStopsALongPreparationAtOnce) {
  report->SetOldStyleProgress(true);
  TrptReportPage* page = NewPage();
  auto* data = Band<TrptMasterData>(page, 18.9);
  data->SetRowCount(2'000'000);  // far more pages than anyone waits for
  Memo(data, 0, 0, 200, 18, "Row [Line]");

  bool cancelled = false;
  int pagesAfterCancel = 0;
  QString shownAtThree;
  report->OnProgress = [&](TrptReport* r, TrptProgressType type, int progress) {
    if (progress > 500) r->SetTerminated(true);  // Cancel did not stop it
    if (cancelled) ++pagesAfterCancel;
    if (type != ptRunning || progress != 3 || cancelled) return;
    shownAtThree = VisibleText("Preparing");
    QPushButton* cancel = VisibleCancel();
    ASSERT_NE(cancel, nullptr);
    // The user presses Cancel while the run goes on.
    QTimer::singleShot(0, cancel, [cancel, &cancelled] {
      cancelled = true;
      QTest::mouseClick(cancel, Qt::LeftButton);
    });
  };
  EXPECT_FALSE(Prepare());
  ASSERT_TRUE(cancelled) << "Cancel was never pressed";
  // The run stops at the next band: at most the page in hand is finished.
  EXPECT_LE(pagesAfterCancel, 1);
  EXPECT_TRUE(report->Terminated());
  EXPECT_EQ(report->Errors().Count(), 0) << Errors();  // a stop is no error
  EXPECT_EQ(shownAtThree, "Preparing page 2");
  EXPECT_LT(pages->Count(), 100);
  EXPECT_EQ(VisibleCancel(), nullptr);  // the window went with the run
}

// A click served while the run lets the windows answer (a second "Export"
// pressed as the first winds up) may not load or prepare the report under
// its own run: it is refused as busy, and the run ends whole.
TEST_F(ReportProgress, AnEventServedDuringTheRunCannotReloadOrPrepareIt) {
  TrptReportPage* page = NewPage();
  auto* data = Band<TrptMasterData>(page, 18.9);
  data->SetRowCount(200);
  Memo(data, 0, 0, 200, 18, "Row [Line]");
  QStringList refused;
  bool posted = false;
  report->OnProgress = [&](TrptReport* r, TrptProgressType type, int progress) {
    if (type != ptRunning || progress != 2 || posted) return;
    posted = true;
    QTimer::singleShot(0, [r, &refused] {
      EXPECT_TRUE(r->Serving());
      for (const auto& again :
           std::vector<std::function<void()>>{[r] { r->LoadFromFile(QStringLiteral("other.re3")); },
                                              [r] { r->PrepareReport(); }}) {
        try {
          again();
        } catch (const rtl::Exception& e) {
          refused << e.Message();
        }
      }
    });
  };
  EXPECT_TRUE(Prepare()) << Errors();
  ASSERT_TRUE(posted);
  EXPECT_EQ(refused, QStringList(2, QStringLiteral("The report is busy: it is running")));
  EXPECT_FALSE(report->Serving());
  // Every row printed: the run was not cut short.
  int rows = 0;
  for (int i = 0; i < pages->Count(); ++i) rows += Count(Read(i), QStringLiteral("TrptMasterData"));
  EXPECT_EQ(rows, 200);
}

// Cancel pressed while a text object's expression runs a script that would
// not end: the run stops there and fails without an error box (the user
// asked for the stop; where the stop lands decides whether a line of it is
// kept in the report's errors), while an expression that fails of itself is
// still shown.
TEST_F(ReportProgress, CancelDuringAnExpressionShowsNoError) {
  const struct {
    const char* Name;
    const char* Expression;
    bool Cancel;
    const char* Error;  // in the report's errors
    bool Box;
  } rows[] = {
      {"cancelled in a function that would not end", "[Endless(1)]", true, "", false},
      {"cancelled in a condition that would not end", "[IIF(Endless(1) > 0, 1, 2)]", true, "",
       false},
      {"an expression of an unknown function", "[NoSuchFunction(1)]", false, "NoSuchFunction",
       true},
  };
  testsupport::MessageBoxRecorder boxes;
  boxes.Record();
  report->ScriptText()->SetText(
      QStringLiteral("function Endless(i: Integer): Integer;\r\nbegin\r\n"
                     "  while True do i := i + 1;\r\n  Result := i;\r\nend;\r\n"
                     "begin\r\nend."));
  report->EngineOptions()->NewSilentMode = simMessageBoxes;  // as the program shows errors
  auto* data = Band<TrptMasterData>(NewPage(), 18.9);
  data->SetRowCount(50);
  TrptMemoView* memo = Memo(data, 0, 0, 200, 18, QString());
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    boxes.Messages.clear();
    memo->SetText(QString::fromLatin1(r.Expression));
    int presses = 0;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
      if (QPushButton* cancel = VisibleCancel(); cancel && r.Cancel) {
        ++presses;
        QTest::mouseClick(cancel, Qt::LeftButton);
      }
    });
    presser.start(10);
    EXPECT_FALSE(Prepare());
    presser.stop();
    EXPECT_EQ(presses, r.Cancel ? 1 : 0);
    EXPECT_NE(Errors().find(r.Error), std::string::npos) << Errors();
    EXPECT_EQ(boxes.Messages.size(), r.Box ? 1 : 0) << boxes.Messages.join(u'\n').toStdString();
    if (r.Cancel) {
      EXPECT_EQ(pages->Count(), 0);
    }
    EXPECT_EQ(VisibleCancel(), nullptr);  // the window went with the run
  }
}

}  // namespace
