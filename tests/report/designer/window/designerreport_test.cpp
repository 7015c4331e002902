// The designer window's report and page commands: "New Report" with its
// bands in each unit, the save question before it (Cancel keeps the report
// being edited, and so does a save that did not go through), new report
// and dialog pages, deleting a page together with the subreport that
// prints it, and a wizard that fails or is cancelled leaving the edited
// report as it was; the help from the Help menu and F1.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "platform/shell/shell.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/menus.h"
#include "report/designer/codeeditor/syntaxmemo.h"
#include "report/designer/customwizard.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/datapage.h"
#include "report/model/dialogpage.h"
#include "report/model/memoview.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/model/subreport.h"
#include "report/model/utils.h"
#include "tests/report/designer/window/fixture.h"

using namespace rpt;

namespace {

using designertest::DesignerTest;

QStringList PageNames(TrptReport* report) {
  QStringList names;
  for (int i = 0; i < report->PagesCount(); ++i) names << report->Pages(i)->Name();
  return names;
}

TEST_F(DesignerTest, NewReportBuildsTheDefaultBandsInEachUnit) {
  struct Case {
    const char* Name;
    TrptDesignerUnits Units;
    Extended BandHeight;
  };
  const Case cases[] = {
      {"centimetres", duCM, 6 * rp01cm}, {"inches", duInches, 28.8L}, {"pixels", duPixels, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Report->SetFileName(QStringLiteral("/tmp/old.re3"));
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    designer->Units = c.Units;
    designer->NewReportCmd->Execute();
    EXPECT_EQ(PageNames(Report.get()), (QStringList{"Data", "Page1"}));
    EXPECT_TRUE(Report->FileName().isEmpty());
    EXPECT_FALSE(designer->Modified());
    EXPECT_EQ(Report->FindObject(QStringLiteral("ReportTitle1")) != nullptr, true);
    for (const char* name : {"ReportTitle1", "MasterData1", "PageFooter1"}) {
      auto* band = dynamic_cast<TrptBand*>(Report->FindObject(QString::fromLatin1(name)));
      ASSERT_NE(band, nullptr) << name;
      EXPECT_NEAR(double(band->Height()), double(c.BandHeight), 1e-6) << name;
    }
    auto* memo = dynamic_cast<TrptMemoView*>(Report->FindObject(QStringLiteral("Memo1")));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Text(), QStringLiteral("[Page#]\r\n"));
    EXPECT_EQ(memo->HAlign(), haRight);
    EXPECT_EQ(memo->Parent()->Name(), QStringLiteral("PageFooter1"));
    // A4 with margins of 10 mm: the memo ends 10 mm before the right margin.
    EXPECT_NEAR(double(memo->Left()), (210 - 20 - 20) * 3.77953, 1e-3);
    EXPECT_EQ(designer->Page(), Report->Pages(1));
    EXPECT_EQ(Report->ScriptText()->Text(), QStringLiteral("begin\r\n\r\nend.\r\n"));
    designer->Close();
    Settle();
    ResetReport();
  }
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(DesignerTest, NewReportAsksFirstAndCancelKeepsTheEditedReport) {
  struct Case {
    const char* Name;
    int Answer;
    bool Replaced;
  };
  const Case cases[] = {{"cancel", rptIdCancel, false}, {"no", rptIdNo, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    Memo->SetText(QStringLiteral("Edited"));
    designer->SetModified(true);
    Messages.clear();
    Answer = c.Answer;
    designer->NewReportCmd->Execute();
    EXPECT_EQ(Messages.size(), 1);
    auto* memo = dynamic_cast<TrptMemoView*>(Report->FindObject(QStringLiteral("Memo1")));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Text() == QStringLiteral("Edited\r\n"), !c.Replaced);
    EXPECT_EQ(Report->FindObject(QStringLiteral("MasterData1")) != nullptr, c.Replaced);
    EXPECT_EQ(designer->Modified(), !c.Replaced);
    Answer = rptIdNo;
    designer->Close();
    Settle();
    ResetReport();
  }
}

TEST_F(DesignerTest, NewPagesAndDeletingAPageWithItsSubreport) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  // Only the data page and one page: nothing to delete.
  EXPECT_FALSE(designer->DeletePageCmd->Enabled());

  designer->NewPageCmd->Execute();
  EXPECT_EQ(PageNames(Report.get()), (QStringList{"Data", "Page1", "Page2"}));
  EXPECT_EQ(designer->Page(), Report->Pages(2));
  EXPECT_TRUE(designer->Modified());
  EXPECT_TRUE(designer->DeletePageCmd->Enabled());

  designer->NewDialogCmd->Execute();
  auto* dialog = dynamic_cast<TrptDialogPage*>(Report->Pages(3));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Name(), QStringLiteral("DialogPage1"));
  EXPECT_EQ(designer->Page(), dialog);
  EXPECT_EQ(double(dialog->Left()), 265);
  EXPECT_EQ(double(dialog->Top()), 150);

  designer->DeletePageCmd->Execute();
  EXPECT_EQ(PageNames(Report.get()), (QStringList{"Data", "Page1", "Page2"}));

  // Page2 printed by a subreport on Page1: both go.
  auto* sub = new TrptSubreport(Title);
  sub->SetName(QStringLiteral("Subreport1"));
  sub->SetSubPage(Report->Pages(2));
  designer->ReloadPages(2);
  designer->DeletePageCmd->Execute();
  EXPECT_EQ(PageNames(Report.get()), (QStringList{"Data", "Page1"}));
  EXPECT_EQ(Report->FindObject(QStringLiteral("Subreport1")), nullptr);
  EXPECT_EQ(designer->Page(), Report->Pages(1));
  EXPECT_FALSE(designer->DeletePageCmd->Enabled());
  // The data page is never deleted.
  designer->NewPageCmd->Execute();
  designer->ReloadPages(0);
  EXPECT_FALSE(designer->DeletePageCmd->Enabled());
  Answer = rptIdNo;
  designer->Close();
  Settle();
}

// A wizard whose build is told by the test.
class TestWizard : public TrptCustomWizard {
 public:
  using TrptCustomWizard::TrptCustomWizard;
  std::function<bool(TrptReport*)> Build;
  bool Execute() override { return BuildNewReport(Build); }
};

TEST_F(DesignerTest, AWizardReplacesTheReportOnlyWhenItsBuildSucceeds) {
  struct Case {
    const char* Name;
    int Answer;
    std::function<bool(TrptReport*)> Build;
    bool Replaced;
  };
  auto builds = [](TrptReport* r) {
    (new TrptDataPage(r))->SetName(QStringLiteral("Data"));
    auto* p = new TrptReportPage(r);
    p->SetName(QStringLiteral("Built"));
    return true;
  };
  const Case cases[] = {
      {"succeeds", rptIdNo, builds, true},
      {"cancelled", rptIdNo, [](TrptReport*) { return false; }, false},
      {"fails", rptIdNo,
       [](TrptReport* r) -> bool {
         (new TrptReportPage(r))->SetName(QStringLiteral("Half"));
         throw rtl::Exception(QStringLiteral("dataset closed"));
       },
       false},
      {"save question cancelled", rptIdCancel, builds, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    designer->SetModified(true);
    Answer = c.Answer;
    auto* wizard = new TestWizard(designer);
    EXPECT_EQ(wizard->Designer(), designer);
    EXPECT_EQ(wizard->Report(), Report.get());
    wizard->Build = c.Build;
    bool result = false;
    try {
      result = wizard->Execute();
    } catch (const rtl::Exception&) {
    }
    delete wizard;
    EXPECT_EQ(result, c.Replaced);
    const QStringList pages =
        c.Replaced ? QStringList{"Data", "Built"} : QStringList{"Data", "Page1"};
    EXPECT_EQ(PageNames(Report.get()), pages);
    EXPECT_EQ(Report->FindObject(QStringLiteral("Memo1")) != nullptr, !c.Replaced);
    Answer = rptIdNo;
    designer->Close();
    Settle();
    ResetReport();
  }
}

// The save question answered Yes while the report's file cannot be
// written, and the offer to save elsewhere declined: neither "New Report"
// nor a wizard replaces the edited report, which stays unsaved.
TEST_F(DesignerTest, ASaveThatDidNotGoThroughKeepsTheEditedReport) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("edited.re3"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  struct Case {
    const char* Name;
    // What it answers: whether the report was replaced (a command: false).
    std::function<bool(TrptDesignerForm*)> Replace;
  };
  const Case cases[] = {
      {"New Report",
       [](TrptDesignerForm* d) {
         d->NewReportCmd->Execute();
         return false;
       }},
      {"a wizard",
       [](TrptDesignerForm* d) {
         TestWizard wizard(d);
         wizard.Build = [](TrptReport* r) {
           (new TrptDataPage(r))->SetName(QStringLiteral("Data"));
           (new TrptReportPage(r))->SetName(QStringLiteral("Built"));
           return true;
         };
         return wizard.Execute();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    Report->SetFileName(file);
    Memo->SetText(QStringLiteral("Edited"));
    designer->SetModified(true);
    // Yes to saving, No to saving elsewhere.
    Messages.clear();
    Answers = {rptIdYes, rptIdNo};
    const bool replaced = c.Replace(designer);
    Answers.clear();
    EXPECT_FALSE(replaced);
    ASSERT_EQ(Messages.size(), 2) << Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Messages[1].startsWith(QStringLiteral("Cannot write file")))
        << Messages[1].toStdString();
    EXPECT_EQ(PageNames(Report.get()), (QStringList{"Data", "Page1"}));
    auto* memo = dynamic_cast<TrptMemoView*>(Report->FindObject(QStringLiteral("Memo1")));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Text(), QStringLiteral("Edited\r\n"));
    EXPECT_EQ(Report->FindObject(QStringLiteral("MasterData1")), nullptr);
    EXPECT_EQ(Report->FileName(), file);
    EXPECT_TRUE(designer->Modified());
    Answer = rptIdNo;
    designer->Close();
    Settle();
    ResetReport();
  }
}

// The Help menu: "Help Contents..." above the About item. The item and F1,
// on a report page and on the code page, hand the help file beside the
// program to the desktop; without a help file nothing opens and no box is
// shown.
TEST_F(DesignerTest, HelpContentsOpensTheHelpFileFromTheMenuAndByF1) {
  QStringList opened;
  shell::TShellOpenHook previous =
      shell::SetShellOpenHook([&opened](const shell::TShellOpenRequest& request) {
        opened << request.FileName;
        return true;
      });
  TrptResources* resources = rptGetResources();
  const String oldHelp = resources->HelpFile();
  resources->SetHelpFile(QStringLiteral("designer-test-help.chm"));
  const String help = rptGetAppDir() + QStringLiteral("designer-test-help.chm");
  {
    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("help");
  }
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  auto* menu = dynamic_cast<ui::TMenuItem*>(designer->FindComponent(QStringLiteral("HelpMenu")));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Count(), 2);
  EXPECT_EQ(menu->Items(0)->Caption(), QStringLiteral("Help Contents..."));
  EXPECT_EQ(menu->Items(1)->Caption(), QStringLiteral("About RuriDuveve..."));

  menu->Items(0)->Click();
  EXPECT_EQ(opened, QStringList{help});
  QTest::keyClick(designer->Workspace->Widget(), Qt::Key_F1);
  EXPECT_EQ(opened.size(), 2);
  designer->SwitchToCodeWindow();
  Settle();
  QTest::keyClick(designer->CodeWindow->Widget(), Qt::Key_F1);
  EXPECT_EQ(opened.size(), 3);

  QFile::remove(help);
  designer->ReloadPages(1);
  menu->Items(0)->Click();
  QTest::keyClick(designer->Workspace->Widget(), Qt::Key_F1);
  EXPECT_EQ(opened.size(), 3) << "no help file, nothing opened";
  // Both ways say that no help is installed, naming the file looked for.
  ASSERT_EQ(Messages.size(), 2) << Messages.join(QLatin1Char('|')).toStdString();
  for (const QString& message : Messages) {
    EXPECT_TRUE(message.contains(QStringLiteral("No help is installed"))) << message.toStdString();
    EXPECT_TRUE(message.contains(help)) << message.toStdString();
  }
  designer->Close();
  Settle();
  resources->SetHelpFile(oldHelp);
  shell::SetShellOpenHook(std::move(previous));
}

}  // namespace
