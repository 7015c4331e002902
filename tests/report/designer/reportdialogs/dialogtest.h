// What the report dialogs' tests share: the library started once, the
// library's message boxes answered as a test says, a dialog driven while it
// runs modally, and pictures of windows saved into the build folder.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "report/model/messageboxes.h"

namespace ui {
class TCustomForm;
}

namespace dialogtest {

class DialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Shows `form` modally; `act` runs once it is up and must end it.
  // Returns the modal result.
  static int RunModal(ui::TCustomForm* form, const std::function<void()>& act);
  // Saves a picture of the form as pictures/<name>.png; true when written.
  static bool SavePicture(ui::TCustomForm* form, const QString& name);

  // The texts of the boxes shown, and the button the next box answers.
  QStringList Messages;
  int Answer = rpt::rptIdNo;

 private:
  rpt::TrptMessageBoxHandler FOldBox;
};

}  // namespace dialogtest
