// The component editors of pages, bands, lines, pictures, sub-reports and
// dialog controls as the designer uses them: which editor an object gets,
// the items of its context menu with their check marks, what a chosen item
// changes (on the first selected band only, on every selected line or
// picture), locked objects left alone, and what a double click opens.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/graphics/graphics.h"
#include "platform/rtl/published.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/codeeditor/scriptcode.h"
#include "report/designer/compeditors/standardeditors.h"
#include "report/designer/compeditors/vieweditors.h"
#include "report/designer/objecteditors/objecteditors.h"
#include "report/designer/objecteditors/pictureeditor.h"
#include "report/designer/propeditors/designereditors.h"
#include "report/designer/propeditors/propertyeditor.h"
#include "report/designer/propeditors/propertylist.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dialogpage.h"
#include "report/model/dmpobjects.h"
#include "report/model/lineview.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "report/model/registries.h"
#include "report/model/reportpage.h"
#include "report/model/shapeview.h"
#include "report/model/subreport.h"
#include "report/widgets/dialogcontrol.h"
#include "tests/report/designer/objecteditors/objecteditorfixture.h"

using namespace rpt;
using namespace objecteditorstest;

namespace {

// A dialog control with no editor of its own: the editor lookup has to climb to TrptDialogControl
// to find one, which the first test checks.
class TrptTestButton : public TrptDialogControl {
  RTL_CLASS(TrptTestButton)
 public:
  explicit TrptTestButton(rtl::TComponent* owner) : TrptDialogControl(owner) {
    // The button gets a null owner because the unique_ptr handed over here carries its ownership.
    SetControl(std::make_unique<ui::TButton>(nullptr));
  }
};
RTL_CLASS_INFO(TrptTestButton, TrptDialogControl)
void TrptTestButton::DescribeClass(rtl::TClassBuilder<TrptTestButton>&) {}

class ComponentEditors : public EditorTest {
 protected:
  // Runs before each test, so within one process the registrations are repeated and have to bear
  // that. They must precede the first EditorFor, which finds editors only through the registry.
  void SetUp() override {
    EditorTest::SetUp();
    rptRegisterStandardEditors();
    rptRegisterObjectEditors();
    RegisterScriptCodeResources();
  }
  // The editor the designer makes for `c`, over a fresh menu.
  std::unique_ptr<TrptComponentEditor> EditorFor(TrptComponent* c) {
    // Replacing Menu destroys the previous one, so item pointers taken from it die here. Editors
    // receive the menu as a raw pointer; the fixture holds it so that it outlives the call.
    Menu = std::make_unique<TrptEditorMenu>();
    return GetComponentEditorRegistry().GetComponentEditor(c, Designer.get(), Menu.get());
  }
  // The menu's captions, a check mark as "*" after the caption.
  QStringList MenuOf(TrptComponent* c) {
    auto editor = EditorFor(c);
    // A missing editor becomes a one-entry list, so it fails the comparison readably and cannot be
    // mistaken for an editor that adds no items, which gives an empty list.
    if (!editor) return {QStringLiteral("no editor")};
    editor->GetMenuItems();
    QStringList r;
    for (int i = 0; i < Menu->Count(); ++i)
      r << Menu->Items(i)->Caption + (Menu->Items(i)->Checked ? QStringLiteral("*") : QString());
    return r;
  }
  int TagOf(TrptComponent* c, const char* caption) {
    auto editor = EditorFor(c);
    editor->GetMenuItems();
    for (int i = 0; i < Menu->Count(); ++i)
      if (Menu->Items(i)->Caption == QString::fromLatin1(caption)) return Menu->Items(i)->Tag;
    ADD_FAILURE() << "no item " << caption;
    return -100;
  }
  // The item chosen as the designer does: the opposite of its mark.
  bool Choose(TrptComponent* c, const char* caption) {
    // This first editor serves only to fill the menu, from which the tag and the current mark are
    // read. A second editor then executes the command.
    auto editor = EditorFor(c);
    editor->GetMenuItems();
    for (int i = 0; i < Menu->Count(); ++i)
      if (Menu->Items(i)->Caption == QString::fromLatin1(caption)) {
        // Tag and mark are copied out before EditorFor is called again, since that call frees the
        // menu these items belong to.
        const int tag = Menu->Items(i)->Tag;
        // An unmarked "Stretch" is executed with true, a marked "Visible*" with false. Choosing
        // the same caption twice therefore switches a setting on and then off again.
        const bool checked = !Menu->Items(i)->Checked;
        // This editor has never built its menu, so Execute must recognise the command from the tag
        // alone. Its result tells whether anything was changed, which is how the tests see that a
        // locked object was refused.
        return EditorFor(c)->Execute(tag, checked);
      }
    // An absent caption is recorded as a failure as well as returning false, so a test that
    // expects false cannot pass merely because the item was not there.
    ADD_FAILURE() << "no item " << caption;
    return false;
  }
  // Order matters: band items act on the first object given here. The list is cleared first, so
  // nothing stays selected from an earlier step.
  void Select(std::initializer_list<TrptComponent*> objects) {
    Designer->SelectedObjects().Clear();
    for (TrptComponent* c : objects) Designer->SelectedObjects().Add(c);
  }
  // The owner is Page whatever the parent, so an object can sit on a band and still be owned by
  // the page. Tests keep the plain pointer and do not delete it.
  template <class T>
  T* Make(TrptComponent* parent, const char* name) {
    auto* c = new T(Page);
    c->SetName(QString::fromLatin1(name));
    c->SetParent(parent);
    return c;
  }

  std::unique_ptr<TrptEditorMenu> Menu;
};

TEST_F(ComponentEditors, EachObjectGetsTheEditorOfItsClassOrNearestRegisteredBase) {
  struct Case {
    // A function rather than a pointer, so each object is created only when its turn comes;
    // calling it twice would create a second object under the same name.
    std::function<TrptComponent*()> make;
    const char* editor;
  };
  const Case cases[] = {
      {[this] { return Page; }, "TrptPageEditor"},
      {[this] { return Band; }, "TrptDataBandEditor"},
      {[this] { return Make<TrptDetailData>(Page, "DetailData1"); }, "TrptDataBandEditor"},
      {[this] { return Make<TrptFooter>(Page, "Footer1"); }, "TrptBandEditor"},
      {[this] { return Make<TrptReportTitle>(Page, "ReportTitle1"); }, "TrptBandEditor"},
      {[this] { return Make<TrptHeader>(Page, "Header1"); }, "TrptHeaderEditor"},
      {[this] { return Make<TrptPageHeader>(Page, "PageHeader1"); }, "TrptPageHeaderEditor"},
      {[this] { return Make<TrptPageFooter>(Page, "PageFooter1"); }, "TrptPageFooterEditor"},
      {[this] { return Group; }, "TrptGroupHeaderEditor"},
      {[this] { return Make<TrptColumnHeader>(Page, "ColumnHeader1"); }, "TrptColumnHeaderEditor"},
      {[this] { return Make<TrptColumnFooter>(Page, "ColumnFooter1"); }, "TrptColumnFooterEditor"},
      {[this] { return Make<TrptOverlay>(Page, "Overlay1"); }, "TrptOverlayEditor"},
      {[this] { return Make<TrptLineView>(Band, "Line1"); }, "TrptLineEditor"},
      {[this] { return Make<TrptDMPLineView>(Band, "DMPLine1"); }, "TrptLineEditor"},
      {[this] { return Make<TrptPictureView>(Band, "Picture1"); }, "TrptPictureEditor"},
      {[this] { return Make<TrptShapeView>(Band, "Shape1"); }, "TrptViewEditor"},
      {[this] { return Make<TrptSubreport>(Band, "Subreport1"); }, "TrptSubreportEditor"},
      {[this] {
         // Make is no use here because it passes Page as the owner, while this control is to be
         // both owned and parented by a dialog page.
         auto* dialog = new TrptDialogPage(Report.get());
         dialog->SetParent(Report.get());
         auto* b = new TrptTestButton(dialog);
         b->SetParent(dialog);
         return b;
       },
       "TrptDialogControlEditor"},
  };
  for (const Case& c : cases) {
    TrptComponent* object = c.make();
    SCOPED_TRACE(object->ClassName().toStdString());
    auto editor = EditorFor(object);
    // The next check dereferences the editor, so a missing one ends the whole test at this case;
    // the trace names the class concerned.
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ClassName(), QString::fromLatin1(c.editor));
  }
}

TEST_F(ComponentEditors, BandMenusFollowTheKindAndTheSelection) {
  auto* footer = Make<TrptFooter>(Page, "Footer1");
  auto* pageHeader = Make<TrptPageHeader>(Page, "PageHeader1");
  auto* pageFooter = Make<TrptPageFooter>(Page, "PageFooter1");
  auto* columnFooter = Make<TrptColumnFooter>(Page, "ColumnFooter1");
  auto* overlay = Make<TrptOverlay>(Page, "Overlay1");
  auto* vertical = Make<TrptMasterData>(Page, "VerticalData1");
  // Turning the band vertical cuts the ten items of a master data band to four: stretching,
  // splitting and the keep-together items disappear.
  vertical->SetVertical(true);
  // Set so that one item of the data band carries a mark: this field appears there as "Keep Detail
  // Together*".
  Band->KeepTogether = true;
  struct Case {
    const char* name;
    TrptComponent* band;
    // Kept apart from the band whose menu is asked for, because the menu depends on both. In the
    // last case the same Band that shows ten items alone shows none once the footer is selected
    // too.
    std::vector<TrptComponent*> selected;
    // Compared whole, so the order of the items and their marks count as well as their presence.
    QStringList menu;
  };
  const Case cases[] = {
      {"master data",
       Band,
       {Band},
       {"Stretch", "Allow Split", "Keep Child Together", "Print Child If Invisible",
        "Start New Page", "Print If Detail Empty", "Footer After Each Row", "Keep Detail Together*",
        "Keep Footer Together", "Keep Header Together"}},
      {"footer",
       footer,
       {footer},
       {"Stretch", "Allow Split", "Keep Child Together", "Print Child If Invisible"}},
      {"page header",
       pageHeader,
       {pageHeader},
       {"Stretch", "Print Child If Invisible", "Print On First Page*"}},
      {"page footer", pageFooter, {pageFooter}, {"Print On First Page*", "Print On Last Page*"}},
      {"column footer", columnFooter, {columnFooter}, {}},
      {"overlay", overlay, {overlay}, {}},
      {"vertical data band",
       vertical,
       {vertical},
       {"Print Child If Invisible", "Start New Page", "Print If Detail Empty",
        "Footer After Each Row"}},
      {"group header",
       Group,
       {Group},
       {"Stretch", "Allow Split", "Keep Child Together", "Print Child If Invisible",
        "Start New Page", "Keep Together", "Reprint On New Page", "Drill-Down",
        "Reset Page Numbers"}},
      {"two bands selected", Band, {Band, footer}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled by hand because Select takes an initializer list and the case holds a vector.
    Designer->SelectedObjects().Clear();
    for (TrptComponent* s : c.selected) Designer->SelectedObjects().Add(s);
    EXPECT_EQ(MenuOf(c.band), c.menu);
  }
}

TEST_F(ComponentEditors, BandItemsChangeTheFirstSelectedBandUnlessItIsLocked) {
  Select({Group});
  // One choice sets two fields: switching the page numbering on also switches StartNewPage on.
  EXPECT_TRUE(Choose(Group, "Reset Page Numbers"));
  EXPECT_TRUE(Group->ResetPageNumbers);
  EXPECT_TRUE(Group->StartNewPage);  // numbering again needs a page of its own
  // The item is marked by now, so Choose passes false. Only the numbering goes back; StartNewPage
  // may have been wanted for itself.
  EXPECT_TRUE(Choose(Group, "Reset Page Numbers"));
  EXPECT_FALSE(Group->ResetPageNumbers);
  EXPECT_TRUE(Group->StartNewPage);  // left as it is
  EXPECT_TRUE(Choose(Group, "Stretch"));
  EXPECT_TRUE(Group->Stretched);

  Select({Band});
  EXPECT_TRUE(Choose(Band, "Keep Header Together"));
  EXPECT_TRUE(Band->KeepHeader);
  Band->SetRestrictions(TrptRestrictions{rfDontModify});
  // The item is still listed for a locked band, but Execute refuses it. KeepHeader is on and the
  // choice would clear it, so its staying true shows that nothing was written.
  EXPECT_FALSE(Choose(Band, "Keep Header Together"));
  EXPECT_TRUE(Band->KeepHeader);
  // The opposite direction: AllowSplit is off and the choice would set it, yet it stays off.
  EXPECT_FALSE(Choose(Band, "Allow Split"));
  EXPECT_FALSE(Band->AllowSplit);
}

TEST_F(ComponentEditors, LineAndPictureItemsActOnEverySelectedObjectOfTheirKind) {
  auto* line = Make<TrptLineView>(Band, "Line1");
  auto* dmpLine = Make<TrptDMPLineView>(Band, "DMPLine1");
  auto* memo = Make<TrptMemoView>(Band, "Memo1");
  auto* picture = Make<TrptPictureView>(Band, "Picture1");
  auto* locked = Make<TrptPictureView>(Band, "Picture2");
  locked->SetRestrictions(TrptRestrictions{rfDontModify});
  // A new line already carries three marks, so choosing Shift, Visible or Printable on it switches
  // that setting off.
  EXPECT_EQ(MenuOf(line), QStringList({"Diagonal", "Stretch", "Shift*", "Shift When Overlapped",
                                       "Visible*", "Printable*"}));
  // The dot-matrix line shares the editor of the plain line, but its menu starts at "Stretch",
  // without the "Diagonal" item.
  EXPECT_EQ(MenuOf(dmpLine).first(), QStringLiteral("Stretch"));
  EXPECT_EQ(MenuOf(picture),
            QStringList({"Auto Size", "Stretch*", "Center", "Keep Aspect Ratio*", "-", "Shift*",
                         "Shift When Overlapped", "Visible*", "Printable*"}));

  // The memo stands between the two lines on purpose: an object of another kind must be passed
  // over without ending the walk through the selection.
  Select({line, memo, dmpLine});
  EXPECT_TRUE(Choose(line, "Stretch"));
  // For a line the mark stands for a stretch mode, not a flag: checked means smMaxHeight.
  EXPECT_EQ(line->StretchMode(), smMaxHeight);
  EXPECT_EQ(dmpLine->StretchMode(), smMaxHeight);
  EXPECT_EQ(memo->StretchMode(), smDontStretch);  // not a line
  EXPECT_TRUE(Choose(line, "Visible"));
  EXPECT_FALSE(line->Visible());
  EXPECT_FALSE(memo->Visible());  // a view command acts on every view

  Select({picture, locked});
  // Still true with a locked picture in the selection, because the other one was changed. With
  // only the locked picture selected, the next choice returns false.
  EXPECT_TRUE(Choose(picture, "Center"));
  EXPECT_TRUE(picture->Center());
  EXPECT_FALSE(locked->Center());
  Select({locked});
  EXPECT_FALSE(Choose(locked, "Keep Aspect Ratio"));
  EXPECT_TRUE(locked->KeepAspectRatio());

  // Auto size sizes the object to its picture.
  gfx::TBitmap bitmap;
  bitmap.SetSize(40, 30);
  picture->Picture()->SetGraphic(&bitmap);
  Select({picture});
  // The 40 by 30 bitmap gives a width of 40 and a height of 30, so one pixel counts as one unit
  // here; the checks allow half a unit.
  EXPECT_TRUE(Choose(picture, "Auto Size"));
  EXPECT_TRUE(picture->AutoSize());
  EXPECT_NEAR(double(picture->Width()), 40, 0.5);
  EXPECT_NEAR(double(picture->Height()), 30, 0.5);
}

TEST_F(ComponentEditors, DoubleClicksOpenTheirWindows) {
  auto* picture = Make<TrptPictureView>(Band, "Picture1");
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("logo.png"));
  QImage image(24, 16, QImage::Format_ARGB32);
  image.fill(qRgb(200, 0, 0));
  ASSERT_TRUE(image.save(png));
  // Answers the file dialog as a user who picks the PNG and confirms. The hook refers to the local
  // path, so it must be taken out before this test returns.
  auto old = ui::SetFileDialogHook([&](ui::TFileDialog& d) {
    d.SetFileName(png);
    return true;
  });
  struct Case {
    const char* name;
    bool ok;
  };
  // Cancel has to come first: both rounds use the same picture, and after an OK its width would be
  // 24 rather than the expected 0.
  for (const Case c : {Case{"cancel", false}, Case{"ok", true}}) {
    SCOPED_TRACE(c.name);
    // The answer is set up before Edit, which opens the window. The image is loaded in both
    // rounds, so that Cancel has something to discard.
    On<TrptPictureEditorForm>([&](TrptPictureEditorForm* f) {
      f->LoadB->Click();
      (c.ok ? f->OkB : f->CancelB)->Click();
    });
    auto editor = EditorFor(picture);
    EXPECT_TRUE(editor->HasEditor());
    EXPECT_EQ(editor->Edit(), c.ok);
    EXPECT_EQ(picture->Picture()->Width(), c.ok ? 24 : 0);
  }
  // Puts the earlier hook back, since the current one refers to locals of this test.
  ui::SetFileDialogHook(std::move(old));

  // A sub-report's double click shows its page and changes nothing.
  auto* subPage = new TrptReportPage(Report.get());
  subPage->SetName(QStringLiteral("Page2"));
  subPage->SetParent(Report.get());
  auto* sub = Make<TrptSubreport>(Band, "Subreport1");
  sub->SetSubPage(subPage);
  // False means the report was not changed, although the designer has moved to another page, as
  // the next check shows.
  EXPECT_FALSE(EditorFor(sub)->Edit());
  EXPECT_EQ(Designer->Page(), subPage);
  // ... whose page opens no page options.
  EXPECT_FALSE(EditorFor(subPage)->Edit());
  EXPECT_TRUE(Choose(sub, "Print On Parent"));
  EXPECT_TRUE(sub->PrintOnParent());
}

// A button's double click makes its OnClick handler the first time and
// only goes to it the next time.
TEST_F(ComponentEditors, ADialogButtonsDoubleClickMakesItsHandlerOnce) {
  struct ShowingDesigner : AnsweringDesigner {
    using AnsweringDesigner::AnsweringDesigner;
    // Records the position instead of showing it, so the test can read where the double click led.
    void ShowCodeLine(int line, int column) override {
      Line = line;
      Column = column;
    }
    // Starting at -1 makes a double click that never shows any code fail the column check.
    int Line = -1, Column = -1;
  };
  // A second designer over the same report; the double clicks go to this one, so the fixture's own
  // designer is not involved.
  auto designer = std::make_unique<ShowingDesigner>(Report.get());
  auto* dialog = new TrptDialogPage(Report.get());
  dialog->SetName(QStringLiteral("DialogPage1"));
  dialog->SetParent(Report.get());
  auto* button = new TrptTestButton(dialog);
  button->SetName(QStringLiteral("Button1"));
  button->SetParent(dialog);
  TrptEditorMenu menu;
  // Each call makes a new editor, so the second double click can know of the handler only from the
  // button or the code, not from the editor's memory.
  auto edit = [&] {
    return GetComponentEditorRegistry().GetComponentEditor(button, designer.get(), &menu)->Edit();
  };
  EXPECT_TRUE(edit());
  EXPECT_EQ(button->OnClick, QStringLiteral("Button1OnClick"));
  const QString code = designer->Code()->Text();
  EXPECT_TRUE(code.contains(QStringLiteral("Button1OnClick"))) << code.toStdString();
  // Saved before the second double click overwrites it. The line number itself is not prescribed,
  // only that both clicks lead to the same line.
  const int first = designer->Line;
  // The column tells the two cases apart: 3 after the handler is made, 1 when an existing one is
  // just shown.
  EXPECT_EQ(designer->Column, 3);
  EXPECT_FALSE(edit());
  EXPECT_EQ(designer->Code()->Text(), code);  // no second handler
  EXPECT_EQ(designer->Column, 1);
  EXPECT_EQ(designer->Line, first);
}

// The picture and lines properties open their windows; OK writes through
// the property, Cancel writes nothing.
TEST_F(ComponentEditors, PictureAndLinesPropertiesOpenTheirWindows) {
  // Property editors are registered here and not in SetUp, since the other tests work with
  // component editors only.
  rptRegisterDesignerPropertyEditors();
  auto* picture = Make<TrptPictureView>(Band, "Picture1");
  auto rows = TrptPropertyList::MergePropertyLists({picture}, Designer.get());
  TrptPropertyEditor* editor = nullptr;
  for (int i = 0; i < rows->Count(); ++i)
    if (rows->Items(i)->Editor()->GetName() == QStringLiteral("Picture"))
      editor = rows->Items(i)->Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->ClassName(), QStringLiteral("TrptPictureProperty"));
  EXPECT_EQ(editor->GetValue(), QStringLiteral("(Not assigned)"));
  // Puts a 9 by 9 bitmap straight into the window's image, so no file dialog is needed. The width
  // of 9 found afterwards shows that OK carried it to the object.
  On<TrptPictureEditorForm>([](TrptPictureEditorForm* f) {
    gfx::TBitmap b;
    b.SetSize(9, 9);
    b.Image().fill(qRgb(0, 0, 0));
    f->Image->Picture()->SetGraphic(&b);
    f->OkB->Click();
  });
  EXPECT_TRUE(editor->Edit());
  EXPECT_EQ(picture->Picture()->Width(), 9);
  EXPECT_EQ(editor->GetValue(), QStringLiteral("(Picture)"));

  auto pageRows = TrptPropertyList::MergePropertyLists({Page}, Designer.get());
  (void)pageRows;
  // The property name is made up, so the match must come from the string list type alone. The
  // first lookup yields a key, which the registry then turns into the entry holding the editor
  // class.
  EXPECT_EQ(GetPropertyEditorRegistry()
                .GetPropertyEditorItem(GetPropertyEditorRegistry().GetPropertyEditor(
                    rtl::TStrings::StaticClass()->TypeInfo(), Band, QStringLiteral("Anything")))
                ->EditorClass->ClassName(),
            QStringLiteral("TrptStringsProperty"));
}

}  // namespace
