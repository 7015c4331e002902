#include "tests/report/designer/window/fixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/rtl/stringlist.h"
#include "platform/ui/application.h"
#include "platform/ui/menus.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/dataset.h"
#include "report/model/memoview.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "tests/fixtures/testapp.h"

namespace designertest {

using namespace rpt;

void DesignerTest::SetUpTestSuite() {
  // The designer keeps its settings in the per-user registry: each test
  // program has its own, emptied before every test.
  static QTemporaryDir registryDir;
  qputenv("KORVI_REGISTRY", QFile::encodeName(registryDir.filePath(QStringLiteral("registry"))));
  testsupport::App();
  rptStartLibrary();
  // The window under test, which no start of the library installs yet.
  static const bool initialised = [] {
    rptInstallDesignerWindow();
    return true;
  }();
  (void)initialised;
}

void DesignerTest::SetUp() {
  QFile::remove(RegistryFile());
  Record();
  ResetReport();
}

void DesignerTest::ResetReport() {
  Report = std::make_unique<TrptReport>(nullptr);
  Report->CheckDataPage();
  Page1 = new TrptReportPage(Report.get());
  Page1->SetName(QStringLiteral("Page1"));
  Page1->SetDefaults();
  Title = new TrptReportTitle(Page1);
  Title->SetName(QStringLiteral("ReportTitle1"));
  Title->SetBounds(0, 20, 700, 80);
  Memo = new TrptMemoView(Title);
  Memo->SetName(QStringLiteral("Memo1"));
  Memo->SetBounds(100, 10, 200, 20);
  Memo->SetText(QStringLiteral("Grain moisture"));
}

QString DesignerTest::RegistryFile() { return QFile::decodeName(qgetenv("KORVI_REGISTRY")); }

void DesignerTest::TearDown() {
  if (auto* open = Designer()) {
    open->Free();
    Settle();
  }
  Report.reset();
}

TrptDesignerForm* DesignerTest::Designer() const {
  return Report ? dynamic_cast<TrptDesignerForm*>(Report->Designer()) : nullptr;
}

void DesignerTest::AddProgramDataSets(TrptReport& report) {
  for (const char* name : {"rptDBObiekty", "rptDBWyniki"}) {
    auto* data = new TrptUserDataSet(&report);
    data->SetName(QString::fromLatin1(name));
    data->SetUserName(QString::fromLatin1(name));
    rtl::TStringList fields;
    for (const char* f : {"IDOB", "OPIS", "NAZWA_LONG", "DATACZAS", "DANE1", "DANE2"})
      fields.Add(QString::fromLatin1(f));
    data->SetFields(&fields);
    if (!report.DataSets()->Find(data->UserName())) report.DataSets()->Add(data);
  }
  // The template's entries find them now.
  for (int i = 0; i < report.DataSets()->Count(); ++i)
    report.DataSets()->Items(i)->SetDataSetName(report.DataSets()->Items(i)->DataSetName());
}

void DesignerTest::Settle() {
  for (int i = 0; i < 3; ++i) ui::Application->ProcessMessages();
}

namespace {

// Runs `act` on the designer once it shows, checking every 20 ms; gives
// up (closing the window) after ten seconds.
void WhenShown(const std::function<TrptDesignerForm*()>& designer,
               const std::function<void(TrptDesignerForm*)>& act) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [=] {
    TrptDesignerForm* form = designer();
    if (form && form->Visible() && form->Showed()) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      act(form);
      return;
    }
    if (clock->elapsed() > 10000) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      ADD_FAILURE() << "the designer did not show";
    }
  });
  timer->start(20);
}

}  // namespace

void DesignerTest::DesignModal(const std::function<void(TrptDesignerForm*)>& act) {
  WhenShown([this] { return Designer(); }, act);
  Report->DesignReport(true);
}

bool DesignerTest::DesignPreviewModal(const std::function<void(TrptDesignerForm*)>& act) {
  WhenShown([this] { return Designer(); }, act);
  return Report->DesignPreviewPage();
}

TrptDesignerForm* DesignerTest::DesignModeless() {
  Report->DesignReport(false);
  Settle();
  // A first opening fills the screen's work area, which the offscreen
  // screen makes 800x600; the tests place panes and code lines for one
  // size whatever the screen.
  if (TrptDesignerForm* form = Designer()) {
    form->SetBounds(0, 0, 1000, 700);
    Settle();
  }
  return Designer();
}

// The sub-menu of the menu bar's entry `caption` as it opens, or of its
// entry `sub` inside it.
QMenu* OpenBarMenu(TrptDesignerForm* form, const QString& caption, const QString& sub) {
  auto* bar = form->Widget()->findChild<QMenuBar*>();
  if (!bar) return nullptr;
  QMenu* menu = nullptr;
  for (QAction* a : bar->actions())
    if (ui::StripHotkey(a->text()) == caption) menu = a->menu();
  if (!menu) return nullptr;
  menu->popup(QPoint(0, 0));
  if (sub.isEmpty()) return menu;
  for (QAction* a : menu->actions())
    if (ui::StripHotkey(a->text()) == sub && a->menu()) {
      a->menu()->popup(QPoint(0, 0));
      return a->menu();
    }
  return nullptr;
}

// The item of an open menu showing `caption`: "on", "off", "checked"
// (enabled and checked), or empty when none shows it.
QString ItemState(QMenu* menu, const QString& caption) {
  if (menu)
    for (QAction* a : menu->actions())
      if (ui::StripHotkey(a->text()) == caption)
        return !a->isEnabled()  ? QStringLiteral("off")
               : a->isChecked() ? QStringLiteral("checked")
                                : QStringLiteral("on");
  return QString();
}

}  // namespace designertest
