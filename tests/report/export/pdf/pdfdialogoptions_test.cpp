/*
 * Follows the PDF export dialog's values from the filter into the options and back.
 * PrepareControls runs first, OptionsFromFilter loads what the filter holds, and SelectStandard
 * and SelectVersion act on the loaded state. OptionsToFilter then stores the result in the filter,
 * or throws and leaves it as it was. The last test adds a report, whose preview options decide
 * about the outline.
 */
#include "report/export/pdf/pdfdialogoptions.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "report/engine/report.h"
#include "report/export/pdf/pdfexport.h"
#include "report/export/pdf/pdfsecurity.h"
#include "report/library/librarystart.h"
#include "report/model/options.h"

namespace rpt {
namespace {

// Gives each test a new filter without a report and a dialog already loaded from it.
class PdfDialogOptions : public ::testing::Test {
 protected:
  PdfDialogOptions() {
    // The export texts the titles come from, whichever test ran first.
    rptStartLibrary();
    filter.SetShowDialog(false);
    options.PrepareControls();
    options.OptionsFromFilter(&filter);
  }
  TrptPDFExport filter{nullptr};
  TrptPDFExportDialogOptions options;
};

TEST_F(PdfDialogOptions, ChoosingAStandardAppliesItsRules) {
  EXPECT_EQ(options.StandardItems.join(','),
            "None,PDF/A-1a,PDF/A-1b,PDF/A-2a,PDF/A-2b,PDF/A-3a,PDF/A-3b");
  EXPECT_EQ(options.VersionItems.join(','), "1.4,1.5,1.6,1.7");
  // These three choices are the opposite of what PDF/A-1b imposes, so the first row must change
  // each of them.
  options.SelectVersion(QStringLiteral("1.5"));
  options.EmbeddedFonts = false;
  options.Transparency = true;

  struct Row {
    const char* name;
    const char* standard;
    const char* version;
    bool versionEnabled, securityVisible, fonts, fontsEnabled, transparency, transparencyEnabled;
  };
  // The rows build on one another and must stay in this order. Transparency starts on, PDF/A-1b
  // clears it, and PDF/A-3a frees the box but leaves it cleared. None then keeps 1.7 and the
  // embedded fonts instead of returning to the 1.5 and the cleared box set above.
  const Row rows[] = {
      {"PDF/A-1 imposes 1.4, embeds fonts, turns transparency off", "PDF/A-1b", "1.4", false, false,
       true, false, false, false},
      {"PDF/A-3 imposes 1.7 and leaves transparency free", "PDF/A-3a", "1.7", false, false, true,
       false, false, true},
      {"None frees the version and the boxes, keeping their states", "None", "1.7", true, true,
       true, true, false, true},
      {"a text outside the list keeps the choice", "PDF/X-4", "1.7", true, true, true, true, false,
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    options.SelectStandard(QLatin1String(row.standard));
    EXPECT_EQ(options.VersionText, row.version);
    EXPECT_EQ(options.VersionEnabled, row.versionEnabled);
    EXPECT_EQ(options.SecurityVisible, row.securityVisible);
    EXPECT_EQ(options.EmbeddedFonts, row.fonts);
    EXPECT_EQ(options.EmbeddedFontsEnabled, row.fontsEnabled);
    EXPECT_EQ(options.Transparency, row.transparency);
    EXPECT_EQ(options.TransparencyEnabled, row.transparencyEnabled);
  }
}

TEST_F(PdfDialogOptions, EveryOptionReachesTheFilter) {
  EXPECT_EQ(options.StandardText, "None");
  EXPECT_EQ(options.VersionText, "1.7");
  EXPECT_TRUE(options.Outline && options.OutlineEnabled) << "a filter without a report";
  options.Compressed = false;
  options.EmbeddedFonts = true;
  options.PrintOptimized = true;
  options.Background = true;
  options.Transparency = true;
  // Quality is held as text in the dialog and becomes the number 80 when it reaches the filter.
  options.QualityText = QStringLiteral("80");
  options.SelectVersion(QStringLiteral("1.5"));
  options.Title = QStringLiteral("Results");
  options.Author = QStringLiteral("Lab");
  options.Subject = QStringLiteral("Moisture");
  options.Keywords = QStringLiteral("wheat");
  options.Creator = QStringLiteral("Korvi QM");
  options.Producer = QStringLiteral("Korvi");
  options.OwnerPassword = QStringLiteral("owner");
  options.UserPassword = QStringLiteral("user");
  options.PrintAllowed = false;
  options.CopyAllowed = false;
  options.HideToolbar = options.HideMenubar = options.HideWindowUI = true;
  options.FitWindow = options.CenterWindow = options.PrintScaling = true;
  options.OptionsToFilter(&filter);

  EXPECT_FALSE(filter.Compressed());
  EXPECT_TRUE(filter.EmbeddedFonts());
  EXPECT_TRUE(filter.PrintOptimized());
  EXPECT_TRUE(filter.Background());
  EXPECT_TRUE(filter.Transparency());
  EXPECT_TRUE(filter.Outline());
  EXPECT_EQ(filter.Quality(), 80);
  EXPECT_EQ(filter.PDFVersion(), pv15);
  // Joining the six texts in a fixed order lets one comparison also catch two fields that were
  // swapped.
  EXPECT_EQ(filter.Title() + filter.Author() + filter.Subject() + filter.Keywords() +
                filter.Creator() + filter.Producer(),
            "ResultsLabMoisturewheatKorvi QMKorvi");
  EXPECT_EQ(filter.OwnerPassword(), "owner");
  EXPECT_EQ(filter.UserPassword(), "user");
  EXPECT_EQ(filter.ProtectionFlags(),
            (TrptPDFEncBits{TrptPDFEncBit::Modify, TrptPDFEncBit::Annot}));
  // In the PDF permission bits printing is 4, modifying 8, copying 16 and annotating 32. With
  // everything allowed the value is -4; taking away 4 and 16 gives -24.
  EXPECT_EQ(TrptPDFEncryption::PermissionBits(filter.Document().ProtectionFlags), -24);
  EXPECT_TRUE(filter.HideToolbar() && filter.HideMenubar() && filter.HideWindowUI() &&
              filter.FitWindow() && filter.CenterWindow() && filter.PrintScaling());

  // And back: a second dialog shows what the filter now holds.
  TrptPDFExportDialogOptions again;
  again.PrepareControls();
  again.OptionsFromFilter(&filter);
  EXPECT_EQ(again.VersionText, "1.5");
  EXPECT_EQ(again.QualityText, "80");
  EXPECT_FALSE(again.PrintAllowed || again.CopyAllowed);
  EXPECT_TRUE(again.ModifyAllowed && again.AnnotAllowed);
  EXPECT_EQ(again.UserPassword, "user");
  EXPECT_TRUE(again.Transparency && again.HideToolbar && again.PrintScaling);
}

// A PDF/A standard wins over a version chosen before it.
TEST_F(PdfDialogOptions, StandardImposesItsVersionOnTheFilter) {
  options.SelectStandard(QStringLiteral("PDF/A-2b"));
  options.OptionsToFilter(&filter);
  EXPECT_EQ(filter.PDFStandard(), psPDFA_2b);
  EXPECT_EQ(filter.PDFVersion(), pv17);
  // PDF/A requires embedded fonts, so the flag must arrive along with the standard, though the
  // test does not set it.
  EXPECT_TRUE(filter.EmbeddedFonts());
}

TEST_F(PdfDialogOptions, ContradictoryOrUnknownTextsAreRefused) {
  struct Row {
    const char* name;
    const char* quality;
    const char* standard;
    const char* version;
    const char* message;
  };
  // Each row has one bad text beside two valid ones, so the message shows which text was refused.
  const Row rows[] = {
      {"quality not a number", "high", "None", "1.7", "'high' is not a valid integer value"},
      {"unknown standard", "90", "PDF/X-4", "1.7", "Unknown/unsupported PDF standard: \"PDF/X-4\""},
      {"unknown version", "90", "None", "2.0", "Unknown/unsupported PDF version: \"2.0\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    options.QualityText = QLatin1String(row.quality);
    // Assigned directly because SelectStandard ignores a text outside its list, and the bad value
    // would then not reach OptionsToFilter.
    options.StandardText = QLatin1String(row.standard);
    options.VersionText = QLatin1String(row.version);
    options.Title = QStringLiteral("not taken");
    try {
      options.OptionsToFilter(&filter);
      // Reached only if nothing was thrown; it records the failure and lets the remaining rows
      // run.
      ADD_FAILURE() << "accepted";
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(e.Message(), row.message);
    }
    EXPECT_EQ(filter.Title(), "") << "a refused dialog changes nothing";
    // The last two rows carry a valid quality of 90, so a remaining 95 shows that the texts are
    // all checked before anything is stored.
    EXPECT_EQ(filter.Quality(), 95);
  }
}

TEST(PdfDialogOptionsReport, OutlineFollowsTheReportsPreview) {
  // Declared before the filter, so it is destroyed after the filter that refers to it.
  TrptReport report(nullptr);
  TrptPDFExport filter(nullptr);
  filter.SetReport(&report);
  report.PreviewOptions()->OutlineVisible = false;
  TrptPDFExportDialogOptions options;
  options.PrepareControls();
  options.OptionsFromFilter(&filter);
  EXPECT_FALSE(options.Outline);
  EXPECT_FALSE(options.OutlineEnabled);
  EXPECT_FALSE(filter.Outline());

  report.PreviewOptions()->OutlineVisible = true;
  // The same dialog is loaded a second time, without PrepareControls, and must replace the false
  // values of the first load.
  options.OptionsFromFilter(&filter);
  EXPECT_TRUE(options.Outline && options.OutlineEnabled);
}

}  // namespace
}  // namespace rpt
