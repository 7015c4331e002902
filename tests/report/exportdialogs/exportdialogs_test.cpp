// The export options windows used as a user does: standards chosen from
// the list, boxes clicked, texts typed, OK pressed; the filter then holds
// every option, and contradictory ones are refused.
#include "report/exportdialogs/exportdialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "report/export/csvexport.h"
#include "report/export/pdf/pdfexport.h"
#include "report/export/pdf/pdfsecurity.h"
#include "report/exportdialogs/pdfexportdialog.h"
#include "report/library/librarystart.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/exportdialogs/dialogdriver.h"

namespace rpt {
namespace {

using namespace dialogdriver;

[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

// Picks the standard the way the keyboard does: from the top, down the list.
void ChooseStandard(int index) {
  QComboBox* box = Find<QComboBox>("PDFStandardComboBox");
  QTest::keyClick(box, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
}

class PdfExportDialog : public ::testing::Test {
 protected:
  // The library started, and the windows under test (of the library with
  // windows, which these tests do not link) put in for the case.
  PdfExportDialog() {
    rptStartLibrary();
    rptInstallExportDialogs();
    testsupport::Errors().clear();
    filter.SetFileName(QStringLiteral("out.pdf"));
  }
  ~PdfExportDialog() override { rptSetExportDialogRunner(nullptr); }
  // Shows the filter's dialog; `user` acts on it once it is up.
  int Run(std::function<void()> user) {
    QTimer::singleShot(0, user);
    return filter.ShowModal();
  }
  TrptPDFExport filter{nullptr};
};

TEST_F(PdfExportDialog, StandardsSwitchTheControls) {
  const int result = Run([&] {
    EXPECT_EQ(Find<QWidget>("rptPDFExportDialog")->windowTitle(), "Export to PDF");
    EXPECT_EQ(Find<QCheckBox>("EmbeddedCB")->text(), "Embedded fonts");
    EXPECT_EQ(Find<QComboBox>("PDFStandardComboBox")->currentText(), "None");
    EXPECT_EQ(Find<QComboBox>("PDFVersionComboBox")->currentText(), "1.7");
    Click("EmbeddedCB");  // off
    Click("TransparentCB");

    ChooseStandard(2);  // PDF/A-1b
    EXPECT_EQ(Find<QComboBox>("PDFVersionComboBox")->currentText(), "1.4");
    EXPECT_FALSE(Find<QComboBox>("PDFVersionComboBox")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("EmbeddedCB")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("EmbeddedCB")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("TransparentCB")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("TransparentCB")->isEnabled());
    ShowTab(2);
    EXPECT_FALSE(Find<QGroupBox>("SecGB")->isVisible());
    EXPECT_FALSE(Find<QGroupBox>("PermGB")->isVisible());
    ShowTab(0);

    ChooseStandard(5);  // PDF/A-3a
    EXPECT_EQ(Find<QComboBox>("PDFVersionComboBox")->currentText(), "1.7");
    EXPECT_TRUE(Find<QCheckBox>("TransparentCB")->isEnabled());
    Click("TransparentCB");
    SavePicture("rptPDFExportDialog", "pdf_export_a3.png");

    ChooseStandard(0);  // None: free again, the states kept
    EXPECT_TRUE(Find<QComboBox>("PDFVersionComboBox")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("EmbeddedCB")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("EmbeddedCB")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("TransparentCB")->isChecked());
    ShowTab(2);
    EXPECT_TRUE(Find<QGroupBox>("SecGB")->isVisible());
    // PDF/A-2b, kept; reached from the list's end, so that no PDF/A-1
    // level on the way turns transparency off.
    QComboBox* standards = Find<QComboBox>("PDFStandardComboBox");
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Up, Qt::Key_Up}) QTest::keyClick(standards, key);
    QTest::keyClick(Find<QPushButton>("OkB"), Qt::Key_Return);
  });
  EXPECT_EQ(result, rptModalOk);
  EXPECT_EQ(filter.PDFStandard(), psPDFA_2b);
  EXPECT_EQ(filter.PDFVersion(), pv17);
  EXPECT_TRUE(filter.EmbeddedFonts());
  EXPECT_TRUE(filter.Transparency());
}

TEST_F(PdfExportDialog, EveryOptionSetByTheUser) {
  const int result = Run([&] {
    QComboBox* version = Find<QComboBox>("PDFVersionComboBox");
    QTest::keyClick(version, Qt::Key_Home);
    QTest::keyClick(version, Qt::Key_Down);  // 1.5
    for (const char* box : {"CompressedCB", "BackgrCB", "PrintOptCB", "OutlineCB"}) Click(box);
    Type("QualityEdit", QStringLiteral("eighty"));
    ShowTab(1);
    Type("TitleE", QStringLiteral("Moisture results"));
    Type("AuthorE", QStringLiteral("Lab 2"));
    Type("SubjectE", QStringLiteral("Wheat"));
    Type("KeywordsE", QStringLiteral("grain"));
    Type("CreatorE", QStringLiteral("Korvi QM"));
    Type("ProducerE", QStringLiteral("Korvi"));
    ShowTab(2);
    Type("OwnPassE", QStringLiteral("boss"));
    Type("UserPassE", QStringLiteral("guest"));
    EXPECT_EQ(Find<QLineEdit>("UserPassE")->echoMode(), QLineEdit::Password);
    Click("PrintCB");
    Click("CopyCB");
    ShowTab(3);
    for (const char* box : {"HideToolbarCB", "HideMenubarCB", "HideWindowUICB", "FitWindowCB",
                            "CenterWindowCB", "PrintScalingCB"})
      Click(box);
    Click("OkB");
    // The quality is no number: the window says so and stays open.
    QTimer::singleShot(0, [] {
      ASSERT_EQ(testsupport::Errors().size(), 1);
      EXPECT_EQ(testsupport::Errors()[0].toStdString(), "'eighty' is not a valid integer value.");
      ASSERT_TRUE(Find<QWidget>("rptPDFExportDialog"));
      ShowTab(0);
      Type("QualityEdit", QStringLiteral("80"));
      Click("OkB");
    });
  });
  EXPECT_EQ(result, rptModalOk);
  EXPECT_EQ(filter.PDFVersion(), pv15);
  EXPECT_FALSE(filter.Compressed()) << "checked in the filter, clicked off";
  EXPECT_TRUE(filter.Background());
  EXPECT_TRUE(filter.PrintOptimized());
  EXPECT_FALSE(filter.Outline());
  EXPECT_EQ(filter.Quality(), 80);
  EXPECT_EQ(filter.Title(), "Moisture results");
  EXPECT_EQ(filter.Author(), "Lab 2");
  EXPECT_EQ(filter.Subject(), "Wheat");
  EXPECT_EQ(filter.Keywords(), "grain");
  EXPECT_EQ(filter.Creator(), "Korvi QM");
  EXPECT_EQ(filter.Producer(), "Korvi");
  EXPECT_EQ(filter.OwnerPassword(), "boss");
  EXPECT_EQ(filter.UserPassword(), "guest");
  EXPECT_EQ(TrptPDFEncryption::PermissionBits(filter.Document().ProtectionFlags), -24);
  EXPECT_TRUE(filter.HideToolbar() && filter.HideMenubar() && filter.HideWindowUI() &&
              filter.FitWindow() && filter.CenterWindow() && filter.PrintScaling());
}

TEST_F(PdfExportDialog, CancelChangesNothing) {
  const int result = Run([&] {
    ShowTab(1);
    Type("TitleE", QStringLiteral("dropped"));
    Click("CancelB");
  });
  EXPECT_EQ(result, rptModalCancel);
  EXPECT_EQ(filter.Title(), "");
}

}  // namespace
}  // namespace rpt

namespace rpt {
namespace {

// The shared part of the windows (here the CSV export's): its single page's
// controls on the form itself, typed page numbers choosing the range.
TEST(BaseExportDialog, PageNumbersTypedChooseThePageRange) {
  testsupport::App();
  rptStartLibrary();
  rptInstallExportDialogs();
  TrptCSVExport filter(nullptr);
  filter.SetFileName(QStringLiteral("out.csv"));
  QTimer::singleShot(0, [] {
    EXPECT_FALSE(Find<QTabWidget>("PageControl1")->isVisible());
    EXPECT_EQ(Find<QGroupBox>("GroupPageRange")->title(), "Page range");
    EXPECT_TRUE(Find<QRadioButton>("AllRB")->isChecked());
    QTest::keyClicks(Find<QLineEdit>("PageNumbersE"), QStringLiteral("2x-3,a5"));
    EXPECT_TRUE(Find<QRadioButton>("PageNumbersRB")->isChecked());
    Click("OpenCB");
    Click("OkB");
  });
  EXPECT_EQ(filter.ShowModal(), rptModalOk);
  EXPECT_EQ(filter.PageNumbers(), "2-3,5") << "letters are not taken";
  EXPECT_FALSE(filter.CurPage());
  EXPECT_TRUE(filter.OpenAfterExport()) << "off in the filter, clicked on";
  rptSetExportDialogRunner(nullptr);
}

}  // namespace
}  // namespace rpt
