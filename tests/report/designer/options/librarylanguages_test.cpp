// The report library's windows and the designer's settings dialogs in the
// program's six languages: every window drawn in each language, with no
// caption cut off by its control, no label running into its neighbours and no
// English word left, and a picture of each saved for a look; switching back to
// English brings every English text back.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <functional>
#include <memory>

#include "platform/graphics/color.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/groupbox.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/controls/formatstrings.h"
#include "report/designer/controls/stylecontrols.h"
#include "report/designer/document/designerstrings.h"
#include "report/designer/editors/filleditor.h"
#include "report/designer/editors/frameeditor.h"
#include "report/designer/editors/highlighteditor.h"
#include "report/designer/options/optionseditor.h"
#include "report/designer/options/optionsstrings.h"
#include "report/designer/options/reporteditor.h"
#include "report/engine/report.h"
#include "report/export/csvexport.h"
#include "report/export/imageexport.h"
#include "report/export/odsexport.h"
#include "report/export/pdf/pdfexport.h"
#include "report/export/textexport.h"
#include "report/export/xlsexport.h"
#include "report/exportdialogs/baseexportdialog.h"
#include "report/exportdialogs/csvexportdialog.h"
#include "report/exportdialogs/imgexportdialog.h"
#include "report/exportdialogs/odfexportdialog.h"
#include "report/exportdialogs/pdfexportdialog.h"
#include "report/exportdialogs/textexportdialog.h"
#include "report/exportdialogs/xlsexportdialog.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/preview/pagesettings.h"
#include "report/preview/previewform.h"
#include "report/preview/printdialog.h"
#include "report/widgets/progress.h"
#include "report/widgets/reportdialogs.h"
#include "report/widgets/searchdialog.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/designer/options/windowtexts.h"

namespace {

using namespace rpt;
using namespace windowtexts;

struct Window {
  const char* Name;
  std::function<ui::TCustomForm*()> Make;
};

const Window kWindows[] = {
    {"DesignerOptions", [] { return new TrptOptionsEditor(nullptr); }},
    {"ReportSettings", [] { return new TrptReportEditorForm(nullptr); }},
    {"PrintDialog", [] { return new TrptPrintDialog(nullptr); }},
    {"PageSettings", [] { return new TrptPageSettingsForm(nullptr); }},
    {"Search", [] { return new TrptSearchDialog(nullptr); }},
    {"Password", [] { return new TrptPasswordForm(nullptr); }},
    {"InheritError", [] { return new TrptInheritErrorForm(nullptr); }},
    {"Progress", [] { return new TrptProgress(nullptr); }},
    {"FrameEditor", [] { return new TrptFrameEditorForm(nullptr); }},
    {"FillEditor", [] { return new TrptFillEditorForm(nullptr); }},
    {"HighlightEditor", [] { return new TrptHighlightEditorForm(nullptr); }},
};

// An export's options window as the export shows it: its captions taken
// from the table in force and its filter's options in its controls.
struct ExportWindow {
  const char* Name;
  std::function<TrptBaseExportDialog*()> Make;
  std::function<TrptBaseDialogExportFilter*()> Filter;
};

template <typename T>
std::function<T*()> Made() {
  return [] { return new T(nullptr); };
}

const ExportWindow kExportWindows[] = {
    {"PDFExport", Made<TrptPDFExportDialog>(), Made<TrptPDFExport>()},
    {"CSVExport", Made<TrptCSVExportDialog>(), Made<TrptCSVExport>()},
    {"TextExport", Made<TrptSimpleTextExportDialog>(), Made<TrptSimpleTextExport>()},
    {"ODFExport", Made<TrptODFExportDialog>(), Made<TrptODSExport>()},
    {"ImageExport", Made<TrptIMGExportDialog>(), Made<TrptJPEGExport>()},
    {"SpreadsheetExport", Made<TrptXLSExportDialog>(), Made<TrptXLSExport>()},
};

class LibraryLanguages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::App();
    rptStartLibrary();
    rptAddDesignerStrings();
    rptAddOptionsStrings();
    rptAddFormatStrings();
  }
  void TearDown() override { rptGetResources()->LoadLanguage(TableFile("english")); }
};

TEST_F(LibraryLanguages, EveryWindowFitsItsTextsInEveryLanguage) {
  for (const Language& language : kLanguages) {
    ASSERT_TRUE(QFileInfo::exists(TableFile(language.File))) << language.File;
    rptGetResources()->LoadLanguage(TableFile(language.File));
    EXPECT_EQ(rptGetStr(QStringLiteral("1")), QString::fromUtf8(language.OK));
    EXPECT_EQ(rptGetStr(QStringLiteral("101")), QString::fromUtf8(language.Print));
    for (const Window& w : kWindows) {
      std::unique_ptr<ui::TCustomForm> form(w.Make());
      MeasureWindow(form.get(), w.Name, language.File);
    }
    for (const ExportWindow& w : kExportWindows) {
      std::unique_ptr<TrptBaseDialogExportFilter> filter(w.Filter());
      std::unique_ptr<TrptExportDialogOptions> options = filter->CreateDialogOptions();
      options->PrepareControls();
      options->OptionsFromFilter(filter.get());
      std::unique_ptr<TrptBaseExportDialog> form(w.Make());
      form->PrepareControls(*options);
      form->OptionsToControls(*options);
      EXPECT_EQ(form->OkB->Caption(), QString::fromUtf8(language.OK)) << w.Name;
      EXPECT_EQ(form->GroupPageRange->Caption(), rptGetStr(QStringLiteral("ExportPageRange")));
      MeasureWindow(form.get(), w.Name, language.File);
    }
  }
}

// The preview window over a prepared page, every button of its tool bar
// shown, in each language: its words, hints and status bar in the language,
// and its captions fitting.
TEST_F(LibraryLanguages, ThePreviewSpeaksEveryLanguage) {
  TrptReport report(nullptr);
  auto* page = new TrptReportPage(&report);
  page->SetName(QStringLiteral("Page1"));
  auto* band = new TrptReportTitle(page);
  band->SetName(QStringLiteral("ReportTitle1"));
  auto* memo = new TrptMemoView(band);
  memo->SetName(QStringLiteral("Memo1"));
  memo->SetText(QStringLiteral("Moisture"));
  report.PreviewOptions()->Buttons = rptDefaultPreviewButtons();
  report.PreviewOptions()->Buttons.Include(pbPageSetup);
  report.PreviewOptions()->Maximized = false;
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.File);
    rptGetResources()->LoadLanguage(TableFile(language.File));
    ASSERT_TRUE(report.PrepareReport());
    std::unique_ptr<TrptPreviewForm, ui::TFormDeleter> form(new TrptPreviewForm(nullptr));
    form->Init(&report);
    MeasureWindow(form.get(), "Preview", language.File);
    EXPECT_EQ(form->Caption(), rptGetStr(QStringLiteral("100")));
    EXPECT_EQ(form->PrintB->Hint(), rptGetStr(QStringLiteral("102")));
    if (QString::fromLatin1(language.File) != u"english") {
      EXPECT_NE(rptGetStr(QStringLiteral("100")), QStringLiteral("Preview"));
      EXPECT_NE(form->PrintB->Hint(), QStringLiteral("Print the report"));
    }
  }
}

// The colour boxes name the standard colours in the language in force; a
// colour without a name shows its number.
TEST_F(LibraryLanguages, ColourBoxesNameTheColoursInTheLanguage) {
  struct Case {
    const char* File;
    const char* Red;
    const char* None;
  };
  const Case cases[] = {
      {"polish", "Czerwony", "Brak"}, {"german", "Rot", "Keine"},    {"french", "Rouge", "Aucune"},
      {"spanish", "Rojo", "Ninguno"}, {"russian", "Красный", "Нет"}, {"english", "Red", "None"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    rptGetResources()->LoadLanguage(TableFile(c.File));
    EXPECT_EQ(TrptColorComboBox::ColorName(gfx::clRed), QString::fromUtf8(c.Red));
    EXPECT_EQ(TrptColorComboBox::ColorName(gfx::clNone), QString::fromUtf8(c.None));
    EXPECT_EQ(TrptColorComboBox::ColorName(gfx::TColor(0x123456)), QStringLiteral("$123456"));
  }
}

// The English table brings back every text a language table replaced,
// also after a chain of languages.
TEST_F(LibraryLanguages, EnglishComesBackWhole) {
  const String before[] = {rptGetStr(QStringLiteral("3000")), rptGetStr(QStringLiteral("4729")),
                           rptGetStr(QStringLiteral("8706")), rptGetStr(QStringLiteral("dsCode"))};
  for (const char* file : {"polish", "russian", "german"})
    rptGetResources()->LoadLanguage(TableFile(file));
  EXPECT_EQ(rptGetStr(QStringLiteral("3000")), QStringLiteral("Designer-Optionen"));
  rptGetResources()->LoadLanguage(TableFile("english"));
  const String after[] = {rptGetStr(QStringLiteral("3000")), rptGetStr(QStringLiteral("4729")),
                          rptGetStr(QStringLiteral("8706")), rptGetStr(QStringLiteral("dsCode"))};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]);
}

// A table added after a language was chosen (a window made later) keeps the
// language's texts at once, and again when the language is applied again.
TEST_F(LibraryLanguages, ATableAddedLaterFollowsTheLanguage) {
  rptGetResources()->LoadLanguage(TableFile("french"));
  rptGetResources()->AddXML(
      QByteArray("<?xml version=\"1.1\" encoding=\"utf-8\"?><Resources CodePage=\"1252\">"
                 "<StrRes Name=\"3001\" Text=\"Grid\"/></Resources>"));
  EXPECT_EQ(rptGetStr(QStringLiteral("3001")), QStringLiteral("Grille"));
  rptGetResources()->ReapplyLanguage();
  EXPECT_EQ(rptGetStr(QStringLiteral("3001")), QStringLiteral("Grille"));
}

}  // namespace
