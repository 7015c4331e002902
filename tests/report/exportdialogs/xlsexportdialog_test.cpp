// The spreadsheet export's option window, shown by the filter's ShowModal
// once installed, and the progress window a long export shows: its Cancel
// ends the export without a file.
#include "report/exportdialogs/xlsexportdialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/ui/application.h"
#include "platform/ui/checklst.h"
#include "platform/ui/edits.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/engine/exportloop.h"
#include "report/export/csvexport.h"
#include "report/export/exportprogress.h"
#include "report/export/xlsexport.h"
#include "report/exportdialogs/exportprogresswindow.h"
#include "report/library/librarystart.h"
#include "report/model/memoview.h"
#include "report/widgets/progress.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/export/exportdriver.h"

namespace rpt {
namespace {

// The comma expression makes the application while the program's statics are initialised, before a
// test can build a widget. The value itself is not needed, hence maybe_unused.
[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

// The form of class T the user sees.
template <class T>
T* Shown() {
  // Hidden forms are passed over and the first visible match wins. With none the answer is null,
  // which callers must check.
  for (int i = 0; i < ui::Screen->FormCount(); ++i)
    if (auto* form = dynamic_cast<T*>(ui::Screen->Forms(i)); form && form->Visible()) return form;
  return nullptr;
}

void Click(ui::TControl* control) {
  QWidget* w = control->Widget();
  // The point lies 6 pixels from the left edge at half height, where a check box or radio button
  // has its indicator. Qt ignores a click on the empty space to the right of their label, so the
  // centre of a wide control could miss.
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}

class XLSExportDialogTest : public ::testing::Test {
 protected:
  // The library started, and the window under test (of the library with
  // windows, which these tests do not link) in place of the runner before.
  void SetUp() override {
    rptStartLibrary();
    // Clearing the runner returns the one in place, which TearDown puts back. The install below
    // therefore finds no runner before it.
    previous = rptSetExportDialogRunner(nullptr);
    rptInstallXLSExportDialog();
    filter.reset(TrptCustomExportFilter::CreateNoRegister<TrptXLSExport>());
  }
  void TearDown() override { rptSetExportDialogRunner(previous); }

  // Shows the filter's dialog; `act` works the window once it is up.
  TrptModalResult Show(std::function<void(TrptXLSExportDialog&)> act) {
    // The timer is queued before ShowModal blocks, so it fires from the modal window's own event
    // loop. `act` is copied into the lambda and must end by closing the window, or ShowModal does
    // not return.
    QTimer::singleShot(0, [act] {
      TrptXLSExportDialog* dialog = Shown<TrptXLSExportDialog>();
      if (!dialog) {
        ADD_FAILURE() << "no dialog";
        // Whatever window did come up is closed, so the test fails instead of hanging.
        QApplication::activeModalWidget()->close();
        return;
      }
      act(*dialog);
    });
    return filter->ShowModal();
  }

  TrptExportDialogRunner previous;
  std::unique_ptr<TrptXLSExport> filter;
};

TEST_F(XLSExportDialogTest, ShowsTheFilterAndStoresTheChoices) {
  filter->SetEmptyLines(false);
  filter->SetFastExport(false);
  filter->SetGridLines(false);
  const TrptModalResult result = Show([](TrptXLSExportDialog& d) {
    EXPECT_EQ(d.Caption(), "Export to Excel");
    EXPECT_EQ(d.ContinuousCB->Caption(), "Continuous");
    EXPECT_EQ(d.PageBreaksCB->Caption(), "Page breaks");
    EXPECT_EQ(d.cbGrid->Caption(), "Grid Lines");
    EXPECT_EQ(d.OpenCB->Caption(), "Open after export");
    // Continuous is the reverse of EmptyLines: false in the filter shows as checked here, and the
    // click below that clears the box stores true.
    EXPECT_TRUE(d.ContinuousCB->Checked());
    EXPECT_FALSE(d.FastExpCB->Checked());
    EXPECT_FALSE(d.cbGrid->Checked());
    EXPECT_TRUE(d.MergeCB->Checked());
    d.Widget()->grab().save(QStringLiteral("xlsexportdialog.png"));
    Click(d.ContinuousCB);
    Click(d.FastExpCB);
    Click(d.MergeCB);
    Click(d.AsTextCB);
    QTest::keyClicks(d.PageNumbersE->Widget(), QStringLiteral("1-2"));
    // Typing a page range has selected the page numbers button without a click on it.
    EXPECT_TRUE(d.PageNumbersRB->Checked());
    Click(d.OkB);
  });
  EXPECT_EQ(result, rptModalOk);
  EXPECT_TRUE(filter->EmptyLines());
  EXPECT_FALSE(filter->SuppressPageHeadersFooters());
  EXPECT_TRUE(filter->FastExport());
  EXPECT_FALSE(filter->MergeCells());
  EXPECT_TRUE(filter->AsText());
  // The grid box was not clicked, so the false set at the start comes back unchanged.
  EXPECT_FALSE(filter->GridLines());
  EXPECT_EQ(filter->PageNumbers(), "1-2");
}

TEST_F(XLSExportDialogTest, CancelChangesNothing) {
  const TrptModalResult result = Show([](TrptXLSExportDialog& d) {
    Click(d.FastExpCB);
    Click(d.ContinuousCB);
    Click(d.CancelB);
  });
  EXPECT_EQ(result, rptModalCancel);
  // Nothing was set beforehand, so both are the values of a new filter. Had the clicks been
  // stored, both would now be false.
  EXPECT_TRUE(filter->FastExport());
  EXPECT_TRUE(filter->EmptyLines());
}

// Other filters keep the runner installed before.
TEST_F(XLSExportDialogTest, OtherFiltersGoToThePreviousRunner) {
  int asked = 0;
  rptSetExportDialogRunner([&](TrptBaseDialogExportFilter*, TrptExportDialogOptions&) {
    ++asked;
    return rptModalCancel;
  });
  // Installed again after the counting runner is set, so that this runner is the one before it;
  // the install in SetUp had none to pass other filters on to.
  rptInstallXLSExportDialog();
  std::unique_ptr<TrptCSVExport> other(TrptCustomExportFilter::CreateNoRegister<TrptCSVExport>());
  EXPECT_EQ(other->ShowModal(), rptModalCancel);
  EXPECT_EQ(asked, 1);
}

// Pressing Cancel in the progress window ends the export: no file.
TEST(XLSExportProgress, CancelInTheProgressWindow) {
  rptStartLibrary();
  rptInstallExportProgressWindow();
  QTemporaryDir dir;
  const QByteArray oldRegistry = qgetenv("KORVI_REGISTRY");
  testsupport::WriteAll(dir.filePath("registry"), "[HKEY_CLASSES_ROOT\\Excel.Application]\n");
  qputenv("KORVI_REGISTRY", QFile::encodeName(dir.filePath("registry")));
  std::vector<testing::TestPage> pages;
  testing::TestPage& page = pages.emplace_back(794, 1123);
  for (int r = 0; r < 40; ++r)
    page.Add<TrptMemoView>(0, r * 20, 200, 20)->SetText(QStringLiteral("Row %1").arg(r));
  std::unique_ptr<TrptXLSExport> xls(TrptCustomExportFilter::CreateNoRegister<TrptXLSExport>());
  // Without the option window the run goes straight to the export and its progress window.
  xls->SetShowDialog(false);
  xls->SetFileName(dir.filePath("cancelled.xlsx"));
  bool pressed = false;
  // RunExport does not return until the export ends, so this fires only when the export handles
  // events. If no progress window is visible then, `pressed` stays false and the check below
  // fails.
  QTimer::singleShot(0, [&] {
    if (TrptProgress* progress = Shown<TrptProgress>()) {
      EXPECT_EQ(progress->Message(), "Setting up rows - 1");
      qobject_cast<QPushButton*>(progress->CancelB->Widget())->click();
      pressed = true;
    }
  });
  EXPECT_THROW(testing::RunExport(*xls, pages), EExportTerminated);
  // The factory and the variable are put back before the last checks, so other exports in this
  // program show no progress window.
  rptSetExportProgressFactory(nullptr);
  qputenv("KORVI_REGISTRY", oldRegistry);
  EXPECT_TRUE(pressed);
  EXPECT_FALSE(QFile::exists(dir.filePath("cancelled.xlsx")));
}

}  // namespace
}  // namespace rpt
