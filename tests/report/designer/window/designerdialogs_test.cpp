// The designer window's report-wide dialogs opened from its commands: OK
// marks the report modified and the window follows (styles applied to the
// objects, the data tree), Cancel changes nothing; "Tab Order..." shows on
// dialog pages only; "New..." runs the chosen wizard.
#include <gtest/gtest.h>

#include <QTimer>

#include "platform/ui/actnlist.h"
#include "platform/ui/listview.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/treeview.h"
#include "report/designer/reportdialogs/about.h"
#include "report/designer/reportdialogs/reportdata.h"
#include "report/designer/reportdialogs/styleeditor.h"
#include "report/designer/reportdialogs/vareditor.h"
#include "report/designer/window/designerform.h"
#include "report/designer/wizards/newitem.h"
#include "report/engine/report.h"
#include "report/model/dialogpage.h"
#include "report/model/memoview.h"
#include "report/model/styles.h"
#include "report/model/variables.h"
#include "tests/report/designer/window/fixture.h"

using namespace rpt;

namespace {

using designertest::DesignerTest;

// The first form of class T the designer owns, once it is up.
template <class T>
T* OpenForm(TrptDesignerForm* designer) {
  for (int i = 0; i < designer->ComponentCount(); ++i)
    if (auto* form = dynamic_cast<T*>(designer->Components(i)); form && form->Visible())
      return form;
  return nullptr;
}

// Runs `act` on the dialog of class T the next command opens.
template <class T>
void WhenOpen(TrptDesignerForm* designer, std::function<void(T*)> act) {
  QTimer::singleShot(0, [designer, act] {
    T* form = OpenForm<T>(designer);
    if (!form) {
      ADD_FAILURE() << "the dialog did not open";
      return;
    }
    act(form);
  });
}

TEST_F(DesignerTest, ReportDialogsChangeTheReportOnlyOnOk) {
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "applied" : "cancelled");
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    Memo->SetStyle(QStringLiteral("Result"));
    // Styles: a style named as the memo's comes to the memo.
    WhenOpen<TrptStyleEditorForm>(designer, [ok](TrptStyleEditorForm* form) {
      form->AddBClick(nullptr);
      String name = QStringLiteral("Result");
      form->StylesTVEdited(nullptr, form->StylesTV->Selected(), name);
      form->Styles()->Items(0)->Font()->SetColor(gfx::clRed);
      form->Styles()->Items(0)->ApplyFill = false;
      form->Styles()->Items(0)->ApplyFrame = false;
      if (ok)
        form->OkB->Click();
      else
        form->CancelB->Click();
    });
    designer->ReportStylesCmd->Execute();
    auto* memo = dynamic_cast<TrptMemoView*>(Report->FindObject(QStringLiteral("Memo1")));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(Report->Styles()->Count(), ok ? 1 : 0);
    EXPECT_EQ(memo->Font()->Color() == gfx::clRed, ok);
    EXPECT_EQ(designer->Modified(), ok);
    // Variables.
    WhenOpen<TrptVarEditorForm>(designer, [ok](TrptVarEditorForm* form) {
      form->NewCategoryBClick(nullptr);
      form->NewVarBClick(nullptr);
      if (ok)
        form->OkBClick(nullptr);
      else
        form->CancelBClick(nullptr);
    });
    designer->VariablesCmd->Execute();
    EXPECT_EQ(Report->Variables()->IndexOf(QStringLiteral("New Variable1")) >= 0, ok);
    Answer = rptIdNo;
    designer->Close();
    Settle();
    ResetReport();
  }
}

TEST_F(DesignerTest, TabOrderShowsOnDialogPagesOnly) {
  auto* dialog = new TrptDialogPage(Report.get());
  dialog->SetName(QStringLiteral("Ask"));
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  EXPECT_FALSE(designer->TabOrderMI->Visible());
  designer->ReloadPages(2);
  EXPECT_TRUE(designer->TabOrderMI->Visible());
  designer->Close();
  Settle();
}

TEST_F(DesignerTest, NewItemRunsTheChosenWizard) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  WhenOpen<TrptNewItemForm>(designer, [](TrptNewItemForm* form) {
    // "Standard Report": an empty report.
    form->ItemsLV->SetSelected(form->ItemsLV->Item(1));
    form->OkB->Click();
  });
  designer->NewItemCmd->Execute();
  EXPECT_EQ(Report->FindObject(QStringLiteral("Memo1")), nullptr);
  EXPECT_EQ(Report->PagesCount(), 2);
  EXPECT_EQ(Report->Pages(1)->Name(), QStringLiteral("Page1"));
  EXPECT_TRUE(designer->Modified());
  Answer = rptIdNo;
  designer->Close();
  Settle();
}

}  // namespace
