// A user on a machine without printers downloads two samples, ticks them,
// opens the report and presses Print: the print dialog opens to print into
// a file ("Print to file" checked, no printer to pick), and the file typed
// as report.pdf is written under that very name, a PDF of the report's
// pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>

#include "report/model/printers.h"
#include "tests/app/usersession.h"
#include "tests/fixtures/printqueue.h"
#include "tests/fixtures/process.h"

namespace {

using namespace apptest;
using testsupport::RunTool;

using UserPrintsWithoutAPrinter = UserSession;

// The print dialog on top, or none.
QWidget* PrintDialog() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal->isVisible() && modal->findChild<QCheckBox*>(QStringLiteral("FileCB"))
             ? modal
             : nullptr;
}

QPushButton* ButtonOf(QWidget* window, const QString& caption) {
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text().remove(u'&') == caption && b->isVisible()) return b;
  return nullptr;
}

TEST_F(UserPrintsWithoutAPrinter, ThePrintDialogPrintsIntoTheFileAsNamed) {
  // The machine's print service, with no printer installed.
  testsupport::PrintQueue none;
  if (!none.Start({})) GTEST_SKIP() << "no print service here: " << none.Error().toStdString();
  const std::unique_ptr<rpt::TrptPrinters> installed = rpt::rptReplacePrinterList(nullptr);

  int printersListed = -1;
  bool printerChoosable = true, toFile = false, toFileFixed = false;
  std::vector<UserStep> session = ToTheReport(2);
  AppendSteps(
      session,
      {
          {"the preview", [] { return ReadyPreview() && ReadyPreview()->PrintB->Enabled(); },
           [this] {
             // The name the user will type in the file window.
             pdf = dir.filePath(QStringLiteral("report.pdf"));
             ClickOn(ReadyPreview()->PrintB->Widget());
           }},
          {"the print dialog",
           [] { return PrintDialog() && ButtonOf(PrintDialog(), QStringLiteral("OK")); },
           [&] {
             QWidget* d = PrintDialog();
             auto* printers = d->findChild<QComboBox*>(QStringLiteral("PrintersCB"));
             auto* file = d->findChild<QCheckBox*>(QStringLiteral("FileCB"));
             printersListed = printers ? printers->count() : -1;
             printerChoosable = printers && printers->isEnabled();
             toFile = file->isChecked();
             toFileFixed = !file->isEnabled();
             d->grab().save(QStringLiteral("pictures/app_print_dialog_no_printer.png"));
             ClickOn(ButtonOf(d, QStringLiteral("OK")));
           }},
          {"the printed file",
           [this] { return ReadyPreview() && !PrintDialog() && Written("report.pdf"); },
           [] { Keys(ReadyPreview()->Preview()->Widget(), Qt::Key_Escape); }},
          {"the preview closed", [] { return Idle() && !Main()->rptReport1->Preview(); },
           [] { Main()->Widget()->close(); }},
      });
  UserSteps steps(std::move(session));
  const bool ran = Run(steps);
  rpt::rptReplacePrinterList(nullptr);
  if (!ran) return;

  EXPECT_EQ(printersListed, 0);
  EXPECT_FALSE(printerChoosable);
  EXPECT_TRUE(toFile);
  EXPECT_TRUE(toFileFixed);
  const QStringList printed = QDir(dir.path()).entryList({QStringLiteral("report*")}, QDir::Files);
  EXPECT_EQ(printed, QStringList{QStringLiteral("report.pdf")});
  const QString file = dir.filePath(QStringLiteral("report.pdf"));
  const auto info = RunTool(QStringLiteral("pdfinfo"), {file});
  EXPECT_EQ(info.exitCode, 0) << info.out.toStdString();
  const auto text = RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
  for (const char* value : {"17.3", "13.8"})
    EXPECT_TRUE(text.out.contains(QString::fromLatin1(value))) << text.out.toStdString();
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

}  // namespace
