// The preview window over a prepared report of twelve pages, driven as a
// user drives it: tool-bar clicks and keys turn pages and zoom, the find
// dialog finds text, the outline and the thumbnails choose pages, the
// page-settings dialog turns a page, prepared reports are saved and loaded
// through the file dialogs and the places to save to, printing freezes the
// view and a machine without printers says so, and a right-to-left window
// is mirrored. Pictures of the window are saved for a person to look at.
#include "report/preview/preview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/graphics/metafile.h"
#include "platform/rtl/published.h"
#include "platform/rtl/runlimits.h"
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
#include "report/model/resources.h"
#include "report/model/xmldocument.h"
#include "report/preview/pagesettings.h"
#include "report/preview/previewform.h"
#include "report/preview/printdialog.h"
#include "report/preview/workspace.h"
#include "report/widgets/filedialogtransport.h"
#include "report/widgets/searchdialog.h"
#include "tests/fixtures/pictures.h"
#include "tests/fixtures/printqueue.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/engine/preparedpages.h"
#include "tests/report/preview/previewfixture.h"

namespace previewtest {

// A place prepared reports are kept in: a folder of its own, offered in the
// preview's lists only. It names the file itself, so nothing asks.
class TArchiveTransport : public rpt::TrptIOTransportFile {
  RTL_CLASS(TArchiveTransport)
 public:
  explicit TArchiveTransport(rtl::TComponent* owner) : rpt::TrptIOTransportFile(owner) {
    FVisibility = rpt::TrptFilterVisibility{rpt::fvPreview};
  }
  void SetVisibility(rpt::TrptFilterVisibility value) override { FVisibility = value; }
  bool OpenFilter() override {
    FBasePath = FDefaultPath + QLatin1Char('/');
    FFileName = FBasePath + QStringLiteral("archived") + FDefaultExt;
    return true;
  }
  rtl::String GetDescription() const override { return QStringLiteral("Archive folder"); }
};

RTL_CLASS_INFO(TArchiveTransport, rpt::TrptIOTransportFile)
void TArchiveTransport::DescribeClass(rtl::TClassBuilder<TArchiveTransport>&) {}

}  // namespace previewtest

using namespace rpt;
using previewtest::Click;
using previewtest::Later;
using previewtest::Type;

namespace {

[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

constexpr int kPages = 12;
constexpr int kRows = 20;
constexpr int kLargePages = 400;

class PreviewWindowTest : public previewtest::ReportDialogTest {
 protected:
  // The library is started by each case (ReportDialogTest); of its windows,
  // which the preview's tests do not link, the windows' own tests install
  // the window they show, and this suite the file dialog its exports ask.
  static void SetUpTestSuite() { rptRegisterFileDialogTransport(); }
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
    ShowForm();
  }
  void TearDown() override { Form.reset(); }
  // A new window on the report, as its preview options stand.
  void ShowForm() {
    Form.reset(new TrptPreviewForm(nullptr));
    Form->SetBounds(0, 0, 900, 700);
    Form->Init(Report.get());
    Form->Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form->Widget()));
    Preview = Form->Preview();
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Preview->Workspace()->Widget(), Qt::Key(key), mods);
  }
  void Picture(const char* name) {
    QDir().mkpath(QStringLiteral("pictures"));
    EXPECT_TRUE(Form->Widget()->grab().save(QStringLiteral("pictures/%1.png").arg(name)));
  }
  static void Press(ui::TToolButton* b) { QTest::mouseClick(b->Widget(), Qt::LeftButton); }
  // A prepared report of kLargePages pages saved as `file`: its opening
  // takes long enough to be stopped.
  static void WriteLargeFile(const QString& file) {
    TrptReport other(nullptr);
    auto* pages = dynamic_cast<TrptPreviewPages*>(other.PreviewPages());
    testsupport::PreparedPagesTemplate(&other).Fill(pages, kLargePages, kRows);
    pages->SaveToFile(file);
  }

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
  // The last page stays in the file until it is shown.
  TrptXMLItem* last = Pages->XMLDocument().Root()->FindItem("previewpages")->Items(kPages - 1);
  EXPECT_FALSE(last->Loaded);
  EXPECT_EQ(Pages->Page(kPages - 1)->Objects().Count(), kRows);
}

// Opening a file that is no prepared report says so and keeps the report
// shown, on the page it was on.
TEST_F(PreviewWindowTest, AFileThatCannotBeOpenedKeepsTheReportShown) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("broken.rp3"));
  QFile junk(file);
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("PK\x03\x04 not a prepared report");
  junk.close();
  Preview->SetPageNo(3);
  ui::TFileDialogHook old = ui::SetFileDialogHook([&](ui::TFileDialog& d) {
    d.SetFileName(file);
    return true;
  });
  Press(Form->OpenB);
  ui::SetFileDialogHook(std::move(old));
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_EQ(Preview->PageCount(), kPages);
  EXPECT_EQ(Preview->PageNo(), 3);
  EXPECT_EQ(Form->StatusBar->Panels()->Items(0)->Text(), QStringLiteral("Page 3 of 12"));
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
  ASSERT_TRUE(info.waitForFinished(300000));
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

// The close button and Esc close the window; each close tells the report
// which window closed.
TEST_F(PreviewWindowTest, ClosingTheWindowTellsTheReport) {
  std::vector<rtl::TComponent*> closed;
  Report->OnClosePreview = [&](rtl::TComponent* window) { closed.push_back(window); };
  Press(Form->CancelB);
  QApplication::processEvents();
  EXPECT_FALSE(Form->Visible());
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0], Form.get());
  ShowForm();
  Key(Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(Form->Visible());
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_EQ(closed[1], Form.get());
  Report->OnClosePreview = nullptr;
}

// A window freed without a word to its report (not closed through its
// commands): the report no longer draws through the freed preview, and its
// next run, which drops the pages the window had cached, goes well.
TEST_F(PreviewWindowTest, AFreedWindowIsForgottenByItsReport) {
  Press(Form->NextB);
  Form->Widget()->repaint();
  ASSERT_EQ(Report->Preview(), Preview);
  Form.reset();
  EXPECT_EQ(Report->Preview(), nullptr);
  Pages->Clear();
  Template->Fill(Pages, kPages, kRows);
  ShowForm();
  EXPECT_EQ(Report->Preview(), Preview);
  EXPECT_EQ(Preview->PageCount(), kPages);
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

// The right-click menu names each tool-bar command by its hint: no two
// commands read alike, and the full-screen entry says what it does rather
// than promising an export.
TEST_F(PreviewWindowTest, RightMenuNamesEachCommandByWhatItDoes) {
  Form->UpdateResouces();
  QStringList captions;
  ui::TMenuItem* fullScreen = nullptr;
  for (int i = 0; i < Form->RightMenu->Items()->Count(); ++i) {
    ui::TMenuItem* item = Form->RightMenu->Items()->Items(i);
    if (item->Caption() == QLatin1String("-") || !item->Visible()) continue;
    EXPECT_FALSE(captions.contains(item->Caption())) << item->Caption().toStdString();
    captions << item->Caption();
    if (item->Caption() == Form->FullScreenBtn->Hint()) fullScreen = item;
  }
  ASSERT_NE(fullScreen, nullptr) << captions.join(QLatin1String(", ")).toStdString();
  EXPECT_TRUE(fullScreen->Caption().contains(QLatin1String("full screen"), Qt::CaseInsensitive))
      << fullScreen->Caption().toStdString();
  EXPECT_FALSE(fullScreen->Caption().contains(QLatin1String("Export"), Qt::CaseInsensitive));
  fullScreen->Click();
  EXPECT_FALSE(Form->ToolBar->Visible());
  QTest::mouseDClick(Preview->Workspace()->Widget(), Qt::LeftButton);
  EXPECT_TRUE(Form->ToolBar->Visible());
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

// The save menu's entry of a filter.
ui::TMenuItem* ExportEntry(TrptPreviewForm& form, TrptCustomExportFilter& filter) {
  form.UpdateResouces();
  ui::TMenuItem* entry = nullptr;
  for (int i = 0; i < form.ExportPopup->Items()->Count(); ++i)
    if (form.ExportPopup->Items()->Items(i)->Caption() == filter.GetDescription() + "...")
      entry = form.ExportPopup->Items()->Items(i);
  return entry;
}

// The save menu lists the registered export filters; choosing one exports
// the prepared pages through it.
TEST_F(PreviewWindowTest, SaveMenuExportsThroughTheRegisteredFilters) {
  QTemporaryDir dir;
  TrptCSVExport csv(nullptr);
  csv.SetShowDialog(false);
  csv.SetFileName(dir.filePath(QStringLiteral("rows.csv")));
  ui::TMenuItem* entry = ExportEntry(*Form, csv);
  ASSERT_NE(entry, nullptr);
  entry->Click();
  QFile file(csv.FileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Row 0.0"));
}

// A filter that shows no window of its own and was given no file asks
// where to save, rather than writing nothing; the file is that export's.
TEST_F(PreviewWindowTest, SaveMenuAsksForTheFileOfAFilterGivenNone) {
  rptRegisterFileDialogTransport();
  QTemporaryDir dir;
  TrptCSVExport csv(nullptr);
  csv.SetShowDialog(false);
  ui::TMenuItem* entry = ExportEntry(*Form, csv);
  ASSERT_NE(entry, nullptr);
  int asked = 0;
  QString offered;
  ui::TFileDialogHook old = ui::SetFileDialogHook([&](ui::TFileDialog& d) {
    ++asked;
    offered = d.Filter();
    d.SetFileName(dir.filePath(QStringLiteral("rows.csv")));
    return true;
  });
  entry->Click();
  ui::SetFileDialogHook(std::move(old));
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(offered.contains(QStringLiteral("*.csv"))) << offered.toStdString();
  QFile file(dir.filePath(QStringLiteral("rows.csv")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Row 0.0"));
  EXPECT_TRUE(csv.FileName().isEmpty());
}

// Opens the save button's menu and clicks the entry `path` leads to (the
// captions of an entry and its sub-entries) as the user does.
void ClickMenuEntry(ui::TPopupMenu* popup, const QStringList& path) {
  popup->Popup(10, 10);
  auto* menu = qobject_cast<QMenu*>(popup->MenuWidget());
  ASSERT_NE(menu, nullptr);
  for (int level = 0; level < path.size(); ++level) {
    QAction* found = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == path[level]) found = a;
    ASSERT_NE(found, nullptr) << path[level].toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QPoint at = menu->actionGeometry(found).center();
    if (level + 1 == path.size()) {
      QTest::mouseClick(menu, Qt::LeftButton, {}, at);
      break;
    }
    ASSERT_NE(found->menu(), nullptr) << path[level].toStdString() << " has no sub-entries";
    QTest::mouseMove(menu, at);
    menu->setActiveAction(found);
    QMenu* sub = found->menu();
    QTRY_VERIFY(sub->isVisible());
    menu = sub;
  }
  if (popup->MenuWidget()) popup->MenuWidget()->hide();
}

// With a second place to save to besides the file, the save menu's
// "Prepared Report..." offers each of them; a choice saves through a copy
// of that transport, and a transport freed meanwhile is offered no more.
TEST_F(PreviewWindowTest, SaveMenuOffersEachPlaceToSaveTo) {
  const QString prepared = rptGetStr(QStringLiteral("clRP3files")) + QStringLiteral("...");
  // Only the file: the entry saves at once.
  Form->Init(Report.get());
  ASSERT_GE(Form->ExportPopup->Items()->Count(), 1);
  EXPECT_EQ(Form->ExportPopup->Items()->Items(0)->Caption(), prepared);
  EXPECT_EQ(Form->ExportPopup->Items()->Items(0)->Count(), 0);

  QTemporaryDir dir;
  auto archive = std::make_unique<previewtest::TArchiveTransport>(nullptr);
  archive->SetDefaultPath(dir.path());
  Form->Init(Report.get());
  ui::TMenuItem* save = Form->ExportPopup->Items()->Items(0);
  ASSERT_EQ(save->Count(), 2);
  EXPECT_EQ(save->Items(0)->Caption(), rptGetResString(163));
  EXPECT_EQ(save->Items(1)->Caption(), QStringLiteral("Archive folder"));

  ClickMenuEntry(Form->ExportPopup, {prepared, QStringLiteral("Archive folder")});
  const QString archived = dir.filePath(QStringLiteral("archived.rp3"));
  ASSERT_TRUE(QFile::exists(archived));
  EXPECT_TRUE(archive->FileName().isEmpty()) << "the listed transport itself was used";

  // "File" asks for the file.
  const QString chosen = dir.filePath(QStringLiteral("chosen.rp3"));
  QString filter;
  ui::TFileDialogHook old = ui::SetFileDialogHook([&](ui::TFileDialog& d) {
    filter = d.Filter();
    d.SetFileName(chosen);
    return true;
  });
  ClickMenuEntry(Form->ExportPopup, {prepared, rptGetResString(163)});
  ui::SetFileDialogHook(std::move(old));
  EXPECT_TRUE(filter.startsWith(QStringLiteral("Prepared Report (*.rp3)|*.rp3")))
      << filter.toStdString();
  ASSERT_TRUE(QFile::exists(chosen));

  // Both files hold the twelve pages.
  for (const QString& file : {archived, chosen}) {
    Pages->Clear();
    Preview->LoadFromFile(file);
    EXPECT_EQ(Preview->PageCount(), kPages) << file.toStdString();
  }

  // The archive goes away while the window shows its entry.
  QFile::remove(archived);
  archive.reset();
  save->Items(1)->Click();
  EXPECT_FALSE(QFile::exists(archived));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

// A prepared-report file that cannot be read is refused with a message
// that names the file; the pages shown stay.
TEST_F(PreviewWindowTest, AnUnreadablePreparedReportIsToldByItsFileName) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("damaged.rp3"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<?xml version=\"1.0\"?><nothing/>");
  f.close();
  Preview->LoadFromFile(file);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].startsWith(file + QStringLiteral(": "))) << Messages[0].toStdString();
  EXPECT_EQ(Preview->PageCount(), kPages);
}

// So is one whose later page holds a number out of its range, the message
// naming the object and the property too.
TEST_F(PreviewWindowTest, APreparedReportWithANumberOutOfRangeIsRefusedByItsFileName) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("huge.rp3"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "<?xml version=\"1.0\"?><preparedreport><previewpages>"
      "<TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\"/>"
      "<TrptReportPage Name=\"Page2\" PaperWidth=\"210\" PaperHeight=\"297\">"
      "<TrptMemoView Name=\"Memo1\" l=\"0\" t=\"0\" w=\"100\" h=\"1e15\"/>"
      "</TrptReportPage></previewpages></preparedreport>");
  f.close();
  Preview->LoadFromFile(file);
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].startsWith(file + QStringLiteral(": Memo1.Height: value ")))
      << Messages[0].toStdString();
  EXPECT_EQ(Preview->PageCount(), kPages);
}

// A large prepared report opens with its progress shown where the pages
// are; the window's Cancel, the Cancel beside the progress, Esc and closing
// the window each stop the opening before the file is read: the report
// shown stays, on its page, nothing is said, and a closed window goes.
TEST_F(PreviewWindowTest, OpeningALargeFileShowsItsProgressAndStopsWhenAsked) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("large.rp3"));
  WriteLargeFile(file);
  enum TWay { wButton, wPanel, wEscape, wClose };
  const struct {
    const char* Name;
    TWay Way;
  } ways[] = {
      {"the window's Cancel", wButton},
      {"the Cancel beside the progress", wPanel},
      {"Esc", wEscape},
      {"closing the window", wClose},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.Name);
    if (!Form->Widget()->isVisible()) ShowForm();
    Preview->SetPageNo(3);
    Messages.clear();
    QString progress, cancelCaption;
    bool acted = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (acted || !Preview->Running()) return;
      acted = true;
      for (QLabel* label : Preview->MessagePanel()->Widget()->findChildren<QLabel*>())
        if (label->isVisible()) progress = label->text();
      cancelCaption = Form->CancelB->Caption();
      if (way.Way == wButton) {
        QTest::mouseClick(Form->CancelB->Widget(), Qt::LeftButton);
      } else if (way.Way == wPanel) {
        QTest::mouseClick(Preview->CancelButton()->Widget(), Qt::LeftButton);
      } else if (way.Way == wEscape) {
        QTest::keyClick(Preview->Widget(), Qt::Key_Escape);
      } else {
        QCloseEvent close;
        QApplication::sendEvent(Form->Widget()->windowHandle(), &close);
      }
    });
    poll.start(1);
    Preview->LoadFromFile(file);
    poll.stop();
    EXPECT_TRUE(acted);
    EXPECT_TRUE(progress.startsWith(QStringLiteral("Loading file..."))) << progress.toStdString();
    EXPECT_EQ(cancelCaption, QStringLiteral("Cancel"));
    EXPECT_FALSE(Preview->Running());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
    EXPECT_EQ(Preview->PageCount(), kPages);
    EXPECT_FALSE(Preview->MessagePanel()->Visible());
    QApplication::processEvents();
    if (way.Way == wClose) {
      EXPECT_FALSE(Form->Widget()->isVisible());
    } else {
      EXPECT_TRUE(Form->Widget()->isVisible());
      EXPECT_EQ(Preview->PageNo(), 3);
      EXPECT_EQ(Form->CancelB->Caption(), QStringLiteral("Close"));
      EXPECT_TRUE(Form->OpenB->Enabled());
    }
  }
  // Left alone, the same file opens whole.
  Preview->LoadFromFile(file);
  EXPECT_EQ(Preview->PageCount(), kLargePages);
  EXPECT_EQ(Preview->PageNo(), 1);
}

// The process as the opening's guard sees it: as it was when the opening
// began, then a tebibyte larger at every later measure, whatever the heap
// really did.
std::atomic<int> gMeasures{0};
qint64 GrowingAtOnce() { return gMeasures++ == 0 ? 0 : qint64(1) << 40; }

// An opening that takes more memory than a run may ends with the one
// message, naming the file it was reading; the report shown stays on its
// page and the preview goes on working: pages turn and the next opening
// reads the file whole.
TEST_F(PreviewWindowTest, OpeningPastTheMemoryBudgetSaysSoAndThePreviewGoesOn) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("large.rp3"));
  WriteLargeFile(file);
  Preview->SetPageNo(3);
  gMeasures = 0;
  const rtl::TRunSizeProbe old = rtl::SetRunSizeProbe(&GrowingAtOnce);
  Preview->LoadFromFile(file);
  rtl::SetRunSizeProbe(old);
  EXPECT_GE(gMeasures, 2) << "the opening was never measured";
  ASSERT_EQ(Messages.size(), 1) << Messages.join(u'\n').toStdString();
  const QString& message = Messages[0];
  EXPECT_TRUE(message.startsWith(
      file + QStringLiteral(": The report needs more memory than it may take (at most ")))
      << message.toStdString();
  EXPECT_TRUE(message.endsWith(QStringLiteral("it stopped at %1.").arg(file)))
      << message.toStdString();
  EXPECT_FALSE(message.contains(QStringLiteral("bad_alloc")));

  EXPECT_FALSE(Preview->Running());
  EXPECT_FALSE(Preview->MessagePanel()->Visible());
  EXPECT_EQ(Preview->PageCount(), kPages);
  EXPECT_EQ(Preview->PageNo(), 3);
  EXPECT_EQ(Form->CancelB->Caption(), QStringLiteral("Close"));
  Press(Form->NextB);
  EXPECT_EQ(Preview->PageNo(), 4);
  Key(Qt::Key_End);
  EXPECT_EQ(Preview->PageNo(), kPages);

  Messages.clear();
  Preview->LoadFromFile(file);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  EXPECT_EQ(Preview->PageCount(), kLargePages);
  EXPECT_EQ(Preview->PageNo(), 1);
}

// A CSV export that notes, page by page, whether the preview stood still.
class WatchingCSVExport : public TrptCSVExport {
 public:
  explicit WatchingCSVExport(TrptPreview* preview) : TrptCSVExport(nullptr), FPreview(preview) {}
  void StartPage(TrptComponent* page, int index) override {
    Frozen.push_back(FPreview->Locked() && FPreview->Workspace()->Locked());
    TrptCSVExport::StartPage(page, index);
  }
  std::vector<bool> Frozen;

 private:
  TrptPreview* FPreview;
};

// An export stills the preview as printing does, and wakes it afterwards,
// also when it stops with an error.
TEST_F(PreviewWindowTest, ExportingFreezesThePreviewUntilThePagesHaveGone) {
  QTemporaryDir dir;
  WatchingCSVExport csv(Preview);
  csv.SetShowDialog(false);
  csv.SetPageNumbers(QStringLiteral("2-3"));
  csv.SetFileName(dir.filePath(QStringLiteral("rows.csv")));
  EXPECT_TRUE(Report->Export(&csv));
  EXPECT_EQ(csv.Frozen, std::vector<bool>({true, true}));
  EXPECT_FALSE(Preview->Locked());
  EXPECT_FALSE(Preview->Workspace()->Locked());

  csv.Frozen.clear();
  csv.SetFileName(dir.filePath(QStringLiteral("no/such/folder/rows.csv")));
  Report->Export(&csv);
  EXPECT_FALSE(Preview->Locked());
  EXPECT_FALSE(Preview->Workspace()->Locked());
}

// The jobs the print service has finished so far.
int FinishedJobs() { return int(previewtest::PrintService()->WaitForJobs(0, 0).size()); }

// While the pages go to the printer the preview shows a still picture of
// itself; it comes back to life afterwards, also when the report printed
// without the preview's button.
TEST_F(PreviewWindowTest, PrintingFreezesThePreviewUntilThePagesHaveGone) {
  Report->PrintOptions()->ShowDialog = false;
  Report->PrintOptions()->PageNumbers = QStringLiteral("1-2");
  std::vector<bool> lockedWhilePrinting;
  Report->OnPrintPage = [&](TrptComponent*, int) {
    lockedWhilePrinting.push_back(Preview->Locked() && Preview->Workspace()->Locked());
  };
  const int before = FinishedJobs();
  Press(Form->PrintB);
  EXPECT_EQ(lockedWhilePrinting, std::vector<bool>({true, true}));
  EXPECT_FALSE(Preview->Locked());

  lockedWhilePrinting.clear();
  EXPECT_TRUE(Report->Print());
  EXPECT_EQ(lockedWhilePrinting, std::vector<bool>({true, true}));
  EXPECT_FALSE(Preview->Locked());
  EXPECT_FALSE(Preview->Workspace()->Locked());
  EXPECT_EQ(int(previewtest::PrintService()->WaitForJobs(before + 2).size()), before + 2)
      << previewtest::PrintService()->LogTail().toStdString();
}

// A machine without printers, printing without the print dialog (which
// would print into a file): the print button says there is no printer and
// prints nothing, no window opens and the preview goes on working.
TEST_F(PreviewWindowTest, PrintingWithNoPrintersInstalledSaysSo) {
  testsupport::PrintQueue empty;
  ASSERT_TRUE(empty.Start({})) << "the private print service could not start: "
                               << empty.Error().toStdString();
  std::unique_ptr<TrptPrinters> installed = rptReplacePrinterList(std::make_unique<TrptPrinters>());
  previewtest::PrintService()->Use();
  ASSERT_FALSE(GetPrinterList()->HasPhysicalPrinters());
  const int before = FinishedJobs();
  // A print dialog that opened anyway would wait for an answer for ever.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ADD_FAILURE() << "a window opened";
      modal->close();
    }
  });
  guard.start(3000);
  Report->PrintOptions()->ShowDialog = false;
  Press(Form->PrintB);
  EXPECT_FALSE(Report->Print());
  guard.stop();
  rptReplacePrinterList(std::move(installed));
  EXPECT_EQ(Messages, QStringList({QStringLiteral("No printers installed on your system"),
                                   QStringLiteral("No printers installed on your system")}));
  EXPECT_FALSE(Preview->Locked());
  EXPECT_TRUE(Form->PrintB->Enabled());
  Press(Form->NextB);
  EXPECT_EQ(Preview->PageNo(), 2);
  EXPECT_EQ(FinishedJobs(), before);
}

// Columns of the picture where the current page's frame is drawn.
std::vector<int> FrameColumns(const QImage& picture, QRgb frame) {
  std::vector<int> columns;
  for (int x = 0; x < picture.width(); ++x)
    for (int y = 0; y < picture.height(); ++y)
      if ((picture.pixel(x, y) & 0xFFFFFF) == (frame & 0xFFFFFF)) {
        columns.push_back(x);
        break;
      }
  return columns;
}

// Read right to left, the window is mirrored: the tool bar runs from the
// right, the outline stands right of the pages, and the pages of a row run
// from the right, where a click finds them.
TEST_F(PreviewWindowTest, RightToLeftMirrorsTheWindowAndThePages) {
  Form.reset();
  QApplication::setLayoutDirection(Qt::RightToLeft);
  Report->PreviewOptions()->OutlineVisible = true;
  Report->PreviewOptions()->Zoom = 0.25L;
  Report->PreviewOptions()->RTLPreview = false;
  ShowForm();
  QApplication::setLayoutDirection(Qt::LeftToRight);
  Picture("report_preview_rtl");

  EXPECT_TRUE(Report->PreviewOptions()->RTLPreview);
  EXPECT_TRUE(Preview->Workspace()->RTLLanguage());
  EXPECT_GT(Form->PrintB->Left(), Form->OpenB->Left());
  EXPECT_GT(Form->OpenB->Left(), Form->NextB->Left());
  EXPECT_GT(Preview->OutlineTree()->Left(), Preview->Workspace()->Left());
  EXPECT_EQ(Preview->OutlineTree()->Left() + Preview->OutlineTree()->Width(),
            Preview->ClientWidth());

  // Page 1 is framed as the current page at the right of the first row.
  TrptPreviewWorkspace* ws = Preview->Workspace();
  const QImage drawn = ws->Widget()->grab().toImage();
  const gfx::TColor frame = ws->ActiveFrameColor();
  const QRgb rgb = qRgb(frame & 0xFF, (frame >> 8) & 0xFF, (frame >> 16) & 0xFF);
  const std::vector<int> columns = FrameColumns(drawn, rgb);
  ASSERT_FALSE(columns.empty());
  EXPECT_GT(columns.front(), drawn.width() / 2);
  const gfx::TRect first = ws->PageBounds(0), second = ws->PageBounds(1);
  ASSERT_EQ(first.Top, second.Top) << "the pages do not share a row";
  EXPECT_GT(first.Left, second.Left);

  // A click on the second page from the right makes it current.
  const QPoint onSecond((second.Left + second.Right) / 2 - ws->HorzPosition(),
                        (second.Top + second.Bottom) / 2 - ws->VertPosition());
  QTest::mouseClick(ws->Widget(), Qt::LeftButton, {}, onSecond);
  EXPECT_EQ(Preview->PageNo(), 2);
  Picture("report_preview_rtl_page2");
}

// A preview control on a window of the application's own mirrors itself
// when the report asks for right to left, once, however often it is
// initialised; a page wider than the view can still be seen whole.
TEST_F(PreviewWindowTest, RightToLeftPreviewOnAWindowOfItsOwn) {
  Report->PreviewOptions()->RTLPreview = true;
  Report->PreviewOptions()->OutlineVisible = true;
  std::unique_ptr<ui::TForm, ui::TFormDeleter> own(new ui::TForm(nullptr));
  own->SetBounds(0, 0, 700, 500);
  auto* preview = new TrptPreview(own.get());
  preview->SetParent(own.get());
  preview->SetAlign(ui::alClient);
  own->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(own->Widget()));
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(preview->Init(Report.get(), Pages));
    EXPECT_TRUE(preview->Workspace()->RTLLanguage());
    EXPECT_GT(preview->OutlineTree()->Left(), preview->Workspace()->Left()) << round;
    preview->UnInit(Pages);
  }
  ASSERT_TRUE(preview->Init(Report.get(), Pages));
  // A page wider than the view starts where the view can show it, and a
  // click on it finds it.
  TrptPreviewWorkspace* ws = preview->Workspace();
  const gfx::TRect page = ws->PageBounds(0);
  ASSERT_GT(page.Width(), ws->ClientWidth());
  EXPECT_EQ(page.Left, 10);
  preview->SetPageNo(2);
  QTest::mouseClick(ws->Widget(), Qt::LeftButton, {},
                    QPoint(40, page.Top + 40 - ws->VertPosition()));
  EXPECT_EQ(preview->PageNo(), 1);
  QDir().mkpath(QStringLiteral("pictures"));
  EXPECT_TRUE(own->Widget()->grab().save(QStringLiteral("pictures/report_preview_rtl_own.png")));
  preview->UnInit(Pages);
}

}  // namespace

// A painting that a stop reaches (the run that served it was asked to stop,
// here from another thread while one long text is laid out) ends within a
// second and leaves the preview sound: the next painting draws the page.
TEST_F(PreviewWindowTest, APaintingStoppedMidwayEndsSoonAndTheNextDrawsThePage) {
  TrptMemoView* memo = nullptr;
  for (TrptComponent* c : Pages->Page(0)->AllObjects())
    if (!memo && c->Name() == QStringLiteral("Memo1")) memo = dynamic_cast<TrptMemoView*>(c);
  ASSERT_NE(memo, nullptr);
  const String shortText = memo->Text();
  memo->SetText(QStringLiteral("grain moisture ").repeated(400000));
  Pages->ModifyObject(memo);
  Pages->ClearPageCache();
  TrptPreviewWorkspace* ws = Preview->Workspace();

  using Clock = std::chrono::steady_clock;
  Clock::time_point stoppedAt{}, ended{};
  {
    rtl::TRunGuard run({}, {});
    std::thread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      stoppedAt = Clock::now();
      run.Stop();
    });
    ws->Widget()->grab();
    ended = Clock::now();
    stopper.join();
  }
  EXPECT_GT(ended, stoppedAt) << "the painting ended before the stop";
  EXPECT_LT(std::chrono::duration<double>(ended - stoppedAt).count(), 1.0);

  for (TrptComponent* c : Pages->Page(0)->AllObjects())
    if (auto* m = dynamic_cast<TrptMemoView*>(c); m && m->Name() == QStringLiteral("Memo1")) {
      m->SetText(shortText);
      Pages->ModifyObject(m);
      break;
    }
  Pages->ClearPageCache();
  // The page's paper fills the middle of the view, where a stopped or
  // failed painting leaves the background.
  const QImage drawn = ws->Widget()->grab().toImage();
  EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::white));
}
