// A template holding an object of every class the library registers loads
// into a tree that saves to the same bytes; unknown classes and properties
// are reported or passed over and the rest loads.
#include <gtest/gtest.h>

#include <QDir>
#include <memory>

#include "platform/rtl/classregistry.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/datapage.h"
#include "report/model/dbdataset.h"
#include "report/model/dialogpage.h"
#include "report/model/fills.h"
#include "report/model/frames.h"
#include "report/model/reportpage.h"
#include "report/model/view.h"
#include "testobjects.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/guiapp.h"

namespace {

using namespace rpt;
using rpttest::TTestReport;
using rtl::String;

String S(const char* text) { return QString::fromUtf8(text); }

class TemplateTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. StartObjectModel fills the class registry,
  // which the tests ask by class name and which the expected "Cannot find class" messages depend
  // on.
  static void SetUpTestSuite() {
    testsupport::GuiApp();
    rpttest::StartObjectModel();
  }
};

// Every registered report component class once, with settings that differ
// from the defaults; the frame and fills as nested objects.
std::unique_ptr<TTestReport> EveryClass() {
  // The report has no owner, so the unique_ptr frees it. The objects below are made with plain new
  // and handed to the report, or to one another, as their owner; nothing in this function deletes
  // them.
  auto report = std::make_unique<TTestReport>(nullptr);
  auto* data = new TrptDataPage(report.get());
  data->SetName(S("Data"));
  auto* customers = new TrptUserDataSet(data);
  customers->SetName(S("Customers"));
  customers->SetBounds(40, 60, 28, 28);
  auto* rows = new TrptDBDataset(data);
  rows->SetName(S("Rows"));
  rows->SetUserName(S("Result rows"));
  rows->SetRangeEnd(reCount);
  rows->SetRangeEndCount(12);

  auto* dialog = new TrptDialogPage(report.get());
  dialog->SetName(S("Dialog"));
  dialog->SetCaption(S("Pick the objects"));
  dialog->SetClientWidth(320);
  dialog->SetClientHeight(200);
  dialog->SetBorderStyle(bsDialog);
  dialog->OnShow = S("DialogShow");

  auto* page = new TrptReportPage(report.get());
  page->SetName(S("Page1"));
  // SetDefaults comes before the explicit settings so that it cannot undo them. The paper size is
  // chosen while the page is upright and the page is turned afterwards; the reload test then
  // expects a paper width of 297. The left margin of 10 it expects is set nowhere here, so it
  // rests on these defaults.
  page->SetDefaults();
  page->SetOrientation(poPortrait);
  page->SetPaperSize(9);
  page->SetOrientation(poLandscape);
  page->SetColumns(2);
  page->Frame()->SetTyp(TrptFrameTypes{ftLeft, ftBottom});
  page->SetDataSet(customers);
  page->HGuides()->Add(S("120"));

  int n = 0;
  TrptBand* previous = nullptr;
  for (const rtl::TClassInfo* kind : rptBandKinds()) {
    auto* band = static_cast<TrptBand*>(kind->CreateInstance(page));
    // Cuts the four letters "Trpt" off the class name and adds a 1, so TrptMasterData becomes
    // "MasterData1". The tests find the loaded objects by these names.
    band->SetName(kind->ClassName().mid(4) + S("1"));
    // n grows inside this call, so the tests below count from one: the first band lies at 20, the
    // second at 60, the third at 100 and is the first with a gradient fill, the fourth is the
    // first with a frame line.
    band->SetBounds(0, 20 + 40 * n++, 700, 30);
    if (n % 3 == 0) band->SetFillType(ftGradient);
    if (n % 4 == 0) band->Frame()->SetTyp(TrptFrameTypes{ftTop});
    band->SetOnBeforePrint(band->Name() + S("BeforePrint"));
    // A child band needs a band to hang from. It goes to the report title if that is the first
    // object of the page; the reload test expects this link between ReportTitle1 and Child1, so
    // the title has to come first in rptBandKinds().
    if (auto* child = dynamic_cast<TrptChild*>(band); child && previous) {
      if (dynamic_cast<TrptReportTitle*>(page->Objects()[0])) {
        static_cast<TrptBand*>(page->Objects()[0])->SetChild(child);
      }
      child->ToNRowsMode = rmTillPageEnds;
    }
    previous = band;
  }
  auto* master = static_cast<TrptDataBand*>(page->FindBand(TrptMasterData::StaticClass()));
  master->SetDataSet(rows);
  master->Columns = 2;
  master->ColumnWidth = 300.5L;
  auto* detail = static_cast<TrptDataBand*>(page->FindBand(TrptDetailData::StaticClass()));
  detail->SetRowCount(4);
  auto* group = static_cast<TrptGroupHeader*>(page->FindBand(TrptGroupHeader::StaticClass()));
  // The angle brackets and quotes cannot stand as they are in an XML attribute, so this condition
  // also shows that escaping works both ways.
  group->Condition = S("<Rows.\"Name\">");
  group->DrillDown = true;
  auto* null = new TrptNullBand(page);
  null->SetName(S("NullBand1"));
  // Every registered view class inside the master band.
  for (const char* name :
       {"TrptShapeView", "TrptMemoView", "TrptLineView", "TrptPictureView", "TrptSysMemoView",
        "TrptCustomMemoView", "TrptCustomLineView", "TrptSubreport"}) {
    const rtl::TClassInfo* cls = rtl::GetClass(S(name));
    // A name the registry does not know is passed over without a failure, so a missing view class
    // does not show here; the registration test below has its own list of names.
    if (!cls) continue;
    auto* view = static_cast<TrptView*>(cls->CreateInstance(master));
    view->SetName(S(name).mid(4) + S("1"));
    // n goes on from the number of bands, so each view gets a left edge of its own, 30 further
    // than the one before.
    view->SetBounds(10 + 30 * n++, 2, 25, 20);
  }
  return report;
}

TEST_F(TemplateTest, ATemplateOfEveryClassSavesToTheSameBytesAfterLoading) {
  auto report = EveryClass();
  const QByteArray first = rpttest::SaveTree(report.get());
  QDir().mkpath(S("templates"));
  testsupport::WriteAll(S("templates/everyclass.xml"), first);
  auto loaded = rpttest::LoadTree(first);
  EXPECT_EQ(loaded->Errors().Count(), 0) << loaded->Errors().Text().toStdString();
  const QByteArray second = rpttest::SaveTree(loaded.get());
  // Equal bytes show that loading lost nothing that was written. A setting left out by the first
  // save would be missing from both arrays, which is why the checks below read values from the
  // loaded tree itself.
  EXPECT_EQ(second, first);
  // The links came back too.
  auto* master = dynamic_cast<TrptDataBand*>(loaded->FindObject(S("MasterData1")));
  ASSERT_NE(master, nullptr);
  // Compares pointers: the link must lead to the data set inside the loaded tree, not merely carry
  // the same name.
  EXPECT_EQ(master->DataSet(), loaded->FindObject(S("Rows")));
  auto* title = dynamic_cast<TrptBand*>(loaded->FindObject(S("ReportTitle1")));
  EXPECT_EQ(title->Child(), loaded->FindObject(S("Child1")));
  auto* page = dynamic_cast<TrptReportPage*>(loaded->FindObject(S("Page1")));
  EXPECT_EQ(page->Orientation(), poLandscape);
  EXPECT_EQ(page->PaperWidth(), 297);
  EXPECT_EQ(page->LeftMargin(), 10);
  auto* dialog = dynamic_cast<TrptDialogPage*>(loaded->FindObject(S("Dialog")));
  EXPECT_EQ(dialog->ClientWidth(), 320);
  EXPECT_EQ(dialog->Caption(), S("Pick the objects"));
}

// EXPECT_NE lets the loop run on, so one run names each missing class.
TEST_F(TemplateTest, EveryClassOfTheLibraryIsRegistered) {
  for (const char* name :
       {"TrptChild",         "TrptColumnFooter",  "TrptColumnHeader", "TrptMasterData",
        "TrptDetailData",    "TrptSubdetailData", "TrptDataBand4",    "TrptDataBand5",
        "TrptDataBand6",     "TrptDialogPage",    "TrptFooter",       "TrptFrame",
        "TrptGroupFooter",   "TrptGroupHeader",   "TrptHeader",       "TrptHighlight",
        "TrptOverlay",       "TrptPageFooter",    "TrptPageHeader",   "TrptReportPage",
        "TrptReportSummary", "TrptReportTitle",   "TrptShapeView",    "TrptStyleItem",
        "TrptNullBand",      "TrptDataPage",      "TrptUserDataSet",  "TrptDBDataset"})
    EXPECT_NE(rtl::GetClass(S(name)), nullptr) << name;
}

// Unknown classes give one error line each, in document order, while the unknown attributes Colour
// and Sparkle give none. An unknown element is dropped with its content: Inside1 is of a known
// class but is not created, because its parent is not. Reading then goes on with the next sibling,
// which PageFooter1 shows.
TEST_F(TemplateTest, UnknownClassesAndPropertiesArePassedOver) {
  const QByteArray bytes = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>
<TTestReport>
  <TrptReportPage Name="Page1" PaperSize="9" Colour="red">
    <TrptMasterData Name="MasterData1" Top="20" Height="30" RowCount="3" Sparkle="1">
      <TrptSparkleView Name="Sparkle1" Left="4"/>
    </TrptMasterData>
    <TrptWizardBand Name="Wizard1">
      <TrptMasterData Name="Inside1"/>
    </TrptWizardBand>
    <TrptPageFooter Name="PageFooter1" Top="400" Height="20" PrintOnLastPage="False"/>
  </TrptReportPage>
</TTestReport>
)";
  auto report = rpttest::LoadTree(bytes);
  EXPECT_EQ(report->Errors().Text(),
            S("Cannot find class TrptSparkleView\r\nCannot find class TrptWizardBand\r\n"));
  auto* master = dynamic_cast<TrptMasterData*>(report->FindObject(S("MasterData1")));
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->RowCount(), 3);
  EXPECT_EQ(master->Objects().Count(), 0);
  EXPECT_EQ(report->FindObject(S("Inside1")), nullptr);
  auto* footer = dynamic_cast<TrptPageFooter*>(report->FindObject(S("PageFooter1")));
  ASSERT_NE(footer, nullptr);
  EXPECT_FALSE(footer->PrintOnLastPage);
}

}  // namespace
