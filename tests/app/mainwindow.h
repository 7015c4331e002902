// The main window started the way the program starts it, against a fresh
// results database (made once per test program) in a folder of its own,
// with the species list beside it. Tests of the main window derive from it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "app/dialogs/progresform.h"
#include "app/mainform.h"
#include "app/startup.h"
#include "controls/uxsortgrid.h"
#include "localisation/langdata.h"
#include "localisation/langfile.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "tests/app/apptest.h"
#include "tests/fixtures/resultsdb.h"

namespace apptest {

using app::TVudeZezADIzor;

inline QString BinDir() { return QString::fromLocal8Bit(qgetenv("KORVI_BIN_DIR")); }
inline QString SourceDir() { return QString::fromLocal8Bit(qgetenv("KORVI_SOURCE_DIR")); }

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The report library started, as the program's start-up has started it
    // before any command of the window runs.
    apptest::App();
    PrepareFolder();
  }
  // The program's folder: the database, the species list, the window
  // descriptions, the registry and the user's settings.
  void PrepareFolder() {
    apptest::Errors().clear();
    qputenv("KORVI_PROGRAM_DIR", dir.path().toLocal8Bit());
    qputenv("KORVI_FORMS_DIR", (BinDir() + QStringLiteral("/forms")).toLocal8Bit());
    qputenv("KORVI_REGISTRY", dir.filePath(QStringLiteral("registry")).toLocal8Bit());
    // The user's settings folder (Korvi.cfp) lies in the test's folder too.
    savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    ASSERT_TRUE(testsupport::CopyResultsDatabase(dir.filePath(QStringLiteral("QMbase.fb"))));
    ASSERT_TRUE(QFile::copy(SourceDir() + QStringLiteral("/resources/GatunkiQMM.txt"),
                            dir.filePath(QStringLiteral("GatunkiQMM.txt"))));
  }
  void TearDown() override {
    app::ProgresForm = nullptr;
    progress.reset();
    form.reset();
    qunsetenv("KORVI_METER");
    qunsetenv("KORVI_METER_PACE");
    qunsetenv("KORVI_PROGRAM_DIR");
    qunsetenv("KORVI_FORMS_DIR");
    qunsetenv("KORVI_REGISTRY");
    if (savedConfigHome.isNull())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", savedConfigHome);
  }

  // The user's settings file the main window keeps.
  QString SettingsFile() const { return dir.filePath(QStringLiteral("config/Korvi.cfp")); }

  // Serves the message loop until the shown window's start-up, which opens
  // the database after the window's first paint, has run through (two
  // minutes at most); whether it has.
  bool StartsUp() {
    QElapsedTimer clock;
    clock.start();
    while (!form->StartedUp() && clock.elapsed() < 120000)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return form->StartedUp();
  }

  // Shows the main window and waits for its start-up.
  void Start() {
    form.reset(new TVudeZezADIzor(apptest::App()));
    form->Show();
    apptest::App()->ProcessMessages();
    ASSERT_TRUE(StartsUp());
  }

  // Attaches the simulated devices of `text` (the meter file format), which
  // answer at once; each file gets a name of its own, as the link keeps the
  // devices of a name.
  void Attach(const QByteArray& text) {
    static int files = 0;
    const QString path = dir.filePath(QStringLiteral("meter%1.txt").arg(++files));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    qputenv("KORVI_METER", ("sim:" + path).toLocal8Bit());
    qputenv("KORVI_METER_PACE", "instant");
  }

  // The main window and the progress window, with short waits.
  void StartProgram() {
    Start();
    ASSERT_TRUE(form->DatabaseReady());
    app::ProgresForm = nullptr;
    progress.reset();  // before the new one takes its name
    progress.reset(new app::TProgresForm(apptest::App()));
    progress->FailureDisplayTime = 30;
    app::ProgresForm = progress.get();
    form->MeterTimings = {60, 0, 20, 0, 1000};
  }

  // Starts the program and downloads the meter `meter` describes.
  void StartAndDownload(const QByteArray& meter) {
    Attach(meter);
    StartProgram();
    form->ButtonConnectClick(form->ButtonConnect);
  }

  void ShowPage(int index) {
    form->PageControl1->SetActivePageIndex(index);
    form->PageControl1Change(form->PageControl1);
    apptest::App()->ProcessMessages();
  }

  // A language file with no translations beside the program.
  void WriteLanguage(const char* file, const char* name, const char* code) {
    localisation::TComponentStructure structure;
    localisation::TLexiconData lexicons;
    localisation::TLanguageFileSource src{QString::fromUtf8(name),
                                          QString::fromLatin1(code),
                                          QString(),
                                          &structure,
                                          &lexicons,
                                          QStringLiteral("LangKitEngine1"),
                                          QByteArray()};
    QFile f(dir.filePath(QString::fromLatin1(file)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(localisation::EncodeLanguageFile(
        localisation::LanguageFileLines(src, QStringLiteral("LANGUAGE_FILE")),
        localisation::TLFEncoding::UTF8));
  }

  // Runs a statement on the database file before the window opens it.
  void Exec(const QString& sql) {
    db::TFDConnection con;
    testsupport::SetProgramConnection(con, dir.filePath(QStringLiteral("QMbase.fb")));
    con.Open();
    db::TFDQuery q;
    q.SetConnection(&con);
    q.SQL.SetText(sql);
    q.ExecSQL();
  }

  static QPointF Centre(controls::TUxDBSortGrid* g, int dataCol, int row) {
    const gfx::TRect r = g->CellRect(g->DataToRawColumn(dataCol), row);
    return QPointF((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  static void Mouse(controls::TUxDBSortGrid* g, QEvent::Type type, QPointF p) {
    QMouseEvent e(type, p, g->Widget()->mapToGlobal(p), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(g->Widget(), &e);
  }
  // A real click on a cell (row 0 is the title row).
  static void Click(controls::TUxDBSortGrid* g, int dataCol, int row) {
    Mouse(g, QEvent::MouseButtonPress, Centre(g, dataCol, row));
    Mouse(g, QEvent::MouseButtonRelease, Centre(g, dataCol, row));
    apptest::App()->ProcessMessages();
  }

  // The logo the window shows: the one stacked last of the six.
  ui::TImage* FrontLogo() const {
    ui::TImage* front = nullptr;
    for (QObject* child : form->Panel1->Widget()->children()) {
      for (ui::TImage* logo :
           {form->imgEN, form->imgPL, form->imgDE, form->imgFR, form->imgES, form->imgRU}) {
        if (logo->Widget() == child) front = logo;
      }
    }
    return front;
  }

  QTemporaryDir dir;
  QByteArray savedConfigHome;
  std::unique_ptr<TVudeZezADIzor, ui::TFormDeleter> form;
  std::unique_ptr<app::TProgresForm, ui::TFormDeleter> progress;
};

}  // namespace apptest
