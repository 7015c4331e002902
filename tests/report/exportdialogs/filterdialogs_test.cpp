// The option windows of the CSV, plain-text, OpenDocument and picture
// exports used as a user does: each filter shows its own window, boxes are
// clicked, texts typed and OK or Cancel pressed; the filter then holds what
// the user chose, and values it could not use are refused.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "report/export/csvexport.h"
#include "report/export/imageexport.h"
#include "report/export/odsexport.h"
#include "report/export/textexport.h"
#include "report/exportdialogs/exportdialogs.h"
#include "report/library/librarystart.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/exportdialogs/dialogdriver.h"

namespace rpt {
namespace {

using namespace dialogdriver;

class FilterDialog : public ::testing::Test {
 protected:
  // The library started, and the windows under test (of the library with
  // windows, which these tests do not link) put in for the case.
  FilterDialog() {
    testsupport::App();
    rptStartLibrary();
    rptInstallExportDialogs();
    testsupport::Errors().clear();
  }
  ~FilterDialog() override { rptSetExportDialogRunner(nullptr); }
  // Shows the filter's dialog; `user` acts on it once it is up.
  static int Run(TrptBaseDialogExportFilter& filter, std::function<void()> user) {
    filter.SetFileName(QStringLiteral("out"));
    QTimer::singleShot(0, user);
    return filter.ShowModal();
  }
};

TEST_F(FilterDialog, CSVOEMCodePageAndSeparator) {
  TrptCSVExport filter(nullptr);
  filter.SetSeparator(QStringLiteral(","));
  const int result = Run(filter, [] {
    EXPECT_EQ(Find<QWidget>("rptCSVExportDialog")->windowTitle(), "Export to CSV");
    EXPECT_EQ(Find<QGroupBox>("GroupQuality")->title().trimmed(), "Export properties");
    EXPECT_EQ(Find<QCheckBox>("OEMCB")->text(), "OEM codepage");
    EXPECT_EQ(Find<QLabel>("SeparatorLB")->text(), "Separator");
    EXPECT_EQ(Find<QLineEdit>("SeparatorE")->text(), ",");
    EXPECT_FALSE(Find<QCheckBox>("OEMCB")->isChecked());
    Click("OEMCB");
    Type("SeparatorE", QStringLiteral(";"));
    SavePicture("rptCSVExportDialog", "csv_export_dialog.png");
    QTest::keyClick(Find<QPushButton>("OkB"), Qt::Key_Return);
  });
  EXPECT_EQ(result, rptModalOk);
  EXPECT_TRUE(filter.OEMCodepage());
  EXPECT_EQ(filter.Separator(), ";");
}

TEST_F(FilterDialog, PlainTextBoxes) {
  TrptSimpleTextExport filter(nullptr);
  const int result = Run(filter, [] {
    EXPECT_EQ(Find<QWidget>("rptSimpleTextExportDialog")->windowTitle(), "Export to Text");
    EXPECT_TRUE(Find<QCheckBox>("PageBreaksCB")->isChecked());
    EXPECT_EQ(Find<QCheckBox>("FramesCB")->text().trimmed(), "Frames");
    for (const char* box : {"PageBreaksCB", "FramesCB", "EmptyLinesCB", "OEMCB", "OpenCB"})
      Click(box);
    SavePicture("rptSimpleTextExportDialog", "text_export_dialog.png");
    Click("OkB");
  });
  EXPECT_EQ(result, rptModalOk);
  EXPECT_FALSE(filter.PageBreaks());
  EXPECT_TRUE(filter.Frames());
  EXPECT_TRUE(filter.EmptyLines());
  EXPECT_TRUE(filter.OEMCodepage());
  EXPECT_TRUE(filter.OpenAfterExport());
}

TEST_F(FilterDialog, OpenDocumentBoxesAndCreationTime) {
  TrptODSExport filter(nullptr);
  filter.SetExportPageBreaks(false);
  const int result = Run(filter, [] {
    EXPECT_EQ(Find<QWidget>("rptODFExportDialog")->windowTitle().trimmed(), "Export properties");
    EXPECT_FALSE(Find<QCheckBox>("ContinuousCB")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>("PageBreaksCB")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("WCB")->isChecked());
    EXPECT_EQ(Find<QCheckBox>("WCB")->text(), "WYSIWYG");
    for (const char* box : {"ContinuousCB", "PageBreaksCB", "WCB", "BackgrCB"}) Click(box);
    SavePicture("rptODFExportDialog", "ods_export_dialog.png");
    Click("OkB");
  });
  EXPECT_EQ(result, rptModalOk);
  EXPECT_TRUE(filter.SingleSheet());
  EXPECT_TRUE(filter.ExportPageBreaks());
  EXPECT_FALSE(filter.Wysiwyg());
  EXPECT_FALSE(filter.Background());
  EXPECT_GT(filter.CreationTime(), 40000) << "confirming stamps the current time";
}

TEST_F(FilterDialog, PictureSettingsAndRefusedNumbers) {
  TrptJPEGExport filter(nullptr);
  const int result = Run(filter, [] {
    EXPECT_EQ(Find<QWidget>("rptIMGExportDialog")->windowTitle(), "Export Settings");
    EXPECT_FALSE(Find<QCheckBox>("OpenCB")->isVisible());
    EXPECT_TRUE(Find<QLineEdit>("Quality")->isEnabled());
    EXPECT_EQ(Find<QLineEdit>("Quality")->text(), "90");
    EXPECT_EQ(Find<QLineEdit>("Resolution")->text(), "96");
    EXPECT_TRUE(Find<QCheckBox>("SeparateCB")->isChecked());
    Type("Quality", QStringLiteral("high"));
    for (const char* box : {"CropPage", "Mono", "SeparateCB"}) Click(box);
    Click("OkB");
    // Not a number: the window says so and stays open; then out of range.
    QTimer::singleShot(0, [] {
      ASSERT_EQ(testsupport::Errors().size(), 1);
      EXPECT_EQ(testsupport::Errors()[0].toStdString(), "'high' is not a valid integer value.");
      Type("Quality", QStringLiteral("75"));
      Type("Resolution", QStringLiteral("0"));
      Click("OkB");
      QTimer::singleShot(0, [] {
        ASSERT_EQ(testsupport::Errors().size(), 2);
        EXPECT_EQ(testsupport::Errors()[1].toStdString(), "'0' is less than 1.");
        Type("Resolution", QStringLiteral("192"));
        SavePicture("rptIMGExportDialog", "jpeg_export_dialog.png");
        Click("OkB");
      });
    });
  });
  EXPECT_EQ(result, rptModalOk);
  EXPECT_EQ(filter.JPEGQuality(), 75);
  EXPECT_EQ(filter.Resolution(), 192);
  EXPECT_TRUE(filter.CropImages());
  EXPECT_TRUE(filter.Monochrome());
  EXPECT_FALSE(filter.SeparateFiles());
}

// As a slave of another export the picture export always writes one file
// per page: the box is not offered.
TEST_F(FilterDialog, PictureOfASlaveExportHasNoSeparateFilesBox) {
  TrptJPEGExport filter(nullptr);
  filter.SetSlaveExport(true);
  const int result = Run(filter, [] {
    EXPECT_FALSE(Find<QCheckBox>("SeparateCB")->isVisible());
    Click("OkB");
  });
  EXPECT_EQ(result, rptModalOk);
  EXPECT_FALSE(filter.SeparateFiles());
}

TEST_F(FilterDialog, CancelWritesNothing) {
  TrptSimpleTextExport text(nullptr);
  EXPECT_EQ(Run(text,
                [] {
                  Click("FramesCB");
                  Click("CancelB");
                }),
            rptModalCancel);
  EXPECT_FALSE(text.Frames());
  TrptCSVExport csv(nullptr);
  csv.SetSeparator(QStringLiteral(","));
  EXPECT_EQ(Run(csv,
                [] {
                  Type("SeparatorE", QStringLiteral("|"));
                  Click("CancelB");
                }),
            rptModalCancel);
  EXPECT_EQ(csv.Separator(), ",");
}

}  // namespace
}  // namespace rpt
