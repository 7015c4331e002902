// Dialog pages with real windows and the dialog controls on them: the
// controls follow the page's resolution, nest, keep their captions, and draw
// themselves into the designer's bitmap at the scale and offset asked for.
#include "report/widgets/dialogcontrol.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <cstdlib>
#include <memory>

#include "platform/graphics/canvas.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "report/library/librarystart.h"
#include "report/model/dialogpage.h"
#include "report/model/serializer.h"
#include "report/widgets/dialogform.h"
#include "report/widgets/parentform.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/model/testobjects.h"

using rtl::String;

namespace {

[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

String S(const char* text) { return QString::fromUtf8(text); }

// Concrete dialog controls of the kind a template's add-ons bring.
class TrptButtonControl : public rpt::TrptDialogControl {
  RTL_CLASS(TrptButtonControl)
 public:
  explicit TrptButtonControl(rtl::TComponent* owner) : rpt::TrptDialogControl(owner) {
    FSetCaption = true;
    SetControl(std::make_unique<ui::TButton>(nullptr));
    SetBounds(0, 0, 75, 25);
  }
};
RTL_CLASS_INFO(TrptButtonControl, rpt::TrptDialogControl)
void TrptButtonControl::DescribeClass(rtl::TClassBuilder<TrptButtonControl>&) {}

class TrptEditControl : public rpt::TrptDialogControl {
  RTL_CLASS(TrptEditControl)
 public:
  explicit TrptEditControl(rtl::TComponent* owner) : rpt::TrptDialogControl(owner) {
    SetControl(std::make_unique<ui::TEdit>(nullptr));
    SetBounds(0, 0, 121, 21);
  }
};
RTL_CLASS_INFO(TrptEditControl, rpt::TrptDialogControl)
void TrptEditControl::DescribeClass(rtl::TClassBuilder<TrptEditControl>&) {}

class TrptPanelControl : public rpt::TrptDialogControl {
  RTL_CLASS(TrptPanelControl)
 public:
  explicit TrptPanelControl(rtl::TComponent* owner) : rpt::TrptDialogControl(owner) {
    FAcceptsControls = true;
    FComponentStyle.Include(rpt::csAcceptsRptComponents);
    SetControl(std::make_unique<ui::TPanel>(nullptr));
    SetBounds(0, 0, 185, 41);
  }
};
RTL_CLASS_INFO(TrptPanelControl, rpt::TrptDialogControl)
void TrptPanelControl::DescribeClass(rtl::TClassBuilder<TrptPanelControl>&) {}

class DialogControlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rpt::rptStartLibrary();
    // The windows under test, of the library with windows these tests do not
    // link.
    rpt::rptUseDialogForms();
  }
  static void TearDownTestSuite() { rpt::rptSetDialogFormFactory(nullptr); }
};

TEST_F(DialogControlTest, ControlsFollowThePageResolutionNestedOnesFirst) {
  rpttest::TTestReport report(nullptr);
  auto* page = new rpt::TrptDialogPage(&report);
  page->UpdateDialogPPI(144);
  auto* edit = new TrptEditControl(page);
  EXPECT_EQ(edit->CurrentPPI(), 144);
  edit->SetLeft(100);
  EXPECT_EQ(edit->Control()->Left(), 150);
  EXPECT_EQ(edit->Control()->Width(), 182);  // 121 x 1.5, rounded half to even
  EXPECT_EQ(edit->BaseName(), S("Edit"));

  page->UpdateDialogPPI(96);
  auto* panel = new TrptPanelControl(page);
  auto* button = new TrptButtonControl(panel);
  EXPECT_EQ(button->CurrentPPI(), 96);
  button->SetLeft(20);
  EXPECT_EQ(button->Control()->Parent(), panel->Control());
  page->UpdateDialogPPI(192);
  EXPECT_EQ(panel->CurrentPPI(), 192);
  EXPECT_EQ(button->CurrentPPI(), 192);
  EXPECT_EQ(button->Control()->Left(), 40);
  EXPECT_EQ(edit->Control()->Left(), 200);
  EXPECT_EQ(edit->Control()->Parent(), rpt::rptDialogPageWindow(page));

  // A control without a page waits on the hidden host form.
  auto* loose = new TrptButtonControl(&report);
  EXPECT_EQ(loose->Control()->Parent(), rpt::rptHiddenParentForm());
}

TEST_F(DialogControlTest, ACaptionThatShowsTheNameFollowsARename) {
  rpttest::TTestReport report(nullptr);
  auto* page = new rpt::TrptDialogPage(&report);
  auto* button = new TrptButtonControl(page);
  button->SetName(S("Button1"));
  EXPECT_EQ(button->Caption(), S("Button1"));
  button->SetName(S("OkButton"));
  EXPECT_EQ(button->Caption(), S("OkButton"));
  button->SetCaption(S("OK"));
  button->SetName(S("Accept"));
  EXPECT_EQ(button->Caption(), S("OK"));
  // Hidden, disabled and anchored as the object says.
  button->SetVisible(false);
  EXPECT_FALSE(button->Control()->Visible());
  button->SetEnabled(false);
  EXPECT_FALSE(button->Control()->Enabled());
  button->SetAnchors(rpt::TrptAnchors{rpt::fraRight, rpt::fraBottom});
  EXPECT_EQ(button->Control()->Anchors(), (ui::TAnchors{ui::akRight, ui::akBottom}));
}

TEST_F(DialogControlTest, PageGeometryIsScaledToTheFormAndBack) {
  rpttest::TTestReport report(nullptr);
  auto* page = new rpt::TrptDialogPage(&report);
  ASSERT_NE(rpt::rptDialogPageWindow(page), nullptr);
  page->UpdateDialogPPI(144);
  rpt::TrptXMLSerializer s(nullptr);
  page->FIsLoading = true;
  s.XMLToObj(S(" Width=\"320\" ClientWidth=\"300\" Left=\"10\""), page);
  page->FIsLoading = false;
  ui::TWinControl* form = rpt::rptDialogPageWindow(page);
  EXPECT_EQ(form->ClientWidth(), 450);
  EXPECT_EQ(form->Left(), 15);
  EXPECT_EQ(page->ClientWidth(), 300);
  // The user moves and sizes the window: the page takes it back.
  form->SetBounds(30, 60, 600, 300);
  page->UpdateBounds();
  EXPECT_EQ(page->Left(), 20);
  EXPECT_EQ(page->Width(), 400);
  EXPECT_EQ(page->Height(), 200);
}

// A dialog page's client size at either end of its range, with the
// window's frame around it, is saved as a template that loads again with the
// page as it was; a client size past the range is refused as the page's
// width is.
TEST_F(DialogControlTest, ClientSizesAtTheirEndsSaveAsATemplateThatLoadsAgain) {
  rpttest::RegisterTestClasses();
  const auto page = [](const QByteArray& attributes) {
    return "<?xml version=\"1.0\"?><TTestReport><TrptDialogPage Name=\"D1\" " + attributes +
           "/></TTestReport>";
  };
  for (const QByteArray size : {"37800", "-37800", "300"}) {
    SCOPED_TRACE(size.toStdString());
    const auto first =
        rpttest::LoadTree(page("ClientWidth=\"" + size + "\" ClientHeight=\"" + size + "\""));
    EXPECT_EQ(first->Errors().Count(), 0) << first->Errors().Text().toStdString();
    auto* loaded = dynamic_cast<rpt::TrptDialogPage*>(first->FindObject(S("D1")));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(rpt::rptDialogPageWindow(loaded), nullptr);
    const QByteArray saved = rpttest::SaveTree(first.get());
    std::unique_ptr<rpttest::TTestReport> second;
    ASSERT_NO_THROW(second = rpttest::LoadTree(saved)) << saved.toStdString();
    auto* again = dynamic_cast<rpt::TrptDialogPage*>(second->FindObject(S("D1")));
    ASSERT_NE(again, nullptr);
    EXPECT_LE(std::abs(loaded->Width()), 37800);
    EXPECT_EQ(again->Width(), loaded->Width());
    EXPECT_EQ(again->Height(), loaded->Height());
    EXPECT_EQ(again->ClientWidth(), loaded->ClientWidth());
    EXPECT_EQ(again->ClientHeight(), loaded->ClientHeight());
  }
  // At a resolution whose scale rounds the form's size up, the page's size
  // is held to the range too.
  for (const char* size : {"37800", "-37800"}) {
    SCOPED_TRACE(size);
    rpttest::TTestReport report(nullptr);
    rpt::TrptDialogPage* pages[2] = {new rpt::TrptDialogPage(&report),
                                     new rpt::TrptDialogPage(&report)};
    rpt::TrptXMLSerializer s(nullptr);
    String attributes = QStringLiteral(" ClientWidth=\"%1\" ClientHeight=\"%1\"").arg(S(size));
    for (rpt::TrptDialogPage* p : pages) {
      p->UpdateDialogPPI(97);
      p->FIsLoading = true;
      ASSERT_NO_THROW(s.XMLToObj(attributes, p)) << attributes.toStdString();
      p->FIsLoading = false;
      EXPECT_LE(std::abs(p->Width()), 37800);
      EXPECT_LE(std::abs(p->Height()), 37800);
      attributes = s.ObjToXML(p);
    }
  }
  for (const QByteArray attribute : {"ClientWidth=\"999999\"", "ClientHeight=\"-37801\""})
    EXPECT_THROW(rpttest::LoadTree(page(attribute)), rtl::EPropertyRangeError)
        << attribute.toStdString();
}

TEST_F(DialogControlTest, ControlsDrawAtTheirScaleAndOffset) {
  rpttest::TTestReport report(nullptr);
  auto* page = new rpt::TrptDialogPage(&report);
  page->SetClientWidth(260);
  page->SetClientHeight(120);
  auto* edit = new TrptEditControl(page);
  edit->SetBounds(16, 16, 150, 21);
  auto* button = new TrptButtonControl(page);
  button->SetName(S("OkButton"));
  button->SetBounds(16, 60, 75, 25);
  auto* panel = new TrptPanelControl(page);
  panel->SetBounds(110, 52, 130, 40);

  // At ScaleX 2, ScaleY 1 and an offset of (10, 20): each control's bitmap
  // is twice as wide, as high as it is, and moved by the offset.
  QImage image(560, 160, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    gfx::TQtCanvas canvas(&image);
    for (rpt::TrptComponent* c : page->Objects().List())
      static_cast<rpt::TrptDialogControl*>(c)->Draw(&canvas, 2, 1, 10, 20);
  }
  QDir().mkpath(S("pictures"));
  ASSERT_TRUE(image.save(S("pictures/dialogcontrols.png")));
  // The button covers x 42 .. 192, y 80 .. 105.
  const auto painted = [&](int x, int y) { return image.pixelColor(x, y) != QColor(Qt::white); };
  EXPECT_TRUE(painted(42, 80));
  EXPECT_TRUE(painted(191, 104));
  EXPECT_FALSE(painted(41, 80));
  EXPECT_FALSE(painted(42, 79));
  EXPECT_FALSE(painted(42, 105));  // one scaled height, not ScaleX's
  EXPECT_FALSE(painted(192, 104));
  int dark = 0;  // the caption is drawn
  for (int y = 82; y < 103; ++y)
    for (int x = 44; x < 190; ++x) dark += image.pixelColor(x, y).lightness() < 90;
  EXPECT_GT(dark, 10);
}

}  // namespace
