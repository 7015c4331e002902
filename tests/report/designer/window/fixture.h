// What the designer window's tests share: a report built in code (a data
// page and one report page with a title band holding a memo), the library's
// message boxes answered as a test says, and the designer window driven
// while it runs modally.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>

#include "report/model/messageboxes.h"
#include "tests/fixtures/messageboxes.h"

class QMenu;

namespace rpt {
class TrptDesignerForm;
class TrptMemoView;
class TrptReport;
class TrptReportPage;
class TrptReportTitle;
}  // namespace rpt

namespace designertest {

// The boxes shown are in Messages; the next one answers Answer (No unless
// a test says otherwise).
class DesignerTest : public ::testing::Test, protected testsupport::MessageBoxRecorder {
 protected:
  DesignerTest() : MessageBoxRecorder(rpt::rptIdNo) {}
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The open designer of the report (none when it is closed).
  rpt::TrptDesignerForm* Designer() const;
  // Opens the designer modally; `act` runs once the window is up and
  // must leave it closed (or the test fails after a while).
  void DesignModal(const std::function<void(rpt::TrptDesignerForm* designer)>& act);
  // The same in preview-page mode; answers DesignPreviewPage.
  bool DesignPreviewModal(const std::function<void(rpt::TrptDesignerForm* designer)>& act);
  // Opens the designer modeless and waits until it shows.
  rpt::TrptDesignerForm* DesignModeless();
  // The registry file the designer keeps its settings in.
  static QString RegistryFile();
  // Lets the window handle what is pending.
  static void Settle();
  // Gives the report the program's two datasets its templates name (user
  // datasets with the result fields), so a template can run.
  static void AddProgramDataSets(rpt::TrptReport& report);
  // A new report as SetUp makes it, for the next row of a table of cases
  // (the designer of the old one must be closed).
  void ResetReport();

  std::unique_ptr<rpt::TrptReport> Report;
  rpt::TrptReportPage* Page1 = nullptr;
  rpt::TrptReportTitle* Title = nullptr;
  rpt::TrptMemoView* Memo = nullptr;
};

// The sub-menu of the designer's menu bar entry `caption` as it opens, or
// of its entry `sub` inside it (captions without their hot keys).
QMenu* OpenBarMenu(rpt::TrptDesignerForm* form, const QString& caption, const QString& sub = {});
// The item of an open menu showing `caption`: "on", "off", "checked"
// (enabled and checked), or empty when none shows it.
QString ItemState(QMenu* menu, const QString& caption);

}  // namespace designertest
