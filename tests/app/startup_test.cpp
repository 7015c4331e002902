// The program as a whole: it starts the report library with its windows
// and gives the painter its threads back after the main window's first
// paint; a damaged window description ends the start with one error box
// naming the file, the line and the reason, and no window left behind;
// SIGTERM and SIGINT close a running program the normal way.
#include "app/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <csignal>
#include <cstdio>
#include <functional>

#include "app/programinstance.h"
#include "platform/graphics/paintingthreads.h"
#include "platform/ui/application.h"
#include "report/library/librarystart.h"
#include "report/librarywindows/librarywindows.h"
#include "tests/app/apptest.h"
#include "tests/app/mainwindow.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/testapp.h"

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

// Copies the folder `from` into `to`, sub-folders included.
void CopyTree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
    QDir().mkpath(QFileInfo(target).absolutePath());
    ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
  }
}

// The number (from 1) of the first line of `text` holding `part`.
int LineOf(const QByteArray& text, const QByteArray& part) {
  const qsizetype at = text.indexOf(part);
  return at < 0 ? 0 : int(text.left(at).count('\n')) + 1;
}

class Program : public apptest::MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    // The window descriptions and their pictures, in a folder the test may
    // damage.
    CopyTree(apptest::BinDir() + QStringLiteral("/forms"), dir.filePath(QStringLiteral("forms")));
    CopyTree(apptest::BinDir() + QStringLiteral("/pictures"),
             dir.filePath(QStringLiteral("pictures")));
    qputenv("KORVI_FORMS_DIR", dir.filePath(QStringLiteral("forms")).toLocal8Bit());
  }
  QString Form(const char* name) const {
    return dir.filePath(QStringLiteral("forms/") + QString::fromLatin1(name));
  }
};

TEST_F(Program, ADamagedWindowDescriptionEndsTheStartWithOneMessage) {
  struct Case {
    const char* File;
    // Damages the text; returns the line the message names (0: none).
    std::function<int(QByteArray&)> Damage;
    const char* Reason;
  };
  const Case cases[] = {
      {"mainform.form",
       [](QByteArray& t) {
         const qsizetype end = t.indexOf('\n', t.indexOf("Caption = '"));
         t.remove(t.lastIndexOf('\'', end), 1);  // the closing quote
         return LineOf(t, "Caption = '");
       },
       "Unterminated string"},
      {"mainform.form",
       [](QByteArray& t) {
         t.replace("Width = 600", "Width = 6O0");
         return LineOf(t, "Width = 6O0");
       },
       "Invalid number '6O0'"},
      {"chartform.form",
       [](QByteArray& t) {
         t.truncate(t.lastIndexOf("end"));
         return int(t.count('\n')) + 1;
       },
       "'end' expected"},
      {"pytform.form",
       [](QByteArray& t) {
         t.insert(t.indexOf('\n', t.indexOf("object ")) + 1, "  Colour = clRed\n");
         return LineOf(t, "Colour");
       },
       "Unknown property: 'Colour'"},
      {"formkontakt.form",
       [](QByteArray& t) {
         const qsizetype third = t.indexOf('\n', t.indexOf('\n') + 1) + 1;
         t.insert(third, QByteArray("  \x01\x02\xff\xfe", 6) + "\n");
         return 3;
       },
       "Unreadable character"},
      {"formeditname.form",
       [](QByteArray& t) {
         t.clear();
         return -1;  // removed below
       },
       "Cannot open file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    const QString file = Form(c.File);
    const QByteArray original = ReadAll(file);
    QByteArray text = original;
    const int line = c.Damage(text);
    if (line < 0)
      ASSERT_TRUE(QFile::remove(file));
    else
      WriteAll(file, text);

    apptest::Errors().clear();
    ui::TApplication* application = apptest::App();
    const int before = application->ComponentCount();
    EXPECT_EQ(app::RunProgram(application), 1);
    ASSERT_EQ(apptest::Errors().size(), 1) << apptest::Errors().join(u'\n').toStdString();
    const QString message = apptest::Errors().first();
    const QString where = line > 0 ? QStringLiteral("%1(%2): ").arg(file).arg(line)
                                   : QStringLiteral("\"%1\"").arg(file);
    EXPECT_TRUE(message.contains(where))
        << message.toStdString() << "\nwanted " << where.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLatin1(c.Reason))) << message.toStdString();
    // No window of the program is left.
    EXPECT_EQ(application->ComponentCount(), before);
    EXPECT_EQ(application->MainForm(), nullptr);
    EXPECT_EQ(app::VudeZezADIzor, nullptr);
    WriteAll(file, original);
  }
}

// The report library the program starts before its windows is the library
// with windows its own tests start: in a process of its own, nothing of it
// is in place before the program's start and every service after it; the
// services are the very list of the library's start (not a copy), the
// windowless start's first. The program's tests start it the same way
// (apptest::App).
TEST(ProgramStart, StartsEveryServiceOfTheReportLibraryWithWindows) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        testsupport::App();
        int faults = 0;
        const rpt::TrptLibraryServices& library = rpt::rptLibraryWindowsServices();
        for (const rpt::TrptLibraryService& s : library)
          if (s.Installed()) {
            std::fprintf(stderr, "in place before the start: %s\n", s.Name);
            faults |= 1;
          }
        const rpt::TrptLibraryServices& started = app::StartReportLibrary();
        if (&started != &library) {
          std::fprintf(stderr, "the program's start names other services\n");
          faults |= 2;
        }
        const rpt::TrptLibraryServices& windowless = rpt::rptLibraryServices();
        for (size_t i = 0; i < windowless.size(); ++i)
          if (i >= started.size() || started[i].Install != windowless[i].Install) {
            std::fprintf(stderr, "not in the windowless start's place: %s\n", windowless[i].Name);
            faults |= 4;
          }
        for (const rpt::TrptLibraryService& s : started)
          if (!s.Installed()) {
            std::fprintf(stderr, "not in place after the start: %s\n", s.Name);
            faults |= 8;
          }
        std::fflush(stderr);
        _exit(faults);
      },
      ::testing::ExitedWithCode(0), "");
}

// The program's main window is painted before the report library starts:
// nothing of the library is in place at the window's first paint; once the
// window's start-up has run through, every service of the library with
// windows is, and the window's report components are made.
class ProgramFirstPaint : public apptest::MainWindow {
 protected:
  void SetUp() override { PrepareFolder(); }  // the library not started
};

// Notes whether any service of the report library with windows was in
// place at the first paint of any control of `window`, and how many threads
// the toolkit's painter had then.
class FirstPaintWatch : public QObject {
 public:
  explicit FirstPaintWatch(QWidget* window) : FWindow(window) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~FirstPaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
  bool Painted = false, LibraryAtPaint = false;
  int PaintingThreadsAtPaint = 0;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (Painted || event->type() != QEvent::Paint || !object->isWidgetType() ||
        static_cast<QWidget*>(object)->window() != FWindow)
      return false;
    Painted = true;
    PaintingThreadsAtPaint = QThreadPool::globalInstance()->maxThreadCount();
    for (const rpt::TrptLibraryService& s : rpt::rptLibraryWindowsServices())
      if (s.Installed()) LibraryAtPaint = true;
    return false;
  }

 private:
  QWidget* FWindow;
};

// The painter's threads are held to one for the first paint, as main()
// holds them, and given back with the end of the start-up.
TEST_F(ProgramFirstPaint, TheReportLibraryAndThePaintersThreadsFollowTheFirstPaint) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const int threads = QThreadPool::globalInstance()->maxThreadCount();
        gfx::HoldPaintingThreads();
        app::CreateProgramWindows(testsupport::App());
        app::TVudeZezADIzor* window = app::VudeZezADIzor;
        int faults = window->rptReport1 ? 1 : 0;
        FirstPaintWatch watch(window->Widget());
        window->Show();
        QElapsedTimer clock;
        clock.start();
        while (!window->StartedUp() && clock.elapsed() < 120000)
          QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                          50);
        if (!window->StartedUp() || !window->DatabaseReady()) faults |= 2;
        if (!watch.Painted || watch.LibraryAtPaint) faults |= 4;
        for (const rpt::TrptLibraryService& s : rpt::rptLibraryWindowsServices())
          if (!s.Installed()) {
            std::fprintf(stderr, "not in place after the start-up: %s\n", s.Name);
            faults |= 8;
          }
        if (!window->rptReport1 || !window->rptPDFExport1 || !window->rptDesigner1) faults |= 16;
        if (!window->StartupErrors().isEmpty()) faults |= 32;
        if (watch.PaintingThreadsAtPaint != 1) faults |= 64;
        if (QThreadPool::globalInstance()->maxThreadCount() != threads) faults |= 128;
        std::fflush(stderr);
        _exit(faults);
      },
      ::testing::ExitedWithCode(0), "");
}

// The real program under the offscreen platform, ended by a signal as a
// desktop session or a terminal ends it; also while the start's error box
// (no database) waits for an answer.
TEST_F(Program, TerminationSignalsCloseTheMainWindowNormally) {
  const struct {
    int Signal;
    bool Database;
  } cases[] = {{SIGTERM, true}, {SIGINT, true}, {SIGTERM, false}};
  for (const auto& c : cases) {
    const int signal = c.Signal;
    SCOPED_TRACE(testing::Message() << signal << (c.Database ? "" : " without a database"));
    if (!c.Database) {
      ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("QMbase.fb"))));
    }
    QFile::remove(SettingsFile());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);  // the test's own KORVI_ and XDG_ folders
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(apptest::BinDir() + QStringLiteral("/korviqm"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // Running once the handler is in place (the process's caught signals).
    const QString status = QStringLiteral("/proc/%1/status").arg(program.processId());
    QElapsedTimer clock;
    clock.start();
    bool caught = false;
    while (!caught && clock.elapsed() < 60000 && program.state() == QProcess::Running) {
      for (const QByteArray& l : ReadAll(status).split('\n'))
        if (l.startsWith("SigCgt:"))
          caught = (l.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
      if (!caught) QThread::msleep(50);
    }
    ASSERT_TRUE(caught);
    // Started once the program waits for the user: no processor time used
    // for a second.
    const QString stat = QStringLiteral("/proc/%1/stat").arg(program.processId());
    const auto cpu = [&] {
      const QList<QByteArray> f = ReadAll(stat).split(')').value(1).split(' ');
      return f.value(12).toLongLong() + f.value(13).toLongLong();  // utime + stime
    };
    for (qint64 last = -1, quiet = 0; quiet < 4 && clock.elapsed() < 60000;) {
      QThread::msleep(250);
      const qint64 now = cpu();
      quiet = now == last ? quiet + 1 : 0;
      last = now;
    }
    ::kill(pid_t(program.processId()), signal);
    ASSERT_TRUE(program.waitForFinished(300000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // Closed through the main window: its settings were written.
    EXPECT_TRUE(ReadAll(SettingsFile()).startsWith("[VudeZezADIzor]"))
        << ReadAll(SettingsFile()).constData();
  }
}

// A second copy of the program started on the database of a running one:
// the running copy (the real program, in German) is asked to come forward
// and answers in its language; the second copy shows that text and ends
// with no window made. A copy that ended without letting go of the
// database keeps no later copy out.
TEST_F(Program, ASecondCopyOnTheSameDatabaseSaysTheProgramRunsAndEnds) {
  for (const char* file :
       {"lang1_pl.lng", "lang2_de.lng", "lang3_fr.lng", "lang4_es.lng", "lang5_ru.lng"})
    ASSERT_TRUE(QFile::copy(
        apptest::SourceDir() + QStringLiteral("/resources/languages/") + QString::fromLatin1(file),
        dir.filePath(QString::fromLatin1(file))));
  Exec(QStringLiteral("update KONFIGURACJA set LANG = 2"));
  const QString database = dir.filePath(QStringLiteral("QMbase.fb"));
  const QString german = QStringLiteral("Das Programm läuft bereits.");

  QProcess first;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  first.setProcessEnvironment(env);  // the test's own KORVI_ and XDG_ folders
  first.setProcessChannelMode(QProcess::ForwardedChannels);
  first.start(apptest::BinDir() + QStringLiteral("/korviqm"), {});
  ASSERT_TRUE(first.waitForStarted(10000));
  // Up once its window answers.
  QString answer;
  QElapsedTimer clock;
  clock.start();
  while (answer.isEmpty() && clock.elapsed() < 60000 && first.state() == QProcess::Running) {
    answer = app::TProgramInstance(database).ContactRunning(1000);
    if (answer.isEmpty()) QThread::msleep(100);
  }
  EXPECT_EQ(answer, german);

  // The second copy, through the program's own start.
  apptest::Errors().clear();
  ui::TApplication* application = apptest::App();
  const int before = application->ComponentCount();
  EXPECT_EQ(app::RunProgram(application), 0);
  EXPECT_EQ(apptest::Errors(), QStringList{german});
  EXPECT_EQ(application->ComponentCount(), before);
  EXPECT_EQ(app::VudeZezADIzor, nullptr);
  EXPECT_EQ(first.state(), QProcess::Running);

  // Another database is free meanwhile; this one is once the first copy
  // is killed.
  EXPECT_TRUE(app::TProgramInstance(dir.filePath(QStringLiteral("other.fb"))).Claim());
  EXPECT_FALSE(app::TProgramInstance(database).Claim());
  first.kill();
  ASSERT_TRUE(first.waitForFinished(30000));
  app::TProgramInstance next(database);
  EXPECT_TRUE(next.Claim());
  EXPECT_FALSE(app::TProgramInstance(database).Claim());
}

// A copy that ends lets go of its database at once and leaves no lock file
// behind; one that holds it keeps every other claim out, in this process
// as in others.
TEST(ProgramInstance, EndingLetsGoOfTheDatabaseAndRemovesTheLockFile) {
  apptest::App();
  const QTemporaryDir dir;
  const QString database = dir.filePath(QStringLiteral("QMbase.fb"));
  QString lockFile;
  {
    app::TProgramInstance first(database);
    ASSERT_TRUE(first.Claim());
    lockFile = QDir::temp().filePath(first.Name() + QStringLiteral(".lock"));
    EXPECT_TRUE(QFile::exists(lockFile));
    EXPECT_FALSE(app::TProgramInstance(database).Claim());
    EXPECT_FALSE(app::TProgramInstance(dir.path() + QStringLiteral("/./QMbase.fb")).Claim());
  }
  EXPECT_FALSE(QFile::exists(lockFile));
  app::TProgramInstance next(database);
  EXPECT_TRUE(next.Claim());
  EXPECT_FALSE(app::TProgramInstance(database).Claim());
}

}  // namespace
