// The library's message boxes: their captions and icons from the string
// table, the answer of a question, and a report's silent modes.
#include "report/model/messageboxes.h"

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "report/model/component.h"
#include "report/model/registration.h"

using namespace rpt;
using rtl::String;

namespace {

// Lets the test switch the silent mode of one report between calls, since the mode is asked for
// through the virtual SilentMode().
class TSilentReport : public TrptReportBase {
 public:
  using TrptReportBase::TrptReportBase;
  TrptSilentMode SilentMode() const override { return Mode; }
  TrptSilentMode Mode = simMessageBoxes;
};

struct Shown {
  String Text, Caption;
  int Flags = -1;
};

TEST(MessageBoxes, CaptionsIconsAnswersAndSilentModes) {
  rptInitialize();
  std::vector<Shown> shown;
  // The handler is shared state that outlasts this test, and the new one captures shown by
  // reference, so the previous handler is kept and put back at the end.
  const TrptMessageBoxHandler previous =
      rptSetMessageBoxHandler([&](const String& text, const String& caption, int flags) {
        shown.push_back({text, caption, flags});
        return rptIdYes;
      });
  rptShowError(QStringLiteral("broken"));
  rptShowInfo(QStringLiteral("done"));
  EXPECT_EQ(rptAskConfirm(QStringLiteral("sure?"), rptMbYesNo), rptIdYes);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].Caption, QStringLiteral("Error"));
  EXPECT_EQ(shown[0].Flags, rptMbIconError);
  EXPECT_EQ(shown[1].Caption, QStringLiteral("Information"));
  EXPECT_EQ(shown[1].Flags, rptMbIconInformation);
  EXPECT_EQ(shown[2].Caption, QStringLiteral("Confirm"));
  // The caller passes the buttons alone; the question icon is added to them.
  EXPECT_EQ(shown[2].Flags, rptMbYesNo | rptMbIconQuestion);

  TSilentReport report(nullptr);
  rptReportError(&report, QStringLiteral("shown"));
  report.Mode = simSilent;
  rptReportError(&report, QStringLiteral("kept quiet"));
  // Three boxes from before plus "shown" make 4, so the silent call added none.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[3].Text, QStringLiteral("shown"));
  report.Mode = simReThrow;
  try {
    rptReportError(&report, QStringLiteral("raised"));
    ADD_FAILURE() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("raised"));
  }
  // With no report there is no mode to ask, so the message is shown: 4 becomes 5, which also
  // proves that the raised error opened no box.
  rptReportError(nullptr, QStringLiteral("no report"));
  EXPECT_EQ(shown.size(), 5u);

  // Without a handler a question is answered rptIdNone, not yes.
  rptSetMessageBoxHandler(nullptr);
  EXPECT_EQ(rptAskConfirm(QStringLiteral("nobody answers"), rptMbYesNo), rptIdNone);
  rptSetMessageBoxHandler(previous);
}

}  // namespace
