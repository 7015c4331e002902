// The designer inside a panel of another window: its controls in the
// panel while the report is edited there, and the panel as it was once the
// designer closes, or the designer closed when the panel goes first.
#include <QDir>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/rtl/rtlmath.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/window/fixture.h"

namespace designertest {
namespace {

using namespace rpt;

class DesignerInPanel : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    Host.reset(new ui::TForm(nullptr));
    Host->SetBounds(0, 0, 1100, 760);
    Panel = new ui::TPanel(Host.get());
    Panel->SetParent(Host.get());
    Panel->SetAlign(ui::alClient);
    Note = new ui::TLabel(Host.get());
    Note->SetParent(Panel);
    Note->SetCaption(QStringLiteral("The host's own label"));
    Host->Show();
    Settle();
  }

  void TearDown() override {
    DesignerTest::TearDown();
    Host.reset();
  }

  // The controls standing in the panel.
  std::vector<ui::TControl*> InPanel() const {
    std::vector<ui::TControl*> list;
    for (int i = 0; i < Panel->ControlCount(); ++i) list.push_back(Panel->Controls(i));
    return list;
  }

  std::unique_ptr<ui::TForm, ui::TFormDeleter> Host;
  ui::TPanel* Panel = nullptr;
  ui::TLabel* Note = nullptr;
};

TEST_F(DesignerInPanel, TheReportIsEditedInThePanelAndClosingGivesThePanelBack) {
  // What is no window control gets no designer.
  rtl::TComponent notAPanel(nullptr);
  Report->DesignReportInPanel(&notAPanel);
  Settle();
  EXPECT_EQ(Designer(), nullptr);

  Report->DesignReportInPanel(Panel);
  Settle();
  TrptDesignerForm* d = Designer();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->HostPanel(), Panel);
  EXPECT_EQ(d->ParentForm, Host.get());
  EXPECT_FALSE(d->Visible());
  EXPECT_EQ(d->ControlCount(), 0);
  EXPECT_TRUE(Panel->ContainsControl(d->Workspace));
  EXPECT_TRUE(Panel->ContainsControl(d->Inspector));
  EXPECT_TRUE(Panel->ContainsControl(Note));
  EXPECT_EQ(d->Workspace->Widget()->window(), Host->Widget());
  EXPECT_TRUE(d->Workspace->Widget()->isVisible());
  EXPECT_EQ(d->Page(), static_cast<TrptPage*>(Page1));
  // A second request while it designs opens nothing more.
  Report->DesignReportInPanel(Panel);
  Settle();
  EXPECT_EQ(Designer(), d);
  QDir().mkpath(QStringLiteral("pictures"));
  Host->Widget()->grab().save(QStringLiteral("pictures/designer_in_panel.png"));

  // The memo clicked on the page and deleted with the Delete key.
  QWidget* surface = d->Workspace->Widget();
  const double scale = double(d->Workspace->Scale());
  const QPoint memo(int(rtl::Round(double(Memo->AbsLeft() + Memo->Width() / 2) * scale)),
                    int(rtl::Round(double(Memo->AbsTop() + Memo->Height() / 2) * scale)));
  QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, memo);
  Settle();
  ASSERT_EQ(d->SelectedObjects().Count(), 1);
  EXPECT_EQ(d->SelectedObjects().Items(0), Memo);
  QTest::keyClick(surface, Qt::Key_Delete);
  Settle();
  EXPECT_EQ(Report->FindObject(QStringLiteral("Memo1")), nullptr);
  Memo = nullptr;
  EXPECT_TRUE(d->Modified());

  // Alt+X closes it: the save question, answered No.
  Answer = rptIdNo;
  QTest::keyClick(surface, Qt::Key_X, Qt::AltModifier);
  Settle();
  EXPECT_EQ(Messages.size(), 1);
  EXPECT_EQ(Designer(), nullptr);
  EXPECT_EQ(InPanel(), std::vector<ui::TControl*>{Note});
  EXPECT_FALSE(Report->Modified());
  Host->Widget()->grab().save(QStringLiteral("pictures/designer_in_panel_closed.png"));

  // And it opens there again.
  Report->DesignReportInPanel(Panel);
  Settle();
  ASSERT_NE(Designer(), nullptr);
  EXPECT_EQ(Designer()->HostPanel(), Panel);
}

TEST_F(DesignerInPanel, APanelFreedFirstClosesTheDesigner) {
  Report->DesignReportInPanel(Panel);
  Settle();
  TrptDesignerForm* d = Designer();
  ASSERT_NE(d, nullptr);
  delete Panel;
  Panel = nullptr;
  Settle();
  EXPECT_EQ(Designer(), nullptr);
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
  // The host can give the report a new panel.
  Panel = new ui::TPanel(Host.get());
  Panel->SetParent(Host.get());
  Panel->SetAlign(ui::alClient);
  Report->DesignReportInPanel(Panel);
  Settle();
  ASSERT_NE(Designer(), nullptr);
  EXPECT_TRUE(Panel->ContainsControl(Designer()->Workspace));
}

}  // namespace
}  // namespace designertest
