// The page options over an A4 page and the private print service's
// printer, and the hyperlink window over a text object: what OK writes,
// that Cancel writes nothing, that a value the window cannot use is named
// in a message with nothing written, and a picture of each window.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/graphics/graphics.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/checklst.h"
#include "platform/ui/combobox.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/memo.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/radiobutton.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/updown.h"
#include "report/designer/objecteditors/hyperlinkeditor.h"
#include "report/designer/objecteditors/pageeditor.h"
#include "report/engine/report.h"
#include "report/model/databand.h"
#include "report/model/hyperlink.h"
#include "report/model/memoview.h"
#include "report/model/printers.h"
#include "report/model/reportpage.h"
#include "report/model/subreport.h"
#include "report/model/variables.h"
#include "tests/report/designer/objecteditors/objecteditorfixture.h"

using namespace rpt;
using namespace objecteditorstest;

namespace {

QStringList Lines(const rtl::TStrings& s) {
  QStringList r;
  for (int i = 0; i < s.Count(); ++i) r << s.Get(i);
  return r;
}

class PageOptions : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    UsePrinters();
    Page->SetPaperSize(9);
    Page->SetLeftMargin(10);
    Page->SetTopMargin(10);
    Page->SetRightMargin(10);
    Page->SetBottomMargin(10);
    // A sub-report on the band prints a second page in its place.
    SubPage = new TrptReportPage(Report.get());
    SubPage->SetName(QStringLiteral("Page2"));
    SubPage->SetParent(Report.get());
    SubPage->SetPaperSize(9);
    auto* sub = new TrptSubreport(Page);
    sub->SetName(QStringLiteral("Subreport1"));
    sub->SetParent(Band);
    // This link makes Page2 part of what the page window writes for Page1, which is why the tests
    // check both pages.
    sub->SetSubPage(SubPage);
  }
  TrptReportPage* SubPage = nullptr;
};

// Each case acts in the window and names what both pages must hold after OK. The window shows
// centimetres and the page holds millimetres: a left margin typed as 2,5 is stored as 25, and a
// width shown as 29.70 is stored as 297.
TEST_F(PageOptions, ChoicesShowThePrintersSizesAndOkWritesPageAndSubreportPage) {
  struct Case {
    const char* name;
    std::function<void(TrptPageEditorForm*)> act;
    TPrinterOrientation orientation;
    int paper;
    double width, height, left;
  };
  const Case cases[] = {
      {"landscape A4",
       [](TrptPageEditorForm* f) {
         Click(f->LandscapeRB);
         // Landscape turns 21 by 29.70 into 29.70 by 21; the whole number is shown without
         // decimals, the other with two.
         EXPECT_EQ(f->WidthE->Text(), QStringLiteral("29.70"));
         EXPECT_EQ(f->HeightE->Text(), QStringLiteral("21"));
         EXPECT_TRUE(f->LandscapeImg->Visible());
         Type(f->MarginLeftE, QStringLiteral("2,5"));  // a comma is a decimal point too
         f->OKB->Click();
       },
       poLandscape, 9, 297, 210, 25},
      {"a typed width makes a custom size",
       [](TrptPageEditorForm* f) {
         // 12 cm becomes 120 mm and the height stays at 297. The size list moves to its first
         // entry, and the paper number stored is 256 in place of 9.
         Type(f->WidthE, QStringLiteral("12"));
         EXPECT_EQ(f->SizeCB->ItemIndex(), 0);  // "Custom"
         f->OKB->Click();
       },
       poPortrait, 256, 120, 297, 10},
      {"A4 chosen after typing replaces both sides",
       [](TrptPageEditorForm* f) {
         Type(f->WidthE, QStringLiteral("12"));
         Type(f->HeightE, QStringLiteral("13"));
         Pick(f->SizeCB, QStringLiteral("A4"));
         EXPECT_EQ(f->WidthE->Text(), QStringLiteral("21"));
         EXPECT_EQ(f->HeightE->Text(), QStringLiteral("29.70"));
         f->OKB->Click();
       },
       poPortrait, 9, 210, 297, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases use the same two pages, so each starts from upright A4 with a left margin of 10;
    // otherwise the landscape and the 25 mm margin of the first case would reach the second.
    for (TrptReportPage* p : {Page, SubPage}) {
      p->SetOrientation(poPortrait);
      p->SetSizeAndDimensions(9, 210, 297);
      p->SetLeftMargin(10);
    }
    On<TrptPageEditorForm>([&](TrptPageEditorForm* f) {
      EXPECT_EQ(f->SizeCB->SelectedText(), QStringLiteral("A4"));
      EXPECT_EQ(f->WidthUL->Caption(), QStringLiteral("cm"));
      c.act(f);
    });
    ASSERT_TRUE(rptEditPage(Designer.get()));
    for (TrptReportPage* p : {Page, SubPage}) {
      SCOPED_TRACE(p->Name().toStdString());
      EXPECT_EQ(p->Orientation(), c.orientation);
      EXPECT_EQ(p->PaperSize(), c.paper);
      EXPECT_NEAR(double(p->PaperWidth()), c.width, 0.01);
      EXPECT_NEAR(double(p->PaperHeight()), c.height, 0.01);
      EXPECT_NEAR(double(p->LeftMargin()), c.left, 0.01);
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
  }
}

TEST_F(PageOptions, AnUnknownPaperShowsCustomAndLandscapeSwapsTheTypedSides) {
  // No list entry has this paper number, so the window falls back to the first one and takes the
  // sides from the page: 100 and 150 mm are shown as 10 and 15.
  Page->SetSizeAndDimensions(12345, 100, 150);
  On<TrptPageEditorForm>([&](TrptPageEditorForm* f) {
    EXPECT_EQ(f->SizeCB->ItemIndex(), 0);
    EXPECT_EQ(f->WidthE->Text(), QStringLiteral("10"));
    EXPECT_EQ(f->HeightE->Text(), QStringLiteral("15"));
    Click(f->LandscapeRB);
    EXPECT_EQ(f->WidthE->Text(), QStringLiteral("15"));
    EXPECT_EQ(f->HeightE->Text(), QStringLiteral("10"));
    f->CancelB->Click();
  });
  EXPECT_FALSE(rptEditPage(Designer.get()));
  EXPECT_EQ(Page->PaperSize(), 12345);
  EXPECT_EQ(Page->Orientation(), poPortrait);
  EXPECT_NEAR(double(Page->PaperWidth()), 100, 0.01);
}

TEST_F(PageOptions, ColumnsTraysAndOtherOptions) {
  Page->Bin = 4242;  // a source the printer does not have
  On<TrptPageEditorForm>([&](TrptPageEditorForm* f) {
    ASSERT_GT(f->Tray1CB->ItemCount(), 0);
    // A tray the printer does not have is shown as the first entry, and OK then stores that entry:
    // Bin is 7 afterwards, no longer 4242.
    EXPECT_EQ(f->Tray1CB->ItemIndex(), 0);
    EXPECT_EQ(f->Tray1CB->SelectedText(), QStringLiteral("Default"));
    f->PageControl->SetActivePage(f->OtherTab);
    f->UpDown1->SetPosition(3);
    // The handler for the arrows is called by hand after the position is set from code; the texts
    // checked next are expected right after it.
    f->UpDown1Click(f->UpDown1, ui::btNext);
    // A4 is 21 cm wide and the two margins take 2, which leaves 19 for three columns: 19 / 3 =
    // 6.33. The third column starts at 2 × 19 / 3 = 12.67, rounded from the exact value; twice the
    // shown 6.33 would give 12.66.
    EXPECT_EQ(f->ColumnWidthE->Text(), QStringLiteral("6.33"));
    EXPECT_EQ(f->ColumnPositionsM->Text(), QStringLiteral("0\n6.33\n12.67"));
    Click(f->MirrorMarginsCB);
    Click(f->EndlessHeightCB);
    Pick(f->DuplexCB, QStringLiteral("Horizontal"));
    // The picture shows the tab that is up at that moment, so each tab is made active before its
    // own shot.
    Shot(f, "page_other");
    f->PageControl->SetActivePage(f->PaperTab);
    Shot(f, "page");
    f->OKB->Click();
  });
  ASSERT_TRUE(rptEditPage(Designer.get()));
  EXPECT_EQ(Page->Columns(), 3);
  // OK stores what the fields show, not the exact third: 6.33 cm gives 63.30 mm, while 190 / 3
  // would be 63.33 and outside the tolerance.
  EXPECT_NEAR(double(Page->ColumnWidth()), 63.3, 0.01);
  EXPECT_EQ(Lines(*Page->ColumnPositions()), QStringList({"0", "63.30", "126.70"}));
  EXPECT_TRUE(Page->MirrorMargins);
  EXPECT_TRUE(Page->EndlessHeight);
  EXPECT_FALSE(Page->EndlessWidth);
  EXPECT_EQ(Page->Duplex, dmHorizontal);
  EXPECT_EQ(Page->Bin, 7);
  EXPECT_EQ(Page->Columns(), SubPage->Columns());
}

// A value that cannot be used is named; the window stays open and neither
// page changes, even where fields before it were fine.
TEST_F(PageOptions, AValueThatCannotBeUsedChangesNoPage) {
  struct Case {
    const char* name;
    std::function<void(TrptPageEditorForm*)> spoil;
    const char* message;
  };
  // The values cover text that is no number, a side of zero, a margin below zero, one bad line
  // after a good one, and a fraction where a whole count is needed.
  const Case cases[] = {
      {"margin", [](TrptPageEditorForm* f) { Type(f->MarginBottomE, QStringLiteral("abc")); },
       "'abc' is not a valid number for Bottom."},
      {"zero width", [](TrptPageEditorForm* f) { Type(f->WidthE, QStringLiteral("0")); },
       "'0' is not a valid number for Width."},
      {"negative margin", [](TrptPageEditorForm* f) { Type(f->MarginTopE, QStringLiteral("-1")); },
       "'-1' is not a valid number for Top."},
      {"column position",
       [](TrptPageEditorForm* f) { f->ColumnPositionsM->SetText(QStringLiteral("0\nhalf")); },
       "'half' is not a valid number for Positions."},
      {"column count",
       [](TrptPageEditorForm* f) { Type(f->ColumnsNumberE, QStringLiteral("2.5")); },
       "'2.5' is not a valid number for Number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Messages.clear();
    On<TrptPageEditorForm>([&](TrptPageEditorForm* f) {
      // Good changes are made before the bad one. A window that wrote each field as soon as it had
      // read it would leave some of them on a page, and the checks below would see that.
      Click(f->LandscapeRB);
      Type(f->MarginLeftE, QStringLiteral("3"));
      Click(f->PrintOnPrevCB);
      c.spoil(f);
      f->OKB->Click();
      // The refused OK leaves the window open, so a second action is queued to cancel it; without
      // it rptEditPage would never return.
      On<TrptPageEditorForm>([](TrptPageEditorForm* g) { g->CancelB->Click(); });
    });
    EXPECT_FALSE(rptEditPage(Designer.get()));
    EXPECT_EQ(Messages, QStringList{QString::fromLatin1(c.message)});
    // No case puts the pages back, so each also relies on the one before having left them alone.
    for (TrptReportPage* p : {Page, SubPage}) {
      EXPECT_EQ(p->Orientation(), poPortrait);
      EXPECT_NEAR(double(p->PaperWidth()), 210, 0.01);
      EXPECT_FALSE(p->PrintOnPreviousPage);
    }
    EXPECT_NEAR(double(Page->LeftMargin()), 10, 0.01);
  }
}

TEST_F(PageOptions, ASubreportsPageOpensNoOptions) {
  // No action is queued here: the call has to return false by itself, and a window that did open
  // would wait with nobody to close it.
  Designer->SetPage(SubPage);
  EXPECT_FALSE(rptEditPage(Designer.get()));
}

// --------------------------------------------------------------- hyperlink ---

class HyperlinkWindow : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Memo = new TrptMemoView(Page);
    Memo->SetName(QStringLiteral("Memo1"));
    Memo->SetParent(Band);
    Detail = new TrptReportPage(Report.get());
    Detail->SetName(QStringLiteral("DetailPage"));
    Detail->SetParent(Report.get());
    // The entry with a leading space is a heading that AddVariable then names without the space;
    // the window's variable list holds only Sample, not the heading.
    Report->Variables()->Add()->SetName(QStringLiteral(" Main"));
    Report->Variables()->AddVariable(QStringLiteral("Main"), QStringLiteral("Sample"),
                                     QStringLiteral("1"));
  }
  TrptMemoView* Memo = nullptr;
  TrptReportPage* Detail = nullptr;
};

// The unused fields of a link are compared as well, so a value stored under the wrong kind would
// show.
TEST_F(HyperlinkWindow, EachKindStoresItsFields) {
  struct Case {
    const char* name;
    std::function<void(TrptHyperlinkEditorForm*)> act;
    TrptHyperlinkKind kind;
    const char* value;
    const char* expression;
    const char* detailPage;
    const char* variable;
  };
  const Case cases[] = {
      {"URL",
       [](TrptHyperlinkEditorForm* f) {
         // A new link opens on the URL kind, so this case needs no click on a radio button.
         Type(f->URLValueE, QStringLiteral("https://example.org/"));
         f->OKB->Click();
       },
       hkURL, "https://example.org/", "", "", ""},
      {"page number with expression",
       [](TrptHyperlinkEditorForm* f) {
         Click(f->PageNumberRB);
         EXPECT_TRUE(f->PageNumberP->Visible());
         EXPECT_FALSE(f->URLP->Visible());
         EXPECT_EQ(f->ExplanationL->Caption(),
                   QStringLiteral("You will go to the specified page."));
         Type(f->PageNumberValueE, QStringLiteral("3"));
         // The button takes the designer's Answer, set to "[Page#] + 1" in the loop below, and
         // puts it beside the typed 3: the link keeps both value and expression.
         f->PageNumberExprB->Click();
         f->OKB->Click();
       },
       hkPageNumber, "3", "[Page#] + 1", "", ""},
      {"report page",
       [](TrptHyperlinkEditorForm* f) {
         Click(f->ReportPageRB);
         // Page1, where the memo itself sits, is not offered as a target.
         EXPECT_EQ(f->ReportPageCB->Items(), QStringList({"DetailPage"}));
         EXPECT_EQ(f->ReportPageParamCB->Items(), QStringList({"Sample"}));
         Pick(f->ReportPageCB, QStringLiteral("DetailPage"));
         f->ReportPageParamCB->SetText(QStringLiteral("Sample"));
         Type(f->ReportPageValueE, QStringLiteral("7"));
         f->OKB->Click();
       },
       hkDetailPage, "7", "", "DetailPage", "Sample"},
      {"custom",
       [](TrptHyperlinkEditorForm* f) {
         Click(f->CustomRB);
         Type(f->CustomValueE, QStringLiteral("anything"));
         Shot(f, "hyperlink");
         f->OKB->Click();
       },
       hkCustom, "anything", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // OK changes the memo's look as well as its link, and the report page case hides the detail
    // page, so all of these are put back before each case.
    TrptHyperlink fresh;
    Memo->SetHyperlink(&fresh);
    Memo->SetCursor(0);
    Memo->Font()->SetStyle({});
    Detail->SetVisible(true);
    Designer->Answer = QStringLiteral("[Page#] + 1");
    On<TrptHyperlinkEditorForm>([&](TrptHyperlinkEditorForm* f) {
      EXPECT_EQ(f->Caption(), QStringLiteral("Hyperlink Editor"));
      EXPECT_TRUE(f->URLRB->Checked());
      c.act(f);
    });
    ASSERT_TRUE(rptEditHyperlink(Designer.get(), Memo));
    TrptHyperlink* link = Memo->Hyperlink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Kind(), c.kind);
    EXPECT_EQ(link->Value(), QString::fromLatin1(c.value));
    EXPECT_EQ(link->Expression(), QString::fromLatin1(c.expression));
    EXPECT_EQ(link->DetailPage(), QString::fromLatin1(c.detailPage));
    EXPECT_EQ(link->ReportVariable(), QString::fromLatin1(c.variable));
    // The appearance box is ticked: a hand cursor and an underlined navy text.
    EXPECT_EQ(Memo->Cursor(), -21);
    // The bytes run blue, green, red: 0x800000 is half-strength blue alone.
    EXPECT_EQ(Memo->Font()->Color(), gfx::TColor(0x800000));
    EXPECT_TRUE(Memo->Font()->Style().Contains(gfx::fsUnderline));
    // A report page a click opens is not printed in the main run.
    EXPECT_EQ(Detail->Visible(), c.kind != hkDetailPage);
  }
}

TEST_F(HyperlinkWindow, CancelAndARefusedPageNumberLeaveTheLinkAsItWas) {
  // The old link is an anchor, a kind that neither case chooses, so a stray write of kind or value
  // would show.
  TrptHyperlink old;
  old.SetKind(hkAnchor);
  old.SetValue(QStringLiteral("top"));
  Memo->SetHyperlink(&old);
  struct Case {
    const char* name;
    std::function<void(TrptHyperlinkEditorForm*)> act;
    const char* message;
  };
  const Case cases[] = {
      {"cancel",
       [](TrptHyperlinkEditorForm* f) {
         EXPECT_TRUE(f->AnchorRB->Checked());
         EXPECT_EQ(f->AnchorValueE->Text(), QStringLiteral("top"));
         Click(f->URLRB);
         f->CancelB->Click();
       },
       nullptr},
      {"page number that is none",
       [](TrptHyperlinkEditorForm* f) {
         Click(f->PageNumberRB);
         Type(f->PageNumberValueE, QStringLiteral("two"));
         f->OKB->Click();
         On<TrptHyperlinkEditorForm>([](TrptHyperlinkEditorForm* g) { g->CancelB->Click(); });
       },
       "'two' is not a valid number for Page number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Messages.clear();
    On<TrptHyperlinkEditorForm>([&](TrptHyperlinkEditorForm* f) { c.act(f); });
    EXPECT_FALSE(rptEditHyperlink(Designer.get(), Memo));
    EXPECT_EQ(Memo->Hyperlink()->Kind(), hkAnchor);
    EXPECT_EQ(Memo->Hyperlink()->Value(), QStringLiteral("top"));
    // The look is not touched either: a new link would have brought the hand cursor.
    EXPECT_EQ(Memo->Cursor(), 0);
    EXPECT_EQ(Messages, c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
  }
}

// The detail report's variables come from the chosen file; a file that
// does not load gives an empty list and no message.
TEST_F(HyperlinkWindow, DetailReportVariablesComeFromTheChosenFile) {
  QTemporaryDir dir;
  const QString good = dir.filePath(QStringLiteral("detail.re3"));
  {
    // This report ends with the block, so only the saved file is left for the window to read.
    TrptReport detail(nullptr);
    detail.Variables()->Add()->SetName(QStringLiteral(" Detail"));
    detail.Variables()->AddVariable(QStringLiteral("Detail"), QStringLiteral("Probe"),
                                    QStringLiteral("0"));
    detail.SaveToFile(good);
  }
  const QString bad = dir.filePath(QStringLiteral("missing.re3"));
  QString chosen;
  // The hook reads chosen at the moment a dialog is asked for, so one hook serves three answers as
  // the action changes it.
  auto old = ui::SetFileDialogHook([&](ui::TFileDialog& d) {
    d.SetFileName(chosen);
    return true;
  });
  // The lists are copied while the window is open, as its controls cannot be relied on once
  // rptEditHyperlink has returned.
  QStringList fromGood, fromBad;
  On<TrptHyperlinkEditorForm>([&](TrptHyperlinkEditorForm* f) {
    Click(f->ReportRB);
    chosen = good;
    f->ReportNameB->Click();
    fromGood = f->ReportVarCB->Items();
    // The order matters: the missing file must empty a list that the good one had filled, and the
    // good one is chosen again so that OK has a real report to store.
    chosen = bad;
    f->ReportNameB->Click();
    fromBad = f->ReportVarCB->Items();
    chosen = good;
    f->ReportNameB->Click();
    f->ReportVarCB->SetText(QStringLiteral("Probe"));
    f->OKB->Click();
  });
  ASSERT_TRUE(rptEditHyperlink(Designer.get(), Memo));
  ui::SetFileDialogHook(std::move(old));
  EXPECT_EQ(fromGood, QStringList({"Probe"}));
  EXPECT_TRUE(fromBad.isEmpty());
  EXPECT_EQ(Memo->Hyperlink()->Kind(), hkDetailReport);
  EXPECT_EQ(Memo->Hyperlink()->DetailReport(), good);
  EXPECT_EQ(Memo->Hyperlink()->ReportVariable(), QStringLiteral("Probe"));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

}  // namespace
