// The language files the program ships, on the program's own windows: the
// user switches through the six languages in the main window's flag combo
// box and every open window follows at once; each window shows the
// translation of every text its file translates; the choice, its logo and
// the texts survive a restart; downloads name species in the language of
// the time; pictures of the main window in Polish and Russian.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <map>
#include <memory>

#include "app/chartform.h"
#include "app/dialogs/formeditname.h"
#include "app/dialogs/progresform.h"
#include "app/dialogs/pytform.h"
#include "app/mainform.h"
#include "app/startup.h"
#include "controls/uxsortgrid.h"
#include "localisation/langclient.h"
#include "localisation/langcontrols.h"
#include "localisation/langdata.h"
#include "localisation/langengine.h"
#include "localisation/lexicon.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/graphics/fonts.h"
#include "platform/rtl/typinfo.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/buttons.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "report/model/resources.h"
#include "report/model/utils.h"
#include "tests/app/apptest.h"
#include "tests/app/mainwindow.h"

namespace {

using apptest::SourceDir;

// The shipped files, in the order the flag combo box lists them after
// English.
const char* const kFiles[] = {"lang1_pl.lng", "lang2_de.lng", "lang3_fr.lng", "lang4_es.lng",
                              "lang5_ru.lng"};

// Texts that stay as they are in every language: the program's title, the
// bridge's name, the meter's abbreviations, the check columns' mark and the
// chart's units.
bool StaysAsItIs(const QString& text) {
  return text.startsWith(QStringLiteral("KORVELAN")) || text == QStringLiteral("FTDI") ||
         text == QStringLiteral("SN:") || text == QStringLiteral("FV:") ||
         text == QString(QChar(0x221A)) || text == QStringLiteral("[ °C ]") ||
         text == QStringLiteral("[ % ]");
}

class Languages : public apptest::MainWindow {
 protected:
  void SetUp() override {
    apptest::MainWindow::SetUp();
    for (const char* file : kFiles) {
      ASSERT_TRUE(QFile::copy(
          SourceDir() + QStringLiteral("/resources/languages/") + QString::fromLatin1(file),
          dir.filePath(QString::fromLatin1(file))))
          << file;
    }
  }
  void TearDown() override {
    app::ProgresForm = nullptr;
    CloseDialogs();
    apptest::MainWindow::TearDown();
  }

  // The main window and the four translated windows the program opens
  // from it, all following the main window's engine.
  void StartAll() {
    Start();
    localisation::TLangKitCPC::SetDefaultEngine(form->LangKitEngine1);
    editName.reset(new app::TFormEditName(apptest::App()));
    progress.reset(new app::TProgresForm(apptest::App()));
    pyt.reset(new app::TPytForm(apptest::App()));
    chart.reset(new app::TWykresForm(apptest::App()));
    apptest::App()->ProcessMessages();
  }
  // The language number stored for the next start, read through a
  // connection of the test's own.
  int StoredLanguage() {
    db::TFDConnection con;
    testsupport::SetProgramConnection(con, dir.filePath(QStringLiteral("QMbase.fb")));
    con.Open();
    db::TFDQuery q;
    q.SetConnection(&con);
    q.SQL.SetText(QStringLiteral("select LANG from KONFIGURACJA"));
    q.Open();
    return q.FieldByName(QStringLiteral("LANG"))->AsInteger();
  }
  void CloseDialogs() {
    editName.reset();
    progress.reset();
    pyt.reset();
    chart.reset();
  }

  // Every window with its client.
  struct Window {
    rtl::TComponent* Form;
    localisation::TLangKitCPC* Client;
  };
  std::vector<Window> Windows() const {
    std::vector<Window> r;
    for (rtl::TComponent* w : std::initializer_list<rtl::TComponent*>{
             form.get(), editName.get(), progress.get(), pyt.get(), chart.get()}) {
      localisation::TLangKitCPC* client = nullptr;
      for (int i = 0; i < w->ComponentCount(); ++i) {
        if (auto* c = dynamic_cast<localisation::TLangKitCPC*>(w->Components(i))) client = c;
      }
      r.push_back({w, client});
    }
    return r;
  }

  // Checks every design text of every window against the language in
  // force: the window shows the translation wherever the loaded file has
  // one, and (in a language other than English) the file translates every
  // text but those that stay as they are.
  void ExpectEveryTextTranslated(const QString& language) {
    localisation::TComponentStructure& data = form->LangKitEngine1->Data().DataStruct;
    const bool english = language == QStringLiteral("English");
    for (const Window& w : Windows()) {
      ASSERT_NE(w.Client, nullptr) << w.Form->Name().toStdString();
      ASSERT_TRUE(w.Client->DesignTextsRecorded()) << w.Form->Name().toStdString();
      const localisation::TComponentStructure* design = w.Client->DesignStructure();
      ASSERT_GT(design->Count(), 0) << w.Form->Name().toStdString();
      for (int i = 0; i < design->Count(); ++i) {
        const localisation::TFullStructLine l = design->GetFull(i);
        const QString designText = localisation::Unescaped(l.Translation);
        const QString where = language + u' ' + l.OwnerName + u'.' + l.CompName + u'#' +
                              QString::number(l.PropertyID) + u'[' + l.ItemAddr;
        const int found = data.Find(l.CompName, l.OwnerName, l.PropertyID, l.ItemAddr);
        const QString translation =
            found >= 0 ? localisation::Unescaped(data.GetTranslation(found)) : QString();
        if (!english && !StaysAsItIs(designText)) {
          EXPECT_FALSE(translation.isEmpty()) << "no translation of " << where.toStdString();
        }
        if (l.PropertyID != 0 || !l.ItemAddr.isEmpty()) continue;  // captions are looked at
        rtl::TComponent* component =
            l.OwnerName.isEmpty() ? w.Form : w.Form->FindComponent(l.CompName);
        ASSERT_NE(component, nullptr) << where.toStdString();
        const QString shown = rtl::GetStrProp(component, QStringLiteral("Caption"));
        EXPECT_EQ(shown, english || translation.isEmpty() ? designText : translation)
            << where.toStdString();
      }
    }
  }

  std::unique_ptr<app::TFormEditName, ui::TFormDeleter> editName;
  std::unique_ptr<app::TPytForm, ui::TFormDeleter> pyt;
  std::unique_ptr<app::TWykresForm, ui::TFormDeleter> chart;
};

struct Sample {
  const char* Language;
  int Number;
  QString Device, MoistureTab, Cancel, NotConnected, Question, Chart, Moisture;
};

TEST_F(Languages, EveryOpenWindowFollowsTheFlagComboBox) {
  const Sample samples[] = {
      {"Polski", 1, QStringLiteral("Urządzenie:"), QStringLiteral("Pomiary wilgotności"),
       QStringLiteral("Anuluj"), QStringLiteral("Urządzenie nie jest podłączone"),
       QStringLiteral("Usuwanie rekordów.\r\nCzy na pewno?"), QStringLiteral("Wykres"),
       QStringLiteral("Wilgotność")},
      {"Deutsch", 2, QStringLiteral("Gerät:"), QStringLiteral("Feuchtemessungen"),
       QStringLiteral("Abbrechen"), QStringLiteral("Gerät nicht angeschlossen"),
       QStringLiteral("Datensätze löschen.\r\nSind Sie sicher?"), QStringLiteral("Diagramm"),
       QStringLiteral("Feuchte")},
      {"Français", 3, QStringLiteral("Appareil :"), QStringLiteral("Mesures d'humidité"),
       QStringLiteral("Annuler"), QStringLiteral("Appareil non connecté"),
       QStringLiteral("Supprimer les enregistrements.\r\nÊtes-vous sûr ?"),
       QStringLiteral("Graphique"), QStringLiteral("Humidité")},
      {"Español", 4, QStringLiteral("Equipo:"), QStringLiteral("Mediciones de humedad"),
       QStringLiteral("Cancelar"), QStringLiteral("Equipo no conectado"),
       QStringLiteral("Eliminar los registros.\r\n¿Está seguro?"), QStringLiteral("Gráfico"),
       QStringLiteral("Humedad")},
      {"Русский", 5, QStringLiteral("Прибор:"), QStringLiteral("Измерения влажности"),
       QStringLiteral("Отмена"), QStringLiteral("Прибор не подключён"),
       QStringLiteral("Удаление записей.\r\nВы уверены?"), QStringLiteral("График"),
       QStringLiteral("Влажность")},
      {"English", 0, QStringLiteral("Device:"), QStringLiteral("Moisture results"),
       QStringLiteral("Cancel"), QStringLiteral("Device not connected"),
       QStringLiteral("Deleting records.\r\nAre you sure?"), QStringLiteral("Chart"),
       QStringLiteral("Moisture")},
  };
  StartAll();
  ASSERT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
  // English first, then the shipped files in the order of the language
  // numbers, each with its flag.
  localisation::TLangFlagsCombo* combo = form->LangFlagsCombo1;
  ASSERT_EQ(combo->ItemCount(), 6);
  for (const Sample& s : samples) {
    const QString language = QString::fromUtf8(s.Language);
    const int index = form->LangKitEngine1->Data().Languages.indexOf(language);
    ASSERT_EQ(index, s.Number) << s.Language;
    EXPECT_FALSE(form->LangKitEngine1->FlagsImage(index).isNull()) << s.Language;

    combo->Select(index);  // the user picks the language
    apptest::App()->ProcessMessages();
    EXPECT_EQ(combo->SelectedCaption(), language);
    ASSERT_EQ(form->LangKitEngine1->CurrentLanguage(), language)
        << form->LangKitEngine1->LastLanguageError().toStdString();
    EXPECT_EQ(form->GetActLangNbr(), s.Number);
    EXPECT_EQ(FrontLogo(), form->LogoOfLanguage(s.Number)) << s.Language;

    // A sample of each window.
    EXPECT_EQ(form->Label1->Caption(), s.Device);
    EXPECT_EQ(form->tsHumi->Caption(), s.MoistureTab);
    EXPECT_EQ(editName->BitBtn2->Caption(), s.Cancel);
    EXPECT_EQ(progress->LabNodevice->Caption(), s.NotConnected);
    EXPECT_EQ(pyt->Label1->Caption(), s.Question);
    EXPECT_EQ(chart->Caption(), s.Chart);
    EXPECT_EQ(form->DesignedLexicon1->GetItem(6), s.Moisture);
    // The result grids' column titles, the check column's mark staying.
    EXPECT_EQ(form->uxdbGrHresults->Columns()->Items(2)->Title()->Caption(), s.Moisture);
    EXPECT_EQ(form->uxdbGrHresults->Columns()->Items(0)->Title()->Caption(),
              QString(QChar(0x221A)));
    // Device names stay.
    EXPECT_EQ(form->DesignedLexicon1->GetItem(3), QStringLiteral("Quillmast pro"));
    // The download's messages, with their two values.
    const QString rejected =
        form->DesignedLexicon1->GetItem(app::TVudeZezADIzor::RejectedRecordsItem);
    const QString cut = form->DesignedLexicon1->GetItem(app::TVudeZezADIzor::CutLogItem);
    for (const QString& message : {rejected, cut})
      EXPECT_TRUE(message.contains(QStringLiteral("%1")) && message.contains(QStringLiteral("%2")))
          << message.toStdString();
    EXPECT_EQ(rejected.startsWith(QStringLiteral("%1 records of the meter")), s.Number == 0);
    EXPECT_EQ(cut.startsWith(QStringLiteral("The meter cut short")), s.Number == 0);
    ExpectEveryTextTranslated(language);

    // The choice is stored for the next start.
    EXPECT_EQ(StoredLanguage(), s.Number) << s.Language;
  }
}

// The program makes its other windows when they are first asked for, which
// may be after the user chose a language: a window made then comes in that
// language, and follows the next switch like the others.
TEST_F(Languages, AWindowMadeAfterASwitchComesInTheLanguage) {
  Start();
  localisation::TLangKitCPC::SetDefaultEngine(form->LangKitEngine1);
  const struct {
    int Index;
    const char* Language;
    QString Cancel, NotConnected, Question, Chart;
  } samples[] = {
      {2, "Deutsch", QStringLiteral("Abbrechen"), QStringLiteral("Gerät nicht angeschlossen"),
       QStringLiteral("Datensätze löschen.\r\nSind Sie sicher?"), QStringLiteral("Diagramm")},
      {0, "English", QStringLiteral("Cancel"), QStringLiteral("Device not connected"),
       QStringLiteral("Deleting records.\r\nAre you sure?"), QStringLiteral("Chart")},
  };
  for (const auto& s : samples) {
    SCOPED_TRACE(s.Language);
    form->LangFlagsCombo1->Select(s.Index);
    apptest::App()->ProcessMessages();
    ASSERT_EQ(form->LangKitEngine1->CurrentLanguage(), QString::fromUtf8(s.Language));
    if (!editName) {
      editName.reset(new app::TFormEditName(apptest::App()));
      progress.reset(new app::TProgresForm(apptest::App()));
      pyt.reset(new app::TPytForm(apptest::App()));
      chart.reset(new app::TWykresForm(apptest::App()));
      apptest::App()->ProcessMessages();
    }
    EXPECT_EQ(editName->BitBtn2->Caption(), s.Cancel);
    EXPECT_EQ(progress->LabNodevice->Caption(), s.NotConnected);
    EXPECT_EQ(pyt->Label1->Caption(), s.Question);
    EXPECT_EQ(chart->Caption(), s.Chart);
    ExpectEveryTextTranslated(QString::fromUtf8(s.Language));
  }
}

// The captions of the main window as its user sees them: the window's, every
// control's, menu item's and action's, and every grid column's title, each
// under the key its language file line has.
using Captions = std::map<QString, QString>;

QString CaptionKey(const QString& component, int property, const QString& item = QString()) {
  return component + u'#' + QString::number(property) + u'[' + item;
}

Captions MainWindowCaptions(app::TVudeZezADIzor& form) {
  Captions shown;
  shown[CaptionKey(form.Name(), 0)] = form.Caption();
  for (int i = 0; i < form.ComponentCount(); ++i) {
    rtl::TComponent* c = form.Components(i);
    const QString key = CaptionKey(c->Name(), 0);
    if (auto* item = dynamic_cast<ui::TMenuItem*>(c)) shown[key] = item->Caption();
    if (auto* action = dynamic_cast<ui::TAction*>(c)) shown[key] = action->Caption();
    if (auto* control = dynamic_cast<ui::TControl*>(c)) shown[key] = control->Caption();
    if (auto* grid = dynamic_cast<ui::TCustomDBGrid*>(c))
      for (int col = 0; col < grid->Columns()->Count(); ++col)
        shown[CaptionKey(c->Name(), 73, QString::number(col))] =
            grid->Columns()->Items(col)->Title()->Caption();
  }
  return shown;
}

// Through every language and back, in both directions: each caption of the
// main window is its language file's text where the file has one, else the
// English one; buttons whose captions their actions give included.
TEST_F(Languages, EveryCaptionFollowsEverySwitchBothWays) {
  Start();
  const Captions english = MainWindowCaptions(*form);
  ASSERT_EQ(english.at(CaptionKey(QStringLiteral("UxBitBtn1"), 0)), QStringLiteral("Chart"));
  const int order[] = {1, 2, 3, 4, 5, 0, 5, 4, 3, 2, 1, 0};
  for (int index : order) {
    form->LangFlagsCombo1->Select(index);
    apptest::App()->ProcessMessages();
    ASSERT_EQ(form->LangFlagsCombo1->ItemIndex(), index);
    Captions expected = english;
    if (index > 0) {
      const localisation::TLanguageFileData file = localisation::LoadLanguageFileData(
          dir.filePath(QString::fromLatin1(kFiles[index - 1])),
          QString::fromLatin1(localisation::DefaultLangFileSignature), QString(), QString());
      for (const localisation::TFullStructLine& l : file.Properties) {
        const bool window = l.OwnerName.isEmpty() && l.CompName == form->Name();
        if (l.OwnerName != form->Name() && !window) continue;
        const QString key = CaptionKey(l.CompName, l.PropertyID, l.ItemAddr);
        if (expected.count(key)) expected[key] = localisation::Unescaped(l.Translation);
      }
    }
    const Captions shown = MainWindowCaptions(*form);
    for (const auto& [key, text] : expected)
      EXPECT_EQ(shown.at(key).toStdString(), text.toStdString())
          << "language " << index << " " << key.toStdString();
  }
}

TEST_F(Languages, TheChosenLanguageAndItsTextsSurviveARestart) {
  Start();
  form->LangFlagsCombo1->Select(5);
  ASSERT_EQ(form->LangKitEngine1->CurrentLanguage(), QStringLiteral("Русский"));
  form.reset();
  StartAll();
  EXPECT_EQ(form->LangFlagsCombo1->ItemIndex(), 5);
  EXPECT_EQ(FrontLogo(), form->imgRU);
  EXPECT_EQ(form->btnRaport->Caption(), QStringLiteral("Отчёт"));
  // Windows made after the switch come up in the language in force.
  EXPECT_EQ(pyt->BitBtn2->Caption(), QStringLiteral("Отмена"));
  ExpectEveryTextTranslated(QStringLiteral("Русский"));
}

// The report library's program folder and language table as a test found
// them, given back at its end: a test that points the library at its own
// folder (removed at its end) leaves the tests after it the library as
// they knew it.
class ReportLibraryFolderGuard {
 public:
  ReportLibraryFolderGuard()
      : FFolder(rpt::rptGetAppDir()), FLanguage(rpt::rptGetResources()->LanguageFile()) {}
  ~ReportLibraryFolderGuard() {
    rpt::rptSetAppDir(FFolder);
    rpt::rptGetResources()->LoadLanguage(FLanguage);
  }
  ReportLibraryFolderGuard(const ReportLibraryFolderGuard&) = delete;
  ReportLibraryFolderGuard& operator=(const ReportLibraryFolderGuard&) = delete;

 private:
  const QString FFolder;
  const QString FLanguage;
};

// The report library's windows follow the language picked in the main
// window with the tables of the program's folder (this test's own), which
// the program's start gives the library.
TEST_F(Languages, TheReportLibraryFindsItsTablesInTheProgramsFolder) {
  const ReportLibraryFolderGuard libraryAsItWas;
  for (const char* table : {"english.rrc", "polish.rrc"})
    ASSERT_TRUE(QFile::copy(apptest::BinDir() + u'/' + QString::fromLatin1(table),
                            dir.filePath(QString::fromLatin1(table))));
  app::StartReportLibrary();
  EXPECT_EQ(rpt::rptGetAppDir(), app::ProgramFolder());
  EXPECT_EQ(rpt::rptGetResources()->Languages(),
            QStringList({QStringLiteral("English"), QStringLiteral("Polish")}));
  Start();
  form->LangFlagsCombo1->Select(1);
  apptest::App()->ProcessMessages();
  EXPECT_EQ(rpt::rptGetResources()->LanguageFile(), dir.filePath(QStringLiteral("polish.rrc")));
  EXPECT_EQ(rpt::rptGetResString(102), QStringLiteral("Drukuj raport"));
  form->LangFlagsCombo1->Select(0);
  apptest::App()->ProcessMessages();
  EXPECT_EQ(rpt::rptGetResString(102), QStringLiteral("Print the report"));
}

// Downloads store species names in the language chosen at the time.
TEST_F(Languages, SpeciesNamesOfLaterDownloadsFollowTheLanguage) {
  StartAll();
  app::ProgresForm = progress.get();
  progress->FailureDisplayTime = 30;
  form->MeterTimings = {60, 0, 20, 0};
  // One meter file per download: wheat (species 0) first, spelt (2) later.
  auto download = [&](int languageIndex, const char* record) {
    Attach(QByteArray("serial;PP000001\nidentity;OV000001;2.07\n") + record);
    form->LangFlagsCombo1->Select(languageIndex);
    form->ButtonConnectClick(form->ButtonConnect);
    EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
  };
  download(2, "H;2021-01-15 11:16:20;15.4;12.0;0;3\n");
  download(5, "H;2021-01-16 08:00:00;12.0;20.5;2;1\n");
  db::TFDQuery q;
  q.SetConnection(form->FDConnection1);
  q.SQL.SetText(QStringLiteral("select NAZWA_LONG from OBIEKTY where IDDEV = 1 order by IDOB"));
  q.Open();
  QStringList names;
  for (q.First(); !q.Eof(); q.Next())
    names << q.FieldByName(QStringLiteral("NAZWA_LONG"))->AsString();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Weizen"), QStringLiteral("Полба")}));
}

TEST_F(Languages, PicturesOfTheMainWindowInPolishAndRussian) {
  Start();
  QDir().mkpath(QStringLiteral("pictures"));
  for (const auto& [index, file] :
       {std::pair{1, "main_window_pl.png"}, std::pair{5, "main_window_ru.png"}}) {
    form->LangFlagsCombo1->Select(index);
    apptest::App()->ProcessMessages();
    const QImage picture = form->Widget()->grab().toImage();
    EXPECT_TRUE(picture.save(QStringLiteral("pictures/") + QString::fromLatin1(file))) << file;
  }
}

// A damaged language file (cut short anywhere) is named in one message,
// keeps its place in the flag combo box so the languages after it keep
// their numbers, and never has another language stored in its stead.
TEST_F(Languages, ADamagedLanguageFileIsToldAndKeepsItsPlace) {
  const QString file = dir.filePath(QStringLiteral("lang1_pl.lng"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray whole = f.readAll();
  f.close();
  const qsizetype lineEnd = whole.indexOf("\r\n", whole.size() / 2) + 2;
  const struct {
    const char* What;
    QByteArray Bytes;
  } cases[] = {{"cut in the middle of a line", whole.left(lineEnd - 7)},
               {"cut to a few bytes", whole.left(5)},
               {"cut at a line end", whole.left(lineEnd)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.Bytes);
    f.close();
    Exec(QStringLiteral("update KONFIGURACJA set LANG = 1"));
    apptest::Errors().clear();
    Start();
    // Polish was stored: its file is named, the window stays in English.
    ASSERT_EQ(apptest::Errors().size(), 1) << apptest::Errors().join(u'\n').toStdString();
    EXPECT_TRUE(apptest::Errors().first().contains(file))
        << apptest::Errors().first().toStdString();
    EXPECT_EQ(form->LangKitEngine1->CurrentLanguage(), QStringLiteral("English"));
    EXPECT_EQ(form->btnRaport->Caption(), QStringLiteral("Report"));
    // The list keeps its six places: German is still the third.
    ASSERT_EQ(form->LangFlagsCombo1->ItemCount(), 6);
    EXPECT_EQ(form->LangFlagsCombo1->ItemCaption(2), QStringLiteral("Deutsch"));
    EXPECT_EQ(StoredLanguage(), 1);

    // Chosen by the user: told again, the language in force stays.
    form->LangFlagsCombo1->Select(2);
    EXPECT_EQ(form->LangKitEngine1->CurrentLanguage(), QStringLiteral("Deutsch"));
    EXPECT_EQ(StoredLanguage(), 2);
    apptest::Errors().clear();
    form->LangFlagsCombo1->Select(1);
    ASSERT_EQ(apptest::Errors().size(), 1) << apptest::Errors().join(u'\n').toStdString();
    EXPECT_TRUE(apptest::Errors().first().contains(file));
    EXPECT_EQ(form->LangKitEngine1->CurrentLanguage(), QStringLiteral("Deutsch"));
    EXPECT_EQ(form->LangFlagsCombo1->ItemIndex(), 2);
    EXPECT_EQ(StoredLanguage(), 2);
    form.reset();
  }
}

// A translated label's text runs into none of its neighbours, in every
// language: the bold "Device:" in Polish leaves the device's name beside it
// whole, as the date range's "from:" and "to:" leave their date boxes.
TEST_F(Languages, EveryLabelLeavesItsNeighboursRoom) {
  StartAll();
  form->LabNazwa->SetCaption(QStringLiteral("Quillmast pro"));
  for (int index = 0; index < 6; ++index) {
    form->LangFlagsCombo1->Select(index);
    apptest::App()->ProcessMessages();
    const QString language = form->LangKitEngine1->CurrentLanguage();
    for (const Window& w : Windows()) {
      for (int i = 0; i < w.Form->ComponentCount(); ++i) {
        auto* label = dynamic_cast<ui::TLabel*>(w.Form->Components(i));
        QWidget* widget = label ? label->Widget() : nullptr;
        if (!widget || !widget->parentWidget() || label->Caption().trimmed().isEmpty()) continue;
        const QRect text(widget->pos(),
                         QSize(QFontMetrics(widget->font()).horizontalAdvance(label->Caption()),
                               widget->height()));
        for (QObject* o : widget->parentWidget()->children()) {
          auto* other = qobject_cast<QWidget*>(o);
          // Backgrounds behind the label are no neighbours.
          if (!other || other == widget || !other->isVisibleTo(widget->parentWidget()) ||
              other->geometry().contains(widget->geometry()))
            continue;
          EXPECT_FALSE(text.intersects(other->geometry()))
              << (language + u' ' + w.Form->Name() + u'.' + label->Name()).toStdString() << " "
              << label->Caption().toStdString() << " runs into "
              << other->objectName().toStdString();
        }
      }
    }
  }
}

// Every translated caption fits its control, in every language: a
// button's text as the button shows it (wrapped, fitted) beside its picture
// within the style's contents; a grid's title within its column at no less
// than 9 pixels. A bold caption is drawn in a bold face.
TEST_F(Languages, EveryCaptionFitsItsControlInEveryLanguage) {
  StartAll();
  for (int index = 0; index < 6; ++index) {
    form->LangFlagsCombo1->Select(index);
    apptest::App()->ProcessMessages();
    const QString language = form->LangKitEngine1->CurrentLanguage();
    for (const Window& w : Windows()) {
      for (int i = 0; i < w.Form->ComponentCount(); ++i) {
        rtl::TComponent* c = w.Form->Components(i);
        const std::string where =
            (language + u' ' + w.Form->Name() + u'.' + c->Name()).toStdString();
        if (auto* b = dynamic_cast<ui::TBitBtn*>(c)) {
          auto* push = qobject_cast<QPushButton*>(b->Widget());
          if (!push || push->text().isEmpty()) continue;
          QStyleOptionButton option;
          option.initFrom(push);
          option.text = push->text();
          option.icon = push->icon();
          option.iconSize = push->iconSize();
          const QRect contents =
              push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
          const QFontMetrics metrics(push->font());
          int widest = 0;
          const QStringList lines = push->text().split(u'\n');
          for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
          const int icon = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
          EXPECT_LE(icon + widest, contents.width()) << where;
          EXPECT_LE(int(lines.size()) * metrics.height(), contents.height()) << where;
          EXPECT_GE(QFontInfo(push->font()).pixelSize(), 9) << where;
        }
        if (auto* g = dynamic_cast<controls::TUxDBSortGrid*>(c)) {
          for (int col = 0; col < g->Columns()->Count(); ++col) {
            ui::TColumn* column = g->Columns()->Items(col);
            const QString title = column->Title()->Caption();
            QFont font = gfx::ToQFont(*column->Title()->Font());
            bool fits = false;
            for (int px = font.pixelSize(); px >= 9 && !fits; --px) {
              font.setPixelSize(px);
              fits = QFontMetrics(font).horizontalAdvance(title) <= column->Width() - 5;
            }
            EXPECT_TRUE(fits) << where << " " << title.toStdString();
          }
        }
      }
    }
  }
  QDir().mkpath(QStringLiteral("pictures"));
  form->ButtonConnect->Widget()->grab().save(QStringLiteral("pictures/start_button.png"));
  const QFontInfo start(form->ButtonConnect->Widget()->font());
  EXPECT_TRUE(start.bold());
  EXPECT_EQ(start.styleName(), QStringLiteral("Bold"));
  // Its strokes are heavier than those of the same text in regular weight.
  QFont regular = form->ButtonConnect->Widget()->font();
  regular.setBold(false);
  const auto ink = [](const QFont& font) {
    QImage image(300, 60, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(4, 40, QStringLiteral("START"));
    painter.end();
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) sum += 255 - qGray(image.pixel(x, y));
    return sum;
  };
  EXPECT_GT(ink(form->ButtonConnect->Widget()->font()) * 4, ink(regular) * 5);
}

}  // namespace
