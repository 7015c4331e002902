// The object palette with real clicks: the tools, the band button and a
// button per registered class in registry order; inserting an object by a
// click with the default size; lines drawn one after another; bands from
// the band menu, with their editors when "Edit after insert" is on; one
// button checked at a time, before, during and after an insertion; the
// buttons each page kind shows; their pictures (and those of a category's
// menu), or their words without the picture files.
#include "report/designer/window/objectpalette.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/list.h"
#include "platform/ui/menus.h"
#include "platform/ui/toolbar.h"
#include "report/designer/surface/pagesurface.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/datapage.h"
#include "report/model/lineview.h"
#include "report/model/memoview.h"
#include "report/model/registries.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"
#include "tests/fixtures/modals.h"
#include "tests/report/designer/window/fixture.h"

using namespace rpt;

namespace {

// Fixture that opens a modeless designer on the base class's report, with the memo and the line
// registered as plain report classes. The helpers read the palette anew on each call and keep
// nothing, so a test can change the page or rebuild the palette and ask again. A button's Tag ties
// the two sides together: it is either an index into the object registry or 1000, for the fixed
// tools and the band button.
class ObjectPalette : public designertest::DesignerTest {
 protected:
  void SetUp() override {
    designertest::DesignerTest::SetUp();
    // The text and line entries, as the standard palette entries register
    // them (the line alone, outside its category).
    GetObjectRegistry().Unregister(TrptMemoView::StaticClass());
    // Dropping an entry before adding it keeps one entry per class, which ClassButton relies on
    // since it returns the first match.
    GetObjectRegistry().Unregister(TrptLineView::StaticClass());
    // The set {ctReport} decides where the button shows: on a report page, but not on a data page.
    GetObjectRegistry().RegisterObject1(TrptMemoView::StaticClass(), nullptr, String(), String(), 0,
                                        2, {ctReport});
    GetObjectRegistry().RegisterObject1(TrptLineView::StaticClass(), nullptr, String(), String(), 0,
                                        5, {ctReport});
    // The entries have to be in the registry before the window opens, so that its palette has
    // buttons for them. Modeless, because the test goes on to send its clicks while the window is
    // up.
    Designer = DesignModeless();
    // A fatal failure in SetUp keeps the test body from running, so the tests use Designer without
    // a null check of their own.
    ASSERT_NE(Designer, nullptr);
    // A fixed size, as the tests click fixed points of the surface, such as (400, 60), and expect
    // the title band there.
    Designer->SetBounds(0, 0, 1000, 800);
    Settle();
  }
  void TearDown() override {
    // The base class tears down first and the entries go after it. Button tags are registry
    // indexes, so the registry must not change while a palette is still in use.
    designertest::DesignerTest::TearDown();
    GetObjectRegistry().Unregister(TrptMemoView::StaticClass());
    GetObjectRegistry().Unregister(TrptLineView::StaticClass());
  }
  // The pointer comes over the page (no button held) before a press.
  void Hover(QPoint at) const {
    QWidget* w = Designer->Workspace->Widget();
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent hands the event straight to the surface and returns once it is handled; the real
    // cursor does not move and the event loop is not needed.
    QApplication::sendEvent(w, &move);
  }
  // The palette's buttons top down.
  std::vector<ui::TToolButton*> Buttons() const {
    std::vector<ui::TToolButton*> out;
    for (int i = 0; i < Designer->ObjectsTB1->ButtonCount(); ++i)
      out.push_back(Designer->ObjectsTB1->Buttons(i));
    // Sorted by position, so the tests check the order the user sees and not the order in the tool
    // bar's list. The sort is stable: buttons with the same Top keep their list order. Hidden
    // buttons are included, so callers filter by Visible() where it matters.
    std::stable_sort(out.begin(), out.end(),
                     [](ui::TToolButton* a, ui::TToolButton* b) { return a->Top() < b->Top(); });
    return out;
  }
  QStringList VisibleHints() const {
    QStringList out;
    for (ui::TToolButton* b : Buttons())
      if (b->Visible()) out << b->Hint();
    return out;
  }
  // Finds the button through its Tag. The range check comes before the lookup because 1000 is no
  // registry index: in a registry of 40 entries, Tag 3 is looked up and Tag 1000 is passed over.
  // Category buttons have an entry with a null ClassRef and so never match a real class. Returns
  // null if no button stands for the class itself; a hidden button is found too.
  ui::TToolButton* ClassButton(const rtl::TClassInfo* cls) const {
    const TrptObjectCollection& reg = GetObjectRegistry();
    for (ui::TToolButton* b : Buttons())
      if (b->Tag() >= 0 && b->Tag() < reg.Count() &&
          reg.GetObjectItem(int(b->Tag()))->ClassRef == cls)
        return b;
    return nullptr;
  }
  // The hints of the palette's buttons accessibility reports checked.
  QStringList Checked() const {
    QStringList out;
    // Hidden buttons are asked as well, so one left checked out of sight would show up here. A
    // button without an accessible interface is passed over.
    for (ui::TToolButton* b : Buttons())
      if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b->Widget());
          a && a->state().checked)
        out << b->Hint();
    return out;
  }
  int Count(const rtl::TClassInfo* cls) const {
    int n = 0;
    // Counts the exact class only, not classes derived from it. The report may already hold
    // objects of the class, so most callers compare with a count taken before.
    for (TrptComponent* c : Report->AllObjects())
      if (c->ClassType() == cls) ++n;
    return n;
  }

  TrptDesignerForm* Designer = nullptr;
};

TEST_F(ObjectPalette, ShowsTheToolsTheBandButtonAndTheClassesInRegistryOrder) {
  const QStringList hints = VisibleHints();
  ASSERT_GE(hints.size(), 6);
  EXPECT_EQ(hints.mid(0, 6), (QStringList{"Select Tool", "Hand Tool", "Zoom Tool", "Edit Text Tool",
                                          "Copy Format Tool", "Insert Band"}));
  // The report classes follow in registry order.
  const TrptObjectCollection& reg = GetObjectRegistry();
  // Starts below the first index, so a button with Tag 0 passes the strict comparison. Being
  // strict, it also fails if two buttons stand for the same entry.
  int last = -1;
  bool sawMemo = false;
  for (ui::TToolButton* b : Buttons()) {
    // The 1000 buttons must be skipped before the registry is asked, as their Tag is not an index.
    if (!b->Visible() || b->Tag() == 1000) continue;
    // A category's button stands for the classes it holds, after them.
    if (!reg.GetObjectItem(int(b->Tag()))->ClassRef) continue;
    EXPECT_GT(b->Tag(), last);
    last = int(b->Tag());
    EXPECT_TRUE(reg.GetObjectItem(last)->Category.Contains(ctReport));
    sawMemo = sawMemo || reg.GetObjectItem(last)->ClassRef == TrptMemoView::StaticClass();
  }
  // Without this the loop would pass on a palette that shows no class at all.
  EXPECT_TRUE(sawMemo);
}

TEST_F(ObjectPalette, AClickInsertsTheDefaultSizeAndLinesStayOnTheirTool) {
  ui::TToolButton* memoButton = ClassButton(TrptMemoView::StaticClass());
  ASSERT_NE(memoButton, nullptr);
  QTest::mouseClick(memoButton->Widget(), Qt::LeftButton);
  // The palette click puts nothing on the page; it only hands the class to the surface, which
  // inserts on the next click there. A null ComponentClass means no insertion is pending.
  EXPECT_EQ(Designer->Workspace->Insertion().ComponentClass, TrptMemoView::StaticClass());
  const int memos = Count(TrptMemoView::StaticClass());
  Hover(QPoint(400, 60));
  // Press and release at one point give no size, so the default applies: 25 by 5 mm, at 3.77953
  // units a millimetre 94.48825 by 18.89765.
  QTest::mouseClick(Designer->Workspace->Widget(), Qt::LeftButton, {}, QPoint(400, 60));
  ASSERT_EQ(Count(TrptMemoView::StaticClass()), memos + 1);
  // The object just put is the selection, which is how the test gets hold of it.
  auto* memo = dynamic_cast<TrptMemoView*>(Designer->SelectedObjects().Items(0));
  ASSERT_NE(memo, nullptr);
  EXPECT_NEAR(double(memo->Width()), 2.5 * 37.7953, 1e-6);
  EXPECT_NEAR(double(memo->Height()), 0.5 * 37.7953, 1e-6);
  // The object belongs to the band under the click, not to the page.
  EXPECT_EQ(memo->Parent(), Title);
  EXPECT_EQ(Designer->Workspace->Insertion().ComponentClass, nullptr);
  EXPECT_TRUE(Designer->ObjectSelectB->Down());
  EXPECT_TRUE(Report->Modified());

  ui::TToolButton* lineButton = ClassButton(TrptLineView::StaticClass());
  ASSERT_NE(lineButton, nullptr);
  QTest::mouseClick(lineButton->Widget(), Qt::LeftButton);
  // The line button was clicked once, before the loop, so the second line is drawn only if the
  // tool stayed. The lines run from (100, 70) to (220, 70) and from (250, 70) to (370, 70), so the
  // second press does not land on the first line.
  for (int i = 0; i < 2; ++i) {
    const QPoint from(100 + 150 * i, 70);
    Hover(from);
    QTest::mousePress(Designer->Workspace->Widget(), Qt::LeftButton, {}, from);
    QTest::mouseMove(Designer->Workspace->Widget(), from + QPoint(120, 0));
    QTest::mouseRelease(Designer->Workspace->Widget(), Qt::LeftButton, {}, from + QPoint(120, 0));
  }
  EXPECT_EQ(Count(TrptLineView::StaticClass()), 2);
  EXPECT_EQ(Designer->Workspace->Insertion().ComponentClass, TrptLineView::StaticClass())
      << "the line tool stays for the next line";
}

TEST_F(ObjectPalette, BandsComeFromTheBandMenuOnceForSingleBands) {
  // Finds an item by its tag, not its place in the menu. It is looked up at each use, so no item
  // pointer is held across BandsPopupPopup.
  auto item = [&](int tag) -> ui::TMenuItem* {
    for (int i = 0; i < Designer->BandsPopup->Items()->Count(); ++i)
      if (Designer->BandsPopup->Items()->Items(i)->Tag() == tag)
        return Designer->BandsPopup->Items()->Items(i);
    return nullptr;
  };
  struct Case {
    const char* name;
    int tag;
    const rtl::TClassInfo* cls;
    bool vertical;
    bool enabledAfter;
  };
  // One band a page can have only once, whose item is disabled afterwards; one that can be
  // repeated; and one put as a vertical band, where the class alone does not tell and Vertical()
  // must be checked.
  const Case cases[] = {
      {"page header", 2, TrptPageHeader::StaticClass(), false, false},
      {"master data", 6, rptBandClass(6), false, true},
      {"vertical child", 114, TrptChild::StaticClass(), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(item(c.tag), nullptr);
    const int before = Count(c.cls);
    item(c.tag)->Click();
    ASSERT_EQ(Count(c.cls), before + 1);
    auto* band = dynamic_cast<TrptBand*>(Designer->SelectedObjects().Items(0));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->ClassType(), c.cls);
    EXPECT_EQ(band->Vertical(), c.vertical);
    // A new band is 6 mm thick, 22.67718 units. For a vertical band the thickness is its width,
    // for the others its height.
    EXPECT_NEAR(double(c.vertical ? band->Width() : band->Height()), 6 * 3.77953, 1e-6);
    // The items are enabled or disabled by the menu's popup handler. The menu is never opened
    // here, so the handler is called by hand, after the band is in.
    Designer->Palette().BandsPopupPopup(nullptr);
    EXPECT_EQ(item(c.tag)->Enabled(), c.enabledAfter);
  }
}

// The palette is one group: the tool or class chosen is the one button
// checked, and after an object is put only the select tool is.
TEST_F(ObjectPalette, OneButtonIsCheckedBeforeDuringAndAfterAnInsertion) {
  const QStringList select{"Select Tool"};
  EXPECT_EQ(Checked(), select);
  ui::TToolButton* memoButton = ClassButton(TrptMemoView::StaticClass());
  ui::TToolButton* lineButton = ClassButton(TrptLineView::StaticClass());
  ASSERT_NE(memoButton, nullptr);
  ASSERT_NE(lineButton, nullptr);
  QTest::mouseClick(memoButton->Widget(), Qt::LeftButton);
  EXPECT_EQ(Checked(), QStringList{memoButton->Hint()}) << "while the object is placed";
  Hover(QPoint(400, 60));
  QTest::mouseClick(Designer->Workspace->Widget(), Qt::LeftButton, {}, QPoint(400, 60));
  ASSERT_NE(dynamic_cast<TrptMemoView*>(Designer->SelectedObjects().Items(0)), nullptr);
  EXPECT_EQ(Checked(), select) << "after the object is put";

  // A tool, a class, the select tool, and the select tool once more.
  const std::pair<ui::TToolButton*, QStringList> steps[] = {{Designer->HandToolB, {"Hand Tool"}},
                                                            {lineButton, {lineButton->Hint()}},
                                                            {Designer->ObjectSelectB, select},
                                                            {Designer->ObjectSelectB, select}};
  // The last step clicks a button that is already checked: it must stay checked and not toggle
  // off, which would leave the group with none.
  for (const auto& [button, checked] : steps) {
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
    EXPECT_EQ(Checked(), checked) << "after " << button->Hint().toStdString();
  }
  // The second step armed the line class without drawing anything; choosing the select tool must
  // drop it.
  EXPECT_EQ(Designer->Workspace->Insertion().ComponentClass, nullptr);
}

// With "Edit after insert" on, a band put from the band menu opens its
// editor at once.
TEST_F(ObjectPalette, ABandFromTheMenuOpensItsEditorWhenEditAfterInsertIsOn) {
  Designer->Prefs.EditAfterInsert = true;
  const std::pair<int, const char*> cases[] = {{6, "rptDataBandEditorForm"},
                                               {12, "rptGroupEditorForm"}};
  for (const auto& [tag, editor] : cases) {
    SCOPED_TRACE(editor);
    ui::TMenuItem* item = nullptr;
    for (int i = 0; i < Designer->BandsPopup->Items()->Count(); ++i)
      if (Designer->BandsPopup->Items()->Items(i)->Tag() == tag)
        item = Designer->BandsPopup->Items()->Items(i);
    ASSERT_NE(item, nullptr);
    const int before = Count(rptBandClass(tag));
    QString opened;
    // The answer is set up before the click because the editor is modal: Click() would otherwise
    // wait for a user. The handler notes which window came and cancels it.
    testsupport::AnswerModals({[&opened](QWidget* window) {
      opened = window->objectName();
      testsupport::PressButton(window, QStringLiteral("Cancel"));
    }});
    item->Click();
    Settle();
    EXPECT_EQ(opened, QString::fromLatin1(editor));
    // Cancel closes the editor but does not take back the band, which was put before the editor
    // opened.
    EXPECT_EQ(Count(rptBandClass(tag)), before + 1);
    EXPECT_EQ(Checked(), QStringList{"Select Tool"});
  }
}

TEST_F(ObjectPalette, EachPageKindShowsItsOwnButtons) {
  const TrptObjectCollection& reg = GetObjectRegistry();
  // Checks the buttons against one page kind; `fixed` tells whether the tools and the band button
  // are expected. The select tool shows whatever the page, so it is handled first, though its Tag
  // is 1000 like the others'.
  auto check = [&](TrptObjectCategory category, bool fixed) {
    for (ui::TToolButton* b : Buttons()) {
      if (b == Designer->ObjectSelectB) {
        EXPECT_TRUE(b->Visible());
        continue;
      }
      if (b->Tag() == 1000) {
        EXPECT_EQ(b->Visible(), fixed) << b->Hint().toStdString();
        continue;
      }
      const TrptObjectItem* item = reg.GetObjectItem(int(b->Tag()));
      // Category buttons follow their first class.
      if (!item->ClassRef) continue;
      EXPECT_EQ(b->Visible(), item->Category.Contains(category)) << b->Hint().toStdString();
    }
  };
  {
    SCOPED_TRACE("report page");
    check(ctReport, true);
  }
  {
    SCOPED_TRACE("data page");
    Designer->SetPage(dynamic_cast<TrptPage*>(Report->Objects()[0]));
    // SetPage(nullptr) means the code page, so a failed cast above would quietly test the wrong
    // page; this stops it.
    ASSERT_NE(dynamic_cast<TrptDataPage*>(Designer->Page()), nullptr);
    check(ctData, false);
  }
  {
    SCOPED_TRACE("code page");
    Designer->SetPage(nullptr);
    EXPECT_EQ(VisibleHints(), QStringList{"Select Tool"});
  }
}

// The palette's tools and band button show the object pictures 0, 27 to 30
// and 1, and every class its own picture (the palette is saved in
// pictures/object_palette.png to look at); without the picture files the
// tools show their words.
TEST_F(ObjectPalette, EachButtonShowsItsPictureOrItsWords) {
  TrptResources* resources = rptGetResources();
  // The resources are shared by the whole program, so folder and resolution are kept here and put
  // back at the end.
  const String oldFolder = resources->PicturesFolder();
  const int ppi = resources->ImagesPPI();
  const String pictures = qEnvironmentVariable("KORVI_BIN_DIR") + QStringLiteral("/pictures/");
  // The palette rebuilt over the pictures of `folder` at `resolution`.
  const auto rebuild = [&](const String& folder, int resolution) {
    resources->SetPicturesFolder(folder);
    // Passing through resolution + 1 makes the second call a real change even if the resolution is
    // already set: for 96 it goes to 97 and back to 96. The folder is set first, so both changes
    // happen with the new one in place.
    resources->SetImagesPPI(resolution + 1);
    resources->SetImagesPPI(resolution);
    Designer->Palette().BuildObjectPalette();
    Designer->Palette().UpdatePaletteForPage();
    Settle();
  };
  rebuild(pictures, ppi);
  gfx::TImageList* images = resources->ObjectImages();
  ASSERT_NE(images, nullptr);
  // The highest picture checked below is 30, so at least 31 are needed.
  ASSERT_GT(images->Count(), 30) << "the object pictures are missing";
  const std::pair<ui::TToolButton*, int> tools[] = {
      {Designer->ObjectSelectB, 0}, {Designer->HandToolB, 27},   {Designer->ZoomToolB, 28},
      {Designer->TextToolB, 29},    {Designer->FormatToolB, 30}, {Designer->ObjectBandB, 1}};
  for (const auto& [button, picture] : tools)
    EXPECT_EQ(button->ImageIndex(), picture) << button->Hint().toStdString();
  const TrptObjectCollection& reg = GetObjectRegistry();
  int shown = 0;
  for (ui::TToolButton* b : Buttons()) {
    if (!b->Visible()) continue;
    SCOPED_TRACE(b->Hint().toStdString());
    if (b->Tag() != 1000) {
      EXPECT_EQ(b->ImageIndex(), reg.GetObjectItem(int(b->Tag()))->ButtonImageIndex);
    }
    auto* tool = qobject_cast<QToolButton*>(b->Widget());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonIconOnly);
    gfx::TBitmap want;
    ASSERT_TRUE(images->GetBitmap(b->ImageIndex(), want));
    const QImage face =
        tool->icon().pixmap(tool->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage picture = want.Image().convertToFormat(QImage::Format_ARGB32);
    // The loop below reads both images with the bounds of the first, so their sizes must agree.
    ASSERT_EQ(face.size(), picture.size());
    int differing = 0;
    for (int y = 0; y < face.height(); ++y)
      for (int x = 0; x < face.width(); ++x) {
        const QColor a = face.pixelColor(x, y), c = picture.pixelColor(x, y);
        // Counts a pixel once if its opacity differs by more than 12, or if it is visible enough
        // (alpha over 64) and a colour differs by more than 12. Red 100 against 113 counts on an
        // opaque pixel; at alpha 40 colours are ignored, as they hardly show and suffer from
        // rounding.
        differing += std::abs(a.alpha() - c.alpha()) > 12 ||
                     (a.alpha() > 64 &&
                      (std::abs(a.red() - c.red()) > 12 || std::abs(a.green() - c.green()) > 12 ||
                       std::abs(a.blue() - c.blue()) > 12));
      }
    EXPECT_EQ(differing, 0) << "the button shows another picture";
    ++shown;
  }
  // The six fixed buttons and at least one for a class or category.
  EXPECT_GE(shown, 7);
  Designer->ObjectsTB1->Widget()->grab().save(QStringLiteral("pictures/object_palette.png"));
  // A category's menu shows each class with its picture.
  for (ui::TToolButton* b : Buttons()) {
    // Leaves the category buttons: visible, with a registry entry that has no class.
    if (!b->Visible() || b->Tag() == 1000 || reg.GetObjectItem(int(b->Tag()))->ClassRef) continue;
    SCOPED_TRACE(b->Hint().toStdString());
    QTest::mouseClick(b->Widget(), Qt::LeftButton);
    // Read after the click, as the same menu serves every category. Its items' tags are registry
    // indexes, like those of the buttons.
    ui::TMenuItem* items = Designer->ObjectsPopup->Items();
    EXPECT_EQ(Designer->ObjectsPopup->Images(), images);
    ASSERT_GT(items->Count(), 0);
    for (int i = 0; i < items->Count(); ++i)
      EXPECT_EQ(items->Items(i)->ImageIndex(),
                reg.GetObjectItem(int(items->Items(i)->Tag()))->ButtonImageIndex)
          << items->Items(i)->Caption().toStdString();
    // An open popup takes the mouse input, so it is closed before the next category is clicked.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    Settle();
  }

  // Without the picture files the tools show their words.
  QTemporaryDir empty;
  // An empty folder, and a resolution other than the one used above: with 96 it goes to 114 and
  // then 113.
  rebuild(empty.path() + QStringLiteral("/"), ppi + 17);
  for (ui::TToolButton* button :
       {Designer->ObjectSelectB, Designer->HandToolB, Designer->ZoomToolB, Designer->TextToolB,
        Designer->FormatToolB, Designer->ObjectBandB}) {
    SCOPED_TRACE(button->Hint().toStdString());
    auto* tool = qobject_cast<QToolButton*>(button->Widget());
    EXPECT_TRUE(tool->icon().isNull());
    EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_EQ(tool->text(), button->Hint()) << "the words are the button's text";
    // Two empty strings would pass the comparison above, so the text is also required to be there.
    EXPECT_FALSE(tool->text().isEmpty());
  }
  // Brings back the pictures and the resolution. The old folder is set last, since rebuild leaves
  // its own folder in place.
  rebuild(pictures, ppi);
  resources->SetPicturesFolder(oldFolder);
}

}  // namespace
