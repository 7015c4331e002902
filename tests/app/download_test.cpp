// The download of "START" against simulated meters and a real results
// database: every stored row, a repeated download, each failure the
// progress window tells, the per-record guard, and the decoding of the
// meter's records.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <memory>

#include "app/dialogs/progresform.h"
#include "app/meterrecords.h"
#include "app/startup.h"
#include "devicelink/tftdichip.h"
#include "platform/db/connection.h"
#include "platform/db/fields.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/progressbar.h"
#include "platform/ui/stdctrls.h"
#include "tests/app/apptest.h"
#include "tests/app/mainwindow.h"

namespace {

class Download : public apptest::MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    qputenv("KORVI_METER_PACE", "instant");
  }

  void Press() { form->ButtonConnectClick(form->ButtonConnect); }

  // One text per row of `select`, its columns joined by "|".
  QStringList Rows(const QString& select) {
    db::TFDQuery q;
    q.SetConnection(form->FDConnection1);
    q.SQL.SetText(select);
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next()) rows << q.FieldByName(QStringLiteral("R"))->AsString();
    return rows;
  }
  QStringList Objects() {
    return Rows(QStringLiteral(
        "select IDDEV || '|' || IDO_INDEV || '|' || coalesce(NAZWA_DEV, '') || '|' || "
        "coalesce(NAZWA_LONG, '') || '|' || coalesce(OPIS, '') || '|' || REZI1 as R "
        "from OBIEKTY order by IDDEV, IDO_INDEV, REZI1"));
  }
  QStringList Results() {
    return Rows(QStringLiteral(
        "select o.IDDEV || '|' || o.IDO_INDEV || '|' || o.REZI1 || '|' || "
        "substring(cast(w.DATACZAS as varchar(30)) from 1 for 19) || '|' || "
        "cast(w.DANE1 as numeric(9,1)) || '|' || cast(w.DANE2 as numeric(9,1)) || '|' || "
        "w.DANE3 || '|' || w.DANE4 || '|' || w.REZI1 || '|' || coalesce(w.REZC, '') as R "
        "from WYNIKI w join OBIEKTY o on o.IDOB = w.IDOB "
        "order by o.IDDEV, o.IDO_INDEV, o.REZI1, w.DATACZAS, w.DANE3"));
  }

  // The status label left visible by the last download.
  QString Status() const {
    QStringList shown;
    for (ui::TLabel* l :
         {progress->LabSearch, progress->LabNodevice, progress->LabImport, progress->LabError})
      if (l->Visible()) shown << l->Name();
    return shown.join(QLatin1Char(','));
  }
};

const QByteArray kMeter =
    "serial;PP000001\n"
    "identity;OV000001;2.07\n"
    "H;2021-01-15 11:16:20;15.4;-1.0;0;3\n"
    "H;2021-01-16 08:00:00;12.0;20.5;1;0;77\n"
    "H;2021-13-16 08:00:00;12.0;20.5;1;0;78\n"  // month 13: dropped
    "H;2021-01-16 24:00:00;12.0;20.5;1;0;79\n"  // hour 24: dropped
    "H;2021-01-17 09:30:00;9.9;5.0;0;3;80\n"
    "P;1;Silo 1\n"
    "P;2;ABCDEFGHIJKLMNOPQRST\n"
    "T;1;2021-01-15 11:16:20;-1.0\n"
    "T;1;2021-01-15 12:00:00;3.5;9\n"
    "T;2;2126-12-31 23:59:58;-40.0;16777215\n";

const QStringList kObjects = {
    "1|1||Pszenica||3",
    "1|2||Pszenica durum||0",
    "2|1|Silo 1|||0",
    "2|2|ABCDEFGHIJKLMNOPQRST|||0",
};
const QStringList kResults = {
    "1|1|3|2021-01-15 11:16:20|15.4|-1.0|1|0|0|",
    "1|1|3|2021-01-17 09:30:00|9.9|5.0|80|0|0|",
    "1|2|0|2021-01-16 08:00:00|12.0|20.5|77|0|0|",
    "2|1|0|2021-01-15 11:16:20|0.0|-1.0|1|0|0|",
    "2|1|0|2021-01-15 12:00:00|0.0|3.5|9|0|0|",
    "2|2|0|2126-12-31 23:59:58|0.0|-40.0|16777215|0|0|",
};

TEST_F(Download, StoresEveryRecordOnceUnderItsObject) {
  // Species names in the current language: Polish.
  WriteLanguage("pl.lng", "Polski", "pl");
  Exec(QStringLiteral("update KONFIGURACJA set LANG = 1"));
  Attach(kMeter);
  StartProgram();
  ASSERT_EQ(form->GetActLangNbr(), 1);
  Press();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join('\n').toStdString();
  EXPECT_TRUE(form->FlagaJest);
  EXPECT_EQ(form->LabSN->Caption(), QStringLiteral("OV000001"));
  EXPECT_EQ(form->LabFV->Caption(), QStringLiteral("2.07"));
  EXPECT_EQ(form->DevFirmWare, QByteArray("2.07"));
  EXPECT_EQ(form->LabNazwa->Caption(), QStringLiteral("Quillmast pro"));
  EXPECT_EQ(form->USBPortSerial, QByteArray("PP000001"));
  EXPECT_EQ(Objects(), kObjects);
  EXPECT_EQ(Results(), kResults);
  EXPECT_EQ(form->LastDownload.Stored, 6);
  EXPECT_EQ(form->LastDownload.Dropped, 2);
  EXPECT_EQ(form->LastDownload.Rejected, 0);
  EXPECT_EQ(progress->ProgressBar1->Position(), 100);
  EXPECT_FALSE(progress->Visible());
  EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
  // The device stays open; the objects of the page shown are reloaded.
  EXPECT_TRUE(form->FtdiRS->fconnected);
  EXPECT_EQ(form->FDQObiekty->RecordCount(), 2);

  // The same records again: nothing new.
  Press();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join('\n').toStdString();
  EXPECT_EQ(form->LastDownload.Stored, 6);
  EXPECT_EQ(Objects(), kObjects);
  EXPECT_EQ(Results(), kResults);
}

// The window's own "START" button, pressed as a user does, against the demo
// meter; KORVI_DOWNLOAD_PICTURE=FILE saves a picture of the window after it.
TEST_F(Download, StartButtonDownloadsTheDemoMeter) {
  qputenv("KORVI_METER", "sim");
  StartProgram();
  auto* button = qobject_cast<QAbstractButton*>(form->ButtonConnect->Widget());
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join('\n').toStdString();
  EXPECT_TRUE(form->FlagaJest);
  EXPECT_EQ(form->LabSN->Caption(), QStringLiteral("OV2A4C17"));
  EXPECT_EQ(form->LabFV->Caption(), QStringLiteral("2.07"));
  EXPECT_EQ(form->LastDownload.Rejected, 0);
  EXPECT_GT(form->LastDownload.Stored, 12);
  EXPECT_EQ(Rows(QStringLiteral("select count(*) as R from OBIEKTY where IDDEV = 2")),
            QStringList{QStringLiteral("3")});
  EXPECT_EQ(
      Rows(QStringLiteral("select count(*) as R from WYNIKI w join OBIEKTY o on o.IDOB = w.IDOB "
                          "where o.IDDEV = 1")),
      QStringList{QStringLiteral("12")});
  EXPECT_EQ(QStringList{QString::number(form->FDQObiekty->RecordCount())},
            Rows(QStringLiteral("select count(*) as R from OBIEKTY where IDDEV = 1")));
  const QByteArray picture = qgetenv("KORVI_DOWNLOAD_PICTURE");
  if (!picture.isEmpty()) {
    form->Widget()->grab().save(QString::fromLocal8Bit(picture));
    form->PageControl1->SetActivePageIndex(1);
    form->PageControl1Change(nullptr);
    apptest::App()->ProcessMessages();
    form->Widget()->grab().save(QString::fromLocal8Bit(picture) + QStringLiteral(".probes.png"));
  }
}

TEST_F(Download, SecondPressDuringADownloadIsIgnored) {
  Attach(kMeter);
  StartProgram();
  bool nestedSawDownload = false;
  bool nestedPressed = false;
  bool downloadingAfterNested = false;
  QTimer::singleShot(0, [&] {
    nestedSawDownload = form->Downloading();
    Press();
    nestedPressed = true;
    // Returned at once: the first download is still in hand (a download of
    // its own would have ended it).
    downloadingAfterNested = form->Downloading();
  });
  Press();
  EXPECT_TRUE(nestedSawDownload);
  EXPECT_TRUE(nestedPressed);
  EXPECT_TRUE(downloadingAfterNested);
  EXPECT_FALSE(form->Downloading());
  EXPECT_EQ(form->LastDownload.Stored, 6);
  EXPECT_EQ(Results().size(), kResults.size());
}

// Neither the wait before looking for the meter again nor the failure's
// display stops the windows painting.
TEST_F(Download, WaitsKeepTheWindowsPainting) {
  const struct { int retry, display; } cases[] = {{0, 300}, {300, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.retry);
    form.reset();
    Attach("serial;FT000002\n");
    StartProgram();
    progress->FailureDisplayTime = c.display;
    form->MeterTimings.Retry = c.retry;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    Press();
    // The event loop ran during the wait (how often depends on the machine).
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(Status(), QStringLiteral("LabNodevice"));
  }
}

// A meter file the link cannot use lists no meter: "Device not connected"
// comes with the reason, its file and line.
TEST_F(Download, NoMeterTellsWhyWhenTheLinkKnows) {
  QFile bad(dir.filePath(QStringLiteral("bad.txt")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("serial;PP000001\nH;2021-01-15 11:16:20;15.4\n");
  bad.close();
  const struct {
    QString meter, reason;
  } cases[] = {
      {QStringLiteral("sim:") + dir.path(), QStringLiteral("is a folder")},
      {QStringLiteral("sim:") + bad.fileName(),
       bad.fileName() + QStringLiteral(": no simulated meter: line 2")},
      {QStringLiteral("sim:") + dir.filePath(QStringLiteral("missing.txt")),
       QStringLiteral("cannot be read")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.meter.toStdString());
    apptest::Errors().clear();
    form.reset();
    StartProgram();
    qputenv("KORVI_METER", c.meter.toLocal8Bit());
    Press();
    EXPECT_EQ(Status(), QStringLiteral("LabNodevice"));
    EXPECT_FALSE(progress->Visible());
    EXPECT_FALSE(form->FlagaJest);
    ASSERT_EQ(apptest::Errors().size(), 1);
    EXPECT_TRUE(apptest::Errors()[0].startsWith(QStringLiteral("Device not connected\n")))
        << apptest::Errors()[0].toStdString();
    EXPECT_TRUE(apptest::Errors()[0].contains(c.reason)) << apptest::Errors()[0].toStdString();
  }
  // Devices listed, none a meter: nothing more to tell.
  apptest::Errors().clear();
  Attach("serial;FT000002\n");
  Press();
  EXPECT_EQ(Status(), QStringLiteral("LabNodevice"));
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join('\n').toStdString();
}

// Closing the main window drops the meter link: the download ends at once
// and shows nothing more, wherever it was.
TEST_F(Download, ClosingTheWindowEndsTheDownloadQuietly) {
  const struct {
    const char* name;
    QByteArray meter;
    int closeAt;  // the progress bar's position at which the window closes
  } cases[] = {
      {"while looking again", "serial;FT000002\n", 0},
      {"after the identity", kMeter, 20},
      {"after the moisture history", kMeter, 60},
      {"after the probe list", kMeter, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::Errors().clear();
    form.reset();
    Attach(c.meter);
    StartProgram();
    form->MeterTimings.Retry = 200;
    progress->FailureDisplayTime = 2000;
    // Checks the bar every few milliseconds while the download handles
    // messages, as the user's click would arrive.
    bool closed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!closed && form->Downloading() && progress->ProgressBar1->Position() == c.closeAt) {
        closed = true;
        // What closing the window runs (Close itself would also end the
        // application the tests share).
        ui::TCloseAction action = ui::caHide;
        form->FormClose(form.get(), action);
      }
    });
    watch.start(1);
    Press();
    watch.stop();
    EXPECT_TRUE(closed);
    // No failure display: the label of the step in hand stays.
    EXPECT_NE(Status(), QStringLiteral("LabNodevice"));
    EXPECT_NE(Status(), QStringLiteral("LabError"));
    EXPECT_FALSE(form->Downloading());
    EXPECT_FALSE(progress->Visible());
    EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
    EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join('\n').toStdString();
  }
}

// What the display shows of a top-level window: the picture its last
// repaint handed over, null before any.
QImage OnTheScreen(QWidget* window) {
  QScreen* screen = window->screen();
  return screen ? screen->grabWindow(window->winId()).toImage() : QImage();
}

// The share of the pixels of `a` that `b` has too, in the same place.
double SamePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.isNull()) return 0;
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  qint64 same = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col) same += p[col] == q[col] ? 1 : 0;
  }
  return double(same) / double(qint64(x.width()) * x.height());
}

// A meter that never stops sending its probe list: while the download
// waits for the end of the answer the event loop keeps serving the windows
// (its timers fire, the main window made larger repaints and the display
// shows it at its new size with its new part drawn, the progress window's
// button is clicked); the user ends the download with the progress window's
// "Cancel" or by closing the main window, long before it would be given up,
// and the records stored before are kept (and shown after "Cancel").
TEST_F(Download, ARunawayMeterIsStoppedByTheUserWhileTheWindowsRepaint) {
  const QByteArray meter =
      "serial;PP000001\nH;2021-01-15 11:16:20;15.4;-1.0;0;3\n"
      "P;1;Silo 1\nT;1;2021-01-15 11:16:20;-1.0\nendless;L\n";
  enum class Stop { Cancel, CloseWindow };
  for (const Stop stop : {Stop::Cancel, Stop::CloseWindow}) {
    SCOPED_TRACE(stop == Stop::Cancel ? "Cancel" : "closing the window");
    apptest::Errors().clear();
    form.reset();
    QFile::remove(dir.filePath(QStringLiteral("QMbase.fb")));
    ASSERT_TRUE(testsupport::CopyResultsDatabase(dir.filePath(QStringLiteral("QMbase.fb"))));
    Attach(meter);
    StartProgram();
    // Given up only after a minute: a download that ends sooner was stopped.
    form->MeterTimings.Longest = 60000;
    auto* cancel = qobject_cast<QAbstractButton*>(progress->ButtonStop->Widget());
    ASSERT_NE(cancel, nullptr);
    int ticks = 0;
    bool stopped = false;
    QWidget* window = form->Widget();
    QSize larger;
    QImage shown, drawn;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (stopped || !form->Downloading() || progress->ProgressBar1->Position() != 60) return;
      // Some ticks during the wait, then the window made larger, as the user
      // drags its corner; once the display shows the window at its new size,
      // the user's action.
      if (++ticks < 10) return;
      if (larger.isEmpty()) {
        EXPECT_FALSE(OnTheScreen(window).isNull()) << "never shown before the wait";
        larger = window->size() + QSize(160, 120);
        window->resize(larger);
        return;
      }
      if (shown.isNull()) {
        const QImage now = OnTheScreen(window);
        if (now.size() != larger * window->devicePixelRatio()) return;
        shown = now;
        drawn = window->grab().toImage();
        return;
      }
      stopped = true;
      if (stop == Stop::Cancel) {
        EXPECT_TRUE(cancel->isVisible());
        cancel->click();
      } else {
        form->Widget()->close();
      }
    });
    timer.start(10);
    Press();
    timer.stop();
    EXPECT_TRUE(stopped);
    EXPECT_GE(ticks, 10);
    // The repaint during the wait: what the display showed is the window as
    // it draws itself at its new size, the part the resize added included
    // (a window not served would show its old size or an undrawn strip).
    ASSERT_FALSE(shown.isNull());
    if (stop == Stop::Cancel) {
      QDir().mkpath(QStringLiteral("pictures"));
      EXPECT_TRUE(shown.save(QStringLiteral("pictures/download_runaway_resized.png")));
    }
    EXPECT_EQ(shown.size(), drawn.size());
    EXPECT_GT(SamePixels(shown, drawn), 0.98);
    const QRect added(shown.width() - 160, 0, 160, shown.height());
    EXPECT_GT(SamePixels(shown.copy(added), drawn.copy(added)), 0.98);
    EXPECT_FALSE(form->LastDownload.Overlong);
    EXPECT_FALSE(form->Downloading());
    EXPECT_FALSE(progress->Visible());
    EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
    EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join('\n').toStdString();
    EXPECT_EQ(Objects(), QStringList{"1|1||Wheat||3"});
    if (stop == Stop::Cancel) {
      EXPECT_EQ(form->FDQObiekty->RecordCount(), 1);
      EXPECT_TRUE(form->FtdiRS->fconnected);
    } else {
      EXPECT_EQ(form->FtdiRS, nullptr);
    }
  }
}

// Each way a download fails or meets a bad answer: the label left shown,
// the error box, the rows stored, whether the meter counts as identified.
TEST_F(Download, FailuresShowTheirLabelAndKeepWhatWasStored) {
  const QString kOverlong = QStringLiteral("The meter would not stop sending");
  const QByteArray good =
      "serial;PP000001\nH;2021-01-15 11:16:20;15.4;-1.0;0;3\n"
      "P;1;Silo 1\nT;1;2021-01-15 11:16:20;-1.0\n";
  const struct {
    const char* name;
    QByteArray meter;
    QString trigger;  // a database rule refusing rows
    QString status;
    QString error;  // part of the error box's text
    bool identified;
    int objects, results;
  } cases[] = {
      {"no meter", "serial;FT000002\n", {}, "LabNodevice", {}, false, 0, 0},
      {"short serial", "serial;PP12\n", {}, "LabNodevice", {}, false, 0, 0},
      {"bad identity",
       good + "answer;I;RUVXXOV000001\\x002.07\\x00\n",
       {},
       "LabNodevice",
       {},
       false,
       0,
       0},
      {"16-byte identity", good + "truncate;I;16\n", {}, "LabNodevice", {}, false, 0, 0},
      {"17-byte identity",
       good + "answer;I;RUVOV000001\\x002.07\\x00\n",
       {},
       "LabImport",
       {},
       true,
       2,
       2},
      {"silent meter", good + "silent;I\n", {}, "LabNodevice", {}, false, 0, 0},
      {"history without *", good + "noend;H\n", {}, "LabError", {}, false, 0, 0},
      {"history silent", good + "silent;H\n", {}, "LabError", {}, false, 0, 0},
      {"history garbage", good + "answer;H;\\x01\\x02garbage\n", {}, "LabError", {}, false, 0, 0},
      {"history only *", good + "answer;H;*\n", {}, "LabImport", {}, true, 1, 1},
      {"two records in 27 bytes",
       good + "answer;H;\\x01\\x00\\x00\\x2F\\x2C\\x0A\\x5A\\x9A\\x00\\xF6\\xFF\\x00\\x06"
              "\\x02\\x00\\x00\\x2F\\x2C\\x0C\\x5A\\x78\\x00\\x64\\x00\\x01\\x00*\n",
       {},
       "LabImport",
       {},
       true,
       3,
       3},
      {"history short record",
       good + "answer;H;\\x01\\x02\\x03\\x04*\n",
       {},
       "LabImport",
       {},
       true,
       1,
       1},
      {"probe list without *", good + "noend;L\n", {}, "LabError", {}, false, 1, 1},
      {"probe list silent", good + "silent;L\n", {}, "LabError", {}, false, 1, 1},
      {"history endless", good + "endless;H\n", {}, "LabError", kOverlong, false, 0, 0},
      {"probe list endless", good + "endless;L\n", {}, "LabError", kOverlong, false, 1, 1},
      {"probe log silent", good + "silent;M1\n", {}, "LabImport", {}, true, 2, 1},
      {"probe log short",
       good + "truncate;M1;4\n",
       {},
       "LabImport",
       "log of probe 1 Silo 1: only its first 0 records",
       true,
       2,
       1},
      {"probe log cut in its second record",
       good + "T;1;2021-01-15 12:00:00;3.5\nP;2;Silo 2\nT;2;2021-01-15 12:00:00;3.5\n"
              "truncate;M1;12\n",
       {},
       "LabImport",
       "log of probe 1 Silo 1: only its first 1 records",
       true,
       3,
       3},
      {"probe log endless", good + "endless;M1\n", {}, "LabError", kOverlong, false, 2, 1},
      {"probe refused", good,
       "create trigger T_REFUSE for OBIEKTY before insert as begin "
       "if (new.IDDEV = 2) then exception E_REFUSED; end",
       "LabImport", "refused by the test", true, 1, 1},
      {"record refused", good + "H;2021-01-16 08:00:00;12.0;20.5;1;0;77\n",
       "create trigger T_REFUSE for WYNIKI before insert as begin "
       "if (new.DANE3 = 77) then exception E_REFUSED; end",
       "LabImport", "1 records of the meter could not be stored", true, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::Errors().clear();
    form.reset();
    QFile::remove(dir.filePath(QStringLiteral("QMbase.fb")));
    ASSERT_TRUE(testsupport::CopyResultsDatabase(dir.filePath(QStringLiteral("QMbase.fb"))));
    if (!c.trigger.isEmpty()) {
      Exec(QStringLiteral("create exception E_REFUSED 'refused by the test'"));
      Exec(c.trigger);
    }
    Attach(c.meter);
    StartProgram();
    Press();
    EXPECT_EQ(Status(), c.status);
    EXPECT_FALSE(progress->Visible());
    EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
    if (c.error.isEmpty()) {
      EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join('\n').toStdString();
    } else {
      ASSERT_EQ(apptest::Errors().size(), 1);
      EXPECT_TRUE(apptest::Errors()[0].contains(c.error)) << apptest::Errors()[0].toStdString();
    }
    EXPECT_EQ(form->FlagaJest, c.identified);
    EXPECT_EQ(Objects().size(), c.objects);
    EXPECT_EQ(Results().size(), c.results);
    if (QByteArray(c.name) == "bad identity") {
      EXPECT_TRUE(form->FtdiRS->fconnected);
    }
  }
}

TEST_F(Download, FirstOfTwoMetersIsUsed) {
  Attach(
      "serial;PP000001\nidentity;OV000001;1.00\nH;2021-01-15 11:16:20;15.4;-1.0;0;3\n"
      "device\nserial;PP000002\nidentity;OV000002;2.00\n"
      "H;2021-01-15 11:16:20;15.4;-1.0;5;3\n");
  StartProgram();
  Press();
  EXPECT_EQ(form->FindDevices(), 2);
  EXPECT_EQ(form->ListaPPDev[0], QByteArray("PP000001"));
  EXPECT_EQ(form->ListaPPDev[1], QByteArray("PP000002"));
  EXPECT_EQ(form->LabSN->Caption(), QStringLiteral("OV000001"));
  EXPECT_EQ(Objects(), QStringList{"1|1||Wheat||3"});
}

// ------------------------------------------------------- record decoding --

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b += char(v);
  return b;
}

TEST(MeterRecords, DecodeTheirFields) {
  // Record number 0x030201, 15 January 2021 11:16:20, 15.4 %, -1.0 C,
  // species 0, sample 3.
  app::TMoistureRecord m;
  ASSERT_TRUE(app::DecodeMoistureRecord(
      Bytes({1, 2, 3, 0x2F, 0x2C, 0x0A, 0x5A, 0x9A, 0x00, 0xF6, 0xFF, 0x00, 0x06}).constData(), m));
  EXPECT_EQ(m.Number, 0x030201u);
  EXPECT_EQ(m.Stamp, rtl::EncodeDateTime(2021, 1, 15, 11, 16, 20, 0));
  EXPECT_FLOAT_EQ(m.Moisture, 15.4f);
  EXPECT_FLOAT_EQ(m.Temperature, -1.0f);
  EXPECT_EQ(m.Species, 0);
  EXPECT_EQ(m.Sample, 3);
  // Highest species and sample.
  ASSERT_TRUE(app::DecodeMoistureRecord(
      Bytes({0, 0, 0, 0x2F, 0x2C, 0x0A, 0x5A, 0, 0, 0, 0, 0xFF, 0xFF}).constData(), m));
  EXPECT_EQ(m.Species, 511);
  EXPECT_EQ(m.Sample, 127);

  app::TProbeLogRecord l;
  ASSERT_TRUE(app::DecodeProbeLogRecord(
      Bytes({0xFF, 0xFF, 0xFF, 0x2F, 0x2C, 0x0A, 0x5A, 0x70, 0xFE}).constData(), l));
  EXPECT_EQ(l.Number, 0xFFFFFFu);
  EXPECT_FLOAT_EQ(l.Temperature, -40.0f);

  QByteArray probe = Bytes({7}) + QByteArray("ABCDEFGHIJKLMNOPQRST") + QByteArray(4, 'x');
  EXPECT_EQ(app::DecodeProbeRecord(probe.constData()).Number, 7);
  EXPECT_EQ(app::DecodeProbeRecord(probe.constData()).Name, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
  probe[6] = '\0';
  EXPECT_EQ(app::DecodeProbeRecord(probe.constData()).Name, QStringLiteral("ABCDE"));
}

TEST(MeterRecords, PackedStamps) {
  const struct {
    int date, time;
    bool valid;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  } cases[] = {
      {0x2C2F, 0x5A0A, true, 2021, 1, 15, 11, 16, 20},
      {0x0021, 0x0000, true, 1999, 1, 1, 0, 0, 0},
      {0xFF9F, 0xBF7D, true, 2126, 12, 31, 23, 59, 58},
      {0x2A5D, 0, true, 2020, 2, 29, 0, 0, 0},  // leap day
      {0x2E5D, 0, false},                       // 2022-02-29
      {0x2C0F | (13 << 5), 0x5A0A, false},      // month 13
      {0x2C0F, 0x5A0A, false},                  // month 0
      {0x2C20, 0x5A0A, false},                  // day 0
      {0x2C2F, 24 << 11, false},                // hour 24
      {0x2C2F, 60 << 5, false},                 // minute 60
      {0x2C2F, 30, false},                      // 60 seconds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.date << " " << c.time);
    rtl::TDateTime stamp = 0;
    ASSERT_EQ(app::DecodeStamp(std::uint16_t(c.date), std::uint16_t(c.time), stamp), c.valid);
    if (c.valid) {
      EXPECT_EQ(stamp, rtl::EncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, 0));
    }
  }
}

TEST(MeterRecords, AnswersAreCheckedBeforeUse) {
  EXPECT_TRUE(app::IsMeterIdentity(QByteArray("RUVOV000001x2.07y")));
  EXPECT_FALSE(app::IsMeterIdentity(QByteArray("RUVOV000001x2.07")));
  EXPECT_FALSE(app::IsMeterIdentity(QByteArray("RUVXX000001x2.07y")));
  EXPECT_EQ(app::IdentitySerial("RUVOV000001x2.07y"), QByteArray("OV000001"));
  EXPECT_EQ(app::IdentityFirmware("RUVOV000001x2.07y"), QByteArray("2.07"));
  EXPECT_TRUE(app::IsCompleteList("*"));
  EXPECT_FALSE(app::IsCompleteList(""));
  EXPECT_FALSE(app::IsCompleteList("*x"));
}

}  // namespace
