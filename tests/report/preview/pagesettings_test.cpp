// The page-settings dialog over a page of a report and the private print
// service's printer: paper and orientation as the printer reports them,
// typed sizes, the designer's units from the report's settings file, and
// typed numbers that cannot be used.
#include "report/preview/pagesettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/ui/combobox.h"
#include "platform/ui/edits.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "report/engine/report.h"
#include "report/model/messageboxes.h"
#include "report/model/printers.h"
#include "report/model/reportpage.h"
#include "tests/fixtures/testapp.h"
#include "tests/report/preview/previewfixture.h"

using namespace rpt;
using previewtest::Click;
using previewtest::Later;
using previewtest::Pick;
using previewtest::Type;

namespace {

// Opens the dialog modally on a page, works its controls as a user would, and checks both what
// they show and what reaches the page. Each test makes a form and passes Run a lambda that acts
// while the dialog is open; the expectations after Run then read the page and the modal result.
// The page, its report and the collected messages belong to the fixture, so a test changes the
// page before calling Run. The initializer below calls App() for its effect alone, during static
// initialization and so before any test body runs.
[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

using TSettingsForm = std::unique_ptr<TrptPageSettingsForm, ui::TFormDeleter>;

class PageSettingsTest : public previewtest::ReportDialogTest {
 protected:
  void SetUp() override {
    ReportDialogTest::SetUp();
    Page = new TrptReportPage(Report.get());
    // Size 9 is the one the dialog shows as A4. Together with the equal margins of 10 mm it is the
    // state the tests start from and compare with.
    Page->SetPaperSize(9);
    for (auto set : {&TrptReportPage::SetLeftMargin, &TrptReportPage::SetTopMargin,
                     &TrptReportPage::SetRightMargin, &TrptReportPage::SetBottomMargin})
      (Page->*set)(10);
  }
  // The page and report are set before the dialog is shown. `act` has to lead to a click on OK or
  // Cancel, at once or later, because the modal run ends only when the dialog closes.
  int Run(TrptPageSettingsForm* d, std::function<void()> act) {
    d->SetPage(Page);
    d->SetReport(Report.get());
    return RunModal(d, std::move(act));
  }

  TrptReportPage* Page = nullptr;  // owned by the report
};

// A page given by its sides (as a template may store it) shows the
// printer's paper of that size, upright or turned, read to half a
// millimetre; another size shows "Custom".
TEST_F(PageSettingsTest, APageGivenByItsSidesShowsThePaperOfThatSize) {
  // The third case is 0.3 mm and 0.2 mm off A4, so it still matches; 297 x 210 is A4 turned.
  const struct {
    double width, height;
    const char* shown;
  } cases[] = {{210, 297, "A4"}, {297, 210, "A4"}, {210.3, 296.8, "A4"}, {200, 200, "Custom"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Page->SetPaperWidth(c.width);
    Page->SetPaperHeight(c.height);
    // Setting the sides replaces the 9 from SetUp with 256, so the dialog has only the
    // measurements to find the paper's name by.
    ASSERT_EQ(Page->PaperSize(), 256);
    TSettingsForm d(new TrptPageSettingsForm(nullptr));
    QString shown;
    Run(d.get(), [&] {
      shown = d->SizeCB->SelectedText();
      // Cancel closes the dialog without storing anything; the next round sets both sides anew on
      // the same page.
      Click(d->CancelB);
    });
    EXPECT_EQ(shown, QString::fromLatin1(c.shown));
  }
}

TEST_F(PageSettingsTest, LandscapeOnA4ShowsThePrintersSizeAndOkTurnsThePage) {
  TSettingsForm d(new TrptPageSettingsForm(nullptr));
  const int result = Run(d.get(), [&] {
    EXPECT_EQ(d->Caption(), QStringLiteral("Page Settings"));
    EXPECT_EQ(d->SizeCB->SelectedText(), QStringLiteral("A4"));
    EXPECT_EQ(d->WidthE->Text(), QStringLiteral("21"));
    // The page holds millimetres and the dialog shows centimetres: 297 becomes 29.70, while 210
    // becomes a plain 21.
    EXPECT_EQ(d->HeightE->Text(), QStringLiteral("29.70"));
    EXPECT_EQ(d->WidthUL->Caption(), QStringLiteral("cm"));
    Click(d->LandscapeRB);
    EXPECT_EQ(d->WidthE->Text(), QStringLiteral("29.70"));
    EXPECT_EQ(d->HeightE->Text(), QStringLiteral("21"));
    EXPECT_EQ(d->SizeCB->SelectedText(), QStringLiteral("A4"));  // still a standard paper
    EXPECT_TRUE(d->LandscapeImg->Visible());
    Type(d->MarginLeftE, QStringLiteral("2,5"));  // a comma is a decimal point too
    QDir().mkpath(QStringLiteral("pictures"));
    EXPECT_TRUE(d->Widget()->grab().save(QStringLiteral("pictures/report_pagesettings.png")));
    Click(d->OKB);
  });
  EXPECT_EQ(result, ui::mrOk);
  EXPECT_EQ(Page->Orientation(), poLandscape);
  // Turning the page swaps its stored sides but keeps the paper number, so it does not become a
  // custom size of 256.
  EXPECT_EQ(Page->PaperSize(), 9);
  EXPECT_NEAR(double(Page->PaperWidth()), 297, 0.01);
  EXPECT_NEAR(double(Page->PaperHeight()), 210, 0.01);
  // The typed 2,5 cm is stored as 25 mm.
  EXPECT_NEAR(double(Page->LeftMargin()), 25, 0.01);
  // Stays false here, where "apply to all" was not chosen; the custom sheet test chooses it and
  // gets true.
  EXPECT_FALSE(d->NeedRebuild());
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

TEST_F(PageSettingsTest, CustomSheetSwapsSidesAndTypedSizeIsKept) {
  Page->SetPaperWidth(100);
  Page->SetPaperHeight(150);
  ASSERT_EQ(Page->PaperSize(), 256);
  TSettingsForm d(new TrptPageSettingsForm(nullptr));
  const int result = Run(d.get(), [&] {
    EXPECT_EQ(d->SizeCB->ItemIndex(), 0);  // "Custom"
    Click(d->LandscapeRB);
    EXPECT_EQ(d->WidthE->Text(), QStringLiteral("15"));
    EXPECT_EQ(d->HeightE->Text(), QStringLiteral("10"));
    Click(d->PortraitRB);
    EXPECT_EQ(d->WidthE->Text(), QStringLiteral("10"));
    // Typing a side switches a standard paper to "Custom".
    d->SizeCB->Select(d->SizeCB->IndexOf(QStringLiteral("A4")));
    // Portrait was chosen just before, so A4 puts its short side, 21, in the width.
    EXPECT_EQ(d->WidthE->Text(), QStringLiteral("21"));
    Type(d->WidthE, QStringLiteral("12"));
    EXPECT_EQ(d->SizeCB->ItemIndex(), 0);
    Click(d->ApplyToAllRB);
    Click(d->OKB);
  });
  EXPECT_EQ(result, ui::mrOk);
  EXPECT_EQ(Page->PaperSize(), 256);
  EXPECT_NEAR(double(Page->PaperWidth()), 120, 0.01);
  // The height comes from the A4 picked on the way, not from the 150 mm the page started with:
  // only the width was typed over.
  EXPECT_NEAR(double(Page->PaperHeight()), 297, 0.01);
  EXPECT_TRUE(d->NeedRebuild());
}

// The designer's units from the report's settings file: inches are shown
// as inches, every other unit as centimetres.
struct UnitCase {
  const char* name;
  int units;
  const char* unitLabel;
  // The text expected for A4's 210 mm width; in inches 210 / 25.4 gives 8.27.
  const char* width;
};
// The fixture already derives from the test class, so only the parameter interface is added;
// TestWithParam would bring in a second test base.
class PageSettingsUnits : public PageSettingsTest,
                          public ::testing::WithParamInterface<UnitCase> {};

TEST_P(PageSettingsUnits, FollowTheDesignersSetting) {
  const UnitCase& u = GetParam();
  // Declared before the form, so the folder with the settings file outlives the dialog and is
  // removed when the test ends.
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("report.ini"));
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QStringLiteral("[Form5.TrptDesignerForm]\nUnits=%1\n").arg(u.units).toLatin1());
  // Closing flushes the text to disk, so the whole file is there before the report is pointed at
  // it.
  f.close();
  Report->SetIniFile(ini);
  TSettingsForm d(new TrptPageSettingsForm(nullptr));
  Run(d.get(), [&] {
    EXPECT_EQ(d->WidthUL->Caption(), QString::fromLatin1(u.unitLabel));
    EXPECT_EQ(d->WidthE->Text(), QString::fromLatin1(u.width));
    Click(d->CancelB);
  });
  EXPECT_NEAR(double(Page->PaperWidth()), 210, 0.01);  // cancelled: unchanged
}

INSTANTIATE_TEST_SUITE_P(Designer, PageSettingsUnits,
                         ::testing::Values(UnitCase{"Centimetres", 0, "cm", "21"},
                                           UnitCase{"Inches", 1, "in", "8.27"},
                                           UnitCase{"PixelsShowCentimetres", 2, "cm", "21"},
                                           UnitCase{"CharactersShowCentimetres", 3, "cm", "21"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Typed numbers that cannot be used: a message naming the field, the
// dialog stays open and the page is unchanged until the entry is mended.
struct BadNumber {
  const char* name;
  // A pointer to member, because the cases are built before any form exists; the test binds it to
  // its own dialog.
  ui::TEdit* TrptPageSettingsForm::*edit;
  const char* text;
  const char* field;
};
class PageSettingsNumbers : public PageSettingsTest,
                            public ::testing::WithParamInterface<BadNumber> {};

TEST_P(PageSettingsNumbers, AreToldAndKeepTheDialogOpen) {
  const BadNumber& b = GetParam();
  TSettingsForm d(new TrptPageSettingsForm(nullptr));
  bool stillOpen = false;
  double leftWhileOpen = 0;
  const int result = Run(d.get(), [&] {
    ui::TEdit* edit = d.get()->*b.edit;
    Type(edit, QString::fromLatin1(b.text));
    Click(d->OKB);
    // The check and the second try are put off until the first OK has been dealt with. `edit` is
    // captured by value because it is a local of the outer lambda, which may have returned by
    // then; the rest lives in the test body until Run returns.
    Later([&, edit] {
      stillOpen = d->Visible();
      leftWhileOpen = double(Page->LeftMargin());
      // 2 is usable in whichever field the case spoiled, margin or side, so the second OK closes
      // the dialog.
      Type(edit, QStringLiteral("2"));
      Click(d->OKB);
    });
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(leftWhileOpen, 10);
  EXPECT_EQ(result, ui::mrOk);
  // Exactly one message: the bad entry is told once and the mended one raises none.
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QString::fromLatin1(b.field))) << Messages[0].toStdString();
  EXPECT_TRUE(Messages[0].contains(QString::fromLatin1(b.text))) << Messages[0].toStdString();
}

// The last string of each case must occur in the message as written, since the search is
// case-sensitive. The first string becomes part of the test's name, so it must be unique and hold
// no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Typed, PageSettingsNumbers,
    ::testing::Values(BadNumber{"LettersInAMargin", &TrptPageSettingsForm::MarginLeftE, "abc",
                                "left"},
                      BadNumber{"NegativeMargin", &TrptPageSettingsForm::MarginTopE, "-1", "top"},
                      BadNumber{"ZeroWidth", &TrptPageSettingsForm::WidthE, "0", "width"},
                      BadNumber{"TwoPoints", &TrptPageSettingsForm::HeightE, "1.2.3", "height"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
