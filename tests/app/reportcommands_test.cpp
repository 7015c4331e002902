// The report and export commands after a simulated download: the user ticks
// objects and results by clicks on the grids, presses the window's buttons
// and answers the save dialog; the files written are read back with real
// readers (pdftotext, Python's zipfile, openpyxl and odf modules).
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <map>
#include <vector>

#include "app/dialogs/infoform.h"
#include "app/startup.h"
#include "localisation/langcontrols.h"
#include "platform/graphics/fonts.h"
#include "platform/rtl/codepage.h"
#include "platform/ui/buttons.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/export/pdf/pdfexport.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dbdataset.h"
#include "report/model/dialogpage.h"
#include "report/model/displayformat.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "report/preview/preview.h"
#include "report/preview/previewform.h"
#include "tests/app/apptest.h"
#include "tests/app/mainwindow.h"
#include "tests/fixtures/env.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/modals.h"
#include "tests/fixtures/process.h"
#include "tests/fixtures/resultsdb.h"
#include "tests/report/export/libreoffice.h"
#include "tests/report/export/pdf/pdfrender.h"

namespace {

using testsupport::RunTool;

// Wheat sample 3 with three results, Rye sample 1 and Spelt sample 2 with
// one each, and a probe.
const QByteArray kMeter =
    "serial;PP000001\n"
    "identity;OV000001;2.07\n"
    "H;2021-03-04 10:00:00;17.3;21.4;0;3\n"
    "H;2021-03-05 10:00:00;18.6;22.5;0;3\n"
    "H;2021-03-06 10:00:00;19.2;23.6;0;3\n"
    "H;2021-03-05 08:00:00;13.8;24.7;3;1\n"
    "H;2021-03-07 09:00:00;15.5;16.6;2;2\n"
    "P;1;Silo 1\n"
    "T;1;2021-03-05 11:16:20;-1.5\n";

// What the ticks below put into a report, and what they leave out.
const QStringList kTicked = {"Wheat", "Rye", "17.3", "21.4", "19.2", "23.6"};
const QStringList kUnticked = {"Spelt", "18.6", "22.5", "13.8", "24.7", "15.5", "16.6"};

class ReportCommands : public apptest::MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    info.reset(new app::TInfoForm(apptest::App()));
    app::InfoForm = info.get();
    oldFileHook = ui::SetFileDialogHook([this](ui::TFileDialog& d) {
      ++dialogs;
      dialogFilter = d.Filter();
      if (answer.isEmpty()) return false;
      d.SetFileName(answer);
      d.SetFilterIndex(answerIndex);
      return true;
    });
    oldBoxHook = ui::SetMessageDlgHook([this](const QString& text, ui::TMsgDlgType, auto) {
      messages << text;
      return int(ui::mrOk);
    });
  }
  void TearDown() override {
    ui::SetFileDialogHook(std::move(oldFileHook));
    ui::SetMessageDlgHook(std::move(oldBoxHook));
    app::InfoForm = nullptr;
    info.reset();
    MainWindow::TearDown();
  }

  void Download() {
    StartAndDownload(kMeter);
    ASSERT_EQ(form->LastDownload.Stored, 6) << apptest::Errors().join(u'\n').toStdString();
    ShowPage(0);
  }

  // Wheat ticked with its first and third results, Rye ticked without its
  // result; Spelt not ticked, though its result is. The report lists Rye
  // (sample 1) before Wheat (sample 3).
  void Tick() {
    Click(form->uxdbGrHobjects, 0, 1);
    Click(form->uxdbGrHresults, 0, 1);
    Click(form->uxdbGrHresults, 0, 3);
    Click(form->uxdbGrHobjects, 0, 2);
    Click(form->uxdbGrHobjects, 1, 3);
    Click(form->uxdbGrHresults, 0, 1);
  }

  static rpt::TrptMemoView* Memo(rpt::TrptReport& report, rpt::TrptComponent* band, double left,
                                 double width, const QString& text, bool number = false) {
    auto* memo = new rpt::TrptMemoView(&report);
    memo->CreateUniqueName();
    memo->SetParent(band);
    memo->SetBounds(left, 0, width, 18);
    memo->SetText(text);
    if (number) {
      rpt::TrptFormat format;
      format.SetKind(rpt::fkNumeric);
      format.SetFormatStr(QStringLiteral("%2.1f"));
      format.SetDecimalSeparator(QStringLiteral("."));
      memo->SetDisplayFormat(&format);
    }
    return memo;
  }
  template <class Band>
  static Band* AddBand(rpt::TrptReport& report, rpt::TrptReportPage* page, const char* name,
                       double top) {
    auto* band = new Band(&report);
    band->SetName(QString::fromLatin1(name));
    band->SetParent(page);
    band->SetBounds(0, top, 718, 20);
    return band;
  }

  // A results template as the program's are made: each ticked object with
  // its name and sample name, below it its ticked results, and the page
  // count from two passes. `extra` is one more text on the object's band.
  void WriteTemplate(const QString& file, const QString& extra = QString(),
                     const std::function<void(rpt::TrptReport&)>& more = nullptr) {
    rpt::TrptReport report(nullptr);
    report.EngineOptions()->DoublePass = true;
    report.DataSets()->Add(form->rptDBObiekty);
    report.DataSets()->Add(form->rptDBWyniki);
    auto* page = new rpt::TrptReportPage(&report);
    page->SetName(QStringLiteral("Page1"));
    page->SetParent(&report);
    auto* header = AddBand<rpt::TrptPageHeader>(report, page, "PageHeader1", 0);
    Memo(report, header, 0, 400, QStringLiteral("Ticked results"));
    auto* objects = AddBand<rpt::TrptMasterData>(report, page, "MasterData1", 40);
    objects->SetDataSet(form->rptDBObiekty);
    objects->PrintIfDetailEmpty = true;
    Memo(report, objects, 0, 300, QStringLiteral("[rptDBObiekty.\"NAZWA_LONG\"]"));
    Memo(report, objects, 300, 300, QStringLiteral("[rptDBObiekty.\"OPIS\"]"));
    if (!extra.isEmpty()) Memo(report, objects, 600, 100, extra);
    auto* results = AddBand<rpt::TrptDetailData>(report, page, "DetailData1", 80);
    results->SetDataSet(form->rptDBWyniki);
    Memo(report, results, 0, 150, QStringLiteral("[rptDBWyniki.\"DANE1\"]"), true);
    Memo(report, results, 150, 150, QStringLiteral("[rptDBWyniki.\"DANE2\"]"), true);
    auto* footer = AddBand<rpt::TrptPageFooter>(report, page, "PageFooter1", 200);
    Memo(report, footer, 0, 300, QStringLiteral("Page [Page#] of [TotalPages#]"));
    if (more) more(report);
    report.SaveToFile(dir.filePath(file));
  }

  // The program's own report templates beside it.
  void CopyProgramTemplates() {
    for (const QString& name : QDir(apptest::BinDir()).entryList({QStringLiteral("KorvQM*.re3")}))
      ASSERT_TRUE(QFile::copy(apptest::BinDir() + u'/' + name, dir.filePath(name)))
          << name.toStdString();
  }

  // Before the program starts: two ticked samples of the moisture page with
  // `count` ticked results between them, a minute apart.
  void StoreTickedResults(int count) {
    testsupport::StoreTickedResults(dir.filePath(QStringLiteral("QMbase.fb")), count);
  }

  // The preview window the report shows its pages in, while it is open.
  rpt::TrptPreviewForm* PreviewWindow() const {
    auto* control = dynamic_cast<ui::TControl*>(form->rptReport1->Preview());
    return control ? dynamic_cast<rpt::TrptPreviewForm*>(control->Parent()) : nullptr;
  }

  // The report library's progress window: its Cancel button and its text.
  static QPushButton* VisibleCancel() {
    for (QWidget* w : QApplication::allWidgets())
      if (auto* b = qobject_cast<QPushButton*>(w); b && b->isVisible() && b->text() == "Cancel")
        return b;
    return nullptr;
  }
  static QString VisibleProgressText() {
    for (QWidget* w : QApplication::allWidgets())
      if (auto* l = qobject_cast<QLabel*>(w); l && l->isVisible() &&
                                              (l->text().startsWith(QStringLiteral("First pass")) ||
                                               l->text().contains(QStringLiteral(" page "))))
        return l->text();
    return QString();
  }

  void Press(ui::TButton* button, const QString& file, int index = 1) {
    answer = file.isEmpty() ? QString() : dir.filePath(file);
    answerIndex = index;
    // As the user's click arrives: errors go to the error box.
    auto* widget = qobject_cast<QAbstractButton*>(button->Widget());
    ASSERT_NE(widget, nullptr);
    widget->click();
    apptest::App()->ProcessMessages();
  }

  QString PdfText(const QString& file) {
    const auto r = RunTool(QStringLiteral("pdftotext"),
                           {QStringLiteral("-layout"), dir.filePath(file), QStringLiteral("-")});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    return r.out;
  }

  // Each ticked value once (under its own object in both passes).
  static void ExpectTickedOnly(const QString& text) {
    for (const QString& v : kTicked) EXPECT_EQ(text.count(v), 1) << v.toStdString();
    for (const QString& v : kUnticked) EXPECT_FALSE(text.contains(v)) << v.toStdString();
  }

  std::unique_ptr<app::TInfoForm, ui::TFormDeleter> info;
  ui::TFileDialogHook oldFileHook;
  ui::TMessageDlgHook oldBoxHook;
  QString answer;
  int answerIndex = 1;
  int dialogs = 0;
  QString dialogFilter;
  QStringList messages;
};

TEST_F(ReportCommands, ExportToPDFWritesTheTickedObjectsWithOnlyTheirTickedResults) {
  Download();
  WriteTemplate(QStringLiteral("KorvQMrep_enH.re3"));
  Tick();
  Press(form->btnExportPDF, QStringLiteral("report.pdf"));
  EXPECT_EQ(dialogFilter, QStringLiteral("Acrobat Reader|*.pdf"));
  ASSERT_TRUE(QFile::exists(dir.filePath("report.pdf")))
      << messages.join(u'\n').toStdString() << apptest::Errors().join(u'\n').toStdString();
  const QString text = PdfText(QStringLiteral("report.pdf"));
  ExpectTickedOnly(text);
  EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of 1"))) << text.toStdString();
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

// The file chosen for "Export to PDF" is that command's: the preview's save
// menu, exporting through the same filter, asks for its own file and leaves
// the first alone.
TEST_F(ReportCommands, ThePreviewsSaveMenuAsksForItsOwnFileAfterAnExport) {
  Download();
  WriteTemplate(QStringLiteral("KorvQMrep_enH.re3"));
  Tick();
  Press(form->btnExportPDF, QStringLiteral("report.pdf"));
  const QByteArray first = testsupport::ReadAll(dir.filePath(QStringLiteral("report.pdf")));
  ASSERT_FALSE(first.isEmpty()) << apptest::Errors().join(u'\n').toStdString();
  answer = dir.filePath(QStringLiteral("again.pdf"));
  const int before = dialogs;
  // What the preview's "PDF file" entry does with the pages shown.
  EXPECT_TRUE(form->rptReport1->Export(form->rptPDFExport1));
  EXPECT_EQ(dialogs, before + 1);
  EXPECT_EQ(testsupport::ReadAll(dir.filePath(QStringLiteral("report.pdf"))), first);
  ExpectTickedOnly(PdfText(QStringLiteral("again.pdf")));
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

// A cancelled dialog, a missing template and a template that cannot be
// prepared each leave no file; the last two are told.
TEST_F(ReportCommands, NothingIsExportedWhenTheDialogIsCancelledOrTheTemplateFails) {
  Download();
  Tick();
  Press(form->btnExportPDF, QString());
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(apptest::Errors().isEmpty());

  Press(form->btnExportPDF, QStringLiteral("missing.pdf"));
  EXPECT_FALSE(QFile::exists(dir.filePath("missing.pdf")));
  ASSERT_EQ(apptest::Errors().size(), 1);
  EXPECT_TRUE(apptest::Errors()[0].contains(dir.filePath("KorvQMrep_enH.re3")))
      << apptest::Errors()[0].toStdString();

  WriteTemplate(QStringLiteral("KorvQMrep_enH.re3"), QStringLiteral("[NoSuchValue]"));
  Press(form->btnExportPDF, QStringLiteral("failed.pdf"));
  EXPECT_FALSE(QFile::exists(dir.filePath("failed.pdf")));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("NoSuchValue"))) << messages[0].toStdString();

  // A template that cannot be read: the message names its file.
  messages.clear();
  apptest::Errors().clear();
  testsupport::WriteAll(dir.filePath("KorvQMrep_enH.re3"), "<?xml version=\"1.0\"?><Report");
  Press(form->btnExportPDF, QStringLiteral("damaged.pdf"));
  EXPECT_FALSE(QFile::exists(dir.filePath("damaged.pdf")));
  const QStringList told = messages + apptest::Errors();
  ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
  EXPECT_TRUE(told[0].contains(dir.filePath("KorvQMrep_enH.re3"))) << told[0].toStdString();
}

// A template's script reaches the windows the program started: its
// ShowMessage shows a message box, its dialog page shows its window and a
// window made of the script's own window classes shows with its button;
// each is answered as the user would, and the report is then exported.
TEST_F(ReportCommands, TemplateScriptShowsItsMessageItsDialogPageAndItsWindow) {
  Download();
  WriteTemplate(QStringLiteral("KorvQMrep_enH.re3"), QString(), [](rpt::TrptReport& report) {
    auto* page = new rpt::TrptDialogPage(&report);
    page->SetName(QStringLiteral("DialogPage1"));
    page->SetParent(&report);
    page->SetCaption(QStringLiteral("Choose the results"));
    report.OnRunDialogsName = QStringLiteral("RunDialogs");
    report.ScriptText()->SetText(
        QStringLiteral("procedure RunDialogs(var Go: Boolean);\r\n"
                       "var\r\n  f: TForm;\r\n  b: TButton;\r\n"
                       "begin\r\n"
                       "  ShowMessage('Results of the meter follow');\r\n"
                       "  DialogPage1.ShowModal;\r\n"
                       "  f := TForm.Create(nil);\r\n"
                       "  f.Caption := 'Script window';\r\n"
                       "  b := TButton.Create(f);\r\n"
                       "  b.Parent := f;\r\n"
                       "  b.Caption := 'Go on';\r\n"
                       "  b.ModalResult := mrOk;\r\n"
                       "  Go := f.ShowModal = mrOk;\r\n"
                       "  f.Free;\r\n"
                       "end;\r\n"
                       "\r\n"
                       "begin\r\nend."));
  });
  Tick();
  ui::SetMessageDlgHook(nullptr);  // the real box
  QStringList seen;
  testsupport::AnswerModals({[&](QWidget* box) {
                               auto* message = qobject_cast<QMessageBox*>(box);
                               seen << (message ? message->text() : QStringLiteral("<no box>"));
                               testsupport::PressButton(box, QStringLiteral("OK"));
                             },
                             [&](QWidget* dialog) {
                               seen << dialog->windowTitle();
                               dialog->close();
                             },
                             [&](QWidget* window) {
                               seen << window->windowTitle();
                               testsupport::PressButton(window, QStringLiteral("Go on"));
                             }});
  Press(form->btnExportPDF, QStringLiteral("dialogs.pdf"));
  EXPECT_EQ(seen,
            QStringList({QStringLiteral("Results of the meter follow"),
                         QStringLiteral("Choose the results"), QStringLiteral("Script window")}));
  ASSERT_TRUE(QFile::exists(dir.filePath("dialogs.pdf")))
      << messages.join(u'\n').toStdString() << apptest::Errors().join(u'\n').toStdString();
  ExpectTickedOnly(PdfText(QStringLiteral("dialogs.pdf")));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A copy of Liberation Sans under the family "Damagedfnt Sans" whose "glyf"
// table is damaged; the checksums of its other tables are right.
QString WriteDamagedFace(const QString& path) {
  QByteArray face =
      testsupport::ReadAll(gfx::ResolveFontFace(QStringLiteral("Liberation Sans")).File);
  QByteArray utf16From, utf16To;
  for (char c : QByteArray("Liberation")) utf16From.append('\0').append(c);
  for (char c : QByteArray("Damagedfnt")) utf16To.append('\0').append(c);
  face.replace(utf16From, utf16To);
  face.replace("Liberation", "Damagedfnt");
  auto be32 = [&](int at) {
    return quint32(uchar(face[at])) << 24 | quint32(uchar(face[at + 1])) << 16 |
           quint32(uchar(face[at + 2])) << 8 | quint32(uchar(face[at + 3]));
  };
  const int tables = (uchar(face[4]) << 8) | uchar(face[5]);
  for (int i = 0; i < tables; ++i) {
    const int entry = 12 + 16 * i;
    const QByteArray tag = face.mid(entry, 4);
    const int offset = int(be32(entry + 8)), length = int(be32(entry + 12));
    if (tag == "glyf") {
      for (int b = 100; b < 164; ++b) face[offset + b] = char(face[offset + b] ^ 0x5A);
      continue;
    }
    quint32 sum = 0;
    for (int at = 0; at < length; at += 4) {
      quint32 word = 0;
      for (int k = 0; k < 4; ++k)
        word = word << 8 | (at + k < length ? uchar(face[offset + at + k]) : 0);
      if (tag == "head" && at == 8) word = 0;  // the whole file's adjustment counts as 0
      sum += word;
    }
    for (int k = 0; k < 4; ++k) face[entry + 4 + k] = char(sum >> (24 - 8 * k));
  }
  testsupport::WriteAll(path, face);
  return path;
}

// A template whose text is set in a face with a damaged table: "Export to
// PDF" names the table in the warning box and writes the file whatever the
// box is answered, the text in it.
TEST_F(ReportCommands, TemplateTextInADamagedFaceIsWarnedOfAndExported) {
  Download();
  const QString face = WriteDamagedFace(dir.filePath(QStringLiteral("damaged.ttf")));
  ASSERT_TRUE(FcConfigAppFontAddFile(FcConfigGetCurrent(),
                                     reinterpret_cast<const FcChar8*>(face.toUtf8().constData())));
  ASSERT_EQ(gfx::ResolveFontFace(QStringLiteral("Damagedfnt Sans")).File, face);
  WriteTemplate(QStringLiteral("KorvQMrep_enH.re3"), QString(), [](rpt::TrptReport& report) {
    auto* header = report.FindObject(QStringLiteral("PageHeader1"));
    Memo(report, header, 400, 300, QStringLiteral("Damaged face"))
        ->Font()
        ->SetName(QStringLiteral("Damagedfnt Sans"));
  });
  Tick();
  ui::SetMessageDlgHook(nullptr);  // the real box
  QString answer;
  QStringList seen;
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    seen << box->text();
    testsupport::PressButton(box, answer);
  });
  answerer.start(10);
  for (const char* pressed : {"Yes", "No"}) {
    SCOPED_TRACE(pressed);
    answer = QString::fromLatin1(pressed);
    seen.clear();
    const QString file = answer + QStringLiteral(".pdf");
    Press(form->btnExportPDF, file);
    ASSERT_FALSE(seen.isEmpty());
    for (const QString& text : seen)
      EXPECT_TRUE(text.startsWith(QStringLiteral("Table ID \"glyf\" checksum error.")))
          << text.toStdString();
    ASSERT_TRUE(QFile::exists(dir.filePath(file)))
        << messages.join(u'\n').toStdString() << apptest::Errors().join(u'\n').toStdString();
    EXPECT_TRUE(PdfText(file).contains(QStringLiteral("Damaged face")));
  }
  answerer.stop();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

// The preview's tool bar: the quick PDF button, the page count and every
// other control stand side by side inside the window, none over another
// and none past its edge, however the window manager (or none) sized the
// window; a picture of the bar is saved for a person to look at.
void ExpectToolBarInsideItsWindow(rpt::TrptPreviewForm* preview, const QString& picture) {
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->PdfB->Visible());
  QWidget* bar = preview->ToolBar->Widget();
  QWidget* window = preview->Widget();
  std::vector<QWidget*> shown;
  for (QWidget* w : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isVisible()) shown.push_back(w);
  EXPECT_GT(shown.size(), 10u);
  for (size_t i = 0; i < shown.size(); ++i) {
    const QRect place(shown[i]->mapTo(window, QPoint(0, 0)), shown[i]->size());
    EXPECT_TRUE(window->rect().contains(place))
        << shown[i]->objectName().toStdString() << " past the window's edge";
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
          << shown[i]->objectName().toStdString() << " and "
          << shown[j]->objectName().toStdString();
  }
  // The preview's pages begin below the bar's last row.
  EXPECT_GE(preview->Preview()->Widget()->mapTo(window, QPoint(0, 0)).y(),
            bar->mapTo(window, QPoint(0, bar->height())).y());
  QDir().mkpath(QStringLiteral("pictures"));
  EXPECT_TRUE(bar->grab().save(picture));
}

// "Report" opens the preview modally on the prepared pages; what it shows
// is read back by exporting the shown pages, then the preview is closed.
TEST_F(ReportCommands, ReportShowsTheTickedDataInThePreview) {
  Download();
  WriteTemplate(QStringLiteral("KorvQMrep_enH.re3"));
  Tick();
  QWidget* preview = nullptr;
  bool exported = false;
  bool wasModal = false;
  QElapsedTimer waited;
  waited.start();
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The report knows its preview control while the window is open.
    rpt::TrptReport* report = form->rptReport1;
    auto* control = dynamic_cast<ui::TControl*>(report->Preview());
    QWidget* modal = control ? control->Widget()->window() : nullptr;
    if (modal && !modal->isVisible()) modal = nullptr;
    const bool ready = !report->Engine()->Running && report->PreviewPages()->Count() > 0;
    if (modal && (ready || waited.elapsed() > 20000)) {
      poll.stop();
      preview = modal;
      wasModal = modal->isModal();
      if (ready) {
        modal->grab().save(dir.filePath(QStringLiteral("preview.png")));
        ExpectToolBarInsideItsWindow(dynamic_cast<rpt::TrptPreviewForm*>(control->Owner()),
                                     QStringLiteral("pictures/app_preview_toolbar.png"));
        std::unique_ptr<rpt::TrptPDFExport> pdf(
            rpt::TrptCustomExportFilter::CreateNoRegister<rpt::TrptPDFExport>());
        pdf->SetShowDialog(false);
        pdf->SetShowProgress(false);
        pdf->SetFileName(dir.filePath(QStringLiteral("shown.pdf")));
        exported = report->Export(pdf.get());
      }
      modal->close();
    }
  });
  poll.start();
  Press(form->btnRaport, QString());
  poll.stop();
  EXPECT_EQ(dialogs, 0);
  ASSERT_NE(preview, nullptr) << "no preview opened " << form->rptReport1->PreviewPages()->Count()
                              << " " << form->rptReport1->FileName().toStdString()
                              << messages.join(u'\n').toStdString()
                              << apptest::Errors().join(u'\n').toStdString();
  EXPECT_TRUE(wasModal);
  ASSERT_TRUE(exported) << messages.join(u'\n').toStdString();
  ExpectTickedOnly(PdfText(QStringLiteral("shown.pdf")));
  EXPECT_EQ(form->rptReport1->Preview(), nullptr);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

// The preview's tool bar in each of the program's languages, whose
// captions differ in width, on a screen narrower than the bar's one row:
// every control inside the window, none over another, and Close closes the
// window at a click where it shows.
TEST_F(ReportCommands, ThePreviewsToolBarStaysInsideItsWindowInEveryLanguage) {
  CopyProgramTemplates();
  // The report library's own texts in each language.
  for (const QString& name : QDir(apptest::BinDir()).entryList({QStringLiteral("*.rrc")}))
    ASSERT_TRUE(QFile::copy(apptest::BinDir() + u'/' + name, dir.filePath(name)));
  for (const char* file :
       {"lang1_pl.lng", "lang2_de.lng", "lang3_fr.lng", "lang4_es.lng", "lang5_ru.lng"})
    ASSERT_TRUE(QFile::copy(apptest::SourceDir() + QStringLiteral("/resources/languages/") + file,
                            dir.filePath(QString::fromLatin1(file))));
  Download();
  Tick();
  const char* const codes[] = {"en", "pl", "de", "fr", "es", "ru"};
  for (int language = 0; language < 6; ++language) {
    SCOPED_TRACE(codes[language]);
    form->LangFlagsCombo1->Select(language);
    rpt::TrptPreviewForm* seen = nullptr;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      rpt::TrptPreviewForm* preview = PreviewWindow();
      if (!preview || !preview->Visible()) return;
      if (waited.elapsed() > 60000) {  // never ready, or Close took no click
        poll.stop();
        preview->Close();
        return;
      }
      if (seen || preview->Preview()->Running() || preview->Preview()->PageCount() == 0) return;
      seen = preview;
      ExpectToolBarInsideItsWindow(
          preview, QStringLiteral("pictures/app_preview_toolbar_%1.png").arg(codes[language]));
      // A click where Close shows, as the display delivers it.
      QWidget* close = preview->CancelB->Widget();
      QTest::mouseClick(preview->Widget()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        close->mapTo(preview->Widget(), close->rect().center()));
    });
    poll.start();
    Press(form->btnRaport, QString());
    poll.stop();
    EXPECT_NE(seen, nullptr) << "no preview shown";
    EXPECT_LT(waited.elapsed(), 60000) << "Close took no click";
    EXPECT_EQ(form->rptReport1->Preview(), nullptr);
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

// The rows of a workbook, an OpenDocument spreadsheet or a CSV file, one
// line each, cells joined by " | ".
const char* const kReadRows = R"(
import sys, csv
f = sys.argv[1]
rows = []
if f.endswith('.xlsx'):
    import openpyxl
    for ws in openpyxl.load_workbook(f):
        rows += [[('' if v is None else str(v)) for v in r] for r in ws.iter_rows(values_only=True)]
elif f.endswith('.ods'):
    from odf.opendocument import load
    from odf.table import TableRow, TableCell
    from odf import teletype
    for r in load(f).getElementsByType(TableRow):
        rows.append([teletype.extractText(c) for c in r.getElementsByType(TableCell)])
else:
    with open(f, 'rb') as t:
        encoding = 'utf-8-sig' if t.read(3) == b'\xef\xbb\xbf' else 'cp1252'
    with open(f, encoding=encoding, newline='') as t:
        rows = list(csv.reader(t, delimiter=';'))
for r in rows:
    while r and r[-1] == '':
        r.pop()
    if r:
        print(' | '.join(r))
)";

QString Rows(const QString& file) {
  const auto r = RunTool(testsupport::SystemPython(), {QStringLiteral("-c"), kReadRows, file});
  EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
  return r.out;
}

// With no registry file written: the workbook through the program's own
// spreadsheet server, the OpenDocument spreadsheet as this machine's office
// program (installed by the set-up script) makes the desktop list it.
TEST_F(ReportCommands, ExportDataWritesTheWorkbookTheOpenDocumentAndTheCSVWithTheSameValues) {
  ASSERT_FALSE(QFile::exists(dir.filePath(QStringLiteral("registry"))));
  Download();
  WriteTemplate(QStringLiteral("KorvQMrep_enH.re3"));
  Tick();
  Press(form->btnExportXLS, QStringLiteral("data.xls"), 1);
  EXPECT_EQ(dialogFilter,
            QStringLiteral("Microsoft Excel|*.xls|Open Office Calc|*.ods|Text file|*.txt"));
  Press(form->btnExportXLS, QStringLiteral("data.ods"), 2);
  Press(form->btnExportXLS, QStringLiteral("data.txt"), 3);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
  const QString csv = Rows(dir.filePath(QStringLiteral("data.txt")));
  ExpectTickedOnly(csv);
  EXPECT_EQ(Rows(dir.filePath(QStringLiteral("data.xlsx"))), csv);
  EXPECT_EQ(Rows(dir.filePath(QStringLiteral("data.ods"))), csv);
}

// A name typed with the extension of another type than the one chosen
// is written in that type: a workbook named .xlsx while "Text file" is
// chosen is a workbook, not a text under a workbook's name; a .csv is the
// ";"-separated text whatever type is chosen. A name whose extension no
// type has keeps the chosen type and gets its extension: a file always
// holds what its name says, and none is written under the name typed.
TEST_F(ReportCommands, ATypedExtensionChoosesTheTypeOfExportData) {
  Download();
  WriteTemplate(QStringLiteral("KorvQMrep_enH.re3"));
  Tick();
  Press(form->btnExportXLS, QStringLiteral("data.txt"), 3);
  const QString csv = Rows(dir.filePath(QStringLiteral("data.txt")));
  ExpectTickedOnly(csv);
  const struct {
    const char* typed;
    int chosen;
    const char* written;  // the workbook's export writes .xlsx for .xls
    bool zipped;
  } cases[] = {
      {"results.xlsx", 3, "results.xlsx", true},    {"results.ods", 3, "results.ods", true},
      {"results.txt", 1, "results.txt", false},     {"more.xls", 3, "more.xlsx", true},
      {"table.csv", 2, "table.csv", false},         {"TABLE.CSV", 1, "TABLE.CSV", false},
      {"sheet.foo", 2, "sheet.foo.ods", true},      {"lines.foo", 3, "lines.foo.txt", false},
      {"book.v2.foo", 1, "book.v2.foo.xlsx", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Press(form->btnExportXLS, QString::fromLatin1(c.typed), c.chosen);
    const QString written = dir.filePath(QString::fromLatin1(c.written));
    EXPECT_EQ(testsupport::ReadAll(written).startsWith("PK"), c.zipped);
    EXPECT_EQ(Rows(written), csv);
    if (QLatin1String(c.written) != QLatin1String(c.typed)) {
      EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromLatin1(c.typed))));
    }
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

// A text with the separator or a double quote is quoted, its quotes
// doubled; a plain one is written as it is.
TEST_F(ReportCommands, CSVQuotesOnlyTheCellsThatNeedIt) {
  Download();
  WriteTemplate(QStringLiteral("KorvQMrep_enH.re3"));
  Tick();
  form->EditNameHook = [](QString& name, int) {
    name = QStringLiteral("North \"A\"; bin 2");
    return true;
  };
  Click(form->uxdbGrHobjects, 1, 1);
  form->actSamplenameExecute(nullptr);
  Press(form->btnExportXLS, QStringLiteral("data.txt"), 3);
  const QByteArray csv = testsupport::ReadAll(dir.filePath(QStringLiteral("data.txt")));
  // The name spans two of the grid's columns (the results' two).
  EXPECT_TRUE(csv.contains("Wheat;;\"North \"\"A\"\"; bin 2\"\r\n")) << csv.toStdString();
  EXPECT_TRUE(csv.contains("\r\n17.3;21.4\r\n")) << csv.toStdString();
}

// Under an English locale (code page 1252) sample names in Polish and
// Russian survive "Export data" as CSV: the file is UTF-8 with a byte-order
// mark, one line per row, and Python's csv module and LibreOffice (not told
// the encoding: it goes by the mark) read the names back.
TEST_F(ReportCommands, CSVKeepsNamesTheLocalesCodePageCannotHold) {
  struct CodePage {
    int previous = rtl::SetAnsiCodePage(1252);
    ~CodePage() { rtl::SetAnsiCodePage(previous); }
  } english;
  Download();
  WriteTemplate(QStringLiteral("KorvQMrep_enH.re3"));
  Tick();
  const QString names[] = {QStringLiteral("Łąka żółć"), QStringLiteral("Озимая пшеница")};
  for (int row = 1; row <= 2; ++row) {
    form->EditNameHook = [&](QString& name, int) {
      name = names[row - 1];
      return true;
    };
    Click(form->uxdbGrHobjects, 1, row);
    form->actSamplenameExecute(nullptr);
  }
  Press(form->btnExportXLS, QStringLiteral("data.txt"), 3);
  const QString file = dir.filePath(QStringLiteral("data.txt"));
  const QByteArray bytes = testsupport::ReadAll(file);
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << bytes.left(16).toHex().toStdString();
  EXPECT_FALSE(bytes.contains("\r\r")) << bytes.toStdString();
  EXPECT_FALSE(bytes.contains("\n\r\n")) << bytes.toStdString();
  // Rye (sample 1, renamed second) before Wheat, each with its results.
  const QString expected = QStringLiteral(
      "Rye |  | Озимая пшеница\n"
      "Wheat |  | Łąka żółć\n17.3 | 21.4\n19.2 | 23.6\n");
  EXPECT_EQ(Rows(file).toStdString(), expected.toStdString());
  const std::optional<QByteArray> office =
      rpt::testing::LibreOfficeCSV(file, dir.path(), dir.filePath(QStringLiteral("lo-out")), 59,
                                   QStringLiteral("Text - txt - csv (StarCalc):59,34,,1"));
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
  if (!office) GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
  const QString read = QString::fromUtf8(*office);
  for (const QString& name : names) EXPECT_TRUE(read.contains(name)) << read.toStdString();
}

// The user's registry file removes the program's own spreadsheet server;
// the desktop has no program for .ods files.
TEST_F(ReportCommands, WithoutTheSpreadsheetProgramTheChoiceIsToldAndNothingWritten) {
  testsupport::WriteAll(dir.filePath(QStringLiteral("registry")),
                        "[-HKEY_CLASSES_ROOT\\Excel.Application]\n");
  const testsupport::ScopedEnv dataDirs("XDG_DATA_DIRS", dir.filePath("share").toLocal8Bit());
  const testsupport::ScopedEnv dataHome("XDG_DATA_HOME", dir.filePath("home").toLocal8Bit());
  const testsupport::ScopedEnv path("PATH", dir.filePath("bin").toLocal8Bit());
  Download();
  WriteTemplate(QStringLiteral("KorvQMrep_enH.re3"));
  Tick();
  const struct {
    int index;
    const char* file;
    const char* message;
  } cases[] = {
      {1, "data.xls", "Microsoft Office Excel not installed"},
      {2, "data.ods", "Open Office Calc  not installed"},
  };
  for (const auto& c : cases) {
    QString shown;
    QTimer::singleShot(0, [&] {
      ui::SafeCall([&] {
        shown = info->Visible() ? info->Label2->Caption() : QStringLiteral("<not shown>");
        info->SetModalResult(ui::mrOk);
      });
    });
    Press(form->btnExportXLS, QString::fromLatin1(c.file), c.index);
    EXPECT_EQ(shown, QString::fromLatin1(c.message));
  }
  EXPECT_EQ(QDir(dir.path()).entryList({"data.*"}), QStringList());
}

// The program's own templates: each language and page loads its own (a
// language outside the six loads the English one) and exports the ticked
// data; the English moisture report shows exactly the ticked results.
TEST_F(ReportCommands, EachLanguageAndPageExportsThroughItsOwnTemplate) {
  for (const QString& name : QDir(apptest::BinDir()).entryList({QStringLiteral("KorvQMrep_*.re3")}))
    ASSERT_TRUE(QFile::copy(apptest::BinDir() + u'/' + name, dir.filePath(name)))
        << name.toStdString();
  for (const char* file :
       {"lang1_pl.lng", "lang2_de.lng", "lang3_fr.lng", "lang4_es.lng", "lang5_ru.lng"})
    ASSERT_TRUE(QFile::copy(apptest::SourceDir() + QStringLiteral("/resources/languages/") + file,
                            dir.filePath(QString::fromLatin1(file))));
  WriteLanguage("lang6_it.lng", "Italiano", "it");
  Download();
  Tick();
  ShowPage(1);
  Click(form->UxDBUGTempObjects, 0, 1);  // the probe ticked
  const char* const codes[] = {"en", "pl", "de", "fr", "es", "ru", "en"};
  for (int language = 0; language < 7; ++language) {
    form->LangFlagsCombo1->Select(language);
    for (int page = 0; page < 2; ++page) {
      ShowPage(page);
      const QString expected =
          QStringLiteral("KorvQMrep_%1%2.re3")
              .arg(QString::fromLatin1(codes[language]), page == 0 ? QStringLiteral("H") : "T");
      SCOPED_TRACE(expected.toStdString() + " for language " + std::to_string(language));
      const QString pdf = QStringLiteral("report%1%2.pdf").arg(language).arg(page);
      Press(form->btnExportPDF, pdf);
      EXPECT_EQ(form->rptReport1->FileName(), dir.filePath(expected));
      EXPECT_TRUE(QFile::exists(dir.filePath(pdf)));
    }
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
  // The results and the objects; the report's statistics add the mean
  // temperature 22.5, so that value is not looked for.
  const QString english = PdfText(QStringLiteral("report00.pdf"));
  for (const char* v : {"Wheat", "Rye", "17.3", "21.4", "19.2", "23.6"})
    EXPECT_TRUE(english.contains(QString::fromLatin1(v))) << v;
  for (const char* v : {"Spelt", "18.6", "13.8", "24.7", "15.5", "16.6"})
    EXPECT_FALSE(english.contains(QString::fromLatin1(v))) << v;
  EXPECT_TRUE(PdfText(QStringLiteral("report01.pdf")).contains(QStringLiteral("Silo 1")));
}

// "Export to PDF" with the program's own English and Russian templates, as
// a user hands the file on: it looks the same to a reader without the
// program's fonts (they are embedded), and every right-aligned text of the
// temperature column, bold Cyrillic caption or not, ends at the column's edge.
TEST_F(ReportCommands, ExportedPDFsReadTheSameElsewhereAndKeepTheirColumns) {
  for (const char* name : {"KorvQMrep_enH.re3", "KorvQMrep_ruH.re3"})
    ASSERT_TRUE(QFile::copy(apptest::BinDir() + u'/' + QLatin1String(name),
                            dir.filePath(QLatin1String(name))));
  for (const char* file :
       {"lang1_pl.lng", "lang2_de.lng", "lang3_fr.lng", "lang4_es.lng", "lang5_ru.lng"})
    ASSERT_TRUE(QFile::copy(apptest::SourceDir() + QStringLiteral("/resources/languages/") + file,
                            dir.filePath(QString::fromLatin1(file))));
  Download();
  Tick();
  std::map<int, double> columnEdge;  // by language: where "°C" ends
  for (const int language : {0, 5}) {
    SCOPED_TRACE("language " + std::to_string(language));
    form->LangFlagsCombo1->Select(language);
    ShowPage(0);
    const QString pdf = dir.filePath(QStringLiteral("report%1.pdf").arg(language));
    Press(form->btnExportPDF, QFileInfo(pdf).fileName());
    ASSERT_TRUE(QFile::exists(pdf)) << messages.join(u'\n').toStdString();

    const QStringList fonts =
        RunTool(QStringLiteral("pdffonts"), {pdf}).out.split(u'\n').filter(QStringLiteral("CID"));
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& row : fonts)
      EXPECT_TRUE(row.contains(QRegularExpression(QStringLiteral("Identity-H +yes"))))
          << row.toStdString();
    const QImage here = testsupport::RenderFirstPage(pdf, QStringLiteral("app_here"));
    const QImage elsewhere = testsupport::RenderFirstPage(pdf, QStringLiteral("app_elsewhere"),
                                                          testsupport::OtherFontsOnly(dir.path()));
    ASSERT_FALSE(here.isNull());
    EXPECT_TRUE(here == elsewhere) << "the page looks different without the program's fonts";

    // The temperature column: its caption's "°C" and the values under it
    // (one decimal) end at one edge.
    const std::vector<testsupport::Word> words = testsupport::PdfWords(pdf);
    const auto caption = std::find_if(words.begin(), words.end(), [](const auto& w) {
      return w.text == QString::fromUtf8("°C");
    });
    ASSERT_NE(caption, words.end());
    columnEdge[language] = caption->right;
    const QRegularExpression value(QStringLiteral("^\\d+[.,]\\d$"));
    int values = 0;
    for (const testsupport::Word& w : words)
      if (value.match(w.text).hasMatch() && std::abs(w.right - caption->right) < 10) {
        ++values;
        EXPECT_NEAR(w.right, caption->right, 0.25) << w.text.toStdString();
      }
    EXPECT_GE(values, 2);
  }
  EXPECT_NEAR(columnEdge[5], columnEdge[0], 0.25);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// Cancel pressed in the preview while many ticked results are prepared, in
// the first pass (whose pages hold the template's texts unexpanded) or in
// the final one: the preview keeps no half-made page, and offers nothing to
// print, save or export.
TEST_F(ReportCommands, CancelInThePreviewLeavesNoHalfMadePagesToPrintOrExport) {
  CopyProgramTemplates();
  StoreTickedResults(1000);
  StartProgram();
  ShowPage(0);
  rpt::TrptReport* report = form->rptReport1;
  for (const bool finalPass : {false, true}) {
    SCOPED_TRACE(finalPass ? "cancelled in the final pass" : "cancelled in the first pass");
    rpt::TrptPreviewForm* preview = nullptr;
    report->OnProgress = [&](rpt::TrptReport* r, rpt::TrptProgressType type, int page) {
      if (preview || type != rpt::ptRunning || r->Engine()->FinalPass != finalPass || page < 3)
        return;
      preview = PreviewWindow();
      ASSERT_NE(preview, nullptr);
      ASSERT_EQ(preview->CancelB->Caption(), QStringLiteral("Cancel"));
      QTest::mouseClick(preview->CancelB->Widget(), Qt::LeftButton);
    };
    bool checked = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!preview || report->Engine()->Running) return;
      poll.stop();
      checked = true;
      EXPECT_EQ(report->PreviewPages()->Count(), 0);
      EXPECT_EQ(preview->Preview()->PageCount(), 0);
      for (ui::TToolButton* b : {preview->PrintB, preview->SaveB, preview->PdfB, preview->EmailB})
        EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
      EXPECT_EQ(preview->CancelB->Caption(), QStringLiteral("Close"));
      QTest::mouseClick(preview->CancelB->Widget(), Qt::LeftButton);
    });
    poll.start();
    Press(form->btnRaport, QString());
    poll.stop();
    report->OnProgress = nullptr;
    EXPECT_TRUE(checked) << "the preparation was not cancelled";
    EXPECT_EQ(report->Preview(), nullptr);
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

// "Export to PDF" and "Export data" over many ticked results: while the
// report is prepared the report library's progress window tells the page
// it is at, with Cancel; Cancel stops it and nothing is written or told.
// Not cancelled, the export follows, telling its pages too, and writes the
// file.
TEST_F(ReportCommands, PreparingAnExportShowsItsProgressAndCancelWritesNothing) {
  CopyProgramTemplates();
  StoreTickedResults(1000);
  StartProgram();
  ShowPage(0);
  rpt::TrptReport* report = form->rptReport1;
  const struct {
    const char* name;
    ui::TButton* button;
    const char* chosen;
    int index;
    const char* written;
  } cases[] = {
      {"PDF", form->btnExportPDF, "report.pdf", 1, "report.pdf"},
      {"workbook", form->btnExportXLS, "data.xls", 1, "data.xlsx"},
      {"OpenDocument spreadsheet", form->btnExportXLS, "data.ods", 2, "data.ods"},
      {"CSV", form->btnExportXLS, "data.txt", 3, "data.txt"},
  };
  for (const auto& c : cases) {
    for (const bool cancel : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (cancel ? ", cancelled" : ", not cancelled"));
      QString shown, exporting;
      report->OnProgress = [&](rpt::TrptReport*, rpt::TrptProgressType type, int page) {
        if (type == rpt::ptExporting && page == 3 && exporting.isEmpty())
          exporting = VisibleProgressText();
        if (type != rpt::ptRunning || page != 3 || !shown.isEmpty()) return;
        shown = VisibleProgressText();
        QPushButton* button = VisibleCancel();
        ASSERT_NE(button, nullptr);
        if (cancel) QTest::mouseClick(button, Qt::LeftButton);
      };
      Press(c.button, QString::fromLatin1(c.chosen), c.index);
      report->OnProgress = nullptr;
      // The window tells the page before the one just begun.
      EXPECT_EQ(shown, QStringLiteral("First pass: page 2"));
      EXPECT_EQ(exporting, cancel ? QString() : QStringLiteral("Exporting page 2"));
      EXPECT_EQ(QFile::exists(dir.filePath(QString::fromLatin1(c.written))), !cancel);
      EXPECT_EQ(VisibleCancel(), nullptr);
      QFile::remove(dir.filePath(QString::fromLatin1(c.written)));
    }
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
  EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
}

TEST_F(ReportCommands, TemplateNamesByLanguageAndDevice) {
  const struct {
    const char* shows;
    int language, device;
    const char* name;
  } cases[] = {
      {"English moisture", 0, 1, "KorvQMrep_enH.re3"},
      {"Polish temperature", 1, 2, "KorvQMrep_plT.re3"},
      {"German temperature", 2, 2, "KorvQMrep_deT.re3"},
      {"Russian moisture", 5, 1, "KorvQMrep_ruH.re3"},
      {"a language number outside the six is English", 6, 1, "KorvQMrep_enH.re3"},
      {"another device has no letter", 3, 3, "KorvQMrep_fr.re3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::TVudeZezADIzor::ReportTemplateName(c.language, c.device),
              QString::fromLatin1(c.name))
        << c.shows;
  EXPECT_EQ(app::TVudeZezADIzor::ChartTemplateName(0), QStringLiteral("KorvQMchart_en.re3"));
  EXPECT_EQ(app::TVudeZezADIzor::ChartTemplateName(5), QStringLiteral("KorvQMchart_ru.re3"));
}

}  // namespace
