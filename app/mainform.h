// The main window: the meter's top band (logos, device labels, START, the
// report commands and the date range), the two result pages, and what lives
// as long as the program (the database connection and its datasets, the
// device-link object, the timer).
#pragma once

#include <QByteArray>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "platform/ui/forms.h"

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
}  // namespace db
namespace ui {
class TPanel;
class TImage;
class TLabel;
class TButton;
class TShape;
class TStringGrid;
class TPageControl;
class TTabSheet;
class TTimer;
class TDateTimePicker;
}  // namespace ui

namespace localisation {
class TLangKitEngine;
class TLangKitClient;
class TLangFlagsCombo;
class TDesignedLexicon;
}  // namespace localisation

namespace app {

using rtl::String;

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

  // True when the start-up ran through; the messages of the steps that
  // failed (shown together in one error box) otherwise.
  const QStringList& StartupErrors() const { return FStartupErrors; }
  bool DatabaseReady() const { return FDatabaseReady; }

 private:
  void CreateDataComponents();
  void OpenDatabase();
  void ShowLogo();
  QStringList FStartupErrors;
  bool FDatabaseReady = false;
  bool FStarted = false;
};

extern TVudeZezADIzor* VudeZezADIzor;

}  // namespace app
