// F1 in the report library's windows: the preview, the print and page
// settings dialogs, the search dialog, the export option windows and the
// designer's dialogs and editors. Pressed on the focused control, it opens
// the help file beside the program once, or says that no help is installed
// and which file is missing, in the language in force. A report's own
// dialog leaves F1 to the report.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "platform/shell/shell.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "report/designer/customdesigner.h"
#include "report/designer/editors/frameeditor.h"
#include "report/designer/objecteditors/groupeditor.h"
#include "report/designer/objecteditors/pageeditor.h"
#include "report/designer/options/optionseditor.h"
#include "report/designer/options/reporteditor.h"
#include "report/designer/reportdialogs/styleeditor.h"
#include "report/designer/reportdialogs/vareditor.h"
#include "report/engine/report.h"
#include "report/exportdialogs/csvexportdialog.h"
#include "report/exportdialogs/pdfexportdialog.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/model/utils.h"
#include "report/preview/pagesettings.h"
#include "report/preview/previewform.h"
#include "report/preview/printdialog.h"
#include "report/widgets/reportdialogs.h"
#include "report/widgets/searchdialog.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/designer/options/windowtexts.h"

namespace {

using namespace rpt;

struct HelpWindow {
  const char* Name;
  std::function<ui::TCustomForm*()> Make;
};

class HelpKey : public ::testing::Test, protected testsupport::MessageBoxRecorder {
 protected:
  static void SetUpTestSuite() {
    testsupport::App();
    rptStartLibrary();
  }
  void SetUp() override {
    Record();
    FOldOpen = shell::SetShellOpenHook([this](const shell::TShellOpenRequest& request) {
      Opened << request.FileName;
      return true;
    });
    FOldHelp = rptGetResources()->HelpFile();
    rptGetResources()->SetHelpFile(HelpName());
    QFile::remove(HelpPath());

    auto* page = new TrptReportPage(&Report);
    page->SetName(QStringLiteral("Page1"));
    Group = new TrptGroupHeader(page);
    Group->SetName(QStringLiteral("GroupHeader1"));
    auto* title = new TrptReportTitle(page);
    title->SetName(QStringLiteral("ReportTitle1"));
    auto* memo = new TrptMemoView(title);
    memo->SetName(QStringLiteral("Memo1"));
    memo->SetText(QStringLiteral("Moisture"));
    Page = page;
    Designer = std::make_unique<TrptCustomDesigner>(nullptr, &Report, false);
    Designer->SetPage(page);
  }
  void TearDown() override {
    Designer.reset();
    QFile::remove(HelpPath());
    rptGetResources()->SetHelpFile(FOldHelp);
    rptGetResources()->LoadLanguage(windowtexts::TableFile("english"));
    shell::SetShellOpenHook(std::move(FOldOpen));
  }
  // The help file lies in the program's folder, which other runs of these
  // tests may share: each process names its own.
  static String HelpName() {
    return QStringLiteral("helpkey-test-%1.chm").arg(QCoreApplication::applicationPid());
  }
  static String HelpPath() { return rptGetAppDir() + HelpName(); }

  // The windows, each made as its caller makes it.
  std::vector<HelpWindow> Windows() {
    return {
        {"Preview",
         [this] {
           // Preparing puts the report's objects back as new ones: the
           // preview has a report of its own.
           auto* page = new TrptReportPage(&Prepared);
           page->SetName(QStringLiteral("Page1"));
           new TrptReportTitle(page);
           Prepared.PreviewOptions()->Maximized = false;
           EXPECT_TRUE(Prepared.PrepareReport());
           auto* f = new TrptPreviewForm(nullptr);
           f->Init(&Prepared);
           return f;
         }},
        {"PrintDialog", [] { return new TrptPrintDialog(nullptr); }},
        {"PageSettings", [] { return new TrptPageSettingsForm(nullptr); }},
        {"Search", [] { return new TrptSearchDialog(nullptr); }},
        {"PDFExport", [] { return new TrptPDFExportDialog(nullptr); }},
        {"CSVExport", [] { return new TrptCSVExportDialog(nullptr); }},
        {"DesignerOptions", [] { return new TrptOptionsEditor(nullptr); }},
        {"ReportSettings", [] { return new TrptReportEditorForm(nullptr); }},
        {"PageOptions",
         [this] {
           auto* f = new TrptPageEditorForm(nullptr);
           f->FDesigner = Designer.get();
           f->FPage = Page;
           return f;
         }},
        {"GroupEditor",
         [this] {
           auto* f = new TrptGroupEditorForm(nullptr);
           f->FGroupHeader = Group;
           f->FReport = &Report;
           f->FDesigner = Designer.get();
           return f;
         }},
        {"Variables", [this] { return new TrptVarEditorForm(nullptr, &Report); }},
        {"Styles", [this] { return new TrptStyleEditorForm(nullptr, &Report); }},
        {"FrameEditor", [] { return new TrptFrameEditorForm(nullptr); }},
    };
  }

  // Shows the window, presses F1 on its focused control (or on the window
  // when none has the focus) and closes it.
  static void PressF1(ui::TCustomForm* form) {
    form->Show();
    ui::Application->ProcessMessages();
    QWidget* window = form->Widget();
    ASSERT_NE(window, nullptr);
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key_F1);
    ui::Application->ProcessMessages();
    form->Hide();
  }

  TrptReport Report{nullptr};
  TrptReport Prepared{nullptr};
  TrptReportPage* Page = nullptr;
  TrptGroupHeader* Group = nullptr;
  std::unique_ptr<TrptCustomDesigner> Designer;
  QStringList Opened;

 private:
  shell::TShellOpenHook FOldOpen;
  String FOldHelp;
};

TEST_F(HelpKey, EveryLibraryWindowSaysThatNoHelpIsInstalled) {
  const String path = QDir::toNativeSeparators(HelpPath());
  for (const HelpWindow& w : Windows()) {
    SCOPED_TRACE(w.Name);
    Messages.clear();
    std::unique_ptr<ui::TCustomForm, ui::TFormDeleter> form(w.Make());
    PressF1(form.get());
    ASSERT_EQ(Messages.size(), 1) << Messages.join(u'|').toStdString();
    EXPECT_EQ(Messages[0],
              QStringLiteral("No help is installed: the help file %1 was not found.").arg(path));
  }
  EXPECT_TRUE(Opened.isEmpty());

  // In the language in force.
  rptGetResources()->LoadLanguage(windowtexts::TableFile("polish"));
  Messages.clear();
  std::unique_ptr<ui::TCustomForm, ui::TFormDeleter> form(new TrptPrintDialog(nullptr));
  PressF1(form.get());
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(
      Messages[0],
      QStringLiteral("Pomoc nie jest zainstalowana: nie znaleziono pliku pomocy %1.").arg(path));
}

TEST_F(HelpKey, EveryLibraryWindowOpensAnInstalledHelpFileOnce) {
  {
    QFile file(HelpPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("help");
  }
  for (const HelpWindow& w : Windows()) {
    SCOPED_TRACE(w.Name);
    Opened.clear();
    std::unique_ptr<ui::TCustomForm, ui::TFormDeleter> form(w.Make());
    PressF1(form.get());
    EXPECT_EQ(Opened, QStringList{HelpPath()});
  }
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
}

TEST_F(HelpKey, AReportsOwnDialogLeavesF1ToTheReport) {
  std::unique_ptr<ui::TCustomForm, ui::TFormDeleter> form(new TrptDialogForm(nullptr));
  PressF1(form.get());
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'|').toStdString();
  EXPECT_TRUE(Opened.isEmpty());
}

}  // namespace
