// The designer window's report-wide dialogs opened from its commands: OK
// marks the report modified and the window follows (styles applied to the
// objects, the data tree), Cancel changes nothing; "Tab Order..." shows on
// dialog pages only; "New..." runs the chosen wizard; a double click on
// the data tree's "No data available" opens "Data..."; the standard
// wizard's "New table..." runs the dataset wizard a program registered.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "platform/rtl/published.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/combobox.h"
#include "platform/ui/listbox.h"
#include "platform/ui/listview.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/treeview.h"
#include "report/designer/customwizard.h"
#include "report/designer/reportdialogs/about.h"
#include "report/designer/reportdialogs/reportdata.h"
#include "report/designer/reportdialogs/styleeditor.h"
#include "report/designer/reportdialogs/vareditor.h"
#include "report/designer/trees/datatree.h"
#include "report/designer/window/designerform.h"
#include "report/designer/wizards/newitem.h"
#include "report/designer/wizards/stdwizardform.h"
#include "report/engine/report.h"
#include "report/model/dbdataset.h"
#include "report/model/dialogpage.h"
#include "report/model/memoview.h"
#include "report/model/registries.h"
#include "report/model/reportdatasets.h"
#include "report/model/styles.h"
#include "report/model/variables.h"
#include "tests/fixtures/modals.h"
#include "tests/report/designer/window/fixture.h"

using namespace rpt;

namespace designertest {

// The table wizard of a program that brings its own data: it adds a
// dataset of two columns to the report it runs on.
class TrptDBTableWizard : public TrptCustomWizard {
  RTL_CLASS(TrptDBTableWizard)
 public:
  using TrptCustomWizard::TrptCustomWizard;
  bool Execute() override {
    auto* data = new TrptDBDataset(Report());
    data->SetName(QStringLiteral("OrdersTable"));
    data->SetUserName(QStringLiteral("Orders"));
    rtl::TStringList columns;
    columns.SetText(QStringLiteral("ID=ID\nCUSTOMER=Customer"));
    data->SetFieldAliases(&columns);
    Report()->DataSets()->Add(data);
    return true;
  }
};
RTL_CLASS_INFO(TrptDBTableWizard, TrptCustomWizard)
void TrptDBTableWizard::DescribeClass(rtl::TClassBuilder<TrptDBTableWizard>&) {}

}  // namespace designertest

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

// On a page, a double click on the data tree's "No data available" of a
// report without datasets opens "Data...".
TEST_F(DesignerTest, ADoubleClickOnNoDataOpensTheReportData) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  ASSERT_NE(designer->Page(), nullptr);
  ASSERT_EQ(Report->DataSets()->Count(), 0);
  QWidget* noData = designer->DataTree->NoDataL->Widget();
  ASSERT_TRUE(noData->isVisible());
  QString opened;
  testsupport::AnswerModals({[&opened](QWidget* window) {
    opened = window->objectName();
    testsupport::PressButton(window, QStringLiteral("Cancel"));
  }});
  QTest::mouseDClick(noData, Qt::LeftButton);
  Settle();
  EXPECT_EQ(opened, QStringLiteral("rptReportDataForm"));
  designer->Close();
  Settle();
}

// "New table..." in the standard wizard runs the table wizard registered
// under its name: the dataset it adds is chosen with its fields listed.
// "New query..." finds no wizard of its name and changes nothing.
TEST_F(DesignerTest, NewTableRunsTheRegisteredTableWizard) {
  GetWizardRegistry().Register(designertest::TrptDBTableWizard::StaticClass(), nullptr, false);
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  QString chosen;
  QStringList fields;
  QString afterQuery;
  testsupport::AnswerModals({[designer](QWidget*) {
                               auto* form = OpenForm<TrptNewItemForm>(designer);
                               ASSERT_NE(form, nullptr);
                               // The standard report wizard.
                               form->ItemsLV->SetSelected(form->ItemsLV->Item(0));
                               form->OkB->Click();
                             },
                             [&](QWidget*) {
                               auto* form = OpenForm<TrptStdWizardForm>(designer);
                               ASSERT_NE(form, nullptr);
                               const auto shown = [form] {
                                 const int i = form->DatasetsCB->ItemIndex();
                                 return i >= 0 ? form->DatasetsCB->Items().value(i) : QString();
                               };
                               QTest::mouseClick(form->NewTableB->Widget(), Qt::LeftButton);
                               chosen = shown();
                               fields = form->FieldsLB->Items()->ToStringList();
                               QTest::mouseClick(form->NewQueryB->Widget(), Qt::LeftButton);
                               afterQuery = shown();
                               form->CancelB->Click();
                             }});
  designer->NewItemCmd->Execute();
  Settle();
  GetWizardRegistry().Unregister(designertest::TrptDBTableWizard::StaticClass());
  EXPECT_EQ(chosen, QStringLiteral("Orders"));
  EXPECT_EQ(fields, (QStringList{"ID", "Customer"}));
  EXPECT_EQ(afterQuery, QStringLiteral("Orders"));
  // Cancelled: the designer's report keeps its own data.
  EXPECT_EQ(Report->DataSets()->Count(), 0);
  EXPECT_NE(Report->FindObject(QStringLiteral("Memo1")), nullptr);
  designer->Close();
  Settle();
}

}  // namespace
