// What the report dialogs' tests share: the library started once, the
// library's message boxes answered as a test says, a dialog driven while it
// runs modally, and pictures of windows saved into the build folder.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "report/model/messageboxes.h"
#include "tests/fixtures/messageboxes.h"

namespace ui {
class TCustomForm;
}

namespace dialogtest {

// The boxes shown are in Messages; the next one answers Answer (No unless
// a test says otherwise).
class DialogTest : public ::testing::Test, protected testsupport::MessageBoxRecorder {
 protected:
  DialogTest() : MessageBoxRecorder(rpt::rptIdNo) {}
  static void SetUpTestSuite();
  void SetUp() override;

  // Shows `form` modally; `act` runs once it is up and must end it.
  // Returns the modal result.
  static int RunModal(ui::TCustomForm* form, const std::function<void()>& act);
  // Saves a picture of the form as pictures/<name>.png; true when written.
  static bool SavePicture(ui::TCustomForm* form, const QString& name);
};

}  // namespace dialogtest
