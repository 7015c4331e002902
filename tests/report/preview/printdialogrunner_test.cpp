// Printing a report whose options ask for the print dialog: the dialog
// comes up, OK prints the pages, Cancel prints nothing.
#include "report/preview/printdialogrunner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "report/engine/previewpages.h"
#include "report/engine/printloop.h"
#include "report/engine/report.h"
#include "report/model/options.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/engine/preparedpages.h"
#include "tests/report/preview/fixture.h"

using namespace rpt;

namespace {

[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

// Presses the button of that caption in the modal window once it is up.
void PressWhenShown(const QString& caption, int tries = 100) {
  QTimer::singleShot(50, [caption, tries] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      if (tries > 0) PressWhenShown(caption, tries - 1);
      return;
    }
    for (QPushButton* button : modal->findChildren<QPushButton*>())
      if (button->text().remove(QLatin1Char('&')) == caption) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
      }
    ADD_FAILURE() << "no button " << caption.toStdString();
  });
}

class PrintDialogRunnerTest : public previewtest::ReportDialogTest {};

TEST_F(PrintDialogRunnerTest, OkPrintsAndCancelDoesNot) {
  rptRegisterPrintDialog();
  testsupport::PreparedPagesTemplate pagesTemplate(Report.get());
  TrptPreviewPages pages(Report.get());
  pagesTemplate.Fill(&pages, 2, 1);
  Report->PrintOptions()->ShowDialog = true;
  std::vector<int> printed;
  Report->OnPrintPage = [&](TrptComponent*, int copy) { printed.push_back(copy); };

  PressWhenShown(QStringLiteral("Cancel"));
  EXPECT_FALSE(pages.Print());
  EXPECT_TRUE(printed.empty());

  PressWhenShown(QStringLiteral("OK"));
  EXPECT_TRUE(pages.Print());
  EXPECT_EQ(printed, std::vector<int>({1, 1}));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  rptSetPrintDialogRunner(nullptr);
}

// Runs `act` on the modal window of that object name once it is up.
void WhenShown(const QString& name, std::function<void(QWidget*)> act, int tries = 100) {
  QTimer::singleShot(50, [name, act, tries] {
    QWidget* modal = QApplication::activeModalWidget();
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
  bool duplexOffered = true;
  QTimer::singleShot(50, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    printDialog = dialog->objectName();
    WhenShown(QStringLiteral("PrinterProperties"), [&](QWidget* properties) {
      title = properties->windowTitle();
      auto* source = properties->findChild<QComboBox*>(QStringLiteral("SourceCB"));
      for (int i = 0; source && i < source->count(); ++i) sources << source->itemText(i);
      auto* duplex = properties->findChild<QComboBox*>(QStringLiteral("DuplexCB"));
      duplexOffered = duplex && duplex->isEnabled();
      QTest::mouseClick(Button(properties, QStringLiteral("OK")), Qt::LeftButton);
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

}  // namespace
