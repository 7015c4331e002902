// The main window started the way the program starts it, against a fresh
// results database in a folder of its own: the state after start-up, a
// picture of the window, the banner's width rule, the language number, the
// timer, page changes, and a missing or faulty companion file.
#include "app/mainform.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/chartform.h"
#include "app/dialogs/formeditname.h"
#include "app/dialogs/formkontakt.h"
#include "app/dialogs/infoform.h"
#include "app/dialogs/progresform.h"
#include "app/dialogs/pytform.h"
#include "app/startup.h"
#include "devicelink/tftdichip.h"
#include "localisation/langcontrols.h"
#include "localisation/langdata.h"
#include "localisation/langengine.h"
#include "localisation/langfile.h"
#include "platform/db/connection.h"
#include "platform/db/datasetcore.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"
#include "tests/app/apptest.h"
#include "tests/app/mainwindow.h"
#include "tests/fixtures/env.h"

using app::TVudeZezADIzor;

namespace {

using apptest::BinDir;
using apptest::MainWindow;
using apptest::SourceDir;

TEST_F(MainWindow, StartsAgainstAFreshDatabase) {
  Start();
  EXPECT_TRUE(apptest::Errors().isEmpty())
      << apptest::Errors().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(form->StartupErrors().isEmpty());
  EXPECT_EQ(form->Caption(), QStringLiteral("KORVELAN S. A.   v.1.33"));
  EXPECT_EQ(form->ProgramPath, dir.path() + QLatin1Char('/'));
  EXPECT_TRUE(form->DatabaseReady());
  EXPECT_TRUE(form->FDConnection1->Connected());
  EXPECT_NE(form->FtdiRS, nullptr);
  EXPECT_FALSE(form->FlagaJest);
  // The species list: 30 lines, 35 rows, 30 columns; code c in row c + 1.
  EXPECT_EQ(form->StringGrid1->RowCount(), 35);
  EXPECT_EQ(form->StringGrid1->ColCount(), 30);
  EXPECT_FALSE(form->StringGrid1->Visible());
  EXPECT_EQ(form->StringGrid1->Cells(1, 1), QStringLiteral("Wheat"));
  EXPECT_EQ(form->StringGrid1->Cells(3, 4), QStringLiteral("Roggen"));
  // Tables open on their first rows; the objects of device type 1, none yet.
  EXPECT_TRUE(form->FDTableKonfig->Active());
  EXPECT_EQ(form->FDTableDevices->FieldByName(QStringLiteral("IDDEV"))->AsInteger(), 1);
  EXPECT_TRUE(form->FDQObiekty->Active());
  EXPECT_EQ(form->FDQObiekty->ParamByName(QStringLiteral("IDdev"))->AsInteger(), 1);
  EXPECT_EQ(form->FDQObiekty->RecordCount(), 0);
  // The first page, the English logo, the program's own spreadsheet server
  // found, the timer running.
  EXPECT_EQ(form->PageControl1->ActivePage(), form->tsHumi);
  EXPECT_EQ(form->tsHumi->Caption(), QStringLiteral("Moisture results"));
  EXPECT_EQ(form->tsTemp->Caption(), QStringLiteral("Temperature results"));
  EXPECT_EQ(form->GetActLangNbr(), 0);
  EXPECT_EQ(FrontLogo(), form->imgEN);
  EXPECT_TRUE(form->IsExcelExport);
  EXPECT_TRUE(form->Timer1->Enabled());
  EXPECT_EQ(form->Timer1->Interval(), 3000u);
  EXPECT_EQ(form->ButtonConnect->Caption(), QStringLiteral("START"));
  EXPECT_EQ(form->ButtonConnect->Width(), 221);
  EXPECT_TRUE(form->ButtonConnect->Font()->Style().Contains(gfx::fsBold));
  EXPECT_TRUE(form->Label1->Font()->Style().Contains(gfx::fsBold));
  EXPECT_FALSE(form->Label3->Font()->Style().Contains(gfx::fsBold));
  EXPECT_EQ(form->Panel1->Height(), 273);
  EXPECT_EQ(form->imgRU->Picture()->Width(), 610);
  EXPECT_EQ(form->Image1->Picture()->Width(), 1703);

  // The picture of the window.
  const QImage picture = form->Widget()->grab().toImage();
  QDir().mkpath(QStringLiteral("pictures"));
  ASSERT_TRUE(picture.save(QStringLiteral("pictures/main_window.png")));
  EXPECT_EQ(picture.size(), QSize(1411, 662));
  // The top band fades from sky blue at the top to white at the bottom,
  // seen beside the logo; the banner is hidden at this width.
  const QColor top(picture.pixel(615, 1)), middle(picture.pixel(615, 150)),
      bottom(picture.pixel(615, 270));
  EXPECT_LE(std::abs(top.red() - 204) + std::abs(top.green() - 231) + std::abs(top.blue() - 248),
            6);
  EXPECT_GT(middle.red(), top.red());
  EXPECT_GT(bottom.red(), middle.red());
  EXPECT_GE(bottom.red(), 250);
  EXPECT_EQ(form->FindComponent(QStringLiteral("ButtonConnect"))->ClassName(),
            QStringLiteral("TUxBitBtn"));
  EXPECT_FALSE(form->Image1->Visible());

  ui::TCloseAction action = ui::caHide;
  form->FormClose(form.get(), action);
  EXPECT_EQ(form->FtdiRS, nullptr);
}

// The start makes the main window only; each other window is made the
// first time it is asked for, once, owned by the application after the
// windows made before it, and no longer once the main window is gone.
TEST_F(MainWindow, OtherWindowsAreMadeWhenFirstAskedFor) {
  ui::TApplication* application = apptest::App();
  const int before = application->ComponentCount();
  app::CreateProgramWindows(application);
  const auto names = [&] {
    std::vector<QString> made;
    for (int i = before; i < application->ComponentCount(); ++i)
      made.push_back(application->Components(i)->Name());
    return made;
  };
  EXPECT_EQ(names(), std::vector<QString>{QStringLiteral("VudeZezADIzor")});
  EXPECT_EQ(application->MainForm(), app::VudeZezADIzor);
  EXPECT_EQ(app::WykresForm, nullptr);
  const struct {
    const char* Name;
    std::function<ui::TForm*()> Ask;
    ui::TForm* const* Global;
  } windows[] = {
      {"InfoForm", [] { return app::MessageWindow(); }, &app::InfoForm},
      {"WykresForm", [] { return app::ChartWindow(); }, nullptr},
      {"FormKontakt", [] { return app::ContactWindow(); }, &app::FormKontakt},
      {"FormEditName", [] { return app::NameEntryWindow(); }, &app::FormEditName},
      {"PytForm", [] { return app::QuestionWindow(); }, &app::PytForm},
      {"ProgresForm", [] { return app::ProgressWindow(); }, &app::ProgresForm},
  };
  std::vector<QString> wanted{QStringLiteral("VudeZezADIzor")};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.Name);
    ui::TForm* window = w.Ask();
    ASSERT_NE(window, nullptr);
    wanted.push_back(QString::fromLatin1(w.Name));
    EXPECT_EQ(names(), wanted);
    EXPECT_EQ(window->Owner(), application);
    EXPECT_EQ(w.Ask(), window);  // made once
    EXPECT_EQ(w.Global ? *w.Global : app::WykresForm, window);
  }
  EXPECT_EQ(app::WykresForm->ClientWidth(), 896);
  EXPECT_EQ(application->MainForm(), app::VudeZezADIzor);
  // The contact window follows the main window's language.
  EXPECT_EQ(app::ContactWindow()->ActLangNbr(), app::VudeZezADIzor->GetActLangNbr());

  // Freed last first, as the application would at the end.
  std::vector<ui::TCustomForm*> forms;
  for (int i = before; i < application->ComponentCount(); ++i)
    forms.push_back(static_cast<ui::TCustomForm*>(application->Components(i)));
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) (*it)->Free();
  app::VudeZezADIzor = nullptr;
  app::WykresForm = nullptr;
  app::FormEditName = app::ProgresForm = app::PytForm = app::InfoForm = app::FormKontakt = nullptr;
  EXPECT_EQ(application->MainForm(), nullptr);
  for (const auto& w : windows) EXPECT_EQ(w.Ask(), nullptr) << w.Name;
  EXPECT_EQ(application->ComponentCount(), before);
}

TEST_F(MainWindow, BannerOnlyAboveSeventeenHundredPixels) {
  Start();
  const struct {
    int Width;
    bool Banner;
  } cases[] = {{1701, true}, {1700, false}, {1800, true}, {1411, false}};
  for (const auto& c : cases) {
    form->SetWidth(c.Width);
    apptest::App()->ProcessMessages();
    EXPECT_EQ(form->Image1->Visible(), c.Banner) << c.Width;
  }
}

TEST_F(MainWindow, SavedLanguageChoosesTheNumberAndLogo) {
  // The combo box lists English first, then the language files by name.
  WriteLanguage("de.lng", "Deutsch", "de");
  WriteLanguage("pl.lng", "Polski", "pl");
  WriteLanguage("ru.lng", "Russkij", "ru");
  WriteLanguage("xx.lng", "Other", "xx");
  const struct {
    int Lang;
    int Number;
  } cases[] = {{0, 0}, {1, 2}, {2, 1}, {3, 5}, {4, 0}, {9, 0}};
  for (const auto& c : cases) {
    Exec(QStringLiteral("update KONFIGURACJA set LANG = %1").arg(c.Lang));
    Start();
    EXPECT_TRUE(apptest::Errors().isEmpty())
        << apptest::Errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(form->GetActLangNbr(), c.Number) << c.Lang;
    EXPECT_EQ(FrontLogo(), form->LogoOfLanguage(c.Number)) << c.Lang;
    if (c.Lang == 2) {
      EXPECT_EQ(form->LangKitEngine1->CurrentLanguage(), QStringLiteral("Polski"));
    }
    form.reset();
  }
  // Codes the engine may give for an item.
  for (const char* code : {"", "EN", "en - English", "xx", "pt"})
    EXPECT_EQ(app::LanguageNumberOfISOCode(QString::fromLatin1(code)), 0) << code;
  EXPECT_EQ(app::LanguageNumberOfISOCode(QStringLiteral("fr")), 3);
}

TEST_F(MainWindow, ChangingTheLanguageStoresItAndShowsItsLogo) {
  WriteLanguage("de.lng", "Deutsch", "de");
  Start();
  ASSERT_EQ(form->LangFlagsCombo1->ItemCount(), 2);
  form->LangFlagsCombo1->Select(1);  // the user picks German
  EXPECT_EQ(form->LangKitEngine1->CurrentLanguage(), QStringLiteral("Deutsch"));
  EXPECT_EQ(FrontLogo(), form->imgDE);
  EXPECT_EQ(form->ActiveControl(), form->ButtonConnect);
  form.reset();
  Start();
  EXPECT_EQ(form->LangFlagsCombo1->ItemIndex(), 1);
  EXPECT_EQ(form->GetActLangNbr(), 2);
  EXPECT_EQ(FrontLogo(), form->imgDE);
}

TEST_F(MainWindow, TimerClearsTheDeviceLabelsUnlessAMeterIsIdentified) {
  Start();
  auto label = [&](const char* text) {
    for (ui::TLabel* l : {form->LabNazwa, form->LabSN, form->LabFV})
      l->SetCaption(QString::fromLatin1(text));
  };
  label("PP2A4C17");
  form->FlagaJest = true;
  form->Timer1Timer(form->Timer1);
  EXPECT_EQ(form->LabSN->Caption(), QStringLiteral("PP2A4C17"));
  form->FlagaJest = false;
  form->Timer1Timer(form->Timer1);
  for (ui::TLabel* l : {form->LabNazwa, form->LabSN, form->LabFV})
    EXPECT_EQ(l->Caption(), QStringLiteral(" "));
}

TEST_F(MainWindow, PagesSelectTheDeviceTypeAndKeepTheSortOrder) {
  Exec(QStringLiteral(
      "insert into OBIEKTY (IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG) values (2, 1, 'Silo 1', '')"));
  Exec(QStringLiteral(
      "insert into OBIEKTY (IDDEV, IDO_INDEV, NAZWA_DEV, NAZWA_LONG) values (2, 2, 'Silo 2', '')"));
  Start();
  form->RefreshObjects(QStringLiteral("NAZWA_DEV desc"));
  form->PageControl1->SetActivePageIndex(1);
  form->PageControl1Change(form->PageControl1);
  EXPECT_EQ(form->FDTableDevices->FieldByName(QStringLiteral("IDDEV"))->AsInteger(), 2);
  EXPECT_EQ(form->FDQObiekty->RecordCount(), 2);
  EXPECT_EQ(form->FDQObiekty->FieldByName(QStringLiteral("NAZWA_DEV"))->AsString(),
            QStringLiteral("Silo 2"));
  form->PageControl1->SetActivePageIndex(0);
  form->PageControl1Change(form->PageControl1);
  EXPECT_EQ(form->FDQObiekty->RecordCount(), 0);
  EXPECT_TRUE(form->FDQObiekty->SQL.Text().contains(QStringLiteral("order by NAZWA_DEV desc")));
}

TEST_F(MainWindow, MissingDatabaseGivesOneErrorAndAUsableWindow) {
  QFile::remove(dir.filePath(QStringLiteral("QMbase.fb")));
  Start();
  ASSERT_EQ(apptest::Errors().size(), 1);
  EXPECT_TRUE(apptest::Errors()[0].startsWith(QStringLiteral("Database not found:")))
      << apptest::Errors()[0].toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("QMbase.fb"))));
  EXPECT_FALSE(form->DatabaseReady());
  // What does not need the database is set up all the same.
  EXPECT_EQ(form->StringGrid1->Cells(1, 1), QStringLiteral("Wheat"));
  EXPECT_NE(form->FtdiRS, nullptr);
  EXPECT_EQ(FrontLogo(), form->imgEN);
  // The window's handlers keep working.
  form->PageControl1->SetActivePageIndex(1);
  EXPECT_NO_THROW(form->PageControl1Change(form->PageControl1));
  EXPECT_NO_THROW(form->LangFlagsCombo1ChangeLanguage(form.get()));
  EXPECT_NO_THROW(form->RefreshObjects(QString()));
  EXPECT_EQ(apptest::Errors().size(), 1);
}

TEST_F(MainWindow, SpeciesListProblemsAreToldAndStartUpGoesOn) {
  struct Case {
    const char* Content;  // nullptr: no file
    const char* Error;
    const char* Wheat;
  };
  const Case cases[] = {
      {nullptr, "Species list not found:", ""},
      {"1#Wheat#Pszenica#Weizen#Ble#Trigo#Pshenitsa#\n\n2#Oats#Owies#Hafer#Avoine#Avena#Oves#\n",
       "Species list GatunkiQMM.txt: 1 line(s) skipped\nline 2: blank line", "Wheat"},
      {"Wheat#Pszenica#\n1#Wheat#Pszenica#Weizen#Ble#Trigo#Pshenitsa#\n",
       "Species list GatunkiQMM.txt: 1 line(s) skipped\nline 1: 'Wheat' is not a row number",
       "Wheat"},
  };
  for (const Case& c : cases) {
    apptest::Errors().clear();
    const QString file = dir.filePath(QStringLiteral("GatunkiQMM.txt"));
    QFile::remove(file);
    if (c.Content) {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.Content);
    }
    Start();
    ASSERT_EQ(apptest::Errors().size(), 1);
    EXPECT_TRUE(apptest::Errors()[0].startsWith(QString::fromLatin1(c.Error)))
        << apptest::Errors()[0].toStdString();
    EXPECT_EQ(form->StringGrid1->Cells(1, 1), QString::fromLatin1(c.Wheat));
    // The rest of the start-up ran.
    EXPECT_TRUE(form->FDQObiekty->Active());
    EXPECT_EQ(FrontLogo(), form->imgEN);
    form.reset();
  }
}

// With no registry file written: the spreadsheet server is the program's
// own; the OpenDocument program is found when the desktop has a program for
// .ods files. The user's registry file adds and removes both.
TEST_F(MainWindow, SpreadsheetProgramsAreFoundOnTheDesktop) {
  const struct {
    const char* name;
    const char* mimeType;  // of an application entry on the desktop
    const char* registry;
    bool ods, xlsx;
  } cases[] = {
      {"no program on the desktop", nullptr, nullptr, false, true},
      {"an entry for .ods", "application/vnd.oasis.opendocument.spreadsheet", nullptr, true, true},
      {"an entry for flat .ods only", "application/vnd.oasis.opendocument.spreadsheet-flat-xml",
       nullptr, false, true},
      {"listed by the file", nullptr,
       "[HKEY_CLASSES_ROOT\\soffice.StarCalcDocument\\CurVer]\n@=soffice.StarCalcDocument.6\n",
       true, true},
      {"both removed by the file", "application/vnd.oasis.opendocument.spreadsheet",
       "[-HKEY_CLASSES_ROOT\\soffice.StarCalcDocument]\n[-HKEY_CLASSES_ROOT\\Excel.Application]\n",
       false, false},
  };
  for (const auto& c : cases) {
    QTemporaryDir desktop;
    const QString applications = desktop.filePath(QStringLiteral("share/applications"));
    ASSERT_TRUE(QDir().mkpath(applications));
    ASSERT_TRUE(QDir().mkpath(desktop.filePath(QStringLiteral("bin"))));
    if (c.mimeType) {
      QFile entry(applications + QStringLiteral("/sheets.desktop"));
      ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
      entry.write(QByteArray("[Desktop Entry]\nType=Application\nName=Sheets\nExec=sheets\n"
                             "MimeType=") +
                  c.mimeType + ";\n");
    }
    QFile::remove(dir.filePath(QStringLiteral("registry")));
    if (c.registry) {
      QFile reg(dir.filePath(QStringLiteral("registry")));
      ASSERT_TRUE(reg.open(QIODevice::WriteOnly));
      reg.write(c.registry);
    }
    // The desktop is the temporary folder's only: its entries, no programs.
    const testsupport::ScopedEnv dataDirs("XDG_DATA_DIRS",
                                          desktop.filePath(QStringLiteral("share")).toLocal8Bit());
    const testsupport::ScopedEnv dataHome("XDG_DATA_HOME",
                                          desktop.filePath(QStringLiteral("home")).toLocal8Bit());
    const testsupport::ScopedEnv path("PATH",
                                      desktop.filePath(QStringLiteral("bin")).toLocal8Bit());
    Start();
    EXPECT_EQ(form->IsOpenOffExport, c.ods) << c.name;
    EXPECT_EQ(form->IsExcelExport, c.xlsx) << c.name;
    form.reset();
  }
}

// The date fields of the top band: a click on the year selects it, so the
// year typed next replaces it (through the window, as the desktop delivers
// keys); the calendar that drops down speaks the program's language.
TEST_F(MainWindow, DatesCanBeTypedAndTheCalendarFollowsTheLanguage) {
  WriteLanguage("pl.lng", "Polski", "pl");
  WriteLanguage("ru.lng", "Russkij", "ru");
  Start();
  form->Widget()->activateWindow();
  apptest::App()->ProcessMessages();
  QWindow* window = form->Widget()->windowHandle();
  for (ui::TDateTimePicker* picker : {form->dtpDataOd, form->dtpDataDo}) {
    SCOPED_TRACE(picker->Name().toStdString());
    picker->SetDate(rtl::EncodeDate(2026, 3, 14));
    auto* edit = qobject_cast<QDateTimeEdit*>(picker->Widget());
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->displayFormat(), QStringLiteral("yyyy'-'MM'-'dd"));
    // The year is the first part: a click inside it, then "2023".
    QLineEdit* line = edit->findChild<QLineEdit*>();
    const QPoint year(line->rect().left() + 12, line->rect().center().y());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, line->mapTo(form->Widget(), year));
    for (const Qt::Key key : {Qt::Key_2, Qt::Key_0, Qt::Key_2, Qt::Key_3})
      QTest::keyClick(window, key);
    apptest::App()->ProcessMessages();
    EXPECT_DOUBLE_EQ(picker->Date(), rtl::EncodeDate(2023, 3, 14));
  }
  const struct {
    int Index;
    QLocale::Language Language;
  } languages[] = {{1, QLocale::Polish}, {2, QLocale::Russian}, {0, QLocale::English}};
  for (const auto& l : languages) {
    form->LangFlagsCombo1->Select(l.Index);
    for (ui::TDateTimePicker* picker : {form->dtpDataOd, form->dtpDataDo}) {
      auto* edit = qobject_cast<QDateTimeEdit*>(picker->Widget());
      ASSERT_NE(edit->calendarWidget(), nullptr);
      EXPECT_EQ(edit->calendarWidget()->locale().language(), l.Language) << l.Index;
    }
  }
}

}  // namespace
