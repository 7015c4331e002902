/*
 * Gives the object editor tests a fresh report, a designer with preset answers and a way to act on
 * modal windows. SetUp builds the report around one page before each test and TearDown drops it,
 * while the print queue is started once and shared. A test hands its actions to OnModal and then
 * makes the call that opens the window; that call blocks, and timers firing inside its event loop
 * find the window and run the actions, which use Click, Pick, Type and Shot.
 */
#include "tests/report/designer/objecteditors/objecteditorfixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "platform/rtl/stringlist.h"
#include "platform/ui/application.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/printers.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "tests/fixtures/printqueue.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;

namespace objecteditorstest {

namespace {

// The service runs from the first test that needs it to the end of the
// program (the printer list refers to its queues).
class PrintersEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { Queue.reset(); }
  std::unique_ptr<testsupport::PrintQueue> Queue;
  bool Started = false;
};

PrintersEnvironment* Printers() {
  static auto* environment = static_cast<PrintersEnvironment*>(
      ::testing::AddGlobalTestEnvironment(new PrintersEnvironment));
  return environment;
}

TrptUserDataSet* MakeDataSet(TrptReport* report, const char* name,
                             std::initializer_list<const char*> fields) {
  auto* data = new TrptUserDataSet(report);
  data->SetName(QString::fromLatin1(name));
  data->SetUserName(QString::fromLatin1(name));
  rtl::TStringList list;
  for (const char* f : fields) list.Add(QString::fromLatin1(f));
  data->SetFields(&list);
  report->DataSets()->Add(data);
  return data;
}

}  // namespace

AnsweringDesigner::AnsweringDesigner(TrptReport* report)
    : TrptCustomDesigner(nullptr, report, false) {}

rtl::String AnsweringDesigner::InsertExpression(const rtl::String& expr) {
  // The expression is noted and the preset text returned with no window, so an expression button
  // pressed inside a modal window opens no second one.
  Asked << expr;
  return Answer;
}

EditorTest::EditorTest() = default;
EditorTest::~EditorTest() = default;

void EditorTest::SetUp() {
  testsupport::App();
  rptStartLibrary();
  // A value of /out gives the folder /out/pictures/; without the variable the folder is left as it
  // is.
  if (qEnvironmentVariableIsSet("KORVI_BIN_DIR"))
    rptGetResources()->SetPicturesFolder(qEnvironmentVariable("KORVI_BIN_DIR") +
                                         QStringLiteral("/pictures/"));
  Record();
  Report = std::make_unique<TrptReport>(nullptr);
  Objects = MakeDataSet(Report.get(), "Obiekty", {"NAZWA", "OPIS"});
  Results = MakeDataSet(Report.get(), "Wyniki", {"DATACZAS", "DANE1", "DANE2"});
  Page = new TrptReportPage(Report.get());
  Page->SetName(QStringLiteral("Page1"));
  Page->SetParent(Report.get());
  Band = new TrptMasterData(Page);
  Band->SetName(QStringLiteral("MasterData1"));
  Band->SetParent(Page);
  Group = new TrptGroupHeader(Page);
  Group->SetName(QStringLiteral("GroupHeader1"));
  Group->SetParent(Page);
  Designer = std::make_unique<AnsweringDesigner>(Report.get());
  Designer->SetPage(Page);
  Designer->Units = duCM;
}

void EditorTest::TearDown() {
  // The designer was built on the report, so it must go first.
  Designer.reset();
  Report.reset();
}

void EditorTest::UsePrinters() {
  PrintersEnvironment* env = Printers();
  // Queue is set before the start is tried, so this runs once per program; after a failed start,
  // Started stays false and later tests fail without a new attempt.
  if (!env->Queue) {
    env->Queue = std::make_unique<testsupport::PrintQueue>();
    env->Started = env->Queue->Start({QStringLiteral("office"), QStringLiteral("Archive")});
    if (env->Started) GetPrinterList()->FillPrinters();
  }
  ASSERT_TRUE(env->Started) << "the private print service could not start: "
                            << env->Queue->Error().toStdString();
  TrptPrinters* printers = GetPrinterList();
  printers->SetPrinterIndex(printers->IndexOf(QStringLiteral("office")));
}

void OnModal(std::function<void(ui::TCustomForm* form)> act) {
  auto tries = std::make_shared<int>(0);
  auto step = std::make_shared<std::function<void()>>();
  // The step holds itself only weakly, as a strong copy would be a cycle that is never freed. The
  // pending timer holds the strong one, so the step lives until its last timer is done.
  std::weak_ptr<std::function<void()>> weak = step;
  *step = [act = std::move(act), tries, weak] {
    QWidget* modal = QApplication::activeModalWidget();
    ui::TCustomForm* form = ui::Screen ? ui::Screen->ActiveForm() : nullptr;
    const bool ready = modal && form && form->Widget() == modal;
    // The first look comes after 10 ms and up to 249 more follow at 20 ms, just under five seconds
    // in all; the 250th miss falls through to the assert.
    if (!ready && ++*tries < 250) {
      if (auto again = weak.lock()) QTimer::singleShot(20, [again] { (*again)(); });
      return;
    }
    ASSERT_TRUE(ready) << "no window came up";
    act(form);
  };
  QTimer::singleShot(10, [step] { (*step)(); });
}

void Click(ui::TControl* control) {
  QWidget* w = control->Widget();
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}

void Pick(ui::TComboBox* box, const QString& text) {
  const int i = box->IndexOf(text);
  ASSERT_GE(i, 0) << text.toStdString();
  box->Select(i);
}

void Type(ui::TEdit* edit, const QString& text) {
  auto* line = qobject_cast<QLineEdit*>(edit->Widget());
  line->selectAll();
  // Typing an empty text sends no key and would leave the selected old text, so Delete removes it.
  if (text.isEmpty())
    QTest::keyClick(line, Qt::Key_Delete);
  else
    QTest::keyClicks(line, text);
}

void Shot(ui::TCustomForm* form, const char* name) {
  QDir().mkpath(QStringLiteral("pictures"));
  const QString path =
      QStringLiteral("pictures/objecteditors_%1.png").arg(QString::fromLatin1(name));
  EXPECT_TRUE(form->Widget()->grab().save(path)) << path.toStdString();
}

}  // namespace objecteditorstest
