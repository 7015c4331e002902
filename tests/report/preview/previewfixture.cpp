#include "tests/report/preview/previewfixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

#include "platform/ui/application.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/edits.h"
#include "platform/ui/forms.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/printers.h"
#include "report/model/resources.h"
#include "tests/fixtures/printqueue.h"

namespace previewtest {

namespace {

// The service runs from the first test that needs it to the end of the
// program (the printer list refers to its queues), and is stopped then:
// a service left running would outlive the test program.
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

}  // namespace

bool StartPrinters(QString& error) {
  PrintersEnvironment* env = Printers();
  if (!env->Queue) {
    env->Queue = std::make_unique<testsupport::PrintQueue>();
    env->Started = env->Queue->Start({QStringLiteral("office"), QStringLiteral("Archive")});
    if (env->Started) rpt::GetPrinterList()->FillPrinters();
  }
  error = env->Queue->Error();
  return env->Started;
}

void UseProgramPictures() {
  if (qEnvironmentVariableIsSet("KORVI_BIN_DIR"))
    rpt::rptGetResources()->SetPicturesFolder(qEnvironmentVariable("KORVI_BIN_DIR") +
                                              QStringLiteral("/pictures/"));
}

testsupport::PrintQueue* PrintService() { return Printers()->Queue.get(); }

ReportDialogTest::ReportDialogTest() = default;
ReportDialogTest::~ReportDialogTest() = default;

void ReportDialogTest::SetUp() {
  Record();
  QString error;
  ASSERT_TRUE(StartPrinters(error))
      << "the private print service could not start: " << error.toStdString();
  rpt::TrptPrinters* printers = rpt::GetPrinterList();
  printers->SetPrinterIndex(printers->IndexOf(QStringLiteral("office")));
  rpt::rptStartLibrary();
  Report = std::make_unique<rpt::TrptReport>(nullptr);
  UseProgramPictures();
}

int ReportDialogTest::RunModal(ui::TCustomForm* form, std::function<void()> act) {
  QTimer::singleShot(0, [act = std::move(act)] { act(); });
  return form->ShowModal();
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
  QTest::keyClicks(line, text);
}

void Later(std::function<void()> act, int ms) {
  // The window may need a moment to open and take the focus on a busy
  // machine: look again until a modal window is the active form (for at
  // most five seconds), so the step never misses it and leaves it open.
  auto tries = std::make_shared<int>(0);
  auto step = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weak = step;
  *step = [act = std::move(act), tries, weak] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool ready = modal && ui::Screen && ui::Screen->ActiveForm() &&
                       ui::Screen->ActiveForm()->Widget() == modal;
    if (!ready && ++*tries < 250) {
      if (auto again = weak.lock()) QTimer::singleShot(20, [again] { (*again)(); });
      return;
    }
    act();
  };
  QTimer::singleShot(ms, [step] { (*step)(); });
}

}  // namespace previewtest
