// A user whose program already runs (in German) on the results database
// starts it a second time: the second copy shows a box that says, in the
// running copy's language, that the program is already running; OK ends it
// with no window of its own and no word of the database's locking, and the
// first copy runs on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QThread>

#include "app/programinstance.h"
#include "tests/app/usersession.h"

namespace {

using namespace apptest;

using UserStartsTheProgramTwice = UserSession;

// The message box on top, or none.
QMessageBox* Box() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return box && box->isVisible() ? box : nullptr;
}

TEST_F(UserStartsTheProgramTwice, TheSecondCopySaysTheProgramRunsAndEnds) {
  // The shipped language files: the language's number counts them.
  for (const char* file :
       {"lang1_pl.lng", "lang2_de.lng", "lang3_fr.lng", "lang4_es.lng", "lang5_ru.lng"})
    ASSERT_TRUE(QFile::copy(
        SourceDir() + QStringLiteral("/resources/languages/") + QString::fromLatin1(file),
        dir.filePath(QString::fromLatin1(file))));
  Exec(QStringLiteral("update KONFIGURACJA set LANG = 2"));
  const QString database = dir.filePath(QStringLiteral("QMbase.fb"));

  // The first copy, on the session's display with the session's folders.
  QProcess first;
  first.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  first.setProcessChannelMode(QProcess::ForwardedChannels);
  first.start(BinDir() + QStringLiteral("/korviqm"), {});
  ASSERT_TRUE(first.waitForStarted(10000));
  struct TEnd {
    QProcess& Process;
    ~TEnd() {
      if (Process.state() == QProcess::NotRunning) return;
      Process.terminate();  // closes its window as the desktop's close does
      if (!Process.waitForFinished(30000)) Process.kill();
    }
  } end{first};
  // Up once its window answers.
  QString running;
  QElapsedTimer clock;
  clock.start();
  while (running.isEmpty() && clock.elapsed() < 120000 && first.state() == QProcess::Running) {
    running = app::TProgramInstance(database).ContactRunning(1000);
    if (running.isEmpty()) QThread::msleep(100);
  }
  ASSERT_EQ(running, QStringLiteral("Das Programm läuft bereits."))
      << "the first copy never came up";

  // The second copy: its message shown in a real box.
  const ui::TErrorBoxHook hook = ui::SetErrorBoxHook(nullptr);
  struct TRestore {
    const ui::TErrorBoxHook& Hook;
    ~TRestore() { ui::SetErrorBoxHook(Hook); }
  } restore{hook};
  QString told;
  UserSteps steps({
      {"the box", [] { return Box() != nullptr; },
       [&] {
         told = Box()->text();
         ClickOn(Box()->button(QMessageBox::Ok));
       }},
  });
  if (!Run(steps)) return;

  EXPECT_EQ(told, QStringLiteral("Das Programm läuft bereits."));
  EXPECT_FALSE(told.contains(QStringLiteral("lock"), Qt::CaseInsensitive));
  EXPECT_EQ(app::VudeZezADIzor, nullptr);
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->isVisible()) << w->metaObject()->className() << " "
                                 << w->windowTitle().toStdString();
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_EQ(app::TProgramInstance(database).ContactRunning(5000), running);
}

}  // namespace
