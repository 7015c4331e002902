// Printing a report whose options ask for the print dialog: the dialog
// comes up, OK prints the pages, Cancel prints nothing.
#include "report/preview/printdialogrunner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/filedialogs.h"
#include "report/engine/previewpages.h"
#include "report/engine/printloop.h"
#include "report/engine/report.h"
#include "report/model/options.h"
#include "report/model/printers.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/printqueue.h"
#include "tests/fixtures/process.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/engine/preparedpages.h"
#include "tests/report/preview/previewfixture.h"

using namespace rpt;

namespace {

// Evaluated at start-up for the call alone; nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

// Presses the button of that caption in the modal window once it is up.
void PressWhenShown(const QString& caption, int tries = 100) {
  // Looks every 50 ms, about five seconds in all with the default count. It must be armed before
  // the call that opens the window, as that call blocks in its modal loop. The captures are copies
  // because the function has returned by the time the timer fires.
  QTimer::singleShot(50, [caption, tries] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      if (tries > 0) PressWhenShown(caption, tries - 1);
      return;
    }
    // Qt marks the access key with "&", so a button "&OK" matches "OK". text() returns a copy, and
    // the button keeps its caption.
    for (QPushButton* button : modal->findChildren<QPushButton*>())
      if (button->text().remove(QLatin1Char('&')) == caption) {
        QTest::mouseClick(button, Qt::LeftButton);
        // Leaves at once, since the click may have closed the window that owns these buttons.
        return;
      }
    ADD_FAILURE() << "no button " << caption.toStdString();
  });
}

class PrintDialogRunnerTest : public previewtest::ReportDialogTest {};

TEST_F(PrintDialogRunnerTest, OkPrintsAndCancelDoesNot) {
  // The runner is global: it is registered here and taken off again at the end of the test, so
  // other tests print without it.
  rptRegisterPrintDialog();
  testsupport::PreparedPagesTemplate pagesTemplate(Report.get());
  TrptPreviewPages pages(Report.get());
  pagesTemplate.Fill(&pages, 2, 1);
  Report->PrintOptions()->ShowDialog = true;
  std::vector<int> printed;
  // Notes the copy number of each page sent to print, so an empty vector means that nothing was
  // printed.
  Report->OnPrintPage = [&](TrptComponent*, int copy) { printed.push_back(copy); };

  PressWhenShown(QStringLiteral("Cancel"));
  EXPECT_FALSE(pages.Print());
  EXPECT_TRUE(printed.empty());

  // The same prepared pages are printed again after the cancelled run, which shows that Cancel
  // left them usable.
  PressWhenShown(QStringLiteral("OK"));
  EXPECT_TRUE(pages.Print());
  // Two pages of the first copy give one entry each: 1, 1.
  EXPECT_EQ(printed, std::vector<int>({1, 1}));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  rptSetPrintDialogRunner(nullptr);
}

// Runs `act` on the modal window of that object name once it is up.
void WhenShown(const QString& name, std::function<void(QWidget*)> act, int tries = 100) {
  QTimer::singleShot(50, [name, act, tries] {
    QWidget* modal = QApplication::activeModalWidget();
    // Another modal window counts as "not yet": while one window opens over another, the wrong one
    // may be active for a while.
    if (!modal || modal->objectName() != name) {
      if (tries > 0)
        WhenShown(name, act, tries - 1);
      else {
        ADD_FAILURE() << "no window " << name.toStdString();
        if (modal) modal->close();  // the test goes on
      }
      return;
    }
    act(modal);
  });
}

// Compares captions without the "&" of the access key and returns the first match, or null when
// there is none.
QPushButton* Button(QWidget* window, const QString& caption) {
  for (QPushButton* button : window->findChildren<QPushButton*>())
    if (button->text().remove(QLatin1Char('&')) == caption) return button;
  return nullptr;
}

// "Properties..." in the print dialog opens the printer's own window with
// the choices its driver offers; the print dialog stays open behind it.
TEST_F(PrintDialogRunnerTest, PropertiesOpenThePrintersWindow) {
  rptRegisterPrintDialog();
  testsupport::PreparedPagesTemplate pagesTemplate(Report.get());
  TrptPreviewPages pages(Report.get());
  pagesTemplate.Fill(&pages, 1, 1);
  Report->PrintOptions()->ShowDialog = true;
  QString printDialog, title;
  QStringList sources;
  // Starts as the opposite of what is expected, so a step that never ran fails the check.
  bool duplexOffered = true;
  // This first step takes whichever modal window is up and keeps its object name, by which the
  // dialog is found again later.
  QTimer::singleShot(50, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    printDialog = dialog->objectName();
    // Armed before the click on "Properties...", because that click can stay inside the new
    // window's modal loop until it closes. The timer still fires in there.
    WhenShown(QStringLiteral("PrinterProperties"), [&](QWidget* properties) {
      title = properties->windowTitle();
      auto* source = properties->findChild<QComboBox*>(QStringLiteral("SourceCB"));
      // When the box is not found the loop does not run, and the empty list fails the comparison
      // below.
      for (int i = 0; source && i < source->count(); ++i) sources << source->itemText(i);
      auto* duplex = properties->findChild<QComboBox*>(QStringLiteral("DuplexCB"));
      duplexOffered = duplex && duplex->isEnabled();
      QTest::mouseClick(Button(properties, QStringLiteral("OK")), Qt::LeftButton);
      // Once the properties are closed, waits for the print dialog to be the active window again
      // and cancels it, which lets Print() return false.
      WhenShown(printDialog,
                [](QWidget* back) { QTest::mouseClick(Button(back, "Cancel"), Qt::LeftButton); });
    });
    QPushButton* properties = Button(dialog, QStringLiteral("Properties..."));
    ASSERT_NE(properties, nullptr);
    QTest::mouseClick(properties, Qt::LeftButton);
  });
  EXPECT_FALSE(pages.Print());
  EXPECT_EQ(title, QStringLiteral("office Properties"));
  EXPECT_EQ(sources, QStringList{QStringLiteral("Automatic")}) << "the queue's driver has no trays";
  EXPECT_FALSE(duplexOffered) << "nor two-sided printing";
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  rptSetPrintDialogRunner(nullptr);
}

// A system without printers: the dialog still opens, to print into a file
// only (no printer to choose, "Print to file" checked for good); the pages
// go into the file under the name the user gave, as PDF, ".prn" added only
// to a name without an extension.
TEST_F(PrintDialogRunnerTest, WithoutPrintersTheDialogPrintsIntoAFile) {
  // A second service with no queues, local to this test; the shared one from SetUp keeps running.
  testsupport::PrintQueue none;
  ASSERT_TRUE(none.Start({})) << "the private print service could not start: "
                              << none.Error().toStdString();
  // The replaced list is held here and handed back at the end, as the other tests need its two
  // queues. The new one is built while the empty service is in use.
  std::unique_ptr<TrptPrinters> installed = rptReplacePrinterList(std::make_unique<TrptPrinters>());
  previewtest::PrintService()->Use();
  ASSERT_FALSE(GetPrinterList()->HasPhysicalPrinters());
  rptRegisterPrintDialog();
  testsupport::PreparedPagesTemplate pagesTemplate(Report.get());
  TrptPreviewPages pages(Report.get());
  pagesTemplate.Fill(&pages, 2, 1);
  Report->PrintOptions()->ShowDialog = true;
  QTemporaryDir out;
  const struct {
    const char* typed;
    const char* written;
  } cases[] = {{"report.pdf", "report.pdf"}, {"report", "report.prn"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString typed = out.filePath(QString::fromLatin1(c.typed));
    ui::TFileDialogHook old = ui::SetFileDialogHook([&](ui::TFileDialog& f) {
      f.SetFileName(typed);
      return true;
    });
    // The starting values are the reverse of the expected ones, so the checks fail if the step
    // below does not get to read the dialog.
    int printersListed = -1;
    bool printerChoosable = true, toFile = false, toFileFixed = false;
    QTimer::singleShot(50, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("PrintersCB"));
      auto* file = dialog->findChild<QCheckBox*>(QStringLiteral("FileCB"));
      // Both boxes are used next; a missing one ends this step only, not the whole test.
      ASSERT_TRUE(printers && file);
      printersListed = printers->count();
      printerChoosable = printers->isEnabled();
      toFile = file->isChecked();
      toFileFixed = !file->isEnabled();
      // "Print to file" is not clicked: it is expected to be checked already, so OK alone leads to
      // the file dialog's hook.
      QTest::mouseClick(Button(dialog, QStringLiteral("OK")), Qt::LeftButton);
    });
    EXPECT_TRUE(pages.Print());
    // The hook refers to this round's `typed`, so it goes before that string does.
    ui::SetFileDialogHook(std::move(old));
    EXPECT_EQ(printersListed, 0);
    EXPECT_FALSE(printerChoosable);
    EXPECT_TRUE(toFile);
    EXPECT_TRUE(toFileFixed);
    // The exact list shows that "report" became "report.prn" and that no second file was left
    // under the typed name.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{c.written});
    const QString written = out.filePath(QString::fromLatin1(c.written));
    // pdfinfo goes by the content, not the extension, so it must accept "report.prn" as well.
    const testsupport::ToolResult info = testsupport::RunTool(QStringLiteral("pdfinfo"), {written});
    EXPECT_EQ(info.exitCode, 0) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
        << info.out.toStdString();
    // "-" makes pdftotext write to standard output, where the text can be searched.
    const testsupport::ToolResult text =
        testsupport::RunTool(QStringLiteral("pdftotext"), {written, QStringLiteral("-")});
    EXPECT_TRUE(text.out.contains(QStringLiteral("Moisture results"))) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("Row 1.0"))) << text.out.toStdString();
    // Clears the folder for the next round, whose file list must hold its own file alone.
    QFile::remove(written);
  }
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  rptSetPrintDialogRunner(nullptr);
  rptReplacePrinterList(std::move(installed));
}

}  // namespace
