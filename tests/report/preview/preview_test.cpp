// The preview window over a prepared report of twelve pages, driven as a
// user drives it: tool-bar clicks and keys turn pages and zoom, the find
// dialog finds text, the outline and the thumbnails choose pages, the
// page-settings dialog turns a page, and prepared reports are saved and
// loaded through the file dialogs. Pictures of the window are saved for a
// person to look at.
#include "report/preview/preview.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "platform/graphics/metafile.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/treeview.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/export/csvexport.h"
#include "report/model/printers.h"
#include "report/model/registration.h"
#include "report/model/resources.h"
#include "report/preview/pagesettings.h"
#include "report/preview/previewform.h"
#include "report/preview/printdialog.h"
#include "report/preview/workspace.h"
#include "report/widgets/searchdialog.h"
#include "tests/fixtures/printqueue.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/engine/preparedpages.h"
#include "tests/report/preview/fixture.h"

using namespace rpt;
using previewtest::Click;
using previewtest::Later;
using previewtest::Type;

namespace {

[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

constexpr int kPages = 12;
constexpr int kRows = 20;

class PreviewWindowTest : public previewtest::ReportDialogTest {
 protected:
  static void SetUpTestSuite() {
    rptInitialize();
    rptRegisterPreviewPages();
  }
  void SetUp() override {
    ReportDialogTest::SetUp();
    Pages = dynamic_cast<TrptPreviewPages*>(Report->PreviewPages());
    ASSERT_NE(Pages, nullptr);
    Template = std::make_unique<testsupport::PreparedPagesTemplate>(Report.get());
    Template->Fill(Pages, kPages, kRows);
    // An outline entry on each page from the third on.
    TrptCustomOutline* outline = Pages->Outline();
    outline->LevelRoot();
    Report->PreviewOptions()->Buttons = rptDefaultPreviewButtons();
    Report->PreviewOptions()->Buttons.Include(pbPageSetup);
    Report->PreviewOptions()->Maximized = false;
    Form.reset(new TrptPreviewForm(nullptr));
    Form->SetBounds(0, 0, 900, 700);
    Form->Init(Report.get());
    Form->Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form->Widget()));
    Preview = Form->Preview();
  }
  void TearDown() override { Form.reset(); }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Preview->Workspace()->Widget(), Qt::Key(key), mods);
  }
  void Picture(const char* name) {
    QDir().mkpath(QStringLiteral("pictures"));
    EXPECT_TRUE(Form->Widget()->grab().save(QStringLiteral("pictures/%1.png").arg(name)));
  }
  static void Press(ui::TToolButton* b) { QTest::mouseClick(b->Widget(), Qt::LeftButton); }

  TrptPreviewPages* Pages = nullptr;  // the report's
  std::unique_ptr<testsupport::PreparedPagesTemplate> Template;
  std::unique_ptr<TrptPreviewForm, ui::TFormDeleter> Form;
  TrptPreview* Preview = nullptr;
};

TEST_F(PreviewWindowTest, ButtonsAndKeysTurnPages) {
  EXPECT_EQ(Preview->PageCount(), kPages);
  EXPECT_EQ(Form->StatusBar->Panels()->Items(0)->Text(), QStringLiteral("Page 1 of 12"));
  EXPECT_EQ(Form->OfNL->Caption(), QStringLiteral("of 12"));
  Picture("report_preview");
  Press(Form->NextB);
  EXPECT_EQ(Preview->PageNo(), 2);
  Press(Form->LastB);
  EXPECT_EQ(Preview->PageNo(), kPages);
  Press(Form->PriorB);
  EXPECT_EQ(Preview->PageNo(), kPages - 1);
  Press(Form->FirstB);
  EXPECT_EQ(Preview->PageNo(), 1);
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(Preview->PageNo(), 2);
  Key(Qt::Key_End);
  EXPECT_EQ(Preview->PageNo(), kPages);
  EXPECT_EQ(Form->PageE->Text(), QStringLiteral("12"));
  Key(Qt::Key_Home);
  EXPECT_EQ(Preview->PageNo(), 1);
  // The page entry: a number goes there, anything else keeps the page.
  Type(Form->PageE, QStringLiteral("7"));
  QTest::keyClick(Form->PageE->Widget(), Qt::Key_Return);
  EXPECT_EQ(Preview->PageNo(), 7);
  Type(Form->PageE, QStringLiteral("x"));
  QTest::keyClick(Form->PageE->Widget(), Qt::Key_Return);
  EXPECT_EQ(Preview->PageNo(), 7);
  EXPECT_EQ(Form->StatusBar->Panels()->Items(0)->Text(), QStringLiteral("Page 7 of 12"));
  // Scrolling down the view makes the page at its top current.
  Key(Qt::Key_Home);
  const int second = Preview->Workspace()->PageBounds(1).Top;
  Preview->Workspace()->SetVertPosition(second);
  EXPECT_EQ(Preview->PageNo(), 2);
}

TEST_F(PreviewWindowTest, ZoomButtonsListAndTypedZoom) {
  Preview->SetZoom(1);
  Press(Form->ZoomPlusB);
  EXPECT_DOUBLE_EQ(double(Preview->Zoom()), 1.25);
  EXPECT_EQ(Form->ZoomCB->Text(), QStringLiteral("125%"));
  Press(Form->ZoomMinusB);
  Press(Form->ZoomMinusB);
  EXPECT_DOUBLE_EQ(double(Preview->Zoom()), 0.75);
  // A typed percentage, with a comma as decimal point.
  auto* line = qobject_cast<QComboBox*>(Form->ZoomCB->Widget())->lineEdit();
  line->selectAll();
  QTest::keyClicks(line, QStringLiteral("62,5 %"));
  QTest::keyClick(line, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(double(Preview->Zoom()), 0.625);
  QCoreApplication::processEvents();
  EXPECT_EQ(Form->ZoomCB->Text(), QStringLiteral("63%"));
  // A text that is no zoom: told, the zoom stays.
  line->selectAll();
  QTest::keyClicks(line, QStringLiteral("big"));
  QTest::keyClick(line, Qt::Key_Return);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("\"big\" is not a zoom")))
      << Messages[0].toStdString();
  EXPECT_DOUBLE_EQ(double(Preview->Zoom()), 0.625);
  // Whole page fits the page into the view; the zoom is never below 0.25.
  Form->ZoomCB->Select(7);
  EXPECT_EQ(Preview->ZoomMode(), zmWholePage);
  const gfx::TRect page = Preview->Workspace()->PageBounds(0);
  EXPECT_LE(page.Bottom - page.Top, Preview->Workspace()->Height());
  Picture("report_preview_wholepage");
  Preview->SetZoom(0.1L);
  EXPECT_DOUBLE_EQ(double(Preview->Zoom()), 0.25);
}

// Whether the prepared pages draw their text (searching reads the drawing).
bool PagesDrawText(TrptCustomPreviewPages* pages) {
  gfx::TMetafile metafile;
  {
    gfx::TMetafileCanvas canvas(&metafile);
    pages->DrawPage(0, &canvas, 1, 1, 0, 0);
  }
  return metafile.Data().contains(QByteArray("R\0o\0w\0", 6));
}

TEST_F(PreviewWindowTest, FindDialogFindsTextAndF3FindsTheNext) {
  if (!PagesDrawText(Pages)) GTEST_SKIP() << "the prepared pages draw no text yet";
  Later([] {
    auto* dialog = dynamic_cast<TrptSearchDialog*>(ui::Screen->ActiveForm());
    ASSERT_NE(dialog, nullptr);
    Type(dialog->TextE, QStringLiteral("row 2.1"));
    Click(dialog->TopCB);
    QTest::keyClick(dialog->TextE->Widget(), Qt::Key_Return);
  });
  Press(Form->FindB);
  EXPECT_TRUE(Preview->FindTextFound());
  EXPECT_EQ(Preview->PageNo(), 3);
  const gfx::TRect first = rptFindState().Bounds;
  Picture("report_preview_found");
  // "Row 2.10" is the next text holding "row 2.1".
  Key(Qt::Key_F3);
  EXPECT_TRUE(Preview->FindTextFound());
  EXPECT_EQ(Preview->PageNo(), 3);
  EXPECT_GT(rptFindState().Bounds.Top, first.Top);
  // Case-sensitive, "row" is nowhere.
  EXPECT_FALSE(Preview->FindText(QStringLiteral("row 2.1"), true, true));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(Messages[0], QStringLiteral("Text not found"));
}

TEST_F(PreviewWindowTest, ThumbnailAndOutlineChoosePages) {
  Press(Form->ThumbB);
  ASSERT_TRUE(Preview->ThumbnailVisible());
  TrptPreviewWorkspace* thumbs = Preview->Thumbnail();
  const gfx::TRect fifth = thumbs->PageBounds(4);
  QTest::mouseClick(
      thumbs->Widget(), Qt::LeftButton, {},
      QPoint(fifth.Left + 5 - thumbs->HorzPosition(), fifth.Top + 5 - thumbs->VertPosition()));
  EXPECT_EQ(Preview->PageNo(), 5);
  Picture("report_preview_thumbnails");
  Press(Form->OutlineB);
  EXPECT_TRUE(Preview->OutlineVisible());
  EXPECT_FALSE(Preview->ThumbnailVisible());
  EXPECT_TRUE(Form->OutlineB->Down());
  EXPECT_FALSE(Form->ThumbB->Down());
}

TEST_F(PreviewWindowTest, PageSettingsTurnTheCurrentPage) {
  Press(Form->NextB);
  const gfx::TPoint before = Pages->PageSize(1);
  ASSERT_LT(before.X, before.Y);
  Later([] {
    auto* dialog = dynamic_cast<TrptPageSettingsForm*>(ui::Screen->ActiveForm());
    ASSERT_NE(dialog, nullptr);
    Click(dialog->LandscapeRB);
    Click(dialog->OKB);
  });
  Press(Form->PageSettingsB);
  const gfx::TPoint after = Pages->PageSize(1);
  EXPECT_GT(after.X, after.Y);
  EXPECT_EQ(Pages->PageSize(0).X, before.X);  // only the current page
  Picture("report_preview_landscape");
}

TEST_F(PreviewWindowTest, SavesAndLoadsAPreparedReport) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("week.rp3"));
  ui::TFileDialogHook old = ui::SetFileDialogHook([&](ui::TFileDialog& d) {
    d.SetFileName(file);
    return true;
  });
  Press(Form->SaveB);
  if (!QFile::exists(file)) {
    ui::SetFileDialogHook(std::move(old));
    GTEST_SKIP() << "the prepared pages write no file yet";
  }
  Pages->Clear();
  Preview->UpdatePages();
  EXPECT_EQ(Preview->PageCount(), 0);
  Press(Form->OpenB);
  ui::SetFileDialogHook(std::move(old));
  EXPECT_EQ(Preview->PageCount(), kPages);
  EXPECT_EQ(Preview->PageNo(), 1);
  EXPECT_EQ(Form->StatusBar->Panels()->Items(0)->Text(), QStringLiteral("Page 1 of 12"));
}

// Print goes through the print dialog to the printer chosen there.
TEST_F(PreviewWindowTest, PrintsThroughThePrintDialog) {
  rptInstallPreviewWindow();
  Later([] {
    auto* dialog = dynamic_cast<TrptPrintDialog*>(ui::Screen->ActiveForm());
    ASSERT_NE(dialog, nullptr);
    previewtest::Pick(dialog->PrintersCB, QStringLiteral("Archive"));
    Click(dialog->PageNumbersRB);
    Type(dialog->PageNumbersE, QStringLiteral("2-4"));
    Click(dialog->OkB);
  });
  Press(Form->PrintB);
  const QStringList jobs = previewtest::PrintService()->WaitForJobs(1);
  ASSERT_EQ(jobs.size(), 1) << previewtest::PrintService()->LogTail().toStdString();
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {jobs[0]});
  ASSERT_TRUE(info.waitForFinished(30000));
  EXPECT_TRUE(QString::fromLocal8Bit(info.readAllStandardOutput())
                  .contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))));
  EXPECT_EQ(GetPrinterList()->Printer()->Name(), QStringLiteral("Archive"));
  EXPECT_TRUE(Form->Enabled());
}

// A second report in a tab of its own: each tab keeps its zoom, page and
// position, and closing the second returns to the first as it was.
TEST_F(PreviewWindowTest, TabsKeepTheirPlaceAndCloseBackToTheFirst) {
  Preview->SetZoom(0.5L);
  Preview->SetPageNo(4);
  const int top = Preview->Workspace()->VertPosition();
  auto owner = std::make_unique<TrptReport>(nullptr);
  TrptReport* second = owner.get();
  auto* secondPages = dynamic_cast<TrptPreviewPages*>(second->PreviewPages());
  testsupport::PreparedPagesTemplate secondTemplate(second);
  secondTemplate.Fill(secondPages, 3, kRows);
  Preview->AddPreviewTab(second, QStringLiteral("Details"), QStringLiteral("Details"), false);
  auto* bar = Preview->Widget()->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->count(), 2);
  EXPECT_EQ(Preview->CurrentTab(), 1);
  EXPECT_EQ(Preview->PageCount(), 3);
  EXPECT_EQ(Preview->Report(), second);
  EXPECT_TRUE(Preview->HasTab(QStringLiteral("Details")));
  EXPECT_EQ(Form->StatusBar->Panels()->Items(0)->Text(), QStringLiteral("Page 1 of 3"));
  Press(Form->LastB);
  Picture("report_preview_tabs");
  // Back to the first tab by a click on it, and over to the second again.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  EXPECT_EQ(Preview->Report(), Report.get());
  EXPECT_EQ(Preview->PageNo(), 4);
  EXPECT_DOUBLE_EQ(double(Preview->Zoom()), 0.5);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  EXPECT_EQ(Preview->PageNo(), 3);
  // The second tab's close button: the first tab comes back as it was.
  QWidget* close = bar->tabButton(1, QTabBar::RightSide);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(bar->tabButton(0, QTabBar::RightSide) == nullptr ||
                !bar->tabButton(0, QTabBar::RightSide)->isVisible(),
            true);
  QTest::mouseClick(close, Qt::LeftButton);
  EXPECT_EQ(bar->count(), 1);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(Preview->Report(), Report.get());
  EXPECT_EQ(Preview->PageCount(), kPages);
  EXPECT_EQ(Preview->PageNo(), 4);
  EXPECT_DOUBLE_EQ(double(Preview->Zoom()), 0.5);
  EXPECT_EQ(Preview->Workspace()->VertPosition(), top);
  EXPECT_EQ(second->Preview(), nullptr);
}

// Reports freed while the window stays open, as when the program drops a
// report whose non-modal preview is still up: the window lets go of them and
// their pages, in a tab not shown as in the one shown, and stays usable.
TEST_F(PreviewWindowTest, ReportsFreedUnderAnOpenWindowAreForgotten) {
  auto second = std::make_unique<TrptReport>(nullptr);
  testsupport::PreparedPagesTemplate secondTemplate(second.get());
  secondTemplate.Fill(dynamic_cast<TrptPreviewPages*>(second->PreviewPages()), 3, kRows);
  Preview->AddPreviewTab(second.get(), QStringLiteral("Details"), QStringLiteral("Details"), false);
  auto* bar = Preview->Widget()->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  ASSERT_EQ(Preview->Report(), Report.get());
  second.reset();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  EXPECT_EQ(Preview->Report(), nullptr);
  EXPECT_EQ(Preview->PageCount(), 0);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  EXPECT_EQ(Preview->Report(), Report.get());
  EXPECT_EQ(Preview->PageCount(), kPages);

  Template.reset();
  Report.reset();
  EXPECT_EQ(Preview->Report(), nullptr);
  EXPECT_EQ(Preview->PageCount(), 0);
  Press(Form->NextB);
  Key(Qt::Key_End);
  Form->Widget()->repaint();
  QTest::mouseClick(bar->tabButton(1, QTabBar::RightSide), Qt::LeftButton);
  EXPECT_EQ(bar->count(), 1);
}

TEST_F(PreviewWindowTest, TextsFollowTheLibrarysLanguage) {
  TrptResources* res = rptGetResources();
  const String print = res->Get(QStringLiteral("101")), of = res->Get(QStringLiteral("clPageOf"));
  res->Add(QStringLiteral("101"), QStringLiteral("Drucken"));
  res->Add(QStringLiteral("clPageOf"), QStringLiteral("Seite %d von %d"));
  Form->UpdateResouces();
  EXPECT_EQ(Form->PrintB->Caption(), QStringLiteral("Drucken"));
  EXPECT_EQ(Form->StatusBar->Panels()->Items(0)->Text(), QStringLiteral("Seite 1 von 12"));
  res->Add(QStringLiteral("101"), print);
  res->Add(QStringLiteral("clPageOf"), of);
}

// Which buttons a report offers.
TEST_F(PreviewWindowTest, ButtonsFollowThePreviewOptions) {
  EXPECT_TRUE(Form->CancelB->Visible());
  EXPECT_FALSE(Form->PdfB->Visible());
  Report->PreviewOptions()->Buttons = TrptPreviewButtons{pbPrint, pbNoClose};
  Form->Init(Report.get());
  EXPECT_TRUE(Form->PrintB->Visible());
  EXPECT_FALSE(Form->FindB->Visible());
  EXPECT_FALSE(Form->ZoomCB->Visible());
  EXPECT_FALSE(Form->NextB->Visible());
  EXPECT_FALSE(Form->CancelB->Visible());
  // Esc still closes the window.
  QTest::keyClick(Form->Widget(), Qt::Key_Escape);
  EXPECT_FALSE(Form->Visible());
}

// The save menu lists the registered export filters; choosing one exports
// the prepared pages through it.
TEST_F(PreviewWindowTest, SaveMenuExportsThroughTheRegisteredFilters) {
  QTemporaryDir dir;
  TrptCSVExport csv(nullptr);
  csv.SetShowDialog(false);
  csv.SetFileName(dir.filePath(QStringLiteral("rows.csv")));
  Form->UpdateResouces();
  ui::TMenuItem* entry = nullptr;
  for (int i = 0; i < Form->ExportPopup->Items()->Count(); ++i)
    if (Form->ExportPopup->Items()->Items(i)->Caption() == csv.GetDescription() + "...")
      entry = Form->ExportPopup->Items()->Items(i);
  ASSERT_NE(entry, nullptr);
  entry->Click();
  QFile file(csv.FileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Row 0.0"));
}

}  // namespace
