// What the object editors' tests share: a report with two datasets, a page
// with a master data band and a group header, a designer whose expression
// editor answers a set text, the library's messages caught, the private
// print service for the paper lists, and the user's clicks and typing.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "report/designer/customdesigner.h"
#include "report/model/messageboxes.h"
#include "tests/fixtures/messageboxes.h"

namespace rpt {
class TrptReport;
class TrptReportPage;
class TrptDataBand;
class TrptGroupHeader;
class TrptUserDataSet;
}  // namespace rpt
namespace ui {
class TCustomForm;
class TComboBox;
class TControl;
class TEdit;
}  // namespace ui

namespace objecteditorstest {

// A designer whose expression editor answers `Answer` (empty: Cancel).
class AnsweringDesigner : public rpt::TrptCustomDesigner {
 public:
  explicit AnsweringDesigner(rpt::TrptReport* report);
  rtl::String InsertExpression(const rtl::String& expr) override;
  rtl::String Answer;
  QStringList Asked;
};

class EditorTest : public ::testing::Test, protected testsupport::MessageBoxRecorder {
 protected:
  EditorTest();
  ~EditorTest() override;
  void SetUp() override;
  void TearDown() override;
  // Starts (once) the private print service and makes "office" current;
  // a test failure when it cannot run.
  static void UsePrinters();

  std::unique_ptr<rpt::TrptReport> Report;
  std::unique_ptr<AnsweringDesigner> Designer;
  rpt::TrptReportPage* Page = nullptr;
  rpt::TrptDataBand* Band = nullptr;
  rpt::TrptGroupHeader* Group = nullptr;
  rpt::TrptUserDataSet* Objects = nullptr;  // "Obiekty": NAZWA, OPIS
  rpt::TrptUserDataSet* Results = nullptr;  // "Wyniki": DATACZAS, DANE1, DANE2
};

// Runs `act` on the modal window of class F once it is the active form
// (looking again for at most five seconds), then returns; the window
// opens in the call the test makes next.
void OnModal(std::function<void(ui::TCustomForm* form)> act);
template <class F>
void On(std::function<void(F* form)> act) {
  OnModal([act = std::move(act)](ui::TCustomForm* form) {
    auto* f = dynamic_cast<F*>(form);
    ASSERT_NE(f, nullptr) << "another window is up";
    act(f);
  });
}

// A left click near the control's left edge, where a radio button's or
// check box's mark is.
void Click(ui::TControl* control);
void Pick(ui::TComboBox* box, const QString& text);
void Type(ui::TEdit* edit, const QString& text);
// Saves the window's picture as pictures/objecteditors_<name>.png in the
// test's folder.
void Shot(ui::TCustomForm* form, const char* name);

}  // namespace objecteditorstest
