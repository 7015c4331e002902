// Bands and report pages: the band kinds and their rules, the child chain,
// the fill object, columns, dot-matrix snapping, the designer's drawing and
// hit tests; paper sizes, orientation, margins and columns of report pages,
// the background, and the dialog and data pages.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <memory>

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/datapage.h"
#include "report/model/dataset.h"
#include "report/model/dialogpage.h"
#include "report/model/fills.h"
#include "report/model/frames.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "report/model/view.h"
#include "testobjects.h"
#include "tests/fixtures/guiapp.h"

namespace rpttest {

// The dot-matrix page of the printing layer, as bands recognise it.
class TrptDMPPage : public rpt::TrptReportPage {
  RTL_CLASS(TrptDMPPage)
 public:
  using rpt::TrptReportPage::TrptReportPage;
};
// Names the parent class for the registry; the empty DescribeClass below adds no published
// properties to the inherited ones.
RTL_CLASS_INFO(TrptDMPPage, rpt::TrptReportPage)
void TrptDMPPage::DescribeClass(rtl::TClassBuilder<TrptDMPPage>&) {}

// A report that records the script procedures its objects call.
class TScriptReport : public TTestReport {
  RTL_CLASS(TScriptReport)
 public:
  using TTestReport::TTestReport;
  // Answers go back to the caller through params[1], changed in place: RefuseClose puts false
  // there, Upper the upper-case text. Any other procedure name is only recorded.
  void DoParamEvent(const rtl::String& procedure, std::vector<rtl::Variant>& params,
                    bool runAlways) override {
    Calls.push_back(procedure);
    EXPECT_TRUE(runAlways);
    if (procedure == QStringLiteral("RefuseClose")) params[1] = rtl::Variant(false);
    if (procedure == QStringLiteral("Upper"))
      params[1] = rtl::Variant(params[1].AsString().toUpper());
  }
  void DoNotifyEvent(rtl::TObject*, const rtl::String& procedure, bool) override {
    Calls.push_back(procedure);
  }
  // Both event methods append here, so a test can check the order across the two kinds of event.
  std::vector<rtl::String> Calls;
};
RTL_CLASS_INFO(TScriptReport, TTestReport)
void TScriptReport::DescribeClass(rtl::TClassBuilder<TScriptReport>&) {}

}  // namespace rpttest

namespace {

using namespace rpt;
using rpttest::TTestReport;
using rtl::String;

String S(const char* text) { return QString::fromUtf8(text); }

class BandTest : public ::testing::Test {
 protected:
  // Runs once for the suite, before the first fixture is made, because the members below already
  // create a report and a page.
  static void SetUpTestSuite() {
    testsupport::GuiApp();
    rpttest::StartObjectModel();
  }
  // Declared before Page, whose initialiser passes the report as owner. Objects made with an owner
  // are freed with it, so the cases create bands with new and do not delete them.
  TTestReport Report{nullptr};
  TrptReportPage* Page = new TrptReportPage(&Report);
};

TEST_F(BandTest, EveryKindHasItsNumberCaptionAndDescription) {
  const std::vector<const rtl::TClassInfo*>& kinds = rptBandKinds();
  // An ASSERT, because the loop below indexes the 18 names by the position of the kind.
  ASSERT_EQ(kinds.size(), 18u);
  const char* const names[] = {
      "ReportTitle", "ReportSummary", "PageHeader",    "PageFooter",   "Header",       "Footer",
      "MasterData",  "DetailData",    "SubdetailData", "Data4",        "Data5",        "Data6",
      "GroupHeader", "GroupFooter",   "Child",         "ColumnHeader", "ColumnFooter", "Overlay"};
  for (size_t i = 0; i < kinds.size(); ++i) {
    auto* band = static_cast<TrptBand*>(kinds[i]->CreateInstance(Page));
    // The position in the list is the band number, so a kind added or moved in the middle changes
    // the number of those after it.
    EXPECT_EQ(band->BandNumber(), int(i)) << names[i];
    EXPECT_EQ(band->BandName(), S(names[i]));
    // Indexes 6 to 11 run from MasterData to Data6, the kinds that walk data.
    EXPECT_EQ(band->GetDescription(), i >= 6 && i <= 11 ? S("Data band") : S("Band object"));
    EXPECT_TRUE(band->IsAcceptControls());
  }
  TrptNullBand null(nullptr);
  // The null band shares number 0 with the report title, so the number alone does not tell them
  // apart.
  EXPECT_EQ(null.BandNumber(), 0);
  EXPECT_EQ(TrptPageHeader(nullptr).PrintOnFirstPage, true);
  TrptPageFooter footer(nullptr);
  EXPECT_TRUE(footer.PrintOnFirstPage && footer.PrintOnLastPage);
  // What each kind publishes beyond the common properties.
  const auto has = [](const rtl::TClassInfo* cls, const char* prop) {
    return cls->FindProperty(QString::fromLatin1(prop)) != nullptr;
  };
  EXPECT_TRUE(has(TrptGroupHeader::StaticClass(), "DrillName"));
  EXPECT_TRUE(has(TrptChild::StaticClass(), "ToNRowsMode"));
  EXPECT_TRUE(has(TrptMasterData::StaticClass(), "RowCount"));
  // A kind can also lack a property that other bands have, as the column footer lacks Child.
  EXPECT_FALSE(has(TrptColumnFooter::StaticClass(), "Child"));
  EXPECT_FALSE(has(TrptPageFooter::StaticClass(), "Stretched"));
  EXPECT_TRUE(has(TrptOverlay::StaticClass(), "PrintOnTop"));
}

TEST_F(BandTest, AChildChainMayNotLeadBack) {
  auto* title = new TrptReportTitle(Page);
  auto* first = new TrptChild(Page);
  auto* second = new TrptChild(Page);
  title->SetChild(first);
  first->SetChild(second);
  // The chain is title, first, second; this link would close a loop, and following the children
  // would never end.
  EXPECT_THROW(second->SetChild(first), rtl::Exception);
  // The refused link is not stored, so the chain still ends at this band.
  EXPECT_EQ(second->Child(), nullptr);
  try {
    // The shortest loop is a band that is its own child.
    first->SetChild(first);
    FAIL();
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), S("Circular child reference is not allowed"));
  }
  EXPECT_EQ(first->Child(), second);
  delete second;  // the link goes with the band
  EXPECT_EQ(first->Child(), nullptr);
}

TEST_F(BandTest, TheFillObjectExistsOnlyForAFillOrFrameAndLiesUnderTheObjects) {
  if (!rtl::GetClass(S("TrptMemoView"))) GTEST_SKIP() << "no text object class registered";
  auto* band = new TrptMasterData(Page);
  band->SetBounds(0, 0, 100, 50);
  // The shape is on the band before the fill object exists, so finding the fill object at index 0
  // later proves it was put beneath and not appended.
  auto* shape = rtl::GetClass(S("TrptShapeView"))->CreateInstance(band);
  (void)shape;
  band->CreateFillMemo();
  // The band has neither a fill nor a frame yet, so the call makes nothing.
  EXPECT_EQ(band->FillMemo(), nullptr);
  band->Frame()->SetTyp(TrptFrameTypes{ftLeft});
  band->FillGap()->Top = 2;
  band->FillGap()->Left = 3;
  band->FillGap()->Bottom = 4;
  band->FillGap()->Right = 5;
  band->CreateFillMemo();
  TrptView* memo = band->FillMemo();
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(band->Objects()[0], memo);
  EXPECT_EQ(memo->Align(), baHidden);
  EXPECT_EQ(memo->Left(), 3);
  EXPECT_EQ(memo->Top(), 2);
  // The left and top gaps only move the object. The size loses just the right and bottom gaps: 100
  // - 5 = 95 and 50 - 4 = 46.
  EXPECT_EQ(memo->Width(), 95);
  EXPECT_EQ(memo->Height(), 46);
  EXPECT_EQ(memo->Frame()->Typ(), TrptFrameTypes{ftLeft});
  band->CreateFillMemo();  // made once
  EXPECT_EQ(band->FillMemo(), memo);
  band->DisposeFillMemo();
  // Only the shape is left.
  EXPECT_EQ(band->Objects().Count(), 1);
}

TEST_F(BandTest, DataBandsWalkTheirCounterAndFollowTheirColumns) {
  auto* band = new TrptMasterData(Page);
  band->SetRowCount(3);
  // The row count drives a built-in dataset, so a band without real data can be walked like one
  // with it.
  TrptUserDataSet* counter = band->VirtualDataSet();
  int records = 0;
  for (counter->First(); !counter->Eof(); counter->Next()) ++records;
  EXPECT_EQ(records, 3);

  band->Columns = 3;
  band->ColumnWidth = 60;
  band->ColumnGap = 5;
  // A marker value: moving to column 2 must leave it alone, and going back to column 1 must reset
  // it.
  band->FMaxY = 77;
  band->SetCurColumn(2);
  // Column 2 starts after one column and one gap: 60 + 5 = 65.
  EXPECT_EQ(band->Left(), 65);
  EXPECT_EQ(band->FMaxY, 77);
  // One past the third column wraps round to column 1, at the left edge.
  band->SetCurColumn(4);
  EXPECT_EQ(band->CurColumn(), 1);
  EXPECT_EQ(band->FMaxY, 0);
  EXPECT_EQ(band->Left(), 0);

  // A dataset binds by name and lets go when it is freed.
  auto* ds = new TrptUserDataSet(&Report);
  ds->SetName(S("Orders"));
  band->SetDataSetName(S("Orders"));
  EXPECT_EQ(band->DataSet(), ds);
  // Freeing the dataset clears the band's pointer, so it does not dangle, while the name is kept.
  delete ds;
  EXPECT_EQ(band->DataSet(), nullptr);
  EXPECT_EQ(band->DataSetName(), S("Orders"));
}

TEST_F(BandTest, OnADotMatrixPageBandsSnapToCharacterCells) {
  auto* page = new rpttest::TrptDMPPage(&Report);
  auto* band = new TrptMasterData(page);
  // Cells are 17 high and 9.6 wide, and values go to the nearest one: 20 becomes 17, a height of
  // 30 becomes 2 cells or 34, and a left of 20 becomes 2 cells or 19.2.
  band->SetTop(20);
  band->SetHeight(30);
  band->SetLeft(20);
  EXPECT_EQ(band->Top(), 17);
  EXPECT_EQ(band->Height(), 34);
  EXPECT_NEAR(double(band->Left()), 19.2, 1e-9);
  // The same top on an ordinary page is not snapped.
  auto* free = new TrptMasterData(Page);
  free->SetTop(20);
  EXPECT_EQ(free->Top(), 20);
}

TEST_F(BandTest, GroupHeaderDifferenceCarriesTheDrillNameWhenDrilling) {
  TrptGroupHeader a(nullptr), b(nullptr);
  a.DrillName = S("Region \"A\"");
  // The drill name differs from b's, but it is left out while DrillDown is off.
  EXPECT_EQ(a.Diff(&b), S(" t=\"0\""));  // bands always carry their top
  a.DrillDown = true;
  // The quotes inside the name are written as character entities, so they do not end the attribute
  // early.
  EXPECT_EQ(a.Diff(&b), S(" t=\"0\" DrillName=\"Region &#34;A&#34;\""));
}

TEST_F(BandTest, HitTestsUseTheDesignersTolerancesAndCaptionStrip) {
  auto* band = new TrptPageHeader(Page);
  band->SetBounds(0, 100, 200, 40);
  // The caption strip lies above the band's top, so the area that answers starts at 100 - 20 = 80.
  band->FBandDesignHeader = 20;
  EXPECT_TRUE(band->IsContain(202, 141));  // 2 to the right, 1 below
  EXPECT_FALSE(band->IsContain(203, 120));
  EXPECT_TRUE(band->IsContain(10, 80));  // in the caption strip
  EXPECT_FALSE(band->IsContain(10, 79));
  // There is no tolerance on the left side: one unit outside already misses.
  EXPECT_FALSE(band->IsContain(-1, 120));
  // The band itself is an answer only in the designer.
  EXPECT_EQ(band->GetContainedComponent(10, 120), nullptr);
  band->FIsDesigning = true;
  EXPECT_EQ(band->GetContainedComponent(10, 120), band);

  // A vertical band lets the horizontal band under the point answer, and
  // is the answer where only the page lies under it.
  Page->FIsDesigning = true;
  auto* column = new TrptMasterData(Page);
  column->SetVertical(true);
  column->SetBounds(300, 0, 80, 500);
  column->FIsDesigning = true;
  EXPECT_EQ(column->GetContainedComponent(310, 300), column);
  // The hit test must leave the band where it stood.
  EXPECT_EQ(column->Left(), 300);
}

TEST_F(BandTest, BandsDrawTheirCaptionsInTheDesigner) {
  // With two page columns, a band that has columns of its own takes its width from the page when
  // drawn; see the width check below.
  Page->SetColumns(2);
  auto* title = new TrptReportTitle(Page);
  title->SetBounds(0, 20, 700, 40);
  auto* header = new TrptPageHeader(Page);
  header->SetBounds(0, 90, 700, 30);
  auto* data = new TrptMasterData(Page);
  data->SetBounds(0, 150, 700, 40);
  data->Columns = 2;
  data->ColumnWidth = 150;
  data->ColumnGap = 20;
  data->SetRowCount(5);
  auto* group = new TrptGroupHeader(Page);
  group->SetBounds(0, 220, 700, 30);
  group->Condition = S("<Orders.\"Region\">");
  group->SetFillType(ftGradient);
  TrptBand* bands[] = {title, header, data, group};
  for (TrptBand* band : bands) band->CreateUniqueName();
  // Large enough for the bands, which reach 700 across and 250 down.
  QImage image(720, 270, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block destroys the canvas before the image is saved and its pixels are read.
    gfx::TQtCanvas canvas(&image);
    for (TrptBand* band : bands) {
      band->FIsDesigning = true;
      // Each band has at least 20 units free above it for its strip. The data band's runs from 130
      // to 150, which is where the colour check below looks.
      band->FBandDesignHeader = 20;
      band->Draw(&canvas, 1, 1, 0, 0);
    }
  }
  QDir().mkpath(S("pictures"));
  ASSERT_TRUE(image.save(S("pictures/bands.png")));
  // Column bands take the page's column width on a page of two columns.
  EXPECT_NEAR(double(data->Width()), double(Page->ColumnWidth() * rptPixelsPerMm), 1e-6);
  // The title has no columns and keeps the width it was given.
  EXPECT_EQ(title->Width(), 700);
  // The data band's caption strip has its own colour.
  EXPECT_EQ(image.pixelColor(200, 135), QColor(0xE0, 0xA7, 0x30));
  // Outside the designer nothing is drawn.
  QImage blank(50, 50, QImage::Format_RGB32);
  blank.fill(Qt::white);
  gfx::TQtCanvas canvas(&blank);
  TrptMasterData plain(nullptr);
  plain.SetBounds(0, 0, 50, 50);
  // FIsDesigning was not set on this band, so the canvas stays white.
  plain.Draw(&canvas, 1, 1, 0, 0);
  EXPECT_EQ(blank.pixelColor(25, 25), QColor(Qt::white));
}

// ------------------------------------------------------------ report pages ---

TEST_F(BandTest, ANewPageIsA4PortraitWithoutMargins) {
  EXPECT_EQ(Page->PaperSize(), 9);
  EXPECT_EQ(Page->Orientation(), poPortrait);
  EXPECT_EQ(Page->PaperWidth(), 210);
  EXPECT_EQ(Page->PaperHeight(), 297);
  // Pixels are millimetres times 3.77953, rounded: 210 gives 793.7 and so 794, 297 gives 1122.5
  // and so 1123.
  EXPECT_EQ(Page->Width(), 794);
  EXPECT_EQ(Page->Height(), 1123);
  EXPECT_EQ(Page->LeftMargin(), 0);
  EXPECT_EQ(Page->BaseName(), S("Page"));
  // The margins are zero until the defaults are applied, which make them 10 mm.
  Page->SetDefaults();
  EXPECT_EQ(Page->TopMargin(), 10);
}

TEST_F(BandTest, PaperSidesAreRoundedAndMakeACustomSize) {
  Page->SetPaperWidth(100.123456789L);
  // Setting a side by hand switches the paper to number 256, the custom size.
  EXPECT_EQ(Page->PaperSize(), 256);
  // Sides are kept to eight decimals, so the ninth is rounded away.
  EXPECT_NEAR(double(Page->PaperWidth()), 100.12345679, 1e-12);
  EXPECT_EQ(Page->Width(), 378);
  Page->SetPaperSize(11);  // A5
  EXPECT_EQ(Page->PaperWidth(), 148);
  Page->SetPaperSize(48);  // not in the table: the sides stay
  EXPECT_EQ(Page->PaperSize(), 48);
  EXPECT_EQ(Page->PaperWidth(), 148);
  Page->SetOrientation(poLandscape);
  // Choosing a size while in landscape gives its sides already swapped, so A4 is 297 wide.
  Page->SetPaperSize(9);
  EXPECT_EQ(Page->PaperWidth(), 297);
  EXPECT_EQ(Page->Width(), 1123);
  Page->SetPageCount(3);
  // A count of zero is ignored and the 3 stays.
  Page->SetPageCount(0);
  EXPECT_EQ(Page->PageCount(), 3);
}

TEST_F(BandTest, OrientationTurnsTheMarginsAndBack) {
  Page->SetLeftMargin(10);
  Page->SetRightMargin(20);
  Page->SetTopMargin(30);
  Page->SetBottomMargin(40);
  // The margins turn with the paper: left takes the old top, right the old bottom, top the old
  // right and bottom the old left.
  Page->SetOrientation(poLandscape);
  EXPECT_EQ(Page->LeftMargin(), 30);
  EXPECT_EQ(Page->RightMargin(), 40);
  EXPECT_EQ(Page->TopMargin(), 20);
  EXPECT_EQ(Page->BottomMargin(), 10);
  EXPECT_EQ(Page->PaperWidth(), 297);
  // Turning back has to apply the reverse mapping. Repeating the first one would give a left
  // margin of 20 instead of 10.
  Page->SetOrientation(poPortrait);
  EXPECT_EQ(Page->LeftMargin(), 10);
  EXPECT_EQ(Page->RightMargin(), 20);
  EXPECT_EQ(Page->TopMargin(), 30);
  EXPECT_EQ(Page->BottomMargin(), 40);
  EXPECT_EQ(Page->Height(), 1123);
}

TEST_F(BandTest, ColumnsSplitThePrintableWidth) {
  Page->SetDefaults();
  Page->SetOrientation(poPortrait);
  Page->SetPaperSize(9);
  Page->SetColumns(2);
  // The paper's 210 less two margins of 10 leaves 190, or 95 for each column; the positions count
  // from the left margin.
  EXPECT_EQ(Page->ColumnWidth(), 95);
  EXPECT_EQ(Page->ColumnPositions()->Text(), S("0\r\n95\r\n"));
  Page->SetColumns(0);
  EXPECT_EQ(Page->ColumnPositions()->Count(), 0);
  // With no columns the position list is emptied, but the last column width is kept.
  EXPECT_EQ(Page->ColumnWidth(), 95);

  // Aligning sizes the bands to the printable area or the column.
  Page->SetColumns(2);
  auto* title = new TrptReportTitle(Page);
  auto* data = new TrptMasterData(Page);
  data->SetLeft(5);
  auto* side = new TrptMasterData(Page);
  side->SetVertical(true);
  side->SetTop(100);
  Page->AlignChildren(false, TrptMirrorModes{});
  // The title spans the printable width of 190 mm, while the data band gets one column of 95 mm.
  EXPECT_NEAR(double(title->Width()), 190 * 3.77953, 1e-6);
  EXPECT_NEAR(double(data->Width()), 95 * 3.77953, 1e-6);
  // A vertical band is stretched downwards instead, from its own top to the end of the printable
  // height: 297 - 20 = 277 mm, less the 100 pixels above it.
  EXPECT_NEAR(double(side->Height()), 277 * 3.77953 - 100, 1e-6);
  EXPECT_EQ(Page->Width(), 794);  // back from the paper
  // Asking for the general data band class also finds a master data band. Of the two on the page,
  // the horizontal one made first is the answer.
  EXPECT_EQ(Page->FindBand(TrptDataBand::StaticClass()), data);
  EXPECT_EQ(Page->FindBand(TrptOverlay::StaticClass()), nullptr);
}

TEST_F(BandTest, ThePageBackgroundIsDrawnInsideTheMargins) {
  Page->SetDefaults();
  Page->SetOrientation(poPortrait);
  Page->SetPaperSize(9);
  Page->SetColor(0xE0F0FF);
  Page->Frame()->SetTyp(TrptFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  Page->Frame()->SetWidth(2);
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(QColor(200, 40, 40));
  gfx::TPngImage png;
  png.FromImage(picture);
  Page->BackPicture()->SetGraphic(&png);
  Page->BackPictureStretched = false;
  // Holds the whole page at half scale, about 397 by 562.
  QImage image(420, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    gfx::TQtCanvas canvas(&image);
    Page->Draw(&canvas, 0.5L, 0.5L, 0, 0);
  }
  ASSERT_TRUE(image.save(S("pictures/pagebackground.png")));
  // The picture at the margins (10 mm at half scale: 19 pixels), unstretched.
  EXPECT_EQ(image.pixelColor(25, 25), QColor(200, 40, 40));
  // This point lies in the margin, which the background leaves alone.
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
  // Unstretched, the background is the picture's size.
  EXPECT_EQ(image.pixelColor(100, 100), QColor(Qt::white));
  Page->BackPictureStretched = true;
  image.fill(Qt::white);
  {
    gfx::TQtCanvas canvas(&image);
    Page->Draw(&canvas, 0.5L, 0.5L, 0, 0);
  }
  ASSERT_TRUE(image.save(S("pictures/pagebackground_stretched.png")));
  // Stretched, the picture reaches the middle of the page, which it did not cover at its own size.
  EXPECT_EQ(image.pixelColor(200, 300), QColor(200, 40, 40));
  Page->BackPictureVisible = false;
  image.fill(Qt::white);
  {
    gfx::TQtCanvas canvas(&image);
    Page->Draw(&canvas, 0.5L, 0.5L, 0, 0);
  }
  // With the picture hidden this point stays white, even though the page has a colour set.
  EXPECT_EQ(image.pixelColor(200, 300), QColor(Qt::white));
}

TEST_F(BandTest, DataAndDialogPagesWithoutAWindow) {
  TrptDataPage data(nullptr);
  EXPECT_EQ(data.Width(), 1000);
  EXPECT_EQ(data.Height(), 1000);
  EXPECT_EQ(data.GetDescription(), S("Data page"));

  rpttest::TScriptReport report(nullptr);
  auto* dialog = new TrptDialogPage(&report);
  EXPECT_EQ(dialog->Font()->Name(), S("Tahoma"));
  EXPECT_EQ(dialog->BorderStyle(), bsSizeable);
  EXPECT_EQ(dialog->Position(), poScreenCenter);
  dialog->SetClientWidth(300);
  EXPECT_EQ(dialog->Width(), 300);
  EXPECT_EQ(dialog->ClientWidth(), 300);
  // Width does not win over a stored client size while loading.
  dialog->FIsLoading = true;
  // While loading, the new width does not reach the form, which keeps the 300 of the client size.
  // The same call after loading does change it.
  dialog->SetWidth(320);
  dialog->FIsLoading = false;
  EXPECT_EQ(dialog->DialogForm()->Width(), 300);
  dialog->SetWidth(320);
  EXPECT_EQ(dialog->DialogForm()->Width(), 320);
  // A point is tested in the page's own coordinates.
  dialog->SetLeft(100);
  dialog->SetTop(50);
  dialog->SetHeight(100);
  EXPECT_TRUE(dialog->IsContain(10, 10));
  // The dialog stands at 100, 50 and is 320 by 100. Counted from its own corner, 310, 90 is
  // inside, while 330 is past the width and 110 past the height.
  EXPECT_TRUE(dialog->IsContain(310, 90));
  EXPECT_FALSE(dialog->IsContain(330, 10));
  EXPECT_FALSE(dialog->IsContain(10, 110));

  dialog->OnCloseQuery = S("RefuseClose");
  dialog->OnKeyPress = S("Upper");
  dialog->OnShow = S("Shown");
  // Without a window the call returns at once with OK and runs none of the script procedures, as
  // the list of calls at the end shows.
  EXPECT_EQ(dialog->ShowModal(), rptMrOk);
  IrptDialogForm* form = dialog->DialogForm();
  bool canClose = true;
  // The form's handlers are called directly, as a window would call them. The script's answer
  // travels through params[1] back into the reference argument.
  form->OnCloseQuery(canClose);
  EXPECT_FALSE(canClose);
  QChar key = QLatin1Char('q');
  form->OnKeyPress(key);
  EXPECT_EQ(key, QLatin1Char('Q'));
  form->OnShow();
  // One entry for each handler called above, in that order.
  EXPECT_EQ(report.Calls, (std::vector<String>{S("RefuseClose"), S("Upper"), S("Shown")}));
}

}  // namespace
