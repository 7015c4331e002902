#include "app/mainform.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "app/dialogs/formkontakt.h"
#include "app/species.h"
#include "app/startup.h"
#include "controls/registercontrols.h"
#include "controls/uxsortgrid.h"
#include "devicelink/tftdichip.h"
#include "localisation/langclient.h"
#include "localisation/langcontrols.h"
#include "localisation/langengine.h"
#include "localisation/lexicon.h"
#include "platform/db/connection.h"
#include "platform/db/datasetcore.h"
#include "platform/db/query.h"
#include "platform/db/waitcursor.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/paintingthreads.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolkitlanguage.h"
#include "report/model/resources.h"
#include "support/uxappinistorage.h"
#include "support/uxformstorage.h"

namespace app {

TVudeZezADIzor* VudeZezADIzor = nullptr;

RTL_CLASS_INFO(TVudeZezADIzor, ui::TForm)
void TVudeZezADIzor::DescribeClass(rtl::TClassBuilder<TVudeZezADIzor>& c) {
  using F = TVudeZezADIzor;
  c.Property("Panel1", &F::Panel1);
  c.Property("imgEN", &F::imgEN);
  c.Property("imgPL", &F::imgPL);
  c.Property("imgDE", &F::imgDE);
  c.Property("imgFR", &F::imgFR);
  c.Property("imgES", &F::imgES);
  c.Property("imgRU", &F::imgRU);
  c.Property("Image1", &F::Image1);
  c.Property("Label1", &F::Label1);
  c.Property("Label3", &F::Label3);
  c.Property("Label4", &F::Label4);
  c.Property("LabNazwa", &F::LabNazwa);
  c.Property("LabSN", &F::LabSN);
  c.Property("LabFV", &F::LabFV);
  c.Property("ButtonConnect", &F::ButtonConnect);
  c.Property("Label5", &F::Label5);
  c.Property("Label6", &F::Label6);
  c.Property("dtpDataOd", &F::dtpDataOd);
  c.Property("dtpDataDo", &F::dtpDataDo);
  c.Property("btnRaport", &F::btnRaport);
  c.Property("btnExportPDF", &F::btnExportPDF);
  c.Property("btnExportXLS", &F::btnExportXLS);
  c.Property("btnSelectDate", &F::btnSelectDate);
  c.Property("UxBitBtn1", &F::UxBitBtn1);
  c.Property("BitBtn1", &F::BitBtn1);
  c.Property("Shape3", &F::Shape3);
  c.Property("Panel2", &F::Panel2);
  c.Property("StringGrid1", &F::StringGrid1);
  c.Property("PageControl1", &F::PageControl1);
  c.Property("tsHumi", &F::tsHumi);
  c.Property("tsTemp", &F::tsTemp);
  c.Property("Panel6", &F::Panel6);
  c.Property("Panel8", &F::Panel8);
  c.Property("uxdbGrHobjects", &F::uxdbGrHobjects);
  c.Property("uxdbGrHresults", &F::uxdbGrHresults);
  c.Property("UxDBUGTempObjects", &F::UxDBUGTempObjects);
  c.Property("UxDBUGTemp_details", &F::UxDBUGTemp_details);
  c.Property("Timer1", &F::Timer1);
  c.Property("LangKitEngine1", &F::LangKitEngine1);
  c.Property("LangKitClient1", &F::LangKitClient1);
  c.Property("LangFlagsCombo1", &F::LangFlagsCombo1);
  c.Property("UxFormStorage1", &F::UxFormStorage1);
  c.Property("UxAppIniFileStorage1", &F::UxAppIniFileStorage1);
  c.Property("dlgSavePDF", &F::dlgSavePDF);
  c.Property("dlgSaveExport", &F::dlgSaveExport);
  c.Method("FormShow", &F::FormShow);
  c.Method("FormClose", &F::FormClose);
  c.Method("FormResize", &F::FormResize);
  c.Method("Timer1Timer", &F::Timer1Timer);
  c.Method("PageControl1Change", &F::PageControl1Change);
  c.Method("LangFlagsCombo1ChangeLanguage", &F::LangFlagsCombo1ChangeLanguage);
  c.Method("BitBtn1Click", &F::BitBtn1Click);
  c.Method("ButtonConnectClick", &F::ButtonConnectClick);
  c.Method("btnSelectDateClick", &F::btnSelectDateClick);
  c.Method("actSamplenameExecute", &F::actSamplenameExecute);
  c.Method("actMynameExecute", &F::actMynameExecute);
  c.Method("actDelRekordExecute", &F::actDelRekordExecute);
  c.Method("actDelObjectExecute", &F::actDelObjectExecute);
  c.Method("actChartExecute", &F::actChartExecute);
  c.Method("btnRaportClick", &F::btnRaportClick);
  c.Method("btnExportPDFClick", &F::btnExportPDFClick);
  c.Method("btnExportXLSClick", &F::btnExportXLSClick);
  c.Method("uxdbGrHobjectsCellClick", &F::uxdbGrHobjectsCellClick);
  c.Method("uxdbGrHresultsCellClick", &F::uxdbGrHresultsCellClick);
  c.Method("uxdbGrHobjectsTitleBtnClick", &F::uxdbGrHobjectsTitleBtnClick);
  c.Method("UxDBUGTempObjectsTitleBtnClick", &F::UxDBUGTempObjectsTitleBtnClick);
  c.Method("uxdbGrHresultsTitleBtnClick", &F::uxdbGrHresultsTitleBtnClick);
  c.Method("UxDBUGTemp_detailsTitleBtnClick", &F::UxDBUGTemp_detailsTitleBtnClick);
  c.Method("uxdbGrHobjectsUserSort", &F::uxdbGrHobjectsUserSort);
  c.Method("uxdbWynikiUserSort", &F::uxdbWynikiUserSort);
  c.Method("ResultGridCheckIfBooleanField", &F::ResultGridCheckIfBooleanField);
}

TVudeZezADIzor::TVudeZezADIzor(rtl::TComponent* owner) : ui::TForm(owner) {
  localisation::RegisterLangKitClasses();
  controls::RegisterControls();
  support::RegisterAppStorageClasses();
  support::RegisterFormStorageClasses();
  CreateDataComponents();
  CreateResultData();
  InitForm(QStringLiteral("mainform"));
  // The language in force is kept with the user's settings as well as in
  // the database, so that the next start paints the window in it before
  // the database is open.
  if (UxFormStorage1) {
    UxFormStorage1->AfterSavePlacement = [this](rtl::TObject*) {
      UxFormStorage1->WriteInteger(QStringLiteral("Language"), LangFlagsCombo1->ItemIndex());
    };
  }
  // The language files lie in the program's folder.
  LangKitEngine1->SetProgramFolder(ProgramFolder());
  // A language file that cannot be read is told (naming the file): with
  // the other start-up problems while starting, in an error box of its own
  // when the user chose the language.
  LangKitEngine1->OnLanguageError = [this](rtl::TObject*, const String& message) {
    if (FStarting)
      FStartupErrors << message;
    else if (ui::Application)
      ui::Application->ShowException(rtl::Exception(message));
  };
  DesignedLexicon1 = new localisation::TDesignedLexicon(this);  // owned by the window
  DesignedLexicon1->SetName(QStringLiteral("DesignedLexicon1"));
  DesignedLexicon1->SetItems(
      {QStringLiteral("Microsoft Office Excel not installed"),
       QStringLiteral("Open Office Calc  not installed"), QStringLiteral("Kestin detector"),
       QStringLiteral("Quillmast pro"), QStringLiteral("Ulvar detector"),
       QStringLiteral("Temperature"), QStringLiteral("Moisture"), String(),
       QStringLiteral("%1 records of the meter could not be stored and "
                      "were skipped: %2"),
       QStringLiteral("The meter cut short the log of probe %1: only "
                      "its first %2 records were stored."),
       QStringLiteral("The meter would not stop sending, so the download "
                      "was given up. Switch the meter off and on, then "
                      "try again."),
       QString::fromUtf8(AlreadyRunningText), QString::fromUtf8(OpeningDatabaseText)});
  DesignedLexicon1->SetLangKitEngine(LangKitEngine1);
  // The last run's language is set when the window is first shown (see
  // FormShow); its logo's picture is decoded on a worker thread from now
  // on, so that the first paint finds it ready.
  DecodeLogoAhead(LanguageNumberOfItem(SavedLanguageIndex()));
}

TVudeZezADIzor::~TVudeZezADIzor() = default;

void TVudeZezADIzor::CreateDataComponents() {
  auto named = [this](auto* component, const char* name) {
    component->SetName(QString::fromLatin1(name));
    return component;
  };
  // Components owned by the window: freed with it.
  FDPhysFBDriverLink1 = named(new db::TFDPhysFBDriverLink(this), "FDPhysFBDriverLink1");
  FDConnection1 = named(new db::TFDConnection(this), "FDConnection1");
  FDTransaction1 = named(new db::TFDTransaction(this), "FDTransaction1");
  FDGUIxWaitCursor1 = named(new db::TFDGUIxWaitCursor(this), "FDGUIxWaitCursor1");
  FDConnection1->Params.Add(QStringLiteral("User_Name=sysdba"));
  FDConnection1->Params.Add(QStringLiteral("Database=QMBASE.FB"));
  FDConnection1->Params.Add(QStringLiteral("DriverID=FB"));
  FDConnection1->Params.SetPassword(QStringLiteral("quernstal"));
  FDConnection1->LoginPrompt = false;
  FDConnection1->SetTransaction(FDTransaction1);
  FDTransaction1->SetConnection(FDConnection1);

  FDTableKonfig = named(new db::TFDTable(this), "FDTableKonfig");
  FDTableKonfig->SetConnection(FDConnection1);
  FDTableKonfig->SetTableName(QStringLiteral("KONFIGURACJA"));
  FDTableDevices = named(new db::TFDTable(this), "FDTableDevices");
  FDTableDevices->SetConnection(FDConnection1);
  FDTableDevices->SetTableName(QStringLiteral("KRVDEVICES"));
  FDTableDevices->IndexName = QStringLiteral("PK_KRVDEVICES");
  FDQObiekty = named(new db::TFDQuery(this), "FDQObiekty");
  FDQObiekty->SetConnection(FDConnection1);
  FDQObiekty->SQL.SetText(QStringLiteral("select * from OBIEKTY where IDDEV = :IDdev"));
  FDQWynikiAll = named(new db::TFDQuery(this), "FDQWynikiAll");
  FDQWynikiAll->SetConnection(FDConnection1);
  FDQWynikiAll->SQL.SetText(
      QStringLiteral("select * from WYNIKI \nleft join OBIEKTY on OBIEKTY.IDOB = WYNIKI.IDOB \n"
                     "where IDDEV = :IDdev\norder by DATACZAS"));
  dsObiekty = named(new db::TDataSource(this), "dsObiekty");
  dsObiekty->SetDataSet(FDQObiekty);
  dsDevices = named(new db::TDataSource(this), "dsDevices");
  dsDevices->SetDataSet(FDTableDevices);
}

// ------------------------------------------------------------- language --

int TVudeZezADIzor::GetActLangNbr() const {
  return LanguageNumberOfItem(LangFlagsCombo1->ItemIndex());
}

int TVudeZezADIzor::LanguageNumberOfItem(int index) const {
  return LanguageNumberOfISOCode(LangKitEngine1->GetISOCode(index));
}

int TVudeZezADIzor::SavedLanguageIndex() const {
  return UxFormStorage1 ? UxFormStorage1->ReadInteger(QStringLiteral("Language"), 0) : 0;
}

void TVudeZezADIzor::DecodeLogoAhead(int number) const {
  if (ui::TImage* logo = LogoOfLanguage(number))
    if (gfx::TGraphic* picture = logo->Picture()->Graphic()) picture->DecodeAhead();
}

ui::TImage* TVudeZezADIzor::LogoOfLanguage(int number) const {
  switch (number) {
    case 1:
      return imgPL;
    case 2:
      return imgDE;
    case 3:
      return imgFR;
    case 4:
      return imgES;
    case 5:
      return imgRU;
    default:
      return imgEN;
  }
}

void TVudeZezADIzor::SetLanguageIndex(int index) {
  LangFlagsCombo1->SetItemIndex(index);
  // By code, or by name for a language without one (a damaged file listed
  // under its file's name: loading it tells what is wrong).
  const int shown = LangFlagsCombo1->ItemIndex();
  String language = LangKitEngine1->GetISOCode(shown);
  if (language.isEmpty() && shown > 0) language = LangKitEngine1->Data().Languages.value(shown);
  if (!language.isEmpty()) LangKitEngine1->Translate(language);
}

void TVudeZezADIzor::ShowLanguage() {
  if (ui::TImage* logo = LogoOfLanguage(GetActLangNbr())) logo->BringToFront();
  // The report library's windows (preview, print dialog, page settings,
  // export options, designer) speak the language in force too.
  static const char* const kReportLanguages[] = {"english", "polish",  "german",
                                                 "french",  "spanish", "russian"};
  const int number = GetActLangNbr();
  const QString reportLanguage =
      QString::fromLatin1(kReportLanguages[number >= 0 && number < 6 ? number : 0]);
  rpt::rptGetResources()->LoadLanguage(rpt::TrptResources::LanguageFileName(reportLanguage));
  // So do the toolkit's own words: file dialogs and the buttons of message boxes.
  ui::SetToolkitLanguage(rpt::TrptResources::LanguageCode(reportLanguage));
  // The date fields' calendars speak the language in force.
  for (ui::TDateTimePicker* picker : {dtpDataOd, dtpDataDo})
    if (picker) picker->SetLanguage(LangKitEngine1->CurrentLanguageISO());
}

// ------------------------------------------------------------- start-up --

void TVudeZezADIzor::OpenDatabase() {
  FDPhysFBDriverLink1->VendorLib = db::TFDPhysFBDriverLink::VendorLibInFolder(ProgramPath);
  const String database = ProgramPath + QStringLiteral("QMbase.fb");
  FDConnection1->Params.SetDatabase(database);
  // The embedded engine would make an empty file of a missing name; say so instead.
  if (!QFileInfo(database).isFile())
    throw rtl::Exception(QStringLiteral("Database not found: %1").arg(database));
  FDConnection1->Open();
}

void TVudeZezADIzor::LoadSpeciesList() {
  const String fileName = ProgramPath + QStringLiteral("GatunkiQMM.txt");
  const auto problems = app::LoadSpeciesList(StringGrid1, fileName, [] {
    if (ui::Application) ui::Application->ProcessMessages();
  });
  if (!problems.empty()) FStartupErrors << DescribeSpeciesProblems(fileName, problems);
}

// Restored sizes (the user's settings) that would leave part of the window
// unusable are brought back within bounds: the window no smaller than its
// top band needs, each page's left panel and the results beside it each at
// least MinPanelWidth wide.
void TVudeZezADIzor::FitRestoredLayout() {
  QRect screen(0, 0, 1920, 1080);
  if (const QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry();
  const int width = std::max(Width(), std::min(MinWindowWidth, screen.width()));
  const int height = std::max(Height(), std::min(MinWindowHeight, screen.height()));
  if (width != Width() || height != Height()) SetBounds(Left(), Top(), width, height);
  Realign();
  // The pages share one width; a page not shown yet may not have it yet.
  const ui::TTabSheet* shown = PageControl1->ActivePage();
  const int page = shown ? shown->ClientWidth() : PageControl1->ClientWidth();
  for (ui::TPanel* panel : {Panel6, Panel8}) {
    if (!panel) continue;
    const int widest = std::max(MinPanelWidth, page - SplitterWidth - MinPanelWidth);
    const int fitted = std::clamp(panel->Width(), MinPanelWidth, widest);
    if (fitted != panel->Width()) panel->SetWidth(fitted);
  }
}

namespace {

// Calls `then` from the message loop once the window system has shown
// `window` (which paints it), or after a second when it does not (a window
// started minimized, say). Dropped when the window goes first.
class TAfterExpose : public QObject {
 public:
  TAfterExpose(QWidget* window, std::function<void()> then)
      : QObject(window), FWindow(window), FThen(std::move(then)) {
    FWindow->winId();  // the native window, to watch
    FWindow->windowHandle()->installEventFilter(this);
    QTimer::singleShot(1000, this, [this] { Go(); });
    // Shown already: nothing more comes from the window system.
    if (FWindow->windowHandle()->isExposed()) Go();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The window is painted while the event is handled; go after it.
    if (event->type() == QEvent::Expose && FWindow->windowHandle()->isExposed()) Go();
    return false;
  }

 private:
  void Go() {
    if (FGone) return;
    FGone = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          const std::function<void()> then = std::move(FThen);
          deleteLater();
          then();
        },
        Qt::QueuedConnection);
  }
  QWidget* FWindow;
  std::function<void()> FThen;
  bool FGone = false;
};

void AfterFirstPaint(QWidget* window, std::function<void()> then) {
  new TAfterExpose(window, std::move(then));  // owned by the window
}

}  // namespace

void TVudeZezADIzor::FormShow(rtl::TObject*) {
  // The start-up runs at the first show only.
  if (FStarted) return;
  FStarted = true;
  FitRestoredLayout();
  FStartupErrors.clear();
  FStarting = true;
  ProgramPath = ProgramFolder();
  // The language of the last run (restored with the placement before this
  // show), so the first paint is in it; the database's choice, read after
  // the attach, wins should the two differ.
  FEarlyLanguage = -1;
  if (const int saved = SavedLanguageIndex(); saved > 0) {
    try {
      SetLanguageIndex(saved);
      FEarlyLanguage = LangFlagsCombo1->ItemIndex();
    } catch (const rtl::Exception& e) {
      FStartupErrors << e.Message();
    } catch (const std::exception& e) {
      FStartupErrors << QString::fromUtf8(e.what());
    }
  }
  // Its logo shows in the first paint, its picture decoded on a worker
  // thread (since the window was made, when this is the language the
  // settings keep); the rest of the language (the report library's
  // windows, the calendars) follows with the database.
  const int shown = GetActLangNbr();
  if (ui::TImage* logo = LogoOfLanguage(shown)) logo->BringToFront();
  DecodeLogoAhead(shown);
  // The window is painted first, greyed and saying what it waits for; the
  // database and the rest follow from the message loop. Until they are
  // done the window takes no input, so no command runs on a database that
  // is not open yet; the user's presses meanwhile are refused.
  FReadyCaption = Caption();
  SetCaption(FReadyCaption + QStringLiteral(" - ") +
             DesignedLexicon1->GetItem(OpeningDatabaseItem));
  SetEnabled(false);
  AfterFirstPaint(Widget(), [this] { FinishStartup(); });
}

void TVudeZezADIzor::FinishStartup() {
  if (!FStarting) return;
  // At its end the toolkit's painter has its threads back.
  struct TEndStart {
    bool& Starting;
    ~TEndStart() {
      Starting = false;
      gfx::ReleasePaintingThreads();
    }
  } endStart{FStarting};
  // Each step reports its failure and lets the following independent steps
  // run, so the window is whole (and its commands safe) whatever is missing.
  auto step = [this](const std::function<void()>& f) {
    try {
      f();
      return true;
    } catch (const rtl::Exception& e) {
      FStartupErrors << e.Message();
    } catch (const std::exception& e) {
      FStartupErrors << QString::fromUtf8(e.what());
    }
    return false;
  };

  // 1-2: the engine library and the database.
  bool ready = step([this] { OpenDatabase(); });
  // 3: the device link.
  step([this] { FtdiRS = std::make_unique<devicelink::tftdichip>(); });
  FlagaJest = false;
  // 4: the species names.
  step([this] { LoadSpeciesList(); });
  // 5-6: the configuration and device tables, the objects of the current device.
  if (ready) {
    ready = step([this] {
      FDTableKonfig->Open();
      FDTableDevices->Open();
      FDTableDevices->First();
    });
  }
  FDatabaseReady = ready;
  if (FDatabaseReady) step([this] { RefreshObjects(String()); });
  // The report library, with the spreadsheet export's automation server
  // (which lists its program name in the registry before step 9 looks for
  // it) and the report library's texts the language's step sets.
  step([this] { StartReports(); });
  // The window takes input again, under its own caption, before the
  // language (which may rename it) is set.
  SetCaption(FReadyCaption);
  SetEnabled(true);
  // The window was activated while it took no input, so nothing in it took
  // the focus then: the first control in the tab order takes it now.
  QWidget* window = Widget();
  if (!window->focusWidget()) {
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
      if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled()) {
        w->setFocus(Qt::TabFocusReason);
        break;
      }
    }
  }
  // 7-8: the saved language, every window in it, and its logo.
  if (FDatabaseReady) {
    step([this] {
      db::TField* lang = FDTableKonfig->FieldByName(QStringLiteral("LANG"));
      const int stored = FDTableKonfig->IsEmpty() || lang->IsNull() ? 0 : lang->AsInteger();
      // Already in force since the first paint: not loaded twice. Another
      // one is put in force from the design language, as at a start
      // without the settings, so that a language that cannot be loaded
      // leaves the window in the design language, not in the settings' one.
      if (FEarlyLanguage >= 0 && stored == FEarlyLanguage) return;
      if (FEarlyLanguage > 0) SetLanguageIndex(0);
      SetLanguageIndex(stored);
    });
  }
  ShowLanguage();
  // 9: the spreadsheet programs.
  const TSpreadsheetPrograms found = DetectSpreadsheetPrograms();
  IsOpenOffExport = found.OpenOffice;
  IsExcelExport = found.Excel;

  if (!FStartupErrors.isEmpty() && ui::Application)
    ui::Application->ShowException(rtl::Exception(FStartupErrors.join(QLatin1Char('\n'))));
}

void TVudeZezADIzor::RefreshObjects(const String& sortText) {
  if (!FDatabaseReady || !FDTableDevices->Active()) return;
  if (!sortText.isEmpty()) LastSortString[0] = sortText;
  String sql = QStringLiteral(" select * from OBIEKTY where IDDEV = :IDdev");
  if (!LastSortString[0].isEmpty()) sql += QStringLiteral(" order by ") + LastSortString[0];
  FDQObiekty->Close();
  FDQObiekty->SQL.SetText(sql);
  FDQObiekty->ParamByName(QStringLiteral("IDdev"))
      ->SetAsInteger(FDTableDevices->FieldByName(QStringLiteral("IDDEV"))->AsInteger());
  FDQObiekty->Open();
  if (db::TField* mark = FDQObiekty->FindField(QStringLiteral("REZI2"))) mark->SetTag(4);
  RefreshResults(String());
}

// ------------------------------------------------------------- handlers --

void TVudeZezADIzor::Timer1Timer(rtl::TObject*) {
  if (FlagaJest) return;
  LabFV->SetCaption(QStringLiteral(" "));
  LabSN->SetCaption(QStringLiteral(" "));
  LabNazwa->SetCaption(QStringLiteral(" "));
}

void TVudeZezADIzor::FormResize(rtl::TObject*) {
  if (Image1) Image1->SetVisible(Width() > 1700);
}

void TVudeZezADIzor::FormClose(rtl::TObject*, ui::TCloseAction&) { FtdiRS.reset(); }

void TVudeZezADIzor::PageControl1Change(rtl::TObject*) {
  if (!FDatabaseReady) return;
  FDTableDevices->Locate(QStringLiteral("IDDEV"),
                         db::DbValue::FromInt(PageControl1->ActivePageIndex() + 1));
  RefreshObjects(String());
}

void TVudeZezADIzor::LangFlagsCombo1ChangeLanguage(rtl::TObject*) {
  if (FDatabaseReady && !FDTableKonfig->IsEmpty()) {
    FDTableKonfig->Edit();
    FDTableKonfig->FieldByName(QStringLiteral("LANG"))->SetAsInteger(LangFlagsCombo1->ItemIndex());
    FDTableKonfig->Post();
  }
  ShowLanguage();
  SetActiveControl(ButtonConnect);
}

String TVudeZezADIzor::ComeForward() {
  Show();
  if (WindowState() == ui::wsMinimized) SetWindowState(ui::wsNormal);
  BringToFront();
  return DesignedLexicon1->GetItem(AlreadyRunningItem);
}

void TVudeZezADIzor::BitBtn1Click(rtl::TObject*) {
  if (TFormKontakt* contact = ContactWindow()) contact->ShowModal();
}

}  // namespace app
