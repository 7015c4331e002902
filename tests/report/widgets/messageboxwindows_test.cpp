// The library's messages reach the program's modal box once installed: the
// kind of box and its buttons follow the message, and the button pressed
// comes back as the library's answer.
#include "report/widgets/messageboxwindows.h"

#include <gtest/gtest.h>

#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"
#include "report/model/messageboxes.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;

namespace {

[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

// One call of the modal box as the hook saw it, kept so that tests can check it after the
// library's call has returned.
struct TShownBox {
  rtl::String Text;
  ui::TMsgDlgType Type = ui::mtCustom;
  ui::TMsgDlgButtons Buttons;
};

class LibraryMessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two layers are set up: the library's messages are sent to the program's box, and the hook
    // then answers in place of that box, so no test waits for a user.
    rptInstallMessageBoxes();
    FPrevious = ui::SetMessageDlgHook(
        [this](const rtl::String& text, ui::TMsgDlgType type, ui::TMsgDlgButtons buttons) {
          Shown.push_back({text, type, buttons});
          // Press is read when the box is asked for, so a test can change the answer after SetUp.
          return Press;
        });
  }
  void TearDown() override {
    // Both layers are undone, so later tests in the same program find the earlier hook and no
    // library handler.
    ui::SetMessageDlgHook(FPrevious);
    rptSetMessageBoxHandler(nullptr);
  }
  std::vector<TShownBox> Shown;
  int Press = ui::mrOk;

 private:
  ui::TMessageDlgHook FPrevious;
};

TEST_F(LibraryMessageBoxes, QuestionsAnswerWithThePressedButton) {
  // Each row pairs the library's button set with the box's buttons, and the button pressed with
  // the library's answer. The press and the answer are constants of two different sets, so the
  // mapping is tested in both directions.
  const struct {
    int buttons, press, answer;
    ui::TMsgDlgButtons shown;
  } cases[] = {
      {rptMbYesNo, ui::mrYes, rptIdYes, {ui::mbYes, ui::mbNo}},
      {rptMbYesNo, ui::mrNo, rptIdNo, {ui::mbYes, ui::mbNo}},
      {rptMbYesNoCancel, ui::mrCancel, rptIdCancel, {ui::mbYes, ui::mbNo, ui::mbCancel}},
      {rptMbOKCancel, ui::mrOk, rptIdOK, {ui::mbOK, ui::mbCancel}},
      {rptMbOKCancel, ui::mrCancel, rptIdCancel, {ui::mbOK, ui::mbCancel}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Emptied for each case, so that a size of 1 proves that this question opened exactly one box.
    Shown.clear();
    Press = c.press;
    EXPECT_EQ(rptAskConfirm(QStringLiteral("Replace the file?"), c.buttons), c.answer);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, QStringLiteral("Replace the file?"));
    EXPECT_EQ(Shown[0].Type, ui::mtConfirmation);
    EXPECT_EQ(Shown[0].Buttons, c.shown);
  }
}

TEST_F(LibraryMessageBoxes, ErrorsAndInformationShowTheirKindOfBox) {
  rptShowError(QStringLiteral("The file is damaged"));
  rptShowInfo(QStringLiteral("Nothing found"));
  rptReportError(nullptr, QStringLiteral("No report"));  // shown without a report
  // Each of the three calls opens one box, in the order made, so the index tells which call is
  // checked.
  ASSERT_EQ(Shown.size(), 3u);
  EXPECT_EQ(Shown[0].Type, ui::mtError);
  EXPECT_EQ(Shown[0].Buttons, ui::TMsgDlgButtons({ui::mbOK}));
  EXPECT_EQ(Shown[1].Type, ui::mtInformation);
  EXPECT_EQ(Shown[2].Type, ui::mtError);
  EXPECT_EQ(Shown[2].Text, QStringLiteral("No report"));
}

}  // namespace
