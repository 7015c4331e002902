// The view and text component editors over a real designer's selection:
// the menu each object gets, every command over mixed and locked
// selections, the hyperlink and display-format windows confirmed and
// cancelled, and a command that fails half-way leaving every object as it
// was.
#include "report/designer/compeditors/vieweditors.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <stdexcept>

#include "platform/rtl/published.h"
#include "report/designer/customdesigner.h"
#include "report/engine/report.h"
#include "report/library/librarystart.h"
#include "report/model/bandkinds.h"
#include "report/model/displayformat.h"
#include "report/model/dmpobjects.h"
#include "report/model/hyperlink.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "report/model/reportpage.h"
#include "report/model/widestrings.h"
#include "tests/fixtures/testapp.h"

namespace rpt {

// A view that refuses to be hidden, as a failing write.
class TRefusingView : public TrptView {
  RTL_CLASS(TRefusingView)
 public:
  using TrptView::TrptView;
  // Only hiding throws, and it does so before the inherited setter runs, so the view stays
  // visible. Showing passes through, which lets an undo that writes true again succeed on this
  // view as well.
  void SetVisible(bool value) override {
    if (!value) throw std::runtime_error("refused");
    TrptView::SetVisible(value);
  }
};
RTL_CLASS_INFO(TRefusingView, TrptView)
void TRefusingView::DescribeClass(rtl::TClassBuilder<TRefusingView>&) {}

}  // namespace rpt

namespace {

using namespace rpt;

// Report and Designer are the fixture's own. The raw pointers refer to objects created under the
// report, are not deleted here, and must not be used after TearDown. Tests that loop over a table
// call SetUp and TearDown themselves, so all state a row depends on has to be assigned in SetUp.
class ViewEditorsTest : public ::testing::Test {
 public:
  void SetUp() override {
    testsupport::App();
    rptStartLibrary();
    Report = std::make_unique<TrptReport>(nullptr);
    Page = new TrptReportPage(Report.get());
    Page->SetName(QStringLiteral("Page1"));
    Band = new TrptReportTitle(Page);
    Band->SetName(QStringLiteral("ReportTitle1"));
    Memo = new TrptMemoView(Band);
    Memo->SetName(QStringLiteral("Memo1"));
    Memo->SetText(QStringLiteral("[WYNIKI.\"DANE1\"]"));
    Memo2 = new TrptMemoView(Band);
    Memo2->SetName(QStringLiteral("Memo2"));
    Picture = new TrptPictureView(Band);
    Picture->SetName(QStringLiteral("Picture1"));
    Designer = std::make_unique<TrptCustomDesigner>(nullptr, Report.get(), false);
    // The table of dialog callbacks is shared by the whole process. Emptying it means that no
    // window is installed, which the first check of the hyperlink test relies on.
    rptViewEditorDialogs() = {};
  }
  void TearDown() override {
    // The callbacks installed by tests capture locals by reference, so they must not outlive the
    // test.
    rptViewEditorDialogs() = {};
    // The designer goes first because it was built on a raw pointer to the report.
    Designer.reset();
    Report.reset();
  }
  // Replaces the whole selection, keeping the given order. The object an editor is built for is
  // passed to Execute separately, and tests pass the first one selected.
  void Select(std::initializer_list<TrptComponent*> objects) {
    Designer->SelectedObjects().Clear();
    for (TrptComponent* c : objects) Designer->SelectedObjects().Add(c);
  }
  // Runs one command through a fresh editor that has no menu, so commands can't depend on
  // GetMenuItems having been called. The result tells whether anything was changed: it is false
  // for a cancelled window or a fully locked selection.
  template <class E>
  bool Execute(TrptComponent* first, int tag, bool checked) {
    E editor(first, Designer.get(), nullptr);
    return editor.Execute(tag, checked);
  }
  // Builds the menu from the object alone, with no designer, and flattens each item to caption/tag
  // with a star when checked. A checked item "Hide Zeros" with tag 6 becomes "Hide Zeros/6*", and
  // a separator becomes "-/-1".
  template <class E>
  static QStringList MenuOf(TrptComponent* c) {
    TrptEditorMenu menu;
    E editor(c, nullptr, &menu);
    editor.GetMenuItems();
    QStringList items;
    for (int i = 0; i < menu.Count(); ++i)
      items << QStringLiteral("%1/%2%3")
                   .arg(menu.Items(i)->Caption)
                   .arg(menu.Items(i)->Tag)
                   .arg(menu.Items(i)->Checked ? QStringLiteral("*") : QString());
    return items;
  }

  std::unique_ptr<TrptReport> Report;
  std::unique_ptr<TrptCustomDesigner> Designer;
  TrptReportPage* Page = nullptr;
  TrptReportTitle* Band = nullptr;
  TrptMemoView* Memo = nullptr;
  TrptMemoView* Memo2 = nullptr;
  TrptPictureView* Picture = nullptr;
};

TEST_F(ViewEditorsTest, MenusListTheObjectsStateInOrder) {
  Memo->SetWordWrap(false);
  Memo->SetHideZeros(true);
  Memo->SetShiftMode(smWhenOverlapped);
  Memo->SetStretchMode(smMaxHeight);
  // Shift and stretch each show one mode over two items, so at most one of a pair is marked:
  // smWhenOverlapped stars 52 and leaves 51 plain, smMaxHeight stars 41 and leaves 40 plain.
  EXPECT_EQ(MenuOf<TrptCustomMemoEditor>(Memo),
            (QStringList{"Display Format.../1", "Hyperlink.../50", "Clear Contents/2", "-/-1",
                         "Auto Width/3", "Word Wrap/4", "Suppress Repeated Values/5",
                         "Hide Zeros/6*", "Allow Expressions/7*", "Allow HTML Tags/8", "-/-1",
                         "Stretch/40", "Stretch to Max Height/41*", "Shift/51",
                         "Shift When Overlapped/52*", "Visible/53*", "Printable/54*"}));
  Picture->SetPrintable(false);
  Picture->SetVisible(false);
  // Shift is starred without being set here, since a new picture starts at smAlways. The text
  // commands and the hyperlink item are absent from the plain view editor's menu.
  EXPECT_EQ(MenuOf<TrptViewEditor>(Picture),
            (QStringList{"Shift/51*", "Shift When Overlapped/52", "Visible/53", "Printable/54"}));
  // A dot-matrix text object has no HTML tags.
  TrptDMPMemoView dmp(nullptr);
  const QStringList dmpMenu = MenuOf<TrptCustomMemoEditor>(&dmp);
  EXPECT_FALSE(dmpMenu.filter(QStringLiteral("HTML")).size());
  // The memo's list above has 17 entries including two separators; without the HTML item 16
  // remain.
  EXPECT_EQ(dmpMenu.size(), 16);
  // Without a menu nothing is added and nothing breaks.
  TrptCustomMemoEditor(Memo, nullptr, nullptr).GetMenuItems();
}

TEST_F(ViewEditorsTest, CommandsActOnTheSelectionTheyApplyTo) {
  struct Case {
    const char* name;
    int tag;
    bool checked;
    bool changed;
    // The check receives the fixture rather than capturing object pointers, because SetUp replaces
    // the objects for every row and a pointer taken when the table was built would dangle.
    std::function<bool(ViewEditorsTest&)> holds;
  };
  const Case cases[] = {
      {"visible acts on both", vetVisible, false, true,
       [](ViewEditorsTest& t) { return !t.Memo->Visible() && !t.Picture->Visible(); }},
      {"printable acts on both", vetPrintable, false, true,
       [](ViewEditorsTest& t) { return !t.Memo->Printable() && !t.Picture->Printable(); }},
      {"word wrap on the text only", vetWordWrap, false, true,
       [](ViewEditorsTest& t) { return !t.Memo->WordWrap() && t.Picture->Visible(); }},
      {"shift off", vetShift, false, true,
       [](ViewEditorsTest& t) {
         // Unchecking Shift gives smDontShift whichever mode was set before, and it reaches the
         // picture too because shifting belongs to views in general.
         return t.Memo->ShiftMode() == smDontShift && t.Picture->ShiftMode() == smDontShift;
       }},
      {"shift when overlapped", vetShiftOver, true, true,
       [](ViewEditorsTest& t) { return t.Picture->ShiftMode() == smWhenOverlapped; }},
      {"clear", vetClear, false, true, [](ViewEditorsTest& t) { return t.Memo->Text().isEmpty(); }},
      {"stretch", vetStretch, true, true,
       [](ViewEditorsTest& t) { return t.Memo->StretchMode() == smActualHeight; }},
      {"stretch to max", vetStretchToMax, true, true,
       [](ViewEditorsTest& t) { return t.Memo->StretchMode() == smMaxHeight; }},
      {"HTML tags", vetHTMLTags, true, true,
       [](ViewEditorsTest& t) { return t.Memo->AllowHTMLTags(); }},
      {"expressions off", vetExpressions, false, true,
       [](ViewEditorsTest& t) { return !t.Memo->AllowExpressions(); }},
      {"auto width", vetAutoWidth, true, true,
       [](ViewEditorsTest& t) { return t.Memo->AutoWidth(); }},
      {"suppress", vetSuppress, true, true,
       [](ViewEditorsTest& t) { return t.Memo->SuppressRepeated(); }},
      {"hide zeros", vetHideZeros, true, true,
       [](ViewEditorsTest& t) { return t.Memo->HideZeros(); }},
  };
  for (const Case& c : cases) {
    SetUp();
    // The picture is selected along with the memo so that text commands have to pass over an
    // object they don't apply to.
    Select({Memo, Picture});
    EXPECT_EQ(Execute<TrptCustomMemoEditor>(Memo, c.tag, c.checked), c.changed) << c.name;
    EXPECT_TRUE(c.holds(*this)) << c.name;
    // The framework calls TearDown once more after the last row; resetting empty pointers then
    // does nothing.
    TearDown();
  }
}

TEST_F(ViewEditorsTest, ShiftWhenOverlappedTogglesBackToNoShift) {
  Select({Picture});
  ASSERT_EQ(Picture->ShiftMode(), smAlways);
  // Acts as a click in the menu does: it reads the present mark and executes the command with the
  // opposite one. The menu is rebuilt on each call because the mark changes with the object.
  auto toggle = [&] {
    TrptEditorMenu menu;
    TrptViewEditor(Picture, Designer.get(), &menu).GetMenuItems();
    // Item 1 of the view editor's four items is "Shift When Overlapped".
    return Execute<TrptViewEditor>(Picture, vetShiftOver, !menu.Items(1)->Checked);
  };
  EXPECT_TRUE(toggle());
  EXPECT_EQ(Picture->ShiftMode(), smWhenOverlapped);
  EXPECT_TRUE(toggle());
  // Switching off doesn't restore the mode the picture began with: smAlways becomes
  // smWhenOverlapped, then smDontShift.
  EXPECT_EQ(Picture->ShiftMode(), smDontShift);
}

TEST_F(ViewEditorsTest, LockedObjectsAreSkipped) {
  Memo->SetRestrictions({rfDontModify});
  Picture->SetRestrictions({rfDontModify});
  Select({Memo, Picture});
  // With every selected object locked nothing is written, and the result is false both for a view
  // command and for a text command.
  EXPECT_FALSE(Execute<TrptCustomMemoEditor>(Memo, vetVisible, false));
  EXPECT_FALSE(Execute<TrptCustomMemoEditor>(Memo, vetWordWrap, false));
  EXPECT_TRUE(Memo->Visible() && Picture->Visible() && Memo->WordWrap());
  // One unlocked memo among them is changed alone.
  Select({Memo, Picture, Memo2});
  // The editor is built for the locked Memo, yet the command still reaches Memo2. One changed
  // object is enough for a true result.
  EXPECT_TRUE(Execute<TrptCustomMemoEditor>(Memo, vetWordWrap, false));
  EXPECT_TRUE(Memo->WordWrap());
  EXPECT_FALSE(Memo2->WordWrap());
}

TEST_F(ViewEditorsTest, HyperlinkWindowConfirmedOrCancelled) {
  Select({Memo, Picture});
  // No window installed: taken as cancelled.
  EXPECT_FALSE(Execute<TrptCustomMemoEditor>(Memo, vetHyperlink, false));
  // Cancelling has to come first: the checks for an empty value and hkURL hold only while no
  // confirmed pass has written to the picture.
  for (const bool ok : {false, true}) {
    TrptView* shown = nullptr;
    rptViewEditorDialogs().Hyperlink = [&](rtl::TObject* designer, TrptView* view) {
      EXPECT_EQ(designer, Designer.get());
      shown = view;
      // The window edits only the view it is shown, here Memo. The value "3" found on Picture
      // afterwards was therefore copied there by the command once the window returned true.
      if (ok) {
        view->Hyperlink()->SetKind(hkPageNumber);
        view->Hyperlink()->SetValue(QStringLiteral("3"));
      }
      return ok;
    };
    EXPECT_EQ(Execute<TrptCustomMemoEditor>(Memo, vetHyperlink, false), ok);
    EXPECT_EQ(shown, Memo);
    EXPECT_EQ(Picture->Hyperlink()->Value(), ok ? QStringLiteral("3") : QString()) << ok;
    EXPECT_EQ(Picture->Hyperlink()->Kind(), ok ? hkPageNumber : hkURL) << ok;
  }
}

TEST_F(ViewEditorsTest, DisplayFormatWindowConfirmedOrCancelled) {
  // The picture has no display format and stands between the two memos, so the command must skip
  // it and go on to Memo2.
  Select({Memo, Picture, Memo2});
  for (const bool ok : {false, true}) {
    rptViewEditorDialogs().DisplayFormat = [&](rtl::TObject*, TrptCustomMemoView* memo) {
      if (ok) {
        memo->DisplayFormat()->SetKind(fkNumeric);
        memo->DisplayFormat()->SetFormatStr(QStringLiteral("%2.1f"));
      }
      return ok;
    };
    EXPECT_EQ(Execute<TrptCustomMemoEditor>(Memo, vetFormat, false), ok);
    // Stops the test on a wrong count, since the next check reads item 0. Memo2 starts without
    // formats and gets exactly one from the confirmed window.
    ASSERT_EQ(Memo2->Formats()->Count(), ok ? 1 : 0) << ok;
    if (ok) {
      EXPECT_EQ(Memo2->Formats()->Items(0)->FormatStr(), QStringLiteral("%2.1f"));
    }
  }
}

TEST_F(ViewEditorsTest, AFailedWriteLeavesEveryObjectAsItWas) {
  auto* refusing = new TRefusingView(Band);
  refusing->SetName(QStringLiteral("Refusing1"));
  // The refusing view is last, so a command working in selection order has already hidden Memo and
  // Picture when the exception comes and must put both back.
  Select({Memo, Picture, refusing});
  const String text = Memo->Text();
  // The exception still reaches the caller after the objects are restored; it isn't turned into a
  // false result.
  EXPECT_THROW(Execute<TrptCustomMemoEditor>(Memo, vetVisible, false), std::runtime_error);
  EXPECT_TRUE(Memo->Visible());
  EXPECT_TRUE(Picture->Visible());
  EXPECT_TRUE(refusing->Visible());
  // The text has no part in the command, and restoring the objects must not disturb it.
  EXPECT_EQ(Memo->Text(), text);
}

// The switches chosen from the menu come back from the saved template.
TEST_F(ViewEditorsTest, SwitchesAreReadBackFromTheTemplate) {
  Select({Memo, Memo2});
  const struct {
    int Tag;
    bool Checked;
  } chosen[] = {{vetAutoWidth, true},
                {vetWordWrap, false},
                {vetHideZeros, true},
                {vetStretch, true},
                {vetPrintable, false}};
  // A true result for each switch shows that it really differed from its starting value, so the
  // values read back later can't merely be defaults.
  for (const auto& c : chosen) EXPECT_TRUE(Execute<TrptCustomMemoEditor>(Memo, c.Tag, c.Checked));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("switches.re3"));
  Report->SaveToFile(file);
  // A second report is filled from the file, and its memos are found by the names given in SetUp.
  // The originals are never consulted.
  TrptReport loaded(nullptr);
  ASSERT_TRUE(loaded.LoadFromFile(file, true));
  for (const char* name : {"Memo1", "Memo2"}) {
    SCOPED_TRACE(name);
    auto* memo = dynamic_cast<TrptMemoView*>(loaded.FindObject(QString::fromLatin1(name)));
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->AutoWidth());
    EXPECT_FALSE(memo->WordWrap());
    EXPECT_TRUE(memo->HideZeros());
    EXPECT_EQ(memo->StretchMode(), smActualHeight);
    EXPECT_FALSE(memo->Printable());
    // Visible was not among the chosen switches and must come back unchanged beside the cleared
    // Printable.
    EXPECT_TRUE(memo->Visible());
  }
}

}  // namespace
