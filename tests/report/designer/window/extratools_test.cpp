// The Extra Tools bar of the designer window: a wizard a program registers
// for the tool bar gets a button there, named by the wizard's description,
// and a click on it runs the wizard on the designed report; without such a
// wizard neither the bar nor its View menu item shows.
#include "report/designer/window/extratools.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <QWidget>

#include "platform/rtl/published.h"
#include "platform/ui/menus.h"
#include "platform/ui/toolbar.h"
#include "report/designer/customwizard.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/designerview.h"
#include "report/engine/report.h"
#include "report/model/memoview.h"
#include "report/model/registries.h"
#include "tests/report/designer/window/fixture.h"

namespace designertest {

using namespace rpt;

// A tool a program adds: it writes into the report's first text object.
class TrptTitleStampWizard : public TrptCustomWizard {
  RTL_CLASS(TrptTitleStampWizard)
 public:
  using TrptCustomWizard::TrptCustomWizard;
  String GetDescription() const override { return QStringLiteral("Stamp the title"); }
  bool Execute() override {
    auto* memo = dynamic_cast<TrptMemoView*>(Report()->FindObject(QStringLiteral("Memo1")));
    if (!memo) return false;
    memo->SetText(QStringLiteral("Stamped"));
    return true;
  }
};
RTL_CLASS_INFO(TrptTitleStampWizard, TrptCustomWizard)
void TrptTitleStampWizard::DescribeClass(rtl::TClassBuilder<TrptTitleStampWizard>&) {}

namespace {

class ExtraToolsTest : public DesignerTest {
 protected:
  void TearDown() override {
    DesignerTest::TearDown();
    GetWizardRegistry().Unregister(TrptTitleStampWizard::StaticClass());
  }
  // The designer opened with the stamp registered for the tool bar or not.
  TrptDesignerForm* Open(bool registered) {
    if (registered)
      GetWizardRegistry().Register(TrptTitleStampWizard::StaticClass(), nullptr, true);
    TrptDesignerForm* designer = DesignModeless();
    if (designer) designer->View->ToolbarsMI->Click();
    return designer;
  }
};

TEST_F(ExtraToolsTest, ARegisteredToolShowsTheBarAndRunsFromItsButton) {
  TrptDesignerForm* designer = Open(true);
  ASSERT_NE(designer, nullptr);
  ui::TToolBar* bar = designer->ExtraTools().ExtraToolsTB;
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->Widget()->isVisible());
  EXPECT_TRUE(designer->View->ExtraToolsTBMI->Visible());
  EXPECT_TRUE(designer->View->ExtraToolsTBMI->Checked());
  ASSERT_EQ(bar->ButtonCount(), 1);
  QWidget* button = bar->Buttons(0)->Widget();
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Button);
  EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Stamp the title"));
  EXPECT_FALSE(designer->Modified());

  QTest::mouseClick(button, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Memo->Text().trimmed(), QStringLiteral("Stamped"));
  EXPECT_TRUE(designer->Modified());

  // The View menu hides the bar and shows it again.
  designer->View->ExtraToolsTBMI->Click();
  EXPECT_FALSE(bar->Widget()->isVisible());
  designer->View->ExtraToolsTBMI->Click();
  EXPECT_TRUE(bar->Widget()->isVisible());
  Answer = rptIdNo;
}

// Opened twice: the place the first opening kept for the empty bar is
// taken back without a word.
TEST_F(ExtraToolsTest, WithoutAToolNeitherTheBarNorItsMenuItemShows) {
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    TrptDesignerForm* designer = Open(false);
    ASSERT_NE(designer, nullptr);
    ui::TToolBar* bar = designer->ExtraTools().ExtraToolsTB;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->ButtonCount(), 0);
    EXPECT_FALSE(bar->Widget()->isVisible());
    EXPECT_FALSE(designer->View->ExtraToolsTBMI->Visible());
    designer->Close();
    Settle();
  }
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
}

}  // namespace

}  // namespace designertest
