// What the preview tests share: the private print service (the report
// library's printer list is global) with two queues, "Archive" and
// "office" (the default), started on first use and kept to the end of the
// program; the library's messages caught instead of shown; and a user's
// clicks and typing in the windows.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "report/model/messageboxes.h"
#include "tests/fixtures/messageboxes.h"

namespace rpt {
class TrptReport;
}
namespace testsupport {
class PrintQueue;
}
namespace ui {
class TCustomForm;
class TComboBox;
class TControl;
class TEdit;
}  // namespace ui

namespace previewtest {

// True when the service runs and the printer list shows its queues;
// `error` says why not otherwise.
bool StartPrinters(QString& error);
// The running service (after StartPrinters).
testsupport::PrintQueue* PrintService();

// The windows' pictures from the program's folder (KORVI_BIN_DIR).
void UseProgramPictures();

// A report's dialog over the print service's "office" printer.
// The boxes shown are in Messages.
class ReportDialogTest : public ::testing::Test, protected testsupport::MessageBoxRecorder {
 protected:
  ReportDialogTest();
  ~ReportDialogTest() override;
  void SetUp() override;
  // Shows `form` modally; `act` drives it once it is up.
  static int RunModal(ui::TCustomForm* form, std::function<void()> act);

  std::unique_ptr<rpt::TrptReport> Report;
};

// A left click near the control's left edge, where a radio button's or
// check box's mark is.
void Click(ui::TControl* control);
// Picks the entry of that text as the user does (a test failure when
// there is none).
void Pick(ui::TComboBox* box, const QString& text);
// Replaces the edit's text by typing.
void Type(ui::TEdit* edit, const QString& text);
// Runs `act` once the window has handled what happened before.
void Later(std::function<void()> act, int ms = 50);

}  // namespace previewtest
