// "Report", "Export to PDF" and "Export data": the ticked objects of the
// page shown and their ticked results, through the report template of the
// language and page in force, into the preview or an export filter; and the
// chart template printed or exported as a picture for the chart window.
#include <QFileInfo>

#include "app/chartform.h"
#include "app/dialogs/infoform.h"
#include "app/mainform.h"
#include "app/startup.h"
#include "localisation/lexicon.h"
#include "platform/chartwindow/chart.h"
#include "platform/db/fields.h"
#include "platform/db/query.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/filedialogs.h"
#include "report/designer/document/designercomponent.h"
#include "report/engine/engine.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/export/csvexport.h"
#include "report/export/imageconverter.h"
#include "report/export/imageexport.h"
#include "report/export/odsexport.h"
#include "report/export/pdf/pdfexport.h"
#include "report/export/textexport.h"
#include "report/export/xlsexport.h"
#include "report/model/dbdataset.h"
#include "report/model/options.h"
#include "report/model/pictureview.h"

namespace app {

namespace {

// The export a chosen file's name asks for (the dialog's type, counted
// from 1) and the name it is written under.
struct TExportChoice {
  int Type = 0;
  String FileName;
};

// An extension one of the dialog's types lists chooses that type, and so
// do the other extensions of those types' files: a workbook's .xlsx that of
// .xls (whose export writes .xlsx), a text's .csv that of .txt (the
// ";"-separated text). A name with any other extension, or none, keeps the
// type chosen in the dialog and gets that type's extension added: a file
// always holds what its name says.
TExportChoice ExportChoiceOf(const ui::TFileDialog& dialog) {
  static const struct {
    const char* Other;
    const char* Listed;
  } kOtherExtensions[] = {{"xlsx", "xls"}, {"csv", "txt"}};
  const String& name = dialog.FileName();
  const String suffix = QFileInfo(name).suffix();
  String listed = name;
  for (const auto& e : kOtherExtensions)
    if (suffix.compare(QLatin1String(e.Other), Qt::CaseInsensitive) == 0)
      listed = name.chopped(suffix.size()) + QLatin1String(e.Listed);
  const String& filter = dialog.Filter();
  if (!suffix.isEmpty() && ui::FilterIndexOfName(filter, listed, 0) > 0)
    return {ui::FilterIndexOfName(filter, listed, dialog.FilterIndex()), name};
  const int shown = dialog.FilterIndex();
  const String ext = ui::SaveDialogSuffix(filter, shown, dialog.DefaultExt());
  if (ext.isEmpty()) return {shown, name};
  return {shown, name + (name.endsWith(u'.') ? String() : QStringLiteral(".")) + ext};
}

template <class T>
T* Named(T* component, const char* name) {
  component->SetName(QString::fromLatin1(name));
  return component;
}

// What every filter of the window shares: no dialog of its own, a file
// cache, no question before overwriting.
template <class T>
T* Filter(rtl::TComponent* owner, const char* name, bool dataOnly, bool progress) {
  T* filter = Named(new T(owner), name);
  filter->SetShowDialog(false);
  filter->SetUseFileCache(true);
  filter->SetOverwritePrompt(false);
  filter->SetDataOnly(dataOnly);
  filter->SetShowProgress(progress);
  filter->SetOpenAfterExport(false);
  return filter;
}

}  // namespace

void TVudeZezADIzor::StartReports() {
  StartReportLibrary();
  if (!rptReport1) CreateReportComponents();
}

void TVudeZezADIzor::CreateReportComponents() {
  FDQrptObiekty = Named(new db::TFDQuery(this), "FDQrptObiekty");
  FDQrptObiekty->SetConnection(FDConnection1);
  FDQrptObiekty->SQL.SetText(
      QStringLiteral("select * from OBIEKTY \nwhere IDDEV = :IDdev and REZI2 = 1\n"
                     "order by REZI1, NAZWA_LONG"));
  FDQrptWyniki = Named(new db::TFDQuery(this), "FDQrptWyniki");
  FDQrptWyniki->SetConnection(FDConnection1);
  FDQrptWyniki->SQL.SetText(
      QStringLiteral("select * from WYNIKI \nwhere IDOB = :IDobj and REZI1 = 1\n"
                     "order by DATACZAS"));

  rptDBObiekty = Named(new rpt::TrptDBDataset(this), "rptDBObiekty");
  rptDBObiekty->SetDataSet(FDQrptObiekty);
  rptDBObiekty->SetCloseDataSource(false);
  // Each object's band shows its own results: the results follow every
  // move of the objects, the first one included (a report of two passes
  // starts over).
  rptDBObiekty->OnNext = [this](rtl::TObject* sender) { rptDBObiektyNext(sender); };
  rptDBObiekty->OnFirst = [this](rtl::TObject* sender) { rptDBObiektyNext(sender); };
  rptDBWyniki = Named(new rpt::TrptDBDataset(this), "rptDBWyniki");
  rptDBWyniki->SetDataSet(FDQrptWyniki);
  rptDBWyniki->SetCloseDataSource(false);

  rptReport1 = Named(new rpt::TrptReport(this), "rptReport1");
  rptReport1->SetScriptLanguage(QStringLiteral("PascalScript"));
  rptReport1->SetIniFile(QStringLiteral("\\Software\\Dezo Radorud"));
  rptReport1->PrintOptions()->Printer = QStringLiteral("Default");
  // Thousands of results make thousands of pages: past the engine's memory
  // limit they wait in a temporary file, so a run does not grow with them.
  rptReport1->EngineOptions()->UseFileCache = true;
  rptReport1->PreviewOptions()->Zoom = 1.0;
  rptReport1->PreviewOptions()->Buttons = {rpt::pbPrint,     rpt::pbLoad,        rpt::pbSave,
                                           rpt::pbExport,    rpt::pbZoom,        rpt::pbPageSetup,
                                           rpt::pbNavigator, rpt::pbExportQuick, rpt::pbEdit};
  rptReport1->OnBeforePrint = [this](rpt::TrptComponent* c) { rptReport1BeforePrint(c); };

  rptPDFExport1 = Filter<rpt::TrptPDFExport>(this, "rptPDFExport1", false, true);
  rptPDFExport1->SetCompressed(false);
  rptPDFExport1->SetEmbeddedFonts(false);
  rptPDFExport1->SetEmbedFontsIfProtected(false);
  rptPDFExport1->SetOutline(false);
  rptPDFExport1->SetBackground(false);
  rptPDFExport1->SetHTMLTags(true);
  rptPDFExport1->SetQuality(95);
  rptPDFExport1->SetTransparency(false);
  rptPDFExport1->SetAuthor(QStringLiteral("RuriDuveve"));
  rptPDFExport1->SetSubject(QStringLiteral("RuriDuveve PDF export"));
  rptPDFExport1->SetProtectionFlags({rpt::TrptPDFEncBit::Print, rpt::TrptPDFEncBit::Modify,
                                     rpt::TrptPDFEncBit::Copy, rpt::TrptPDFEncBit::Annot});
  rptPDFExport1->SetPrintScaling(false);
  rptPDFExport1->SetPDFStandard(rpt::psNone);
  rptPDFExport1->SetPDFVersion(rpt::pv17);

  rptXLSExport1 = Filter<rpt::TrptXLSExport>(this, "rptXLSExport1", true, true);
  rptXLSExport1->SetExportEMF(false);
  rptXLSExport1->SetWysiwyg(false);
  rptXLSExport1->SetAsText(false);
  rptXLSExport1->SetBackground(false);
  rptXLSExport1->SetFastExport(true);
  rptXLSExport1->SetPageBreaks(false);
  rptXLSExport1->SetEmptyLines(false);
  rptXLSExport1->SetSuppressPageHeadersFooters(false);
  rptXLSExport1->SetTruncateLongTexts(false);

  // Every export shows its pages' progress with Cancel: thousands of
  // results take the table exports many seconds too.
  rptODSExport1 = Filter<rpt::TrptODSExport>(this, "rptODSExport1", true, true);
  rptODSExport1->SetCreationTime(0);
  rptODSExport1->SetPictureType(rpt::gpPNG);
  rptODSExport1->SetExportPageBreaks(false);
  rptODSExport1->SetBackground(true);
  rptODSExport1->SetCreator(QStringLiteral("RuriDuveve"));
  rptODSExport1->SetEmptyLines(false);
  rptODSExport1->SetSingleSheet(false);
  rptODSExport1->SetLanguage(QStringLiteral("en"));
  rptODSExport1->SetSuppressPageHeadersFooters(false);

  rptCSVExport1 = Filter<rpt::TrptCSVExport>(this, "rptCSVExport1", true, true);
  rptCSVExport1->SetSeparator(QStringLiteral(";"));
  rptCSVExport1->SetOEMCodepage(false);
  rptCSVExport1->SetUTF8(false);
  rptCSVExport1->SetNoSysSymbols(true);
  rptCSVExport1->SetForcedQuotes(false);

  rptJPEGExport1 = Filter<rpt::TrptJPEGExport>(this, "rptJPEGExport1", false, true);
  // The chart template is one page: the picture goes into the file chosen.
  rptJPEGExport1->SetSeparateFiles(false);

  rptSimpleTextExport1 =
      Filter<rpt::TrptSimpleTextExport>(this, "rptSimpleTextExport1", false, true);
  rptSimpleTextExport1->SetShowDialog(true);
  rptSimpleTextExport1->SetFrames(false);
  rptSimpleTextExport1->SetEmptyLines(false);
  rptSimpleTextExport1->SetOEMCodepage(false);
  rptSimpleTextExport1->SetDeleteEmptyColumns(true);

  rptDesigner1 = Named(new rpt::TrptDesigner(this), "rptDesigner1");
}

String TVudeZezADIzor::ReportTemplateName(int languageNumber, int deviceId) {
  const char* device = deviceId == 1 ? "H" : deviceId == 2 ? "T" : "";
  return QStringLiteral("KorvQMrep_%1%2.re3")
      .arg(LanguageCode(languageNumber), QString::fromLatin1(device));
}

String TVudeZezADIzor::ChartTemplateName(int languageNumber) {
  return QStringLiteral("KorvQMchart_%1.re3").arg(LanguageCode(languageNumber));
}

bool TVudeZezADIzor::LoadTemplate(const String& fileName) {
  if (!QFileInfo(fileName).isFile()) {
    rptReport1->Clear();
    throw rtl::Exception(QStringLiteral("Report template not found: %1").arg(fileName));
  }
  return rptReport1->LoadFromFile(fileName, true);
}

bool TVudeZezADIzor::LoadReportTemplate() {
  FDQrptObiekty->Close();
  FDQrptObiekty->ParamByName(QStringLiteral("IDdev"))->SetAsInteger(CurrentDeviceId());
  FDQrptObiekty->Open();
  rptDBObiektyNext(rptDBObiekty);
  return LoadTemplate(ProgramPath + ReportTemplateName(GetActLangNbr(), CurrentDeviceId()));
}

void TVudeZezADIzor::rptDBObiektyNext(rtl::TObject*) {
  FDQrptWyniki->Close();
  db::TField* object = FDQrptObiekty->Active() && !FDQrptObiekty->IsEmpty()
                           ? FDQrptObiekty->FieldByName(QStringLiteral("IDOB"))
                           : nullptr;
  FDQrptWyniki->ParamByName(QStringLiteral("IDobj"))
      ->SetAsInteger(object && !object->IsNull() ? object->AsInteger() : 0);
  FDQrptWyniki->Open();
}

bool TVudeZezADIzor::PrepareAndExport(rpt::TrptCustomExportFilter* filter, const String& fileName) {
  if (!rptReport1->PrepareReport(true)) return false;
  // The file chosen is this export's only: the preview's save menu exports
  // through the same filters and asks for a file of its own.
  return rptReport1->Export(filter, fileName);
}

bool TVudeZezADIzor::ReportFree() const {
  // A click served while the report still runs (its progress window just
  // cancelled, the run not yet wound up) waits for nothing: the report is
  // not loaded or prepared again under its own run.
  return FDatabaseReady && rptReport1 && !rptReport1->Serving();
}

void TVudeZezADIzor::btnRaportClick(rtl::TObject*) {
  if (!ReportFree() || !LoadReportTemplate()) return;
  rptReport1->ShowReport(true);
}

void TVudeZezADIzor::btnExportPDFClick(rtl::TObject*) {
  if (!ReportFree() || !dlgSavePDF->Execute()) return;
  if (!LoadReportTemplate()) return;
  PrepareAndExport(rptPDFExport1, dlgSavePDF->FileName());
}

void TVudeZezADIzor::btnExportXLSClick(rtl::TObject*) {
  if (!ReportFree() || !dlgSaveExport->Execute()) return;
  if (!LoadReportTemplate()) return;
  rpt::TrptCustomExportFilter* filter = rptCSVExport1;
  const TExportChoice choice = ExportChoiceOf(*dlgSaveExport);
  const int type = choice.Type;
  dlgSaveExport->SetFilterIndex(type);
  dlgSaveExport->SetFileName(choice.FileName);
  if (type == 1 || type == 2) {
    const bool spreadsheet = type == 1;
    // A spreadsheet program that is not there is told, and nothing written.
    if (!(spreadsheet ? IsExcelExport : IsOpenOffExport)) {
      const String message = DesignedLexicon1->GetItem(spreadsheet ? 0 : 1);
      if (TInfoForm* info = MessageWindow())
        info->DlgShow(message);
      else if (ui::Application)
        ui::Application->ShowException(rtl::Exception(message));
      return;
    }
    filter = spreadsheet ? static_cast<rpt::TrptCustomExportFilter*>(rptXLSExport1) : rptODSExport1;
  }
  PrepareAndExport(filter, choice.FileName);
}

void TVudeZezADIzor::rptReport1BeforePrint(rpt::TrptComponent* Sender) {
  auto* picture = dynamic_cast<rpt::TrptPictureView*>(Sender);
  if (!picture || Sender->Name() != QLatin1String("PictureChart")) return;
  TWykresForm* chart = ChartWindow();
  if (!chart) return;
  const gfx::TRect bounds{0, 0, int(qRound(double(Sender->Width()))),
                          int(qRound(double(Sender->Height())))};
  std::unique_ptr<gfx::TMetafile> metafile = chart->Chart1->CreateMetafile(bounds);
  picture->Picture()->SetGraphic(metafile.get());
}

void TVudeZezADIzor::PrintChart(bool ToJPG, const String& pictureFile) {
  if (!rptReport1 || rptReport1->Serving()) return;
  // The chart template of the language in force; the English one where
  // that is missing.
  String chart = ProgramPath + ChartTemplateName(GetActLangNbr());
  if (!QFileInfo(chart).isFile()) chart = ProgramPath + QStringLiteral("KorvQMchart.re3");
  if (!LoadTemplate(chart)) return;
  if (!rptReport1->PrepareReport(true)) return;
  if (ToJPG)
    rptReport1->Export(rptJPEGExport1, pictureFile);
  else
    rptReport1->Print();
}

}  // namespace app
