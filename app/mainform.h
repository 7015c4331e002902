// The main window: the meter's top band (logos, device labels, START, the
// report commands and the date range), the two result pages, and what lives
// as long as the program (the database connection and its datasets, the
// device-link object, the timer).
#pragma once

#include <QByteArray>
#include <QStringList>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/downloadsession.h"
#include "platform/ui/forms.h"
#include "platform/ui/uifwd.h"
#include "report/model/modelfwd.h"

namespace devicelink {
class tftdichip;
}
namespace db {
class TFDConnection;
class TFDTransaction;
class TFDPhysFBDriverLink;
class TFDGUIxWaitCursor;
class TFDTable;
class TFDQuery;
class TDataSource;
class TDataSet;
class TField;
class TFDStoredProc;
}  // namespace db
namespace controls {
class TUxDBGrid;
class TUxDBSortGrid;
struct TSortField;
}  // namespace controls

namespace rpt {
class TrptReport;
class TrptPDFExport;
class TrptXLSExport;
class TrptODSExport;
class TrptCSVExport;
class TrptJPEGExport;
class TrptSimpleTextExport;
class TrptDesigner;
}  // namespace rpt

namespace support {
class TUxFormStorage;
class TUxAppIniFileStorage;
}  // namespace support

namespace localisation {
class TLangKitEngine;
class TLangKitClient;
class TLangFlagsCombo;
class TDesignedLexicon;
}  // namespace localisation

namespace app {

using rtl::String;
class TWykresForm;

class TVudeZezADIzor : public ui::TForm {
  RTL_CLASS(TVudeZezADIzor)
 public:
  explicit TVudeZezADIzor(rtl::TComponent* owner);
  ~TVudeZezADIzor() override;

  // ---- window state ----
  std::unique_ptr<devicelink::tftdichip> FtdiRS;
  String ProgramPath;
  QByteArray USBPortSerial;
  bool FlagaJest = false;
  QByteArray DevFirmWare;
  std::array<QByteArray, 100> ListaPPDev;
  bool FlSelect_OH = false, FlSelect_OT = false, FlSelect_WH = false, FlSelect_WT = false;
  std::array<String, 4> LastSortString;
  bool IsExcelExport = false;
  bool IsOpenOffExport = false;

  // ---- components of the window description ----
  ui::TPanel* Panel1 = nullptr;
  ui::TImage* imgEN = nullptr;
  ui::TImage* imgPL = nullptr;
  ui::TImage* imgDE = nullptr;
  ui::TImage* imgFR = nullptr;
  ui::TImage* imgES = nullptr;
  ui::TImage* imgRU = nullptr;
  ui::TImage* Image1 = nullptr;
  ui::TLabel* Label1 = nullptr;
  ui::TLabel* Label3 = nullptr;
  ui::TLabel* Label4 = nullptr;
  ui::TLabel* LabNazwa = nullptr;
  ui::TLabel* LabSN = nullptr;
  ui::TLabel* LabFV = nullptr;
  ui::TButton* ButtonConnect = nullptr;
  ui::TLabel* Label5 = nullptr;
  ui::TLabel* Label6 = nullptr;
  ui::TDateTimePicker* dtpDataOd = nullptr;
  ui::TDateTimePicker* dtpDataDo = nullptr;
  ui::TButton* btnRaport = nullptr;
  ui::TButton* btnExportPDF = nullptr;
  ui::TButton* btnExportXLS = nullptr;
  ui::TButton* btnSelectDate = nullptr;
  ui::TButton* UxBitBtn1 = nullptr;
  ui::TButton* BitBtn1 = nullptr;
  ui::TShape* Shape3 = nullptr;
  ui::TPanel* Panel2 = nullptr;
  ui::TStringGrid* StringGrid1 = nullptr;
  ui::TPageControl* PageControl1 = nullptr;
  ui::TTabSheet* tsHumi = nullptr;
  ui::TTabSheet* tsTemp = nullptr;
  ui::TPanel* Panel6 = nullptr;
  ui::TPanel* Panel8 = nullptr;
  ui::TTimer* Timer1 = nullptr;
  localisation::TLangKitEngine* LangKitEngine1 = nullptr;
  localisation::TLangKitClient* LangKitClient1 = nullptr;
  localisation::TLangFlagsCombo* LangFlagsCombo1 = nullptr;
  // Texts the code shows, in the current language: 0 "Microsoft Office Excel
  // not installed", 1 "Open Office Calc  not installed", 2 to 4 the meters'
  // names, 5 "Temperature", 6 "Moisture", 7 empty.
  localisation::TDesignedLexicon* DesignedLexicon1 = nullptr;
  // The user's settings: the window's placement, the date range, the
  // widths of the two object panels and the language in force, kept in
  // Korvi.cfp in the user's settings folder; restored before FormShow,
  // saved on close.
  support::TUxFormStorage* UxFormStorage1 = nullptr;
  support::TUxAppIniFileStorage* UxAppIniFileStorage1 = nullptr;

  // ---- database components (made by the constructor, owned by the window) ----
  db::TFDConnection* FDConnection1 = nullptr;
  db::TFDTransaction* FDTransaction1 = nullptr;
  db::TFDPhysFBDriverLink* FDPhysFBDriverLink1 = nullptr;
  db::TFDGUIxWaitCursor* FDGUIxWaitCursor1 = nullptr;
  db::TFDTable* FDTableKonfig = nullptr;
  db::TFDTable* FDTableDevices = nullptr;
  db::TFDQuery* FDQObiekty = nullptr;
  db::TDataSource* dsObiekty = nullptr;
  db::TDataSource* dsDevices = nullptr;

  // ---- language ----
  // The language number of the flag combo box's current item (0 to 5).
  int GetActLangNbr() const;
  // The logo picture of a language number (imgEN for 0 and for any other).
  ui::TImage* LogoOfLanguage(int number) const;
  // The language number (as GetActLangNbr) of a flag combo box item.
  int LanguageNumberOfItem(int index) const;
  // The flag combo box's item the user's settings keep from the last run
  // (0 when they keep none).
  int SavedLanguageIndex() const;
  // Has the logo of a language number decoded on a worker thread.
  void DecodeLogoAhead(int number) const;

  // ---- start-up and the window's own handlers ----
  void FormShow(rtl::TObject* Sender);
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);
  void FormResize(rtl::TObject* Sender);
  void Timer1Timer(rtl::TObject* Sender);
  void PageControl1Change(rtl::TObject* Sender);
  void LangFlagsCombo1ChangeLanguage(rtl::TObject* Sender);
  // "Contact us": the contact dialog, modally.
  void BitBtn1Click(rtl::TObject* Sender);
  void LoadSpeciesList();
  // Reopens the objects query of the current device row; an empty sort text
  // keeps the last one used.
  void RefreshObjects(const String& sortText);

  // ---- the result pages (resultpages.cpp) ----
  db::TFDQuery* FDQWyniki = nullptr;  // the current object's results
  db::TDataSource* dsWyniki = nullptr;
  db::TFDStoredProc* FDSP_SelectObjects = nullptr;  // P_SELECT_OBJECTS
  db::TFDStoredProc* FDSP_SelectWyniki = nullptr;   // P_SELECT_WYNIKI
  db::TFDStoredProc* FDSP_SelectDates = nullptr;    // P_SELECTDATES
  controls::TUxDBSortGrid* uxdbGrHobjects = nullptr;
  controls::TUxDBSortGrid* uxdbGrHresults = nullptr;
  controls::TUxDBSortGrid* UxDBUGTempObjects = nullptr;
  controls::TUxDBSortGrid* UxDBUGTemp_details = nullptr;
  // Reopens the results query of the objects query's current row; an
  // empty sort text keeps the last one used.
  void RefreshResults(const String& sortText);
  void FDQObiektyAfterScroll(db::TDataSet* DataSet);
  // The four grids draw the mark fields (Tag 4) as check boxes.
  bool ResultGridCheckIfBooleanField(controls::TUxDBGrid* Grid, db::TField* Field,
                                     String& StringForTrue, String& StringForFalse);
  void uxdbGrHobjectsCellClick(ui::TColumn* Column);
  void uxdbGrHresultsCellClick(ui::TColumn* Column);
  void uxdbGrHobjectsTitleBtnClick(rtl::TObject* Sender, int ACol, db::TField* Field);
  void UxDBUGTempObjectsTitleBtnClick(rtl::TObject* Sender, int ACol, db::TField* Field);
  void uxdbGrHresultsTitleBtnClick(rtl::TObject* Sender, int ACol, db::TField* Field);
  void UxDBUGTemp_detailsTitleBtnClick(rtl::TObject* Sender, int ACol, db::TField* Field);
  void uxdbGrHobjectsUserSort(controls::TUxDBSortGrid* Sender,
                              std::vector<controls::TSortField>& FieldsToSort,
                              const String& SortString, bool& SortOK);
  void uxdbWynikiUserSort(controls::TUxDBSortGrid* Sender,
                          std::vector<controls::TSortField>& FieldsToSort, const String& SortString,
                          bool& SortOK);
  // "Mark results by date": the results from dtpDataOd's day to the end of
  // dtpDataDo's day.
  void btnSelectDateClick(rtl::TObject* Sender);
  void actDelRekordExecute(rtl::TObject* Sender);
  void actDelObjectExecute(rtl::TObject* Sender);
  void actSamplenameExecute(rtl::TObject* Sender);
  void actMynameExecute(rtl::TObject* Sender);
  // Replace the question window (question number: OK?) and the name entry
  // window (name, longest length: OK?) when set.
  std::function<bool(int)> AskHook;
  std::function<bool(String&, int)> EditNameHook;

  // ---- the chart (chartcommand.cpp) ----
  // Every result of the current device type in time order.
  db::TFDQuery* FDQWynikiAll = nullptr;
  // Fills the chart window from the current page: temperature, and on the
  // moisture page moisture with a legend; then fits its axes. False, with
  // the series empty, when the user cancelled the reading.
  bool BuildChart(TWykresForm* window);
  // How long reading the results may take before its progress window shows.
  std::chrono::milliseconds ChartProgressDelay{500};
  void actChartExecute(rtl::TObject* Sender);

  // ---- reports and exports (reportcommands.cpp) ----
  // The ticked objects of the current device type, and the ticked results
  // of the report's current object, as the report datasets rptDBObiekty and
  // rptDBWyniki that the templates name.
  db::TFDQuery* FDQrptObiekty = nullptr;
  db::TFDQuery* FDQrptWyniki = nullptr;
  rpt::TrptReport* rptReport1 = nullptr;
  rpt::TrptDBDataset* rptDBObiekty = nullptr;
  rpt::TrptDBDataset* rptDBWyniki = nullptr;
  rpt::TrptPDFExport* rptPDFExport1 = nullptr;
  rpt::TrptXLSExport* rptXLSExport1 = nullptr;
  rpt::TrptODSExport* rptODSExport1 = nullptr;
  rpt::TrptCSVExport* rptCSVExport1 = nullptr;
  rpt::TrptJPEGExport* rptJPEGExport1 = nullptr;
  rpt::TrptSimpleTextExport* rptSimpleTextExport1 = nullptr;
  // The designer's settings, all at their defaults: the preview's Edit
  // button and its "Show template" open the designer.
  rpt::TrptDesigner* rptDesigner1 = nullptr;
  ui::TSaveDialog* dlgSavePDF = nullptr;
  ui::TSaveDialog* dlgSaveExport = nullptr;
  // "KorvQMrep_" + language code + "H" (moisture), "T" (temperature) or
  // nothing (another device) + ".re3"; a language number outside 0 to 5
  // gives English.
  static String ReportTemplateName(int languageNumber, int deviceId);
  // "KorvQMchart_" + language code + ".re3": the chart template of the
  // language (English for a number outside 0 to 5).
  static String ChartTemplateName(int languageNumber);
  // Opens the ticked objects of the current device type and the first
  // one's ticked results, and loads the template of the language and page
  // in force. False when the template could not be loaded (a missing file
  // raises, naming it; a damaged one has been reported by the library).
  bool LoadReportTemplate();
  // Reopens the ticked results of the report's current object.
  void rptDBObiektyNext(rtl::TObject* Sender);
  // "Report", "Export to PDF", "Export data".
  void btnRaportClick(rtl::TObject* Sender);
  void btnExportPDFClick(rtl::TObject* Sender);
  void btnExportXLSClick(rtl::TObject* Sender);
  // Gives the template's picture "PictureChart" the chart window's chart.
  void rptReport1BeforePrint(rpt::TrptComponent* Sender);
  // The chart template printed, or exported as JPEG through rptJPEGExport1
  // into `pictureFile` (that export's file only).
  void PrintChart(bool ToJPG, const String& pictureFile = String());

  // ---- the meter download (download.cpp) ----
  db::TFDStoredProc* FDSP_AddObiekt = nullptr;      // P_UPDATEOBIEKT
  db::TFDStoredProc* FDSP_AddObiektTemp = nullptr;  // P_UPDATEOBIEKT_TEMP
  db::TFDStoredProc* FDSP_AddWynik = nullptr;       // P_WYNIKI_UI
  // "START": finds the meter, reads its identity and stores its moisture
  // history and probe logs. A press while a download runs is ignored.
  void ButtonConnectClick(rtl::TObject* Sender);
  // The meters attached (serial numbers beginning "PP", in driver order)
  // into ListaPPDev; their number.
  int FindDevices();
  // One request and its answer; `expected` is the answer's length, 0 to
  // take what arrives until the meter falls silent. False when the driver
  // failed or the meter never fell silent.
  bool Transact(QByteArray& command, int expected, QByteArray& answer);
  // Waits of the exchange (tests shorten them).
  using TMeterTimings = app::TMeterTimings;
  TMeterTimings MeterTimings;
  // A probe log the meter cut short inside a record.
  struct TCutLog {
    int Probe = 0;
    String Name;
    int Stored = 0;  // its records before the cut, stored
  };
  // What the last download did.
  struct TDownloadResult {
    int Stored = 0;                // records the database took
    int Rejected = 0;              // records the database refused (told at the end)
    int Dropped = 0;               // records with an impossible date or time
    String FirstRejection;         // the database's message for the first refused one
    std::vector<TCutLog> CutLogs;  // told at the end
    bool Overlong = false;         // the meter would not stop sending (told at the end)
    qint64 BytesReceived = 0;
    qint64 ExchangeNanoseconds = 0;  // time spent in Transact
  } LastDownload;
  // The download's messages in the main window's lexicon: "%1 records ...
  // skipped: %2" (count, first database message) and a cut probe log
  // (probe, records stored); a meter that would not stop sending.
  static constexpr int RejectedRecordsItem = 8;
  static constexpr int CutLogItem = 9;
  static constexpr int OverlongItem = 10;
  // What a second copy of the program started on the window's database
  // shows (lexicon item AlreadyRunningItem, this text in English).
  static constexpr int AlreadyRunningItem = 11;
  static constexpr const char* AlreadyRunningText = "The program is already running.";
  // Brings the window forward (shown, not minimized, raised and active
  // where the desktop allows) for a second copy of the program; the text
  // that copy shows, in the window's language.
  String ComeForward();
  bool Downloading() const { return FDownloading; }

  // True when the start-up ran through; the messages of the steps that
  // failed (shown together in one error box) otherwise.
  const QStringList& StartupErrors() const { return FStartupErrors; }
  bool DatabaseReady() const { return FDatabaseReady; }
  // True once the start-up (at the first show) has run through: the window
  // painted first, then the database opened, the grids filled and the
  // language set from the message loop.
  bool StartedUp() const { return FStarted && !FStarting; }
  // What the window's caption adds while the start-up opens the database
  // (lexicon item OpeningDatabaseItem, this text in English).
  static constexpr int OpeningDatabaseItem = 12;
  static constexpr const char* OpeningDatabaseText = "opening the results database...";

 private:
  static constexpr int MinWindowWidth = 480, MinWindowHeight = 360;
  static constexpr int MinPanelWidth = 150, SplitterWidth = 7;
  void FitRestoredLayout();
  void CreateDataComponents();
  void CreateResultData();
  void CreateReportComponents();
  // The report library (started once for the process) and the window's
  // report components, made after the first paint: the report commands,
  // the language's report texts and the spreadsheet programs' look-up
  // need them; nothing of them shows in the window.
  void StartReports();
  // Loads `fileName` into rptReport1; false when it could not.
  bool LoadTemplate(const String& fileName);
  // The database open and rptReport1 not running: a report command may
  // load and prepare it.
  bool ReportFree() const;
  // Prepares the loaded template and hands it to `filter`; nothing is
  // exported after a failed preparation (the library has told why).
  bool PrepareAndExport(rpt::TrptCustomExportFilter* filter, const String& fileName);
  static void TagMarkField(db::TDataSet* ds, const char* field);
  static void SetDisplayFormat(db::TDataSet* ds, const char* field, const String& format);
  static void ToggleMark(db::TDataSet* ds, const char* field);
  static void SelectAll(db::TFDStoredProc* proc, int id, bool& flag);
  int CurrentDeviceId() const;
  int CurrentObjectOfResults() const;
  bool Ask(int question);
  void EditObjectName(const char* field, int maxLength);
  void OpenDatabase();
  // The start-up's steps after the window's first paint.
  void FinishStartup();
  // The logo and the date fields' calendars of the language in force.
  void ShowLanguage();
  // Selects the flag box's item `index` (0 English) and switches every
  // window to its language.
  void SetLanguageIndex(int index);
  void CreateDownloadProcedures();
  // A session on FtdiRS that handles messages while it looks for meters.
  TMeterSession MeterSession();
  // True once the window has closed (the link dropped) or the program ends:
  // the download then shows nothing more.
  bool DownloadEnded() const;
  // Shows `label` in the progress window for its failure time.
  void ShowDownloadFailure(ui::TLabel* label);
  void Download();
  void StoreResult(int objectId, double stamp, float moisture, float temperature,
                   std::uint32_t number);
  QStringList FStartupErrors;
  String FReadyCaption;
  bool FDownloading = false;
  bool FStarting = false;
  bool FDatabaseReady = false;
  bool FStarted = false;
  // The language of the last run, from the user's settings, the window was
  // first painted in (-1: none, it was painted in its design language).
  int FEarlyLanguage = -1;
};

extern TVudeZezADIzor* VudeZezADIzor;

}  // namespace app
