#include "tests/app/usersession.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <memory>

#include "platform/db/query.h"
#include "report/engine/previewpages.h"
#include "tests/report/engine/enginetesting.h"

namespace apptest {

namespace {

// A virtual display for the whole test program, started before the
// program's application object is made.
class VirtualDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return;  // offscreen, as ctest sets it
    for (int n = 90 + int(::getpid() % 50); n < 400 && !FServer; n += 7) {
      if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) continue;  // taken
      auto server = std::make_unique<QProcess>();
      server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
      // The server ends with the test program, should it die: left running
      // it would hold the test's output open and stall the suite.
      server->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
      server->start(
          xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                 QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1200x24")});
      if (!server->waitForStarted(30000)) continue;
      // Up once its socket is there; a number another server holds ends it.
      const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
      for (int i = 0; i < 600 && server->state() == QProcess::Running; ++i) {
        if (QFileInfo::exists(socket)) break;
        QThread::msleep(50);
      }
      QThread::msleep(100);  // a server that found the number taken is gone by now
      if (server->state() != QProcess::Running || !QFileInfo::exists(socket)) continue;
      qputenv("DISPLAY", QStringLiteral(":%1").arg(n).toLatin1());
      qunsetenv("QT_QPA_PLATFORM");
      // A desktop session has its message bus; this display has none, and
      // the toolkit's accessibility bridge asks for one on every X display.
      // Asked with no address, the bus library forks from the threaded
      // program to start a bus of its own, and that child can hang before
      // it runs anything (a sanitizer's allocator held by another thread at
      // the fork): the program then waits on it forever while making its
      // first window. An address where no bus listens is refused at once.
      qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus");
      FServer = std::move(server);
    }
    const QString manager = qEnvironmentVariable("KORVI_WINDOW_MANAGER");
    if (!manager.isEmpty()) StartWindowManager(manager);
  }
  void TearDown() override {
    for (auto* process : {&FManager, &FServer}) {
      if (!*process) continue;
      (*process)->terminate();
      (*process)->waitForFinished(30000);
      process->reset();
    }
  }

 private:
  // The window manager `program` on the display, once it manages it (it
  // names itself on the display's root window, as desktops' managers do).
  void StartWindowManager(const QString& program) {
    const QString path = QStandardPaths::findExecutable(program);
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    if (!FServer || path.isEmpty() || xprop.isEmpty()) {
      WindowManagerProblem() =
          QStringLiteral("no window manager %1 on a display here: %2")
              .arg(program, FServer ? QStringLiteral("%1 or xprop not installed").arg(program)
                                    : QStringLiteral("no Xvfb"));
      return;
    }
    auto manager = std::make_unique<QProcess>();
    manager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    manager->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    manager->start(path, {});
    for (int i = 0; i < 300 && manager->state() != QProcess::NotRunning; ++i) {
      QProcess probe;
      probe.start(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
      probe.waitForFinished(10000);
      if (probe.readAllStandardOutput().contains("window id")) {
        FManager = std::move(manager);
        return;
      }
      QThread::msleep(50);
    }
    WindowManagerProblem() =
        QStringLiteral("the window manager %1 did not take the display").arg(program);
  }

  std::unique_ptr<QProcess> FServer;
  std::unique_ptr<QProcess> FManager;
};

const ::testing::Environment* const kDisplay =
    ::testing::AddGlobalTestEnvironment(new VirtualDisplay);

// A modal window closed for the rescue: a message box answered "No" (the
// designer's question whether to save; nothing is kept of a failed
// session), else its Cancel or OK; a dialog rejected; any other window
// closed. A message box ignores a plain close without an Escape button.
void CloseModal(QWidget* modal) {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    QAbstractButton* answer = box->button(QMessageBox::No);
    if (!answer) answer = box->escapeButton();
    if (!answer) answer = box->button(QMessageBox::Cancel);
    if (!answer) answer = box->button(QMessageBox::Ok);
    if (answer) {
      answer->click();
      return;
    }
  }
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->reject();
    return;
  }
  modal->close();
}

// What the screen shows when a step never came: the window that takes the
// input, the visible windows (disabled ones marked) and the main window's
// state, so a session's failure says what it waited behind.
QString OnTheScreen() {
  const auto name = [](QWidget* w) {
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) text += u' ' + w->objectName();
    if (!w->windowTitle().isEmpty()) text += QStringLiteral(" \"%1\"").arg(w->windowTitle());
    if (auto* box = qobject_cast<QMessageBox*>(w)) text += QStringLiteral(": ") + box->text();
    if (!w->isEnabled()) text += QStringLiteral(" (disabled)");
    return text;
  };
  QStringList seen;
  if (QWidget* modal = QApplication::activeModalWidget())
    seen << QStringLiteral("modal: ") + name(modal);
  if (QWidget* popup = QApplication::activePopupWidget())
    seen << QStringLiteral("pop-up: ") + name(popup);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) seen << QStringLiteral("shown: ") + name(w);
  if (app::VudeZezADIzor)
    seen << QStringLiteral("main window: %1")
                .arg(app::VudeZezADIzor->Downloading() ? QStringLiteral("downloading")
                                                       : QStringLiteral("not downloading"));
  return seen.join(QStringLiteral("; "));
}

}  // namespace

QString& WindowManagerProblem() {
  static QString problem;
  return problem;
}

void UserSession::SetUp() {
  if (App()->Terminated())
    GTEST_SKIP() << "the program ran already in this process; run this session alone";
  MainWindow::SetUp();
  for (const QString& name : QDir(BinDir()).entryList({QStringLiteral("KorvQM*.re3")}))
    ASSERT_TRUE(QFile::copy(BinDir() + u'/' + name, dir.filePath(name)));
  // The pictures folder beside the program, as an installed program has it:
  // the designer's bars, palette and trees show pictures, not words.
  const QDir pictures(BinDir() + QStringLiteral("/pictures"));
  ASSERT_TRUE(pictures.exists(QStringLiteral("DesgnButtons.png")));
  QDirIterator files(pictures.path(), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString from = files.next();
    const QString to = dir.filePath(QStringLiteral("pictures/") + pictures.relativeFilePath(from));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
    ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
  }
  Attach(kTwoSamples);
  qunsetenv("KORVI_METER_PACE");  // the meter's own pace
  oldFileHook = ui::SetFileDialogHook([this](ui::TFileDialog& d) {
    // As the desktop's save dialog: a typed extension chooses its type.
    d.SetFileName(pdf);
    if (d.Saving()) d.SetFilterIndex(ui::FilterIndexOfName(d.Filter(), pdf, d.FilterIndex()));
    return !pdf.isEmpty();
  });
  QDir().mkpath(QStringLiteral("pictures"));
}

void UserSession::TearDown() {
  ui::SetFileDialogHook(std::move(oldFileHook));
  MainWindow::TearDown();
}

rpt::TrptPreviewForm* UserSession::ShownPreview() {
  if (!Main()) return nullptr;
  auto* control = dynamic_cast<ui::TControl*>(Main()->rptReport1->Preview());
  auto* preview = control ? dynamic_cast<rpt::TrptPreviewForm*>(control->Parent()) : nullptr;
  return preview && preview->Visible() ? preview : nullptr;
}

rpt::TrptPreviewForm* UserSession::ReadyPreview() {
  rpt::TrptPreviewForm* preview = ShownPreview();
  if (!preview || preview->Preview()->Running() || preview->Preview()->PageCount() == 0)
    return nullptr;
  return preview;
}

bool UserSession::Idle() {
  return Main() && !Main()->Downloading() && !QApplication::activeModalWidget() &&
         !QApplication::activePopupWidget();
}

void UserSession::ExportPDF(const char* file) {
  pdf = dir.filePath(QString::fromLatin1(file));
  ClickOn(Main()->btnExportPDF->Widget());
}

bool UserSession::Written(const char* file) const {
  return QFileInfo(dir.filePath(QString::fromLatin1(file))).size() > 0;
}

std::vector<UserStep> UserSession::ToTheReport(int objects, std::function<void()> before) {
  return {
      {"the main window", [] { return Main() && Main()->StartedUp() && Idle(); },
       [] { ClickOn(Main()->ButtonConnect->Widget()); }},
      {"the download", [] { return Idle() && Main()->LastDownload.Stored == 2; },
       [objects] {
         for (int row = 1; row <= objects; ++row) {
           ClickCell(Main()->uxdbGrHobjects, 0, row);
           ClickCell(Main()->uxdbGrHresults, 0, 1);
         }
       }},
      {"the ticks", [] { return Idle(); },
       [before] {
         if (before) before();
         ClickOn(Main()->btnRaport->Widget());
       }},
  };
}

std::vector<UserStep> UserSession::ToTheDesigner(int objects) {
  std::vector<UserStep> steps = ToTheReport(objects, [objects] {
    // The clicks reached the rows meant: a result ticked under each ticked
    // sample.
    EXPECT_EQ(TickedResults().size(), objects) << TickedResults().join(u' ').toStdString();
  });
  AppendSteps(steps, {
                         {"the preview",
                          [] {
                            rpt::TrptPreviewForm* p = ReadyPreview();
                            return p && p->DesignerB->Visible() && p->DesignerB->Enabled();
                          },
                          [] { ClickOn(ReadyPreview()->DesignerB->Widget(), Qt::RightButton); }},
                         ShowTemplateFromEditMenu(),
                     });
  return steps;
}

UserStep UserSession::ShowTemplateFromEditMenu() {
  return {"the Edit button's menu",
          [] {
            rpt::TrptPreviewForm* p = ReadyPreview();
            auto* menu = p ? qobject_cast<QMenu*>(p->HiddenMenu->MenuWidget()) : nullptr;
            return menu && menu->isVisible() && !menu->actions().isEmpty();
          },
          [] {
            auto* menu = qobject_cast<QMenu*>(ReadyPreview()->HiddenMenu->MenuWidget());
            QAction* show = menu->actions().first();
            EXPECT_EQ(show->text(), QStringLiteral("Show template"));
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(show).center());
          }};
}

QMessageBox* UserSession::ModalBox(const char* part) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return box && box->isVisible() && box->text().contains(QString::fromLatin1(part)) ? box : nullptr;
}

UserStep UserSession::ChangesNotKept() {
  return {"the question to save", [] { return ModalBox() || (!OpenDesigner() && ReadyPreview()); },
          [] {
            if (QMessageBox* box = ModalBox())
              if (QAbstractButton* no = box->button(QMessageBox::No)) ClickOn(no);
          }};
}

void UserSession::SaveAndCloseDesigner(rpt::TrptDesignerForm* d) {
  Keys(Surface(d), Qt::Key_S, Qt::ControlModifier);
  Keys(Surface(d), Qt::Key_X, Qt::AltModifier);
}

std::vector<UserStep> UserSession::ToTheReportAgain() {
  return {
      {"the designer closed", [] { return !OpenDesigner() && ReadyPreview(); },
       [] { Keys(ReadyPreview()->Preview()->Widget(), Qt::Key_Escape); }},
      {"the preview closed", [] { return Idle() && !Main()->rptReport1->Preview(); },
       [] { ClickOn(Main()->btnRaport->Widget()); }},
  };
}

UserStep UserSession::TheNewPreviewsBands(const char* picture,
                                          std::function<void(const testsupport::OutBand&)> band) {
  return {"the new preview", [] { return ReadyPreview() != nullptr; },
          [picture, band = std::move(band)] {
            rpt::TrptPreviewForm* p = ReadyPreview();
            p->Widget()->grab().save(QStringLiteral("pictures/") + QString::fromLatin1(picture));
            auto* pages = dynamic_cast<rpt::TrptPreviewPages*>(Main()->rptReport1->PreviewPages());
            for (int i = 0; pages && i < pages->Count(); ++i)
              for (const testsupport::OutBand& b : testsupport::ReadPage(pages, i)) band(b);
            Keys(p->Preview()->Widget(), Qt::Key_Escape);
          }};
}

std::vector<UserStep> UserSession::FromTheDesigner(
    const char* pdf, std::function<void(rpt::TrptPreviewForm*)> look) {
  std::vector<UserStep> steps{
      {"the designer closed", [] { return !OpenDesigner() && ReadyPreview(); },
       [look] {
         rpt::TrptPreviewForm* p = ReadyPreview();
         if (look) look(p);
         Keys(p->Preview()->Widget(), Qt::Key_Escape);
       }},
  };
  if (pdf)
    AppendSteps(steps, ThePDF(pdf));
  else
    steps.push_back({"the preview closed", [] { return Idle() && !Main()->rptReport1->Preview(); },
                     [] { Main()->Widget()->close(); }});
  return steps;
}

std::vector<UserStep> UserSession::ThePDF(const char* pdf) {
  return {
      {"the preview closed", [] { return Idle() && !Main()->rptReport1->Preview(); },
       [this, pdf] { ExportPDF(pdf); }},
      {"the PDF", [this, pdf] { return Idle() && Written(pdf); },
       [] { Main()->Widget()->close(); }},
  };
}

QStringList UserSession::TickedResults() {
  db::TFDQuery q;
  q.SetConnection(Main()->FDConnection1);
  q.SQL.SetText(
      QStringLiteral("select w.IDOB, w.DANE1 from WYNIKI w join OBIEKTY o on o.IDOB = w.IDOB "
                     "where w.REZI1 = 1 and o.REZI2 = 1 order by w.IDOB"));
  q.Open();
  QStringList ticked;
  for (; !q.Eof(); q.Next())
    ticked << q.FieldByName(QStringLiteral("IDOB"))->AsString() + u':' +
                  q.FieldByName(QStringLiteral("DANE1"))->AsString();
  return ticked;
}

bool UserSession::Run(UserSteps& steps, std::function<void()> first) {
  steps.Start();
  QTimer rescue;
  QString screen;
  QObject::connect(&rescue, &QTimer::timeout, [&steps, &first, &screen] {
    if (steps.Failure().isEmpty()) return;
    if (screen.isEmpty()) screen = OnTheScreen();
    if (first) first();
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (QWidget* modal = QApplication::activeModalWidget())
      CloseModal(modal);
    else if (Main())
      Main()->Widget()->close();
  });
  rescue.start(500);
  EXPECT_EQ(app::RunProgram(App()), 0);
  if (!steps.Finished())
    ADD_FAILURE() << steps.Failure().toStdString() << " after " << steps.Done()
                  << " steps; on the screen then: " << screen.toStdString();
  return steps.Finished();
}

}  // namespace apptest
