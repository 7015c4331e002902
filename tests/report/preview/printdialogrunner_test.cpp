// Printing a report whose options ask for the print dialog: the dialog
// comes up, OK prints the pages, Cancel prints nothing.
#include "report/preview/printdialogrunner.h"

#include <gtest/gtest.h>

#include <QApplication>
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

}  // namespace
