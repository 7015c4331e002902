// The report library's windows and the designer's settings dialogs in the
// program's six languages: every window drawn in each language, with no
// caption cut off by its control and no label running into its neighbours,
// and a picture of each saved for a look; switching back to English brings
// every English text back.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <functional>
#include <memory>

#include "platform/graphics/color.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "report/designer/controls/formatstrings.h"
#include "report/designer/controls/stylecontrols.h"
#include "report/designer/editors/filleditor.h"
#include "report/designer/editors/frameeditor.h"
#include "report/designer/editors/highlighteditor.h"
#include "report/designer/options/optionseditor.h"
#include "report/designer/options/optionsstrings.h"
#include "report/designer/options/reporteditor.h"
#include "report/designer/window/designerstrings.h"
#include "report/engine/report.h"
#include "report/exportdialogs/csvexportdialog.h"
#include "report/exportdialogs/imgexportdialog.h"
#include "report/exportdialogs/odfexportdialog.h"
#include "report/exportdialogs/pdfexportdialog.h"
#include "report/exportdialogs/textexportdialog.h"
#include "report/library/librarystart.h"
#include "report/model/resources.h"
#include "report/preview/pagesettings.h"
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
    {"PDFExport", [] { return new TrptPDFExportDialog(nullptr); }},
    {"CSVExport", [] { return new TrptCSVExportDialog(nullptr); }},
    {"TextExport", [] { return new TrptSimpleTextExportDialog(nullptr); }},
    {"ODFExport", [] { return new TrptODFExportDialog(nullptr); }},
    {"ImageExport", [] { return new TrptIMGExportDialog(nullptr); }},
    {"FrameEditor", [] { return new TrptFrameEditorForm(nullptr); }},
    {"FillEditor", [] { return new TrptFillEditorForm(nullptr); }},
    {"HighlightEditor", [] { return new TrptHighlightEditorForm(nullptr); }},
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
