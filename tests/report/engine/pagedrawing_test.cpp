// Prepared pages on a canvas and under the preview's pointer: pages drawn
// at zoom 1 and 2 (pictures saved in pictures/ for a person to look at),
// objects' places on the device, hovering and hyperlinks, drill-down
// groups, and the guards on what report data may open.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/published.h"
#include "platform/shell/shell.h"
#include "report/engine/previewhost.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/hyperlink.h"
#include "report/model/messageboxes.h"
#include "report/model/reportpage.h"
#include "report/model/shapeview.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/report/engine/preparedpages.h"

using namespace rpt;

namespace {

// Writes prepared pages from a small template, draws them on bitmaps or feeds them pointer events,
// then compares the pixels, or what the recording host, message recorder and shell hook noted.
// Template changes must come before the pages are filled, since filling is what writes the objects
// into them. Tests give positions in page units, which the fixture turns into device points, so
// drawing and pointer events share one conversion. This log is shared by the whole process, so a
// test that uses it clears it first.
QStringList pointerLog;

}  // namespace

// A shape that writes down the pointer entering and leaving it.
class TLoggingShape : public TrptShapeView {
  RTL_CLASS(TLoggingShape)
 public:
  using TrptShapeView::TrptShapeView;

 protected:
  // The pages make their own instances of this class, which a test cannot reach beforehand, so
  // entering and leaving go to the file-wide log under the object's name.
  void DoMouseEnter(TrptComponent*, TrptInteractiveEventsParams&) override {
    pointerLog << "enter " + Name();
  }
  void DoMouseLeave(TrptComponent*, TrptInteractiveEventsParams&) override {
    pointerLog << "leave " + Name();
  }
};
RTL_CLASS_INFO(TLoggingShape, TrptShapeView)
void TLoggingShape::DescribeClass(rtl::TClassBuilder<TLoggingShape>&) {}

namespace {

// The preview's side of the conversation, written down.
class RecordingHost : public rtl::TComponent, public IrptPreviewHost {
 public:
  RecordingHost() : rtl::TComponent(nullptr) {}
  // Points the event at this host's list, so whatever an event selects or clears can be read from
  // Selection afterwards.
  void SetDefaultEventParams(TrptInteractiveEventsParams& params) override {
    params.SelectionList = &Selection;
  }
  bool SelectionEnabled() const override { return true; }
  bool UseReportHints() const override { return true; }
  void ShowHint(const String& hint, int, int) override { Hint = hint; }
  void ShowPage(int pageNo, int top) override { Shown.push_back({pageNo, top}); }
  // Answers that no tab of that name is open yet, leaving AddTab as the way to show one.
  bool SwitchToTab(const String&) override { return false; }
  // Only the tab's name is kept; the report handed over is destroyed with the parameter once the
  // call is over.
  void AddTab(std::unique_ptr<TrptReport>, const String& name, const String&) override {
    Tabs << name;
  }
  void AddTab(std::unique_ptr<TrptCustomPreviewPages>, const String& name, const String&) override {
    Tabs << name;
  }
  void RefreshReport() override { ++Refreshes; }
  void Repaint() override { ++Repaints; }

  TrptSelectedObjectsList Selection;
  String Hint;
  std::vector<std::pair<int, int>> Shown;
  QStringList Tabs;
  int Refreshes = 0;
  int Repaints = 0;
};

constexpr Extended kMargin = 10;  // millimetres

// Fixture for drawing and pointer tests. Shape1 becomes a blue anchor link and a second, red shape
// on the same band becomes a URL link, so each written row carries both.
class PageDrawing : public testsupport::PreparedPagesTest,
                    protected testsupport::MessageBoxRecorder {
 protected:
  void SetUp() override {
    PreparedPagesTest::SetUp();
    tmpl->page->SetLeftMargin(kMargin);
    tmpl->page->SetTopMargin(kMargin);
    tmpl->shape->SetColor(gfx::clBlue);
    tmpl->shape->Hyperlink()->SetKind(hkAnchor);
    tmpl->shape->Hyperlink()->SetValue("Summary");
    // Sits on the data band, so it is written along with every row. It spans 360 to 380 across,
    // clear of Shape1, which starts at 320 and is 20 wide in the first row.
    link = new TrptShapeView(tmpl->band);
    link->SetName("Link");
    link->SetBounds(360, 2, 20, 20);
    link->SetColor(gfx::clRed);
    // Only the kind is set here; a test that clicks this link gives it a value before filling the
    // pages.
    link->Hyperlink()->SetKind(hkURL);
    report->SetPreview(&host);
    Answer = rptIdYes;
    Record();
    // Takes the place of the real shell: the address is noted and reported as opened, and nothing
    // is launched. The earlier hook is kept for TearDown.
    previousShell = shell::SetShellOpenHook([this](const shell::TShellOpenRequest& r) {
      Opened << r.Url.toString();
      return true;
    });
  }
  // The host is a member of this class and goes before the report held by the base class, so the
  // report must let go of it here. The hook captures this fixture and must not outlive it either.
  void TearDown() override {
    report->SetPreview(nullptr);
    shell::SetShellOpenHook(previousShell);
  }
  // Draws one page on white, so a pixel nothing touched compares as white. The 40 extra pixels
  // each way leave room for the offset, and the result is a copy independent of the local bitmap.
  QImage Draw(int index, Extended scale, Extended offset) {
    gfx::TBitmap bitmap;
    bitmap.SetSize(int(800 * scale) + 40, int(300 * scale) + 40);
    bitmap.Image().fill(Qt::white);
    pages->DrawPage(index, bitmap.Canvas(), scale, scale, offset, offset);
    return bitmap.Image().copy();
  }
  // Device point of page point (x, y) at `scale` and `offset`.
  static int Device(Extended pagePos, Extended scale, Extended offset) {
    // The margin scales with the page but the offset does not, and the sum is cut down to a whole
    // pixel. Page point 330 at scale 2 and offset 10 gives twice the margin plus 660, plus 10.
    return int(scale * (kMargin * rptPixelsPerMm + pagePos) + offset);
  }
  TrptPreviewEventParams Event(TrptMouseIntEvents type) {
    TrptPreviewEventParams e;
    e.EventType = type;
    return e;
  }
  // Sends an event at page point (x, y) of page 0 shown at scale 1.
  TrptPreviewEventParams Send(TrptMouseIntEvents type, Extended x, Extended y,
                              TrptMouseButton button = mbLeft) {
    TrptPreviewEventParams e = Event(type);
    // Scale 1 and offsets 0 match those given to Device, so the event lands on the page point
    // asked for. The caller gets the parameters back with what the pages set in them, such as the
    // cursor.
    pages->ObjectOver(0, Device(x, 1, 0), Device(y, 1, 0), button, {}, 1, 0, 0, e);
    return e;
  }

  RecordingHost host;
  TrptShapeView* link = nullptr;
  QStringList Opened;
  shell::TShellOpenHook previousShell;
};

TEST_F(PageDrawing, PagesDrawnAtZoomOneAndTwoPlaceObjectsByScaleAndOffset) {
  // Three rows on page 0 start below the 40 high title, at 40.5, 70.5 and 100.5.
  tmpl->Fill(pages, 2, 3);
  QDir().mkpath("pictures");
  for (const Extended scale : {1.0L, 2.0L}) {
    const Extended offset = 10;
    const QImage picture = Draw(0, scale, offset);
    ASSERT_TRUE(picture.save(QStringLiteral("pictures/prepared_page_zoom%1.png").arg(int(scale))));
    // The shape of the second row: left 320, band top 70.5 + 2, 20 wide.
    const int x = Device(320 + 10, scale, offset);
    // Ten units in from the shape's left and top edges, so rounding at either zoom cannot move the
    // sample off the shape.
    const int y = Device(70.5 + 2 + 10, scale, offset);
    EXPECT_EQ(picture.pixelColor(x, y), QColor(Qt::blue)) << "scale " << double(scale);
    // Left of the page's margin nothing is drawn.
    EXPECT_EQ(picture.pixelColor(Device(-5, scale, offset), y), QColor(Qt::white));
    // The row's text is there: dark pixels inside the memo.
    int dark = 0;
    // The memo spans 10 to 310 across and 72.5 to 96.5 down, so the scanned area lies wholly
    // inside it and away from the blue shape.
    for (int px = Device(10, scale, offset); px < Device(200, scale, offset); ++px)
      for (int py = Device(72.5, scale, offset); py < Device(90, scale, offset); ++py)
        dark += picture.pixelColor(px, py).lightness() < 100 ? 1 : 0;
    EXPECT_GT(dark, 20) << "scale " << double(scale);
  }
}

// Index 0 keeps 10 mm on the left; index 1 swaps to 30 mm, which moves its objects 20 mm to the
// right.
TEST_F(PageDrawing, MirroredMarginsSwapOnOddPagesOnly) {
  tmpl->page->MirrorMargins = true;
  tmpl->page->SetRightMargin(30);
  tmpl->Fill(pages, 2, 1);
  const int y = Device(40.5 + 12, 1, 0);
  const QImage even = Draw(0, 1, 0);
  const QImage odd = Draw(1, 1, 0);
  EXPECT_EQ(even.pixelColor(Device(330, 1, 0), y), QColor(Qt::blue));
  // Page 1 has no title, so its first row starts at 0.5 instead of 40.5; 12 more reaches the
  // middle of the shape.
  const int oddY = Device(0.5 + 12, 1, 0);
  const int shift = int((30 - kMargin) * rptPixelsPerMm);
  EXPECT_EQ(odd.pixelColor(Device(330, 1, 0) + shift, oddY), QColor(Qt::blue));
  // Page point 325 lies within the shape's 320 to 340, so this pixel would be blue had the margins
  // not been swapped.
  EXPECT_EQ(odd.pixelColor(Device(330, 1, 0) - 5, oddY), QColor(Qt::white));
  // The page's own margins are back after drawing.
  EXPECT_DOUBLE_EQ(double(pages->Page(1)->LeftMargin()), double(kMargin));
}

TEST_F(PageDrawing, ObjectHiddenFromThePreviewIsNotDrawnThere) {
  // The set names printing and exporting only, and it is changed before Fill so that the written
  // page carries it.
  tmpl->shape->SetVisibility({vsPrint, vsExport});
  tmpl->Fill(pages, 1, 1);
  const QImage picture = Draw(0, 1, 0);
  EXPECT_EQ(picture.pixelColor(Device(330, 1, 0), Device(40.5 + 12, 1, 0)), QColor(Qt::white));
}

TEST_F(PageDrawing, HoveringRemembersTheObjectAndShowsItsLink) {
  tmpl->Fill(pages, 1, 1);
  // 330 is the middle of Shape1 and 52.5 is the row's top, 40.5, plus 12. The object found is
  // checked by name because it belongs to the prepared page, not to the template.
  TrptPreviewEventParams e = Send(meMouseMove, 330, 40.5 + 12);
  auto* over = dynamic_cast<TrptComponent*>(pages->LastObjectOver());
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->Name(), QStringLiteral("Shape1"));
  EXPECT_EQ(e.Cursor, rptCursorHandPoint);
  Send(meMouseMove, 370, 40.5 + 12);
  over = dynamic_cast<TrptComponent*>(pages->LastObjectOver());
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->Name(), QStringLiteral("Link"));
  // The only row ends at 70.5, so nothing lies under this point and the remembered object is
  // dropped.
  Send(meMouseMove, 700, 200);
  EXPECT_EQ(pages->LastObjectOver(), nullptr);
}

TEST_F(PageDrawing, PointerLeavesOneObjectBeforeEnteringTheNext) {
  // A prepared page makes its objects by class name, so the class must be registered before a page
  // holding it is rebuilt.
  rtl::RegisterClass(TLoggingShape::StaticClass());
  for (const char* name : {"Left", "Right"}) {
    auto* shape = new TLoggingShape(tmpl->band);
    shape->SetName(name);
    // Left spans 450 to 470 and Right 500 to 520.
    shape->SetBounds(name[0] == 'L' ? 450 : 500, 2, 20, 20);
  }
  tmpl->Fill(pages, 1, 1);
  pointerLog.clear();
  Send(meMouseMove, 455, 52.5);
  // Still inside Left, which spans 450 to 470: moving within one object must not log a second
  // entry. The next move jumps straight to Right, so the leaving has to be logged before the
  // entering.
  Send(meMouseMove, 458, 52.5);
  Send(meMouseMove, 505, 52.5);
  Send(meMouseMove, 700, 200);
  EXPECT_EQ(pointerLog, (QStringList{"enter Left", "leave Left", "enter Right", "leave Right"}));
}

TEST_F(PageDrawing, AnchorLinkShowsThePageOfTheLastAnchorOfThatName) {
  tmpl->Fill(pages, 3, 1);
  // An anchor is recorded for the page CurPage names, so it is set before each AddAnchor. The two
  // names differ only in case and count as the same anchor.
  pages->CurPage = 0;
  pages->AddAnchor("summary");
  pages->CurPage = 2;
  pages->AddAnchor("Summary");
  Send(meMouseMove, 330, 40.5 + 12);
  Send(meClick, 330, 40.5 + 12);
  ASSERT_EQ(host.Shown.size(), 1u);
  // CurPage counts from 0 and ShowPage from 1, so the later anchor on index 2 is shown as page 3;
  // the earlier one would have given 1.
  EXPECT_EQ(host.Shown[0].first, 3);
}

// What a URL hyperlink holding report data may open.
TEST_F(PageDrawing, AddressFromReportDataOpensOnlyAsAConfirmedAddressOrDocument) {
  QTemporaryDir dir;
  const String document = dir.filePath("results.pdf");
  const String program = dir.filePath("run.sh");
  for (const String& path : {document, program}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  // The file exists and can be run, so its refusal comes from what kind of file it is, not from
  // its being missing.
  QFile(program).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  // Here `asked` means the single box shown was the question beginning with "Open" rather than an
  // error, and `opened` means the shell hook received the address. A declined address is asked
  // about but not opened.
  struct Case {
    const char* name;
    String value;
    int answer;
    bool asked;
    bool opened;
  } cases[] = {
      {"web address, user agrees", "https://example.org/grain?id=1", rptIdYes, true, true},
      {"web address, user declines", "https://example.org/", rptIdNo, true, false},
      {"mail address", "mailto:lab@example.org", rptIdYes, true, true},
      {"existing document", document, rptIdYes, true, true},
      {"program file", program, rptIdYes, false, false},
      {"command line", "rm -rf ~", rptIdYes, false, false},
      {"missing file", dir.filePath("none.pdf"), rptIdYes, false, false},
      {"other scheme", "javascript:alert(1)", rptIdYes, false, false},
  };
  for (const Case& c : cases) {
    // Both lists grow with each call, so they are emptied to let the counts below speak for one
    // case.
    Messages.clear();
    Opened.clear();
    Answer = c.answer;
    EXPECT_EQ(rptOpenHyperlinkAddress(c.value), c.opened) << c.name;
    EXPECT_EQ(Opened.size(), c.opened ? 1 : 0) << c.name;
    // A refused address is explained (an error box), never run.
    EXPECT_EQ(Messages.size(), 1) << c.name;
    EXPECT_EQ(Messages.value(0).startsWith(QStringLiteral("Open")), c.asked) << c.name;
  }
}

TEST_F(PageDrawing, ClickOnAnAddressLinkAsksBeforeOpening) {
  link->Hyperlink()->SetValue("https://example.org/results");
  tmpl->Fill(pages, 1, 1);
  Send(meMouseMove, 370, 40.5 + 12);
  Send(meClick, 370, 40.5 + 12);
  ASSERT_EQ(Messages.size(), 1);
  ASSERT_EQ(Opened.size(), 1);
  EXPECT_EQ(Opened[0], QStringLiteral("https://example.org/results"));
}

TEST_F(PageDrawing, DetailReportIsTakenOnlyFromTheReportsFolder) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("reports/details");
  const String folder = dir.filePath("reports");
  for (const char* name :
       {"reports/main.re3", "reports/detail.re3", "reports/details/more.re3", "outside.re3"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // The link itself lies inside the report's folder while its target does not, so the path must be
  // judged after links are followed.
  QFile::link(dir.filePath("outside.re3"), dir.filePath("reports/link.re3"));
  report->SetFileName(folder + "/main.re3");
  const struct {
    const char* name;
    String value;
    String expected;
  } cases[] = {
      {"beside the report", "detail.re3", folder + "/detail.re3"},
      {"in a folder below", "details/more.re3", folder + "/details/more.re3"},
      {"climbing out", "../outside.re3", ""},
      {"absolute path elsewhere", dir.filePath("outside.re3"), ""},
      {"link leading out", "link.re3", ""},
      {"missing file", "none.re3", ""},
      {"the folder itself", ".", ""},
  };
  // Expected paths are made canonical too, so a temporary folder that is itself reached through a
  // link does not spoil the comparison.
  for (const auto& c : cases)
    EXPECT_EQ(rptDetailReportPath(report.get(), c.value), QFileInfo(c.expected).canonicalFilePath())
        << c.name;
  // A report without a file has no folder to take details from.
  report->SetFileName(String());
  EXPECT_EQ(rptDetailReportPath(report.get(), "detail.re3"), String());
}

TEST_F(PageDrawing, DetailPageOpensInATabWhileTheReportKeepsItsOwnPages) {
  auto* detail = new TrptReportPage(report.get());
  detail->SetName("Details");
  // Replaces the URL kind given in SetUp. The value "Wheat" serves as the name of the tab.
  link->Hyperlink()->SetKind(hkDetailPage);
  link->Hyperlink()->SetDetailPage("Details");
  link->Hyperlink()->SetValue("Wheat");
  tmpl->Fill(pages, 1, 1);
  Send(meMouseMove, 370, 40.5 + 12);
  Send(meClick, 370, 40.5 + 12);
  EXPECT_EQ(host.Tabs, QStringList{"Wheat"});
  // Preparing the detail page must not leave the report pointing at the detail's pages or at
  // another preview.
  EXPECT_EQ(report->PreviewPages(), pages);
  EXPECT_EQ(report->Preview(), &host);
}

TEST_F(PageDrawing, ClickOnADrillDownHeaderTogglesItsGroupAndRefreshes) {
  auto* header = new TrptGroupHeader(tmpl->page);
  header->SetName("GroupHeader1");
  header->SetHeight(30);
  header->DrillDown = true;
  header->DrillName = "Wheat";
  // The page is written by hand here because Fill adds only the title and data bands. The header
  // is already on the page when it is registered as a source.
  tmpl->Register(pages);
  pages->AddPage(tmpl->page);
  // The header covers 100 to 130 down the page, so the events at 110 fall on it.
  header->SetTop(100);
  pages->AddObject(header);
  Send(meMouseMove, 50, 110);
  Send(meClick, 50, 110);
  // The first click adds the group's name to the drill state and the second takes it out again,
  // with one refresh for each.
  EXPECT_EQ(report->DrillState().IndexOf("Wheat"), 0);
  EXPECT_EQ(host.Refreshes, 1);
  Send(meMouseMove, 50, 110);
  Send(meClick, 50, 110);
  EXPECT_EQ(report->DrillState().IndexOf("Wheat"), -1);
  EXPECT_EQ(host.Refreshes, 2);
}

TEST_F(PageDrawing, ShiftMouseDownSelectsAndPlainMouseDownClearsTheSelection) {
  tmpl->Fill(pages, 1, 1);
  TrptPreviewEventParams e = Event(meMouseDown);
  // Called directly because Send passes no modifier keys, and Shift is what makes the press
  // select.
  pages->ObjectOver(0, Device(330, 1, 0), Device(52.5, 1, 0), mbLeft, {ssShift}, 1, 0, 0, e);
  EXPECT_EQ(host.Selection.Count(), 1);
  Send(meMouseDown, 700, 200);
  EXPECT_EQ(host.Selection.Count(), 0);
  // A lower bound: selecting and clearing must each show, but further repaints do no harm.
  EXPECT_GE(host.Repaints, 2);
}

}  // namespace

// A page drawn band by band and object by object (printing) places every
// object as the whole page drawn does: mirrored margins on an odd page,
// objects aligned in their band and against their neighbours, and bands
// and objects mirrored right to left.
TEST_F(PageDrawing, APageDrawnObjectByObjectIsTheWholePageDrawn) {
  struct Case {
    const char* name;
    std::function<void(testsupport::PreparedPagesTemplate&)> shape;
  };
  const Case cases[] = {
      {"mirrored margins", [](auto& t) { t.page->MirrorMargins = true; }},
      {"centred", [](auto& t) { t.shape->SetAlign(baCenter); }},
      {"against the right neighbour",
       [](auto& t) {
         t.shape->SetAlign(baRight);
         t.memo->SetAlign(baWidth);
       }},
      {"right to left",
       [](auto& t) {
         t.page->MirrorMode = TrptMirrorModes{mcmRTLBands, mcmRTLObjects};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a report and template of its own, so an alignment or mirroring set by one
    // cannot reach the next.
    const std::unique_ptr<TrptReport> own = NewReport();
    TrptPreviewPages* drawn = Pages(own.get());
    testsupport::PreparedPagesTemplate t(own.get());
    t.page->SetLeftMargin(kMargin);
    // Unequal to the left margin, so swapping the two on page 1 really moves the objects.
    t.page->SetRightMargin(25);
    t.shape->SetColor(gfx::clBlue);
    // Applied before Fill, so the written pages carry the case's settings.
    c.shape(t);
    t.Fill(drawn, 2, 3);
    for (int index = 0; index < drawn->Count(); ++index) {
      // Both ways draw on the same canvas with the same scale and offsets. At 1.25 many edges fall
      // between pixels, so a difference in how positions are rounded would show, and unequal
      // offsets tell the two axes apart.
      const auto draw = [&](bool walked) {
        gfx::TBitmap bitmap;
        bitmap.SetSize(900, 400);
        bitmap.Image().fill(Qt::white);
        if (walked)
          drawn->DrawWalkedPage(index, bitmap.Canvas(), 1.25, 1.25, 7, 9);
        else
          drawn->DrawPage(index, bitmap.Canvas(), 1.25, 1.25, 7, 9);
        return bitmap.Image().copy();
      };
      const QImage whole = draw(false);
      // Drops the page cached by the whole drawing. The walked drawing then has to rebuild it, and
      // the count of cached pages checked afterwards reflects the walk alone.
      drawn->ClearPageCache();
      const QImage walked = draw(true);
      EXPECT_EQ(walked, whole) << "page " << index;
      EXPECT_EQ(drawn->CachedPages(), 0) << "the walked page is kept nowhere";
    }
  }
}
