// The order of the start: the main window is painted first, greyed and
// saying that the database is being opened, and opens it after; presses
// made before it is open (at the first paint, and between the attach and
// the grids' filling) are refused, none reaches a command, and once the
// start-up has run through the same press works. Repeated, so that an
// order that holds only now and then fails. The first paint is in the
// language the user last had; the database's choice wins after the attach.
#include <gtest/gtest.h>

#include <QEvent>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <functional>

#include "localisation/langcontrols.h"
#include "localisation/langengine.h"
#include "tests/app/mainwindow.h"

namespace {

// Runs `then` at the first paint of a control of `window`, before the
// paint.
class AtFirstPaint : public QObject {
 public:
  AtFirstPaint(QWidget* window, std::function<void()> then)
      : FWindow(window), FThen(std::move(then)) {
    qApp->installEventFilter(this);
  }
  ~AtFirstPaint() override { qApp->removeEventFilter(this); }
  bool Seen = false;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (Seen || event->type() != QEvent::Paint || !object->isWidgetType() ||
        static_cast<QWidget*>(object)->window() != FWindow)
      return false;
    Seen = true;
    FThen();
    return false;
  }

 private:
  QWidget* FWindow;
  std::function<void()> FThen;
};

class StartOrder : public apptest::MainWindow {
 protected:
  // A press on "Mark results by date", which runs a stored procedure of the
  // database: on a database not open it would fail with an error box.
  void PressSelectDate() { QTest::mouseClick(form->btnSelectDate->Widget(), Qt::LeftButton); }
};

TEST_F(StartOrder, PaintsBeforeTheDatabaseOpensAndRefusesPressesUntilItIsOpen) {
  const QString loading = QString::fromUtf8(app::TVudeZezADIzor::OpeningDatabaseText);
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(run);
    apptest::Errors().clear();
    form.reset();  // before the new one takes its name
    form.reset(new app::TVudeZezADIzor(apptest::App()));
    const QString caption = form->Caption();
    struct {
      bool Attached = true, Started = true, Enabled = true, Captioned = false;
    } atPaint;
    int attachPresses = 0;
    AtFirstPaint paint(form->Widget(), [&] {
      atPaint.Attached = form->FDConnection1->Connected();
      atPaint.Started = form->StartedUp();
      atPaint.Enabled = form->Widget()->isEnabled();
      atPaint.Captioned = form->Caption().contains(loading);
      PressSelectDate();
    });
    // Attached, the grids not yet filled: still refused.
    form->FDConnection1->AfterConnect = [&](rtl::TObject*) {
      if (form->StartedUp()) return;
      ++attachPresses;
      PressSelectDate();
    };
    form->Show();
    ASSERT_TRUE(StartsUp());
    EXPECT_TRUE(paint.Seen);
    EXPECT_FALSE(atPaint.Attached);
    EXPECT_FALSE(atPaint.Started);
    EXPECT_FALSE(atPaint.Enabled);
    EXPECT_TRUE(atPaint.Captioned);
    EXPECT_EQ(attachPresses, 1);
    EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
    // Open, under its own caption, taking input: the same press runs.
    EXPECT_TRUE(form->DatabaseReady());
    EXPECT_TRUE(form->Widget()->isEnabled());
    EXPECT_EQ(form->Caption(), caption);
    EXPECT_NE(form->Widget()->focusWidget(), nullptr);
    form->FDConnection1->AfterConnect = nullptr;
    PressSelectDate();
    EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
  }
}

class StartOrderLanguages : public StartOrder {
 protected:
  void SetUp() override {
    StartOrder::SetUp();
    for (const char* file :
         {"lang1_pl.lng", "lang2_de.lng", "lang3_fr.lng", "lang4_es.lng", "lang5_ru.lng"})
      ASSERT_TRUE(QFile::copy(apptest::SourceDir() + QStringLiteral("/resources/languages/") +
                                  QString::fromLatin1(file),
                              dir.filePath(QString::fromLatin1(file))))
          << file;
  }
  // The language number the user's settings file keeps for the next start
  // (-1: none).
  int SettingsLanguage() const {
    QFile file(SettingsFile());
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("\r\nLanguage=(-?[0-9]+)\r\n"))
            .match(QString::fromLatin1(file.readAll()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  }
};

// The report button's caption and the logo at the first paint come from
// the settings of the last run, before the database is open; after the
// attach the database's choice is in force (when someone changed it
// meanwhile) and is what the settings keep for the next start.
TEST_F(StartOrderLanguages, TheFirstPaintIsInTheLanguageTheUserLastHad) {
  struct Case {
    const char* What;
    int Chosen;    // picked in the run before (-1: no run before)
    int Database;  // then stored in the database by other means (-1: left)
    const char* AtPaint;
    const char* Waiting;  // what the caption says meanwhile
    const char* After;
    int AfterIndex;
  };
  const Case cases[] = {
      {"the first start", -1, -1, "Report", "opening the results database...", "Report", 0},
      {"Russian picked", 5, -1, "Отчёт", "открытие базы результатов...", "Отчёт", 5},
      {"Polish picked, Russian in the database", 1, 5, "Raport", "otwieranie bazy wyników...",
       "Отчёт", 5},
      {"English picked, German in the database", 0, 2, "Report", "opening the results database...",
       "Bericht", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.Chosen >= 0) {
      Start();
      form->LangFlagsCombo1->Select(c.Chosen);
      ASSERT_EQ(form->LangFlagsCombo1->ItemIndex(), c.Chosen);
      form->Close();
      form.reset();
    }
    if (c.Database >= 0) Exec(QStringLiteral("update KONFIGURACJA set LANG = %1").arg(c.Database));
    apptest::Errors().clear();

    form.reset(new app::TVudeZezADIzor(apptest::App()));
    struct {
      bool Attached = true;
      QString Report, Caption;
      ui::TImage* Logo = nullptr;
    } atPaint;
    AtFirstPaint paint(form->Widget(), [&] {
      atPaint.Attached = form->FDConnection1->Connected();
      atPaint.Report = form->btnRaport->Caption();
      atPaint.Caption = form->Caption();
      atPaint.Logo = FrontLogo();
    });
    form->Show();
    ASSERT_TRUE(StartsUp());
    ASSERT_TRUE(paint.Seen);
    EXPECT_FALSE(atPaint.Attached);
    const int painted = c.Chosen < 0 ? 0 : c.Chosen;
    EXPECT_EQ(atPaint.Report.toStdString(), c.AtPaint);
    EXPECT_TRUE(atPaint.Caption.endsWith(QStringLiteral(" - ") + QString::fromUtf8(c.Waiting)))
        << atPaint.Caption.toStdString();
    EXPECT_EQ(atPaint.Logo, form->LogoOfLanguage(painted));

    EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
    EXPECT_EQ(form->LangFlagsCombo1->ItemIndex(), c.AfterIndex);
    EXPECT_EQ(form->btnRaport->Caption().toStdString(), c.After);
    EXPECT_EQ(FrontLogo(), form->LogoOfLanguage(c.AfterIndex));
    form->Close();
    form.reset();
    EXPECT_EQ(SettingsLanguage(), c.AfterIndex);
  }
}

// A window freed right after it was shown, before its start-up ran: nothing
// of the start-up runs later on the window that is gone.
TEST_F(StartOrder, AWindowFreedBeforeItsStartUpLeavesNothingBehind) {
  for (int run = 0; run < 4; ++run) {
    form.reset(new app::TVudeZezADIzor(apptest::App()));
    form->Show();
    form.reset();
    for (int i = 0; i < 5; ++i) apptest::App()->ProcessMessages();
  }
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

}  // namespace
